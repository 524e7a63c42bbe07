// The main window's game loop: choosing the picture, preparing and starting it, the
// clock, the end of a won or lost game, printing and the progress window.
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <cmath>
#include <utility>

#include "UfmBestTopTen.h"
#include "UfmChallengen.h"
#include "UfmChooseImage.h"
#include "UfmCreate.h"
#include "UfmHighScore.h"
#include "UfmNextBitmap.h"
#include "UfmWinner.h"
#include "uHTML.h"
#include "uErrorBox.h"
#include "uPzAutosave.h"
#include "uPzBGVFormPlayer.h"
#include "uJigsawDataType.h"
#include "uJigsawProject.h"
#include "uLoadSave.h"
#include "uMenus.h"
#include "uPzColors.h"
#include "uPzExceptions.h"
#include "uPzGR32GraphicEngine.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "uPzJpegCodec.h"
#include "uPzRandom.h"
#include "uPzWindowLayout.h"
#include "uScriptAction.h"
#include "ufrmDifficulty.h"
#include "uPageWindow.h"
#include "ufrmMain.h"

namespace {

// Shown by NoValidData, for a picture that does not decode as well as for a stream error during
// preparation.
constexpr char kNoValidData[] = "Project doesn't contain valid data.";
constexpr char kNoBitmap[] = "Project doesn't contain any bitmap.";

// Without a dialog service the message is dropped, and the caller carries on with its own clean-up
// either way.
void ErrorBox(const std::string &text, const std::string &caption) {
  if (IDialogs *dialogs = HostServices().Dialogs)
    dialogs->MessageBox(text, caption, TMsgDlgType::mtError, mbOK);
}

} // namespace

// ---- choosing and starting a picture ----

int TfrmMain::NewGame() {
  // The choice comes before ResetGame, so a cancelled dialog leaves the current game untouched.
  // The result is a position in Pictures, or -1.
  const int index = ChoosePictureIndex();
  // No choice keeps the game and its picture, which a change of difficulty restarts.
  if (index == -1)
    return -1;
  FPictureIndex = index;
  ResetGame();
  StartPicture();
  return index;
}

// Turns a position among the playable pictures into one in the project's full list, matching by
// ID. With picture IDs 5, 7, 9 and playable IDs 7, 9, position 1 means ID 9 and gives 2. Positions
// out of range give -1, and of duplicate IDs the first wins.
int TfrmMain::PlayableIndexInPictures(int n) const {
  if (!FProject || n < 0 || n >= int(FPlayable.size()))
    return -1;
  const uint32_t id = FPlayable[size_t(n)]->ID;
  for (size_t i = 0; i < FProject->Pictures.size(); ++i)
    if (FProject->Pictures[i]->ID == id)
      return int(i);
  return -1;
}

// Picks the next picture by the project's play order: 0 asks the player, 1 goes through the
// playable pictures in turn, 2 draws one at random. Any other order gives -1.
int TfrmMain::ChoosePictureIndex() {
  if (!FProject)
    return -1;
  const int count = int(FPlayable.size());
  int n;
  switch (FProject->PlayOrder) {
  case 0: {
    // A single playable picture needs no question.
    if (count == 1)
      return PlayableIndexInPictures(0);
    TfrmChooseBitmap dialog(this);
    dialog.project = FProject.get();
    const int result = dialog.exec();
    // At start-up the selected picture plays however the window was closed.
    if (result == TPzDialog::mrOk || FStarting)
      return dialog.BitmapIndex;
    return -1;
  }
  case 1:
    // The position is read but not advanced here; WinSequence moves it on after a win, so a
    // repeated NewGame plays the same picture.
    n = FSequence;
    // Past the end the sequence starts over: with 3 playable pictures, position 3 becomes 0. With
    // none, n is 0 and the lookup below gives -1.
    if (n >= count) {
      FSequence = 0;
      n = 0;
    }
    break;
  case 2:
    // There is nothing to draw from, and Random is not asked for a number below zero pictures.
    if (count == 0)
      return -1;
    n = Random(count);
    break;
  default:
    return -1;
  }
  return PlayableIndexInPictures(n);
}

