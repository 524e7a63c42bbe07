/*
 * Builds the picture in two stages: NextFrame draws the frame that is due into FFrameBitmap, and
 * Compose lays that bitmap out in the control's own bitmap by FMode. Paint and UpdateBuffer run
 * Compose before the inherited work. FComposed marks the layout as current; SetMode and the change
 * handlers of both bitmaps clear it.
 */
#include "uPzGUIAnimatedImage.h"

#include <algorithm>

namespace {
constexpr TColor32 kLayoutGrey = 0xFF7F7F7Fu;
}

const TPzClassInfo &TPzGUIAnimatedImage::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzGUIAnimatedImage, TPzGUIImage>("TPzGUIAnimatedImage");
  return info;
}

void TPzGUIAnimatedImage::InitObject() {
  FFrames = std::make_unique<TPzBitmapCollection>();
  FFrameBitmap = std::make_unique<TBitmap32>();
  FFrameBitmap->Resampler = TResamplerKind::rkLanczos;
  FTick = 0;
  TPzGUIImage::InitObject();
  // FComposing tells the changes Compose makes itself from those made elsewhere; only the latter
  // make the layout stale.
  const auto changed = [this](TBitmap32 &) {
    if (!FComposing)
      FComposed = false;
  };
  FFrameBitmap->OnChange = changed;
  Bitmap()->OnChange = changed;
}

void TPzGUIAnimatedImage::SetMode(uint8_t value) {
  if (value != FMode)
    FComposed = false;
  FMode = value;
}

void TPzGUIAnimatedImage::DoneObject() {
  TPzGUIImage::DoneObject();
  // Points to an item of FFrames, so it is cleared before the collection goes.
  FCurrentFrame = nullptr;
  FFrames.reset();
}

void TPzGUIAnimatedImage::Paint() {
  if (FTick == 0)
    NextFrame();
  Compose();
  TPzGUIImage::Paint();
}

void TPzGUIAnimatedImage::UpdateBuffer() {
  if (FFrameBitmap && FFrameBitmap->Empty())
    NextFrame();
  Compose();
  TPzGUIImage::UpdateBuffer();
}

void TPzGUIAnimatedImage::NextFrame() {
  if (!Enabled() || !FFrames || FFrames->Count() == 0)
    return;
  if (FTick == 0) {
    FFrameBitmap->SetSize(std::max(FFrames->PictureWidth(), 0),
                          std::max(FFrames->PictureHeight(), 0));
    FFrameBitmap->Clear(Color32(FFrames->BackgroundColor()));
  }
  ++FTick;
  TPzCustomBitmapItem *due = nullptr;
  if (FFrames->Count() == 1) {
    if (FTick > 1) {
      FTick = 1;
      return;
    }
    due = FFrames->Item(0);
    FFrameBitmap->Clear(0);
  } else {
    // With intervals 2 and 3 the total is 5: ticks 1 and 2 select item 0, ticks 3 to 5 item 1, and
    // the sixth call goes back to tick 1.
    int64_t total = 0;
    for (int i = 0; i < FFrames->Count(); ++i)
      total += std::max(FFrames->Item(i)->Interval, 1);
    if (FTick > total)
      FTick = 1;
    int64_t reached = 0;
    for (int i = 0; i < FFrames->Count() && !due; ++i) {
      reached += std::max(FFrames->Item(i)->Interval, 1);
      if (FTick <= reached)
        due = FFrames->Item(i);
    }
    if (due == FCurrentFrame)
      return;
  }
  FCurrentFrame = due;
  FFrameBitmap->Draw(due->FrameLeft, due->FrameTop, due->Bitmap());
}

void TPzGUIAnimatedImage::Compose() {
  TBitmap32 *bitmap = Bitmap();
  const TBitmap32 &frame = *FFrameBitmap;
  if (!bitmap || frame.Empty() || FComposed)
    return;
  FComposing = true;
  // Lowers the flag even when drawing throws; FComposed is then still false, so the next call
  // tries again.
  struct TDone {
    TPzGUIAnimatedImage &Image;
    ~TDone() { Image.FComposing = false; }
  } done{*this};
  const int w = std::max(Width(), 0), h = std::max(Height(), 0);
  switch (FMode) {
  case kLayoutTopLeft:
    bitmap->Clear(kLayoutGrey);
    bitmap->Draw(0, 0, frame);
    break;
  case kLayoutCentred:
    bitmap->Clear(kLayoutGrey);
    bitmap->Draw((w - frame.Width()) / 2, (h - frame.Height()) / 2, frame);
    break;
  case kLayoutTiled: {
    // One tile more than fits whole: width 100 with a 30-pixel frame gives 30 * 4 = 120, which
    // covers the last 10 pixels.
    TBitmap32 tiles(frame.Width() * (w / frame.Width() + 1),
                    frame.Height() * (h / frame.Height() + 1));
    for (int y = 0; y < tiles.Height(); y += frame.Height())
      for (int x = 0; x < tiles.Width(); x += frame.Width())
        tiles.Draw(x, y, frame);
    bitmap->Draw(0, 0, tiles);
    break;
  }
  case kLayoutStretched:
    bitmap->Draw(bitmap->BoundsRect(), frame.BoundsRect(), frame);
    break;
  default:
    break;
  }
  FComposed = true;
}
