// The game in progress kept in the state folder and offered at the next start of the
// same puzzle, and undo and redo by keys and by the popup menu in every window style.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>

#include "MainWindowFixture.h"
#include "uJigsawDataType.h"
#include "uLoadSave.h"
#include "uMenus.h"
#include "uPzAutosave.h"
#include "uPzGR32GraphicEngine.h"
#include "uPzGUIInput.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "uPzJpegCodec.h"

namespace {

namespace fs = std::filesystem;
using namespace main_window_test;
using qt_test_support::ReadAll;

/// The board's pieces as a saved game holds them.
TJigsawArrayData Records(const TPzJigsawBoard &board) {
  // Records are gathered row by row in the order the board holds its pieces, so two results
  // compare equal only when the same piece has the same record at the same place in the list.
  TJigsawArrayData records;
  for (const auto &row : board.Pieces())
    for (const TPiece &p : row)
      records.push_back(PieceRecordOf(p));
  return records;
}

// The result of the load is not looked at here, so the caller asserts first that the file exists
// and then compares the fields it expects.
TJigsawFile ReadGame(const std::string &fileName) {
  TJigsawFile file;
  file.LoadFromFile(fileName);
  return file;
}

// Within one test, FForm.reset() stands for the end of the program and a new form for its next
// start; the state folder on disk is what carries a game from one to the other.
class Autosave : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // Set before a test creates its form, so the autosaves land below the test's own folder, and
    // removing "state" gives the next case a start with no game left.
    FShell.State = Path("state");
  }

  /// A picture of colour ramps, as a JPEG file's bytes.
  static Bytes PictureJpeg() {
    // x stays below 240 and y below 180, so each fits its eight bits and does not spill into the
    // next channel: pixel (239, 179) becomes 0xFFEFB340.
    TBitmap32 bitmap(240, 180);
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < 240; ++x)
        bitmap.SetPixel(x, y, 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40u);
    return SaveJpeg(bitmap, 85);
  }
  /// A project of one picture, "Lighthouse" (ID 7), cut into a few pieces.
  std::unique_ptr<TJigsawProject2> Project(uint16_t windowStyle = 0) {
    // The ID 7 and the name given here come back in the tests, as the PictureId of the saved game
    // and in the question asked at the next start.
    auto project = NewProject();
    TBMPData *picture = project->AddPicture(false, 7);
    picture->Name = "Lighthouse";
    picture->Data.Bytes() = PictureJpeg();
    project->WindowStyle = windowStyle;
    return project;
  }
  TfrmMain &StartWith(const QStringList &arguments) {
    // The new form is constructed before the assignment would destroy an old one. A test that
    // plays a second start therefore resets FForm first, so that the ending game is written before
    // the next start looks for it.
    FForm = std::make_unique<TfrmMain>(arguments);
    FForm->FormCreate();
    return *FForm;
  }
  // Dereferences the board without a check, so a form with a started game must exist.
  TPzJigsawBoard &Board() { return *FForm->Application().Board(); }
  /// Moves piece (c, r) as a drag would, so that the layout differs from any scatter.
  void Place(int c, int r, int x, int y) {
    // Writes the position straight into the piece instead of going through MouseEvent, so nothing
    // but X and Y is set here.
    TPiece &p = Board().Piece(c, r);
    p.X = x;
    p.Y = y;
  }
  // Needs a live form with an autosave; AutosaveFile() is null for a project started with -T and
  // after a dropped picture. Tests copy the path before they reset FForm, as it cannot be asked
  // for afterwards.
  std::string AutosavePath() { return FForm->AutosaveFile()->FileName(); }
  // Called before a test looks at the disk while the form is alive. After FForm.reset() the tests
  // look at once, so ending the form has to leave the file finished.
  void Flush() { FForm->AutosaveFile()->Flush(); }
};

} // namespace