// Prepares the picture at FPictureIndex and starts it. The window stays hidden while its menus,
// flags and layout change; at index -1 it is shown without preparing anything.
void TfrmMain::StartPicture() {
  hide();
  if (FPictureIndex != -1) {
    PrepareOrAbandon([this] { PreparePicture(false, nullptr, FPictureIndex); });
    // Preparation can end the program, for example on damaged data; the window must then not come
    // back.
    if (FTerminated)
      return;
  }
  HidePageWindow();
  if (!FHoldWindow)
    show();
  // Without a board there is no game to start, only the window to show.
  if (FApplication->Board())
    FApplication->Start();
}

// Dresses the window for the project: menus, title, icon, skin and layout. False means that the
// error has been shown and the program is ending, so the caller must stop.
bool TfrmMain::PrepareWindow() {
  BuildPopupMenu();
  const std::string title = FProject->Title.Title;
  // On some platforms Qt appends a display name to window titles; an empty one leaves the puzzle's
  // title alone.
  QApplication::setApplicationDisplayName(QString());
  QCoreApplication::setApplicationName(QString::fromStdString(title));
  setWindowTitle(QString::fromStdString(title));
  ApplyProjectIcon();
  if (FProject->Pictures.empty()) {
    ErrorBox(kNoBitmap, title);
    Terminate();
    return false;
  }
  BuildMenus();
  FSkinIndex = FProject->SkinIndex;
  LayoutWindow();
  return true;
}

// Wraps the layout stored in the project as a saved game, so that it is restored along the same
// path as an opened one. FPictureID must already be that of the picture being prepared.
std::unique_ptr<TJigsawFile> TfrmMain::EmbeddedSavedGame() const {
  const TSavedLayout &layout = FProject->SavedGame;
  auto saved = std::make_unique<TJigsawFile>();
  saved->Columns = layout.Cols;
  saved->Rows = layout.Rows;
  saved->Scale = float(FProject->GeneratorSettings.PieceSizeFactor);
  // Negative dimensions count as 0; converted directly to size_t they would become huge.
  const size_t count = size_t(std::max(layout.Cols, 0)) * size_t(std::max(layout.Rows, 0));
  const std::vector<uint8_t> &bytes = layout.Pieces.Bytes();
  // A layout whose records do not fill its grid is refused when the pieces are made.
  saved->Records = DecodePieceRecords(bytes, std::min(count, bytes.size() / kPieceRecordSize));
  saved->PictureId = int32_t(FPictureID);
  saved->Level = LevelOfPicture(FPictureID);
  // The layout starts with a fresh clock and no help counted.
  saved->ElapsedTime = 0;
  saved->HelpCount = 0;
  return saved;
}

void TfrmMain::PreparePicture(bool fromSavedGame, const TJigsawFile *savedGame, int pictureIndex) {
  if (!FProject || !PrepareWindow())
    return;
  // A stream error anywhere on the way from the picture's record to the pieces, the
  // wallpaper and the board ends the game; any other error goes on to the caller.
  try {
    PreparePictureSteps(fromSavedGame, savedGame, pictureIndex);
  } catch (const EStreamError &) {
    NoValidData();
  }
}

// Callers must return straight after this: it asks the program to end but does not leave their
// code for them.
void TfrmMain::NoValidData() {
  GR32GraphicEngine().SetBackgroundColor(clAppWorkSpace);
  ErrorBox(kNoValidData, windowTitle().toStdString());
  Terminate();
}

