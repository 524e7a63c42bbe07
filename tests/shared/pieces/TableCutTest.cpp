// Pieces cut at a pixel ratio: the grid of the logical sizes, the pieces at the table's
// scale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "JigsawFixtures.h"
#include "uLoadSave.h"
#include "uPzStreams.h"
#include "uPzPieceDraw.h"
#include "uPzPixelRatio.h"
#include "uPzQuarterTurn.h"
#include "uPzRandom.h"
#include "uPzTemplateGenerator.h"
#include "uSprCreator2.h"
#include "upz_blur_shadow.h"

using namespace jigsaw_test;

namespace {

void AddKeepTemplates(TPzJigsawPieceCollection &coll) {
  coll.Presets = {{20, 20}};
  coll.TemplateList() = {KeepTemplate(20, 14, false, 0), KeepTemplate(14, 20, true, 0),
                         KeepTemplate(20, 12, false, 0), KeepTemplate(12, 20, true, 0)};
}

/// The pieces of the 60 x 60 ramp (3 x 3 cells of 20) at a ratio, unturned.
TPieces Cut(double ratio, TPzJigsawPieceCollection *collection = nullptr) {
  TJigsawSpriteCreator creator(RampPicture(60, 60));
  RandSeed(11);
  AddKeepTemplates(creator.Collection());
  creator.Area = {0, 0, 400, 300};
  creator.NoRotation = true;
  creator.Ratio = ratio;
  creator.BuildPieces();
  if (collection)
    *collection = creator.Collection();
  return creator.Pieces();
}

std::vector<TColor32> Sprite(const TPiece &p) {
  std::vector<TColor32> px(size_t(p.Width) * size_t(p.Height));
  EXPECT_TRUE(DecodePieceSprite(p, 0, px.data()));
  return px;
}

/// The real tab templates (fringe, outline, bevel and cuts that interlock), made once.
const TPzJigsawPieceCollection &TabLibrary() {
  static const TPzJigsawPieceCollection library = [] {
    TPzJigsawPieceCollection l;
    GenerateTemplateLibrary(1, l.Presets, l.TemplateList());
    return l;
  }();
  return library;
}

/// The settings of a cut at a level and a ratio for a 640 x 480 area.
TPieceBuildSettings AreaSettings(int level, double ratio, bool noRotation) {
  TPieceBuildSettings settings;
  settings.Area = {0, 0, 640, 480};
  settings.Level = level;
  settings.NoRotation = noRotation;
  settings.Ratio = ratio;
  return settings;
}

/// Sums the alphas of every piece laid at its home on a table of the given size.
std::vector<int> Coverage(const TPieces &pieces, int width, int height) {
  std::vector<int> sum(size_t(width) * size_t(height), 0);
  for (const auto &row : pieces)
    for (const TPiece &p : row) {
      const std::vector<TColor32> px = Sprite(p);
      for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x) {
          const int tx = p.HomeX + x, ty = p.HomeY + y;
          if (tx >= 0 && ty >= 0 && tx < width && ty < height)
            sum[size_t(ty) * size_t(width) + size_t(tx)] += int(px[size_t(y * p.Width + x)] >> 24);
        }
    }
  return sum;
}

