/*
 * Draws the built-in window, close button and push button pictures in code and adds them to a
 * theme collection. AddItem makes each entry with its split type and cell size, and the painters
 * then fill the entry's bitmap, with PaintRoundRect for the rounded shapes and Mix for gradients
 * and soft edges. The margins set on an item must cover the corners and edges painted into its
 * bitmap, so change the two together.
 */
#include "uPzDefaultSkin.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "uPzThemeBitmap.h"

namespace {

// Colours avoid pure black: a dragged window's shadow treats black as empty.
constexpr TColor32 kFrameOutline = Color32(0x1A, 0x35, 0x52);
constexpr TColor32 kFrameBorder = Color32(0x2E, 0x56, 0x84);
constexpr TColor32 kFrameInner = Color32(0x24, 0x48, 0x6F);
constexpr TColor32 kTitleTop = Color32(0x4A, 0x7B, 0xB0);
constexpr TColor32 kTitleBottom = Color32(0x27, 0x4C, 0x76);
constexpr TColor32 kTitleHighlight = Color32(0x7F, 0xA8, 0xD6);
constexpr TColor32 kPanelTop = Color32(0xF3, 0xF5, 0xF8);
constexpr TColor32 kPanelBottom = Color32(0xDC, 0xE2, 0xE9);
constexpr int kTitleHeight = 28;
constexpr int kBorder = 4;

// Blends each channel, alpha included, from a at t = 0 to b at t = 1: 0x4A and 0x27 at 0.5 give
// 56.5, rounded to 57. Keep t within 0 to 1, or a channel may leave its byte and spill into the
// next one.
TColor32 Mix(TColor32 a, TColor32 b, double t) {
  const auto ch = [&](int shift) {
    const double va = (a >> shift) & 0xFF, vb = (b >> shift) & 0xFF;
    return uint32_t(std::lround(va + (vb - va) * t)) << shift;
  };
  return ch(24) | ch(16) | ch(8) | ch(0);
}

bool InRoundRect(double x, double y, double l, double t, double r, double b, double radius) {
  if (x < l || x >= r || y < t || y >= b)
    return false;
  // The clamped point is the nearest one in the rectangle shrunk by radius; in a corner it is the
  // centre of the arc. With a square from 0 to 18 and radius 4, the point (0.5, 0.5) is measured
  // from (4, 4): 24.5 exceeds 16, so it lies outside. The radius may be at most half of each side,
  // as std::clamp needs ordered limits.
  const double cx = std::clamp(x, l + radius, r - radius);
  const double cy = std::clamp(y, t + radius, b - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

/// Share of pixel (px, py) inside the rounded rectangle, from 4 x 4 samples.
double Coverage(int px, int py, double l, double t, double r, double b, double radius) {
  // The samples lie at 0.125, 0.375, 0.625 and 0.875 in both directions; 12 hits give 0.75.
  int inside = 0;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      inside += InRoundRect(px + (i + 0.5) / 4, py + (j + 0.5) / 4, l, t, r, b, radius);
  return inside / 16.0;
}

/// Paints a rounded rectangle with a one-pixel outline and an inside coloured by row,
/// anti-aliased at the corners; outside pixels stay as they are.
void PaintRoundRect(TBitmap32 &bmp, TRect r, double radius, TColor32 outline,
                    const std::function<TColor32(int y)> &fill) {
  for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, bmp.Height()); ++y)
    for (int x = std::max(r.Left, 0); x < std::min(r.Right, bmp.Width()); ++x) {
      const double outer = Coverage(x, y, r.Left, r.Top, r.Right, r.Bottom, radius);
      // Also keeps the division by outer below from meeting zero.
      if (outer <= 0)
        continue;
      // The inner shape lies within the outer one, so the ratio stays at or below 1. It is the
      // fill's share of the covered area: outer 1 and inner 0.25 give three quarters outline and
      // one quarter fill. Only outer goes into alpha.
      const double inner =
          Coverage(x, y, r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1, radius - 1);
      const TColor32 c = Mix(outline, fill(y), inner / outer);
      bmp.SetPixel(x, y, SetAlpha(c, uint8_t(std::lround(outer * 255))));
    }
}

// Width and height describe one cell; a picture with several cells resizes the bitmap afterwards,
// as AddCloseButton does.
TPzThemeBitmapItem &AddItem(TPzThemeBitmapCollection &collection, const char *name,
                            uint8_t splitType, int width, int height) {
  TPzThemeBitmapItem &item = *collection.Add();
  item.SkinName = name;
  item.SplitType = splitType;
  item.Width = width;
  item.Height = height;
  item.Bitmap().SetSize(width, height);
  return item;
}

void AddWindow(TPzThemeBitmapCollection &collection) {
  // Title bar: rounded top corners; caps of 8 pixels hold the corners.
  TPzThemeBitmapItem &top = AddItem(collection, "window_top", kSplitHorizontal, 24, kTitleHeight);
  top.Left = top.Right = 8;
  // The rectangle ends 8 rows below the bitmap, so its lower outline and rounded lower corners are
  // clipped away and the bar ends in a straight edge.
  PaintRoundRect(top.Bitmap(), {0, 0, 24, kTitleHeight + 8}, 6, kFrameOutline, [](int y) {
    if (y == 1)
      return kTitleHighlight;
    if (y == kTitleHeight - 1)
      return kFrameInner;
    return Mix(kTitleTop, kTitleBottom, double(y) / (kTitleHeight - 1));
  });

  // Side borders: outline outside, a bottom corner of 4 rows closing the frame.
  const auto side = [&](const char *name, bool left) {
    TPzThemeBitmapItem &item = AddItem(collection, name, kSplitVertical, kBorder, 6);
    // Margins of 1 and 4 leave one of the 6 rows between them.
    item.Top = 1;
    item.Bottom = kBorder;
    TBitmap32 &bmp = item.Bitmap();
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < kBorder; ++x) {
        // Counting from the outer edge lets both sides share the code: on the right border x = 3
        // gives 0, the outline.
        const int fromOutside = left ? x : kBorder - 1 - x;
        TColor32 c = fromOutside == 0 ? kFrameOutline
                     : fromOutside == kBorder - 1 ? kFrameInner
                                                  : kFrameBorder;
        if (y == bmp.Height() - 1)
          c = kFrameOutline;
        bmp.SetPixel(x, y, c);
      }
  };
  side("window_left", true);
  side("window_right", false);

