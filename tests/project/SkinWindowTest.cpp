/*
 * Checks the data behind a skinned puzzle window without opening one: the region cut from a
 * picture, the choice of skin, its playing area, its buttons and its timer displays. The fixture's
 * Add methods put records into a project, and a test hands that project and a skin to the function
 * it examines. A skin lists its buttons in ButtonIDs, while a label names its skin in SkinID.
 * Damaged or extreme values in the records are part of the tests, so sizes, clipping and overflow
 * matter throughout.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "uJigsawProject.h"
#include "uPzBmpCodec.h"
#include "uPzSkinWindow.h"
#include "uScriptAction.h"

namespace {

/// A picture of the given rows: '#' black, '.' not black.
TBitmap32 Picture(std::initializer_list<const char *> rows) {
  // The first row sets the width, so there must be at least one row and no row may be shorter.
  const int w = int(std::strlen(*rows.begin()));
  TBitmap32 bmp(w, int(rows.size()));
  int y = 0;
  for (const char *row : rows) {
    // The other colour has green at 200, so it cannot turn out black at any position.
    for (int x = 0; x < w; ++x)
      bmp.SetPixel(x, y, row[x] == '#' ? clBlack32 : Color32(uint8_t(10 + x), 200, uint8_t(y)));
    ++y;
  }
  return bmp;
}

TEST(SkinWindowRegion, RunsOfNonBlackPixelsRowByRow) {
  // A run is row, first column and the column after the last. In "..#..#." the black pixels at 2
  // and 5 split row 0 into {0, 0, 2}, {0, 3, 5} and {0, 6, 7}. A fully black row adds nothing.
  struct Case {
    const char *name;
    TBitmap32 picture;
    std::vector<TRowRun> runs;
  } cases[] = {
      {"black border is cut away",
       Picture({"#####", "#...#", "#...#", "#####"}),
       {{1, 1, 4}, {2, 1, 4}}},
      {"runs left to right, touching the edges",
       Picture({"..#..#.", "#######", ".#.#.#."}),
       {{0, 0, 2}, {0, 3, 5}, {0, 6, 7}, {2, 0, 1}, {2, 2, 3}, {2, 4, 5}, {2, 6, 7}}},
      {"fully black gives nothing", Picture({"###", "###"}), {}},
      {"empty picture gives nothing", TBitmap32(), {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(NonBlackRuns(c.picture), c.runs) << c.name;

  // Only red, green and blue count: a transparent black pixel is cut, a transparent
  // coloured one is kept, an opaque near-black one is kept.
  TBitmap32 alpha(3, 1);
  alpha.SetPixel(0, 0, 0x00000000u);
  alpha.SetPixel(1, 0, 0x00000001u);
  alpha.SetPixel(2, 0, 0xFF010000u);
  EXPECT_EQ(NonBlackRuns(alpha), (std::vector<TRowRun>{{0, 1, 3}}));
}

class SkinWindow : public ::testing::Test {
protected:
  // The project holds pointers, so the returned reference stays valid when more skins are added.
  // IDs are 10, 20, 30 and so on.
  TSkinRec &AddSkin(uint16_t style) {
    project.Skins.push_back(std::make_unique<TSkinRec>());
    TSkinRec &s = *project.Skins.back();
    s.ID = uint32_t(project.Skins.size()) * 10;
    s.WindowStyle = style;
    return s;
  }
  /// A button whose pictures are filled with normal, normal + 1 and normal + 2.
  TSkinButtonRec &AddButton(uint32_t id, int32_t command, int w, int h, TColor32 normal) {
    project.SkinButtons.push_back(std::make_unique<TSkinButtonRec>());
    TSkinButtonRec &b = *project.SkinButtons.back();
    b.ID = id;
    b.Command = command;
    // The position follows from the ID, so button 5 is expected at 5, 10.
    b.Left = int32_t(id);
    b.Top = 2 * int32_t(id);
    b.Width = w;
    b.Height = h;
    // The block is bare pixels without a header, w * h * 4 bytes long, and its size has to fit the
    // record's Width and Height.
    const auto fill = [&](TMemoryStream &s, TColor32 c) {
      TBitmap32 bmp(w, h);
      bmp.Clear(c);
      bmp.SetPixel(0, 0, 0x12345678u); // kept unchanged, alpha and all
      s.Bytes().assign(reinterpret_cast<const uint8_t *>(bmp.Bits()),
                       reinterpret_cast<const uint8_t *>(bmp.Bits()) + size_t(w) * size_t(h) * 4);
    };
    fill(b.ImageNormal, normal);
    fill(b.ImageUp, normal + 1);
    // White occurs in none of the expected pictures, so using this block by mistake would show.
    fill(b.ImageExtra, 0xFFFFFFFFu);
    fill(b.ImageDown, normal + 2);
    return b;
  }
  void AddScript(uint32_t buttonID, int32_t id, int32_t value) {
    project.ButtonScripts.push_back(std::make_unique<TButtonScriptRec>());
    TButtonScriptRec &r = *project.ButtonScripts.back();
    r.ButtonID = buttonID;
    r.Script->SetID(id);
    r.Script->Parameter().Add(kScriptParamInteger, 4, &value);
  }

  TJigsawProject2 project{nullptr};
};

TEST_F(SkinWindow, SkinForIndexTakesTheFirstOutsideTheListAndOnlyTheSkinnedStyle) {
  EXPECT_EQ(SkinForIndex(project, 0), nullptr);
  TSkinRec &a = AddSkin(19);
  TSkinRec &b = AddSkin(19);
  AddSkin(0);
  EXPECT_EQ(SkinForIndex(project, 1), &b);
  // An index outside the list falls back to the first skin. Index 2 is inside, but its style is 0,
  // so it gives null and not the first skin.
  EXPECT_EQ(SkinForIndex(project, 3), &a);
  EXPECT_EQ(SkinForIndex(project, -1), &a);
  EXPECT_EQ(SkinForIndex(project, 2), nullptr);

  EXPECT_TRUE(DecodeSkinPicture(a).Empty());
  // Saved with 24 bits there is no alpha, and black still has to come back as exact black for the
  // region to fit.
  a.Bitmap.Bytes() = SaveBmp(Picture({"#.#", "..."}), 24);
  const TBitmap32 picture = DecodeSkinPicture(a);
  EXPECT_EQ(NonBlackRuns(picture), (std::vector<TRowRun>{{0, 1, 2}, {1, 0, 3}}));
  // Truncated data raises, unlike a skin with no data, which gives an empty picture.
  a.Bitmap.Bytes() = {'B', 'M', 0};
  EXPECT_THROW(DecodeSkinPicture(a), EInvalidGraphic);
}

TEST(SkinWindowLayout, ThePlayingAreaNeedsBothSizesAndTakesTheRecordsBounds) {
  TSkinRec skin;
  skin.ID = 77;
  skin.AreaLeft = 20, skin.AreaTop = 56, skin.AreaWidth = 350, skin.AreaHeight = 250;
  const TSkinLayoutInfo info = SkinLayoutInfo(skin);
  EXPECT_EQ(info.ID, 77u);
  EXPECT_EQ(info.PlayingArea, Bounds(20, 56, 350, 250));
  // Negative sizes still give an area (empty), as the record asks for one.
  skin.AreaHeight = -5;
  EXPECT_EQ(SkinLayoutInfo(skin).PlayingArea, Bounds(20, 56, 350, 0));
  // A size of exactly 0 means that the record asks for no area, which differs from the empty area
  // of a negative size.
  for (auto [width, height] : {std::pair{0, 250}, std::pair{350, 0}}) {
    skin.AreaWidth = width, skin.AreaHeight = height;
    EXPECT_FALSE(SkinLayoutInfo(skin).PlayingArea.has_value()) << width << " x " << height;
  }
}

TEST_F(SkinWindow, ButtonsInProjectOrderOncePerListingWithTheirPicturesAndScripts) {
  AddButton(5, 15, 3, 2, 0xFF102030u);
  AddButton(6, 7, 2, 2, 0xFF405060u);
  AddButton(7, 8, 2, 2, 0xFF000000u); // not on this skin
  TSkinRec &skin = AddSkin(19);
  // Button 6 is listed twice, 99 does not exist and 7 is not listed, which leaves three items in
  // the order 5, 6, 6.
  skin.ButtonIDs = {6, 5, 6, 99};
  AddScript(6, 3, 42);

  const std::vector<TSkinButtonItem> items = SkinButtonItems(project, skin);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].ButtonID, 5u); // the project's order, not the skin's
  EXPECT_EQ(items[1].ButtonID, 6u);
  EXPECT_EQ(items[2].ButtonID, 6u); // listed twice, created twice
  EXPECT_EQ(items[0].Bounds, Bounds(5, 10, 3, 2));
  EXPECT_EQ(items[0].Command, 15);
  EXPECT_EQ(items[0].Script, nullptr);
  // The last pixel of the 3 by 2 picture is right only if the whole block was copied row by row.
  EXPECT_EQ(items[0].Normal.Pixel(2, 1), 0xFF102030u);
  EXPECT_EQ(items[0].Hover.Pixel(2, 1), 0xFF102031u);
  EXPECT_EQ(items[0].Pressed.Pixel(2, 1), 0xFF102032u);
  EXPECT_EQ(items[0].Normal.Pixel(0, 0), 0x12345678u);
  ASSERT_NE(items[1].Script, nullptr);
  EXPECT_EQ(items[1].Script->ID(), 7); // the button's command, not the script's own ID
  ASSERT_EQ(items[1].Script->Parameter().Count(), 1);
  EXPECT_EQ(items[1].Script->Parameter().Items(0).Type, kScriptParamInteger);
  // Each item has a script of its own, so changing the ID in one does not reach the other or the
  // project.
  EXPECT_NE(items[1].Script.get(), items[2].Script.get());
  EXPECT_EQ(project.ButtonScripts[0]->Script->ID(), 3); // the project's script is left alone

  for (int32_t c : {1, 9, 14, 15, 23})
    EXPECT_TRUE(IsDirectSkinCommand(c)) << c;
  for (int32_t c : {0, 2, 3, 7, 11, 13, 16, 22, 24})
    EXPECT_FALSE(IsDirectSkinCommand(c)) << c;
}

TEST_F(SkinWindow, ButtonPictureBlocksOfTheWrongSizeGiveNoPicture) {
  TMemoryStream block;
  block.Bytes().assign(4 * 6, 0xAB);
  EXPECT_EQ(SkinButtonPicture(block, 3, 2).Width(), 3);
  EXPECT_EQ(SkinButtonPicture(block, 3, 2).Pixel(2, 1), 0xABABABABu);
  EXPECT_TRUE(SkinButtonPicture(block, 4, 2).Empty());
  EXPECT_TRUE(SkinButtonPicture(block, 0, 2).Empty());
  // -3 * -2 is 6 and would fit the 24 bytes, so the signs have to be checked before the product.
  EXPECT_TRUE(SkinButtonPicture(block, -3, -2).Empty());
  // The bytes needed for this size go beyond a signed 64-bit number.
  EXPECT_TRUE(SkinButtonPicture(block, 0x7FFFFFFF, 0x7FFFFFFF).Empty());

  TSkinButtonRec &huge = AddButton(1, 15, 1, 1, 0xFF000000u);
  huge.Left = 0x7FFFFFF0;
  // Set after AddButton, which would otherwise create a bitmap of this size. Left + Width goes
  // beyond 32 bits, and the right edge is expected to stop at 0x7FFFFFFF instead of turning
  // negative.
  huge.Width = 0x7FFFFFFF;
  huge.Height = -5;
  TSkinRec &skin = AddSkin(19);
  skin.ButtonIDs = {1};
  const auto items = SkinButtonItems(project, skin);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Bounds.Right, 0x7FFFFFFF);
  EXPECT_TRUE(items[0].Bounds.IsEmpty());
  EXPECT_TRUE(items[0].Normal.Empty());
}

TEST_F(SkinWindow, TimerDisplaysCopyTheBackgroundOrFillWithTheirColour) {
  TSkinRec &skin = AddSkin(19);
  // Each pixel holds its own x and y, so a copy taken from the wrong place shows.
  TBitmap32 background(20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      background.SetPixel(x, y, Color32(uint8_t(x), uint8_t(y), 7));
  const auto addLabel = [&](uint32_t id, uint32_t skinID, TRect r, bool transparent, TColor color) {
    project.Labels.push_back(std::make_unique<TSkinLabelRec>());
    TSkinLabelRec &l = *project.Labels.back();
    l.ID = id;
    l.SkinID = skinID;
    l.Left = r.Left, l.Top = r.Top, l.Width = r.Width(), l.Height = r.Height();
    l.Transparent = transparent;
    l.Color = color;
    l.Font.Name = "Verdana";
    l.Font.Size = 12;
  };
  addLabel(1, skin.ID, Bounds(2, 3, 5, 4), true, clRed);
  addLabel(2, skin.ID + 1, Bounds(0, 0, 5, 5), false, clRed); // another skin's
  addLabel(3, skin.ID, Bounds(16, 8, 10, 6), false, clBtnFace);
  // Lies wholly outside the 20 by 10 background. A bitmap of the full size would need about 4
  // terabytes, so clipping has to come first.
  addLabel(4, skin.ID, Bounds(30, 30, 1000000, 1000000), false, clBlue);

  const std::vector<TTimerDisplay> d = CreateTimerDisplays(project, skin, background);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].ID, 1u);
  EXPECT_EQ(d[0].Area, Bounds(2, 3, 5, 4));
  EXPECT_EQ(d[0].Place, d[0].Area);
  ASSERT_EQ(d[0].Bitmap.Width(), 5);
  EXPECT_EQ(d[0].Bitmap.Height(), 4);
  EXPECT_EQ(d[0].Bitmap.Pixel(0, 0), background.Pixel(2, 3));
  // The label starts at 2, 3, so its last pixel 4, 3 comes from 6, 6 of the background.
  EXPECT_EQ(d[0].Bitmap.Pixel(4, 3), background.Pixel(6, 6));
  EXPECT_EQ(d[0].Font.Name, "Verdana");

  // A filled area that runs off the background keeps its whole area for centring and a
  // bitmap of the part on the background, in the system colour's value.
  EXPECT_EQ(d[1].ID, 3u);
  EXPECT_EQ(d[1].Area, Bounds(16, 8, 10, 6));
  // The area reaches from 16, 8 to 26, 14 and is cut at 20, 10, which leaves a bitmap of 4 by 2.
  EXPECT_EQ(d[1].Place, Rect(16, 8, 20, 10));
  EXPECT_EQ(d[1].Color, GetSysColor(15));
  ASSERT_EQ(d[1].Bitmap.Width(), 4);
  EXPECT_EQ(d[1].Bitmap.Pixel(3, 1), Color32(GetSysColor(15)));

  // Off the background: nothing to keep, whatever the size.
  EXPECT_TRUE(d[2].Place.IsEmpty());
  EXPECT_TRUE(d[2].Bitmap.Empty());
}

} // namespace
