/*
 * Keeps named, typed settings as items in memory and moves them to and from a per-user text file.
 * Load replaces the items with the lines whose kind it knows. Save reads the file again, lays the
 * items over its values by name and writes the result, so values of other kinds survive. Names and
 * values are ANSI in memory and UTF-8 in the file. PzConfig ties one shared instance to the life
 * of the program.
 */
#include "uPzConfig.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "uPzAnsi.h"
#include "uPzHostServices.h"
#include "uPzStreams.h"

namespace {

// The comma expressions run both registrations during static initialisation; the bool only gives
// them a place to run.
const bool kRegistered = (RegisterClass(TPzConfigItem::StaticClassInfo()),
                          RegisterClass(TPzConfig::StaticClassInfo()), true);

// The sizes are compared first because std::equal reads as many characters from b as a has.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, which a plain char above 127 can be, hence
           // the casts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// ---- the store file: one value a line, "name=kind:value" with backslash escapes ----

constexpr std::string_view kString = "sz";
constexpr std::string_view kExpand = "expand_sz";
constexpr std::string_view kDword = "dword";

// The equals sign is escaped only in names, since the reader splits a line at the first bare one.
// Name "a=b" with string value "c=d" becomes "a\=b=sz:c=d".
std::string Escape(std::string_view text, bool name) {
  std::string out;
  // A line that starts with one of these is a comment or a section header.
  if (name && !text.empty() && (text[0] == '#' || text[0] == ';' || text[0] == '['))
    out += '\\';
  for (char c : text) {
    switch (c) {
    case '\\': out += "\\\\"; break;
    // A raw line break inside a value would end its line early, because ReadStore takes one value
    // per line.
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '=':
      out += name ? "\\=" : "=";
      break;
    default: out += c;
    }
  }
  return out;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    // Apart from n and r, the escaped character stands for itself, which covers the backslash, the
    // equals sign and the comment marks.
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

struct TStoredValue {
  std::string Name; // UTF-8
  std::string Kind;
  std::string Value; // UTF-8, unescaped
};

/// Reads the store file; false when it does not exist.
bool ReadStore(const std::string &fileName, std::vector<TStoredValue> &values) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in)
    return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[')
      continue;
    // The first "=" not escaped ends the name.
    size_t eq = std::string::npos;
    // Skipping the character after a backslash steps over escaped equals signs. In "a\=b=sz:1" the
    // split falls at index 4, not at index 2.
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\') {
        ++i;
      } else if (line[i] == '=') {
        eq = i;
        break;
      }
    }
    if (eq == std::string::npos)
      continue;
    const std::string rest = line.substr(eq + 1);
    // The kind ends at the first colon; later colons belong to the value. A line without one is
    // dropped, so a later Save does not write it back.
    const size_t colon = rest.find(':');
    if (colon == std::string::npos)
      continue;
    values.push_back({Unescape(std::string_view(line).substr(0, eq)), rest.substr(0, colon),
                      Unescape(std::string_view(rest).substr(colon + 1))});
  }
  return true;
}

// The text is built from the values alone, so comment and section lines met by ReadStore are not
// carried over.
std::string StoreText(const std::vector<TStoredValue> &values) {
  std::string text = "; Per-user settings, one typed value a line.\n";
  for (const auto &v : values)
    text += Escape(v.Name, true) + "=" + v.Kind + ":" + Escape(v.Value, false) + "\n";
  return text;
}

// Accepts the signed and the unsigned 32-bit range, so "4294967295" gives -1. Trailing characters
// make it fail, and number is left untouched on failure.
bool ParseInt32(const std::string &text, int32_t &number) {
  if (text.empty())
    return false;
  char *end = nullptr;
  // strtoll reports overflow only through errno and never clears it, so an old error would look
  // like a new one.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > UINT32_MAX)
    return false;
  number = int32_t(uint32_t(v));
  return true;
}

std::string ExeBaseName() {
  const std::string path = HostServices().Shell ? HostServices().Shell->OwnExecutablePath() : "";
  std::string name = std::filesystem::path(path).filename().string();
  // A name such as "game.exe" becomes "game", while a dot in first place is kept, so ".tool" stays
  // whole.
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0)
    name.resize(dot);
  return name.empty() ? "pieceworks" : name;
}

} // namespace

// ---- TPzConfigItem ----

const TPzClassInfo &TPzConfigItem::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzConfigItem, TCollectionItem>("TPzConfigItem");
  return info;
}

void TPzConfigItem::Assign(const TPersistent &source) {
  if (auto *item = dynamic_cast<const TPzConfigItem *>(&source)) {
    Name = item->Name;
    Value = item->Value;
    Type = item->Type;
    return;
  }
  TCollectionItem::Assign(source);
}

// ---- TPzCustomConfig ----

TPzCustomConfig::TPzCustomConfig(TComponent *owner)
    : TComponent(owner), KeyName(ExeBaseName()), FItems(TPzConfigItem::StaticClassInfo()) {}

const TPzClassInfo &TPzCustomConfig::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzCustomConfig, TComponent>("TPzCustomConfig");
  return info;
}

const TPzClassInfo &TPzConfig::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzConfig, TPzCustomConfig>("TPzConfig");
  return info;
}

TPzConfigItem *TPzCustomConfig::FindItem(std::string_view name) const {
  // Load adds an item for each line without looking for an earlier one, so names can repeat.
  // Walking backwards lets the later one win.
  for (int i = FItems.Count() - 1; i >= 0; --i) {
    auto *item = static_cast<TPzConfigItem *>(FItems.Items(i));
    if (SameText(item->Name, name))
      return item;
  }
  return nullptr;
}

