/*
 * Turns the sounds of a project into events that can be played. PzSetUpGameSounds copies sound
 * data into the items of a collection, PrepareAll writes the items to temporary files, and Play
 * opens a media player on such a file when its event is first heard. Play passes over unprepared
 * items, so the calls have to come in that order. The looping flag of an item links Play with
 * PauseAll, ResumeAll and StopAll, which touch only items that have it set.
 */
#include "uPzSoundEngine.h"

#include <utility>

#include "uJigsawProject.h"
#include "uPzMediaPlayer.h"
#include "uPzTemporaryFiles.h"

namespace {
constexpr const char *kUnit = "Shared\\Sound\\uPzSoundEngine";

// Follows the order of TPzSoundFormat, with WMA before MP3; the player's TSoundFormat has these
// two the other way round.
constexpr std::string_view kFormatNames[] = {"pzsfUnknown", "pzsfWAV", "pzsfMIDI", "pzsfWMA",
                                             "pzsfMP3"};

const bool kRegistered = (RegisterClass(TPzSoundEventItem::StaticClassInfo()), true);

/// Which project sound slot feeds which sound event, in the order they are added.
struct TSlotEvent {
  int32_t Slot;
  uint16_t EventID;
};
constexpr TSlotEvent kSlotEvents[] = {
    {0, pzseMusic},  {9, pzsePickUp},   {8, pzseRotate},  {7, pzseSnap},
    {5, pzseTimeOut}, {6, pzseFinished}, {3, pzsePreview},
};
} // namespace

// ---- TPzSoundEventItem ----

TPzSoundEventItem::TPzSoundEventItem() : FTemporaryFiles(std::make_unique<TPzTemporaryFiles>()) {}

TPzSoundEventItem::~TPzSoundEventItem() {
  // The player lets go of the file before it is deleted.
  if (FMediaPlayer) {
    FMediaPlayer->Stop();
    FMediaPlayer->Close();
    FMediaPlayer.reset();
  }
  FTemporaryFiles->Purge();
}

const TPzClassInfo &TPzSoundEventItem::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzSoundEventItem, TCollectionItem>(
      "TPzSoundEventItem", {PzInteger<&TPzSoundEventItem::EventID, &TPzSoundEventItem::EventID>("EventID"),
                            PzEnum<&TPzSoundEventItem::SoundFormat, &TPzSoundEventItem::SoundFormat>(
                                "SoundFormat", kFormatNames)});
  return info;
}

void TPzSoundEventItem::Prepare() {
  if (FPrepared)
    return;
  FData.SetPosition(0);
  // Without a file (the error box has been shown) the item stays silent.
  FFileName = FTemporaryFiles->WriteTempFile(PzSoundExtension(SoundFormat), FData.Memory(),
                                             size_t(FData.Size()));
  // Set even when WriteTempFile gave an empty name, so a failed write is not tried again and its
  // error box does not come back for this item. Only an exception leaves the flag false.
  FPrepared = true;
}

TPzMediaPlayer *TPzSoundEventItem::OpenPlayer() {
  // A player made earlier is reused; an unprepared item, or one whose player failed before,
  // answers null.
  if (FMediaPlayer || !FPrepared || FPlayerFailed)
    return FMediaPlayer.get();
  try {
    auto *sounds = dynamic_cast<TPzSoundEventCollection *>(Collection());
    auto player = std::make_unique<TPzMediaPlayer>(nullptr);
    // An item outside a sound collection gets no parent window, and without one the player does
    // not open the file.
    player->SetParent(sounds ? sounds->OwnerControl() : nullptr);
    player->SetSoundFormat(PzPlayerFormat(SoundFormat));
    // Setting the name opens an existing file at once, so the parent and the format have to be in
    // place before it.
    player->SetFilename(FFileName);
    // Handed over only when the whole setup went through; after an exception the local player is
    // destroyed and FMediaPlayer stays null.
    FMediaPlayer = std::move(player);
  } catch (...) {
    // A sound the host cannot play leaves this item silent, not the game broken.
    FPlayerFailed = true;
  }
  return FMediaPlayer.get();
}

// ---- TPzSoundEventCollection ----

TPzSoundEventCollection::TPzSoundEventCollection()
    : TCollection(TPzSoundEventItem::StaticClassInfo()) {}

const TPzClassInfo &TPzSoundEventCollection::StaticClassInfo() {
  static const TPzClassInfo info = [] {
    TPzClassInfo i = PzClassInfo<TPzSoundEventCollection, TCollection>("TPzSoundEventCollection");
    i.Create = nullptr;
    return i;
  }();
  return info;
}

TPzSoundEventItem *TPzSoundEventCollection::Items(int index) const {
  // The unchecked cast relies on the constructor, which gives TPzSoundEventItem as the item class.
  return static_cast<TPzSoundEventItem *>(TCollection::Items(index));
}

TPzSoundEventItem *TPzSoundEventCollection::Find(int32_t eventID) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->EventID == eventID)
      return Items(i);
  return nullptr;
}

