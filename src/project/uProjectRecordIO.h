#pragma once

// Field readers and writers of the project's tagged records: little-endian integers,
// character runs and byte blocks. Every length is checked against the bytes that remain
// before anything is allocated; a short stream raises EReadError.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "uPzStreams.h"

/// The fields of a fixed-size record, read from as many bytes as the record carries;
/// fields beyond those bytes read as 0.
class TFixedFields {
public:
  static constexpr size_t kMaxSize = 32;
  uint8_t U8(size_t offset) const { return FBytes[offset]; }
  uint16_t U16(size_t offset) const { return uint16_t(FBytes[offset] | FBytes[offset + 1] << 8); }
  uint32_t U32(size_t offset) const {
    return uint32_t(FBytes[offset]) | uint32_t(FBytes[offset + 1]) << 8 |
           uint32_t(FBytes[offset + 2]) << 16 | uint32_t(FBytes[offset + 3]) << 24;
  }
  int32_t I32(size_t offset) const { return int32_t(U32(offset)); }

private:
  friend class TRecordReader;
  std::array<uint8_t, kMaxSize> FBytes{};
};

class TRecordReader {
public:
  explicit TRecordReader(TStream &stream) : FStream(stream) {}

  TStream &Stream() { return FStream; }
  int64_t Remaining() { return FStream.Remaining(); }
  int64_t Position() { return FStream.Position(); }

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  int32_t I32() { return int32_t(U32()); }
  /// n characters without a terminator.
  std::string Chars(uint64_t n);
  /// A u32 length and that many characters.
  std::string String() { return Chars(U32()); }
  /// n bytes into target, which is replaced and left at position 0.
  void Block(uint64_t n, TMemoryStream &target);
  /// A u32 length and that many bytes into target.
  void SizedBlock(TMemoryStream &target) { Block(U32(), target); }
  /// Passes over n bytes.
  void Skip(uint64_t n);
  /// A fixed record of size bytes from a payload of length bytes: the first
  /// min(length, size) bytes fill the fields, a surplus is passed over.
  TFixedFields Fixed(uint64_t length, size_t size);
  /// Raises EReadError unless n bytes remain.
  void Need(uint64_t n);

private:
  TStream &FStream;
};

class TRecordWriter {
public:
  explicit TRecordWriter(TStream &stream) : FStream(stream) {}

  TStream &Stream() { return FStream; }
  void U8(uint8_t value) { FStream.WriteBuffer(&value, 1); }
  void U16(uint16_t value);
  void U32(uint32_t value);
  void I32(int32_t value) { U32(uint32_t(value)); }
  void Zeros(uint64_t n);
  /// The characters without a length.
  void Chars(std::string_view text) { FStream.WriteBuffer(text.data(), int64_t(text.size())); }
  /// A u32 length and the characters.
  void String(std::string_view text);
  void Bytes(std::span<const uint8_t> bytes) { FStream.WriteBuffer(bytes.data(), int64_t(bytes.size())); }
  /// The whole content of block, without a length.
  void Block(const TMemoryStream &block) { Bytes(block.Bytes()); }
  /// A u32 length and the whole content of block.
  void SizedBlock(const TMemoryStream &block);
  /// A record's tag and length.
  void Header(uint16_t tag, uint32_t length) {
    U16(tag);
    U32(length);
  }

private:
  TStream &FStream;
};

/// The size of a byte block as a stored 32-bit length.
uint32_t BlockLength(const TMemoryStream &block);
