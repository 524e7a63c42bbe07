/*
 * Draws skins, text, pictures and boxes into the buffer of a host paint box, turning the callers'
 * logical coordinates into device pixels. CreateControl has to come first: without a paint box the
 * drawing calls do nothing and the size queries answer 0. Changes of size and of pixel ratio both
 * end in SizeBuffer, which fits the buffer to the device size and clears it, so the content must
 * be drawn again afterwards. MakeDropShadow works on plain bitmaps and gives DrawSkinFrame its
 * shadow.
 */
#include "uPzGR32GraphicEngine.h"

#include <algorithm>

#include "uPzExceptions.h"
#include "uPzPixelRatio.h"
#include "uPzScaledPartCache.h"
#include "uPzSkinEngine.h"

const TPzClassInfo &TPzGR32GraphicEngine::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzGR32GraphicEngine, TPzCustomGraphicEngine>("TPzGR32GraphicEngine");
  return info;
}

TPzGR32GraphicEngine::TPzGR32GraphicEngine() : FScaledPictures(std::make_unique<TPzScaledPictureCache>()) {}
TPzGR32GraphicEngine::~TPzGR32GraphicEngine() = default;

TPzGR32GraphicEngine &GR32GraphicEngine() {
  static TPzGR32GraphicEngine engine;
  return engine;
}

// Hands out the same single instance as GR32GraphicEngine, built on the first call of either
// function.
TPzCustomGraphicEngine &GraphicEngine() { return GR32GraphicEngine(); }

int TPzGR32GraphicEngine::GetHeight() const { return FPaintBox ? FPaintBox->BoundsRect().Height() : 0; }
int TPzGR32GraphicEngine::GetWidth() const { return FPaintBox ? FPaintBox->BoundsRect().Width() : 0; }
int TPzGR32GraphicEngine::GetLeft() const { return FPaintBox ? FPaintBox->BoundsRect().Left : 0; }
int TPzGR32GraphicEngine::GetTop() const { return FPaintBox ? FPaintBox->BoundsRect().Top : 0; }

TAlign TPzGR32GraphicEngine::GetAlign() const {
  return FPaintBox ? FPaintBox->Align() : TAlign::alNone;
}

void TPzGR32GraphicEngine::SetAlign(TAlign align) {
  if (FPaintBox)
    FPaintBox->SetAlign(align);
}

void TPzGR32GraphicEngine::SetPopupMenu(IPopupMenu *menu) {
  // The base gets the menu even without a paint box; CreateControl passes the stored one on later.
  TPzCustomGraphicEngine::SetPopupMenu(menu);
  if (FPaintBox)
    FPaintBox->SetPopupMenu(menu);
}

int TPzGR32GraphicEngine::GetClientHeight() const { return FPaintBox ? FPaintBox->ClientHeight() : 0; }
int TPzGR32GraphicEngine::GetClientWidth() const { return FPaintBox ? FPaintBox->ClientWidth() : 0; }

void TPzGR32GraphicEngine::SetClientHeight(int value) {
  if (FPaintBox)
    FPaintBox->SetClientHeight(value);
}

void TPzGR32GraphicEngine::SetClientWidth(int value) {
  if (FPaintBox)
    FPaintBox->SetClientWidth(value);
}

void TPzGR32GraphicEngine::Flush() {
  if (FPaintBox)
    FPaintBox->Invalidate();
}

void TPzGR32GraphicEngine::CreateControl(THostWidget *parent) {
  // A second call keeps the existing paint box and ignores the new parent.
  if (FPaintBox)
    return;
  const auto &factory = HostServices().CreatePaintBox;
  // Thrown before anything has changed, so the call can be repeated once a factory is installed.
  if (!factory)
    throw Exception("No paint box factory installed (gui\\uPzGR32GraphicEngine)");
  FPaintBox.reset(factory(parent));
  if (!FPaintBox)
    throw Exception("The paint box could not be created (gui\\uPzGR32GraphicEngine)");
  FPaintBox->Buffer().Resampler = TResamplerKind::rkLinear;
  FPaintBox->SetPopupMenu(PopupMenu());
  // FControl only points at the box that FPaintBox owns, which is why FreeControl has to clear
  // both.
  FControl = FPaintBox.get();
  // Takes over the box's ratio through the base, without the SizeBuffer call that the override may
  // add.
  TPzCustomGraphicEngine::SetPixelRatio(FPaintBox->PixelRatio());
  // The outer handler runs last, so it finds the buffer already fitted, and it gets the stored
  // ratio rather than the reported one.
  FPaintBox->OnPixelRatioChange = [this](double ratio) {
    SetPixelRatio(ratio);
    if (OnPixelRatioChange)
      OnPixelRatioChange(PixelRatio());
  };
}

