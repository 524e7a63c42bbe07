/*
 * Drives a games application from the host side and checks what comes out: messages, media device
 * modes, and input arriving in the control tree. The fixture builds the application on fake host
 * services and fills its root with a probe that records input. Tests call the paint box's handlers
 * as the host would; the application has put its own there, which pass input to the tree and then,
 * for most kinds, to the handlers it found. The client area must be set before Prepare, and a
 * test's own paint box handlers must be in place before the client area is set.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "AppTestHelpers.h"
#include "uPzAppControlItems.h"
#include "uPzAppControlLayer.h"
#include "uPzGUIButton.h"
#include "uPzGUIForm.h"
#include "uPzGUIInput.h"
#include "uPzGUILabel.h"
#include "uPzGUIWorkspace.h"
#include "uPzGamesApplication.h"
#include "uPzThreadTimer.h"

using namespace app_test;

namespace {

using TMessage = std::tuple<uint32_t, int32_t, int32_t>;

/// A games application with a workspace root that records its messages; a pointer
/// message can be answered with a changed position, and message 999 leaves an error code.
class TTestGamesApp : public TPzCustomGamesApplication {
public:
  // A virtual call made in a base constructor would not reach this class, so CreateObjects is
  // called here, where the override below runs.
  TTestGamesApp() : TPzCustomGamesApplication(nullptr) { CreateObjects(); }
  void CreateObjects() override {
    TPzCustomGamesApplication::CreateObjects();
    // A second call keeps the existing root, and with it the controls that tests have hung on it.
    if (!FRoot) {
      FRoot.reset(NewGUI<TPzGUIWorkspace>(nullptr));
      FRoot->SetSize(400, 300);
      FRoot->SetEnabled(true);
    }
  }
  void HandleAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam) override {
    TPzCustomGamesApplication::HandleAppMessage(msg, wParam, lParam);
    // The values are recorded before the shift is applied, so Messages holds the position as sent,
    // while the sender gets the changed one back through the references.
    Messages.emplace_back(msg, wParam, lParam);
    if (msg == kAppPointerMove) {
      wParam += MoveShiftX;
      lParam += MoveShiftY;
    }
    // The code is set after the base handler has run and is left for SendAppMessage to find once
    // this returns.
    if (msg == 999)
      FErrorCode = 7;
  }
  std::vector<TMessage> Messages;
  int MoveShiftX = 0;
  int MoveShiftY = 0;
};

/// A control that records the input it is given.
class TProbe : public TPzGUIControl {
public:
  using TPzGUIControl::TPzGUIControl;
  struct TMouse {
    TPoint Point;
    uint8_t Kind, Button, Shift;
  };
  struct TKey {
    uint16_t Key;
    uint8_t Kind, Shift;
  };
  // The base handler is not called, so the probe records the input and does nothing else with it.
  void MouseEvent(TPoint point, uint8_t kind, uint8_t button, uint8_t shift) override {
    Mouse.push_back({point, kind, button, shift});
  }
  void KeyEvent(uint16_t key, uint8_t kind, uint8_t shift) override {
    Keys.push_back({key, kind, shift});
  }
  std::vector<TMouse> Mouse;
  std::vector<TKey> Keys;
};

/// A control item that takes one character.
class TKeyItem : public TPzAppControlItem {
public:
  bool KeyPress(char &key, bool &repaint) override {
    // The key is noted before the test, so Offered also lists refused characters and shows whether
    // an item was asked at all.
    Offered.push_back(key);
    if (key != Takes)
      return false;
    repaint = true;
    return true;
  }
  char Takes = 0;
  std::string Offered;
};

class GamesApplicationTest : public TAppHostTest {
protected:
  void SetUp() override {
    TAppHostTest::SetUp();
    App = std::make_unique<TTestGamesApp>();
    App->SetOwnerForm(OwnerForm());
    // The probe is as large as the root, so any point the tests use lies on it. It is a plain
    // pointer into the application's tree and must not be used after App is reset.
    Probe = NewGUI<TProbe>(App->Root());
    Probe->SetSize(400, 300);
  }
  void TearDown() override {
    // The application goes first, because the base TearDown then clears the main thread, dialogs
    // and device factory it works with.
    App.reset();
    TAppHostTest::TearDown();
  }

  /// The 1024 messages with their first value, in order.
  std::vector<int32_t> StateMessages() const {
    // Filters on the message number alone, so commands a test sends as kAppMessage would be listed
    // among the states too.
    std::vector<int32_t> states;
    for (const auto &[msg, w, l] : App->Messages)
      if (msg == kAppMessage)
        states.push_back(w);
    return states;
  }

  /// The application with the client area, an owner form and the music event 1.
  void PrepareWithMusic() {
    App->SetClientArea(&PaintBox());
    TMemoryStream wav(WavBytes());
    App->AddSound(1, wav, pzsfWAV);
    App->Prepare();
  }

  std::unique_ptr<TTestGamesApp> App;
  TProbe *Probe = nullptr;
};

// ---- run states and the music ----

TEST_F(GamesApplicationTest, EveryStateChangeIsAnnouncedOnceAndTheMusicFollows) {
  PrepareWithMusic();
  TPzSoundEventItem *item = App->Sounds().Find(1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(DeviceOf(App->Sounds(), 1), nullptr) << "the music is opened when it first plays";

  struct TStep {
    const char *Name;
    void (TPzCustomGamesApplication::*Op)();
    uint8_t State;
    TMediaMode Mode;
    bool Looping;
  };
  // The steps run on one application, each from the state the last one left, so their order
  // matters. Looping stays true through a pause, which lets Resume carry on, and drops at a stop.
  // The last row shows that Resume also starts a stopped application.
  const TStep steps[] = {
      {"start", &TPzCustomGamesApplication::Start, kAppRunning, TMediaMode::mpPlaying, true},
      {"pause", &TPzCustomGamesApplication::Pause, kAppPaused, TMediaMode::mpPaused, true},
      {"resume", &TPzCustomGamesApplication::Resume, kAppRunning, TMediaMode::mpPlaying, true},
      {"stop", &TPzCustomGamesApplication::Stop, kAppStopped, TMediaMode::mpStopped, false},
      {"resume when stopped", &TPzCustomGamesApplication::Resume, kAppRunning,
       TMediaMode::mpPlaying, true},
  };
  std::vector<int32_t> expected;
  for (const TStep &step : steps) {
    (App.get()->*step.Op)();
    expected.push_back(step.State);
    EXPECT_EQ(App->State(), step.State) << step.Name;
    EXPECT_EQ(ModeOf(App->Sounds(), 1), step.Mode) << step.Name;
    EXPECT_EQ(item->Looping(), step.Looping) << step.Name;
    EXPECT_EQ(App->TickTimer().Enabled(), step.State == kAppRunning) << step.Name;
  }
  EXPECT_EQ(StateMessages(), expected);

  App->Resume();
  EXPECT_EQ(StateMessages(), expected) << "the same state again is not announced";
}

TEST_F(GamesApplicationTest, UnprepareEndsStoppedWithoutTicksSoundsOrMusic) {
  PrepareWithMusic();
  App->SetMusicEvent(1);
  App->SetSoundOn(false);
  App->Start();
  // Ticks are called directly, and the test main thread is not run here, so the count is exactly
  // 2.
  App->Tick();
  App->Tick();
  EXPECT_EQ(App->TickCount(), 2);
  App->Unprepare();
  EXPECT_EQ(App->State(), kAppStopped);
  // Unprepare also puts the settings back: the sound that was switched off is on again, and the
  // music event goes from 1 to -1.
  EXPECT_EQ(App->TickCount(), 0);
  EXPECT_EQ(App->Sounds().Count(), 0);
  EXPECT_TRUE(App->SoundOn());
  EXPECT_EQ(App->MusicEvent(), -1);
}

TEST_F(GamesApplicationTest, TheTickRunsOnTheMainThreadOnlyWhileRunning) {
  App->SetClientArea(&PaintBox());
  App->Start();
  // The timer needs the main thread to be run, which this does until two ticks have come or two
  // seconds have passed.
  ASSERT_TRUE(MainThread.RunUntil([&] { return App->TickCount() >= 2; }, std::chrono::seconds(2)));
  App->Pause();
  const int32_t paused = App->TickCount();
  // Running the main thread for a while after the pause gives a tick that was still waiting the
  // chance to show up.
  MainThread.RunFor(std::chrono::milliseconds(60));
  EXPECT_EQ(App->TickCount(), paused);
}

TEST_F(GamesApplicationTest, SwitchingSoundOffStopsTheMusicAndOnStartsItAgainFromTheStart) {
  PrepareWithMusic();
  App->SetMusicEvent(1);
  App->Start();
  TFakeMediaDevice *music = DeviceOf(App->Sounds(), 1);
  ASSERT_NE(music, nullptr);
  // Moves the music off its start. The fake resets its position in Stop and leaves it alone in
  // Play, so without a stop the 700 would still be there at the end.
  music->Advance(700);

  App->SetSoundOn(false);
  EXPECT_FALSE(App->SoundOn());
  EXPECT_EQ(music->Mode(), TMediaMode::mpStopped);
  EXPECT_FALSE(App->Sounds().Find(1)->Looping());

  // Cleared so that the log holds just the commands caused by switching the sound on.
  music->Log.clear();
  App->SetSoundOn(true);
  EXPECT_EQ(music->Mode(), TMediaMode::mpPlaying);
  EXPECT_EQ(music->Position(), 0);
  EXPECT_TRUE(App->Sounds().Find(1)->Looping());
  EXPECT_EQ(music->Log, (std::vector<std::string>{"stop", "play"}));
}

TEST_F(GamesApplicationTest, SoundSwitchedOnWhilePausedWaitsForTheResume) {
  PrepareWithMusic();
  App->SetMusicEvent(1);
  App->Start();
  App->SetSoundOn(false);
  App->Pause();
  TFakeMediaDevice *music = DeviceOf(App->Sounds(), 1);
  // The application is paused, so this may change the setting but must not start the device;
  // Resume does that below.
  App->SetSoundOn(true);
  EXPECT_NE(music->Mode(), TMediaMode::mpPlaying);
  App->Resume();
  EXPECT_EQ(music->Mode(), TMediaMode::mpPlaying);
}

TEST_F(GamesApplicationTest, MessageTablePlaysClosesAndSetsTheCursor) {
  App->SetClientArea(&PaintBox());
  TMemoryStream wav(WavBytes());
  App->AddSound(102, wav, pzsfWAV);
  App->AddSound(107, wav, pzsfWAV);
  App->Prepare();
  int closes = 0;
  std::vector<int32_t> cursors;
  App->OnCloseMainWindow = [&](TObject *sender) {
    EXPECT_EQ(sender, App.get());
    ++closes;
  };
  App->OnSetCursor = [&](TObject *, int32_t cursor) { cursors.push_back(cursor); };

  // SendAppMessage takes both values by reference, so the lambda's own copies let the tests pass
  // constants.
  auto send = [&](int32_t w, int32_t l) { App->SendAppMessage(kAppMessage, w, l); };
  send(kAppPlaySoundOnce, 102);
  send(kAppPlaySoundLooped, 107);
  send(kAppCloseMainWindow, 27);
  send(kAppSetCursor, -21);
  // An unknown command has no effect, even with the number of a real sound: the counts below stay
  // at one close and one cursor.
  send(77, 102);
  EXPECT_EQ(ModeOf(App->Sounds(), 102), TMediaMode::mpPlaying);
  EXPECT_FALSE(App->Sounds().Find(102)->Looping());
  EXPECT_TRUE(App->Sounds().Find(107)->Looping());
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(cursors, std::vector<int32_t>{-21});

  // A one-shot effect plays on through a pause; the looping sound pauses.
  App->Start();
  // Sent again after Start, so the sound is playing when the pause comes and its mode afterwards
  // shows what the pause did to it.
  send(kAppPlaySoundOnce, 102);
  App->Pause();
  EXPECT_EQ(ModeOf(App->Sounds(), 102), TMediaMode::mpPlaying);
  EXPECT_EQ(ModeOf(App->Sounds(), 107), TMediaMode::mpPaused);
}

TEST_F(GamesApplicationTest, AnErrorCodeLeftByAHandlerIsShownAndEndsTheProgram) {
  int terminations = 0;
  App->OnTerminate = [&](TObject *) { ++terminations; };
  int32_t w = 0, l = 0;
  // The test handler leaves no code for message 1000, so this is the plain case: no box and no
  // termination.
  App->SendAppMessage(1000, w, l);
  EXPECT_TRUE(Dialogs.Texts.empty());
  App->SendAppMessage(999, w, l);
  ASSERT_EQ(Dialogs.Texts.size(), 1u);
  EXPECT_EQ(Dialogs.Texts[0], "Error : 7\n\n");
  EXPECT_EQ(terminations, 1);
  // The 7 from the previous message must be gone by now, or this harmless message would end the
  // program a second time.
  App->SendAppMessage(1000, w, l);
  EXPECT_EQ(App->ErrorCode(), 0) << "every message clears the code";
  EXPECT_EQ(terminations, 1);
}

// ---- preparing ----

TEST_F(GamesApplicationTest, PrepareWithoutAClientAreaFails) {
  try {
    App->Prepare();
    FAIL() << "Prepare went through without a client area";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), "ClientArea not defined");
  }
}

TEST_F(GamesApplicationTest, PrepareHandsTheRootsChildrenToTheApplicationAndPreparesLayers) {
  // Added before Prepare, which walks the root's children. The probe is no layer but is given the
  // application as well.
  auto *layer = NewGUI<TPzAppControlLayerItem>(App->Root());
  App->SetClientArea(&PaintBox());
  App->Prepare();
  EXPECT_TRUE(layer->Prepared());
  EXPECT_EQ(layer->Application(), App.get());
  EXPECT_EQ(Probe->Application(), App.get());
  // Starting the application carries the running state on to the layers it has prepared.
  App->Start();
  EXPECT_EQ(layer->State(), kLayerRunning);
}

// ---- host input ----

class ClientInputTest : public GamesApplicationTest {
protected:
  void SetUp() override {
    GamesApplicationTest::SetUp();
    // These handlers are set before SetClientArea, which saves the ones it finds and installs its
    // own. Set later, they would replace the application's handlers and no input would reach the
    // tree.
    PaintBox().OnMouseDown = [this](TMouseButton, TShiftState, int x, int y) {
      Saved.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    };
    PaintBox().OnMouseUp = [this](TMouseButton, TShiftState, int, int) { Saved.push_back("up"); };
    PaintBox().OnMouseMove = [this](TShiftState, int x, int y) {
      Saved.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    PaintBox().OnKeyPress = [this](char &key) { Saved.push_back(std::string("press ") + key); };
    PaintBox().OnKeyDown = [this](uint16_t &key, TShiftState) {
      Saved.push_back("key " + std::to_string(key));
    };
    PaintBox().OnMouseEnter = [this] { Saved.push_back("enter"); };
    PaintBox().OnMouseLeave = [this] { Saved.push_back("leave"); };
    App->SetClientArea(&PaintBox());
  }
  std::vector<std::string> Saved;
};

TEST_F(ClientInputTest, ButtonsAndShiftBecomeGUICodes) {
  struct TCase {
    TMouseButton Button;
    TShiftState Shift;
    uint8_t GUIButton, GUIShift;
  };
  // A middle button arrives as the right one with kGUIMiddle added to the shift bits. In the last
  // row the held left button is dropped from the shift state, leaving 7 for the three modifier
  // keys.
  const TCase cases[] = {
      {TMouseButton::mbLeft, 0, kGUIButtonLeft, 0},
      {TMouseButton::mbRight, ssShift, kGUIButtonRight, kGUIShift},
      {TMouseButton::mbMiddle, ssCtrl, kGUIButtonRight, kGUICtrl | kGUIMiddle},
      {TMouseButton::mbLeft, ssAlt, kGUIButtonLeft, kGUIAlt},
      {TMouseButton::mbLeft, TShiftState(ssShift | ssCtrl | ssAlt | ssLeft), kGUIButtonLeft, 7},
  };
  for (const TCase &c : cases) {
    Probe->Mouse.clear();
    PaintBox().OnMouseDown(c.Button, c.Shift, 30, 40);
    PaintBox().OnMouseUp(c.Button, c.Shift, 31, 41);
    ASSERT_EQ(Probe->Mouse.size(), 2u);
    EXPECT_EQ(Probe->Mouse[0].Kind, kGUIMouseDown);
    EXPECT_EQ(Probe->Mouse[0].Point, (TPoint{30, 40}));
    EXPECT_EQ(Probe->Mouse[1].Kind, kGUIMouseUp);
    for (const auto &m : Probe->Mouse) {
      EXPECT_EQ(m.Button, c.GUIButton);
      EXPECT_EQ(m.Shift, c.GUIShift);
    }
  }
  EXPECT_EQ(Saved.front(), "down 30,40") << "the control's own handler runs after the tree";
}

TEST_F(ClientInputTest, AMoveReportsTheHeldButtonsRightFirst) {
  struct TCase {
    TShiftState Shift;
    uint8_t Buttons;
  };
  // One button is reported for a move, and right wins when both are held. A middle button gives 0
  // here, as it travels in the shift bits instead.
  const TCase cases[] = {{0, 0},
                         {ssLeft, kGUIButtonLeft},
                         {ssRight, kGUIButtonRight},
                         {TShiftState(ssLeft | ssRight), kGUIButtonRight},
                         {TShiftState(ssMiddle | ssShift), 0}};
  for (const TCase &c : cases) {
    Probe->Mouse.clear();
    PaintBox().OnMouseMove(c.Shift, 12, 13);
    ASSERT_EQ(Probe->Mouse.size(), 1u);
    EXPECT_EQ(Probe->Mouse[0].Kind, kGUIMouseMove);
    EXPECT_EQ(Probe->Mouse[0].Button, c.Buttons) << int(c.Shift);
  }
}

TEST_F(ClientInputTest, AMoveWhoseXTheHandlerChangesStaysOutOfTheTree) {
  PaintBox().OnMouseMove(0, 50, 60);
  ASSERT_EQ(Probe->Mouse.size(), 1u);
  EXPECT_EQ(App->Messages.back(), (TMessage{kAppPointerMove, 50, 60}));

  // The y goes from 60 to 65 while x stays at 50. Only a changed x marks the move as handled, so
  // the tree still gets it, at the new position.
  App->MoveShiftY = 5;
  PaintBox().OnMouseMove(0, 50, 60);
  ASSERT_EQ(Probe->Mouse.size(), 2u) << "a changed y alone still reaches the tree";
  EXPECT_EQ(Probe->Mouse[1].Point, (TPoint{50, 65}));

  // MoveShiftY is still 5, so the handler turns 50,60 into 53,65. The changed x keeps the move
  // from the tree, and the probe's count stays at 2.
  App->MoveShiftX = 3;
  PaintBox().OnMouseMove(ssLeft, 50, 60);
  EXPECT_EQ(Probe->Mouse.size(), 2u);
  EXPECT_EQ(Saved.back(), "move 53,65") << "the own handler sees the changed position";
}

TEST_F(ClientInputTest, KeysGoToTheItemsThenTheTreeThenTheOwnHandler) {
  auto *first = new TKeyItem;
  first->Takes = 'a';
  auto *second = new TKeyItem;
  second->Takes = 'b';
  App->ControlItems().Items().Add(first);
  App->ControlItems().Items().Add(second);

  char key = 'a';
  // Attaching the client area may already have asked for repaints, so the count starts afresh
  // before the key.
  PaintBox().Invalidations = 0;
  PaintBox().OnKeyPress(key);
  EXPECT_EQ(first->Offered, "a");
  EXPECT_EQ(second->Offered, "") << "the first item took it";
  EXPECT_GT(PaintBox().Invalidations, 0) << "the item asked for a repaint";
  key = 'z';
  // No item takes 'z', so it passes the first and is offered to the second.
  PaintBox().OnKeyPress(key);
  EXPECT_EQ(second->Offered, "z");
  uint16_t vk = 37;
  PaintBox().OnKeyDown(vk, TShiftState(ssCtrl | ssShift));

  // Three keys arrive although the first item took the 'a': taking a character ends the round of
  // the items, not its way to the tree and the own handler.
  ASSERT_EQ(Probe->Keys.size(), 3u);
  EXPECT_EQ(Probe->Keys[0].Key, 'a');
  EXPECT_EQ(Probe->Keys[0].Kind, kGUICharTyped);
  EXPECT_EQ(Probe->Keys[0].Shift, 0);
  EXPECT_EQ(Probe->Keys[2].Key, 37);
  EXPECT_EQ(Probe->Keys[2].Kind, kGUIKeyPressed);
  EXPECT_EQ(Probe->Keys[2].Shift, kGUIShift | kGUICtrl);
  EXPECT_EQ(Saved, (std::vector<std::string>{"press a", "press z", "key 37"}));
}

TEST_F(ClientInputTest, WheelTurnsAndPinchesReachTheTreeAsWholeSteps) {
  struct TCase {
    int Dx, Dy;
    TShiftState Shift;
    std::vector<uint8_t> Steps; // wheel directions or pinch codes that reach the tree
    double Pinch = 0;           // a pinch's factor instead of a wheel
  };
  // The rows share what is left over, so they can't be reordered. A wheel step is 120 units: 60
  // and 60 make one, while 90 followed by -100 drops the 90, and another -20 completes -120. A
  // pinch counts 100 times the logarithm of its factor, sent as 128 plus the steps, so exp(0.1)
  // gives 138. The last three factors are worth about 0.1, 0.3 and 0.6, and a step comes with the
  // third.
  const TCase cases[] = {
      {0, 120, ssCtrl, {kGUIWheelUp}},
      {0, -240, 0, {kGUIWheelDown, kGUIWheelDown}},
      {0, 60, 0, {}},            // half a step waits
      {0, 60, 0, {kGUIWheelUp}}, // and makes one with the next half
      {0, 90, 0, {}},
      {0, -100, 0, {}}, // turning back forgets what was left the other way
      {0, -20, 0, {kGUIWheelDown}},
      {-120, 0, ssShift, {kGUIWheelLeft}},
      {120, 0, 0, {kGUIWheelRight}},
      {0, 0, 0, {128 + 10}, std::exp(0.1)},
      {0, 0, 0, {128 - 69}, 0.5}, // 100 ln 0.5 = -69.3: the rest waits
      {0, 0, 0, {}, 1.001}, // too little for a step: kept for the next
      {0, 0, 0, {}, 1.003},
      {0, 0, 0, {128 + 1}, 1.006},
  };
  int wheelCalls = 0;
  // The client area is released first, so that the wheel handler goes on the bare paint box and is
  // saved on attaching. Set directly, it would overwrite the application's own.
  App->SetClientArea(nullptr);
  PaintBox().OnMouseWheel = [&](TShiftState, int, int, int, int) { ++wheelCalls; };
  App->SetClientArea(&PaintBox());
  for (const TCase &c : cases) {
    Probe->Mouse.clear();
    if (c.Pinch > 0)
      PaintBox().OnZoomGesture(c.Pinch, 14, 15);
    else
      PaintBox().OnMouseWheel(c.Shift, 14, 15, c.Dx, c.Dy);
    std::vector<uint8_t> got;
    for (const auto &m : Probe->Mouse) {
      EXPECT_EQ(m.Kind, c.Pinch > 0 ? kGUIMousePinch : kGUIMouseWheel);
      EXPECT_EQ(m.Point, (TPoint{14, 15}));
      EXPECT_EQ(m.Shift, GUIShiftBits(c.Shift));
      got.push_back(m.Button);
    }
    EXPECT_EQ(got, c.Steps) << c.Dx << "," << c.Dy << " " << c.Pinch;
  }
  // Nine of the fourteen rows are wheel turns. Those that gave the tree no step are counted too.
  EXPECT_EQ(wheelCalls, 9) << "the control's own handler sees every turn";
}

TEST_F(ClientInputTest, AReleasedKeyAndAHeldMiddleButtonReachTheTree) {
  uint16_t space = ' ';
  // The fixture sets no key-up handler, so the release also has to work with no own handler to
  // call.
  PaintBox().OnKeyUp(space, ssShift);
  ASSERT_EQ(Probe->Keys.size(), 1u);
  EXPECT_EQ(Probe->Keys[0].Key, ' ');
  EXPECT_EQ(Probe->Keys[0].Kind, kGUIKeyReleased);
  EXPECT_EQ(Probe->Keys[0].Shift, kGUIShift);
  // No left or right button is held, so the shift bits are where the tree learns of the middle
  // one.
  PaintBox().OnMouseMove(TShiftState(ssMiddle | ssCtrl), 3, 4);
  ASSERT_EQ(Probe->Mouse.size(), 1u);
  EXPECT_EQ(Probe->Mouse[0].Shift, kGUIMiddle | kGUICtrl);
}

TEST_F(ClientInputTest, EnterAndLeaveReachTheTreeOnlyAndReleaseRestoresTheHandlers) {
  Probe->MouseEnter(); // the pointer is over the probe, so the leave is its
  PaintBox().OnMouseLeave();
  ASSERT_EQ(Probe->Mouse.size(), 1u);
  EXPECT_EQ(Probe->Mouse[0].Kind, kGUIMouseLeft);
  // A leave has no position of its own, so the tree gets a point outside every control.
  EXPECT_EQ(Probe->Mouse[0].Point, (TPoint{-1, -1}));
  PaintBox().OnMouseEnter();
  EXPECT_TRUE(Saved.empty());

  // Releasing the client area puts the saved handlers back, so the enter that was kept from them
  // above is recorded below.
  App->SetClientArea(nullptr);
  Probe->Mouse.clear();
  PaintBox().OnMouseEnter();
  PaintBox().OnMouseDown(TMouseButton::mbLeft, 0, 1, 2);
  EXPECT_TRUE(Probe->Mouse.empty());
  EXPECT_EQ(Saved, (std::vector<std::string>{"enter", "down 1,2"}));
}

// ---- confirmation box ----

TEST_F(GamesApplicationTest, TheConfirmationBoxIsMadeOnceAndCallsBackOnOK) {
  App->SetClientArea(&PaintBox());
  std::vector<TObject *> confirmed;
  App->ShowConfirm("Confirm", "Quit now ?", [&](TObject *sender) { confirmed.push_back(sender); });
  TPzGUIForm *box = App->ConfirmBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Parent(), App->Root());
  EXPECT_EQ(App->Root()->IndexOfChild(box), 0) << "in front";
  EXPECT_TRUE(box->Visible());
  EXPECT_EQ(box->Caption(), "Confirm");
  // The box is 250 by 125, centred in 400 by 300: (400 - 250) / 2 = 75 and (300 - 125) / 2 = 87
  // after rounding down.
  EXPECT_EQ(box->GetBoundsRect(), (TRect{75, 87, 325, 212}));
  // The close button comes first; then the label and the two buttons.
  ASSERT_EQ(box->ChildCount(), 4);
  auto *label = dynamic_cast<TPzGUILabel *>(box->GetChild(1));
  auto *ok = dynamic_cast<TPzGUIButton *>(box->GetChild(2));
  auto *cancel = dynamic_cast<TPzGUIButton *>(box->GetChild(3));
  ASSERT_TRUE(label && ok && cancel);
  EXPECT_EQ(label->Caption(), "Quit now ?");
  // The text has ten characters at 6 pixels each, so it is 60 wide and starts at (250 - 60) / 2 =
  // 95.
  EXPECT_EQ(label->Left(), (250 - 6 * 10) / 2);
  EXPECT_EQ(label->Top(), 40);
  EXPECT_EQ(ok->Caption(), "OK");
  EXPECT_EQ((TPoint{ok->Left(), ok->Top()}), (TPoint{50, 70}));
  EXPECT_EQ(cancel->Caption(), "Cancel");
  EXPECT_EQ((TPoint{cancel->Left(), cancel->Top()}), (TPoint{130, 70}));

  cancel->OnClick(cancel);
  EXPECT_FALSE(box->Visible());
  EXPECT_TRUE(confirmed.empty());

  // The second call shows the same box again and ignores its new caption, text and callback, so
  // the OK below runs the first callback.
  App->ShowConfirm("Other", "Something else", [&](TObject *) { FAIL() << "second callback"; });
  EXPECT_EQ(App->ConfirmBox(), box);
  EXPECT_TRUE(box->Visible());
  EXPECT_EQ(box->Caption(), "Confirm");
  EXPECT_EQ(label->Caption(), "Quit now ?");
  ok->OnClick(ok);
  EXPECT_FALSE(box->Visible());
  // The callback's sender is the OK button, not the application, and Cancel has added nothing to
  // the list.
  EXPECT_EQ(confirmed, std::vector<TObject *>{ok});
}

TEST_F(GamesApplicationTest, ProgressReportsBeginStepsAndEnd) {
  std::vector<std::tuple<int, std::string, int>> reports;
  App->OnProgress = [&](TObject *sender, int kind, const std::string &text, int pct) {
    EXPECT_EQ(sender, App.get());
    reports.emplace_back(kind, text, pct);
  };
  // Begin and end take no percentage; the application reports 0 and 100 for them itself.
  App->ProgressBegin("a");
  App->ProgressStep("b", 42);
  App->ProgressEnd("c");
  EXPECT_EQ(reports, (std::vector<std::tuple<int, std::string, int>>{
                         {kProgressBegin, "a", 0}, {kProgressStep, "b", 42}, {kProgressEnd, "c", 100}}));
}

} // namespace
