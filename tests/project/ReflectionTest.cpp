/*
 * Checks that TPzProjectReflection turns objects into XML and back by way of the property tables
 * in their class info. The test classes offer the kinds of property a project has: Fill sets them,
 * SaveXml writes them and LoadXml reads the text into another object. The reflection object keeps
 * its document, so tests can inspect or edit the tree after a save. List entries and empty object
 * properties are created by class name, which needs the classes to be registered before the tests
 * run.
 */
#include <gtest/gtest.h>

#include <memory>

#include "uPzBitmap32.h"
#include "uPzComponent.h"
#include "uPzHostServices.h"
#include "uPzObject.h"
#include "uPzPersistentList.h"
#include "uPzProjectReflection.h"
#include "uPzReflectionIntf.h"
#include "uPzStreamFunc.h"
#include "uPzZLib.h"

namespace {

/// Keeps its bytes through the stream-persistence interface.
class TTestBlob : public TPzObject, public IPzStreamPersist {
public:
  // The table is built at the first call and shared by all objects of the class. ClassInfo returns
  // it through the virtual call, so the reflection finds the real class behind a base reference.
  static const TPzClassInfo &StaticClassInfo() {
    static const TPzClassInfo info = PzClassInfo<TTestBlob, TPzObject>("TTestBlob");
    return info;
  }
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  void SaveToStream(TStream &stream) override { stream.WriteBuffer(Bytes.data(), int64_t(Bytes.size())); }
  // Reads up to the end of the stream, so the stream may hold nothing but this object's bytes.
  // Clearing first makes loading replace the old contents.
  void LoadFromStream(TStream &stream) override {
    Bytes.clear();
    uint8_t b;
    while (stream.Read(&b, 1) == 1)
      Bytes.push_back(b);
  }
  std::string Bytes;
};

class TTestEntry : public TPzObject {
public:
  static const TPzClassInfo &StaticClassInfo() {
    // Each property names the member twice, once for reading and once for writing.
    static const TPzClassInfo info = PzClassInfo<TTestEntry, TPzObject>(
        "TTestEntry", {PzInteger<&TTestEntry::Value, &TTestEntry::Value>("Value"),
                       PzString<&TTestEntry::ReflectionName, &TTestEntry::ReflectionName>(
                           "ReflectionName")});
    return info;
  }
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  int32_t Value = 0;
  std::string ReflectionName;
};

/// A persistent list that owns its entries.
class TTestList : public TPzPersistentList {
public:
  // The argument true makes the list own its entries. It also lets the reader create entries,
  // which it does not do for a list that owns none.
  TTestList() : TPzPersistentList(true) {}
  static const TPzClassInfo &StaticClassInfo() {
    static const TPzClassInfo info = PzClassInfo<TTestList, TPzPersistentList>("TTestList");
    return info;
  }
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
};

enum class TTestKind { tkPlain, tkFancy, tkOther };
// A value is the index of its name, so the order has to match TTestKind.
constexpr std::string_view kKindNames[] = {"tkPlain", "tkFancy", "tkOther"};
// Bit i of the set belongs to name i: 0b101 is written as [tfA,tfC].
constexpr std::string_view kFlagNames[] = {"tfA", "tfB", "tfC"};

/// Something shaped like the project: simple values, self-streaming objects, a string
/// list, a bitmap, a stream and a list.
class TTestProject : public TPzComponent {
public:
  using TPzComponent::TPzComponent;
  static const TPzClassInfo &StaticClassInfo() {
    using P = TTestProject;
    // The order of this table is the order of the elements in the XML, after Name and Tag from the
    // base class. Properties with one member pointer, such as Splash, are filled in place. Child
    // has a second one for storing, so the reader can put a newly created object there.
    static const TPzClassInfo info = PzClassInfo<P, TPzComponent>(
        "TTestProject",
        {PzEnum<&P::Kind, &P::Kind>("Kind", kKindNames), PzSet<&P::Flags, &P::Flags>("Flags", kFlagNames),
         PzBoolean<&P::Visible, &P::Visible>("Visible"),
         PzString<&P::ReflectionName, &P::ReflectionName>("ReflectionName"),
         PzObject<&P::Splash>("Splash"), PzObject<&P::About>("About"),
         PzObject<&P::Language>("Language"), PzBitmap<&P::Picture>("Picture"),
         PzStream<&P::Raw>("Raw"), PzObject<&P::Entries>("Entries"),
         PzObject<&P::Child, &P::Child>("Child")});
    return info;
  }
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TTestKind Kind = TTestKind::tkPlain;
  uint8_t Flags = 0;
  bool Visible = false;
  std::string ReflectionName;
  TTestBlob Splash, About;
  TStringList Language;
  TBitmap32 Picture;
  TMemoryStream Raw;
  TTestList Entries;
  // Starts out null, and stays so unless the XML names a class to create.
  std::unique_ptr<TTestEntry> Child;
};

// Runs during static initialisation, before main starts the tests. TTestProject is not registered,
// because the tests construct it themselves.
const bool kRegistered = [] {
  RegisterClass(TTestBlob::StaticClassInfo());
  RegisterClass(TTestEntry::StaticClassInfo());
  RegisterClass(TTestList::StaticClassInfo());
  return true;
}();

// Records the text of each message and answers OK, so a test can check reports without a window
// that waits for a click.
class TFakeDialogs : public IDialogs {
public:
  std::vector<std::string> Messages;
  TModalResult MessageBox(const std::string &text, const std::string &, TMsgDlgType, unsigned) override {
    Messages.push_back(text);
    return TModalResult::mrOk;
  }
  bool OpenFileDialog(const std::string &, const std::string &, std::string &, int &) override { return false; }
  bool SaveFileDialog(const std::string &, const std::string &, std::string &, int &) override { return false; }
};

// After the call the written tree can still be reached through reflection.Document().
std::string SaveXml(TPersistent &object, TPzProjectReflection &reflection) {
  TMemoryStream s;
  reflection.SaveToStream(s, object);
  return std::string(s.Bytes().begin(), s.Bytes().end());
}

void LoadXml(const std::string &xml, TPersistent &object, TPzProjectReflection &reflection) {
  TMemoryStream s(std::vector<uint8_t>(xml.begin(), xml.end()));
  reflection.LoadFromStream(s, object);
}

// Undoes the two steps that packed data goes through on writing: base64 on the outside, zlib
// inside.
std::string Inflated(const std::string &base64) {
  TMemoryStream packed;
  // ASSERT_TRUE cannot be used in a function that returns a value. After a failure here the
  // inflating below works on whatever was decoded.
  EXPECT_TRUE(StreamFunc().Base64ToStream(base64, packed));
  const auto bytes = DecompressBuffer(packed.Memory(), size_t(packed.Size()));
  return std::string(bytes.begin(), bytes.end());
}

void Fill(TTestProject &p) {
  p.SetName("Demo");
  p.SetTag(-7);
  p.Kind = TTestKind::tkFancy;
  p.Flags = 0b101;
  p.Visible = true;
  p.ReflectionName = "hidden";
  // The length 12 = 6 + 1 + 5 is given because the text contains a zero byte. Without it the
  // string would end after "splash".
  p.Splash.Bytes = std::string("splash\0bytes", 12);
  p.About.Bytes = "about";
  p.Language.Add("quit=Really quit?");
  // A single byte above 0x7F, which is no valid UTF-8 by itself, shows whether strings pass
  // through as raw bytes.
  p.Language.Add("caf\xE9");
  p.Picture.SetSize(2, 1);
  p.Picture.SetPixel(0, 0, 0x80FF0000);
  p.Picture.SetPixel(1, 0, 0xFF00FF00);
  p.Picture.DrawMode = TDrawMode::dmBlend;
  p.Raw.Bytes() = {1, 2, 3, 250};
  auto *e = new TTestEntry;
  e->Value = 42;
  // The list owns its entries, so the new objects are not deleted here.
  p.Entries.Add(e);
  p.Entries.Add(nullptr); // empty entries are not written
  auto *f = new TTestEntry;
  f->Value = -1;
  p.Entries.Add(f);
}

TEST(ProjectReflection, WritesPropertiesInDeclarationOrderUnderTheClassName) {
  TTestProject p(nullptr);
  Fill(p);
  TPzProjectReflection r;
  const std::string xml = SaveXml(p, r);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0u) << xml;

