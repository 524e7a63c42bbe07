// The main window: finding the project, the parts of the window, the menus built from the
// project's menu tree and the command dispatcher.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include "uAppendedData.h"
#include "uExtJigsawImages.h"
#include "uJigsawProject.h"
#include "uMenus.h"
#include "uPzGR32GraphicEngine.h"
#include "uPzGUIForm.h"
#include "uPzGUILabel.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "uPzIconCodec.h"
#include "uPzJpegCodec.h"
#include "uPzPieceworks.h"
#include "uPzQtHostServices.h"
#include "uPzQtPaintBox.h"
#include "uPzTemplateGenerator.h"
#include "uScriptAction.h"
#include "ufrmMain.h"

#include "QtTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;
using qt_test_support::PutU32;
using qt_test_support::ReadAll;
using qt_test_support::TemplateLibrary;
using qt_test_support::TFakeShell;
using qt_test_support::WriteAll;


// Builds one record of a project's menu tree, ready to be moved into a menu or into another
// record's Children. Captions that only hold children and separators are given the command -1,
// which the dispatcher takes without doing anything.
std::unique_ptr<TMenuExRec> MenuRec(const std::string &caption, int32_t command,
                                    uint8_t kind = kMenuKindMain, bool visible = true) {
  auto rec = std::make_unique<TMenuExRec>();
  rec->Caption = caption;
  rec->MenuKind = kind;
  rec->Visible = visible ? 1 : 0;
  rec->Script->SetID(command);
  return rec;
}



// Encodes a picture of a single colour at quality 80, so that the tests need no image files. The
// colour is alpha, red, green, blue: 0xFF808080 is an opaque mid grey.
Bytes Jpeg(int width, int height, TColor32 color) {
  TBitmap32 bitmap(width, height);
  bitmap.Clear(color);
  return SaveJpeg(bitmap, 80);
}

// Gives each test its own temporary folder, a fake shell and recorded dialogs, while the template
// library is made once for the whole suite. A test writes a project file, starts the window on it
// with Start or StartWithMenu, and then looks at the window and at what the fakes recorded.
class MainWindow : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The library the project writer reads: the build's own, else a generated one.
    Library = new std::string(TemplateLibrary("pw_mainwindow_all.pzkt"));
  }

  void SetUp() override {
    // A fatal failure here makes the test body be skipped, so no test goes on without a folder to
    // write to.
    ASSERT_TRUE(FDir.isValid());
    // Modal windows (the choose-picture window of a project with several pictures) are
    // answered as a player would press their first button.
    QObject::connect(&FAnswerer, &QTimer::timeout, [this] {
      // Other modal widgets are left alone, because the cast gives null for anything that is no
      // QDialog. The title is noted before the dialog closes, so a test can tell which windows
      // came up and in what order.
      if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        Answered.push_back(dialog->windowTitle().toStdString());
        dialog->done(1);
      }
    });
    // The nested event loop of a modal dialog still serves timers. That is what lets a call that
    // opens such a dialog return to the test within about 20 ms instead of waiting for a user.
    FAnswerer.start(20);
    // Path("") is the temporary folder itself without a closing slash, which is why the folder
    // tests compare against Path("") + "/".
    FShell.Documents = Path("");
    FShell.Exe = Path("jigsaw"); // a program with nothing appended
    // The filler of equal bytes ends in 0x7F7F7F7F, which matches neither trailer number, so this
    // program counts as having no project appended.
    WriteAll(FShell.Exe, Bytes(4096, 0x7F));
    InstallQtHostServices(); // the timers of the game need the main-thread hand-over
    THostServices &services = HostServices();
    // The services are global, while the fakes belong to this fixture. The earlier pointers are
    // kept so that TearDown can put them back before the fakes are gone.
    FSavedShell = services.Shell;
    FSavedDialogs = services.Dialogs;
    services.Shell = &FShell;
    services.Dialogs = &FDialogs;
  }
  void TearDown() override {
    // The window goes first, while the fakes are still installed: destroying it can still write
    // the high scores. Putting the services back earlier would let that last work run against the
    // real shell and dialogs.
    FForm.reset();
    HostServices().Shell = FSavedShell;
    HostServices().Dialogs = FSavedDialogs;
    HostServices().CreatePaintBox = nullptr;
  }

  std::string Path(const std::string &name) const { return FDir.filePath(QString::fromStdString(name)).toStdString(); }

  /// A project of one picture (ID 7) with the given menu and title.
  Bytes ProjectBytes(TOwnedList<TMenuExRec> menu = {}, const std::string &title = "Test Jigsaw",
                     const std::vector<std::string> &language = {}) {
    TJigsawProject2 project(nullptr);
    // Must be set before SaveToStream, because writing the project reads this library.
    project.TemplateLibraryFile = *Library;
    TBMPData *picture = project.AddPicture(false, 7);
    picture->Name = "Grey";
    picture->Data.Bytes() = Jpeg(240, 180, 0xFF808080u);
    project.Menu = std::move(menu);
    project.Title.Title = title;
    for (const std::string &line : language)
      project.Language.Add(line);
    project.StoreReflection(); // the language lines travel as published properties
    TMemoryStream stream;
    project.SaveToStream(stream);
    return stream.Bytes();
  }

  /// Starts the window on a command line.
  TfrmMain &Start(QStringList arguments) {
    // The new window is constructed before the assignment destroys the old one. A test that starts
    // several windows in turn therefore resets FForm between them, so that two main windows do not
    // exist at once.
    FForm = std::make_unique<TfrmMain>(std::move(arguments));
    FForm->FormCreate();
    return *FForm;
  }

  /// A window on a project file with the given menu.
  TfrmMain &StartWithMenu(TOwnedList<TMenuExRec> menu) {
    // Writes the project, starts the window on it and builds both menus. The menu is moved into
    // the project, so afterwards a test reaches its records through form.Project()->Menu.
    WriteAll(Path("menu.pzp"), ProjectBytes(std::move(menu)));
    TfrmMain &form = Start({QString::fromStdString(Path("menu.pzp"))});
    // A fatal ASSERT cannot be used here, as it returns without a value and this method must
    // return a reference.
    EXPECT_NE(form.Project(), nullptr);
    form.BuildPopupMenu();
    form.BuildMenus();
    return form;
  }

  static std::string *Library;
  QTemporaryDir FDir;
  TFakeShell FShell;
  qt_test_support::TRecordedDialogs FDialogs{TModalResult::mrOk};
  IShell *FSavedShell = nullptr;
  IDialogs *FSavedDialogs = nullptr;
  // Declared after the folder and the fakes, so that member destruction would also take the window
  // before them, should TearDown not have emptied it already.
  std::unique_ptr<TfrmMain> FForm;
  QTimer FAnswerer;
  // Titles of the dialogs that the timer has closed, oldest first. It also collects what appears
  // during start-up, so a test interested in a later dialog clears it first.
  std::vector<std::string> Answered;
};

