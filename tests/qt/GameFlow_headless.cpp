// The game from start to end: the demo puzzle, dragging a piece to its neighbour, the
// end of a won or lost game with its windows, the next game, the difficulty, the
// project's embedded layout, printing and the start unit on the command line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "../gui/BGVTestHelpers.h"
#include "UfmBestTopTen.h"
#include "UfmChooseImage.h"
#include "UfmCreate.h"
#include "UfmWinner.h"
#include "uHTML.h"
#include "uPageWindow.h"
#include "uPzBGVFormPlayer.h"
#include "uJigsawDataType.h"
#include "uJigsawProject.h"
#include "uLoadSave.h"
#include "uPzGR32GraphicEngine.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "uPzBmpCodec.h"
#include "uPzJpegCodec.h"
#include "uPzPieceworks.h"
#include "uPzQtHostServices.h"
#include "uPzQtPaintBox.h"
#include "uPzTemplateGenerator.h"
#include "uScriptAction.h"
#include "uScriptActionGroup.h"
#include "ufrmDifficulty.h"
#include "ufrmMain.h"

#include "QtTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;
using namespace qt_test_support;


/// A picture of coloured bands, so that pieces differ.
Bytes Jpeg(int width, int height) {
  // Red grows with x and green with y while blue stays at 0x40, so neighbouring pieces differ in
  // both directions. Integer division keeps the values below 255: in a picture 240 wide, x = 239
  // gives 239 * 255 / 240 = 253.
  TBitmap32 bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, 0xFF000000u | uint32_t(x * 255 / width) << 16 | uint32_t(y * 255 / height) << 8 | 0x40u);
  return SaveJpeg(bitmap, 85);
}

/// A window that was answered: its caption and, for the win window, its labels.
struct TAnswered {
  // BigLabel and Clock stay empty and PrintVisible stays false for a window that is not a TfrmWin,
  // so only the caption can be compared there.
  std::string Caption;
  std::string BigLabel;
  std::string Clock;
  bool PrintVisible = false;
};

// Each test gets its own temporary directory, fake shell and recorded dialogs, while the template
// library is shared by the suite. A test sets OnModal and FDialogs.YesNoAnswer first, then calls
// Start, because windows may already ask during FormCreate. Afterwards it reads Answered,
// FDialogs.Messages and the form.
class GameFlow : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Made once for the suite and never changed by a test, since NewProject only copies its name
    // into the project.
    Library = new std::string(TemplateLibrary("pw_gameflow_all.pzkt"));
  }

  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test works with paths in a
    // directory that was not created.
    ASSERT_TRUE(FDir.isValid());
    FShell.Documents = Path("");
    FShell.Exe = Path("jigsaw");
    // A stand-alone dummy of 4096 equal bytes takes the place of the executable. The demo test
    // points FShell.Exe at a real one before it creates its form.
    WriteAll(FShell.Exe, Bytes(4096, 0x7F));
    // The Qt services are installed first and the fakes put over them afterwards. In the other
    // order the installation could replace the fakes, and the saved pointers would not be the ones
    // to restore.
    InstallQtHostServices();
    THostServices &services = HostServices();
    FSavedShell = services.Shell;
    FSavedDialogs = services.Dialogs;
    services.Shell = &FShell;
    services.Dialogs = &FDialogs;
    // Modal windows are answered as a player would: by the handler when it takes the
    // window, else with the first button's result (OK).
    AnswerModals(FAnswerer, OnModal, [this](QDialog *dialog) {
      TAnswered answered{dialog->windowTitle().toStdString(), {}, {}, false};
      if (auto *win = qobject_cast<TfrmWin *>(dialog)) {
        answered.BigLabel = win->lblYouWin->text().toStdString();
        answered.Clock = win->lblClock->text().toStdString();
        // isHidden tells whether the button itself was hidden. isVisible would also be false when
        // only the window around it is not on screen.
        answered.PrintVisible = !win->btnPrint->isHidden();
      }
      Answered.push_back(answered);
    });
  }

  void TearDown() override {
    // The order matters: the timer stops first so that it answers no window during the teardown,
    // then the form goes while the fake shell and dialogs are still in place, and only then do the
    // saved services return.
    FAnswerer.stop();
    FForm.reset();
    HostServices().Shell = FSavedShell;
    HostServices().Dialogs = FSavedDialogs;
  }

  std::string Path(const std::string &name) const { return FDir.filePath(QString::fromStdString(name)).toStdString(); }

  /// A project of count pictures (IDs 1, 2, ...) of 240 x 180 pixels, no rotation.
  std::unique_ptr<TJigsawProject2> NewProject(int count = 1) {
    auto project = std::make_unique<TJigsawProject2>(nullptr);
    project->TemplateLibraryFile = *Library;
    for (int i = 0; i < count; ++i) {
      // IDs start at 1 while play positions start at 0, so the picture at position 1 has ID 2.
      // Several tests compare both numbers.
      TBMPData *picture = project->AddPicture(false, uint32_t(i + 1));
      picture->Name = "Picture " + std::to_string(i + 1);
      picture->Data.Bytes() = Jpeg(240, 180);
    }
    project->Title.Title = "Flow Jigsaw";
    // Without rotation a piece is placed by its position alone, which lets a plain drag join two
    // pieces.
    project->NoRotation = 1;
    return project;
  }

  // Takes the whole way of a real start: the project is written to a file and the form gets its
  // path as an argument. The form therefore plays a project of its own, so later changes must go
  // through form.Project(), and a temporary such as *NewProject() may be passed.
  TfrmMain &Start(const TJigsawProject2 &project) {
    TMemoryStream stream;
    // SaveToStream is not const, so the cast is needed to accept a const project or a temporary.
    const_cast<TJigsawProject2 &>(project).SaveToStream(stream);
    WriteAll(Path("flow.pzp"), stream.Bytes());
    // The new form is constructed before the assignment destroys an old one. Tests that start
    // several games call FForm.reset() first, so that two forms never exist together.
    FForm = std::make_unique<TfrmMain>(QStringList{QString::fromStdString(Path("flow.pzp"))});
    FForm->FormCreate();
    return *FForm;
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const TAnswered &a : Answered)
      captions.push_back(a.Caption);
    return captions;
  }

  // Gives the first window with this caption, or null. The pointer leads into Answered, so it is
  // valid only until another window is recorded or the list is cleared.
  const TAnswered *Find(const std::string &caption) const {
    for (const TAnswered &a : Answered)
      if (a.Caption == caption)
        return &a;
    return nullptr;
  }

  static std::string *Library;
  QTemporaryDir FDir;
  TFakeShell FShell;
  TRecordedDialogs FDialogs;
  IShell *FSavedShell = nullptr;
  IDialogs *FSavedDialogs = nullptr;
  // Declared after the fakes, so it is destroyed before them even if TearDown did not reset it.
  std::unique_ptr<TfrmMain> FForm;
  QTimer FAnswerer;
  std::vector<TAnswered> Answered;
  // Returns true when it has answered the window itself and false to leave it to the default
  // answer. It may be exchanged in the middle of a test, and the new handler serves the windows
  // that follow.
  std::function<bool(QDialog *)> OnModal;
};

