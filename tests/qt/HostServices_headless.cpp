// The Qt host services: message boxes, file dialogs, shell, clipboard and window icon.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <functional>

#include "uPzBitmap32.h"
#include "uPzIconCodec.h"
#include "uPzQtClipboard.h"
#include "uPzQtDialogs.h"
#include "uPzQtIcon.h"
#include "uPzQtShell.h"
#include "uPzQtWindowSystem.h"

namespace {

/// Runs act on the modal widget of type W once it is shown, polling the event loop, until
/// act answers that it is done; a box still open after five seconds is rejected, so that
/// a fault fails the test instead of hanging it.
template <class W> void WhenModal(std::function<bool(W &)> act) {
  auto *timer = new QTimer;
  timer->setInterval(10);
  auto *elapsed = new QElapsedTimer;
  elapsed->start();
  QObject::connect(timer, &QTimer::timeout, [timer, elapsed, act] {
    const auto finish = [&] {
      timer->stop();
      timer->deleteLater();
      delete elapsed;
    };
    auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
    if (elapsed->elapsed() > 5000) {
      ADD_FAILURE() << "a modal box was not answered";
      if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        dialog->reject();
      finish();
    } else if (w && act(*w)) {
      finish();
    }
  });
  timer->start();
}

// ---- message boxes ----

struct TBoxCase {
  const char *Name;
  unsigned Buttons;
  QMessageBox::StandardButton Click; ///< NoButton: the box is closed instead
  TModalResult Expected;
};

TEST(QtDialogs, MessageBoxAnswersWithTheButtonClickedOrItsEscapeButton) {
  const TBoxCase cases[] = {
      {"Yes/No, No clicked", mbYes | mbNo, QMessageBox::No, TModalResult::mrNo},
      {"Yes/No, Yes clicked", mbYes | mbNo, QMessageBox::Yes, TModalResult::mrYes},
      {"OK/Cancel, OK clicked", mbOK | mbCancel, QMessageBox::Ok, TModalResult::mrOk},
      {"Yes/No closed", mbYes | mbNo, QMessageBox::NoButton, TModalResult::mrNo},
      {"Yes/No/Cancel closed", mbYes | mbNo | mbCancel, QMessageBox::NoButton,
       TModalResult::mrCancel},
      {"OK closed", mbOK, QMessageBox::NoButton, TModalResult::mrOk},
      {"no buttons given: OK", 0, QMessageBox::Ok, TModalResult::mrOk},
  };
  TPzQtDialogs dialogs;
  for (const TBoxCase &c : cases) {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    WhenModal<QMessageBox>([&](QMessageBox &box) {
      caption = box.windowTitle();
      text = box.text();
      icon = box.icon();
      buttonCount = int(box.buttons().size());
      if (c.Click == QMessageBox::NoButton)
        box.close();
      else
        QTest::mouseClick(box.button(c.Click), Qt::LeftButton);
      return true;
    });
    EXPECT_EQ(dialogs.MessageBox("Play again?", "Confirm", TMsgDlgType::mtConfirmation, c.Buttons),
              c.Expected)
        << c.Name;
    EXPECT_EQ(caption, "Confirm") << c.Name;
    EXPECT_EQ(text, "Play again?") << c.Name;
    EXPECT_EQ(icon, QMessageBox::Question) << c.Name;
    EXPECT_EQ(buttonCount, c.Buttons ? std::popcount(c.Buttons) : 1) << c.Name;
  }
}

TEST(QtDialogs, MessageBoxIconFollowsTheType) {
  const std::pair<TMsgDlgType, QMessageBox::Icon> cases[] = {
      {TMsgDlgType::mtWarning, QMessageBox::Warning},
      {TMsgDlgType::mtError, QMessageBox::Critical},
      {TMsgDlgType::mtInformation, QMessageBox::Information},
      {TMsgDlgType::mtCustom, QMessageBox::NoIcon}};
  TPzQtDialogs dialogs;
  for (const auto &[type, expected] : cases) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenModal<QMessageBox>([&](QMessageBox &box) {
      icon = box.icon();
      box.close();
      return true;
    });
    dialogs.MessageBox("x", "y", type, mbOK);
    EXPECT_EQ(icon, expected) << int(type);
  }
}

