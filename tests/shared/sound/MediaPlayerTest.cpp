// The media player wrapper: opening only what the device can load, looping at the end of
// the media, and the loop watch for devices that stop at the end without saying so.
#include <gtest/gtest.h>

#include <fstream>

#include "SoundTestHelpers.h"
#include "uPzMediaPlayer.h"

namespace {

using namespace SoundTest;

// Drives the player through a fake device and reads the device's counters, position and mode to
// see what the player asked of it. Start is the usual way in: it sets the format, writes and opens
// a file, chooses looping and plays. A test then moves the fake along with Advance, Finish or
// StallAtEnd and checks how the player reacts. Services precedes Player so that it outlives the
// player and its device.
class MediaPlayer : public ::testing::Test {
protected:
  MediaPlayer() { Player.SetParent(FakeOwnerWindow()); }

  std::string WriteFile(const std::string &name, const std::string &bytes) {
    const std::string path = Services.Shell.Folder + name;
    // The unnamed stream is closed at the end of this statement, so the bytes are written out
    // before a player opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  /// Opens a file of the format and starts it.
  TFakeMediaDevice &Start(TSoundFormat format, bool loop) {
    Player.SetSoundFormat(format);
    Player.SetFilename(WriteFile("tune", "notes"));
    Player.SetContinue(loop);
    Player.Play();
    return *dynamic_cast<TFakeMediaDevice *>(Player.Device());
  }

  TSoundServices Services;
  TPzMediaPlayer Player{nullptr};
  int Finished = 0;
};

TEST_F(MediaPlayer, OpensOnlyAFileThatExistsAndLoadsUnderAParent) {
  Player.SetFilename(Services.Shell.Folder + "missing.wav");
  EXPECT_EQ(Player.Device(), nullptr);
  EXPECT_FALSE(Player.isOpen());

  Player.SetFilename(WriteFile("bad.wav", "BAD"));
  EXPECT_FALSE(Player.isOpen());
  // The failed file did leave a device behind, so Play must stop in the player; a request that
  // reached the device would count in PlaysWithoutMedia.
  Player.Play();
  EXPECT_FALSE(Player.isPlaying());
  EXPECT_EQ(dynamic_cast<TFakeMediaDevice *>(Player.Device())->PlaysWithoutMedia, 0);

  TPzMediaPlayer orphan(nullptr); // no parent window
  orphan.SetFilename(WriteFile("good.wav", "RIFF"));
  EXPECT_FALSE(orphan.isOpen());

  Player.SetFilename(WriteFile("good.wav", "RIFF"));
  EXPECT_TRUE(Player.isOpen());
  Player.Close();
  EXPECT_FALSE(Player.isOpen());
}

TEST_F(MediaPlayer, PlayStartsFromTheBeginning) {
  TFakeMediaDevice &device = Start(sfMP3, false);
  device.Advance(700);
  Player.Play();
  // The fake's Play leaves the position alone, so 0 instead of 700 shows that the player itself
  // rewinds.
  EXPECT_EQ(device.Position(), 0);
  EXPECT_EQ(device.Plays, 2);
  EXPECT_TRUE(Player.isPlaying());
}

TEST_F(MediaPlayer, ContinuePlaysAgainAtTheEndAndReportsEachEnd) {
  Player.OnFinished = [&](TObject *sender) {
    EXPECT_EQ(sender, &Player);
    ++Finished;
  };
  TFakeMediaDevice &device = Start(sfWAV, true);
  device.Finish();
  device.Finish();
  // One start and two repeats make 3 plays.
  EXPECT_EQ(device.Plays, 3);
  EXPECT_TRUE(Player.isPlaying());
  EXPECT_EQ(Finished, 2);

  Player.SetContinue(false);
  device.Finish();
  EXPECT_EQ(device.Plays, 3);
  EXPECT_FALSE(Player.isPlaying());
  EXPECT_EQ(Finished, 3);
}

TEST_F(MediaPlayer, AStoppedLoopIsNotRestartedByALateEndReport) {
  TFakeMediaDevice &device = Start(sfMIDI, true);
  Player.Stop();
  device.Finish();
  EXPECT_EQ(device.Plays, 1);
  EXPECT_FALSE(Player.isPlaying());
}

TEST_F(MediaPlayer, PositionAndLengthAreTheDevicesExceptForWave) {
  TFakeMediaDevice &device = Start(sfMIDI, false);
  device.Advance(250);
  EXPECT_EQ(Player.Position(), 250);
  EXPECT_EQ(Player.Length(), TFakeMediaDevice::kLength);
  Player.SetSoundFormat(sfWAV);
  EXPECT_EQ(Player.Position(), 0);
  EXPECT_EQ(Player.Length(), 0);
}

TEST_F(MediaPlayer, LoopWatchRestartsMusicThatStoppedSilentlyAtItsEnd) {
  struct Case {
    TSoundFormat Format;
    bool Loop;
    int Restarts;
  } cases[] = {{sfMIDI, true, 1}, {sfMP3, true, 1}, {sfWMA, true, 1},
               {sfWAV, true, 0}, {sfMIDI, false, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.Format) * 10 + c.Loop);
    TFakeMediaDevice &device = Start(c.Format, c.Loop);
    // Stop comes first because it sets the fake's position to 0; in the other order the device
    // would no longer stand at its end.
    device.Stop(); // the device stopped at the end without a report
    device.StallAtEnd();
    const int plays = device.Plays;
    Player.LoopWatch();
    EXPECT_EQ(device.Plays - plays, c.Restarts);
    // A restarted device is back at 0; one that was left alone still stands at 1000.
    EXPECT_EQ(device.Position(), c.Restarts ? 0 : TFakeMediaDevice::kLength);
    Player.Close();
  }
}

TEST_F(MediaPlayer, LoopWatchLetsADeviceStillPlayingGoOnFromTheStart) {
  TFakeMediaDevice &device = Start(sfMIDI, true);
  device.StallAtEnd(); // at the end, still in playing mode
  Player.LoopWatch();
  // Rewinding is enough here: a further Play would raise Plays to 2.
  EXPECT_EQ(device.Seeks, 1);
  EXPECT_EQ(device.Position(), 0);
  EXPECT_EQ(device.Mode(), TMediaMode::mpPlaying);
  EXPECT_EQ(device.Plays, 1);
  EXPECT_TRUE(Player.isPlaying());
}

TEST_F(MediaPlayer, LoopWatchTicksOnTheMainThreadWhileLooping) {
  TFakeMediaDevice &device = Start(sfMIDI, true);
  device.Stop();
  device.StallAtEnd();
  // Nothing calls LoopWatch here and the fake reports no end, so the second play has to come from
  // work run on the main thread, within five seconds.
  EXPECT_TRUE(Services.MainThread.RunUntil([&] { return device.Plays == 2; },
                                           std::chrono::seconds(5)));
}

} // namespace
