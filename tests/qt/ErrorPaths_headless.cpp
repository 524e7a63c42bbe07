// What a player may meet must not end the game: damaged best-times files, errors while
// the window is made and unmade, pictures that cannot be cut, the count-down under a
// question, a page clicked under a game dialog and a name entry whose page cannot show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "UfmBestTopTen.h"
#include "uAppendedData.h"
#include "uExtJigsawImages.h"
#include "uHighScore.h"
#include "uJigsawProject.h"
#include "uPageHost.h"
#include "uPageWindow.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "uPzJpegCodec.h"
#include "uScriptAction.h"
#include "ufrmMain.h"

#include "MainWindowFixture.h"

namespace {

namespace fs = std::filesystem;
using main_window_test::Bytes;
using main_window_test::MainWindowFixture;
using qt_test_support::PutU32;
using qt_test_support::ReadAll;
using qt_test_support::WaitFor;
using qt_test_support::WriteAll;



bool AnyContains(const std::vector<std::string> &messages, const std::string &part) {
  for (const std::string &m : messages)
    if (m.find(part) != std::string::npos)
      return true;
  return false;
}

void AddScript(TActionItem &action, int32_t id, const std::string &text = {}) {
  TScriptItem *script = action.AddScript();
  script->SetID(id);
  if (!text.empty())
    script->Parameter().Add(kScriptParamText, int32_t(text.size()), text.data());
}

/// Message boxes recorded; a box whose text is Hold is held open for HoldMs of the event
/// loop before it is answered, as a player who reads it.
class THoldingDialogs : public qt_test_support::TRecordedDialogs {
public:
  using TRecordedDialogs::TRecordedDialogs;
  std::string Hold;
  int HoldMs = 0;
  std::function<void()> WhileHeld;
  TModalResult MessageBox(const std::string &text, const std::string &caption, TMsgDlgType type,
                          unsigned buttons) override {
    if (text == Hold) {
      QTest::qWait(HoldMs);
      if (WhileHeld)
        WhileHeld();
    }
    return TRecordedDialogs::MessageBox(text, caption, type, buttons);
  }
};

class ErrorPaths : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    HostServices().Dialogs = &FHolding;
    // A page host that takes every message and never answers: no browser is started.
    TPageHost::SetProgram("/bin/sh", {"-c", "cat >/dev/null"});
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    TPageHost::SetProgram(PW_TEST_PAGE_HOST, {});
  }

  /// A project of one 240 x 180 picture (ID 1), or of the given size.
  std::unique_ptr<TJigsawProject2> PictureProject(int width = 240, int height = 180) {
    auto project = NewProject();
    AddPicture(*project, 1, width, height);
    return project;
  }

  static void AddPicture(TJigsawProject2 &project, uint32_t id, int width, int height) {
    TBitmap32 bitmap(width, height);
    bitmap.Clear(0xFF3070A0u + id);
    TBMPData *picture = project.AddPicture(false, id);
    picture->Name = "Picture " + std::to_string(id);
    picture->Data.Bytes() = SaveJpeg(bitmap, 85);
  }

  std::string ScoresPath() const { return Path(kDefaultHighScoreFile); }

  /// Starts a puzzle program of a very easy project whose only playable picture is the
  /// extra picture jpeg: executable | project | trailer | extra pictures | trailer.
  void StartWithExtraPicture(const Bytes &jpeg) {
    auto project = PictureProject();
    project->MinPieces = 0;
    project->MaxPieces = 24;
    TMemoryStream stream;
    project->SaveToStream(stream);
    Bytes exe = ReadAll(FShell.Exe);
    const uint32_t offset = uint32_t(exe.size());
    exe.insert(exe.end(), stream.Bytes().begin(), stream.Bytes().end());
    PutU32(exe, uint32_t(stream.Bytes().size()));
    PutU32(exe, offset);
    PutU32(exe, kMainTrailerMagic);
    TExtJigsawImages extra;
    TExtJigsawImage *image = extra.Add();
    image->ImageID = 5;
    image->Stream.Write(jpeg.data(), int64_t(jpeg.size()));
    TMemoryStream block;
    extra.SaveToBlock(block);
    exe.insert(exe.end(), block.Bytes().begin(), block.Bytes().end());
    PutU32(exe, uint32_t(block.Bytes().size()));
    PutU32(exe, kExtraTrailerMagic);
    WriteAll(Path("ExtraPuzzle"), exe);
    ASSERT_NO_THROW(StartExecutable(Path("ExtraPuzzle")));
  }

  THoldingDialogs FHolding{TModalResult::mrNo};
};