TEST(QtDialogs, NameFiltersFromDesktopFilterText) {
  const std::pair<const char *, const char *> cases[] = {
      {"Jigsaw Saved Data (*.jsw)|*.jsw", "Jigsaw Saved Data (*.jsw)"},
      {"Windows Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|",
       "Windows Bitmap (*.bmp);;JPEG Image (*.jpg)"},
      {"Pictures|*.bmp;*.jpg", "Pictures (*.bmp *.jpg)"},
      {"|*.gif", "(*.gif)"},
      {"Nothing|", ""},
      {"", ""}};
  for (const auto &[filter, expected] : cases)
    EXPECT_EQ(QtNameFilters(filter), QString(expected)) << filter;
}

class QtFileDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FDialogs.UseQtFileDialogs = true;
  }
  /// Answers the next file dialog with name typed in its folder, or cancels it.
  void Answer(const QString &name, const QString &nameFilter = {}) {
    WhenModal<QFileDialog>([this, name, nameFilter](QFileDialog &dialog) {
      FTitle = dialog.windowTitle();
      FFilters = dialog.nameFilters();
      FDefaultSuffix = dialog.defaultSuffix();
      if (name.isEmpty()) {
        dialog.reject();
        return true;
      }
      if (!nameFilter.isEmpty() && dialog.selectedNameFilter() != nameFilter)
        dialog.selectNameFilter(nameFilter);
      if (QDir(dialog.directory()) != QDir(FDir.path()))
        dialog.setDirectory(FDir.path());
      // Typed as the player would; the dialog's model may still be loading, so this
      // repeats until the dialog has closed.
      if (auto *edit = dialog.findChild<QLineEdit *>("fileNameEdit"))
        edit->setText(name);
      else
        dialog.selectFile(name);
      static_cast<QDialog &>(dialog).accept(); // as the Save or Open button does
      return !dialog.isVisible();
    });
  }
  QTemporaryDir FDir;
  TPzQtDialogs FDialogs;
  QString FTitle, FDefaultSuffix;
  QStringList FFilters;
};

TEST(QtDialogs, SaveSuffixComesFromAFilterOfOneExtension) {
  const std::pair<const char *, const char *> cases[] = {
      {"Windows Bitmap (*.bmp)", "bmp"},
      {"Jigsaw Saved Data (*.jsw)", "jsw"},
      {"Windows Executable (*.exe)", "exe"},
      {"Pictures (*.bmp *.jpg)", "jsw"},
      {"Everything (*)", "jsw"},
      {"Backups (*.b?k)", "jsw"},
      {"(*.)", "jsw"},
      {"No pattern", "jsw"},
  };
  for (const auto &[filter, suffix] : cases)
    EXPECT_EQ(SaveSuffixOfFilter(filter, "jsw"), QString(suffix)) << filter;
}

TEST_F(QtFileDialogs, SaveDialogAddsTheChosenKindsExtensionToABareName) {
  std::string name;
  int index = 1;
  Answer("game");
  ASSERT_TRUE(FDialogs.SaveFileDialog("Save Jigsaw Data", "Jigsaw Saved Data (*.jsw)|*.jsw",
                                      name, index));
  EXPECT_EQ(name, FDir.filePath("game.jsw").toStdString());
  EXPECT_EQ(FTitle, "Save Jigsaw Data");
  EXPECT_EQ(FDefaultSuffix, "jsw");

  // A picture gets the extension of the kind chosen, also after switching kinds.
  const std::string pictures = "Windows Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|";
  name.clear();
  Answer("picture");
  ASSERT_TRUE(FDialogs.SaveFileDialog("Save Picture", pictures, name, index));
  EXPECT_EQ(name, FDir.filePath("picture.bmp").toStdString());
  EXPECT_EQ(FDefaultSuffix, "bmp");
  name.clear();
  Answer("picture", "JPEG Image (*.jpg)");
  ASSERT_TRUE(FDialogs.SaveFileDialog("Save Picture", pictures, name, index));
  EXPECT_EQ(name, FDir.filePath("picture.jpg").toStdString());
  EXPECT_EQ(index, 2) << "the chosen filter, counted from 1";
  EXPECT_EQ(FFilters, QStringList({"Windows Bitmap (*.bmp)", "JPEG Image (*.jpg)"}));

  // A typed extension is kept.
  name.clear();
  index = 1;
  Answer("picture.bmp", "JPEG Image (*.jpg)");
  ASSERT_TRUE(FDialogs.SaveFileDialog("Save Picture", pictures, name, index));
  EXPECT_EQ(name, FDir.filePath("picture.bmp").toStdString());

  // A filter of several extensions falls back on the shared one.
  name.clear();
  index = 1;
  Answer("mixed");
  ASSERT_TRUE(FDialogs.SaveFileDialog("Save", "Pictures (*.bmp;*.jpg)|*.bmp;*.jpg", name, index));
  EXPECT_EQ(name, FDir.filePath("mixed.jsw").toStdString());
}