void TPzGR32GraphicEngine::FreeControl() {
  FScaledPictures->Clear();
  FPaintBox.reset();
  FControl = nullptr;
}

void TPzGR32GraphicEngine::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size returns early and so keeps the buffer's content, which SizeBuffer would
  // clear.
  if (width == GetWidth() && height == GetHeight())
    return;
  TPzCustomGraphicEngine::SetSize(width, height);
  if (!FPaintBox)
    return;
  const TRect bounds = FPaintBox->BoundsRect();
  FPaintBox->SetBounds(bounds.Left, bounds.Top, width, height);
  // Has to follow SetBounds, because the buffer size is worked out from the box's bounds.
  SizeBuffer();
}

void TPzGR32GraphicEngine::SizeBuffer() {
  TBitmap32 &buffer = FPaintBox->Buffer();
  const TRect bounds = FPaintBox->BoundsRect();
  const int w = DevicePixels(bounds.Width(), PixelRatio());
  const int h = DevicePixels(bounds.Height(), PixelRatio());
  buffer.SetSize(w, h);
  buffer.DrawMode = TDrawMode::dmBlend;
  buffer.FillRect(0, 0, w, h, Color32(clAppWorkSpace));
}

void TPzGR32GraphicEngine::SetPixelRatio(double ratio) {
  const double old = PixelRatio();
  TPzCustomGraphicEngine::SetPixelRatio(ratio);
  // Compares the stored ratios, so a call that leaves the stored value as it was does not wipe the
  // buffer.
  if (FPaintBox && PixelRatio() != old)
    SizeBuffer();
}

void TPzGR32GraphicEngine::SetPosition(int left, int top) {
  if (!FPaintBox)
    return;
  // Moving keeps the size, so the buffer needs no refitting.
  const TRect bounds = FPaintBox->BoundsRect();
  FPaintBox->SetBounds(left, top, bounds.Width(), bounds.Height());
}

void TPzGR32GraphicEngine::SetBackgroundColor(TColor color) {
  if (!FPaintBox)
    return;
  FPaintBox->SetBrushColor(color);
  TBitmap32 &buffer = FPaintBox->Buffer();
  buffer.FillRectS(buffer.BoundsRect(), Color32(clBtnFace));
}

// Works on a copy of the frame with offset extra pixels at the right and bottom, in three passes:
// black becomes empty, the shadow area is marked in half-transparent black, and an average over
// the neighbours turns the black pixels grey. Colour 0 is the marker throughout, so a frame must
// not use pure black where it wants to keep a pixel.
void MakeDropShadow(const TBitmap32 &frame, TBitmap32 &shadowed, int offset, int radius) {
  const int kOffset = std::max(offset, 0);
  const int r = std::max(radius, 1);
  // Counts the centre pixel although the sum below leaves it out: radius 1 divides by 9 with 8
  // neighbours, which thins the shadow slightly.
  const int window = (2 * r + 1) * (2 * r + 1);
  TBitmap32 &s = shadowed;
  s.SetSize(frame.Width() + kOffset, frame.Height() + kOffset);
  for (int y = 0; y < frame.Height(); ++y)
    std::copy_n(frame.ScanLine(y), frame.Width(), s.ScanLine(y));
  const int w = s.Width(), h = s.Height();
  const auto rgb = [](TColor32 c) { return c & 0x00FFFFFFu; };
  // The test ignores alpha, so opaque black becomes a hole just like a transparent pixel.
  for (int y = 0; y < h; ++y)
    for (TColor32 *p = s.ScanLine(y), *end = p + w; p != end; ++p)
      if (rgb(*p) == 0)
        *p = 0;
  // Mark where the shadow falls: below and right of opaque pixels, where nothing is.
  for (int y = 0; y + kOffset < h; ++y)
    for (int x = 0; x + kOffset < w; ++x)
      if (AlphaComponent(s.Pixel(x, y)) == 255 &&
          AlphaComponent(s.Pixel(x + kOffset, y + kOffset)) == 0)
        s.SetPixel(x + kOffset, y + kOffset, Color32(0, 0, 0, 127));
  // Soften in place, top to bottom: earlier results feed later pixels.
  s.DrawMode = TDrawMode::dmBlend;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Leaves the frame's own pixels sharp; empty and marked pixels both have colour 0 and go on.
      if (rgb(s.Pixel(x, y)) != 0)
        continue;
      int sum = 0;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
          if (dx || dy)
            sum += AlphaComponent(s.PixelS(x + dx, y + dy));
      // Adding half the window rounds to nearest: eight neighbours of alpha 127 give (1016 + 4) /
      // 9 = 113. A pixel with only empty neighbours gets alpha 0 and stays invisible.
      s.SetPixel(x, y, Color32(96, 96, 96, uint8_t((sum + window / 2) / window)));
    }
}

