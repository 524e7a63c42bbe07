/*
 * Builds the pieces of a game with the sprite creator, new or from a saved file, and checks
 * sprites, shadows, positions and edges against images rendered again from the same collection.
 * The creator needs its picture and templates before BuildPieces, which assigns or restores the
 * edges, codes the sprites and leaves the result in Pieces and in the collection's Items, both in
 * row order. SavedFrom turns finished pieces into a file, so a game can be rebuilt or damaged. The
 * last test covers the grid sizes derived from a scale.
 */
#include <gtest/gtest.h>

#include "JigsawFixtures.h"
#include "uLoadSave.h"
#include "uPzPieceDraw.h"
#include "uPzRandom.h"
#include "uRLE.h"
#include "uSprCreator2.h"
#include "upz_blur_shadow.h"

using namespace jigsaw_test;

namespace {

// Two depths, 14 and 12, in each direction let the recorded depths tell which template a side got.
void AddTemplates(TPzJigsawPieceCollection &coll) {
  coll.Presets = {{20, 20}};
  coll.TemplateList() = {KeepTemplate(20, 14, false, 0), KeepTemplate(14, 20, true, 0),
                         KeepTemplate(20, 12, false, 0), KeepTemplate(12, 20, true, 0)};
}

/// A 60 x 60 picture (a 3 x 3 grid of 20-pixel cells) with one pixel of alpha 0 but not 0.
TBitmap32 Picture() {
  TBitmap32 bmp = RampPicture(60, 60);
  // Sits in the centre cell, which spans 20 to 39, away from any cut.
  bmp.SetPixel(30, 30, 0x00FFFFFFu);
  return bmp;
}

std::vector<TColor32> Decoded(const TPiece &piece, int k) {
  // The fill value shows up in a comparison if decoding leaves pixels unwritten.
  std::vector<TColor32> px(size_t(piece.Width * piece.Height), 0xAAAAAAAAu);
  TRLE::DecodeInto(piece.Sprites[size_t(k)].data(), piece.Sprites[size_t(k)].size(), px.data(), px.size());
  return px;
}

/// The item image turned by k quarters, with pixels of alpha 0 as 0.
std::vector<TColor32> Turned(const TBitmap32 &img, int k) {
  const int w = img.Width(), h = img.Height(), dw = (k & 1) ? h : w;
  std::vector<TColor32> out(size_t(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int tx = x, ty = y;
      if (k == 1) { tx = h - 1 - y; ty = x; }
      if (k == 2) { tx = w - 1 - x; ty = h - 1 - y; }
      if (k == 3) { tx = y; ty = w - 1 - x; }
      const TColor32 p = img.Pixel(x, y);
      // Sprites store a transparent pixel as 0 whatever its colour, so the expected image has to
      // do the same.
      out[size_t(ty * dw + tx)] = (p >> 24) ? p : 0;
    }
  return out;
}

/// An item's piece image, rendered again as the guide does.
TBitmap32 ImageOf(const TPzJigsawPieceCollection &coll, const TPzPuzzlePieceItem &item) {
  TBitmap32 img;
  // The collection lets go of an item's image after coding it, so the test gets the pixels by
  // rendering with the item's position and templates. The indices go left, bottom, right, top.
  coll.RenderPiece(coll.GridPicture, img, item.X, item.Y, item.LeftTemplate, item.BottomTemplate,
                   item.RightTemplate, item.TopTemplate);
  return img;
}

// Records are appended row by row, so with three columns the centre piece is record 4. There must
// be at least one row, because the column count comes from the first.
TJigsawFile SavedFrom(const TPieces &pieces) {
  TJigsawFile file;
  file.Rows = int32_t(pieces.size());
  file.Columns = int32_t(pieces[0].size());
  file.Level = 0;
  for (const auto &row : pieces)
    for (const TPiece &p : row)
      file.Records.push_back(PieceRecordOf(p));
  return file;
}

} // namespace

TEST(SpriteCreator, NewGameMakesTurnedSpritesShadowsAndDepths) {
  TJigsawSpriteCreator creator(Picture());
  RandSeed(11);
  AddTemplates(creator.Collection());
  creator.Area = {10, 20, 410, 320};
  // Shade 2 also sets the shadow's grey, 40, which the comparison below uses.
  creator.EdgeShade = 2;
  std::vector<int> progress;
  // Called after each of the nine pieces with the number done so far, counting from 1.
  creator.OnProgress = [&](void *sender, int done, int total) {
    EXPECT_EQ(sender, &creator);
    EXPECT_EQ(total, 9);
    progress.push_back(done);
  };
  creator.BuildPieces();
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_EQ(creator.Columns(), 3);
  const TPieces &pieces = creator.Pieces();
  ASSERT_EQ(pieces.size(), 3u);
  const TPzJigsawPieceCollection &coll = creator.Collection();
  std::vector<TColor32> shadow;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
      const TPiece &p = pieces[size_t(r)][size_t(c)];
      // Items is a flat list in the same row order as the pieces, three to a row.
      const TPzPuzzlePieceItem &item = coll.Items[size_t(r * 3 + c)];
      const TBitmap32 image = ImageOf(coll, item);
      EXPECT_TRUE(item.Image.Empty()); // released once coded
      EXPECT_EQ(p.Width, image.Width());
      EXPECT_EQ(p.Height, image.Height());
      EXPECT_EQ(p.HomeX, item.X);
      EXPECT_EQ(p.HomeY, item.Y);
      EXPECT_EQ(p.StartRotation, p.Rotation);
      EXPECT_LT(p.Rotation, 4);
      EXPECT_GE(p.X, 0);
      // Positions are relative to the area, which is 410 - 10 = 400 wide and 320 - 20 = 300 high.
      // A piece 34 wide may start at up to 382, so it can reach past the right side by less than
      // half its width, give or take rounding.
      EXPECT_LT(p.X, 400 - p.Width / 2);
      EXPECT_LT(p.Y, 300 - p.Height / 2);
      EXPECT_EQ(p.StartX, p.X);
      EXPECT_EQ(p.StartY, p.Y);
      // An edge is the template index plus 1, which leaves 0 for a flat side.
      EXPECT_EQ(p.TopEdge, item.TopTemplate + 1);
      EXPECT_EQ(p.RightEdge, item.RightTemplate + 1);
      // The depth is measured across the cut: the template's height for top and bottom, its width
      // for left and right.
      EXPECT_EQ(p.TopDepth, item.TopTemplate < 0 ? 0 : coll.Templates(item.TopTemplate).Height);
      EXPECT_EQ(p.RightDepth, item.RightTemplate < 0 ? 0 : coll.Templates(item.RightTemplate).Width);
      EXPECT_EQ(p.BottomDepth, item.BottomTemplate < 0 ? 0 : coll.Templates(item.BottomTemplate).Height);
      EXPECT_EQ(p.LeftDepth, item.LeftTemplate < 0 ? 0 : coll.Templates(item.LeftTemplate).Width);
      for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const std::vector<TColor32> turned = Turned(image, k);
        // Only the sprite of the piece's rotation is kept; the others are turned from it
        // when asked for.
        const bool kept = k == p.Rotation;
        EXPECT_EQ(p.HasSprite(k), kept);
        if (kept) {
          EXPECT_EQ(Decoded(p, k), turned);
          EXPECT_EQ(size_t(p.SpriteSizes[size_t(k)]), p.Sprites[size_t(k)].size());
        }
        std::vector<TColor32> made(turned.size(), 0xDEADBEEFu);
        // Has to work for the three rotations without a sprite too, by turning the kept one.
        ASSERT_TRUE(DecodePieceSprite(p, k, made.data()));
        EXPECT_EQ(made, turned);
        // A copy is filled, because adding the sprite to p itself would spoil the check of which
        // sprites are kept in the next rounds.
        TPiece copy = p;
        EnsurePieceSprite(copy, k);
        EXPECT_EQ(Decoded(copy, k), turned);
        EXPECT_EQ(size_t(copy.SpriteSizes[size_t(k)]), copy.Sprites[size_t(k)].size());
        EXPECT_EQ(p.HasShadow(k), k == p.Rotation);
        if (k == p.Rotation) {
          shadow.resize(turned.size());
          // The blur runs on the turned image, so it needs the sides as they are after the turn.
          MakeShadow(turned.data(), shadow.data(), p.RotatedWidth(k), p.RotatedHeight(k), 40, 40, 40);
          std::vector<uint8_t> alphas(shadow.size());
          for (size_t i = 0; i < shadow.size(); ++i) {
            // 40 is 0x28. The colour is the same in each pixel, which is why the piece can keep
            // one byte of alpha per pixel and drop the rest.
            ASSERT_EQ(shadow[i] & 0xFFFFFFu, 0x282828u);
            alphas[i] = uint8_t(shadow[i] >> 24);
          }
          EXPECT_EQ(p.Shadows[size_t(k)], alphas);
          EXPECT_EQ(p.ShadowPixels, p.Width * p.Height);
        }
      }
    }
  // The picture's pixel of alpha 0 lies in the centre piece; its sprite codes it as 0.
  const int x = 30 - coll.Items[4].X, y = 30 - coll.Items[4].Y;
  // Rendering passes the colour of a transparent pixel through; it becomes 0 when the sprite is
  // coded.
  EXPECT_EQ(ImageOf(coll, coll.Items[4]).Pixel(x, y), 0x00FFFFFFu);
  std::vector<TColor32> centre(size_t(pieces[1][1].Width * pieces[1][1].Height), 0xAAAAAAAAu);
  // Rotation 0 is decoded so that the index can use the upright width.
  ASSERT_TRUE(DecodePieceSprite(pieces[1][1], 0, centre.data()));
  EXPECT_EQ(centre[size_t(y * pieces[1][1].Width + x)], 0u);
}

