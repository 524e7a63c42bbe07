#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "uPzComponent.h"

class TPzCustomProject;
class TPzCustomThreadTimer;

/// Run states of an application.
constexpr uint8_t kAppStopped = 0;
constexpr uint8_t kAppRunning = 1;
constexpr uint8_t kAppPaused = 2;

/// Application message of a pointer move over the client area (x, y); offered before the
/// move reaches the GUI tree.
constexpr uint32_t kAppPointerMove = 512;

/// A game as the main window sees it: a project, a run state whose every change is
/// announced as application message 1024 (first value the new state), a message channel
/// and a 10 ms tick while running.
///
/// Each constructor runs CreateObjects and each destructor DestroyObjects; the hooks are
/// written so that running them again does nothing, and an override calls the inherited
/// hook first.
class TPzCustomApplicationClient : public TPzComponent {
public:
  explicit TPzCustomApplicationClient(TComponent *owner);
  ~TPzCustomApplicationClient() override;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  // ---- hooks, in this order ----
  /// Remembers the project (not owned) and registers it as the property "Project".
  virtual void SetProject(TPzCustomProject *project);
  virtual void CreateObjects();
  virtual void DestroyObjects();
  /// One tick of the 10 ms timer.
  virtual void Tick();
  /// Error box "Error : " + code and the two texts on lines of their own, then OnTerminate.
  virtual void ShowError(int32_t code, const std::string &text1, const std::string &text2);
  /// Clears the error code; overrides add their messages.
  virtual void HandleAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam);
  /// Hands the process's unused heap back to the system.
  virtual void Prepare();
  /// Tick on; running.
  virtual void Start();
  /// Tick off; paused.
  virtual void Pause();
  /// Tick on; running (from any state).
  virtual void Resume();
  /// Tick off; stopped.
  virtual void Stop();
  /// Stop; tick count 0.
  virtual void Unprepare();
  /// HandleAppMessage; a non-zero error code left by it is shown with ShowError.
  virtual void SendAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam);

  /// Announces a new state with message (1024, state, 0); the same state does nothing.
  void SetState(uint8_t state);
  uint8_t State() const { return FState; }
  TPzCustomProject *Project() const { return FProject; }
  int32_t TickCount() const { return FTickCount; }
  int32_t ErrorCode() const { return FErrorCode; }
  TPzCustomThreadTimer &TickTimer() { return *FTickTimer; }

  /// Asked for after ShowError: the program ends.
  TNotifyEvent OnTerminate;

protected:
  void Notification(TComponent *component, TOperation operation) override;

  TPzCustomProject *FProject = nullptr;
  std::unique_ptr<TPzCustomThreadTimer> FTickTimer;
  int32_t FTickCount = 0;
  /// Left by a message handler; cleared at every message.
  int32_t FErrorCode = 0;
  uint8_t FState = kAppStopped;
};
