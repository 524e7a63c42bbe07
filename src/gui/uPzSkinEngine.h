#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "uPzScaledPartCache.h"
#include "uPzThemeBitmap.h"

/// Draws window frames and single parts from the named theme pictures of a skin.
///
/// Three groups of names have built-in stand-ins drawn by the program, used while the
/// skin's own pictures contain no item of that group: the window ("window_top",
/// "_left", "_right", "_bottom", "_background"), its close button ("window_buttons")
/// and the push button ("button", drawn as "@button"). Any other missing name draws
/// nothing.
class TPzCustomGamesSkin : public TPersistent {
public:
  TPzCustomGamesSkin();
  ~TPzCustomGamesSkin() override;
  TPzCustomGamesSkin(const TPzCustomGamesSkin &) = delete;
  TPzCustomGamesSkin &operator=(const TPzCustomGamesSkin &) = delete;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// A frame in rect of bitmap: a name beginning with "@" takes the 13 parts of the
  /// nine-part item named by the rest; any other name takes parts 0-2 of name + "_top",
  /// "_left", "_right", "_bottom" and part 0 of name + "_background". Caps are drawn
  /// 1:1, middles tiled, the centre stretched; parts blend over what is there.
  virtual void DrawFrame(TBitmap32 &bitmap, const TRect &rect, const std::string &skinName);
  /// Part index of the item, scaled into rect.
  virtual void DrawPart(TBitmap32 &bitmap, const TRect &rect, const std::string &skinName,
                        int index);
  /// The frame at a pixel ratio: rect is in device pixels of bitmap and every part takes
  /// its size times ratio, from a smoothly scaled copy made once for the part's pixels and
  /// that ratio. Ratio 1 is DrawFrame.
  void DrawFrameAt(TBitmap32 &bitmap, const TRect &rect, const std::string &skinName, double ratio);
  /// The part scaled smoothly into rect (device pixels); ratio 1 is DrawPart.
  void DrawPartAt(TBitmap32 &bitmap, const TRect &rect, const std::string &skinName, int index,
                  double ratio);

  /// Part index of the item named skinName; the empty fallback bitmap when no item has
  /// that name. Raises EListError for an index outside the item's parts.
  TBitmap32 &GetPart(std::string_view skinName, int index);

  TPzThemeBitmapCollection &Bitmaps() { return *FBitmaps; }
  /// The built-in stand-ins.
  TPzThemeBitmapCollection &DefaultBitmaps();

private:
  TPzThemeBitmapItem *FindItem(std::string_view skinName);
  void Row(TBitmap32 &bitmap, int a, int b, int c, int x, int y, int xEnd) const;
  void Column(TBitmap32 &bitmap, int a, int b, int c, int x, int y, int yEnd) const;
  /// Points the slots at the parts of the frame's item or sides; true for a nine-part item.
  bool FillSlots(const std::string &skinName);
  void DrawSlots(TBitmap32 &bitmap, const TRect &rect, bool ninePart);

  std::unique_ptr<TPzThemeBitmapCollection> FBitmaps;
  std::unique_ptr<TPzThemeBitmapCollection> FDefaults;
  std::array<TBitmap32 *, 13> FSlots{};
  TPzScaledPartCache FScaled;
};

class TPzGamesSkin : public TPzCustomGamesSkin {
public:
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
};

/// The single skin of the program.
TPzCustomGamesSkin &GamesSkin();
