/*
 * Draws window frames and single parts by looking up named pictures and blending their pieces onto
 * a target bitmap. A frame is drawn in two steps: FillSlots points the 13 entries of FSlots at
 * parts, then DrawSlots measures them, lays them out through Row and Column and empties the slots
 * again. At a ratio other than 1 the slots are redirected to scaled copies between those steps, so
 * the layout code is the same for both. Lookups try the skin's own pictures first and turn to the
 * built-in ones by name group.
 */
#include "uPzSkinEngine.h"

#include <algorithm>
#include <strings.h>

#include "uPzDefaultSkin.h"

namespace {

// The length test comes first because a string_view need not end in a zero, so strncasecmp must be
// kept within both texts.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

/// The group of built-in stand-ins a name belongs to, or "" for none.
std::string_view DefaultGroup(std::string_view name) {
  // Tested before the "window_" prefix, which this name also has; otherwise a skin with only
  // "window_top" would lose the built-in close button.
  if (SameNoCase(name, "window_buttons"))
    return "window_buttons";
  if (SameNoCase(name, "button"))
    return "button";
  if (StartsWithNoCase(name, "window_"))
    return "window_";
  return "";
}

// The empty group is refused because two names outside the groups would otherwise count as
// belonging together.
bool InGroup(std::string_view name, std::string_view group) {
  return !group.empty() && DefaultGroup(name) == group;
}

} // namespace

const TPzClassInfo &TPzCustomGamesSkin::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzCustomGamesSkin, TPersistent>("TPzCustomGamesSkin");
  return info;
}

const TPzClassInfo &TPzGamesSkin::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzGamesSkin, TPzCustomGamesSkin>("TPzGamesSkin");
  return info;
}

// Built on the first call and shared by later callers.
TPzCustomGamesSkin &GamesSkin() {
  static TPzGamesSkin skin;
  return skin;
}

TPzCustomGamesSkin::TPzCustomGamesSkin()
    : FBitmaps(std::make_unique<TPzThemeBitmapCollection>()) {}

TPzCustomGamesSkin::~TPzCustomGamesSkin() = default;

TPzThemeBitmapCollection &TPzCustomGamesSkin::DefaultBitmaps() {
  if (!FDefaults) {
    FDefaults = std::make_unique<TPzThemeBitmapCollection>();
    AddDefaultSkinItems(*FDefaults);
  }
  return *FDefaults;
}

TPzThemeBitmapItem *TPzCustomGamesSkin::FindItem(std::string_view skinName) {
  if (TPzThemeBitmapItem *item = FBitmaps->FindItem(skinName))
    return item;
  const std::string_view group = DefaultGroup(skinName);
  if (group.empty())
    return nullptr;
  for (int i = 0; i < FBitmaps->Count(); ++i)
    if (InGroup(FBitmaps->Item(i)->SkinName, group))
      return nullptr; // the skin designs this group itself
  return DefaultBitmaps().FindItem(skinName);
}

TBitmap32 &TPzCustomGamesSkin::GetPart(std::string_view skinName, int index) {
  if (TPzThemeBitmapItem *item = FindItem(skinName))
    return item->Part(index);
  return FBitmaps->FallbackBitmap();
}

void TPzCustomGamesSkin::DrawPart(TBitmap32 &bitmap, const TRect &rect,
                                  const std::string &skinName, int index) {
  const TBitmap32 &part = GetPart(skinName, index);
  if (!part.Empty())
    bitmap.Draw(rect, part.BoundsRect(), part);
}

// Draws cap a at x, cap c ending at xEnd, and repeats b between them. With caps 8 wide, b 10 wide,
// x 0 and xEnd 50, the copies start at 8, 18, 28 and 38, and the last is cropped to 4 pixels to
// stop at 42.
void TPzCustomGamesSkin::Row(TBitmap32 &bitmap, int a, int b, int c, int x, int y,
                             int xEnd) const {
  const TBitmap32 &pa = *FSlots[size_t(a)], &pb = *FSlots[size_t(b)], &pc = *FSlots[size_t(c)];
  bitmap.Draw(x, y, pa);
  // A middle without area would never advance.
  if (!pb.Empty()) {
    const int step = pb.Width();
    // Limited to the bitmap's width so that a huge rect doesn't loop over copies beyond the right
    // edge.
    const int end = std::min(xEnd - pc.Width(), bitmap.Width());
    int px = x + pa.Width();
    // Skips whole steps only, which keeps the pattern in phase: with step 10, -35 becomes -15.
    if (px < -step) // copies left of the bitmap show nothing
      px += (-px / step - 1) * step;
    for (; px < end; px += step)
      bitmap.Draw(px, y, TRect{0, 0, std::min(step, end - px), pb.Height()}, pb);
  }
  bitmap.Draw(xEnd - pc.Width(), y, pc);
}

