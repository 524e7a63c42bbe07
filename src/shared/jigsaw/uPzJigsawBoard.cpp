/*
 * Keeps the pieces in a grid indexed by row, then column, beside a z-order whose first entry is
 * the front piece, and paints them from back to front. A load empties the board through FreePieces
 * and fills the grid; Prepare must follow, since the passes of Paint walk the z-order that it
 * builds. Flags on the pieces (marked, held, turning, moving by themselves) decide which pass
 * draws them. Paint goes straight to the buffer when table and screen pixels coincide and hands
 * over to PaintViewed otherwise. Stop ends the animations and clears flags and history but leaves
 * the pieces where they are.
 */
#include "uPzJigsawBoard.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "uPzGR32GraphicEngine.h"
#include "uPzGUIApplicationIntf.h"
#include "uPzGUIInput.h"
#include "uPzPieceDraw.h"
#include "uPzThreadTimer.h"
#include "uPzTransforms.h"

const TPzClassInfo &TPzCustomJigsawBoard::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzCustomJigsawBoard, TPzAppControlLayerItem>("TPzCustomJigsawBoard");
  return info;
}

const TPzClassInfo &TPzJigsawBoard::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzJigsawBoard, TPzCustomJigsawBoard>("TPzJigsawBoard");
  return info;
}

TPzCustomJigsawBoard::~TPzCustomJigsawBoard() {
  // Members declared after the timers, such as FHistory and FView, are destroyed before them, so
  // both are switched off while the board is still whole.
  if (FTimer)
    FTimer->SetEnabled(false);
  if (FEdgeTimer)
    FEdgeTimer->SetEnabled(false);
}

void TPzCustomJigsawBoard::InitObject() {
  TPzAppControlLayerItem::InitObject();
  FRotWork.DrawMode = TDrawMode::dmBlend;
  FRotWork.Resampler = TResamplerKind::rkLinear;
  // These three repeat the initializers in the class and override them, so a new default has to be
  // set in both places.
  RotationStep = 10;
  SolveStep = 15;
  Magnet = 6;
  MouseOptions = 3;
}

void TPzCustomJigsawBoard::DoResize() {
  TPzAppControlLayerItem::DoResize();
  SyncView();
}

void TPzCustomJigsawBoard::SyncView() {
  const double ratio = GraphicEngine().PixelRatio();
  // Sizes are compared in rounded device pixels: a width of 801 at ratio 1.25 is 1001.25 and
  // counts as 1001. When nothing differs the view is left alone, so repeated calls cost little.
  if (FView.Ratio() != ratio || FView.DeviceWidth() != int(std::lround(Width() * ratio)) ||
      FView.DeviceHeight() != int(std::lround(Height() * ratio)))
    FView.SetArea(Width(), Height(), ratio);
}

// Code that only stops the timer tests FTimer instead, as Stop does, because a call here would
// create one.
TPzThreadTimer &TPzCustomJigsawBoard::Timer() {
  // Made on first use, so a board that never animates needs no main-thread service.
  if (!FTimer)
    FTimer = std::make_unique<TPzThreadTimer>();
  return *FTimer;
}

namespace {

/// Fills dst from src as the board keeps a record: the place, edges and depths, its own
/// grid position and no marks; the sprites and shadows of the rotations in use are copied
/// from a const record and taken over from a movable one.
template <class TSource> void TakeRecord(TPiece &dst, TSource &src, int col, int row, int kinds) {
  dst.LeftEdge = src.LeftEdge;
  dst.TopEdge = src.TopEdge;
  dst.RightEdge = src.RightEdge;
  dst.BottomEdge = src.BottomEdge;
  dst.X = src.X;
  dst.Y = src.Y;
  dst.HomeX = src.HomeX;
  dst.HomeY = src.HomeY;
  dst.StartX = src.StartX;
  dst.StartY = src.StartY;
  dst.Width = src.Width;
  dst.Height = src.Height;
  dst.Rotation = src.Rotation;
  dst.StartRotation = src.StartRotation;
  dst.Joined = src.Joined;
  dst.TopDepth = src.TopDepth;
  dst.RightDepth = src.RightDepth;
  dst.BottomDepth = src.BottomDepth;
  dst.LeftDepth = src.LeftDepth;
  dst.LogicalHomeX = src.LogicalHomeX;
  dst.LogicalHomeY = src.LogicalHomeY;
  dst.LogicalWidth = src.LogicalWidth;
  dst.LogicalHeight = src.LogicalHeight;
  dst.ShadowPixels = src.ShadowPixels;
  dst.ShadowRadius = src.ShadowRadius;
  dst.Col = col;
  dst.Row = row;
  // Fields not set in this function, such as Visible, Angle and AutoMoving, keep the values of a
  // fresh TPiece.
  dst.Marked = 0;
  dst.InGroup = 0;
  dst.Rotating = 0;
  for (size_t k = 0; k < size_t(kinds); ++k) {
    if constexpr (std::is_const_v<TSource>) {
      dst.Sprites[k] = src.Sprites[k];
      dst.Shadows[k] = src.Shadows[k];
    } else {
      dst.Sprites[k] = std::move(src.Sprites[k]);
      dst.Shadows[k] = std::move(src.Shadows[k]);
    }
    dst.SpriteSizes[k] = src.SpriteSizes[k];
  }
}

} // namespace

