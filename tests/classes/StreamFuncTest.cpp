/*
 * Pins down the stored formats of the stream helpers and what they do with bad input. Values are
 * written to a memory stream, compared byte by byte, then read back after a return to position 0,
 * since reading and writing share one position. Integers, strings and embedded streams raise
 * EReadError when the data runs out, while decompression leaves an empty target and Base64
 * decoding answers false and keeps what it had decoded.
 */
#include <gtest/gtest.h>

#include "uPzStreamFunc.h"
#include "uPzZLib.h"

namespace {

const TPzStreamFunc &SF = StreamFunc();

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values)
    out.push_back(uint8_t(v));
  return out;
}

TEST(StreamFunc, IntegersAreLittleEndianAndWordsReadSigned) {
  TMemoryStream s;
  SF.WriteByte(0xAB, s);
  // The word is stored as FE FF and comes back sign-extended: 65534 - 65536 = -2.
  SF.WriteWord(0xFFFE, s);
  SF.WriteInteger(-2, s);
  SF.WriteInteger(0x12345678, s);
  EXPECT_EQ(s.Bytes(), Bytes({0xAB, 0xFE, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}));
  s.SetPosition(0);
  EXPECT_EQ(SF.ReadByte(s), 0xAB);
  EXPECT_EQ(SF.ReadWord(s), -2);
  EXPECT_EQ(SF.ReadInteger(s), -2);
  EXPECT_EQ(SF.ReadInteger(s), 0x12345678);
  EXPECT_THROW(SF.ReadByte(s), EReadError);
}

TEST(StreamFunc, StringsRoundTripWithEightBitCharacters) {
  TMemoryStream s;
  SF.WriteString("Caf\xE9", s);
  SF.WriteString("", s);
  EXPECT_EQ(s.Bytes(), Bytes({4, 0, 0, 0, 'C', 'a', 'f', 0xE9, 0, 0, 0, 0}));
  s.SetPosition(0);
  EXPECT_EQ(SF.ReadString(s), "Caf\xE9");
  EXPECT_EQ(SF.ReadString(s), "");
  EXPECT_EQ(s.Position(), s.Size());
}

// Stored lengths: what is read and where the stream is left.
struct StoredLengthCase {
  const char *name;
  std::vector<uint8_t> bytes;
  bool raises;
  std::string text;
  int64_t positionAfter;
};

TEST(StreamFunc, StoredStringLengths) {
  // The length is a signed 32-bit number, low byte first. FF FF FF FF is -1 and 00 00 00 80 is the
  // lowest value; both read as an empty string, use up the four length bytes and leave the 'x'
  // unread.
  const StoredLengthCase cases[] = {
      {"zero", Bytes({0, 0, 0, 0, 'x'}), false, "", 4},
      {"minus one", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'x'}), false, "", 4},
      {"most negative", Bytes({0, 0, 0, 0x80, 'x'}), false, "", 4},
      {"exact", Bytes({1, 0, 0, 0, 'x'}), false, "x", 5},
      {"one beyond", Bytes({2, 0, 0, 0, 'x'}), true, "", 0},
      {"huge claim", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'x'}), true, "", 0},
      {"short length", Bytes({1, 0}), true, "", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream s(c.bytes);
    if (c.raises) {
      EXPECT_THROW(SF.ReadString(s), EReadError);
    } else {
      EXPECT_EQ(SF.ReadString(s), c.text);
      EXPECT_EQ(s.Position(), c.positionAfter);
    }
  }
}

TEST(StreamFunc, ReadCharsReadsACountedRun) {
  TMemoryStream s(Bytes({'a', 'b', 'c'}));
  EXPECT_EQ(SF.ReadChars(s, 2), "ab");
  // One character is left, and a short run raises instead of returning "c".
  EXPECT_THROW(SF.ReadChars(s, 2), EReadError);
}

TEST(StreamFunc, EmbeddedStreamsRoundTripAndAMissingOneIsSizeZero) {
  std::vector<uint8_t> payload(25000);
  for (size_t i = 0; i < payload.size(); ++i)
    payload[i] = uint8_t(i % 251);
  TMemoryStream source(payload);
  source.SetPosition(777); // written from its first byte regardless
  TMemoryStream s;
  SF.WriteStream(&source, s);
  SF.WriteStream(nullptr, s);
  // Each stream is stored as a four-byte size and its bytes, so the null one adds just a size of
  // 0.
  EXPECT_EQ(s.Size(), 4 + 25000 + 4);

  s.SetPosition(0);
  TMemoryStream target(Bytes({9, 9, 9}));
  SF.ReadStream(target, s);
  EXPECT_EQ(target.Bytes(), payload);
  EXPECT_EQ(target.Position(), 0);
  // The target still holds the 25000 bytes of the first read, so this shows that a size of 0
  // empties it.
  SF.ReadStream(target, s);
  EXPECT_EQ(target.Size(), 0);
  EXPECT_EQ(target.Position(), 0);

  TMemoryStream lying(Bytes({10, 0, 0, 0, 1, 2}));
  EXPECT_THROW(SF.ReadStream(target, lying), EReadError);
}

