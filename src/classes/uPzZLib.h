#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

#include "uPzExceptions.h"
#include "uPzStreams.h"

/// A failure reported by zlib, with zlib's own text for its code.
class EZLibError : public Exception {
public:
  using Exception::Exception;
};
class EZCompressionError : public EZLibError {
public:
  using EZLibError::EZLibError;
};
class EZDecompressionError : public EZLibError {
public:
  using EZLibError::EZLibError;
};

inline constexpr const char *sInvalidStreamOp = "Invalid ZStream operation!";

/// Compression levels; every caller in the game uses zcDefault.
enum class TZCompressionLevel { zcNone, zcFastest, zcDefault, zcMax };

/// Largest output the game inflates from one buffer (1 GiB); more is treated as damage.
inline constexpr size_t kMaxInflatedSize = size_t(1) << 30;

/// The zlib level of a compression level: 0, 1, -1 (zlib's default, 6) and 9.
int ZLevel(TZCompressionLevel level);
/// zlib's text for a negative result code.
std::string ZErrorText(int code);

/// One complete zlib stream of the whole input (15-bit window, memory level 8, default
/// strategy). Raises EZCompressionError.
std::vector<uint8_t> CompressBuffer(const uint8_t *input, size_t length,
                                    TZCompressionLevel level = TZCompressionLevel::zcDefault);
/// Inflates one zlib stream; sizeEstimate may be 0. Raises EZDecompressionError, also when
/// the input ends before the zlib stream does or the output would pass maxOutput bytes.
std::vector<uint8_t> DecompressBuffer(const uint8_t *input, size_t length, size_t sizeEstimate = 0,
                                      size_t maxOutput = kMaxInflatedSize);

/// Base of the two zlib stream classes: a stream over another stream.
class TCustomZStream : public TStream {
public:
  bool SizeKnown() const override { return false; }

protected:
  explicit TCustomZStream(TStream &stream);
  static constexpr size_t kBufferSize = 65536;
  TStream &FStream;
  int64_t FStreamPos;
  z_stream FZStream{};
  std::vector<uint8_t> FBuffer;
};

/// Compresses what is written to it into the target stream, starting at the target's
/// position at creation. The zlib stream is finished by Finish or on destruction.
class TZCompressionStream : public TCustomZStream {
public:
  TZCompressionStream(TStream &target, TZCompressionLevel level = TZCompressionLevel::zcDefault);
  ~TZCompressionStream() override;

  int64_t Read(void *buffer, int64_t count) override;
  int64_t Write(const void *buffer, int64_t count) override;
  /// Only a seek by 0 from the current position; answers the bytes taken in so far.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  /// Ends the zlib stream and writes what is left to the target. Raises on failure.
  void Finish();

private:
  void FlushBuffer();
  bool FFinished = false;
};

/// Inflates from the source stream, starting at the source's position at creation.
class TZDecompressionStream : public TCustomZStream {
public:
  explicit TZDecompressionStream(TStream &source);
  ~TZDecompressionStream() override;

  int64_t Read(void *buffer, int64_t count) override;
  int64_t Write(const void *buffer, int64_t count) override;
  /// Rewinds (by 0 from the beginning), skips forward, or runs to the end (by 0 from the
  /// end); answers the bytes produced so far.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

private:
  void Skip(int64_t count);
  int64_t FStartPos;
  bool FEnded = false;
};
