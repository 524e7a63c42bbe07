#pragma once

// Host doubles for the application tests: a main thread, media devices that only keep
// their state, a message box that records, and the engine with a fake paint box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestMainThread.h"
#include "gui/GUITestHelpers.h"
#include "uPzHostServices.h"
#include "uPzMediaPlayer.h"
#include "uPzSoundEngine.h"
#include "uPzStreams.h"

namespace app_test {

/// A media device without sound: it keeps its mode and position and logs its commands.
class TFakeMediaDevice : public IMediaDevice {
public:
  bool Open(const std::string &fileName) override {
    FileName = fileName;
    FMode = TMediaMode::mpStopped;
    Log.push_back("open");
    return true;
  }
  void Play() override {
    FMode = TMediaMode::mpPlaying;
    Log.push_back("play");
  }
  void Stop() override {
    FMode = TMediaMode::mpStopped;
    FPosition = 0;
    Log.push_back("stop");
  }
  void Pause() override {
    if (FMode == TMediaMode::mpPlaying)
      FMode = TMediaMode::mpPaused;
    Log.push_back("pause");
  }
  void Resume() override {
    if (FMode == TMediaMode::mpPaused)
      FMode = TMediaMode::mpPlaying;
    Log.push_back("resume");
  }
  void Seek(int64_t positionMs) override { FPosition = positionMs; }
  void Close() override { FMode = TMediaMode::mpNotReady; }
  TMediaMode Mode() const override { return FMode; }
  int64_t Position() const override { return FPosition; }
  int64_t Length() const override { return 2000; }

  /// The playing has moved on (a position other than the start).
  void Advance(int64_t ms) { FPosition += ms; }

  std::string FileName;
  std::vector<std::string> Log;

private:
  TMediaMode FMode = TMediaMode::mpNotReady;
  int64_t FPosition = 0;
};

/// Records message boxes.
class TRecordingDialogs : public IDialogs {
public:
  TModalResult MessageBox(const std::string &text, const std::string &, TMsgDlgType,
                          unsigned) override {
    Texts.push_back(text);
    return TModalResult::mrOk;
  }
  bool OpenFileDialog(const std::string &, const std::string &, std::string &, int &) override {
    return false;
  }
  bool SaveFileDialog(const std::string &, const std::string &, std::string &, int &) override {
    return false;
  }
  std::vector<std::string> Texts;
};

/// The engine with a 400 x 300 paint box, a test main thread, silent media devices and
/// recorded message boxes, all undone afterwards.
class TAppHostTest : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    StartEngine(400, 300);
    HostServices().MainThread = &MainThread;
    HostServices().Dialogs = &Dialogs;
    HostServices().CreateMediaDevice = [] { return new TFakeMediaDevice; };
  }
  void TearDown() override {
    HostServices().CreateMediaDevice = nullptr;
    HostServices().Dialogs = nullptr;
    HostServices().MainThread = nullptr;
    TEngineTest::TearDown();
  }

  /// The device of the sound event's player, or null when it has none (a sound gets its
  /// player when it first plays).
  static TFakeMediaDevice *DeviceOf(TPzSoundEventCollection &sounds, int32_t eventID) {
    TPzSoundEventItem *item = sounds.Find(eventID);
    if (!item || !item->MediaPlayer())
      return nullptr;
    return static_cast<TFakeMediaDevice *>(item->MediaPlayer()->Device());
  }
  /// The mode of the sound event's device; mpNotReady for a sound that never played.
  static TMediaMode ModeOf(TPzSoundEventCollection &sounds, int32_t eventID) {
    TFakeMediaDevice *device = DeviceOf(sounds, eventID);
    return device ? device->Mode() : TMediaMode::mpNotReady;
  }

  /// A stand-in for the main window, as the parent of the media players.
  THostWidget *OwnerForm() { return reinterpret_cast<THostWidget *>(&FOwnerFormStandIn); }

  /// A few bytes that stand for a WAV file.
  static std::vector<uint8_t> WavBytes() {
    return {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  }

  TTestMainThread MainThread;
  TRecordingDialogs Dialogs;

private:
  int FOwnerFormStandIn = 0;
};

} // namespace app_test
