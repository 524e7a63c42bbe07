/*
 * Checks how a piece collection gives templates to the cuts between cells and how it renders one
 * piece. ThreeByThree builds a small grid, AssignEdges picks a template for each inner cut and
 * fills Items row by row, and the tests read the indices, positions and images from there.
 * RenderPiece is also called directly, with -1 for a side without a template, to look at flat
 * edges and at bad indices.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "JigsawFixtures.h"
#include "uPzPieceworks.h"
#include "uPzRandom.h"

using namespace jigsaw_test;

namespace {

constexpr TColor32 kBlack = 0xFF000000u;
constexpr TColor32 kWhite = 0xFFFFFFFFu;

/// Drawing 0 paints its whole area black, drawing 1 white.
TPzPieceTemplate BlackWhite(int w, int h, bool vertical, int preset) {
  // 129 followed by 255 shades one pixel fully to black, and 65 followed by 255 lights one fully
  // to white, so a pixel's colour tells which drawing was used.
  return MakeTemplate(w, h, vertical, preset, UniformCodes(w, h, 129, 255), UniformCodes(w, h, 65, 255));
}

/// A 3 x 3 grid of 20-pixel cells with 14-pixel-deep templates; preset 1 is a decoy.
TPzJigsawPieceCollection ThreeByThree() {
  // Both presets have the same cell size, so a template of the wrong preset would fit unnoticed
  // and is told apart by PresetNo alone. Of preset 0 there are the horizontal templates 0 and 4
  // and the vertical ones 2 and 5.
  TPzJigsawPieceCollection coll;
  coll.Presets = {{20, 20}, {20, 20}};
  coll.TemplateList() = {BlackWhite(20, 14, false, 0), BlackWhite(14, 20, true, 1),
                         BlackWhite(14, 20, true, 0),  BlackWhite(20, 14, false, 1),
                         BlackWhite(20, 14, false, 0), BlackWhite(14, 20, true, 0)};
  // 60 pixels at 20 a cell make the 3 x 3 grid. Presets, templates and picture are in place before
  // SetLevel and FitGrid are called.
  coll.Picture = RampPicture(60, 60);
  coll.SetLevel(0);
  coll.FitGrid();
  return coll;
}

int Channel(TColor32 c, int shift) { return int((c >> shift) & 0xFF); }

} // namespace

TEST(AssignEdges, OuterRingStraightInnerCutsShared) {
  RandSeed(7);
  TPzJigsawPieceCollection coll = ThreeByThree();
  ASSERT_EQ(coll.Columns(), 3);
  ASSERT_EQ(coll.Rows(), 3);
  coll.AssignEdges();
  ASSERT_EQ(coll.Items.size(), 9u);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
      const TPzPuzzlePieceItem &item = coll.Items[size_t(r * 3 + c)];
      // Compares two conditions, so it fails both for an outer side with a template and for an
      // inner side without one.
      EXPECT_EQ(item.TopTemplate == -1, r == 0);
      EXPECT_EQ(item.BottomTemplate == -1, r == 2);
      EXPECT_EQ(item.LeftTemplate == -1, c == 0);
      EXPECT_EQ(item.RightTemplate == -1, c == 2);
      if (r < 2) {
        // A cut has one template, whose index is stored in the pieces on both sides of it.
        EXPECT_EQ(coll.Items[size_t(r * 3 + c + 3)].TopTemplate, item.BottomTemplate);
        EXPECT_FALSE(coll.Templates(item.BottomTemplate).Vertical);
        EXPECT_EQ(coll.Templates(item.BottomTemplate).PresetNo, 0);
      }
      if (c < 2) {
        EXPECT_EQ(coll.Items[size_t(r * 3 + c + 1)].LeftTemplate, item.RightTemplate);
        EXPECT_TRUE(coll.Templates(item.RightTemplate).Vertical);
        EXPECT_EQ(coll.Templates(item.RightTemplate).PresetNo, 0);
      }
      // A template 14 deep straddles its cut, 7 pixels on either side. The piece in column 1 thus
      // starts at 20 - 7 = 13 and is 7 + 20 + 7 = 34 wide, one in an outer column 27.
      const int marginL = c > 0 ? 7 : 0, marginT = r > 0 ? 7 : 0;
      EXPECT_EQ(item.X, c * 20 - marginL);
      EXPECT_EQ(item.Y, r * 20 - marginT);
      EXPECT_EQ(item.Image.Width(), 20 + marginL + (c < 2 ? 7 : 0));
      EXPECT_EQ(item.Image.Height(), 20 + marginT + (r < 2 ? 7 : 0));
    }
}

TEST(AssignEdges, DrawingsFaceEachOtherAcrossCuts) {
  // No seed is needed here: whichever templates are picked, drawing 0 is black and drawing 1
  // white.
  TPzJigsawPieceCollection coll = ThreeByThree();
  coll.AssignEdges();
  const TBitmap32 &above = coll.Items[1].Image;  // row 0, column 1
  const TBitmap32 &left = coll.Items[3].Image;   // row 1, column 0
  const TBitmap32 &centre = coll.Items[4].Image; // row 1, column 1
  // In grid coordinates this is (30, 23), 3 pixels past the cut at y = 20, while the centre
  // piece's (17, 3) is (30, 16), before the cut. Each piece is sampled where it reaches into its
  // neighbour's cell.
  EXPECT_EQ(above.Pixel(17, 23), kWhite);  // drawing 1 below its cell
  EXPECT_EQ(centre.Pixel(17, 3), kBlack);  // drawing 0 above its cell
  EXPECT_EQ(left.Pixel(23, 17), kBlack);   // drawing 0 right of its cell
  EXPECT_EQ(centre.Pixel(3, 17), kWhite);  // drawing 1 left of its cell

  // The centre piece has templates on all four sides: its corners outside the cell are
  // transparent, and the cell itself is picture.
  ASSERT_EQ(centre.Width(), 34);
  ASSERT_EQ(centre.Height(), 34);
  for (int y = 0; y < 34; ++y)
    for (int x = 0; x < 34; ++x) {
      const bool cornerX = x < 7 || x >= 27, cornerY = y < 7 || y >= 27;
      if (cornerX && cornerY) {
        ASSERT_EQ(centre.Pixel(x, y), 0u) << x << "," << y;
      }
    }
  // The centre image starts at (13, 13), so its pixel 17 is grid pixel 30.
  EXPECT_EQ(centre.Pixel(17, 17), coll.GridPicture.Pixel(30, 30));
}

TEST(AssignEdges, MissingTemplatesOrIndicesAreErrors) {
  TPzJigsawPieceCollection coll = ThreeByThree();
  // What is left is horizontal for preset 0 and vertical for preset 1, so the vertical cuts of
  // preset 0 find no template.
  coll.TemplateList() = {BlackWhite(20, 14, false, 0), BlackWhite(14, 20, true, 1)};
  EXPECT_THROW(coll.AssignEdges(), EPieceGeneratorError);
  TBitmap32 dest;
  // The four indices are left, bottom, right and top. With two templates 2 is one too high, and -2
  // below is not the -1 that stands for a flat side.
  EXPECT_THROW(coll.RenderPiece(coll.GridPicture, dest, 0, 0, -1, 2, -1, -1), EPieceGeneratorError);
  EXPECT_THROW(coll.RenderPiece(coll.GridPicture, dest, 0, 0, -2, -1, -1, -1), EPieceGeneratorError);
}

TEST(RenderPiece, FlatEdgesGetOutlineAndBevels) {
  const struct {
    int cell;
    std::vector<int> alphas;
  } cases[] = {{120, {112, 84, 56, 28}}, {60, {134, 106, 78}}, {30, {86, 58}}};
  // Larger cells get more bevel lines: four at 120, three at 60 and two at 30, each weaker than
  // the one outside it.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cell);
    TPzJigsawPieceCollection coll;
    coll.Presets = {{uint8_t(c.cell), uint8_t(c.cell)}};
    // Preset and grid picture are set by hand, so neither SetLevel nor FitGrid is needed before
    // rendering.
    coll.PresetIndex = 0;
    coll.GridPicture = SolidPicture(c.cell, c.cell, 0xFF808080u);
    TBitmap32 piece;
    coll.RenderPiece(coll.GridPicture, piece, 0, 0, -1, -1, -1, -1);
    ASSERT_EQ(piece.Width(), c.cell);
    ASSERT_EQ(piece.Height(), c.cell);
    // Sampling at the middle of a side stays clear of the corners, where two bevels meet.
    const int mid = c.cell / 2, last = c.cell - 1, lines = int(c.alphas.size());
    EXPECT_EQ(piece.Pixel(mid, 0), 0xFF010101u);
    EXPECT_EQ(piece.Pixel(mid, last), 0xFF010101u);
    EXPECT_EQ(piece.Pixel(0, mid), 0xFF010101u);
    EXPECT_EQ(piece.Pixel(last, mid), 0xFF010101u);
    for (int i = 1; i <= lines; ++i) {
      const int a = c.alphas[size_t(i - 1)];
      // For alpha 112 the light side is 128 + 55 = 183 and the dark side 128 - 56 = 72. Top and
      // left are lit, bottom and right shaded.
      const int light = 128 + 127 * a / 255, dark = 128 - 128 * a / 255;
      EXPECT_NEAR(Channel(piece.Pixel(mid, i), 8), light, 1) << "top " << i;
      EXPECT_NEAR(Channel(piece.Pixel(i, mid), 8), light, 1) << "left " << i;
      EXPECT_NEAR(Channel(piece.Pixel(mid, last - i), 8), dark, 1) << "bottom " << i;
      EXPECT_NEAR(Channel(piece.Pixel(last - i, mid), 8), dark, 1) << "right " << i;
    }
    // The first pixel past the last bevel line is untouched picture, so the number of lines is
    // checked too.
    EXPECT_EQ(piece.Pixel(mid, lines + 1), 0xFF808080u);
    EXPECT_EQ(piece.Pixel(last - lines - 1, mid), 0xFF808080u);

    // Outline mode draws the line in OutlineColor and leaves the bevels out, so pixel 1 keeps the
    // picture's grey.
    coll.OutlineMode = true;
    coll.OutlineColor = clRed;
    coll.RenderPiece(coll.GridPicture, piece, 0, 0, -1, -1, -1, -1);
    EXPECT_EQ(piece.Pixel(mid, 0), 0xFFFF0000u);
    EXPECT_EQ(piece.Pixel(last, mid), 0xFFFF0000u);
    EXPECT_EQ(piece.Pixel(mid, 1), 0xFF808080u);
  }
}
