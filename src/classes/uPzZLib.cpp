/*
 * Packs and unpacks zlib data in two ways: whole buffers into vectors, and stream classes that sit
 * on top of another stream. Written data goes through deflate into FBuffer and from there to the
 * target; reading fills FBuffer from the source and inflates straight into the caller's memory.
 * Both stream classes keep their own place in the underlying stream in FStreamPos and move there
 * before each transfer. Results of zlib's init, data and reset calls pass through two check
 * functions that turn failures into exceptions. Finish closes a compressed stream, after which
 * Write raises.
 */
#include "uPzZLib.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;

// Codes from zero up pass through, so callers can still tell Z_OK from Z_STREAM_END.
int CompressCheck(int code) {
  if (code < 0)
    throw EZCompressionError(ZErrorText(code));
  return code;
}

// Z_NEED_DICT is positive, so the sign test alone would let it through as success; it needs a test
// of its own.
int DecompressCheck(int code) {
  if (code < 0)
    throw EZDecompressionError(ZErrorText(code));
  // A preset dictionary is never used by the game's data; asking for one is damage.
  if (code == Z_NEED_DICT)
    throw EZDecompressionError(ZErrorText(Z_DATA_ERROR));
  return code;
}

// Adding 255 and clearing the low eight bits rounds up to a multiple of 256: 1 gives 256, 256
// stays 256, 257 gives 512, and 0 stays 0.
size_t RoundUp256(size_t n) { return (n + 255) & ~size_t(255); }

} // namespace

int ZLevel(TZCompressionLevel level) {
  switch (level) {
  case TZCompressionLevel::zcNone: return 0;
  case TZCompressionLevel::zcFastest: return 1;
  case TZCompressionLevel::zcDefault: return -1;
  case TZCompressionLevel::zcMax: return 9;
  }
  // Reached only by a value cast from outside the enum, which then gets zlib's default.
  return -1;
}

std::string ZErrorText(int code) {
  switch (code) {
  case Z_ERRNO: return "file error";
  case Z_STREAM_ERROR: return "stream error";
  case Z_DATA_ERROR: return "data error";
  case Z_MEM_ERROR: return "insufficient memory";
  case Z_BUF_ERROR: return "buffer error";
  case Z_VERSION_ERROR: return "incompatible version";
  default: return "";
  }
}

// For 1000 input bytes the first buffer is 1000 + 100 + 12 = 1112, rounded up to 1280. The vector
// is cut to the bytes really produced at the end.
std::vector<uint8_t> CompressBuffer(const uint8_t *input, size_t length, TZCompressionLevel level) {
  // Big enough for anything deflate can expand, so the growing loop rarely runs.
  std::vector<uint8_t> out(RoundUp256(length + length / 10 + 12));
  z_stream z{};
  // Stands before the try block because a failed init leaves no zlib state to free.
  CompressCheck(deflateInit2(&z, ZLevel(level), Z_DEFLATED, kWindowBits, kMemLevel,
                             Z_DEFAULT_STRATEGY));
  z.next_in = const_cast<Bytef *>(input);
  size_t produced = 0;
  size_t inLeft = length;
  try {
    for (;;) {
      // zlib counts in 32-bit uInt, so a larger size_t would be cut off; chunks of at most 1 GiB
      // keep the conversion exact.
      const uInt inChunk = uInt(std::min<size_t>(inLeft, 1u << 30));
      z.next_in = const_cast<Bytef *>(input + (length - inLeft));
      z.avail_in = inChunk;
      // Set anew each round, since the resize below may move the vector's storage.
      z.next_out = out.data() + produced;
      z.avail_out = uInt(std::min<size_t>(out.size() - produced, 1u << 30));
      // Z_FINISH may be passed only once the chunk holds all the remaining input. Empty input
      // meets this at once (0 == 0) and still yields a complete zlib stream.
      const bool last = inChunk == inLeft;
      const uInt outBefore = z.avail_out;
      const int r = CompressCheck(deflate(&z, last ? Z_FINISH : Z_NO_FLUSH));
      produced += outBefore - z.avail_out;
      inLeft -= inChunk - z.avail_in;
      if (r == Z_STREAM_END)
        break;
      // deflate answers Z_BUF_ERROR when it gets no output room, and CompressCheck would raise
      // that, so a full buffer must grow before the next round.
      if (z.avail_out == 0)
        out.resize(out.size() + 256);
    }
  } catch (...) {
    deflateEnd(&z);
    throw;
  }
  deflateEnd(&z);
  out.resize(produced);
  out.shrink_to_fit();
  return out;
}

