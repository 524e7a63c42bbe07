// The player's own photos in the main window: a picture on the command line plays with
// the built-in defaults or with the appended project's look, a dropped picture is offered
// as a new game, a broken one is told in a box; and the finding helpers on the popup menu
// and keys in every window style.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

#include <filesystem>

#include "uAppendedData.h"
#include "uDefaultProject.h"
#include "uLoadSave.h"
#include "uPzAutosave.h"
#include "ufrmDifficulty.h"
#include "uMenus.h"
#include "uPzGR32GraphicEngine.h"
#include "uPzGUIForm.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "uPzJpegCodec.h"
#include "uPzPieceworks.h"
#include "uPzQtPaintBox.h"

#include "MainWindowFixture.h"

namespace {

using namespace main_window_test;

/// A photo of colour bands, as its JPEG file.
Bytes PhotoJpeg(int width, int height) {
  // The first colour part grows with x and the second with y. At a width of 400, column 200 gives
  // 200 * 255 / 400 = 127 and the last column 254, so the values stay within a byte.
  TBitmap32 bmp(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bmp.SetPixel(x, y, Color32(uint8_t(x * 255 / width), uint8_t(y * 255 / height), 128));
  return SaveJpeg(bmp, 85);
}

// Gives each test a picture whose file name claims to be a project, and helpers that read what the
// form is playing. Most checks compare picture names, because a name tells at once which source
// won.
class Photos : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // The default project's piece templates lie beside the program.
    std::filesystem::copy_file(Library(), Path(kTemplateLibraryName));
    WriteAll(Path("holiday.pzp"), PhotoJpeg(400, 300)); // a picture, whatever its name
  }

  // FForm owns the form, so the returned reference ends with FForm.reset(). A second start builds
  // its form before the assignment frees the old one; a test that starts twice therefore resets
  // FForm first.
  TfrmMain &StartWith(const QStringList &arguments) {
    FForm = std::make_unique<TfrmMain>(arguments);
    FForm->FormCreate();
    return *FForm;
  }

  /// A project of one grey picture, with its own menu and preview size.
  std::unique_ptr<TJigsawProject2> GreyProject(uint16_t style = 0) {
    auto project = NewProject();
    TBitmap32 grey(240, 180);
    grey.Clear(0xFF808080);
    TBMPData *picture = project->AddPicture(false);
    picture->Name = "Grey";
    picture->Data.Bytes() = SaveJpeg(grey, 80);
    // A recognisable value: tests that find 5 in the running project know that its look was kept
    // and not replaced by the built-in defaults.
    project->PreviewSize = 5;
    project->WindowStyle = style;
    return project;
  }

  /// The names of the playable pictures.
  std::vector<std::string> Playing(TfrmMain &form) {
    std::vector<std::string> names;
    for (const TBMPData *picture : form.Playable())
      names.push_back(picture->Name);
    return names;
  }

  // Searches every message recorded so far, not just the last, so text from an earlier step still
  // counts.
  bool Said(const std::string &text) {
    for (const std::string &message : FDialogs.Messages)
      if (message.find(text) != std::string::npos)
        return true;
    return false;
  }

  TPzCustomJigsawBoard *RunningBoard(TfrmMain &form) {
    TPzCustomJigsawBoard *board = form.Application().Board();
    // A board alone is not enough: unless the application is in its running state the result is
    // null, so callers test one pointer for both.
    return board && form.Application().State() == kAppRunning ? board : nullptr;
  }
};

} // namespace