void TfrmMain::PreparePictureSteps(bool fromSavedGame, const TJigsawFile *savedGame, int pictureIndex) {
  // The application is given a plain pointer to this object, so it has to live until Prepare is
  // done.
  std::unique_ptr<TJigsawFile> embedded;
  const auto &pictures = FProject->Pictures;
  // A project with one picture ignores the index. Otherwise at() throws on a bad one: -1 becomes a
  // huge size_t, and the exception passes through PreparePicture to PrepareOrAbandon.
  const TBMPData &record = pictures.size() == 1 ? *pictures[0] : *pictures.at(size_t(pictureIndex));
  try {
    // Decoding comes before any change to the application, so damaged data does not replace the
    // picture it holds.
    LoadJpeg(record.Data.Bytes(), FPicture);
  } catch (const EInvalidGraphic &) {
    // A picture that does not decode is damaged data as well.
    NoValidData();
    return;
  }
  // Set before the branches below, because LevelOfPicture and EmbeddedSavedGame depend on it.
  FPictureID = record.ID;
  FApplication->SetPictureName(record.Name);
  // The application keeps the picture; the window holds no second copy.
  FApplication->SetPicture(std::move(FPicture));
  if (fromSavedGame && savedGame) {
    FApplication->SetSavedGame(savedGame);
    // Help taken before the game was saved still counts, so it stays out of the best times after
    // being restored.
    FApplication->SetSolvedCount(savedGame->HelpCount);
  } else if (FProject->SavedGame.Cols == 0 && FProject->SavedGame.Rows == 0) {
    FApplication->SetLevel(LevelOfPicture(FPictureID));
  } else {
    // The project carries a game layout: on Yes it is restored as an opened saved
    // game is; on No the picture plays afresh at its own level.
    IDialogs *dialogs = HostServices().Dialogs;
    // Without a dialog service the stored layout is ignored and the picture plays afresh.
    const TModalResult answer =
        dialogs ? dialogs->MessageBox("Project contains saved game data. Play saved game?",
                                      windowTitle().toStdString(), TMsgDlgType::mtInformation,
                                      mbYes | mbNo)
                : TModalResult::mrNo;
    if (answer == TModalResult::mrYes) {
      embedded = EmbeddedSavedGame();
      FApplication->SetSavedGame(embedded.get());
    } else {
      FApplication->SetLevel(LevelOfPicture(FPictureID));
    }
  }
  if (!embedded)
    UseLargerPuzzle(fromSavedGame ? savedGame : nullptr, record);
  FApplication->OnSecond = [this](TObject *sender) { ShowElapsedTime(sender); };
  // Only the project's own layout has a fallback below; an error from any other preparation goes
  // straight to the caller.
  if (!embedded) {
    FApplication->Prepare();
    return;
  }
  try {
    FApplication->Prepare();
  } catch (const EJigsawFileError &error) {
    // A layout made for another grid cannot be restored: the picture plays afresh.
    ErrorBox(error.what(), windowTitle().toStdString());
    // The name and bitmap are taken out before Unprepare and handed back after it, so the second
    // attempt needs no new decoding. The swap moves the bitmap without copying its pixels.
    const std::string name = FApplication->PictureName();
    TBitmap32 picture;
    std::swap(picture, FApplication->PictureBitmap());
    FApplication->Unprepare();
    FApplication->SetPicture(std::move(picture));
    FApplication->SetPictureName(name);
    FApplication->SetLevel(LevelOfPicture(FPictureID));
    LayoutWindow();
    FApplication->Prepare();
  }
  // The layout lives only for the preparation; the pieces hold their own copies.
  FApplication->SetSavedGame(nullptr);
}

// Runs a preparation and, on any exception, clears up before passing the same exception on.
// RunGuarded surrounds Unprepare so that a second error there does not take the place of the
// first.
void TfrmMain::PrepareOrAbandon(const std::function<void()> &prepare) {
  try {
    prepare();
  } catch (...) {
    // No half-made game is left to play: the window shows again with an empty board
    // and working menus, and the error goes on to be shown.
    RunGuarded([this] { FApplication->Unprepare(); });
    // The stack has unwound by now and an embedded game from PreparePictureSteps is gone, so the
    // application must not keep its pointer.
    FApplication->SetSavedGame(nullptr);
    ClearPlayingArea();
    show();
    throw;
  }
}

