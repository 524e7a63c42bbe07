// The sounds of a game, taken from the project's sound slots.
#include <gtest/gtest.h>

#include "SoundTestHelpers.h"
#include "uJigsawProject.h"
#include "uPzSoundEngine.h"

namespace {

using namespace SoundTest;

// Builds a project in memory, lets PzSetUpGameSounds turn its sound slots into sound events, and
// checks what arrives in the collection. A test stores sounds under IDs with AddProjectSound,
// points slots at those IDs with Assign, runs the set-up, then compares the outcome through
// Events. Services comes first among the members so that it is destroyed last, after the
// collection whose players use the fake devices and the temporary folder.
class GameSounds : public ::testing::Test {
protected:
  /// A sound entry with the given ID, bytes and format code.
  void AddProjectSound(uint32_t id, const std::string &bytes, uint8_t format) {
    auto sound = std::make_unique<TWaveData>();
    sound->ID = id;
    sound->Data.Bytes().assign(bytes.begin(), bytes.end());
    // Leaves the stream at its end, so a set-up that copied from the current position would
    // deliver no bytes and the data checks would fail.
    sound->Data.SetPosition(int64_t(bytes.size()));
    Project.Sounds.push_back(std::move(sound));
    Project.SoundFormats.Add(id, format);
  }
  // No test stores a sound under 999, so the events expected below come from the first ID of a
  // slot.
  void Assign(int slot, uint32_t soundID) { Project.SoundEvents.at(size_t(slot))->SoundIDs = {soundID, 999}; }

  /// Event IDs of the items in order, each with its data.
  std::vector<std::pair<int, std::string>> Events() const {
    std::vector<std::pair<int, std::string>> events;
    for (int i = 0; i < Sounds.Count(); ++i) {
      const auto &bytes = Sounds.Items(i)->Data().Bytes();
      events.emplace_back(Sounds.Items(i)->EventID, std::string(bytes.begin(), bytes.end()));
    }
    return events;
  }

  TSoundServices Services;
  TJigsawProject2 Project{nullptr};
  TPzSoundEventCollection Sounds;
  int32_t MusicEvent = -1;
};

TEST_F(GameSounds, EachUsedSlotFeedsItsEvent) {
  const struct {
    int Slot;
    int Event;
  } table[] = {{0, 1}, {3, 104}, {5, 106}, {6, 107}, {7, 102}, {8, 101}, {9, 100}};
  for (const auto &row : table) {
    SCOPED_TRACE(row.Slot);
    // Empties the project for each row; otherwise the slots of earlier rows would add their events
    // to the one expected here.
    Project.Sounds.clear();
    Project.SoundFormats.Clear();
    Project.ResetSoundEvents();
    AddProjectSound(40 + uint32_t(row.Slot), "sound", 1);
    Assign(row.Slot, 40 + uint32_t(row.Slot));
    PzSetUpGameSounds(Sounds, Project, MusicEvent);
    EXPECT_EQ(Events(), (std::vector<std::pair<int, std::string>>{{row.Event, "sound"}}));
  }
}

TEST_F(GameSounds, UnusedSlotsFeedNothing) {
  AddProjectSound(7, "sound", 1);
  for (int slot : {1, 2, 4})
    Assign(slot, 7);
  PzSetUpGameSounds(Sounds, Project, MusicEvent);
  EXPECT_EQ(Sounds.Count(), 0);
  EXPECT_EQ(MusicEvent, -1);
}

TEST_F(GameSounds, TwoSlotsNamingOneSoundRegisterBothEvents) {
  AddProjectSound(5, "click", 1);
  AddProjectSound(6, "tune", 2);
  Assign(9, 5);
  Assign(7, 5);
  Assign(0, 6);
  PzSetUpGameSounds(Sounds, Project, MusicEvent);
  // Items do not follow slot numbers: slot 9 comes first, then 7, then 0, so the events read 100,
  // 102, 1.
  EXPECT_EQ(Events(), (std::vector<std::pair<int, std::string>>{
                          {pzsePickUp, "click"}, {pzseSnap, "click"}, {pzseMusic, "tune"}}));
  EXPECT_EQ(Sounds.Find(pzseMusic)->SoundFormat, pzsfMIDI);
  EXPECT_EQ(MusicEvent, pzseMusic);

  // Both events play, each from a file of its own.
  Sounds.SetOwnerControl(FakeOwnerWindow());
  Sounds.PrepareAll();
  Sounds.Play(pzsePickUp, pzsmOnce);
  Sounds.Play(pzseSnap, pzsmOnce);
  // The music has not played, so it has no player yet.
  ASSERT_EQ(Services.Devices.size(), 2u);
  EXPECT_EQ(Sounds.Find(pzseMusic)->MediaPlayer(), nullptr);
  EXPECT_NE(Services.Devices[0]->FileName, Services.Devices[1]->FileName);
  EXPECT_EQ(Services.Devices[0]->Bytes, "click");
  EXPECT_EQ(Services.Devices[1]->Bytes, "click");
  EXPECT_EQ(Services.Devices[0]->Plays + Services.Devices[1]->Plays, 2);
}

TEST_F(GameSounds, ASlotTakesTheLastSoundWithItsIDAndTheFirstFormat) {
  AddProjectSound(8, "old", 4);
  AddProjectSound(8, "new", 1);
  Assign(6, 8);
  PzSetUpGameSounds(Sounds, Project, MusicEvent);
  // The two lookups differ for a repeated ID: the data comes from the second entry, "new", while
  // the format comes from the first code, 4, which gives MP3.
  EXPECT_EQ(Events(), (std::vector<std::pair<int, std::string>>{{pzseFinished, "new"}}));
  EXPECT_EQ(Sounds.Items(0)->SoundFormat, pzsfMP3);
}

TEST_F(GameSounds, SetUpReplacesTheSoundsOfTheLastGame) {
  AddProjectSound(1, "a", 1);
  Assign(8, 1);
  PzSetUpGameSounds(Sounds, Project, MusicEvent);
  Project.ResetSoundEvents();
  Assign(5, 1);
  PzSetUpGameSounds(Sounds, Project, MusicEvent);
  EXPECT_EQ(Events(), (std::vector<std::pair<int, std::string>>{{pzseTimeOut, "a"}}));
}

TEST_F(GameSounds, SoundsTheGameCannotPlayAreLeftOut) {
  AddProjectSound(3, "no format", 0);
  AddProjectSound(4, "odd code", 9);
  AddProjectSound(5, "fine", 1);
  Assign(0, 3);
  Assign(6, 4);
  Assign(5, 12345); // no such sound
  Project.SoundEvents.at(3)->SoundIDs.clear();
  Assign(9, 5);
  // Cuts the list to slots 0 to 8, so the good sound just assigned to slot 9 is lost and the
  // set-up has to cope with a short list.
  Project.SoundEvents.resize(9); // slot 9 missing altogether
  EXPECT_NO_THROW(PzSetUpGameSounds(Sounds, Project, MusicEvent));
  EXPECT_EQ(Sounds.Count(), 0);
  // Slot 0 does name a stored sound, but its format code 0 keeps it out, so no music event is
  // reported either.
  EXPECT_EQ(MusicEvent, -1);
}

} // namespace
