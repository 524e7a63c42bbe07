#pragma once

#include <cstdint>

/// What the GUI tree needs of the games application: its message entry and its sounds.
class IPzGUIApplication {
public:
  virtual ~IPzGUIApplication() = default;
  virtual void SendAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam) = 0;
  /// Stops every sound that is playing (the board does this when the puzzle is won).
  virtual void StopSounds() = 0;
};
