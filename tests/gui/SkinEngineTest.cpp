// Skin frames and parts, and the built-in stand-ins.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GUITestHelpers.h"
#include "platform/BitmapTestHelpers.h"

namespace {

/// One colour per letter.
TColor32 C(char letter) { return Color32(uint8_t(letter), 0x40, 0x80); }

/// A picture from rows of letters.
TBitmap32 Letters(std::initializer_list<const char *> rows) {
  // The first row sets the width for all of them, so the list must not be empty and no later row
  // may be shorter. A longer row loses its extra letters.
  const int h = int(rows.size()), w = int(std::string(*rows.begin()).size());
  TBitmap32 b(w, h);
  int y = 0;
  for (const char *row : rows) {
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y, C(row[x]));
    ++y;
  }
  return b;
}

// Reverses C() so that a drawn bitmap can be read back as text. The loop runs through every
// character code from 'A' to 'z', including the punctuation between the two alphabets. Color 0
// stands for pixels nothing was drawn on; no letter can collide with it, as C() has non-zero green
// and blue.
std::map<TColor32, char> Legend() {
  std::map<TColor32, char> legend{{0, '.'}};
  for (char c = 'A'; c <= 'z'; ++c)
    legend[C(c)] = c;
  return legend;
}

class SkinFrame : public ::testing::Test {
protected:
  // The tests add items to the skin that GamesSkin() hands out, so what one test leaves behind
  // would be found by the next.
  void TearDown() override { Skin().Bitmaps().Clear(); }
  static TPzCustomGamesSkin &Skin() { return GamesSkin(); }
  // Takes the frame size from the picture, so each item describes exactly one frame. l, t, r and b
  // are the cap sizes for strips, while the nine-part type uses border instead. The item isn't cut
  // here; that is left to the lookup when drawing.
  static void Add(const char *name, uint8_t type, TBitmap32 picture, int l, int t, int r, int b,
                  int border = 0) {
    TPzThemeBitmapItem &item = *Skin().Bitmaps().Add();
    item.SkinName = name;
    item.SplitType = type;
    item.Width = picture.Width();
    item.Height = picture.Height();
    item.Left = l;
    item.Top = t;
    item.Right = r;
    item.Bottom = b;
    item.Border = border;
    item.SetBitmap(picture);
  }
  static std::string Draw(int w, int h, TRect r, const std::string &name) {
    TBitmap32 target(w, h);
    Skin().DrawFrame(target, r, name);
    return Picture(target, Legend());
  }
  /// A window "w": caps of one pixel on every side.
  static void AddWindow() {
    // Part 0 is a, part 1 the b that gets repeated, part 2 c. The strip is two pixels high, which
    // pushes the side columns down to row 2.
    Add("w_top", kSplitHorizontal, Letters({"abc", "abc"}), 1, 0, 1, 0);
    Add("w_left", kSplitVertical, Letters({"d", "e", "f"}), 0, 1, 0, 1);
    Add("w_right", kSplitVertical, Letters({"g", "h", "i"}), 0, 1, 0, 1);
    Add("w_bottom", kSplitHorizontal, Letters({"jkl"}), 1, 0, 1, 0);
    Add("W_BACKGROUND", kSplitWhole, Letters({"m"}), 0, 0, 0, 0);
  }
};

TEST_F(SkinFrame, AWindowFrameTilesEdgesAndStretchesTheBackground) {
  AddWindow();
  // The top strip takes rows 0 and 1. The side columns share the other four rows as cap, two
  // middles, cap (d, e, e, f). The bottom strip lies between the columns, six pixels wide: j, four
  // k, l. The single m stretches over the 6x3 area left.
  EXPECT_EQ(Draw(8, 6, {0, 0, 8, 6}, "w"), "abbbbbbc\n"
                                           "abbbbbbc\n"
                                           "dmmmmmmg\n"
                                           "emmmmmmh\n"
                                           "emmmmmmh\n"
                                           "fjkkkkli\n");
}

TEST_F(SkinFrame, ANinePartFrameComesFromOneItemNamedAfterTheAt) {
  // The target rectangle is 5x4. With a border of 1 the corners keep their size, the top and
  // bottom edges fill 5 - 2 = 3 pixels and the sides 4 - 2 = 2.
  Add("Box", kSplitNinePart, Letters({"ABC", "DME", "FGH"}), 0, 0, 0, 0, 1);
  EXPECT_EQ(Draw(7, 5, {1, 0, 6, 4}, "@box"), ".ABBBC.\n"
                                               ".DMMME.\n"
                                               ".DMMME.\n"
                                               ".FGGGH.\n"
                                               ".......\n");
}

