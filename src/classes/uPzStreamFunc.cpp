/*
 * Moves integers, strings and whole streams to and from a TStream, least significant byte first,
 * and turns bytes into zlib buffers and Base64 text. Strings and embedded streams are stored as a
 * four-byte length followed by the data, and their readers ask MayHold about that length before
 * making room for it. The compression pair swallows exceptions and leaves an empty target, so its
 * callers must look at the target's size, while the plain readers throw.
 */
#include "uPzStreamFunc.h"

#include <algorithm>
#include <vector>

#include "uPzZLib.h"

namespace {
constexpr int64_t kCopyPiece = 10000;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

void CopyInPieces(TStream &from, TStream &to, int64_t count) {
  // One buffer of at most kCopyPiece bytes serves the whole copy. For a count of 0 it is empty and
  // the loop does not run.
  std::vector<uint8_t> piece(size_t(std::min(count, kCopyPiece)));
  while (count > 0) {
    const int64_t n = std::min(count, kCopyPiece);
    from.ReadBuffer(piece.data(), n);
    to.WriteBuffer(piece.data(), n);
    count -= n;
  }
}
} // namespace

const TPzStreamFunc &StreamFunc() {
  static const TPzStreamFunc instance;
  return instance;
}

void TPzStreamFunc::WriteByte(uint8_t value, TStream &stream) const { stream.WriteBuffer(&value, 1); }

void TPzStreamFunc::WriteWord(uint16_t value, TStream &stream) const {
  // Shifts fix the stored order whatever the machine's own byte order is: 0x1234 is written as 34
  // 12.
  const uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
  stream.WriteBuffer(b, 2);
}

void TPzStreamFunc::WriteInteger(int32_t value, TStream &stream) const {
  const uint32_t v = uint32_t(value);
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  stream.WriteBuffer(b, 4);
}

void TPzStreamFunc::WriteString(std::string_view text, TStream &stream) const {
  WriteInteger(int32_t(text.size()), stream);
  stream.WriteBuffer(text.data(), int64_t(text.size()));
}

uint8_t TPzStreamFunc::ReadByte(TStream &stream) const {
  uint8_t b;
  stream.ReadBuffer(&b, 1);
  return b;
}

int16_t TPzStreamFunc::ReadWord(TStream &stream) const {
  uint8_t b[2];
  stream.ReadBuffer(b, 2);
  // The bytes FF FF come back as -1, although WriteWord takes an unsigned value; a caller that
  // wants 65535 must convert the result to uint16_t.
  return int16_t(uint16_t(b[0] | (b[1] << 8)));
}

int32_t TPzStreamFunc::ReadInteger(TStream &stream) const {
  uint8_t b[4];
  stream.ReadBuffer(b, 4);
  return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                 (uint32_t(b[3]) << 24));
}

std::string TPzStreamFunc::ReadString(TStream &stream) const {
  const int32_t length = ReadInteger(stream);
  if (length <= 0)
    return {};
  return ReadChars(stream, length);
}

std::string TPzStreamFunc::ReadChars(TStream &stream, int64_t count) const {
  if (count <= 0)
    return {};
  if (!stream.MayHold(count))
    throw EReadError();
  // Grow piece by piece, so a bogus length in a stream of unknown size fails at its end
  // instead of allocating for the claim.
  std::string text;
  while (int64_t(text.size()) < count) {
    const size_t done = text.size();
    const int64_t n = std::min<int64_t>(count - int64_t(done), 1 << 20);
    text.resize(done + size_t(n));
    stream.ReadBuffer(text.data() + done, n);
  }
  return text;
}

void TPzStreamFunc::WriteStream(TStream *source, TStream &stream) const {
  if (!source) {
    WriteInteger(0, stream);
    return;
  }
  const int64_t size = source->Size();
  WriteInteger(int32_t(size), stream);
  // The copy starts at the first byte wherever the source stood, and the caller's position in the
  // source is not restored.
  source->SetPosition(0);
  CopyInPieces(*source, stream, size);
}