std::string *GameFlow::Library = nullptr;

// The cast is unchecked: it holds only while the engine draws on the Qt paint box.
QWidget *Surface() { return static_cast<TPzQtPaintBoxHost *>(GR32GraphicEngine().PaintBox())->Widget(); }

// The point is in the widget's own coordinates. sendEvent delivers directly instead of queueing,
// so the widget has handled the event when this returns.
void SendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  // Qt reports no causing button for a move; the held button is seen only in buttons. For a
  // release the caller passes NoButton, as nothing is held any more.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// ---- the demo puzzle ----

TEST_F(GameFlow, TheDemoExecutablesProjectLoadsAndPlaysThePictureChosen) {
  const std::string demo = (fs::path(BuildDir()) / "QuellmoraJigsaw").string();
  if (!fs::exists(demo))
    GTEST_SKIP() << "built without the demo puzzle";
  // Must be set before the form is created: with an empty argument list the project comes from the
  // executable itself, which Embedded() confirms below.
  FShell.Exe = demo;
  // The demo starts its first picture and offers the others on its start page, which
  // waits until a picture is chosen there.
  bool clicked = false;
  QSize pageSize;
  QString pageTitle;
  QTimer chooser;
  // The timer has to be running before FormCreate, because that call does not return until the
  // start page has been answered.
  OnWaitingPage(chooser, [&](TPageWindow &page) {
    clicked = true;
    // Size and title are read before the click, since playing a picture closes the page.
    pageSize = page.size();
    pageTitle = page.windowTitle();
    page.RunJavaScript("document.querySelector('a[href=\"ACT_PLAY_1\"]').click()");
  });
  FForm = std::make_unique<TfrmMain>(QStringList{});
  FForm->FormCreate();
  chooser.stop();
  TfrmMain &form = *FForm;
  ASSERT_NE(form.Project(), nullptr);
  EXPECT_TRUE(form.Embedded());
  EXPECT_EQ(form.Playable().size(), 9u);
  EXPECT_EQ(pageTitle, "Choose a Picture") << "the page's title is the window's caption";
  EXPECT_TRUE(clicked);
  EXPECT_EQ(pageSize, QSize(640, 320));
  ASSERT_NE(form.HTMLPage(), nullptr);
  EXPECT_FALSE(form.HTMLPage()->isVisible()) << "playing from the start page closes it";
  EXPECT_EQ(form.Application().PictureName(), "Paint Brushes");
  EXPECT_EQ(form.windowTitle(), "Quellmora Jigsaw Demo");
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.Application().State(), kAppRunning);
  ASSERT_NE(form.Application().Board(), nullptr);
  EXPECT_EQ(form.Application().Level(), 0) << "the picture's own range, 0 to 24 pieces";
  EXPECT_LE(form.Application().Board()->PieceCount(), 24);
  EXPECT_NE(form.Application().Wallpaper(), nullptr) << "the cork wallpaper";
  ASSERT_NE(form.SplashPlayer(), nullptr);
  EXPECT_EQ(form.SplashPlayer()->Form()->size(), QSize(400, 240)) << "the demo's splash played";
}

// ---- playing ----

