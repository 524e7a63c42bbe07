/*
 * Plays one file at a time with a QMediaPlayer that loads it asynchronously. FLoad tells how far
 * the file has come and FWant what the caller last asked for; requests made during loading are
 * only noted, and StatusChanged carries them out once the media is loaded. OnNotify is called at
 * the end of the media, when a start that waited for loading really plays, and when a started file
 * fails. Open and Close both go through Release, which resets this state.
 */
#include "uPzQtMediaDevice.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QUrl>

TPzQtMediaDevice::TPzQtMediaDevice() = default;

TPzQtMediaDevice::~TPzQtMediaDevice() { Release(); }

void TPzQtMediaDevice::Install() {
  HostServices().CreateMediaDevice = []() -> IMediaDevice * { return new TPzQtMediaDevice; };
}

void TPzQtMediaDevice::Release() {
  FLoad = TLoad::ldNone;
  FWant = TWant::wnStopped;
  FPendingSeek = -1;
  FReportStart = false;
  if (!FPlayer)
    return;
  // Disconnected before stop(), so that the stop does not come back as a state change of a device
  // that is already reset.
  FPlayer->disconnect(this);
  FPlayer->stop();
  // A notification handler may close the device from inside a signal of this player:
  // the player goes when control is back in the event loop.
  FPlayer.release()->deleteLater();
  FOutput.release()->deleteLater();
}

bool TPzQtMediaDevice::Open(const std::string &fileName) {
  Release();
  const QString path = QString::fromStdString(fileName);
  const QFileInfo info(path);
  if (!info.isFile() || !info.isReadable())
    return false;
  FPlayer = std::make_unique<QMediaPlayer>();
  FOutput = std::make_unique<QAudioOutput>();
  FPlayer->setAudioOutput(FOutput.get());
  connect(FPlayer.get(), &QMediaPlayer::mediaStatusChanged, this,
          &TPzQtMediaDevice::StatusChanged);
  connect(FPlayer.get(), &QMediaPlayer::errorOccurred, this, [this] { Failed(); });
  connect(FPlayer.get(), &QMediaPlayer::playbackStateChanged, this, [this] { StateChanged(); });
  // Set before setSource, which may signal from inside the call: Failed ignores errors while FLoad
  // is ldNone, and StatusChanged takes LoadedMedia only while it is ldLoading.
  FLoad = TLoad::ldLoading;
  FPlayer->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
  if (FPlayer && FPlayer->mediaStatus() == QMediaPlayer::LoadedMedia)
    FLoad = TLoad::ldReady;
  // True means only that loading has not failed so far; a later failure shows in Mode as
  // mpNotReady.
  return FLoad != TLoad::ldFailed && FLoad != TLoad::ldNone;
}

void TPzQtMediaDevice::StatusChanged(QMediaPlayer::MediaStatus status) {
  switch (status) {
  case QMediaPlayer::InvalidMedia:
    Failed();
    break;
  case QMediaPlayer::LoadedMedia:
    // Only the LoadedMedia that ends loading carries out the waiting requests; a repeated one must
    // not seek or start again.
    if (FLoad != TLoad::ldLoading)
      break;
    FLoad = TLoad::ldReady;
    if (FPendingSeek >= 0)
      FPlayer->setPosition(FPendingSeek);
    FPendingSeek = -1;
    if (FWant == TWant::wnPlaying) {
      // The receiver learns that the start it asked for has begun, once the player says
      // it is playing.
      FReportStart = true;
      FPlayer->play();
      // Called directly as well, in case play() brought no signal that reported the start;
      // FReportStart keeps it to one report.
      StateChanged();
    }
    break;
  case QMediaPlayer::EndOfMedia:
    Report();
    break;
  default:
    break;
  }
}

void TPzQtMediaDevice::StateChanged() {
  if (FReportStart && FPlayer && FPlayer->playbackState() == QMediaPlayer::PlayingState) {
    FReportStart = false;
    Report();
  }
}

void TPzQtMediaDevice::Failed() {
  if (FLoad == TLoad::ldFailed || FLoad == TLoad::ldNone)
    return;
  // Remembered here because FWant is cleared below. An invalid file can arrive both as a status
  // and as an error; FLoad is already ldFailed at the second call, so the failure is reported
  // once.
  const bool wasStarted = FWant != TWant::wnStopped;
  FLoad = TLoad::ldFailed;
  FWant = TWant::wnStopped;
  if (FPlayer && FPlayer->playbackState() != QMediaPlayer::StoppedState)
    FPlayer->stop();
  // Last, since the handler may close the device or open another file.
  if (wasStarted)
    Report();
}

void TPzQtMediaDevice::Report() {
  if (OnNotify)
    OnNotify();
}

void TPzQtMediaDevice::Play() {
  if (FLoad != TLoad::ldLoading && FLoad != TLoad::ldReady)
    return;
  // While loading this is only a wish that StatusChanged fulfils. A file that is already loaded
  // starts at once, and that start sets no report.
  FWant = TWant::wnPlaying;
  if (FLoad == TLoad::ldReady)
    FPlayer->play();
}

void TPzQtMediaDevice::Stop() {
  if (FLoad == TLoad::ldNone)
    return;
  FWant = TWant::wnStopped;
  FPendingSeek = -1;
  FReportStart = false;
  if (FLoad == TLoad::ldReady)
    FPlayer->stop();
}

void TPzQtMediaDevice::Pause() {
  if (FWant != TWant::wnPlaying)
    return;
  // A pause during loading keeps StatusChanged from starting the file; Resume sets the wish to
  // play again.
  FWant = TWant::wnPaused;
  if (FLoad == TLoad::ldReady)
    FPlayer->pause();
}

void TPzQtMediaDevice::Resume() {
  if (FLoad != TLoad::ldLoading && FLoad != TLoad::ldReady)
    return;
  FWant = TWant::wnPlaying;
  if (FLoad == TLoad::ldReady)
    FPlayer->play();
}

void TPzQtMediaDevice::Seek(int64_t positionMs) {
  if (FLoad == TLoad::ldReady)
    FPlayer->setPosition(positionMs);
  else if (FLoad == TLoad::ldLoading)
    FPendingSeek = positionMs;
}

void TPzQtMediaDevice::Close() { Release(); }

TMediaMode TPzQtMediaDevice::Mode() const {
  switch (FLoad) {
  case TLoad::ldNone:
  case TLoad::ldFailed:
    return TMediaMode::mpNotReady;
  case TLoad::ldLoading:
    return TMediaMode::mpOpen;
  case TLoad::ldReady:
    break;
  }
  // Media that has run to its end counts as stopped, whatever playback state the player gives.
  if (FPlayer->mediaStatus() == QMediaPlayer::EndOfMedia)
    return TMediaMode::mpStopped;
  switch (FPlayer->playbackState()) {
  case QMediaPlayer::PlayingState:
    return TMediaMode::mpPlaying;
  case QMediaPlayer::PausedState:
    return TMediaMode::mpPaused;
  case QMediaPlayer::StoppedState:
    break;
  }
  return TMediaMode::mpStopped;
}

int64_t TPzQtMediaDevice::Position() const {
  return FLoad == TLoad::ldReady ? FPlayer->position() : 0;
}

int64_t TPzQtMediaDevice::Length() const {
  return FLoad == TLoad::ldReady ? FPlayer->duration() : 0;
}
