#pragma once

// The game in progress of one puzzle, kept in the user's state folder as a saved game of
// the usual format, so that the next start of the same puzzle can continue it.

#include <cstdint>
#include <span>
#include <string>

#include "uPzBackgroundWriter.h"

class TJigsawFile;
class TPzCustomJigsawApplication;

/// The autosave of one puzzle. Writes go to a worker thread; the caller only turns the
/// game into bytes.
class TPzAutosave {
public:
  /// Seconds of play between two autosaves.
  static constexpr int kIntervalSeconds = 30;

  /// folder: where the autosaves lie; name: the puzzle's file name in it.
  TPzAutosave(std::string folder, const std::string &name);
  /// Finishes the writes asked for.
  ~TPzAutosave();

  /// The full path of the autosave.
  const std::string &FileName() const { return FFileName; }
  bool Exists() const;
  /// Queues the game for writing over the autosave and starts the count of seconds
  /// again; makes the folder when it is missing. Raises EJigsawFileError for a game whose
  /// grid and pieces disagree.
  void Save(TJigsawFile &game);
  /// Queues the removal of the autosave.
  void Remove();
  /// Waits for the writes and removals asked for.
  void Flush();
  /// Renames an autosave that cannot be continued to NAME.damaged (NAME.damaged.N when
  /// taken) and answers that name; empty when there was nothing to move or it failed.
  std::string SetAside();
  /// One second of play; true when kIntervalSeconds have passed since the last save.
  bool CountSecond();
  /// The error of the last write or removal that failed since the last call, or empty.
  std::string TakeError() { return FWriter.TakeError(); }

private:
  std::string FFolder;
  std::string FFileName;
  int FSeconds = 0;
  TPzBackgroundWriter FWriter;
};

/// The folder of the autosaves below the user's state folder.
std::string AutosaveFolder(const std::string &stateFolder);

/// The autosave's file name of a puzzle: the name of the file it came from (a puzzle
/// executable or a project file) without its extension, and 16 hex digits of a SHA-256
/// over that file's full path, the project's bytes and the extra pictures', so that
/// another puzzle, or the same file holding another project, never takes up a game left
/// in this one.
std::string AutosaveName(const std::string &sourcePath, std::span<const uint8_t> project,
                         std::span<const uint8_t> extra = {});

/// The game in progress as the save command writes it: the board's grid and pieces, the
/// clock, level and help count of the application, the picture's identifier and the
/// program that wrote it. The file refers to the board's pieces until it is written.
void FillSavedGame(TJigsawFile &file, const TPzCustomJigsawApplication &application,
                   uint32_t pictureID, const std::string &creatorPath);