TEST_F(GameFlow, APieceDroppedBesideItsNeighbourSnapsToIt) {
  TfrmMain &form = Start(*NewProject());
  form.show();
  TPzJigsawBoard *board = form.Application().Board();
  ASSERT_NE(board, nullptr);
  // The test needs a right-hand neighbour: Piece(1, 0) exists only with two columns or more.
  ASSERT_GE(board->Columns(), 2);
  QWidget *surface = Surface();
  // The other pieces out of the way, in the bottom right corner.
  for (int r = 0; r < board->Rows(); ++r)
    for (int c = 0; c < board->Columns(); ++c) {
      // This moves a and b too; they get their own places just below. Out of the way, the others
      // can neither cover b nor join it when it is dropped.
      TPiece &p = board->Piece(c, r);
      p.X = surface->width() - p.Width - 5;
      p.Y = surface->height() - p.Height - 5;
    }
  TPiece &a = board->Piece(0, 0);
  TPiece &b = board->Piece(1, 0);
  a.X = 40;
  a.Y = 60;
  b.X = 330;
  b.Y = 200;
  // Taken by a pixel of its own: the cut shapes are random, so the middle of its box may
  // be a notch.
  QPoint grab(-1, -1);
  // Searches outwards from the middle of the row, alternating right and left. A box 80 wide is
  // tried at b.X + 40, then 41 and 39, then 42 and 38. PieceAt must name b itself, so a notch or
  // another piece does not count.
  for (int d = 0; d < b.Width / 2 && grab.x() < 0; ++d)
    for (const QPoint &at : {QPoint(b.X + b.Width / 2 + d, b.Y + b.Height / 2),
                             QPoint(b.X + b.Width / 2 - d, b.Y + b.Height / 2)})
      if (grab.x() < 0 && board->PieceAt(at.x(), at.y()) == &b)
        grab = at;
  ASSERT_GE(grab.x(), 0) << "no pixel of b on its middle row";
  // Where b belongs beside a, missed by a few pixels.
  const QPoint home = grab + QPoint(a.X + (b.HomeX - a.HomeX) - b.X + 3, a.Y + (b.HomeY - a.HomeY) - b.Y - 2);
  SendMouse(surface, QEvent::MouseButtonPress, grab, Qt::LeftButton);
  // Five equal parts of the way, the last one ending exactly at home because the factor is then 5
  // / 5.
  for (int i = 1; i <= 5; ++i)
    SendMouse(surface, QEvent::MouseMove, grab + (home - grab) * i / 5, Qt::LeftButton);
  SendMouse(surface, QEvent::MouseButtonRelease, home, Qt::NoButton);
  // The board may still be busy after the release, so the positions are compared only once it has
  // come to rest.
  ASSERT_TRUE(WaitFor([&] { return !board->Busy(); }));
  // Only the distance between the two pieces is compared, so the check holds wherever the pair
  // lies. The miss of 3 and -2 pixels has to be gone.
  EXPECT_EQ(b.X - a.X, b.HomeX - a.HomeX) << "snapped into place";
  EXPECT_EQ(b.Y - a.Y, b.HomeY - a.HomeY);
  EXPECT_TRUE(board->IsConnected(a, b));
  EXPECT_EQ(board->GroupCount(), 0) << "nothing is held after the drop";
  EXPECT_FALSE(board->Won());
}

// ---- the end of a game ----

TEST_F(GameFlow, AWonGameShowsTheWinWindowByHowItWasSolved) {
  struct TCase {
    const char *Name;
    // Counts the pieces placed by command before the rest is solved. The number returns in the
    // label: 2 gives "2X".
    int OnePieceSolves; ///< -1: solve all by command
    const char *Caption;
    const char *BigLabel;
    bool NameAsked;
  };
  const TCase cases[] = {
      {"by hand", 0, "Win", "You Win!", true},
      {"with two pieces placed", 2, "Win with cheat", "You win but you cheat 2X", false},
      {"by solve all", -1, "Auto solve complete", "Auto solve complete", false},
  };
  for (const TCase &c : cases) {
    Answered.clear();
    // Otherwise the entry "Ann" from the first case would still be there in the next two, which
    // expect an empty name.
    fs::remove(Path("JigsawHighScore.dat")); // each game starts with no best times
    // Only the name window needs an answer of its own. The win and high score windows fall through
    // to the default and are closed by their first button.
    OnModal = [](QDialog *dialog) {
      if (auto *name = qobject_cast<TfmBestTopTen *>(dialog)) {
        name->SetPlayerName("Ann");
        name->btnOK->click();
        return true;
      }
      return false;
    };
    TfrmMain &form = Start(*NewProject());
    TPzJigsawApplication &app = form.Application();
    TPzJigsawBoard *board = app.Board();
    ASSERT_NE(board, nullptr) << c.Name;
    TScriptParameter none;
    if (c.OnePieceSolves < 0) {
      form.DispatchCommand(nullptr, cmdSolveNoConfirm, none);
    } else {
      for (int i = 0; i < c.OnePieceSolves; ++i) {
        form.DispatchCommand(nullptr, cmdPlaceOnePiece, none);
        // Each placement has to finish before the next command is sent, so that both are carried
        // out and counted.
        ASSERT_TRUE(WaitFor([&] { return !board->Busy(); })) << c.Name;
      }
      // Called on the board and not as a command, so it does not count as help: with no piece
      // placed by command the result is still "You Win!".
      board->SolveAllPieces(0); // the rest as the player would put them
    }
    // The high score window comes last, so once it has been recorded the win window and a possible
    // name window are in Answered as well.
    ASSERT_TRUE(WaitFor([&] { return Find("High Score") != nullptr; })) << c.Name;
    const TAnswered *win = Find(c.Caption);
    ASSERT_NE(win, nullptr) << c.Name;
    EXPECT_EQ(win->BigLabel, c.BigLabel) << c.Name;
    // The clock shown has to equal the seconds the application still reports, which means the time
    // stands still after the end.
    EXPECT_EQ(win->Clock, FormatDuration(app.Seconds())) << c.Name;
    EXPECT_TRUE(win->PrintVisible);
    EXPECT_EQ(Find("Best Top Ten") != nullptr, c.NameAsked) << c.Name;
    // Solving with help leaves the first place empty; only the game won by hand enters the name.
    EXPECT_EQ(form.HighScores().GetEntry(3, 0).Name, c.NameAsked ? "Ann" : "") << c.Name << ": Very Easy";
    EXPECT_EQ(form.PlayerName(), c.NameAsked ? "Ann" : "");
    EXPECT_EQ(app.SolvedCount(), 0);
    EXPECT_TRUE(app.Finished());
    // Panel 2 carries the running clock and is emptied when the game is over.
    EXPECT_TRUE(form.StatusPanel(2)->text().isEmpty());
    FForm.reset();
  }
}

