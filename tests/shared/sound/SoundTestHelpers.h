#pragma once

// A media device for tests: it plays nothing but keeps the state a real device would
// have, and lets a test end the media. Files whose bytes begin with "BAD" fail to load.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TestMainThread.h"
#include "uPzHostServices.h"

// In a namespace of their own: other tests have doubles of the same names.
namespace SoundTest {

class TFakeMediaDevice : public IMediaDevice {
public:
  static constexpr int64_t kLength = 1000;

  bool Open(const std::string &fileName) override {
    ++Opens;
    FileName = fileName;
    std::ifstream in(fileName, std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Loaded = in.good() || in.eof();
    if (Bytes.rfind("BAD", 0) == 0)
      Loaded = false;
    FMode = Loaded ? TMediaMode::mpStopped : TMediaMode::mpNotReady;
    FPosition = 0;
    return Loaded;
  }
  void Play() override {
    if (!Loaded) {
      ++PlaysWithoutMedia;
      return;
    }
    ++Plays;
    FMode = TMediaMode::mpPlaying;
  }
  void Stop() override {
    if (Loaded)
      FMode = TMediaMode::mpStopped;
    FPosition = 0;
  }
  void Pause() override {
    if (FMode == TMediaMode::mpPlaying)
      FMode = TMediaMode::mpPaused;
  }
  void Resume() override {
    if (Loaded && FMode != TMediaMode::mpPlaying) {
      ++Resumes;
      FMode = TMediaMode::mpPlaying;
    }
  }
  void Seek(int64_t positionMs) override {
    ++Seeks;
    FPosition = positionMs;
  }
  void Close() override {
    ++Closes;
    Loaded = false;
    FMode = TMediaMode::mpNotReady;
  }
  TMediaMode Mode() const override { return FMode; }
  int64_t Position() const override { return FPosition; }
  int64_t Length() const override { return Loaded ? kLength : 0; }

  /// Lets playback advance to a position.
  void Advance(int64_t positionMs) { FPosition = positionMs; }
  /// Plays to the end and reports it, as a device does.
  void Finish() {
    FPosition = kLength;
    FMode = TMediaMode::mpStopped;
    if (OnNotify)
      OnNotify();
  }
  /// Reaches the end without reporting it (some MIDI back ends stop there silently).
  void StallAtEnd() { FPosition = kLength; }

  std::string FileName;
  std::string Bytes;
  bool Loaded = false;
  int Opens = 0, Plays = 0, PlaysWithoutMedia = 0, Resumes = 0, Seeks = 0, Closes = 0;

private:
  TMediaMode FMode = TMediaMode::mpNotReady;
  int64_t FPosition = 0;
};

class TFakeSoundDialogs : public IDialogs {
public:
  std::vector<std::string> Messages;
  TModalResult MessageBox(const std::string &text, const std::string &, TMsgDlgType,
                          unsigned) override {
    Messages.push_back(text);
    return TModalResult::mrOk;
  }
  bool OpenFileDialog(const std::string &, const std::string &, std::string &, int &) override {
    return false;
  }
  bool SaveFileDialog(const std::string &, const std::string &, std::string &, int &) override {
    return false;
  }
};

/// A shell whose temporary folder a test chooses.
class TFakeTempShell : public TPosixShell {
public:
  std::string Folder;
  std::string TempFolder() override { return Folder; }
};

/// Installs fake media devices (kept in Devices, newest last), a test main thread, an
/// error-box recorder and a fresh temporary folder; puts the former services back.
class TSoundServices {
public:
  TSoundServices() : FSaved(HostServices()) {
    char pattern[] = "/tmp/pw_sound_XXXXXX";
    const char *made = mkdtemp(pattern);
    Shell.Folder = std::string(made ? made : "/tmp") + "/";
    THostServices &s = HostServices();
    s.MainThread = &MainThread;
    s.Dialogs = &Dialogs;
    s.Shell = &Shell;
    s.CreateMediaDevice = [this]() -> IMediaDevice * {
      auto *device = new TFakeMediaDevice;
      Devices.push_back(device);
      return device;
    };
  }
  ~TSoundServices() {
    HostServices() = FSaved;
    std::error_code ec;
    std::filesystem::remove_all(Shell.Folder, ec);
  }
  TSoundServices(const TSoundServices &) = delete;
  TSoundServices &operator=(const TSoundServices &) = delete;

  /// Devices are owned by their players; these pointers die with them.
  std::vector<TFakeMediaDevice *> Devices;
  TTestMainThread MainThread;
  TFakeSoundDialogs Dialogs;
  TFakeTempShell Shell;

private:
  THostServices FSaved;
};

/// A window handle for the sound collection's owner control; never looked into.
inline THostWidget *FakeOwnerWindow() {
  static int window;
  return reinterpret_cast<THostWidget *>(&window);
}

} // namespace SoundTest