std::string *MainWindow::Library = nullptr;

// ---- finding the project ----

TEST_F(MainWindow, WithoutAppendedProjectOrArgumentItEndsWithOneUsageLineAndNoBox) {
  // The capture has to begin before the start, since the usage line is written while the window
  // looks for its project.
  testing::internal::CaptureStderr();
  TfrmMain &form = Start({});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(form.Terminated());
  EXPECT_EQ(form.Project(), nullptr);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(FDialogs.Messages.empty());
  // Exactly one line break means one line of output; a second line or a missing line end would
  // both fail here.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("Usage: jigsaw "), std::string::npos) << err;
}

TEST_F(MainWindow, CommandLineProjectLoadsAndDashTDeletesItsFile) {
  struct TCase {
    const char *Flag;
    bool Deleted;
  };
  // The flag is case-sensitive: "-T" removes the project file once it is loaded, while "-t" leaves
  // it. The empty flag stands for a command line with the project alone.
  const TCase cases[] = {{"-T", true}, {"-t", false}, {"", false}};
  const Bytes bytes = ProjectBytes();
  for (const TCase &c : cases) {
    const std::string file = Path("project.pzp");
    // Written anew in each round, because the "-T" round deletes the file that the next round
    // needs.
    WriteAll(file, bytes);
    QStringList arguments{QString::fromStdString(file)};
    // An empty string starts with the terminating zero, so that case adds no second argument at
    // all rather than an empty one.
    if (*c.Flag)
      arguments << c.Flag;
    TfrmMain &form = Start(arguments);
    ASSERT_NE(form.Project(), nullptr) << c.Flag;
    EXPECT_FALSE(form.Terminated());
    EXPECT_FALSE(form.Embedded());
    EXPECT_EQ(form.Project()->Title.Title, "Test Jigsaw");
    ASSERT_EQ(form.Playable().size(), 1u);
    EXPECT_EQ(form.Playable()[0]->ID, 7u);
    EXPECT_EQ(std::filesystem::exists(file), !c.Deleted) << c.Flag;
    FForm.reset();
  }
}

TEST_F(MainWindow, AppendedProjectWinsOverTheCommandLineAndTakesItsExtraPictures) {
  // executable | project | P, O, 250577 | extra pictures | E, 100100
  Bytes exe = ReadAll(FShell.Exe);
  // The offset counts from the start of the program file. With the 4096 bytes written by SetUp,
  // the project of P bytes fills positions 4096 to 4096 + P - 1, and its trailer of P, 4096 and
  // the magic number follows directly.
  const uint32_t offset = uint32_t(exe.size());
  const Bytes project = ProjectBytes({}, "Appended");
  exe.insert(exe.end(), project.begin(), project.end());
  PutU32(exe, uint32_t(project.size()));
  PutU32(exe, offset);
  PutU32(exe, kMainTrailerMagic);
  TExtJigsawImages extra;
  // These numbers differ from the project's own picture 7, so the list of playable pictures shows
  // which source it came from.
  for (uint32_t id : {21u, 22u}) {
    TExtJigsawImage *image = extra.Add();
    image->ImageID = id;
    const Bytes jpeg = Jpeg(200, 150, 0xFF2040A0u);
    image->Stream.Write(jpeg.data(), int64_t(jpeg.size()));
  }
  TMemoryStream block;
  extra.SaveToBlock(block);
  exe.insert(exe.end(), block.Bytes().begin(), block.Bytes().end());
  // The extra block has a trailer of just two numbers, size and magic, and no offset. The file
  // therefore ends with the extra trailer, and the project's trailer ends E + 8 bytes before the
  // end of the file, where E is the size of the block.
  PutU32(exe, uint32_t(block.Bytes().size()));
  PutU32(exe, kExtraTrailerMagic);
  // The shell has to name the combined file before the start, as that is where the window looks
  // for an appended project.
  FShell.Exe = Path("QuellmoraJigsaw");
  WriteAll(FShell.Exe, exe);

  const std::string other = Path("other.pzp");
  WriteAll(other, ProjectBytes({}, "Command line"));
  // "-T" is passed as well, so that the file's survival shows that neither the argument nor its
  // flag was acted on.
  TfrmMain &form = Start({QString::fromStdString(other), "-T"});
  ASSERT_NE(form.Project(), nullptr);
  EXPECT_TRUE(form.Embedded());
  EXPECT_EQ(form.Project()->Title.Title, "Appended");
  EXPECT_TRUE(std::filesystem::exists(other)) << "the argument is ignored";
  ASSERT_EQ(form.Playable().size(), 2u) << "the extra pictures replace the playable ones";
  EXPECT_EQ(form.Playable()[0]->ID, 21u);
  EXPECT_EQ(form.Playable()[1]->ID, 22u);
  EXPECT_EQ(form.HtmlFolder(), Path("") + "/") << "pages lie beside the program";
  EXPECT_EQ(form.ProgramFolder(), Path("") + "/");
}

