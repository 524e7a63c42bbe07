/*
 * Keeps the game's view of a window whose page runs in another process. Navigate and the showing
 * methods change the state here at once and send a message; HostMessage takes the answers that
 * come later, and two serials tell those for the present page or showing from late ones. exec
 * waits in a nested event loop, which closing, hiding, losing the host or destroying the window
 * quits. Windows waiting this way stand in one shared list, the innermost last.
 */
#include "uPageWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <vector>

#include "uHighScore.h"
#include "uPageHost.h"
#include "uPzAnsi.h"
#include "uPzDialogLook.h"
#include "uPzQtWindowSystem.h"
#include "ufrmHTML.h"

namespace {

std::vector<TPageWindow *> &WaitingWindows() {
  static std::vector<TPageWindow *> windows;
  return windows;
}

} // namespace

TPageWindow::TPageWindow(std::shared_ptr<TPageHost> host, QWidget *owner)
    : QObject(owner), FHost(std::move(host)), FOwner(owner),
      FSink(std::make_unique<THTMLEventSink>()),
      FSize(TfrmHTML::kClientWidth, TfrmHTML::kClientHeight) {
  FId = FHost->Register(this);
  FSink->SetOnExecute([this](TObject *sender, TScriptItem &script) { DefaultExecute(sender, script); });
}

TPageWindow::~TPageWindow() {
  // An exec still on the stack can now return; its guarded pointer tells it that the window is
  // gone.
  if (FLoop)
    FLoop->quit();
  // exec leaves the list alone once the window is gone, so the entry is removed here, or Waiting()
  // would return a dead pointer.
  std::erase(WaitingWindows(), this);
  FHost->Unregister(FId);
}

void TPageWindow::SetCustomExecuteEvent(TExecuteEvent event) { FSink->SetOnExecute(std::move(event)); }

void TPageWindow::DefaultExecute(TObject *, TScriptItem &script) {
  if (script.ID() == kHTMLCloseID)
    close();
  else
    script.Execute();
}

void TPageWindow::resize(int width, int height) { FSize = QSize(width, height); }

void TPageWindow::Send(QJsonObject message) {
  message.insert("window", FId);
  if (!FHost->Send(message))
    HostStopped();
}

void TPageWindow::Navigate(const std::string &path) {
  // What was known of the old page is dropped at once, and the raised serial makes HostMessage
  // ignore its late events.
  FPrepared = false;
  FEntryName.clear();
  QJsonObject message{{"op", "navigate"},
                      {"serial", ++FPageSerial},
                      {"path", QString::fromStdString(path)},
                      {"width", FSize.width()},
                      {"height", FSize.height()},
                      {"current", PlaceholdersToJson(CurrentValuePlaceholders(TimerCount, CurrentBitmapName, CurrentName))}};
  if (HighScore)
    message.insert("scores", PlaceholdersToJson(HighScorePlaceholders(*HighScore, Level)));
  Send(message);
}

void TPageWindow::Show() {
  // Must come before Send: when the host cannot run, Send ends in HostStopped, which hides only a
  // visible window. exec then finds FVisible false and does not start to wait.
  SetVisible(true);
  FResult = TPzDialog::mrNone;
  QJsonObject message{{"op", "show"}, {"serial", ++FShowSerial}};
  // The page stays above the game's window, where the host can be told which window
  // that is (X11). Elsewhere the page is a window of its own that opens in front.
  QWidget *owner = FOwner ? FOwner->window() : nullptr;
  if (owner && owner->isVisible() && CurrentWindowSystem().ForeignParents)
    message.insert("transientFor", QString::number(quint64(owner->winId())));
  Send(message);
}

void TPageWindow::show() { Show(); }

int TPageWindow::exec() {
  QPointer<TPageWindow> self(this);
  QEventLoop loop;
  FLoop = &loop;
  // Taken before the wait begins, so that TakesInput can tell a dialog opened later from the one
  // this page stands above.
  FModalBelow = QApplication::activeModalWidget();
  WaitingWindows().push_back(this);
  // The game's window takes no input while the page waits, as under a modal window.
  QPointer<QWidget> owner = FOwner ? FOwner->window() : nullptr;
  // Only an owner that is shown and enabled is disabled, so a second exec inside the first does
  // not enable it while the outer one still waits.
  const bool disable = owner && owner->isVisible() && owner->isEnabled();
  if (disable)
    owner->setEnabled(false);
  Show();
  if (FVisible)
    loop.exec();
  if (disable && owner)
    owner->setEnabled(true);
  if (!self) // a command run from the page ended its owner, and the window with it
    return TPzDialog::mrNone;
  std::erase(WaitingWindows(), this);
  FLoop = nullptr;
  FModalBelow = nullptr;
  return FResult;
}

