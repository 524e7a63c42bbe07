// Solving help of the board: one piece, all pieces, and the automatic moves.
#include <cstdlib>

#include "uPzHostServices.h"
#include "uPzJigsawBoard.h"
#include "uPzJigsawMath.h"
#include "uPzPieceDraw.h"
#include "uPzRandom.h"
#include "uPzThreadTimer.h"

// Help gives each chosen piece a target and the AutoMoving flag and enables the board's timer,
// whose ticks run AutoMoveStep. Help for one piece aims beside a neighbour, wherever that one lies
// now, while solving all aims at the home places. Both clear the undo history and turn the pieces
// upright first. The tick that stops the last moving piece also checks for the win.
void TPzCustomJigsawBoard::SolveOnePiece() {
  if (State() != kLayerRunning || Busy() || FWon || FLost || PieceCount() == 0)
    return;
  TPiece *p = nullptr;
  if (FLastCol >= 0 && FLastRow >= 0 && FLastCol < FColumns && FLastRow < FRows &&
      !Piece(FLastCol, FLastRow).Joined)
    p = &Piece(FLastCol, FLastRow);
  // Draws can keep hitting joined pieces, so after 500 of them the scan below settles it, taking
  // the last unjoined piece it meets.
  for (int i = 0; !p && i < 500; ++i) {
    const int col = Random(FColumns); // the column is drawn first
    const int row = Random(FRows);
    TPiece &q = Piece(col, row);
    if (!q.Joined)
      p = &q;
  }
  if (!p)
    for (auto &row : FPieces)
      for (TPiece &q : row)
        if (!q.Joined)
          p = &q;
  if (!p)
    return;
  TPiece *n = nullptr;
  for (auto &row : FPieces)
    for (TPiece &q : row)
      if (std::abs(q.Col - p->Col) + std::abs(q.Row - p->Row) == 1)
        n = &q;
  if (!n) // a single-piece picture has no neighbour to go to
    return;
  // Help is not taken back, and no move before it either.
  ClearHistory();
  // The home offsets used below fit only upright pieces, so both are turned to 0 first.
  p->Rotation = 0;
  n->Rotation = 0;
  EnsurePieceSprite(*p, 0);
  EnsurePieceSprite(*n, 0);
  // The home spacing is kept: with n at Y 300 and home 200, a p with home 100 goes to Y 200.
  if (n->Col == p->Col) {
    p->TargetX = n->X;
    p->TargetY = n->Y - n->HomeY + p->HomeY;
  } else {
    p->TargetX = n->X - n->HomeX + p->HomeX;
    p->TargetY = n->Y;
  }
  TPzThreadTimer &timer = Timer();
  timer.OnTimer = [this](TPzCustomThreadTimer &) { AutoMoveStep(); };
  timer.SetInterval(10);
  timer.SetEnabled(true);
  p->AutoMoving = 1;
  BringToFront(p->Col, p->Row);
  BringToFront(n->Col, n->Row);
}

void TPzCustomJigsawBoard::SolveAllPieces(uint8_t confirm) {
  if (!CanSolveAll() || confirm > 1)
    return;
  // 0 solves without asking; 1 asks, and without a dialog service nothing is solved.
  if (confirm == 1) {
    IDialogs *dialogs = HostServices().Dialogs;
    if (!dialogs || dialogs->MessageBox("Solve all pieces?", "", TMsgDlgType::mtConfirmation,
                                        mbYes | mbNo) != TModalResult::mrYes)
      return;
  }
  ClearHistory();
  for (auto &row : FPieces)
    for (TPiece &p : row) {
      p.Rotation = 0;
      EnsurePieceSprite(p, 0);
      p.AutoMoving = 1;
      p.TargetX = p.HomeX;
      p.TargetY = p.HomeY;
    }
  TPzThreadTimer &timer = Timer();
  timer.OnTimer = [this](TPzCustomThreadTimer &) { AutoMoveStep(); };
  timer.SetInterval(10);
  timer.SetEnabled(true);
}

bool TPzCustomJigsawBoard::StepTowardTarget(TPiece &piece) const {
  piece.X = StepToward(piece.X, piece.TargetX, SolveStep);
  piece.Y = StepToward(piece.Y, piece.TargetY, SolveStep);
  return piece.X == piece.TargetX && piece.Y == piece.TargetY;
}

void TPzCustomJigsawBoard::AutoMoveStep() {
  // The timer is not stopped here, so later ticks must leave at this point or CheckWin would run
  // again.
  if (AutoMovingCount() == 0)
    return;
  for (auto &row : FPieces)
    for (TPiece &p : row) {
      if (!p.AutoMoving)
        continue;
      const bool arrived = StepTowardTarget(p);
      TPoint target;
      // Tested before arrival: a snap ends the flight early, putting the piece straight on its own
      // target.
      if (FindSnap(p, target)) {
        p.AutoMoving = 0;
        p.X = p.TargetX;
        p.Y = p.TargetY;
        if (AutoMovingCount() == 0)
          Notify(kBoardNotify, kBoardSnap);
      } else if (arrived) {
        p.AutoMoving = 0;
        p.Joined = 1;
        Normalize();
      }
    }
  Invalidate();
  if (AutoMovingCount() == 0)
    CheckWin();
}
