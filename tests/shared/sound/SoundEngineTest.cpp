// Sound events: one item per event, playing looped or once, following pause, resume and
// the sound switch, and leaving no temporary files behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>
#include <regex>

#include "SoundTestHelpers.h"
#include "uPzMediaPlayer.h"
#include "uPzSoundEngine.h"

namespace {

using namespace SoundTest;

// Checks the sound event collection against fake devices and a temporary folder: what it stores
// per event, which files it writes and how play, pause, stop and the sound switch reach the
// device. A sound goes through stages: AddSound stores it, Prepare writes its bytes to a file, and
// opening its player loads that file. AddPrepared runs all three at once, while tests of the
// stages call them singly. Services is declared before Sounds so that the items are destroyed
// first, while the fake services are still installed.
TMemoryStream Bytes(const std::string &text) {
  return TMemoryStream(std::vector<uint8_t>(text.begin(), text.end()));
}

class SoundEngine : public ::testing::Test {
protected:
  // Play asserts an owner control, so the fixture sets one for every test; one test takes it away
  // again.
  SoundEngine() { Sounds.SetOwnerControl(FakeOwnerWindow()); }

  /// Adds a sound with the given bytes, prepares it and opens its player, as its first
  /// play does.
  TFakeMediaDevice &AddPrepared(uint16_t eventID, const std::string &bytes,
                                TPzSoundFormat format = pzsfWAV) {
    TMemoryStream data = Bytes(bytes);
    Sounds.AddSound(eventID, data, format);
    Sounds.Find(eventID)->Prepare();
    Sounds.Find(eventID)->OpenPlayer();
    return Device(eventID);
  }
  TFakeMediaDevice &Device(uint16_t eventID) {
    // Works once the player has been made; before that MediaPlayer() is null and this would
    // dereference it.
    return *dynamic_cast<TFakeMediaDevice *>(Sounds.Find(eventID)->MediaPlayer()->Device());
  }

  TSoundServices Services;
  TPzSoundEventCollection Sounds;
};

TEST_F(SoundEngine, AddingAnEventThatExistsKeepsTheFirstItem) {
  TMemoryStream first = Bytes("first"), second = Bytes("second");
  first.SetPosition(3); // the whole stream is copied, whatever its position
  Sounds.AddSound(pzseSnap, first, pzsfWAV);
  Sounds.AddSound(pzseSnap, second, pzsfMP3);
  ASSERT_EQ(Sounds.Count(), 1);
  TPzSoundEventItem *item = Sounds.Items(0);
  // Format and data must both be the first ones; a mix would hand the player bytes of another
  // kind.
  EXPECT_EQ(item->SoundFormat, pzsfWAV);
  EXPECT_EQ(std::string(item->Data().Bytes().begin(), item->Data().Bytes().end()), "first");
}

TEST_F(SoundEngine, UnknownFormatFailsItsAssertion) {
  TMemoryStream data = Bytes("x");
  try {
    Sounds.AddSound(pzseSnap, data, pzsfUnknown);
    FAIL() << "no assertion";
  } catch (const EAssertionFailed &e) {
    EXPECT_EQ(e.Message(), "Unknown media format");
    EXPECT_EQ(e.Unit(), "Shared\\Sound\\uPzSoundEngine");
  }
  // A refused sound must leave no half-made item behind.
  EXPECT_EQ(Sounds.Count(), 0);
}

TEST_F(SoundEngine, PlayingWithoutOwnerControlFailsItsAssertion) {
  AddPrepared(pzseSnap, "wave");
  // The player is already open here, so having one does not spare Play the owner check.
  Sounds.SetOwnerControl(nullptr);
  try {
    Sounds.Play(pzseSnap, pzsmOnce);
    FAIL() << "no assertion";
  } catch (const EAssertionFailed &e) {
    EXPECT_EQ(e.Message(), "Sound Engine Owner Control not defined");
  }
}

TEST_F(SoundEngine, PreparingWritesEachFormatToAFileOfItsKind) {
  struct Case {
    TPzSoundFormat Format;
    TSoundFormat Player;
    const char *Extension;
  } cases[] = {{pzsfWAV, sfWAV, "wav"}, {pzsfMIDI, sfMIDI, "mid"}, {pzsfWMA, sfWMA, "wma"},
               {pzsfMP3, sfMP3, "mp3"}};
  uint16_t event = 100;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Extension);
    TFakeMediaDevice &device = AddPrepared(event, std::string("data of ") + c.Extension, c.Format);
    TPzSoundEventItem *item = Sounds.Find(event);
    EXPECT_TRUE(item->Prepared());
    EXPECT_EQ(item->MediaPlayer()->SoundFormat(), c.Player);
    EXPECT_TRUE(item->MediaPlayer()->isOpen());
    // The folder goes into the pattern as plain text, so each character with a meaning in a
    // regular expression gets a backslash; $& stands for the matched character. After the folder
    // come 0_, one to five digits, a dot and the extension, as in 0_417.wav.
    const std::regex name(std::regex_replace(Services.Shell.Folder, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&") +
                          "0_[0-9]{1,5}\\." + c.Extension);
    EXPECT_TRUE(std::regex_match(device.FileName, name)) << device.FileName;
    EXPECT_EQ(device.Bytes, std::string("data of ") + c.Extension);
    ++event;
  }
}