// Maps a piece range to a level from 0 to 5. Once the project has a level table, that table alone
// decides and the project's own range is not consulted.
uint8_t TfrmMain::LevelOfPicture(uint32_t pictureID) const {
  if (!FProject)
    return 0;
  if (!FProject->PictureLevels.empty()) {
    const TPictureLevelRec *rec = FProject->FindLevel(pictureID);
    // The ID is compared again because FindLevel may hand back a record for another picture; a
    // picture without its own record gets level 0.
    if (!rec || rec->PictureID != pictureID)
      return 0;
    // The first three ranges must match exactly, the higher ones by their bounds: 25 to 50 gives
    // 1, 101 to 150 gives 3, and a minimum of 201 gives 5.
    const int32_t lo = rec->MinPieces, hi = rec->MaxPieces;
    if (lo == 0 && hi == 24)
      return 0;
    if (lo == 25 && hi == 50)
      return 1;
    if (lo == 51 && hi == 100)
      return 2;
    if (lo > 100 && hi <= 150)
      return 3;
    if (lo > 150 && hi <= 200)
      return 4;
    if (lo > 200)
      return 5;
    return 0;
  }
  // Here the bounds are compared as ranges, and the first match wins: 30 to 40 gives 1, and 50 to
  // 50 also gives 1 although it fits the next test too. A range that fits no test, such as 201 to
  // 300, ends at 5.
  const int32_t lo = FProject->MinPieces, hi = FProject->MaxPieces;
  if (lo >= 0 && hi < 25)
    return 0;
  if (lo >= 25 && hi <= 50)
    return 1;
  if (lo >= 50 && hi <= 100)
    return 2;
  if (lo > 100 && hi <= 150)
    return 3;
  if (lo > 150 && hi <= 200)
    return 4;
  return 5;
}

// Starts the picture that a script names by its position among the playable ones. A missing,
// non-integer or too short parameter is ignored without a message.
void TfrmMain::PlayPicture(const TScriptParameter &parameter) {
  if (parameter.Count() == 0 || parameter.Items(0).Type != kScriptParamInteger ||
      parameter.Items(0).Data.size() < 4)
    return;
  const auto &data = parameter.Items(0).Data;
  // The number is stored lowest byte first: bytes 2, 1, 0, 0 give 258. Shifting unsigned values
  // keeps a high top byte from overflowing, and four bytes of 255 give -1, which the lookup
  // rejects. Keeping the result in FSequence lets play order 1 go on from this picture.
  FSequence = int32_t(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                      uint32_t(data[3]) << 24);
  ResetGame();
  const int index = PlayableIndexInPictures(FSequence);
  if (index < 0 || !FProject || index >= int(FProject->Pictures.size())) {
    ErrorBox("Invalid picture index.", windowTitle().toStdString());
    return;
  }
  hide();
  FPictureIndex = index;
  PrepareOrAbandon([this, index] { PreparePicture(false, nullptr, index); });
  // As in StartPicture, a program that is ending keeps its window hidden.
  if (FTerminated)
    return;
  HidePageWindow();
  FPageCommandCloses = true;
  show();
  if (FApplication->Board())
    FApplication->Start();
}

