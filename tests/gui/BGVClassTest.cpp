/*
 * Checks the exact bytes of a saved animation class and its items, and that loading them restores
 * the same content. A stream holds a version byte, three 32-bit values (width, height, reserved),
 * the item count and then the items, each as type, body length, body and properties. The tests
 * build expected or damaged streams by hand with Put32 and compare or load them through the small
 * save and load helpers. TWideItem, registered as type 300 before the tests run, reaches the
 * escaped forms for large types and long bodies. The last test sends a class through the project's
 * XML instead.
 */
#include <gtest/gtest.h>

#include "BGVTestHelpers.h"
#include "uPzProjectReflection.h"
#include "uPzStreamFunc.h"
#include "uPzZLib.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low byte first: 0x11223344 becomes 44 33 22 11.
void Put32(Bytes &b, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(uint8_t(v >> (8 * i)));
}

Bytes SavedClass(TPzCustomBGVClass &c) {
  TMemoryStream s;
  c.SaveToStream(s);
  return s.Bytes();
}

// Gives one item's record alone, beginning with its type, without the header and count that
// SavedClass() puts in front.
Bytes SavedItem(const TPzBGVBaseItem &item) {
  TMemoryStream s;
  item.SaveToStream(s);
  return s.Bytes();
}

void LoadClass(TPzCustomBGVClass &c, const Bytes &bytes) {
  TMemoryStream s(bytes);
  c.LoadFromStream(s);
}

/// An item of type 300 whose body is BodySize bytes counting up from 0.
class TWideItem : public TPzBGVBaseItem {
public:
  // The function-local static is built on first use. That matters because the registration below
  // asks for it during static initialisation.
  static const TPzClassInfo &StaticClassInfo() {
    static const TPzClassInfo info = PzClassInfo<TWideItem, TPzBGVBaseItem>(
        "TWideItem", {PzString<&TWideItem::Label, &TWideItem::Label>("Label")});
    return info;
  }
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  // Must equal the number used in RegisterBGVItem() below, or a saved item would not find its
  // class on loading.
  int32_t GetTypeID() const override { return 300; }
  // Not a listed property, so it is not restored on loading; a loaded item shows its body in
  // ReadBack instead.
  int BodySize = 0;
  Bytes ReadBack;
  std::string Label;

protected:
  // The values wrap after 255, so byte 256 of a long body is 0 again. The tests build their
  // comparison data the same way.
  void WriteBody(TStream &stream) const override {
    for (int i = 0; i < BodySize; ++i)
      StreamFunc().WriteByte(uint8_t(i), stream);
  }
  // Takes the stream's full size as the body, so it relies on being handed a stream that holds
  // this item's unpacked body and nothing after it.
  void ReadBody(TStream &stream) override {
    ReadBack.resize(size_t(stream.Size()));
    stream.ReadBuffer(ReadBack.data(), stream.Size());
  }
};

// The initialiser exists for its side effect: it enters type 300 in the registry before the first
// test loads one.
const bool kWideRegistered = RegisterBGVItem(300, TWideItem::StaticClassInfo());

// 255 is the escape mark, so a count of 255 itself already needs the long form. 300 is 0x12C and
// becomes 255, 44, 1, 0, 0.
TEST(BGVClass, ItemCountIsOneByteBelow255ElseEscaped) {
  const struct {
    int items;
    Bytes countBytes;
  } cases[] = {{10, {10}}, {254, {254}}, {255, {255, 255, 0, 0, 0}}, {300, {255, 44, 1, 0, 0}}};
  for (const auto &c : cases) {
    TPzBGVClass cls(nullptr);
    cls.SetWidth(3);
    cls.SetHeight(4);
    cls.SetReserved(5);
    for (int i = 0; i < c.items; ++i)
      AddShowFrame(cls);
    const Bytes bytes = SavedClass(cls);
    // The leading 1 is the version; a stream with another value there is not loaded.
    Bytes expected = {1};
    Put32(expected, 3);
    Put32(expected, 4);
    Put32(expected, 5);
    expected.insert(expected.end(), c.countBytes.begin(), c.countBytes.end());
    for (int i = 0; i < c.items; ++i)
      expected.insert(expected.end(), {1, 0}); // type 1, empty body
    EXPECT_EQ(bytes, expected) << c.items << " items";

    TPzBGVClass back(nullptr);
    LoadClass(back, bytes);
    EXPECT_EQ(back.Items().Count(), c.items);
    EXPECT_EQ(back.Reserved(), 5);
  }
}

