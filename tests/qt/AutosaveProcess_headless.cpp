// The autosave of the real game: a game killed outright loses at most thirty seconds of
// play and is continued at the next start; SIGTERM keeps the game; a signal while the
// question is open keeps the game left for the start after.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <string>

#include <signal.h>

#include "MainWindowFixture.h"
#include "uJigsawDataType.h"
#include "uLoadSave.h"
#include "uPzAutosave.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "uPzJpegCodec.h"

namespace {

namespace fs = std::filesystem;
using namespace main_window_test;
using qt_test_support::ReadAll;

class AutosaveProcess : public MainWindowFixture {
protected:
  /// The game started on the puzzle with its own state folder, on no screen.
  std::unique_ptr<QProcess> Play(const std::string &state) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", FDir.path());
    env.insert("XDG_STATE_HOME", QString::fromStdString(state));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QString::fromStdString((fs::path(BuildDir()) / "jigsaw").string()),
                   {QString::fromStdString(FPuzzle)});
    EXPECT_TRUE(process->waitForStarted());
    return process;
  }
  static void Signal(QProcess &process, int signal) { ::kill(pid_t(process.processId()), signal); }
  static bool Ended(QProcess &process) {
    return WaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000);
  }
  std::string AutosaveIn(const std::string &state) const {
    return AutosaveFolder(state) + "/" + AutosaveName(FPuzzle, ReadAll(FPuzzle));
  }

  std::string FPuzzle;
};

TJigsawFile ReadGame(const std::string &fileName) {
  TJigsawFile file;
  file.LoadFromFile(fileName);
  return file;
}

} // namespace

TEST_F(AutosaveProcess, AKilledGameGoesOnFromItsLastAutosaveAndSigtermKeepsTheGame) {
  ASSERT_TRUE(fs::exists(fs::path(BuildDir()) / "jigsaw"));
  auto project = NewProject();
  TBMPData *picture = project->AddPicture(false, 5);
  picture->Name = "Harbour";
  TBitmap32 bitmap(200, 150);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x)
      bitmap.SetPixel(x, y, 0xFF000000u | uint32_t(x) << 8 | uint32_t(y));
  picture->Data.Bytes() = SaveJpeg(bitmap, 85);
  TMemoryStream stream;
  project->SaveToStream(stream);
  FPuzzle = Path("harbour.pzp");
  WriteAll(FPuzzle, stream.Bytes());

  // Two games side by side: one to be killed, one to be asked to end.
  const std::string killedState = Path("killed"), endedState = Path("ended");
  auto killed = Play(killedState), ended = Play(endedState);
  const std::string killedSave = AutosaveIn(killedState), endedSave = AutosaveIn(endedState);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(killedSave) && fs::exists(endedSave); }, 90000))
      << "an autosave after thirty seconds of play";
  Signal(*killed, SIGKILL);
  ASSERT_TRUE(Ended(*killed));
  const Bytes left = ReadAll(killedSave);
  const TJigsawFile kept = ReadGame(killedSave);
  EXPECT_GE(kept.ElapsedTime, TPzAutosave::kIntervalSeconds);
  EXPECT_EQ(kept.PictureId, 5);

  // SIGTERM: the game is written before the program ends, normally.
  fs::remove(endedSave);
  QTest::qWait(1500);
  Signal(*ended, SIGTERM);
  ASSERT_TRUE(Ended(*ended));
  EXPECT_EQ(ended->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(ended->exitCode(), 0);
  ASSERT_TRUE(fs::exists(endedSave)) << "written on SIGTERM";
  EXPECT_GT(ReadGame(endedSave).ElapsedTime, TPzAutosave::kIntervalSeconds);

  // The next start of the killed game asks; a signal while it asks keeps the game left.
  auto asked = Play(killedState);
  QTest::qWait(2500);
  ASSERT_EQ(asked->state(), QProcess::Running) << "waiting for the answer";
  Signal(*asked, SIGINT);
  ASSERT_TRUE(Ended(*asked));
  EXPECT_EQ(asked->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(ReadAll(killedSave), left);
  EXPECT_FALSE(fs::exists(killedSave + ".damaged"));

  // Started again and answered Yes, the board is the one of the last autosave.
  FShell.State = killedState;
  FDialogs.YesNoAnswer = TModalResult::mrYes;
  FForm = std::make_unique<TfrmMain>(QStringList{QString::fromStdString(FPuzzle)});
  FForm->FormCreate();
  ASSERT_EQ(FDialogs.Messages.size(), 1u);
  EXPECT_EQ(FDialogs.Messages[0].rfind("Resume the game you left?\n\nHarbour, ", 0), 0u) << FDialogs.Messages[0];
  const TPzJigsawBoard *board = FForm->Application().Board();
  ASSERT_NE(board, nullptr);
  TJigsawArrayData records;
  for (const auto &row : board->Pieces())
    for (const TPiece &p : row)
      records.push_back(PieceRecordOf(p));
  EXPECT_EQ(records, kept.Records);
  EXPECT_EQ(FForm->Application().Seconds(), kept.ElapsedTime);
}

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
