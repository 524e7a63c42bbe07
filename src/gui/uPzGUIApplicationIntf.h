#pragma once

#include <cstdint>

/// What the GUI tree needs of the games application: its message entry.
class IPzGUIApplication {
public:
  virtual ~IPzGUIApplication() = default;
  virtual void SendAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam) = 0;
};