TEST(StreamFunc, CompressStreamRoundTripsIncludingTheEmptyStream) {
  for (size_t size : {size_t(0), size_t(1), size_t(100000)}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
      data[i] = uint8_t((i * 31) ^ (i >> 7));
    TMemoryStream source(data), packed, unpacked;
    SF.CompressStream(source, packed);
    // An empty zlib stream takes 2 header bytes, 2 bytes for an empty final block and 4 for the
    // Adler-32: 8 in all.
    ASSERT_GE(packed.Size(), 8) << "even nothing compresses to a header and a check";
    EXPECT_EQ(packed.Position(), 0);
    EXPECT_EQ(packed.Memory()[0], 0x78) << "a zlib header";
    SF.DecompressStream(packed, unpacked);
    EXPECT_EQ(unpacked.Bytes(), data);
    EXPECT_EQ(unpacked.Position(), 0);
  }
}

TEST(StreamFunc, DecompressStreamOfDamageLeavesAnEmptyTargetWithoutRaising) {
  std::vector<uint8_t> data(5000, 'a');
  TMemoryStream source(data), packed;
  SF.CompressStream(source, packed);
  // Cutting three bytes leaves the compressed data whole and one byte of the four-byte checksum,
  // so even complete output is thrown away when its check can't be finished.
  std::vector<uint8_t> truncated(packed.Bytes().begin(), packed.Bytes().end() - 3);
  std::vector<uint8_t> flipped = packed.Bytes();
  flipped[flipped.size() - 1] ^= 0x55; // bad Adler-32
  for (const auto &bad : {Bytes({'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}), truncated, flipped,
                          Bytes({})}) {
    // The target starts with three bytes, so a size of 0 afterwards proves that it was cleared.
    TMemoryStream in(bad), out(Bytes({1, 2, 3}));
    EXPECT_NO_THROW(SF.DecompressStream(in, out));
    EXPECT_EQ(out.Size(), 0);
    EXPECT_THROW(SF.ReadByte(out), EReadError) << "readers of the result get the read error";
  }
}

TEST(StreamFunc, Base64EncodesWithFill) {
  // "A" is 01000001: the six-bit groups 010000 and 010000 give "QQ", and "==" fills the group of
  // four. The last row brings in '/', which letters alone would not reach.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"A", "QQ=="}, {"AB", "QUI="}, {"ABC", "QUJD"}, {"\xFF\xFE\xFD\xFC", "//79/A=="}};
  for (const auto &[plain, coded] : cases) {
    TMemoryStream s(std::vector<uint8_t>(plain.begin(), plain.end()));
    s.SetPosition(s.Size()); // encoded from the first byte all the same
    EXPECT_EQ(SF.StreamToBase64(s), coded);
    TMemoryStream back(Bytes({7}));
    EXPECT_TRUE(SF.Base64ToStream(coded, back));
    EXPECT_EQ(std::string(back.Bytes().begin(), back.Bytes().end()), plain);
  }
}

TEST(StreamFunc, Base64DecodingRules) {
  struct Case {
    const char *text;
    bool ok;
    const char *bytes;
  };
  // A failed decode keeps the complete groups before the fault: "QUJDQ" still yields "ABC", as the
  // last character has six bits, too few for a byte. In "QU*D" the fault falls inside the first
  // group, and its two good characters yield nothing.
  const Case cases[] = {
      {"QUJD", true, "ABC"},
      {"QUI", true, "AB"},     // three left over: two bytes
      {"QQ", true, "A"},       // two left over: one byte
      {"QUJDQ", false, "ABC"}, // a single character left over
      {"QUJD\nQUJD", false, "ABC"}, // a line break is outside the alphabet
      {"QU*D", false, ""},
      {"QUJD QUJD", false, "ABC"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    TMemoryStream s;
    EXPECT_EQ(SF.Base64ToStream(c.text, s), c.ok);
    EXPECT_EQ(std::string(s.Bytes().begin(), s.Bytes().end()), c.bytes);
  }
}

} // namespace