// Every operation takes logical coordinates. At ratio 1 they are the buffer's pixels and
// the operations draw exactly as they always have; at another ratio each rectangle's edges
// go to device pixels (DeviceRect), lines and offsets are as many device pixels as their
// logical width covers, pictures are scaled smoothly and text takes a font scaled by the
// ratio.

void TPzGR32GraphicEngine::DrawSkinFrame(const TRect &rect, const std::string &skinName,
                                         bool shadow) {
  if (!FPaintBox)
    return;
  TBitmap32 &buffer = FPaintBox->Buffer();
  const double ratio = PixelRatio();
  const TRect r = ratio == 1 ? rect : DeviceRect(rect, ratio);
  if (!shadow) {
    GamesSkin().DrawFrameAt(buffer, r, skinName, ratio);
    return;
  }
  if (r.IsEmpty())
    return;
  // Drawn on a bitmap of its own, because the shadow is derived from the frame's alpha and the
  // buffer's content would disturb it.
  TBitmap32 frame(r.Width(), r.Height());
  GamesSkin().DrawFrameAt(frame, frame.BoundsRect(), skinName, ratio);
  TBitmap32 shadowed;
  // The offset of 4 and the softening radius of 1 are logical widths and follow the ratio; ratio 1
  // relies on the function's defaults.
  if (ratio == 1)
    MakeDropShadow(frame, shadowed);
  else
    MakeDropShadow(frame, shadowed, DeviceDistance(4, ratio), DeviceDistance(1, ratio));
  // The picture is larger than r by the shadow's offset, so the shadow falls outside the requested
  // rectangle at the right and bottom.
  buffer.Draw(r.Left, r.Top, shadowed);
}

void TPzGR32GraphicEngine::DrawSkinPart(const TRect &rect, const std::string &skinName,
                                        int index) {
  if (!FPaintBox)
    return;
  const double ratio = PixelRatio();
  if (ratio == 1)
    GamesSkin().DrawPart(FPaintBox->Buffer(), rect, skinName, index);
  else
    GamesSkin().DrawPartAt(FPaintBox->Buffer(), DeviceRect(rect, ratio), skinName, index, ratio);
}

void TPzGR32GraphicEngine::TextOut(int x, int y, std::string_view text, TColor color) {
  if (!FPaintBox)
    return;
  TBitmap32 &buffer = FPaintBox->Buffer();
  const double ratio = PixelRatio();
  if (ratio == 1) {
    buffer.RenderText(x, y, text, 0, Color32(color));
    return;
  }
  // The same font at as many device pixels as its logical size covers.
  const TFont32 font = buffer.Font;
  // A size that is not positive counts as 8 before scaling, and the result is at least 1.
  buffer.Font.Size = std::max(1, DevicePixels(font.Size > 0 ? font.Size : 8, ratio));
  buffer.RenderText(DevicePixels(x, ratio), DevicePixels(y, ratio), text, 0, Color32(color));
  // Puts the logical size back; otherwise the next call would scale an already scaled font.
  buffer.Font = font;
}

