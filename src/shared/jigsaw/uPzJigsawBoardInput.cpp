// Mouse and key input of the board: picking up, dragging, dropping, marking, rotating.
#include <algorithm>

#include "uPzGR32GraphicEngine.h"
#include "uPzGUIInput.h"
#include "uPzJigsawBoard.h"
#include "uPzPieceDraw.h"
#include "uPzThreadTimer.h"

TShiftState TPzCustomJigsawBoard::HostShift(uint8_t shift) {
  TShiftState s = 0;
  if (shift & kGUIShift)
    s |= ssShift;
  if (shift & kGUICtrl)
    s |= ssCtrl;
  if (shift & kGUIAlt)
    s |= ssAlt;
  return s;
}

// The base class sees the event first, then the view. An event that ViewMouse takes, such as one
// that pans, reaches neither the pieces nor FollowEdge.
void TPzCustomJigsawBoard::MouseEvent(TPoint point, uint8_t kind, uint8_t button, uint8_t shift) {
  TPzAppControlLayerItem::MouseEvent(point, kind, button, shift);
  if (ViewMouse(point, kind, button, shift))
    return;
  HandleMouse(point, kind, button, shift);
  // A drag near the edge of a view showing part of the table moves the view along.
  FollowEdge();
}

void TPzCustomJigsawBoard::HandleMouse(TPoint point, uint8_t kind, uint8_t button, uint8_t shift) {
  // Anything but the right button counts as the left one.
  const TMouseButton b = button == kGUIButtonRight ? TMouseButton::mbRight : TMouseButton::mbLeft;
  const TShiftState s = HostShift(shift);
  bool changed = false, handled = false;
  switch (kind) {
  case kGUIMouseDown:
    MouseDown(b, s, point.X, point.Y, changed, handled);
    break;
  case kGUIMouseUp:
    MouseUp(b, s, point.X, point.Y, changed, handled);
    break;
  case kGUIMouseMove:
    MouseMove(s, point.X, point.Y, changed, handled);
    break;
  case kGUIMouseEntered:
    MouseEnter();
    break;
  case kGUIMouseLeft:
    MouseLeave();
    break;
  default:
    break;
  }
}

void TPzCustomJigsawBoard::KeyEvent(uint16_t key, uint8_t kind, uint8_t shift) {
  TPzAppControlLayerItem::KeyEvent(key, kind, shift);
  // Noted for press and release alike, ahead of the return below that drops everything except
  // presses; otherwise Space would stay held after it is let go.
  if (key == ' ' && (kind == kGUIKeyPressed || kind == kGUIKeyReleased))
    FSpaceHeld = kind == kGUIKeyPressed; // Space and the left button pan the view
  if (kind != kGUIKeyPressed)
    return;
  bool changed = false, handled = false;
  KeyDown(key, HostShift(shift), changed, handled);
}

void TPzCustomJigsawBoard::KeyDown(uint16_t &key, TShiftState shift, bool &, bool &) {
  if (ViewKey(key, shift))
    return;
  // Clearing the flags would stop a turn or an automatic move half-way.
  if (Busy())
    return;
  // Code 65 (A) marks all pieces with or without Ctrl, code 97 (a) only with Ctrl. Codes 68 and
  // 100 follow the same pattern for clearing the marks.
  if (key == 65 || (key == 97 && (shift & ssCtrl))) {
    ClearFlags();
    for (auto &row : FPieces)
      for (TPiece &p : row)
        p.Marked = 1;
    CommitMove(); // a group held until now is let go where it is
    Invalidate();
  } else if (key == 68 || (key == 100 && (shift & ssCtrl))) {
    ClearFlags();
    CommitMove();
    Invalidate();
  } else if (key == kVkEscape) {
    Notify(kAppCloseMainWindow, kVkEscape);
  } else if ((key == kKeyGatherEdges || key == kKeySpreadOut) && !(shift & (ssCtrl | ssAlt))) {
    if (key == kKeyGatherEdges)
      GatherEdgePieces();
    else
      SpreadPieces();
  }
}

void TPzCustomJigsawBoard::ShowPopup(int x, int y) {
  TPzCustomGraphicEngine &engine = GraphicEngine();
  if (!engine.PopupMenu())
    return;
  TPoint p{x, y};
  const TRect screen = GetScreenRect();
  p.X += screen.Left;
  p.Y += screen.Top;
  if (engine.Control())
    p = engine.Control()->ClientToScreen(p);
  engine.PopupMenu()->Popup(p.X, p.Y);
}

