/*
 * Compares SHA-256 digests in lower-case hex with known values and checks that hashing a text in
 * two pieces equals hashing it in one.
 */
#include <gtest/gtest.h>

#include <string>

#include "uPzSha256.h"

namespace {

std::string Hex(const std::string &text) {
  return Sha256Hex(std::span(reinterpret_cast<const uint8_t *>(text.data()), text.size()));
}

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes leave no room for the padding byte and the 8-byte length in one 64-byte block,
  // so a second block is needed.
  EXPECT_EQ(Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += char('a' + i % 23);
  const std::string whole = Hex(text);
  // The cuts end the first Update inside a block, on a block boundary (64, 128) or some bytes
  // after one (65, 299), and the second call must carry on from each state.
  for (size_t cut : {1u, 55u, 56u, 63u, 64u, 65u, 128u, 299u}) {
    TSha256 sha;
    const auto *p = reinterpret_cast<const uint8_t *>(text.data());
    sha.Update(std::span(p, cut));
    sha.Update(std::span(p + cut, text.size() - cut));
    std::string hex;
    for (uint8_t b : sha.Final()) {
      static const char digits[] = "0123456789abcdef";
      hex += digits[b >> 4];
      hex += digits[b & 15];
    }
    EXPECT_EQ(hex, whole) << cut;
  }
}

} // namespace