namespace {
/// Pictures of at least this many pixels drawn scaled are kept scaled.
constexpr int64_t kCachedPictureArea = 256 * 256;
} // namespace

void TPzGR32GraphicEngine::Draw(const TRect &dest, const TRect &source, const TBitmap32 *bitmap) {
  if (!FPaintBox || !bitmap)
    return;
  const double ratio = PixelRatio();
  if (ratio == 1) {
    FPaintBox->Buffer().Draw(dest, source, *bitmap);
    return;
  }
  // A picture made at device pixels (the size a device picture of dest has) is drawn
  // pixel for pixel; any other is scaled smoothly.
  const TRect d = DeviceRect(dest, ratio);
  // Tests against dest's own width and height instead of those of d, whose edges are converted one
  // by one.
  if (source.Width() == DevicePixels(dest.Width(), ratio) &&
      source.Height() == DevicePixels(dest.Height(), ratio)) {
    FPaintBox->Buffer().Draw(d.Left, d.Top, source, *bitmap);
    return;
  }
  // A large picture (a wallpaper over the surface) would be scaled on every frame: its
  // scaled copy is kept while it stays the same.
  if (int64_t(source.Width()) * source.Height() >= kCachedPictureArea) {
    // Reached from 65536 source pixels up, the area of a 256 x 256 picture. The copies live in a
    // cache that FreeControl empties.
    const TBitmap32 &scaled = FScaledPictures->Scaled(*bitmap, source, d.Width(), d.Height());
    FPaintBox->Buffer().Draw(d.Left, d.Top, scaled);
    return;
  }
  DrawSmoothly(FPaintBox->Buffer(), d, source, *bitmap);
}

void TPzGR32GraphicEngine::FillBox(const TRect &rect, TColor color, uint8_t alpha) {
  if (!FPaintBox)
    return;
  TBitmap32 &buffer = FPaintBox->Buffer();
  const TColor32 c = Color32(color);
  const double ratio = PixelRatio();
  if (ratio == 1) {
    // The alpha argument affects the inside only; the outline is drawn with c as it is.
    buffer.FrameRectS(rect, c);
    const TRect inside{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    if (alpha == 255)
      buffer.FillRectS(inside, c);
    else
      buffer.FillRectTS(inside, SetAlpha(c, alpha));
    return;
  }
  // The outline is as wide as one logical pixel covers.
  const TRect r = DeviceRect(rect, ratio);
  if (r.IsEmpty())
    return;
  const int t = DeviceDistance(1, ratio);
  const TRect inside{r.Left + t, r.Top + t, r.Right - t, r.Bottom - t};
  // A box too thin for two outlines has no inside: with t = 2 a height of 3 puts the inner top
  // below the inner bottom. The outline colour then fills the whole box.
  if (inside.IsEmpty()) {
    buffer.FillRectS(r, c);
    return;
  }
  // The top and bottom strips span the full width and the side strips only the rows between, so
  // they meet without overlapping. For a 10 x 10 box with t = 2 the sides cover rows 2 to 7.
  buffer.FillRectS({r.Left, r.Top, r.Right, inside.Top}, c);
  buffer.FillRectS({r.Left, inside.Bottom, r.Right, r.Bottom}, c);
  buffer.FillRectS({r.Left, inside.Top, inside.Left, inside.Bottom}, c);
  buffer.FillRectS({inside.Right, inside.Top, r.Right, inside.Bottom}, c);
  if (alpha == 255)
    buffer.FillRectS(inside, c);
  else
    buffer.FillRectTS(inside, SetAlpha(c, alpha));
}

void TPzGR32GraphicEngine::BeginUpdate() {
  // Opens two brackets, the engine's and the buffer's, so each call needs its own EndUpdate.
  TPzCustomGraphicEngine::BeginUpdate();
  if (FPaintBox)
    FPaintBox->Buffer().BeginUpdate();
}

void TPzGR32GraphicEngine::EndUpdate() {
  // The base shows the buffer when the outermost bracket closes; that one request is the
  // refresh of the paint box.
  TPzCustomGraphicEngine::EndUpdate();
  // Only the paint box present at the time of each call is told, so create or free the control
  // outside an open bracket to keep the buffer's count even.
  if (FPaintBox)
    FPaintBox->Buffer().EndUpdate();
}
