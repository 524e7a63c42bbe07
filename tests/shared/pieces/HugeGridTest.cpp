#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JigsawFixtures.h"
#include "uPzHugeGrid.h"
#include "uPzPieceworks.h"
#include "uPzTemplateGenerator.h"
#include "uSprCreator2.h"

using namespace jigsaw_test;

namespace {

/// The standard library's cells, indices 0 to 13.
TPzPresets StandardCells() {
  return {{180, 180}, {150, 150}, {128, 128}, {110, 110}, {96, 96}, {86, 86}, {74, 74},
          {62, 60},   {54, 54},   {44, 44},   {38, 38},   {30, 30}, {24, 24}, {20, 20}};
}

struct TOffered {
  int Target, Columns, Rows, Preset;
};

struct HugeCase {
  const char *Name;
  int Width, Height;
  TPzPresets Presets;
  int LevelPieces;
  std::vector<TOffered> Expected;
};

} // namespace

// Columns x rows: the aspect's nearest grid, one line fewer when it passes the target
// (the line that leaves more pieces). The preset: nearest by ratio to the picture's cell.
TEST(HugeGrid, OffersTheChoicesThePictureHoldsAtFullResolution) {
  const HugeCase cases[] = {
      // 1000: 37 x 27 = 999 is not more than the largest level's 1938. 2000: 52 x 39
      // passes, 51 x 39 = 1989 keeps more than 52 x 38; cells of 82 px take 86. 5000:
      // 81 x 61, cells of 52 px take 54. 10000: 114 x 87, cells of 36.7 px take 38.
      {"13 MP photo", 4224, 3168, StandardCells(), 1938, {{2000, 51, 39, 5}, {5000, 81, 61, 8}, {10000, 114, 87, 10}}},
      {"the same upright", 3168, 4224, StandardCells(), 1938, {{2000, 39, 51, 5}, {5000, 61, 81, 8}, {10000, 87, 114, 10}}},
      // 10000 would need cells of 28 px; 2000 has cells of 63 px: 62 x 60.
      {"8 MP photo", 3264, 2448, StandardCells(), 1938, {{2000, 51, 39, 7}, {5000, 81, 61, 10}}},
      {"a smaller largest level lets 1000 in", 1280, 960, StandardCells(), 540, {{1000, 37, 27, 10}}},
      {"too small for any", 1280, 960, StandardCells(), 1938, {}},
      // 200 x 25 is exactly 5000; 126 x 16 passes 2000, 125 x 16 fills it.
      {"panorama", 8000, 1000, StandardCells(), 1938, {{2000, 125, 16, 7}, {5000, 200, 25, 10}}},
      {"no preset near the cell", 4224, 3168, {{180, 180}, {150, 150}}, 0, {}},
      {"zero presets are skipped", 4224, 3168, {{0, 38}, {38, 0}, {38, 38}}, 9917, {{10000, 114, 87, 2}}},
      {"empty picture", 0, 0, StandardCells(), 0, {}},
  };
  for (const HugeCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<TPzHugeChoice> got = HugeChoices(c.Presets, c.Width, c.Height, c.LevelPieces);
    ASSERT_EQ(got.size(), c.Expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(c.Expected[i].Target);
      EXPECT_EQ(got[i].Target, c.Expected[i].Target);
      EXPECT_EQ(got[i].Columns, c.Expected[i].Columns);
      EXPECT_EQ(got[i].Rows, c.Expected[i].Rows);
      EXPECT_EQ(got[i].PresetIndex, c.Expected[i].Preset);
      EXPECT_LE(got[i].Pieces(), got[i].Target);
      EXPECT_GE(got[i].SourceCell, kHugeMinCell);
      const TPzPreset &p = c.Presets[size_t(got[i].PresetIndex)];
      EXPECT_EQ(got[i].GridWidth(), got[i].Columns * p.Width);
      EXPECT_EQ(got[i].GridHeight(), got[i].Rows * p.Height);
    }
  }
}

