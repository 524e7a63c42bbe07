// The page window with a real browser: actions of links and buttons, placeholders, the
// error page, the high-score entry form and fitting the window to the page. One window
// serves every test, as in the game.
// Set PW_DIALOG_SHOTS to a folder to keep pictures of the pages shown here.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "uHighScore.h"
#include "ufrmHTML.h"

namespace {

struct TRun {
  int32_t ID;
  std::vector<std::string> Params;
};

std::vector<std::string> Params(const TScriptParameter &p) {
  std::vector<std::string> out;
  for (int i = 0; i < p.Count(); ++i) {
    const TScriptParameterEntry &e = p.Items(i);
    if (e.Type == kScriptParamInteger && e.Size == 4) {
      int32_t v;
      std::memcpy(&v, e.Data.data(), 4);
      out.push_back("i:" + std::to_string(v));
    } else {
      out.push_back("s:" + std::string(e.Data.begin(), e.Data.end()));
    }
  }
  return out;
}

class HTMLPageTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Pages = std::make_unique<QTemporaryDir>();
    Form = std::make_unique<TfrmHTML>();
    Form->OnComplete = [](TfrmHTML *) { ++Completed; };
  }
  static void TearDownTestSuite() {
    Form.reset();
    Pages.reset();
  }
  void SetUp() override {
    Runs.clear();
    ScriptExecutor = [this](TObject *, int32_t id, TScriptParameter &p) {
      Runs.push_back({id, Params(p)});
    };
    Form->SetCustomExecuteEvent(
        [](TObject *sender, TScriptItem &script) { Form->DefaultExecute(sender, script); });
    Form->HighScore = nullptr;
  }
  void TearDown() override { ScriptExecutor = nullptr; }

  static std::string WritePage(const QString &name, const QString &html) {
    QFile file(Pages->filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(html.toUtf8());
    return file.fileName().toStdString();
  }
  /// Navigates and waits until the page has been prepared.
  static bool Load(const std::string &path) {
    const int before = Completed;
    Form->Navigate(path);
    LastLoaded = path;
    return QTest::qWaitFor([&] { return Completed > before; }, 15000);
  }
  /// Loads path unless it is the page shown (a page load takes about a second here).
  static bool LoadOnce(const std::string &path) {
    return (LastLoaded == path && Form->WebBrowser1->url() == QUrl::fromLocalFile(QString::fromStdString(path))) ||
           Load(path);
  }
  /// Links of every kind and a close button in a form.
  static std::string LinksPage() {
    return WritePage("links.html", R"(<html><head><title>Pick a picture</title></head>
<body><p><a id="play3" href="ACT_PLAY_3">Lake</a> <a id="playx" href="ACT_PLAY_x">Broken</a>
<a id="web" href="http://example.org/about.html">Web</a>
<a id="img" href="ACT_PLAY_7"><img id="pic" width="40" height="30" alt="pic"></a>
<a id="bold" href="ACT_NEW_GAME"><b id="b">New game</b></a></p>
<form><button id="c" name="ACT_CLOSE">Close</button></form></body></html>)");
  }
  /// Runs script in the page's main world and waits for its value.
  static QVariant Js(const QString &script) {
    QVariant result;
    bool done = false;
    Form->WebBrowser1->page()->runJavaScript(script, QWebEngineScript::MainWorld,
                                             [&](const QVariant &v) {
                                               result = v;
                                               done = true;
                                             });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << script.toStdString();
    return result;
  }
  bool WaitForRuns(size_t count) {
    return QTest::qWaitFor([&] { return Runs.size() >= count; }, 10000);
  }
  static void Shot(const char *name) {
    const char *folder = std::getenv("PW_DIALOG_SHOTS");
    if (!folder || !*folder)
      return;
    QDir().mkpath(folder);
    QTest::qWait(300);
    Form->grab().save(QString("%1/%2.png").arg(folder, name));
  }

  static inline std::unique_ptr<QTemporaryDir> Pages;
  static inline std::unique_ptr<TfrmHTML> Form;
  static inline int Completed = 0;
  static inline std::string LastLoaded;
  std::vector<TRun> Runs;
};