TEST_F(SoundEngine, ClearingTheItemsDeletesTheirTemporaryFiles) {
  // The names are copied because Clear destroys the players, and the devices that hold these
  // strings go with them.
  const std::string wav = AddPrepared(pzsePickUp, "pick").FileName;
  const std::string mid = AddPrepared(pzseMusic, "music", pzsfMIDI).FileName;
  ASSERT_TRUE(std::filesystem::exists(wav));
  ASSERT_TRUE(std::filesystem::exists(mid));
  // Clear has to delete a file even while its sound is looping.
  Sounds.Play(pzseMusic, pzsmLoop);
  Sounds.Clear();
  EXPECT_FALSE(std::filesystem::exists(wav));
  EXPECT_FALSE(std::filesystem::exists(mid));
  EXPECT_TRUE(std::filesystem::is_empty(Services.Shell.Folder));
}

TEST_F(SoundEngine, ModeMinusOneLoopsAndAnyOtherPlaysOnce) {
  TFakeMediaDevice &music = AddPrepared(pzseMusic, "music");
  TFakeMediaDevice &snap = AddPrepared(pzseSnap, "snap");
  Sounds.Play(pzseMusic, pzsmLoop);
  Sounds.Play(pzseSnap, pzsmOnce);
  EXPECT_TRUE(Sounds.Find(pzseMusic)->Looping());
  EXPECT_FALSE(Sounds.Find(pzseSnap)->Looping());
  EXPECT_TRUE(Sounds.Find(pzseMusic)->MediaPlayer()->isPlaying());

  music.Finish();
  snap.Finish();
  // Both devices reported their end; the loop started over, making 1 + 1 plays, and the effect
  // stayed at 1.
  EXPECT_EQ(music.Plays, 2);
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_EQ(snap.Plays, 1);
  EXPECT_FALSE(snap.IsPlaying());
}

TEST_F(SoundEngine, PauseHoldsTheMusicButNotAOneShotEffect) {
  TFakeMediaDevice &music = AddPrepared(pzseMusic, "music");
  TFakeMediaDevice &effect = AddPrepared(pzseFinished, "tada");
  Sounds.Play(pzseMusic, pzsmLoop);
  Sounds.Play(pzseFinished, pzsmOnce);
  music.Advance(400);
  effect.Advance(300);

  Sounds.PauseAll();
  EXPECT_EQ(music.Mode(), TMediaMode::mpPaused);
  EXPECT_EQ(effect.Mode(), TMediaMode::mpPlaying);

  Sounds.ResumeAll();
  EXPECT_EQ(music.Mode(), TMediaMode::mpPlaying);
  EXPECT_EQ(music.Position(), 400); // goes on where it was held
  // The fake counts Play and Resume apart, so 1 proves the music was not started anew.
  EXPECT_EQ(music.Plays, 1);
  EXPECT_EQ(effect.Position(), 300);
}

