/*
 * Holds banner pictures and the containers that group them, and reads and writes both as tagged
 * records. TBanners owns its banners; a container record stores only their IDs, which loading
 * turns into plain pointers into that list, so the banners must be loaded first and outlive the
 * containers. Assign on a container breaks that tie by making its own copies. A banner's size is
 * not in its record but worked out from the picture, and its script follows its event ID.
 */
#include "uBanners.h"

#include <algorithm>

#include "uProjectIDs.h"
#include "uProjectRecordIO.h"
#include "uPzBmpCodec.h"
#include "uPzJpegCodec.h"

namespace {
// Listed in the order of the TTypeData values: tdJPG is 0, tdBMP is 1.
constexpr std::string_view kTypeDataNames[] = {"tdJPG", "tdBMP"};
}

// ---- TBanner ----

TBanner::TBanner(TComponent *owner) : TComponent(owner), FScript(std::make_unique<TScriptItem>(nullptr)) {}

const TPzClassInfo &TBanner::StaticClassInfo() {
  using B = TBanner;
  static const TPzClassInfo info = PzClassInfo<B, TComponent>(
      "TBanner", {PzInteger<&B::ID, &B::ID>("ID"), PzStream<&B::Data>("Data"),
                  PzEnum<&B::TypeData, &B::TypeData>("TypeData", kTypeDataNames),
                  PzInteger<&B::Left, &B::Left>("Left"), PzInteger<&B::Top, &B::Top>("Top"),
                  PzInteger<&B::EventID, &B::SetEventID>("EventID"),
                  PzInteger<&B::Interval, &B::Interval>("Interval"),
                  PzString<&B::URL, &B::URL>("URL"), PzInteger<&B::Width>("Width"),
                  PzInteger<&B::Height>("Height"), PzObject<&B::Script>("Script")});
  return info;
}

// URL is handed to the script here, so it must be set before the event ID, as LoadFromStream does.
// Clearing the parameters first keeps those of the previous command from staying behind.
void TBanner::SetEventID(int32_t value) {
  FEventID = value;
  FScript->SetID(value);
  FScript->Parameter().Clear();
  if (value == kOpenLinkCommand)
    SetStringParameter(*FScript, URL);
}

void TBanner::UpdateSize() {
  // Zeroed first, so a decode that raises leaves 0 x 0 and not the size of an earlier picture. Any
  // type other than tdBMP is read as JPEG.
  FWidth = FHeight = 0;
  if (Data.Bytes().empty())
    return;
  TBitmap32 picture;
  if (TypeData == TTypeData::tdBMP)
    LoadBmp(Data.Bytes(), picture);
  else
    LoadJpeg(Data.Bytes(), picture);
  FWidth = picture.Width();
  FHeight = picture.Height();
}

void TBanner::Assign(const TPersistent &source) {
  const auto *other = dynamic_cast<const TBanner *>(&source);
  if (!other) {
    TComponent::Assign(source);
    return;
  }
  ID = other->ID;
  SetName(other->Name());
  Data.Bytes() = other->Data.Bytes();
  Data.SetPosition(0);
  TypeData = other->TypeData;
  Left = other->Left;
  Top = other->Top;
  Interval = other->Interval;
  URL = other->URL;
  // Set directly and not through SetEventID, which would rebuild the parameters from URL; the
  // script is copied as it stands instead, with whatever parameters it has.
  FEventID = other->FEventID;
  FScript->Parameter().Clear();
  FScript->Assign(*other->FScript);
  UpdateSize();
}

void TBanner::LoadFromStream(TStream &stream) {
  TRecordReader r(stream);
  ID = r.U32();
  SetName(r.String());
  URL = r.String();
  Left = r.I32();
  Top = r.I32();
  SetEventID(r.I32());
  Interval = r.I32();
  TypeData = TTypeData(r.U8());
  r.SizedBlock(Data);
  UpdateSize();
}

void TBanner::SaveToStream(TStream &stream) const {
  TRecordWriter w(stream);
  // The stored length leaves out the URL and eight fixed bytes; readers go by the fields.
  w.Header(kBannerTag, uint32_t(Name().size() + Data.Bytes().size() + 25));
  w.U32(ID);
  w.String(Name());
  w.String(URL);
  w.I32(Left);
  w.I32(Top);
  w.I32(FEventID);
  w.I32(Interval);
  w.U8(uint8_t(TypeData));
  w.SizedBlock(Data);
}

// ---- TBanners ----

const TPzClassInfo &TBanners::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TBanners, TComponent>("TBanners");
  return info;
}

TBanner *TBanners::Add() {
  auto banner = std::make_unique<TBanner>(nullptr);
  banner->ID = DrawNewID([this](uint32_t id) { return FindByID(id) == nullptr; });
  FItems.push_back(std::move(banner));
  return FItems.back().get();
}

TBanner *TBanners::Append() {
  FItems.push_back(std::make_unique<TBanner>(nullptr));
  return FItems.back().get();
}

TBanner *TBanners::FindByID(uint32_t id) const {
  for (const auto &b : FItems)
    if (b->ID == id)
      return b.get();
  return nullptr;
}

