#include <gtest/gtest.h>

#include "ProjectTestHelpers.h"
#include "uHighScore.h"

using namespace project_test;

namespace {

TEST(HighScore, TablesKeepTimeOrderAndQualifyTheTopTen) {
  THighScore h;
  for (int32_t t : {50, 20, 50, 10})
    h.AddEntry({"p" + std::to_string(t), t, 1});
  EXPECT_EQ(h.GetEntry(1, 0).Time, 10);
  EXPECT_EQ(h.GetEntry(1, 3).Time, 50);
  EXPECT_EQ(h.GetEntry(1, 9).Time, -1);
  int rank = -1;
  EXPECT_TRUE(h.Qualifies(20, 1, rank));
  EXPECT_EQ(rank, 2) << "an equal time does not beat a stored one";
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
  EXPECT_EQ(s.Bytes(), (Bytes{'H', 'G', 'S', 'C', 0xE0, 0x10}));

  THighScore veryEasy;
  veryEasy.AddEntry({"Al", 7, 3});
  TMemoryStream v;
  veryEasy.SaveToStream(v);
  EXPECT_EQ(v.Bytes(), (Bytes)TPayload().Raw({'H', 'G', 'S', 'C'}).U16(4324).U32(4 + 11).U32(1).Str("Al").U32(7)
                           .U8(3).U16(4320));

  // An unknown tag is passed over as two bytes; a section replaces only its own table.
  THighScore h;
  h.AddEntry({"kept", 1, 0});
  h.AddEntry({"gone", 1, 3});
  TMemoryStream in(TPayload().Raw({'H', 'G', 'S', 'C'}).U16(77).U16(4324).U32(0).U32(1).Str("Bo").U32(9).U8(3)
                       .U16(4320));
  ASSERT_TRUE(h.LoadFromStream(in));
  EXPECT_FALSE(h.Modified());
  EXPECT_EQ(h.GetEntry(0, 0).Name, "kept");
  ASSERT_EQ(h.Table(3).size(), 1u);
  EXPECT_EQ(h.GetEntry(3, 0).Name, "Bo");

  TMemoryStream other(Bytes{'X', 'G', 'S', 'C', 0xE0, 0x10});
  EXPECT_FALSE(h.LoadFromStream(other));
  EXPECT_EQ(h.Table(3).size(), 1u);
  TMemoryStream cut(TPayload().Raw({'H', 'G', 'S', 'C'}).U16(4321).U32(0).U32(1000000));
  EXPECT_THROW(h.LoadFromStream(cut), EReadError);
}

} // namespace
