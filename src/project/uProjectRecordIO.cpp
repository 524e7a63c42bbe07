/*
 * Moves little-endian fields, text and byte blocks between streams and memory. When reading,
 * variable lengths pass through Need, which raises before memory is allocated or the position
 * moves. When writing, String and SizedBlock put a 32-bit length in front. Neither class buffers,
 * so other code can use the same stream between calls.
 */
#include "uProjectRecordIO.h"

#include <algorithm>
#include <limits>

uint8_t TRecordReader::U8() {
  uint8_t b;
  FStream.ReadBuffer(&b, 1);
  return b;
}

uint16_t TRecordReader::U16() {
  uint8_t b[2];
  FStream.ReadBuffer(b, 2);
  return uint16_t(b[0] | b[1] << 8);
}

uint32_t TRecordReader::U32() {
  uint8_t b[4];
  FStream.ReadBuffer(b, 4);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void TRecordReader::Need(uint64_t n) {
  const int64_t left = FStream.Remaining();
  // The negative case is tested first, because the cast would turn it into a huge unsigned number.
  if (left < 0 || n > uint64_t(left))
    throw EReadError();
}

std::string TRecordReader::Chars(uint64_t n) {
  Need(n);
  std::string text(size_t(n), '\0');
  FStream.ReadBuffer(text.data(), int64_t(n));
  return text;
}

void TRecordReader::Block(uint64_t n, TMemoryStream &target) {
  Need(n);
  std::vector<uint8_t> &bytes = target.Bytes();
  if (auto *memory = dynamic_cast<TMemoryStream *>(&FStream)) {
    // Straight from the source's memory: no zero fill of the target first.
    const uint8_t *from = memory->Memory() + memory->Position();
    bytes.assign(from, from + n);
    // Copying from memory does not move the source, so its position is advanced by hand.
    memory->Seek(int64_t(n), TSeekOrigin::soCurrent);
  } else {
    bytes.resize(size_t(n));
    FStream.ReadBuffer(bytes.data(), int64_t(n));
  }
  target.SetPosition(0);
}

void TRecordReader::Skip(uint64_t n) {
  Need(n);
  FStream.Seek(int64_t(n), TSeekOrigin::soCurrent);
}

TFixedFields TRecordReader::Fixed(uint64_t length, size_t size) {
  TFixedFields fields;
  // With size 12, a payload of 40 bytes fills 12 and skips 28; one of 5 fills 5 and leaves the
  // rest 0.
  const size_t taken = size_t(std::min<uint64_t>(length, std::min(size, TFixedFields::kMaxSize)));
  FStream.ReadBuffer(fields.FBytes.data(), int64_t(taken));
  if (length > taken)
    Skip(length - taken);
  return fields;
}

void TRecordWriter::U16(uint16_t value) {
  const uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
  FStream.WriteBuffer(b, 2);
}

void TRecordWriter::U32(uint32_t value) {
  const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  FStream.WriteBuffer(b, 4);
}

void TRecordWriter::Zeros(uint64_t n) {
  static const uint8_t zeros[4096] = {};
  while (n > 0) {
    // Written in pieces: 10000 zeros go out as 4096, 4096 and 1808.
    const uint64_t k = std::min<uint64_t>(n, sizeof zeros);
    FStream.WriteBuffer(zeros, int64_t(k));
    n -= k;
  }
}

void TRecordWriter::String(std::string_view text) {
  U32(uint32_t(text.size()));
  Chars(text);
}

void TRecordWriter::SizedBlock(const TMemoryStream &block) {
  U32(BlockLength(block));
  Block(block);
}

uint32_t BlockLength(const TMemoryStream &block) {
  if (block.Bytes().size() > std::numeric_limits<uint32_t>::max())
    throw EWriteError();
  return uint32_t(block.Bytes().size());
}
