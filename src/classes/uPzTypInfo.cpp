/*
 * Finds classes and their published properties by name and converts enumeration and set values to
 * and from text. Property lookups follow the Parent pointers from the derived class upwards, while
 * PropList reverses that chain to put ancestors first. Registered descriptions sit in one shared
 * vector of pointers, which GetClass searches from the newest back. Names are compared without
 * regard to case.
 */
#include "uPzTypInfo.h"

#include <algorithm>
#include <cctype>

namespace {
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
    s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
    s.remove_suffix(1);
  return s;
}

std::vector<const TPzClassInfo *> &Registry() {
  // A function-local static is built on first use, so RegisterClass works from the static
  // initialisers of other files in whatever order they run.
  static std::vector<const TPzClassInfo *> classes;
  return classes;
}

[[noreturn]] void InvalidElement(std::string_view text) {
  throw EPropertyConvertError("Invalid property element: " + std::string(text));
}
} // namespace

bool TPzClassInfo::InheritsFrom(const TPzClassInfo &ancestor) const {
  // Descriptions are compared by address, not by name, and a class counts as inheriting from
  // itself.
  for (const TPzClassInfo *c = this; c; c = c->Parent)
    if (c == &ancestor)
      return true;
  return false;
}

std::vector<const TPzPropInfo *> TPzClassInfo::PropList() const {
  std::vector<const TPzClassInfo *> chain;
  for (const TPzClassInfo *c = this; c; c = c->Parent)
    chain.push_back(c);
  std::vector<const TPzPropInfo *> list;
  // A property declared again in a descendant appears once per declaration, whereas FindProp
  // answers only the descendant's.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const TPzPropInfo &p : (*it)->Props)
      list.push_back(&p);
  return list;
}

const TPzPropInfo *TPzClassInfo::FindProp(std::string_view name) const {
  // The most derived declaration of a name wins.
  for (const TPzClassInfo *c = this; c; c = c->Parent)
    for (const TPzPropInfo &p : c->Props)
      if (SameText(p.Name, name))
        return &p;
  return nullptr;
}

TPzPropertyNameSpaceFn TPzClassInfo::FindPropertyNameSpace() const {
  for (const TPzClassInfo *c = this; c; c = c->Parent)
    if (c->PropertyNameSpace)
      return c->PropertyNameSpace;
  return nullptr;
}

// Only the pointer is stored, so info must outlive its registration. Registering the same
// description again keeps its old place and does not make it the newest of its name.
void RegisterClass(const TPzClassInfo &info) {
  auto &classes = Registry();
  if (std::find(classes.begin(), classes.end(), &info) == classes.end())
    classes.push_back(&info);
}

void UnRegisterClass(const TPzClassInfo &info) {
  auto &classes = Registry();
  // An older class registered under the same name becomes visible to GetClass again.
  classes.erase(std::remove(classes.begin(), classes.end(), &info), classes.end());
}

const TPzClassInfo *GetClass(std::string_view name) {
  const auto &classes = Registry();
  for (auto it = classes.rbegin(); it != classes.rend(); ++it)
    if (SameText((*it)->Name, name))
      return *it;
  return nullptr;
}

const TPzClassInfo &FindClass(std::string_view name) {
  if (const TPzClassInfo *c = GetClass(name))
    return *c;
  throw EClassNotFound("Class " + std::string(name) + " not found");
}

std::string EnumToString(const TPzPropInfo &prop, int32_t value) {
  if (value >= 0 && size_t(value) < prop.Names.size())
    return std::string(prop.Names[size_t(value)]);
  return std::to_string(value);
}

int32_t StringToEnum(const TPzPropInfo &prop, std::string_view text) {
  const std::string_view name = Trim(text);
  for (size_t i = 0; i < prop.Names.size(); ++i)
    if (SameText(prop.Names[i], name))
      return int32_t(i);
  InvalidElement(name);
}

std::string SetToString(const TPzPropInfo &prop, int32_t value) {
  std::string out = "[";
  const uint32_t bits = uint32_t(value);
  // With the names a, b and c, the value 5 gives [a,c]. Bits without a name are left out of the
  // text.
  for (size_t i = 0; i < prop.Names.size() && i < 32; ++i)
    if (bits & (1u << i)) {
      if (out.size() > 1)
        out += ',';
      out += prop.Names[i];
    }
  return out + "]";
}

int32_t StringToSet(const TPzPropInfo &prop, std::string_view text) {
  std::string_view rest = Trim(text);
  if (!rest.empty() && rest.front() == '[')
    rest.remove_prefix(1);
  if (!rest.empty() && rest.back() == ']')
    rest.remove_suffix(1);
  uint32_t bits = 0;
  // With the names a, b and c, the text [a,c] sets bits 0 and 2 and gives 5. A blank rest ends the
  // loop, so [] gives 0 and a comma after the last name is accepted. The brackets themselves are
  // optional.
  while (!Trim(rest).empty()) {
    const size_t comma = rest.find(',');
    const std::string_view name = Trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const int32_t bit = StringToEnum(prop, name);
    // The mask has 32 bits, and shifting by 32 or more would be undefined.
    if (bit >= 32)
      InvalidElement(name);
    bits |= 1u << bit;
  }
  return int32_t(bits);
}
