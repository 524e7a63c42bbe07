/*
 * Checks the saved game file, from single bytes to whole games read back. Record makes a piece
 * record from a seed, and Grid puts the same values into board pieces, so a test can work out
 * again what any record in a file should hold. FileBytes builds files of any version by hand,
 * which serves for old formats and for damaged ones. The tests then load, save or re-save these
 * through TJigsawFile and compare fields, bytes and errors. Files go into a temporary folder that
 * lives as long as one test.
 */
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <tuple>

#include "JigsawFixtures.h"
#include "uLoadSave.h"
#include "uPzBmpCodec.h"
#include "uPzStreamFunc.h"
#include "uPzStreams.h"
#include "uPzZLib.h"

using namespace jigsaw_test;

namespace {

const TPzStreamFunc &SF = StreamFunc();

// Gives each test its own folder, made before the test and removed with all its contents
// afterwards, also when an assertion has ended the test early.
class JigsawFileTest : public testing::Test {
protected:
  std::filesystem::path dir;
  void SetUp() override {
    // The test's name is part of the folder's, so tests run at the same time in separate processes
    // do not meet in one folder.
    dir = std::filesystem::temp_directory_path() /
          ("jsw_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Only joins the names. The file need not exist, which the tests of missing files and folders
  // use.
  std::string Path(const char *name) const { return (dir / name).string(); }
};

// The fields get different offsets from the seed, so that two swapped in the file show up. X is
// negative or zero and StartY is beyond 16 bits, so a field read too narrow or without its sign
// shows as well. The edges wrap at 256 for the large seeds of the ten thousand piece game.
TJigsawPieceRecord Record(int seed) {
  TJigsawPieceRecord r;
  r.LeftEdge = uint8_t(seed);
  r.TopEdge = uint8_t(seed + 1);
  r.RightEdge = uint8_t(seed + 2);
  r.BottomEdge = uint8_t(seed + 3);
  r.X = -seed;
  r.Y = seed * 1000;
  r.HomeX = seed + 4;
  r.HomeY = seed + 5;
  r.StartX = seed + 6;
  r.StartY = -70000;
  r.Width = 40 + seed;
  r.Height = 30 + seed;
  r.Rotation = uint8_t(seed % 4);
  r.StartRotation = uint8_t((seed + 1) % 4);
  r.Joined = uint8_t(seed % 2);
  return r;
}

/// A file of any version written field by field as the format lays it out.
std::vector<uint8_t> FileBytes(int version, int columns, int rows, const TJigsawArrayData &records,
                               const std::vector<uint8_t> &picture = {}, int magic = kJigsawFileMagic) {
  TMemoryStream s;
  SF.WriteInteger(magic, s);
  SF.WriteInteger(version, s);
  SF.WriteInteger(columns, s);
  SF.WriteInteger(rows, s);
  // The scale is stored as the bits of a float in an integer. 2.5 is not the 3.0 that a save
  // writes, so a reader that takes it must have got it from the file.
  SF.WriteInteger(std::bit_cast<int32_t>(2.5f), s);
  // The header only grows: a field added by one version stays in all later ones. Version 5 adds
  // none here, so its header is laid out like that of version 4.
  if (version >= 2)
    SF.WriteInteger(1234, s);
  if (version >= 3)
    SF.WriteString("/games/jigsaw", s);
  if (version >= 4)
    SF.WriteInteger(77, s);
  if (version >= 6) {
    SF.WriteByte(4, s);
    SF.WriteWord(9, s);
  }
  const std::vector<uint8_t> bytes = EncodePieceRecords(records);
  s.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  // The picture follows the last record with no length before it, so a reader finds it only by
  // taking exactly columns x rows records.
  s.WriteBuffer(picture.data(), int64_t(picture.size()));
  return s.Bytes();
}

TPieces Grid(int columns, int rows) {
  TPieces grid(static_cast<size_t>(rows), std::vector<TPiece>(static_cast<size_t>(columns)));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // The seed is the piece's place counted row by row, so record i of a saved grid must equal
      // Record(i). With 4 columns, row 1 and column 3 give 7.
      const TJigsawPieceRecord rec = Record(r * columns + c);
      TPiece &p = grid[size_t(r)][size_t(c)];
      p.LeftEdge = rec.LeftEdge, p.TopEdge = rec.TopEdge, p.RightEdge = rec.RightEdge;
      p.BottomEdge = rec.BottomEdge, p.X = rec.X, p.Y = rec.Y, p.HomeX = rec.HomeX;
      p.HomeY = rec.HomeY, p.StartX = rec.StartX, p.StartY = rec.StartY, p.Width = rec.Width;
      p.Height = rec.Height, p.Rotation = rec.Rotation, p.StartRotation = rec.StartRotation;
      p.Joined = rec.Joined;
    }
  return grid;
}

} // namespace

TEST_F(JigsawFileTest, SavedGameRoundTripsAsVersion6) {
  // Columns and rows differ, so a file or reader that swaps them is caught.
  const TPieces grid = Grid(4, 5);
  TJigsawFile out;
  out.Columns = 4;
  out.Rows = 5;
  out.ElapsedTime = 3725;
  out.CreatorPath = "/usr/games/jigsaw";
  out.PictureId = 513;
  out.Level = 5;
  out.HelpCount = 2;
  out.SetPieces(&grid);
  out.SaveToFile(Path("a.jsw"));

  const std::vector<uint8_t> bytes = ReadFileBytes(Path("a.jsw"));
  // The path length moves everything behind it. Five integers, the time, the string's length and
  // the picture number take 32 bytes, the level 1 and the help count 2, which makes 35 + n. Here n
  // is 17, so the file has 35 + 17 + 800 = 852 bytes.
  const size_t n = out.CreatorPath.size();
  ASSERT_EQ(bytes.size(), 35 + n + 40 * 20);
  // These bytes are 80303 with the lowest byte first. Comparing raw bytes fixes the layout itself,
  // which a load by the same class would not.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0xAF, 0x39, 1, 0}));
  EXPECT_EQ(bytes[4], 6);
  // The test sets no scale, and the save writes 3.0.
  EXPECT_EQ(std::bit_cast<float>(uint32_t(bytes[16] | bytes[17] << 8 | bytes[18] << 16 | bytes[19] << 24)), 3.0f);
  EXPECT_EQ(bytes[32 + n], 5);      // level
  EXPECT_EQ(bytes[33 + n], 2);      // help count
  const size_t rec7 = 35 + n + 40 * 7; // row 1, column 3
  EXPECT_EQ(bytes[rec7], 7);        // left edge of record 7
  // Record 7 has Joined set, as 7 % 2 is 1, so the zero in the last of its 40 bytes is not that
  // flag.
  EXPECT_EQ(bytes[rec7 + 39], 0);

  TJigsawFile in;
  in.LoadFromFile(Path("a.jsw"));
  EXPECT_EQ(in.VersionRead(), 6);
  EXPECT_FALSE(in.IsOldFormat());
  EXPECT_EQ(in.Columns, 4);
  EXPECT_EQ(in.Rows, 5);
  EXPECT_EQ(in.ElapsedTime, 3725);
  EXPECT_EQ(in.CreatorPath, "/usr/games/jigsaw");
  EXPECT_EQ(in.PictureId, 513);
  EXPECT_EQ(in.Level, 5);
  EXPECT_EQ(in.HelpCount, 2);
  // A version 6 file carries only the picture's number, not the picture.
  EXPECT_TRUE(in.Picture.Empty());
  ASSERT_EQ(in.Records.size(), 20u);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(in.Records[size_t(i)], Record(i)) << i;
}

TEST_F(JigsawFileTest, EachVersionReadsItsFieldsAndDefaultsTheRest) {
  const TJigsawArrayData records = {Record(1), Record(2)};
  // The 24-bit format has no alpha, so the pixel has to come back opaque.
  const std::vector<uint8_t> bmp = SaveBmp(SolidPicture(3, 2, 0xFF102030u), 24);
  for (int version = 1; version <= 6; ++version) {
    SCOPED_TRACE(version);
    // Files before version 6 end with the picture. Version 6 gets none, and its Picture must stay
    // empty.
    TMemoryStream s(FileBytes(version, 2, 1, records, version < 6 ? bmp : std::vector<uint8_t>{}));
    TJigsawFile f;
    f.LoadFromStream(s);
    EXPECT_EQ(f.VersionRead(), version);
    EXPECT_EQ(f.IsOldFormat(), version < 6);
    EXPECT_EQ(f.Scale, 2.5f);
    EXPECT_EQ(f.Records, records);
    EXPECT_EQ(f.ElapsedTime, version >= 2 ? 1234 : 0);
    EXPECT_EQ(f.CreatorPath, version >= 3 ? "/games/jigsaw" : "");
    EXPECT_EQ(f.PictureId, version >= 4 ? 77 : 0);
    // A file without the field gets level 3, which differs from the stored 4, so the default and
    // the read value cannot be confused.
    EXPECT_EQ(f.Level, version >= 6 ? 4 : 3);
    EXPECT_EQ(f.HelpCount, version >= 6 ? 9 : 0);
    EXPECT_EQ(f.Picture.Width(), version < 6 ? 3 : 0);
    if (version < 6) {
      EXPECT_EQ(f.Picture.Pixel(2, 1), 0xFF102030u);
    }
  }
}

TEST_F(JigsawFileTest, UnreadableFilesFailWithError) {
  const TJigsawArrayData two = {Record(1), Record(2)};
  std::vector<uint8_t> cutHeader = FileBytes(6, 2, 1, two);
  // The path's characters start at byte 28, so 30 bytes end two characters into it.
  cutHeader.resize(30);
  // Negative columns and rows multiply to 2, the number of records stored, so a check of the
  // product alone would let them through. The huge grid's product wraps to 1 in 32 bits, so it has
  // to be worked out in a wider type or checked before multiplying.
  const struct {
    const char *name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"wrong magic", FileBytes(6, 2, 1, two, {}, 80304)},
      {"version 0", FileBytes(0, 2, 1, two)},
      {"version 7", FileBytes(7, 2, 1, two)},
      {"header cut", cutHeader},
      {"negative columns", FileBytes(6, -2, -1, two)},
      {"more records than stored", FileBytes(6, 3, 1, two)},
      {"huge grid", FileBytes(6, 0x7FFFFFFF, 0x7FFFFFFF, two)},
      {"picture not a bitmap", FileBytes(2, 2, 1, two, {'B', 'M', 1, 2})},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("bad.jsw");
    WriteFileBytesSafely(path, c.bytes.data(), c.bytes.size());
    TJigsawFile f;
    // Caught by hand instead of with EXPECT_THROW because the message is checked too: it is the
    // same for every cause.
    try {
      f.LoadFromFile(path);
      ADD_FAILURE() << "loaded";
    } catch (const EJigsawFileError &e) {
      EXPECT_EQ(e.Message(), "Error");
    }
  }
  TJigsawFile f;
  EXPECT_THROW(f.LoadFromFile(Path("missing.jsw")), EJigsawFileError);
}

