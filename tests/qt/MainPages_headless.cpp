// The main window's pages with a real browser: command 13 through the dispatcher (one
// kept window, names resolved against the page folder, modal during start-up and closed
// by the command a page runs), the HTML name entry of a new best time, and the About
// command with and without the project's About animation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../gui/BGVTestHelpers.h"
#include "uJigsawProject.h"
#include "uMenus.h"
#include "uPzBGVFormPlayer.h"
#include "uPzJigsawApplication.h"
#include "uPzJpegCodec.h"
#include "uPzPieceworks.h"
#include "uPzQtHostServices.h"
#include "uPzTemplateGenerator.h"
#include "uScriptAction.h"
#include "uScriptActionGroup.h"
#include "ufrmAbout.h"
#include "uPageWindow.h"
#include "ufrmMain.h"

#include "QtTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using qt_test_support::TFakeShell;


// Binary mode writes the text byte for byte, and the temporary stream closes at the end of the
// statement, so the file is complete before anything loads it.
void WriteText(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

bool WaitFor(const std::function<bool()> &done, int timeoutMs = 15000) {
  // qWaitFor keeps the event loop running between checks, so page loads, timers and script
  // callbacks can proceed while a test waits. It returns false once timeoutMs has passed.
  return QTest::qWaitFor(done, timeoutMs);
}

/// Runs script in the page; the value arrives later and is not waited for.
void RunInPage(TPageWindow &page, const QString &script) { page.RunJavaScript(script); }

/// Waits for the value of script in the page.
QVariant Js(TPageWindow &page, const QString &script) {
  QVariant result;
  bool done = false;
  page.RunJavaScript(script, [&](const QVariant &v) {
    result = v;
    done = true;
  });
  // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
  // After a time-out the result is still the invalid QVariant, which reads as an empty string or
  // false.
  EXPECT_TRUE(WaitFor([&] { return done; })) << script.toStdString();
  return result;
}

/// Pages of the project lie beside its file, where the game looks for them.
class MainPages : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Fetched once for the whole suite; NewProject hands the same path to each project as its
    // template library.
    Library = new std::string(qt_test_support::TemplateLibrary("pw_mainpages_all.pzkt"));
  }

  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    // An empty name gives the temporary folder itself. The documents, the program and the project
    // file thus share one folder, where the tests also write their pages.
    FShell.Documents = Path("");
    FShell.Exe = Path("jigsaw");
    InstallQtHostServices();
    // Read after the installation, so TearDown puts back the services that were in place just
    // before the fakes.
    FSavedShell = HostServices().Shell;
    FSavedDialogs = HostServices().Dialogs;
    HostServices().Shell = &FShell;
    HostServices().Dialogs = &FDialogs;
    // One element for each outcome the tests need: playing a picture, leaving for the web, doing
    // nothing and closing. The upper-case words in the paragraph are placeholders that the game
    // fills in before the page is shown.
    WriteText(Path("links.html"), R"(<html><head><title>Links</title></head><body>
<p id="values">CURRENT_NAME played CURRENT_BITMAP_NAME; best HIGHSCORE_NAME_0 in HIGHSCORE_TIME_0</p>
<a id="play" href="ACT_PLAY_1">Second</a> <a id="web" href="https://example.org/shop?item=3">Shop</a>
<a id="nothing" href="ACT_NONE">Nothing</a>
<form><button id="close" name="ACT_CLOSE">Close</button></form></body></html>)");
    WriteText(Path("other.html"), "<html><head><title>Other</title></head><body>Other page</body></html>");
  }

  void TearDown() override {
    // The window goes first, while the fakes it was started with are still installed. The saved
    // pointers must then come back, because FShell and FDialogs die with the fixture.
    FForm.reset();
    HostServices().Shell = FSavedShell;
    HostServices().Dialogs = FSavedDialogs;
  }

  std::string Path(const std::string &name) const { return FDir.filePath(QString::fromStdString(name)).toStdString(); }

  /// A project of two 240 x 180 pictures (IDs 1 and 2) without rotation.
  std::unique_ptr<TJigsawProject2> NewProject() {
    auto project = std::make_unique<TJigsawProject2>(nullptr);
    project->TemplateLibraryFile = *Library;
    for (int i = 0; i < 2; ++i) {
      TBitmap32 bitmap(240, 180);
      bitmap.Clear(i == 0 ? 0xFF4080C0u : 0xFFC08040u);
      // IDs count from 1, but the number in a play link counts from 0: ACT_PLAY_1 in links.html
      // plays "Picture 2".
      TBMPData *picture = project->AddPicture(false, uint32_t(i + 1));
      picture->Name = "Picture " + std::to_string(i + 1);
      picture->Data.Bytes() = SaveJpeg(bitmap, 85);
    }
    project->Title.Title = "Page Jigsaw";
    project->NoRotation = 1;
    project->PlayOrder = 1;
    return project;
  }

  TfrmMain &Start(TJigsawProject2 &project) {
    TMemoryStream stream;
    // The window gets the project only through a file, so it works on its own copy. Set everything
    // on the project before Start; the project may even be a temporary that is gone after the
    // call.
    project.SaveToStream(stream);
    const Bytes &bytes = stream.Bytes();
    std::ofstream(Path("pages.pzp"), std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    FForm = std::make_unique<TfrmMain>(QStringList{QString::fromStdString(Path("pages.pzp"))});
    // Start-up runs inside this call, including the project's start actions. With a modal start
    // page it returns only after that page has closed, so whatever answers the page must be
    // running beforehand.
    FForm->FormCreate();
    return *FForm;
  }

  static void RunCommand(int32_t id, const std::string &text) {
    TScriptItem script(nullptr);
    // An empty text adds no parameter at all, which is how commands without an argument are run.
    // The size passed with a text leaves out the terminating zero.
    script.SetID(id);
    if (!text.empty())
      script.Parameter().Add(kScriptParamText, int32_t(text.size()), text.data());
    script.Execute();
  }

  static QUrl UrlOf(const std::string &path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

  static inline std::string *Library = nullptr;
  QTemporaryDir FDir;
  TFakeShell FShell;
  qt_test_support::TRecordedDialogs FDialogs{TModalResult::mrOk};
  IShell *FSavedShell = nullptr;
  IDialogs *FSavedDialogs = nullptr;
  // Declared last and so destroyed first, before the folder and the fakes, even if TearDown has
  // not reset it.
  std::unique_ptr<TfrmMain> FForm;
};

TEST_F(MainPages, ShowPageKeepsOneWindowThatStaysOpenAfterOtherCommands) {
  auto project = NewProject();
  project->MinPieces = 0;
  project->MaxPieces = 24;
  TfrmMain &form = Start(*project);
  ASSERT_EQ(form.HTMLPage(), nullptr) << "made on first use";
  // Must come before the command, since the page's placeholders are filled in when it is shown.
  // The time is in seconds: 3725 = 1 * 3600 + 2 * 60 + 5, shown as 01:02:05.
  form.HighScores().AddEntry({"Ann", 3725, 0}); // the table of the level played last

  // The text holds the page name, then the width and height of the window. The relative name is
  // found in the folder of the project file.
  RunCommand(cmdShowPage, "links.html,640,480");
  TPageWindow *page = form.HTMLPage();
  ASSERT_NE(page, nullptr);
  // The window exists as soon as the command returns, but the page loads in the background; its
  // title and text can be checked only once it is prepared.
  ASSERT_TRUE(WaitFor([&] { return page->PagePrepared(); }));
  EXPECT_TRUE(page->isVisible());
  EXPECT_FALSE(page->isModal()) << "after start-up the page does not wait";
  EXPECT_EQ(page->size(), QSize(640, 480));
  EXPECT_EQ(page->Url(), UrlOf(Path("links.html")));
  EXPECT_EQ(page->windowTitle(), "Links");
  EXPECT_TRUE(form.PageCommandCloses());
  // The text starts with a blank because no player name has been entered yet, so CURRENT_NAME
  // becomes empty.
  EXPECT_EQ(Js(*page, "document.getElementById('values').textContent").toString(),
            " played Picture 1; best Ann in 01:02:05");

  // A link to the web goes to the desktop; the page stays where it is.
  Js(*page, "document.getElementById('web').click()");
  // The script's value can arrive before the link has been followed, so the test waits for the
  // shell to record the address.
  ASSERT_TRUE(WaitFor([&] { return !FShell.Opened.empty(); }));
  EXPECT_EQ(FShell.Opened, std::vector<std::string>{"https://example.org/shop?item=3"});
  EXPECT_TRUE(page->isVisible());
  EXPECT_EQ(page->Url(), UrlOf(Path("links.html")));
  // Another command: a page that nobody waits for keeps its place.
  RunCommand(cmdPlayAgainMarker, "");
  EXPECT_TRUE(page->isVisible());

  // The same window shows the next page; an absolute name is taken as it is.
  RunCommand(cmdShowPage, Path("other.html"));
  EXPECT_EQ(form.HTMLPage(), page);
  // Loading starts afresh, so the flag has to drop at once; otherwise the next wait would pass on
  // the state of the previous page.
  EXPECT_FALSE(page->PagePrepared());
  ASSERT_TRUE(WaitFor([&] { return page->PagePrepared(); }));
  EXPECT_EQ(page->Url(), UrlOf(Path("other.html")));
  EXPECT_EQ(page->windowTitle(), "Other");
  EXPECT_TRUE(page->isVisible());

  // A parameter that is not one text hides the window and shows nothing.
  TScriptItem numbered(nullptr);
  numbered.SetID(cmdShowPage);
  const int32_t three = 3;
  // The 4 is the size of the int32_t in bytes.
  numbered.Parameter().Add(kScriptParamInteger, 4, &three);
  numbered.Execute();
  EXPECT_FALSE(page->isVisible());
  EXPECT_EQ(form.HTMLPage(), page);
}

TEST_F(MainPages, PlayingFromAKeptPageHidesItAndPlaysThePicture) {
  TfrmMain &form = Start(*NewProject());
  RunCommand(cmdShowPage, "links.html");
  TPageWindow *page = form.HTMLPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(WaitFor([&] { return page->PagePrepared(); }));
  Js(*page, "document.getElementById('play').click()");
  // The play command follows the click with a delay. Once the picture has changed, the page must
  // already be hidden, so that is checked without another wait.
  ASSERT_TRUE(WaitFor([&] { return form.Application().PictureName() == "Picture 2"; }));
  EXPECT_FALSE(page->isVisible());
  EXPECT_EQ(form.Application().State(), kAppRunning);
}

TEST_F(MainPages, StartUpPageWaitsAndTheCommandItRunsClosesIt) {
  struct TCase {
    const char *What;
    const char *Click;    // element clicked in the page
    const char *Picture;  // picture played afterwards
    int Result;           // the page window's result
  } cases[] = {
      {"a picture link", "play", "Picture 2", TPzDialog::mrOk},
      {"the close button", "close", "Picture 1", TPzDialog::mrNone},
      {"a link that does nothing", "nothing", "Picture 1", TPzDialog::mrOk},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    auto project = NewProject();
    // The page command is stored as a start action, so FormCreate runs it and waits for the page.
    TScriptItem *start = project->StartActions().AddScript();
    start->SetID(cmdShowPage);
    const std::string text = "links.html";
    start->Parameter().Add(kScriptParamText, int32_t(text.size()), text.data());
    bool sawModal = false, clicked = false;
    QElapsedTimer shown;
    QTimer clicker;
    // Start blocks while the page is open, so the click has to come from a timer that fires in the
    // page's own event loop.
    QObject::connect(&clicker, &QTimer::timeout, [&] {
      auto *page = TPageWindow::Waiting();
      // Ticks before the page is ready and ticks after the click do nothing, so each case clicks
      // once.
      if (clicked || !page || !page->PagePrepared())
        return;
      if (!shown.isValid())
        shown.start();
      // The first tick with a prepared page starts the clock and later ticks return until 1500 ms
      // have passed. That is more than one second, so a game clock left running would show up in
      // Seconds() below.
      if (shown.elapsed() < 1500) // the player reads the page for a while
        return;
      // Read before the click, which ends the modal state. The flag stays false if the timer never
      // reached a waiting page, so it also proves that the click was made.
      sawModal = page->isModal() && page->isVisible();
      clicked = true;
      RunInPage(*page, QString("document.getElementById('%1').click()").arg(c.Click));
    });
    clicker.start(20);
    TfrmMain &form = Start(*project); // returns when the page has closed
    clicker.stop();
    EXPECT_TRUE(sawModal);
    ASSERT_NE(form.HTMLPage(), nullptr);
    EXPECT_FALSE(form.HTMLPage()->isVisible());
    EXPECT_EQ(form.HTMLPage()->result(), c.Result);
    EXPECT_EQ(form.Application().PictureName(), c.Picture);
    EXPECT_EQ(form.Application().State(), kAppRunning);
    EXPECT_EQ(form.Application().Seconds(), 0) << "the game's time stood still while the page was open";
    // Assigning a new window in Start would destroy the old one only after the new one had been
    // built; the reset keeps the cases from overlapping.
    FForm.reset();
  }
}

TEST_F(MainPages, HtmlNameEntryTakesTheNameOnSubmit) {
  WriteText(Path("entry.html"), R"(<html><head><title>New best time</title></head><body>
<p id="time">CURRENT_TIME</p><form name="ACT_NEW_HIGHSCORE_ENTRY">
<input type="text" name="HIGHSCORE_ENTRY_NAME" id="name"><input type="submit" id="ok" value="Save">
<button id="close" name="ACT_CLOSE">Close</button></form></body></html>)");
  struct TCase {
    const char *What;
    const char *Script; // run in the entry page
  } cases[] = {
      {"submitted", "document.getElementById('name').value = 'Dana'; document.getElementById('ok').click()"},
      // Only the submit ends the entry page: its close button does nothing there.
      {"close button, then submitted",
       "document.getElementById('close').click(); document.getElementById('name').value = 'Dana';"
       "document.getElementById('ok').click()"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    auto project = NewProject();
    project->MinPieces = 0; // a very easy game
    project->MaxPieces = 24;
    project->HighScoreEntry.UseHtmlPage = 1;
    project->HighScoreEntry.Template = "entry.html";
    project->HighScoreEntry.Width = 420;
    project->HighScoreEntry.Height = 260;
    TfrmMain &form = Start(*project);
    std::string shownTime;
    QSize shownSize;
    QTimer answerer;
    // Set up before EnterHighScore, which returns only when the entry page has ended.
    qt_test_support::OnWaitingPage(answerer, [&](TPageWindow &page) {
      shownSize = page.size();
      // The time is read first and the script runs from that callback, because submitting closes
      // the page and its text could no longer be fetched. The script is copied into the callback,
      // which runs after this handler has returned.
      page.RunJavaScript("document.getElementById('time').textContent",
                         [&shownTime, &page, script = QString(c.Script)](const QVariant &v) {
                           shownTime = v.toString().toStdString();
                           RunInPage(page, script);
                         });
    });
    form.EnterHighScore();
    answerer.stop();
    EXPECT_EQ(shownSize, QSize(420, 260));
    EXPECT_EQ(shownTime, "00:00:00");
    // Table 3 is the one this game of 0 to 24 pieces belongs to, and place 0 is its best time.
    EXPECT_EQ(form.HighScores().GetEntry(3, 0).Name, "Dana");
    // Zero is a real result here, as the game has only just started; a free place holds -1.
    EXPECT_EQ(form.HighScores().GetEntry(3, 0).Time, 0);
    EXPECT_EQ(form.PlayerName(), "Dana");
    EXPECT_EQ(form.HTMLPage(), nullptr) << "the entry page is a window of its own";
    FForm.reset();
  }
}

TEST_F(MainPages, HtmlNameEntryClosedWithoutSubmitAddsNothing) {
  WriteText(Path("entry.html"), R"(<html><head><title>New best time</title></head><body>
<form name="ACT_NEW_HIGHSCORE_ENTRY"><input type="text" name="HIGHSCORE_ENTRY_NAME" id="name"></form></body></html>)");
  auto project = NewProject();
  project->MinPieces = 0;
  project->MaxPieces = 24;
  project->HighScoreEntry.UseHtmlPage = 1;
  project->HighScoreEntry.Template = "entry.html";
  TfrmMain &form = Start(*project);
  QTimer closer;
  qt_test_support::OnWaitingPage(closer, [](TPageWindow &page) {
    RunInPage(page, "document.getElementById('name').value = 'Eve'");
    // The name is typed but the form is never submitted, so closing the window has to discard it.
    page.close();
  });
  form.EnterHighScore();
  closer.stop();
  // A time of -1 marks a place without an entry.
  EXPECT_EQ(form.HighScores().GetEntry(3, 0).Time, -1);
  EXPECT_EQ(form.PlayerName(), "");
}

TEST_F(MainPages, HelpShowsTheHelpPageBesideTheProgramAtItsOwnSize) {
  // The page shipped beside the demo puzzles.
  const fs::path shipped = fs::path(qt_test_support::BuildDir()) / TfrmMain::kHelpPageName;
  if (!fs::exists(shipped))
    GTEST_SKIP() << "built without the demo puzzles";
  // FShell.Exe lies in the temporary folder, so the copy there counts as beside the program. The
  // existence check has to come first, since copy_file throws when the source is missing.
  fs::copy_file(shipped, Path(TfrmMain::kHelpPageName));
  TfrmMain &form = Start(*NewProject());
  RunCommand(cmdHelp, "");
  EXPECT_TRUE(FDialogs.Messages.empty());
  TPageWindow *page = form.HTMLPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(WaitFor([&] { return page->PagePrepared(); }));
  EXPECT_TRUE(page->isVisible());
  EXPECT_FALSE(page->isModal()) << "the game goes on beside its help";
  EXPECT_EQ(page->Url(), UrlOf(Path(TfrmMain::kHelpPageName)));
  EXPECT_EQ(page->windowTitle(), "How to Play");
  // The text scrolls inside the window instead of growing it to the whole text.
  EXPECT_EQ(page->size(), QSize(TfrmMain::kHelpPageWidth, TfrmMain::kHelpPageHeight));
  // scrollHeight exceeds clientHeight only when the content is taller than its box, so this shows
  // that there is text to scroll.
  EXPECT_TRUE(Js(*page, "document.querySelector('.text').scrollHeight > document.querySelector('.text').clientHeight")
                  .toBool());
  EXPECT_EQ(Js(*page, "document.getElementById('extras').textContent").toString(), "Extras");
  // Its Close button ends it, as the game's other pages.
  Js(*page, "document.querySelector('button[name=ACT_CLOSE]').click()");
  EXPECT_TRUE(WaitFor([&] { return !page->isVisible(); }));
  EXPECT_EQ(form.Application().State(), kAppRunning);
}

TEST_F(MainPages, AboutPlaysTheAnimationOrShowsTheAboutBox) {
  auto project = NewProject();
  TPzBGVClass &about = project->About2;
  about.SetWidth(120);
  about.SetHeight(80);
  AddRect(about, 1, 0, 0, 120, 80, 0xFF3060A0, -1, 255);
  AddPlace(about, 0, 1);
  AddShowFrame(about);
  project->StoreReflection(); // the animations travel in the project's XML
  TfrmMain &form = Start(*project);
  // The rectangle, its placement and the show-frame make three items; finding all three shows that
  // the animation survived the trip through the file.
  ASSERT_EQ(form.Project()->About2.Items().Count(), 3);

  std::vector<std::string> boxes;
  QTimer answerer;
  // The About box blocks its caller, so it is answered from a timer. Caption and button are noted
  // before the click closes it.
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    if (auto *box = qobject_cast<TfrmAbout *>(QApplication::activeModalWidget())) {
      boxes.push_back(box->windowTitle().toStdString() + (box->btnOK->isVisible() ? " with OK" : ""));
      box->btnOK->click();
    }
  });
  answerer.start(20);

  RunCommand(cmdAbout, "");
  // The animation does not block: the command returns with its window still open and no box
  // answered.
  ASSERT_NE(form.AboutPlayer(), nullptr);
  TPzBGVForm *window = form.AboutPlayer()->Form();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->size(), QSize(120, 80));
  EXPECT_TRUE(boxes.empty());
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible()) << "Escape closes the About animation";

  // The popup's own About item shows the About box even with an animation.
  TMenuItem *item = form.PopupMenu().Items(form.PopupMenu().Count() - 1);
  ASSERT_EQ(item->Caption(), "About Pieceworks");
  // Returns after the timer has answered the box, so the result can be checked straight away.
  item->Click();
  EXPECT_EQ(boxes, std::vector<std::string>{"About with OK"});
  EXPECT_FALSE(window->isVisible());
  answerer.stop();
}

TEST_F(MainPages, AboutWithoutAnAnimationShowsTheAboutBoxWithTheGamePaused) {
  TfrmMain &form = Start(*NewProject());
  ASSERT_EQ(form.Application().State(), kAppRunning);
  std::vector<std::string> boxes;
  std::vector<uint8_t> states;
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    if (auto *box = qobject_cast<TfrmAbout *>(QApplication::activeModalWidget())) {
      boxes.push_back(box->lblProduct->text().toStdString());
      // Read while the box is still open, the only moment at which the pause can be seen; after
      // the command the game is running again.
      states.push_back(form.Application().State());
      box->btnOK->click();
    }
  });
  answerer.start(20);
  RunCommand(cmdAbout, "");
  answerer.stop();
  EXPECT_EQ(boxes, std::vector<std::string>{"Pieceworks"});
  EXPECT_EQ(states, std::vector<uint8_t>{kAppPaused});
  EXPECT_EQ(form.Application().State(), kAppRunning);
  EXPECT_EQ(form.AboutPlayer(), nullptr);
}

} // namespace

int main(int argc, char **argv) {
  // Must exist before any widget is made and outlive all tests.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
