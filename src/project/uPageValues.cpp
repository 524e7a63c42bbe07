/*
 * Turns ten rows of one high score level into name and time placeholders, a pair for each row.
 */
#include "uPageValues.h"

#include "uHighScore.h"

std::vector<TPlaceholder> HighScorePlaceholders(const THighScore &highScore, int level) {
  std::vector<TPlaceholder> result;
  for (int n = 0; n < 10; ++n) {
    const THighScoreData entry = highScore.GetEntry(level, n);
    std::string name = " ", time = " ";
    // A time of -1 marks an empty row; both values then stay a space.
    if (entry.Time != -1) {
      if (!entry.Name.empty())
        name = entry.Name;
      time = FormatDuration(entry.Time);
    }
    result.emplace_back("HIGHSCORE_NAME_" + std::to_string(n), std::move(name));
    result.emplace_back("HIGHSCORE_TIME_" + std::to_string(n), std::move(time));
  }
  return result;
}