TEST_F(JigsawFileTest, ResaveWritesVersion6AndAFailedSaveKeepsTheFile) {
  const std::string path = Path("old.jsw");
  // Version 4 has a picture and a picture number but no level, so the re-save has to keep the
  // number, drop the picture and fill in the level.
  const std::vector<uint8_t> old = FileBytes(4, 1, 2, {Record(3), Record(4)},
                                             SaveBmp(SolidPicture(2, 2, 0xFFFFFFFFu), 24));
  WriteFileBytesSafely(path, old.data(), old.size());
  TJigsawFile f;
  // Resave needs no SetPieces: the records it read from the file are what it writes back.
  f.Resave(path);
  TJigsawFile back;
  back.LoadFromFile(path);
  EXPECT_EQ(back.VersionRead(), 6);
  EXPECT_EQ(back.Records, (TJigsawArrayData{Record(3), Record(4)}));
  EXPECT_EQ(back.PictureId, 77);
  EXPECT_EQ(back.Level, 3);
  EXPECT_TRUE(back.Picture.Empty());

  // The re-save flag is cleared: a save now needs the board's grid, and one that does not
  // match the stored size is refused before the file is touched.
  const std::vector<uint8_t> before = ReadFileBytes(path);
  EXPECT_THROW(f.SaveToFile(path), EJigsawFileError);
  const TPieces wrong = Grid(2, 2);
  f.SetPieces(&wrong);
  EXPECT_THROW(f.SaveToFile(path), EJigsawFileError);
  EXPECT_EQ(ReadFileBytes(path), before);
  // A save into a folder that does not exist fails and leaves nothing behind.
  const TPieces right = Grid(1, 2);
  f.SetPieces(&right);
  EXPECT_ANY_THROW(f.SaveToFile(Path("no/such/folder.jsw")));
  // The same object can still save after the failures. Its grid holds records 0 and 1 where the
  // file had 3 and 4, so the bytes must change.
  EXPECT_NO_THROW(f.SaveToFile(path));
  EXPECT_NE(ReadFileBytes(path), before);
}

