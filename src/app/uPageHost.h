#pragma once

// The game's side of the page host: the process that shows the project's HTML pages.
// It is started on the first page and ends with the game, or earlier when no page has
// been shown for a while: its browser is most of the program's memory, and the next page
// starts another host.

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <map>
#include <set>

#include "uPageHostProtocol.h"

class QProcess;
class TPageWindow;

class TPageHost : public QObject {
  Q_OBJECT
public:
  TPageHost();
  ~TPageHost() override;

  /// The program run as the host and its arguments; by default jigsaw-pages, found
  /// beside this program or where it is installed.
  static QString DefaultProgram();
  static void SetProgram(const QString &program, const QStringList &arguments);

  /// A window's number, by which the messages find it.
  int Register(TPageWindow *window);
  void Unregister(int id);
  /// A registered window tells when it is shown and when hidden. With none shown for
  /// IdleStop milliseconds the host ends.
  void WindowShown(int id, bool shown);
  static int IdleStop();
  static void SetIdleStop(int milliseconds);

  /// Sends a message, starting the host first if needed; false when it cannot run.
  bool Send(const QJsonObject &message);
  /// Starts the host ahead of its first page; false when it cannot run.
  bool Start();
  /// The host's process ID; 0 while none runs.
  qint64 ProcessId() const;

private:
  void ReadMessages();
  void Stopped(bool failedToStart);
  void Dispatch(const QJsonObject &message);
  void StopIdle();

  QProcess *FProcess = nullptr;
  TPageMessageReader FReader;
  std::map<int, TPageWindow *> FWindows;
  std::set<int> FShown;
  QTimer FIdleTimer;
  int FNextId = 1;
  bool FFailed = false;
};
