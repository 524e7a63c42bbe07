#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "uPzComponent.h"
#include "uPzGUIImage.h"
#include "uPzHostServices.h"

/// Run states of a game layer.
constexpr uint8_t kLayerStopped = 0;
constexpr uint8_t kLayerRunning = 1;
constexpr uint8_t kLayerPaused = 2;

/// An image that is also a game layer with a run state; the jigsaw board derives from
/// it. Its mouse and key hooks take the host toolkit's values and are called by
/// subclasses that map their MouseEvent and KeyEvent onto them.
class TPzAppControlLayerItem : public TPzGUIImage {
public:
  using TValueEvent =
      std::function<void(TObject *sender, const std::string &name, const TPzVariant &value)>;

  using TPzGUIImage::TPzGUIImage;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// Inherited; state stopped; LoadResources, whose failure only leaves Ready false.
  void InitObject() override;
  /// Inherited; the bitmap takes the size inside its own update bracket; Invalidate.
  void DoResize() override;

  // ---- hooks, in this order ----
  /// Fires OnValue.
  virtual void NotifyValue(const std::string &name, const TPzVariant &value);
  /// Keeps a non-zero id under the lower-cased name, unless that name is known.
  virtual void RegisterName(int32_t id, const std::string &name);
  virtual void DoPrepared();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y, bool &changed,
                         bool &handled);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y, bool &changed,
                       bool &handled);
  virtual void MouseMove(TShiftState shift, int x, int y, bool &changed, bool &handled);
  virtual void KeyDown(uint16_t &key, TShiftState shift, bool &changed, bool &handled);
  virtual void LoadResources();
  virtual void Prepare();
  /// Stop, then running.
  virtual void Start();
  /// Stopped; answers the item itself.
  virtual TPzAppControlLayerItem *Stop();
  virtual void Pause();
  virtual void Resume();
  virtual void Unprepare();
  /// Stopped and not ready.
  virtual void Shutdown();

  TValueEvent OnValue;
  /// Lower-cased names with their ids, in registration order.
  const std::vector<std::pair<std::string, int32_t>> &NamedIDs() const { return FNamedIDs; }
  bool Ready() const { return FReady; }
  uint8_t State() const { return FState; }
  bool Prepared() const { return FPrepared; }

protected:
  /// Inherited destruction, then the names are dropped, then Shutdown.
  void BeforeDestruction() override;
  uint8_t FState = kLayerStopped;
  bool FReady = false;

private:
  std::vector<std::pair<std::string, int32_t>> FNamedIDs;
  bool FPrepared = false;
};