TEST_F(Autosave, TheGameIsKeptAfterThirtySecondsOfPlayWhenItPausesAndWhenTheProgramEnds) {
  auto project = Project();
  struct TCase {
    const char *Name;
    int Ticks; ///< seconds of the clock the trigger lets pass
    std::function<void()> Trigger;
  };
  // Ticks is what each trigger adds to the clock, and the expected time is worked out from it.
  // With an interval of thirty, the first case ticks 28 times in the loop and once more after the
  // check, 29 in all; the tick made before the trigger is the first of the thirty.
  const TCase cases[] = {
      {"thirty seconds of play", TPzAutosave::kIntervalSeconds - 1,
       [&] {
         for (int s = 2; s < TPzAutosave::kIntervalSeconds; ++s)
           FForm->Application().ClockTick();
         Flush();
         EXPECT_FALSE(fs::exists(AutosavePath())) << "not before thirty seconds";
         FForm->Application().ClockTick();
       }},
      {"a pause", 0, [&] { FForm->Application().Pause(); }},
      {"the end of the program", 0, [&] { FForm.reset(); }},
  };
  for (const TCase &k : cases) {
    SCOPED_TRACE(k.Name);
    TfrmMain &form = Start(*project);
    ASSERT_NE(form.Application().Board(), nullptr);
    ASSERT_NE(form.AutosaveFile(), nullptr);
    // A copy, because the last case destroys the form before the path is used again.
    const std::string path = AutosavePath();
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(Path("state/pieceworks")));
    // A pause is one of the triggers, so this shows that a pause before the first tick writes
    // nothing.
    form.Application().Pause();
    form.Application().Resume();
    Flush();
    EXPECT_FALSE(fs::exists(path)) << "nothing kept of a game not yet played";
    form.Application().ClockTick(); // the first second of play
    Place(0, 0, 13, 17);
    // Puts the clock beyond thirty without thirty ticks having passed. The first case still
    // expects no file at that point, so the interval must count ticks of play and not the value of
    // the clock.
    form.Application().SetSeconds(42);
    // Taken before the trigger runs, since the third trigger destroys the board together with the
    // form.
    const TJigsawArrayData records = Records(Board());
    // The first case expects 42 + 29 = 71 seconds, the other two 42.
    const int seconds = form.Application().Seconds() + k.Ticks;
    k.Trigger();
    // The third trigger has already reset the form, which leaves nothing to flush.
    if (FForm)
      Flush();
    ASSERT_TRUE(fs::exists(path));
    const TJigsawFile game = ReadGame(path);
    EXPECT_EQ(game.PictureId, 7);
    EXPECT_EQ(game.ElapsedTime, seconds);
    EXPECT_EQ(game.Records, records);
    FForm.reset();
    // Removed only after the form is gone, because the end of the form writes the game again. A
    // file left here would make the next case start with a question.
    fs::remove_all(Path("state"));
  }
}

TEST_F(Autosave, TheNextStartOffersTheGameLeftYesContinuesItAndNoForgetsIt) {
  auto project = Project();
  for (const TModalResult answer : {TModalResult::mrYes, TModalResult::mrNo}) {
    SCOPED_TRACE(answer == TModalResult::mrYes ? "Yes" : "No");
    Start(*project);
    FForm->Application().ClockTick();
    Place(1, 0, 21, 23);
    // 3723 = 1 * 3600 + 2 * 60 + 3, which the question has to show as 01:02:03.
    FForm->Application().SetSeconds(3723);
    FForm->Application().SetSolvedCount(2);
    const TJigsawArrayData left = Records(Board());
    const std::string path = AutosavePath();
    FForm.reset(); // the program ends
    ASSERT_TRUE(fs::exists(path));

    // The messages are cleared and the answer is set before the start, since the question is asked
    // while Start runs; the single message counted below is then the one of this start.
    FDialogs.Messages.clear();
    FDialogs.YesNoAnswer = answer;
    TfrmMain &form = Start(*project);
    ASSERT_EQ(FDialogs.Messages.size(), 1u);
    const std::string &question = FDialogs.Messages[0];
    // rfind with position 0 matches only at the beginning of the text, so what follows "left " is
    // not compared.
    EXPECT_EQ(question.rfind("Resume the game you left?\n\nLighthouse, 01:02:03 on the clock, left ", 0), 0u)
        << question;
    ASSERT_NE(form.Application().Board(), nullptr);
    EXPECT_EQ(form.Application().State(), kAppRunning);
    // The declined game must be gone from the disk and the accepted one still there, so pending
    // work is finished before either is checked.
    Flush();
    if (answer == TModalResult::mrYes) {
      EXPECT_EQ(Records(Board()), left) << "opened as a saved game is";
      EXPECT_EQ(form.Application().Seconds(), 3723);
      EXPECT_EQ(form.Application().SolvedCount(), 2);
      EXPECT_FALSE(Board().CanUndo()) << "nothing to undo past the load";
      EXPECT_TRUE(fs::exists(path)) << "kept until the game goes on";
    } else {
      // The new game scatters its pieces afresh, and the piece placed by hand keeps the old layout
      // from matching by chance.
      EXPECT_NE(Records(Board()), left);
      EXPECT_EQ(form.Application().Seconds(), 0);
      EXPECT_FALSE(fs::exists(path)) << "declined, it is not offered again";
    }
    FForm.reset();
    fs::remove_all(Path("state"));
  }
}

