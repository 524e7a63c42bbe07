/*
 * Reads and writes the numbers, chunk headers and blocks from which the script and action streams
 * are built, all at the stream's current position.
 */
#include "uScriptChunks.h"

#include "uPzStreamFunc.h"

namespace ScriptChunks {

// The casts here and in WriteU32 keep the bit pattern, so 0xFFFFFFFF is written as -1 and read
// back unchanged.
uint32_t ReadU32(TStream &stream) { return uint32_t(StreamFunc().ReadInteger(stream)); }

void WriteU32(uint32_t value, TStream &stream) { StreamFunc().WriteInteger(int32_t(value), stream); }

void ReadChunkHeader(TStream &stream, uint32_t &tag, uint32_t &size) {
  tag = ReadU32(stream);
  size = ReadU32(stream);
}

void WriteChunkHeader(uint32_t tag, uint32_t size, TStream &stream) {
  WriteU32(tag, stream);
  WriteU32(size, stream);
}

void SkipChunk(TStream &stream, uint32_t size) {
  // Checked before seeking, so an oversized chunk raises an error with the position unmoved.
  if (!stream.MayHold(size))
    throw EReadError();
  stream.Seek(int64_t(size), TSeekOrigin::soCurrent);
}

TMemoryStream ReadBlock(TStream &stream, uint32_t length) {
  const std::string bytes = StreamFunc().ReadChars(stream, int64_t(length));
  return TMemoryStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void WriteBlock(TMemoryStream &block, TStream &stream) {
  stream.WriteBuffer(block.Memory(), block.Size());
}

} // namespace ScriptChunks
