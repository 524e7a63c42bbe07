#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uPzColors.h"
#include "uPzGeometry.h"

class TBitmap32;

// The core reaches the desktop only through these small interfaces. The Qt program
// installs its implementations at start; tests install doubles. Texts cross them as
// UTF-8.

/// Runs work on the main (GUI) thread and waits until it has run.
class IMainThread {
public:
  virtual ~IMainThread() = default;
  virtual bool IsMainThread() const = 0;
  /// Runs fn on the main thread and returns when it has finished; runs it at once when
  /// called on the main thread.
  virtual void Synchronize(const std::function<void()> &fn) = 0;
  /// Runs the hand-overs that wait for the main thread now; called on the main thread
  /// while it waits for a worker, so that a worker blocked in Synchronize can finish.
  virtual void ServePending() = 0;
};

/// Mouse buttons and shift state as the host toolkit reports them.
enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
using TShiftState = uint8_t;
constexpr TShiftState ssShift = 1 << 0;
constexpr TShiftState ssAlt = 1 << 1;
constexpr TShiftState ssCtrl = 1 << 2;
constexpr TShiftState ssLeft = 1 << 3;
constexpr TShiftState ssRight = 1 << 4;
constexpr TShiftState ssMiddle = 1 << 5;
constexpr TShiftState ssDouble = 1 << 6;

/// How a control places itself in its parent.
enum class TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

/// A window of the program, passed through the core without being looked at.
class THostWidget;

/// A context menu the program builds; the core only opens it.
class IPopupMenu {
public:
  virtual ~IPopupMenu() = default;
  virtual void Popup(int screenX, int screenY) = 0;
};

/// The on-screen control that shows the graphic engine's buffer and reports the input it
/// receives. The buffer belongs to the control and is opaque on screen.
class IPaintBoxHost {
public:
  virtual ~IPaintBoxHost() = default;
  virtual TBitmap32 &Buffer() = 0;
  /// Asks for a repaint from the buffer; requests before the repaint merge into one.
  virtual void Invalidate() = 0;
  virtual void SetBounds(int left, int top, int width, int height) = 0;
  /// Left, top, width and height in the parent.
  virtual TRect BoundsRect() const = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual void SetClientWidth(int value) = 0;
  virtual void SetClientHeight(int value) = 0;
  virtual TAlign Align() const = 0;
  virtual void SetAlign(TAlign value) = 0;
  /// The menu is only kept; it is not opened automatically.
  virtual void SetPopupMenu(IPopupMenu *menu) = 0;
  /// The colour of the control's own background (host colour).
  virtual void SetBrushColor(TColor color) = 0;
  virtual TPoint ClientToScreen(TPoint point) const = 0;
  /// Device pixels of the screen to one logical pixel of the box (the buffer holds the
  /// box's size times this); 1 where the host has no such notion.
  virtual double PixelRatio() const { return 1; }

  /// The ratio changed: the window went to a screen of another ratio, or the screen's
  /// ratio changed. The buffer already has the new size (cleared); called on the main
  /// thread outside painting.
  std::function<void(double ratio)> OnPixelRatioChange;

  // Input, on the main thread, in the host toolkit's values; an unset handler is skipped.
  std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseDown;
  std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseUp;
  std::function<void(TShiftState shift, int x, int y)> OnMouseMove;
  /// The wheel turned by dx, dy (120 a step; positive dy away from the user, positive dx
  /// to the right) with the pointer at (x, y).
  std::function<void(TShiftState shift, int x, int y, int dx, int dy)> OnMouseWheel;
  /// A pinch zooms by factor (above 1 in, below 1 out) about (x, y).
  std::function<void(double factor, int x, int y)> OnZoomGesture;
  std::function<void()> OnMouseEnter;
  std::function<void()> OnMouseLeave;
  /// key: a virtual-key code (27 Escape, 13 Return, 37..40 arrows, 'A'..'Z', '0'..'9').
  std::function<void(uint16_t &key, TShiftState shift)> OnKeyDown;
  std::function<void(uint16_t &key, TShiftState shift)> OnKeyUp;
  /// key: the typed character in Windows-1252.
  std::function<void(char &key)> OnKeyPress;
};

/// What a media device is doing; mpOpen: the file is still loading.
enum class TMediaMode : uint8_t { mpNotReady, mpStopped, mpPlaying, mpPaused, mpOpen };

