/*
 * Writes a tree of persistent objects as XML and reads it back, guided by the property lists in
 * their class info. SaveToStream fills FDocument through ObjectToXml and WriteProperty, which call
 * each other for nested objects; LoadFromStream parses into the same FDocument and walks it with
 * XmlToObject, filling the objects that exist and creating others by class name. Bitmaps, string
 * lists and objects that stream themselves travel as compressed Base64, stream properties as plain
 * Base64. Reading must use the same FSimpleValuesAsAttributes setting as writing.
 */
#include "uPzProjectReflection.h"

#include <cctype>
#include <memory>
#include <vector>

#include "uPzBitmap32.h"
#include "uPzBmpCodec.h"
#include "uPzCollection.h"
#include "uPzHostServices.h"
#include "uPzPersistentList.h"
#include "uPzReflectionIntf.h"
#include "uPzStreamFunc.h"
#include "uPzZLib.h"

namespace {
const bool kRegistered = (RegisterClass(TPzProjectReflection::StaticClassInfo()), true);

using Bytes = std::vector<uint8_t>;

// Stored texts are single bytes; the XML library holds UTF-8 and writes ISO-8859-1, so
// each byte travels as the code point of the same value.
std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += char(c);
    } else {
      // Code points 0x80 to 0xFF take two bytes: 0xE9 becomes 0xC3 0xA9.
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Utf8ToLatin1(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the sequence; 0 marks a byte that cannot start one.
    int length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // A sequence cut off by the end of the text is invalid too, so its bytes are copied one at a
    // time.
    bool valid = length > 0 && i + size_t(length) <= text.size();
    for (int k = 1; valid && k < length; ++k)
      valid = (static_cast<unsigned char>(text[i + size_t(k)]) & 0xC0) == 0x80;
    if (!valid) {
      out += char(c); // not UTF-8: keep the byte
      ++i;
      continue;
    }
    if (length == 1)
      out += char(c);
    else if (length == 2 && c <= 0xC3)
      out += char(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
    else
      out += '?';
    i += size_t(length);
  }
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Takes what follows the last colon, while NameSpacePart takes what precedes the first: "a:b:c"
// gives "c" and "a".
std::string_view LocalName(std::string_view name) {
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view NameSpacePart(std::string_view name) {
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

std::string Qualified(std::string_view ns, std::string_view name) {
  return ns.empty() ? std::string(name) : std::string(ns) + ":" + std::string(name);
}

// A colon is refused as well, because Qualified uses it to separate the prefix.
bool IsXmlName(std::string_view name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
    return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
      return false;
  return true;
}

// Prefix and letter case are ignored, so "ns:Font" answers to "font". The first match wins, and no
// match gives an empty node, which tests as false.
pugi::xml_node FindChild(pugi::xml_node element, std::string_view name) {
  for (pugi::xml_node child : element.children())
    if (child.type() == pugi::node_element && SameText(LocalName(child.name()), name))
      return child;
  return {};
}

pugi::xml_attribute FindAttribute(pugi::xml_node element, std::string_view name) {
  for (pugi::xml_attribute a : element.attributes())
    if (SameText(LocalName(a.name()), name))
      return a;
  return {};
}

// Matches in one pass with a single point of return. For "*.ab" on "x.a.ab" the first ".a" fits
// but the "b" does not, so the star takes more text until the last three characters fit.
bool WildcardMatch(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // Notes the star and the text position; at first the star stands for nothing.
      starP = p++;
      starT = t;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || std::tolower(static_cast<unsigned char>(pattern[p])) ==
                                         std::tolower(static_cast<unsigned char>(text[t])))) {
      ++p;
      ++t;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the latest star swallows one more character and matching resumes behind it.
      // Earlier stars never need another try.
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  // Stars left over at the end match empty text.
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

/// A decimal (or $/0x hexadecimal) 32-bit number; 0 for anything else.
int32_t TextToInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    // The prefix may follow a sign, so "-$10" gives -16.
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Empty text, or a sign or prefix with no digits after it, counts as 0.
  if (i == text.size())
    return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : base == 16 && std::isxdigit(static_cast<unsigned char>(c))
                    ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                    : -1;
    // Trailing blanks are not skipped, so "12 " gives 0.
    if (digit < 0)
      return 0;
    value = value * base + digit;
    // Checking after every digit also keeps the 64-bit value from overflowing on long input.
    if (value > 0xFFFFFFFFLL)
      return 0;
  }
  // Decimal text must fit the signed range, while hexadecimal text may use all 32 bits:
  // "$FFFFFFFF" gives -1 but "4294967295" gives 0.
  if (base == 10 && value > (negative ? 0x80000000LL : 0x7FFFFFFFLL))
    return 0;
  return int32_t(uint32_t(negative ? -value : value));
}

std::string ToBase64(const Bytes &bytes) {
  TMemoryStream s(bytes);
  return StreamFunc().StreamToBase64(s);
}

std::string CompressedBase64(const Bytes &bytes) {
  return ToBase64(CompressBuffer(bytes.data(), bytes.size()));
}

/// Decodes Base64 (keeping what decodes before a fault) and inflates it.
Bytes InflateBase64(std::string_view text) {
  TMemoryStream packed;
  StreamFunc().Base64ToStream(text, packed);
  return DecompressBuffer(packed.Memory(), size_t(packed.Size()));
}

// Gives an empty string when the class has no readable string property of that name, so callers
// can ask any object for these optional names.
std::string StringProp(TPersistent &object, std::string_view name) {
  const TPzPropInfo *prop = object.ClassInfo().FindProp(name);
  return prop && prop->Kind == TPzPropKind::pkString && prop->GetStr ? prop->GetStr(object)
                                                                     : std::string();
}

void ReportCannotCreate(std::string_view name) {
  // Without a dialog service the failure passes silently, and loading goes on either way.
  if (IDialogs *dialogs = HostServices().Dialogs)
    dialogs->MessageBox("Cannot create object " + std::string(name), "Error",
                        TMsgDlgType::mtError, mbOK);
}

std::string ElementText(pugi::xml_node element) { return Utf8ToLatin1(element.text().get()); }

void SetElementText(pugi::xml_node element, std::string_view text) {
  element.text().set(Latin1ToUtf8(text).c_str());
}

struct TXmlStringWriter : pugi::xml_writer {
  std::string Data;
  void write(const void *data, size_t size) override {
    // pugixml may deliver the document in several chunks, so each one is appended.
    Data.append(static_cast<const char *>(data), size);
  }
};

// Counts nested calls for as long as a scope lasts, so that deeply nested input raises an error
// instead of exhausting the stack.
class TDepthGuard {
public:
  TDepthGuard(int &depth, int limit) : FDepth(depth) {
    if (++FDepth > limit) {
      // A destructor does not run when its constructor throws, so the count must be taken back
      // here.
      --FDepth;
      throw EReadError();
    }
  }
  ~TDepthGuard() { --FDepth; }
  TDepthGuard(const TDepthGuard &) = delete;
  TDepthGuard &operator=(const TDepthGuard &) = delete;

private:
  int &FDepth;
};
} // namespace

const TPzClassInfo &TPzProjectReflection::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzProjectReflection, TPersistent>("TPzProjectReflection");
  return info;
}