TEST_F(SoundEngine, SoundOffStopsTheMusicAndOnStartsItAgainFromTheBeginning) {
  TFakeMediaDevice &music = AddPrepared(pzseMusic, "music");
  Sounds.Play(pzseMusic, pzsmLoop);
  music.Advance(600);

  Sounds.SetEnabled(false);
  EXPECT_EQ(music.Mode(), TMediaMode::mpStopped);
  EXPECT_FALSE(Sounds.Find(pzseMusic)->Looping());
  Sounds.Play(pzseMusic, pzsmLoop); // switched off: silent
  EXPECT_EQ(music.Plays, 1);
  music.Finish(); // a late end report does not bring it back
  EXPECT_EQ(music.Plays, 1);

  // Switching on resumes only looping sounds; the music is no longer one of them, and the
  // application plays it again, from the start.
  Sounds.SetEnabled(true);
  EXPECT_EQ(music.Resumes, 0);
  Sounds.Play(pzseMusic, pzsmLoop);
  EXPECT_EQ(music.Plays, 2);
  // The late Finish had left the fake at 1000, so 0 shows a rewind.
  EXPECT_EQ(music.Position(), 0);
  EXPECT_TRUE(Sounds.Find(pzseMusic)->Looping());
}

TEST_F(SoundEngine, StopAllEndsOnlyTheLoopingSounds) {
  TFakeMediaDevice &music = AddPrepared(pzseMusic, "music");
  TFakeMediaDevice &effect = AddPrepared(pzsePreview, "swish");
  Sounds.Play(pzseMusic, pzsmLoop);
  Sounds.Play(pzsePreview, pzsmOnce);
  Sounds.StopAll();
  EXPECT_EQ(music.Mode(), TMediaMode::mpStopped);
  EXPECT_FALSE(Sounds.Find(pzseMusic)->Looping());
  // With Continue off, an end report that arrives after the stop cannot start the music again.
  EXPECT_FALSE(Sounds.Find(pzseMusic)->MediaPlayer()->Continue());
  EXPECT_EQ(effect.Mode(), TMediaMode::mpPlaying);
}

TEST_F(SoundEngine, UnpreparedItemsDoNotPlay) {
  TMemoryStream data = Bytes("late");
  Sounds.AddSound(pzseRotate, data, pzsfWAV);
  Sounds.Play(pzseRotate, pzsmOnce);
  // Play on an item that was not prepared is quietly ignored: no assertion, no player and no
  // device.
  EXPECT_EQ(Sounds.Find(pzseRotate)->MediaPlayer(), nullptr);
  EXPECT_TRUE(Services.Devices.empty());
}

TEST_F(SoundEngine, ASoundThatFailsToLoadStaysSilent) {
  TFakeMediaDevice &device = AddPrepared(pzseMusic, "BAD data");
  TPzMediaPlayer *player = Sounds.Find(pzseMusic)->MediaPlayer();
  EXPECT_FALSE(player->isOpen());
  Sounds.Play(pzseMusic, pzsmLoop);
  Sounds.ResumeAll();
  EXPECT_FALSE(player->isPlaying());
  // PlaysWithoutMedia is in the sum so that even a play request the device would have ignored
  // counts as a failure.
  EXPECT_EQ(device.Plays + device.PlaysWithoutMedia + device.Resumes, 0);
}

TEST_F(SoundEngine, PreparingWritesTheFilesAndEachSoundOpensItsPlayerWhenItFirstPlays) {
  const uint16_t events[] = {pzseMusic, pzsePickUp, pzseSnap};
  for (uint16_t event : events) {
    // The text carries the event number, so the bytes a device loads tell which item's file it was
    // given: "sound 102" for the snap, "sound 1" for the music.
    TMemoryStream data = Bytes("sound " + std::to_string(event));
    Sounds.AddSound(event, data, event == pzseMusic ? pzsfMIDI : pzsfWAV);
  }
  Sounds.PrepareAll();
  EXPECT_TRUE(Services.Devices.empty()) << "no player is opened before its sound plays";
  for (uint16_t event : events) {
    EXPECT_TRUE(Sounds.Find(event)->Prepared());
    EXPECT_EQ(Sounds.Find(event)->MediaPlayer(), nullptr);
  }
  // Counts the entries of the folder, one file per item.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Services.Shell.Folder),
                          std::filesystem::directory_iterator()),
            3);
  // Pausing, resuming and stopping sounds that never played opens nothing either.
  Sounds.PauseAll();
  Sounds.ResumeAll();
  Sounds.StopAll();
  EXPECT_TRUE(Services.Devices.empty());

  Sounds.Play(pzseSnap, pzsmOnce);
  ASSERT_EQ(Services.Devices.size(), 1u);
  TFakeMediaDevice &snap = *Services.Devices[0];
  EXPECT_EQ(&snap, &Device(pzseSnap));
  EXPECT_EQ(snap.Bytes, "sound 102");
  EXPECT_EQ(snap.Plays, 1);
  EXPECT_TRUE(Sounds.Find(pzseSnap)->MediaPlayer()->isOpen());
  EXPECT_EQ(Sounds.Find(pzseMusic)->MediaPlayer(), nullptr);

  Sounds.Play(pzseSnap, pzsmOnce);
  Sounds.Play(pzseMusic, pzsmLoop);
  ASSERT_EQ(Services.Devices.size(), 2u) << "a player is opened once";
  // The second play reuses the open device: one open, two plays.
  EXPECT_EQ(snap.Opens, 1);
  EXPECT_EQ(snap.Plays, 2);
  EXPECT_EQ(Device(pzseMusic).Bytes, "sound 1");
  EXPECT_TRUE(Sounds.Find(pzseMusic)->Looping());
  EXPECT_EQ(Sounds.Find(pzsePickUp)->MediaPlayer(), nullptr);
}