/// Plays one sound or music file (WAV, MIDI, MP3 or WMA). A device whose file failed to
/// load stays silent: Play does nothing and it never reports playing.
class IMediaDevice {
public:
  virtual ~IMediaDevice() = default;
  /// Loads a file; false when it cannot be played.
  virtual bool Open(const std::string &fileName) = 0;
  /// Plays from the current position.
  virtual void Play() = 0;
  /// Ends playback and goes back to the start.
  virtual void Stop() = 0;
  /// Holds playback at the current position; Resume goes on from there.
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  /// Moves to a position in milliseconds; playback, when running, goes on from there.
  virtual void Seek(int64_t positionMs) = 0;
  /// Stops and releases the file.
  virtual void Close() = 0;
  virtual TMediaMode Mode() const = 0;
  bool IsPlaying() const { return Mode() == TMediaMode::mpPlaying; }
  /// Milliseconds; 0 while unknown.
  virtual int64_t Position() const = 0;
  virtual int64_t Length() const = 0;
  /// Called on the main thread when playback has reached the end of the media, when a
  /// start that waited for the file to load has begun, and when loading has failed; the
  /// receiver reads Mode to tell which.
  std::function<void()> OnNotify;
};

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgButton : unsigned {
  mbYes = 1 << 0,
  mbNo = 1 << 1,
  mbOK = 1 << 2,
  mbCancel = 1 << 3,
};
enum class TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo };

/// Message, question and file boxes.
class IDialogs {
public:
  virtual ~IDialogs() = default;
  virtual TModalResult MessageBox(const std::string &text, const std::string &caption,
                                  TMsgDlgType type, unsigned buttons) = 0;
  /// filter: "Description|*.ext|Description|*.ext"; filterIndex is 1-based in and out.
  virtual bool OpenFileDialog(const std::string &title, const std::string &filter,
                              std::string &fileName, int &filterIndex) = 0;
  virtual bool SaveFileDialog(const std::string &title, const std::string &filter,
                              std::string &fileName, int &filterIndex) = 0;
};

/// Files and places of the desktop.
class IShell {
public:
  virtual ~IShell() = default;
  /// Opens a file or address with the desktop's handler; false when that fails.
  virtual bool Open(const std::string &target) = 0;
  /// The user's documents folder.
  virtual std::string DocumentsFolder() = 0;
  /// The temporary folder, with a trailing "/".
  virtual std::string TempFolder() = 0;
  /// The full path of the running executable.
  virtual std::string OwnExecutablePath() = 0;
  /// The user's folder for state kept between runs ($XDG_STATE_HOME), no trailing "/".
  virtual std::string StateFolder() = 0;
};

/// The desktop clipboard, holding bytes under named formats.
class IClipboard {
public:
  virtual ~IClipboard() = default;
  virtual bool HasFormat(const std::string &format) = 0;
  /// Replaces the clipboard's content; false when the desktop refuses it.
  virtual bool SetData(const std::string &format, const std::vector<uint8_t> &bytes) = 0;
  /// The bytes held under format; empty when there are none.
  virtual std::vector<uint8_t> GetData(const std::string &format) = 0;
};

/// Time.
class IClock {
public:
  virtual ~IClock() = default;
  /// Milliseconds on a steady clock.
  virtual int64_t TickCountMs() = 0;
};

/// A message-based timer of the GUI thread. An interval of 0 never ticks.
class IWindowTimer {
public:
  virtual ~IWindowTimer() = default;
  virtual void SetInterval(int32_t milliseconds) = 0;
  virtual int32_t Interval() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  /// Raised on the GUI thread at every tick.
  std::function<void()> OnTimer;
};
using TWindowTimerFactory = std::function<std::unique_ptr<IWindowTimer>()>;

/// The installed services. Shell and clock have working defaults without a desktop;
/// the others are empty until the program or a test installs them.
struct THostServices {
  IMainThread *MainThread = nullptr;
  IDialogs *Dialogs = nullptr;
  IShell *Shell = nullptr;
  IClock *Clock = nullptr;
  IClipboard *Clipboard = nullptr;
  /// Makes a media device for one player, which owns it; unset, players stay silent.
  std::function<IMediaDevice *()> CreateMediaDevice;
  /// Makes the control that shows the graphic engine's buffer, as a child of parent
  /// (which may be null).
  std::function<IPaintBoxHost *(THostWidget *parent)> CreatePaintBox;
};

THostServices &HostServices();

/// Defaults used without a desktop: documents = $HOME, temp = $TMPDIR or /tmp,
/// executable = /proc/self/exe, state = $XDG_STATE_HOME or $HOME/.local/state, open =
/// xdg-open is not tried (answers false).
class TPosixShell : public IShell {
public:
  bool Open(const std::string &target) override;
  std::string DocumentsFolder() override;
  std::string TempFolder() override;
  std::string OwnExecutablePath() override;
  std::string StateFolder() override;
};

class TSteadyClock : public IClock {
public:
  int64_t TickCountMs() override;
};