TEST_F(HTMLPageTest, LinksRunTheirActionsAndAreNeverFollowed) {
  const std::string path = LinksPage();
  ASSERT_TRUE(Load(path));
  const QUrl page = Form->WebBrowser1->url();
  EXPECT_EQ(Form->windowTitle(), "Pick a picture");

  // A real mouse click on the first link.
  const QVariantList r = Js("var r = document.getElementById('play3').getBoundingClientRect();"
                            "[r.left + r.width / 2, r.top + r.height / 2]").toList();
  ASSERT_EQ(r.size(), 2);
  QWidget *surface = Form->WebBrowser1->focusProxy();
  ASSERT_NE(surface, nullptr);
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(r[0].toInt(), r[1].toInt()));
  ASSERT_TRUE(WaitForRuns(1));
  EXPECT_EQ(Runs[0].ID, 14);
  EXPECT_EQ(Runs[0].Params, (std::vector<std::string>{"i:3"}));

  struct TCase {
    const char *Element;
    int32_t ID;
    std::vector<std::string> Params;
  } cases[] = {
      {"playx", 0, {}},
      {"web", 11, {"s:http://example.org/about.html"}},
      {"pic", 14, {"i:7"}},
      {"b", 15, {}},
  };
  for (const TCase &c : cases) {
    Runs.clear();
    Js(QString("document.getElementById('%1').click()").arg(c.Element));
    ASSERT_TRUE(WaitForRuns(1)) << c.Element;
    EXPECT_EQ(Runs.size(), 1u) << c.Element;
    EXPECT_EQ(Runs[0].ID, c.ID) << c.Element;
    EXPECT_EQ(Runs[0].Params, c.Params) << c.Element;
  }
  QTest::qWait(200);
  EXPECT_EQ(Form->WebBrowser1->url(), page);
  EXPECT_EQ(Js("document.getElementById('web') !== null").toBool(), true);
}

TEST_F(HTMLPageTest, CloseButtonClosesUnlessACustomEventTakesIt) {
  const std::string path = LinksPage();
  ASSERT_TRUE(LoadOnce(path));
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Js("document.getElementById('c').click()");
  EXPECT_TRUE(QTest::qWaitFor([] { return !Form->isVisible(); }, 10000));
  EXPECT_TRUE(Runs.empty());

  std::vector<int32_t> custom;
  Form->SetCustomExecuteEvent([&](TObject *, TScriptItem &script) { custom.push_back(script.ID()); });
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Js("document.getElementById('c').click()");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !custom.empty(); }, 10000));
  EXPECT_EQ(custom, std::vector<int32_t>{-1});
  QTest::qWait(100);
  EXPECT_TRUE(Form->isVisible());
  EXPECT_TRUE(Runs.empty());
  EXPECT_EQ(Form->WebBrowser1->url(), QUrl::fromLocalFile(QString::fromStdString(path)));
  Form->hide();
}

TEST_F(HTMLPageTest, EscapeClosesTheWindowWhileThePageHasTheKeys) {
  ASSERT_TRUE(LoadOnce(LinksPage()));
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  // The key goes where the page's keys go: the browser's own widget.
  QWidget *page = Form->WebBrowser1->focusProxy();
  ASSERT_NE(page, nullptr);
  QTest::keyClick(page, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([] { return !Form->isVisible(); }, 5000));
  EXPECT_EQ(Form->result(), TPzDialog::mrNone);
}