TEST_F(MainWindow, AProjectThatCannotBeReadGivesAnErrorBoxAndNoGame) {
  struct TCase {
    const char *File;
    Bytes Content; ///< empty: no file
    const char *Message;
  };
  // Half of a valid project begins correctly and then runs out of bytes, which leads to the stream
  // error. The three-byte file fails too, but its wording, like that of the missing file, is not
  // pinned down.
  Bytes cut = ProjectBytes();
  cut.resize(cut.size() / 2);
  const TCase cases[] = {
      {"missing.pzp", {}, nullptr},
      {"tiny.pzp", Bytes{1, 2, 3}, nullptr},
      {"cut.pzp", cut, "Stream read error"},
  };
  for (const TCase &c : cases) {
    if (!c.Content.empty())
      WriteAll(Path(c.File), c.Content);
    // The recorder lives as long as the fixture, so without this the second round would count the
    // first round's box too.
    FDialogs.Messages.clear();
    TfrmMain &form = Start({QString::fromStdString(Path(c.File)), "-T"});
    EXPECT_EQ(form.Project(), nullptr) << c.File;
    EXPECT_TRUE(form.Playable().empty());
    // Unlike a start without any project, a failed load does not end the program: the window
    // stays, with no project and no pictures.
    EXPECT_FALSE(form.Terminated());
    ASSERT_EQ(FDialogs.Messages.size(), 1u) << c.File << ": the error, and no game started";
    if (c.Message)
      EXPECT_EQ(FDialogs.Messages[0], c.Message) << c.File;
    FForm.reset();
  }
}

/// A sender that is no menu item but publishes Checked, as a skin button does.
class TCheckedThing : public TPersistent {
public:
  // Publishes Checked under its name together with its getter and setter. The dispatcher can then
  // set it on a sender whose class it does not know. The description is built at the first call
  // and shared by all objects of the class.
  static const TPzClassInfo &StaticClassInfo() {
    static const TPzClassInfo info = PzClassInfo<TCheckedThing, TPersistent>(
        "TCheckedThing", {PzBoolean<&TCheckedThing::Checked, &TCheckedThing::SetChecked>("Checked")});
    return info;
  }
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  bool Checked() const { return FChecked; }
  void SetChecked(bool value) { FChecked = value; }

private:
  // Starts as true, so that a command which writes false can be told from one that leaves the
  // property alone.
  bool FChecked = true;
};

TEST_F(MainWindow, GuideAndBorderCommandsSetACheckedPropertyByName) {
  WriteAll(Path("p.pzp"), ProjectBytes());
  TfrmMain &form = Start({QString::fromStdString(Path("p.pzp"))});
  TScriptParameter none;
  ASSERT_EQ(form.Application().State(), kAppRunning);
  for (TCommand id : {cmdGuide, cmdBorderOnly}) {
    TCheckedThing thing;
    // Starting from false means that the first dispatch has to write true and the second has to
    // write false again.
    thing.SetChecked(false);
    form.DispatchCommand(&thing, id, none);
    EXPECT_TRUE(thing.Checked()) << id << ": the running game's guide or border-only play is on";
    form.DispatchCommand(&thing, id, none);
    EXPECT_FALSE(thing.Checked()) << id << ": and off again";
    TScriptItem noChecked(nullptr);
    form.DispatchCommand(&noChecked, id, none); // publishes no Checked: left alone
  }
  form.Application().Unprepare();
  // Still has its initial true, so the false expected below shows that the command writes the
  // property even when no game exists.
  TCheckedThing noGame;
  form.DispatchCommand(&noGame, cmdBorderOnly, none);
  EXPECT_FALSE(noGame.Checked()) << "no game, no border-only play";
  // Sound and pause set check marks on menu items only.
  TCheckedThing thing;
  form.DispatchCommand(&thing, cmdSound, none);
  EXPECT_TRUE(thing.Checked());
  EXPECT_FALSE(form.Application().SoundOn());
}

// ---- the window ----

