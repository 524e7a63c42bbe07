#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "uPzCollection.h"
#include "uPzSoundFormats.h"
#include "uPzStreams.h"

class THostWidget;
class TPzMediaPlayer;
class TPzTemporaryFiles;
class TJigsawProject2;

/// Sound event numbers the game plays.
enum : uint16_t {
  pzseMusic = 1,
  pzsePickUp = 100,
  pzseRotate = 101,
  pzseSnap = 102,
  pzsePreview = 104,
  pzseTimeOut = 106,
  pzseFinished = 107,
};

/// The play mode of TPzSoundEventCollection::Play that loops; any other plays once.
constexpr int32_t pzsmLoop = -1;
constexpr int32_t pzsmOnce = 1;

/// One sound event: its sound data, written to a temporary file when prepared and played
/// by its own media player, which is made and opened when the sound first plays (a game
/// whose sounds never play loads none of them).
class TPzSoundEventItem : public TCollectionItem {
public:
  TPzSoundEventItem();
  /// Stops and closes the player and deletes the temporary file.
  ~TPzSoundEventItem() override;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  uint16_t EventID = 0;
  TPzSoundFormat SoundFormat = pzsfUnknown;

  TMemoryStream &Data() { return FData; }
  bool Prepared() const { return FPrepared; }
  /// Started in looping mode and not stopped since.
  bool Looping() const { return FLooping; }
  void SetLooping(bool value) { FLooping = value; }
  /// Null until the player is opened.
  TPzMediaPlayer *MediaPlayer() const { return FMediaPlayer.get(); }
  TPzTemporaryFiles &TemporaryFiles() { return *FTemporaryFiles; }

  /// Writes the data to a temporary file; once.
  void Prepare();
  /// Makes the player of a prepared item and opens the file in it; once. A player that
  /// cannot be made leaves the item silent for good. Answers the player, or null.
  TPzMediaPlayer *OpenPlayer();

private:
  std::unique_ptr<TPzMediaPlayer> FMediaPlayer;
  TMemoryStream FData;
  std::string FFileName;
  bool FPrepared = false;
  bool FPlayerFailed = false;
  bool FLooping = false;
  std::unique_ptr<TPzTemporaryFiles> FTemporaryFiles;
};

/// The sound events of a game, at most one item per event number.
class TPzSoundEventCollection : public TCollection {
public:
  TPzSoundEventCollection();

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TPzSoundEventItem *Items(int index) const;
  /// The first item of that event, or null.
  TPzSoundEventItem *Find(int32_t eventID) const;

  /// The window that parents the media players.
  THostWidget *OwnerControl() const { return FOwnerControl; }
  void SetOwnerControl(THostWidget *control) { FOwnerControl = control; }
  bool Enabled() const { return FEnabled; }
  /// On: resume the looping sounds; off: stop them.
  void SetEnabled(bool on);

  /// Adds an item with a copy of the whole stream unless the event exists. Raises
  /// EAssertionFailed "Unknown media format" for pzsfUnknown.
  void AddSound(uint16_t eventID, TStream &stream, TPzSoundFormat format);
  /// Prepares the items in order; the first failure ends it silently.
  void PrepareAll();
  /// Plays every prepared item of the event, opening its player the first time: looping
  /// for mode pzsmLoop, else once.
  /// Raises EAssertionFailed "Sound Engine Owner Control not defined" without an owner
  /// control; does nothing while disabled.
  void Play(int32_t eventID, int32_t mode);
  /// Looping items only: pause them (stop them while disabled), resume, stop.
  void PauseAll();
  void ResumeAll();
  void StopAll();

private:
  THostWidget *FOwnerControl = nullptr;
  bool FEnabled = true;
};

/// Fills the sounds of a game from the project's sound slots: clears the collection and
/// adds each slot's sound under its event (slot 0 music 1, 9 100, 8 101, 7 102, 5 106,
/// 6 107, 3 104). musicEvent becomes 1 when the music slot has a sound and is left as
/// it is otherwise. The items are not prepared.
void PzSetUpGameSounds(TPzSoundEventCollection &sounds, TJigsawProject2 &project,
                       int32_t &musicEvent);