  TPzThemeBitmapItem &bottom = AddItem(collection, "window_bottom", kSplitHorizontal, 8, kBorder);
  bottom.Left = bottom.Right = 1;
  for (int y = 0; y < kBorder; ++y) {
    const TColor32 c = y == 0 ? kFrameInner : y == kBorder - 1 ? kFrameOutline : kFrameBorder;
    bottom.Bitmap().FillRect(0, y, 8, y + 1, c);
  }

  TPzThemeBitmapItem &background = AddItem(collection, "window_background", kSplitWhole, 1, 64);
  // One column is enough because the colour depends on the row alone; dividing by 63 makes the
  // last row exactly kPanelBottom.
  for (int y = 0; y < 64; ++y)
    background.Bitmap().SetPixel(0, y, Mix(kPanelTop, kPanelBottom, y / 63.0));
}

/// A white cross on a red rounded square.
void PaintCloseButton(TBitmap32 &bmp, int left, TColor32 face) {
  const TColor32 outline = Color32(0x7A, 0x2A, 0x1F);
  PaintRoundRect(bmp, {left, 0, left + 19, 19}, 4, outline, [&](int y) {
    return Mix(Mix(face, clWhite32, 0.25), face, y / 18.0);
  });
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 19; ++x) {
      int inside = 0;
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
          // Samples are measured from the cell's centre at 9.5. The cross is made of two diagonal
          // bands inside a box reaching 4.2 from the centre; in pixel (9, 9) all 16 samples hit,
          // so it turns fully white.
          const double sx = x + (i + 0.5) / 4 - 9.5, sy = y + (j + 0.5) / 4 - 9.5;
          const bool onArm = std::abs(sx) <= 4.2 && std::abs(sy) <= 4.2;
          inside += onArm && (std::abs(sx - sy) <= 1.5 || std::abs(sx + sy) <= 1.5);
        }
      // Blends with the face already in the bitmap, so the square has to be painted before the
      // cross.
      if (inside)
        bmp.SetPixel(left + x, y, Mix(bmp.Pixel(left + x, y), clWhite32, inside / 16.0));
    }
}

void AddCloseButton(TPzThemeBitmapCollection &collection) {
  TPzThemeBitmapItem &item = AddItem(collection, "window_buttons", kSplitGrid13, 19, 19);
  // The item keeps the size of one cell while the bitmap holds four side by side.
  item.Bitmap().SetSize(4 * 19, 19);
  const TColor32 normal = Color32(0xC8, 0x4E, 0x3C);
  PaintCloseButton(item.Bitmap(), 0, normal);
  PaintCloseButton(item.Bitmap(), 19, normal);
  PaintCloseButton(item.Bitmap(), 38, Color32(0xE8, 0x66, 0x52));
  PaintCloseButton(item.Bitmap(), 57, Color32(0xA0, 0x3A, 0x2B));
}

void AddPushButton(TPzThemeBitmapCollection &collection) {
  constexpr int kSize = 18, kCorner = 6;
  TPzThemeBitmapItem &item = AddItem(collection, "button", kSplitNinePart, kSize, kSize);
  // The 6-pixel border encloses the corners of radius 4. The fill changes at rows 6 and 12, so the
  // middle rows 6 to 11 have one flat colour.
  item.Border = kCorner;
  PaintRoundRect(item.Bitmap(), {0, 0, kSize, kSize}, 4, Color32(0x5B, 0x76, 0x94), [](int y) {
    if (y == 1)
      return clWhite32;
    if (y == kSize - 2)
      return Color32(0xBD, 0xC7, 0xD3);
    if (y < kCorner)
      return Color32(0xF1, 0xF4, 0xF8);
    if (y >= kSize - kCorner)
      return Color32(0xD6, 0xDD, 0xE6);
    return Color32(0xE4, 0xE9, 0xEF);
  });
}

} // namespace

// Existing names are not looked up, so a second call adds the whole set again.
void AddDefaultSkinItems(TPzThemeBitmapCollection &collection) {
  AddWindow(collection);
  AddCloseButton(collection);
  AddPushButton(collection);
}
