#pragma once

// Puzzles larger than the six levels: the picture cut at its full resolution into about
// 1,000 to 10,000 pieces.

#include <cstdint>
#include <optional>
#include <vector>

#include "uPzTemplateBlock.h"

class TPzJigsawPieceCollection;

/// The piece counts offered beyond the six levels.
inline constexpr int kHugeTargets[] = {1000, 2000, 5000, 10000};
/// The least side, in pixels of the full-resolution picture, of a cell of a huge choice.
inline constexpr int kHugeMinCell = 32;
/// A huge choice cuts the picture resampled by at most this factor (or its inverse) to
/// the nearest preset's cells, so the cut stays at about the picture's resolution.
inline constexpr double kHugeMaxResample = 1.25;
/// The table of a huge puzzle is this many times the grid along each side.
inline constexpr double kHugeTableFactor = 1.6;

/// One huge choice for a picture: a grid whose shape follows the picture's and whose
/// cells are one preset's, at most Target pieces.
struct TPzHugeChoice {
  int Target = 0; ///< the piece count it is offered as (one of kHugeTargets)
  int PresetIndex = -1;
  int Columns = 0;
  int Rows = 0;
  int CellWidth = 0; ///< the preset's cell, in pixels of the cut grid
  int CellHeight = 0;
  double SourceCell = 0; ///< pixels of the full picture along a cell's shorter side
  int Pieces() const { return Columns * Rows; }
  int GridWidth() const { return Columns * CellWidth; }
  int GridHeight() const { return Rows * CellHeight; }
  /// The table the pieces are scattered over: the grid with room around it.
  int TableWidth() const;
  int TableHeight() const;
  friend bool operator==(const TPzHugeChoice &, const TPzHugeChoice &) = default;
};

/// The grid of target pieces for a picture of width x height and the given presets,
/// whether offered or not; nothing for an empty picture or no usable preset. Columns
/// and rows keep the picture's aspect with at most target pieces; the preset is the one
/// whose cell is nearest (by ratio) to the picture's cell.
std::optional<TPzHugeChoice> HugeGrid(const TPzPresets &presets, int width, int height, int target);

/// The choices offered for a picture at its full resolution of width x height, smallest
/// first: those with cells of at least kHugeMinCell picture pixels, a preset within
/// kHugeMaxResample of the picture's cell, and more pieces than levelPieces (the largest
/// of the six levels gives).
std::vector<TPzHugeChoice> HugeChoices(const TPzPresets &presets, int width, int height, int levelPieces);

/// The same, with the piece count of the largest level as the generator fits it to the
/// picture (0 when that level cannot be fitted).
std::vector<TPzHugeChoice> HugeChoices(const TPzJigsawPieceCollection &generator, int width, int height);

/// The offered choice of the given target, or of the given grid (a saved game's columns
/// and rows); nothing when none is offered.
std::optional<TPzHugeChoice> FindHugeChoice(const std::vector<TPzHugeChoice> &choices, int target);
std::optional<TPzHugeChoice> FindHugeGrid(const std::vector<TPzHugeChoice> &choices, int columns, int rows);

/// Fits the generator to a huge choice: its preset, and the grid picture as Picture
/// resampled to the choice's grid (no copy when the sizes agree).
void FitHugeGrid(TPzJigsawPieceCollection &generator, const TPzHugeChoice &choice);