TBanner *TBanners::Items(int index) const {
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

void TBanners::Assign(const TPersistent &source) {
  const auto *other = dynamic_cast<const TBanners *>(&source);
  if (!other) {
    TComponent::Assign(source);
    return;
  }
  // Clear would destroy the source before it is copied.
  if (other == this)
    return;
  // Pointers to the old banners, such as those in containers, are invalid from here on. The copies
  // keep their IDs, so stored ID lists still resolve.
  Clear();
  for (const auto &b : other->FItems) {
    auto copy = std::make_unique<TBanner>(nullptr);
    copy->Assign(*b);
    FItems.push_back(std::move(copy));
  }
}

// ---- TBannerContainer ----

TBannerContainer::TBannerContainer(TComponent *owner, TBanners *banners)
    : TComponent(owner), FBanners(banners) {}

const TPzClassInfo &TBannerContainer::StaticClassInfo() {
  using C = TBannerContainer;
  static const TPzClassInfo info = PzClassInfo<C, TComponent>(
      "TBannerContainer",
      {PzInteger<&C::ID, &C::ID>("ID"), PzInteger<&C::SkinID, &C::SkinID>("SkinID"),
       PzInteger<&C::Left, &C::Left>("Left"), PzInteger<&C::Top, &C::Top>("Top"),
       PzInteger<&C::Width>("Width"), PzInteger<&C::Height>("Height")});
  return info;
}

TBanner *TBannerContainer::Items(int index) const {
  return index >= 0 && index < Count() ? FItems[size_t(index)] : nullptr;
}

void TBannerContainer::Clear() {
  FItems.clear();
  FOwned.clear();
}

int32_t TBannerContainer::Width() const {
  int32_t w = 0;
  for (const TBanner *b : FItems)
    w = std::max(w, b->Width());
  return w;
}

int32_t TBannerContainer::Height() const {
  int32_t h = 0;
  for (const TBanner *b : FItems)
    h = std::max(h, b->Height());
  return h;
}

void TBannerContainer::Assign(const TPersistent &source) {
  const auto *other = dynamic_cast<const TBannerContainer *>(&source);
  if (!other) {
    TComponent::Assign(source);
    return;
  }
  if (other == this)
    return;
  ID = other->ID;
  SetName(other->Name());
  SkinID = other->SkinID;
  Left = other->Left;
  Top = other->Top;
  Clear();
  for (const TBanner *b : other->FItems) {
    auto copy = std::make_unique<TBanner>(nullptr);
    copy->Assign(*b);
    // FItems sets the order and FOwned the lifetime, so each copy goes into both; FBanners stays
    // as it was.
    FItems.push_back(copy.get());
    FOwned.push_back(std::move(copy));
  }
}

void TBannerContainer::LoadFromStream(TStream &stream,
                                      const std::unordered_map<uint32_t, TBanner *> *index) {
  TRecordReader r(stream);
  ID = r.U32();
  SetName(r.String());
  SkinID = r.U32();
  const uint32_t count = r.U32();
  // In 64 bits, because a count of 0x40000000 times 4 is 2^32 and would wrap to 0. The check also
  // precedes Clear, so a false count is caught while the old banners are still listed.
  r.Need(uint64_t(count) * 4);
  Clear();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = r.U32();
    TBanner *banner = nullptr;
    // A given index is used alone: an ID it lacks is not looked up in FBanners.
    if (index) {
      const auto found = index->find(id);
      banner = found == index->end() ? nullptr : found->second;
    } else if (FBanners) {
      banner = FBanners->FindByID(id);
    }
    // Count() may end up below the stored count, and the next save writes the smaller list.
    if (banner)
      FItems.push_back(banner);
  }
  Left = r.I32();
  Top = r.I32();
}

void TBannerContainer::SaveToStream(TStream &stream) const {
  TRecordWriter w(stream);
  // The 24 are six 4-byte fields: ID, name length, SkinID, count, Left and Top. Three banners and
  // a 5-byte name give 12 + 5 + 24 = 41.
  w.Header(kBannerContainerTag, uint32_t(4 * FItems.size() + Name().size() + 24));
  w.U32(ID);
  w.String(Name());
  w.U32(SkinID);
  w.U32(uint32_t(FItems.size()));
  for (const TBanner *b : FItems)
    w.U32(b->ID);
  w.I32(Left);
  w.I32(Top);
}

// ---- TBannerContainerManager ----

const TPzClassInfo &TBannerContainerManager::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TBannerContainerManager, TComponent>("TBannerContainerManager");
  return info;
}

TBannerContainer *TBannerContainerManager::Add() {
  auto container = std::make_unique<TBannerContainer>(nullptr, FBanners);
  // Compared with this manager's containers alone; banner IDs are drawn separately and may
  // coincide.
  container->ID = DrawNewID([this](uint32_t id) {
    return std::none_of(FItems.begin(), FItems.end(), [id](const auto &c) { return c->ID == id; });
  });
  FItems.push_back(std::move(container));
  return FItems.back().get();
}

TBannerContainer *TBannerContainerManager::Append() {
  FItems.push_back(std::make_unique<TBannerContainer>(nullptr, FBanners));
  return FItems.back().get();
}

TBannerContainer *TBannerContainerManager::Items(int index) const {
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}
