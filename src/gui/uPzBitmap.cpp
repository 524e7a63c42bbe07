/*
 * Keeps pictures in an owned item list and reports their changes to controls and callbacks. A
 * change of an item's bitmap or style travels from the item through its list to the owning
 * collection, whose Changed invalidates the listeners and then runs the callbacks. A counted lock
 * silences that path during bulk work and destruction. Pictures come in either from a file, where
 * the extension picks the decoder, or through LoadPicture from a stream, where four characters of
 * the data pick it.
 */
#include "uPzBitmap.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <span>

#include "uPzBmpCodec.h"
#include "uPzGUIControl.h"
#include "uPzGifCodec.h"
#include "uPzJpegCodec.h"

namespace {

// Listed in the order of the TPzDrawStyle values, since nothing else here ties a name to its
// value.
constexpr std::string_view kDrawStyleNames[] = {"pzdsStretch",    "pzdsTile",
                                                "pzdsCenter",     "pzdsTopLeft",
                                                "pzdsTopRight",   "pzdsBottomLeft",
                                                "pzdsBottomRight"};

std::string LowerCase(std::string text) {
  // std::tolower is undefined for negative arguments other than EOF, so each character passes
  // through unsigned char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

uint8_t SourceKindOf(const std::string &fileName) {
  const std::string ext = LowerCase(std::filesystem::path(fileName).extension().string());
  if (ext == ".jpg" || ext == ".jpeg")
    return kSourceJpeg;
  if (ext == ".bmp")
    return kSourceBmp;
  if (ext == ".gif")
    return kSourceGif;
  if (ext == ".png")
    return kSourcePng;
  return kSourceUnknown;
}

} // namespace

// ---- TPzCustomBitmapItem ----

const TPzClassInfo &TPzCustomBitmapItem::StaticClassInfo() {
  using I = TPzCustomBitmapItem;
  // The cast picks the non-const overload of Bitmap; the bare name would be ambiguous.
  static const TPzClassInfo info = PzClassInfo<I, TCollectionItem>(
      "TPzCustomBitmapItem",
      {PzEnum<&I::Style, &I::SetStyle>("Style", kDrawStyleNames),
       PzInteger<&I::TransparentColor, &I::SetTransparentColor>("TransparentColor"),
       PzBitmap<static_cast<TBitmap32 &(I::*)()>(&I::Bitmap)>("Bitmap")});
  return info;
}

TPzCustomBitmapItem::TPzCustomBitmapItem() {
  FBitmap.OnChange = [this](TBitmap32 &) { Changed(kChangeBitmap); };
}

// Detached first, because the handler captures this and must not run while the item is being torn
// down.
TPzCustomBitmapItem::~TPzCustomBitmapItem() { FBitmap.OnChange = nullptr; }

void TPzCustomBitmapItem::SetStyle(TPzDrawStyle value) {
  FStyle = value;
  Changed(kChangeStyle);
}

void TPzCustomBitmapItem::Changed(int code) {
  // The cast gives null for an item without a collection or in one of another type, so such an
  // item changes silently.
  if (auto *items = dynamic_cast<TPzBitmapOwnedCollection *>(Collection()))
    if (items->Owner())
      items->Owner()->Changed(code);
}

void TPzCustomBitmapItem::LoadFromFile(const std::string &fileName) {
  // Only regular files: a device or a pipe named here would never end.
  std::error_code ec;
  if (fileName.empty() || !std::filesystem::is_regular_file(fileName, ec))
    return;
  // The size is checked before reading, so an oversized file never gets into memory; a failed size
  // query ends here too.
  const auto size = std::filesystem::file_size(fileName, ec);
  if (ec || size > uint64_t(kMaxSourceFileBytes))
    return;
  std::vector<uint8_t> bytes = ReadFileBytes(fileName);
  const uint8_t kind = SourceKindOf(fileName);
  const std::span<const uint8_t> view(bytes);
  switch (kind) {
  case kSourceJpeg:
    LoadJpeg(view, FBitmap);
    break;
  case kSourceBmp:
    LoadBmp(view, FBitmap);
    break;
  case kSourceGif:
    LoadGif(view, FBitmap);
    break;
  // PNG and unknown kinds leave the bitmap alone, yet their bytes and kind are still stored below.
  default:
    break;
  }
  // A decoder that throws never lets control get here, so the earlier source bytes and kind stay
  // in place.
  FSourceData.Clear();
  FSourceData.Bytes() = std::move(bytes);
  FSourceType = kind;
}

void TPzCustomBitmapItem::Assign(const TPersistent &source) {
  const auto *other = dynamic_cast<const TPzCustomBitmapItem *>(&source);
  if (!other) {
    TCollectionItem::Assign(source);
    return;
  }
  FSourceData.Clear();
  FSourceData.Bytes() = other->FSourceData.Bytes();
  FSourceType = other->FSourceType;
  FStyle = other->FStyle;
  Disposal = other->Disposal;
  Interval = other->Interval;
  FrameLeft = other->FrameLeft;
  FrameTop = other->FrameTop;
  FTransparentColor = other->FTransparentColor;
  // Copied last, so that a change notification from the bitmap finds the other fields already up
  // to date.
  FBitmap.Assign(other->FBitmap);
}

// ---- TPzBitmapOwnedCollection ----

const TPzClassInfo &TPzBitmapOwnedCollection::StaticClassInfo() {
  static const TPzClassInfo info = [] {
    TPzClassInfo i = PzClassInfo<TPzBitmapOwnedCollection, TCollection>("TPzBitmapOwnedCollection");
    i.Create = nullptr; // needs its owner
    return i;
  }();
  return info;
}

// ---- TPzCustomBitmapCollection ----

const TPzClassInfo &TPzCustomBitmapCollection::StaticClassInfo() {
  static const TPzClassInfo info = [] {
    TPzClassInfo i =
        PzClassInfo<TPzCustomBitmapCollection, TComponent>("TPzCustomBitmapCollection");
    i.Create = nullptr; // needs its item class
    return i;
  }();
  return info;
}

TPzCustomBitmapCollection::TPzCustomBitmapCollection(TComponent *owner,
                                                     const TPzClassInfo &itemClass)
    : TComponent(owner), FItems(std::make_unique<TPzBitmapOwnedCollection>(this, itemClass)),
      FBackground(std::make_unique<TPzCustomBitmapItem>()) {}

TPzCustomBitmapCollection::~TPzCustomBitmapCollection() {
  // Items may report changes while they go; nobody listens any more.
  FListeners.clear();
  FNotifyEvents.clear();
  ++FUpdateLock;
  // Released by hand while the other members still exist: FItems is declared first, so implicit
  // destruction would take it last, after the lists and the lock that Changed reads.
  FItems.reset();
}

// The item class given to the constructor must be TPzCustomBitmapItem or derive from it, as the
// cast is unchecked.
TPzCustomBitmapItem *TPzCustomBitmapCollection::Item(int index) const {
  return static_cast<TPzCustomBitmapItem *>(FItems->Items(index));
}

void TPzCustomBitmapCollection::Clear() {
  FItems->Clear();
  Changed(kChangeItemsCleared);
}

void TPzCustomBitmapCollection::SetBackgroundColor(TColor value) {
  FBackgroundColor = value;
  Changed(kChangeBackgroundColor);
}

void TPzCustomBitmapCollection::SetPictureSize(int width, int height) {
  if (width == FPictureWidth && height == FPictureHeight)
    return;
  FPictureWidth = width;
  FPictureHeight = height;
  Changed(kChangePictureSize);
}

void TPzCustomBitmapCollection::AddListener(TPzGUIControl *control) {
  // Null and repeated controls are ignored, so a control is invalidated once per change.
  if (control && std::find(FListeners.begin(), FListeners.end(), control) == FListeners.end())
    FListeners.push_back(control);
}

void TPzCustomBitmapCollection::RemoveListener(TPzGUIControl *control) {
  std::erase(FListeners, control);
}

int TPzCustomBitmapCollection::AddNotifyEvent(TChangeCallback callback) {
  FNotifyEvents.emplace_back(FNextHandle, std::move(callback));
  // Handles start at 1 and count up without reuse, so an old handle does not match a later
  // callback.
  return FNextHandle++;
}

void TPzCustomBitmapCollection::RemoveNotifyEvent(int handle) {
  std::erase_if(FNotifyEvents, [handle](const auto &e) { return e.first == handle; });
}

void TPzCustomBitmapCollection::EndUpdate() {
  // A surplus call leaves the lock at 0; a negative value would silence Changed as well. Releasing
  // the lock sends nothing, so changes made under it are not announced afterwards.
  if (FUpdateLock > 0)
    --FUpdateLock;
}

void TPzCustomBitmapCollection::Changed(int code) {
  if (FUpdateLock != 0)
    return;
  // Copies: a listener may add or remove listeners.
  const std::vector<TPzGUIControl *> listeners = FListeners;
  for (TPzGUIControl *control : listeners)
    control->Invalidate();
  // A callback may even remove itself, because the function being run lives in the copy.
  const auto events = FNotifyEvents;
  for (const auto &entry : events)
    if (entry.second)
      entry.second(*this, code);
}

void TPzCustomBitmapCollection::LoadPicture(TStream &stream, bool skipHeader) {
  // In a JPEG file the characters stand at byte 6, after the start marker, the segment marker and
  // the segment length of 2 bytes each. Without skipHeader they are read from the current
  // position.
  if (skipHeader)
    stream.SetPosition(6);
  char tag[4];
  stream.ReadBuffer(tag, 4);
  const std::string kind = LowerCase(std::string(tag, 4));
  stream.SetPosition(0);
  const bool jpeg = kind == "jfif" || kind == "exif";
  if (jpeg)
    BeginUpdate();
  try {
    // The old pictures go before decoding starts, so a decoder that throws leaves the list with
    // just the new item.
    Clear();
    auto *item = static_cast<TPzCustomBitmapItem *>(FItems->Add());
    item->Interval = 100;
    if (jpeg)
      LoadJpeg(stream, item->Bitmap());
    else
      LoadBmp(stream, item->Bitmap());
    SetPictureSize(item->Bitmap().Width(), item->Bitmap().Height());
  } catch (...) {
    // Without this the lock would stay held after an error and the collection would send no more
    // notifications.
    if (jpeg)
      EndUpdate();
    throw;
  }
  if (jpeg)
    EndUpdate();
}

// ---- TPzBitmapCollection ----

const TPzClassInfo &TPzBitmapCollection::StaticClassInfo() {
  using C = TPzBitmapCollection;
  static const TPzClassInfo info = PzClassInfo<C, TPzCustomBitmapCollection>(
      "TPzBitmapCollection",
      {PzObject<static_cast<TPzCustomBitmapItem &(TPzCustomBitmapCollection::*)()>(&C::Background)>("Background"),
       PzInteger<&C::BackgroundColor, &C::SetBackgroundColor>("BackgroundColor"),
       PzObject<static_cast<TPzBitmapOwnedCollection &(TPzCustomBitmapCollection::*)()>(&C::Items)>("Items")});
  return info;
}

TPzBitmapCollection::TPzBitmapCollection(TComponent *owner)
    : TPzCustomBitmapCollection(owner, TPzCustomBitmapItem::StaticClassInfo()) {}
