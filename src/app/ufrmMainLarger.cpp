// The main window and the larger puzzles: the choices beyond the six levels that a
// picture offers at its full resolution, played from the difficulty dialog, and the
// photo file read again at full size for them.
#include <filesystem>

#include "uJigsawProject.h"
#include "uLoadSave.h"
#include "uPzJigsawApplication.h"
#include "uPzJpegCodec.h"
#include "uPzPhoto.h"
#include "ufrmMain.h"

void TfrmMain::RememberPhoto(const std::string &fileName, std::span<const uint8_t> bytes) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(fileName, ec);
  FPhotoFile = ec ? fileName : absolute.string();
  try {
    FPhotoSize = PhotoSize(bytes);
  } catch (const std::exception &) {
    FPhotoSize = {}; // offers no larger puzzle
  }
}

std::vector<TPzHugeChoice> TfrmMain::LargerChoices(const TBMPData &picture) const {
  TSize size = FPhotoSize;
  if (FPhotoFile.empty()) {
    try {
      size = JpegSize(picture.Data.Bytes());
    } catch (const std::exception &) {
      return {};
    }
  }
  return HugeChoices(FApplication->Generator(), size.cx, size.cy);
}

void TfrmMain::UseLargerPuzzle(const TJigsawFile *savedGame, const TBMPData &picture) {
  if (!savedGame && FLargerChoice == 0)
    return;
  const std::vector<TPzHugeChoice> choices = LargerChoices(picture);
  // A saved game's grid tells its choice: no level's grid has as many pieces.
  const std::optional<TPzHugeChoice> choice = savedGame
                                                  ? FindHugeGrid(choices, savedGame->Columns, savedGame->Rows)
                                                  : FindHugeChoice(choices, FLargerChoice);
  if (!choice)
    return; // the picture plays its level
  TBitmap32 full;
  if (!FPhotoFile.empty()) {
    try {
      std::optional<std::vector<uint8_t>> bytes = ReadPhotoFile(FPhotoFile);
      if (!bytes)
        throw EInvalidGraphic("it is no longer a JPEG, PNG, BMP or GIF picture");
      full = LoadPhoto(*bytes, 0);
    } catch (const std::exception &error) {
      // The level plays instead; a saved game's grid then does not fit and is refused.
      if (IDialogs *dialogs = HostServices().Dialogs)
        dialogs->MessageBox(PhotoError(FPhotoFile, error), windowTitle().toStdString(), TMsgDlgType::mtError,
                            mbOK);
      return;
    }
  }
  FApplication->SetHuge(*choice, std::move(full));
  // A saved game keeps the largest level, whose range holds any larger puzzle.
  if (!savedGame)
    FApplication->SetLevel(5);
}