TEST_F(GameFlow, AfterTheGameTheNextGameStartsOrTheWindowCloses) {
  enum TEnd { enWinAskAgain, enLose, enWinSequential };
  struct TCase {
    const char *Name;
    TEnd End;
    bool Again;
    // Looked for among the window captions and among the message texts, because "Play again?" is a
    // message box while "Play" and "Next Bitmap" are windows.
    const char *Question; ///< the window or box that asks
    int32_t Sequence;     ///< play position afterwards
  };
  const TCase cases[] = {
      {"won, play again", enWinAskAgain, true, "Play again?", 0},
      {"won, stop", enWinAskAgain, false, "Play again?", 0},
      {"lost, play again", enLose, true, "Play", 0},
      {"lost, stop", enLose, false, "Play", 0},
      {"won in turn, next picture", enWinSequential, true, "Next Bitmap", 1},
      {"won in turn, stop", enWinSequential, false, "Next Bitmap", 0},
  };
  for (const TCase &c : cases) {
    Answered.clear();
    FDialogs.Messages.clear();
    // Answers the message box; the handler below gives the same answer to the two windows.
    // Together they cover the three kinds of ending with one flag.
    FDialogs.YesNoAnswer = c.Again ? TModalResult::mrYes : TModalResult::mrNo;
    OnModal = [&c](QDialog *dialog) {
      const QString title = dialog->windowTitle();
      if (title == "Play" || title == "Next Bitmap") {
        dialog->done(c.Again ? TPzDialog::mrOk : TPzDialog::mrCancel);
        return true;
      }
      return false;
    };
    auto project = NewProject(2);
    // This marker among the win actions makes a won game end with the "Play again?" question.
    if (c.End == enWinAskAgain)
      project->WinActions().AddScript()->SetID(cmdPlayAgainMarker);
    if (c.End == enWinSequential)
      project->PlayOrder = 1;
    if (c.End == enLose) {
      project->TimeLimitOn = 1;
      // One second, as the clock "00:00:01" in the lose window shows. The game is lost simply by
      // waiting, so no piece is moved in these cases.
      project->TimeLimit = 1;
    }
    TfrmMain &form = Start(*project);
    form.show();
    Answered.clear(); // the choose-picture window of order 0
    TPzJigsawApplication &app = form.Application();
    TPzJigsawBoard *first = app.Board();
    ASSERT_NE(first, nullptr) << c.Name;
    if (c.End != enLose)
      first->SolveAllPieces(0);
    const bool asked = WaitFor([&] {
      return Find(c.Question) != nullptr ||
             std::find(FDialogs.Messages.begin(), FDialogs.Messages.end(), c.Question) != FDialogs.Messages.end();
    });
    ASSERT_TRUE(asked) << c.Name;
    // The question is noted when it is asked, not when its answer has taken effect. This short run
    // of the event loop lets the next game start or the window close before the checks.
    QTest::qWait(20);
    if (c.End == enLose) {
      const TAnswered *lose = Find("Lose");
      ASSERT_NE(lose, nullptr) << c.Name;
      EXPECT_EQ(lose->BigLabel, "You Lose!");
      EXPECT_EQ(lose->Clock, "00:00:01");
      EXPECT_FALSE(lose->PrintVisible);
    }
    // The position advances only when the next picture is accepted: 0 becomes 1 then, and a
    // refusal leaves it at 0.
    EXPECT_EQ(form.Sequence(), c.Sequence) << c.Name;
    if (c.Again) {
      EXPECT_TRUE(form.isVisible()) << c.Name;
      EXPECT_EQ(app.State(), kAppRunning) << c.Name;
      // The board is fetched anew, because first points to the board of the game that ended and
      // must not be used any more.
      ASSERT_NE(app.Board(), nullptr) << c.Name;
      EXPECT_FALSE(app.Board()->Won()) << c.Name << ": a new game";
      if (c.End == enWinSequential)
        EXPECT_EQ(form.PictureID(), 2u) << "the next picture";
    } else {
      EXPECT_FALSE(form.isVisible()) << c.Name << ": the window closes";
      // The closing itself must not raise another question after the player has already said no.
      EXPECT_TRUE(form.NoConfirm()) << c.Name;
    }
    FForm.reset();
  }
}