// ---- the best times ----

TEST_F(ErrorPaths, ADamagedBestTimesFileIsSetAsideAndTheGameStarts) {
  const struct {
    const char *What;
    Bytes Content; // empty: a folder of that name
  } cases[] = {
      {"cut short", {'H', 'G', 'S', 'C', 0x01, 0x00}},
      {"a section cut short", {'H', 'G', 'S', 'C', 0xE1, 0x10, 9, 0, 0, 0, 5, 0, 0, 0, 1}},
      {"no table at all", {'J', 'U', 'N', 'K'}},
      {"a folder", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    FHolding.Messages.clear();
    fs::remove_all(ScoresPath());
    fs::remove(ScoresPath() + ".damaged");
    if (c.Content.empty())
      fs::create_directory(ScoresPath());
    else
      WriteAll(ScoresPath(), c.Content);
    auto project = PictureProject();

    ASSERT_NO_THROW(Start(*project));
    TfrmMain &form = *FForm;
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(form.Application().Board(), nullptr) << "the game starts";
    ASSERT_EQ(FHolding.Messages.size(), 1u) << "told once";
    EXPECT_NE(FHolding.Messages[0].find(ScoresPath()), std::string::npos) << FHolding.Messages[0];
    for (int code = 0; code < kHighScoreCategories; ++code)
      EXPECT_TRUE(form.HighScores().Table(code).empty()) << "the table starts empty";
    if (!c.Content.empty()) {
      EXPECT_EQ(ReadAll(ScoresPath() + ".damaged"), c.Content) << "the damaged bytes are kept";
      EXPECT_FALSE(fs::exists(ScoresPath()));
    }

    form.HighScores().AddEntry({"Ann", 42, 1});
    FHolding.Messages.clear();
    FForm.reset();
    if (c.Content.empty()) {
      EXPECT_TRUE(fs::is_directory(ScoresPath())) << "the folder stays";
      ASSERT_EQ(FHolding.Messages.size(), 1u) << "a failed save is told";
      EXPECT_NE(FHolding.Messages[0].find("The best times could not be saved to \"" + ScoresPath()),
                std::string::npos)
          << FHolding.Messages[0];
    } else {
      THighScore saved;
      ASSERT_TRUE(saved.LoadFromFile(ScoresPath()));
      EXPECT_EQ(saved.GetEntry(1, 0).Name, "Ann");
      EXPECT_EQ(ReadAll(ScoresPath() + ".damaged"), c.Content) << "and stay kept";
    }
  }
}

TEST_F(ErrorPaths, ABestTimesFileNameThatLeavesTheDocumentsFolderIsNotFollowed) {
  const fs::path outside = fs::path(Path("")).parent_path().parent_path() / "pw_escaped_scores.dat";
  fs::remove(outside);
  auto project = PictureProject();
  TfrmMain &form = Start(*project);
  // As a project stream that names the file would give it (the project writer here keeps
  // the default name).
  form.Project()->HighScoreFile = "../pw_escaped_scores.dat";
  form.HighScores().AddEntry({"Bo", 7, 0});
  FForm.reset();
  EXPECT_FALSE(fs::exists(outside));
  THighScore saved;
  ASSERT_TRUE(saved.LoadFromFile(ScoresPath())) << "the default name is used";
  EXPECT_EQ(saved.GetEntry(0, 0).Name, "Bo");
}

// ---- the window's start and end ----

TEST_F(ErrorPaths, ErrorsOfStartUpAndExitScriptsAreShownAndTheGameGoesOn) {
  auto project = PictureProject();
  // A page size that is no number: the command fails, the next script still runs.
  AddScript(project->StartActions(), cmdShowPage, "start.html,wide,100");
  AddScript(project->StartActions(), cmdPause);
  AddScript(project->ExitActions(), cmdShowPage, "end.html,100,tall");

  ASSERT_NO_THROW(Start(*project));
  TfrmMain &form = *FForm;
  EXPECT_FALSE(form.Terminated());
  ASSERT_EQ(FHolding.Messages.size(), 1u);
  EXPECT_NE(FHolding.Messages[0].find("wide"), std::string::npos) << FHolding.Messages[0];
  EXPECT_EQ(form.Application().State(), kAppPaused) << "the script after the failed one ran";

  form.HighScores().AddEntry({"Cy", 30, 2});
  FHolding.Messages.clear();
  FForm.reset();
  ASSERT_EQ(FHolding.Messages.size(), 1u);
  EXPECT_NE(FHolding.Messages[0].find("tall"), std::string::npos) << FHolding.Messages[0];
  THighScore saved;
  ASSERT_TRUE(saved.LoadFromFile(ScoresPath())) << "the best times are still saved";
  EXPECT_EQ(saved.GetEntry(2, 0).Name, "Cy");
}

// A picture the loader takes but no grid of the level fits: the error is shown and the
// window opens on an empty board whose commands work.
TEST_F(ErrorPaths, AGameThatCannotBeCutLeavesAnEmptyBoardWithWorkingMenus) {
  // The project writer refuses such a picture; a puzzle program's extra pictures are
  // taken as they come.
  StartWithExtraPicture(SaveJpeg(TBitmap32(640, 1), 85)); // a line: no grid of few pieces fits it
  TfrmMain &form = *FForm;
  EXPECT_FALSE(form.Terminated());
  ASSERT_EQ(FHolding.Messages.size(), 1u);
  EXPECT_NE(FHolding.Messages[0].find("No piece size fits"), std::string::npos) << FHolding.Messages[0];
  EXPECT_TRUE(form.isVisible()) << "the window shows again";
  EXPECT_EQ(form.Application().Board(), nullptr) << "no half-made game";
  EXPECT_EQ(form.Application().State(), kAppStopped);

  for (int32_t command : {cmdSolve, cmdPlaceOnePiece, cmdPause, cmdPause, cmdSaveGame, cmdMarkAll,
                          cmdPreview, cmdGuide, cmdBorderOnly, cmdToggleFinished}) {
    TScriptItem script(nullptr);
    script.SetID(command);
    EXPECT_NO_THROW(script.Execute()) << command;
  }
  // A new game meets the same error again, and the window stays.
  TScriptItem newGame(nullptr);
  newGame.SetID(cmdNewGame);
  EXPECT_ANY_THROW(newGame.Execute()) << "the error goes on to the error box";
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.Application().Board(), nullptr);
}