// FZOrder runs from front to back, so the first hit is the piece the player sees on top. A pixel
// of 0 is a gap in the outline, and the search goes on to the pieces behind it. The box is
// inclusive: a piece at X 100 with a width of 50 covers 100 to 149.
TPiece *TPzCustomJigsawBoard::PieceAt(int x, int y) {
  // The box first; the code string is read only for pieces whose box holds the point,
  // and only as far as the pixel under it.
  for (const TZPos &z : FZOrder) {
    TPiece &p = Piece(z.Col, z.Row);
    if (!p.Visible || x < p.X || y < p.Y || x > p.X + p.RotatedWidth() - 1 ||
        y > p.Y + p.RotatedHeight() - 1)
      continue;
    EnsurePieceSprite(p, p.Rotation);
    if (PieceSpritePixel(p, x - p.X, y - p.Y) != 0)
      return &p;
  }
  return nullptr;
}

void TPzCustomJigsawBoard::MouseDown(TMouseButton button, TShiftState shift, int lx, int ly, bool &,
                                     bool &) {
  const bool left = button == TMouseButton::mbLeft;
  if (State() != kLayerRunning || AutoMovingCount() > 0) {
    if (!left)
      ShowPopup(lx, ly);
    return;
  }
  // Pieces, the anchor and the rubber band are on the table.
  const TPoint at = FView.LogicalToTable(lx, ly);
  const int x = at.X, y = at.Y;
  if (Busy())
    return;
  if (left) {
    ++FClickCount;
    // Without DragMode a piece is carried between two clicks: the first makes the count 1 and
    // picks up or starts the rubber band, the second makes it 2 and drops or closes the band.
    if (FClickCount % 2 == 0 && !DragMode) {
      Drop();
      FClickCount = 0;
      Invalidate();
      return;
    }
  }
  TPiece *hit = PieceAt(x, y);
  // Picking up or turning starts a move of the player (Ctrl+click only marks).
  if (hit && !(left && (shift & ssCtrl) && !FWon) && (left || !NoRotation))
    BeginMove();
  // With no marks, a right click outside DragMode skips this, so a group in hand is not let go by
  // the click that turns it.
  if ((left || DragMode) && MarkedCount() == 0)
    ClearFlags();
  if (!hit) {
    if (left) {
      // The band starts with no size at the pressed point and MouseMove drags its second corner. A
      // Left of -1 means that there is no band.
      FBand = {x, y, x, y};
      FAnchor = {x, y};
      ClearFlags();
    } else {
      ShowPopup(lx, ly);
    }
    return;
  }
  if (left && (shift & ssCtrl) && !FWon) {
    // Only the piece under the pointer changes its mark, not the group it is joined to, unlike the
    // rubber band in Drop.
    hit->Marked = hit->Marked ? 0 : 1;
    BringToFront(hit->Col, hit->Row);
    Invalidate();
    // Marking is no pick-up, so the next plain click has to count as a first one.
    FClickCount = 0;
    return;
  }
  if (left) {
    FLastCol = hit->Col;
    FLastRow = hit->Row;
    // Pressing a marked piece takes all marked pieces along, wherever they lie; an unmarked one
    // drops the selection and takes just its own joined group.
    if (hit->Marked) {
      for (auto &row : FPieces)
        for (TPiece &p : row)
          if (p.Marked)
            p.InGroup = 1;
    } else {
      ResetSelection();
      PickGroup(*hit);
    }
    Notify(kBoardNotify, kBoardPickUp);
  } else if (!NoRotation) {
    if (MarkedCount() > 0)
      ResetSelection();
    StartRotation(*hit, x, y);
    // Only a single piece turns step by step on the timer. A joined group is finished at once by
    // the final tick below, which needs no timer.
    if (RotatingCount() == 1) {
      TPzThreadTimer &timer = Timer();
      timer.OnTimer = [this](TPzCustomThreadTimer &) { RotationStepTick(false); };
      timer.SetInterval(20);
      timer.SetEnabled(true);
    }
    Notify(kBoardNotify, kBoardRotate);
  }
  const int rotating = RotatingCount();
  if (rotating > 0) {
    RotationStepTick(rotating > 1);
  } else if (GroupCount() > 0) {
    // MouseMove measures from here, so the group keeps its offset to the pointer instead of
    // jumping.
    FAnchor = {x, y};
    Invalidate();
  }
}

void TPzCustomJigsawBoard::MouseMove(TShiftState, int lx, int ly, bool &, bool &) {
  const TPoint at = FView.LogicalToTable(lx, ly);
  const int x = at.X, y = at.Y;
  if (x == FAnchor.X && y == FAnchor.Y)
    return;
  // Pieces move by the distance since the last event: from anchor (100, 80) to (103, 78) they
  // shift by 3 and -2. During a turn the anchor stays put, and the first move afterwards catches
  // up the whole distance.
  if (GroupCount() > 0 && RotatingCount() == 0) {
    const int dx = x - FAnchor.X, dy = y - FAnchor.Y;
    for (auto &row : FPieces)
      for (TPiece &p : row)
        if (p.InGroup) {
          p.X += dx;
          p.Y += dy;
        }
    FAnchor = {x, y};
    Invalidate();
  } else if (FBand.Left != -1) {
    FBand.Right = x;
    FBand.Bottom = y;
    Invalidate();
  }
}