template <class TSource> void TPzCustomJigsawBoard::TakePieces(TSource &pieces, int columns, int rows) {
  // This empties FPieces and zeroes the column and row counts, so it comes before they are set,
  // and the source must not be the board's own grid.
  FreePieces();
  FColumns = columns;
  FRows = rows;
  FPieces.assign(size_t(std::max(rows, 0)), std::vector<TPiece>(size_t(std::max(columns, 0))));
  // Read at the moment of the load: with NoRotation set, only slot 0 is filled and the sprites of
  // rotations 1 to 3 stay empty.
  const int kinds = NoRotation ? 1 : 4;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      TakeRecord(FPieces[size_t(r)][size_t(c)], pieces[size_t(r)][size_t(c)], c, r, kinds);
}

void TPzCustomJigsawBoard::LoadPieces(const TPieces &pieces, int columns, int rows) {
  TakePieces(pieces, columns, rows);
}

void TPzCustomJigsawBoard::LoadPieces(TPieces &&pieces, int columns, int rows) {
  // A named rvalue reference is an lvalue of non-const type, so TSource is deduced without const
  // and TakeRecord moves the pixels; the overload above deduces a const type and copies.
  TakePieces(pieces, columns, rows);
  // What is left of the records holds no pixels; the caller gets nothing half-moved.
  pieces.clear();
}

void TPzCustomJigsawBoard::FreePieces() {
  ClearHistory();
  FLevels.Clear();
  FKept.Clear();
  FStill.Clear();
  FTableImage.Clear();
  FMaxPieceSide = 0;
  ++FPiecesLoaded;
  FPieces.clear();
  // Piece() indexes the grid without a range check, so an entry left here after the grid is gone
  // would reach outside it.
  FZOrder.clear();
  FColumns = 0;
  FRows = 0;
}

void TPzCustomJigsawBoard::Prepare() {
  TPzAppControlLayerItem::Prepare();
  // Two columns and two rows give (0,0), (0,1), (1,0), (1,1) as column and row, with (0,0) in
  // front. The order is complete before DoPrepared runs.
  FZOrder.clear();
  for (int c = 0; c < FColumns; ++c)
    for (int r = 0; r < FRows; ++r)
      FZOrder.push_back({uint16_t(c), uint16_t(r)});
  DoPrepared();
}

TPzAppControlLayerItem *TPzCustomJigsawBoard::Stop() {
  TPzAppControlLayerItem::Stop();
  if (FTimer)
    FTimer->SetEnabled(false);
  if (FEdgeTimer)
    FEdgeTimer->SetEnabled(false);
  FWon = 0;
  FLost = 0;
  FClickCount = 0;
  // Rotation already names the new position during a turn, so a turn cut short here shows the
  // piece fully turned; an automatic move ends where the piece has got to.
  ResetSelection();
  ClearHistory();
  return this;
}

void TPzCustomJigsawBoard::Pause() {
  TPzAppControlLayerItem::Pause();
  // Paint draws only in the running state, so a change of state becomes visible only with a
  // redraw.
  Invalidate();
}

void TPzCustomJigsawBoard::Resume() {
  TPzAppControlLayerItem::Resume();
  Invalidate();
}

void TPzCustomJigsawBoard::BringToFront(int col, int row) {
  for (size_t i = 0; i < FZOrder.size(); ++i)
    if (FZOrder[i].Col == col && FZOrder[i].Row == row) {
      if (i == 0)
        return;
      const TZPos z = FZOrder[i];
      // Bringing C forward in A B C D gives C A B D. The ranges overlap, so the entries are
      // shifted from the last one down, and the moved entry is saved beforehand because its slot
      // is overwritten. A piece not in the list changes nothing.
      std::move_backward(FZOrder.begin(), FZOrder.begin() + long(i), FZOrder.begin() + long(i) + 1);
      FZOrder[0] = z;
      return;
    }
}

namespace {
// Scans the whole grid on each call, hidden pieces included, so there is no running total to keep
// in step with the flags.
template <class F> int CountIf(const TPieces &pieces, F f) {
  int n = 0;
  for (const auto &row : pieces)
    for (const TPiece &p : row)
      if (f(p))
        ++n;
  return n;
}
} // namespace

