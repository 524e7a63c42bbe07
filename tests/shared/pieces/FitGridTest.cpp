/*
 * Checks how the piece generator picks a cell size and a grid for a picture, and what it then does
 * with the picture. ChooseGrid is run alone over a table of sizes, presets and levels. FitGrid is
 * run on a collection whose Picture, Presets and level are set first, since it works from these,
 * and is called again on the same object to show that each result replaces the one before. The
 * last test covers input that gives no grid: ChooseGrid throws, while FitGrid with an empty
 * picture resets the collection.
 */
#include <gtest/gtest.h>

#include "JigsawFixtures.h"
#include "uPzPieceworks.h"

using namespace jigsaw_test;

namespace {

// One call of ChooseGrid and its expected answer. The field preset is an index into presets as
// listed, with zero entries counted, and the grid sizes are in pixels.
struct FitCase {
  const char *name;
  int width, height;
  TPzPresets presets;
  uint8_t level;
  int32_t preset;
  int gridWidth, gridHeight;
};

} // namespace

TEST(FitGrid, ChoosesPresetAndGrid) {
  // Each expected grid is a whole number of cells: 209 x 95 is 11 x 5 cells of 19, and 1024 x 682
  // is 32 cells of 32 by 31 of 22. In the last case the 480 rows hold 7.5 cells of 64, which
  // become 8, hence the height of 512.
  const FitCase cases[] = {
      {"exact fit at scale 1", 200, 100, {{20, 20}}, 2, 0, 200, 100},
      {"ties keep the earlier preset", 200, 100, {{20, 20}, {20, 20}}, 2, 0, 200, 100},
      {"a later preset replaces an inexact one", 200, 100, {{21, 21}, {20, 20}}, 2, 1, 200, 100},
      {"an exact match is kept", 200, 100, {{20, 20}, {21, 21}}, 2, 0, 200, 100},
      {"last fitting preset, zero entries skipped", 200, 100, {{21, 21}, {0, 20}, {19, 19}, {30, 30}}, 2, 2, 209, 95},
      {"a later scale with a smaller difference", 100, 100, {{30, 30}}, 0, 0, 120, 120},
      {"shrunk by 2.5 % steps", 1050, 700, {{32, 22}}, 5, 0, 1024, 682},
      {"shrinking rounds halves to even", 800, 800, {{1, 1}}, 5, 0, 760, 760},
      // At the scale stepped to 1.07499993, 20 pixels scale to 21.4999986: 21, not 22.
      {"the scale is stepped in single precision", 38, 20, {{9, 9}}, 0, 0, 45, 18},
      {"doubled when no scale reaches the range", 20, 20, {{20, 20}}, 0, 0, 60, 60},
      {"640 x 480 when a large picture fails", 1000, 700, {{64, 64}}, 2, 0, 640, 512},
  };
  for (const FitCase &c : cases) {
    SCOPED_TRACE(c.name);
    TPzJigsawPieceCollection coll;
    // ChooseGrid takes the size and level as arguments, so neither a picture nor SetLevel is
    // needed here.
    coll.Presets = c.presets;
    const TPzGridChoice choice = coll.ChooseGrid(c.width, c.height, c.level);
    EXPECT_EQ(choice.PresetIndex, c.preset);
    EXPECT_EQ(choice.GridWidth, c.gridWidth);
    EXPECT_EQ(choice.GridHeight, c.gridHeight);
  }
}

TEST(FitGrid, GridPictureIsCopiedOnlyWhenTheSizeMatches) {
  TPzJigsawPieceCollection coll;
  coll.Picture = RampPicture(200, 100);
  // A pixel of alpha 0 but not 0 survives a copy; resampling would make it 0.
  coll.Picture.SetPixel(3, 3, 0x00FFFFFFu);
  coll.SetLevel(2);
  coll.Presets = {{20, 20}};
  coll.FitGrid();
  EXPECT_EQ(coll.PresetIndex, 0);
  ASSERT_EQ(coll.GridPicture.Width(), 200);
  EXPECT_EQ(coll.GridPicture.Pixel(3, 3), 0x00FFFFFFu);
  EXPECT_EQ(coll.GridPicture.Pixel(150, 70), coll.Picture.Pixel(150, 70));

  // Index 2 counts the zero entry. The grid of 209 x 95 differs from the picture's 200 x 100, so
  // this time the picture is resampled.
  coll.Presets = {{21, 21}, {0, 20}, {19, 19}};
  coll.FitGrid();
  EXPECT_EQ(coll.PresetIndex, 2);
  EXPECT_EQ(coll.GridPicture.Width(), 209);
  EXPECT_EQ(coll.GridPicture.Height(), 95);
  EXPECT_EQ(coll.Columns(), 11);
  EXPECT_EQ(coll.Rows(), 5);
  EXPECT_EQ(coll.CellWidth(), 19);
  EXPECT_EQ(coll.CellHeight(), 19);

  coll.Picture = SolidPicture(1050, 700, 0xFF336699u);
  coll.Presets = {{32, 22}};
  coll.SetLevel(5);
  coll.FitGrid();
  ASSERT_EQ(coll.GridPicture.Width(), 1024);
  ASSERT_EQ(coll.GridPicture.Height(), 682);
  // The last pixel of a solid picture must keep its colour exactly, so resampling may not blend in
  // anything from beyond the edge.
  EXPECT_EQ(coll.GridPicture.Pixel(1023, 681), 0xFF336699u);
}

TEST(FitGrid, StopsWhenNothingCanFit) {
  TPzJigsawPieceCollection coll;
  EXPECT_THROW(coll.ChooseGrid(640, 480, 0), EPieceGeneratorError); // no presets
  coll.Presets = {{255, 255}};
  EXPECT_THROW(coll.ChooseGrid(700, 500, 5), EPieceGeneratorError);
  EXPECT_THROW(coll.ChooseGrid(1, 1, 5), EPieceGeneratorError);

  // An empty picture chooses nothing and leaves no grid behind.
  coll.Presets = {{20, 20}};
  coll.Picture = RampPicture(200, 100);
  coll.SetLevel(2);
  // A first fit that succeeds gives the collection 10 columns, so the zeros checked below show
  // that the old grid was cleared.
  coll.FitGrid();
  ASSERT_EQ(coll.Columns(), 10);
  coll.Picture.Delete();
  coll.FitGrid();
  EXPECT_EQ(coll.PresetIndex, -1);
  EXPECT_EQ(coll.Columns(), 0);
  EXPECT_TRUE(coll.GridPicture.Empty());
}
