// Cutting a theme picture into its numbered parts.

#include <algorithm>

#include "uPzThemeBitmap.h"

namespace {

using TParts = std::vector<std::unique_ptr<TBitmap32>>;

// Parts start out blending, so those that are never cut have the same draw mode as the others.
TParts EmptyParts(int count) {
  TParts parts;
  parts.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    parts.push_back(std::make_unique<TBitmap32>());
    parts.back()->DrawMode = TDrawMode::dmBlend;
  }
  return parts;
}

// Right and Bottom are exclusive: a picture 30 wide accepts Right 30 and refuses 31. Empty or
// reversed rectangles are refused too.
bool Inside(const TRect &r, const TBitmap32 &picture) {
  return r.Left >= 0 && r.Top >= 0 && r.Left < r.Right && r.Top < r.Bottom &&
         r.Right <= picture.Width() && r.Bottom <= picture.Height();
}

/// Makes part w x h from source of picture (drawn scaled into the whole part). A part
/// without area stays empty; a source that leaves the picture raises.
void Cut(TBitmap32 &part, int w, int h, const TRect &source, const TBitmap32 &picture) {
  // Tested before the source, so borders that use up the whole frame give an empty middle instead
  // of an error.
  if (w <= 0 || h <= 0)
    return;
  if (!Inside(source, picture))
    throw ESourceRectError();
  part.SetSize(w, h);
  part.Draw(part.BoundsRect(), source, picture);
  part.DrawMode = TDrawMode::dmBlend;
}

/// The picture as it is copied into parts: pixels unchanged, whatever its draw settings.
TBitmap32 CopySource(const TBitmap32 &picture) {
  TBitmap32 work(picture);
  // Blending would mix translucent pixels with the target instead of copying them with their
  // alpha.
  work.DrawMode = TDrawMode::dmOpaque;
  work.MasterAlpha = 255;
  return work;
}

// With W 30, H 20, L and R 5, and T and B 0, the parts are 5x20, 20x20 and 5x20. Without either
// cap the middle is not cut, and all parts stay empty.
TParts SplitHorizontal(const TBitmap32 &pic, int frames, int W, int H, int L, int T, int R, int B) {
  TParts parts = EmptyParts(3 * frames);
  TParts group = EmptyParts(3);
  const int h = H - T - B;
  if (L > 0)
    Cut(*group[0], L, h, {0, T, L, H - B}, pic);
  if (L > 0 || R > 0)
    Cut(*group[1], W - L - R, h, {L, T, W - R, H - B}, pic);
  if (R > 0)
    Cut(*group[2], R, h, {W - R, T, W, H - B}, pic);
  // The three pieces are cut once and copied to each frame, so part 3k + i looks the same for
  // every k.
  for (int k = 0; k < frames; ++k)
    for (int i = 0; i < 3; ++i)
      parts[size_t(3 * k + i)]->Assign(*group[size_t(i)]);
  return parts;
}

// With L 0, W 20, H 30, and T and B 6, the parts are 20x6, 20x18 and 20x6. Only the first three
// parts are cut, whatever the number of frames.
TParts SplitVertical(const TBitmap32 &pic, int frames, int W, int H, int L, int T, int B) {
  TParts parts = EmptyParts(3 * frames);
  if (T > 0)
    Cut(*parts[0], W - L, T, {L, 0, L + W, T}, pic);
  if (T > 0 || B > 0)
    Cut(*parts[1], W - L, H - T - B, {L, T, L + W, H - B}, pic);
  if (B > 0)
    Cut(*parts[2], W - L, B, {L, H - B, L + W, H}, pic);
  return parts;
}

