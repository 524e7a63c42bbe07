#pragma once

// The chunk layout shared by the script and action streams: a 4-byte magic, then
// chunks of a 4-byte tag, a 4-byte size and a payload, up to an end chunk of size 0.
// All numbers are 32-bit little-endian unsigned.

#include <cstdint>

#include "uPzStreams.h"

namespace ScriptChunks {

uint32_t ReadU32(TStream &stream);
void WriteU32(uint32_t value, TStream &stream);
/// Reads a chunk's tag and size.
void ReadChunkHeader(TStream &stream, uint32_t &tag, uint32_t &size);
void WriteChunkHeader(uint32_t tag, uint32_t size, TStream &stream);
/// Moves past the payload of a chunk of an unknown tag.
void SkipChunk(TStream &stream, uint32_t size);
/// Copies the next length bytes into a memory stream at position 0; raises EReadError,
/// before allocating, when the stream cannot hold them.
TMemoryStream ReadBlock(TStream &stream, uint32_t length);
/// Writes the whole of block, without a length.
void WriteBlock(TMemoryStream &block, TStream &stream);

} // namespace ScriptChunks
