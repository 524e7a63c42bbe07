#pragma once

// Banners at run time: a switcher shows the banners of one container in turn on one image
// control, each for its own interval, driven by a window timer; the managers own the
// switchers and the image controls the main window creates at each layout.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uBanners.h"
#include "uPzBitmap32.h"
#include "uPzComponent.h"
#include "uPzHostServices.h"

class TJigsawProject2;

/// An image control that shows a banner.
class IBannerImage {
public:
  virtual ~IBannerImage() = default;
  /// Shows the banner of the container: its picture (unchanged when the picture does not
  /// decode), its hint, its cursor and its click script.
  virtual void ShowBanner(TBanner &banner, const TBannerContainer &container) = 0;
};

/// Shows the banners of one container in turn.
class TBannerSwitcher : public TComponent {
public:
  /// The timer is created disabled.
  TBannerSwitcher(TComponent *owner, std::unique_ptr<IWindowTimer> timer);
  ~TBannerSwitcher() override;

  TBannerContainer *Banners() const { return FBanners; }
  void SetBanners(TBannerContainer *container);
  /// The banner now shown.
  int BannerIndex() const { return FBannerIndex; }
  /// The banner now shown, or null before Start or without banners.
  TBanner *CurrentBanner() const;
  IBannerImage *Image = nullptr;
  /// Raised at each change of the banner shown.
  TNotifyEvent OnSwitchBanner;
  IWindowTimer &Timer() const { return *FTimer; }

  /// Shows the first banner and starts the timer; a single banner is never switched.
  void Start();
  /// The timer's tick: the next banner, after the last the first again.
  void Next();

protected:
  void Notification(TComponent *component, TOperation operation) override;

private:
  /// The timer interval for the banner at index; 0 (never) for a single banner.
  int32_t IntervalFor(int index) const;

  std::unique_ptr<IWindowTimer> FTimer;
  TBannerContainer *FBanners = nullptr;
  int FBannerIndex = 0;
};

/// The switchers of the window; clearing frees them all.
class TBannerSwitcherManager : public TComponent {
public:
  TBannerSwitcherManager(TComponent *owner, TWindowTimerFactory timers)
      : TComponent(owner), FTimers(std::move(timers)) {}
  ~TBannerSwitcherManager() override { Clear(); }

  /// A new switcher with a fresh, disabled timer.
  TBannerSwitcher *Add();
  TBannerSwitcher *Items(int index) const;
  int Count() const { return int(FItems.size()); }
  void Clear();

private:
  TWindowTimerFactory FTimers;
  std::vector<std::unique_ptr<TBannerSwitcher>> FItems;
};

/// The banner image controls of the window; clearing frees them all.
class TBannerImageManager : public TComponent {
public:
  explicit TBannerImageManager(TComponent *owner) : TComponent(owner) {}
  ~TBannerImageManager() override { Clear(); }

  IBannerImage *Add(std::unique_ptr<IBannerImage> image);
  IBannerImage *Items(int index) const;
  int Count() const { return int(FItems.size()); }
  void Clear();

private:
  std::vector<std::unique_ptr<IBannerImage>> FItems;
};

/// The hint of a banner's image control: "Visit " + URL, empty without a URL.
std::string BannerHint(const TBanner &banner);
/// A banner whose script runs a command shows the hand cursor.
bool BannerShowsHandCursor(const TBanner &banner);
/// Decodes the banner's picture by its TypeData from the start of Data (which is rewound);
/// false, with picture unchanged, when it does not decode.
bool DecodeBannerPicture(TBanner &banner, TBitmap32 &picture);

/// Where the banners of a window go.
enum class TBannerPlacement { bpSkin, bpStrip, bpNone };

/// What the window gives the banner layout.
struct TBannerHost {
  /// Shows or hides the banner strip above the playing area.
  std::function<void(bool visible)> SetStripVisible;
  /// A new image control: on the skin's background or in the strip.
  std::function<std::unique_ptr<IBannerImage>(TBannerPlacement placement)> NewImage;
};

/// The banners of the window: switchers, image controls and the strip's own container,
/// rebuilt at every window layout.
class TBannerLayout {
public:
  TBannerLayout(TBannerHost host, TWindowTimerFactory timers);
  ~TBannerLayout();

  /// Lays the banners out for a window of the project's style showing the skin of that
  /// ID (0 outside skinned windows): on a skinned window every container of the skin
  /// gets an image control and a switcher; otherwise all banners of the project rotate
  /// in the strip; without banners the strip hides. The switchers are started.
  void Layout(const TJigsawProject2 &project, uint32_t skinID);
  /// Frees switchers, image controls and the strip's container.
  void Clear();
  TBannerPlacement Placement() const { return FPlacement; }

  TBannerSwitcherManager &Switchers() { return FSwitchers; }
  TBannerImageManager &Images() { return FImages; }
  TBannerContainer *Container() const { return FContainer.get(); }

private:
  void AddSwitcher(TBannerContainer &container, TBannerPlacement placement);

  TBannerHost FHost;
  TBannerPlacement FPlacement = TBannerPlacement::bpNone;
  // Switchers refer to images and containers: they go first.
  std::unique_ptr<TBannerContainer> FContainer;
  TBannerImageManager FImages{nullptr};
  TBannerSwitcherManager FSwitchers;
};