// ReflectionName is not written as a property of any class; list entries use it as their element
// name instead.
TPzProjectReflection::TPzProjectReflection() { FExclusions.Add("*.ReflectionName"); }

bool TPzProjectReflection::Excluded(const TPersistent &object, std::string_view propName) const {
  // Patterns are matched against the object's class name, a dot and the property name. Only
  // writing asks this; reading does not consult the exclusions.
  const std::string full = std::string(object.ClassName()) + "." + std::string(propName);
  for (const std::string &pattern : FExclusions.Lines())
    if (WildcardMatch(pattern, full))
      return true;
  return false;
}

std::string TPzProjectReflection::NameSpaceOf(TPersistent &object) const {
  std::string ns = StringProp(object, "ReflectionNameSpace");
  // The object's own prefix goes before the default one. For a property without an object, reading
  // takes the prefix as the name of the class to create.
  return ns.empty() ? FDefaultNameSpace : ns;
}

void TPzProjectReflection::WriteInteger(std::string_view name, int32_t value,
                                        pugi::xml_node element) {
  WriteText(name, std::to_string(value), element);
}

void TPzProjectReflection::WriteText(std::string_view name, std::string_view text,
                                     pugi::xml_node element) {
  const std::string key(name);
  // ReadProperty looks only in the place chosen here, so values written as attributes are not
  // found when child elements are expected.
  if (FSimpleValuesAsAttributes)
    element.append_attribute(key.c_str()).set_value(Latin1ToUtf8(text).c_str());
  else
    SetElementText(element.append_child(key.c_str()), text);
}

