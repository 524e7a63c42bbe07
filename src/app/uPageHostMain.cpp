// The page host: the browser engine runs in this process only, never in the game's.
#include "uPageHostMain.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWindow>

#include <cerrno>
#include <map>
#include <memory>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "uPageHostProtocol.h"
#include "uPzAnsi.h"
#include "uPzQtWebEngine.h"
#include "uPzQtWindowSystem.h"
#include "ufrmHTML.h"

namespace {

// Sends the whole message before returning. A pipe may accept only part of the bytes, so done
// moves on by what each call took and the loop continues from there.
void Write(const QJsonObject &message) {
  const QByteArray bytes = PageMessage(message);
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
    // A signal broke the call before any byte went out, so the same piece is tried again.
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return; // the game has gone; the end of the input ends this process
    done += n;
  }
}

/// One page window and the showing and page it is at.
struct THostWindow {
  // Empty until Window() makes it; destroyed together with the map entry.
  std::unique_ptr<TfrmHTML> Form;
  // Serial of the last navigate. Page events carry it back, so that the game can drop those of an
  // earlier page.
  int PageSerial = 0;
  // Serial of the last show; only the closed event carries it.
  int ShowSerial = 0;
};

// Serves the game from the event loop: the notifier wakes ReadInput, which feeds the reader and
// hands each complete message to Run. The callbacks set up in Window() send the events the other
// way.
class TPageHostServer : public QObject {
public:
  TPageHostServer() : FInput(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&FInput, &QSocketNotifier::activated, this, &TPageHostServer::ReadInput);
  }

private:
  void ReadInput() {
    char buffer[65536];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      return;
    // The end of the input, a read error and an overlong line all end the process the same way.
    // The test of n comes first, so no byte array is built from a negative count.
    if (n <= 0 || !FReader.Append(QByteArray(buffer, n))) {
      // A descriptor at its end stays readable, so without this the notifier would keep calling
      // back until the loop stops.
      FInput.setEnabled(false);
      FWindows.clear();
      QApplication::quit();
      return;
    }
    QJsonObject message;
    // One read may complete several messages or none; an unfinished one stays in the reader until
    // more bytes come.
    while (FReader.Next(message))
      Run(message);
  }

  // Looked up when an event is written, because the window may have loaded another page since its
  // callbacks were set. An unknown window gives -1, which the game's serials, counted up from 0,
  // do not match.
  int Serial(int id, bool show) const {
    const auto window = FWindows.find(id);
    return window == FWindows.end() ? -1 : show ? window->second.ShowSerial : window->second.PageSerial;
  }

  THostWindow &Window(int id) {
    THostWindow &window = FWindows[id];
    if (!window.Form) {
      window.Form = std::make_unique<TfrmHTML>();
      TfrmHTML *form = window.Form.get();
      form->OnComplete = [this, id](TfrmHTML *page) {
        Write({{"event", "prepared"},
               {"window", id},
               {"serial", Serial(id, false)},
               {"entry", QString::fromStdString(AnsiToUtf8(page->GetHighScoreEntryName()))},
               {"title", page->windowTitle()},
               {"url", page->WebBrowser1->url().toString()},
               {"width", page->width()},
               {"height", page->height()}});
      };
      form->OnClick = [this, id](const QJsonObject &click) {
        Write({{"event", "click"}, {"window", id}, {"serial", Serial(id, false)}, {"click", click}});
      };
      form->OnEntry = [this, id](const std::string &entry) {
        Write({{"event", "entry"},
               {"window", id},
               {"serial", Serial(id, false)},
               {"value", QString::fromStdString(AnsiToUtf8(entry))}});
      };
      // The close box and Escape end the window here; the game hears of it.
      connect(form, &QDialog::finished, this, [this, id](int result) {
        // The show serial, not the page's: when this close crosses a newer show on its way, the
        // game sees the difference and keeps the window open.
        Write({{"event", "closed"}, {"window", id}, {"serial", Serial(id, true)}, {"result", result}});
      });
    }
    return window;
  }

  void Run(const QJsonObject &message) {
    const QString op = message.value("op").toString();
    const int id = message.value("window").toInt();
    if (op == "destroy") {
      // Handled ahead of Window(id), so a destroy does not create a form; an unknown id is simply
      // ignored.
      FWindows.erase(id);
      return;
    }
    // Only a page loaded or shown makes a window.
    if (op != "navigate" && op != "show" && !FWindows.contains(id))
      return;
    THostWindow &window = Window(id);
    TfrmHTML &form = *window.Form;
    if (op == "navigate") {
      // Stored before the page loads, so that what the load reports already carries the new
      // serial.
      window.PageSerial = message.value("serial").toInt();
      const int width = message.value("width").toInt(), height = message.value("height").toInt();
      if (width > 0 && height > 0)
        form.resize(width, height);
      // A message without scores must not leave the new page with the values of the one before.
      form.HighScoreValues.reset();
      if (message.contains("scores"))
        form.HighScoreValues = PlaceholdersFromJson(message.value("scores").toArray());
      form.CurrentValues = PlaceholdersFromJson(message.value("current").toArray());
      form.Navigate(message.value("path").toString().toStdString());
    } else if (op == "show") {
      window.ShowSerial = message.value("serial").toInt();
      form.setResult(0);
      // Done before show(), so the window already has its parent when it appears. The owner's
      // number travels as text; missing or unreadable text gives 0, which means no owner.
      ShowAbove(form, message.value("transientFor").toString().toULongLong());
      form.show();
      form.raise();
      form.activateWindow();
    } else if (op == "hide") {
      form.hide(); // the game ended the window itself: no word back
    } else if (op == "raise") {
      form.raise();
      form.activateWindow();
    } else if (op == "eval") {
      const int ref = message.value("ref").toInt();
      // The script answers later, when the form may have been destroyed; the guarded pointer is
      // null by then and the answer is dropped.
      QPointer<TfrmHTML> page(&form);
      form.WebBrowser1->page()->runJavaScript(
          message.value("script").toString(), QWebEngineScript::MainWorld, [id, ref, page](const QVariant &value) {
            if (page)
              Write({{"event", "eval"}, {"window", id}, {"ref", ref}, {"value", QJsonValue::fromVariant(value)}});
          });
    }
  }

  /// Keeps the page above the game's window, where the window system knows the game's.
  void ShowAbove(TfrmHTML &form, quint64 owner) {
    if (!owner || !CurrentWindowSystem().ForeignParents)
      return;
    // Asking for the ID creates the native window; until then windowHandle() may be null.
    form.winId();
    // Keeps one wrapper for each owner ID, shared by the pages shown above it. A new ID starts as
    // null and is filled below; if that fails, the next showing tries again.
    QWindow *&foreign = FOwners[owner];
    if (!foreign)
      foreign = QWindow::fromWinId(WId(owner));
    if (foreign && form.windowHandle())
      form.windowHandle()->setTransientParent(foreign);
  }

  QSocketNotifier FInput;
  TPageMessageReader FReader;
  std::map<int, THostWindow> FWindows;
  std::map<quint64, QWindow *> FOwners;
};

} // namespace

int RunPageHost(int argc, char **argv) {
  // A game that dies leaves no page behind; a word to a game that has gone is dropped.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  signal(SIGPIPE, SIG_IGN);
  PrepareWebEngine(true);
  QApplication app(argc, argv);
  // All pages may be hidden while the host waits for its next message, so closing the last window
  // must not end the loop.
  QApplication::setQuitOnLastWindowClosed(false);
  // Declared after app, so its forms are destroyed while the application still exists.
  TPageHostServer server;
  return QApplication::exec();
}
