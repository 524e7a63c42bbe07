// The browser's start-up settings: the flags and variables for each kind of machine, and
// on this display a page drawn by a real browser view with those settings - without a
// render node no OpenGL driver is ever loaded into the process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QWebEngineView>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "uPzQtWebEngine.h"

namespace {

using TEnv = std::map<std::string, std::string>;

/// The settings as a variable map, given the variables already set.
TEnv Settings(bool root, bool renderNode, const TEnv &before, bool *share = nullptr) {
  // This lambda stands in for getenv: a name missing from before gives nullptr, so an unset
  // variable differs from one set to empty text. The pointers it returns point into before.
  const TWebEngineStart start = WebEngineStart(root, renderNode, [&](const char *name) {
    const auto it = before.find(name);
    return it == before.end() ? nullptr : it->second.c_str();
  });
  if (share)
    *share = start.ShareOpenGLContexts;
  TEnv set;
  for (const auto &[name, value] : start.Environment) {
    // Storing into the map would hide a repeated name, so the count is checked before the
    // assignment.
    EXPECT_EQ(set.count(name), 0u) << name << " set twice";
    set[name] = value;
  }
  return set;
}

// Expected holds only what the start-up code asks to set, not the environment that results. In the
// last case the three renderer variables are therefore absent from it: the user's values are
// already there and must not be set again.
TEST(WebEngineStart, FlagsAndRenderersFollowTheUserAndTheMachine) {
  struct Case {
    const char *Name;
    bool Root, RenderNode;
    TEnv Before, Expected;
    bool Share;
  };
  const Case cases[] = {
      {"user with a render node", false, true, {}, {{"QTWEBENGINE_CHROMIUM_FLAGS", ""}}, true},
      {"root with a render node",
       true,
       true,
       {{"QTWEBENGINE_CHROMIUM_FLAGS", "--lang=de"}},
       {{"QTWEBENGINE_CHROMIUM_FLAGS", "--lang=de --no-sandbox"}},
       true},
      {"user without a render node",
       false,
       false,
       {},
       {{"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu"},
        {"QT_XCB_GL_INTEGRATION", "none"},
        {"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none"},
        {"QT_QUICK_BACKEND", "software"}},
       false},
      {"root without a render node, flags given once already",
       true,
       false,
       {{"QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox"}},
       {{"QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu"},
        {"QT_XCB_GL_INTEGRATION", "none"},
        {"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none"},
        {"QT_QUICK_BACKEND", "software"}},
       false},
      {"the user's own renderer choices stay",
       false,
       false,
       {{"QT_XCB_GL_INTEGRATION", "xcb_egl"}, {"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "wayland-egl"},
        {"QT_QUICK_BACKEND", "rhi"}},
       {{"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu"}},
       false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.Name);
    // Starting from the opposite of the expected value makes the check fail if Settings never
    // writes to share.
    bool share = !k.Share;
    EXPECT_EQ(Settings(k.Root, k.RenderNode, k.Before, &share), k.Expected);
    EXPECT_EQ(share, k.Share);
  }
}

// Device nodes are neither regular files nor folders, so entryList finds them only with
// QDir::System. A missing /dev/dri gives an empty list and thus false.
bool HasRenderNode() {
  return !QDir("/dev/dri").entryList({"renderD*"}, QDir::System).isEmpty();
}

/// Mapped files of this process whose path contains one of the words.
std::set<std::string> MappedFiles(const QStringList &words) {
  QFile maps("/proc/self/maps");
  // The marker keeps an unreadable map from passing as an empty result in the comparison with an
  // empty set.
  if (!maps.open(QIODevice::ReadOnly))
    return {"(no /proc/self/maps)"};
  std::set<std::string> found;
  // Files under /proc report a size of zero, so the text is read in one go rather than in a loop
  // that asks for the end.
  for (const QByteArray &line : maps.readAll().split('\n'))
    for (const QString &word : words)
      if (QString::fromUtf8(line).contains(word)) {
        // The path is the last field of a maps line. A library is mapped in several pieces, and
        // the set keeps its path once.
        found.insert(QString::fromUtf8(line).section(' ', -1).toStdString());
        break;
      }
  return found;
}

TEST(WebEngineStart, APageShowsInARealBrowserView) {
  QWebEngineView view;
  view.resize(320, 200);
  bool loaded = false, ok = false;
  QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool success) {
    loaded = true;
    ok = success;
  });
  view.setHtml("<html><body style='margin:0;background:#2060c0'>"
               "<div style='width:100px;height:60px;background:#e04010'></div></body></html>");
  view.show();
  const QColor page(0x20, 0x60, 0xc0), box(0xe0, 0x40, 0x10);
  QImage shot;
  // The three channel differences are added and must stay below 12, which allows for small
  // rounding: 4 + 3 + 4 = 11 still matches, 4 + 4 + 4 does not.
  auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           12;
  };
  QElapsedTimer clock;
  clock.start();
  // loadFinished can come before the first frame is painted, so the loop goes on until both
  // colours appear. When time runs out it simply ends, and the checks below report what was seen.
  while (clock.elapsed() < 30000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!loaded)
      continue;
    shot = view.grab().toImage();
    // In a 320 x 200 shot the first point is (300, 180), well outside the 100 x 60 box, and (30,
    // 20) lies inside it.
    if (!shot.isNull() && near(shot.pixelColor(shot.width() - 20, shot.height() - 20), page) &&
        near(shot.pixelColor(30, 20), box))
      break;
  }
  ASSERT_TRUE(loaded) << "the page did not load";
  EXPECT_TRUE(ok);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(near(shot.pixelColor(shot.width() - 20, shot.height() - 20), page))
      << shot.pixelColor(shot.width() - 20, shot.height() - 20).name().toStdString();
  EXPECT_TRUE(near(shot.pixelColor(30, 20), box)) << shot.pixelColor(30, 20).name().toStdString();
  // With a render node a driver may rightly be loaded, so the check applies only without one. It
  // covers this process, not the browser's child processes.
  if (!HasRenderNode()) {
    // Neither a Mesa driver nor its shader compiler was loaded to show the page.
    EXPECT_EQ(MappedFiles({"/dri/", "libLLVM"}), std::set<std::string>{});
  }
}

} // namespace

int main(int argc, char **argv) {
  // This must precede QApplication, which picks its platform and OpenGL integration while it is
  // constructed; settings made later would have no effect.
  PrepareWebEngine();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