TEST(TableCut, TheSameGridCutAtTheRatioWithThePictureAtTableResolution) {
  TPzJigsawPieceCollection logicalColl;
  const TPieces logical = Cut(1, &logicalColl);
  for (double ratio : {2.0, 1.5}) {
    SCOPED_TRACE(ratio);
    TPzJigsawPieceCollection coll;
    const TPieces table = Cut(ratio, &coll);
    ASSERT_EQ(coll.Columns(), logicalColl.Columns());
    ASSERT_EQ(coll.Rows(), logicalColl.Rows());
    EXPECT_EQ(coll.TableCellWidth(), DevicePixels(20, ratio));
    EXPECT_EQ(coll.TableGridPicture.Width(), 3 * DevicePixels(20, ratio));
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
        const TPiece &one = logical[size_t(r)][size_t(c)], &p = table[size_t(r)][size_t(c)];
        EXPECT_EQ(p.LeftEdge, one.LeftEdge);
        EXPECT_EQ(p.TopEdge, one.TopEdge);
        EXPECT_EQ(p.RightEdge, one.RightEdge);
        EXPECT_EQ(p.BottomEdge, one.BottomEdge);
        // What a saved game holds is the logical cut's.
        EXPECT_EQ(p.LogicalHomeX, one.HomeX);
        EXPECT_EQ(p.LogicalHomeY, one.HomeY);
        EXPECT_EQ(p.LogicalWidth, one.Width);
        EXPECT_EQ(p.LogicalHeight, one.Height);
        // In table pixels: the cell and each margin at the ratio.
        const int mL = p.LeftEdge ? DevicePixels(coll.Templates(p.LeftEdge - 1).Width / 2, ratio) : 0;
        const int mT = p.TopEdge ? DevicePixels(coll.Templates(p.TopEdge - 1).Height / 2, ratio) : 0;
        EXPECT_EQ(p.HomeX, c * DevicePixels(20, ratio) - mL);
        EXPECT_EQ(p.HomeY, r * DevicePixels(20, ratio) - mT);
        EXPECT_EQ(p.LeftDepth, 2 * mL);
        EXPECT_EQ(p.TopDepth, 2 * mT);
        if (ratio == 2) {
          EXPECT_EQ(p.Width, 2 * one.Width);
          EXPECT_EQ(p.Height, 2 * one.Height);
          EXPECT_EQ(p.HomeX, 2 * one.HomeX);
        }
        EXPECT_LT(p.X, DevicePixels(400, ratio) - p.Width / 2) << "scattered over the table";
        // Inside the cell each pixel is the picture resampled at the table's scale: the
        // ramp's red is the logical x.
        const std::vector<TColor32> px = Sprite(p);
        int checked = 0;
        // (Four logical pixels from the cell's sides, past the bevel of a straight edge.)
        const int inset = DevicePixels(4, ratio);
        for (int y = mT + inset; y < mT + DevicePixels(20, ratio) - inset; y += 3)
          for (int x = mL + inset; x < mL + DevicePixels(20, ratio) - inset; ++x) {
            const TColor32 v = px[size_t(y * p.Width + x)];
            const double want = std::clamp((p.HomeX + x + 0.5) / ratio - 0.5, 0.0, 59.0);
            EXPECT_EQ(v >> 24, 255u);
            EXPECT_NEAR(RedComponent(v), want, 1.0) << x << "," << y;
            ++checked;
          }
        EXPECT_GT(checked, 0);
      }
  }
}

TEST(TableCut, TabPiecesFitTogetherAtTheRatioAsAtTheLogicalScale) {
  // At the logical scale a cut leaves fringe pixels, so the pieces' alphas do not add up
  // to a whole everywhere; at a ratio no larger a share of the table may miss or overlap.
  double logicalGaps = 0, logicalDoubles = 0;
  const TBitmap32 picture = SolidPicture(320, 240, Color32(90, 140, 200));
  for (double ratio : {1.0, 2.0, 1.5}) {
    SCOPED_TRACE(ratio);
    TPzJigsawPieceCollection coll = TabLibrary();
    RandSeed(3);
    TRLE coder;
    const TPieces pieces = BuildPieceGrid(coll, coder, picture, AreaSettings(1, ratio, true));
    const int w = coll.Columns() * coll.TableCellWidth(), h = coll.Rows() * coll.TableCellHeight();
    ASSERT_GT(coll.Columns(), 2);
    const std::vector<int> sum = Coverage(pieces, w, h);
    // Where pieces meet their alphas add up to a whole: no gap, no double layer.
    int gaps = 0, doubles = 0;
    for (int v : sum) {
      gaps += v < 192;
      doubles += v > 320;
    }
    const double area = double(w) * h;
    if (ratio == 1) {
      logicalGaps = gaps / area;
      logicalDoubles = doubles / area;
      EXPECT_GT(gaps, 0) << "the fixture has fringes to compare with";
      continue;
    }
    EXPECT_LE(gaps / area, logicalGaps);
    EXPECT_LE(doubles / area, 2 * logicalDoubles);
  }
}

