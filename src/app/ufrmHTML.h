#pragma once

// The page window: shows a local HTML page of the project, sizes itself to the content,
// writes high scores and current values into the page's placeholders and turns clicks on
// links and buttons into scripts. The browser never follows a click itself.

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uHTML.h"
#include "uPageValues.h"
#include "uPzDialogLook.h"

class QJsonObject;
class QWebChannel;
class QWebEngineView;
class QWebEnginePage;
class THighScore;
class TfrmHTMLBridge;

/// "HTML", 600 x 400, centred on the screen. The owner sets the values, navigates to a
/// page path and shows the window (modally or not); scripts of the page go to
/// DefaultExecute (the global script executor) unless CustomExecuteEvent replaces it.
class TfrmHTML : public TPzDialog, public TPageValues {
  Q_OBJECT
public:
  static constexpr int kClientWidth = 600;
  static constexpr int kClientHeight = 400;

  explicit TfrmHTML(QWidget *parent = nullptr);
  ~TfrmHTML() override;

  /// Runs once a page has been prepared.
  std::function<void(TfrmHTML *)> OnComplete;
  /// Values written in place of those made from HighScore and from the current values
  /// above, when given (the page host gets them ready-made from the game).
  std::optional<std::vector<TPlaceholder>> HighScoreValues;
  std::optional<std::vector<TPlaceholder>> CurrentValues;
  /// When set, a click is handed over as the page reports it instead of running as a
  /// script here, and each change of the name field is reported (the page host sends
  /// them to the game).
  std::function<void(const QJsonObject &click)> OnClick;
  std::function<void(const std::string &entry)> OnEntry;

  int32_t LastScriptID() const { return 0; }
  TScriptParameter *LastScriptParam() const { return nullptr; }

  const TExecuteEvent &CustomExecuteEvent() const { return FCustomExecuteEvent; }
  /// Replaces DefaultExecute as the handler of the page's scripts.
  void SetCustomExecuteEvent(TExecuteEvent event);
  /// ID -1 closes the window; any other script runs through the script executor.
  void DefaultExecute(TObject *sender, TScriptItem &script);

  /// Loads the page file at path (missing files show the error page).
  void Navigate(const std::string &path);
  /// The value of the page's first text input named HIGHSCORE_ENTRY_NAME, or "".
  std::string GetHighScoreEntryName() const { return FEntryName; }
  /// The page shown has been prepared (placeholders written, clicks captured).
  bool PagePrepared() const { return FPagePrepared; }

  QWebEngineView *WebBrowser1 = nullptr;

  /// The page shown in place of a page that cannot be loaded (the URL is escaped).
  static QString ErrorPageHtml(const QString &url);

protected:
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  friend class TfrmHTMLBridge;
  friend class TPzHTMLPage;

  /// Whether the browser may go to url; otherwise the error page is loaded.
  bool WebBrowser1BeforeNavigate2(const QUrl &url, bool isMainFrame);
  void WebBrowser1NavigateComplete2();
  void WebBrowser1DocumentComplete(bool ok);

  void PageLoaded();
  void FitToContent(int generation);
  void ShowTitle(int generation);
  void FillHighScores(int generation);
  void AttachSinks(int generation);
  void FillCurrentValues(int generation);
  /// Runs script in the page's own script world; callback only while the page is current.
  void RunScript(int generation, const QString &script,
                 std::function<void(const QVariant &)> callback = {});
  void ReplacePlaceholders(int generation, const std::vector<TPlaceholder> &values,
                           std::function<void(const QVariant &)> callback = {});
  void ClickFromPage(const QString &json);

  std::unique_ptr<THTMLEventSink> FSink;
  TExecuteEvent FCustomExecuteEvent;
  QWebChannel *FChannel = nullptr;
  TfrmHTMLBridge *FBridge = nullptr;
  bool FPendingDocument = false;
  bool FPagePrepared = false;
  int FGeneration = 0;
  std::string FEntryName;
};
