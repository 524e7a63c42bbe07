/*
 * Prints a JSON view as indented text. Print walks an object and decides per value: simple values
 * take one line, lists show their length and then a line per entry from EntryLine, and nested
 * objects recurse to a limited depth. IsBlob, IsSimple and Scalar settle between them what fits on
 * one line.
 */
#include "InspectText.h"

#include <string>

namespace {

// Extra keys do not matter: a block view that also holds "Records" still counts as a blob and
// prints as size and digest only.
bool IsBlob(const TJson &v) { return v.is_object() && v.contains("size") && v.contains("sha256"); }

std::string Scalar(const TJson &v) {
  if (v.is_string())
    return v.get<std::string>();
  if (IsBlob(v)) {
    const std::string sha = v["sha256"].get<std::string>();
    return std::to_string(v["size"].get<uint64_t>()) + " bytes" +
           (v["size"].get<uint64_t>() ? ", sha256 " + sha.substr(0, 16) + "..." : "");
  }
  return v.dump();
}

// Accepts arrays of up to 12 elements, each a primitive or an array of at most 4. An empty array
// passes and prints as [].
bool IsSimple(const TJson &v) {
  if (v.is_array()) {
    for (const TJson &e : v)
      if (!e.is_primitive() && !(e.is_array() && e.size() <= 4))
        return false;
    return v.size() <= 12;
  }
  return v.is_primitive() || IsBlob(v);
}

/// One line for a list entry: its simple fields.
std::string EntryLine(const TJson &entry) {
  // Nested objects without an "ID" are left out of the line.
  if (!entry.is_object())
    return Scalar(entry);
  std::string line;
  for (const auto &[key, value] : entry.items()) {
    std::string text;
    if (IsBlob(value))
      text = std::to_string(value["size"].get<uint64_t>()) + "B";
    else if (IsSimple(value))
      text = Scalar(value);
    else if (value.is_array())
      text = std::to_string(value.size());
    else if (value.is_object() && value.contains("ID"))
      text = "ID " + Scalar(value["ID"]);
    else
      continue;
    if (!line.empty())
      line += ", ";
    line += key + "=" + text;
  }
  return line;
}

void Print(FILE *out, const TJson &object, int indent) {
  const std::string pad(size_t(indent), ' ');
  for (const auto &[key, value] : object.items()) {
    if (IsSimple(value)) {
      std::fprintf(out, "%s%s: %s\n", pad.c_str(), key.c_str(), Scalar(value).c_str());
    } else if (value.is_array()) {
      std::fprintf(out, "%s%s: %zu\n", pad.c_str(), key.c_str(), value.size());
      size_t shown = 0;
      for (const TJson &entry : value) {
        // The dots appear only when a 21st entry exists.
        if (++shown > 20) {
          std::fprintf(out, "%s  ...\n", pad.c_str());
          break;
        }
        std::fprintf(out, "%s  - %s\n", pad.c_str(), EntryLine(entry).c_str());
      }
    } else if (indent < 4) {
      // Objects open at indents 0 and 2; from 4 on they shrink to one line.
      std::fprintf(out, "%s%s:\n", pad.c_str(), key.c_str());
      Print(out, value, indent + 2);
    } else {
      std::fprintf(out, "%s%s: %s\n", pad.c_str(), key.c_str(), EntryLine(value).c_str());
    }
  }
}

} // namespace

void PrintSummary(FILE *out, const TJson &view) { Print(out, view, 0); }