TPzConfigItem *TPzCustomConfig::FindTyped(std::string_view name, uint8_t type) const {
  for (int i = FItems.Count() - 1; i >= 0; --i) {
    auto *item = static_cast<TPzConfigItem *>(FItems.Items(i));
    // Items of another type are passed over, so this may return an earlier item than FindItem does
    // for the same name.
    if (item->Type == type && SameText(item->Name, name))
      return item;
  }
  return nullptr;
}

std::string TPzCustomConfig::GetString(std::string_view name, const std::string &defaultValue) const {
  // An expandable string or an integer of that name does not count and yields the default.
  const TPzConfigItem *item = FindTyped(name, ctString);
  return item ? item->Value : defaultValue;
}

// An item found here still holds its old value and type, so callers must set both.
TPzConfigItem &TPzCustomConfig::Put(std::string_view name) {
  TPzConfigItem *item = FindItem(name);
  if (!item) {
    item = static_cast<TPzConfigItem *>(FItems.Add());
    item->Name = std::string(name);
  }
  return *item;
}

void TPzCustomConfig::SetString(std::string_view name, const std::string &value) {
  TPzConfigItem &item = Put(name);
  item.Value = value;
  item.Type = ctString;
}

void TPzCustomConfig::SetInteger(std::string_view name, int32_t number) {
  TPzConfigItem &item = Put(name);
  // The decimal text is what Save parses again before it writes the number.
  item.Value = std::to_string(number);
  item.Type = ctInteger;
}

std::string TPzCustomConfig::StoreFileName(const std::string &keyName) {
  const char *xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  // Only an absolute path is taken, as the XDG base directory rules demand; otherwise the home
  // directory is used, or /tmp when HOME is unset or empty.
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char *home = std::getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.config";
  }
  return base + "/" + keyName + "/registry.ini";
}

void TPzCustomConfig::Load(const std::string &keyName) {
  std::vector<TStoredValue> values;
  if (!ReadStore(StoreFileName(keyName), values))
    return;
  // The old items go only after the file was opened. An existing but empty file therefore leaves
  // no items.
  FItems.Clear();
  for (const auto &v : values) {
    uint8_t type;
    if (v.Kind == kString)
      type = ctString;
    else if (v.Kind == kExpand)
      type = ctExpandString;
    else if (v.Kind == kDword)
      type = ctInteger;
    else
      continue; // kinds the game does not use stay in the file only
    auto *item = static_cast<TPzConfigItem *>(FItems.Add());
    item->Name = Utf8ToAnsi(v.Name);
    item->Type = type;
    if (type == ctInteger) {
      int32_t n = 0;
      // The result is ignored: text that is no number leaves n at 0. Printing n again also turns
      // "4294967295" into "-1".
      ParseInt32(v.Value, n);
      item->Value = std::to_string(n);
    } else {
      item->Value = Utf8ToAnsi(v.Value);
    }
  }
}

void TPzCustomConfig::Save(const std::string &keyName) {
  try {
    const std::string fileName = StoreFileName(keyName);
    std::vector<TStoredValue> values;
    // When the file cannot be opened, values stays empty and the save starts from the items alone.
    ReadStore(fileName, values);
    for (int i = 0; i < FItems.Count(); ++i) {
      const auto *item = static_cast<const TPzConfigItem *>(FItems.Items(i));
      TStoredValue v{AnsiToUtf8(item->Name), "", AnsiToUtf8(item->Value)};
      if (item->Type == ctString) {
        v.Kind = kString;
      } else if (item->Type == ctExpandString) {
        v.Kind = kExpand;
      } else if (item->Type == ctInteger) {
        int32_t n;
        // The break leaves only the loop, so the items before this one are still merged and
        // written.
        if (!ParseInt32(item->Value, n))
          break; // the save ends at an integer that is not a number
        v.Kind = kDword;
        v.Value = std::to_string(n);
      } else {
        continue;
      }
      // A match is replaced whole: its place in the file stays, while its kind and the letter case
      // of its name follow the item.
      auto same = std::find_if(values.begin(), values.end(),
                               [&](const TStoredValue &s) { return SameText(s.Name, v.Name); });
      if (same != values.end())
        *same = v;
      else
        values.push_back(v);
    }
    // The directory may not exist before the first save, and the file cannot be created without
    // it.
    std::filesystem::create_directories(std::filesystem::path(fileName).parent_path());
    const std::string text = StoreText(values);
    // Mode 0600 gives read and write access to the owner alone.
    WriteFileBytesSafely(fileName, reinterpret_cast<const uint8_t *>(text.data()), text.size(),
                         0600);
  } catch (...) {
    // Saving the settings never interrupts the program.
  }
}

void TPzCustomConfig::LoadConfig() {
  // With the INI choice neither LoadConfig nor SaveConfig does anything.
  if (Store == TPzConfigStore::pzRegistry)
    Load(KeyName);
}

void TPzCustomConfig::SaveConfig() {
  if (Store == TPzConfigStore::pzRegistry)
    Save(KeyName);
}

namespace {
struct TConfigHolder {
  TConfigHolder() : Config(std::make_unique<TPzConfig>()) { Config->LoadConfig(); }
  // The destructor body runs before the members are destroyed, so Config still exists while it is
  // saved.
  ~TConfigHolder() { Config->SaveConfig(); }
  std::unique_ptr<TPzConfig> Config;
};
} // namespace

TPzConfig &PzConfig() {
  // Built on the first call and destroyed at normal exit. A program that never calls this neither
  // loads nor saves its settings.
  static TConfigHolder holder;
  return *holder.Config;
}
