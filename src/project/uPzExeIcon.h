#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "uPzExceptions.h"
#include "uPzStreams.h"

/// A failure while putting an icon into a Windows executable.
class EExeIconError : public Exception {
public:
  using Exception::Exception;
};

class TResTree;

/// A node of the resource tree of a PE image.
class TRes {
public:
  explicit TRes(TResTree &tree) : FTree(tree) {}
  virtual ~TRes() = default;
  std::vector<std::unique_ptr<TRes>> Children;

protected:
  TResTree &FTree;
};

class TResData : public TRes {
public:
  TResData(TResTree &tree, TMemoryStream &stream);
  uint32_t DataRVA = 0;
  uint32_t Size = 0;
  uint32_t CodePage = 0;
  uint32_t IconID = 0;
  uint32_t Language = 0;
};

class TResEnt : public TRes {
public:
  TResEnt(TResTree &tree, TMemoryStream &stream, int level);
  uint32_t NameOrID = 0;
  uint32_t Offset = 0;
};

class TResDir : public TRes {
public:
  TResDir(TResTree &tree, TMemoryStream &stream, int level);
  uint16_t NamedCount = 0;
  uint16_t IDCount = 0;
};

/// The icon images (resource type 3) of a resource section, walked from the stream's
/// position, which is the section's raw data.
class TResTree {
public:
  explicit TResTree(TMemoryStream &stream);
  /// The first icon image whose ID is number (any ID for 0) with a size and an address.
  TResData *FindIcon(uint32_t number) const;

private:
  friend class TResDir;
  friend class TResEnt;
  friend class TResData;
  void Seek(uint32_t offset);
  void CountEntry();

  TMemoryStream &FStream;
  int64_t FBase;
  std::unique_ptr<TResDir> FRoot;
  std::vector<TResData *> FIcons;
  uint32_t FIconID = 0;
  uint32_t FLanguage = 0;
  int FEntries = 0;
};

/// Leaves the stream at the resource section's 40-byte header when the PE image has one.
/// Raises EExeIconError "Resources not at start of Section!".
bool FindResourceSection(TStream &stream);
/// Leaves the icon-file stream at its first image of that byte size when there is one.
bool FindIconImage(TStream &icon, uint32_t byteSize);
/// Overwrites the image of icon resource iconNumber in the PE file with the image of the
/// same byte size from icon (icon-file bytes). Raises on any failure; the file is rewritten
/// only when everything succeeded, keeping its mode.
void ReplaceExeIcon(const std::string &fileName, std::span<const uint8_t> icon, uint32_t iconNumber);
/// The same on a PE image in memory; fileName only names it in messages.
void ReplaceExeIconImage(TMemoryStream &file, std::span<const uint8_t> icon, uint32_t iconNumber,
                         const std::string &fileName);
