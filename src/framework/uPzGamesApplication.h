#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "uPzApplicationClient.h"
#include "uPzGUIApplicationIntf.h"
#include "uPzGUIObject.h"
#include "uPzHostServices.h"
#include "uPzSoundFormats.h"

class TPzAppControlItems;
class TPzGUIControl;
class TPzGUIForm;
class TPzSoundEventCollection;
class TStream;

/// Values of application message 1024 besides the run states.
constexpr int32_t kAppSetCursor = 3;
constexpr int32_t kAppPlaySoundLooped = 65534;
constexpr int32_t kAppPlaySoundOnce = 65535;

/// Kinds of a progress report.
constexpr int kProgressBegin = 0;
constexpr int kProgressStep = 1;
constexpr int kProgressEnd = 2;

/// A game drawn on a client area (the paint box of the playing surface), whose host input
/// it turns into the GUI codes and routes through its GUI tree; with sound events that
/// follow the run state, progress reports and an in-game OK/Cancel box.
class TPzCustomGamesApplication : public TPzCustomApplicationClient, public IPzGUIApplication {
public:
  using TProgressEvent =
      std::function<void(TObject *sender, int kind, const std::string &text, int percentage)>;
  using TCursorEvent = std::function<void(TObject *sender, int32_t cursor)>;

  explicit TPzCustomGamesApplication(TComponent *owner);
  ~TPzCustomGamesApplication() override;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  // ---- overridden hooks ----
  /// Makes the control items and the sound collection.
  void CreateObjects() override;
  /// Clears the sounds.
  void DestroyObjects() override;
  /// Inherited, then message 1024: 0 stop the sounds, 1 play the music looped, 2 pause
  /// the sounds, 3 set the cursor, 16 close the main window, 65534 / 65535 play the
  /// event in the second value looped / once; other values are ignored.
  void HandleAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam) override;
  /// Inherited; raises Exception "ClientArea not defined" without a client area; prepares
  /// the control items, gives every child of the root to this application and prepares
  /// the game layers among them; prepares the sounds.
  void Prepare() override;
  /// Inherited; starts the game layers among the root's children.
  void Start() override;
  /// Inherited; resumes the looping sounds.
  void Resume() override;
  /// Inherited; stops the sounds.
  void Stop() override;
  /// Inherited; no sounds, sound on, no music event, the confirmation box forgotten.
  void Unprepare() override;
  void SendAppMessage(uint32_t msg, int32_t &wParam, int32_t &lParam) override;

  // ---- hooks added here, in this order ----
  virtual void ProgressBegin(const std::string &text);
  virtual void ProgressStep(const std::string &text, int percentage);
  virtual void ProgressEnd(const std::string &text);
  /// Hides the box and calls the callback of its first showing.
  virtual void ConfirmOK(TObject *sender);
  /// Hides the box.
  virtual void ConfirmCancel(TObject *sender);
  /// Shows the in-game OK/Cancel box, 250 x 125, centred in the client area. The box is
  /// made once: later calls only show it again, with the caption, text and callback of
  /// the first.
  virtual void ShowConfirm(const std::string &caption, const std::string &text,
                           TNotifyEvent onConfirm);

  // ---- client area ----
  IPaintBoxHost *ClientArea() const { return FClientArea; }
  /// Hooks the control's input: mouse down, up and move, key press and key down, mouse
  /// enter and leave each go through this application, which calls the handler the
  /// control had before (not for enter and leave). The former client area gets its own
  /// handlers back, and so does the client area when the application goes: release a
  /// control that is freed first by setting null.
  void SetClientArea(IPaintBoxHost *control);

  // ---- sounds ----
  /// Sound on or off; switched on while running, the music starts again when it is not
  /// playing looped.
  void SetSoundOn(bool on);
  bool SoundOn() const { return FSoundOn; }
  int32_t MusicEvent() const { return FMusicEvent; }
  void SetMusicEvent(int32_t eventID) { FMusicEvent = eventID; }
  /// mode -1 loops, any other value plays once.
  void PlaySound(int32_t eventID, int32_t mode);
  void AddSound(uint16_t eventID, TStream &stream, TPzSoundFormat format);
  void StopSounds() override;
  TPzSoundEventCollection &Sounds() { return *FSounds; }

  /// The main window: the parent of the media players.
  void SetOwnerForm(THostWidget *form);
  THostWidget *OwnerForm() const { return FOwnerForm; }
  TPzAppControlItems &ControlItems() { return *FControlItems; }
  /// The root of the GUI tree, made by the derived class.
  TPzGUIControl *Root() const { return FRoot.get(); }
  TPzGUIForm *ConfirmBox() const { return FConfirmBox; }

  TProgressEvent OnProgress;
  /// Message (1024, 3, cursor): the client area's mouse cursor.
  TCursorEvent OnSetCursor;
  /// Message (1024, 16, ...): the main window is to close.
  TNotifyEvent OnCloseMainWindow;

protected:
  // Host input of the client area.
  void ClientMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void ClientMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void ClientMouseMove(TShiftState shift, int x, int y);
  void ClientKeyPress(char &key);
  void ClientKeyDown(uint16_t &key, TShiftState shift);
  void ClientKeyUp(uint16_t &key, TShiftState shift);
  /// Wheel steps and pinches reach the GUI tree as whole steps; the rest is kept for the
  /// next turn.
  void ClientMouseWheel(TShiftState shift, int x, int y, int dx, int dy);
  void ClientZoomGesture(double factor, int x, int y);
  void ClientMouseEnter();
  void ClientMouseLeave();

  IPaintBoxHost *FClientArea = nullptr;
  std::unique_ptr<TPzAppControlItems> FControlItems;
  // The client area's own handlers, called after ours.
  decltype(IPaintBoxHost::OnMouseDown) FSavedMouseDown;
  decltype(IPaintBoxHost::OnMouseUp) FSavedMouseUp;
  decltype(IPaintBoxHost::OnMouseMove) FSavedMouseMove;
  decltype(IPaintBoxHost::OnKeyPress) FSavedKeyPress;
  decltype(IPaintBoxHost::OnKeyDown) FSavedKeyDown;
  decltype(IPaintBoxHost::OnKeyUp) FSavedKeyUp;
  decltype(IPaintBoxHost::OnMouseWheel) FSavedMouseWheel;
  decltype(IPaintBoxHost::OnZoomGesture) FSavedZoomGesture;
  int FWheelX = 0, FWheelY = 0;
  double FPinch = 0;
  decltype(IPaintBoxHost::OnMouseLeave) FSavedMouseLeave;
  decltype(IPaintBoxHost::OnMouseEnter) FSavedMouseEnter;
  std::unique_ptr<TPzSoundEventCollection> FSounds;
  THostWidget *FOwnerForm = nullptr;
  bool FSoundOn = true;
  int32_t FMusicEvent = -1;
  TPzGUIPtr<TPzGUIControl> FRoot;
  TPzGUIForm *FConfirmBox = nullptr;
  TNotifyEvent FOnConfirm;
};

/// GUI shift bits of a host shift state: Shift 1, Ctrl 2, Alt 4.
uint8_t GUIShiftBits(TShiftState shift);
/// GUI button of a pressed or released host button: left 1, any other 2.
uint8_t GUIButton(TMouseButton button);
/// GUI button state of a move: 2 while the right button is held, else 1 while the left
/// is, else 0.
uint8_t GUIMoveButtons(TShiftState shift);