TEST_F(Photos, APictureOnTheCommandLinePlaysWithTheBuiltInDefaults) {
  TfrmMain &form = StartWith({QString::fromStdString(Path("holiday.pzp")), "-T"});
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  ASSERT_TRUE(FDialogs.Messages.empty()) << FDialogs.Messages.front();
  ASSERT_NE(form.Project(), nullptr);
  // The picture takes its name from the file, without the extension.
  EXPECT_EQ(Playing(form), std::vector<std::string>{"holiday"});
  ASSERT_NE(RunningBoard(form), nullptr);
  EXPECT_NE(form.Application().Wallpaper(), nullptr) << "the felt";
  QStringList menus;
  for (QAction *a : form.menuBar()->actions())
    menus << a->text();
  EXPECT_EQ(menus, QStringList({"&File", "&Game", "&Help"}));
  ASSERT_NE(form.Application().PreviewWindow(), nullptr);
  EXPECT_LE(form.Application().PreviewWindow()->Width(), kDefaultPreviewSide + 8);
  EXPECT_TRUE(std::filesystem::exists(Path("holiday.pzp"))) << "a player's photo is never deleted";
}

TEST_F(Photos, AProjectNamedLikeAPictureStillOpensAsAProject) {
  auto project = GreyProject();
  TMemoryStream stream;
  project->SaveToStream(stream);
  // The reverse of holiday.pzp: project data under a picture's name. The content has to decide in
  // both directions.
  WriteAll(Path("game.jpg"), stream.Bytes());
  TfrmMain &form = StartWith({QString::fromStdString(Path("game.jpg"))});
  ASSERT_NE(form.Project(), nullptr);
  EXPECT_EQ(form.Project()->Title.Title, "Window Jigsaw");
  EXPECT_EQ(Playing(form), std::vector<std::string>{"Grey"});
}

TEST_F(Photos, APictureBesideAnAppendedProjectPlaysWithTheProjectsLook) {
  auto project = GreyProject();
  TMemoryStream stream;
  project->SaveToStream(stream);
  Bytes exe = qt_test_support::ReadAll(FShell.Exe);
  // Taken before the insert below, while the size is still that of the bare program; this is where
  // the project will begin.
  const uint32_t offset = uint32_t(exe.size());
  exe.insert(exe.end(), stream.Bytes().begin(), stream.Bytes().end());
  // The trailer is three 32-bit numbers in this order: project size, project offset, marker. For a
  // program of 1000 bytes and a project of 200 they are 200, 1000 and the marker, in a file of
  // 1212 bytes.
  qt_test_support::PutU32(exe, uint32_t(stream.Bytes().size()));
  qt_test_support::PutU32(exe, offset);
  qt_test_support::PutU32(exe, kMainTrailerMagic);
  WriteAll(Path("Puzzle"), exe);
  // The shell names the file that counts as the running program, so the form looks for appended
  // data in Puzzle.
  FShell.Exe = Path("Puzzle");

  TfrmMain &form = StartWith({QString::fromStdString(Path("holiday.pzp"))});
  ASSERT_NE(form.Project(), nullptr);
  EXPECT_EQ(Playing(form), std::vector<std::string>{"holiday"});
  EXPECT_EQ(form.Project()->Title.Title, "Window Jigsaw");
  EXPECT_EQ(form.Project()->PreviewSize, 5) << "the project's own look";
  EXPECT_EQ(form.Application().Wallpaper(), nullptr) << "the project has no wallpaper";
  ASSERT_NE(RunningBoard(form), nullptr);
  // The first form has to be gone before the second start, so that two main windows never share
  // the engine.
  FForm.reset();

  // A broken picture is told, and the project's own picture plays.
  Bytes broken = PhotoJpeg(400, 300);
  // Half the file keeps the JPEG's beginning, so it still looks like a picture but cannot be
  // decoded to the end.
  broken.resize(broken.size() / 2);
  WriteAll(Path("broken.jpg"), broken);
  TfrmMain &again = StartWith({QString::fromStdString(Path("broken.jpg"))});
  EXPECT_TRUE(Said("\"broken.jpg\" cannot be played"));
  EXPECT_EQ(Playing(again), std::vector<std::string>{"Grey"});
  EXPECT_NE(RunningBoard(again), nullptr);
}

