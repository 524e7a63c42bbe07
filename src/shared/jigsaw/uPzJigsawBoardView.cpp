// The board seen through its view: drawing at a pixel ratio, zoom and pan, and the input
// that zooms and pans (wheel, pinch, keys, the middle button, Space and the left button).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "uPzBitmap32.h"
#include "uPzGR32GraphicEngine.h"
#include "uPzGUIInput.h"
#include "uPzJigsawBoard.h"
#include "uPzPieceDraw.h"
#include "upz_blur_shadow.h"

namespace {

/// One step of the keys, the wheel and the popup's zoom.
constexpr double kZoomStep = 1.25;

/// A drag that comes within this many logical pixels of the board's edge, or beyond it,
/// moves the view up to kEdgeStep logical pixels a tick of kEdgeTick ms, faster nearer.
constexpr int kEdgeZone = 32;
constexpr int kEdgeStep = 24;
constexpr uint32_t kEdgeTick = 30;

/// Virtual keys: + (main keyboard and keypad), - (both), 0 (both).
constexpr uint16_t kVkPlus = 187, kVkPadPlus = 107;
constexpr uint16_t kVkMinus = 189, kVkPadMinus = 109;
constexpr uint16_t kVkZero = '0', kVkPadZero = 96;

} // namespace

bool TPzCustomJigsawBoard::Viewed(TPiece &p, const TRect &seen, double ox, double oy, int level, uint8_t masterAlpha,
                                  TViewedSprite &out) {
  const int k = p.Rotation & 3, w = p.RotatedWidth(k), h = p.RotatedHeight(k);
  if (p.X >= seen.Right || p.Y >= seen.Bottom || p.X + w <= seen.Left || p.Y + h <= seen.Top)
    return false;
  const double zoom = FView.Zoom();
  out.X = ox + (p.X - FView.PanX()) * zoom;
  out.Y = oy + (p.Y - FView.PanY()) * zoom;
  out.Alpha = masterAlpha;
  if (level == 0) {
    const std::vector<uint8_t> &sprite = p.Sprites[size_t(k)];
    out.Code = sprite.data();
    out.CodeBytes = uint32_t(sprite.size());
    out.Pixels = nullptr;
    out.Width = w;
    out.Height = h;
    return !sprite.empty();
  }
  const TPieceLevel *copy = FLevels.Level(size_t(p.Row) * size_t(FColumns) + size_t(p.Col), p, k, level);
  if (!copy)
    return false;
  out.Code = nullptr;
  out.Pixels = copy->Pixels.data();
  out.Width = copy->Width;
  out.Height = copy->Height;
  return true;
}

void TPzCustomJigsawBoard::DrawSprite(TBitmap32 &buffer, const TViewedSprite &s, double scale) {
  if (s.Pixels)
    FScaled.Image(buffer, s.Pixels, s.Width, s.Height, s.X, s.Y, scale, s.Alpha);
  else
    FScaled.Coded(buffer, s.Code, s.CodeBytes, s.Width, s.Height, s.X, s.Y, scale, s.Alpha);
}

void TPzCustomJigsawBoard::DrawViewed(TBitmap32 &buffer, TPiece &p, const TRect &seen, double ox, double oy,
                                      int level, uint8_t masterAlpha) {
  TViewedSprite s;
  if (Viewed(p, seen, ox, oy, level, masterAlpha, s))
    DrawSprite(buffer, s, FView.Zoom() * double(1 << level));
}

