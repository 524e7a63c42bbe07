/*
 * Drives the piece generator on its own and turns its pieces back into pictures. One path only
 * asks which grid each level would get; the other seeds the random generator, cuts a picture and
 * hands back rows of coded pieces. Both drawing functions take such rows and decode the sprites
 * through PieceImage, one at rotation 0 to rebuild the picture, the other at each piece's own
 * rotation.
 */
#include "uPzPieceSheet.h"

#include <algorithm>

#include "uPzPieceDraw.h"
#include "uPzRandom.h"
#include "uSprCreator2.h"

std::vector<TPzLevelGrid> LevelGrids(const TPzJigsawPieceCollection &generator, int width, int height) {
  std::vector<TPzLevelGrid> grids;
  for (uint8_t level = 0; level < 6; ++level) {
    const TPzGridChoice choice = generator.ChooseGrid(width, height, level);
    TPzLevelGrid g;
    g.Level = level;
    g.PresetIndex = choice.PresetIndex;
    // With no preset the entry keeps its zero sizes, so Pieces() gives 0 and the list still has
    // one entry per level.
    if (choice.PresetIndex >= 0) {
      const TPzPreset &preset = generator.Presets[size_t(choice.PresetIndex)];
      g.CellWidth = preset.Width;
      g.CellHeight = preset.Height;
      g.GridWidth = choice.GridWidth;
      g.GridHeight = choice.GridHeight;
      g.Columns = g.GridWidth / preset.Width;
      g.Rows = g.GridHeight / preset.Height;
    }
    grids.push_back(g);
  }
  return grids;
}

TPieces CutPicture(TPzJigsawPieceCollection &generator, const TBitmap32 &picture, uint8_t level,
                   uint32_t seed, bool noRotation) {
  RandSeed(seed);
  TRLE coder;
  TPieceBuildSettings settings;
  // The scatter does not matter here, but it needs room.
  settings.Area = Rect(0, 0, std::max(picture.Width(), 1) * 2, std::max(picture.Height(), 1) * 2);
  settings.NoRotation = noRotation;
  settings.Level = level;
  return BuildPieceGrid(generator, coder, picture, settings);
}

TBitmap32 PieceImage(const TPiece &piece, int rotation) {
  // Only the low two bits count, so 5 turns like 1 and -1 like 3.
  rotation &= 3;
  TBitmap32 image(piece.RotatedWidth(rotation), piece.RotatedHeight(rotation));
  if (!image.Empty())
    DecodePieceSprite(piece, rotation, image.Bits());
  // Blending lets what was drawn before show through the cut-away parts, which AssemblePieces
  // needs because the images of neighbours overlap.
  image.DrawMode = TDrawMode::dmBlend;
  return image;
}

TBitmap32 AssemblePieces(const TPieces &pieces, int gridWidth, int gridHeight, TColor32 background) {
  TBitmap32 out(gridWidth, gridHeight);
  out.Clear(background);
  for (const std::vector<TPiece> &row : pieces)
    for (const TPiece &piece : row)
      out.Draw(piece.HomeX, piece.HomeY, PieceImage(piece, 0));
  return out;
}

TBitmap32 PieceSheet(const TPieces &pieces, TColor32 background, int gap) {
  int slot = 0, columns = 0;
  for (const std::vector<TPiece> &row : pieces) {
    columns = std::max(columns, int(row.size()));
    // A quarter turn swaps width and height, so a slot as wide as the longest side holds a piece
    // at any rotation.
    for (const TPiece &piece : row)
      slot = std::max({slot, piece.Width, piece.Height});
  }
  const int pitch = slot + gap;
  // With 3 columns, slot 50 and gap 10 the pitch is 60 and the sheet is 10 + 180 = 190 wide.
  TBitmap32 out(gap + columns * pitch, gap + int(pieces.size()) * pitch);
  out.Clear(background);
  for (size_t r = 0; r < pieces.size(); ++r)
    for (size_t c = 0; c < pieces[r].size(); ++c) {
      const TPiece &piece = pieces[r][c];
      const TBitmap32 image = PieceImage(piece, piece.Rotation);
      // Centred in its slot, so that turned pieces stay in their row and column.
      out.Draw(gap + int(c) * pitch + (slot - image.Width()) / 2,
               gap + int(r) * pitch + (slot - image.Height()) / 2, image);
    }
  return out;
}
