// Theme bitmaps: cutting pictures into parts, finding items, the skin stream.
#include <gtest/gtest.h>

#include <vector>

#include "GUITestHelpers.h"
#include "uPzBmpCodec.h"
#include "uPzStreamFunc.h"
#include "uPzThemeBitmap.h"

namespace {

/// Every pixel tells where it came from.
TBitmap32 Coordinates(int w, int h) {
  // Red holds x and green holds y, so a picture must not exceed 256 pixels either way or the
  // values repeat.
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y, Color32(uint8_t(x), uint8_t(y), 7));
  return b;
}

// Expected size of one part and the picture position of its top left pixel. With a Coordinates()
// picture, the two opposite corners are enough to prove where the part was cut and how far it
// reaches.
struct TPartCheck {
  int index, w, h, fromX, fromY;
};

// W and H are the size of one frame, which can be smaller than the picture. L, T, R and B are the
// cap sizes or trims of strips, and splitCount is the number of frames.
struct TSplitCase {
  const char *name;
  uint8_t type;
  int picW, picH, W, H, L, T, R, B, border, splitCount;
  int partCount;
  std::vector<TPartCheck> parts; ///< the others are empty
};

TEST(ThemeBitmapSplit, EveryTypeCutsItsParts) {
  // In the first strip the caps take 3 and 4 of 20 pixels, leaving 13 for the middle; Top 2 and
  // Bottom 1 trim the height to 7, starting at y = 2. A second strip frame repeats the same cut,
  // whereas a second nine-part frame starts one frame width further right, at x = 12, and its
  // parts at index 13. A border of 5 in an 8 pixel frame makes the corners overlap, the right ones
  // starting at 8 - 5 = 3, and leaves no middles. Grids count cells row by row, and parts without
  // a cell stay empty.
  const TSplitCase cases[] = {
      {"horizontal strip", kSplitHorizontal, 20, 10, 20, 10, 3, 2, 4, 1, 0, 1, 3,
       {{0, 3, 7, 0, 2}, {1, 13, 7, 3, 2}, {2, 4, 7, 16, 2}}},
      {"horizontal, right cap only", kSplitHorizontal, 20, 10, 20, 10, 0, 0, 5, 0, 0, 1, 3,
       {{1, 15, 10, 0, 0}, {2, 5, 10, 15, 0}}},
      {"horizontal without caps: only empty parts", kSplitHorizontal, 20, 10, 20, 10, 0, 2, 0, 1,
       0, 1, 3, {}},
      {"horizontal, two frames cut from the same place", kSplitHorizontal, 20, 10, 20, 10, 3, 0,
       4, 0, 0, 2, 6,
       {{0, 3, 10, 0, 0}, {1, 13, 10, 3, 0}, {2, 4, 10, 16, 0}, {3, 3, 10, 0, 0},
        {4, 13, 10, 3, 0}, {5, 4, 10, 16, 0}}},
      {"vertical strip", kSplitVertical, 10, 20, 10, 20, 0, 3, 0, 5, 0, 1, 3,
       {{0, 10, 3, 0, 0}, {1, 10, 12, 0, 3}, {2, 10, 5, 0, 15}}},
      {"whole", kSplitWhole, 9, 4, 0, 0, 0, 0, 0, 0, 0, 1, 1, {{0, 9, 4, 0, 0}}},
      {"nine-part, two frames", kSplitNinePart, 24, 10, 12, 10, 0, 0, 0, 0, 3, 2, 26,
       {{0, 3, 3, 0, 0},    {1, 6, 3, 3, 0},    {2, 3, 3, 9, 0},    {3, 3, 4, 0, 3},
        {5, 3, 4, 0, 3},    {6, 3, 4, 9, 3},    {8, 3, 4, 9, 3},    {9, 3, 3, 0, 7},
        {10, 6, 3, 3, 7},   {11, 3, 3, 9, 7},   {12, 6, 4, 3, 3},   {13, 3, 3, 12, 0},
        {4, 3, 4, 0, 3},    {7, 3, 4, 9, 3},    {14, 6, 3, 15, 0},  {15, 3, 3, 21, 0},
        {16, 3, 4, 12, 3},  {17, 3, 4, 12, 3},  {18, 3, 4, 12, 3},  {19, 3, 4, 21, 3},
        {20, 3, 4, 21, 3},  {21, 3, 4, 21, 3},  {22, 3, 3, 12, 7},  {23, 6, 3, 15, 7},
        {24, 3, 3, 21, 7},  {25, 6, 4, 15, 3}}},
      {"nine-part with a border wider than half the frame", kSplitNinePart, 8, 8, 8, 8, 0, 0, 0,
       0, 5, 1, 13, {{0, 5, 5, 0, 0}, {2, 5, 5, 3, 0}, {9, 5, 5, 0, 3}, {11, 5, 5, 3, 3}}},
      {"grid of 13", kSplitGrid13, 30, 20, 10, 10, 0, 0, 0, 0, 0, 1, 13,
       {{0, 10, 10, 0, 0}, {1, 10, 10, 10, 0}, {2, 10, 10, 20, 0},
        {3, 10, 10, 0, 10}, {4, 10, 10, 10, 10}, {5, 10, 10, 20, 10}}},
      {"grid of 25, a leftover column ignored", kSplitGrid25, 25, 10, 10, 10, 0, 0, 0, 0, 0, 1,
       25, {{0, 10, 10, 0, 0}, {1, 10, 10, 10, 0}}},
      {"grid with no cell size", kSplitGrid13, 25, 10, 0, 0, 0, 0, 0, 0, 0, 1, 13, {}},
  };
  for (const TSplitCase &c : cases) {
    SCOPED_TRACE(c.name);
    TPzThemeBitmapItem item;
    item.SetBitmap(Coordinates(c.picW, c.picH));
    item.SplitType = c.type;
    item.Width = c.W;
    item.Height = c.H;
    item.Left = c.L;
    item.Top = c.T;
    item.Right = c.R;
    item.Bottom = c.B;
    item.Border = c.border;
    item.SplitCount = c.splitCount;
    // Cuts with the fields as they are now, so they all have to be set first.
    item.Split();
    // Fatal on a mismatch, because the loops below index parts by the expected count.
    ASSERT_EQ(item.PartCount(), c.partCount);
    // Remembers which parts the table lists, so that a part which should be empty but isn't also
    // fails the case.
    std::vector<bool> checked(size_t(c.partCount), false);
    for (const TPartCheck &p : c.parts) {
      SCOPED_TRACE(p.index);
      const TBitmap32 &part = item.Part(p.index);
      // The size is asserted before any pixel is read, which keeps the corner reads below inside
      // the part.
      ASSERT_EQ(part.Width(), p.w);
      ASSERT_EQ(part.Height(), p.h);
      EXPECT_EQ(part.DrawMode, TDrawMode::dmBlend);
      EXPECT_EQ(part.Pixel(0, 0), Color32(uint8_t(p.fromX), uint8_t(p.fromY), 7));
      EXPECT_EQ(part.Pixel(p.w - 1, p.h - 1),
                Color32(uint8_t(p.fromX + p.w - 1), uint8_t(p.fromY + p.h - 1), 7));
      checked[size_t(p.index)] = true;
    }
    for (int i = 0; i < c.partCount; ++i)
      if (!checked[size_t(i)])
        EXPECT_TRUE(item.Part(i).Empty()) << "part " << i;
  }
}

