#pragma once

// What HTML pages do without a browser: turning a click on a link or button into a
// script, the values written into a page's placeholders, and where a page file lies.
// The page window (ufrmHTML) reports clicks as THTMLClick and writes the placeholders.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "uScriptAction.h"

/// Runs a script that a page produced.
using TExecuteEvent = std::function<void(TObject *sender, TScriptItem &script)>;

/// Script ID that closes the page window instead of going to the dispatcher.
inline constexpr int32_t kHTMLCloseID = -1;
/// Script ID of the high-score form's submit (and of "ACT_EXECUTE_APP").
inline constexpr int32_t kHTMLSubmitID = 17;
/// Name of the high-score entry form and of its name field.
inline constexpr const char *kHighScoreEntryForm = "ACT_NEW_HIGHSCORE_ENTRY";
inline constexpr const char *kHighScoreEntryName = "HIGHSCORE_ENTRY_NAME";

/// An element of a page as the click handling sees it (tag names in upper case).
struct THTMLElementInfo {
  std::string Tag;        ///< "A", "BUTTON", "IMG", "INPUT", ...
  std::string ParentTag;  ///< tag of the parent element; "" for none
  std::string Href;       ///< anchor: href as written in the page
  std::string Target;     ///< anchor: target attribute
  std::string Name;       ///< name attribute
  std::string Type;       ///< type attribute (lower case for INPUT)
};

/// One click inside a page.
struct THTMLClick {
  THTMLElementInfo Source;    ///< the element clicked
  THTMLElementInfo Parent;    ///< its parent element (used for an image inside a link)
  THTMLElementInfo Listener;  ///< the link or button the handler was attached to
  bool HasHighScoreForm = false; ///< the page holds a form named ACT_NEW_HIGHSCORE_ENTRY
};

/// Sets script from the last "/"-separated part of text (the table of page actions).
/// element gives the target of an anchor or the type of a BUTTON for ACT_EXECUTE_APP.
void ResolveAction(std::string_view text, TScriptItem &script, const THTMLElementInfo &element);

/// "%.2d:%.2d:%.2d" of hours, minutes and seconds.
std::string FormatDuration(int32_t seconds);

/// page itself when it is absolute ("/..." or holding ":\"), else folder + page.
std::string ResolvePagePath(const std::string &page, const std::string &folder);

/// A placeholder and the text that replaces it.
using TPlaceholder = std::pair<std::string, std::string>;

/// CURRENT_TIME, CURRENT_BITMAP_NAME and CURRENT_NAME.
std::vector<TPlaceholder> CurrentValuePlaceholders(int32_t timerCount,
                                                   const std::string &bitmapName,
                                                   const std::string &currentName);
/// Replaces every occurrence of name in text by value, left to right; a value that holds
/// the name is not searched again.
std::string ReplaceText(std::string text, std::string_view name, std::string_view value);

/// A page request of the show-page command: "name" or "name,width,height".
struct THTMLPageRequest {
  std::string Page;
  int Width = 0;  ///< 0 when not given
  int Height = 0;
  bool HasSize = false;
};
/// Splits the command's text at commas (fields trimmed, double quotes group); raises
/// EConvertError when width or height is not a decimal integer.
THTMLPageRequest ParsePageRequest(std::string_view text);

/// The click handler of a page: turns a click into its reused script and hands it on
/// (itself as the sender).
class THTMLEventSink : public TObject {
public:
  THTMLEventSink();
  ~THTMLEventSink() override;
  THTMLEventSink(const THTMLEventSink &) = delete;
  THTMLEventSink &operator=(const THTMLEventSink &) = delete;

  TScriptItem &GetScript() const { return *FScript; }
  void SetOnExecute(TExecuteEvent event) { FOnExecute = std::move(event); }
  const TExecuteEvent &GetOnExecute() const { return FOnExecute; }

  /// Resets the script, classifies the click and runs OnExecute (also with ID 0 when
  /// nothing matched). The browser never follows the click itself.
  void Click(const THTMLClick &click);

private:
  std::unique_ptr<TScriptItem> FScript;
  TExecuteEvent FOnExecute;
};