TEST(BGVItems, ShapeRecordsWriteFillColorOnlyWithoutAPattern) {
  TPzBGVClass cls(nullptr);
  TPzBGVShape *patterned = AddRect(cls, 2, 0, 0, 1, 1, 0x11223344, 7, 0x80);
  // Body length is 10 fixed bytes (a zero, alpha, fill ID, point count) plus 8 for each of the 4
  // corners, 42 in all. The colour is missing from the body because a pattern is set.
  Bytes expected = {4, 10 + 4 * 8, 0, 0x80};
  Put32(expected, 7);
  Put32(expected, 4);
  // Corners are stored as 16.16 fixed-point pairs, so 1 becomes 65536. Their order is part of the
  // expected bytes.
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
    Put32(expected, uint32_t(x * 65536));
    Put32(expected, uint32_t(y * 65536));
  }
  // The properties follow the body in this order, and the fill colour appears here even though the
  // body left it out.
  for (uint32_t v : {2u, 7u, 0x11223344u, 0x80u}) // ObjectID, FillID, FillColor, Alpha
    Put32(expected, v);
  EXPECT_EQ(SavedItem(*patterned), expected);

  TPzBGVShape *coloured = AddRect(cls, 3, 0, 0, 1, 1, 0x11223344, -1, 0x80);
  const Bytes bytes = SavedItem(*coloured);
  ASSERT_GT(bytes.size(), 14u);
  // Without a pattern the fill ID is -1, four FF bytes, and the colour follows it: 4 more bytes
  // make 14 + 32 = 46.
  EXPECT_EQ(bytes[1], 14 + 4 * 8);
  EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 12),
            (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x44, 0x33, 0x22, 0x11}));
}

TEST(BGVItems, TypesFrom255OnAreEscapedAndBodiesFrom255OnCompressed) {
  // 254 is the longest body with a plain length byte; 255 is the first that needs the mark and is
  // compressed.
  for (int size : {0, 254, 255, 1000}) {
    TWideItem item;
    item.BodySize = size;
    item.Label = "L";
    const Bytes bytes = SavedItem(item);
    ASSERT_GE(bytes.size(), 4u);
    // After the mark the type takes two bytes, low byte first: 300 is 0x012C, written 2C 01.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 3), (Bytes{255, 0x2C, 0x01})) << "type 300";
    Bytes body;
    size_t after;
    if (size < 255) {
      EXPECT_EQ(bytes[3], size);
      body.assign(bytes.begin() + 4, bytes.begin() + 4 + size);
      after = 4 + size_t(size);
    } else {
      EXPECT_EQ(bytes[3], 255);
      // The packed length is 32 bits, low byte first. The top byte is made unsigned before the
      // shift, so a high bit cannot land in the sign of an int.
      const uint32_t packed = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24;
      body = DecompressBuffer(bytes.data() + 8, packed);
      after = 8 + packed;
    }
    Bytes counting(size_t(size), 0);
    for (int i = 0; i < size; ++i)
      counting[size_t(i)] = uint8_t(i);
    EXPECT_EQ(body, counting) << size;
    // The label comes after the body and outside the compression, as a 4-byte length and its
    // characters.
    EXPECT_EQ(Bytes(bytes.begin() + long(after), bytes.end()), (Bytes{1, 0, 0, 0, 'L'}));

    // The class reads it back through the registry entry for 300.
    TPzBGVClass cls(nullptr);
    auto *copy = new TWideItem;
    copy->BodySize = size;
    copy->Label = "L";
    cls.Items().Add(copy);
    TPzBGVClass back(nullptr);
    LoadClass(back, SavedClass(cls));
    ASSERT_EQ(back.Items().Count(), 1);
    auto *read = dynamic_cast<TWideItem *>(back.Items().Tags(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ReadBack, counting);
    EXPECT_EQ(read->Label, "L");
    // A loaded item must belong to the list that read it, not to the one it was saved from.
    EXPECT_EQ(read->Owner(), &back.Items());
  }
}

TEST(BGVClass, RoundTripOfEveryItemKind) {
  TPzBGVClass cls(nullptr);
  cls.SetWidth(16);
  cls.SetHeight(9);
  AddBitmap(cls, 7, 2, 1, {0x80FF0000, 0xFF00FF00});
  TPzBGVShape *shape = AddRect(cls, 1, 1, 2, 3, 4, 0xFF123456, -1, 99);
  // AddRect() has already made one contour, so this starts a second one. Its points include
  // negative values and ones beyond 16 bits, to show that full 32-bit coordinates survive.
  shape->Polygon().NewLine(); // only the last contour is stored
  for (auto [x, y] : {std::pair{-5, 70000}, {123456, -1}, {0, 0}})
    shape->Polygon().Add({x, y});
  AddPlace(cls, 200, 1);
  AddShowFrame(cls);

  TPzBGVClass back(nullptr);
  // If loading appended instead, the count below would be 5 rather than 4.
  back.Items().Add(new TPzBGVShowFrame); // loading starts afresh
  LoadClass(back, SavedClass(cls));
  EXPECT_EQ(back.State(), 1);
  EXPECT_EQ(back.Width(), 16);
  EXPECT_EQ(back.Height(), 9);
  ASSERT_EQ(back.Items().Count(), 4);
  auto *bitmap = dynamic_cast<TPzBGVBitmapItem *>(back.Items().Tags(0));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->ObjectID(), 7);
  ASSERT_EQ(bitmap->Bitmap().Width(), 2);
  EXPECT_EQ(bitmap->Bitmap().Pixel(0, 0), 0x80FF0000u);
  EXPECT_EQ(bitmap->Bitmap().Pixel(1, 0), 0xFF00FF00u);
  auto *readShape = dynamic_cast<TPzBGVShape *>(back.Items().Tags(1));
  ASSERT_NE(readShape, nullptr);
  EXPECT_EQ(readShape->ObjectID(), 1);
  EXPECT_EQ(readShape->FillColor(), 0xFF123456u);
  EXPECT_EQ(readShape->Alpha(), 99);
  ASSERT_EQ(readShape->Polygon().Contours().size(), 1u);
  EXPECT_EQ(readShape->Polygon().Contours()[0],
            (std::vector<TFixedPoint>{{-5, 70000}, {123456, -1}, {0, 0}}));
  auto *place = dynamic_cast<TPzBGVPlaceObject *>(back.Items().Tags(2));
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(place->Depth(), 200);
  EXPECT_EQ(place->SourceObjectID(), 1);
  EXPECT_NE(dynamic_cast<TPzBGVShowFrame *>(back.Items().Tags(3)), nullptr);
}

