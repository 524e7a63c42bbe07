#pragma once

// A main window on a project of the test's own, with the desktop's services replaced:
// message boxes and the shell are recorded, modal windows are answered as a player
// would press their first button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uJigsawProject.h"
#include "uPzPieceworks.h"
#include "uPzQtHostServices.h"
#include "uPzTemplateGenerator.h"
#include "ufrmMain.h"

#include "QtTestSupport.h"

namespace main_window_test {

using Bytes = std::vector<uint8_t>;


using qt_test_support::BuildDir;
using qt_test_support::TFakeShell;
using qt_test_support::WaitFor;
using qt_test_support::WriteAll;

class MainWindowFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The library the project writer reads: the build's own, else a generated one.
    Library() = qt_test_support::TemplateLibrary("pw_mainwindow_fixture_all.pzkt");
  }

  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FShell.Documents = Path("");
    FShell.Exe = Path("jigsaw"); // a program with nothing appended
    WriteAll(FShell.Exe, Bytes(4096, 0x7F));
    InstallQtHostServices(); // the game's timers need the main-thread hand-over
    THostServices &services = HostServices();
    FSavedShell = services.Shell;
    FSavedDialogs = services.Dialogs;
    services.Shell = &FShell;
    services.Dialogs = &FDialogs;
    qt_test_support::AnswerModals(FAnswerer, OnModal,
                                  [this](QDialog *dialog) { Answered.push_back(dialog->windowTitle().toStdString()); });
  }

  void TearDown() override {
    FAnswerer.stop();
    FForm.reset();
    HostServices().Shell = FSavedShell;
    HostServices().Dialogs = FSavedDialogs;
  }

  static std::string &Library() {
    static std::string library;
    return library;
  }

  std::string Path(const std::string &name) const { return FDir.filePath(QString::fromStdString(name)).toStdString(); }

  /// An empty project that writes its edge templates from the test's library.
  std::unique_ptr<TJigsawProject2> NewProject() {
    auto project = std::make_unique<TJigsawProject2>(nullptr);
    project->TemplateLibraryFile = Library();
    project->Title.Title = "Window Jigsaw";
    project->NoRotation = 1;
    return project;
  }

  /// The window on the project, given as a project file on the command line.
  TfrmMain &Start(TJigsawProject2 &project) {
    TMemoryStream stream;
    project.SaveToStream(stream);
    WriteAll(Path("window.pzp"), stream.Bytes());
    FForm = std::make_unique<TfrmMain>(QStringList{QString::fromStdString(Path("window.pzp"))});
    FForm->FormCreate();
    return *FForm;
  }

  /// The window of a puzzle executable: its own appended project.
  TfrmMain &StartExecutable(const std::string &executable) {
    FShell.Exe = executable;
    FForm = std::make_unique<TfrmMain>(QStringList{});
    FForm->FormCreate();
    return *FForm;
  }

  QTemporaryDir FDir;
  TFakeShell FShell;
  qt_test_support::TRecordedDialogs FDialogs;
  IShell *FSavedShell = nullptr;
  IDialogs *FSavedDialogs = nullptr;
  std::unique_ptr<TfrmMain> FForm;
  QTimer FAnswerer;
  /// Captions of the modal windows answered, in order.
  std::vector<std::string> Answered;
  /// Takes a modal window before it is answered; true when it closed the window itself.
  std::function<bool(QDialog *)> OnModal;
};

} // namespace main_window_test