TEST(ThemeBitmapSplit, FailuresAreClearErrorsAndLeaveNoParts) {
  struct TCase {
    const char *name;
    uint8_t type;
    int picW, W, H, L, R;
    // Tells the two failures apart: a part reaching outside the picture raises ESourceRectError,
    // more cells than part slots raises EListError.
    bool listError;
  } cases[] = {
      {"caps wider than the picture", kSplitHorizontal, 20, 30, 10, 3, 3, false},
      {"a vertical strip moved right out of the picture", kSplitVertical, 10, 10, 10, 4, 0, false},
      {"a nine-part frame wider than the picture", kSplitNinePart, 10, 12, 10, 0, 0, false},
      {"a grid with more cells than parts", kSplitGrid13, 140, 10, 10, 0, 0, true},
  };
  // In the first case the right cap would start at 30 - 3 = 27 in a picture only 20 wide. In the
  // last, 140 / 10 gives 14 cells for 13 parts.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    TPzThemeBitmapItem item;
    item.SetBitmap(Coordinates(c.picW, 10));
    item.SplitType = c.type;
    item.Width = c.W;
    item.Height = c.H;
    item.Left = c.L;
    item.Right = c.R;
    item.Top = 2;
    item.Border = 2;
    if (c.listError)
      EXPECT_THROW(item.Split(), EListError);
    else
      EXPECT_THROW(item.Split(), ESourceRectError);
    // In the grid case the first 13 cells fit, so this shows that a failed split doesn't keep the
    // parts it could have cut.
    EXPECT_FALSE(item.HasParts());
    EXPECT_THROW(item.Part(0), EListError);
  }
}

