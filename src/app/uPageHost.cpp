#include "uPageHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <utility>
#include <vector>

#include "uPageWindow.h"
#include "uPzHostServices.h"

namespace {

QString &HostProgram() {
  static QString program;
  return program;
}

QStringList &HostArguments() {
  static QStringList arguments;
  return arguments;
}

int &IdleStopMs() {
  static int milliseconds = 5000;
  return milliseconds;
}

} // namespace

TPageHost::TPageHost() {
  FIdleTimer.setSingleShot(true);
  connect(&FIdleTimer, &QTimer::timeout, this, &TPageHost::StopIdle);
}

TPageHost::~TPageHost() {
  if (!FProcess)
    return;
  disconnect(FProcess, nullptr, this, nullptr);
  // The host ends when its input does; a host that hangs is not waited for long.
  FProcess->closeWriteChannel();
  if (!FProcess->waitForFinished(2000)) {
    FProcess->kill();
    FProcess->waitForFinished(1000);
  }
}

QString TPageHost::DefaultProgram() {
  // Beside the game (the build folder, an installed game), else where the package puts
  // it: a puzzle program written by the game may lie anywhere.
  const QStringList places{QCoreApplication::applicationDirPath(), PW_PAGE_HOST_DIR,
                           "/usr/libexec/pieceworks"};
  for (const QString &place : places) {
    const QFileInfo program(QDir(place).filePath("jigsaw-pages"));
    if (program.isFile() && program.isExecutable())
      return program.filePath();
  }
  return QDir(QCoreApplication::applicationDirPath()).filePath("jigsaw-pages");
}

void TPageHost::SetProgram(const QString &program, const QStringList &arguments) {
  HostProgram() = program;
  HostArguments() = arguments;
}

int TPageHost::Register(TPageWindow *window) {
  const int id = FNextId++;
  FWindows[id] = window;
  return id;
}

void TPageHost::Unregister(int id) {
  FWindows.erase(id);
  WindowShown(id, false);
  if (FProcess && FProcess->state() == QProcess::Running)
    Send(QJsonObject{{"op", "destroy"}, {"window", id}});
}

void TPageHost::WindowShown(int id, bool shown) {
  // A page shown meanwhile keeps the host when the timer ends.
  if (shown)
    FShown.insert(id);
  else if (FShown.erase(id) && FShown.empty() && FProcess)
    FIdleTimer.start(IdleStopMs());
}

int TPageHost::IdleStop() { return IdleStopMs(); }

void TPageHost::SetIdleStop(int milliseconds) { IdleStopMs() = milliseconds; }

void TPageHost::StopIdle() {
  if (!FProcess || !FShown.empty())
    return;
  // The host ends when its input does; it is not waited for. One that hangs is killed.
  QProcess *process = std::exchange(FProcess, nullptr);
  disconnect(process, nullptr, this, nullptr);
  connect(process, &QProcess::finished, process, &QObject::deleteLater);
  QTimer::singleShot(2000, process, [process] { process->kill(); });
  process->closeWriteChannel();
  FReader = TPageMessageReader();
  std::vector<TPageWindow *> windows;
  for (const auto &[id, window] : FWindows)
    windows.push_back(window);
  for (TPageWindow *window : windows)
    window->HostEnded();
}

bool TPageHost::Start() {
  if (FProcess)
    return true;
  if (FFailed)
    return false;
  FProcess = new QProcess(this);
  FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  connect(FProcess, &QProcess::readyReadStandardOutput, this, &TPageHost::ReadMessages);
  connect(FProcess, &QProcess::finished, this, [this] { Stopped(false); });
  connect(FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart)
      Stopped(true);
  });
  const QString program = HostProgram().isEmpty() ? DefaultProgram() : HostProgram();
  FProcess->start(program, HostArguments());
  return FProcess != nullptr; // a start that failed has been reported already
}

qint64 TPageHost::ProcessId() const { return FProcess ? FProcess->processId() : 0; }

bool TPageHost::Send(const QJsonObject &message) {
  if (!Start())
    return false;
  FProcess->write(PageMessage(message));
  return true;
}

void TPageHost::ReadMessages() {
  if (!FProcess)
    return;
  if (!FReader.Append(FProcess->readAllStandardOutput())) {
    std::fprintf(stderr, "jigsaw: the page window sent a message too long to read\n");
    disconnect(FProcess, &QProcess::readyReadStandardOutput, this, &TPageHost::ReadMessages);
    FProcess->kill();
    return;
  }
  // A message may run a command that waits in an event loop of its own, where the next
  // messages are read: each is taken from the reader before it runs.
  QJsonObject message;
  while (FReader.Next(message))
    Dispatch(message);
}

void TPageHost::Dispatch(const QJsonObject &message) {
  const auto window = FWindows.find(message.value("window").toInt());
  if (window != FWindows.end())
    window->second->HostMessage(message);
}

void TPageHost::Stopped(bool failedToStart) {
  if (!FProcess)
    return;
  const std::string program = FProcess->program().toStdString();
  const std::string error = FProcess->errorString().toStdString();
  disconnect(FProcess, nullptr, this, nullptr);
  FProcess->deleteLater();
  FProcess = nullptr;
  FReader = TPageMessageReader();
  // A host that stopped is started again for the next page; one that cannot start is not.
  FFailed = failedToStart;
  std::fprintf(stderr, "jigsaw: the page window %s (%s)\n", failedToStart ? "cannot start" : "stopped",
               error.c_str());
  std::vector<TPageWindow *> windows;
  for (const auto &[id, window] : FWindows)
    windows.push_back(window);
  for (TPageWindow *window : windows)
    window->HostStopped();
  // The player is told once why pages stay away.
  if (failedToStart)
    if (IDialogs *dialogs = HostServices().Dialogs)
      dialogs->MessageBox("The HTML pages cannot be shown: " + program + " does not start (" + error + ").",
                          QCoreApplication::applicationName().toStdString(), TMsgDlgType::mtError, mbOK);
}
