#pragma once

// Extra pictures appended behind a puzzle executable's project, merged into the project
// at start.

#include <cstdint>

#include "uPzCollection.h"
#include "uPzStreams.h"

enum class TImageFormat : uint8_t { ifBMP = 0, ifJPEG = 1 };
enum class TExtJigsawImageType : uint8_t { itPicture = 0, itWallpaper = 1 };

inline constexpr uint16_t kExtImageBlockStart = 3240;
inline constexpr uint16_t kExtImageEndTag = 3241;
inline constexpr uint16_t kExtImagePictureTag = 3242;

/// One extra picture: a BMP or JPEG file with its ID and kind.
class TExtJigsawImage : public TCollectionItem {
public:
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  uint32_t ImageID = 0;
  TImageFormat ImgFormat = TImageFormat::ifJPEG;
  TExtJigsawImageType ImgType = TExtJigsawImageType::itPicture;
  TMemoryStream Stream;

  void Assign(const TPersistent &source) override;
};

/// A collection of extra pictures.
class TExtJigsawImages : public TCollection {
public:
  TExtJigsawImages() : TCollection(TExtJigsawImage::StaticClassInfo()) {}

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TExtJigsawImage *Add() { return static_cast<TExtJigsawImage *>(TCollection::Add()); }
  TExtJigsawImage *Items(int index) const {
    return static_cast<TExtJigsawImage *>(TCollection::Items(index));
  }

  /// Appends the pictures of an extra-image block read from the stream's position: u16
  /// 3240 (anything else: no pictures), then records of u16 tag and u32 n up to the end
  /// record 3241. Raises EReadError for a block that ends early.
  void LoadFromBlock(TStream &stream);
  /// Writes the pictures as an extra-image block.
  void SaveToBlock(TStream &stream) const;

  /// Merges the pictures into a TJigsawProject2 (see TJigsawProject2::MergeExtraImages);
  /// other targets as TPersistent.
  void AssignTo(TPersistent &dest) const override;
};
