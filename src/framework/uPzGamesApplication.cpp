/*
 * Extends the application base with a GUI tree, sounds, progress reports and a confirmation box.
 * Run state changes arrive in HandleAppMessage and steer the sounds: running asks for looped
 * music, pausing pauses all sounds and stopping stops them. Prepare needs a client area and hands
 * the application to the root and its direct children before Start reaches the control layers
 * among them. FSounds is used on nearly all of these paths, so it is created in the constructor
 * and kept until the members are destroyed.
 */
#include "uPzGamesApplication.h"

#include "uPzAppControlItems.h"
#include "uPzAppControlLayer.h"
#include "uPzGUIButton.h"
#include "uPzGUIForm.h"
#include "uPzGUIInput.h"
#include "uPzGUILabel.h"
#include "uPzGraphicEngine.h"
#include "uPzSoundEngine.h"
#include "uPzThreadTimer.h"

namespace {
constexpr int kConfirmWidth = 250;
constexpr int kConfirmHeight = 125;
} // namespace

const TPzClassInfo &TPzCustomGamesApplication::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzCustomGamesApplication, TPzCustomApplicationClient>(
      "TPzCustomGamesApplication");
  return info;
}

TPzCustomGamesApplication::TPzCustomGamesApplication(TComponent *owner)
    : TPzCustomApplicationClient(owner) {
  // The base constructor could not reach this class's override, so FControlItems and FSounds come
  // into being here.
  CreateObjects();
}

TPzCustomGamesApplication::~TPzCustomGamesApplication() {
  // The base destructor also drops the timer, but it runs only after this class's part is gone; a
  // tick in between would find destroyed members.
  FTickTimer.reset();
  SetClientArea(nullptr);
  DestroyObjects();
  // The GUI tree may still call back (a layer stopping its sounds) while it goes.
  FRoot.reset();
}

void TPzCustomGamesApplication::CreateObjects() {
  TPzCustomApplicationClient::CreateObjects();
  if (!FControlItems)
    FControlItems = std::make_unique<TPzAppControlItems>();
  if (!FSounds)
    FSounds = std::make_unique<TPzSoundEventCollection>();
}

void TPzCustomGamesApplication::DestroyObjects() {
  TPzCustomApplicationClient::DestroyObjects();
  // Empties the collection but keeps the object, because layers destroyed later with FRoot may
  // still ask for their sounds to stop.
  if (FSounds)
    FSounds->Clear();
}

// ---- messages ----

void TPzCustomGamesApplication::SendAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam) {
  TPzCustomApplicationClient::SendAppMessage(msg, wParam, lParam);
}

void TPzCustomGamesApplication::HandleAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam) {
  // Must come first, as it clears the error code of the previous message.
  TPzCustomApplicationClient::HandleAppMessage(msg, wParam, lParam);
  if (msg != kAppMessage)
    return;
  // One number space serves both run states and commands: Pause arrives as wParam kAppPaused with
  // lParam 0, while a command to play a sound carries its event id in lParam.
  switch (wParam) {
  case kAppStopped:
    StopSounds();
    break;
  case kAppRunning:
    PlaySound(pzseMusic, pzsmLoop);
    break;
  case kAppPaused:
    FSounds->PauseAll();
    break;
  case kAppSetCursor:
    if (OnSetCursor)
      OnSetCursor(this, lParam);
    break;
  case kAppCloseMainWindow:
    if (OnCloseMainWindow)
      OnCloseMainWindow(this);
    break;
  case kAppPlaySoundLooped:
    PlaySound(lParam, pzsmLoop);
    break;
  case kAppPlaySoundOnce:
    PlaySound(lParam, pzsmOnce);
    break;
  default:
    break;
  }
}

// ---- life cycle ----

void TPzCustomGamesApplication::Prepare() {
  TPzCustomApplicationClient::Prepare();
  // Raised before the control items, layers or sounds are prepared.
  if (!FClientArea)
    throw Exception("ClientArea not defined");
  FControlItems->Prepare();
  if (FRoot) {
    FRoot->SetApplication(this);
    for (int i = 0; i < FRoot->ChildCount(); ++i) {
      TPzGUIControl *child = FRoot->ChildControl(i);
      if (!child)
        continue;
      // The layer gets its application before its own Prepare runs, so that it can already use it
      // there. Only direct children of the root are visited.
      child->SetApplication(this);
      if (auto *layer = dynamic_cast<TPzAppControlLayerItem *>(child))
        layer->Prepare();
    }
  }
  FSounds->PrepareAll();
}

void TPzCustomGamesApplication::Start() {
  // The tick is on and the running state announced before the first layer starts.
  TPzCustomApplicationClient::Start();
  // The host gives the paint box the keyboard focus itself when it is shown.
  if (!FRoot)
    return;
  for (int i = 0; i < FRoot->ChildCount(); ++i)
    if (auto *layer = dynamic_cast<TPzAppControlLayerItem *>(FRoot->ChildControl(i)))
      layer->Start();
}

void TPzCustomGamesApplication::Resume() {
  TPzCustomApplicationClient::Resume();
  // The inherited call has already announced the running state, and with it asked for the music,
  // if the state changed; the paused sounds follow.
  FSounds->ResumeAll();
}