TEST(HugeGrid, FindsChoicesByTargetAndBySavedGrid) {
  const std::vector<TPzHugeChoice> choices = HugeChoices(StandardCells(), 4224, 3168, 1938);
  ASSERT_TRUE(FindHugeChoice(choices, 5000));
  EXPECT_EQ(FindHugeChoice(choices, 5000)->Pieces(), 81 * 61);
  EXPECT_FALSE(FindHugeChoice(choices, 1000)); // not offered
  ASSERT_TRUE(FindHugeGrid(choices, 114, 87));
  EXPECT_EQ(FindHugeGrid(choices, 114, 87)->Target, 10000);
  EXPECT_FALSE(FindHugeGrid(choices, 87, 114)); // another shape
  // The table leaves room around the grid on every side.
  const TPzHugeChoice &c = *FindHugeChoice(choices, 10000);
  EXPECT_GT(c.TableWidth(), c.GridWidth());
  EXPECT_GT(c.TableHeight(), c.GridHeight());
}

// The largest level's count comes from the generator's own fit of the picture.
TEST(HugeGrid, ChoicesNeedMorePiecesThanTheLargestLevel) {
  TPzJigsawPieceCollection generator;
  generator.Presets = StandardCells();
  const TPzGridChoice level = generator.ChooseGrid(1280, 960, 5);
  const TPzPreset &p = generator.Presets[size_t(level.PresetIndex)];
  const int levelPieces = (level.GridWidth / p.Width) * (level.GridHeight / p.Height);
  EXPECT_EQ(HugeChoices(generator, 1280, 960), HugeChoices(generator.Presets, 1280, 960, levelPieces));
  // Without the 20 and 24 pixel cells the largest level has fewer pieces, and 1000 fits.
  generator.Presets.resize(12);
  EXPECT_EQ(HugeChoices(generator, 1280, 960).size(), 1u);
}

// A huge build cuts the choice's grid from the picture resampled to it; every piece gets
// its place in that grid and lies on the table it was scattered over.
TEST(HugeGrid, BuildCutsTheChoicesGridAndScattersOverTheTable) {
  TPzJigsawPieceCollection generator;
  GenerateTemplateLibrary(1, generator.Presets, generator.TemplateList());
  const TBitmap32 picture = RampPicture(1400, 1050);
  const std::vector<TPzHugeChoice> choices = HugeChoices(generator.Presets, 1400, 1050, 500);
  ASSERT_TRUE(FindHugeChoice(choices, 1000));
  const TPzHugeChoice choice = *FindHugeChoice(choices, 1000);
  TRLE coder;
  TPieceBuildSettings settings;
  settings.Area = {0, 0, choice.TableWidth(), choice.TableHeight()};
  settings.Level = 5;
  settings.Huge = &choice;
  const TPieces pieces = BuildPieceGrid(generator, coder, picture, settings);
  ASSERT_EQ(int(pieces.size()), choice.Rows);
  ASSERT_EQ(int(pieces[0].size()), choice.Columns);
  EXPECT_EQ(generator.Columns(), choice.Columns);
  EXPECT_EQ(generator.Rows(), choice.Rows);
  EXPECT_EQ(generator.GridPicture.Width(), choice.GridWidth());
  EXPECT_EQ(generator.GridPicture.Height(), choice.GridHeight());
  for (const auto &row : pieces)
    for (const TPiece &piece : row) {
      const TPzPuzzlePieceItem &item = generator.Items[size_t(piece.Row * choice.Columns + piece.Col)];
      EXPECT_EQ(piece.HomeX, item.X);
      EXPECT_EQ(piece.HomeY, item.Y);
      EXPECT_GE(piece.X, 0);
      EXPECT_LT(piece.X + piece.Width / 2, choice.TableWidth());
      EXPECT_LT(piece.Y + piece.Height / 2, choice.TableHeight());
    }
}