TEST(SpriteCreator, WithoutRotationOnlyTheUprightSpriteExists) {
  TJigsawSpriteCreator creator(Picture());
  AddTemplates(creator.Collection());
  creator.Area = {0, 0, 300, 300};
  // With rotation off, slot 0 holds the sprite and its shadow and the other three slots stay
  // empty.
  creator.NoRotation = true;
  creator.BuildPieces();
  for (const auto &row : creator.Pieces())
    for (const TPiece &p : row) {
      EXPECT_EQ(p.Rotation, 0);
      EXPECT_TRUE(p.HasSprite(0) && p.HasShadow(0));
      for (int k = 1; k < 4; ++k)
        EXPECT_FALSE(p.HasSprite(k) || p.HasShadow(k));
    }
}

TEST(SpriteCreator, SavedGameRebuildsThePiecesItRecords) {
  TJigsawSpriteCreator first(Picture());
  AddTemplates(first.Collection());
  first.Area = {0, 0, 300, 300};
  first.BuildPieces();
  TPieces original = first.Pieces();
  // These changes cover what a game in progress adds: a joined piece, a rotation other than the
  // one first dealt, and a position outside the area, which must come back unclamped.
  original[0][1].Joined = 1;
  original[0][1].Rotation = 2;
  original[2][2].X = -40;
  TJigsawFile file = SavedFrom(original);

  // The file supplies the piece records but neither picture nor templates. Both must be set before
  // BuildPieces, with the templates in the same order, because the recorded edges are indices into
  // that list.
  TJigsawSpriteCreator again(file);
  again.SetPicture(Picture());
  AddTemplates(again.Collection());
  again.BuildPieces();
  ASSERT_EQ(again.Collection().Items.size(), 9u);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
      const TPiece &was = original[size_t(r)][size_t(c)], &now = again.Pieces()[size_t(r)][size_t(c)];
      EXPECT_EQ(PieceRecordOf(now), PieceRecordOf(was));
      // Every rotation shows the same pixels, kept or turned from the kept sprite.
      for (int k = 0; k < 4; ++k) {
        // The buffers start with different values, 0 and 1, so pixels skipped by both decodes
        // cannot compare equal.
        std::vector<TColor32> a(size_t(was.Width) * size_t(was.Height)), b(a.size(), 1);
        ASSERT_TRUE(DecodePieceSprite(was, k, a.data()));
        ASSERT_TRUE(DecodePieceSprite(now, k, b.data()));
        EXPECT_EQ(a, b) << k;
      }
      EXPECT_TRUE(now.HasSprite(now.Rotation));
      // Edges are taken from the records, not drawn again at random.
      EXPECT_EQ(again.Collection().Items[size_t(r * 3 + c)].TopTemplate, was.TopEdge - 1);
      // A joined piece has its shadow ready in all four rotations, a loose one just in the
      // rotation it lies in.
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(now.HasShadow(k), now.Joined == 1 || k == now.Rotation);
    }
}

