// The Qt Multimedia device plays real files to their end without a sound card (GStreamer
// falls back to a fake sink): a 0.3-second WAV, a short MIDI tune, a WAV looped, and a
// broken file that must stay silent.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "uPzMediaPlayer.h"
#include "uPzQtMainThread.h"
#include "uPzQtMediaDevice.h"

namespace {

// Low byte first, as WAV files want it: 22050 is 0x5622 and is written as 0x22, 0x56. Masking
// after the shift also gives the right two bytes for negative samples.
void Put16(QByteArray &b, int v) {
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}
void Put32(QByteArray &b, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.append(char((v >> (8 * i)) & 0xFF));
}
// High byte first, the order that MIDI files use for their lengths.
void Put32BE(QByteArray &b, uint32_t v) {
  for (int i = 3; i >= 0; --i)
    b.append(char((v >> (8 * i)) & 0xFF));
}

/// 0.3 seconds of a 440 Hz tone, 16-bit mono PCM at 22050 Hz.
QByteArray ToneWav() {
  // 22050 * 3 / 10 gives 6615 samples of two bytes, so 13230 bytes of sound. The RIFF size is 36
  // more, 13266, which is the whole file of 13274 bytes less its first eight.
  const int rate = 22050, samples = rate * 3 / 10;
  QByteArray b("RIFF");
  Put32(b, 36 + samples * 2);
  b.append("WAVEfmt ");
  Put32(b, 16);
  Put16(b, 1); // PCM
  Put16(b, 1);
  Put32(b, rate);
  Put32(b, rate * 2);
  Put16(b, 2);
  Put16(b, 16);
  b.append("data");
  Put32(b, samples * 2);
  // A peak of 8000 stays well inside the 16-bit range of 32767, so no sample overflows.
  for (int i = 0; i < samples; ++i)
    Put16(b, int(std::lround(8000 * std::sin(2 * M_PI * 440 * i / rate))));
  return b;
}

/// A format-0 MIDI file: piano, middle C for 48 of 96 ticks a quarter at the default
/// 120 beats a minute (0.25 seconds), then E for as long.
QByteArray TuneMidi() {
  // Each event starts with its waiting time in ticks; 0x30 is the 48 ticks for which a note sounds
  // before it is released.
  const char track[] = {0x00, char(0xC0), 0x00,                    // program 0
                        0x00, char(0x90), 60,   100, 0x30, char(0x80), 60, 0,
                        0x00, char(0x90), 64,   100, 0x30, char(0x80), 64, 0,
                        0x00, char(0xFF), 0x2F, 0x00};             // end of track
  QByteArray b("MThd");
  Put32BE(b, 6);
  // Zero bytes are added one at a time, because a string literal would end at the first of them.
  b.append(char(0)).append(char(0)); // format 0
  b.append(char(0)).append(char(1)); // one track
  b.append(char(0)).append(char(96));
  b.append("MTrk");
  Put32BE(b, sizeof track);
  b.append(track, sizeof track);
  return b;
}

// Lets a real player work on real files under a bare event loop. The services are saved as a whole
// before they are changed and put back in the destructor.
class QtMediaDevice : public ::testing::Test {
protected:
  QtMediaDevice() {
    FSaved = HostServices();
    HostServices().MainThread = &FMainThread;
    TPzQtMediaDevice::Install();
    // The address of an int merely fills the place of a parent window. There is no widget behind
    // it, so it must not be used as one.
    Player.SetParent(reinterpret_cast<THostWidget *>(&FWindow));
    Player.OnFinished = [this](TObject *) { ++Finished; };
  }
  ~QtMediaDevice() override { HostServices() = FSaved; }

  std::string Write(const char *name, const QByteArray &bytes) {
    const QString path = FDir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path.toStdString();
  }
  /// Runs the event loop until pred holds (at most 10 s); answers pred. check runs on
  /// every round.
  bool RunUntil(const std::function<bool()> &pred, const std::function<void()> &check = {}) {
    // The condition is asked once more at the end, so the answer is false after a timeout unless
    // it has just come true.
    QElapsedTimer clock;
    clock.start();
    while (!pred() && clock.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (check)
        check();
    }
    return pred();
  }
  TPzQtMediaDevice &Device() { return *static_cast<TPzQtMediaDevice *>(Player.Device()); }

