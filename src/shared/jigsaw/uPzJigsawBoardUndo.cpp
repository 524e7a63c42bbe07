// Undo and redo of the player's moves on the board: a move runs from picking a group up
// (or starting a turn) until nothing is held or turning any more.
#include "uPzJigsawBoard.h"

void TPzCustomJigsawBoard::BeginMove() {
  if (FMoveStart.Empty())
    FMoveStart.Take(FPieces, FZOrder);
}

void TPzCustomJigsawBoard::CommitMove() {
  if (FMoveStart.Empty() || !Settled())
    return;
  TPzMoveStep step = FMoveStart.StepTo(FPieces, FZOrder);
  FMoveStart.Clear();
  if (!step.Empty())
    FHistory.Push(std::move(step));
}

bool TPzCustomJigsawBoard::Settled() const {
  // One look at every piece: nothing held, turning or moving by itself.
  for (const auto &row : FPieces)
    for (const TPiece &p : row)
      if (p.InGroup || p.Rotating || p.AutoMoving)
        return false;
  return true;
}

bool TPzCustomJigsawBoard::ReadyForHistory() const {
  return State() == kLayerRunning && !FWon && !FLost && Settled();
}

bool TPzCustomJigsawBoard::Undo() {
  if (!ReadyForHistory())
    return false;
  CommitMove();
  const TPzMoveStep *step = FHistory.Undo();
  if (!step)
    return false;
  // Marks stay on the pieces they are on, wherever those go.
  ApplyMoveStep(*step, true, FPieces, FZOrder);
  Invalidate();
  return true;
}

bool TPzCustomJigsawBoard::Redo() {
  if (!ReadyForHistory())
    return false;
  CommitMove();
  const TPzMoveStep *step = FHistory.Redo();
  if (!step)
    return false;
  ApplyMoveStep(*step, false, FPieces, FZOrder);
  Invalidate();
  // A step that joined pieces is checked for the win as its drop was (it cannot have won
  // then, or it could not have been taken back, but it is asked all the same).
  for (const TPzPieceMove &m : step->Pieces)
    if (m.ToJoined && !m.FromJoined) {
      CheckWin();
      break;
    }
  return true;
}

void TPzCustomJigsawBoard::ClearHistory() {
  FHistory.Clear();
  FMoveStart.Clear();
}
