/*
 * Stores extra jigsaw pictures as a block of tagged records and reads it back. LoadFromBlock adds
 * to the list without clearing it, and SaveToBlock writes the same layout: a start mark, one
 * record per image and an end record. AssignTo hands the list to a project, which merges it.
 */
#include "uExtJigsawImages.h"

#include "uJigsawProject.h"
#include "uProjectRecordIO.h"

namespace {
constexpr std::string_view kFormatNames[] = {"ifBMP", "ifJPEG"};
constexpr std::string_view kTypeNames[] = {"itPicture", "itWallpaper"};
} // namespace

const TPzClassInfo &TExtJigsawImage::StaticClassInfo() {
  using I = TExtJigsawImage;
  static const TPzClassInfo info = PzClassInfo<I, TCollectionItem>(
      "TExtJigsawImage", {PzInteger<&I::ImageID, &I::ImageID>("ImageID"),
                          PzEnum<&I::ImgFormat, &I::ImgFormat>("ImgFormat", kFormatNames),
                          PzEnum<&I::ImgType, &I::ImgType>("ImgType", kTypeNames),
                          PzStream<&I::Stream>("Stream")});
  return info;
}

void TExtJigsawImage::Assign(const TPersistent &source) {
  const auto *other = dynamic_cast<const TExtJigsawImage *>(&source);
  if (!other) {
    TCollectionItem::Assign(source);
    return;
  }
  ImageID = other->ImageID;
  ImgFormat = other->ImgFormat;
  ImgType = other->ImgType;
  Stream.Bytes() = other->Stream.Bytes();
  Stream.SetPosition(0);
}

const TPzClassInfo &TExtJigsawImages::StaticClassInfo() {
  static const TPzClassInfo info = [] {
    TPzClassInfo i = PzClassInfo<TExtJigsawImages, TCollection>("TExtJigsawImages");
    return i;
  }();
  return info;
}

void TExtJigsawImages::LoadFromBlock(TStream &stream) {
  TRecordReader r(stream);
  // A block with another start mark leaves the list as it was, without an error.
  if (r.U16() != kExtImageBlockStart)
    return;
  for (;;) {
    const uint16_t tag = r.U16();
    const uint32_t n = r.U32();
    if (tag == kExtImageEndTag)
      return;
    if (tag != kExtImagePictureTag) {
      r.Skip(n);
      continue;
    }
    // n counts the picture data only; ID, type and format come in addition.
    r.Need(uint64_t(n) + 6);
    // Added only after the size check, so a short stream does not leave an empty image behind.
    TExtJigsawImage *image = Add();
    image->ImageID = r.U32();
    image->ImgType = TExtJigsawImageType(r.U8());
    image->ImgFormat = TImageFormat(r.U8());
    r.Block(n, image->Stream);
  }
}

void TExtJigsawImages::SaveToBlock(TStream &stream) const {
  TRecordWriter w(stream);
  w.U16(kExtImageBlockStart);
  for (int i = 0; i < Count(); ++i) {
    const TExtJigsawImage *image = Items(i);
    // For a 500-byte picture the header says 500 while 506 bytes follow, as the reader expects.
    w.Header(kExtImagePictureTag, BlockLength(image->Stream));
    w.U32(image->ImageID);
    w.U8(uint8_t(image->ImgType));
    w.U8(uint8_t(image->ImgFormat));
    w.Block(image->Stream);
  }
  // The reader takes a length before it tests for the end tag, so the zero must be written.
  w.Header(kExtImageEndTag, 0);
}

void TExtJigsawImages::AssignTo(TPersistent &dest) const {
  if (auto *project = dynamic_cast<TJigsawProject2 *>(&dest))
    project->MergeExtraImages(*this);
  else
    TCollection::AssignTo(dest);
}