TEST(SpriteCreator, SavedGameThatDoesNotFitIsRejected) {
  TJigsawSpriteCreator first(Picture());
  AddTemplates(first.Collection());
  first.BuildPieces();
  const TJigsawFile good = SavedFrom(first.Pieces());
  // Each case spoils one property of a good file. The left edge 5 means template index 4, while
  // the list ends at 3, and four columns contradict both the nine records and the 60-pixel picture
  // with its 20-pixel cells.
  const struct {
    const char *name;
    std::function<void(TJigsawFile &)> damage;
  } cases[] = {
      {"other columns", [](TJigsawFile &f) { f.Columns = 4; }},
      {"too few records", [](TJigsawFile &f) { f.Records.pop_back(); }},
      {"unknown template", [](TJigsawFile &f) { f.Records[4].LeftEdge = 5; }},
      {"rotation beyond 3", [](TJigsawFile &f) { f.Records[0].Rotation = 4; }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy, so damage does not add up.
    TJigsawFile file = good;
    c.damage(file);
    TJigsawSpriteCreator creator(file);
    creator.SetPicture(Picture());
    AddTemplates(creator.Collection());
    // The rejection is expected here; constructing the creator and setting its picture must
    // succeed with the damaged file.
    EXPECT_THROW(creator.BuildPieces(), EJigsawFileError);
  }
}

TEST(ScaleSizing, GridOfAScaleAndFindScale) {
  const struct {
    const char *name;
    float scale;
    int w, h, aw, ah;
    int cell, margin, columns, rows;
  } grids[] = {
      {"area large enough", 1.0f, 300, 200, 1000, 1000, 15, 4, 22, 15},
      {"cell rounds halves to even", 1.5f, 300, 200, 1000, 1000, 22, 6, 15, 11},
      {"narrow area", 1.0f, 300, 200, 150, 1000, 15, 4, 12, 8},
      {"low area, wide picture", 1.0f, 300, 200, 1000, 120, 15, 4, 12, 8},
  };
  for (const auto &g : grids) {
    SCOPED_TRACE(g.name);
    // The cell is 15 at scale 1. At 1.5 it would be 22.5, which rounds to the even 22 and not to
    // 23.
    const TScaleGrid grid = ScaleGridOf(g.scale, g.w, g.h, g.aw, g.ah);
    EXPECT_EQ(grid.Cell, g.cell);
    EXPECT_EQ(grid.Margin, g.margin);
    EXPECT_EQ(grid.Columns, g.columns);
    EXPECT_EQ(grid.Rows, g.rows);
    EXPECT_EQ(grid.Count, g.columns * g.rows);
    // For the first grid this is 22 * 15 - 2 * 4 = 322.
    EXPECT_EQ(grid.WorkWidth, g.columns * g.cell - 2 * g.margin);
  }
  EXPECT_EQ(FindScale(0, 100, 300, 200, 1000, 1000).Scale, 2.0f);
  EXPECT_EQ(FindScale(0, 100, 300, 200, 1000, 1000).Count, 96);
  EXPECT_EQ(FindScale(500, 1000, 300, 200, 1000, 1000).Count, 580);
  // The two limits are reversed, so no count can satisfy both. The result is 330 = 22 * 15, the
  // count of scale 1.0 in the first case above.
  EXPECT_EQ(FindScale(500, 100, 300, 200, 1000, 1000).Count, 330);
  const TScaleGrid fewest = FindScale(0, 4, 300, 200, 1000, 1000); // never reaches 4
  EXPECT_EQ(fewest.Count, 9);
}