// Here no project is appended, so after the broken picture there is nothing to fall back on: no
// project is loaded, yet the window must stay usable for the next picture.
TEST_F(Photos, ABrokenPictureIsToldInABoxAndADroppedOneThenPlays) {
  Bytes broken = PhotoJpeg(400, 300);
  broken.resize(broken.size() / 2);
  WriteAll(Path("broken.jpg"), broken);
  TfrmMain &form = StartWith({QString::fromStdString(Path("broken.jpg"))});
  EXPECT_TRUE(Said("\"broken.jpg\" cannot be played")) << (FDialogs.Messages.empty() ? "" : FDialogs.Messages[0]);
  EXPECT_EQ(form.Project(), nullptr);
  EXPECT_FALSE(form.Terminated()) << "the window stays open";

  // No answer is set for the question, so the recorder's default applies; the checks below need it
  // to be Yes.
  form.OfferPhoto(Path("holiday.pzp"));
  EXPECT_TRUE(Said("Start a new game with the picture \"holiday.pzp\"?"));
  ASSERT_NE(form.Project(), nullptr);
  EXPECT_EQ(Playing(form), std::vector<std::string>{"holiday"});
  EXPECT_NE(RunningBoard(form), nullptr);
}

TEST_F(Photos, ADroppedPictureIsOfferedAsANewGame) {
  auto project = GreyProject();
  TfrmMain &form = Start(*project);
  ASSERT_EQ(Playing(form), std::vector<std::string>{"Grey"});
  // The returned object stays with the caller. A drag or drop event holds only a plain pointer to
  // it, so it has to live until the event has been handled.
  const auto mime = [](const std::string &file) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    return data;
  };
  // Only a picture may be dropped, told by its content.
  for (const auto &[file, accepted] : {std::pair{Path("holiday.pzp"), true}, std::pair{Path("window.pzp"), false}}) {
    auto data = mime(file);
    // Both files end in .pzp, so only a look at the content can accept the first and refuse the
    // second.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    EXPECT_EQ(enter.isAccepted(), accepted) << file;
  }
  // Answered No: the game goes on with its picture.
  FDialogs.YesNoAnswer = TModalResult::mrNo;
  auto data = mime(Path("holiday.pzp"));
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &drop);
  // The question may come after sendEvent has returned, so the test lets events run until it has
  // been recorded.
  ASSERT_TRUE(WaitFor([&] { return Said("Start a new game"); }));
  EXPECT_EQ(Playing(form), std::vector<std::string>{"Grey"});
  // Answered Yes: a new game with the photo, in the project's look.
  FDialogs.YesNoAnswer = TModalResult::mrYes;
  // Calls the offer directly instead of dropping again. The question is already in the record from
  // the first drop, so the checks look at the game and not at the messages.
  form.OfferPhoto(Path("holiday.pzp"));
  EXPECT_EQ(Playing(form), std::vector<std::string>{"holiday"});
  EXPECT_EQ(form.Project()->PreviewSize, 5);
  EXPECT_NE(RunningBoard(form), nullptr);
}

