#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uPzBitmap32.h"
#include "uPzGR32GraphicEngine.h"
#include "uPzHostServices.h"
#include "platform/BitmapTestHelpers.h"
#include "uPzSkinEngine.h"

/// A paint box without a screen: a buffer and counters.
class TFakePaintBox : public IPaintBoxHost {
public:
  TBitmap32 &Buffer() override { return FBuffer; }
  void Invalidate() override { ++Invalidations; }
  void SetBounds(int left, int top, int width, int height) override {
    FBounds = {left, top, left + width, top + height};
  }
  TRect BoundsRect() const override { return FBounds; }
  int ClientWidth() const override { return FBounds.Width(); }
  int ClientHeight() const override { return FBounds.Height(); }
  void SetClientWidth(int value) override { FBounds.Right = FBounds.Left + value; }
  void SetClientHeight(int value) override { FBounds.Bottom = FBounds.Top + value; }
  TAlign Align() const override { return FAlign; }
  void SetAlign(TAlign value) override { FAlign = value; }
  void SetPopupMenu(IPopupMenu *menu) override { Menu = menu; }
  void SetBrushColor(TColor color) override { BrushColor = color; }
  TPoint ClientToScreen(TPoint point) const override { return point; }

  int Invalidations = 0;
  IPopupMenu *Menu = nullptr;
  TColor BrushColor = clNone;

private:
  TBitmap32 FBuffer;
  TRect FBounds;
  TAlign FAlign = TAlign::alNone;
};

/// Text as blocks: every character is 6 pixels wide and 10 high and paints a 4 x 8
/// block at (x + 6i + 1, y + 1).
class TBlockTextRasterizer : public ITextRasterizer {
public:
  void RenderText(TBitmap32 &target, int x, int y, std::string_view text, const TFont32 &,
                  TColor32 color, int) override {
    for (size_t i = 0; i < text.size(); ++i) {
      const int cx = x + 6 * int(i) + 1;
      target.FillRectS(cx, y + 1, cx + 4, y + 9, color);
    }
  }
  TSize TextExtent(std::string_view text, const TFont32 &) override {
    return {6 * int(text.size()), 10};
  }
};

/// The single engine with a fake paint box of the given size, block text and an empty
/// skin; everything is undone afterwards.
class TEngineTest : public ::testing::Test {
protected:
  void SetUp() override { StartEngine(320, 240); }
  void TearDown() override {
    Engine().FreeControl();
    HostServices().CreatePaintBox = nullptr;
    GamesSkin().Bitmaps().Clear();
    SetTextRasterizer(nullptr);
  }

  void StartEngine(int width, int height) {
    SetTextRasterizer(&FText);
    HostServices().CreatePaintBox = [this](THostWidget *) {
      FPaintBox = new TFakePaintBox;
      return FPaintBox;
    };
    Engine().FreeControl();
    Engine().CreateControl(nullptr);
    Engine().SetSize(width, height);
    FPaintBox->Invalidations = 0;
  }

  static TPzGR32GraphicEngine &Engine() { return GR32GraphicEngine(); }
  TBitmap32 &Buffer() { return *Engine().GetBuffer(); }
  TFakePaintBox &PaintBox() { return *FPaintBox; }

private:
  TBlockTextRasterizer FText;
  TFakePaintBox *FPaintBox = nullptr;
};

/// Counts the pixels of bmp inside r that have colour c.
inline int CountColor(const TBitmap32 &bmp, TColor32 c, TRect r) {
  int n = 0;
  for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, bmp.Height()); ++y)
    for (int x = std::max(r.Left, 0); x < std::min(r.Right, bmp.Width()); ++x)
      n += bmp.Pixel(x, y) == c;
  return n;
}

/// A solid bitmap.
inline TBitmap32 Solid(int w, int h, TColor32 c) {
  TBitmap32 b(w, h);
  b.Clear(c);
  return b;
}

/// A skin with one opaque nine-part item "box" (12 x 12, border 4) in one colour.
inline void AddBoxItem(TColor32 color) {
  TPzThemeBitmapItem &item = *GamesSkin().Bitmaps().Add();
  item.SkinName = "box";
  item.SplitType = kSplitNinePart;
  item.Width = item.Height = 12;
  item.Border = 4;
  item.SetBitmap(Solid(12, 12, color));
}

