/*
 * Cuts ramp pictures into pieces with a template library generated from seed 1, then checks the
 * grids offered for each level, the coverage of the picture, the repeatability of a cut and the
 * layout of a sheet. StandardGenerator supplies presets and templates, CutPicture fits the grid
 * and returns rows of pieces, and PieceImage turns a piece back into pixels. The grid size, rows
 * and columns are read from the generator after CutPicture, because the library itself holds no
 * picture.
 */
#include <gtest/gtest.h>

#include "JigsawFixtures.h"
#include "uPzPieceSheet.h"
#include "uPzTemplateGenerator.h"

using namespace jigsaw_test;

namespace {

/// A generator holding the standard library of seed 1.
TPzJigsawPieceCollection StandardGenerator() {
  // The library is generated on the first call and returned by value, so a test that cuts with its
  // generator changes its own copy and not the one the next test gets.
  static const TPzJigsawPieceCollection library = [] {
    TPzJigsawPieceCollection g;
    GenerateTemplateLibrary(1, g.Presets, g.TemplateList());
    return g;
  }();
  return library;
}

// Allows 1 per channel because flat outlines come out as 0xFF010101 rather than pure black. Alpha
// is ignored, so a transparent 0 would pass too; the caller skips those pixels first.
bool IsInk(TColor32 c) { return RedComponent(c) <= 1 && GreenComponent(c) <= 1 && BlueComponent(c) <= 1; }

} // namespace

TEST(LevelGrids, EveryLevelIsReachedForCommonPictureSizes) {
  const TPzJigsawPieceCollection generator = StandardGenerator();
  const TSize sizes[] = {{640, 480}, {1024, 768}, {1280, 720}, {800, 1200}};
  for (const TSize &size : sizes) {
    const std::vector<TPzLevelGrid> grids = LevelGrids(generator, size.cx, size.cy);
    // Has to stop the test on failure, since grids[5] is indexed below.
    ASSERT_EQ(grids.size(), 6u);
    for (const TPzLevelGrid &g : grids) {
      SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy << " level " << g.Level);
      const TPzLevelRange range = LevelRange(uint8_t(g.Level));
      ASSERT_GE(g.PresetIndex, 0);
      EXPECT_GE(g.Pieces(), range.From);
      EXPECT_LE(g.Pieces(), range.To);
      EXPECT_EQ(g.Columns * g.CellWidth, g.GridWidth);
      EXPECT_EQ(g.Rows * g.CellHeight, g.GridHeight);
    }
    if (size.cx == 1024 && size.cy == 768) {
      // More than 1000 pieces on 1024 x 768 = 786432 pixels means cells of fewer than 787 pixels
      // on average, about 28 x 28.
      EXPECT_GT(grids[5].Pieces(), 1000);
    }
  }
}

TEST(CutPicture, PiecesAtHomeCoverTheGridPictureOnce) {
  // Every pixel of the grid belongs to a piece; where two pieces overlap, both draw only
  // the black of an outline there (the flat bottom edge's line reaches one pixel into
  // the neighbour's cell).
  const TBitmap32 picture = RampPicture(640, 480);
  for (uint8_t level : {0, 3, 5}) {
    SCOPED_TRACE(testing::Message() << "level " << int(level));
    TPzJigsawPieceCollection generator = StandardGenerator();
    const TPieces pieces = CutPicture(generator, picture, level, 11, false);
    const int w = generator.GridWidth(), h = generator.GridHeight();
    ASSERT_EQ(int(pieces.size()), generator.Rows());
    std::vector<int> count(size_t(w) * size_t(h), 0);
    std::vector<TColor32> first(count.size(), 0);
    int doubledInk = 0, doubledPicture = 0;
    for (const std::vector<TPiece> &row : pieces)
      for (const TPiece &piece : row) {
        // Quarter 0 is asked for whatever the piece's own rotation, so that HomeX + x and HomeY +
        // y are grid coordinates without turning anything back.
        const TBitmap32 image = PieceImage(piece, 0);
        for (int y = 0; y < image.Height(); ++y)
          for (int x = 0; x < image.Width(); ++x) {
            const TColor32 c = image.Pixel(x, y);
            const int gx = piece.HomeX + x, gy = piece.HomeY + y;
            if (c == 0)
              continue;
            // Also keeps the index k below inside count and first.
            ASSERT_TRUE(gx >= 0 && gx < w && gy >= 0 && gy < h) << "piece pixel outside the grid";
            const size_t k = size_t(gy) * size_t(w) + size_t(gx);
            // The post-increment lets the first piece on a pixel pass with 0; from the second on,
            // the pixel counts as doubled.
            if (count[k]++ > 0) {
              if (IsInk(c) && IsInk(first[k]))
                ++doubledInk;
              else
                ++doubledPicture;
            }
            // Overwritten by each piece, so a third one on the same pixel would be compared with
            // the second.
            first[k] = c;
          }
      }
    const int holes = int(std::count(count.begin(), count.end(), 0));
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(doubledPicture, 0);
    EXPECT_LT(doubledInk, generator.Columns()) << "only where flat bottom edges meet a cut";
  }
}

