/*
 * Checks the high score tables, their file format and the rule for file names. Entries go into one
 * table per level, ordered by time, and Qualifies tells where a new time would land. Hand-built
 * byte streams show how a section replaces its table and what a damaged file leaves standing. The
 * last tests save to real files, including into folders that refuse the write.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "ProjectTestHelpers.h"
#include "uHighScore.h"

using namespace project_test;

namespace {

TEST(HighScore, TablesKeepTimeOrderAndQualifyTheTopTen) {
  THighScore h;
  for (int32_t t : {50, 20, 50, 10})
    h.AddEntry({"p" + std::to_string(t), t, 1});
  // The table now reads 10, 20, 50, 50. A rank with no entry answers with the time -1.
  EXPECT_EQ(h.GetEntry(1, 0).Time, 10);
  EXPECT_EQ(h.GetEntry(1, 3).Time, 50);
  EXPECT_EQ(h.GetEntry(1, 9).Time, -1);
  int rank = -1;
  EXPECT_TRUE(h.Qualifies(20, 1, rank));
  EXPECT_EQ(rank, 2) << "an equal time does not beat a stored one";
  // Six times of 5 fill the ten places: 5 six times, then 10, 20, 50, 50. A new 50 only ties with
  // the last and fails, while 49 goes behind the 20 at index 8.
  for (int32_t t = 0; t < 6; ++t)
    h.AddEntry({"", 5, 1});
  EXPECT_FALSE(h.Qualifies(50, 1, rank));
  EXPECT_TRUE(h.Qualifies(49, 1, rank));
  EXPECT_EQ(rank, 8);
}

TEST(HighScore, FileImages) {
  THighScore empty;
  TMemoryStream s;
  empty.SaveToStream(s);
  // E0 10 is 4320 with the low byte first, the closing tag. Empty tables get no section.
  EXPECT_EQ(s.Bytes(), (Bytes{'H', 'G', 'S', 'C', 0xE0, 0x10}));

  THighScore veryEasy;
  veryEasy.AddEntry({"Al", 7, 3});
  TMemoryStream v;
  veryEasy.SaveToStream(v);
  // The section tag is 4321 plus the level, here 4324. Its length is 4 for the count plus 11 for
  // the entry: 4 + 2 for the name, 4 for the time and 1 for the level.
  EXPECT_EQ(v.Bytes(), (Bytes)TPayload().Raw({'H', 'G', 'S', 'C'}).U16(4324).U32(4 + 11).U32(1).Str("Al").U32(7)
                           .U8(3).U16(4320));

  // An unknown tag is passed over as two bytes; a section replaces only its own table.
  THighScore h;
  h.AddEntry({"kept", 1, 0});
  h.AddEntry({"gone", 1, 3});
  // The section gives its length as 0 and its entry is still read, so the count decides how much
  // is taken.
  TMemoryStream in(TPayload().Raw({'H', 'G', 'S', 'C'}).U16(77).U16(4324).U32(0).U32(1).Str("Bo").U32(9).U8(3)
                       .U16(4320));
  ASSERT_TRUE(h.LoadFromStream(in));
  // AddEntry had marked the scores as changed; a successful load clears that.
  EXPECT_FALSE(h.Modified());
  EXPECT_EQ(h.GetEntry(0, 0).Name, "kept");
  ASSERT_EQ(h.Table(3).size(), 1u);
  EXPECT_EQ(h.GetEntry(3, 0).Name, "Bo");

  // A wrong first letter gives false, not an exception, and the tables stay. A right start with
  // too few bytes raises, as the next stream does with a million entries announced and none
  // present.
  TMemoryStream other(Bytes{'X', 'G', 'S', 'C', 0xE0, 0x10});
  EXPECT_FALSE(h.LoadFromStream(other));
  EXPECT_EQ(h.Table(3).size(), 1u);
  TMemoryStream cut(TPayload().Raw({'H', 'G', 'S', 'C'}).U16(4321).U32(0).U32(1000000));
  EXPECT_THROW(h.LoadFromStream(cut), EReadError);
}

TEST(HighScore, SectionsDecideTheTableAndACutFileKeepsWhatWasRead) {
  THighScore h;
  h.AddEntry({"old easy", 3, 0});
  h.AddEntry({"old normal", 4, 1});
  h.AddEntry({"old hard", 5, 2});
  // A complete Hard section whose entry says Very Easy, then a Normal section cut short.
  const Bytes file = TPayload().Raw({'H', 'G', 'S', 'C'}).U16(4323).U32(4 + 11).U32(1).Str("Cy").U32(8).U8(3)
                         .U16(4322).U32(4 + 2 * 11).U32(2).Str("Di").U32(9).U8(1).Str("Emily");
  TMemoryStream in(file);
  // The Normal section promises two entries but ends inside the second, after the name Emily. Its
  // table is replaced only once the whole section is read, so the old entry remains.
  EXPECT_THROW(h.LoadFromStream(in), EReadError);
  ASSERT_EQ(h.Table(2).size(), 1u);
  EXPECT_EQ(h.GetEntry(2, 0).Name, "Cy");
  EXPECT_EQ(h.GetEntry(2, 0).Level, 2) << "the section decides the category";
  EXPECT_TRUE(h.Table(3).empty());
  EXPECT_EQ(h.GetEntry(1, 0).Name, "old normal") << "the cut section keeps its table";
  EXPECT_EQ(h.GetEntry(0, 0).Name, "old easy");

  // Saved again, the entry sits in its section with the section's code.
  TMemoryStream out;
  h.SaveToStream(out);
  const Bytes saved = out.Bytes();
  // The entry came in with level 3 and goes out with 2, the level of its section.
  const Bytes hard = TPayload().U16(4323).U32(15).U32(1).Str("Cy").U32(8).U8(2);
  EXPECT_NE(std::search(saved.begin(), saved.end(), hard.begin(), hard.end()), saved.end());
}

TEST(HighScore, FilesAreReplacedWholeOrNotAtAll) {
  TTempDir dir;
  const std::string file = dir.File("scores.dat");
  THighScore h;
  h.AddEntry({"Al", 7, 3});
  EXPECT_TRUE(h.Modified());
  h.SaveToFile(file);
  THighScore back;
  ASSERT_TRUE(back.LoadFromFile(file));
  EXPECT_FALSE(back.Modified());
  EXPECT_EQ(back.GetEntry(3, 0).Name, "Al");
  // Leaves back without the entry, so a later failed save that touched the file would be noticed
  // by the missing name.
  back.ClearCategory(3);
  EXPECT_TRUE(back.Modified());
  EXPECT_EQ(back.GetEntry(3, 0).Time, -1);

  // A save that cannot be done raises and leaves no file; the earlier file stays whole.
  EXPECT_THROW(h.SaveToFile(dir.File("missing/scores.dat")), EStreamError);
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
  ::chmod(dir.File("").c_str(), 0500);
  if (::access(dir.File("").c_str(), W_OK) != 0) { // root writes anyway
    // The file itself could still be written; it is the folder that refuses. The save raises
    // because it makes a new file there and does not write over the old one.
    EXPECT_THROW(back.SaveToFile(file), EStreamError);
    ASSERT_TRUE(back.LoadFromFile(file));
    EXPECT_EQ(back.GetEntry(3, 0).Name, "Al");
  }
  ::chmod(dir.File("").c_str(), 0700);
  // A missing file raises, unlike a file with the wrong start, which gives false.
  EXPECT_THROW(back.LoadFromFile(dir.File("none.dat")), EFOpenError);
}

} // namespace

namespace {

// The project names the file; a name that would leave the documents folder is refused.
TEST(HighScore, FileNamesStayInsideTheDocumentsFolder) {
  // Dots within a name are fine; a separator, a zero byte or a bare . or .. leads to the default
  // name, and an empty name stays empty. The 9 is needed because a plain literal would end at the
  // zero byte.
  const struct {
    std::string Name, Expected;
  } cases[] = {
      {"Best.dat", "Best.dat"},
      {"", ""},
      {"..best..dat", "..best..dat"},
      {"../Best.dat", kDefaultHighScoreFile},
      {"/etc/passwd", kDefaultHighScoreFile},
      {"scores/Best.dat", kDefaultHighScoreFile},
      {"..", kDefaultHighScoreFile},
      {".", kDefaultHighScoreFile},
      {std::string("Best\0.dat", 9), kDefaultHighScoreFile},
  };
  for (const auto &c : cases)
    EXPECT_EQ(HighScoreFileName(c.Name), c.Expected) << c.Name;
}

} // namespace
