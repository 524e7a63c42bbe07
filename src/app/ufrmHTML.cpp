/*
 * Shows a local page in an embedded browser and prepares it through scripts run inside it.
 * Navigate starts a load, and the navigation guard admits existing local files and answers other
 * main-frame targets, blank and data pages aside, with the error page. A finished load starts a
 * chain that measures the page, sizes the window, takes the title, writes the placeholders,
 * attaches the click listeners and reports completion. FGeneration rises at each load start, so
 * answers from an earlier page are dropped. In the other direction, the injected script sends
 * clicks and name edits over the web channel to the bridge object.
 */
#include "ufrmHTML.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QScreen>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "uPageHostProtocol.h"
#include "uPzAnsi.h"

namespace {

// The injected script, the web channel and RunScript must all name this same world: __pw exists
// only there, and the page's own scripts cannot see it.
constexpr auto kWorld = QWebEngineScript::ApplicationWorld;

/// Runs in its own script world in every page before the page's scripts: the DOM work of
/// the page window and the click capture. Talks to the window over the web channel.
const char *const kPageScript = R"JS(
(function () {
  'use strict';
  if (window.__pw) return;
  var pw = { bridge: null, queue: [] };
  window.__pw = pw;
  function send(method, value) {
    if (pw.bridge) pw.bridge[method](value); else pw.queue.push([method, value]);
  }
  new QWebChannel(qt.webChannelTransport, function (channel) {
    pw.bridge = channel.objects.pwPage;
    var queued = pw.queue;
    pw.queue = [];
    queued.forEach(function (m) { pw.bridge[m[0]](m[1]); });
  });
  function tagOf(e) { return e && e.nodeType === 1 ? String(e.tagName).toUpperCase() : ''; }
  function info(e) {
    var tag = tagOf(e);
    if (!tag) return {};
    return {
      tag: tag,
      href: tag === 'A' ? String(e.href || '') : '',
      target: e.getAttribute('target') || '',
      name: e.getAttribute('name') || '',
      type: tag === 'INPUT' ? String(e.type).toLowerCase() : (e.getAttribute('type') || '')
    };
  }
  function entryField() {
    var list = document.getElementsByName('HIGHSCORE_ENTRY_NAME');
    for (var i = 0; i < list.length; ++i)
      if (tagOf(list[i]) === 'INPUT' && list[i].type === 'text') return list[i];
    return null;
  }
  pw.entryName = function () { var f = entryField(); return f ? String(f.value) : ''; };
  var handled = new WeakSet();
  function onClick(ev) {
    ev.preventDefault(); // never followed, never submitted
    if (handled.has(ev)) return; // a button inside a link: one script per click
    handled.add(ev);
    var source = ev.target;
    if (source && source.nodeType !== 1) source = source.parentElement;
    send('click', JSON.stringify({
      source: info(source),
      parent: info(source ? source.parentElement : null),
      listener: info(ev.currentTarget),
      form: !!document.querySelector('form[name="ACT_NEW_HIGHSCORE_ENTRY"]'),
      entry: pw.entryName()
    }));
  }
  document.addEventListener('submit', function (ev) { ev.preventDefault(); }, true);
  document.addEventListener('input', function (ev) {
    var f = entryField();
    if (f && ev.target === f) send('entry', String(f.value));
  }, true);
  pw.attach = function () {
    var all = document.getElementsByTagName('*');
    for (var i = 0; i < all.length; ++i) {
      var e = all[i], tag = tagOf(e);
      if (tag === 'A' || tag === 'BUTTON' ||
          (tag === 'INPUT' && /^(button|submit|reset|image)$/.test(String(e.type).toLowerCase())))
        e.addEventListener('click', onClick);
    }
  };
  pw.measure = function () {
    var b = document.body;
    if (!b) return null;
    var w = b.scrollWidth, h = b.scrollHeight;
    if (document.compatMode === 'CSS1Compat') { // the body's margins lie outside its size
      var cs = getComputedStyle(b);
      w += (parseFloat(cs.marginLeft) || 0) + (parseFloat(cs.marginRight) || 0);
      h += (parseFloat(cs.marginTop) || 0) + (parseFloat(cs.marginBottom) || 0);
    }
    return [Math.ceil(w), Math.ceil(h)];
  };
  pw.overflow = function (hideX, hideY) {
    var b = document.body;
    if (!b) return;
    if (hideX) b.style.overflowX = 'hidden';
    if (hideY) b.style.overflowY = 'hidden';
  };
  function textNodes(root) {
    var nodes = [];
    var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, {
      acceptNode: function (t) {
        var tag = tagOf(t.parentElement);
        return tag === 'SCRIPT' || tag === 'STYLE' ? NodeFilter.FILTER_REJECT
                                                   : NodeFilter.FILTER_ACCEPT;
      }
    });
    for (var n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n);
    return nodes;
  }
  pw.replace = function (pairs) {
    var bodies = document.getElementsByTagName('body');
    for (var b = 0; b < bodies.length; ++b) {
      bodies[b].normalize();
      var nodes = textNodes(bodies[b]);
      pairs.forEach(function (p) {
        nodes.forEach(function (t) {
          if (t.data.indexOf(p[0]) >= 0) t.data = t.data.split(p[0]).join(p[1]);
        });
      });
    }
    return pw.entryName();
  };
})();
)JS";

} // namespace

