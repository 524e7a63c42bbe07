#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "uPzColors.h"

/// Run-length coder of 32-bit pixels. A code string is a sequence of records, each a
/// count n >= 1 followed either by one 0 word (n pixels of value 0) or by n pixel words
/// of which the first is not 0. One coder is reused for many images.
class TRLE {
public:
  /// Codes rawBytes of pixels (a trailing part of a pixel is ignored); the result stays
  /// in Coded() until the next call.
  void Encode(const void *raw, size_t rawBytes);
  /// Decodes into the coder's own buffer of rawSize bytes (zero-filled beyond what the
  /// code string covers); returns the bytes written.
  size_t Decode(const void *code, size_t codeBytes, size_t rawSize);
  /// Decodes into dest, at most destPixels pixels; returns the bytes written. A truncated
  /// or inconsistent code string ends the decoding and never writes beyond dest.
  static size_t DecodeInto(const void *code, size_t codeBytes, TColor32 *dest, size_t destPixels);

  const uint8_t *Coded() const { return reinterpret_cast<const uint8_t *>(FCoded.data()); }
  size_t CodedSize() const { return FCodedWords * 4; }
  /// The code string as bytes, for storing it.
  std::vector<uint8_t> CodedBytes() const { return {Coded(), Coded() + CodedSize()}; }
  const TColor32 *Raw() const { return FRaw.data(); }
  size_t RawSize() const { return FRawSize; }

private:
  std::vector<uint32_t> FCoded;
  size_t FCodedWords = 0;
  std::vector<TColor32> FRaw;
  size_t FRawSize = 0;
};