// Lets the player change the piece range or choose a larger puzzle, then restarts the same
// picture: FPictureIndex is not touched. The game is paused while the dialog is open, and
// cancelling resumes it.
void TfrmMain::ChangeDifficulty() {
  if (!FProject)
    return;
  FApplication->Pause();
  int32_t lo = FProject->MinPieces, hi = FProject->MaxPieces;
  TPictureLevelRec *rec = nullptr;
  if (FPictureIndex >= 0 && FPictureIndex < int(FProject->Pictures.size())) {
    // The picture's own range goes before the project's, but only if the record really belongs to
    // this picture.
    rec = FProject->FindLevel(FPictureID);
    if (rec && rec->PictureID != FPictureID)
      rec = nullptr;
    if (rec) {
      lo = rec->MinPieces;
      hi = rec->MaxPieces;
    }
  }
  TfrmDifficulty dialog(this);
  dialog.NumPiecesMin = lo;
  dialog.NumPiecesMax = hi;
  const auto &pictures = FProject->Pictures;
  // The same picture is chosen as in PreparePictureSteps: a lone picture whatever the index,
  // otherwise the one at a valid index.
  if (!pictures.empty() && (pictures.size() == 1 || (FPictureIndex >= 0 && FPictureIndex < int(pictures.size()))))
    dialog.SetLargerChoices(LargerChoices(pictures.size() == 1 ? *pictures[0] : *pictures[size_t(FPictureIndex)]));
  dialog.LargerChoice = FLargerChoice;
  if (dialog.exec() == TPzDialog::mrOk) {
    FLargerChoice = dialog.LargerChoice;
    // A larger puzzle leaves the project's ranges as they are.
    if (FLargerChoice == 0) {
      // Both places are updated because LevelOfPicture reads the picture's record when the project
      // has a level table, and the project's range when it has none.
      FProject->MinPieces = dialog.NumPiecesMin;
      FProject->MaxPieces = dialog.NumPiecesMax;
      if (rec) {
        rec->MinPieces = dialog.NumPiecesMin;
        rec->MaxPieces = dialog.NumPiecesMax;
      }
    }
    ResetGame();
    StartPicture();
  } else {
    FApplication->Resume();
  }
}

// ---- the clock ----

void TfrmMain::ShowElapsedTime(TObject *) {
  // Connected to the application's OnSecond. A tick outside a running game neither counts towards
  // the autosave nor changes the display.
  if (FApplication->State() != kAppRunning)
    return;
  FGamePlayed = true;
  // CountSecond keeps its own count of played seconds and says when a save is due.
  if (FAutosave && FAutosave->CountSecond())
    Autosave(false);
  const std::string text = FormatDuration(FApplication->Seconds());
  if (!FSkinWindow.TimerDisplays().empty() && !FImageBack->Picture().isNull()) {
    // The time is drawn on a separate QImage, which Qt detaches from the shared pixels when it is
    // changed, and the result is then set back as the picture.
    QImage background = FImageBack->Picture();
    FSkinWindow.DrawTime(background, QString::fromStdString(text));
    FImageBack->SetPicture(background);
  }
  StatusPanel(2)->setText(QString::fromStdString(text));
  if (FProject && FProject->WindowStyle == 49 && FClockItem)
    FClockItem->SetCaption(text);
}

// ---- the end of a game ----

void TfrmMain::GameWon(TObject *) {
  // A finished game's clock stands still; the rest is done out of the board's mouse
  // handling.
  FApplication->SetFinished(true);
  if (FAutosave)
    FAutosave->Remove(); // a finished game is not offered again
  // A second report while the timer is running must not start the wait again.
  if (!FWinTimer->isActive())
    FWinTimer->start();
}

// Runs from FWinTimer after a win: best time first, then the project's win scripts or the standard
// dialog, then the next picture or the question to play again. Scripts of the project's own
// replace everything after them.
void TfrmMain::WinSequence() {
  // Stopped first, because the dialogs below run event loops in which a timer still going could
  // fire again.
  FWinTimer->stop();
  StatusPanel(2)->clear();
  if (!FProject)
    return;
  // Best times are kept for the six levels only: a larger puzzle enters none.
  if (FApplication->SolvedCount() == 0 && !FApplication->Huge())
    EnterHighScore();
  const TActionItem &win = FProject->WinActions();
  const int32_t firstID = win.ScriptCount() > 0 ? win.Scripts(0)->ID() : 0;
  // A first ID of 0 means no scripts. The play-again marker is not run either: it keeps the
  // standard dialog and asks for another game at the end.
  const bool ranScripts = win.ScriptCount() > 0 && firstID != 0 && firstID != cmdPlayAgainMarker;
  if (ranScripts)
    RunWinScripts();
  else
    ShowWinDialog(FLevel);
  // Cleared only now, since the best-time test and ShowWinDialog both read it.
  FApplication->SetSolvedCount(0);
  if (ranScripts)
    return;
  if (FProject->PlayOrder == 1) {
    if (FSequence < int32_t(FPlayable.size())) {
      TfrmNextBitmap dialog(this);
      // OK moves on to the next picture. Yes leaves FSequence alone, so NewGame gives the same
      // picture again. Cancel resets the sequence and closes the window, and any other result
      // leaves the finished game on screen.
      switch (dialog.exec()) {
      case TPzDialog::mrOk:
        ++FSequence;
        NewGame();
        break;
      case TPzDialog::mrYes:
        NewGame();
        break;
      case TPzDialog::mrCancel:
        FSequence = 0;
        ClearPlayingArea();
        FNoConfirm = true;
        close();
        break;
      default:
        break;
      }
    }
  } else if (firstID == cmdPlayAgainMarker) {
    AskPlayAgain("Play again?");
  }
}