void TPzStreamFunc::ReadStream(TStream &target, TStream &stream) const {
  const int32_t size = ReadInteger(stream);
  // A negative stored size counts as 0 and gives an empty target.
  const int64_t n = std::max<int32_t>(size, 0);
  if (!stream.MayHold(n))
    throw EReadError();
  // From a stream of unknown size the target grows as the bytes arrive instead.
  target.SetSize(stream.SizeKnown() ? n : 0);
  target.SetPosition(0);
  CopyInPieces(stream, target, n);
  target.SetPosition(0);
}

void TPzStreamFunc::CompressStream(TMemoryStream &source, TMemoryStream &target) const {
  try {
    std::vector<uint8_t> packed = CompressBuffer(source.Memory(), size_t(source.Size()));
    // The result is complete before target changes, so source and target may be the same stream.
    // In that case a failure also loses the source's bytes.
    target.Bytes() = std::move(packed);
    target.SetPosition(0);
  } catch (...) {
    target.Clear();
  }
}

void TPzStreamFunc::DecompressStream(TMemoryStream &source, TMemoryStream &target) const {
  try {
    std::vector<uint8_t> unpacked = DecompressBuffer(source.Memory(), size_t(source.Size()));
    target.Bytes() = std::move(unpacked);
    target.SetPosition(0);
  } catch (...) {
    target.Clear();
  }
}

std::string TPzStreamFunc::StreamToBase64(TStream &stream) const {
  const int64_t size = stream.Size();
  std::vector<uint8_t> data(size_t(std::max<int64_t>(size, 0)));
  stream.SetPosition(0);
  stream.ReadBuffer(data.data(), int64_t(data.size()));
  std::string out;
  // Each started group of 3 bytes takes 4 characters: for 4 bytes, (4 + 2) / 3 * 4 = 8.
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    // Three bytes make 24 bits, cut into four 6-bit indexes: 4D 61 6E gives 19, 22, 5 and 46,
    // written as TWFu.
    const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const size_t rest = data.size() - i;
  // One byte left over gives two characters and two fill signs, two bytes give three and one. The
  // absent low bits are zero, so 4D alone becomes TQ==.
  if (rest > 0) {
    uint32_t v = uint32_t(data[i]) << 16;
    if (rest == 2)
      v |= uint32_t(data[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool TPzStreamFunc::Base64ToStream(std::string_view text, TMemoryStream &stream) const {
  stream.Clear();
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t acc = 0; // 24-bit accumulator
  int counted = 0;  // characters of the alphabet since the last full group
  int fill = 0;     // "=" characters since the last full group
  bool ok = true;
  for (char c : text) {
    if (c == '=') {
      // Fill shifts in six zero bits to keep the group aligned, but it is not added to counted,
      // which alone decides how many bytes come out at the end.
      acc = (acc << 6) & 0xFFFFFF;
      ++fill;
      continue;
    }
    const int v = Base64Value(c);
    if (v < 0) {
      // Blanks and line breaks end up here too. The full groups decoded so far are kept, and an
      // unfinished group is dropped because ok skips the completion below.
      ok = false;
      break;
    }
    // Four characters push out all 24 older bits, so acc needs no reset between groups.
    acc = ((acc << 6) | uint32_t(v)) & 0xFFFFFF;
    if (++counted == 4) {
      out.push_back(uint8_t(acc >> 16));
      out.push_back(uint8_t(acc >> 8));
      out.push_back(uint8_t(acc));
      counted = 0;
      fill = 0;
    }
  }
  if (ok) {
    // A single character carries 6 bits, too few for a byte.
    if (counted == 1) {
      ok = false;
    } else if (counted > 1) {
      // Text without its "=" fill decodes the same as with it.
      const int missing = 4 - counted - fill;
      // For TWE, counted is 3 and fill is 0, so one shift by 6 bits brings 4D and 61 into the top
      // two bytes. With TWE= the fill sign has already done that shift and missing is 0.
      if (missing > 0)
        acc = (acc << (6 * missing)) & 0xFFFFFF;
      out.push_back(uint8_t(acc >> 16));
      if (counted == 3)
        out.push_back(uint8_t(acc >> 8));
    }
  }
  stream.Bytes() = std::move(out);
  stream.SetPosition(0);
  return ok;
}