void TPzCustomJigsawBoard::PaintViewed(TBitmap32 &buffer) {
  // The board's place on the buffer in device pixels; nothing is drawn outside it.
  const TRect screen = GetScreenRect();
  const double ratio = FView.Ratio(), zoom = FView.Zoom();
  const double ox = std::round(screen.Left * ratio), oy = std::round(screen.Top * ratio);
  const TRect saved = buffer.ClipRect;
  const TRect area = IntersectRect(saved, Bounds(int(ox), int(oy), FView.DeviceWidth(), FView.DeviceHeight()));
  // Zoomed out, pieces are drawn from their smaller copies: the one that still has a
  // pixel for every device pixel, so no detail the screen could show is lost.
  const int level = LevelForZoom(zoom);
  const TRect seen = FView.VisibleTable();
  // The shadow's offset is logical: table pixels at the ratio the pieces were cut at.
  const int shadowShift = int(std::lround(kShadowOffset * TableRatio));
  // The device rows of a piece's drawing lying shift table pixels right of and below it.
  const auto pieceRows = [&](int shift) {
    return [this, oy, zoom, shift](const TPiece *p) {
      const double y0 = oy + (p->Y + shift - FView.PanY()) * zoom;
      return std::pair(y0, y0 + p->RotatedHeight() * zoom);
    };
  };
  const auto inView = [&seen](const TPiece &p, int shift) {
    const int x = p.X + shift, y = p.Y + shift;
    return x < seen.Right && y < seen.Bottom && x + p.RotatedWidth() > seen.Left && y + p.RotatedHeight() > seen.Top;
  };
  // The pieces of each pass, back to front.
  std::vector<TPiece *> &settled = FDrawLists[0], &marked = FDrawLists[1], &held = FDrawLists[2],
                        &moving = FDrawLists[3];
  for (std::vector<TPiece *> &list : FDrawLists)
    list.clear();
  bool rotating = false;
  for (auto it = FZOrder.rbegin(); it != FZOrder.rend(); ++it) {
    TPiece &p = Piece(it->Col, it->Row);
    EnsurePieceSprite(p, p.Rotation);
    rotating |= p.Rotating != 0;
    // The still pieces all: drawing skips those out of view, and the image of the table
    // and the changes since the kept frame do not change with the view.
    if (!p.Visible || p.Rotating)
      continue;
    if (p.InGroup) {
      if (inView(p, 0) || inView(p, shadowShift))
        held.push_back(&p);
    } else if (p.AutoMoving) {
      if (inView(p, 0))
        moving.push_back(&p);
    } else if (p.Marked)
      marked.push_back(&p);
    else
      settled.push_back(&p);
  }
  // The pieces lying still: drawn, or taken from the frame kept when nothing under it
  // changed, mended where some of them changed.
  const bool keep = settled.size() + marked.size() >= size_t(KeepFrameFrom) && area.Right > area.Left &&
                    area.Bottom > area.Top;
  FLastFrameKept = FLastFramePatched = false;
  // Zoomed out on a huge table, the still pieces are one image of the table.
  const bool tableImage = level >= 1 && settled.size() + marked.size() >= size_t(TableImageFrom);
  if (keep || tableImage)
    StillPlaces();
  if (tableImage)
    FTableImage.Update(level, FView.TableWidth(), FView.TableHeight(), MaxPieceSide(), FStillNow, FStillPieces);
  // The still pieces drawn inside clip: those on the part of the table it shows, or the
  // table's image.
  const auto drawStill = [&](const TRect &clip) {
    if (tableImage) {
      buffer.ClipRect = clip;
      const double origin = FTableImage.Origin();
      FScaled.Image(buffer, FTableImage.Pixels(), FTableImage.Width(), FTableImage.Height(),
                    ox + (origin - FView.PanX()) * zoom, oy + (origin - FView.PanY()) * zoom,
                    zoom * double(1 << level));
      buffer.ClipRect = area;
    } else if (clip == area) {
      DrawStill(buffer, area, seen, ox, oy, level);
    } else {
      buffer.ClipRect = clip;
      const TFloatPoint a = FView.DeviceToTable(clip.Left - ox, clip.Top - oy);
      const TFloatPoint b = FView.DeviceToTable(clip.Right - ox, clip.Bottom - oy);
      const TRect part{int(std::floor(a.X)) - 1, int(std::floor(a.Y)) - 1, int(std::ceil(b.X)) + 1,
                       int(std::ceil(b.Y)) + 1};
      for (TPiece *p : settled)
        DrawViewed(buffer, *p, part, ox, oy, level, 255);
      for (TPiece *p : marked)
        DrawViewed(buffer, *p, part, ox, oy, level, 128);
      buffer.ClipRect = area;
    }
  };
  if (keep) {
    const uint64_t key = StillKey(area, level);
    if (FKept.Matches(buffer, area, key) && PatchRects(FStill.Compare(FStillNow), area, ox, oy)) {
      FKept.Show(buffer);
      for (const TRect &patch : FPatches) {
        FKept.Uncover(buffer, patch);
        drawStill(patch);
        FKept.Update(buffer, patch);
      }
      FLastFrameKept = FPatches.empty();
      FLastFramePatched = !FPatches.empty();
    } else if (key != FLastStillKey) {
      // The view has just changed (a step of a zoom or a pan, likely one of several): the
      // frame is kept once it is shown a second time. What is kept stays for a view that
      // comes back.
      drawStill(area);
    } else {
      FStill.Record(FStillNow);
      FKept.KeepUnder(buffer, area);
      drawStill(area);
      FKept.KeepOver(buffer, area, key);
    }
    FLastStillKey = key;
  } else {
    drawStill(area);
    if (!FKept.Empty()) {
      FKept.Clear();
      FStill.Clear();
    }
  }
  if (rotating) {
    buffer.ClipRect = area;
    for (auto &row : FPieces)
      for (TPiece &p : row)
        if (p.Visible && p.Rotating) {
          EnsurePieceSprite(p, (p.Rotation + 3) & 3);
          DrawTurning(buffer, p, int(ox), int(oy));
        }
  } else if (!held.empty()) {
    // The shadows of the held group, then the group in front of them.
    const uint8_t grey = ShadowGrey(EdgeShade);
    const TColor32 rgb = Color32(grey, grey, grey, 0);
    DrawBanded(buffer, area, held, pieceRows(shadowShift), [&](TPiece *piece) {
      TPiece &p = *piece;
      const int k = p.Rotation & 3, w = p.RotatedWidth(k), h = p.RotatedHeight(k);
      EnsurePieceShadow(p, k, EdgeShade, TableRatio);
      const std::vector<uint8_t> &shadow = p.Shadows[size_t(k)];
      if (shadow.size() >= size_t(w) * size_t(h))
        FScaled.Shadow(buffer, shadow.data(), w, h, ox + (p.X + shadowShift - FView.PanX()) * zoom,
                       oy + (p.Y + shadowShift - FView.PanY()) * zoom, zoom, rgb);
    });
    DrawBanded(buffer, area, held, pieceRows(0), [&](TPiece *p) { DrawViewed(buffer, *p, seen, ox, oy, level, 255); });
  }
  buffer.ClipRect = area;
  if (FBand.Left != -1 && FBand.Right != FBand.Left && FBand.Bottom != FBand.Top) {
    const auto device = [&](int tx, int ty) {
      return TPoint{int(std::lround(ox + (tx - FView.PanX()) * zoom)), int(std::lround(oy + (ty - FView.PanY()) * zoom))};
    };
    const TPoint a = device(std::min(FBand.Left, FBand.Right), std::min(FBand.Top, FBand.Bottom));
    const TPoint b = device(std::max(FBand.Left, FBand.Right), std::max(FBand.Top, FBand.Bottom));
    const TColor32 c = Color32(TColor(255));
    buffer.FrameRectS({a.X, a.Y, b.X, b.Y}, c);
    buffer.FillRectTS({a.X + 1, a.Y + 1, b.X - 1, b.Y - 1}, (c & 0x00FFFFFFu) | (TColor32(64) << 24));
  }
  DrawBanded(buffer, area, moving, pieceRows(0),
             [&](TPiece *p) { DrawViewed(buffer, *p, seen, ox, oy, level, p->Marked ? 128 : 255); });
  buffer.ClipRect = saved;
}