TEST_F(MainWindow, PartsOfTheWindowAndTheFirstGameOnTheWholeSurface) {
  WriteAll(Path("p.pzp"), ProjectBytes());
  TfrmMain &form = Start({QString::fromStdString(Path("p.pzp"))});
  EXPECT_EQ(form.windowTitle(), "Test Jigsaw") << "the project's title";
  EXPECT_EQ(form.BannerPanel()->height(), 74);
  EXPECT_EQ(form.statusBar()->findChildren<QLabel *>().size(), 4);
  EXPECT_EQ(form.StatusPanel(0)->minimumWidth(), 50);
  EXPECT_EQ(form.StatusPanel(2)->minimumWidth(), 100);
  // The cast is unchecked and holds only while the engine draws on the Qt paint box; an engine
  // with another surface would need a different test.
  auto *box = static_cast<TPzQtPaintBoxHost *>(GR32GraphicEngine().PaintBox());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Widget()->parentWidget(), form.ImageBack()) << "the background parents the playing surface";
  EXPECT_EQ(form.Application().ClientArea(), box);
  EXPECT_EQ(form.Application().Project(), form.Project());
  EXPECT_TRUE(FDialogs.Messages.empty());
  EXPECT_TRUE(Answered.empty()) << "one picture: nothing to choose";
  // The one picture runs on a surface that fills the background.
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.Application().State(), kAppRunning);
  ASSERT_NE(form.Application().Board(), nullptr);
  EXPECT_EQ(form.PictureID(), 7u);
  EXPECT_EQ(form.PictureIndex(), 0);
  EXPECT_EQ(form.Application().PictureName(), "Grey");
  EXPECT_GT(form.ImageBack()->width(), 300);
  EXPECT_EQ(box->Widget()->size(), form.ImageBack()->size());
  // The playing area is measured from the surface's own corner, so it starts at 0, 0 and equals
  // the size of the background.
  EXPECT_EQ(form.Application().PlayRect(), (TRect{0, 0, form.ImageBack()->width(), form.ImageBack()->height()}));
  EXPECT_EQ(form.ProgressWindow(), nullptr) << "the progress window goes when the pieces are made";
}

TEST_F(MainWindow, TheProjectsIconBecomesTheWindowIcon) {
  // Built by hand instead of with ProjectBytes, which has no parameter for an icon.
  TJigsawProject2 project(nullptr);
  project.TemplateLibraryFile = *Library;
  project.AddPicture(false, 7)->Data.Bytes() = Jpeg(64, 64, 0xFF000000u);
  TBitmap32 icon(32, 32);
  icon.Clear(0xFF00C000u);
  project.Icon.Bytes() = SaveIcon(icon);
  TMemoryStream stream;
  project.SaveToStream(stream);
  WriteAll(Path("i.pzp"), stream.Bytes());
  TfrmMain &form = Start({QString::fromStdString(Path("i.pzp"))});
  ASSERT_FALSE(form.windowIcon().isNull());
  const QImage shown = form.windowIcon().pixmap(32, 32).toImage();
  // The middle pixel of the 32 by 32 icon must come back with exactly the colour stored, alpha
  // included, so the way through the icon format loses nothing here.
  EXPECT_EQ(shown.pixel(16, 16), 0xFF00C000u);
  // Equal cache keys mean that both icons share the same contents: the application was given this
  // icon and not a copy made separately.
  EXPECT_EQ(QApplication::windowIcon().cacheKey(), form.windowIcon().cacheKey());
}

TEST_F(MainWindow, HighScoresLoadAtStartAndAreSavedWhenChanged) {
  WriteAll(Path("p.pzp"), ProjectBytes());
  TfrmMain &form = Start({QString::fromStdString(Path("p.pzp"))});
  const std::string path = form.HighScorePath();
  EXPECT_EQ(path, Path("JigsawHighScore.dat"));
  // Saving happens when the window is destroyed, so each check of the file comes after a reset.
  FForm.reset();
  EXPECT_FALSE(std::filesystem::exists(path)) << "an unchanged table is not written";
  TfrmMain &again = Start({QString::fromStdString(Path("p.pzp"))});
  // The entry's last value, 1, is the first index of GetEntry below, and as the sole entry it is
  // found at place 0.
  again.HighScores().AddEntry({"Ann", 95, 1});
  FForm.reset();
  ASSERT_TRUE(std::filesystem::exists(path));
  TfrmMain &third = Start({QString::fromStdString(Path("p.pzp"))});
  EXPECT_EQ(third.HighScores().GetEntry(1, 0).Name, "Ann");
  EXPECT_EQ(third.HighScores().GetEntry(1, 0).Time, 95);
}

// ---- closing ----

/// The caption of the first label in the in-game confirmation box.
std::string ConfirmText(TPzJigsawApplication &application) {
  // No box means that no question is open, which gives an empty text, just as a box without a
  // label does.
  TPzGUIForm *box = application.ConfirmBox();
  if (!box)
    return {};
  for (int i = 0; i < box->ChildCount(); ++i)
    if (auto *label = dynamic_cast<TPzGUILabel *>(box->GetChild(i)))
      return label->Caption();
  return {};
}