TEST_F(GameFlow, ChangingTheDifficultyRestartsThePictureInTheChosenRange) {
  auto project = NewProject();
  // The range of 0 to 24 is put on the picture's own record here, and the change has to reach that
  // record as well as the project's range.
  auto level = std::make_unique<TPictureLevelRec>();
  level->PictureID = 1;
  level->MinPieces = 0;
  level->MaxPieces = 24;
  project->PictureLevels.push_back(std::move(level));
  project->MinPieces = -1;
  TfrmMain &form = Start(*project);
  EXPECT_EQ(form.Application().Level(), 0);
  // The handler is set before the command because the window runs inside DispatchCommand. For the
  // same reason the results can be checked right after it, without waiting.
  OnModal = [](QDialog *dialog) {
    auto *difficulty = qobject_cast<TfrmDifficulty *>(dialog);
    if (!difficulty)
      return false;
    difficulty->cbPieces->setCurrentIndex(2); // "50 -100 pieces"
    difficulty->btnOk->click();
    return true;
  };
  TScriptParameter none;
  form.DispatchCommand(nullptr, cmdChangeDifficulty, none);
  // The entry reads "50 -100 pieces" but stores 51 as its minimum, so 50 belongs to the range
  // below only.
  EXPECT_EQ(form.Project()->MinPieces, 51);
  EXPECT_EQ(form.Project()->MaxPieces, 100);
  EXPECT_EQ(form.Project()->PictureLevels[0]->MinPieces, 51);
  EXPECT_EQ(form.Project()->PictureLevels[0]->MaxPieces, 100);
  EXPECT_EQ(form.Application().Level(), 2);
  EXPECT_EQ(form.Application().State(), kAppRunning);
  // Cancel leaves the game running as it was.
  TPzJigsawBoard *board = form.Application().Board();
  OnModal = [](QDialog *dialog) {
    dialog->done(TPzDialog::mrCancel);
    return true;
  };
  form.DispatchCommand(nullptr, cmdChangeDifficulty, none);
  EXPECT_EQ(form.Application().Board(), board);
  EXPECT_EQ(form.Application().State(), kAppRunning);
}

TEST_F(GameFlow, ChangingTheDifficultyAfterTheChoiceOfAPictureWasCancelledRestartsTheSamePicture) {
  auto project = NewProject(3);
  project->PlayOrder = 0; // the player chooses
  project->MinPieces = 0;
  project->MaxPieces = 24;
  OnModal = [](QDialog *dialog) {
    auto *choose = qobject_cast<TfrmChooseBitmap *>(dialog);
    if (!choose)
      return false;
    // Row 1 is the second picture, as rows count from 0. Picking neither the first nor the last
    // makes a fall back to a default visible.
    choose->lstBitmaps->setCurrentRow(1);
    choose->done(TPzDialog::mrOk);
    return true;
  };
  TfrmMain &form = Start(*project);
  ASSERT_EQ(form.Application().PictureName(), "Picture 2");
  // A new game whose choice is cancelled leaves the game running.
  OnModal = [](QDialog *dialog) {
    dialog->done(TPzDialog::mrCancel);
    return true;
  };
  TScriptParameter none;
  form.DispatchCommand(nullptr, cmdNewGame, none);
  ASSERT_EQ(form.Application().State(), kAppRunning);
  ASSERT_EQ(form.Application().PictureName(), "Picture 2");
  OnModal = [](QDialog *dialog) {
    auto *difficulty = qobject_cast<TfrmDifficulty *>(dialog);
    if (!difficulty)
      return false;
    difficulty->cbPieces->setCurrentIndex(1); // "25 - 50 pieces"
    difficulty->btnOk->click();
    return true;
  };
  // Makes sure the old board is outside the new range, so that 25 pieces or more afterwards can
  // only come from a new game.
  ASSERT_LE(form.Application().Board()->PieceCount(), 24);
  form.DispatchCommand(nullptr, cmdChangeDifficulty, none);
  EXPECT_EQ(form.Application().State(), kAppRunning);
  EXPECT_EQ(form.Application().PictureName(), "Picture 2");
  EXPECT_EQ(form.PictureID(), 2u);
  EXPECT_EQ(form.Application().Level(), 1);
  ASSERT_NE(form.Application().Board(), nullptr);
  EXPECT_GE(form.Application().Board()->PieceCount(), 25) << "a new game of the picture in the new range";
  EXPECT_TRUE(form.isVisible());
}

TEST_F(GameFlow, LevelOfPictureFollowsTheRanges) {
  struct TCase {
    int32_t Min, Max;
    bool PerPicture;
    uint8_t Level;
  };
  // The two kinds of range differ. For the project a minimum of 50 also gives level 2, and a range
  // that fits no level, such as 0 to 50, gives 5. For a picture's own range 51 is needed, and one
  // that fits no level gives 0.
  const TCase cases[] = {
      {0, 24, false, 0},   {25, 50, false, 1},  {50, 100, false, 2},   {101, 150, false, 3},
      {151, 200, false, 4}, {201, 65535, false, 5}, {0, 50, false, 5},
      {0, 24, true, 0},    {25, 50, true, 1},   {51, 100, true, 2},    {101, 150, true, 3},
      {151, 200, true, 4}, {201, 65535, true, 5}, {50, 100, true, 0},  {0, 50, true, 0},
  };
  TfrmMain &form = Start(*NewProject());
  TJigsawProject2 &project = *form.Project();
  for (const TCase &c : cases) {
    // A record left from an earlier case would give picture 1 a range of its own and hide the
    // project's range.
    project.PictureLevels.clear();
    if (c.PerPicture) {
      auto rec = std::make_unique<TPictureLevelRec>();
      rec->PictureID = 1;
      rec->MinPieces = c.Min;
      rec->MaxPieces = c.Max;
      project.PictureLevels.push_back(std::move(rec));
    } else {
      project.MinPieces = c.Min;
      project.MaxPieces = c.Max;
    }
    EXPECT_EQ(form.LevelOfPicture(1), c.Level) << c.Min << "-" << c.Max << (c.PerPicture ? " per picture" : "");
  }
  // The project's range is still 0 to 50 here, which gave 5 on its own. Since the list holds a
  // record, though only for picture 1, picture 9 gets 0.
  EXPECT_EQ(form.LevelOfPicture(9), 0) << "a picture without its own range";
}