TParts SplitNinePart(const TBitmap32 &pic, int frames, int W, int H, int D, TColor transparent) {
  TParts parts = EmptyParts(13 * frames);
  for (int k = 0; k < frames; ++k) {
    // The frame itself must lie in the picture; this also bounds what is allocated.
    const int64_t left = int64_t(k) * W;
    // Frames stand side by side: with W 20 in a picture 60 wide, frame 2 ends exactly at 60 and a
    // fourth would raise. The 64-bit left keeps k * W from overflowing before this test.
    if (W <= 0 || H <= 0 || left + W > pic.Width() || H > pic.Height())
      throw ESourceRectError();
    TBitmap32 frame(W, H);
    frame.Draw(0, 0, TRect{int(left), 0, int(left) + W, H}, pic);
    // Done on the frame before cutting, so all 13 parts get the same holes. Alpha is ignored in
    // the comparison, and a match becomes fully transparent.
    if (transparent != clNone) {
      const TColor32 key = Color32(transparent) & 0x00FFFFFFu;
      for (int y = 0; y < H; ++y)
        for (TColor32 *p = frame.ScanLine(y), *end = p + W; p != end; ++p)
          if ((*p & 0x00FFFFFFu) == key)
            *p = 0;
    }
    const auto at = [&](int i) -> TBitmap32 & { return *parts[size_t(13 * k + i)]; };
    Cut(at(0), D, D, {0, 0, D, D}, frame);
    Cut(at(1), W - 2 * D, D, {D, 0, W - D, D}, frame);
    Cut(at(2), D, D, {W - D, 0, W, D}, frame);
    // The whole edge goes into all three parts because Column expects a cap, a middle and a cap,
    // while the corners are drawn by the rows. A 20x20 frame with D 6 gives edges of 6x8 here.
    for (int i = 3; i <= 5; ++i)
      Cut(at(i), D, H - 2 * D, {0, D, D, H - D}, frame);
    for (int i = 6; i <= 8; ++i)
      Cut(at(i), D, H - 2 * D, {W - D, D, W, H - D}, frame);
    Cut(at(9), D, D, {0, H - D, D, H}, frame);
    Cut(at(10), W - 2 * D, D, {D, H - D, W - D, H}, frame);
    Cut(at(11), D, D, {W - D, H - D, W, H}, frame);
    // With D 0 this is the only part with area, and it takes the whole frame.
    Cut(at(12), W - 2 * D, H - 2 * D, {D, D, W - D, H - D}, frame);
  }
  return parts;
}

TParts SplitGrid(const TBitmap32 &pic, int partCount, int W, int H) {
  TParts parts = EmptyParts(partCount);
  // Also guards the divisions below.
  if (W <= 0 || H <= 0)
    return parts;
  // Only whole cells count: a picture 130 wide with W 25 has 5 columns, and the last 5 pixels are
  // ignored.
  const int columns = pic.Width() / W, rows = pic.Height() / H;
  for (int n = 0; n < columns * rows; ++n) {
    if (n >= partCount)
      throw EListError("List index out of bounds (" + std::to_string(n) + ")");
    // Cells are numbered row by row: with 5 columns, cell 7 is at column 2 of row 1. Parts beyond
    // the last cell stay empty.
    const int x = (n % columns) * W, y = (n / columns) * H;
    Cut(*parts[size_t(n)], W, H, {x, y, x + W, y + H}, pic);
  }
  return parts;
}

} // namespace

void TPzThemeBitmapItem::Split() {
  // The helpers build their own lists, so when one raises, FParts is still empty from here.
  FParts.clear();
  if (SplitCount <= 0)
    SplitCount = 1;
  const TBitmap32 pic = CopySource(Bitmap());
  const int W = Width, H = Height;
  switch (SplitType) {
  case kSplitHorizontal:
    FParts = SplitHorizontal(pic, SplitCount, W, H, Left, Top, Right, Bottom);
    break;
  case kSplitVertical:
    FParts = SplitVertical(pic, SplitCount, W, H, Left, Top, Bottom);
    break;
  case kSplitWhole:
    FParts = EmptyParts(1);
    // An empty picture still yields one empty part, so FindItem counts the item as found.
    if (!pic.Empty()) {
      FParts[0]->Assign(pic);
      FParts[0]->DrawMode = TDrawMode::dmBlend;
    }
    break;
  case kSplitNinePart:
    FParts = SplitNinePart(pic, SplitCount, W, H, Border, TransparentColor());
    break;
  case kSplitGrid13:
    FParts = SplitGrid(pic, 13, W, H);
    break;
  case kSplitGrid25:
    FParts = SplitGrid(pic, 25, W, H);
    break;
  // An unknown type leaves no parts, and FindItem passes over the item.
  default:
    break;
  }
}