  // The player is declared after the folder and the main-thread object and is therefore destroyed
  // before them.
  QTemporaryDir FDir;
  TPzQtMainThread FMainThread;
  int FWindow = 0;
  THostServices FSaved;

protected:
  TPzMediaPlayer Player{nullptr};
  int Finished = 0;
};

TEST_F(QtMediaDevice, PlaysAShortWaveToItsEnd) {
  Player.SetSoundFormat(sfWAV);
  // Giving the name also opens the file, so the format has to be set before it.
  Player.SetFilename(Write("0_1.wav", ToneWav()));
  ASSERT_TRUE(Player.isOpen());
  Player.Play();
  ASSERT_TRUE(RunUntil([&] { return Finished > 0; }));
  EXPECT_EQ(Finished, 1);
  EXPECT_NEAR(double(Device().Length()), 300, 25);
  EXPECT_EQ(Device().Mode(), TMediaMode::mpStopped);
  EXPECT_FALSE(Player.isPlaying());
}

TEST_F(QtMediaDevice, PlaysAShortMidiTuneToItsEnd) {
  Player.SetSoundFormat(sfMIDI);
  Player.SetFilename(Write("0_2.mid", TuneMidi()));
  ASSERT_TRUE(Player.isOpen());
  Player.Play();
  // Remembers whether playing was seen in any round; otherwise a tune that reported its end
  // without sounding would pass.
  bool played = false;
  ASSERT_TRUE(RunUntil([&] { return Finished > 0; },
                       [&] { played = played || Device().Mode() == TMediaMode::mpPlaying; }))
      << "MIDI did not play to its end (midiparse and fluiddec with a GM soundfont)";
  EXPECT_TRUE(played);
  EXPECT_NEAR(double(Device().Length()), 500, 50);
  EXPECT_EQ(Device().Mode(), TMediaMode::mpStopped);
}

TEST_F(QtMediaDevice, ALoopPlaysAgainUntilStopped) {
  Player.SetSoundFormat(sfWAV);
  Player.SetFilename(Write("0_3.wav", ToneWav()));
  Player.SetContinue(true);
  Player.Play();
  // The finish is reported after each pass, so two reports prove that the sound began again by
  // itself.
  ASSERT_TRUE(RunUntil([&] { return Finished >= 2; }));
  // Between two passes the device may briefly not be playing, so the test waits before it pauses.
  EXPECT_TRUE(RunUntil([&] { return Device().Mode() == TMediaMode::mpPlaying; }));
  Player.Pause();
  EXPECT_EQ(Device().Mode(), TMediaMode::mpPaused);
  Player.Resume();
  EXPECT_EQ(Device().Mode(), TMediaMode::mpPlaying);
  Player.Stop();
  EXPECT_EQ(Device().Mode(), TMediaMode::mpStopped);
  EXPECT_FALSE(Player.isPlaying());
}

TEST_F(QtMediaDevice, ABrokenFileStaysSilentAndNeverReportsPlaying) {
  // The 44 bytes are the header without any sound, and plain words go in front of it, so the file
  // does not even begin like a WAV.
  QByteArray broken = ToneWav().left(44);
  broken.replace(0, 4, "RIFX");
  Player.SetSoundFormat(sfWAV);
  Player.SetFilename(Write("0_4.wav", "not a sound at all, just words " + broken));
  Player.SetContinue(true);
  Player.Play();
  bool everPlaying = false;
  // The failure arrives through the event loop some time after Play, so the test waits for it and
  // watches for playing in every round.
  EXPECT_TRUE(RunUntil([&] { return Device().Mode() == TMediaMode::mpNotReady; }, [&] {
    everPlaying = everPlaying || Player.isPlaying() || Device().Mode() == TMediaMode::mpPlaying;
  }));
  EXPECT_FALSE(everPlaying);
  EXPECT_FALSE(Player.isOpen());
  Player.Play();
  EXPECT_FALSE(Player.isPlaying());
  EXPECT_EQ(Finished, 0);
}

} // namespace

int main(int argc, char **argv) {
  // The tests make no widgets, so the application object without a user interface is enough for
  // the event loop.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
