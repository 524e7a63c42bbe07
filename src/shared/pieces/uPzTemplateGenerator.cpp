#include "uPzTemplateGenerator.h"

#include <algorithm>
#include <cmath>

#include "uPzTemplateRaster.h"

TPzPresets StandardPresets() {
  return {{180, 180}, {150, 150}, {128, 128}, {110, 110}, {96, 96}, {86, 86}, {74, 74},
          {62, 60},   {54, 54},   {44, 44},   {38, 38},   {30, 30}, {24, 24}, {20, 20}};
}

namespace {

constexpr double kStep = 0.35;      // longest chord of the polylines, in pixels
constexpr int kTriesPerShape = 40;  // draws before a knob is shrunk
constexpr double kShrink = 0.95;
// Below this cell length a sway of the straight parts is less than a pixel: it would only
// make the outline flicker between fringe and outline.
constexpr int kSwayFrom = 60;

int EvenCeil(double v) {
  const int n = int(std::ceil(v - 1e-9));
  return n + (n & 1);
}

} // namespace

int TabTemplateDepth(const std::vector<TPzCutPoint> &cut, int length, int perpendicular, double bevelReach) {
  // A knob or blank keeps to its own edge's quarter of the cell, the triangle between the
  // edge and the 45-degree lines through its corners, with a pixel and a half to spare:
  // bevels stop at those lines, so the perpendicular edges' bevels never paint over a
  // blank cut out here, nor this edge's bevel over theirs.
  constexpr double kCornerMargin = 2.5;
  double tip = 0;
  for (const TPzCutPoint &p : cut) {
    const double v = std::fabs(p.V);
    if (v <= 0.25 || p.U < 0 || p.U > length)
      continue;
    if (std::min(p.U, length - p.U) - v < kCornerMargin)
      return 0;
    tip = std::max(tip, v);
  }
  // The bevel around the tip stays inside the template; the two tips of a cell's opposite
  // edges and a bevel between them fit in the cell.
  if (2 * tip + bevelReach + 2 > perpendicular)
    return 0;
  return std::max(EvenCeil(0.75 * perpendicular), EvenCeil(2 * (tip + bevelReach + 0.5)));
}

bool MakeTabTemplate(const TPzTabShape &shape, const TPzPreset &preset, int presetNo, bool vertical,
                     TPzPieceTemplate &result) {
  const int length = vertical ? preset.Height : preset.Width;
  const int perpendicular = vertical ? preset.Width : preset.Height;
  const TPzBevel bevel = TPzBevel::ForCellWidth(preset.Width);
  TPzTabShape drawn = shape;
  if (length < kSwayFrom)
    drawn.Wave[0] = drawn.Wave[1] = 0;
  const std::vector<TPzCutPoint> cut =
      TabPolyline(drawn, length, bevel.Reach() + 2, kStep, bevel.Lines + 4);
  const int depth = TabTemplateDepth(cut, length, perpendicular, bevel.Reach());
  if (depth == 0 || depth > 254)
    return false;
  result = RasterizeCut(cut, length, depth, vertical, bevel);
  result.PresetNo = uint8_t(presetNo);
  return true;
}

void GenerateTemplateLibrary(uint64_t seed, TPzPresets &presets, TPzPieceTemplates &templates) {
  presets = StandardPresets();
  templates.clear();
  for (size_t p = 0; p < presets.size(); ++p)
    for (int vertical = 0; vertical < 2; ++vertical) {
      const size_t first = templates.size();
      const int length = vertical ? presets[p].Height : presets[p].Width;
      const double boldness = (48.0 - length) / 28.0;
      TPzShapeRandom random(seed * 0x100000001B3ull + p * 2 + size_t(vertical));
      for (int k = 0; k < kTemplatesPerDirection; ++k) {
        const int side = (k & 1) ? -1 : 1;
        TPzPieceTemplate made;
        bool done = false;
        for (double scale = 1; !done && scale > 0.3; scale *= kShrink)
          for (int attempt = 0; !done && attempt < kTriesPerShape; ++attempt) {
            TPzTabShape shape = RandomTabShape(random, side, boldness);
            shape.Scale(scale);
            if (!MakeTabTemplate(shape, presets[p], int(p), vertical != 0, made))
              continue;
            // Small cells round many shapes to the same pixels: keep only new ones.
            done = std::none_of(templates.begin() + std::ptrdiff_t(first), templates.end(),
                                [&](const TPzPieceTemplate &t) { return t.Codes == made.Codes; });
          }
        if (done)
          templates.push_back(std::move(made));
      }
    }
}