TEST_F(Autosave, AGameThatEndsOrIsReplacedIsNotOfferedAgain) {
  struct TCase {
    const char *Name;
    bool CountDown;
    std::function<void(TfrmMain &)> End;
  };
  const TCase cases[] = {
      {"won", false, [](TfrmMain &form) { form.GameWon(nullptr); }},
      {"lost: the count-down ran out", true,
       [](TfrmMain &form) {
         // With one second left, the single tick that follows takes the count-down to its end.
         form.Application().SetSeconds(1);
         form.Application().ClockTick();
       }},
      {"a new game (not yet played)", false, [](TfrmMain &form) { form.NewGame(); }},
  };
  for (const TCase &k : cases) {
    SCOPED_TRACE(k.Name);
    auto project = Project();
    project->TimeLimitOn = k.CountDown ? 1 : 0;
    project->TimeLimit = 600;
    TfrmMain &form = Start(*project);
    const std::string path = AutosavePath();
    // One tick makes the game worth keeping, the pause writes it, and resuming leaves it running
    // for the case to end. The file is asserted to exist first, so its absence later shows a
    // removal.
    form.Application().ClockTick();
    form.Application().Pause();
    form.Application().Resume();
    Flush();
    ASSERT_TRUE(fs::exists(path));
    k.End(form);
    Flush();
    EXPECT_FALSE(fs::exists(path));
    // Ending the program is itself a trigger for writing, so a finished or unplayed game must not
    // bring the file back here.
    FForm.reset();
    EXPECT_FALSE(fs::exists(path)) << "nor is it kept when the program ends";
    fs::remove_all(Path("state"));
  }
}

TEST_F(Autosave, AnAutosaveThatCannotBeContinuedIsSetAsideAndTheStartGoesOn) {
  auto project = Project();
  // A real game is played and ended to get a valid file, from which the damaged contents are made.
  Start(*project);
  const std::string path = AutosavePath();
  FForm->Application().ClockTick();
  FForm.reset();
  const Bytes good = ReadAll(path);
  ASSERT_FALSE(good.empty());
  Bytes otherPicture = good;
  // The picture identifier follows the creator path's length and characters.
  const size_t at = 28 + size_t(otherPicture[24]);
  // Only byte 24 is taken as the length, which holds for a creator path shorter than 256
  // characters; a path of 10 characters puts the identifier at 38. The 8 replaces the project's 7,
  // so the file stays readable but names a picture that is not there.
  otherPicture[at] = 8;
  struct TCase {
    const char *Name;
    Bytes Content;
  };
  const TCase cases[] = {
      {"not a saved game", Bytes{'n', 'o', 'p', 'e'}},
      {"cut short", Bytes(good.begin(), good.begin() + long(good.size() / 2))},
      {"of a picture the project does not hold", otherPicture},
  };
  for (const TCase &k : cases) {
    SCOPED_TRACE(k.Name);
    // Also clears the ".damaged" file of the case before, so the one found below was made by this
    // start.
    fs::remove_all(Path("state"));
    fs::create_directories(fs::path(path).parent_path());
    WriteAll(path, k.Content);
    FDialogs.Messages.clear();
    TfrmMain &form = Start(*project);
    // One message in all: the notice takes the place of the question whether to resume.
    ASSERT_EQ(FDialogs.Messages.size(), 1u);
    EXPECT_EQ(FDialogs.Messages[0], "The game you left cannot be continued. It was kept as \"" + path +
                                        ".damaged\".");
    EXPECT_EQ(ReadAll(path + ".damaged"), k.Content);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_NE(form.Application().Board(), nullptr) << "a new game starts";
    EXPECT_EQ(form.Application().State(), kAppRunning);
    FForm.reset();
  }
}

TEST_F(Autosave, NothingIsKeptOfAProjectHandedOverToBeDeleted) {
  auto project = Project();
  TMemoryStream stream;
  project->SaveToStream(stream);
  WriteAll(Path("once.pzp"), stream.Bytes());
  FForm = std::make_unique<TfrmMain>(QStringList{QString::fromStdString(Path("once.pzp")), "-T"});
  FForm->FormCreate();
  ASSERT_NE(FForm->Application().Board(), nullptr);
  // Null means that AutosavePath and Flush must not be called in this test, as both go through
  // this pointer.
  EXPECT_EQ(FForm->AutosaveFile(), nullptr);
  FForm.reset();
  EXPECT_FALSE(fs::exists(Path("state")));
}

