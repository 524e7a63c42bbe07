#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <memory>

#include "uPzHostServices.h"

class QAudioOutput;

/// A media device on Qt Multimedia (GStreamer): WAV, MIDI, MP3 and WMA. Files load in
/// the background; a start asked for while loading waits for the load and is dropped
/// when the load fails, so a file that cannot be played never starts and never reports
/// playing. Notifications arrive on the thread that made the device (the main thread).
class TPzQtMediaDevice : public QObject, public IMediaDevice {
  Q_OBJECT
public:
  TPzQtMediaDevice();
  ~TPzQtMediaDevice() override;

  bool Open(const std::string &fileName) override;
  void Play() override;
  void Stop() override;
  void Pause() override;
  void Resume() override;
  void Seek(int64_t positionMs) override;
  void Close() override;
  TMediaMode Mode() const override;
  int64_t Position() const override;
  int64_t Length() const override;

  /// Installs the factory of these devices in the host services.
  static void Install();

private:
  enum class TLoad { ldNone, ldLoading, ldReady, ldFailed };
  enum class TWant { wnStopped, wnPlaying, wnPaused };

  void StatusChanged(QMediaPlayer::MediaStatus status);
  void StateChanged();
  void Failed();
  void Release();
  void Report();

  std::unique_ptr<QMediaPlayer> FPlayer;
  std::unique_ptr<QAudioOutput> FOutput;
  TLoad FLoad = TLoad::ldNone;
  TWant FWant = TWant::wnStopped;
  int64_t FPendingSeek = -1;
  bool FReportStart = false;
};