TEST_F(Photos, TheFindingHelpersAreOnThePopupAndKeysInEveryWindowStyle) {
  // Framed, skinned (no menu bar) and full screen.
  for (uint16_t style : {0, 19, 49}) {
    SCOPED_TRACE(style);
    auto project = GreyProject(style);
    project->MinPieces = 25; // enough pieces to move
    project->MaxPieces = 50;
    project->PictureLevels.clear();
    TfrmMain &form = Start(*project);
    TPzCustomJigsawBoard *board = RunningBoard(form);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(GR32GraphicEngine().PopupMenu(), &form.PopupMenu());
    TMenuItem *spread = nullptr, *gather = nullptr;
    for (int i = 0; i < form.PopupMenu().Count(); ++i) {
      // Compared by its beginning, since a caption can go on with a tab and the key, as in "Larger
      // puzzles...\tL".
      const std::string caption = form.PopupMenu().Items(i)->Caption();
      if (caption.starts_with("Spread out pieces"))
        spread = form.PopupMenu().Items(i);
      if (caption.starts_with("Gather edge pieces"))
        gather = form.PopupMenu().Items(i);
    }
    ASSERT_NE(spread, nullptr);
    ASSERT_NE(gather, nullptr);
    // Triggers the entry's action directly, which runs the command without opening the menu on the
    // screen.
    spread->Action()->trigger();
    EXPECT_GT(board->AutoMovingCount(), 0) << "the pieces start to move";
    // The pieces have to come to rest first. Otherwise the count checked after the key E could
    // still be left from spreading.
    ASSERT_TRUE(WaitFor([&] { return board->AutoMovingCount() == 0; }));
    auto *box = static_cast<TPzQtPaintBoxHost *>(GR32GraphicEngine().PaintBox());
    // The key goes to the paint box and not to the form, so this also covers the way from the
    // box's input to the command.
    QTest::keyClick(box->Widget(), Qt::Key_E);
    EXPECT_GT(board->AutoMovingCount(), 0) << "E gathers the edge pieces";
    ASSERT_TRUE(WaitFor([&] { return board->AutoMovingCount() == 0; }));
    // The form goes before the project it was started with and before the next style's form is
    // built.
    FForm.reset();
  }
}

// A photo of 1700 x 1275 offers one larger puzzle with the library's cells: 2000 pieces,
// 51 x 39 cells of 33 picture pixels (the largest level has 1938 pieces of 20).
TEST_F(Photos, ALargerPuzzleOfAPhotoIsChosenByKeyAndPopupAndCutAtFullSize) {
  WriteAll(Path("big.jpg"), PhotoJpeg(1700, 1275));
  TfrmMain &form = StartWith({QString::fromStdString(Path("big.jpg"))});
  ASSERT_NE(RunningBoard(form), nullptr);
  // Copied now, because choosing a larger puzzle must leave both ranges alone, and that is
  // compared further down.
  const int32_t minPieces = form.Project()->MinPieces, maxPieces = form.Project()->MaxPieces;
  // Worked out from the photo's real size without the form, then compared with what the form
  // offers.
  const std::vector<TPzHugeChoice> choices = HugeChoices(form.Application().Generator(), 1700, 1275);
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(form.LargerChoices(*form.Project()->Pictures[0]), choices) << "the photo's full size, not 2048's";

  QStringList listed;
  int chosenBefore = -1;
  // Called for modal dialogs while the test waits in them. False leaves a dialog that is not the
  // difficulty one unhandled.
  OnModal = [&](QDialog *dialog) {
    auto *difficulty = qobject_cast<TfrmDifficulty *>(dialog);
    if (!difficulty)
      return false;
    listed.clear();
    for (int i = 0; i < difficulty->cbPieces->count(); ++i)
      listed << difficulty->cbPieces->itemText(i);
    chosenBefore = difficulty->cbPieces->currentIndex();
    // One handler serves both openings. The first time the list does not stand at 6, so the larger
    // puzzle is picked; the second time it does, so entry 1 is picked and the game returns to a
    // level.
    difficulty->cbPieces->setCurrentIndex(chosenBefore == 6 ? 1 : 6);
    difficulty->btnOk->click();
    return true;
  };
  // The key on the window, which shows no menu for it.
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(&form, Qt::Key_L);
  ASSERT_EQ(listed.size(), 7);
  EXPECT_EQ(listed[5], "> 200 pieces");
  EXPECT_EQ(listed[6], TfrmDifficulty::LargerText(choices[0]));
  // The text gives the real number of pieces, 51 * 39 = 1989, and not the round 2000 by which the
  // choice is known.
  EXPECT_EQ(listed[6], "Larger: 1,989 pieces (51 x 39)");
  // Fetched after the dialog, since the new game may have replaced the board.
  TPzCustomJigsawBoard *board = RunningBoard(form);
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(form.Application().Huge());
  // The choice is remembered by its nominal 2000, although the board has 1989 pieces; 0 stands for
  // no larger puzzle.
  EXPECT_EQ(form.LargerChoice(), 2000);
  EXPECT_EQ(board->PieceCount(), choices[0].Pieces());
  EXPECT_EQ(form.Application().Generator().GridPicture.Width(), choices[0].GridWidth());
  EXPECT_EQ(board->View().TableWidth(), choices[0].TableWidth());
  // The larger puzzle is entry 6 of the list but no level of its own: the level reads 5.
  EXPECT_EQ(form.Application().Level(), 5);
  EXPECT_EQ(form.Project()->MinPieces, minPieces) << "the project's ranges stay";
  EXPECT_EQ(form.Project()->MaxPieces, maxPieces);

  // Kept as a saved game and opened again: the grid tells the larger puzzle.
  board->Piece(5, 6).X = 2345;
  TJigsawFile file;
  FillSavedGame(file, form.Application(), form.PictureID(), "jigsaw");
  file.SaveToFile(Path("big.jsw"));
  ASSERT_TRUE(form.LoadSavedGame(Path("big.jsw")));
  // Loading starts another game, so the old board pointer must not be used any more.
  board = RunningBoard(form);
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(form.Application().Huge());
  EXPECT_EQ(board->PieceCount(), choices[0].Pieces());
  EXPECT_EQ(board->Piece(5, 6).X, 2345);

  // The popup's entry opens the same dialog, the larger puzzle shown; a level again.
  TMenuItem *larger = nullptr;
  for (int i = 0; i < form.PopupMenu().Count(); ++i)
    if (form.PopupMenu().Items(i)->Caption().starts_with("Larger puzzles..."))
      larger = form.PopupMenu().Items(i);
  ASSERT_NE(larger, nullptr);
  larger->Action()->trigger();
  // The dialog opened with the loaded game's larger puzzle selected, so the handler has now picked
  // entry 1.
  EXPECT_EQ(chosenBefore, 6);
  ASSERT_NE(RunningBoard(form), nullptr);
  EXPECT_FALSE(form.Application().Huge());
  EXPECT_EQ(form.LargerChoice(), 0);
  // Unlike the larger puzzle, a level does write its range into the project: entry 1 begins at 25
  // pieces.
  EXPECT_EQ(form.Project()->MinPieces, 25);
  EXPECT_TRUE(RunningBoard(form)->View().Identity());
}