TEST_F(MainWindow, ClosingARunningGameAsksInTheGameBoxWithTheQuitLine) {
  struct TCase {
    std::vector<std::string> Language;
    const char *Question; ///< empty: closes without asking
  };
  // The question comes from a language line with the key "quit". The key is compared without
  // regard to case and as a whole, so "quitter" does not match, and of two matching lines the
  // later wins. Without such a line the title is put into a default question, and an empty value
  // switches the question off.
  const TCase cases[] = {
      {{}, "Quit Test Jigsaw ?"},
      {{"title=x", "QUIT=Really stop the puzzle?"}, "Really stop the puzzle?"},
      {{"quit=First", "Quit=Second", "quitter=no"}, "Second"},
      {{"quit="}, ""},
  };
  for (const TCase &c : cases) {
    WriteAll(Path("q.pzp"), ProjectBytes({}, "Test Jigsaw", c.Language));
    TfrmMain &form = Start({QString::fromStdString(Path("q.pzp"))});
    form.show();
    form.Application().Resume();
    ASSERT_EQ(form.Application().State(), kAppRunning);
    // The question is part of the game and not a modal dialog, so close returns at once with false
    // while the box stays open for an answer.
    const bool closed = form.close();
    if (!*c.Question) {
      EXPECT_TRUE(closed);
      FForm.reset();
      continue;
    }
    EXPECT_FALSE(closed) << c.Question;
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ConfirmText(form.Application()), c.Question);
    EXPECT_EQ(form.Application().State(), kAppRunning) << "paused only while asking";
    // Stands for pressing OK in the box, since the timer that answers dialogs does not reach a box
    // drawn inside the game.
    form.Application().ConfirmOK(nullptr);
    // Events are run before the check, so the window may close from the event loop and need not be
    // gone when ConfirmOK returns.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.isVisible()) << "OK closes the window";
    // This mark lets the second attempt to close go through; without it the window would put the
    // same question again.
    EXPECT_TRUE(form.NoConfirm());
    EXPECT_EQ(form.Application().State(), kAppStopped);
    FForm.reset();
  }
}

TEST_F(MainWindow, ClosingWithoutARunningGameAsksNothing) {
  WriteAll(Path("q.pzp"), ProjectBytes());
  TfrmMain &form = Start({QString::fromStdString(Path("q.pzp"))});
  form.show();
  form.Application().Resume();
  // A paused game does not count as running, so the window closes at once and no box is made.
  form.Application().Pause();
  EXPECT_TRUE(form.close());
  EXPECT_EQ(form.Application().ConfirmBox(), nullptr);
}

// ---- menus ----

TOwnedList<TMenuExRec> SampleMenu() {
  // The tests address these items by position, so their order matters: 0 File, 1 Options, 2 Pause,
  // 3 Hidden, 4 SoundItem, 5 Solve, 6 a separator, 7 Guide. The main items come first, so 0 to 4
  // are also their positions in the menu bar, while item 5 becomes item 0 of the popup.
  TOwnedList<TMenuExRec> menu;
  auto file = MenuRec("&File", -1);
  file->Children.push_back(MenuRec("&New game", cmdNewGame));
  file->Children.push_back(MenuRec("-", -1));
  file->Children.push_back(MenuRec("E&xit", cmdExitNoConfirm));
  menu.push_back(std::move(file));
  // Marked invisible although it has children, to show that such an item appears all the same.
  auto options = MenuRec("Options", -1, kMenuKindMain, false);
  options->Children.push_back(MenuRec("Sound", cmdSound));
  // A popup item below a main item: it belongs to neither menu and must be missing from both
  // lists.
  options->Children.push_back(MenuRec("Popup child", cmdSound, kMenuKindPopup));
  menu.push_back(std::move(options));
  menu.push_back(MenuRec("Pause", cmdPause));
  menu.push_back(MenuRec("Hidden", cmdHelp, kMenuKindMain, false));
  // With an empty caption the item's Name is shown instead, so the menu bar reads "SoundItem".
  auto named = MenuRec("", cmdSound);
  named->Name = "SoundItem";
  menu.push_back(std::move(named));
  menu.push_back(MenuRec("Solve", cmdSolveNoConfirm, kMenuKindPopup));
  menu.push_back(MenuRec("-", -1, kMenuKindPopup));
  menu.push_back(MenuRec("Guide", cmdGuide, kMenuKindPopup));
  return menu;
}

QStringList Texts(const QList<QAction *> &actions) {
  // Turns a menu into a list that can be compared in one step. Visibility is that of the action
  // itself, so the menu need not be open, and a hidden entry stays in the list with a mark.
  QStringList texts;
  for (QAction *a : actions)
    texts << (a->isSeparator() ? "-" : a->text()) + (a->isVisible() ? "" : " (hidden)");
  return texts;
}

TEST_F(MainWindow, MenuBarAndPopupFollowTheProjectsMenuTree) {
  TfrmMain &form = StartWithMenu(SampleMenu());
  EXPECT_EQ(Texts(form.menuBar()->actions()),
            QStringList({"&File", "Options", "Pause", "Hidden (hidden)", "SoundItem"}))
      << "a top-level item with children is shown whatever its record says";
  QMenu *file = form.menuBar()->actions()[0]->menu();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Texts(file->actions()), QStringList({"&New game", "-", "E&xit"}));
  QMenu *options = form.menuBar()->actions()[1]->menu();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(Texts(options->actions()), QStringList({"Sound"})) << "children keep their parent's kind";

  // The project's items first, then the extras, then About.
  const QStringList popup{"Solve", "-", "Guide", "-", "Gather edge pieces\tE", "Spread out pieces\tS", "-",
                          "Undo\tCtrl+Z", "Redo\tCtrl+Shift+Z", "-", "Larger puzzles...\tL", "-",
                          "Zoom in\t+", "Zoom out\t-", "Show the whole table\t0", "-", "About Pieceworks"};
  EXPECT_EQ(Texts(form.PopupMenu().Menu()->actions()), popup);
  EXPECT_EQ(GR32GraphicEngine().PopupMenu(), &form.PopupMenu());

  // Built again for the next picture: nothing doubles.
  form.BuildPopupMenu();
  form.BuildMenus();
  // Five top-level entries, as after the first build; a build that added to the old menu would
  // give ten.
  EXPECT_EQ(form.menuBar()->actions().size(), 5);
  EXPECT_EQ(Texts(form.PopupMenu().Menu()->actions()), popup);
}

