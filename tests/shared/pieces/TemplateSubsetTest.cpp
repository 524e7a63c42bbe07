#include <gtest/gtest.h>

#include "JigsawFixtures.h"
#include "uPzPieceworks.h"
#include "uPzTemplateSubset.h"

using namespace jigsaw_test;

TEST(TemplateSubset, KeepsChosenPresetsInOrderOfFirstUse) {
  // On a 240 x 240 picture every level fits exactly at scale 1 with the first preset in
  // list order whose count is in range: levels 0 and 1 take 48 (25 pieces), level 2 takes
  // 30 (64), level 3 takes 20 (144), level 4 takes 20 x 16 (180), level 5 takes 16 (225).
  TPzJigsawPieceCollection library;
  library.Presets = {{48, 48}, {40, 40}, {30, 30}, {20, 20}, {16, 16}, {20, 16}, {12, 12}};
  for (int i = 0; i < 7; ++i) {
    library.TemplateList().push_back(KeepTemplate(10 + i, 8, false, i)); // width marks the preset
    library.TemplateList().push_back(KeepTemplate(8, 10 + i, true, i));
  }
  const TSize sizes[] = {{240, 240}, {240, 240}};
  const TPzTemplateSubset subset = SelectTemplateSubset(library, sizes);
  EXPECT_EQ(subset.Presets, (TPzPresets{{48, 48}, {30, 30}, {20, 20}, {20, 16}, {16, 16}}));
  const int sourceOf[] = {0, 2, 3, 5, 4};
  ASSERT_EQ(subset.Templates.size(), 10u);
  for (size_t i = 0; i < subset.Templates.size(); ++i) {
    const TPzPieceTemplate &t = subset.Templates[i];
    const int source = t.Vertical ? t.Height - 10 : t.Width - 10;
    EXPECT_EQ(source, sourceOf[t.PresetNo]) << i;
  }

  // The subset written and read back is a block the game can fit with.
  TPzJigsawPieceCollection game;
  game.Presets = subset.Presets;
  game.TemplateList() = subset.Templates;
  game.Picture = RampPicture(240, 240);
  game.SetLevel(4);
  game.FitGrid();
  EXPECT_EQ(game.Presets[size_t(game.PresetIndex)], (TPzPreset{20, 16}));
  EXPECT_NO_THROW(game.AssignEdges());
}