TEST(BGVItems, PropertiesAreReadAfterTheBody) {
  // A shape whose body says alpha 10 and fill -1 but whose properties say 200 and 7.
  Bytes record = {4, 22, 0, 10};
  // The 22 body bytes are the 14 fixed ones of a colour-filled shape plus a single 8-byte point at
  // (0, 0).
  Put32(record, 0xFFFFFFFF);
  Put32(record, 0xFF00FF00);
  Put32(record, 1);
  Put32(record, 0);
  Put32(record, 0);
  // The properties in their stored order: object ID, fill ID, colour, alpha. They are read last
  // and so replace what the body has set.
  for (uint32_t v : {5u, 7u, 0xFF0000FFu, 200u})
    Put32(record, v);
  Bytes stream = {1};
  for (int i = 0; i < 3; ++i)
    Put32(stream, 0);
  stream.push_back(1);
  stream.insert(stream.end(), record.begin(), record.end());
  TPzBGVClass cls(nullptr);
  LoadClass(cls, stream);
  ASSERT_EQ(cls.Items().Count(), 1);
  auto *shape = dynamic_cast<TPzBGVShape *>(cls.Items().Tags(0));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->ObjectID(), 5);
  EXPECT_EQ(shape->FillID(), 7);
  EXPECT_EQ(shape->FillColor(), 0xFF0000FFu);
  EXPECT_EQ(shape->Alpha(), 200);
}

TEST(BGVClass, UnknownTypesAreSkippedAndOtherVersionsLeaveItEmpty) {
  Bytes stream = {1};
  for (int i = 0; i < 3; ++i)
    Put32(stream, 0);
  stream.push_back(3);
  stream.insert(stream.end(), {1, 0});       // show frame
  stream.insert(stream.end(), {99, 3, 1, 2, 3}); // unregistered, 3 body bytes
  stream.insert(stream.end(), {1, 0});       // show frame
  TPzBGVClass cls(nullptr);
  LoadClass(cls, stream);
  // The length byte lets the reader step over the 3 unknown bytes and find the third record at the
  // right place.
  EXPECT_EQ(cls.Items().Count(), 2);

  // The same object is loaded again, so a count of 0 also shows that the two items from before
  // were dropped. The state still becomes 1, as after a successful load.
  stream[0] = 2;
  LoadClass(cls, stream);
  EXPECT_EQ(cls.Items().Count(), 0);
  EXPECT_EQ(cls.Width(), 0);
  EXPECT_EQ(cls.State(), 1);
}