TEST_F(SoundEngine, APlayerThatCannotBeMadeSilencesOnlyItsOwnSound) {
  for (uint16_t event : {pzseMusic, pzsePickUp, pzseRotate}) {
    TMemoryStream data = Bytes("sound");
    Sounds.AddSound(event, data, pzsfWAV);
  }
  int made = 0;
  std::vector<TFakeMediaDevice *> devices;
  // Takes the place of the maker installed by Services, so Services.Devices stays empty and the
  // successful devices are kept here. The second request throws; as players are made at first
  // play, that is the pick-up sound, and devices ends up with the music at 0 and the rotate sound
  // at 1.
  HostServices().CreateMediaDevice = [&]() -> IMediaDevice * {
    if (++made == 2)
      throw std::runtime_error("no audio device");
    devices.push_back(new TFakeMediaDevice);
    return devices.back();
  };
  EXPECT_NO_THROW(Sounds.PrepareAll());
  EXPECT_EQ(made, 0);
  EXPECT_NO_THROW(Sounds.Play(pzseMusic, pzsmLoop));
  EXPECT_NO_THROW(Sounds.Play(pzsePickUp, pzsmOnce));
  EXPECT_NO_THROW(Sounds.Play(pzseRotate, pzsmOnce));
  EXPECT_EQ(made, 3);
  EXPECT_EQ(Sounds.Find(pzsePickUp)->MediaPlayer(), nullptr);
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0]->Mode(), TMediaMode::mpPlaying);
  EXPECT_EQ(devices[1]->Mode(), TMediaMode::mpPlaying);
  // The failed sound is not tried again at every play.
  Sounds.Play(pzsePickUp, pzsmOnce);
  // A retry would have made this 4, so the failure has to be remembered.
  EXPECT_EQ(made, 3);
  EXPECT_EQ(Sounds.Find(pzsePickUp)->MediaPlayer(), nullptr);
}

TEST_F(SoundEngine, ATemporaryFileThatCannotBeWrittenLeavesTheItemSilent) {
  // This folder does not exist, and the change has to come before PrepareAll, which is when the
  // files are written.
  Services.Shell.Folder = "/nonexistent/pieceworks/";
  TMemoryStream data = Bytes("music");
  Sounds.AddSound(pzseMusic, data, pzsfWAV);
  Sounds.PrepareAll();
  EXPECT_EQ(Services.Dialogs.Messages, std::vector<std::string>{"Error creating temporary file"});
  TPzSoundEventItem *item = Sounds.Find(pzseMusic);
  // The item counts as prepared although its file failed.
  EXPECT_TRUE(item->Prepared());
  Sounds.Play(pzseMusic, pzsmLoop);
  EXPECT_FALSE(item->MediaPlayer()->isPlaying());
  // Whatever devices were made, none may have been asked to open or play, since there is no file
  // to load.
  for (TFakeMediaDevice *device : Services.Devices)
    EXPECT_EQ(device->Opens + device->Plays + device->PlaysWithoutMedia, 0);
}

} // namespace