TEST(TableCut, AtTheRatioShadowsAreMadeOnFirstNeedWithTheBlurOfTheCut) {
  // Real tab templates, so that the shadows have shaped edges; pieces turned at random.
  const TBitmap32 picture = RampPicture(320, 240);
  for (double ratio : {2.0, 1.5}) {
    SCOPED_TRACE(ratio);
    TPzJigsawPieceCollection coll = TabLibrary();
    RandSeed(5);
    TRLE coder;
    TPieces pieces = BuildPieceGrid(coll, coder, picture, AreaSettings(1, ratio, false));
    const int radius = DeviceDistance(2, ratio);
    TBitmap32 upright;
    std::vector<TColor32> turned, blurred;
    int partial = 0;
    for (auto &row : pieces)
      for (TPiece &p : row) {
        SCOPED_TRACE(testing::Message() << "row " << p.Row << " column " << p.Col);
        EXPECT_EQ(p.ShadowRadius, radius);
        // The piece as the cut renders it, independently of its coded sprite.
        const TPzPuzzlePieceItem &item = coll.Items[size_t(p.Row * coll.Columns() + p.Col)];
        coll.RenderTablePiece(coll.TableGridPicture, upright, p.Col, p.Row, item.LeftTemplate,
                              item.BottomTemplate, item.RightTemplate, item.TopTemplate);
        ASSERT_EQ(upright.Width(), p.Width);
        ASSERT_EQ(upright.Height(), p.Height);
        const size_t n = size_t(p.Width) * size_t(p.Height);
        for (int k = 0; k < 4; ++k) {
          EXPECT_FALSE(p.HasShadow(k)) << "none made at the cut";
          EnsurePieceShadow(p, k, 3);
          turned.resize(n);
          blurred.resize(n);
          TurnQuarters(upright.Bits(), p.Width, p.Height, k, turned.data());
          MakeShadowWithRadius(turned.data(), blurred.data(), p.RotatedWidth(k), p.RotatedHeight(k), 0, 0,
                               0, radius);
          ASSERT_EQ(p.Shadows[size_t(k)].size(), n) << k;
          int differ = 0;
          for (size_t i = 0; i < n; ++i) {
            differ += p.Shadows[size_t(k)][i] != (blurred[i] >> 24);
            partial += p.Shadows[size_t(k)][i] > 0 && p.Shadows[size_t(k)][i] < 255;
          }
          EXPECT_EQ(differ, 0) << "rotation " << k;
        }
      }
    EXPECT_GT(partial, 0) << "soft edges to compare";
  }
}

TEST(TableCut, APictureLentForTheCutGivesThePiecesOfTheGeneratorsOwnAndIsNotKept) {
  const TBitmap32 ramp = RampPicture(500, 370);
  const auto cut = [&](int how, double ratio) {
    TPzJigsawPieceCollection coll = TabLibrary();
    RandSeed(9);
    TRLE coder;
    const TPieceBuildSettings settings = AreaSettings(2, ratio, true);
    TBitmap32 picture = ramp;
    if (how == 2) {
      // Drawn blended at half strength elsewhere: the cut still takes its pixels as they are.
      picture.DrawMode = TDrawMode::dmBlend;
      picture.MasterAlpha = 128;
    }
    TPieces pieces;
    if (how == 0) {
      coll.Picture = picture;
      pieces = BuildPieceGrid(coll, coder, coll.Picture, settings);
      EXPECT_FALSE(coll.Picture.Empty()) << "the generator's own picture stays";
    } else {
      pieces = BuildPieceGrid(coll, coder, picture, settings);
      EXPECT_TRUE(coll.Picture.Empty()) << "a lent picture is not kept";
      EXPECT_EQ(picture.DrawMode, how == 2 ? TDrawMode::dmBlend : TDrawMode::dmOpaque);
    }
    EXPECT_EQ(coll.LentPicture, nullptr);
    std::vector<TColor32> all;
    for (const auto &row : pieces)
      for (const TPiece &p : row) {
        const std::vector<TColor32> px = Sprite(p);
        all.insert(all.end(), px.begin(), px.end());
      }
    return all;
  };
  for (double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    const std::vector<TColor32> own = cut(0, ratio);
    ASSERT_GT(own.size(), 0u);
    EXPECT_TRUE(cut(1, ratio) == own) << "lent";
    EXPECT_TRUE(cut(2, ratio) == own) << "copied in";
  }
}