TEST_F(QtFileDialogs, OpenDialogGivesTheChosenFileAndCancelGivesNothing) {
  QFile file(FDir.filePath("saved.jsw"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  std::string name = "unchanged";
  int index = 1;
  Answer("");
  EXPECT_FALSE(FDialogs.OpenFileDialog("Open Jigsaw Saved Data", "Jigsaw Saved Data (*.jsw)|*.jsw",
                                       name, index));
  EXPECT_EQ(name, "unchanged");
  Answer("saved.jsw");
  ASSERT_TRUE(FDialogs.OpenFileDialog("Open Jigsaw Saved Data",
                                      "Jigsaw Saved Data (*.jsw)|*.jsw", name, index));
  EXPECT_EQ(name, FDir.filePath("saved.jsw").toStdString());
  EXPECT_EQ(index, 1);
  EXPECT_EQ(FTitle, "Open Jigsaw Saved Data");
}

// ---- shell ----

class TUrlCatcher : public QObject {
  Q_OBJECT
public:
  QList<QUrl> Urls;
public slots:
  void Catch(const QUrl &url) { Urls << url; }
};

TEST(QtShell, OpensPathsAsLocalFilesAndOtherTextAsAddresses) {
  TUrlCatcher catcher;
  for (const char *scheme : {"http", "https", "file", "mailto"})
    QDesktopServices::setUrlHandler(scheme, &catcher, "Catch");
  TPzQtShell shell;
  EXPECT_TRUE(shell.Open("www.example.org"));
  EXPECT_TRUE(shell.Open("https://example.org/page?a=1"));
  EXPECT_TRUE(shell.Open("/usr/share/doc/readme.html"));
  EXPECT_TRUE(shell.Open("mailto:player@example.org"));
  EXPECT_FALSE(shell.Open(""));
  EXPECT_FALSE(shell.Open("   "));
  for (const char *scheme : {"http", "https", "file", "mailto"})
    QDesktopServices::unsetUrlHandler(scheme);
  ASSERT_EQ(catcher.Urls.size(), 4);
  EXPECT_EQ(catcher.Urls[0].toString(), QUrl("http://www.example.org").toString());
  EXPECT_EQ(catcher.Urls[1].toString(), QUrl("https://example.org/page?a=1").toString());
  EXPECT_EQ(catcher.Urls[2].toString(), QUrl::fromLocalFile("/usr/share/doc/readme.html").toString());
  EXPECT_EQ(catcher.Urls[3].toString(), QUrl("mailto:player@example.org").toString());
}

class QtShellFolders : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "TMPDIR"}) {
      const char *value = std::getenv(name);
      FSaved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    ASSERT_TRUE(FHome.isValid());
    setenv("HOME", FHome.path().toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", FHome.filePath(".config").toUtf8().constData(), 1);
  }
  void TearDown() override {
    for (const auto &[name, value] : FSaved)
      value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  std::vector<std::pair<const char *, std::optional<std::string>>> FSaved;
  QTemporaryDir FHome;
  TPzQtShell FShell;
};

TEST_F(QtShellFolders, DocumentsFolderIsTheDesktopsWhenItExistsElseHome) {
  EXPECT_EQ(FShell.DocumentsFolder(), FHome.path().toStdString());
  ASSERT_TRUE(QDir(FHome.path()).mkdir("Documents"));
  EXPECT_EQ(FShell.DocumentsFolder(), FHome.filePath("Documents").toStdString());
}

TEST_F(QtShellFolders, TempFolderAndOwnPath) {
  setenv("TMPDIR", "/var/tmp/pw", 1);
  EXPECT_EQ(FShell.TempFolder(), "/var/tmp/pw/");
  setenv("TMPDIR", "/var/tmp/pw/", 1);
  EXPECT_EQ(FShell.TempFolder(), "/var/tmp/pw/");
  unsetenv("TMPDIR");
  EXPECT_EQ(FShell.TempFolder(), "/tmp/");
  EXPECT_EQ(FShell.OwnExecutablePath(), QCoreApplication::applicationFilePath().toStdString());
}

// ---- clipboard ----

TEST(QtClipboard, RoundTripUnderItsOwnMimeType) {
  TPzQtClipboard clipboard;
  const std::vector<uint8_t> bytes = {0x50, 0x00, 0xFF, 0x0A, 0x0D, 0x00, 0x7F};
  ASSERT_TRUE(clipboard.SetData("QuellmoraPRJX", bytes));
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat("application/x-QuellmoraPRJX"));
  EXPECT_TRUE(clipboard.HasFormat("QuellmoraPRJX"));
  EXPECT_FALSE(clipboard.HasFormat("OtherFormat"));
  EXPECT_EQ(clipboard.GetData("QuellmoraPRJX"), bytes);
  EXPECT_TRUE(clipboard.GetData("OtherFormat").empty());