int TPzCustomJigsawBoard::GroupCount() const {
  return CountIf(FPieces, [](const TPiece &p) { return p.InGroup != 0; });
}
int TPzCustomJigsawBoard::MarkedCount() const {
  return CountIf(FPieces, [](const TPiece &p) { return p.Marked != 0; });
}
int TPzCustomJigsawBoard::RotatingCount() const {
  return CountIf(FPieces, [](const TPiece &p) { return p.Rotating != 0; });
}
int TPzCustomJigsawBoard::AutoMovingCount() const {
  return CountIf(FPieces, [](const TPiece &p) { return p.AutoMoving != 0; });
}

void TPzCustomJigsawBoard::ClearFlags() {
  for (auto &row : FPieces)
    for (TPiece &p : row) {
      p.Marked = 0;
      p.Rotating = 0;
      p.InGroup = 0;
      p.AutoMoving = 0;
      p.Angle = 0;
    }
}

void TPzCustomJigsawBoard::ResetSelection() {
  // A Left of -1 means there is no band; Paint tests that side for it.
  FBand = {-1, -1, -1, -1};
  ClearFlags();
}

void TPzCustomJigsawBoard::Notify(int32_t wParam, int32_t lParam) {
  SendAppMessage(kAppMessage, wParam, lParam);
}

void TPzCustomJigsawBoard::Paint() {
  if (!Prepared() || State() != kLayerRunning)
    return;
  TBitmap32 *buffer = GR32GraphicEngine().GetBuffer();
  if (!buffer)
    return;
  FLastFrameKept = false;
  if (!FView.Identity() || FView.Ratio() != 1) {
    PaintViewed(*buffer);
    buffer->Changed();
    return;
  }
  // Pieces are drawn in board coordinates shifted by the board's place on the screen;
  // sprites are blended straight from their code strings and pieces outside the buffer
  // cost only the test of their box, so a frame allocates nothing.
  const TRect screen = GetScreenRect();
  const int ox = screen.Left, oy = screen.Top;
  // The first pass draws the still pieces and notes which later passes are needed. Their fixed
  // sequence puts marked pieces over still ones, then turning or held ones, the band, and
  // automatic moves on top, whatever the z-order says.
  bool rotating = false, held = false, marked = false, moving = false;
  for (auto it = FZOrder.rbegin(); it != FZOrder.rend(); ++it) {
    TPiece &p = Piece(it->Col, it->Row);
    // Nothing to do unless the rotation was set from outside the board's turning.
    EnsurePieceSprite(p, p.Rotation);
    rotating |= p.Rotating != 0;
    held |= p.InGroup != 0;
    moving |= p.AutoMoving != 0;
    if (!p.Visible || p.InGroup || p.Rotating || p.AutoMoving)
      continue;
    if (p.Marked)
      marked = true;
    else
      BlendPieceSprite(*buffer, p, ox + p.X, oy + p.Y, 255);
  }
  if (marked)
    for (auto it = FZOrder.rbegin(); it != FZOrder.rend(); ++it) {
      const TPiece &p = Piece(it->Col, it->Row);
      if (p.Visible && p.Marked && !p.InGroup && !p.Rotating && !p.AutoMoving)
        BlendPieceSprite(*buffer, p, ox + p.X, oy + p.Y, 128);
    }
  if (rotating) {
    for (auto &row : FPieces)
      for (TPiece &p : row)
        if (p.Visible && p.Rotating) {
          // Adding 3 modulo 4 steps back a quarter turn: rotation 0 gives 3, and 1 gives 0.
          // DrawTurning cannot make the sprite itself and draws nothing when it is empty.
          EnsurePieceSprite(p, (p.Rotation + 3) & 3);
          DrawTurning(*buffer, p, ox, oy);
        }
  } else if (held) {
    // All shadows go down before the first sprite, otherwise one held piece would cast its shadow
    // onto another.
    for (auto it = FZOrder.rbegin(); it != FZOrder.rend(); ++it) {
      TPiece &p = Piece(it->Col, it->Row);
      if (p.Visible && p.InGroup)
        BlendPieceShadow(*buffer, p, ox + p.X, oy + p.Y, EdgeShade);
    }
    for (auto it = FZOrder.rbegin(); it != FZOrder.rend(); ++it) {
      const TPiece &p = Piece(it->Col, it->Row);
      if (p.Visible && p.InGroup)
        BlendPieceSprite(*buffer, p, ox + p.X, oy + p.Y, 255);
    }
  }
  if (FBand.Left != -1 && FBand.Right != FBand.Left && FBand.Bottom != FBand.Top) {
    // A band dragged left or up has its sides reversed: Left 50 and Right 20 become 20 to 50.
    TRect r{std::min(FBand.Left, FBand.Right), std::min(FBand.Top, FBand.Bottom),
            std::max(FBand.Left, FBand.Right), std::max(FBand.Top, FBand.Bottom)};
    r.Left += ox;
    r.Right += ox;
    r.Top += oy;
    r.Bottom += oy;
    GraphicEngine().FillBox(r, 255, 64);
  }
  if (moving)
    for (auto it = FZOrder.rbegin(); it != FZOrder.rend(); ++it) {
      const TPiece &p = Piece(it->Col, it->Row);
      if (p.Visible && p.AutoMoving)
        BlendPieceSprite(*buffer, p, ox + p.X, oy + p.Y, p.Marked ? 128 : 255);
    }
  buffer->Changed();
}