TEST_F(Autosave, APictureFromTheCommandLineIsPartOfThePuzzleADroppedOneIsNot) {
  // The built-in defaults take their piece templates from beside the program.
  fs::copy_file(Library(), Path(kTemplateLibraryName));
  WriteAll(Path("harbour.jpg"), PictureJpeg());
  const QStringList withPicture{QString::fromStdString(Path("harbour.jpg"))};
  StartWith(withPicture);
  ASSERT_NE(FForm->AutosaveFile(), nullptr);
  const std::string path = AutosavePath();
  EXPECT_EQ(fs::path(path).filename().string().rfind("harbour-", 0), 0u) << path;
  FForm->Application().ClockTick();
  Place(0, 0, 11, 12);
  const TJigsawArrayData left = Records(Board());
  // Ends the played game, which writes it; the second start with the same picture must arrive at
  // the same file.
  FForm.reset();
  ASSERT_TRUE(fs::exists(path));

  FDialogs.Messages.clear();
  StartWith(withPicture);
  ASSERT_EQ(FDialogs.Messages.size(), 1u);
  EXPECT_EQ(FDialogs.Messages[0].rfind("Resume the game you left?\n\nharbour, ", 0), 0u) << FDialogs.Messages[0];
  EXPECT_EQ(Records(Board()), left);

  // A picture dropped on the window: the game given up is not offered again, and the
  // next start could not find the dropped picture, so nothing of its game is kept.
  ASSERT_TRUE(FForm->PlayPhoto(Path("harbour.jpg")));
  EXPECT_EQ(FForm->AutosaveFile(), nullptr);
  EXPECT_FALSE(fs::exists(path));
  // This tick would make the new game worth keeping if it had an autosave, so the empty folder
  // below does not merely come from a game not played.
  FForm->Application().ClockTick();
  FForm.reset();
  // The folder itself remains from the first game; is_empty would throw if it did not exist.
  EXPECT_TRUE(fs::is_empty(Path("state/pieceworks")));
}

// ---- undo and redo ----

TEST_F(Autosave, UndoAndRedoByKeysAndByThePopupInEveryWindowStyle) {
  for (const uint16_t style : {uint16_t(0), uint16_t(49), uint16_t(19)}) {
    SCOPED_TRACE(style);
    TfrmMain &form = Start(*Project(style));
    form.show();
    // Key presses reach shortcuts only in an active window, so the test waits for activation
    // before it sends keys.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TPzJigsawBoard &board = Board();
    if (style == 19) {
      for (QAction *a : form.menuBar()->actions())
        EXPECT_FALSE(a->isVisible());
    }
    // A piece dragged by the mouse, taken by a pixel of its own.
    TPiece &p = board.Piece(0, 0);
    // An X of -1 means not found yet, and both loops test it, so the search ends at the first
    // pixel where PieceAt gives this piece. The corner of its rectangle may lie outside its
    // outline or under another piece.
    TPoint grab{-1, -1};
    for (int y = p.Y; y < p.Y + p.RotatedHeight() && grab.X < 0; ++y)
      for (int x = p.X; x < p.X + p.RotatedWidth() && grab.X < 0; ++x)
        if (board.PieceAt(x, y) == &p)
          grab = {x, y};
    ASSERT_GE(grab.X, 0);
    const TPoint from{p.X, p.Y};
    board.MouseEvent(grab, kGUIMouseDown, kGUIButtonLeft, 0);
    board.MouseEvent({grab.X + 31, grab.Y + 12}, kGUIMouseMove, kGUIButtonNone, 0);
    board.MouseEvent({grab.X + 31, grab.Y + 12}, kGUIMouseUp, kGUIButtonLeft, 0);
    const TPoint to{p.X, p.Y};
    // The exact distance is not asserted, only that the drag moved the piece; otherwise the undo
    // checks would pass without proving anything.
    ASSERT_NE(to.X, from.X);

    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p.X, from.X) << "Ctrl+Z";
    EXPECT_EQ(p.Y, from.Y);
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(p.X, to.X) << "Ctrl+Shift+Z";
    // Undone a second time so that Ctrl+Y has a step to redo.
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(p.X, to.X) << "Ctrl+Y";

    // The popup, whatever menus the project has, offers both, greyed when there is none.
    QMenu *menu = form.PopupMenu().Menu();
    EXPECT_EQ(GR32GraphicEngine().PopupMenu(), &form.PopupMenu());
    QAction *undo = nullptr, *redo = nullptr;
    for (QAction *a : menu->actions()) {
      if (a->text() == "Undo\tCtrl+Z")
        undo = a;
      if (a->text() == "Redo\tCtrl+Shift+Z")
        redo = a;
    }
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    // Emitted by hand to bring the two items up to date without opening the menu. The last key
    // redid the move, so there is a step to undo and none to redo.
    emit menu->aboutToShow();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    undo->trigger();
    EXPECT_EQ(p.X, from.X) << "the popup's Undo";
    // The undo has changed which steps are available, so the items are refreshed again before
    // their state is checked.
    emit menu->aboutToShow();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(p.X, to.X) << "the popup's Redo";
    FForm.reset();
  }
}

int main(int argc, char **argv) {
  // Widgets need an application object, so it is created before any test runs and lives until all
  // have ended.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