uint64_t TPzCustomJigsawBoard::StillKey(const TRect &area, int level) const {
  // A hash of what places the still pieces' pixels: the pieces loaded, the view, the
  // area and the level of their copies.
  uint64_t h = 0x243F6A8885A308D3ull;
  const auto mix = [&h](uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  };
  const auto mixDouble = [&mix](double d) {
    uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    mix(v);
  };
  mix(FPiecesLoaded);
  mixDouble(FView.Zoom());
  mixDouble(FView.PanX());
  mixDouble(FView.PanY());
  mix(uint64_t(uint32_t(area.Left)) | uint64_t(uint32_t(area.Top)) << 32);
  mix(uint64_t(uint32_t(area.Right)) | uint64_t(uint32_t(area.Bottom)) << 32);
  mix(uint64_t(level));
  return h;
}

void TPzCustomJigsawBoard::StillPlaces() {
  FStillNow.clear();
  FStillPieces.clear();
  for (uint8_t pass = 0; pass < 2; ++pass)
    for (const TPiece *p : FDrawLists[pass]) {
      FStillPieces.push_back(p);
      const int k = p->Rotation & 3;
      FStillNow.push_back({uint32_t(p->Row) * uint32_t(FColumns) + uint32_t(p->Col),
                           Bounds(p->X, p->Y, p->RotatedWidth(k), p->RotatedHeight(k)), uint8_t(k), pass});
    }
}

