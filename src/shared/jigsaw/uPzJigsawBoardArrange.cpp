// Finding pieces: the board gathers the loose border pieces along its edges or spreads
// every loose piece out, with automatic moves that leave the pieces unjoined.
#include <array>

#include "uPzJigsawBoard.h"
#include "uPzJigsawMath.h"
#include "uPzPieceArrange.h"
#include "uPzThreadTimer.h"

namespace {

TRect BoxOf(const TPiece &p) { return Bounds(p.X, p.Y, p.RotatedWidth(), p.RotatedHeight()); }

TPieceSize SizeOf(const TPiece &p) { return {p.RotatedWidth(), p.RotatedHeight()}; }

bool Contains(const TRect &outer, const TRect &inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

/// Where a border cell lies along the grid's border, clockwise from the top-left
/// corner, as a fraction of the border's length.
double AlongBorder(int col, int row, int cols, int rows) {
  const double c = col + 0.5, r = row + 0.5;
  double along;
  if (row == 0)
    along = c;
  else if (col == cols - 1)
    along = cols + r;
  else if (row == rows - 1)
    along = cols + rows + (cols - c);
  else
    along = 2.0 * cols + rows + (rows - r);
  return along / (2.0 * (cols + rows));
}

} // namespace

std::vector<TRect> TPzCustomJigsawBoard::KeepClearOnTable() const {
  std::vector<TRect> keep = KeepClear ? KeepClear() : std::vector<TRect>{};
  for (TRect &r : keep)
    r = LogicalRectToTable(r);
  return keep;
}

bool TPzCustomJigsawBoard::CanArrange() const {
  return State() == kLayerRunning && !Busy() && !FWon && !FLost && GroupCount() == 0;
}

bool TPzCustomJigsawBoard::IsLoose(const TPiece &piece) const {
  const int c = piece.Col, r = piece.Row;
  const std::array<std::pair<int, int>, 4> around{{{c, r - 1}, {c, r + 1}, {c - 1, r}, {c + 1, r}}};
  for (auto [nc, nr] : around)
    if (nc >= 0 && nr >= 0 && nc < FColumns && nr < FRows &&
        IsConnected(piece, FPieces[size_t(nr)][size_t(nc)]))
      return false;
  return true;
}

void TPzCustomJigsawBoard::GatherEdgePieces() {
  if (!CanArrange())
    return;
  std::vector<TRect> keep = KeepClearOnTable();
  std::vector<TPiece *> border, others;
  std::vector<TBorderPiece> items;
  for (auto &row : FPieces)
    for (TPiece &p : row) {
      if (!p.Visible)
        continue;
      if (!IsLoose(p)) {
        keep.push_back(BoxOf(p)); // groups stay where they are
      } else if (p.Row == 0 || p.Col == 0 || p.Row == FRows - 1 || p.Col == FColumns - 1) {
        border.push_back(&p);
        items.push_back({SizeOf(p), AlongBorder(p.Col, p.Row, FColumns, FRows)});
      } else {
        others.push_back(&p);
      }
    }
  if (border.empty())
    return;
  const TRect table{0, 0, FView.TableWidth(), FView.TableHeight()};
  const TEdgeBand band = PlanEdgeBand(table, keep, items);
  std::vector<std::pair<TPiece *, TPoint>> moves;
  for (size_t i = 0; i < border.size(); ++i)
    moves.emplace_back(border[i], band.Places[i]);
  // The other loose pieces leave the band for free places inside it; those already
  // inside stay, and the leaving ones avoid them where there is room.
  std::vector<TPiece *> leaving;
  std::vector<TPieceSize> sizes;
  std::vector<TRect> staying;
  for (TPiece *p : others) {
    if (Contains(band.Inside, BoxOf(*p))) {
      staying.push_back(BoxOf(*p));
    } else {
      leaving.push_back(p);
      sizes.push_back(SizeOf(*p));
    }
  }
  // A band that leaves no middle (a board hardly larger than its pieces) leaves them the
  // whole board.
  const TRect middle = band.Inside.IsEmpty() ? table : band.Inside;
  const std::vector<TPoint> inside = PlanSpread(middle, keep, sizes, staying);
  for (size_t i = 0; i < leaving.size(); ++i)
    moves.emplace_back(leaving[i], inside[i]);
  MovePieces(moves);
}

void TPzCustomJigsawBoard::SpreadPieces() {
  if (!CanArrange())
    return;
  std::vector<TRect> keep = KeepClearOnTable();
  std::vector<TPiece *> loose;
  std::vector<TPieceSize> sizes;
  for (auto &row : FPieces)
    for (TPiece &p : row) {
      if (!p.Visible)
        continue;
      if (IsLoose(p)) {
        loose.push_back(&p);
        sizes.push_back(SizeOf(p));
      } else {
        keep.push_back(BoxOf(p));
      }
    }
  const std::vector<TPoint> places = PlanSpread({0, 0, FView.TableWidth(), FView.TableHeight()}, keep, sizes);
  std::vector<std::pair<TPiece *, TPoint>> moves;
  for (size_t i = 0; i < loose.size(); ++i)
    moves.emplace_back(loose[i], places[i]);
  MovePieces(moves);
}

void TPzCustomJigsawBoard::MovePieces(std::span<const std::pair<TPiece *, TPoint>> moves) {
  bool any = false;
  for (const auto &[piece, to] : moves) {
    if (piece->X == to.X && piece->Y == to.Y)
      continue;
    piece->TargetX = to.X;
    piece->TargetY = to.Y;
    piece->AutoMoving = 1;
    any = true;
  }
  if (!any)
    return;
  // The arrangement is a move of the player, taken back as a whole: the pieces are kept
  // as they lie, before the first step sends them on their way.
  BeginMove();
  TPzThreadTimer &timer = Timer();
  timer.OnTimer = [this](TPzCustomThreadTimer &) { ArrangeStep(); };
  timer.SetInterval(10);
  timer.SetEnabled(true);
}

void TPzCustomJigsawBoard::ArrangeStep() {
  bool moving = false;
  for (auto &row : FPieces)
    for (TPiece &p : row) {
      if (!p.AutoMoving)
        continue;
      if (StepTowardTarget(p))
        p.AutoMoving = 0;
      else
        moving = true;
    }
  if (!moving) {
    if (FTimer)
      FTimer->SetEnabled(false);
    CommitMove();
  }
  Invalidate();
}