void TPzProjectReflection::ObjectToXml(TPersistent &object, pugi::xml_node element) {
  // An object that streams itself writes one Data element and nothing else; its properties and
  // entries are left out.
  if (auto *persist = dynamic_cast<IPzStreamPersist *>(&object)) {
    TMemoryStream raw;
    persist->SaveToStream(raw);
    SetElementText(element.append_child("Data"), CompressedBase64(raw.Bytes()));
    return;
  }
  for (const TPzPropInfo *prop : object.ClassInfo().PropList())
    if (!Excluded(object, prop->Name))
      WriteProperty(object, *prop, element);

  if (auto *collection = dynamic_cast<TCollection *>(&object)) {
    for (int i = 0; i < collection->Count(); ++i) {
      TCollectionItem *item = collection->Items(i);
      // Reading does not look at this name, since the collection makes its own items. pugixml
      // copies it, so the temporary string may go.
      ObjectToXml(*item, element.append_child(std::string(item->ClassName()).c_str()));
    }
  } else if (auto *list = dynamic_cast<TPzPersistentList *>(&object)) {
    for (int i = 0; i < list->Count(); ++i) {
      TPersistent *entry = list->Items(i);
      // Null entries leave no trace, so a list that has them comes back shorter.
      if (!entry)
        continue;
      std::string name = StringProp(*entry, "ReflectionName");
      // A name that XML does not allow gives way to the class name. Reading hands the local name
      // to GetClass, so the entry is made again only if that name is known there.
      if (!IsXmlName(name))
        name = entry->ClassName();
      const std::string qualified = Qualified(NameSpaceOf(*entry), name);
      ObjectToXml(*entry, element.append_child(Latin1ToUtf8(qualified).c_str()));
    }
  }
}

void TPzProjectReflection::WriteProperty(TPersistent &object, const TPzPropInfo &prop,
                                         pugi::xml_node element) {
  std::string name(prop.Name);
  if (auto propertyNameSpace = object.ClassInfo().FindPropertyNameSpace()) {
    // The owning class may supply a prefix for each of its properties; an empty one leaves the
    // plain name.
    const std::string prefix = propertyNameSpace(object, prop.Name);
    if (!prefix.empty())
      name = prefix + ":" + name;
  }
  switch (prop.Kind) {
  case TPzPropKind::pkInteger:
    WriteInteger(name, prop.GetOrd(object), element);
    break;
  case TPzPropKind::pkEnumeration:
    WriteText(name, EnumToString(prop, prop.GetOrd(object)), element);
    break;
  case TPzPropKind::pkSet:
    WriteText(name, SetToString(prop, prop.GetOrd(object)), element);
    break;
  case TPzPropKind::pkString:
    WriteText(name, prop.GetStr(object), element);
    break;
  case TPzPropKind::pkBitmap: {
    const TBitmap32 *bmp = prop.GetBitmap(object);
    // An empty bitmap writes no element, so loading leaves the target bitmap as it is.
    if (!bmp || bmp->Width() < 1 || bmp->Height() < 1)
      break;
    Bytes saved = SaveBmp(*bmp, 32);
    // The bitmap format has no room for the draw mode, so one byte behind the file data carries
    // it: 1 for blending, 0 otherwise.
    saved.push_back(bmp->DrawMode == TDrawMode::dmBlend ? 1 : 0);
    SetElementText(element.append_child(name.c_str()), CompressedBase64(saved));
    break;
  }
  case TPzPropKind::pkStream:
    // Stream contents are encoded without compression, and ReadObjectProperty decodes them the
    // same way.
    if (TMemoryStream *stream = prop.GetStream(object))
      SetElementText(element.append_child(name.c_str()), ToBase64(stream->Bytes()));
    break;
  case TPzPropKind::pkReference:
    break; // a reference is not the owner's to store
  case TPzPropKind::pkObject: {
    TPersistent *value = prop.GetObj(object);
    if (!value)
      break;
    // String lists are caught before the general path and stored as one compressed text rather
    // than property by property.
    if (auto *strings = dynamic_cast<TStringList *>(value)) {
      const std::string text = strings->Text();
      SetElementText(element.append_child(name.c_str()),
                     CompressedBase64(Bytes(text.begin(), text.end())));
      break;
    }
    pugi::xml_node child =
        element.append_child(Latin1ToUtf8(Qualified(NameSpaceOf(*value), name)).c_str());
    bool recurse = true;
    // The hook belongs to the owner of the property, not to the value. It gets the new element and
    // can turn off the normal writing through recurse.
    if (auto *hook = dynamic_cast<IPzReflectionWriteHook *>(&object))
      hook->BeforeWriteObject(*value, child, recurse);
    if (recurse)
      ObjectToXml(*value, child);
    break;
  }
  }
}

