#pragma once

#include <cstdint>
#include <functional>
#include <string>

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

/// The on-screen control that shows the graphic engine's buffer.
class IPaintBoxHost {
public:
  virtual ~IPaintBoxHost() = default;
  /// Asks for a repaint from the buffer.
  virtual void Invalidate() = 0;
  virtual void SetBounds(int left, int top, int width, int height) = 0;
};

/// Plays one sound or music file.
class IMediaDevice {
public:
  virtual ~IMediaDevice() = default;
  /// Loads a file; false when it cannot be played.
  virtual bool Open(const std::string &fileName) = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void Close() = 0;
  virtual bool IsPlaying() const = 0;
  /// Called on the main thread when the media has played to its end.
  std::function<void()> OnEnded;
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
};

/// Time.
class IClock {
public:
  virtual ~IClock() = default;
  /// Milliseconds on a steady clock.
  virtual int64_t TickCountMs() = 0;
};

/// The installed services. Shell and clock have working defaults without a desktop;
/// the others are empty until the program or a test installs them.
struct THostServices {
  IMainThread *MainThread = nullptr;
  IDialogs *Dialogs = nullptr;
  IShell *Shell = nullptr;
  IClock *Clock = nullptr;
  /// Makes a media device for one player.
  std::function<IMediaDevice *()> CreateMediaDevice;
};

THostServices &HostServices();

/// Defaults used without a desktop: documents = $HOME, temp = $TMPDIR or /tmp,
/// executable = /proc/self/exe, open = xdg-open is not tried (answers false).
class TPosixShell : public IShell {
public:
  bool Open(const std::string &target) override;
  std::string DocumentsFolder() override;
  std::string TempFolder() override;
  std::string OwnExecutablePath() override;
};

class TSteadyClock : public IClock {
public:
  int64_t TickCountMs() override;
};
