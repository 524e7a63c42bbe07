#pragma once

// A page window of the game: what the game knows of a window that its page host shows.
// The clicks of the page come back here and run as the game's own scripts.

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "uHTML.h"
#include "uPageValues.h"

class QEventLoop;
class QJsonObject;
class QWidget;
class THighScore;
class TPageHost;

class TPageWindow : public QObject, public TPageValues {
  Q_OBJECT
public:
  /// owner: the window the page belongs to; it takes no input while the page waits.
  TPageWindow(std::shared_ptr<TPageHost> host, QWidget *owner);
  ~TPageWindow() override;

  /// Runs once a page has been prepared.
  std::function<void(TPageWindow *)> OnComplete;

  /// Replaces DefaultExecute as the handler of the page's scripts.
  void SetCustomExecuteEvent(TExecuteEvent event);
  /// ID -1 closes the window; any other script runs through the script executor.
  void DefaultExecute(TObject *sender, TScriptItem &script);

  /// Size of the window: set before a page is shown, grown to fit its content.
  void resize(int width, int height);
  QSize size() const { return FSize; }
  /// Loads the page file at path (missing files show the error page); the values above
  /// go with it.
  void Navigate(const std::string &path);
  /// Shows the window without waiting.
  void show();
  /// Shows the window and waits until it closes; returns its result.
  int exec();
  /// Ends the window with a result; a waiting exec returns it.
  void done(int result);
  /// Closes the window as its close box does.
  void close();
  void hide();
  void setResult(int result) { FResult = result; }
  int result() const { return FResult; }
  bool isVisible() const { return FVisible; }
  bool isModal() const { return FLoop != nullptr; }
  /// Brings the window to the front.
  void Raise();

  /// The page shown has been prepared (placeholders written, clicks captured).
  bool PagePrepared() const { return FPrepared; }
  /// The value of the page's name field, or "".
  std::string GetHighScoreEntryName() const { return FEntryName; }
  QString windowTitle() const { return FTitle; }
  /// Address of the page prepared last.
  QUrl Url() const { return FUrl; }

  /// Runs a script in the page itself; callback gets its value (the page must be
  /// prepared). For checking what the page shows.
  void RunJavaScript(const QString &script, std::function<void(const QVariant &)> callback = {});

  /// The window whose exec waits innermost, or nullptr.
  static TPageWindow *Waiting();
  /// Whether the page's clicks reach the game now: not while a game dialog is modal
  /// above it, nor while another page waits, as a window under a modal one takes no input.
  bool TakesInput() const;
  /// The page host stopped, or could not be started, while this window was in use: the
  /// page never answered.
  bool HostLost() const { return FHostLost; }

  /// A message of the host about this window.
  void HostMessage(const QJsonObject &message);
  /// The host has stopped: the window is gone.
  void HostStopped();
  /// The host ended on purpose while the window was hidden: the next page starts another.
  void HostEnded();

private:
  void Send(QJsonObject message);
  void Show();
  void Hidden(int result);
  void SetVisible(bool visible);

  std::shared_ptr<TPageHost> FHost;
  QPointer<QWidget> FOwner;
  int FId = 0;
  std::unique_ptr<THTMLEventSink> FSink;
  QSize FSize;
  bool FVisible = false;
  bool FPrepared = false;
  int FResult = 0;
  int FPageSerial = 0;
  int FShowSerial = 0;
  std::string FEntryName;
  QString FTitle;
  QUrl FUrl;
  QEventLoop *FLoop = nullptr;
  /// The modal window that was active when exec began: the one a waiting page is above.
  QPointer<QWidget> FModalBelow;
  bool FHostLost = false;
  int FNextScript = 1;
  std::map<int, std::function<void(const QVariant &)>> FScriptCallbacks;
};
