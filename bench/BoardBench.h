#pragma once
// The running board the board benchmarks draw and click on: pieces cut once from a
// synthetic photo with tab templates, and the engine with a buffer of the screen's size.
#include <algorithm>

#include "uPzGR32GraphicEngine.h"
#include "uPzJigsawBoard.h"
#include "uPzRandom.h"
#include "uSprCreator2.h"

#include "BenchFixtures.h"

namespace bench {

/// Pieces cut at level 5, with the board's cell sizes.
struct TBoardPieces {
  TPieces Pieces;
  int Columns = 0, Rows = 0, CellWidth = 0, CellHeight = 0;
};

/// A w x h photo (red across, green down in steps of greenStep rows, blue the x-or of
/// both) cut into cells of cell pixels for the area, in every rotation or upright only.
inline TBoardPieces CutBoardPieces(int cell, int w, int h, int greenStep, const TRect &area, bool noRotation) {
  TPzJigsawPieceCollection g;
  g.Presets.push_back({cell, cell});
  for (int v = 0; v < 4; ++v) {
    g.TemplateList().push_back(TabTemplate(cell, true, 0, v));
    g.TemplateList().push_back(TabTemplate(cell, false, 0, v));
  }
  g.MaxWidth = w;
  g.MaxHeight = h;
  TBitmap32 photo(w, h);
  for (int y = 0; y < h; ++y) {
    TColor32 *line = photo.ScanLine(y);
    for (int x = 0; x < w; ++x)
      line[x] = Color32(uint8_t(x * 255 / (w - 1)), uint8_t(y / greenStep), uint8_t((x ^ y) & 0xFF));
  }
  TRLE coder;
  TPieceBuildSettings settings;
  settings.Area = area;
  settings.Level = 5;
  settings.NoRotation = noRotation;
  RandSeed(1);
  TBoardPieces s;
  s.Pieces = BuildPieceGrid(g, coder, photo, settings);
  s.Rows = int(s.Pieces.size());
  s.Columns = s.Rows ? int(s.Pieces[0].size()) : 0;
  s.CellWidth = g.GridWidth() / std::max(s.Columns, 1);
  s.CellHeight = g.GridHeight() / std::max(s.Rows, 1);
  return s;
}

/// The engine with a screen-sized buffer and a running board of the pieces; a table
/// larger than the screen (tableW x tableH) is fitted on it.
class TBoardBench {
public:
  TBoardBench(const TBoardPieces &set, int screenW, int screenH, bool noRotation, int tableW = 0, int tableH = 0)
      : FTableW(tableW ? tableW : screenW), FTableH(tableH ? tableH : screenH), FTurn(!noRotation) {
    HostServices().CreatePaintBox = [](THostWidget *) { return new TBenchPaintBox; };
    GR32GraphicEngine().FreeControl();
    GR32GraphicEngine().CreateControl(nullptr);
    GR32GraphicEngine().SetSize(screenW, screenH);
    Board = TPzGUIObject::Create<TPzJigsawBoard>(nullptr);
    Board->SetSize(screenW, screenH);
    Board->NoRotation = noRotation ? 1 : 0;
    Board->CellWidth = set.CellWidth;
    Board->CellHeight = set.CellHeight;
    Board->LoadPieces(set.Pieces, set.Columns, set.Rows);
    if (tableW) {
      Board->View().SetTable(tableW, tableH);
      Board->View().Reset();
    }
    Board->Prepare();
    Board->Start();
  }
  ~TBoardBench() {
    Board->Free();
    GR32GraphicEngine().FreeControl();
    HostServices().CreatePaintBox = nullptr;
  }
  /// Every piece at a random place on the table (in a random rotation when pieces
  /// turn), none joined.
  void Scatter() {
    RandSeed(7);
    for (auto &row : Board->Pieces())
      for (TPiece &p : row) {
        if (FTurn)
          p.Rotation = uint8_t(Random(4));
        p.X = Random(FTableW - p.RotatedWidth());
        p.Y = Random(FTableH - p.RotatedHeight());
        p.Joined = 0;
      }
  }
  /// Puts the pieces of the rectangle of cells together, upright, shifted by (dx, dy).
  void Assemble(int c0, int r0, int c1, int r1, int dx, int dy) {
    for (int r = r0; r < r1; ++r)
      for (int c = c0; c < c1; ++c) {
        TPiece &p = Board->Piece(c, r);
        p.Rotation = 0;
        const TPoint h = Board->RotatedHomeTopLeft(p);
        p.X = h.X + dx;
        p.Y = h.Y + dy;
        p.Joined = 1;
      }
  }
  TPzJigsawBoard *Board = nullptr;

private:
  int FTableW, FTableH;
  bool FTurn;
};

} // namespace bench
