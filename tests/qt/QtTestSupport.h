#pragma once

// Pieces the Qt test programs share: a recorded shell, writing files, waiting on the
// event loop, the template library the project writer reads, and answering modal windows.

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uJigsawProject.h"
#include "uPageHost.h"
#include "uPageWindow.h"
#include "uPzHostServices.h"
#include "uPzPieceworks.h"
#include "uPzTemplateGenerator.h"

namespace qt_test_support {

/// The shell with the desktop left out: targets opened are recorded, folders are the test's.
class TFakeShell : public IShell {
public:
  std::vector<std::string> Opened;
  std::string Exe, Documents, State;
  bool Open(const std::string &target) override {
    Opened.push_back(target);
    return true;
  }
  std::string DocumentsFolder() override { return Documents; }
  std::string TempFolder() override { return "/tmp/"; }
  std::string OwnExecutablePath() override { return Exe; }
  std::string StateFolder() override { return State; }
};

/// Message boxes recorded and answered: a box with Yes answers YesNoAnswer, any other OK.
/// File dialogs are cancelled.
class TRecordedDialogs : public IDialogs {
public:
  explicit TRecordedDialogs(TModalResult yesNoAnswer = TModalResult::mrYes) : YesNoAnswer(yesNoAnswer) {}
  std::vector<std::string> Messages;
  TModalResult YesNoAnswer;
  TModalResult MessageBox(const std::string &text, const std::string &, TMsgDlgType, unsigned buttons) override {
    Messages.push_back(text);
    return (buttons & mbYes) ? YesNoAnswer : TModalResult::mrOk;
  }
  bool OpenFileDialog(const std::string &, const std::string &, std::string &, int &) override { return false; }
  bool SaveFileDialog(const std::string &, const std::string &, std::string &, int &) override { return false; }
};

inline void WriteAll(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

/// Appends a little-endian 32-bit value, as the appended data's trailers hold them.
inline void PutU32(std::vector<uint8_t> &bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes.push_back(uint8_t(value >> (8 * i)));
}

/// The game's pages are shown by the page host of this build.
inline const bool kBuiltPageHost = (TPageHost::SetProgram(PW_TEST_PAGE_HOST, {}), true);

/// The build folder: the tests lie in its tests/ folder.
inline std::string BuildDir() {
  return (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "..").string();
}

/// Runs the event loop until done() or the time is up; false when the time ran out.
inline bool WaitFor(const std::function<bool()> &done, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs)
      return false;
    QTest::qWait(10);
  }
  return true;
}

/// The edge-template library: the build's own, else one generated into the temporary
/// folder under fallbackName.
inline std::string TemplateLibrary(const std::string &fallbackName) {
  std::string library = (std::filesystem::path(BuildDir()) / kTemplateLibraryName).string();
  if (!std::filesystem::exists(library)) {
    library = (std::filesystem::temp_directory_path() / fallbackName).string();
    TPzJigsawPieceCollection generated;
    GenerateTemplateLibrary(1, generated.Presets, generated.TemplateList());
    generated.SaveToFile(library);
  }
  return library;
}

/// Every 10 ms, answers the visible modal window as a player would: seen(dialog) first
/// when given, then onModal when it takes the window (returns true), else the first
/// button's result (1). onModal is read at each tick, so it may be set later.
inline void AnswerModals(QTimer &timer, const std::function<bool(QDialog *)> &onModal,
                         std::function<void(QDialog *)> seen = {}) {
  QObject::connect(&timer, &QTimer::timeout, [&onModal, seen = std::move(seen)] {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
      return;
    if (seen)
      seen(dialog);
    if (!(onModal && onModal(dialog)))
      dialog->done(1);
  });
  timer.start(10);
}

/// Every 10 ms until it has acted once: act(page) on the page window the game waits on,
/// as soon as that page is prepared.
inline void OnWaitingPage(QTimer &timer, std::function<void(TPageWindow &)> act) {
  auto acted = std::make_shared<bool>(false);
  QObject::connect(&timer, &QTimer::timeout, [acted, act = std::move(act)] {
    TPageWindow *page = TPageWindow::Waiting();
    if (*acted || !page || !page->PagePrepared())
      return;
    *acted = true;
    act(*page);
  });
  timer.start(10);
}

} // namespace qt_test_support