/// The window's object on the page's web channel.
class TfrmHTMLBridge : public QObject {
  Q_OBJECT
public:
  // Parented to the window and not to the page, so it outlives the page that the destructor
  // deletes first.
  explicit TfrmHTMLBridge(TfrmHTML *form) : QObject(form), FForm(form) {}
public slots:
  // The page script calls click and entry by these names as strings, so a rename here has to be
  // made in kPageScript too.
  void click(const QString &json) { FForm->ClickFromPage(json); }
  void entry(const QString &value) {
    // Stored before OnEntry runs, so a handler that asks GetHighScoreEntryName gets the new text.
    FForm->FEntryName = Utf8ToAnsi(value.toStdString());
    if (FForm->OnEntry)
      FForm->OnEntry(FForm->FEntryName);
  }

private:
  TfrmHTML *FForm;
};

/// The browser's page with the window's navigation guard.
class TPzHTMLPage : public QWebEnginePage {
public:
  TPzHTMLPage(TfrmHTML *form, QObject *parent) : QWebEnginePage(parent), FForm(form) {}

protected:
  bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override {
    return FForm->WebBrowser1BeforeNavigate2(url, isMainFrame);
  }
  // Empty on purpose: the inherited version would write the page's console messages to the
  // program's log.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                const QString &) override {}

private:
  TfrmHTML *FForm;
};

TfrmHTML::TfrmHTML(QWidget *parent) : TPzDialog(parent), FSink(std::make_unique<THTMLEventSink>()) {
  setWindowTitle("HTML");
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
  resize(kClientWidth, kClientHeight);
  WebBrowser1 = new QWebEngineView(this);
  // Placed by hand, not by a layout: a page loaded while the window is hidden must be
  // laid out at the window's size, which a layout would only give it when shown.
  WebBrowser1->setGeometry(rect());
  WebBrowser1->setAcceptDrops(false); // a dropped file would replace the page

  // The view owns the page and the page owns the channel, so deleting WebBrowser1 takes all three.
  auto *page = new TPzHTMLPage(this, WebBrowser1);
  QFile channelScript(":/qtwebchannel/qwebchannel.js");
  channelScript.open(QIODevice::ReadOnly);
  QWebEngineScript script;
  script.setName("pieceworks-page");
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(kWorld);
  // Frames inside the page get no __pw: their clicks are not captured and their text is not
  // replaced.
  script.setRunsOnSubFrames(false);
  // The channel library has to come first, because kPageScript creates a QWebChannel as soon as it
  // runs.
  script.setSourceCode(QString::fromUtf8(channelScript.readAll()) + kPageScript);
  page->scripts().insert(script);
  FChannel = new QWebChannel(page);
  FBridge = new TfrmHTMLBridge(this);
  // The page script looks the bridge up as channel.objects.pwPage; until that lookup succeeds it
  // queues its messages and then sends them in order.
  FChannel->registerObject("pwPage", FBridge);
  page->setWebChannel(FChannel, kWorld);
  WebBrowser1->setPage(page);

  connect(page, &QWebEnginePage::loadStarted, this, [this] { WebBrowser1NavigateComplete2(); });
  connect(page, &QWebEnginePage::loadFinished, this,
          [this](bool ok) { WebBrowser1DocumentComplete(ok); });

  FSink->SetOnExecute(
      [this](TObject *sender, TScriptItem &script) { DefaultExecute(sender, script); });

  // The browser keeps the keys the page has; Escape still closes the window, as it does
  // every dialog (see eventFilter).
  QApplication::instance()->installEventFilter(this);
}