  // Someone else's copy replaces ours.
  QGuiApplication::clipboard()->setText("plain text");
  EXPECT_FALSE(clipboard.HasFormat("QuellmoraPRJX"));
  EXPECT_TRUE(clipboard.GetData("QuellmoraPRJX").empty());
}

// ---- window icon ----

TEST(QtIcon, DecodesEveryImageOfAnIconFile) {
  TBitmap32 bitmap(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      bitmap.SetPixel(x, y, x < 8 ? 0xFFFF0000u : (y < 8 ? 0x800000FFu : 0u));
  const std::vector<uint8_t> bytes = SaveIcon(bitmap);
  const QIcon icon = IconFromIconFile(bytes);
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(16, 16)}));
  const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(image.pixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(image.pixel(12, 2)), 0x80);
  EXPECT_EQ(qBlue(image.pixel(12, 2)), 0xFF);
  EXPECT_EQ(qAlpha(image.pixel(12, 12)), 0) << "transparent stays transparent";
}

TEST(QtIcon, EmptyOrDamagedBytesGiveNoIcon) {
  EXPECT_TRUE(IconFromIconFile({}).isNull());
  const std::vector<uint8_t> junk = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0,
                                     0xFF, 0xFF, 0, 0, 22, 0, 0, 0};
  EXPECT_TRUE(IconFromIconFile(junk).isNull());
  TBitmap32 bitmap(8, 8);
  bitmap.Clear(0xFF00FF00u);
  std::vector<uint8_t> cut = SaveIcon(bitmap);
  cut.resize(cut.size() / 2);
  EXPECT_TRUE(IconFromIconFile(cut).isNull());
}

// ---- the window system ----

TEST(QtWindowSystem, WhatEachPlatformLetsTheGameDo) {
  struct TCase {
    const char *Platform;
    bool Places, Cuts, Foreign;
  };
  const TCase cases[] = {
      {"xcb", true, true, true},
      {"wayland", false, false, false},
      {"wayland-egl", false, false, false},
      {"offscreen", true, true, false},
      {"minimal", true, true, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Platform);
    const TWindowSystem system = WindowSystemOf(QString::fromLatin1(c.Platform));
    EXPECT_EQ(system.PlacesWindows, c.Places);
    EXPECT_EQ(system.RegionCutsPicture, c.Cuts);
    EXPECT_EQ(system.ForeignParents, c.Foreign);
  }
  EXPECT_FALSE(CurrentWindowSystem().ForeignParents) << "these tests run offscreen";
}

// ---- boxes without an active window ----

TEST(QtDialogs, ABoxBelongsToTheProgramsWindowWhenNoWindowIsActive) {
  // The offscreen platform, like a Wayland compositor without a keyboard, may have no
  // active window; the box still names the program's window as its parent.
  QWidget window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::setActiveWindow(nullptr);
  QWidget *parent = nullptr;
  WhenModal<QMessageBox>([&](QMessageBox &box) {
    parent = box.parentWidget();
    box.done(QMessageBox::Ok);
    return true;
  });
  TPzQtDialogs dialogs;
  dialogs.MessageBox("text", "caption", TMsgDlgType::mtInformation, mbOK);
  EXPECT_EQ(parent, &window);
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "HostServices_headless.moc"
