#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "uPzStreams.h"

/// The encodings every own format shares: little-endian integers, length-prefixed strings
/// and embedded streams, whole-buffer zlib compression and Base64 text. It keeps no
/// state; use the one shared instance, StreamFunc().
class TPzStreamFunc {
public:
  void WriteByte(uint8_t value, TStream &stream) const;
  void WriteWord(uint16_t value, TStream &stream) const;
  void WriteInteger(int32_t value, TStream &stream) const;
  /// The length as an Integer, then the characters; the empty text is four zero bytes.
  void WriteString(std::string_view text, TStream &stream) const;

  uint8_t ReadByte(TStream &stream) const;
  /// Two bytes, read back as a signed 16-bit value.
  int16_t ReadWord(TStream &stream) const;
  int32_t ReadInteger(TStream &stream) const;
  /// A stored length of 0 or less reads as the empty text; a length beyond the bytes that
  /// remain raises EReadError before anything is allocated.
  std::string ReadString(TStream &stream) const;
  std::string ReadChars(TStream &stream, int64_t count) const;

  /// The source's size, then the whole source from its first byte; size 0 for none.
  void WriteStream(TStream *source, TStream &stream) const;
  /// Reads an embedded stream into target, leaving target at position 0.
  void ReadStream(TStream &target, TStream &stream) const;

  /// Replaces target with the compressed buffer of the whole source, position 0. Never
  /// raises: on failure target is left empty.
  void CompressStream(TMemoryStream &source, TMemoryStream &target) const;
  /// Replaces target with the inflated source, position 0. Never raises: on failure
  /// target's size is 0.
  void DecompressStream(TMemoryStream &source, TMemoryStream &target) const;

  /// The whole stream, from its first byte, as Base64 with "=" fill.
  std::string StreamToBase64(TStream &stream) const;
  /// Empties stream and decodes text into it. False at the first character outside the
  /// alphabet or when a single character is left over; what was decoded stays.
  bool Base64ToStream(std::string_view text, TMemoryStream &stream) const;
};

/// The shared stream function object.
const TPzStreamFunc &StreamFunc();