TEST(ThemeBitmapSplit, NinePartFramesDropTheirTransparentColour) {
  TPzThemeBitmapItem item;
  TBitmap32 pic = Solid(6, 6, clWhite32);
  pic.SetPixel(0, 0, Color32(0, 0, 255));
  item.SetBitmap(pic);
  item.SplitType = kSplitNinePart;
  item.Width = item.Height = 6;
  item.Border = 2;
  // The pixel at (0, 0) has this color. Part 0 is the 2x2 top left corner, so it holds both that
  // pixel and a white one that must survive.
  item.SetTransparentColor(clBlue);
  item.Split();
  EXPECT_EQ(item.Part(0).Pixel(0, 0), 0u);
  EXPECT_EQ(item.Part(0).Pixel(1, 1), clWhite32);
}

TEST(ThemeBitmapCollection, FindItemIgnoresCaseAndTheLaterItemWins) {
  TPzThemeBitmapCollection skin;
  // The returned pointer is compared after another item has been added, so the collection must not
  // move its items when it grows.
  const auto add = [&](const char *name, TColor32 color, uint8_t type) {
    TPzThemeBitmapItem *item = skin.Add();
    item->SkinName = name;
    item->SplitType = type;
    item->SetBitmap(Solid(2, 2, color));
    return item;
  };
  add("Frame", clRed32, kSplitWhole);
  TPzThemeBitmapItem *later = add("FRAME", clBlue32, kSplitWhole);
  add("frame", clGreen32, 99); // cut into nothing: never found
  // The search passes over the last match, which has no parts, and settles on the latest one that
  // does.
  EXPECT_EQ(skin.FindItem("frame"), later);
  // Nothing in this test calls Split() itself, so this check only makes sense after the FindItem()
  // call.
  EXPECT_TRUE(skin.Item(0)->HasParts()) << "every match is split on lookup";
  EXPECT_EQ(skin.FindItem("other"), nullptr);
  EXPECT_TRUE(skin.FallbackBitmap().Empty());
}

// ---- the skin stream ----

struct TStreamItem {
  uint8_t type;
  TBitmap32 picture;
  std::string source, name;
  uint16_t measures[7]; // Left, Top, Right, Bottom, Width, Height, Border
};

// Writes a 16-bit item count, then for each item a type byte, a 32-bit picture length, the BMP
// bytes, the source, the name and seven 16-bit measures. An empty picture becomes length 0 with no
// bytes. The order has to match what LoadFromProjectStream reads, and the truncation test relies
// on these offsets.
std::vector<uint8_t> SkinStream(const std::vector<TStreamItem> &items) {
  const TPzStreamFunc &sf = StreamFunc();
  TMemoryStream s;
  sf.WriteWord(uint16_t(items.size()), s);
  for (const TStreamItem &item : items) {
    sf.WriteByte(item.type, s);
    const std::vector<uint8_t> file =
        item.picture.Empty() ? std::vector<uint8_t>{} : SaveBmp(item.picture, 32);
    sf.WriteInteger(int32_t(file.size()), s);
    s.WriteBuffer(file.data(), int64_t(file.size()));
    sf.WriteString(item.source, s);
    sf.WriteString(item.name, s);
    for (uint16_t m : item.measures)
      sf.WriteWord(m, s);
  }
  return s.Bytes();
}

