// Choosing the preset and the grid for a picture, and resampling the picture to it.
#include <cstdlib>
#include <set>

#include "uPzJigsawMath.h"
#include "uPzPieceworks.h"
#include "uPzResample.h"

namespace {

struct TSearchResult {
  int32_t PresetIndex = -1;
  uint16_t GridWidth = 0;
  uint16_t GridHeight = 0;
  uint16_t Best = 65535;
};

/// One walk over the scales for a working size w0 x h0. The scale is a single-precision
/// value stepped by 0.025: down from 1.0 to 0.25, then up from 1.0 to just below 2.0.
TSearchResult SearchScales(const TPzPresets &presets, uint16_t w0, uint16_t h0, TPzLevelRange range) {
  TSearchResult result;
  const int64_t area = int64_t(w0) * h0;
  float s = 1.0f;
  long double step = -0.025L;
  bool down = true;
  do {
    const int64_t sW = RoundHalfEven((long double)w0 * s);
    const int64_t sH = RoundHalfEven((long double)h0 * s);
    const int64_t candidate = std::llabs(sW * sH - area);
    for (size_t i = 0; i < presets.size(); ++i) {
      const TPzPreset &p = presets[i];
      if (p.Width == 0 || p.Height == 0)
        continue;
      const int64_t cols = RoundHalfEven((long double)sW / p.Width);
      const int64_t rows = RoundHalfEven((long double)sH / p.Height);
      const uint16_t count = uint16_t(cols * rows);
      if (count < range.From || count > range.To)
        continue;
      if (candidate < result.Best) {
        result.PresetIndex = int32_t(i);
        result.GridWidth = uint16_t(cols * p.Width);
        result.GridHeight = uint16_t(rows * p.Height);
        result.Best = uint16_t(std::llabs(int64_t(result.GridWidth) * result.GridHeight - area));
      }
    }
    s = float((long double)s + step);
    if (down && RoundHalfEven((long double)s * 10) < 3) {
      s = 1.0f;
      step = 0.025L;
      down = false;
    }
  } while (!(s >= 2.0f || result.Best == 0));
  return result;
}

} // namespace

TPzGridChoice TPzJigsawPieceCollection::ChooseGrid(int pictureWidth, int pictureHeight,
                                                   uint8_t level) const {
  const TPzLevelRange range = LevelRange(level);
  uint16_t w0 = uint16_t(pictureWidth), h0 = uint16_t(pictureHeight);
  while (w0 > MaxWidth || h0 > MaxHeight) {
    const uint16_t w = uint16_t(RoundHalfEven(w0 * 0.975L));
    const uint16_t h = uint16_t(RoundHalfEven(h0 * 0.975L));
    if (w == w0 && h == h0)
      break; // a limit below 20 pixels is never reached by shrinking
    w0 = w;
    h0 = h;
  }
  TPzGridChoice choice;
  if (w0 + h0 == 0)
    return choice;
  // Each retry is a function of the working size alone, so a size seen before means no
  // later retry can succeed either.
  std::set<uint32_t> triedSizes;
  for (;;) {
    if (!triedSizes.insert((uint32_t(w0) << 16) | h0).second)
      throw EPieceGeneratorError("No piece size fits the picture at level " + std::to_string(level));
    const TSearchResult found = SearchScales(Presets, w0, h0, range);
    if (found.PresetIndex >= 0) {
      choice.PresetIndex = found.PresetIndex;
      choice.GridWidth = found.GridWidth;
      choice.GridHeight = found.GridHeight;
      choice.Best = found.Best;
      return choice;
    }
    if (w0 > 640 && h0 > 480) {
      w0 = 640;
      h0 = 480;
    } else {
      w0 = uint16_t(w0 * 2);
      h0 = uint16_t(h0 * 2);
    }
  }
}

void TPzJigsawPieceCollection::FitGrid() {
  const TBitmap32 &source = SourcePicture();
  const TPzGridChoice choice = ChooseGrid(source.Width(), source.Height(), Level);
  PresetIndex = choice.PresetIndex;
  if (choice.PresetIndex < 0) {
    GridPicture.Delete();
    return;
  }
  if (choice.Best == 0 && choice.GridWidth == source.Width() && choice.GridHeight == source.Height()) {
    GridPicture = source;
    return;
  }
  ResampleGridPicture(choice.GridWidth, choice.GridHeight);
}

void TPzJigsawPieceCollection::ResampleGridPicture(int width, int height) {
  GridPicture.SetSize(width, height);
  if (LentPicture) {
    // Lent only when it draws opaque at full strength, as the picture is drawn here.
    if (!GridPicture.Empty() && !LentPicture->Empty())
      StretchDraw(GridPicture, GridPicture.BoundsRect(), LentPicture->BoundsRect(), *LentPicture,
                  TResamplerKind::rkLinear);
    return;
  }
  if (GridPicture.Empty() || Picture.Empty())
    return;
  const TResamplerKind oldResampler = Picture.Resampler;
  const TDrawMode oldMode = Picture.DrawMode;
  const uint8_t oldAlpha = Picture.MasterAlpha;
  Picture.Resampler = TResamplerKind::rkLinear;
  Picture.DrawMode = TDrawMode::dmOpaque;
  Picture.MasterAlpha = 255;
  StretchDraw(GridPicture, GridPicture.BoundsRect(), Picture.BoundsRect(), Picture);
  Picture.Resampler = oldResampler;
  Picture.DrawMode = oldMode;
  Picture.MasterAlpha = oldAlpha;
}
