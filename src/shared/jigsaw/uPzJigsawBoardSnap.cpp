// Snapping, groups, normalising and the win check of the board.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "uPzJigsawBoard.h"
#include "uPzGUIApplicationIntf.h"
#include "uPzGUIInput.h"

namespace {

bool AreNeighbours(const TPiece &a, const TPiece &b) {
  const int dc = std::abs(a.Col - b.Col), dr = std::abs(a.Row - b.Row);
  return dc + dr == 1;
}

} // namespace

TPoint TPzCustomJigsawBoard::RotatedHomeTopLeft(const TPiece &piece) const {
  const auto left = [&](int r, int c) {
    const TPiece &p = FPieces[size_t(r)][size_t(c)];
    return c * CellWidth - (p.LeftEdge ? p.LeftDepth / 2 : 0);
  };
  const auto top = [&](int r, int c) {
    const TPiece &p = FPieces[size_t(r)][size_t(c)];
    return r * CellHeight - (p.TopEdge ? p.TopDepth / 2 : 0);
  };
  const auto right = [&](int r, int c) { return left(r, c) + FPieces[size_t(r)][size_t(c)].Width; };
  const auto bottom = [&](int r, int c) { return top(r, c) + FPieces[size_t(r)][size_t(c)].Height; };
  const int r = piece.Row, c = piece.Col;
  const int L = left(r, c), T = top(r, c), R = right(r, c), B = bottom(r, c);
  switch (piece.Rotation & 3) {
  case 1:
    return {bottom(FRows - 1, c) - B, L - left(r, 0)};
  case 2:
    return {right(r, FColumns - 1) - R, bottom(FRows - 1, c) - B};
  case 3:
    return {T - top(0, c), right(r, FColumns - 1) - R};
  default:
    return {L, T};
  }
}

bool TPzCustomJigsawBoard::FindSnap(TPiece &piece, TPoint &target) {
  // The grid neighbours in row-major order (above, left, right, below): the first one in
  // tolerance is the one a scan of the whole grid row by row would find.
  const int c = piece.Col, r = piece.Row;
  const std::pair<int, int> around[4] = {{c, r - 1}, {c - 1, r}, {c + 1, r}, {c, r + 1}};
  bool homeKnown = false;
  TPoint pHome{0, 0};
  for (auto [nc, nr] : around) {
    if (nc < 0 || nr < 0 || nc >= FColumns || nr >= FRows)
      continue;
    TPiece &n = Piece(nc, nr);
    if (n.Rotation != piece.Rotation || n.AutoMoving || n.InGroup)
      continue;
    if (!homeKnown) {
      pHome = RotatedHomeTopLeft(piece);
      homeKnown = true;
    }
    const TPoint nHome = RotatedHomeTopLeft(n);
    const int x = n.X - nHome.X + pHome.X, y = n.Y - nHome.Y + pHome.Y;
    // The snap distance is on the screen: Magnet pixels at any zoom.
    const int reach = SnapDistance();
    if (std::abs(piece.X - x) <= reach && std::abs(piece.Y - y) <= reach) {
      piece.Joined = 1;
      n.Joined = 1;
      target = {x, y};
      return true;
    }
  }
  return false;
}

bool TPzCustomJigsawBoard::IsConnected(const TPiece &a, const TPiece &b) const {
  if (a.Rotation != b.Rotation || !AreNeighbours(a, b) || a.Joined != 1 || b.Joined != 1)
    return false;
  const TPoint ha = RotatedHomeTopLeft(a), hb = RotatedHomeTopLeft(b);
  const int dx = (a.X - b.X) - (ha.X - hb.X), dy = (a.Y - b.Y) - (ha.Y - hb.Y);
  return std::abs(dx) <= Magnet && std::abs(dy) <= Magnet;
}

