/*
 * Checks the binary form of a template library: a 32-bit length, then that many bytes of zlib data
 * holding the presets and the templates with their two code strings. Blocks built by hand pin the
 * layout down byte by byte, and a save and reload shows that writer and reader agree. Damaged
 * blocks must raise a read error and leave the collection as it was.
 */
#include <gtest/gtest.h>

#include "JigsawFixtures.h"
#include "uPzPieceworks.h"
#include "uPzStreamFunc.h"
#include "uPzStreams.h"
#include "uPzZLib.h"

using namespace jigsaw_test;

namespace {

/// A template block around plain (uncompressed) content.
std::vector<uint8_t> Block(const std::vector<uint8_t> &plain) {
  // The length written ahead counts the compressed bytes, not the plain ones.
  const std::vector<uint8_t> packed = CompressBuffer(plain.data(), plain.size());
  TMemoryStream s;
  StreamFunc().WriteInteger(int32_t(packed.size()), s);
  s.WriteBuffer(packed.data(), int64_t(packed.size()));
  return s.Bytes();
}

TPzJigsawPieceCollection Loaded(const std::vector<uint8_t> &bytes) {
  TPzJigsawPieceCollection c;
  TMemoryStream s(bytes);
  c.LoadFromStream(s);
  return c;
}

} // namespace

TEST(TemplateBlock, ReadsPresetsTemplatesAndFlags) {
  // Two presets; one vertical template of preset 5 and one horizontal of preset 0.
  const std::vector<uint8_t> plain = {
      2,  44, 44, 62, 60,                  // presets (44, 44) and (62, 60)
      2,  0,                               // two templates
      30, 44, 2,  0,  3,  0, 0, 0, 0x85,   // 30 x 44, "\3\0", empty; vertical, preset 5
      44, 32, 0,  0,  1,  0, 194, 0x00};   // 44 x 32, empty, "\302"; horizontal, preset 0
  std::vector<uint8_t> bytes = Block(plain);
  bytes.push_back(0xEE); // what follows the block is not read
  TMemoryStream s(bytes);
  TPzJigsawPieceCollection c;
  c.LoadFromStream(s);
  // Just the trailing 0xEE is left, so the reader stops at the end of the stated length.
  EXPECT_EQ(s.Position(), int64_t(bytes.size()) - 1);
  ASSERT_EQ(c.Presets, (TPzPresets{{44, 44}, {62, 60}}));
  ASSERT_EQ(c.TemplateCount(), 2);
  // The last byte of a template packs both flags: 0x85 is 0x80 for vertical plus preset 5.
  EXPECT_EQ(c.Templates(0), MakeTemplate(30, 44, true, 5, {3, 0}, {}));
  EXPECT_EQ(c.Templates(1), MakeTemplate(44, 32, false, 0, {}, {194}));
}

TEST(TemplateBlock, WriterRoundTripsAndRefusesWhatDoesNotFit) {
  TPzJigsawPieceCollection c;
  c.Presets = {{180, 180}, {38, 38}, {0, 5}};
  // 65535 codes are the most a 16-bit length can state.
  c.TemplateList() = {KeepTemplate(38, 28, false, 1), KeepTemplate(28, 38, true, 1),
                      MakeTemplate(180, 130, false, 0, {194, 195}, std::vector<uint8_t>(65535, 7))};
  TMemoryStream s;
  c.SaveToStream(s);
  s.SetPosition(0);
  TPzJigsawPieceCollection back;
  back.LoadFromStream(s);
  EXPECT_EQ(back.Presets, c.Presets);
  EXPECT_EQ(back.TemplateList(), c.TemplateList());

  // Each refusal starts from a fresh copy of the valid collection, so a single limit is broken at
  // a time: a code length over 16 bits, a preset number over 7 bits, a preset count over one byte.
  TPzJigsawPieceCollection bad = c;
  bad.TemplateList()[0].Codes[1].assign(65536, 0);
  EXPECT_THROW(bad.SaveToStream(s), EWriteError);
  bad = c;
  bad.TemplateList()[0].PresetNo = 128;
  EXPECT_THROW(bad.SaveToStream(s), EWriteError);
  bad = c;
  bad.Presets.resize(256);
  EXPECT_THROW(bad.SaveToStream(s), EWriteError);
}

TEST(TemplateBlock, DamagedBlocksRaiseReadErrorAndKeepTheLists) {
  const std::vector<uint8_t> good = {1, 20, 20, 1, 0, 20, 14, 2, 0, 2, 0, 1, 0, 194, 0};
  // Cuts the content before compressing it, so length and zlib data stay valid and the parser
  // itself must notice the end. With n = 10 the first code string states 2 bytes but has 1.
  auto cut = [&](size_t n) { return Block(std::vector<uint8_t>(good.begin(), good.begin() + long(n))); };
  std::vector<uint8_t> longClaim = Block(good);
  longClaim[0] = uint8_t(longClaim[0] + 1);
  std::vector<uint8_t> garbage = {4, 0, 0, 0, 1, 2, 3, 4};
  const struct {
    const char *name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty stream", {}},
      {"short length", {3, 0}},
      {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 0}},
      {"length beyond the stream", longClaim},
      {"not zlib", garbage},
      {"zero length", {0, 0, 0, 0}},
      {"presets cut", cut(2)},
      {"template count cut", cut(4)},
      {"template missing", cut(5)},
      {"first code string missing", cut(9)},
      {"first code string short", cut(10)},
      {"second code length cut", cut(12)},
      {"flag byte missing", cut(14)},
  };
  ASSERT_NO_THROW(Loaded(Block(good)));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TPzJigsawPieceCollection coll;
    // Lists filled beforehand reveal a reader that clears or half fills them before it fails.
    coll.Presets = {{9, 9}};
    coll.TemplateList() = {KeepTemplate(9, 7, false, 0)};
    TMemoryStream s(c.bytes);
    EXPECT_THROW(coll.LoadFromStream(s), EReadError);
    EXPECT_EQ(coll.Presets, (TPzPresets{{9, 9}}));
    EXPECT_EQ(coll.TemplateCount(), 1);
  }
}
