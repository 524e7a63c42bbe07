// The Qt text rasterizer draws into a bitmap's own memory and measures like Qt does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

#include "uPzBitmap32.h"
#include "uPzQtTextRasterizer.h"

namespace {

TEST(QtTextRasterizer, RendersInsideTheClipAndMeasuresWithQtMetrics) {
  TPzQtTextRasterizer rasterizer;
  SetTextRasterizer(&rasterizer);
  TBitmap32 bmp(200, 40);
  bmp.Clear(0xFFFFFFFF);
  bmp.Font.Name = "DejaVu Sans";
  bmp.Font.Size = 14;
  bmp.ClipRect = {0, 0, 100, 40};
  // Sixteen wide letters starting at x = 2 run well past column 100, so the clip has text to cut
  // off.
  bmp.RenderText(2, 2, "WWWWWWWWWWWWWWWW", 0, 0xFF000000);

  // Black text on white: a pixel counts as dark when its red is below 128, so pale smoothed edges
  // are left out.
  int darkInside = 0, darkOutside = 0;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x)
      if (RedComponent(bmp.Pixel(x, y)) < 128)
        (x < 100 ? darkInside : darkOutside)++;
  EXPECT_GT(darkInside, 50) << "the text was drawn";
  EXPECT_EQ(darkOutside, 0) << "nothing outside the clip rectangle";
  EXPECT_EQ(AlphaComponent(bmp.Pixel(150, 20)), 255);

  QFont f("DejaVu Sans");
  f.setPointSize(14);
  const QFontMetrics m(f);
  // The single byte E9 and the UTF-8 pair C3 A9 stand for the same accented letter, so both
  // strings should have one width.
  EXPECT_EQ(bmp.TextWidth("Caf\xE9"), m.horizontalAdvance(QString::fromUtf8("Caf\xC3\xA9")))
      << "text is Windows-1252 bytes";
  EXPECT_EQ(bmp.TextHeight("x"), m.height());
  // The rasterizer is a local of this test, so it is unset before it is destroyed.
  SetTextRasterizer(nullptr);
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
