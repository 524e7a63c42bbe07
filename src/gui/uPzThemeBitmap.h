#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "uPzBitmap.h"
#include "uPzExceptions.h"

/// A part cut from outside its picture.
class ESourceRectError : public Exception {
public:
  ESourceRectError() : Exception("Source rectangle is invalid") {}
};

/// How a theme picture is cut into parts.
constexpr uint8_t kSplitHorizontal = 0; ///< left cap, middle, right cap (per frame)
constexpr uint8_t kSplitVertical = 1;   ///< top cap, middle, bottom cap
constexpr uint8_t kSplitWhole = 2;      ///< the whole picture
constexpr uint8_t kSplitNinePart = 3;   ///< corners, edges and centre: 13 parts per frame
constexpr uint8_t kSplitGrid13 = 4;     ///< a grid of cells, 13 parts
constexpr uint8_t kSplitGrid25 = 5;     ///< a grid of cells, 25 parts

/// A named picture of the skin, cut once into numbered parts.
class TPzThemeBitmapItem : public TPzCustomBitmapItem {
public:
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  uint8_t SplitType = 0;
  /// Caps and margins of split types 0 and 1.
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  /// One cell or frame of the picture.
  int32_t Width = 0, Height = 0;
  /// Frames of split types 0 and 3; 0 counts as 1.
  int32_t SplitCount = 1;
  /// Corner size of split type 3.
  int32_t Border = 0;
  /// Found by the skin under this name, any case.
  std::string SkinName;

  const std::string &Source() const { return FSource; }
  /// Stores the file name; in a collection, the file (base folder + value) replaces
  /// the picture when it exists.
  void SetSource(const std::string &value);

  /// Cuts the picture into parts, replacing any earlier parts. On error (a part taken
  /// from outside the picture: ESourceRectError; more grid cells than parts: EListError)
  /// the item keeps no parts.
  void Split();
  bool HasParts() const { return !FParts.empty(); }
  int PartCount() const { return int(FParts.size()); }
  /// Raises EListError for an index outside the parts.
  TBitmap32 &Part(int index) const;
  void ClearParts() { FParts.clear(); }

  void Assign(const TPersistent &source) override;

private:
  std::string FSource;
  std::vector<std::unique_ptr<TBitmap32>> FParts;
};

/// The theme pictures of a skin.
class TPzThemeBitmapCollection : public TPzCustomBitmapCollection {
public:
  explicit TPzThemeBitmapCollection(TComponent *owner = nullptr);

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TPzThemeBitmapItem *Item(int index) const;
  TPzThemeBitmapItem *Add();

  /// Every item named name (any case) is split when it has no parts yet; answers the
  /// last of them that has parts, or null.
  TPzThemeBitmapItem *FindItem(std::string_view name);
  /// An empty bitmap, answered for names that are not found.
  TBitmap32 &FallbackBitmap() { return FFallbackBitmap; }

  /// Replaces the items with those of a skin stream: a 16-bit count, then per item the
  /// split type (8-bit), a Windows bitmap file as a block, Source and SkinName as
  /// strings and Left, Top, Right, Bottom, Width, Height, Border as unsigned 16-bit
  /// values. Each item is split at once; an item that cannot be split stays unsplit and
  /// raises when it is drawn.
  void LoadFromProjectStream(TStream &stream);

private:
  TBitmap32 FFallbackBitmap;
};