int TPzCustomJigsawBoard::MaxPieceSide() {
  if (FMaxPieceSide == 0)
    for (const auto &row : FPieces)
      for (const TPiece &p : row)
        FMaxPieceSide = std::max({FMaxPieceSide, int(p.Width), int(p.Height)});
  return FMaxPieceSide;
}

bool TPzCustomJigsawBoard::PatchRects(const std::vector<TRect> &changed, const TRect &area, double ox, double oy) {
  // Each changed table rectangle as the device pixels it may touch (a pixel is drawn when
  // its centre lies on a piece), with a pixel to spare; worth it while they cover a
  // small part of the area.
  FPatches.clear();
  long long pixels = 0;
  for (const TRect &r : changed) {
    const TFloatPoint a = FView.TableToDevice(r.Left, r.Top), b = FView.TableToDevice(r.Right, r.Bottom);
    const TRect d = IntersectRect(area, {int(std::floor(ox + a.X)) - 1, int(std::floor(oy + a.Y)) - 1,
                                         int(std::ceil(ox + b.X)) + 1, int(std::ceil(oy + b.Y)) + 1});
    if (d.IsEmpty())
      continue;
    FPatches.push_back(d);
    pixels += (long long)d.Width() * d.Height();
  }
  return pixels * 4 <= (long long)area.Width() * area.Height();
}

void TPzCustomJigsawBoard::DrawStill(TBitmap32 &buffer, const TRect &area, const TRect &seen, double ox, double oy,
                                     int level) {
  // Where and from what each piece is drawn, found in one pass over the pieces (their
  // records lie all over memory) before the bands draw from these few bytes each.
  FViewed.clear();
  for (uint8_t pass = 0; pass < 2; ++pass)
    for (TPiece *p : FDrawLists[pass]) {
      TViewedSprite s;
      if (Viewed(*p, seen, ox, oy, level, pass == 0 ? 255 : 128, s))
        FViewed.push_back(s);
    }
  const double scale = FView.Zoom() * double(1 << level);
  DrawBanded(
      buffer, area, FViewed, [scale](const TViewedSprite &s) { return std::pair(s.Y, s.Y + s.Height * scale); },
      [&](const TViewedSprite &s) { DrawSprite(buffer, s, scale); });
}

template <class TItem, class TRows, class TDraw>
void TPzCustomJigsawBoard::DrawBanded(TBitmap32 &buffer, const TRect &area, const std::vector<TItem> &items,
                                      TRows rows, TDraw draw) {
  // A frame of many pieces spread over a large buffer is drawn a band of rows at a time,
  // each band's pieces in their order: the rows being blended stay in the caches instead
  // of every piece's rows being fetched from memory. The pixels are the same.
  constexpr int kBandRows = 32;
  if (items.empty() || area.Right <= area.Left || area.Bottom <= area.Top)
    return;
  const int bands = (area.Bottom - area.Top + kBandRows - 1) / kBandRows;
  const auto range = [&](const TItem &item, int &b0, int &b1) {
    const auto [y0, y1] = rows(item);
    b0 = std::max(0, int(std::floor((y0 - area.Top) / kBandRows)));
    b1 = std::min(bands - 1, int(std::floor((y1 - area.Top) / kBandRows)));
  };
  FBandStarts.assign(size_t(bands) + 1, 0);
  for (const TItem &item : items) {
    int b0, b1;
    range(item, b0, b1);
    for (int b = b0; b <= b1; ++b)
      ++FBandStarts[size_t(b) + 1];
  }
  for (size_t b = 1; b < FBandStarts.size(); ++b)
    FBandStarts[b] += FBandStarts[b - 1];
  FBandItems.resize(FBandStarts.back());
  FBandFill.assign(FBandStarts.begin(), FBandStarts.end() - 1);
  for (size_t i = 0; i < items.size(); ++i) {
    int b0, b1;
    range(items[i], b0, b1);
    for (int b = b0; b <= b1; ++b)
      FBandItems[FBandFill[size_t(b)]++] = uint32_t(i);
  }
  // Many pieces cover most of each band: its rows are asked for from memory at once.
  const bool prefetch = items.size() >= size_t(bands) * 16;
  for (int b = 0; b < bands; ++b) {
    const int top = area.Top + b * kBandRows;
    for (int y = top, end = std::min(top + kBandRows, area.Bottom); prefetch && y < end; ++y) {
      const char *line = reinterpret_cast<const char *>(buffer.ScanLine(y) + area.Left);
      for (const char *lineEnd = line + size_t(area.Right - area.Left) * sizeof(TColor32); line < lineEnd; line += 64)
        __builtin_prefetch(line, 1, 3);
    }
    buffer.ClipRect = {area.Left, top, area.Right, std::min(top + kBandRows, area.Bottom)};
    for (uint32_t i = FBandStarts[size_t(b)]; i < FBandStarts[size_t(b) + 1]; ++i)
      draw(items[FBandItems[i]]);
  }
  buffer.ClipRect = area;
}