void TPzProjectReflection::XmlToObject(TPersistent &object, pugi::xml_node element) {
  // Each nested object enters here again, so the guard limits the nesting depth of the whole
  // document.
  TDepthGuard guard(FDepth, kMaxDepth);
  if (auto *persist = dynamic_cast<IPzStreamPersist *>(&object)) {
    // Without a Data element the object keeps its present state.
    if (pugi::xml_node data = FindChild(element, "Data")) {
      TMemoryStream raw(InflateBase64(ElementText(data)));
      persist->LoadFromStream(raw);
    }
    return;
  }
  // Children that hold properties are not entries of a collection or list.
  std::vector<pugi::xml_node> used;
  for (const TPzPropInfo *prop : object.ClassInfo().PropList()) {
    const pugi::xml_node child = FindChild(element, prop->Name);
    // Elements of simple and read-only properties are noted too, or a collection would take them
    // for items.
    if (child)
      used.push_back(child);
    if (prop->IsObjectKind()) {
      if (child)
        ReadObjectProperty(object, *prop, child);
    } else if (prop->Writable()) {
      ReadProperty(object, *prop, element);
    }
  }
  auto isUsed = [&](pugi::xml_node n) {
    // Nodes compare by identity, not by name. A second element with a property's name is therefore
    // unused and is read as an entry.
    return std::find(used.begin(), used.end(), n) != used.end();
  };

  if (auto *collection = dynamic_cast<TCollection *>(&object)) {
    // The stored items replace the present ones, even when the element has none.
    collection->Clear();
    for (pugi::xml_node child : element.children())
      if (child.type() == pugi::node_element && !isUsed(child))
        XmlToObject(*collection->Add(), child);
  } else if (auto *list = dynamic_cast<TPzPersistentList *>(&object)) {
    // An entry created here needs a list that owns it.
    for (pugi::xml_node child : element.children()) {
      // Unlike the collection above, the list is not emptied: new entries are added behind those
      // it has.
      if (!list->OwnsEntries() || child.type() != pugi::node_element || isUsed(child))
        continue;
      const std::string_view name = LocalName(child.name());
      const TPzClassInfo *cls = GetClass(Utf8ToLatin1(name));
      TPersistent *entry = cls && cls->Create ? cls->Create() : nullptr;
      if (!entry) {
        // An unknown class costs only its own entry; the elements after it are still read.
        ReportCannotCreate(name);
        continue;
      }
      // The list takes ownership before the entry is filled, so the entry is not lost if reading
      // it raises an error.
      list->Add(entry);
      XmlToObject(*entry, child);
    }
  }
}

void TPzProjectReflection::ReadProperty(TPersistent &object, const TPzPropInfo &prop,
                                        pugi::xml_node element) {
  std::string text;
  if (FSimpleValuesAsAttributes) {
    pugi::xml_attribute a = FindAttribute(element, prop.Name);
    // A missing attribute or element leaves the property at its current value.
    if (!a)
      return;
    text = Utf8ToLatin1(a.value());
  } else {
    pugi::xml_node child = FindChild(element, prop.Name);
    if (!child)
      return;
    text = ElementText(child);
  }
  switch (prop.Kind) {
  case TPzPropKind::pkInteger:
    // Text that is no number sets the property to 0 rather than skipping it.
    prop.SetOrd(object, TextToInteger(text));
    break;
  case TPzPropKind::pkEnumeration:
    prop.SetOrd(object, StringToEnum(prop, text));
    break;
  case TPzPropKind::pkSet:
    prop.SetOrd(object, StringToSet(prop, text));
    break;
  case TPzPropKind::pkString:
    prop.SetStr(object, text);
    break;
  default:
    break;
  }
}

