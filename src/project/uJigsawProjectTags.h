#pragma once

#include <cstdint>

// Tags and constants of the project stream.

inline constexpr uint16_t kPreviewMagic = 57005;
inline constexpr uint16_t kTagPreviewThumbnail = 7864;
inline constexpr uint16_t kTagPreviewEnd = 7865;

/// The format header of the uncompressed body: a length byte 3 and "PZZ".
inline constexpr uint8_t kBodyHeader[4] = {0x03, 'P', 'Z', 'Z'};

namespace ProjectTag {
inline constexpr uint16_t End = 7850;
inline constexpr uint16_t Picture = 7856;
inline constexpr uint16_t Sound = 7857;
inline constexpr uint16_t SoundEvent = 7858;
inline constexpr uint16_t SavedGame = 7859;
inline constexpr uint16_t Generator = 7860;
inline constexpr uint16_t MenuItems = 7861;
inline constexpr uint16_t PlayOrder = 7862;
inline constexpr uint16_t TimeLimit = 7863;
inline constexpr uint16_t Range = 7866;
inline constexpr uint16_t PictureLevel = 7867;
inline constexpr uint16_t PictureLayout = 7868;
inline constexpr uint16_t WindowStyle = 7870;
inline constexpr uint16_t SkinButton = 7871;
inline constexpr uint16_t PlayArea = 7873;
inline constexpr uint16_t Reserved = 7874;
inline constexpr uint16_t WallpaperDefaults = 7875;
inline constexpr uint16_t Skin = 7876;
inline constexpr uint16_t Title = 7877;
inline constexpr uint16_t Icon = 7878;
inline constexpr uint16_t SoundOn = 7879;
inline constexpr uint16_t Wallpaper = 7880;
inline constexpr uint16_t ActionGroup = 7881;
inline constexpr uint16_t OldMenu = 7882;
inline constexpr uint16_t Label = 7883;
inline constexpr uint16_t Selection = 7884;
inline constexpr uint16_t PieceEdges = 7885;
inline constexpr uint16_t UseStoredEdges = 7886;
inline constexpr uint16_t Rotation = 7887;
inline constexpr uint16_t Banner = 7888;
inline constexpr uint16_t BannerContainer = 7889;
inline constexpr uint16_t Menu = 7890;
inline constexpr uint16_t SoundFormats = 7891;
inline constexpr uint16_t ButtonScript = 7893;
inline constexpr uint16_t StartActions = 7894;
inline constexpr uint16_t ExitActions = 7895;
inline constexpr uint16_t WinActions = 7896;
inline constexpr uint16_t HighScoreEntry = 7897;
inline constexpr uint16_t OptionBits = 8080;
inline constexpr uint16_t PieceTemplates = 8081;
inline constexpr uint16_t Guide = 8084;
inline constexpr uint16_t HighScoreFile = 8085;
inline constexpr uint16_t SkinBitmaps = 8086;
inline constexpr uint16_t Reflection = 8087;
} // namespace ProjectTag

/// Largest body inflated for each byte of compressed input, and never more than 1 GiB in
/// all; more is treated as damage.
inline constexpr uint64_t kMaxBodyRatio = 64;
/// Smallest cap of the inflated body, for tiny inputs.
inline constexpr uint64_t kMinBodyCap = 1 << 20;

/// The option-bits word of record 8080 for the settings, and back.
uint32_t OptionBitsOf(uint8_t options, uint8_t shadeLevel, uint8_t previewSize);
void ApplyOptionBits(uint32_t bits, uint8_t &options, uint8_t &shadeLevel, uint8_t &previewSize);