// The shaped window (19) shows no menu bar and the full-screen one (49) no frame: the key
// and the pop-up's entry reach the dialog in each.
TEST_F(Photos, TheLargerPuzzlesAreReachedByKeyAndPopupInEveryWindowStyle) {
  for (uint16_t style : {0, 19, 49}) {
    SCOPED_TRACE(style);
    auto project = GreyProject(style);
    TfrmMain &form = Start(*project);
    ASSERT_NE(RunningBoard(form), nullptr);
    // Counts the openings, so that the key and the menu entry can be told apart: 1 after the key,
    // 2 after the entry.
    int opened = 0;
    OnModal = [&](QDialog *dialog) {
      if (!qobject_cast<TfrmDifficulty *>(dialog))
        return false;
      ++opened;
      // Ends the dialog as if cancelled, so no new game is cut and the running one must go on.
      dialog->done(TPzDialog::mrCancel);
      return true;
    };
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_L);
    EXPECT_EQ(opened, 1) << "key L";
    // The whole caption is compared, with its tab and key. If no entry matches, nothing is
    // triggered and the count below stays at 1.
    for (int i = 0; i < form.PopupMenu().Count(); ++i)
      if (form.PopupMenu().Items(i)->Caption() == "Larger puzzles...\tL")
        form.PopupMenu().Items(i)->Action()->trigger();
    EXPECT_EQ(opened, 2) << "the pop-up's entry";
    EXPECT_NE(RunningBoard(form), nullptr) << "cancelled: the game goes on";
    // The handler refers to this round's counter, so it is removed before that variable goes out
    // of scope.
    OnModal = nullptr;
    FForm.reset();
  }
}

// The forms and dialogs under test are widgets, so the application object is made first and
// outlives every test.
int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