void TPzProjectReflection::ReadObjectProperty(TPersistent &object, const TPzPropInfo &prop,
                                              pugi::xml_node child) {
  switch (prop.Kind) {
  case TPzPropKind::pkBitmap: {
    TBitmap32 *bmp = prop.GetBitmap(object);
    // Bitmaps are filled in place; none is created when the property has none.
    if (!bmp)
      return;
    const Bytes data = InflateBase64(ElementText(child));
    // The bitmap file, then the blend byte.
    size_t fileSize = data.size();
    if (data.size() >= 6) {
      // Bytes 2 to 5 of a bitmap file hold its own size, low byte first. With 118 stored there and
      // 119 bytes of data, the first 118 are the bitmap and the last is the blend byte.
      const size_t stored = size_t(data[2]) | (size_t(data[3]) << 8) | (size_t(data[4]) << 16) |
                            (size_t(data[5]) << 24);
      // A size that cannot be right is ignored, and all the data is taken as the bitmap, without a
      // blend byte.
      if (stored >= 14 && stored <= data.size())
        fileSize = stored;
    }
    LoadBmp(std::span<const uint8_t>(data.data(), fileSize), *bmp);
    // Only a 1 changes the draw mode here; a 0 or a missing byte sets nothing.
    if (fileSize < data.size() && data[fileSize] == 1)
      bmp->DrawMode = TDrawMode::dmBlend;
    return;
  }
  case TPzPropKind::pkStream:
    if (TMemoryStream *stream = prop.GetStream(object)) {
      StreamFunc().Base64ToStream(ElementText(child), *stream);
      // Decoding leaves the position behind the data, so it is set back for whoever reads next.
      stream->SetPosition(0);
    }
    return;
  case TPzPropKind::pkReference:
    return;
  default:
    break;
  }

  TPersistent *value = prop.GetObj(object);
  if (!value) {
    // A property that is empty and cannot be set is skipped without an error.
    if (!prop.SetObj)
      return;
    // The element's prefix names the class to create; its local part is the property name.
    const std::string className = Utf8ToLatin1(NameSpacePart(child.name()));
    const TPzClassInfo &cls = FindClass(className);
    // The pointer owns the new object until the property accepts it, so a refused object is freed
    // on return.
    std::unique_ptr<TPersistent> created(cls.Create ? cls.Create() : nullptr);
    if (!created)
      throw EClassNotFound("Class " + className + " not found");
    if (!prop.SetObj(object, created.get()))
      return; // not of the property's class
    // From here on the property holds the object, and letting go prevents a second delete.
    value = created.release();
  }
  if (auto *strings = dynamic_cast<TStringList *>(value)) {
    const Bytes text = InflateBase64(ElementText(child));
    strings->SetText(std::string_view(reinterpret_cast<const char *>(text.data()), text.size()));
    return;
  }
  bool recurse = true;
  // The counterpart of the write hook: the owner can read the element itself and clear recurse to
  // stop the normal reading.
  if (auto *hook = dynamic_cast<IPzReflectionReadHook *>(&object))
    hook->BeforeReadObject(*value, child, recurse);
  if (recurse)
    XmlToObject(*value, child);
}

void TPzProjectReflection::LoadFromStream(TStream &stream, TPersistent &object) {
  std::string text;
  char piece[65536];
  // A read may return less than a full piece, so the loop ends only when nothing more comes.
  for (int64_t n; (n = stream.Read(piece, sizeof piece)) > 0;)
    text.append(piece, size_t(n));
  FDocument.reset();
  // Line-end conversion is turned off so that carriage returns in values survive, and an element's
  // text made only of blanks is kept when it is the sole content.
  const unsigned flags = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
  if (!FDocument.load_buffer(text.data(), text.size(), flags, pugi::encoding_auto))
    throw EReadError();
  pugi::xml_node root = FDocument.document_element();
  if (!root)
    throw EReadError();
  // The root element's name is not compared with the object's class; its content is applied to
  // whatever object was passed.
  XmlToObject(object, root);
}

void TPzProjectReflection::SaveToStream(TStream &stream, TPersistent &object) {
  FDocument.reset();
  pugi::xml_node declaration = FDocument.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  // This must agree with the encoding given to save below, as pugixml does not derive one from the
  // other.
  declaration.append_attribute("encoding").set_value("ISO-8859-1");
  ObjectToXml(object, FDocument.append_child(std::string(object.ClassName()).c_str()));
  // The whole text is collected before the stream is touched, so an error while building the
  // document writes nothing.
  TXmlStringWriter writer;
  FDocument.save(writer, "  ", pugi::format_default, pugi::encoding_latin1);
  stream.WriteBuffer(writer.Data.data(), int64_t(writer.Data.size()));
}
