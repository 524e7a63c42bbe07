/*
 * Checks the zlib wrappers in two forms: functions that convert a whole buffer, and stream classes
 * that compress into or decompress out of another stream at its current position. Most tests
 * compress the repeatable data from Sample and compare the result after inflating. The rest fix
 * the limits: which seeks are allowed, which exception class and text an invalid call gives, and
 * how cut-off input differs from damaged input. The stream classes move the position of the stream
 * they wrap, so the tests set it before creating a decompressor.
 */
#include <gtest/gtest.h>

#include "uPzStreamFunc.h"
#include "uPzZLib.h"

namespace {

// Gives the same bytes for the same n, so runs can be compared. In each stretch of 97 bytes the
// first 60 are letters from 'a' to 'g' and the other 37 are the top byte of a generator that
// relies on 32-bit wraparound.
std::vector<uint8_t> Sample(size_t n) {
  std::vector<uint8_t> data(n);
  uint32_t x = 12345;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245 + 12345;
    data[i] = uint8_t((i % 97 < 60) ? 'a' + i % 7 : x >> 24); // compressible, not trivial
  }
  return data;
}

TEST(ZLibBuffers, RoundTripAtEveryLevelWithAndWithoutEstimate) {
  const auto data = Sample(300000);
  for (auto level : {TZCompressionLevel::zcNone, TZCompressionLevel::zcFastest,
                     TZCompressionLevel::zcDefault, TZCompressionLevel::zcMax}) {
    const auto packed = CompressBuffer(data.data(), data.size(), level);
    EXPECT_EQ(DecompressBuffer(packed.data(), packed.size()), data);
    EXPECT_EQ(DecompressBuffer(packed.data(), packed.size(), data.size()), data);
    // An estimate of 17 is far below the real 300000, so the output has to grow; the estimate must
    // not act as a limit.
    EXPECT_EQ(DecompressBuffer(packed.data(), packed.size(), 17), data);
  }
}

TEST(ZLibBuffers, DefaultLevelIsZlibsOwnDefault) {
  const auto data = Sample(50000);
  const auto packed = CompressBuffer(data.data(), data.size());
  uLongf len = compressBound(uLong(data.size()));
  std::vector<uint8_t> reference(len);
  // On success compress2 replaces len, the worst-case size until now, with the real one, which the
  // resize needs.
  ASSERT_EQ(compress2(reference.data(), &len, data.data(), uLong(data.size()), 6), Z_OK);
  reference.resize(len);
  EXPECT_EQ(packed, reference);
}

TEST(ZLibBuffers, ErrorsCarryZlibsTexts) {
  // The size matters further down, where an output bound of 999 is one byte short.
  const auto data = Sample(1000);
  auto packed = CompressBuffer(data.data(), data.size());
  // 78 9C is a valid zlib header, so the failure comes from the data behind it: the low bits of FF
  // name a block type that deflate reserves.
  const std::vector<uint8_t> junk = {0x78, 0x9C, 0xFF, 0xFF, 0xFF};
  try {
    DecompressBuffer(junk.data(), junk.size());
    FAIL();
  } catch (const EZDecompressionError &e) {
    EXPECT_STREQ(e.what(), "data error");
  }
  // Truncated: the input ends inside the zlib stream.
  EXPECT_THROW(DecompressBuffer(packed.data(), packed.size() / 2), EZDecompressionError);
  // Output bound.
  EXPECT_THROW(DecompressBuffer(packed.data(), packed.size(), 0, 999), EZDecompressionError);
  // A header asking for a preset dictionary.
  const std::vector<uint8_t> dict = {0x78, 0xBB, 0, 0, 0, 1, 0x03, 0x00};
  // BB has the dictionary bit 0x20 set, and 0x78BB = 31 * 997 passes the header check. zlib
  // answers this with Z_NEED_DICT, a positive code, so testing for negative results alone would
  // miss it.
  EXPECT_THROW(DecompressBuffer(dict.data(), dict.size()), EZDecompressionError);
  EXPECT_EQ(ZErrorText(Z_ERRNO), "file error");
  EXPECT_EQ(ZErrorText(Z_STREAM_ERROR), "stream error");
  EXPECT_EQ(ZErrorText(Z_MEM_ERROR), "insufficient memory");
  EXPECT_EQ(ZErrorText(Z_BUF_ERROR), "buffer error");
  EXPECT_EQ(ZErrorText(Z_VERSION_ERROR), "incompatible version");
}