void TPzSoundEventCollection::SetEnabled(bool on) {
  // Stored first because both calls below read it: ResumeAll returns at once while it is false,
  // and PauseAll then stops loops instead of pausing them. A loop stopped this way loses its
  // looping flag, so enabling does not restart it; that takes a new Play.
  FEnabled = on;
  if (on)
    ResumeAll();
  else
    PauseAll();
}

void TPzSoundEventCollection::AddSound(uint16_t eventID, TStream &stream, TPzSoundFormat format) {
  // The first sound added for an event wins; a later one is dropped before its format is checked
  // or its stream read.
  if (Find(eventID))
    return;
  // Checked before Add, so a refused format leaves no half-filled item in the collection.
  PzAssert(PzSoundFormatOfCode(format) != pzsfUnknown, "Unknown media format", kUnit);
  auto *item = static_cast<TPzSoundEventItem *>(Add());
  item->EventID = eventID;
  item->SoundFormat = format;
  item->Data().CopyFrom(stream, 0);
}

void TPzSoundEventCollection::PrepareAll() {
  // The try encloses the whole loop: items after a failing one stay unprepared, and Play skips
  // them.
  try {
    for (int i = 0; i < Count(); ++i)
      Items(i)->Prepare();
  } catch (...) {
    // A sound that cannot be prepared leaves the rest of the game silent, not broken.
  }
}

void TPzSoundEventCollection::Play(int32_t eventID, int32_t mode) {
  // Comes before the test of FEnabled, so a missing owner control is reported even while sound is
  // off.
  PzAssert(FOwnerControl != nullptr, "Sound Engine Owner Control not defined", kUnit);
  if (!FEnabled)
    return;
  for (int i = 0; i < Count(); ++i) {
    TPzSoundEventItem *item = Items(i);
    if (item->EventID != eventID || !item->Prepared())
      continue;
    TPzMediaPlayer *player = item->OpenPlayer();
    if (!player)
      continue;
    player->SetContinue(mode == pzsmLoop);
    player->Play();
    // Mode pzsmLoop sets the flag and pzsmOnce clears it, so a sound played once runs on to its
    // end through PauseAll and StopAll.
    item->SetLooping(player->Continue());
  }
}

namespace {
// Needs an item with an open player. The callers test Looping first, which Play sets only after
// OpenPlayer has answered a player.
void StopLooping(TPzSoundEventItem &item) {
  item.MediaPlayer()->Stop();
  item.MediaPlayer()->SetContinue(false);
  item.SetLooping(false);
}
} // namespace

void TPzSoundEventCollection::PauseAll() {
  for (int i = 0; i < Count(); ++i) {
    TPzSoundEventItem *item = Items(i);
    if (!item->Looping())
      continue;
    // A paused item keeps its looping flag, which is how ResumeAll finds it again.
    if (FEnabled)
      item->MediaPlayer()->Pause();
    else
      StopLooping(*item);
  }
}

void TPzSoundEventCollection::ResumeAll() {
  if (!FEnabled)
    return;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Looping())
      Items(i)->MediaPlayer()->Resume();
}

void TPzSoundEventCollection::StopAll() {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Looping())
      StopLooping(*Items(i));
}

// ---- Sounds of a game ----

void PzSetUpGameSounds(TPzSoundEventCollection &sounds, TJigsawProject2 &project,
                       int32_t &musicEvent) {
  sounds.Clear();
  // The sound of a slot: the last entry of Sounds with the slot's first sound ID.
  auto slotSound = [&](int32_t slot) -> int {
    const TSoundEventRec *rec = nullptr;
    for (const auto &r : project.SoundEvents)
      if (r->Slot == slot) {
        rec = r.get();
        break;
      }
    // Only the first record of a slot counts: when it lists no sound IDs, the slot has no sound,
    // even if a later record has some.
    if (!rec || rec->SoundIDs.empty())
      return -1;
    int found = -1;
    for (size_t k = 0; k < project.Sounds.size(); ++k)
      if (project.Sounds[k]->ID == rec->SoundIDs.front())
        found = int(k);
    return found;
  };
  int slotSounds[std::size(kSlotEvents)];
  for (size_t s = 0; s < std::size(kSlotEvents); ++s)
    slotSounds[s] = slotSound(kSlotEvents[s].Slot);

  // Items are added in the order of the project's sounds; kSlotEvents decides only between events
  // that share a sound. With music at index 4 and pick-up at index 1, pick-up is added first.
  for (size_t k = 0; k < project.Sounds.size(); ++k) {
    TWaveData &sound = *project.Sounds[k];
    const TPzSoundFormat format = PzSoundFormatOfCode(project.SoundFormats.FormatOf(sound.ID));
    // A sound without a known format cannot be played; the game goes on without it.
    if (format == pzsfUnknown)
      continue;
    for (size_t s = 0; s < std::size(kSlotEvents); ++s) {
      // A slot without a sound holds -1, which equals no index. One sound may match several slots,
      // and each event then gets its own copy of the data.
      if (slotSounds[s] != int(k))
        continue;
      sounds.AddSound(kSlotEvents[s].EventID, sound.Data, format);
      if (kSlotEvents[s].EventID == pzseMusic)
        musicEvent = pzseMusic;
    }
  }
}
