#pragma once

// What the game writes into the placeholders of an HTML page: the best times of a
// category and the values of the game in progress.

#include <cstdint>
#include <string>
#include <vector>

#include "uHTML.h"

class THighScore;

/// What the game writes into a page's placeholders.
struct TPageValues {
  /// Table written into the page; nullptr for none. Not owned.
  const THighScore *HighScore = nullptr;
  /// Category of the table written (0 ... 3).
  uint8_t Level = 0;
  /// Playing time in seconds, written as CURRENT_TIME.
  int32_t TimerCount = 0;
  /// Written as CURRENT_BITMAP_NAME and CURRENT_NAME (8-bit game text).
  std::string CurrentBitmapName;
  std::string CurrentName;
};

/// HIGHSCORE_NAME_n and HIGHSCORE_TIME_n for n = 0 ... 9 from the table of level; rows
/// without an entry, and empty names, become a single space.
std::vector<TPlaceholder> HighScorePlaceholders(const THighScore &highScore, int level);
