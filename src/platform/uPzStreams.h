#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "uPzExceptions.h"

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

/// A byte stream with a position. Read and Write move as far as they can and report how
/// far; ReadBuffer and WriteBuffer insist on the whole count and raise otherwise.
class TStream {
public:
  virtual ~TStream() = default;

  virtual int64_t Read(void *buffer, int64_t count) = 0;
  virtual int64_t Write(const void *buffer, int64_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  virtual int64_t GetSize();
  virtual void SetSize(int64_t newSize);

  int64_t Size() { return GetSize(); }
  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
  /// Whether Size can be asked without side effects; streams that compute data on the fly
  /// answer false.
  virtual bool SizeKnown() const { return true; }
  /// Bytes between the position and the end; only meaningful when SizeKnown.
  int64_t Remaining() { return GetSize() - Position(); }
  /// True when count bytes may remain: always for streams whose size is unknown, so that
  /// readers check a stored length before allocating for it.
  bool MayHold(int64_t count) { return !SizeKnown() || count <= Remaining(); }

  /// Reads exactly count bytes or raises EReadError.
  void ReadBuffer(void *buffer, int64_t count);
  /// Writes exactly count bytes or raises EWriteError.
  void WriteBuffer(const void *buffer, int64_t count);
  /// Copies count bytes from source's position; count 0 copies the whole source from its
  /// first byte. Returns the number of bytes copied.
  int64_t CopyFrom(TStream &source, int64_t count);
};

/// A growable stream in memory.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : FData(std::move(bytes)) {}

  int64_t Read(void *buffer, int64_t count) override;
  int64_t Write(const void *buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t newSize) override;

  void Clear() { FData.clear(); FPosition = 0; }
  uint8_t *Memory() { return FData.data(); }
  const uint8_t *Memory() const { return FData.data(); }
  std::vector<uint8_t> &Bytes() { return FData; }
  const std::vector<uint8_t> &Bytes() const { return FData; }

  void LoadFromStream(TStream &source);
  void SaveToStream(TStream &target) const;
  void LoadFromFile(const std::string &fileName);
  void SaveToFile(const std::string &fileName) const;

private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

enum TFileMode : unsigned {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmCreate = 0xFF00,
};

/// A stream over a file on disk.
class TFileStream : public TStream {
public:
  TFileStream(const std::string &fileName, unsigned mode);
  ~TFileStream() override;
  TFileStream(const TFileStream &) = delete;
  TFileStream &operator=(const TFileStream &) = delete;

  int64_t Read(void *buffer, int64_t count) override;
  int64_t Write(const void *buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override;
  void SetSize(int64_t newSize) override;

  const std::string &FileName() const { return FFileName; }

private:
  std::string FFileName;
  int FHandle = -1;
};

/// Reads a whole file into memory; raises EFOpenError when it cannot be opened.
std::vector<uint8_t> ReadFileBytes(const std::string &fileName);
/// Writes bytes to a temporary file beside fileName and renames it over fileName, so a
/// failure never leaves a half-written file behind. Raises EFOpenError or EWriteError.
void WriteFileBytesSafely(const std::string &fileName, const uint8_t *data, size_t size,
                          unsigned mode = 0644);