namespace {

/// The grid neighbours above, below, left and right, in that order; null outside.
template <class Board> std::array<TPiece *, 4> NeighboursOf(Board &board, const TPiece &p) {
  std::array<TPiece *, 4> out{};
  const int c = p.Col, r = p.Row;
  if (r > 0)
    out[0] = &board.Piece(c, r - 1);
  if (r + 1 < board.Rows())
    out[1] = &board.Piece(c, r + 1);
  if (c > 0)
    out[2] = &board.Piece(c - 1, r);
  if (c + 1 < board.Columns())
    out[3] = &board.Piece(c + 1, r);
  return out;
}

} // namespace

void TPzCustomJigsawBoard::BringAllToFront(const std::vector<TPiece *> &pieces) {
  // What BringToFront on each in turn does (the last one frontmost, the others behind it
  // in the reverse order, the rest as they were), in one pass over the z-order instead
  // of one for each piece of a large group.
  if (pieces.size() <= 1 || FZOrder.size() != size_t(PieceCount())) {
    for (TPiece *p : pieces)
      BringToFront(p->Col, p->Row);
    return;
  }
  constexpr uint8_t kFront = 16; // a flag of Visited no walk of the group uses
  for (TPiece *p : pieces)
    p->Visited |= kFront;
  FZScratch.clear();
  FZScratch.reserve(FZOrder.size());
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
    FZScratch.push_back({uint16_t((*it)->Col), uint16_t((*it)->Row)});
  for (const TZPos &z : FZOrder)
    if (!(Piece(z.Col, z.Row).Visited & kFront))
      FZScratch.push_back(z);
  for (TPiece *p : pieces)
    p->Visited &= uint8_t(~kFront);
  FZOrder.swap(FZScratch);
}

void TPzCustomJigsawBoard::CollectGroup(TPiece &piece, uint8_t TPiece::*flag, std::vector<TPiece *> &into) {
  if (piece.*flag || (flag == &TPiece::Marked && !piece.Visible))
    return;
  into.push_back(&piece);
  piece.*flag = 1;
  if (!piece.Joined)
    return;
  for (TPiece *n : NeighboursOf(*this, piece))
    if (n && IsConnected(piece, *n))
      CollectGroup(*n, flag, into);
}

void TPzCustomJigsawBoard::PickGroup(TPiece &piece) {
  std::vector<TPiece *> group;
  CollectGroup(piece, &TPiece::InGroup, group);
  BringAllToFront(group);
}

void TPzCustomJigsawBoard::MarkGroup(TPiece &piece) {
  std::vector<TPiece *> group;
  CollectGroup(piece, &TPiece::Marked, group);
  BringAllToFront(group);
}

int TPzCustomJigsawBoard::SnapGroup() {
  int count = 0;
  // The z-order changes while pieces are picked up again, so walk a copy.
  const std::vector<TZPos> order = FZOrder;
  for (const TZPos &z : order) {
    TPiece &p = Piece(z.Col, z.Row);
    TPoint target;
    if (p.InGroup && FindSnap(p, target)) {
      p.X = target.X;
      p.Y = target.Y;
      p.InGroup = 0;
      PickGroup(p);
      SnapGroup();
      ++count;
    }
  }
  for (auto &row : FPieces)
    for (TPiece &q : row)
      q.InGroup = 0;
  return count;
}

void TPzCustomJigsawBoard::Clamp(TPiece &p) {
  // Pieces stay on the table, so zooming out always shows them.
  const int w = FView.TableWidth(), h = FView.TableHeight();
  if (p.X < -(p.Width / 2))
    p.X = -(p.Width / 2);
  if (p.X > w)
    p.X = w - p.Width / 2;
  if (p.Y < -(p.Height / 2))
    p.Y = -(p.Height / 2);
  if (p.Y > h)
    p.Y = h - p.Height / 2;
}

