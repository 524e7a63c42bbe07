// The main window's autosave: the game in progress is kept in the user's state folder
// every 30 seconds of play, when the game pauses and when the program ends, and offered
// again at the next start of the same puzzle.
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>

#include "uHTML.h"
#include "uJigsawProject.h"
#include "uLoadSave.h"
#include "uPzAutosave.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "ufrmMain.h"

namespace {

TModalResult Ask(const std::string &text, const std::string &caption, TMsgDlgType type, unsigned buttons) {
  IDialogs *dialogs = HostServices().Dialogs;
  return dialogs ? dialogs->MessageBox(text, caption, type, buttons) : TModalResult::mrNo;
}

/// When the file was last written, in the desktop's words.
std::string LeftAt(const std::string &fileName) {
  const QDateTime when = QFileInfo(QString::fromStdString(fileName)).lastModified();
  return QLocale::system().toString(when, QLocale::ShortFormat).toStdString();
}

} // namespace

void TfrmMain::SetUpAutosave(const std::string &sourcePath, std::span<const uint8_t> project,
                             std::span<const uint8_t> extra) {
  const std::string state = HostServices().Shell->StateFolder();
  if (state.empty())
    return;
  FAutosave = std::make_unique<TPzAutosave>(AutosaveFolder(state), AutosaveName(sourcePath, project, extra));
}

bool TfrmMain::CanAutosave() const {
  if (!FAutosave || !FProject || !FApplication || FTerminated)
    return false;
  const TPzJigsawBoard *board = FApplication->Board();
  const uint8_t state = FApplication->State();
  if (!board || board->PieceCount() == 0 || (state != kAppRunning && state != kAppPaused))
    return false;
  if (FApplication->Finished() || board->Won() || board->Lost())
    return false;
  // A game not yet played (its clock has not run, no move made) is no game to go back to.
  if (!FGamePlayed && !board->History().CanUndo() && !board->History().CanRedo())
    return false;
  // A saved game names its picture by identifier: only a picture of the project can be
  // found again.
  for (const auto &picture : FProject->Pictures)
    if (picture->ID == FPictureID)
      return IsPlayableID(FPictureID);
  return false;
}

void TfrmMain::Autosave(bool wait) {
  if (CanAutosave()) {
    TJigsawFile game;
    FillSavedGame(game, *FApplication, FPictureID, HostServices().Shell->OwnExecutablePath());
    try {
      FAutosave->Save(game);
    } catch (const std::exception &error) {
      std::fprintf(stderr, "jigsaw: the game cannot be kept: %s\n", error.what());
    }
  }
  if (!FAutosave)
    return;
  if (wait)
    FAutosave->Flush();
  // A folder that cannot be written is told once; the game goes on all the same.
  const std::string error = FAutosave->TakeError();
  if (!error.empty() && !FAutosaveErrorTold) {
    FAutosaveErrorTold = true;
    std::fprintf(stderr, "jigsaw: the game in progress cannot be kept: %s\n", error.c_str());
  }
}

bool TfrmMain::OfferLeftGame() {
  if (!FAutosave || !FProject || !FAutosave->Exists())
    return false;
  const std::string fileName = FAutosave->FileName();
  const std::string caption = windowTitle().toStdString();
  TJigsawFile saved;
  int index = -1;
  if (!ReadSavedGame(fileName, saved, index, FPhotoPuzzle)) {
    // Kept for whoever wants to look at it; the start goes on with a new game.
    const std::string aside = FAutosave->SetAside();
    std::string text = "The game you left cannot be continued.";
    if (!aside.empty())
      text += " It was kept as \"" + aside + "\".";
    Ask(text, caption, TMsgDlgType::mtWarning, mbOK);
    return false;
  }
  const std::string &name = FProject->Pictures[size_t(index)]->Name;
  const std::string text = "Resume the game you left?\n\n" + (name.empty() ? std::string("The picture") : name) +
                           ", " + FormatDuration(saved.ElapsedTime) + " on the clock, left " +
                           LeftAt(fileName) + ".";
  const TModalResult answer = Ask(text, caption, TMsgDlgType::mtConfirmation, mbYes | mbNo);
  // Ended by a signal while asking: the game left stays for the next start.
  if (FEndingBySignal || FTerminated)
    return true;
  if (answer != TModalResult::mrYes) {
    FAutosave->Remove();
    return false;
  }
  FKeepAutosave = true;
  const bool restored = PlaySavedGame(saved, index, fileName);
  FKeepAutosave = false;
  if (!restored)
    FAutosave->SetAside();
  return true;
}

void TfrmMain::EndBySignal(int) {
  if (FEndingBySignal)
    return;
  FEndingBySignal = true;
  Autosave(true);
  // Every event loop ends, a dialog's too; main ends the program after the first game
  // when the signal came before the event loop ran.
  QCoreApplication::exit(0);
}
