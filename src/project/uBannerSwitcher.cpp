/*
 * Rotates banners on image controls and decides where a window shows them. Layout picks the
 * placement, drops the old switchers and images, and calls AddSwitcher, which joins a container, a
 * control and a timer. From then on each tick runs Next, which moves the index and raises
 * OnSwitchBanner; the handler looks up the current banner and passes it to the control. Switchers
 * hold plain pointers to containers and images, so these must outlive them or be detached first.
 */
#include "uBannerSwitcher.h"

#include "uJigsawProject.h"
#include "uPzBmpCodec.h"
#include "uPzExceptions.h"
#include "uPzJpegCodec.h"

// ---- TBannerSwitcher ----

TBannerSwitcher::TBannerSwitcher(TComponent *owner, std::unique_ptr<IWindowTimer> timer)
    : TComponent(owner), FTimer(std::move(timer)) {
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this] { Next(); };
}

// The tick handler captures this, so it is stopped and detached before the members go.
TBannerSwitcher::~TBannerSwitcher() {
  FTimer->SetEnabled(false);
  FTimer->OnTimer = nullptr;
}

void TBannerSwitcher::SetBanners(TBannerContainer *container) {
  if (FBanners == container)
    return;
  // The free notification follows the pointer: the old container must stop reporting to this
  // switcher, and the new one must tell it when it is destroyed, which Notification relies on.
  if (FBanners)
    RemoveFreeNotification(FBanners);
  FBanners = container;
  if (FBanners)
    FreeNotification(FBanners);
}

void TBannerSwitcher::Notification(TComponent *component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FBanners) {
    FBanners = nullptr;
    FTimer->SetEnabled(false);
  }
}

TBanner *TBannerSwitcher::CurrentBanner() const {
  return FBanners ? FBanners->Items(FBannerIndex) : nullptr;
}

// Callers have checked that FBanners is set and not empty.
int32_t TBannerSwitcher::IntervalFor(int index) const {
  if (FBanners->Count() == 1)
    return 0;
  const TBanner *banner = FBanners->Items(index);
  // A negative interval from a project would be a huge one for the host timer: never.
  return banner && banner->Interval > 0 ? banner->Interval : 0;
}

void TBannerSwitcher::Start() {
  // The timer stays off while index, interval and picture change, and goes on last, so no tick
  // arrives during the handler. The index is set before the event, because the handler reads
  // CurrentBanner.
  FTimer->SetEnabled(false);
  if (!FBanners || FBanners->Count() == 0)
    return;
  FBannerIndex = 0;
  FTimer->SetInterval(IntervalFor(0));
  if (OnSwitchBanner)
    OnSwitchBanner(this);
  FTimer->SetEnabled(true);
}

void TBannerSwitcher::Next() {
  FTimer->SetEnabled(false);
  if (!FBanners || FBanners->Count() == 0)
    return;
  // Three banners go 0, 1, 2, 0; the >= also brings back an index left past the end of a list that
  // has shrunk.
  FBannerIndex = FBannerIndex + 1 >= FBanners->Count() ? 0 : FBannerIndex + 1;
  FTimer->SetInterval(IntervalFor(FBannerIndex));
  if (OnSwitchBanner)
    OnSwitchBanner(this);
  FTimer->SetEnabled(true);
}

// ---- managers ----

TBannerSwitcher *TBannerSwitcherManager::Add() {
  FItems.push_back(std::make_unique<TBannerSwitcher>(nullptr, FTimers()));
  return FItems.back().get();
}

TBannerSwitcher *TBannerSwitcherManager::Items(int index) const {
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

void TBannerSwitcherManager::Clear() {
  // Stop every timer first, so that no tick reaches a switcher while others go.
  for (auto &s : FItems)
    s->Timer().SetEnabled(false);
  FItems.clear();
}

IBannerImage *TBannerImageManager::Add(std::unique_ptr<IBannerImage> image) {
  FItems.push_back(std::move(image));
  return FItems.back().get();
}

IBannerImage *TBannerImageManager::Items(int index) const {
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

void TBannerImageManager::Clear() { FItems.clear(); }

// ---- showing ----

std::string BannerHint(const TBanner &banner) {
  return banner.URL.empty() ? std::string() : "Visit " + banner.URL;
}

bool BannerShowsHandCursor(const TBanner &banner) { return banner.Script().ID() != 0; }

bool DecodeBannerPicture(TBanner &banner, TBitmap32 &picture) {
  banner.Data.SetPosition(0);
  // Decoding goes into a local, so a failure halfway leaves the caller's picture as it was.
  TBitmap32 decoded;
  try {
    if (banner.TypeData == TTypeData::tdBMP)
      LoadBmp(banner.Data.Bytes(), decoded);
    else
      LoadJpeg(banner.Data.Bytes(), decoded);
  } catch (const Exception &) {
    return false;
  }
  if (decoded.Empty())
    return false;
  picture = std::move(decoded);
  return true;
}

// ---- TBannerLayout ----

TBannerLayout::TBannerLayout(TBannerHost host, TWindowTimerFactory timers)
    : FHost(std::move(host)), FSwitchers(nullptr, std::move(timers)) {}

TBannerLayout::~TBannerLayout() { Clear(); }

void TBannerLayout::Clear() {
  FSwitchers.Clear();
  FImages.Clear();
  FContainer.reset();
}

void TBannerLayout::AddSwitcher(TBannerContainer &container, TBannerPlacement placement) {
  IBannerImage *image = FImages.Add(FHost.NewImage(placement));
  TBannerSwitcher *switcher = FSwitchers.Add();
  switcher->SetBanners(&container);
  switcher->Image = image;
  switcher->OnSwitchBanner = [](TObject *sender) {
    auto *s = static_cast<TBannerSwitcher *>(sender);
    if (TBanner *banner = s->CurrentBanner(); banner && s->Image)
      s->Image->ShowBanner(*banner, *s->Banners());
  };
  // Start raises OnSwitchBanner at once for the first banner, so container, image and handler must
  // be in place by now.
  switcher->Start();
}

void TBannerLayout::Layout(const TJigsawProject2 &project, uint32_t skinID) {
  TBannerContainerManager &containers = project.BannerContainers();
  // Once this branch is taken the strip stays hidden, even when no container matches skinID and
  // nothing is shown.
  if (containers.Count() > 0 && project.WindowStyle == 19) {
    FPlacement = TBannerPlacement::bpSkin;
    FHost.SetStripVisible(false);
    FSwitchers.Clear();
    FImages.Clear();
    for (int i = 0; i < containers.Count(); ++i)
      if (TBannerContainer *c = containers.Items(i); c->SkinID == skinID)
        AddSwitcher(*c, FPlacement);
  } else if (project.Banners().Count() > 0) {
    FPlacement = TBannerPlacement::bpStrip;
    FHost.SetStripVisible(true);
    // The old switchers point to the old FContainer, so they go before it is replaced.
    FSwitchers.Clear();
    FImages.Clear();
    FContainer = std::make_unique<TBannerContainer>(nullptr, &project.Banners());
    for (int i = 0; i < project.Banners().Count(); ++i)
      FContainer->Add(project.Banners().Items(i));
    AddSwitcher(*FContainer, FPlacement);
  } else {
    FPlacement = TBannerPlacement::bpNone;
    FHost.SetStripVisible(false);
    Clear();
  }
}
