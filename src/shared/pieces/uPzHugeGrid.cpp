/*
 * Works out piece grids for very large piece counts and applies a chosen one to the generator.
 * HugeGrid turns a target count into columns, rows and the preset nearest in size. HugeChoices
 * runs it over kHugeTargets and keeps the results that pass its limits, and the two Find functions
 * search that list. FitHugeGrid finally sets the preset and makes the grid picture, so the choice
 * must come from the same presets.
 */
#include "uPzHugeGrid.h"

#include <cmath>

#include "uPzPieceworks.h"
#include "uPzResample.h"

int TPzHugeChoice::TableWidth() const { return int(std::lround(GridWidth() * kHugeTableFactor)); }
int TPzHugeChoice::TableHeight() const { return int(std::lround(GridHeight() * kHugeTableFactor)); }

std::optional<TPzHugeChoice> HugeGrid(const TPzPresets &presets, int width, int height, int target) {
  if (width <= 0 || height <= 0 || target <= 0)
    return std::nullopt;
  const double aspect = double(width) / height;
  // Solves columns x rows = target with columns / rows = aspect, which keeps cells nearly square.
  int columns = std::max(1, int(std::lround(std::sqrt(target * aspect))));
  int rows = std::max(1, int(std::lround(std::sqrt(target / aspect))));
  // For 3000 x 2000 and target 1000, 39 x 26 = 1014 is too many; 38 x 26 = 988 beats 39 x 25 =
  // 975, so a column goes.
  if (columns * rows > target) {
    // One line fewer: the one that leaves more pieces, the columns on a tie.
    if ((columns - 1) * rows >= columns * (rows - 1))
      --columns;
    else
      --rows;
  }
  if (columns < 1 || rows < 1)
    return std::nullopt;
  const double cellX = double(width) / columns, cellY = double(height) / rows;
  const double cell = std::sqrt(cellX * cellY);
  int best = -1;
  double bestDistance = 0;
  for (size_t i = 0; i < presets.size(); ++i) {
    const TPzPreset &p = presets[i];
    if (p.Width == 0 || p.Height == 0)
      continue;
    // The logarithm makes half and double the size equally far: for a cell of 50, presets of 25
    // and 100 tie, and the earlier one wins.
    const double distance = std::fabs(std::log(std::sqrt(double(p.Width) * p.Height) / cell));
    if (best < 0 || distance < bestDistance) {
      best = int(i);
      bestDistance = distance;
    }
  }
  if (best < 0)
    return std::nullopt;
  TPzHugeChoice choice;
  choice.Target = target;
  choice.PresetIndex = best;
  choice.Columns = columns;
  choice.Rows = rows;
  choice.CellWidth = presets[size_t(best)].Width;
  choice.CellHeight = presets[size_t(best)].Height;
  // The shorter side is kept, so the kHugeMinCell limit holds for both.
  choice.SourceCell = std::min(cellX, cellY);
  return choice;
}

std::vector<TPzHugeChoice> HugeChoices(const TPzPresets &presets, int width, int height, int levelPieces) {
  std::vector<TPzHugeChoice> choices;
  for (const int target : kHugeTargets) {
    const std::optional<TPzHugeChoice> c = HugeGrid(presets, width, height, target);
    if (!c || c->SourceCell < kHugeMinCell || c->Pieces() <= levelPieces)
      continue;
    // Preset cell size over picture cell size: 100 over 50 is 2, an enlargement. The reciprocal
    // bound below limits shrinking by the same factor.
    const double resample = std::sqrt(double(c->CellWidth) * c->CellHeight) /
                            std::sqrt((double(width) / c->Columns) * (double(height) / c->Rows));
    // The grid's sides are stored in 16 bits wherever a grid picture goes.
    if (resample > kHugeMaxResample || resample < 1 / kHugeMaxResample || c->GridWidth() > 65535 ||
        c->GridHeight() > 65535)
      continue;
    choices.push_back(*c);
  }
  return choices;
}

// Counts the pieces ChooseGrid gives for its argument 5, so that only larger grids are offered; a
// 1000 x 800 grid of 100 x 100 cells counts 80. If no grid is found the count is 0 and that limit
// drops nothing.
std::vector<TPzHugeChoice> HugeChoices(const TPzJigsawPieceCollection &generator, int width, int height) {
  int levelPieces = 0;
  try {
    const TPzGridChoice level = generator.ChooseGrid(width, height, 5);
    if (level.PresetIndex >= 0) {
      const TPzPreset &p = generator.Presets[size_t(level.PresetIndex)];
      levelPieces = (level.GridWidth / p.Width) * (level.GridHeight / p.Height);
    }
  } catch (const EPieceGeneratorError &) {
    levelPieces = 0;
  }
  return HugeChoices(generator.Presets, width, height, levelPieces);
}

std::optional<TPzHugeChoice> FindHugeChoice(const std::vector<TPzHugeChoice> &choices, int target) {
  for (const TPzHugeChoice &c : choices)
    if (c.Target == target)
      return c;
  return std::nullopt;
}

// Both dimensions must match; if several targets led to the same grid, the first in the list is
// returned.
std::optional<TPzHugeChoice> FindHugeGrid(const std::vector<TPzHugeChoice> &choices, int columns, int rows) {
  for (const TPzHugeChoice &c : choices)
    if (c.Columns == columns && c.Rows == rows)
      return c;
  return std::nullopt;
}

void FitHugeGrid(TPzJigsawPieceCollection &generator, const TPzHugeChoice &choice) {
  if (choice.PresetIndex < 0 || size_t(choice.PresetIndex) >= generator.Presets.size())
    throw EPieceGeneratorError("No piece size fits the picture at " + std::to_string(choice.Target) + " pieces");
  generator.PresetIndex = choice.PresetIndex;
  TBitmap32 &picture = generator.Picture;
  // A picture already at grid size is copied as it is, which keeps its pixels exact.
  if (picture.Width() == choice.GridWidth() && picture.Height() == choice.GridHeight()) {
    generator.GridPicture = picture;
    return;
  }
  generator.ResampleGridPicture(choice.GridWidth(), choice.GridHeight());
}