TEST_F(MainWindow, TheAttachedPopupOpensWhereTheBoardAsksAndRunsItsCommands) {
  TfrmMain &form = StartWithMenu(SampleMenu());
  form.show();
  IPopupMenu *attached = GR32GraphicEngine().PopupMenu();
  ASSERT_NE(attached, nullptr);
  // Opens the menu without waiting for a choice, so the test can look at its place and then hide
  // it.
  attached->Popup(120, 90);
  QMenu *menu = form.PopupMenu().Menu();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->pos(), QPoint(120, 90));
  menu->hide();
  // Record 5, "Solve", is the first popup record of the sample menu and therefore item 0 of the
  // popup.
  EXPECT_EQ(form.Project()->Menu[5]->Script->ActualSender(), form.PopupMenu().Items(0))
      << "a top-level leaf of the popup is its script's sender too";
  FDialogs.Messages.clear();
  form.PopupMenu().Items(0)->Action()->trigger(); // "Solve" without asking
  EXPECT_TRUE(FDialogs.Messages.empty());
  ASSERT_NE(form.Application().Board(), nullptr);
  // The command has to reach the running game: solving without a question puts every piece in
  // place at once.
  EXPECT_EQ(form.Application().SolvedCount(), form.Application().Board()->PieceCount());
}

TEST_F(MainWindow, APopupWithoutProjectItemsStillOpensWithTheExtrasAndAbout) {
  TOwnedList<TMenuExRec> menu;
  // A single item for the menu bar, so the project itself adds nothing to the popup.
  menu.push_back(MenuRec("Game", cmdNewGame));
  TfrmMain &form = StartWithMenu(std::move(menu));
  EXPECT_EQ(GR32GraphicEngine().PopupMenu(), &form.PopupMenu()) << "the extras are reached by the popup";
  EXPECT_EQ(Texts(form.PopupMenu().Menu()->actions()),
            QStringList({"Gather edge pieces\tE", "Spread out pieces\tS", "-", "Undo\tCtrl+Z",
                         "Redo\tCtrl+Shift+Z", "-", "Larger puzzles...\tL", "-", "Zoom in\t+", "Zoom out\t-",
                         "Show the whole table\t0", "-", "About Pieceworks"}));
  Answered.clear();
  // About is the last item. Its dialog is modal, so trigger returns only because the timer closes
  // it, and the recorded title shows which window it was.
  form.PopupMenu().Items(form.PopupMenu().Count() - 1)->Action()->trigger();
  EXPECT_EQ(Answered, std::vector<std::string>{"About"});
}

TEST_F(MainWindow, SetMenuVisibleReachesEverySubItem) {
  TfrmMain &form = StartWithMenu(SampleMenu());
  TMenuItem &file = *form.MainMenu().Items(0);
  // Works on the item given and on everything below it. Passing the whole main menu further down
  // therefore also shows "Hidden", whose record says invisible.
  TfrmMain::SetMenuVisible(file, false);
  EXPECT_FALSE(file.Action()->isVisible());
  for (int i = 0; i < file.Count(); ++i)
    EXPECT_FALSE(file.Items(i)->Visible());
  TfrmMain::SetMenuVisible(form.MainMenu(), true);
  EXPECT_EQ(Texts(form.menuBar()->actions()),
            QStringList({"&File", "Options", "Pause", "Hidden", "SoundItem"}));
  // This sub-item was hidden by the first call, so seeing it again shows that the second call went
  // below the top level as well.
  EXPECT_TRUE(file.Items(2)->Action()->isVisible());
}

TEST_F(MainWindow, WindowStyle19HidesTheMenuBarItemsAndTheStatusBar) {
  // The function is called on the spot and its result written to the file. It builds its own
  // project because ProjectBytes has no parameter for the window style.
  WriteAll(Path("s.pzp"), [&] {
    TJigsawProject2 project(nullptr);
    project.TemplateLibraryFile = *Library;
    project.AddPicture(false, 7)->Data.Bytes() = Jpeg(64, 64, 0xFF000000u);
    project.Menu = SampleMenu();
    project.WindowStyle = 19;
    TMemoryStream stream;
    project.SaveToStream(stream);
    return stream.Bytes();
  }());
  TfrmMain &form = Start({QString::fromStdString(Path("s.pzp"))});
  form.BuildPopupMenu();
  form.BuildMenus();
  for (QAction *a : form.menuBar()->actions())
    EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
  // Asks whether the bar itself was hidden, which does not depend on the window being on screen.
  EXPECT_TRUE(form.statusBar()->isHidden());
}

// ---- commands ----

TEST_F(MainWindow, TopLevelLeavesGetTheirCheckMarksSubItemsDoNot) {
  TfrmMain &form = StartWithMenu(SampleMenu());
  // Both items carry the sound command: this one stands directly in the menu bar, the next one
  // inside "Options".
  TMenuItem &soundTop = *form.MainMenu().Items(4);
  TMenuItem &soundSub = *form.MainMenu().Items(1)->Items(0);
  ASSERT_TRUE(form.Application().SoundOn());

  // The sound starts on. This first trigger turns it off without a check mark, the top-level item
  // then turns it on and gets its mark, and the last trigger turns it off and takes the mark away.
  soundSub.Action()->trigger();
  EXPECT_FALSE(form.Application().SoundOn()) << "the sub-item's command runs";
  EXPECT_FALSE(soundSub.Checked()) << "but it is not the script's sender";
  soundTop.Action()->trigger();
  EXPECT_TRUE(form.Application().SoundOn());
  EXPECT_TRUE(soundTop.Checked());
  EXPECT_TRUE(soundTop.Action()->isChecked());
  soundTop.Action()->trigger();
  EXPECT_FALSE(soundTop.Checked());
  EXPECT_FALSE(soundTop.Action()->isChecked()) << "the action does not flip itself";

  TMenuItem &pause = *form.MainMenu().Items(2);
  // The same item pauses and resumes: its mark follows the state of the game, set while paused and
  // cleared when play goes on.
  pause.Action()->trigger(); // running: pauses
  EXPECT_EQ(form.Application().State(), kAppPaused);
  EXPECT_TRUE(pause.Checked());
  pause.Action()->trigger();
  EXPECT_EQ(form.Application().State(), kAppRunning);
  EXPECT_FALSE(pause.Checked());
  form.Application().Stop();
}

