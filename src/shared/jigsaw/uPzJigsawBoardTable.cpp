// The board's pieces cut again when the screen's pixel ratio changes.
#include <vector>

#include "uPzJigsawBoard.h"

// Swaps in newly cut pieces but keeps the stacking order and each piece's visibility, both copied
// before LoadPieces replaces the pieces.
void TPzCustomJigsawBoard::TakeRecutPieces(TPieces &&pieces, int cellWidth, int cellHeight,
                                           double ratio) {
  const std::vector<TZPos> order = FZOrder;
  std::vector<uint8_t> visible;
  for (const auto &row : FPieces)
    for (const TPiece &p : row)
      visible.push_back(p.Visible);
  const int columns = FColumns, rows = FRows;
  LoadPieces(std::move(pieces), columns, rows);
  // A board of 4 by 3 needs 12 entries; with any other count the order left by LoadPieces stays.
  if (order.size() == size_t(columns) * size_t(rows))
    FZOrder = order;
  size_t i = 0;
  for (auto &row : FPieces)
    for (TPiece &p : row)
      if (i < visible.size())
        p.Visible = visible[i++];
  CellWidth = cellWidth;
  CellHeight = cellHeight;
  TableRatio = ratio;
  SyncView();
  Invalidate();
}