TEST_F(GameFlow, TheProjectsEmbeddedLayoutIsRestoredOnYes) {
  // A layout taken from a game of the same picture, with one piece moved.
  Bytes records;
  int32_t cols = 0, rows = 0;
  {
    TfrmMain &form = Start(*NewProject());
    TPzJigsawBoard *board = form.Application().Board();
    ASSERT_NE(board, nullptr);
    // The position 17, 23 is the mark by which the restored layout is told from a new one.
    board->Piece(0, 0).X = 17;
    board->Piece(0, 0).Y = 23;
    TJigsawFile file;
    file.Columns = cols = board->Columns();
    file.Rows = rows = board->Rows();
    file.SetPieces(&board->Pieces());
    TMemoryStream stream;
    file.SaveToStream(stream);
    // The stream stands at its end after saving and has to be rewound. Reading it back fills
    // Records, which are then encoded in the form the project stores.
    stream.SetPosition(0);
    TJigsawFile back;
    back.LoadFromStream(stream);
    records = EncodePieceRecords(back.Records);
    FForm.reset();
  }
  for (bool yes : {true, false}) {
    auto project = NewProject();
    project->SavedGame.Cols = cols;
    project->SavedGame.Rows = rows;
    project->SavedGame.Pieces.Write(records.data(), int64_t(records.size()));
    FDialogs.Messages.clear();
    // Set before Start, because the question about the saved game is asked while the form is being
    // created.
    FDialogs.YesNoAnswer = yes ? TModalResult::mrYes : TModalResult::mrNo;
    TfrmMain &form = Start(*project);
    EXPECT_EQ(FDialogs.Messages, std::vector<std::string>{"Project contains saved game data. Play saved game?"});
    TPzJigsawBoard *board = form.Application().Board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(form.Application().State(), kAppRunning);
    const TPiece &p = board->Piece(0, 0);
    // One check for both answers: the first piece is at the mark exactly when the answer was yes.
    EXPECT_EQ(p.X == 17 && p.Y == 23, yes) << (yes ? "restored" : "a new layout");
    EXPECT_EQ(form.Application().SavedGame(), nullptr) << "the layout is not kept after preparing";
    FForm.reset();
  }
  // A layout of another grid: said so, and the picture plays afresh.
  auto project = NewProject();
  // One column more than the picture's board has. The records themselves are unchanged, so only
  // the grid can be the reason for the refusal.
  project->SavedGame.Cols = cols + 1;
  project->SavedGame.Rows = rows;
  project->SavedGame.Pieces.Write(records.data(), int64_t(records.size()));
  FDialogs.Messages.clear();
  FDialogs.YesNoAnswer = TModalResult::mrYes;
  TfrmMain &form = Start(*project);
  ASSERT_EQ(FDialogs.Messages.size(), 2u);
  // Message 0 is the question, message 1 the refusal. rfind from position 0 finds the text only at
  // the very beginning, so the rest of the message may vary.
  EXPECT_EQ(FDialogs.Messages[1].rfind("Unable to load JSW file. ", 0), 0u) << FDialogs.Messages[1];
  ASSERT_NE(form.Application().Board(), nullptr);
  EXPECT_EQ(form.Application().State(), kAppRunning);
}

TEST_F(GameFlow, PlayPictureTakesThePlayablePictureOfItsNumber) {
  auto project = NewProject(3);
  project->PlayOrder = 1;
  TfrmMain &form = Start(*project);
  EXPECT_EQ(form.PictureID(), 1u);
  const int32_t two = 2;
  TScriptParameter number, text, none;
  // The integer is passed as its 4 bytes in memory, the text as its single character. Both say 2,
  // but only the integer is accepted as a picture number.
  number.Add(kScriptParamInteger, 4, &two);
  text.Add(kScriptParamText, 1, "2");
  form.DispatchCommand(nullptr, cmdPlayPicture, number);
  // Numbers count from 0, so 2 is the third picture, with ID 3.
  EXPECT_EQ(form.PictureID(), 3u);
  EXPECT_EQ(form.Sequence(), 2);
  EXPECT_TRUE(form.PageCommandCloses());
  EXPECT_EQ(form.Application().State(), kAppRunning);
  form.DispatchCommand(nullptr, cmdPlayPicture, text);
  form.DispatchCommand(nullptr, cmdPlayPicture, none);
  EXPECT_EQ(form.PictureID(), 3u) << "no number, nothing";
  EXPECT_TRUE(FDialogs.Messages.empty());
  // With three pictures the valid numbers are 0 to 2, so 3 is the first one outside. It brings a
  // message, while a missing number is silently ignored.
  const int32_t three = 3;
  TScriptParameter outside;
  outside.Add(kScriptParamInteger, 4, &three);
  form.DispatchCommand(nullptr, cmdPlayPicture, outside);
  EXPECT_EQ(FDialogs.Messages, std::vector<std::string>{"Invalid picture index."});
}