// The same as Row turned by a quarter: b repeats downwards from below a to the top of c.
void TPzCustomGamesSkin::Column(TBitmap32 &bitmap, int a, int b, int c, int x, int y,
                                int yEnd) const {
  const TBitmap32 &pa = *FSlots[size_t(a)], &pb = *FSlots[size_t(b)], &pc = *FSlots[size_t(c)];
  bitmap.Draw(x, y, pa);
  if (!pb.Empty()) {
    const int step = pb.Height();
    const int end = std::min(yEnd - pc.Height(), bitmap.Height());
    int py = y + pa.Height();
    if (py < -step)
      py += (-py / step - 1) * step;
    for (; py < end; py += step)
      bitmap.Draw(x, py, TRect{0, 0, pb.Width(), std::min(step, end - py)}, pb);
  }
  bitmap.Draw(x, yEnd - pc.Height(), pc);
}

void TPzCustomGamesSkin::DrawFrame(TBitmap32 &bitmap, const TRect &rect,
                                   const std::string &skinName) {
  DrawSlots(bitmap, rect, FillSlots(skinName));
}

void TPzCustomGamesSkin::DrawFrameAt(TBitmap32 &bitmap, const TRect &rect,
                                     const std::string &skinName, double ratio) {
  if (ratio == 1) {
    DrawFrame(bitmap, rect, skinName);
    return;
  }
  const bool ninePart = FillSlots(skinName);
  // Scaled before DrawSlots measures anything, so caps, tile steps and corners all come out in
  // device pixels: an 8-pixel cap takes 12 at ratio 1.5.
  for (TBitmap32 *&slot : FSlots)
    slot = &FScaled.Scaled(*slot, ratio);
  DrawSlots(bitmap, rect, ninePart);
}

void TPzCustomGamesSkin::DrawPartAt(TBitmap32 &bitmap, const TRect &rect,
                                    const std::string &skinName, int index, double ratio) {
  if (ratio == 1) {
    DrawPart(bitmap, rect, skinName, index);
    return;
  }
  // Unlike frame parts, this one is scaled on each call and not kept in FScaled.
  const TBitmap32 &part = GetPart(skinName, index);
  if (!part.Empty())
    DrawSmoothly(bitmap, rect, part.BoundsRect(), part);
}

// Slots 0-2 are the top, 3-5 the left, 6-8 the right, 9-11 the bottom and 12 the centre; "_right"
// part 1 thus lands in slot 7. A missing name gives the empty fallback bitmap, so no slot is null
// afterwards.
bool TPzCustomGamesSkin::FillSlots(const std::string &skinName) {
  const bool ninePart = !skinName.empty() && skinName[0] == '@';
  if (ninePart) {
    const std::string_view name = std::string_view(skinName).substr(1);
    for (int i = 0; i <= 12; ++i)
      FSlots[size_t(i)] = &GetPart(name, i);
  } else {
    static constexpr const char *kSides[] = {"_top", "_left", "_right", "_bottom"};
    for (int side = 0; side < 4; ++side)
      for (int i = 0; i < 3; ++i)
        FSlots[size_t(3 * side + i)] = &GetPart(skinName + kSides[side], i);
    FSlots[12] = &GetPart(skinName + "_background", 0);
  }
  return ninePart;
}

void TPzCustomGamesSkin::DrawSlots(TBitmap32 &bitmap, const TRect &rect, bool ninePart) {
  const auto w = [&](int slot) { return FSlots[size_t(slot)]->Width(); };
  const auto h = [&](int slot) { return FSlots[size_t(slot)]->Height(); };
  const TRect &r = rect;
  Row(bitmap, 0, 1, 2, r.Left, r.Top, r.Right);
  // In a nine-part frame the rows own the corners and the columns fit between them. With named
  // sides the columns run down to the bottom edge, and the bottom row starts beside the left one.
  if (ninePart) {
    Row(bitmap, 9, 10, 11, r.Left, r.Bottom - h(9), r.Right);
    Column(bitmap, 3, 4, 5, r.Left, r.Top + h(0), r.Bottom - h(9));
    Column(bitmap, 6, 7, 8, r.Right - w(6), r.Top + h(0), r.Bottom - h(11));
  } else {
    Row(bitmap, 9, 10, 11, r.Left + w(5), r.Bottom - h(9), r.Right - w(11));
    Column(bitmap, 3, 4, 5, r.Left, r.Top + h(0), r.Bottom);
    Column(bitmap, 6, 7, 8, r.Right - w(6), r.Top + h(0), r.Bottom);
  }
  const TBitmap32 &centre = *FSlots[12];
  const TRect inside{r.Left + w(3), r.Top + h(0), r.Right - w(6), r.Bottom - h(9)};
  // A rect smaller than its borders leaves no inside, and then no centre is drawn.
  if (!centre.Empty() && !inside.IsEmpty())
    bitmap.Draw(inside, centre.BoundsRect(), centre);
  // The slots only borrow bitmaps that a later reload or cache reset may destroy, so they are not
  // kept between frames.
  FSlots.fill(nullptr);
}