std::vector<uint8_t> DecompressBuffer(const uint8_t *input, size_t length, size_t sizeEstimate,
                                      size_t maxOutput) {
  // The minimum of 256 keeps the step above zero for empty input. With 1000 input bytes and no
  // estimate the buffer starts at 1024 and then doubles to 2048, 4096 and so on, up to maxOutput.
  const size_t step = std::max<size_t>(RoundUp256(length), 256);
  std::vector<uint8_t> out(std::min(sizeEstimate != 0 ? sizeEstimate : step, maxOutput));
  z_stream z{};
  DecompressCheck(inflateInit2(&z, kWindowBits));
  size_t produced = 0;
  size_t inLeft = length;
  try {
    for (;;) {
      if (produced == out.size()) {
        if (out.size() >= maxOutput)
          throw EZDecompressionError(ZErrorText(Z_BUF_ERROR));
        // Grow geometrically (at least by the step) so large outputs are not copied over
        // and over.
        out.resize(std::min(maxOutput, out.size() + std::max(step, out.size())));
      }
      const uInt inChunk = uInt(std::min<size_t>(inLeft, 1u << 30));
      z.next_in = const_cast<Bytef *>(input + (length - inLeft));
      z.avail_in = inChunk;
      z.next_out = out.data() + produced;
      z.avail_out = uInt(std::min<size_t>(out.size() - produced, 1u << 30));
      const uInt outBefore = z.avail_out;
      // When the input is used up just as the output fills, the loop goes round again with an
      // empty chunk, because zlib may still hold output. If it can make no progress, it answers
      // Z_BUF_ERROR, which raises.
      const int r = DecompressCheck(inflate(&z, Z_NO_FLUSH));
      produced += outBefore - z.avail_out;
      inLeft -= inChunk - z.avail_in;
      // The only successful way out; input bytes after the end of the zlib stream are not looked
      // at.
      if (r == Z_STREAM_END)
        break;
      // The input ran out before the zlib stream ended.
      if (inLeft == 0 && z.avail_out != 0)
        throw EZDecompressionError(ZErrorText(Z_BUF_ERROR));
    }
  } catch (...) {
    inflateEnd(&z);
    throw;
  }
  inflateEnd(&z);
  out.resize(produced);
  out.shrink_to_fit();
  return out;
}

// ---- stream classes ----

TCustomZStream::TCustomZStream(TStream &stream)
    : FStream(stream), FStreamPos(stream.Position()), FBuffer(kBufferSize) {}

TZCompressionStream::TZCompressionStream(TStream &target, TZCompressionLevel level)
    : TCustomZStream(target) {
  FZStream.next_out = FBuffer.data();
  FZStream.avail_out = uInt(kBufferSize);
  CompressCheck(deflateInit2(&FZStream, ZLevel(level), Z_DEFLATED, kWindowBits, kMemLevel,
                             Z_DEFAULT_STRATEGY));
}

// Finish may still write to the target, so the target must outlive this object.
TZCompressionStream::~TZCompressionStream() {
  try {
    Finish();
  } catch (...) {
    // A destructor cannot report; callers that care call Finish themselves.
  }
  deflateEnd(&FZStream);
}

// The used part of the buffer is its size less avail_out: with 65000 bytes free, 536 are written.
// The target is positioned first because its position may have been moved since the last flush.
void TZCompressionStream::FlushBuffer() {
  const int64_t n = int64_t(kBufferSize - FZStream.avail_out);
  if (n > 0) {
    FStream.SetPosition(FStreamPos);
    FStream.WriteBuffer(FBuffer.data(), n);
    FStreamPos += n;
  }
  FZStream.next_out = FBuffer.data();
  FZStream.avail_out = uInt(kBufferSize);
}

void TZCompressionStream::Finish() {
  if (FFinished)
    return;
  // Set before any work, so a Finish that raised is not tried again by the destructor.
  FFinished = true;
  FZStream.next_in = nullptr;
  FZStream.avail_in = 0;
  for (;;) {
    const int r = CompressCheck(deflate(&FZStream, Z_FINISH));
    // Room left in the buffer means zlib has nothing more to deliver; a full buffer is flushed and
    // deflate called again. The last, partly filled buffer is written after the loop.
    if (r == Z_STREAM_END || FZStream.avail_out != 0)
      break;
    FlushBuffer();
  }
  FlushBuffer();
}

int64_t TZCompressionStream::Read(void *, int64_t) { throw EZCompressionError(sInvalidStreamOp); }