void TfrmMain::EnterHighScore() {
  int32_t lo = FProject->MinPieces, hi = FProject->MinPieces;
  if (lo == -1) {
    if (const TPictureLevelRec *rec = FProject->FindLevel(FPictureID);
        rec && rec->PictureID == FPictureID) {
      lo = rec->MinPieces;
      hi = rec->MaxPieces;
    }
  }
  int level;
  if (lo >= 0 && hi <= 24)
    level = 3;
  else if (lo >= 25 && hi < 50)
    level = 0;
  else if (lo >= 50 && hi <= 100)
    level = 1;
  else if (lo > 100)
    level = 2;
  else {
    FLevel = 0;
    return;
  }
  const int32_t seconds = FApplication->Seconds();
  int rank = -1;
  const bool qualifies = FHighScores.Qualifies(seconds, level, rank);
  // Stored before the early return, so ShowWinDialog opens the right table even for a time that
  // does not qualify.
  FLevel = uint8_t(level);
  if (!qualifies || (FProject->Options & kOptNoHighScores))
    return;
  const TCustomHighscoreEntryDlg &entry = FProject->HighScoreEntry;
  // The name comes either from the project's own page or from the built-in dialog; this flag says
  // whether the dialog is still needed after the page.
  bool askByDialog = !entry.UseHtmlPage;
  if (entry.UseHtmlPage) {
    TPageWindow page(PageHost(), this);
    if (entry.Width > 0 && entry.Height > 0)
      page.resize(entry.Width, entry.Height);
    // The page is given the last player's name, the picture and the time before it loads.
    page.CurrentName = FPlayerName;
    page.CurrentBitmapName = FApplication->PictureName();
    page.TimerCount = seconds;
    // Script 17 on the page confirms the entry and ends exec() with OK. The handler may hold the
    // page by reference because both live in this block.
    page.SetCustomExecuteEvent([&page](TObject *, TScriptItem &script) {
      if (script.ID() == 17)
        page.done(TPzDialog::mrOk);
    });
    page.Navigate(ResolvePagePath(entry.Template, HtmlFolder()));
    if (page.exec() == TPzDialog::mrOk) {
      const std::string name = page.GetHighScoreEntryName();
      FHighScores.AddEntry({name, seconds, uint8_t(level)});
      FPlayerName = name;
    } else {
      // A page whose host stopped or never started could not ask: the time still
      // reaches the table, by the name dialog.
      askByDialog = page.HostLost();
    }
  }
  // The dialog's result is not tested: the time is entered however it is closed, under the name it
  // then holds.
  if (askByDialog) {
    TfmBestTopTen dialog(this);
    dialog.SetPlayerName(FPlayerName);
    dialog.exec();
    const std::string name = dialog.PlayerName();
    FPlayerName = name;
    FHighScores.AddEntry({name, seconds, uint8_t(level)});
  }
  if (entry.ShowTable) {
    TfmHighScore table(this);
    FillHighScores(table, FHighScores, level);
    table.exec();
  }
}

