#pragma once

#include <cstdint>
#include <memory>

#include "uPzBitmap.h"
#include "uPzGUIImage.h"

/// Layouts of an animated image's picture in the control.
constexpr uint8_t kLayoutTopLeft = 0;
constexpr uint8_t kLayoutCentred = 1;
constexpr uint8_t kLayoutTiled = 2;
constexpr uint8_t kLayoutStretched = 3;

/// An image showing the frames of a bitmap collection (one picture in practice) laid
/// out top-left or centred on grey, tiled, or stretched.
class TPzGUIAnimatedImage : public TPzGUIImage {
public:
  using TPzGUIImage::TPzGUIImage;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// Creates Frames and FrameBitmap, then the image's InitObject.
  void InitObject() override;
  void DoneObject() override;
  /// The first frame when none was drawn yet; Compose; the image's Paint.
  void Paint() override;
  /// The first frame when FrameBitmap is empty; Compose; the image's UpdateBuffer.
  void UpdateBuffer() override;
  /// Steps to the frame due: each frame stays current for Interval calls (at least
  /// one), and the sequence restarts after the last. Nothing while disabled or without
  /// frames.
  virtual void NextFrame();

  /// Lays the current frame out into the control's bitmap by Mode. The layout is kept
  /// until the frame, the mode, the size or the bitmap itself changes (through the
  /// bitmaps' change events), so repaints do not lay it out again.
  void Compose();

  TPzBitmapCollection &Frames() { return *FFrames; }
  TBitmap32 &FrameBitmap() { return *FFrameBitmap; }
  uint8_t Mode() const { return FMode; }
  void SetMode(uint8_t value);
  int32_t Tick() const { return FTick; }
  TPzCustomBitmapItem *CurrentFrame() const { return FCurrentFrame; }

private:
  std::unique_ptr<TBitmap32> FFrameBitmap;
  std::unique_ptr<TPzBitmapCollection> FFrames;
  uint8_t FMode = kLayoutTopLeft;
  int32_t FTick = 0;
  TPzCustomBitmapItem *FCurrentFrame = nullptr;
  bool FComposed = false;
  bool FComposing = false;
};