  pugi::xml_node root = r.Document().document_element();
  EXPECT_STREQ(root.name(), "TTestProject");
  std::vector<std::string> names;
  for (pugi::xml_node child : root.children())
    names.emplace_back(child.name());
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "Kind", "Flags", "Visible", "Splash",
                                             "About", "Language", "Picture", "Raw", "Entries"}))
      << "ReflectionName is excluded and the empty Child is left out";
  EXPECT_STREQ(root.child("Name").text().get(), "Demo");
  EXPECT_STREQ(root.child("Tag").text().get(), "-7");
  EXPECT_STREQ(root.child("Kind").text().get(), "tkFancy");
  EXPECT_STREQ(root.child("Flags").text().get(), "[tfA,tfC]");
  EXPECT_STREQ(root.child("Visible").text().get(), "True");

  pugi::xml_node splash = root.child("Splash");
  // An object that streams itself gets a single Data child, while the string list, the bitmap and
  // the stream carry their text directly.
  EXPECT_EQ(std::distance(splash.children().begin(), splash.children().end()), 1);
  EXPECT_EQ(Inflated(splash.child("Data").text().get()), std::string("splash\0bytes", 12));
  // The list is packed as one text in which each line, the last one too, ends in CR LF.
  EXPECT_EQ(Inflated(root.child("Language").text().get()), "quit=Really quit?\r\ncaf\xE9\r\n");
  // The stream is base64 without compression: 1, 2, 3 give AQID and 250 gives +g==.
  EXPECT_STREQ(root.child("Raw").text().get(), "AQID+g==");
  const std::string picture = Inflated(root.child("Picture").text().get());
  // A bitmap file header alone takes 14 bytes. The check also guards substr and back, which need a
  // filled string.
  ASSERT_GT(picture.size(), 14u);
  EXPECT_EQ(picture.substr(0, 2), "BM");
  EXPECT_EQ(picture.back(), '\x01') << "the blend byte follows the bitmap file";

  // An entry's element carries the name of its class, and the null entry between the two leaves no
  // trace.
  std::vector<std::string> entries;
  for (pugi::xml_node child : root.child("Entries").children())
    entries.push_back(std::string(child.name()) + "=" + child.child("Value").text().get());
  EXPECT_EQ(entries, (std::vector<std::string>{"TTestEntry=42", "TTestEntry=-1"}));
}