TEST_F(JigsawFileTest, StreamsOfUnknownSizeGetNoRoomBeyondTheirRecords) {
  const TJigsawArrayData two = {Record(1), Record(2)};
  // The second grid claims far more records than the two in the stream. It must fail when the data
  // runs out, not by asking for room for the whole claim.
  for (const auto &[columns, rows, loads] : {std::tuple{2, 1, true}, {0x7FFFFFFF, 0x7FFFFFFF, false}}) {
    SCOPED_TRACE(columns);
    const std::vector<uint8_t> plain = FileBytes(6, columns, rows, two);
    TMemoryStream packed(CompressBuffer(plain.data(), plain.size()));
    TZDecompressionStream inflater(packed);
    // The case depends on this: with no size known, the reader cannot compare the record count
    // with what is left before it starts reading.
    ASSERT_FALSE(inflater.SizeKnown());
    TJigsawFile f;
    if (loads) {
      f.LoadFromStream(inflater);
      EXPECT_EQ(f.Records, two);
      EXPECT_TRUE(f.Picture.Empty());
    } else {
      EXPECT_THROW(f.LoadFromStream(inflater), EJigsawFileError);
    }
  }
}

// The largest puzzles fit the format as it is: 32-bit columns, rows and places, a record
// of 40 bytes for each of 114 x 87 pieces, read back in more than one slice.
TEST_F(JigsawFileTest, ATenThousandPieceGameRoundTripsExactly) {
  const int columns = 114, rows = 87;
  TPieces grid = Grid(columns, rows);
  // The last piece gets a place near the far corner of a large table. It no longer matches
  // Record(9917), so the comparison below is made with the grid itself.
  grid[86][113].X = 6930;
  grid[86][113].Y = 5289;
  TJigsawFile out;
  out.Columns = columns;
  out.Rows = rows;
  out.Level = 5;
  out.SetPieces(&grid);
  out.SaveToFile(Path("huge.jsw"));
  // No creator path was set, so the header is the bare 35 bytes: 35 + 40 x 9918 = 396755.
  EXPECT_EQ(std::filesystem::file_size(Path("huge.jsw")), 35u + 40u * columns * rows);

  TJigsawFile in;
  in.LoadFromFile(Path("huge.jsw"));
  EXPECT_EQ(in.Columns, columns);
  EXPECT_EQ(in.Rows, rows);
  EXPECT_EQ(in.Level, 5);
  ASSERT_EQ(in.Records.size(), size_t(columns * rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      ASSERT_EQ(in.Records[size_t(r * columns + c)], PieceRecordOf(grid[size_t(r)][size_t(c)])) << c << "," << r;
}
