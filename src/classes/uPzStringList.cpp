/*
 * Holds text lines in a vector and converts them to and from one text, which is also their form on
 * a stream. SaveToStream writes what Text builds, and LoadFromStream gathers the rest of the
 * stream before SetText splits it. Access by index goes through the range check in Strings, which
 * throws EListError.
 */
#include "uPzStringList.h"

#include "uPzStreams.h"

namespace {
const bool kRegistered = (RegisterClass(TStringList::StaticClassInfo()), true);

[[noreturn]] void IndexError(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}
} // namespace

const TPzClassInfo &TStringList::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TStringList, TPersistent>("TStringList");
  return info;
}

const std::string &TStringList::Strings(int index) const {
  if (index < 0 || index >= Count())
    IndexError(index);
  return FLines[size_t(index)];
}

void TStringList::SetStrings(int index, const std::string &line) {
  // Called only for its range check, which throws before the line is touched.
  Strings(index);
  FLines[size_t(index)] = line;
}

int TStringList::Add(const std::string &line) {
  FLines.push_back(line);
  return Count() - 1;
}

void TStringList::Delete(int index) {
  Strings(index);
  FLines.erase(FLines.begin() + index);
}

std::string TStringList::Text() const {
  std::string text;
  for (const std::string &line : FLines) {
    text += line;
    // A CR or LF inside a line is not escaped, so SetText would split that line into several.
    text += "\r\n";
  }
  return text;
}

void TStringList::SetText(std::string_view text) {
  FLines.clear();
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
      ++end;
    FLines.emplace_back(text.substr(i, end - i));
    i = end;
    // CR with LF right after it is one break, but LF followed by CR is two: a, LF, CR, b gives a,
    // an empty line and b.
    if (i < text.size() && text[i] == '\r')
      ++i;
    if (i < text.size() && text[i] == '\n')
      ++i;
  }
}

void TStringList::SaveToStream(TStream &stream) const {
  const std::string text = Text();
  stream.WriteBuffer(text.data(), int64_t(text.size()));
}

void TStringList::LoadFromStream(TStream &stream) {
  std::string text;
  char piece[4096];
  // The split waits for the whole text, since a CR LF pair may straddle two pieces and would then
  // count as two breaks.
  for (int64_t n; (n = stream.Read(piece, sizeof piece)) > 0;)
    text.append(piece, size_t(n));
  SetText(text);
}

void TStringList::Assign(const TPersistent &source) {
  if (const auto *other = dynamic_cast<const TStringList *>(&source))
    FLines = other->FLines;
  else
    TPersistent::Assign(source);
}

void TStringList::AssignTo(TPersistent &dest) const {
  if (auto *target = dynamic_cast<TStringList *>(&dest))
    target->FLines = FLines;
  else
    TPersistent::AssignTo(dest);
}