void TPzCustomJigsawBoard::DrawTurning(TBitmap32 &buffer, const TPiece &p, int offX, int offY) {
  // The sprite of the rotation the piece turns from, turned by Angle about the pivot on a
  // transparent canvas three times its size whose middle cell is the sprite's place.
  const int prev = (p.Rotation + 3) & 3;
  const std::vector<uint8_t> &sprite = p.Sprites[size_t(prev)];
  const int w = p.RotatedWidth(prev), h = p.RotatedHeight(prev);
  if (sprite.empty() || w <= 0 || h <= 0)
    return;
  if (FRotWork.Width() != w || FRotWork.Height() != h)
    FRotWork.SetSize(w, h);
  const size_t n = size_t(w) * size_t(h);
  // The decoder answers bytes, four to a pixel. For 1200 pixels and 4000 bytes written, the last
  // 200 pixels are made transparent, since the bitmap may still hold an earlier piece.
  const size_t written = TRLE::DecodeInto(sprite.data(), sprite.size(), FRotWork.Bits(), n) / 4;
  std::fill(FRotWork.Bits() + written, FRotWork.Bits() + n, TColor32(0));
  FRotWork.DrawMode = TDrawMode::dmBlend;
  FRotWork.MasterAlpha = 255;
  FRotWork.Resampler = TResamplerKind::rkLinear;
  if (FRotCanvas.Width() != 3 * w || FRotCanvas.Height() != 3 * h)
    FRotCanvas.SetSize(3 * w, 3 * h);
  else
    FRotCanvas.Clear(0);
  // The pivot is given in canvas coordinates because the shift comes first: a 40 by 30 sprite with
  // pivot (20, 15) moves to (40, 30) and turns about (60, 45).
  FTransform.Clear();
  FTransform.Translate(w, h);
  FTransform.Rotate(w + p.PivotX, h + p.PivotY, p.Angle);
  // Every canvas pixel whose centre maps back inside the sprite takes the bilinear sample
  // there (what drawing through the transformation gives on a transparent canvas), done
  // here so that a frame of the animation allocates nothing.
  if (!FTransform.Invertible())
    return;
  // Going from canvas back to sprite gives each covered pixel a sample; mapping sprite pixels
  // forward would leave holes.
  const TAffineMatrix inv = FTransform.InverseMatrix();
  for (int cy = 0; cy < FRotCanvas.Height(); ++cy) {
    TColor32 *line = FRotCanvas.ScanLine(cy);
    const double yc = cy + 0.5;
    for (int cx = 0; cx < FRotCanvas.Width(); ++cx) {
      // Half a pixel is added to map pixel centres and taken off again for sampling. With w = 40
      // and angle 0, cx = 40 gives u = 0.5 and samples column 0 exactly.
      const double xc = cx + 0.5;
      const double u = inv.A * xc + inv.C * yc + inv.E, v = inv.B * xc + inv.D * yc + inv.F;
      if (u >= 0 && u < w && v >= 0 && v < h)
        line[cx] = FRotWork.PixelFS(float(u - 0.5), float(v - 0.5));
    }
  }
  FRotCanvas.DrawMode = TDrawMode::dmBlend;
  FRotCanvas.MasterAlpha = 255;
  // The canvas starts one sprite size left of and above the piece, so its middle cell lands on the
  // piece. Through the view, X = 100, w = 40, PanX = 10 and zoom 0.5 give 25 device pixels from
  // offX.
  if (FView.Identity() && FView.Ratio() == 1)
    buffer.Draw(offX + p.X - w, offY + p.Y - h, FRotCanvas);
  else
    FScaled.Image(buffer, FRotCanvas.Bits(), FRotCanvas.Width(), FRotCanvas.Height(),
                  offX + (p.X - w - FView.PanX()) * FView.Zoom(), offY + (p.Y - h - FView.PanY()) * FView.Zoom(),
                  FView.Zoom());
}