void TPageWindow::SetVisible(bool visible) {
  // Changed here only, which keeps the host's record of shown windows, and with it the idle stop,
  // in step.
  FVisible = visible;
  FHost->WindowShown(FId, visible);
}

void TPageWindow::Hidden(int result) {
  SetVisible(false);
  // Stored before the loop quits, because exec returns it afterwards.
  FResult = result;
  if (FLoop)
    FLoop->quit();
}

void TPageWindow::done(int result) {
  // Hidden clears FVisible, so the old value is kept to decide whether the host must be told. A
  // window already hidden still takes the result.
  const bool visible = FVisible;
  Hidden(result);
  if (visible)
    Send({{"op", "hide"}});
}

void TPageWindow::close() {
  if (FVisible)
    done(TPzDialog::mrNone);
}

void TPageWindow::hide() {
  if (!FVisible)
    return;
  // Unlike done, this leaves FResult alone: a waiting exec returns mrNone, as Show set it, unless
  // setResult has changed it since.
  SetVisible(false);
  if (FLoop)
    FLoop->quit();
  Send({{"op", "hide"}});
}

void TPageWindow::Raise() {
  if (FVisible)
    Send({{"op", "raise"}});
}

void TPageWindow::RunJavaScript(const QString &script, std::function<void(const QVariant &)> callback) {
  const int ref = FNextScript++;
  // Stored before sending, because a failed Send answers the stored callbacks with an empty value.
  if (callback)
    FScriptCallbacks[ref] = std::move(callback);
  Send({{"op", "eval"}, {"ref", ref}, {"script", script}});
}

TPageWindow *TPageWindow::Waiting() {
  const auto &waiting = WaitingWindows();
  return waiting.empty() ? nullptr : waiting.back();
}

bool TPageWindow::TakesInput() const {
  const TPageWindow *waiting = Waiting();
  if (waiting && waiting != this)
    return false;
  // Equal means that no dialog has become modal above the waiting page. Outside exec FModalBelow
  // is null, so an active modal widget blocks the clicks.
  return QApplication::activeModalWidget() == FModalBelow.data();
}

void TPageWindow::HostMessage(const QJsonObject &message) {
  const QString event = message.value("event").toString();
  if (event == "eval") {
    const auto callback = FScriptCallbacks.find(message.value("ref").toInt());
    if (callback != FScriptCallbacks.end()) {
      // Taken out of the map before it runs, so the callback may start another script or end this
      // window.
      const auto run = std::move(callback->second);
      FScriptCallbacks.erase(callback);
      run(message.value("value").toVariant());
    }
    return;
  }
  if (event == "closed") {
    // Only the showing it belongs to: the window may have been shown again since.
    if (FVisible && message.value("serial").toInt() == FShowSerial)
      Hidden(message.value("result").toInt());
    return;
  }
  // The rest belongs to the page loaded last.
  if (message.value("serial").toInt() != FPageSerial)
    return;
  if (event == "entry") {
    FEntryName = Utf8ToAnsi(message.value("value").toString().toStdString());
  } else if (event == "prepared") {
    FEntryName = Utf8ToAnsi(message.value("entry").toString().toStdString());
    FTitle = message.value("title").toString();
    FUrl = QUrl(message.value("url").toString());
    // A width or height missing from the message keeps its present value.
    FSize = QSize(message.value("width").toInt(FSize.width()), message.value("height").toInt(FSize.height()));
    FPrepared = true;
    if (OnComplete)
      OnComplete(this);
  } else if (event == "click") {
    if (!TakesInput())
      return; // a game dialog is open: the page waits under it
    const THTMLClick click = ClickFromJson(message.value("click").toObject(), FEntryName);
    FSink->Click(click); // may run a command that ends this window
  }
}

void TPageWindow::HostEnded() {
  FPrepared = false;
  // The map is emptied before the first callback runs, so a script started from a callback goes
  // into the new map and not into the one being walked.
  for (auto &[ref, callback] : std::exchange(FScriptCallbacks, {}))
    callback(QVariant());
}

void TPageWindow::HostStopped() {
  FHostLost = true;
  HostEnded();
  if (FVisible)
    Hidden(TPzDialog::mrNone);
}
