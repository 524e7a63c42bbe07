#pragma once

// The game's side of the page host: the process that shows the project's HTML pages.
// It is started on the first page and ends with the game.

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>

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

  QProcess *FProcess = nullptr;
  TPageMessageReader FReader;
  std::map<int, TPageWindow *> FWindows;
  int FNextId = 1;
  bool FFailed = false;
};
