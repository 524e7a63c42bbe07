/*
 * Turns clicks on page elements into a script ID with its parameter, and works out the path, size
 * and inserted text of a page. A click resets the one script its sink owns, picks the element
 * whose text counts, lets ResolveAction fill the script and passes it to the callback. Because
 * that script is reused, its content lasts only until the next click. The page functions keep no
 * state: a request is split into name and size, a path is completed with a folder, and placeholder
 * pairs supply names and values for text replacement.
 */
#include "uHTML.h"

#include <charconv>
#include <cstdio>

namespace {

constexpr std::string_view kPlayPrefix = "ACT_PLAY_";

struct TFixedAction {
  std::string_view Name;
  int32_t ID;
};

/// Actions without a parameter.
constexpr TFixedAction kFixedActions[] = {
    {"ACT_CLOSE", kHTMLCloseID},  {"ACT_NONE", 0},      {"ACT_EXIT_APP", 3},
    {"ACT_EXIT_APP_NO_CONFIRM", 16}, {"ACT_ABOUT_DLG", 5}, {"ACT_NEW_GAME", 15},
    {"ACT_LOAD_GAME", 1},
};

/// A decimal integer with an optional sign that fits 32 bits, and nothing else.
bool ParseDecimal(std::string_view text, int32_t &value) {
  // std::from_chars accepts a leading minus but no plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  if (text.empty() || text.front() == '+')
    return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: "12px" converts but stops early, and "2147483648" is out of range.
  return error == std::errc() && end == text.data() + text.size();
}

void SetIntegerParameter(TScriptItem &script, int32_t value) {
  script.Parameter().Clear();
  script.Parameter().Add(kScriptParamInteger, sizeof value, &value);
}

void SetTextParameter(TScriptItem &script, std::string_view text) {
  script.Parameter().Clear();
  SetStringParameter(script, text);
}

// Other inputs, such as text fields, do not count, so a click into one is not taken for an action.
bool IsInputButton(const THTMLElementInfo &e) {
  return e.Tag == "INPUT" &&
         (e.Type == "button" || e.Type == "submit" || e.Type == "reset" || e.Type == "image");
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

} // namespace

// Fixed names are tried first, then the two special forms, then the fallback. "pages/ACT_NEW_GAME"
// is looked up as "ACT_NEW_GAME" and gives ID 15. Fixed actions set only the ID, so the caller
// must have cleared the parameter, as Click does.
void ResolveAction(std::string_view text, TScriptItem &script, const THTMLElementInfo &element) {
  const size_t slash = text.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? text : text.substr(slash + 1);
  for (const TFixedAction &action : kFixedActions)
    if (name == action.Name) {
      script.SetID(action.ID);
      return;
    }
  if (name == "ACT_EXECUTE_APP") {
    script.SetID(kHTMLSubmitID);
    SetTextParameter(script, element.Tag == "BUTTON" ? element.Type : element.Target);
    return;
  }
  // The prefix may stand anywhere in the name. "ACT_PLAY_7" gives ID 14 with the integer 7;
  // "ACT_PLAY_x" gives ID 0.
  if (const size_t at = name.find(kPlayPrefix); at != std::string_view::npos) {
    int32_t number = 0;
    if (ParseDecimal(name.substr(at + kPlayPrefix.size()), number)) {
      script.SetID(14);
      SetIntegerParameter(script, number);
    } else {
      script.SetID(0);
    }
    return;
  }
  // Anything else keeps the whole text, with its slashes, as the parameter. An empty text ends
  // here too.
  script.SetID(11);
  SetTextParameter(script, text);
}

// 3725 gives "01:02:05". Hours do not wrap at a day: 360000 gives "100:00:00".
std::string FormatDuration(int32_t seconds) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.2d:%.2d:%.2d", seconds / 3600, (seconds / 60) % 60,
                seconds % 60);
  return buffer;
}

std::string ResolvePagePath(const std::string &page, const std::string &folder) {
  if (page.find(":\\") != std::string::npos || (!page.empty() && page.front() == '/'))
    return page;
  // No separator is added, so folder must already end with one.
  return folder + page;
}

std::vector<TPlaceholder> CurrentValuePlaceholders(int32_t timerCount,
                                                   const std::string &bitmapName,
                                                   const std::string &currentName) {
  return {{"CURRENT_TIME", FormatDuration(timerCount)},
          {"CURRENT_BITMAP_NAME", bitmapName},
          {"CURRENT_NAME", currentName}};
}

std::string ReplaceText(std::string text, std::string_view name, std::string_view value) {
  // An empty name is found at every position, so the loop would never end.
  if (name.empty())
    return text;
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
    text.replace(at, name.size(), value);
    // Continuing behind the inserted value keeps a replacement of "A" by "AA" from running
    // forever.
    at += value.size();
  }
  return text;
}

// Quotes are dropped and only protect commas: "a,b",640,480 gives the page a,b with size 640 x
// 480.
THTMLPageRequest ParsePageRequest(std::string_view text) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (char c : text) {
    if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted) {
      fields.emplace_back(Trim(field));
      field.clear();
    } else
      field += c;
  }
  // The last field has no comma after it. Adding it here also guarantees one field for an empty
  // text, which front() below needs.
  fields.emplace_back(Trim(field));
  THTMLPageRequest request;
  request.Page = fields.front();
  // Only exactly three fields give a size; with two or four, those after the page are ignored
  // unchecked.
  if (fields.size() == 3) {
    for (int i = 1; i <= 2; ++i) {
      int32_t value = 0;
      if (!ParseDecimal(fields[size_t(i)], value))
        throw EConvertError("'" + fields[size_t(i)] + "' is not a valid integer value");
      (i == 1 ? request.Width : request.Height) = value;
    }
    request.HasSize = true;
  }
  return request;
}

// ---- THTMLEventSink ----

THTMLEventSink::THTMLEventSink() : FScript(std::make_unique<TScriptItem>(nullptr)) {}

THTMLEventSink::~THTMLEventSink() = default;

void THTMLEventSink::Click(const THTMLClick &click) {
  TScriptItem &script = *FScript;
  script.SetID(0);
  script.Parameter().Clear();
  // Returns whether the element is of a known kind, not whether an action was found. An input
  // button without the high-score form leaves ID 0 and still returns true, so the listener is not
  // tried.
  const auto classify = [&](const THTMLElementInfo &e, const THTMLElementInfo &parent) {
    if (e.Tag == "A")
      ResolveAction(e.Href, script, e);
    else if (e.Tag == "BUTTON")
      ResolveAction(e.Name, script, e);
    else if (e.Tag == "IMG" && parent.Tag == "A")
      ResolveAction(parent.Href, script, parent);
    else if (IsInputButton(e)) {
      if (click.HasHighScoreForm)
        script.SetID(kHTMLSubmitID);
    } else
      return false;
    return true;
  };
  // Text formatted inside a link or button (a <b> in an <a>) counts as the link itself.
  if (!classify(click.Source, click.Parent))
    classify(click.Listener, THTMLElementInfo{});
  if (FOnExecute)
    FOnExecute(this, script);
}
