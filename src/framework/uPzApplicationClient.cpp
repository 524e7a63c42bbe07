/*
 * Drives an application's run state and its periodic tick. Start, Pause, Resume and Stop switch
 * the timer and then call SetState, which passes a changed state to HandleAppMessage, where
 * subclasses react. Messages sent through SendAppMessage take the same path, but an error code
 * left by the handler then leads to ShowError and OnTerminate.
 */
#include "uPzApplicationClient.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "uPzGUIInput.h"
#include "uJigsawProject.h"
#include "uPzHostServices.h"
#include "uPzThreadTimer.h"

const TPzClassInfo &TPzCustomApplicationClient::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzCustomApplicationClient, TPzComponent>("TPzCustomApplicationClient");
  return info;
}

TPzCustomApplicationClient::TPzCustomApplicationClient(TComponent *owner) : TPzComponent(owner) {
  FTickTimer = std::make_unique<TPzPeriodThreadTimer>();
  FTickTimer->SetInterval(10);
  FTickTimer->OnTimer = [this](TPzCustomThreadTimer &) { Tick(); };
  FTickTimer->SetEnabled(false);
  // During construction a virtual call reaches only this class's version, so a subclass
  // constructor has to call CreateObjects again for its own objects.
  CreateObjects();
}

TPzCustomApplicationClient::~TPzCustomApplicationClient() {
  // The timer goes first, so no tick reaches a half-destroyed application.
  FTickTimer.reset();
  DestroyObjects();
}

void TPzCustomApplicationClient::SetProject(TPzCustomProject *project) {
  FProject = project;
  RegisterObjectProperty(project, "Project");
}

void TPzCustomApplicationClient::CreateObjects() {}
void TPzCustomApplicationClient::DestroyObjects() {}

void TPzCustomApplicationClient::Tick() { ++FTickCount; }

void TPzCustomApplicationClient::ShowError(int32_t code, const std::string &text1,
                                           const std::string &text2) {
  const std::string text = "Error : " + std::to_string(code) + "\n" + text1 + "\n" + text2;
  // Without a dialog service the box is left out, but OnTerminate still fires.
  if (IDialogs *dialogs = HostServices().Dialogs)
    dialogs->MessageBox(text, "Error", TMsgDlgType::mtError, mbOK);
  if (OnTerminate)
    OnTerminate(this);
}

void TPzCustomApplicationClient::HandleAppMessage(uint32_t, int32_t &, int32_t &) {
  // Keeps an old code from being reported for a new message; an override must therefore call this
  // before setting its own code.
  FErrorCode = 0;
}

void TPzCustomApplicationClient::SendAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam) {
  HandleAppMessage(msg, wParam, lParam);
  if (FErrorCode != 0)
    ShowError(FErrorCode, "", "");
}

void TPzCustomApplicationClient::SetState(uint8_t state) {
  if (state == FState)
    return;
  // Stored before the message goes out, so a handler asking State() sees the new state. Handlers
  // get copies and cannot change FState through wParam.
  FState = state;
  int32_t wParam = state, lParam = 0;
  HandleAppMessage(kAppMessage, wParam, lParam);
}

void TPzCustomApplicationClient::Prepare() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void TPzCustomApplicationClient::Start() {
  FTickTimer->SetEnabled(true);
  SetState(kAppRunning);
}

void TPzCustomApplicationClient::Pause() {
  FTickTimer->SetEnabled(false);
  SetState(kAppPaused);
}

void TPzCustomApplicationClient::Resume() {
  FTickTimer->SetEnabled(true);
  SetState(kAppRunning);
}

void TPzCustomApplicationClient::Stop() {
  FTickTimer->SetEnabled(false);
  SetState(kAppStopped);
}

void TPzCustomApplicationClient::Unprepare() {
  // Virtual, so a subclass's Stop runs too.
  Stop();
  FTickCount = 0;
}

void TPzCustomApplicationClient::Notification(TComponent *component, TOperation operation) {
  TPzComponent::Notification(component, operation);
  // Keeps Project() from returning a pointer to a removed component.
  if (operation == TOperation::opRemove && component == FProject)
    FProject = nullptr;
}