TEST(ZLibStreams, CompressionStreamWritesAtTheTargetsPositionAndInflatesBack) {
  const auto data = Sample(200000);
  TMemoryStream target;
  StreamFunc().WriteInteger(0x11223344, target);
  {
    // The inner scope ends the compressor, and with it the zlib stream, before the next integer is
    // written behind it.
    TZCompressionStream z(target);
    z.WriteBuffer(data.data(), 100000);
    EXPECT_EQ(z.Position(), 100000) << "seek by 0 from current answers the bytes taken in";
    z.WriteBuffer(data.data() + 100000, 100000);
  }
  StreamFunc().WriteInteger(0x55667788, target); // behind the zlib stream
  target.SetPosition(4);
  TZDecompressionStream z(target);
  // Ten spare bytes make Read ask for more than there is; it must stop at the end of the zlib
  // stream and not run into the integer.
  std::vector<uint8_t> back(data.size() + 10);
  EXPECT_EQ(z.Read(back.data(), int64_t(back.size())), int64_t(data.size()));
  back.resize(data.size());
  EXPECT_EQ(back, data);
  EXPECT_EQ(StreamFunc().ReadInteger(target), 0x55667788)
      << "the source is left just behind the zlib stream";
}

TEST(ZLibStreams, InvalidOperationsRaise) {
  TMemoryStream target;
  TZCompressionStream c(target);
  uint8_t b = 0;
  const auto expectInvalid = [](auto &&op) {
    try {
      op();
      ADD_FAILURE() << "no exception";
    } catch (const EZLibError &e) {
      EXPECT_STREQ(e.what(), "Invalid ZStream operation!");
    }
  };
  expectInvalid([&] { c.Read(&b, 1); });
  expectInvalid([&] { c.Seek(1, TSeekOrigin::soCurrent); });
  expectInvalid([&] { c.Seek(0, TSeekOrigin::soBeginning); });
  expectInvalid([&] { c.Seek(0, TSeekOrigin::soEnd); });
  // The lambda catches the base class, so the exact class is checked apart from the text.
  EXPECT_THROW(c.Read(&b, 1), EZCompressionError);

  const auto data = Sample(1000);
  TMemoryStream packed(CompressBuffer(data.data(), data.size()));
  TZDecompressionStream d(packed);
  expectInvalid([&] { d.Write(&b, 1); });
  EXPECT_THROW(d.Write(&b, 1), EZDecompressionError);
  expectInvalid([&] { d.Seek(-1, TSeekOrigin::soCurrent); });
  expectInvalid([&] { d.Seek(5, TSeekOrigin::soEnd); });
  d.Seek(100, TSeekOrigin::soBeginning);
  expectInvalid([&] { d.Seek(50, TSeekOrigin::soBeginning); }); // backwards
}

TEST(ZLibStreams, DecompressionSeekRules) {
  const auto data = Sample(100000);
  TMemoryStream packed;
  // With the start at 4, a rewind that went to position 0 of the source would read this integer as
  // a zlib header.
  StreamFunc().WriteInteger(7, packed); // the zlib stream starts at 4
  const auto z = CompressBuffer(data.data(), data.size());
  packed.WriteBuffer(z.data(), int64_t(z.size()));
  packed.SetPosition(4);
  TZDecompressionStream d(packed);

  EXPECT_EQ(d.Seek(20000, TSeekOrigin::soCurrent), 20000);
  uint8_t b;
  d.ReadBuffer(&b, 1);
  EXPECT_EQ(b, data[20000]);
  // The read has moved the position to 20001, so this skips 9999 bytes by inflating them.
  EXPECT_EQ(d.Seek(30000, TSeekOrigin::soBeginning), 30000) << "forward from the beginning";
  d.ReadBuffer(&b, 1);
  EXPECT_EQ(b, data[30000]);
  EXPECT_EQ(d.Seek(0, TSeekOrigin::soBeginning), 0) << "rewind";
  d.ReadBuffer(&b, 1);
  EXPECT_EQ(b, data[0]);
  EXPECT_EQ(d.Seek(0, TSeekOrigin::soEnd), int64_t(data.size()));
  EXPECT_EQ(d.Read(&b, 1), 0);
  EXPECT_EQ(d.Seek(1000000, TSeekOrigin::soCurrent), int64_t(data.size()))
      << "skipping past the end stops at the end";
}

TEST(ZLibStreams, TruncatedSourceGivesAShortReadAndDamageRaises) {
  const auto data = Sample(100000);
  auto z = CompressBuffer(data.data(), data.size());
  TMemoryStream truncated(std::vector<uint8_t>(z.begin(), z.begin() + long(z.size() / 2)));
  TZDecompressionStream d(truncated);
  std::vector<uint8_t> back(data.size());
  // Cut-off input gives what could be inflated, as a short count. ReadBuffer insists on its full
  // count, so it raises once nothing is left.
  const int64_t got = d.Read(back.data(), int64_t(back.size()));
  EXPECT_GT(got, 0);
  EXPECT_LT(got, int64_t(data.size()));
  EXPECT_THROW(d.ReadBuffer(back.data(), 1), EReadError);

  z[z.size() / 2] ^= 0xFF;
  z[z.size() / 2 + 1] ^= 0xFF;
  z[z.size() / 2 + 2] ^= 0xFF;
  TMemoryStream damaged(z);
  TZDecompressionStream d2(damaged);
  // Damage may show as a bad code or not until the checksum, so the whole stream has to be
  // inflated to be sure of the error.
  EXPECT_THROW(d2.Seek(0, TSeekOrigin::soEnd), EZDecompressionError);
}

} // namespace