// Installed on the whole application because the browser's key events go to a widget inside the
// view, not to this window. The window() test leaves Escape in other windows alone, and Escape
// with a modifier still reaches the page.
bool TfrmHTML::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress && isVisible()) {
    const auto *key = static_cast<QKeyEvent *>(event);
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && widget &&
        widget->window() == this) {
      close();
      // Consumed, so the page does not see this Escape as well.
      return true;
    }
  }
  return TPzDialog::eventFilter(watched, event);
}

TfrmHTML::~TfrmHTML() {
  // Callbacks of scripts still running come back while the page goes; they must find
  // no current page.
  FGeneration = -1;
  // Deleted here and not left to the base class, which would do it after FGeneration and the other
  // members are gone, while script callbacks still read them. Generations count up from 0, so -1
  // matches none of them.
  delete WebBrowser1;
  WebBrowser1 = nullptr;
}

void TfrmHTML::resizeEvent(QResizeEvent *event) {
  TPzDialog::resizeEvent(event);
  WebBrowser1->setGeometry(rect());
}

void TfrmHTML::SetCustomExecuteEvent(TExecuteEvent event) {
  // Copied before the move on the next line empties the parameter.
  FCustomExecuteEvent = event;
  FSink->SetOnExecute(std::move(event));
}

void TfrmHTML::DefaultExecute(TObject *, TScriptItem &script) {
  if (script.ID() == kHTMLCloseID)
    close();
  else
    script.Execute();
}

void TfrmHTML::Navigate(const std::string &path) {
  // Cleared at once, since loadStarted arrives later and PagePrepared would meanwhile still answer
  // for the old page.
  FPagePrepared = false;
  const QFileInfo file(QString::fromStdString(path));
  // A file URL needs an absolute path: "help/a.html" is resolved against the current folder.
  WebBrowser1->load(QUrl::fromLocalFile(file.isAbsolute() ? file.filePath() : file.absoluteFilePath()));
}

QString TfrmHTML::ErrorPageHtml(const QString &url) {
  return "<html><head><title>Error Loading</title></head><body>URL:<b>" + url.toHtmlEscaped() +
         "</b> cannot be found.</body></html>";
}

bool TfrmHTML::WebBrowser1BeforeNavigate2(const QUrl &url, bool isMainFrame) {
  // data: is the error page itself (and the browser refuses pages that go there).
  if (url.toString() == "about:blank" || url.scheme() == "data")
    return true;
  // Only the path is tested, so "page.html#top" passes when page.html exists. A folder is refused
  // like a missing file.
  if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
    return true;
  if (isMainFrame) {
    const QString shown = url.isLocalFile() ? url.toLocalFile() : url.toString();
    // Queued because this runs inside the browser's own navigation request; the new load starts
    // once that has returned. The error page then arrives as a data: URL, which the first test
    // admits, so it cannot loop.
    QMetaObject::invokeMethod(
        this, [this, shown] { WebBrowser1->setHtml(ErrorPageHtml(shown)); }, Qt::QueuedConnection);
  }
  return false;
}

void TfrmHTML::WebBrowser1NavigateComplete2() {
  // Example: a script sent under generation 3 answers after the next load has started. The count
  // is now 4, so RunScript drops the answer and the old page's chain ends there.
  ++FGeneration;
  FPendingDocument = true;
  FPagePrepared = false;
  FEntryName.clear();
}

void TfrmHTML::WebBrowser1DocumentComplete(bool ok) {
  // A load that failed or was replaced leaves the pending page to the load that follows.
  if (!ok || !FPendingDocument)
    return;
  // Cleared before the steps start, so another finished signal for the same page does not prepare
  // it twice.
  FPendingDocument = false;
  PageLoaded();
}

void TfrmHTML::RunScript(int generation, const QString &script,
                         std::function<void(const QVariant &)> callback) {
  // The script runs asynchronously and may answer after the window is gone. The pointer is tested
  // before the generation is read, which is why callers' callbacks can capture a bare this.
  QPointer<TfrmHTML> self(this);
  WebBrowser1->page()->runJavaScript(
      script, kWorld, [self, generation, callback = std::move(callback)](const QVariant &v) {
        if (self && self->FGeneration == generation && callback)
          callback(v);
      });
}