// A wallpaper whose bytes end early is a picture that does not decode: the box, and the
// window goes on with an empty board.
TEST_F(ErrorPaths, AWallpaperThatDoesNotDecodeIsShownAndTheGameGoesOn) {
  auto project = PictureProject();
  TBMPData *wallpaper = project->AddPicture(true, 0x10000);
  wallpaper->Data.Bytes() = Bytes{0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
  project->WallpaperIndex = int32_t(project->Pictures.size() - 1);
  ASSERT_NO_THROW(Start(*project));
  EXPECT_FALSE(FForm->Terminated());
  EXPECT_TRUE(FForm->isVisible());
  ASSERT_EQ(FHolding.Messages.size(), 1u);
  EXPECT_EQ(FHolding.Messages[0].rfind("The wallpaper cannot be shown: ", 0), 0u) << FHolding.Messages[0];
  EXPECT_EQ(FForm->Application().Board(), nullptr);
}

// The picture itself damaged: the game ends in order, after the box.
TEST_F(ErrorPaths, APictureThatDoesNotDecodeIsDamagedData) {
  Bytes jpeg = SaveJpeg(TBitmap32(64, 48), 85);
  jpeg.resize(jpeg.size() / 2);
  StartWithExtraPicture(jpeg);
  EXPECT_TRUE(FForm->Terminated());
  EXPECT_EQ(FHolding.Messages, std::vector<std::string>{"Project doesn't contain valid data."});
}

// ---- the count-down under the solve question ----

TEST_F(ErrorPaths, TheClockStandsStillWhileSolveAllIsAsked) {
  auto project = PictureProject();
  project->TimeLimitOn = 1;
  project->TimeLimit = 1;
  TfrmMain &form = Start(*project);
  form.show();
  TPzJigsawApplication &app = form.Application();
  TPzJigsawBoard *board = app.Board();
  ASSERT_NE(board, nullptr);
  // The player reads the question longer than the time left.
  FHolding.Hold = "Solve all pieces?";
  FHolding.HoldMs = 1600;
  bool lostMeanwhile = false;
  FHolding.WhileHeld = [&] { lostMeanwhile = std::count(Answered.begin(), Answered.end(), "Lose") > 0; };
  form.tbxAutoSolveClick(); // answered No
  EXPECT_FALSE(lostMeanwhile) << "no loss under the question";
  EXPECT_EQ(app.Board(), board) << "the same game";
  EXPECT_EQ(app.Seconds(), 1);
  EXPECT_EQ(app.SolvedCount(), board->PieceCount()) << "No still counts as help";
  EXPECT_EQ(app.State(), kAppRunning);

  // The time then runs out; "Play" answers OK: the fresh game owes no help.
  ASSERT_TRUE(WaitFor([&] { return std::count(Answered.begin(), Answered.end(), "Play") > 0; }, 4000));
  ASSERT_TRUE(WaitFor([&] { return app.State() == kAppRunning; }));
  EXPECT_EQ(app.SolvedCount(), 0);
  EXPECT_FALSE(app.Board()->Won());
}

// ---- pages under game dialogs ----

TEST_F(ErrorPaths, APageTakesNoClicksWhileAGameDialogIsOpen) {
  enum TWhile { wNothing, wGameDialog, wOtherPageWaits, wThisPageWaits, wDialogAboveWaitingPage };
  const struct {
    const char *What;
    TWhile While;
    bool Taken;
  } cases[] = {
      {"nothing else open", wNothing, true},
      {"a game dialog", wGameDialog, false},
      {"another page waits", wOtherPageWaits, false},
      {"this page waits", wThisPageWaits, true},
      {"a dialog opened above this waiting page", wDialogAboveWaitingPage, false},
  };
  const std::string page = Path("page.html");
  WriteAll(page, Bytes{'<', 'p', '>'});
  auto host = std::make_shared<TPageHost>();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    TPageWindow window(host, nullptr), other(host, nullptr);
    std::vector<int32_t> ran;
    window.SetCustomExecuteEvent([&ran](TObject *, TScriptItem &script) { ran.push_back(script.ID()); });
    window.Navigate(page);
    other.Navigate(page);
    const auto click = [&window] {
      window.HostMessage(QJsonObject{{"event", "click"},
                                     {"serial", 1},
                                     {"click", QJsonObject{{"source", QJsonObject{{"tag", "A"}, {"href", "ACT_NEW_GAME"}}}}}});
    };
    const auto inDialog = [](const std::function<void()> &act) {
      QDialog dialog;
      QTimer::singleShot(0, &dialog, [&] {
        act();
        dialog.done(0);
      });
      dialog.exec();
    };
    const auto whileWaiting = [](TPageWindow &waiting, const std::function<void()> &act) {
      QTimer::singleShot(0, &waiting, [&] {
        act();
        waiting.done(0);
      });
      waiting.exec();
    };
    switch (c.While) {
    case wNothing: click(); break;
    case wGameDialog: inDialog(click); break;
    case wOtherPageWaits: whileWaiting(other, click); break;
    case wThisPageWaits: whileWaiting(window, click); break;
    case wDialogAboveWaitingPage: whileWaiting(window, [&] { inDialog(click); }); break;
    }
    EXPECT_EQ(ran.size(), c.Taken ? 1u : 0u);
  }
}

// ---- the name entry without its page ----

TEST_F(ErrorPaths, ANameEntryWhosePageCannotShowAsksByTheNameDialog) {
  TPageHost::SetProgram(QString::fromStdString(Path("no-such-host")), {});
  auto project = PictureProject();
  project->MinPieces = 0; // a very easy game
  project->MaxPieces = 24;
  project->HighScoreEntry.UseHtmlPage = 1;
  project->HighScoreEntry.Template = "entry.html";
  TfrmMain &form = Start(*project);
  OnModal = [](QDialog *dialog) {
    if (auto *entry = qobject_cast<TfmBestTopTen *>(dialog)) {
      entry->SetPlayerName("Eve");
      entry->done(1);
      return true;
    }
    return false;
  };
  form.EnterHighScore();
  EXPECT_TRUE(AnyContains(FHolding.Messages, "The HTML pages cannot be shown")) << "the player is told";
  EXPECT_EQ(form.HighScores().GetEntry(3, 0).Name, "Eve") << "the time reaches the table";
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
