/*
 * Converts between code page bytes and UTF-8 one character at a time, with the Unicode code point
 * as the middle form. Bytes 0x80..0x9F go through a table that is read by index in one direction
 * and searched in the other; the other bytes equal their code points. An unassigned byte maps to
 * the code point of the same number both ways, so a byte string survives the trip to UTF-8 and
 * back.
 */
#include "uPzAnsi.h"

#include <array>
#include <cstdint>

namespace {
// Code points of bytes 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t ToCodePoint(uint8_t b) {
  if (b >= 0x80 && b < 0xA0)
    return kHigh[b - 0x80] ? kHigh[b - 0x80] : char32_t(b);
  return b;
}

// Three bytes are enough here: the table and the plain bytes give no code point above 0xFFFF.
void AppendUtf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

char FromCodePoint(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
    return char(c);
  // The 0 entries cannot match, because code point 0 has already returned above.
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == c)
      return char(0x80 + i);
  if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] == 0)
    return char(c);
  return '?';
}
} // namespace

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char ch : ansi)
    AppendUtf8(out, ToCodePoint(uint8_t(ch)));
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const uint8_t b = uint8_t(utf8[i]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= utf8.size() + (extra == 0 ? 1 : 0)) {
      out += '?';
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte. E2 82 AC gives 0x2, then 0x82, then
    // 0x20AC, which becomes byte 0x80.
    char32_t c = extra == 0 ? b : char32_t(b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const uint8_t cont = uint8_t(utf8[i + size_t(k)]);
      if ((cont & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (cont & 0x3F);
    }
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    out += FromCodePoint(c);
    i += size_t(extra) + 1;
  }
  return out;
}