TEST_F(MainWindow, AnItemWithChildrenRunsItsCommandWhenItOpens) {
  TOwnedList<TMenuExRec> menu;
  auto help = MenuRec("&Help", cmdShellOpen);
  SetStringParameter(*help->Script, "https://example.org/help");
  help->Children.push_back(MenuRec("About", cmdAbout));
  menu.push_back(std::move(help));
  TfrmMain &form = StartWithMenu(std::move(menu));
  QMenu *sub = form.menuBar()->actions()[0]->menu();
  ASSERT_NE(sub, nullptr);
  // Qt sends this signal just before a menu opens. Sending it by hand runs the item's command
  // without putting a menu on screen.
  emit sub->aboutToShow();
  EXPECT_EQ(FShell.Opened, std::vector<std::string>{"https://example.org/help"});
  EXPECT_EQ(form.Project()->Menu[0]->Script->ActualSender(), nullptr)
      << "only top-level leaves become their scripts' senders";
}

TEST_F(MainWindow, RebuildingTheMenuLeavesNoScriptWithAGoneSender) {
  TfrmMain &form = StartWithMenu(SampleMenu());
  TScriptItem &script = *form.Project()->Menu[4]->Script;
  EXPECT_EQ(script.ActualSender(), form.MainMenu().Items(4));
  // Destroys the menu items while the project's scripts live on. A script that kept its sender
  // would hold a pointer to a destroyed item and use it at the next Execute.
  form.MainMenu().Clear();
  EXPECT_EQ(script.ActualSender(), nullptr);
  script.Execute(); // runs without a sender
  // The sound was on, so off shows that the command ran even though no item was there to take a
  // check mark.
  EXPECT_FALSE(form.Application().SoundOn());
}

TEST_F(MainWindow, ShellOpenRunsForOneTextParameterOnly) {
  TfrmMain &form = StartWithMenu({});
  TScriptParameter text, two, number, none;
  const std::string address = "https://example.org/more";
  // A parameter is added with its kind, its length in bytes and its data; the length is given
  // because the text is passed as a plain pointer.
  text.Add(kScriptParamText, int32_t(address.size()), address.data());
  two.Add(kScriptParamText, 1, "a");
  two.Add(kScriptParamText, 1, "b");
  const int32_t n = 5;
  number.Add(kScriptParamInteger, 4, &n);
  form.DispatchCommand(nullptr, cmdShellOpen, text);
  form.DispatchCommand(nullptr, cmdShellOpenHidden, text);
  // Two texts, one number and no parameter at all are each tried with both commands. These six
  // calls must open nothing, which leaves the two addresses from the calls above.
  for (TScriptParameter *p : {&two, &number, &none}) {
    form.DispatchCommand(nullptr, cmdShellOpen, *p);
    form.DispatchCommand(nullptr, cmdShellOpenHidden, *p);
  }
  EXPECT_EQ(FShell.Opened, (std::vector<std::string>{address, address}));
}

TEST_F(MainWindow, HelpOpensTheHelpFileBesideTheProgramOrSaysThatThereIsNoHelp) {
  TfrmMain &form = StartWithMenu({});
  // Start-up may have shown boxes of its own, so the list is emptied to let the exact comparison
  // below see just the help message.
  FDialogs.Messages.clear();
  TScriptParameter none;
  // Neither the old help file nor the help page: a box says which page is missing.
  form.DispatchCommand(nullptr, cmdHelp, none);
  EXPECT_TRUE(FShell.Opened.empty());
  EXPECT_EQ(FDialogs.Messages,
            std::vector<std::string>{"There is no help for this game: " + Path("jigsawhelp.html") + " was not found."});
  EXPECT_EQ(form.HTMLPage(), nullptr);
  // The old help file goes to the desktop, before any page.
  WriteAll(Path("jigsawhelp.hlp"), Bytes{1});
  WriteAll(Path("jigsawhelp.html"), Bytes{'<', 'p', '>'});
  form.DispatchCommand(nullptr, cmdHelp, none);
  EXPECT_EQ(FShell.Opened, std::vector<std::string>{Path("jigsawhelp.hlp")});
  // Still the one box from the first attempt: finding the help file adds no message.
  EXPECT_EQ(FDialogs.Messages.size(), 1u);
  EXPECT_EQ(form.HTMLPage(), nullptr);
}

