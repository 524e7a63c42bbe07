// The image of the still pieces of a huge table, zoomed out.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "JigsawBoardFixture.h"
#include "uPzPieceDraw.h"
#include "uPzPieceLevels.h"
#include "uPzTableImage.h"

using namespace jigsaw_test;

namespace {

class TableImageTest : public BoardTest {
protected:
  /// The places of the board's visible pieces, back to front, marked ones last.
  void Places(std::vector<TStillPlace> &places, std::vector<const TPiece *> &pieces) {
    places.clear();
    pieces.clear();
    for (uint8_t pass = 0; pass < 2; ++pass)
      for (auto it = Board->ZOrder().rbegin(); it != Board->ZOrder().rend(); ++it) {
        const TPiece &p = Board->Piece(it->Col, it->Row);
        if (!p.Visible || p.Marked != pass)
          continue;
        places.push_back({uint32_t(p.Row * 3 + p.Col), Bounds(p.X, p.Y, p.RotatedWidth(), p.RotatedHeight()),
                          uint8_t(p.Rotation & 3), pass});
        pieces.push_back(&p);
      }
  }
};

} // namespace

TEST_F(TableImageTest, APieceIsHalvedWhereItLiesOnTheTablesGrid) {
  // One piece at even and odd places: its image is the table drawn at full size, halved
  // (or quartered), so neighbours of any offset meet on the image as on the table.
  const int margin = 40;
  TPiece &p = Board->Piece(1, 1);
  for (const int level : {1, 2})
    for (const TPoint at : {TPoint{10, 20}, TPoint{11, 20}, TPoint{13, 23}, TPoint{-5, -3}}) {
      p.X = at.X;
      p.Y = at.Y;
      const std::vector<TStillPlace> places{{4, Bounds(p.X, p.Y, p.Width, p.Height), 0, 0}};
      TPzTableImage image;
      image.Update(level, 120, 100, margin, places, {&p});
      // The table and its margin at full size with the piece on it, halved level times.
      int w = 120 + 2 * margin, h = 100 + 2 * margin;
      std::vector<TColor32> table(size_t(w) * size_t(h), 0), sprite(size_t(p.Width) * size_t(p.Height));
      ASSERT_TRUE(DecodePieceSprite(p, 0, sprite.data()));
      for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x)
          table[size_t(p.Y + margin + y) * size_t(w) + size_t(p.X + margin + x)] = sprite[size_t(y * p.Width + x)];
      for (int l = 0; l < level; ++l) {
        std::vector<TColor32> half(size_t((w + 1) / 2) * size_t((h + 1) / 2));
        HalveImage(table.data(), w, h, half.data());
        table.swap(half);
        w = (w + 1) / 2;
        h = (h + 1) / 2;
      }
      ASSERT_EQ(image.Width(), w);
      ASSERT_EQ(image.Height(), h);
      EXPECT_EQ(image.Origin(), -margin);
      EXPECT_TRUE(std::equal(table.begin(), table.end(), image.Pixels()))
          << "level " << level << " at " << at.X << "," << at.Y;
    }
}

TEST_F(TableImageTest, MendedWhereThePiecesChangedItIsTheImageDrawnAfresh) {
  // The pieces over each other.
  const int places[9][2] = {{-15, 40}, {5, 50}, {25, 30}, {200, 100}, {212, 108}, {225, 96}, {400, 250}, {-40, -30}, {141, 291}};
  for (int i = 0; i < 9; ++i) {
    Board->Piece(i % 3, i / 3).X = places[i][0];
    Board->Piece(i % 3, i / 3).Y = places[i][1];
  }
  struct TCase {
    const char *What;
    std::function<void()> Change;
  };
  const TCase cases[] = {
      {"a piece moved by an odd step", [&] { Board->Piece(1, 0).X += 3; }},
      {"a piece marked", [&] { Board->Piece(0, 0).Marked = 1; }},
      {"a piece turned", [&] { Board->Piece(2, 1).Rotation = 2; }},
      {"a piece brought to the front", [&] { Board->BringToFront(1, 1); }},
      {"a piece hidden", [&] { Board->Piece(2, 0).Visible = 0; }},
  };
  std::vector<TStillPlace> now;
  std::vector<const TPiece *> pieces;
  TPzTableImage image;
  Places(now, pieces);
  image.Update(1, 500, 400, 40, now, pieces);
  for (const TCase &c : cases) {
    const std::vector<TColor32> before(image.Pixels(), image.Pixels() + size_t(image.Width()) * image.Height());
    c.Change();
    EnsurePieceSprite(Board->Piece(2, 1), Board->Piece(2, 1).Rotation);
    Places(now, pieces);
    image.Update(1, 500, 400, 40, now, pieces);
    TPzTableImage fresh;
    fresh.Update(1, 500, 400, 40, now, pieces);
    ASSERT_EQ(image.Width(), fresh.Width());
    EXPECT_FALSE(std::equal(before.begin(), before.end(), image.Pixels())) << c.What << " shows";
    EXPECT_TRUE(std::equal(fresh.Pixels(), fresh.Pixels() + before.size(), image.Pixels())) << c.What;
  }
}
