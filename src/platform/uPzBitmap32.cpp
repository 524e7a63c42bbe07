/*
 * Manages a bitmap's storage and settings, its bounds-checked pixel access, its change notices and
 * its text calls. Operations on the whole bitmap end in Changed, which calls OnChange only while
 * no update bracket is open; single-pixel writes raise nothing. Text goes to one rasterizer shared
 * by all bitmaps.
 */
#include "uPzBitmap32.h"

#include <limits>

#include "uPzExceptions.h"

namespace {
// Not owned: nothing here deletes it, so it must outlive its use or be replaced with null first.
ITextRasterizer *gTextRasterizer = nullptr;
// Largest bitmap we agree to allocate: 2^28 pixels (1 GiB).
constexpr int64_t kMaxPixels = int64_t(1) << 28;
} // namespace

void SetTextRasterizer(ITextRasterizer *rasterizer) { gTextRasterizer = rasterizer; }
ITextRasterizer *GetTextRasterizer() { return gTextRasterizer; }

// The copy also starts with no update bracket open, whatever the state of the source.
TBitmap32::TBitmap32(const TBitmap32 &other)
    : DrawMode(other.DrawMode), MasterAlpha(other.MasterAlpha), Resampler(other.Resampler),
      Font(other.Font), ClipRect(other.ClipRect), FWidth(other.FWidth), FHeight(other.FHeight),
      FBits(other.FBits) {}

// The target keeps its own handler and open brackets, and its handler is told of the new content.
TBitmap32 &TBitmap32::operator=(const TBitmap32 &other) {
  if (this != &other) {
    DrawMode = other.DrawMode;
    MasterAlpha = other.MasterAlpha;
    Resampler = other.Resampler;
    Font = other.Font;
    ClipRect = other.ClipRect;
    FWidth = other.FWidth;
    FHeight = other.FHeight;
    FBits = other.FBits;
    Changed();
  }
  return *this;
}

void TBitmap32::SetSize(int width, int height) {
  if (width < 0 || height < 0)
    throw EInvalidGraphic("Invalid bitmap size");
  // Both sides become 0 together, so SetSize(0, 50) gives a 0 by 0 bitmap with empty bounds.
  if (width == 0 || height == 0)
    width = height = 0;
  // Multiplied in 64 bits, since 65536 by 65536 does not fit an int. The size checks precede any
  // member change, so a rejected size leaves the bitmap as it was.
  if (int64_t(width) * int64_t(height) > kMaxPixels)
    throw EInvalidGraphic("Bitmap too large");
  FWidth = width;
  FHeight = height;
  if (width == 0)
    decltype(FBits)().swap(FBits); // an emptied bitmap gives its memory back
  else
    FBits.assign(size_t(width) * size_t(height), 0);
  ClipRect = BoundsRect();
  Changed();
}

TColor32 TBitmap32::PixelS(int x, int y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
    return 0;
  return Pixel(x, y);
}

void TBitmap32::SetPixelS(int x, int y, TColor32 c) {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
    return;
  SetPixel(x, y, c);
}

void TBitmap32::Clear(TColor32 color) {
  std::fill(FBits.begin(), FBits.end(), color);
  Changed();
}

// Only lowers the count. A change made inside the bracket is reported by calling Changed after the
// last EndUpdate.
void TBitmap32::EndUpdate() {
  if (FUpdateCount > 0)
    --FUpdateCount;
}

void TBitmap32::Changed() {
  if (FUpdateCount == 0 && OnChange)
    OnChange(*this);
}

void TBitmap32::RenderText(int x, int y, std::string_view text, int aaLevel, TColor32 color) {
  if (gTextRasterizer && !Empty() && !text.empty()) {
    gTextRasterizer->RenderText(*this, x, y, text, Font, color, aaLevel);
    Changed();
  }
}

TSize TBitmap32::TextExtent(std::string_view text) const {
  return gTextRasterizer ? gTextRasterizer->TextExtent(text, Font) : TSize{};
}

int TBitmap32::TextWidth(std::string_view text) const { return TextExtent(text).cx; }
int TBitmap32::TextHeight(std::string_view text) const { return TextExtent(text).cy; }