TEST_F(MainWindow, UnknownCommandsDoNothing) {
  TfrmMain &form = StartWithMenu({});
  FDialogs.Messages.clear();
  TScriptParameter none;
  form.DispatchCommand(nullptr, cmdShowPage, none);
  EXPECT_EQ(form.HTMLPage(), nullptr) << "a page command without its page name shows nothing";
  // Taken after the page command, so a box that this command may have shown is not held against
  // the commands below.
  const size_t shown = FDialogs.Messages.size();
  const bool finished = form.Application().Finished();
  for (int32_t id : {0, int32_t(cmdPlayAgainMarker), 29, -1, 1000})
    form.DispatchCommand(nullptr, id, none);
  // Game commands while no game runs change nothing.
  form.Application().Pause();
  for (TCommand id : {cmdPreview, cmdSolve, cmdSolveNoConfirm, cmdPlaceOnePiece, cmdMarkAll,
                     cmdUnmarkAll, cmdToggleFinished})
    form.DispatchCommand(nullptr, id, none);
  EXPECT_EQ(FDialogs.Messages.size(), shown);
  EXPECT_EQ(form.Application().SolvedCount(), 0);
  EXPECT_EQ(form.Application().Finished(), finished);
}

TEST_F(MainWindow, ExitCommandsCloseTheWindowWhenNoGameRuns) {
  for (TCommand id : {cmdExit, cmdExitNoConfirm}) {
    TfrmMain &form = StartWithMenu({});
    form.show();
    // Paused, so that plain exit has nothing to ask either and both commands close the window
    // within the call.
    form.Application().Pause();
    TScriptParameter none;
    form.DispatchCommand(nullptr, id, none);
    EXPECT_FALSE(form.isVisible()) << id;
    EXPECT_TRUE(form.TerminateRequested());
    // Both commands close the window here, but only the one without a question sets this mark.
    EXPECT_EQ(form.NoConfirm(), id == cmdExitNoConfirm);
    FForm.reset();
  }
}

TEST_F(MainWindow, StartUpScriptsRunBeforeTheWindowIsEverShownAndAnExitAmongThemEndsTheProgram) {
  struct TCase {
    const char *What;
    TCommand Command;
    bool Ends;
  } cases[] = {
      {"exit without asking", cmdExitNoConfirm, true},
      {"exit that asks first", cmdExit, true},
      {"a command that shows nothing", cmdSound, false},
  };
  // Every time a main window is put on screen.
  struct TShows : QObject {
    int Count = 0;
    // Returning false lets each event go on to its receiver, so counting does not change how the
    // windows behave.
    bool eventFilter(QObject *o, QEvent *e) override {
      if (e->type() == QEvent::Show && qobject_cast<QMainWindow *>(o))
        ++Count;
      return false;
    }
  } shows;
  // Installed on the application, the filter sees the events of all widgets, including a main
  // window that is not yet constructed. A window shown briefly and hidden again would be counted
  // too.
  QApplication::instance()->installEventFilter(&shows);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    TJigsawProject2 project(nullptr);
    project.TemplateLibraryFile = *Library;
    TBMPData *picture = project.AddPicture(false, 7);
    picture->Name = "Grey";
    picture->Data.Bytes() = Jpeg(240, 180, 0xFF808080u);
    // The script is stored in the project, so it is the window itself that runs it while starting.
    project.StartActions().AddScript()->SetID(c.Command);
    TMemoryStream stream;
    project.SaveToStream(stream);
    WriteAll(Path("start.pzp"), stream.Bytes());
    shows.Count = 0;
    TfrmMain &form = Start({QString::fromStdString(Path("start.pzp"))});
    EXPECT_EQ(shows.Count, 0) << "not even while the first game was made";
    // Holds for the harmless command as well: with a start-up script the window is not yet on
    // screen when Start returns, whereas a project without one is shown by then.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Terminated(), c.Ends);
    EXPECT_EQ(form.Application().PictureName(), "Grey") << "the first game was made";
    FForm.reset();
  }
  // The filter is a local object and the application outlives it, so it is taken off before the
  // test returns.
  QApplication::instance()->removeEventFilter(&shows);
}

TEST_F(MainWindow, TheScriptExecutorReachesTheWindowWhileItExists) {
  // Created before any window and tied to none, so Execute has to find the current main window by
  // itself.
  TScriptItem script(nullptr);
  script.SetID(cmdShellOpen);
  SetStringParameter(script, "www.example.org");
  StartWithMenu({});
  script.Execute();
  EXPECT_EQ(FShell.Opened, std::vector<std::string>{"www.example.org"});
  FForm.reset();
  EXPECT_EQ(frmMain(), nullptr);
  // Without a window the script does nothing and the list of opened addresses keeps its one entry.
  script.Execute();
  EXPECT_EQ(FShell.Opened.size(), 1u);
}

TEST_F(MainWindow, PageFolderFollowsTheCommandLine) {
  WriteAll(Path("p.pzp"), ProjectBytes());
  const QString project = QString::fromStdString(Path("p.pzp"));
  struct TCase {
    QStringList Arguments;
    std::string Folder;
  };
  // A third argument sets the folder: it is the path up to and including the last slash, so
  // "/srv/pages/start.html" gives "/srv/pages/". With the flag alone the folder of the program is
  // used.
  const TCase cases[] = {
      {{project}, Path("") + "/"},
      {{project, "-x"}, Path("") + "/"},
      {{project, "-x", "/srv/pages/start.html"}, "/srv/pages/"},
  };
  for (const TCase &c : cases) {
    TfrmMain &form = Start(c.Arguments);
    EXPECT_EQ(form.HtmlFolder(), c.Folder) << c.Arguments.join(' ').toStdString();
    FForm.reset();
  }
}

} // namespace

int main(int argc, char **argv) {
  // Qt needs its application object before any widget is made, so it is created ahead of the tests
  // and outlives them all.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