TEST_F(HTMLPageTest, PlaceholdersTakeScoresAndCurrentValues) {
  THighScore scores;
  scores.AddEntry({"Ann", 125, 2});
  scores.AddEntry({"Bo", 3725, 2});
  scores.AddEntry({"Elsewhere", 1, 0});
  Form->HighScore = &scores;
  Form->Level = 2;
  Form->TimerCount = 3725;
  Form->CurrentBitmapName = "Harbour";
  Form->CurrentName = "Cy";
  QString rows;
  for (int n = 0; n < 10; ++n)
    rows += QString("<tr><td id=\"n%1\">HIGHSCORE_NAME_%1</td><td id=\"t%1\">HIGHSCORE_TIME_%1</td></tr>").arg(n);
  const std::string path = WritePage("scores.html",
      "<html><head><title>Best times</title></head><body><table>" + rows +
      "</table><p id=\"now\">Time CURRENT_TIME on <i>CURRENT_BITMAP_NAME</i> by CURRENT_NAME</p>"
      "<script>var keep = 'CURRENT_TIME';</script></body></html>");
  ASSERT_TRUE(Load(path));
  Shot("html-scores");
  EXPECT_EQ(Js("document.getElementById('n0').textContent").toString(), "Ann");
  EXPECT_EQ(Js("document.getElementById('t0').textContent").toString(), "00:02:05");
  EXPECT_EQ(Js("document.getElementById('n1').textContent").toString(), "Bo");
  EXPECT_EQ(Js("document.getElementById('t1').textContent").toString(), "01:02:05");
  for (int n = 2; n < 10; ++n) {
    EXPECT_EQ(Js(QString("document.getElementById('n%1').textContent").arg(n)).toString(), " ") << n;
    EXPECT_EQ(Js(QString("document.getElementById('t%1').textContent").arg(n)).toString(), " ") << n;
  }
  EXPECT_EQ(Js("document.getElementById('now').textContent").toString(),
            "Time 01:02:05 on Harbour by Cy");
  EXPECT_EQ(Js("keep").toString(), "CURRENT_TIME"); // scripts are not page text
}

TEST_F(HTMLPageTest, MissingPageShowsTheErrorPage) {
  const std::string missing = Pages->filePath("gone <b>x</b>.html").toStdString();
  ASSERT_TRUE(Load(missing));
  EXPECT_EQ(Form->windowTitle(), "Error Loading");
  EXPECT_EQ(Js("document.body.textContent").toString(),
            "URL:" + QString::fromStdString(missing) + " cannot be found.");
  EXPECT_EQ(Js("document.getElementsByTagName('b').length").toInt(), 1);
  Form->show();
  Shot("html-error");
  Form->hide();
}

