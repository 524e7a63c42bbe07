/*
 * Keeps the named pictures of a skin and hands out the numbered parts cut from them. Loading from
 * a stream fills each item and tries to split it at once; FindItem splits any matching item that
 * still has no parts, so a changed or assigned item is cut again at its next lookup. Callers then
 * take the pieces with Part, which needs that split to have succeeded.
 */
#include "uPzThemeBitmap.h"

#include <span>
#include <strings.h>

#include "uPzBmpCodec.h"
#include "uPzStreamFunc.h"

// ---- TPzThemeBitmapItem ----

const TPzClassInfo &TPzThemeBitmapItem::StaticClassInfo() {
  using I = TPzThemeBitmapItem;
  // Source is written through SetSource, so setting this property can also load a picture.
  static const TPzClassInfo info = PzClassInfo<I, TPzCustomBitmapItem>(
      "TPzThemeBitmapItem",
      {PzInteger<&I::SplitType, &I::SplitType>("SplitType"),
       PzInteger<&I::Left, &I::Left>("Left"), PzInteger<&I::Top, &I::Top>("Top"),
       PzInteger<&I::Right, &I::Right>("Right"), PzInteger<&I::Bottom, &I::Bottom>("Bottom"),
       PzInteger<&I::Width, &I::Width>("Width"), PzInteger<&I::Height, &I::Height>("Height"),
       PzString<&I::Source, &I::SetSource>("Source"),
       PzString<&I::SkinName, &I::SkinName>("SkinName"),
       PzInteger<&I::SplitCount, &I::SplitCount>("SplitCount"),
       PzInteger<&I::Border, &I::Border>("Border")});
  return info;
}

void TPzThemeBitmapItem::SetSource(const std::string &value) {
  FSource = value;
  // An item outside such a collection has no base folder, so it only remembers the name.
  if (auto *items = dynamic_cast<TPzBitmapOwnedCollection *>(Collection()))
    LoadFromFile(items->BaseFolder + value);
}

TBitmap32 &TPzThemeBitmapItem::Part(int index) const {
  // An item not yet split has zero parts, so even index 0 raises.
  if (index < 0 || index >= PartCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *FParts[size_t(index)];
}

void TPzThemeBitmapItem::Assign(const TPersistent &source) {
  TPzCustomBitmapItem::Assign(source);
  if (const auto *other = dynamic_cast<const TPzThemeBitmapItem *>(&source)) {
    SplitType = other->SplitType;
    Left = other->Left;
    Top = other->Top;
    Right = other->Right;
    Bottom = other->Bottom;
    Width = other->Width;
    Height = other->Height;
    SplitCount = other->SplitCount;
    Border = other->Border;
    SkinName = other->SkinName;
    // Copied directly, not through SetSource, which would read the file again over the assigned
    // picture.
    FSource = other->FSource;
    // The old parts were cut from the earlier picture; FindItem cuts new ones on demand.
    FParts.clear();
  }
}

// ---- TPzThemeBitmapCollection ----

const TPzClassInfo &TPzThemeBitmapCollection::StaticClassInfo() {
  using C = TPzThemeBitmapCollection;
  static const TPzClassInfo info = PzClassInfo<C, TPzCustomBitmapCollection>(
      "TPzThemeBitmapCollection",
      {PzObject<static_cast<TPzBitmapOwnedCollection &(TPzCustomBitmapCollection::*)()>(&C::Items)>("Items")});
  return info;
}

// The item class given here is what lets Item and Add cast without a check.
TPzThemeBitmapCollection::TPzThemeBitmapCollection(TComponent *owner)
    : TPzCustomBitmapCollection(owner, TPzThemeBitmapItem::StaticClassInfo()) {}

TPzThemeBitmapItem *TPzThemeBitmapCollection::Item(int index) const {
  return static_cast<TPzThemeBitmapItem *>(TPzCustomBitmapCollection::Item(index));
}

TPzThemeBitmapItem *TPzThemeBitmapCollection::Add() {
  return static_cast<TPzThemeBitmapItem *>(Items().Add());
}

TPzThemeBitmapItem *TPzThemeBitmapCollection::FindItem(std::string_view name) {
  TPzThemeBitmapItem *found = nullptr;
  // The loop runs to the end so that a later duplicate wins. If items 2 and 5 share a name, 5 is
  // answered, unless it has no parts, as with an unknown split type; then 2 stays. An error from
  // Split passes to the caller.
  for (int i = 0; i < Count(); ++i) {
    TPzThemeBitmapItem *item = Item(i);
    if (item->SkinName.size() != name.size() ||
        strncasecmp(item->SkinName.data(), name.data(), name.size()) != 0)
      continue;
    if (!item->HasParts())
      item->Split();
    if (item->HasParts())
      found = item;
  }
  return found;
}

void TPzThemeBitmapCollection::LoadFromProjectStream(TStream &stream) {
  const TPzStreamFunc &sf = StreamFunc();
  // Going through uint16_t keeps large values positive: 0xFFFF reads as 65535, not -1.
  const auto word = [&] { return int32_t(uint16_t(sf.ReadWord(stream))); };
  // The old items go before anything is read, so a stream that fails midway leaves just the items
  // read so far.
  Clear();
  const int count = word();
  for (int i = 0; i < count; ++i) {
    TPzThemeBitmapItem *item = Add();
    item->SplitType = sf.ReadByte(stream);
    const int32_t length = sf.ReadInteger(stream);
    if (length < 0)
      throw EReadError();
    const std::string file = sf.ReadChars(stream, length);
    if (!file.empty())
      LoadBmp(std::span(reinterpret_cast<const uint8_t *>(file.data()), file.size()),
              item->Bitmap());
    // Set after the embedded picture is decoded, so that a file found under this name replaces it
    // and not the reverse.
    item->SetSource(sf.ReadString(stream));
    item->SkinName = sf.ReadString(stream);
    item->Left = word();
    item->Top = word();
    item->Right = word();
    item->Bottom = word();
    item->Width = word();
    item->Height = word();
    item->Border = word();
    try {
      // Needs the picture and all measures above. SplitCount is not in the stream and keeps its
      // default of 1.
      item->Split();
    } catch (const Exception &) {
      // Left unsplit: the error comes again from the drawing call that needs the item.
    }
  }
}