void TfrmMain::ShowWinDialog(uint8_t level) {
  TfrmWin win(this);
  TfmHighScore table(this);
  const QString text = QString::fromStdString(FormatDuration(FApplication->Seconds()));
  const int32_t solved = FApplication->SolvedCount();
  // Without a board the count is -1, which a solved count from 0 upwards cannot match by accident.
  const int32_t pieces = FApplication->Board() ? FApplication->Board()->PieceCount() : -1;
  // The solved count picks the wording. For a puzzle of 48 pieces, 0 gives "You Win!", 48 gives
  // "Auto solve complete", and 3 gives "You win but you cheat 3X".
  if (solved == 0) {
    win.setWindowTitle("Win");
    win.SetBigLabel("You Win!", 36);
  } else if (solved == pieces) {
    win.setWindowTitle("Auto solve complete");
    win.SetBigLabel("Auto solve complete", 20);
  } else {
    win.setWindowTitle("Win with cheat");
    win.SetBigLabel(QString("You win but you cheat %1X").arg(solved), 16);
  }
  win.SetTimeLabel("Time to complete puzzle: ");
  win.SetClockText(text);
  // Centred after the text and font size are set, since both change the label's width.
  win.CentreBigLabel();
  win.exec();
  if (win.Print())
    PrintPicture();
  FillHighScores(table, FHighScores, level);
  // A larger puzzle shows no table, just as WinSequence enters no time for it.
  if (!(FProject->Options & kOptNoHighScores) && !FApplication->Huge())
    table.exec();
}

void TfrmMain::GameLost(TObject *) {
  // Out of the clock's tick, as a win is out of the board's mouse handling: the dialogs
  // below may start another game, which frees what the tick still runs in.
  if (FAutosave)
    FAutosave->Remove();
  if (!FLoseTimer->isActive())
    FLoseTimer->start();
}

void TfrmMain::LoseSequence() {
  // As in WinSequence, the timer is stopped before the first dialog opens an event loop.
  FLoseTimer->stop();
  TfrmWin win(this);
  TfrmPlayAgain again(this);
  win.setWindowTitle("Lose");
  win.SetBigLabel("You Lose!", 36);
  win.SetTimeLabel("Your estimated time to solve:");
  // A lost game shows the project's time limit, not the time played; without a project it shows
  // zero.
  win.SetClockText(QString::fromStdString(FormatDuration(FProject ? FProject->TimeLimit : 0)));
  win.SetPrintVisible(false);
  win.CentreBigLabel();
  win.exec();
  StatusPanel(2)->clear();
  // Anything but OK ends the program's window, including closing the question.
  if (again.exec() == TPzDialog::mrOk) {
    NewGame();
  } else {
    ClearPlayingArea();
    FNoConfirm = true;
    close();
  }
}

void TfrmMain::AskPlayAgain(const std::string &text) {
  IDialogs *dialogs = HostServices().Dialogs;
  const TModalResult answer =
      dialogs ? dialogs->MessageBox(text, windowTitle().toStdString(), TMsgDlgType::mtConfirmation,
                                    mbYes | mbNo)
              : TModalResult::mrNo;
  // Reset before NewGame, which in play order 1 reads it and so begins again with the first
  // picture.
  FSequence = 0;
  if (answer == TModalResult::mrYes) {
    NewGame();
    return;
  }
  ClearPlayingArea();
  FNoConfirm = true;
  close();
}

// Clears the first two panels only; WinSequence and LoseSequence clear the clock in panel 2
// themselves.
void TfrmMain::ClearPlayingArea() {
  GR32GraphicEngine().SetBackgroundColor(clBtnFace);
  StatusPanel(0)->clear();
  StatusPanel(1)->clear();
}

// ---- printing ----

