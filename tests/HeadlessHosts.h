#pragma once

// Host services without a screen, for the benchmarks and fuzz targets that run the game's
// core as the game does: a surface that keeps its buffer and bounds and shows nothing,
// and a main thread that runs every hand-over at once.

#include <functional>

#include "uPzBitmap32.h"
#include "uPzHostServices.h"

/// A paint box that keeps its buffer and bounds and shows nothing.
class THeadlessPaintBox : public IPaintBoxHost {
public:
  THeadlessPaintBox() = default;
  THeadlessPaintBox(int width, int height) : FBounds(Bounds(0, 0, width, height)) {}
  TBitmap32 &Buffer() override { return FBuffer; }
  void Invalidate() override {}
  void SetBounds(int left, int top, int width, int height) override { FBounds = Bounds(left, top, width, height); }
  TRect BoundsRect() const override { return FBounds; }
  int ClientWidth() const override { return FBounds.Width(); }
  int ClientHeight() const override { return FBounds.Height(); }
  void SetClientWidth(int) override {}
  void SetClientHeight(int) override {}
  TAlign Align() const override { return TAlign::alNone; }
  void SetAlign(TAlign) override {}
  void SetPopupMenu(IPopupMenu *) override {}
  void SetBrushColor(TColor) override {}
  TPoint ClientToScreen(TPoint p) const override { return p; }

private:
  TBitmap32 FBuffer;
  TRect FBounds;
};

/// Runs every hand-over at once: for work that never starts a timer (preparing a game).
class TInlineMainThread : public IMainThread {
public:
  bool IsMainThread() const override { return true; }
  void Synchronize(const std::function<void()> &fn) override { fn(); }
  void ServePending() override {}
};
