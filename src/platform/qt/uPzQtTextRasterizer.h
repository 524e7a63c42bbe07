#pragma once

#include "uPzBitmap32.h"

/// Renders and measures bitmap text with QPainter on a QImage over the bitmap's memory.
class TPzQtTextRasterizer : public ITextRasterizer {
public:
  void RenderText(TBitmap32 &target, int x, int y, std::string_view text, const TFont32 &font,
                  TColor32 color, int aaLevel) override;
  TSize TextExtent(std::string_view text, const TFont32 &font) override;
};