TEST(TableCut, SavedGamesHoldLogicalPixelsAndComeBackAtAnyRatio) {
  const TPieces logical = Cut(1);
  TPieces table = Cut(2);
  // A group moved together and a lone piece moved by an odd number of table pixels.
  for (int c = 0; c < 2; ++c) {
    table[0][size_t(c)].X = table[0][size_t(c)].HomeX + 50;
    table[0][size_t(c)].Y = table[0][size_t(c)].HomeY + 30;
    table[0][size_t(c)].Joined = 1;
  }
  table[2][2].X = 101;
  TJigsawFile file;
  file.Rows = file.Columns = 3;
  file.Level = 0;
  file.SetPieces(&table, 2);
  TMemoryStream stream;
  file.SaveToStream(stream);
  stream.SetPosition(0);
  TJigsawFile loaded;
  loaded.LoadFromStream(stream);

  ASSERT_EQ(loaded.Records.size(), 9u);
  for (int c = 0; c < 2; ++c) {
    const TJigsawPieceRecord &rec = loaded.Records[size_t(c)];
    EXPECT_EQ(rec.HomeX, logical[0][size_t(c)].HomeX) << "the logical home";
    EXPECT_EQ(rec.Width, logical[0][size_t(c)].Width);
    EXPECT_EQ(rec.X - rec.HomeX, 25) << "the group's offset in logical pixels";
    EXPECT_EQ(rec.Y - rec.HomeY, 15);
  }
  EXPECT_EQ(loaded.Records[8].X - loaded.Records[8].HomeX,
            int(std::lround((101 - table[2][2].HomeX) / 2.0)));

  for (double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    TJigsawSpriteCreator again(loaded);
    again.SetPicture(RampPicture(60, 60));
    AddKeepTemplates(again.Collection());
    again.NoRotation = true;
    again.Ratio = ratio;
    again.BuildPieces();
    const TPieces &back = again.Pieces();
    for (int c = 0; c < 2; ++c) {
      const TPiece &p = back[0][size_t(c)];
      EXPECT_EQ(p.X - p.HomeX, DevicePixels(25, ratio)) << "the group keeps together";
      EXPECT_EQ(p.Y - p.HomeY, DevicePixels(15, ratio));
      EXPECT_EQ(p.Joined, 1);
    }
    if (ratio == 2)
      EXPECT_LE(std::abs(back[1][1].X - table[1][1].X), 1) << "a place comes back within rounding";
  }
}

} // namespace

TEST(TableCut, AShadowMadeOnFirstNeedIsAsSoftAsTheCutOnesAtTheRatio) {
  for (const double ratio : {1.5, 2.0}) {
    TPieces pieces = Cut(ratio);
    TPiece &p = pieces[1][1];
    // The cut at a ratio leaves its shadows to first need, with the radius it blurs at
    // (that this is the cut's own blur is the test above).
    EXPECT_FALSE(p.HasShadow(0)) << ratio;
    EnsurePieceShadow(p, 0, 10, ratio);
    const std::vector<uint8_t> cut = p.Shadows[0];
    ASSERT_FALSE(cut.empty()) << ratio;
    // A piece that holds no radius is blurred at the board's ratio: as soft.
    p.Shadows[0].clear();
    p.ShadowRadius = 0;
    EnsurePieceShadow(p, 0, 10, ratio);
    EXPECT_EQ(p.Shadows[0], cut) << ratio;
  }
}
