#pragma once

// The built-in defaults of a project that says nothing else, shared by the game (a photo
// played without a project) and the authoring tool (a manifest that names only
// pictures): the standard menus, a wallpaper drawn here, the player's choice of
// difficulty and a preview that leaves the board free.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "uJigsawProjectTypes.h"
#include "uPzBitmap32.h"

class TJigsawProject2;

/// The range every picture starts with when the player chooses the difficulty: the
/// difficulty dialog's "50 -100 pieces".
inline constexpr int32_t kDefaultMinPieces = 51;
inline constexpr int32_t kDefaultMaxPieces = 100;
/// The longest side, in pixels, of the picture inside a default preview window.
inline constexpr int kDefaultPreviewSide = 256;

/// File (new game, open and save a game, difficulty, exit), Game (place one piece,
/// solve, preview, guide, edge pieces only, sound, pause) and Help (best times, About).
TOwnedList<TMenuExRec> StandardMenu();

/// A green felt drawn here, 256 pixels square, seamless when tiled; as a JPEG.
std::vector<uint8_t> DefaultWallpaperJpeg();

/// Adds the default wallpaper, tiled, and makes it the one in use.
void AddDefaultWallpaper(TJigsawProject2 &project);

/// One range for every picture, which the difficulty command changes for all of them:
/// the per-picture ranges go and the project's range becomes the default one.
void UsePlayersDifficulty(TJigsawProject2 &project);

/// The preview size, in tenths (1 to 3), that keeps the preview of a picture whose longer
/// side is longestSide pixels within kDefaultPreviewSide.
uint8_t PreviewSizeFor(int longestSide);

/// A project of the defaults, without pictures: standard menus, the default wallpaper,
/// the player's difficulty. Its piece templates are the library beside the executable
/// (the project's TemplateLibraryPath), or the standard library made here without one.
std::unique_ptr<TJigsawProject2> NewDefaultProject();

/// Makes a photo file (JPEG, PNG, BMP or GIF) the project's only playable picture, named
/// name: upright, no larger than kPhotoMaxSide, kept byte for byte when it is a JPEG
/// that needs no change. The project keeps its look, sounds and wallpapers; its saved
/// layout and per-picture ranges go, and without a range of its own for every picture
/// it takes the default one. Answers the picture's size. Raises EInvalidGraphic for a
/// file that is no such picture or does not decode; the project is then unchanged.
TSize UsePhoto(TJigsawProject2 &project, std::span<const uint8_t> file, const std::string &name);

/// The name a photo file plays under: its file name without folder and extension, in
/// the code page of stored texts.
std::string PhotoName(const std::string &fileName);

/// A project of the defaults that plays the photo, with a preview sized for it.
std::unique_ptr<TJigsawProject2> NewPhotoProject(std::span<const uint8_t> file, const std::string &name);
