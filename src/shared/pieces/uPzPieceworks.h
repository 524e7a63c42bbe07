#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "uPzBitmap32.h"
#include "uPzExceptions.h"
#include "uPzGeometry.h"
#include "uPzPieceTemplate.h"
#include "uPzTemplateBlock.h"

class TStream;

/// The piece generator cannot go on: no preset reaches the level's piece count, no edge
/// template exists for the chosen preset and direction, or a template index is unknown.
class EPieceGeneratorError : public Exception {
public:
  using Exception::Exception;
};

/// One piece of the generated grid: its home position, its image and its edge templates.
struct TPzPuzzlePieceItem {
  int32_t X = 0; ///< top-left of the image inside the grid picture
  int32_t Y = 0;
  TBitmap32 Image;
  /// Template index of each edge, -1 for a straight edge.
  int32_t TopTemplate = -1;
  int32_t BottomTemplate = -1;
  int32_t RightTemplate = -1;
  int32_t LeftTemplate = -1;
};

/// The outcome of the preset and grid search for one picture size and level.
struct TPzGridChoice {
  int32_t PresetIndex = -1; ///< -1 when the picture is empty
  uint16_t GridWidth = 0;
  uint16_t GridHeight = 0;
  uint16_t Best = 0; ///< low 16 bits of the grid's area difference to the searched size
};

/// Smallest and largest piece count of a difficulty level 0 to 5 (0 and 0 for others).
struct TPzLevelRange {
  uint16_t From = 0;
  uint16_t To = 0;
};
TPzLevelRange LevelRange(uint8_t level);

/// The piece generator: edge templates by preset, the grid fitted to a picture, and the
/// piece images cut from it.
class TPzJigsawPieceCollection {
public:
  TPzPresets Presets;
  int32_t PresetIndex = -1; ///< chosen preset, -1 before a fit
  uint8_t Level = 0;
  uint16_t MaxWidth = 1024; ///< largest working size of the picture before fitting
  uint16_t MaxHeight = 768;
  TBitmap32 Picture;
  /// A picture lent for the fit and the table grid in place of Picture, drawn opaque
  /// (not owned; none when null): another picture's pieces are cut without a copy of it.
  const TBitmap32 *LentPicture = nullptr;
  /// The picture the grid is fitted to and cut from: the lent one, else Picture.
  const TBitmap32 &SourcePicture() const { return LentPicture ? *LentPicture : Picture; }
  TBitmap32 GridPicture; ///< the picture resampled to the grid
  std::vector<TPzPuzzlePieceItem> Items; ///< row-major
  bool OutlineMode = false;
  TColor OutlineColor = clBlack;
  uint8_t EdgeShade = 0; ///< 0 (full strength) to 10

  /// Reads one template block; replaces the presets and templates and forgets the fit.
  void LoadFromStream(TStream &stream);
  void LoadFromFile(const std::string &fileName);
  /// Writes the presets and templates as one template block.
  void SaveToStream(TStream &stream) const;
  void SaveToFile(const std::string &fileName) const;

  void SetLevel(uint8_t level) { Level = level; }
  /// Chooses the preset and the grid for SourcePicture at Level and fills GridPicture. Raises
  /// EPieceGeneratorError when no preset reaches the level's piece count at any size.
  void FitGrid();
  /// GridPicture becomes SourcePicture resampled linearly to width x height (empty when
  /// either is empty).
  void ResampleGridPicture(int width, int height);
  /// The preset and grid FitGrid chooses for a picture of this size, without resampling.
  TPzGridChoice ChooseGrid(int pictureWidth, int pictureHeight, uint8_t level) const;
  /// Picks a template for every inner cut and renders every piece. Raises
  /// EPieceGeneratorError when the chosen preset lacks templates of a needed direction.
  void AssignEdges();
  /// AssignEdges without rendering: every item gets its templates and home position and
  /// an empty image.
  void ChooseEdges();
  /// Paints one piece image at home position (x, y) of source into dest; the edges are
  /// template indices or -1 for straight.
  void RenderPiece(const TBitmap32 &source, TBitmap32 &dest, int x, int y, int left, int bottom,
                   int right, int top) const;

  uint16_t Columns() const;
  uint16_t Rows() const;
  uint16_t GridWidth() const { return PresetIndex < 0 ? 0 : uint16_t(GridPicture.Width()); }
  uint16_t GridHeight() const { return PresetIndex < 0 ? 0 : uint16_t(GridPicture.Height()); }
  uint16_t CellWidth() const;
  uint16_t CellHeight() const;

  // ---- the table: the pieces cut at a pixel ratio ----
  // The grid is chosen from logical sizes as always; the pieces are then cut at the
  // grid's size times TableRatio (table pixels: the device pixels of a screen of that
  // ratio), from the picture resampled to that size, with every edge template drawn at
  // that scale. At ratio 1 the table is the grid itself.

  double TableRatio = 1;
  /// The picture resampled to Columns x TableCellWidth by Rows x TableCellHeight; empty
  /// at ratio 1 (the grid picture is the table then).
  TBitmap32 TableGridPicture;
  /// Makes TableGridPicture from Picture (or the grid picture when Picture is empty) at
  /// ratio, after a fit; ratio 1 leaves it empty.
  void MakeTableGrid(double ratio);
  /// The grid picture the pieces are cut from at TableRatio.
  const TBitmap32 &TableGrid() const { return TableRatio == 1 ? GridPicture : TableGridPicture; }
  int TableCellWidth() const;
  int TableCellHeight() const;
  /// The part of a piece image beyond its cell on the side of a template, in table
  /// pixels: half the template's width (left and right sides) or height (top and
  /// bottom) at the table's scale; 0 for -1, a straight edge.
  int TableMargin(int templateIndex, bool leftOrRight) const;
  /// The top-left of piece (column, row)'s image on the table, for its left and top
  /// templates.
  TPoint TableHome(int column, int row, int left, int top) const;
  /// Paints the piece (column, row) with these templates at TableRatio: the piece is cut
  /// at the logical scale to learn what each edge does to each pixel (cut, shade, light,
  /// outline, fringe) and that is laid, smoothly scaled, over source (a table grid) at
  /// the piece's table home. At ratio 1 it is RenderPiece.
  void RenderTablePiece(const TBitmap32 &source, TBitmap32 &dest, int column, int row, int left,
                        int bottom, int right, int top) const;

  int TemplateCount() const { return int(FTemplates.size()); }
  const TPzPieceTemplate &Templates(int index) const { return FTemplates.at(size_t(index)); }
  TPzPieceTemplates &TemplateList() { return FTemplates; }
  const TPzPieceTemplates &TemplateList() const { return FTemplates; }

private:
  const TPzPreset *ChosenPreset() const;
  const TPzPieceTemplate *TemplateOrNull(int index) const;
  const TPzTemplateStyle &Style() const;
  void PaintFlatEdge(TBitmap32 &dest, int side, int l, int t, int r, int b) const;

  TPzPieceTemplates FTemplates;
  mutable TPzTemplateStyle FStyle;
  mutable bool FStyleValid = false;
  mutable bool FStyleOutline = false;
  mutable TColor FStyleColor = 0;
  mutable uint8_t FStyleShade = 0;
};
