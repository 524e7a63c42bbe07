#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "uPzBitmap32.h"

/// Draws srcRect of src into dstRect of dst: pixel for pixel when the sizes agree, else
/// scaled with src's resampler, but linearly where src would take the nearest pixel (a
/// picture enlarged for a screen's pixel ratio must not show doubled pixels). src's draw
/// mode and master alpha apply.
void DrawSmoothly(TBitmap32 &dst, const TRect &dstRect, const TRect &srcRect, const TBitmap32 &src);

/// Large pictures drawn scaled on every frame (a wallpaper laid over the surface at a
/// pixel ratio): the scaled copy is kept and drawn pixel for pixel while the picture, the
/// part drawn and the size stay the same. A few copies are kept, the least recently used
/// going first.
class TPzScaledPictureCache {
public:
  /// srcRect of src scaled to width x height as DrawSmoothly scales it (on a transparent
  /// copy, alpha kept), with src's draw mode and master alpha.
  const TBitmap32 &Scaled(const TBitmap32 &src, const TRect &srcRect, int width, int height);
  void Clear() { FEntries.clear(); }
  size_t Count() const { return FEntries.size(); }
  /// How many times a copy was made (for tests).
  int Scalings() const { return FScalings; }

  static constexpr size_t kMaxEntries = 3;

private:
  struct TEntry {
    const TBitmap32 *Source = nullptr;
    TRect SourceRect;
    int SourceWidth = 0, SourceHeight = 0;
    uint64_t Sum = 0;
    uint64_t Used = 0;
    TBitmap32 Copy;
  };
  std::vector<TEntry> FEntries;
  uint64_t FClock = 0;
  int FScalings = 0;
};

/// Pictures scaled by a pixel ratio, made once and kept while the picture keeps its
/// pixels: drawing a frame of skin parts at a ratio must not resample every part on
/// every frame. A copy is known by the picture's address and checked against its size and
/// a sum of its pixels, so a picture that changed or a new one at the same address is
/// scaled afresh.
class TPzScaledPartCache {
public:
  /// src at its size times ratio (each side rounded, at least one pixel), scaled
  /// linearly, with src's draw mode, master alpha and resampler; an empty src gives an
  /// empty bitmap.
  TBitmap32 &Scaled(const TBitmap32 &src, double ratio);
  void Clear() { FEntries.clear(); }
  size_t Count() const { return FEntries.size(); }

  /// At most this many copies are kept; past it the cache starts over.
  static constexpr size_t kMaxEntries = 512;

private:
  struct TEntry {
    double Ratio = 0;
    int Width = 0, Height = 0;
    uint64_t Sum = 0;
    TBitmap32 Copy;
  };
  std::unordered_map<const TBitmap32 *, TEntry> FEntries;
  TBitmap32 FEmpty;
};
