#include "uPzColors.h"

#include <array>
#include <cstddef>

namespace {
// The default colour scheme of the desktop the stored projects were made on, as RGB.
constexpr std::array<uint32_t, 31> kSystemColorsRGB = {
    0xC8C8C8, // scroll bar
    0x000000, // desktop background
    0x99B4D1, // active caption
    0xBFCDDB, // inactive caption
    0xF0F0F0, // menu
    0xFFFFFF, // window
    0x646464, // window frame
    0x000000, // menu text
    0x000000, // window text
    0x000000, // caption text
    0xB4B4B4, // active border
    0xF4F7FC, // inactive border
    0xABABAB, // application workspace
    0x3399FF, // highlight
    0xFFFFFF, // highlight text
    0xF0F0F0, // button face
    0xA0A0A0, // button shadow
    0x6D6D6D, // grey text
    0x000000, // button text
    0x434E54, // inactive caption text
    0xFFFFFF, // button highlight
    0x696969, // 3-D dark shadow
    0xE3E3E3, // 3-D light
    0x000000, // info text
    0xFFFFE1, // info background
    0x000000, // (unused)
    0x0066CC, // hot light
    0xB9D1EA, // gradient active caption
    0xD7E4F2, // gradient inactive caption
    0x3399FF, // menu highlight
    0xF0F0F0, // menu bar
};

constexpr TColor FromRGB(uint32_t rgb) {
  return TColor(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}
} // namespace

TColor GetSysColor(int index) {
  if (index < 0 || index >= int(kSystemColorsRGB.size()))
    return clBlack;
  return FromRGB(kSystemColorsRGB[size_t(index)]);
}

TColor ColorToRGB(TColor color) {
  if (color < 0)
    return GetSysColor(color & 0xFF);
  return color & 0xFFFFFF;
}

TColor32 Color32(TColor color) {
  const uint32_t rgb = uint32_t(ColorToRGB(color));
  return Color32(uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 255);
}

TColor WinColor(TColor32 color) {
  return TColor(RedComponent(color) | (GreenComponent(color) << 8) | (BlueComponent(color) << 16));
}
