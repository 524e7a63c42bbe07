/*
 * Plays one sound file through a media device obtained from the host, and repeats it when
 * FContinue is set. The device is created on demand, and an open player implies that it exists,
 * which is why the playing methods test only FIsOpen. The device reports changes through Notify,
 * which updates the state flags and decides between restarting and OnFinished. For looping, a
 * timer also polls the position.
 */
#include "uPzMediaPlayer.h"

#include <sys/stat.h>

#include "uPzHostServices.h"
#include "uPzThreadTimer.h"

namespace {
bool IsFile(const std::string &name) {
  struct stat st;
  return !name.empty() && stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

TPzMediaPlayer::TPzMediaPlayer(TComponent *owner) : TComponent(owner) {}

TPzMediaPlayer::~TPzMediaPlayer() {
  // The loop watch goes first, so that no tick reaches a half-destroyed player.
  FLoopTimer.reset();
  // The callback captures this, so it is detached before Close can trigger a last notification.
  if (FDevice) {
    FDevice->OnNotify = nullptr;
    FDevice->Close();
  }
}

const TPzClassInfo &TPzMediaPlayer::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzMediaPlayer, TComponent>(
      "TPzMediaPlayer", {PzString<&TPzMediaPlayer::FFilename>("Filename"),
                         PzBoolean<&TPzMediaPlayer::FContinue>("Continue"),
                         PzBoolean<&TPzMediaPlayer::FIsPlaying>("isPlaying"),
                         PzBoolean<&TPzMediaPlayer::FIsOpen>("isOpen")});
  return info;
}

// Without a factory the player simply stays without a device, and the next call tries again.
void TPzMediaPlayer::CreateDevice() {
  if (FDevice)
    return;
  const auto &factory = HostServices().CreateMediaDevice;
  if (!factory)
    return;
  FDevice.reset(factory());
  if (FDevice)
    FDevice->OnNotify = [this] { Notify(); };
}

// Setting the name of the file already open does not interrupt it, as Open does nothing on an open
// player. A name that is no regular file is stored but not opened here.
void TPzMediaPlayer::SetFilename(const std::string &fileName) {
  if (FIsOpen && fileName != FFilename)
    Close();
  FFilename = fileName;
  if (IsFile(FFilename)) {
    CreateDevice();
    Open();
  }
}

void TPzMediaPlayer::SetContinue(bool value) {
  FContinue = value;
  // The timer is made on first use and afterwards only switched on or off.
  if (value && !FLoopTimer && HostServices().MainThread) {
    FLoopTimer = std::make_unique<TPzThreadTimer>();
    FLoopTimer->SetInterval(10);
    FLoopTimer->OnTimer = [this](TPzCustomThreadTimer &) { LoopWatch(); };
  }
  if (FLoopTimer)
    FLoopTimer->SetEnabled(value);
}

int64_t TPzMediaPlayer::Position() const {
  if (!FIsOpen || FSoundFormat == sfWAV || FSoundFormat == sfUnknown)
    return 0;
  return FDevice->Position();
}

int64_t TPzMediaPlayer::Length() const {
  if (!FIsOpen || FSoundFormat == sfWAV || FSoundFormat == sfUnknown)
    return 0;
  return FDevice->Length();
}

void TPzMediaPlayer::Open() {
  CreateDevice();
  // Open only counts when the device has loaded the file: a file that cannot be played
  // leaves the player closed and silent.
  if (!FIsOpen && FDevice && FParent && !FFilename.empty())
    FIsOpen = FDevice->Open(FFilename);
}

void TPzMediaPlayer::Play() {
  Stop();
  if (FIsOpen) {
    FDevice->Play();
    FIsPlaying = FDevice->IsPlaying();
  }
  // Set after the Stop above, which clears it, and even when no file is open.
  FPlayRequested = true;
}

void TPzMediaPlayer::Stop() {
  // Cleared before the device stops, so that a notification sent during the stop does not make
  // Notify start playing again.
  FPlayRequested = false;
  if (FIsOpen)
    FDevice->Stop();
  FIsPlaying = false;
}

void TPzMediaPlayer::Pause() {
  if (!FIsOpen)
    return;
  FDevice->Pause();
  FIsPlaying = false;
}

void TPzMediaPlayer::Resume() {
  if (!FIsOpen)
    return;
  FDevice->Resume();
  FIsPlaying = FDevice->IsPlaying();
}

void TPzMediaPlayer::Close() {
  // Stop reaches the device only while FIsOpen is still set, so the flag is cleared last.
  Stop();
  if (FDevice)
    FDevice->Close();
  FIsOpen = false;
}

void TPzMediaPlayer::Notify() {
  if (!FDevice)
    return;
  switch (FDevice->Mode()) {
  case TMediaMode::mpStopped:
    FIsPlaying = false;
    if (FPlayRequested && FContinue)
      Play();
    if (OnFinished)
      OnFinished(this);
    break;
  case TMediaMode::mpPlaying:
    // The first notification in this mode only records the start; later ones compare the position
    // with the length to detect the end.
    if (!FIsPlaying) {
      FIsPlaying = true;
      break;
    }
    FIsPlaying = Position() < Length();
    if (!FIsPlaying) {
      if (FContinue)
        Play();
      else if (OnFinished)
        OnFinished(this);
    }
    break;
  case TMediaMode::mpPaused:
    FIsPlaying = false;
    break;
  case TMediaMode::mpOpen:
    break;
  case TMediaMode::mpNotReady:
    FIsPlaying = false;
    // Marks the player closed, so that later calls leave the device alone until a new Open
    // succeeds.
    FIsOpen = false;
    break;
  }
}

void TPzMediaPlayer::LoopWatch() {
  if (!FIsOpen || FSoundFormat == sfWAV || !FContinue)
    return;
  const int64_t length = Length();
  // A length of 0 means there is no end to detect, which also covers an unknown format.
  if (length > 0 && Position() >= length) {
    FDevice->Seek(0);
    Notify();
  }
}