TEST(CutPicture, SameSeedSameCut) {
  const TBitmap32 picture = RampPicture(320, 240);
  TPzJigsawPieceCollection a = StandardGenerator(), b = StandardGenerator();
  const TPieces pa = CutPicture(a, picture, 1, 5, false), pb = CutPicture(b, picture, 1, 5, false);
  // The second cut with b differs in the last argument, which keeps the pieces upright.
  const TPieces upright = CutPicture(b, picture, 1, 5, true);
  ASSERT_EQ(pa.size(), pb.size());
  // Without one turned piece the comparison of rotations would pass on zeros alone.
  bool anyTurned = false;
  for (size_t r = 0; r < pa.size(); ++r)
    for (size_t c = 0; c < pa[r].size(); ++c) {
      EXPECT_EQ(pa[r][c].TopEdge, pb[r][c].TopEdge);
      EXPECT_EQ(pa[r][c].LeftEdge, pb[r][c].LeftEdge);
      EXPECT_EQ(pa[r][c].Rotation, pb[r][c].Rotation);
      EXPECT_EQ(pa[r][c].Sprites[0], pb[r][c].Sprites[0]);
      EXPECT_EQ(upright[r][c].Rotation, 0);
      anyTurned |= pa[r][c].Rotation != 0;
    }
  EXPECT_TRUE(anyTurned);
}

TEST(PieceSheet, LaysTurnedPiecesOutApart) {
  const TBitmap32 picture = RampPicture(320, 240);
  TPzJigsawPieceCollection generator = StandardGenerator();
  const TPieces pieces = CutPicture(generator, picture, 0, 3, false);
  const int gap = 10;
  const TBitmap32 sheet = PieceSheet(pieces, 0xFF7F7F7Fu, gap);
  // The slot is the longest side of any piece, so a piece fits in whichever quarter it lies. With
  // a slot of 90, a gap of 10 and 4 columns the sheet is 10 + 4 * 100 = 410 wide.
  int slot = 0;
  for (const std::vector<TPiece> &row : pieces)
    for (const TPiece &p : row)
      slot = std::max({slot, p.Width, p.Height});
  EXPECT_EQ(sheet.Width(), gap + generator.Columns() * (slot + gap));
  EXPECT_EQ(sheet.Height(), gap + generator.Rows() * (slot + gap));
  // The gaps between slots stay background; each slot's centre shows its piece.
  for (int y = 0; y < sheet.Height(); ++y)
    for (int i = 0; i <= generator.Columns(); ++i)
      ASSERT_EQ(sheet.Pixel(i * (slot + gap) + gap / 2, y), 0xFF7F7F7Fu);
  const TPiece &p = pieces[0][0];
  const TBitmap32 turned = PieceImage(p, p.Rotation);
  // A turned piece is centred in its slot with integer division: for a slot of 90 and a width of
  // 81 it starts at 10 + 9 / 2 = 14.
  const int x0 = gap + (slot - turned.Width()) / 2, y0 = gap + (slot - turned.Height()) / 2;
  const int cx = turned.Width() / 2, cy = turned.Height() / 2;
  EXPECT_EQ(sheet.Pixel(x0 + cx, y0 + cy), turned.Pixel(cx, cy));
}