TEST_F(GameFlow, ASkinnedProjectPlaysInTheSkinsAreaWithTheClockOnTheSkin) {
  auto project = NewProject();
  project->WindowStyle = 19;
  project->Skins.push_back(std::make_unique<TSkinRec>());
  TSkinRec &skin = *project->Skins.back();
  // The label below refers to the skin by this ID, so the two must agree for the clock to appear
  // on it.
  skin.ID = 5;
  skin.WindowStyle = 19;
  TBitmap32 picture(500, 400);
  // One plain colour, so that a differing pixel can only have been drawn on top of the skin.
  picture.Clear(0xFF336699u);
  skin.Bitmap.Bytes() = SaveBmp(picture, 24);
  skin.AreaLeft = 30;
  skin.AreaTop = 40;
  skin.AreaWidth = 420;
  skin.AreaHeight = 300;
  project->Labels.push_back(std::make_unique<TSkinLabelRec>());
  TSkinLabelRec &clock = *project->Labels.back();
  clock.SkinID = 5;
  clock.Left = 200;
  clock.Top = 350;
  clock.Width = 100;
  clock.Height = 30;
  clock.Color = 0x00FFFFFF;
  TfrmMain &form = Start(*project);
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(form.size(), QSize(500, 400));
  EXPECT_FALSE(form.statusBar()->isVisible());
  const TRect surface = GR32GraphicEngine().PaintBox()->BoundsRect();
  // Left and top plus the size: 30 + 420 = 450 and 40 + 300 = 340. The play area below has the
  // same size but starts at 0, 0, as it is measured within the surface.
  EXPECT_EQ(surface, (TRect{30, 40, 450, 340})) << surface.Left << "," << surface.Top << "," << surface.Right << "," << surface.Bottom;
  EXPECT_EQ(form.Application().PlayRect(), (TRect{0, 0, 420, 300}));
  ASSERT_EQ(form.SkinWindow().TimerDisplays().size(), 1u);
  // A sample from inside the clock area, which spans x 200 to 299 and y 350 to 379. On a plain
  // skin without text all pixels there would equal it.
  const QColor before = form.ImageBack()->Picture().pixelColor(250, 365);
  // The status bar is hidden, yet its panel still carries the time, so it tells when the first
  // second has passed.
  ASSERT_TRUE(WaitFor([&] { return form.StatusPanel(2)->text() == "00:00:01"; }, 3000));
  // The time is drawn into the clock area of the skin's picture.
  bool drawn = false;
  const QImage shown = form.ImageBack()->Picture();
  for (int y = 350; y < 380 && !drawn; ++y)
    for (int x = 200; x < 300 && !drawn; ++x)
      drawn = shown.pixelColor(x, y) != before;
  EXPECT_TRUE(drawn);
  EXPECT_EQ(shown.pixelColor(10, 10), QColor(0x33, 0x66, 0x99)) << "outside the area the skin stays";
}

TEST_F(GameFlow, TheProjectsSplashPlaysWhileThePiecesAreMadeInsteadOfTheProgressWindow) {
  TfrmMain &form = Start(*NewProject());
  // The first game was made without a splash. It is added to the form's own project, so the new
  // game below is the one that plays it.
  TPzBGVClass &splash = form.Project()->Splash2;
  splash.SetWidth(120);
  splash.SetHeight(80);
  AddRect(splash, 1, 10, 10, 50, 50, 0xFFFF0000, -1, 255);
  AddPlace(splash, 0, 1);
  AddShowFrame(splash);
  // What was on screen while the game was being made.
  struct TWatch : QObject {
    std::vector<std::string> Shown;
    // Installed on the application, it sees the events of all widgets. Returning false passes each
    // event on, so the windows behave as usual.
    bool eventFilter(QObject *o, QEvent *e) override {
      if (e->type() == QEvent::Show && o->isWidgetType())
        Shown.push_back(o->metaObject()->className());
      return false;
    }
  } watch;
  QApplication::instance()->installEventFilter(&watch);
  TScriptParameter none;
  form.DispatchCommand(nullptr, cmdNewGame, none);
  // Removed at once, so that the list holds only what appeared while the new game was made.
  QApplication::instance()->removeEventFilter(&watch);
  EXPECT_NE(std::find(watch.Shown.begin(), watch.Shown.end(), "TPzBGVForm"), watch.Shown.end());
  EXPECT_EQ(std::find(watch.Shown.begin(), watch.Shown.end(), "TfrmProgressInfo"), watch.Shown.end());
  ASSERT_NE(form.SplashPlayer(), nullptr);
  ASSERT_NE(form.SplashPlayer()->Form(), nullptr);
  EXPECT_EQ(form.SplashPlayer()->Form()->size(), QSize(120, 80));
  EXPECT_FALSE(form.SplashPlayer()->Form()->isVisible()) << "closed when the pieces are made";
  EXPECT_EQ(form.Application().State(), kAppRunning);
}