void TPzCustomGamesApplication::Stop() {
  TPzCustomApplicationClient::Stop();
  // SetState sends no message when the game is already stopped, so this call makes sure the sounds
  // end in that case too.
  StopSounds();
}

void TPzCustomGamesApplication::Unprepare() {
  // Leads through the virtual Stop, so sounds are stopped before the collection is cleared.
  TPzCustomApplicationClient::Unprepare();
  FSounds->Clear();
  FSoundOn = true;
  FMusicEvent = -1;
  // Only the pointer is dropped; the next ShowConfirm builds a new box.
  FConfirmBox = nullptr;
}

// ---- sounds ----

void TPzCustomGamesApplication::SetOwnerForm(THostWidget *form) {
  FOwnerForm = form;
  FSounds->SetOwnerControl(form);
}

void TPzCustomGamesApplication::SetSoundOn(bool on) {
  FSoundOn = on;
  FSounds->SetEnabled(on);
  // Only a running game has music: while paused or stopped the next start or resume
  // plays it.
  if (!on || FState != kAppRunning)
    return;
  TPzSoundEventItem *music = FSounds->Find(FMusicEvent);
  // Music that is already looping is left alone rather than asked for again.
  if (music && !music->Looping())
    PlaySound(FMusicEvent, pzsmLoop);
}

void TPzCustomGamesApplication::PlaySound(int32_t eventID, int32_t mode) {
  FSounds->Play(eventID, mode);
}

void TPzCustomGamesApplication::AddSound(uint16_t eventID, TStream &stream, TPzSoundFormat format) {
  FSounds->AddSound(eventID, stream, format);
}

void TPzCustomGamesApplication::StopSounds() { FSounds->StopAll(); }

// ---- progress ----

void TPzCustomGamesApplication::ProgressBegin(const std::string &text) {
  if (OnProgress)
    OnProgress(this, kProgressBegin, text, 0);
}

void TPzCustomGamesApplication::ProgressStep(const std::string &text, int percentage) {
  if (OnProgress)
    OnProgress(this, kProgressStep, text, percentage);
}

void TPzCustomGamesApplication::ProgressEnd(const std::string &text) {
  if (OnProgress)
    OnProgress(this, kProgressEnd, text, 100);
}

// ---- confirmation box ----

void TPzCustomGamesApplication::ConfirmOK(TObject *sender) {
  // Hidden before the callback runs, so a callback that calls ShowConfirm again leaves the box
  // visible.
  if (FConfirmBox)
    FConfirmBox->Hide();
  if (FOnConfirm)
    FOnConfirm(sender);
}

// The stored callback is not called, but it stays in place for the next time the box is shown.
void TPzCustomGamesApplication::ConfirmCancel(TObject *) {
  if (FConfirmBox)
    FConfirmBox->Hide();
}

void TPzCustomGamesApplication::ShowConfirm(const std::string &caption, const std::string &text,
                                            TNotifyEvent onConfirm) {
  // The box is built once and shown again as it stands, with the caption, text and callback it was
  // built with, until Unprepare forgets it.
  if (FConfirmBox) {
    FConfirmBox->Show();
    return;
  }
  if (!FRoot)
    return;
  // Without a client area the root's own size serves for centring.
  const int clientWidth = FClientArea ? FClientArea->ClientWidth() : FRoot->Width();
  const int clientHeight = FClientArea ? FClientArea->ClientHeight() : FRoot->Height();
  TPzGUIForm *box = NewGUI<TPzGUIForm>(FRoot.get());
  box->SetApplication(this);
  box->BringToFront();
  box->SetCaption(caption);
  // Centres the box: in an 800 by 600 area it lands at (800 - 250) / 2 = 275 and (600 - 125) / 2 =
  // 237, rounded down.
  box->MoveTo((clientWidth - kConfirmWidth) / 2, (clientHeight - kConfirmHeight) / 2);

  auto *label = NewGUI<TPzGUILabel>(box);
  label->SetCaption(text);
  const int textWidth = GraphicEngine().TextWidth(text);
  label->SetSize(textWidth, 16);
  // Relative to the box, not the client area: a text 150 wide starts at (250 - 150) / 2 = 50.
  label->MoveTo((kConfirmWidth - textWidth) / 2, 40);

  auto *ok = NewGUI<TPzGUIButton>(box);
  ok->SetCaption("OK");
  ok->MoveTo(50, 70);
  // Goes through ConfirmOK instead of binding onConfirm directly, so the box is hidden first and
  // an empty callback is tolerated.
  ok->OnClick = [this](TObject *sender) { ConfirmOK(sender); };
  auto *cancel = NewGUI<TPzGUIButton>(box);
  cancel->SetCaption("Cancel");
  cancel->MoveTo(130, 70);
  cancel->OnClick = [this](TObject *sender) { ConfirmCancel(sender); };

  box->SetSize(kConfirmWidth, kConfirmHeight);
  FConfirmBox = box;
  // Stored before Show, so the callback is in place by the time OK can be clicked.
  FOnConfirm = std::move(onConfirm);
  box->Show();
}
