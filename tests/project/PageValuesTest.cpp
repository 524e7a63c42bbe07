/*
 * Checks that one level's scores become name and time placeholders for ten ranks, with a space
 * wherever there is nothing to show.
 */
#include <gtest/gtest.h>

#include "uHighScore.h"
#include "uPageValues.h"

namespace {

TEST(HTMLPlaceholders, HighScoreRowsWithoutEntriesAreSpaces) {
  THighScore scores;
  scores.AddEntry({"Ann", 3725, 1});
  scores.AddEntry({"", 61, 1});
  scores.AddEntry({"Other level", 5, 2});
  const std::vector<TPlaceholder> values = HighScorePlaceholders(scores, 1);
  // Ten ranks with two values apiece, the name at 2n and the time at 2n + 1. The 61 seconds rank
  // before the 3725, which are 1 hour, 2 minutes and 5 seconds, and the entry of level 2 stays
  // out.
  ASSERT_EQ(values.size(), 20u);
  EXPECT_EQ(values[0], TPlaceholder("HIGHSCORE_NAME_0", " ")); // empty name
  EXPECT_EQ(values[1], TPlaceholder("HIGHSCORE_TIME_0", "00:01:01"));
  EXPECT_EQ(values[2], TPlaceholder("HIGHSCORE_NAME_1", "Ann"));
  EXPECT_EQ(values[3], TPlaceholder("HIGHSCORE_TIME_1", "01:02:05"));
  for (int n = 2; n < 10; ++n) {
    EXPECT_EQ(values[size_t(2 * n)], TPlaceholder("HIGHSCORE_NAME_" + std::to_string(n), " "));
    EXPECT_EQ(values[size_t(2 * n + 1)], TPlaceholder("HIGHSCORE_TIME_" + std::to_string(n), " "));
  }
}

} // namespace