TEST(BGVItems, ABitmapBodyOfAnotherFormatLeavesTheBitmapEmpty) {
  // The body is 1 + 4 + 4 = 9 bytes, and the image data inside starts with BM, the signature of a
  // Windows bitmap.
  Bytes body = {1};
  Put32(body, 4);
  body.insert(body.end(), {'B', 'M', 0, 0});
  Bytes stream = {1};
  for (int i = 0; i < 3; ++i)
    Put32(stream, 0);
  // One item, of type 2, with its body length.
  stream.insert(stream.end(), {1, 2, uint8_t(body.size())});
  stream.insert(stream.end(), body.begin(), body.end());
  // The property must still be read although the body gave no picture, so rejecting the image may
  // not disturb the stream position.
  Put32(stream, 7); // ObjectID
  TPzBGVClass cls(nullptr);
  LoadClass(cls, stream);
  ASSERT_EQ(cls.Items().Count(), 1);
  auto *bitmap = dynamic_cast<TPzBGVBitmapItem *>(cls.Items().Tags(0));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_TRUE(bitmap->Bitmap().Empty());
  EXPECT_EQ(bitmap->ObjectID(), 7);
}

TEST(BGVClass, TruncatedStreamsRaiseTheReadError) {
  TPzBGVClass cls(nullptr);
  AddRect(cls, 1, 0, 0, 2, 2);
  TWideItem *wide = new TWideItem;
  // A body of 600 bytes is stored compressed, so some of the cuts below fall inside packed data or
  // its length.
  wide->BodySize = 600;
  cls.Items().Add(wide);
  AddPlace(cls, 1, 1);
  const Bytes full = SavedClass(cls);
  // Each proper prefix from one byte up must fail, wherever it ends: in the header, a length, a
  // body or a property.
  for (size_t cut = 1; cut < full.size(); ++cut) {
    TPzBGVClass back(nullptr);
    EXPECT_THROW(LoadClass(back, Bytes(full.begin(), full.begin() + long(cut))), EReadError)
        << "cut at " << cut;
  }
  // A count far beyond the items present ends at the stream's end, too.
  Bytes claim = {1};
  for (int i = 0; i < 3; ++i)
    Put32(claim, 0);
  claim.push_back(255);
  Put32(claim, 0x7FFFFFFF);
  TPzBGVClass back(nullptr);
  EXPECT_THROW(LoadClass(back, claim), EReadError);
}

/// Something that holds an animation the way the project does.
class TAnimationHolder : public TComponent {
public:
  using TComponent::TComponent;
  // Listing Splash2 as an object property is what lets the reflection find the animation by name
  // in both directions.
  static const TPzClassInfo &StaticClassInfo() {
    static const TPzClassInfo info = PzClassInfo<TAnimationHolder, TComponent>(
        "TAnimationHolder", {PzObject<&TAnimationHolder::Splash2>("Splash2")});
    return info;
  }
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  TPzBGVClass &Splash2() { return *FSplash2; }

private:
  // Created with the holder as its owner, which is why no destructor deletes it here.
  TPzBGVClass *FSplash2 = new TPzBGVClass(this);
};

TEST(BGVClass, TravelsThroughTheReflectionAsCompressedData) {
  TAnimationHolder holder(nullptr);
  holder.Splash2().SetWidth(20);
  AddRect(holder.Splash2(), 1, 0, 0, 5, 5);
  AddPlace(holder.Splash2(), 0, 1);
  TPzProjectReflection r;
  TMemoryStream xml;
  r.SaveToStream(xml, holder);
  // The document is still available after saving, so the written tree can be inspected without
  // parsing the stream. Width has no element of its own because it travels inside the binary data.
  pugi::xml_node splash = r.Document().document_element().child("Splash2");
  ASSERT_TRUE(splash.child("Data"));
  EXPECT_FALSE(splash.child("Width")) << "only the Data child";

  TAnimationHolder back(nullptr);
  // Saving leaves the position at the end; without the rewind the reader would find nothing.
  xml.SetPosition(0);
  TPzProjectReflection reader;
  reader.LoadFromStream(xml, back);
  EXPECT_EQ(back.Splash2().Width(), 20);
  EXPECT_EQ(back.Splash2().Items().Count(), 2);
}

} // namespace