TEST(ThemeBitmapCollection, LoadsTheSkinStreamAndSplitsAtOnce) {
  TPzThemeBitmapCollection skin;
  // Loading replaces the contents: the count checked below is 3, not 4.
  skin.Add()->SkinName = "old";
  // The border of 40000 is above 32767, so reading it as a signed 16-bit number would give -25536.
  const std::vector<uint8_t> bytes = SkinStream(
      {{kSplitNinePart, Coordinates(12, 12), "C:\\skins\\b.bmp", "button", {1, 2, 3, 4, 12, 12, 40000}},
       {kSplitGrid13, Coordinates(38, 19), "", "window_buttons", {0, 0, 0, 0, 19, 19, 0}},
       {kSplitHorizontal, TBitmap32(), "", "empty", {0, 0, 0, 0, 0, 0, 0}}});
  TMemoryStream s(bytes);
  skin.LoadFromProjectStream(s);
  // The loader must consume exactly what was written, including the item whose picture block has
  // length 0.
  EXPECT_EQ(s.Position(), s.Size());
  ASSERT_EQ(skin.Count(), 3);
  const TPzThemeBitmapItem &button = *skin.Item(0);
  EXPECT_EQ(button.Source(), "C:\\skins\\b.bmp");
  EXPECT_EQ(button.SkinName, "button");
  EXPECT_EQ(std::vector<int>({button.Left, button.Top, button.Right, button.Bottom, button.Width,
                              button.Height, button.Border}),
            std::vector<int>({1, 2, 3, 4, 12, 12, 40000}))
      << "measures read as unsigned";
  EXPECT_EQ(button.SplitCount, 1);
  EXPECT_FALSE(button.HasParts()) << "a border of 40000 cannot be cut: left for drawing";
  // Looking the item up tries the split again, and this time the error reaches the caller.
  EXPECT_THROW(skin.FindItem("BUTTON"), ESourceRectError);
  // No lookup has touched this name, so its parts can only come from loading.
  ASSERT_TRUE(skin.Item(1)->HasParts());
  // The second 19 pixel cell starts at x = 19.
  EXPECT_EQ(skin.Item(1)->Part(1).Pixel(0, 0), Color32(19, 0, 7));
  EXPECT_TRUE(skin.Item(2)->Bitmap().Empty());
}

TEST(ThemeBitmapCollection, TruncatedOrLyingSkinStreamsRaiseReadErrors) {
  // Bytes 0 and 1 are the item count, byte 2 the type, bytes 3 to 6 the picture length, and the
  // picture starts at byte 7. The measures fill the last 14 bytes, so cutting 15 reaches into the
  // field before them and cutting 1 halves the last measure.
  const std::vector<uint8_t> whole =
      SkinStream({{kSplitWhole, Coordinates(3, 3), "src", "name", {0, 0, 0, 0, 3, 3, 0}}});
  // Cut at every field boundary and inside the picture block.
  for (size_t cut : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(30), whole.size() - 30,
                     whole.size() - 15, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    TPzThemeBitmapCollection skin;
    TMemoryStream s(std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
    EXPECT_THROW(skin.LoadFromProjectStream(s), EReadError);
  }
  std::vector<uint8_t> lying = whole;
  // The count is stored low byte first. The one real item can be read; the error comes when the
  // second is due.
  lying[0] = 0xFF; // 255 items claimed, one present
  lying[1] = 0;
  TPzThemeBitmapCollection skin;
  TMemoryStream s(lying);
  EXPECT_THROW(skin.LoadFromProjectStream(s), EReadError);

  std::vector<uint8_t> hugeBlock = whole;
  // These are the low three bytes of the length, which becomes at least 0x7F7F7F, over 8 million
  // bytes. The loader must report that as a read error.
  hugeBlock[3] = hugeBlock[4] = hugeBlock[5] = 0x7F; // picture length far beyond the stream
  TMemoryStream s2(hugeBlock);
  // Reuses the collection whose previous load failed, so loading must also work from that state.
  EXPECT_THROW(skin.LoadFromProjectStream(s2), EReadError);
}

} // namespace