void TfrmHTML::PageLoaded() {
  // The steps run in this order in the page; each continues the previous one.
  FitToContent(FGeneration);
}

void TfrmHTML::FitToContent(int generation) {
  RunScript(generation, "__pw.measure()", [this, generation](const QVariant &v) {
    const QVariantList size = v.toList();
    // A page without a body measures as null, which gives an empty list: the size is left alone
    // and the chain goes on.
    if (size.size() == 2) {
      const int w = size[0].toInt(), h = size[1].toInt();
      QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
      // With no screen known the content itself is the limit, so the window takes exactly its
      // size.
      const QSize area = screen ? screen->geometry().size() : QSize(w, h);
      int width = this->width(), height = this->height();
      // The window grows to the content but does not shrink to it, and stops at the screen. From
      // 600 x 400 on a 1920 x 1080 screen, content of 800 x 300 gives 800 x 400; content 2500 wide
      // gives 1920 and keeps its horizontal scroll bar.
      if (w >= area.width())
        width = area.width();
      else if (width < w)
        width = w;
      if (h >= area.height())
        height = area.height();
      else if (height < h)
        height = h;
      resize(width, height);
      // A hidden window gets its resizeEvent only when shown, so the view is sized here as well.
      WebBrowser1->setGeometry(0, 0, width, height);
      // The browser fills the window; content that fits needs no scroll bar.
      RunScript(generation, QString("__pw.overflow(%1, %2)")
                                .arg(w <= width ? "true" : "false", h <= height ? "true" : "false"));
    }
    // Called from inside the callback so that the later steps wait for the sizing.
    ShowTitle(generation);
  });
}

void TfrmHTML::ShowTitle(int generation) {
  RunScript(generation, "document.title", [this](const QVariant &v) { setWindowTitle(v.toString()); });
  // Does not wait for the title: from here on the scripts are sent one after another, and only the
  // last one's answer continues the work.
  FillHighScores(generation);
}

void TfrmHTML::ReplacePlaceholders(int generation, const std::vector<TPlaceholder> &values,
                                   std::function<void(const QVariant &)> callback) {
  // Compact JSON is also a valid script literal, so quotes and line breaks in a value arrive
  // escaped. The pairs are applied in order to the body's text, every occurrence of the first
  // string becoming the second; attributes are not touched. The script returns the name field's
  // value, which the callback receives.
  const QJsonArray pairs = PlaceholdersToJson(values);
  RunScript(generation,
            "__pw.replace(" + QString::fromUtf8(QJsonDocument(pairs).toJson(QJsonDocument::Compact)) + ")",
            std::move(callback));
}

void TfrmHTML::FillHighScores(int generation) {
  // Ready-made values win over the table; with neither, the high score placeholders stay as they
  // are in the page.
  if (HighScoreValues)
    ReplacePlaceholders(generation, *HighScoreValues);
  else if (HighScore)
    ReplacePlaceholders(generation, HighScorePlaceholders(*HighScore, Level));
  AttachSinks(generation);
}

void TfrmHTML::AttachSinks(int generation) {
  // Listeners go to the links and buttons present at this moment; elements the page adds later get
  // none.
  RunScript(generation, "__pw.attach()");
  FillCurrentValues(generation);
}

void TfrmHTML::FillCurrentValues(int generation) {
  ReplacePlaceholders(generation,
                      CurrentValues ? *CurrentValues
                                    : CurrentValuePlaceholders(TimerCount, CurrentBitmapName, CurrentName),
                      [this](const QVariant &entry) {
                        // The input listener reports only edits, so the field's initial value has
                        // to be fetched here.
                        FEntryName = Utf8ToAnsi(entry.toString().toStdString());
                        // Set before OnComplete, so the handler already finds the page prepared
                        // and the entry name filled.
                        FPagePrepared = true;
                        if (OnComplete)
                          OnComplete(this);
                      });
}

void TfrmHTML::ClickFromPage(const QString &json) {
  // Text that is not a JSON object yields an empty object here, not an error.
  const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
  const THTMLClick click = ClickFromJson(o, FEntryName);
  if (OnClick)
    OnClick(o);
  else
    FSink->Click(click);
}

#include "ufrmHTML.moc"
