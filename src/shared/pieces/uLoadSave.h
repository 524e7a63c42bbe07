#pragma once

#include <cstdint>
#include <string>

#include "uJigsawDataType.h"
#include "uPzBitmap32.h"
#include "uPzJigsawTypes.h"

class TStream;

/// A saved game (.jsw): grid size, level, time, help count, the picture's identifier and
/// one record per piece. Reads versions 1 to 6, writes version 6.
class TJigsawFile {
public:
  TBitmap32 Picture; ///< stored by versions 1 to 5; empty otherwise
  int32_t Columns = 0;
  int32_t Rows = 0;
  float Scale = 3.0f; ///< legacy scale
  TJigsawArrayData Records;
  int32_t ElapsedTime = 0;
  std::string CreatorPath;
  int32_t PictureId = 0;
  uint8_t Level = 3;
  uint16_t HelpCount = 0;

  /// Reads any version; raises EJigsawFileError "Error" on any failure.
  void LoadFromFile(const std::string &fileName);
  void LoadFromStream(TStream &stream);
  /// Writes version 6 to a temporary file renamed over fileName, so a failed save keeps
  /// the earlier file. Without the re-save flag the records come from SetPieces.
  void SaveToFile(const std::string &fileName);
  void SaveToStream(TStream &stream);
  /// The board's grid written by the next save (not owned), cut at ratio table pixels to
  /// a logical one; the records hold logical pixels whatever the ratio.
  void SetPieces(const TPieces *pieces, double ratio = 1) {
    FPieces = pieces;
    FRatio = ratio;
  }
  /// Loads the file and writes it back as version 6 with the records as loaded.
  void Resave(const std::string &fileName);

  int32_t VersionRead() const { return FVersion; }
  /// Versions 1 to 5 lack the level and help count.
  bool IsOldFormat() const { return FVersion >= 1 && FVersion <= 5; }
  /// The file last loaded.
  const std::string &FileName() const { return FFileName; }

private:
  void ResetFields();
  void ReadBody(TStream &stream);

  const TPieces *FPieces = nullptr;
  double FRatio = 1;
  uint8_t FResave = 0;
  int32_t FVersion = 0;
  std::string FFileName;
};
