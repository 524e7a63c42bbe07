#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "uPzClasses.h"
#include "uPzComponent.h"
#include "uPzSoundFormats.h"

class IMediaDevice;
class THostWidget;
class TPzThreadTimer;

/// Plays one sound file through a media device of the host, and adds looping: with
/// Continue set the file plays again whenever it reaches its end. A 10 ms loop watch
/// catches devices that stop at the end of MIDI, MP3 or WMA without reporting it.
class TPzMediaPlayer : public TComponent {
public:
  explicit TPzMediaPlayer(TComponent *owner);
  ~TPzMediaPlayer() override;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// Called each time playback has reached its end (also between loops).
  TNotifyEvent OnFinished;

  /// The window the device belongs to; without one the file is not opened.
  THostWidget *Parent() const { return FParent; }
  void SetParent(THostWidget *parent) { FParent = parent; }
  const std::string &Filename() const { return FFilename; }
  /// Stores the name; when the file exists, makes the device and opens the file.
  void SetFilename(const std::string &fileName);
  TSoundFormat SoundFormat() const { return FSoundFormat; }
  void SetSoundFormat(TSoundFormat format) { FSoundFormat = format; }
  /// Loop: play again at the end. The loop watch runs exactly while it is set.
  bool Continue() const { return FContinue; }
  void SetContinue(bool value);
  bool isPlaying() const { return FIsPlaying; }
  /// The file is loaded in the device.
  bool isOpen() const { return FIsOpen; }
  /// Milliseconds of the device for MIDI, MP3 and WMA; 0 for WAV and unknown formats.
  int64_t Position() const;
  int64_t Length() const;

  /// Makes the device when there is none and loads the file into it.
  void Open();
  /// Plays from the start.
  void Play();
  void Stop();
  void Pause();
  void Resume();
  /// Stops and releases the file.
  void Close();

  /// The device's notification (main thread): playback ended, began late or failed.
  void Notify();
  /// One tick of the loop watch.
  void LoopWatch();
  /// The device, or null before the first open.
  IMediaDevice *Device() const { return FDevice.get(); }

private:
  void CreateDevice();

  THostWidget *FParent = nullptr;
  std::string FFilename;
  TSoundFormat FSoundFormat = sfUnknown;
  bool FContinue = false;
  bool FIsPlaying = false;
  bool FIsOpen = false;
  bool FPlayRequested = false;
  std::unique_ptr<IMediaDevice> FDevice;
  /// Made when looping is first asked for.
  std::unique_ptr<TPzThreadTimer> FLoopTimer;
};