TRect TfrmMain::FitRect(int width, int height, int pageWidth, int pageHeight) {
  // An empty picture gives an empty rectangle and avoids dividing by its zero height; the page
  // height has to be non-zero.
  if (width == 0 || height == 0)
    return {};
  // A page relatively wider than the picture is filled in height and centred across. A 400 by 300
  // picture on a 2000 by 1000 page becomes 1333 wide, from 333 to 1666. Multiplying as double
  // keeps large printer sizes from overflowing an int.
  if (double(pageWidth) / double(pageHeight) >= double(width) / double(height)) {
    const int w = int(std::lround(double(width) * pageHeight / height));
    const int left = (pageWidth - w) / 2;
    return {left, 0, left + w, pageHeight};
  }
  // Otherwise the width is filled: the same picture on a 1000 by 2000 page becomes 750 high, from
  // 625 to 1375.
  const int h = int(std::lround(double(height) * pageWidth / width));
  const int top = (pageHeight - h) / 2;
  return {0, top, pageWidth, top + h};
}

void TfrmMain::PrintPicture() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted)
    return;
  PrintPictureTo(printer);
}

// Prints the picture on one page, as large as its proportions allow. Standard exceptions end here
// as a message and a false result.
bool TfrmMain::PrintPictureTo(QPrinter &printer) {
  try {
    TBitmap32 &picture = FApplication->PictureBitmap();
    // The image uses the bitmap's memory without copying it, four bytes to a pixel, so the
    // application's picture must stay in place until drawing ends.
    const QImage image(reinterpret_cast<const uchar *>(picture.Bits()), picture.Width(),
                       picture.Height(), picture.Width() * 4, QImage::Format_ARGB32);
    printer.setDocName("Quellmora Pieceworks");
    QPainter painter;
    // Throwing here sends a printer that cannot be opened through the same message as every other
    // error below.
    if (!painter.begin(&printer))
      throw Exception("The printer cannot be opened.");
    // The viewport is measured in the printer's own pixels, so the picture is scaled for its
    // resolution.
    const QRect page = painter.viewport();
    const TRect fit = FitRect(image.width(), image.height(), page.width(), page.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(fit.Left, fit.Top, fit.Width(), fit.Height()), image);
    painter.end();
    return true;
  } catch (const std::exception &error) {
    if (IDialogs *dialogs = HostServices().Dialogs)
      dialogs->MessageBox(error.what(), windowTitle().toStdString(), TMsgDlgType::mtError, mbOK);
    return false;
  }
}

// ---- progress ----

void TfrmMain::ShowProgress(TObject *, int kind, const std::string &text, int percentage) {
  // The application reports one begin, a step for each piece and an end. Begin chooses between the
  // project's splash and the progress window, and FProgressWindow tells the later calls which one
  // is in use.
  switch (kind) {
  case kProgressBegin:
    if (FProject && FProject->Splash2.Items().Count() > 0) {
      FSplashPlayer->SetClass(&FProject->Splash2);
      FSplashPlayer->Play();
      // Let the window system put it on screen before the pieces keep the game busy.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      break;
    }
    // A window left over from a begin without an end is replaced; deleting a null pointer does
    // nothing.
    delete FProgressWindow;
    FProgressWindow = new TfrmProgressInfo(this);
    FProgressWindow->SetText(QString::fromStdString(text));
    FProgressWindow->SetRange(0, 100);
    // Returns at once, so the preparation can go on while the window is open.
    FProgressWindow->ShowWithoutWaiting();
    break;
  case kProgressStep:
    // The count is painted for every piece; the bar, the larger part of the window, only
    // when its percentage moves.
    if (FProgressWindow) {
      FProgressWindow->SetText(QString::fromStdString(text));
      if (FProgressWindow->ProgressBar->value() != percentage)
        FProgressWindow->SetProgress(percentage);
    }
    break;
  case kProgressEnd:
    if (FProgressWindow) {
      FProgressWindow->close();
      delete FProgressWindow;
      // Set to null so that later steps skip the deleted window and the next end can tell that a
      // splash was used.
      FProgressWindow = nullptr;
    } else {
      FSplashPlayer->Stop();
    }
    break;
  default:
    break;
  }
}