TEST_F(GameFlow, TheProgressWindowShowsEveryPieceMade) {
  TfrmMain &form = Start(*NewProject());
  form.ShowProgress(nullptr, kProgressBegin, "Creating pieces", 0);
  TfrmProgressInfo *window = form.ProgressWindow();
  ASSERT_NE(window, nullptr);
  // What the label painted: while pieces are made only a repaint reaches the screen.
  struct TPainted : QObject {
    QLabel *Label = nullptr;
    std::vector<std::string> Texts;
    // The filter runs before the label handles the event, so the text noted is the one about to be
    // painted.
    bool eventFilter(QObject *o, QEvent *e) override {
      if (o == Label && e->type() == QEvent::Paint)
        Texts.push_back(Label->text().toStdString());
      return false;
    }
  } painted;
  painted.Label = window->lblInfo;
  window->lblInfo->installEventFilter(&painted);
  // More pieces than percent: several steps share a percentage. Every step sets the count;
  // a step a frame after the last paint is painted at once, a burst of steps only once a
  // frame.
  const int total = 250;
  for (int n = 1; n <= total; ++n) {
    const std::string text = std::to_string(n) + " of " + std::to_string(total);
    // With 250 pieces, step 1 is 0.4 and rounds to 0, while steps 2 and 3 are 0.8 and 1.2 and both
    // round to 1. The text changes at each step although the bar does not.
    const int percentage = int(std::lround(n * 100.0 / total));
    const bool frameLater = n % 50 == 0;
    if (frameLater)
      QTest::qSleep(TfrmProgressInfo::kFrameMs + 4);
    form.ShowProgress(nullptr, kProgressStep, text, percentage);
    EXPECT_EQ(window->Text().toStdString(), text);
    EXPECT_EQ(window->ProgressBar->value(), percentage);
    ASSERT_FALSE(painted.Texts.empty());
    if (frameLater)
      EXPECT_EQ(painted.Texts.back(), text) << "painted at once";
  }
  EXPECT_LT(painted.Texts.size(), size_t(total)) << "a burst is not painted step by step";
  // Taken off before the end step, after which the form no longer has the window and the pointer
  // must not be used.
  window->lblInfo->removeEventFilter(&painted);
  form.ShowProgress(nullptr, kProgressEnd, "Finish", 100);
  EXPECT_EQ(form.ProgressWindow(), nullptr);
}

// ---- printing ----

TEST_F(GameFlow, FitRectCentresThePictureAtTheLargestSize) {
  struct TCase {
    int W, H, PageW, PageH;
    TRect Fit;
  };
  // The smaller of the two scales counts. 400 x 300 on 800 x 1000 allows 2 and 3.33, so it becomes
  // 800 x 600 with (1000 - 600) / 2 = 200 above. 3 x 2 on 100 x 100 gives a height of 66.67,
  // rounded to 67, and 33 / 2 = 16 above. A side of 0 gives an empty rectangle.
  const TCase cases[] = {
      {400, 300, 800, 1000, {0, 200, 800, 800}},
      {300, 400, 1000, 800, {200, 0, 800, 800}},
      {100, 100, 500, 500, {0, 0, 500, 500}},
      {3, 2, 100, 100, {0, 16, 100, 83}},
      {0, 10, 100, 100, {}},
      {10, 0, 100, 100, {}},
  };
  for (const TCase &c : cases) {
    const TRect r = TfrmMain::FitRect(c.W, c.H, c.PageW, c.PageH);
    EXPECT_EQ(r, c.Fit) << c.W << "x" << c.H << " on " << c.PageW << "x" << c.PageH << ": " << r.Left
                        << "," << r.Top << "," << r.Right << "," << r.Bottom;
  }
}

TEST_F(GameFlow, ThePicturePrintsToAPdf) {
  TfrmMain &form = Start(*NewProject());
  QPrinter printer(QPrinter::ScreenResolution);
  // Output goes to a file, so the test needs no printer.
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::string pdf = Path("picture.pdf");
  printer.setOutputFileName(QString::fromStdString(pdf));
  ASSERT_TRUE(form.PrintPictureTo(printer));
  ASSERT_TRUE(fs::exists(pdf));
  std::ifstream in(pdf, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  EXPECT_GT(fs::file_size(pdf), 1000u) << "holds the picture";
  EXPECT_EQ(printer.docName(), "Quellmora Pieceworks");
  EXPECT_TRUE(FDialogs.Messages.empty());
}

// ---- the start unit ----

TEST_F(GameFlow, TheGameOnTheCommandLineDeletesAProjectGivenWithDashT) {
  const QString game = QString::fromStdString((fs::path(BuildDir()) / "jigsaw").string());
  if (!fs::exists(game.toStdString()))
    GTEST_SKIP() << "the game is not built";
  auto project = NewProject();
  TMemoryStream stream;
  project->SaveToStream(stream);
  const std::string file = Path("once.pzp");
  WriteAll(file, stream.Bytes());
  // A separate process does not see the fixture's fake shell and dialogs, so its surroundings are
  // set through the environment: no display is needed, and its home is the temporary directory.
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", FDir.path());
  process.setProcessEnvironment(env);
  process.start(game, {QString::fromStdString(file), "-T"});
  ASSERT_TRUE(process.waitForStarted());
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(file); }, 10000)) << "deleted after loading";
  // The file vanishing only shows that loading is done. The extra time would reveal a game that
  // ends right after it.
  QTest::qWait(300);
  EXPECT_EQ(process.state(), QProcess::Running) << "and the game goes on: "
                                                << process.readAllStandardError().toStdString();
  // The game does not end by itself. Waiting for it afterwards makes sure the process is gone
  // before its QProcess and the directory it uses are destroyed.
  process.kill();
  process.waitForFinished();

  // Without a project, one usage line and no window.
  QProcess bare;
  bare.setProcessEnvironment(env);
  bare.start(game, {});
  ASSERT_TRUE(bare.waitForFinished(10000));
  EXPECT_EQ(bare.exitCode(), 0);
  EXPECT_TRUE(bare.readAllStandardError().contains("Usage: jigsaw"));
}

} // namespace

int main(int argc, char **argv) {
  // Widgets need an application object, so it is created before the tests run and outlives them
  // all.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
