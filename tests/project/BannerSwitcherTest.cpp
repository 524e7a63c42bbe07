/*
 * Runs banner rotation on simulated time, so that long stretches of switching are checked without
 * waiting. A test advances the clock, the due timer calls back into the switcher, and an event or
 * an image object logs the time and the ID of the banner shown. One group drives a single switcher
 * over a container; another lets the layout pick containers and create its own switchers and
 * images. A separate test covers hint text, cursor and picture decoding.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "ProjectTestHelpers.h"
#include "uBannerSwitcher.h"
#include "uJigsawProject.h"
#include "uPzBmpCodec.h"

using namespace project_test;

namespace {

/// Window timers on a test clock: Advance fires every enabled timer whose interval has
/// passed, earliest first; an interval of 0 never fires.
class TTestClock {
public:
  // The factory puts a timer on the clock's list and the destructor takes it off, so the clock
  // must outlive its timers. Changing the interval or the enabled state starts the waiting period
  // anew from the current time.
  class TTimer : public IWindowTimer {
  public:
    explicit TTimer(TTestClock &clock) : FClock(clock) {}
    ~TTimer() override { std::erase(FClock.FTimers, this); }
    void SetInterval(int32_t ms) override {
      FInterval = ms;
      Restart();
    }
    int32_t Interval() const override { return FInterval; }
    void SetEnabled(bool enabled) override {
      FEnabled = enabled;
      Restart();
    }
    bool Enabled() const override { return FEnabled; }
    bool Due(int64_t now) const { return FEnabled && FInterval > 0 && FDue <= now; }
    // INT64_MAX stands for never, which lets Advance compare timers without treating stopped ones
    // separately.
    int64_t DueAt() const { return FEnabled && FInterval > 0 ? FDue : INT64_MAX; }
    void Restart() { FDue = FClock.Now + FInterval; }

  private:
    TTestClock &FClock;
    int32_t FInterval = 1000;
    bool FEnabled = false;
    int64_t FDue = 0;
  };

  TWindowTimerFactory Factory() {
    return [this] {
      auto timer = std::make_unique<TTimer>(*this);
      // The clock keeps a plain pointer only; the caller owns the timer.
      FTimers.push_back(timer.get());
      return timer;
    };
  }

  // Steps from one due time to the next instead of jumping to the end, so callbacks see their
  // exact time in Now. The search starts over after each callback, because that may change, stop
  // or remove timers. With equal due times the timer created earlier goes first.
  void Advance(int64_t ms) {
    const int64_t end = Now + ms;
    for (;;) {
      TTimer *next = nullptr;
      for (TTimer *t : FTimers)
        if (!next || t->DueAt() < next->DueAt())
          next = t;
      if (!next || next->DueAt() > end)
        break;
      Now = next->DueAt();
      // Restarting before the callback gives an interval or a stop set inside it the last word.
      next->Restart();
      next->OnTimer();
    }
    Now = end;
  }

  int64_t Now = 0;
  std::vector<TTimer *> FTimers;
};

/// Remembers what it was asked to show.
class TRecordingImage : public IBannerImage {
public:
  // Refers to the fixture's log and clock, so both must outlive the image.
  TRecordingImage(std::vector<std::pair<int64_t, uint32_t>> &log, const TTestClock &clock, TBannerPlacement where)
      : Log(log), Clock(clock), Where(where) {}
  void ShowBanner(TBanner &banner, const TBannerContainer &container) override {
    Log.emplace_back(Clock.Now, banner.ID);
    ContainerID = container.ID;
  }
  std::vector<std::pair<int64_t, uint32_t>> &Log;
  const TTestClock &Clock;
  TBannerPlacement Where;
  uint32_t ContainerID = 0;
};

class BannerSwitcher : public ::testing::Test {
protected:
  TBanner *AddBanner(int32_t interval) {
    TBanner *b = banners.Add();
    b->Interval = interval;
    return b;
  }
  /// A switcher on the container whose switches are logged as (time, banner ID).
  TBannerSwitcher &Switcher() {
    // Factory() returns the maker and the second call makes one timer. The switcher is handed back
    // unstarted, so a test can still exchange its container.
    switcher = std::make_unique<TBannerSwitcher>(nullptr, clock.Factory()());
    switcher->SetBanners(&container);
    switcher->OnSwitchBanner = [this](TObject *sender) {
      EXPECT_EQ(sender, switcher.get());
      log.emplace_back(clock.Now, switcher->CurrentBanner()->ID);
    };
    return *switcher;
  }

  // Members are destroyed in reverse order, so the clock outlives the switcher, whose timer
  // removes itself from the clock's list.
  TTestClock clock;
  TBanners banners{nullptr};
  TBannerContainer container{nullptr, &banners};
  std::unique_ptr<TBannerSwitcher> switcher;
  std::vector<std::pair<int64_t, uint32_t>> log;
};

TEST_F(BannerSwitcher, ShowsBannersInOrderForTheirIntervalsAndStartsAgain) {
  TBanner *a = AddBanner(1000), *b = AddBanner(2000), *c = AddBanner(3000);
  for (TBanner *x : {a, b, c})
    container.Add(x);
  Switcher().Start();
  clock.Advance(999);
  EXPECT_EQ(log.size(), 1u);
  // Start shows a at time 0, and one round takes 1000 + 2000 + 3000 = 6000. At 12500 two rounds
  // are over and a has been showing for 500.
  clock.Advance(12500 - 999);
  using E = std::pair<int64_t, uint32_t>;
  EXPECT_EQ(log, (std::vector<E>{{0, a->ID}, {1000, b->ID}, {3000, c->ID}, {6000, a->ID},
                                 {7000, b->ID}, {9000, c->ID}, {12000, a->ID}}));
  EXPECT_EQ(switcher->BannerIndex(), 0);
  EXPECT_EQ(switcher->Timer().Interval(), 1000);
}

TEST_F(BannerSwitcher, SingleBannerIsShownOnceAndNeverSwitches) {
  container.Add(AddBanner(500));
  Switcher().Start();
  clock.Advance(1'000'000);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(switcher->Timer().Interval(), 0);
  // A tick delivered anyway keeps the same banner and the interval at 0.
  switcher->Next();
  EXPECT_EQ(switcher->BannerIndex(), 0);
  EXPECT_EQ(switcher->Timer().Interval(), 0);
}

TEST_F(BannerSwitcher, StartRestartsAtTheFirstBannerAndEmptyContainerShowsNothing) {
  Switcher().Start();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(switcher->Timer().Enabled());

  TBanner *a = AddBanner(100), *b = AddBanner(100);
  container.Add(a);
  container.Add(b);
  switcher->Start();
  clock.Advance(100);
  EXPECT_EQ(switcher->BannerIndex(), 1);
  switcher->Start();
  EXPECT_EQ(switcher->BannerIndex(), 0);
  EXPECT_EQ(log.back().second, a->ID);
  // A banner with a negative interval stays: the timer never fires for it.
  a->Interval = -5;
  switcher->Start();
  clock.Advance(100000);
  EXPECT_EQ(switcher->BannerIndex(), 0);
}

TEST_F(BannerSwitcher, ContainerThatGoesAwayStopsTheSwitcher) {
  auto own = std::make_unique<TBannerContainer>(nullptr, &banners);
  own->Add(AddBanner(10));
  own->Add(AddBanner(10));
  Switcher().SetBanners(own.get());
  switcher->Start();
  // The switcher has to drop its pointer and stop at this moment, as a tick 10 ms later would
  // reach a destroyed container.
  own.reset();
  EXPECT_EQ(switcher->Banners(), nullptr);
  EXPECT_FALSE(switcher->Timer().Enabled());
  clock.Advance(1000);
  EXPECT_EQ(log.size(), 1u);
}

TEST(BannerShowing, HintCursorAndPictureDecoding) {
  TBanner banner(nullptr);
  EXPECT_EQ(BannerHint(banner), "");
  EXPECT_FALSE(BannerShowsHandCursor(banner));
  banner.URL = "https://example.org/x";
  banner.SetEventID(kOpenLinkCommand);
  EXPECT_EQ(BannerHint(banner), "Visit https://example.org/x");
  EXPECT_TRUE(BannerShowsHandCursor(banner));

  TBitmap32 picture(3, 3);
  banner.TypeData = TTypeData::tdBMP;
  // The signature is right but the rest is too short for a BMP. Failure leaves the picture as it
  // was and the stream at its start.
  banner.Data.Bytes() = {'B', 'M', 1, 2, 3};
  EXPECT_FALSE(DecodeBannerPicture(banner, picture));
  EXPECT_EQ(picture.Width(), 3); // unchanged
  EXPECT_EQ(banner.Data.Position(), 0);

  banner.Data.Bytes() = SaveBmp(TBitmap32(7, 5), 24);
  banner.Data.SetPosition(banner.Data.Size()); // left at the end by an earlier reader
  ASSERT_TRUE(DecodeBannerPicture(banner, picture));
  EXPECT_EQ(picture.Width(), 7);
  EXPECT_EQ(picture.Height(), 5);

  banner.TypeData = TTypeData::tdJPG; // BMP bytes are no JPEG
  EXPECT_FALSE(DecodeBannerPicture(banner, picture));
  banner.Data.Bytes() = TestJpeg(16, 8);
  ASSERT_TRUE(DecodeBannerPicture(banner, picture));
  EXPECT_EQ(picture.Width(), 16);
}

/// The window's banner layout with recording images.
class BannerLayout : public ::testing::Test {
protected:
  // The second lambda keeps a plain pointer to each image it hands over, which is valid only while
  // the layout holds that image.
  BannerLayout()
      : layout(TBannerHost{[this](bool v) { stripVisible = v; },
                           [this](TBannerPlacement where) {
                             auto image = std::make_unique<TRecordingImage>(log, clock, where);
                             images.push_back(image.get());
                             return image;
                           }},
               clock.Factory()) {}

  TBanner *AddBanner(int32_t interval) {
    TBanner *b = project.Banners().Add();
    b->Interval = interval;
    return b;
  }

  TTestClock clock;
  TJigsawProject2 project{nullptr};
  std::vector<std::pair<int64_t, uint32_t>> log;
  std::vector<TRecordingImage *> images;
  bool stripVisible = true;
  // Declared last so that it is destroyed first, while the clock and log used by its timers and
  // images still exist.
  TBannerLayout layout;
};

TEST_F(BannerLayout, FramedWindowRotatesEveryBannerInTheStrip) {
  TBanner *a = AddBanner(1000), *b = AddBanner(1000);
  layout.Layout(project, 0);
  EXPECT_EQ(layout.Placement(), TBannerPlacement::bpStrip);
  EXPECT_TRUE(stripVisible);
  ASSERT_EQ(layout.Images().Count(), 1);
  // The project has no container of its own here, so the layout supplies one holding both banners.
  ASSERT_NE(layout.Container(), nullptr);
  EXPECT_EQ(layout.Container()->Count(), 2);
  EXPECT_EQ(images.back()->Where, TBannerPlacement::bpStrip);
  clock.Advance(1000);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].second, a->ID);
  EXPECT_EQ(log[1].second, b->ID);

  // Without banners the strip hides and everything goes.
  project.Banners().Clear();
  layout.Clear();
  layout.Layout(project, 0);
  EXPECT_EQ(layout.Placement(), TBannerPlacement::bpNone);
  EXPECT_FALSE(stripVisible);
  EXPECT_EQ(layout.Switchers().Count(), 0);
  EXPECT_EQ(layout.Images().Count(), 0);
  EXPECT_EQ(layout.Container(), nullptr);
}

TEST_F(BannerLayout, SkinnedWindowShowsOnlyTheContainersOfItsSkinAndRebuildsOnChange) {
  project.WindowStyle = 19;
  TBanner *a = AddBanner(1000), *b = AddBanner(1000);
  TBannerContainer *first = project.BannerContainers().Add();
  first->SkinID = 7;
  first->Add(a);
  TBannerContainer *second = project.BannerContainers().Add();
  second->SkinID = 8;
  second->Add(b);
  TBannerContainer *third = project.BannerContainers().Add();
  third->SkinID = 7;
  third->Add(b);
  third->Add(a);

  // Containers with a matching SkinID are taken in project order, so second is passed over. A
  // banner may sit in several containers, as b does in second and third. The first banner is shown
  // during Layout itself, which is why ContainerID is set without advancing the clock.
  layout.Layout(project, 7);
  EXPECT_FALSE(stripVisible);
  EXPECT_EQ(layout.Placement(), TBannerPlacement::bpSkin);
  ASSERT_EQ(layout.Switchers().Count(), 2);
  EXPECT_EQ(layout.Switchers().Items(0)->Banners(), first);
  EXPECT_EQ(layout.Switchers().Items(1)->Banners(), third);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0]->ContainerID, first->ID);
  EXPECT_EQ(images[1]->ContainerID, third->ID);
  EXPECT_EQ(images[1]->Where, TBannerPlacement::bpSkin);

  // Dropping the old pointers first makes images.at(0) the picture of the new layout.
  images.clear();
  layout.Layout(project, 8);
  ASSERT_EQ(layout.Switchers().Count(), 1);
  EXPECT_EQ(layout.Images().Count(), 1);
  EXPECT_EQ(images.at(0)->ContainerID, second->ID);

  layout.Layout(project, 99); // a skin without containers shows none
  EXPECT_EQ(layout.Switchers().Count(), 0);
  EXPECT_EQ(layout.Images().Count(), 0);
}

} // namespace