void TPzCustomJigsawBoard::BringGroupBack(TPiece &start) {
  // The flag 2 of Visited marks the members while they are collected; it is clear again
  // on every piece when this returns.
  std::vector<TPiece *> &group = FGroupScratch;
  group.clear();
  group.push_back(&start);
  start.Visited |= 2;
  for (size_t i = 0; i < group.size(); ++i) {
    TPiece *p = group[i];
    if (!p->Joined)
      continue;
    for (TPiece *n : NeighboursOf(*this, *p))
      if (n && !(n->Visited & 2) && IsConnected(*p, *n)) {
        n->Visited |= 2;
        group.push_back(n);
      }
  }
  const int width = FView.TableWidth(), height = FView.TableHeight();
  int minX = 2 * width, minY = 2 * height, maxX = -65535, maxY = -65535;
  for (TPiece *p : group) {
    minX = std::min(minX, p->X);
    minY = std::min(minY, p->Y);
    maxX = std::max(maxX, p->X + p->Width);
    maxY = std::max(maxY, p->Y + p->Height);
  }
  int dx = 0, dy = 0;
  if (maxY < 0)
    dy = start.Height - maxY;
  if (maxX < 0)
    dx = start.Width - maxX;
  if (minX > width)
    dx = -(minX - width + start.Width);
  if (minY > height)
    dy = -(minY - height + start.Height);
  for (TPiece *p : group) {
    p->X += dx;
    p->Y += dy;
    p->Visited &= ~uint8_t(2);
  }
}

void TPzCustomJigsawBoard::Normalize() {
  // Visited: flag 1 keeps InGroup meanwhile; flag 4 marks pieces whose group has been
  // brought back in this walk. A group that is back on the board stays there until a
  // snap moves a piece and restarts the walk, so its other members need no second look.
  for (auto &row : FPieces)
    for (TPiece &q : row) {
      q.Visited = q.InGroup ? 1 : 0;
      q.InGroup = 0;
    }
  // A snap that moves a piece restarts the walk; every restart follows a real move onto
  // a neighbour, and the number of restarts is bounded so that pieces that pull each
  // other back and forth cannot hold the game in an endless loop.
  int restarts = 0;
  const int maxRestarts = 4 * std::max(PieceCount(), 1);
  for (size_t i = 0; i < FZOrder.size(); ++i) {
    TPiece &p = Piece(FZOrder[i].Col, FZOrder[i].Row);
    if (p.Joined) {
      if (!(p.Visited & 4)) {
        BringGroupBack(p);
        for (TPiece *q : FGroupScratch)
          q->Visited |= 4;
      }
      TPoint target;
      if (FindSnap(p, target) && (target.X != p.X || target.Y != p.Y) && restarts < maxRestarts) {
        p.X = target.X;
        p.Y = target.Y;
        ++restarts;
        for (auto &row : FPieces)
          for (TPiece &q : row)
            q.Visited &= ~uint8_t(4);
        i = size_t(-1);
      }
    } else {
      Clamp(p);
    }
  }
  for (auto &row : FPieces)
    for (TPiece &q : row) {
      q.InGroup = (q.Visited & 1) ? 1 : 0;
      q.Visited = 0;
    }
}

void TPzCustomJigsawBoard::CheckWin() {
  if (FZOrder.empty())
    return;
  for (auto &row : FPieces)
    for (TPiece &q : row)
      q.Visited = 0;
  int visited = 0;
  std::vector<TPiece *> todo{&Piece(FZOrder[0].Col, FZOrder[0].Row)};
  todo[0]->Visited = 1;
  while (!todo.empty()) {
    TPiece *p = todo.back();
    todo.pop_back();
    ++visited;
    if (!p->Joined)
      continue;
    for (TPiece *n : NeighboursOf(*this, *p))
      if (n && !n->Visited && IsConnected(*p, *n)) {
        n->Visited = 1;
        todo.push_back(n);
      }
  }
  for (auto &row : FPieces)
    for (TPiece &q : row)
      q.Visited = 0;
  if (visited != PieceCount() || FWon || FLost)
    return;
  FWon = 1;
  if (Application())
    Application()->StopSounds();
  Notify(kBoardWinNotify, kBoardWin);
  Invalidate();
  if (OnWin)
    OnWin(this);
}