TRect TPzCustomJigsawBoard::LogicalRectToTable(const TRect &r) const {
  const TPoint a = FView.LogicalToTable(r.Left, r.Top), b = FView.LogicalToTable(r.Right, r.Bottom);
  return {a.X, a.Y, b.X, b.Y};
}

bool TPzCustomJigsawBoard::CanPan() const {
  const TRect seen = FView.VisibleTable();
  return seen.Left > 0 || seen.Top > 0 || seen.Right < FView.TableWidth() || seen.Bottom < FView.TableHeight();
}

void TPzCustomJigsawBoard::ViewChanged() {
  // The table point under the pointer has changed: what the pointer holds moves with it.
  const TPoint at = FView.LogicalToTable(FPointer.X, FPointer.Y);
  if (GroupCount() > 0 && RotatingCount() == 0) {
    const int dx = at.X - FAnchor.X, dy = at.Y - FAnchor.Y;
    for (auto &row : FPieces)
      for (TPiece &p : row)
        if (p.InGroup) {
          p.X += dx;
          p.Y += dy;
        }
    FAnchor = at;
  } else if (FBand.Left != -1) {
    FBand.Right = at.X;
    FBand.Bottom = at.Y;
  }
  Invalidate();
}

void TPzCustomJigsawBoard::ZoomAt(double factor, int x, int y) {
  SyncView();
  FView.ZoomAbout(factor, x * FView.Ratio(), y * FView.Ratio());
  ViewChanged();
}

void TPzCustomJigsawBoard::ZoomIn() {
  const TPoint at = FPointerOver ? FPointer : TPoint{Width() / 2, Height() / 2};
  ZoomAt(kZoomStep, at.X, at.Y);
}

void TPzCustomJigsawBoard::ZoomOut() {
  const TPoint at = FPointerOver ? FPointer : TPoint{Width() / 2, Height() / 2};
  ZoomAt(1 / kZoomStep, at.X, at.Y);
}

void TPzCustomJigsawBoard::ShowWholeTable() {
  SyncView();
  FView.FitAll();
  ViewChanged();
}

void TPzCustomJigsawBoard::PanView(int dx, int dy) {
  FView.PanBy(dx * FView.Ratio(), dy * FView.Ratio());
  ViewChanged();
}

TPoint TPzCustomJigsawBoard::EdgePanStep() const {
  // Toward the edge the pointer is near: the table moves the other way.
  const auto step = [](int at, int size) {
    if (at < kEdgeZone)
      return kEdgeStep * (kEdgeZone - std::max(at, 0)) / kEdgeZone + 1;
    if (at >= size - kEdgeZone)
      return -(kEdgeStep * (kEdgeZone - std::max(size - 1 - at, 0)) / kEdgeZone + 1);
    return 0;
  };
  const TPoint s{step(FPointer.X, Width()), step(FPointer.Y, Height())};
  if ((s.X == 0 && s.Y == 0) || State() != kLayerRunning || FPanning)
    return {0, 0};
  const bool dragging = FBand.Left != -1 || (GroupCount() > 0 && RotatingCount() == 0);
  return dragging ? s : TPoint{0, 0};
}

