/*
 * Checks the run-length code for pixels in both directions. A code string is a series of runs,
 * each a count followed by words: if the word after the count is 0 the run is that many zero
 * pixels, otherwise that many literal pixels follow. This works because a literal run contains no
 * zero. Encode and Decode keep their result in the coder, while DecodeInto writes to the caller's
 * buffer and has to respect its size.
 */
#include <gtest/gtest.h>

#include "uRLE.h"

namespace {

using Words = std::vector<uint32_t>;

Words Encoded(const Words &raw) {
  TRLE rle;
  rle.Encode(raw.data(), raw.size() * 4);
  const uint32_t *coded = reinterpret_cast<const uint32_t *>(rle.Coded());
  // CodedSize is in bytes. The words are copied out because the coder ends with this function.
  return Words(coded, coded + rle.CodedSize() / 4);
}

} // namespace

TEST(RLE, EncodesRunsAndDecodesBack) {
  const struct {
    const char *name;
    Words raw, coded;
  } cases[] = {
      {"empty", {}, {}},
      {"zeros code to two words", Words(1000, 0), {1000, 0}},
      {"no zeros: one count and the pixels", {5, 6, 7}, {3, 5, 6, 7}},
      {"mixed", {0, 0, 5, 0xFFFFFFFF, 0, 9}, {2, 0, 2, 5, 0xFFFFFFFF, 1, 0, 1, 9}},
      {"trailing zeros", {4, 0, 0}, {1, 4, 2, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const Words coded = Encoded(c.raw);
    EXPECT_EQ(coded, c.coded);
    TRLE rle;
    EXPECT_EQ(rle.Decode(coded.data(), coded.size() * 4, c.raw.size() * 4), c.raw.size() * 4);
    EXPECT_EQ(Words(rle.Raw(), rle.Raw() + c.raw.size()), c.raw);
  }
  // The coder is reused: a second, shorter encode leaves nothing of the first.
  TRLE rle;
  const Words big = {1, 2, 3, 4, 5, 6, 7, 8};
  // Eight literals code to nine words, 36 bytes; the two zeros that follow need 8.
  rle.Encode(big.data(), 32);
  const Words small = {0, 0};
  rle.Encode(small.data(), 8);
  EXPECT_EQ(rle.CodedSize(), 8u);
}

TEST(RLE, DecodeIntoNeverWritesBeyondItsDestination) {
  const struct {
    const char *name;
    Words code;
    size_t destPixels;
    Words expected; // the destination afterwards; 0xAA marks untouched pixels
  } cases[] = {
      {"zero run longer than the destination", {10, 0}, 3, {0, 0, 0}},
      {"literal run longer than the destination", {4, 1, 2, 3, 4}, 2, {1, 2}},
      {"literal run cut short by the code end", {5, 1, 2}, 4, {1, 2, 0xAA, 0xAA}},
      {"count without its word", {2, 0, 3}, 4, {0, 0, 0xAA, 0xAA}},
      {"count 0 moves on", {0, 0, 1, 9}, 3, {9, 0xAA, 0xAA}},
      {"huge count", {0xFFFFFFFF, 5, 6}, 4, {5, 6, 0xAA, 0xAA}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Words dest(c.destPixels + 2, 0xAA); // two guard pixels behind the destination
    // The code length is given in bytes but the destination in pixels, and the result is again in
    // bytes.
    const size_t written = TRLE::DecodeInto(c.code.data(), c.code.size() * 4, dest.data(), c.destPixels);
    EXPECT_EQ(Words(dest.begin(), dest.begin() + long(c.destPixels)), c.expected);
    EXPECT_EQ(dest[c.destPixels], 0xAAu);
    EXPECT_EQ(dest[c.destPixels + 1], 0xAAu);
    size_t touched = 0;
    // The expected pixels before the first 0xAA are those written, so a literal run cut short
    // after 2 pixels must report 8 bytes.
    while (touched < c.expected.size() && c.expected[touched] != 0xAA)
      ++touched;
    EXPECT_EQ(written, touched * 4);
  }
  // A code string whose length is not whole words ignores the partial word.
  const uint8_t bytes[] = {1, 0, 0, 0, 5, 0, 0, 0, 9};
  uint32_t out[2] = {0xAA, 0xAA};
  EXPECT_EQ(TRLE::DecodeInto(bytes, sizeof bytes, out, 2), 4u);
  EXPECT_EQ(out[0], 5u);
  EXPECT_EQ(out[1], 0xAAu);
}
