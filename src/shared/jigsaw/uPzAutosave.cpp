/*
 * Keeps one puzzle's game in progress as a file. Save turns the game into bytes on the spot and
 * hands them to FWriter, which writes and removes in the background, so SetAside has to drain it
 * before touching the file itself. FillSavedGame collects the state to save, and AutosaveName ties
 * the file name to the puzzle's source and content.
 */
#include "uPzAutosave.h"

#include <algorithm>
#include <filesystem>

#include "uLoadSave.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "uPzSha256.h"
#include "uPzStreams.h"

namespace fs = std::filesystem;

TPzAutosave::TPzAutosave(std::string folder, const std::string &name)
    : FFolder(std::move(folder)), FFileName(FFolder + "/" + name) {}

TPzAutosave::~TPzAutosave() { FWriter.Flush(); }

bool TPzAutosave::Exists() const {
  std::error_code error;
  return fs::is_regular_file(FFileName, error);
}

void TPzAutosave::Save(TJigsawFile &game) {
  TMemoryStream stream;
  game.SaveToStream(stream);
  std::error_code error;
  fs::create_directories(FFolder, error); // a failure shows as the write's error
  FWriter.Write(FFileName, std::move(stream.Bytes()));
  FSeconds = 0;
}

void TPzAutosave::Remove() { FWriter.Remove(FFileName); }

void TPzAutosave::Flush() { FWriter.Flush(); }

std::string TPzAutosave::SetAside() {
  // A write still queued could otherwise recreate the file after the rename, or be missed by the
  // check below.
  FWriter.Flush();
  std::error_code error;
  if (!fs::is_regular_file(FFileName, error))
    return {};
  std::string aside = FFileName + ".damaged";
  // With .damaged and .damaged.1 taken, the loop ends at .damaged.2, so earlier files set aside
  // are kept.
  for (int n = 1; fs::exists(aside, error); ++n)
    aside = FFileName + ".damaged." + std::to_string(n);
  fs::rename(FFileName, aside, error);
  return error ? std::string() : aside;
}

bool TPzAutosave::CountSecond() {
  // With an interval of 30, the 30th call since the last reset answers true.
  if (++FSeconds < kIntervalSeconds)
    return false;
  FSeconds = 0;
  return true;
}

std::string AutosaveFolder(const std::string &stateFolder) { return stateFolder + "/pieceworks"; }

std::string AutosaveName(const std::string &sourcePath, std::span<const uint8_t> project,
                         std::span<const uint8_t> extra) {
  std::string key = fs::absolute(sourcePath).lexically_normal().string();
  // A path cannot hold a zero byte, so this marks its end unambiguously in the hashed key.
  key.push_back('\0');
  key += Sha256Hex(project);
  key.push_back('\0');
  key += Sha256Hex(extra);
  const std::string hash =
      Sha256Hex(std::span(reinterpret_cast<const uint8_t *>(key.data()), key.size()));
  std::string stem = fs::path(sourcePath).stem().string();
  if (stem.empty())
    stem = "puzzle";
  return stem + "-" + hash.substr(0, 16) + ".jsw";
}

void FillSavedGame(TJigsawFile &file, const TPzCustomJigsawApplication &application,
                   uint32_t pictureID, const std::string &creatorPath) {
  const TPzJigsawBoard *board = application.Board();
  file.Columns = board ? board->Columns() : 0;
  file.Rows = board ? board->Rows() : 0;
  file.Scale = 3.0f;
  file.ElapsedTime = application.Seconds();
  file.PictureId = int32_t(pictureID);
  file.CreatorPath = creatorPath;
  file.SetPieces(board ? &board->Pieces() : nullptr, board ? board->TableRatio : 1);
  file.Level = application.Level();
  // The field has 16 bits: 70000 is stored as 65535 instead of wrapping to 4464.
  file.HelpCount = uint16_t(std::clamp<int32_t>(application.SolvedCount(), 0, 0xFFFF));
}