void TPzCustomJigsawBoard::FollowEdge() {
  // A view of the whole table never moves (and counting the held pieces is not free).
  const TPoint step = CanPan() ? EdgePanStep() : TPoint{0, 0};
  const bool pan = step.X != 0 || step.Y != 0;
  if (!pan) {
    if (FEdgeTimer)
      FEdgeTimer->SetEnabled(false);
    return;
  }
  if (!FEdgeTimer) {
    FEdgeTimer = std::make_unique<TPzThreadTimer>();
    FEdgeTimer->SetInterval(kEdgeTick);
    FEdgeTimer->OnTimer = [this](TPzCustomThreadTimer &) { EdgeTick(); };
  }
  if (!FEdgeTimer->Enabled())
    FEdgeTimer->SetEnabled(true);
}

void TPzCustomJigsawBoard::EdgeTick() {
  const TPoint step = EdgePanStep();
  const double x = FView.PanX(), y = FView.PanY();
  if (step.X != 0 || step.Y != 0)
    PanView(step.X, step.Y);
  // Nothing to follow, or the table's edge is in view.
  if (FView.PanX() == x && FView.PanY() == y)
    FEdgeTimer->SetEnabled(false);
}

bool TPzCustomJigsawBoard::ViewKey(uint16_t key, TShiftState shift) {
  if (State() != kLayerRunning || (shift & ssAlt))
    return false;
  if (key == kVkPlus || key == kVkPadPlus)
    ZoomIn();
  else if (key == kVkMinus || key == kVkPadMinus)
    ZoomOut();
  else if ((key == kVkZero || key == kVkPadZero) && !(shift & ssCtrl))
    ShowWholeTable();
  else
    return false;
  return true;
}

bool TPzCustomJigsawBoard::ViewMouse(TPoint point, uint8_t kind, uint8_t button, uint8_t shift) {
  if (kind == kGUIMouseLeft) {
    FPointerOver = false;
    FSpaceHeld = false;
    return false;
  }
  if (kind != kGUIMouseDown && kind != kGUIMouseUp && kind != kGUIMouseMove && kind != kGUIMouseWheel &&
      kind != kGUIMousePinch)
    return false;
  FPointer = point;
  FPointerOver = point.X >= 0 && point.Y >= 0 && point.X < Width() && point.Y < Height();
  switch (kind) {
  case kGUIMouseWheel:
    if (State() != kLayerRunning)
      return true;
    if (shift & kGUICtrl) {
      if (button == kGUIWheelUp || button == kGUIWheelDown)
        ZoomAt(button == kGUIWheelUp ? kZoomStep : 1 / kZoomStep, point.X, point.Y);
    } else if (CanPan()) {
      // Without Ctrl the wheel moves the view a tenth of the board a step, sideways with
      // Shift; a view of the whole table does not move.
      const bool sideways = button == kGUIWheelLeft || button == kGUIWheelRight || (shift & kGUIShift);
      const int sign = (button == kGUIWheelUp || button == kGUIWheelLeft) ? 1 : -1;
      if (sideways)
        PanView(sign * std::max(Width() / 10, 1), 0);
      else
        PanView(0, sign * std::max(Height() / 10, 1));
    }
    return true;
  case kGUIMousePinch:
    if (State() == kLayerRunning)
      ZoomAt(std::exp((int(button) - 128) / 100.0), point.X, point.Y);
    return true;
  case kGUIMouseDown:
    if (((shift & kGUIMiddle) || (button == kGUIButtonLeft && FSpaceHeld)) && CanPan() &&
        State() == kLayerRunning && GroupCount() == 0 && !Busy()) {
      FPanning = true;
      FPanFrom = point;
      return true;
    }
    return false;
  case kGUIMouseMove:
    if (!FPanning)
      return false;
    if (!(shift & kGUIMiddle) && button != kGUIButtonLeft) {
      FPanning = false; // the button went up elsewhere
      return true;
    }
    if (point.X != FPanFrom.X || point.Y != FPanFrom.Y) {
      const TPoint from = FPanFrom;
      FPanFrom = point;
      PanView(point.X - from.X, point.Y - from.Y);
    }
    return true;
  default: // kGUIMouseUp
    if (!FPanning)
      return false;
    FPanning = false;
    return true;
  }
}