void TPzCustomJigsawBoard::MouseUp(TMouseButton button, TShiftState, int, int, bool &, bool &) {
  // Without DragMode the release means nothing; the second press drops.
  if (DragMode && button == TMouseButton::mbLeft) {
    Drop();
    Invalidate();
  }
}

void TPzCustomJigsawBoard::Drop() {
  if (GroupCount() == 0) {
    CommitMove();
    if (FBand.Left == -1)
      return;
    ClearFlags();
    // The band may have been pulled in any direction, so its corners are sorted first.
    const int l = std::min(FBand.Left, FBand.Right), r = std::max(FBand.Left, FBand.Right);
    const int t = std::min(FBand.Top, FBand.Bottom), b = std::max(FBand.Top, FBand.Bottom);
    // The groups of the pieces inside, back to front, are marked and brought to the
    // front together, as marking each in turn would.
    std::vector<TPiece *> marked;
    for (auto it = FZOrder.rbegin(); it != FZOrder.rend(); ++it) {
      TPiece &p = Piece(it->Col, it->Row);
      if (!p.Visible)
        continue;
      // A piece counts as inside when its centre is, borders included. CollectGroup then marks its
      // joined neighbours even outside the band, and skips pieces already marked.
      const int cx = p.X + p.RotatedWidth() / 2, cy = p.Y + p.RotatedHeight() / 2;
      if (cx >= l && cx <= r && cy >= t && cy <= b)
        CollectGroup(p, &TPiece::Marked, marked);
    }
    BringAllToFront(marked);
    Invalidate();
    FBand = {-1, -1, -1, -1};
    return;
  }
  // SnapGroup clears InGroup on every piece, so the group is let go even when nothing snaps. The
  // win check is worth its walk only after a new join.
  const int n = SnapGroup();
  Normalize();
  if (n > 0) {
    Notify(kBoardNotify, kBoardSnap);
    CheckWin();
  }
  Normalize();
  FClickCount = 0;
  // Comes last, when snapping and normalising have settled where the pieces lie.
  CommitMove();
}

// Turns the piece and, by recursion, everything joined to it about the same pointer position.
// Rotating is set before the neighbours are visited, which ends the recursion in loops of pieces.
// Rotation changes only after they are visited, because IsConnected demands equal rotations and
// would otherwise find no neighbour.
void TPzCustomJigsawBoard::StartRotation(TPiece &piece, int mx, int my) {
  if (piece.Rotating)
    return;
  piece.Rotating = 1;
  piece.PivotX = mx - piece.X;
  piece.PivotY = my - piece.Y;
  const bool joined = piece.Joined;
  if (joined) {
    const int c = piece.Col, r = piece.Row;
    const std::pair<int, int> around[4] = {{c, r - 1}, {c, r + 1}, {c - 1, r}, {c + 1, r}};
    for (auto [nc, nr] : around)
      if (nc >= 0 && nr >= 0 && nc < FColumns && nr < FRows) {
        TPiece &n = Piece(nc, nr);
        if (IsConnected(piece, n))
          StartRotation(n, mx, my);
      }
  }
  // The turn is drawn from the sprite it starts at; the one it ends at is made now, so
  // that no frame of the turn has to make it.
  EnsurePieceSprite(piece, piece.Rotation);
  piece.Rotation = uint8_t((piece.Rotation + 1) & 3);
  EnsurePieceSprite(piece, piece.Rotation);
  BringToFront(piece.Col, piece.Row);
}

// Rotation already holds the new value, so the height before the turn comes from one step back;
// from 0 that is 3. In a clockwise quarter turn about the pivot the old bottom-left corner becomes
// the new top-left. A piece at (100, 100), 60 wide and 40 high, with pivot (10, 20) ends at X =
// 100 + 10 + 20 - 40 = 90 and Y = 100 + 20 - 10 = 110.
void TPzCustomJigsawBoard::FinishRotation(TPiece &piece) {
  if (!piece.Rotating)
    return;
  const int prev = (piece.Rotation + 3) & 3;
  const int h = piece.RotatedHeight(prev);
  piece.X = int(piece.X + piece.PivotX + piece.PivotY - h);
  piece.Y = int(piece.Y + piece.PivotY - piece.PivotX);
  piece.Rotating = 0;
  piece.Angle = 0;
}

// Angle runs from 0 down to -90, where FinishRotation puts the piece in its new place and resets
// the angle; final skips the remaining steps.
void TPzCustomJigsawBoard::RotationStepTick(bool final) {
  for (auto &row : FPieces)
    for (TPiece &p : row)
      if (p.Rotating) {
        p.Angle -= RotationStep;
        if (p.Angle <= -90 || final)
          FinishRotation(p);
      }
  Normalize();
  if (RotatingCount() == 0) {
    // A group turned at once may get here before any timer exists.
    if (FTimer)
      FTimer->SetEnabled(false);
    CommitMove();
  }
  Invalidate();
}