TEST_F(HTMLPageTest, HighScoreFormGivesSubmitAndTheTypedName) {
  const std::string path = WritePage("entry.html",
      "<html><head><title>New best time</title></head><body>"
      "<p>Your time: CURRENT_TIME</p>"
      "<form name=\"ACT_NEW_HIGHSCORE_ENTRY\" action=\"entry.html\">"
      "<input type=\"text\" name=\"HIGHSCORE_ENTRY_NAME\" id=\"name\">"
      "<input type=\"submit\" id=\"ok\" value=\"OK\"></form></body></html>");
  Form->TimerCount = 61;
  ASSERT_TRUE(Load(path));
  Form->SetCustomExecuteEvent([](TObject *, TScriptItem &script) {
    if (script.ID() == kHTMLSubmitID)
      Form->done(TPzDialog::mrOk);
  });
  Form->setResult(TPzDialog::mrNone);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  EXPECT_EQ(Form->GetHighScoreEntryName(), "");
  Js("document.getElementById('name').focus()");
  QTest::keyClicks(Form->WebBrowser1->focusProxy(), "Dana");
  ASSERT_TRUE(QTest::qWaitFor([] { return Form->GetHighScoreEntryName() == "Dana"; }, 10000));
  Shot("html-entry");
  // Enter in the field submits as the OK button does.
  QTest::keyClick(Form->WebBrowser1->focusProxy(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([] { return !Form->isVisible(); }, 10000));
  EXPECT_EQ(Form->result(), TPzDialog::mrOk);
  EXPECT_EQ(Form->GetHighScoreEntryName(), "Dana");

  Form->setResult(TPzDialog::mrNone);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Js("document.getElementById('name').value = 'Eve'; document.getElementById('ok').click()");
  ASSERT_TRUE(QTest::qWaitFor([] { return !Form->isVisible(); }, 10000));
  EXPECT_EQ(Form->result(), TPzDialog::mrOk);
  EXPECT_EQ(Form->GetHighScoreEntryName(), "Eve"); // read at the click, typed or not
  QTest::qWait(200);
  EXPECT_EQ(Form->WebBrowser1->url(), QUrl::fromLocalFile(QString::fromStdString(path))); // not submitted
  EXPECT_TRUE(Runs.empty());
}

// A page is a local file, and local content may not reach the web: the browser's own
// rule, which the page window keeps.
TEST_F(HTMLPageTest, PagesLoadTheirOwnFilesButNothingFromElsewhere) {
  QTcpServer web;
  ASSERT_TRUE(web.listen(QHostAddress::LocalHost));
  int asked = 0;
  QObject::connect(&web, &QTcpServer::newConnection, [&] {
    while (QTcpSocket *socket = web.nextPendingConnection()) {
      ++asked;
      socket->close();
    }
  });
  const QString there = QString("http://127.0.0.1:%1/").arg(web.serverPort());
  WritePage("dot.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"6\"/>");
  const std::string path = WritePage("remote.html",
      "<html><head><link rel=\"stylesheet\" href=\"" + there + "s.css\"><script src=\"" + there +
      "s.js\"></script></head><body><img id=\"local\" src=\"dot.svg\"><img id=\"far\" src=\"" + there +
      "p.png\"></body></html>");
  ASSERT_TRUE(Load(path));
  ASSERT_TRUE(QTest::qWaitFor([] { return Js("document.getElementById('local').complete").toBool(); }, 5000));
  EXPECT_EQ(Js("document.getElementById('local').naturalWidth").toInt(), 8) << "a picture beside the page";
  QTest::qWait(500);
  EXPECT_EQ(asked, 0) << "nothing was fetched from the web";
  EXPECT_EQ(Js("document.getElementById('far').naturalWidth").toInt(), 0);
}

TEST_F(HTMLPageTest, HiddenWindowLaysThePageOutAtItsOwnSize) {
  ASSERT_FALSE(Form->isVisible());
  QString text;
  for (int i = 0; i < 20; ++i) // about ten lines at the window's width, far more at 100 pixels
    text += "Words that wrap across the page. ";
  const std::string path = WritePage("text.html", "<!DOCTYPE html><html><body><p>" + text + "</p></body></html>");
  Form->resize(TfrmHTML::kClientWidth, TfrmHTML::kClientHeight);
  ASSERT_TRUE(Load(path));
  EXPECT_EQ(Js("window.innerWidth").toInt(), TfrmHTML::kClientWidth);
  EXPECT_EQ(Form->size(), QSize(TfrmHTML::kClientWidth, TfrmHTML::kClientHeight));
}

TEST_F(HTMLPageTest, WindowFitsThePage) {
  const std::string narrow = WritePage("narrow.html",
      "<!DOCTYPE html><html><head><title>Narrow</title></head><body>"
      "<div style=\"width:300px;height:1500px\">tall</div></body></html>");
  Form->resize(TfrmHTML::kClientWidth, TfrmHTML::kClientHeight);
  ASSERT_TRUE(Load(narrow));
  EXPECT_EQ(Js("document.body.style.overflowX").toString(), "hidden");
  EXPECT_EQ(Js("document.body.style.overflowY").toString(), "");
  EXPECT_EQ(Js("document.scrollingElement.scrollWidth <= document.scrollingElement.clientWidth").toBool(), true);
  EXPECT_EQ(Form->width(), TfrmHTML::kClientWidth);
  EXPECT_EQ(Form->height(), QGuiApplication::primaryScreen()->geometry().height());

  const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
  const std::string wide = WritePage("wide.html",
      QString("<html><body><div style=\"width:%1px;height:10px\"></div></body></html>").arg(screenWidth + 500));
  ASSERT_TRUE(Load(wide));
  EXPECT_EQ(Form->width(), screenWidth);
  EXPECT_EQ(Js("document.body.style.overflowX").toString(), "");
  EXPECT_EQ(Form->windowTitle(), "");
}

} // namespace

int main(int argc, char **argv) {
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 1);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