// Returning count means zlib has taken the bytes in, not that they have reached the target: they
// may wait in zlib or FBuffer until Finish.
int64_t TZCompressionStream::Write(const void *buffer, int64_t count) {
  if (FFinished)
    throw EZCompressionError(sInvalidStreamOp);
  auto *p = static_cast<const uint8_t *>(buffer);
  int64_t left = count;
  while (left > 0) {
    const uInt chunk = uInt(std::min<int64_t>(left, 1 << 30));
    FZStream.next_in = const_cast<Bytef *>(p + (count - left));
    FZStream.avail_in = chunk;
    while (FZStream.avail_in > 0) {
      CompressCheck(deflate(&FZStream, Z_NO_FLUSH));
      // Flushing as soon as the buffer is full gives the next deflate call, here or in Finish,
      // room to write.
      if (FZStream.avail_out == 0)
        FlushBuffer();
    }
    left -= chunk;
  }
  return count;
}

int64_t TZCompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == TSeekOrigin::soCurrent)
    return int64_t(FZStream.total_in);
  throw EZCompressionError(sInvalidStreamOp);
}

TZDecompressionStream::TZDecompressionStream(TStream &source)
    : TCustomZStream(source), FStartPos(FStreamPos) {
  // Starting with no input makes the first Read fetch from the source; nothing is read at
  // construction.
  FZStream.next_in = FBuffer.data();
  FZStream.avail_in = 0;
  DecompressCheck(inflateInit2(&FZStream, kWindowBits));
}

TZDecompressionStream::~TZDecompressionStream() { inflateEnd(&FZStream); }

// A result below count means that the zlib stream or the source has ended. Damaged data raises
// instead.
int64_t TZDecompressionStream::Read(void *buffer, int64_t count) {
  if (count <= 0 || FEnded)
    return 0;
  auto *out = static_cast<uint8_t *>(buffer);
  int64_t produced = 0;
  while (produced < count) {
    if (FZStream.avail_in == 0) {
      FStream.SetPosition(FStreamPos);
      const int64_t n = FStream.Read(FBuffer.data(), int64_t(kBufferSize));
      if (n <= 0)
        break; // the source ended: hand back what there is
      FStreamPos += n;
      FZStream.next_in = FBuffer.data();
      FZStream.avail_in = uInt(n);
    }
    const uInt chunk = uInt(std::min<int64_t>(count - produced, 1 << 30));
    FZStream.next_out = out + produced;
    FZStream.avail_out = chunk;
    const int r = DecompressCheck(inflate(&FZStream, Z_NO_FLUSH));
    produced += chunk - FZStream.avail_out;
    if (r == Z_STREAM_END) {
      // Give back the input read ahead past the end of the zlib stream.
      FStreamPos -= FZStream.avail_in;
      // If 65536 bytes were read and the zlib stream took 1000, the position goes back by 64536,
      // so the source stands right behind the zlib stream for whoever reads on.
      FStream.SetPosition(FStreamPos);
      FZStream.avail_in = 0;
      // Later reads give 0 until Seek rewinds.
      FEnded = true;
      break;
    }
  }
  return produced;
}

int64_t TZDecompressionStream::Write(const void *, int64_t) {
  throw EZDecompressionError(sInvalidStreamOp);
}

// Deflated data cannot be jumped over, so the bytes are inflated and thrown away. Reaching the end
// early just stops the loop, which the seek to the end relies on.
void TZDecompressionStream::Skip(int64_t count) {
  std::vector<uint8_t> scratch(8192);
  while (count > 0) {
    const int64_t n = Read(scratch.data(), std::min<int64_t>(count, 8192));
    if (n <= 0)
      break;
    count -= n;
  }
}

// Moves forward by inflating and back only by restarting. With 500 bytes produced, a seek to 800
// from the beginning skips 300, while one to 200 raises.
int64_t TZDecompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t produced = int64_t(FZStream.total_out);
  if (offset == 0 && origin == TSeekOrigin::soBeginning) {
    // Keeps zlib's allocated state but clears total_out, so a rewind answers 0.
    DecompressCheck(inflateReset(&FZStream));
    FZStream.next_in = FBuffer.data();
    FZStream.avail_in = 0;
    FEnded = false;
    // Back to where the zlib stream began, which need not be the source's first byte.
    FStreamPos = FStartPos;
    FStream.SetPosition(FStreamPos);
  } else if (offset >= 0 && origin == TSeekOrigin::soCurrent) {
    Skip(offset);
  } else if (origin == TSeekOrigin::soBeginning && offset > produced) {
    Skip(offset - produced);
  } else if (offset == 0 && origin == TSeekOrigin::soEnd) {
    // No stream is that long; Skip stops when Read gives 0.
    Skip(INT64_MAX);
  } else {
    throw EZDecompressionError(sInvalidStreamOp);
  }
  return int64_t(FZStream.total_out);
}
