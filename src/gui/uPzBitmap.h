#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uPzBitmap32.h"
#include "uPzCollection.h"
#include "uPzColors.h"
#include "uPzStreams.h"

class TPzCustomBitmapCollection;
class TPzGUIControl;

/// How a picture is meant to be laid out; kept for the authoring side, not read when
/// drawing.
enum class TPzDrawStyle : uint8_t {
  pzdsStretch,
  pzdsTile,
  pzdsCenter,
  pzdsTopLeft,
  pzdsTopRight,
  pzdsBottomLeft,
  pzdsBottomRight
};

/// Kinds of picture file an item was loaded from.
constexpr uint8_t kSourceJpeg = 0;
constexpr uint8_t kSourceBmp = 1;
constexpr uint8_t kSourceGif = 2;
constexpr uint8_t kSourcePng = 3;
constexpr uint8_t kSourceUnknown = 255;

/// Picture files larger than this are not read.
constexpr int64_t kMaxSourceFileBytes = int64_t(256) << 20;

/// Change notification codes of a bitmap collection.
constexpr int kChangeStyle = 3;
constexpr int kChangeItemsCleared = 4;
constexpr int kChangeBackgroundColor = 5;
constexpr int kChangeBitmap = 6;
constexpr int kChangePictureSize = 8;

/// A picture of a bitmap collection (a frame of an animated image, a theme bitmap).
class TPzCustomBitmapItem : public TCollectionItem {
public:
  TPzCustomBitmapItem();
  ~TPzCustomBitmapItem() override;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TMemoryStream &SourceData() { return FSourceData; }
  uint8_t SourceType() const { return FSourceType; }
  TPzDrawStyle Style() const { return FStyle; }
  /// Sends change notification 3.
  void SetStyle(TPzDrawStyle value);
  uint8_t Disposal = 0;
  /// Frame delay in milliseconds.
  int32_t Interval = 100;
  int32_t FrameLeft = 0;
  int32_t FrameTop = 0;
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor value) { FTransparentColor = value; }
  /// Changes of the bitmap send change notification 6.
  TBitmap32 &Bitmap() { return FBitmap; }
  const TBitmap32 &Bitmap() const { return FBitmap; }
  /// Copies value.
  void SetBitmap(const TBitmap32 &value) { FBitmap.Assign(value); }

  /// Loads a picture file chosen by its extension (".jpg"/".jpeg", ".bmp", ".gif" first
  /// frame; ".png" and others leave the picture as it is) and keeps its bytes in
  /// SourceData. Nothing happens when the name is not an existing regular file or the
  /// file is larger than kMaxSourceFileBytes; a bad picture raises its decoder's error.
  void LoadFromFile(const std::string &fileName);

  void Assign(const TPersistent &source) override;

protected:
  /// Tells the collection that owns this item, if any.
  void Changed(int code);

private:
  TMemoryStream FSourceData;
  uint8_t FSourceType = kSourceUnknown;
  TPzDrawStyle FStyle = TPzDrawStyle::pzdsStretch;
  TColor FTransparentColor = clNone;
  TBitmap32 FBitmap;
};

/// The item list of a bitmap collection: it knows its owner and a base folder that item
/// sources are relative to.
class TPzBitmapOwnedCollection : public TCollection {
public:
  TPzBitmapOwnedCollection(TPzCustomBitmapCollection *owner, const TPzClassInfo &itemClass)
      : TCollection(itemClass), FOwner(owner) {}

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TPzCustomBitmapCollection *Owner() const { return FOwner; }
  std::string BaseFolder;

private:
  TPzCustomBitmapCollection *FOwner;
};

/// A set of pictures that tells its listeners when it changes.
class TPzCustomBitmapCollection : public TComponent {
public:
  using TChangeCallback = std::function<void(TPzCustomBitmapCollection &collection, int code)>;

  TPzCustomBitmapCollection(TComponent *owner, const TPzClassInfo &itemClass);
  ~TPzCustomBitmapCollection() override;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TPzBitmapOwnedCollection &Items() { return *FItems; }
  const TPzBitmapOwnedCollection &Items() const { return *FItems; }
  int Count() const { return FItems->Count(); }
  TPzCustomBitmapItem *Item(int index) const;
  /// Empties the items; change notification 4.
  void Clear();

  TColor BackgroundColor() const { return FBackgroundColor; }
  /// Change notification 5.
  void SetBackgroundColor(TColor value);
  TPzCustomBitmapItem &Background() { return *FBackground; }
  int PictureWidth() const { return FPictureWidth; }
  int PictureHeight() const { return FPictureHeight; }
  /// Change notification 8 when the size differs.
  void SetPictureSize(int width, int height);

  /// Controls that are invalidated on every change; a control must leave before it goes.
  void AddListener(TPzGUIControl *control);
  void RemoveListener(TPzGUIControl *control);
  /// Callbacks called with the collection and the code on every change; answers a handle for
  /// RemoveNotifyEvent.
  int AddNotifyEvent(TChangeCallback callback);
  void RemoveNotifyEvent(int handle);

  /// While the lock is held no change notification is sent.
  void BeginUpdate() { ++FUpdateLock; }
  void EndUpdate();
  int UpdateLock() const { return FUpdateLock; }
  /// Tells every listener, unless the lock is held.
  void Changed(int code);

  /// One picture from stream: with skipHeader the stream first moves to byte 6. The
  /// items are replaced by one item (Interval 100); then 4 characters decide the format:
  /// "JFIF" or "Exif" (any case) decode the stream from byte 0 as a JPEG without any
  /// notification, anything else as a Windows bitmap. The picture size follows the
  /// picture.
  void LoadPicture(TStream &stream, bool skipHeader);

private:
  std::unique_ptr<TPzBitmapOwnedCollection> FItems;
  std::vector<TPzGUIControl *> FListeners;
  std::vector<std::pair<int, TChangeCallback>> FNotifyEvents;
  int FNextHandle = 1;
  TColor FBackgroundColor = clAppWorkSpace;
  int FUpdateLock = 0;
  std::unique_ptr<TPzCustomBitmapItem> FBackground;
  int FPictureWidth = 0;
  int FPictureHeight = 0;
};

/// A collection of plain bitmap items: the frames of an animated image.
class TPzBitmapCollection : public TPzCustomBitmapCollection {
public:
  explicit TPzBitmapCollection(TComponent *owner = nullptr);

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
};