TEST_F(SkinFrame, ARowNarrowerThanItsCapsDrawsOnlyTheCaps) {
  AddWindow();
  // The rectangle is one pixel wide, but the two caps need two. Both land on x = 1, where the one
  // drawn last stays visible.
  const std::string drawn = Draw(3, 6, {1, 0, 2, 6}, "w");
  EXPECT_EQ(drawn.substr(0, 8), ".c.\n.c.\n") << "the right cap lands over the left one";
  EXPECT_EQ(drawn.find('b'), std::string::npos) << "no middle copy";
}

TEST_F(SkinFrame, ZeroSizedCapsStillTileTheMiddlesAndStretchTheBackground) {
  Add("z_top", kSplitHorizontal, Letters({"bbc", "bbc"}), 0, 0, 1, 0);  // no left cap
  Add("z_left", kSplitVertical, Letters({"e", "e", "f"}), 0, 0, 0, 1);  // no top cap
  Add("z_right", kSplitVertical, Letters({"h", "h", "i"}), 0, 0, 0, 1); // no top cap
  Add("z_bottom", kSplitHorizontal, Letters({"kkl"}), 0, 0, 1, 0);
  // Only the right cap of the top row has a size: the middles tile from the edges and
  // the other rows and columns start or end at the rectangle's border.
  EXPECT_EQ(Draw(8, 6, {0, 0, 8, 6}, "z"), "ebbbbbbc\n"
                                           "ebbbbbbc\n"
                                           "e.......\n"
                                           "e.......\n"
                                           "e.......\n"
                                           "f.......\n");
  Add("z_background", kSplitWhole, Letters({"m"}), 0, 0, 0, 0);
  // The strips are still in the skin, yet none of their letters survive, so the background has to
  // be painted after them.
  EXPECT_EQ(Draw(4, 2, {0, 0, 4, 2}, "z"), "mmmm\nmmmm\n")
      << "without caps the background covers the whole rectangle";
}

TEST_F(SkinFrame, MissingNamesDrawNothingAndPartsBeyondTheItemRaise) {
  TBitmap32 target(10, 10);
  Skin().DrawFrame(target, {0, 0, 10, 10}, "nothing");
  Skin().DrawPart(target, {0, 0, 10, 10}, "nothing", 3);
  // All 10 x 10 pixels are still 0: an unknown name is skipped silently, whatever part index is
  // asked for.
  EXPECT_EQ(CountColor(target, 0, target.BoundsRect()), 100);
  Add("one", kSplitWhole, Letters({"m"}), 0, 0, 0, 0);
  // A whole item has part 0 only. Once the name is found, a bad index is an error and no longer
  // ignored.
  EXPECT_THROW(Skin().DrawPart(target, {0, 0, 10, 10}, "one", 1), EListError);
  Skin().DrawPart(target, {2, 2, 5, 4}, "ONE", 0);
  EXPECT_EQ(CountColor(target, C('m'), target.BoundsRect()), 6) << "scaled into the rectangle";
}

TEST_F(SkinFrame, BuiltInStandInsServeOnlyGroupsTheSkinLeavesOut) {
  const auto size = [](const char *name, int index) {
    const TBitmap32 &p = GamesSkin().GetPart(name, index);
    return std::to_string(p.Width()) + "x" + std::to_string(p.Height());
  };
  EXPECT_EQ(size("window_top", 0), "8x28");
  EXPECT_EQ(size("window_buttons", 0), "19x19");
  EXPECT_EQ(size("window_buttons", 2), "19x19");
  EXPECT_EQ(size("window_buttons", 3), "19x19");
  // Index 12 is the centre when an item is cut into nine-part frames.
  EXPECT_EQ(size("button", 12), "6x6");
  EXPECT_EQ(size("unknown", 0), "0x0");

  TBitmap32 form(300, 210);
  Skin().DrawFrame(form, form.BoundsRect(), "window");
  EXPECT_EQ(CountColor(form, 0, {0, 6, 300, 210}), 0) << "a closed window below its corners";
  EXPECT_EQ(AlphaComponent(form.Pixel(0, 0)), 0) << "a rounded corner";
  TBitmap32 button(64, 28);
  Skin().DrawFrame(button, button.BoundsRect(), "@button");
  // The rectangle is inset by two pixels on each side, so the outer rim may stay transparent.
  EXPECT_EQ(CountColor(button, 0, {2, 2, 62, 26}), 0);

  Add("Window_Top", kSplitWhole, Letters({"m"}), 0, 0, 0, 0);
  EXPECT_EQ(size("window_background", 0), "0x0") << "the skin designs its own window";
  EXPECT_EQ(size("button", 12), "6x6") << "other groups keep their stand-ins";
}

} // namespace
