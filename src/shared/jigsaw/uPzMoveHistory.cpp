/*
 * Records a move as the difference between a snapshot and the board, and plays it backwards or
 * forwards. Take has to run before the move and StepTo after it, on a board of the same shape.
 * Undo and Redo only shift the place in the history and hand out a step; the board itself changes
 * in ApplyMoveStep. Pieces are numbered row by row, and index 0 of the z-order is the front.
 */
#include "uPzMoveHistory.h"

#include <limits>
#include <utility>

namespace {

size_t ColumnsOf(const TPieces &pieces) { return pieces.empty() ? 0 : pieces[0].size(); }

size_t CountOf(const TPieces &pieces) { return pieces.size() * ColumnsOf(pieces); }

size_t IndexOf(const TZPos &z, size_t columns) { return size_t(z.Row) * columns + z.Col; }

TZPos PosOf(uint32_t index, size_t columns) {
  return {uint16_t(index % columns), uint16_t(index / columns)};
}

} // namespace

// ---- snapshot ----

void TPzBoardSnapshot::Clear() {
  FStates.clear();
  FZIndex.clear();
  FChanged.clear();
}

void TPzBoardSnapshot::Take(const TPieces &pieces, const std::vector<TZPos> &zOrder) {
  const size_t n = CountOf(pieces), columns = ColumnsOf(pieces);
  FStates.resize(n);
  size_t i = 0;
  for (const auto &row : pieces)
    for (const TPiece &p : row)
      FStates[i++] = {p.X, p.Y, p.Rotation, p.Joined};
  FZIndex.clear();
  if (zOrder.size() != n)
    return; // a board without its z-order yet: only places are kept
  FZIndex.resize(n);
  for (size_t z = 0; z < n; ++z)
    FZIndex[IndexOf(zOrder[z], columns)] = uint32_t(z);
}

TPzMoveStep TPzBoardSnapshot::StepTo(const TPieces &pieces, const std::vector<TZPos> &zOrder) {
  TPzMoveStep step;
  const size_t n = FStates.size(), columns = ColumnsOf(pieces);
  if (n == 0 || CountOf(pieces) != n)
    return step;
  // The pieces that changed, in one look at each.
  FChanged.clear();
  size_t i = 0;
  for (const auto &row : pieces)
    for (const TPiece &p : row) {
      const TState &s = FStates[i];
      if (p.X != s.X || p.Y != s.Y || p.Rotation != s.Rotation || p.Joined != s.Joined)
        FChanged.push_back(uint32_t(i));
      ++i;
    }
  if (FChanged.empty())
    return step;
  // Raising pieces puts them at the front and keeps the order of all others: the raised
  // ones are the shortest front part of the z-order behind which the old order goes on.
  size_t raised = 0;
  if (FZIndex.size() == n && zOrder.size() == n) {
    uint32_t next = std::numeric_limits<uint32_t>::max();
    // Walking from the back, the old indices must keep falling; the first that does not ends the
    // raised front part. With C raised out of A B C D the order reads C A B D, old indices 2 0 1
    // 3: 3, 1 and 0 fall, 2 does not, so raised is 1.
    for (size_t z = n; z-- > 0;) {
      const uint32_t was = FZIndex[IndexOf(zOrder[z], columns)];
      if (was >= next) {
        raised = z + 1;
        break;
      }
      next = was;
    }
  }
  const auto entry = [&](size_t k, uint32_t fromZ) {
    const TPiece &p = pieces[k / columns][k % columns];
    const TState &s = FStates[k];
    return TPzPieceMove{uint32_t(k), fromZ, s.X, s.Y, p.X, p.Y, s.Rotation, p.Rotation, s.Joined, p.Joined};
  };
  FRaised.assign(n, 0);
  for (size_t z = 0; z < raised; ++z)
    FRaised[IndexOf(zOrder[z], columns)] = 1;
  size_t others = 0;
  // Changed pieces that were also raised are not counted again, as the step lists them once, in
  // its front part.
  for (uint32_t k : FChanged)
    others += FRaised[k] ? 0 : 1;
  step.Pieces.reserve(raised + others);
  for (size_t z = 0; z < raised; ++z) {
    const size_t k = IndexOf(zOrder[z], columns);
    step.Pieces.push_back(entry(k, FZIndex[k]));
  }
  for (uint32_t k : FChanged)
    if (!FRaised[k])
      step.Pieces.push_back(entry(k, 0));
  step.Raised = uint32_t(raised);
  return step;
}

// ---- applying a step ----

void ApplyMoveStep(const TPzMoveStep &step, bool undo, TPieces &pieces, std::vector<TZPos> &zOrder) {
  const size_t n = CountOf(pieces), columns = ColumnsOf(pieces);
  for (const TPzPieceMove &m : step.Pieces) {
    if (m.Piece >= n)
      continue;
    TPiece &p = pieces[m.Piece / columns][m.Piece % columns];
    p.X = undo ? m.FromX : m.ToX;
    p.Y = undo ? m.FromY : m.ToY;
    p.Rotation = undo ? m.FromRotation : m.ToRotation;
    p.Joined = undo ? m.FromJoined : m.ToJoined;
  }
  if (step.Raised == 0 || zOrder.size() != n)
    return;
  // The order is built anew: raised pieces claim their slots first, then the rest fill the gaps in
  // their present order. Undoing C A B D with C from index 2 puts C there and A, B, D into 0, 1
  // and 3.
  std::vector<uint8_t> raised(n, 0), taken(n, 0);
  std::vector<TZPos> order(n);
  size_t front = 0;
  for (size_t k = 0; k < step.Raised && k < step.Pieces.size(); ++k) {
    const TPzPieceMove &m = step.Pieces[k];
    if (m.Piece >= n || raised[m.Piece])
      continue;
    // Undone: back where it stood; done again: to the front, in the step's order.
    const size_t at = undo ? m.FromZ : front++;
    // A piece whose slot is out of range or taken stays unmarked, so the loop below places it
    // among the others.
    if (at >= n || taken[at])
      continue;
    raised[m.Piece] = 1;
    taken[at] = 1;
    order[at] = PosOf(m.Piece, columns);
  }
  size_t free = 0;
  for (const TZPos &z : zOrder) {
    if (raised[IndexOf(z, columns)])
      continue;
    while (free < n && taken[free])
      ++free;
    if (free == n)
      break;
    taken[free] = 1;
    order[free] = z;
  }
  zOrder = std::move(order);
}

// ---- history ----

void TPzMoveHistory::Push(TPzMoveStep step) {
  // Steps from FDone on are the undone ones; dropping them makes FDone equal the size, so the new
  // step lands right behind the last one done.
  while (FSteps.size() > FDone) {
    FBytes -= FSteps.back().Bytes();
    FSteps.pop_back();
  }
  FBytes += step.Bytes();
  FSteps.push_back(std::move(step));
  ++FDone;
  // The newest step stays even when it alone exceeds the limit.
  while (FBytes > FMaxBytes && FSteps.size() > 1) {
    FBytes -= FSteps.front().Bytes();
    FSteps.pop_front();
    --FDone;
  }
}

// The pointer leads into FSteps, so it must be used before a Push or Clear that may destroy the
// step.
const TPzMoveStep *TPzMoveHistory::Undo() {
  if (!CanUndo())
    return nullptr;
  return &FSteps[--FDone];
}

const TPzMoveStep *TPzMoveHistory::Redo() {
  if (!CanRedo())
    return nullptr;
  return &FSteps[FDone++];
}

void TPzMoveHistory::Clear() {
  FSteps.clear();
  FDone = 0;
  FBytes = 0;
}
