#pragma once

#include <cstdint>
#include <vector>

#include "uPzBitmap32.h"
#include "uPzJigsawTypes.h"
#include "uPzPieceworks.h"
#include "uRLE.h"

/// The grid the piece generator fits to a picture at one level.
struct TPzLevelGrid {
  int Level = 0;
  int PresetIndex = -1;
  int CellWidth = 0;
  int CellHeight = 0;
  int Columns = 0;
  int Rows = 0;
  int GridWidth = 0;
  int GridHeight = 0;
  int Pieces() const { return Columns * Rows; }
};

/// The grids of levels 0 to 5 for a picture size, as FitGrid chooses them. Raises
/// EPieceGeneratorError when a level cannot be reached.
std::vector<TPzLevelGrid> LevelGrids(const TPzJigsawPieceCollection &generator, int width, int height);

/// Cuts a picture as a new game does: fits the grid for the level, picks the edges,
/// scatters and turns the pieces and codes their sprites, with the game's random
/// generator seeded by seed. The generator keeps the fitted grid and the items.
TPieces CutPicture(TPzJigsawPieceCollection &generator, const TBitmap32 &picture, uint8_t level,
                   uint32_t seed, bool noRotation);

/// A piece's image decoded from its sprite for a rotation (quarter turns clockwise).
TBitmap32 PieceImage(const TPiece &piece, int rotation);

/// Every piece drawn at its home position over a background of the grid's size.
TBitmap32 AssemblePieces(const TPieces &pieces, int gridWidth, int gridHeight, TColor32 background);

/// The pieces laid out apart in their rows and columns, each turned by its Rotation.
TBitmap32 PieceSheet(const TPieces &pieces, TColor32 background, int gap);