TEST(ProjectReflection, RoundTripKeepsValuesAndAMissingDataChildLeavesTheObject) {
  TTestProject p(nullptr);
  Fill(p);
  TPzProjectReflection writer;
  SaveXml(p, writer);
  // Drop About's Data child: About must then stay as the reader's object had it.
  pugi::xml_node root = writer.Document().document_element();
  root.child("About").remove_child("Data");
  // pugixml hands over its output in pieces, so each call has to append.
  struct TStringWriter : pugi::xml_writer {
    std::string s;
    void write(const void *d, size_t n) override { s.append(static_cast<const char *>(d), n); }
  } out;
  // The encoding has to be given again, because the edited tree is saved here by pugixml itself
  // and not by SaveToStream.
  writer.Document().save(out, "", pugi::format_raw, pugi::encoding_latin1);

  TTestProject q(nullptr);
  // Values that Fill does not use show whether the reader touched these two members.
  // ReflectionName is not in the XML at all, since the writer excludes it.
  q.About.Bytes = "unchanged";
  q.ReflectionName = "mine";
  TPzProjectReflection reader;
  LoadXml(out.s, q, reader);
  EXPECT_EQ(q.Name(), "Demo");
  EXPECT_EQ(q.Tag(), -7);
  EXPECT_EQ(q.Kind, TTestKind::tkFancy);
  EXPECT_EQ(q.Flags, 0b101);
  EXPECT_TRUE(q.Visible);
  EXPECT_EQ(q.ReflectionName, "mine");
  EXPECT_EQ(q.Splash.Bytes, p.Splash.Bytes);
  EXPECT_EQ(q.About.Bytes, "unchanged");
  EXPECT_EQ(q.Language.Lines(), p.Language.Lines());
  // The size is asserted first, so the pixels are read only from a bitmap that has them.
  ASSERT_EQ(q.Picture.Width(), 2);
  ASSERT_EQ(q.Picture.Height(), 1);
  EXPECT_EQ(q.Picture.Pixel(0, 0), 0x80FF0000u);
  EXPECT_EQ(q.Picture.Pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(q.Picture.DrawMode, TDrawMode::dmBlend);
  EXPECT_EQ(q.Raw.Bytes(), p.Raw.Bytes());
  ASSERT_EQ(q.Entries.Count(), 2);
  EXPECT_EQ(static_cast<TTestEntry *>(q.Entries.Items(0))->Value, 42);
  EXPECT_EQ(static_cast<TTestEntry *>(q.Entries.Items(1))->Value, -1);
  EXPECT_EQ(q.Child, nullptr);
}

TEST(ProjectReflection, EightBitTextTravelsAsIso88591) {
  TTestProject p(nullptr);
  // 0x80 and 0x9F are control codes in ISO-8859-1 but may be taken for other characters in Windows
  // code pages. They have to come back as the same bytes.
  p.SetName("Caf\xE9 \x80\x9F <&>");
  TPzProjectReflection r;
  const std::string xml = SaveXml(p, r);
  EXPECT_NE(xml.find("<Name>Caf\xE9 \x80\x9F &lt;&amp;&gt;</Name>"), std::string::npos) << xml;
  TTestProject q(nullptr);
  LoadXml(xml, q, r);
  EXPECT_EQ(q.Name(), p.Name());
}

TEST(ProjectReflection, IntegersThatDoNotConvertReadAsZero) {
  // A number has to convert as a whole: 12x gives 0 and not 12. 2147483648 is one above the
  // largest value and gives 0 instead of wrapping to a negative number. A dollar sign starts a
  // hexadecimal number, so $1F is 31.
  const std::pair<const char *, int32_t> cases[] = {
      {"12", 12}, {"-5", -5}, {"  7", 7}, {"$1F", 31}, {"abc", 0}, {"", 0}, {"12x", 0},
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", 0}, {"99999999999", 0},
  };
  for (const auto &[text, expected] : cases) {
    TTestProject q(nullptr);
    // Starting from 55 shows that bad text really sets 0 and does not leave the old value.
    q.SetTag(55);
    TPzProjectReflection r;
    LoadXml(std::string("<X><Tag>") + text + "</Tag></X>", q, r);
    EXPECT_EQ(q.Tag(), expected) << '"' << text << '"';
  }
}

TEST(ProjectReflection, ListEntriesOfUnknownClassesAreReportedAndSkipped) {
  TFakeDialogs dialogs;
  HostServices().Dialogs = &dialogs;
  TTestList list;
  TPzProjectReflection r;
  LoadXml("<L><TTestEntry><Value>1</Value></TTestEntry><TNoSuchClass/>"
          "<ns:TTestEntry><Value>3</Value></ns:TTestEntry></L>",
          list, r);
  // The host services outlive this test, so the pointer to the local dialogs object must not stay
  // there.
  HostServices().Dialogs = nullptr;
  EXPECT_EQ(dialogs.Messages, (std::vector<std::string>{"Cannot create object TNoSuchClass"}));
  // The unknown class costs only its own entry. The third element is still read, with its ns:
  // prefix ignored when the class is looked up.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(static_cast<TTestEntry *>(list.Items(1))->Value, 3);

  // A list that does not own its entries gets none created.
  TPzPersistentList plain;
  LoadXml("<L><TTestEntry/></L>", plain, r);
  EXPECT_EQ(plain.Count(), 0);
}

TEST(ProjectReflection, EmptyObjectPropertiesAreCreatedFromTheNamespace) {
  TPzProjectReflection r;
  TTestProject q(nullptr);
  // In front of a property name the prefix is the class to create: TTestEntry:Child makes a
  // TTestEntry and stores it in Child.
  LoadXml("<P><TTestEntry:Child><Value>9</Value></TTestEntry:Child></P>", q, r);
  ASSERT_NE(q.Child, nullptr);
  EXPECT_EQ(q.Child->Value, 9);

  // The writer puts the namespace back (ReflectionNameSpace or the default).
  r.SetDefaultNameSpace("TTestEntry");
  SaveXml(q, r);
  // pugixml does not split off namespaces, so the prefix is part of the name to look for.
  EXPECT_TRUE(r.Document().document_element().child("TTestEntry:Child"));

  TTestProject other(nullptr);
  // An unknown class raises here, whereas in a list it is reported and skipped.
  EXPECT_THROW(LoadXml("<P><TMissing:Child/></P>", other, r), EClassNotFound);
  // A class of the wrong kind is not stored.
  EXPECT_NO_THROW(LoadXml("<P><TTestBlob:Child/></P>", other, r));
  // TTestBlob is registered and can be found, but it is no TTestEntry, so Child stays null.
  EXPECT_EQ(other.Child, nullptr);
}

TEST(ProjectReflection, BadInputRaisesTheNamedErrors) {
  TPzProjectReflection r;
  TTestProject q(nullptr);
  EXPECT_THROW(LoadXml("<P><Name>x</P>", q, r), EReadError);
  EXPECT_THROW(LoadXml("", q, r), EReadError);
  EXPECT_THROW(LoadXml("<P><Kind>tkNone</Kind></P>", q, r), EPropertyConvertError);
  EXPECT_THROW(LoadXml("<P><Flags>[tfA,tfZ]</Flags></P>", q, r), EPropertyConvertError);
  // AAAA is valid base64 for three zero bytes, but they do not form a zlib header, so the error
  // comes from inflating.
  EXPECT_THROW(LoadXml("<P><Splash><Data>AAAA</Data></Splash></P>", q, r), EZLibError);

  // Lists nested in lists go only so deep.
  std::string deep;
  // TTestList is registered and the tags are balanced, so nothing but the depth can make this
  // fail.
  for (int i = 0; i < TPzProjectReflection::kMaxDepth + 5; ++i)
    deep += "<TTestList>";
  for (int i = 0; i < TPzProjectReflection::kMaxDepth + 5; ++i)
    deep += "</TTestList>";
  TTestList list;
  EXPECT_THROW(LoadXml(deep, list, r), EReadError);
}

TEST(ProjectReflection, AttributesExclusionsAndPropertyNamespaces) {
  TTestEntry e;
  e.Value = 5;
  e.ReflectionName = "shown";
  TPzProjectReflection r;
  r.SetSimpleValuesAsAttributes(true);
  // Clearing also drops the default entry for ReflectionName, which is why that property appears
  // below. The new entry has the form class.property, and its star matches the rest of the name,
  // so Value is left out.
  r.Exclusions().Clear();
  r.Exclusions().Add("TTestEntry.Val*");
  SaveXml(e, r);
  pugi::xml_node root = r.Document().document_element();
  EXPECT_FALSE(root.attribute("Value"));
  EXPECT_STREQ(root.attribute("ReflectionName").value(), "shown");

  // A class's PropertyNameSpace prefixes its elements; readers look past the prefix.
  struct TPrefixed : TTestEntry {
    static const TPzClassInfo &StaticClassInfo() {
      // The lambda fills in the table and adds the namespace function before the static is set, so
      // no caller sees it half done.
      static const TPzClassInfo info = [] {
        TPzClassInfo i = PzClassInfo<TPrefixed, TTestEntry>("TPrefixed");
        // An empty result means no prefix, so only Value is written as v:Value.
        i.PropertyNameSpace = [](TPersistent &, std::string_view prop) {
          return prop == "Value" ? std::string("v") : std::string();
        };
        return i;
      }();
      return info;
    }
    const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  } prefixed;
  prefixed.Value = 6;
  TPzProjectReflection plain;
  SaveXml(prefixed, plain);
  EXPECT_STREQ(plain.Document().document_element().child("v:Value").text().get(), "6");
  TPrefixed prefixedBack;
  LoadXml("<X><v:Value>4</v:Value></X>", prefixedBack, plain);
  EXPECT_EQ(prefixedBack.Value, 4);

  TTestEntry back;
  TPzProjectReflection reader;
  reader.SetSimpleValuesAsAttributes(true);
  LoadXml("<TTestEntry Value=\"8\" ReflectionName=\"n\"/>", back, reader);
  EXPECT_EQ(back.Value, 8);
  // The reader's exclusions were not cleared, yet ReflectionName is expected to arrive from its
  // attribute.
  EXPECT_EQ(back.ReflectionName, "n");
}

} // namespace
