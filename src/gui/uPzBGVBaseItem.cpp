/*
 * Reads and writes one tagged record and keeps the registry that turns type numbers into classes.
 * Saving writes the type number, but loading starts after it, because the caller has to read that
 * number first to choose the class to create. Descendants supply the body through WriteBody and
 * ReadBody, while published integer and string properties are handled here from the class info.
 * Both directions walk the same property list, so its order is part of the stream format.
 */
#include "uPzBGVBaseItem.h"

#include <memory>
#include <vector>

#include "uPzStreamFunc.h"
#include "uPzZLib.h"

namespace {
// The comma expression turns the call into a value, so registration can run as a static
// initialiser.
const bool kRegistered = (RegisterClass(TPzBGVBaseItem::StaticClassInfo()), true);
}

const TPzClassInfo &TPzBGVBaseItem::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzBGVBaseItem, TPersistent>("TPzBGVBaseItem");
  return info;
}

void TPzBGVBaseItem::SaveToStream(TStream &stream) const {
  const TPzStreamFunc &sf = StreamFunc();
  const int32_t type = GetTypeID();
  // Byte 255 marks the long form, so type 3 is the single byte 3, while type 300 is 255 followed
  // by the word 300. Type 255 itself also needs the long form.
  if (type >= 0 && type < 255) {
    sf.WriteByte(uint8_t(type), stream);
  } else {
    sf.WriteByte(255, stream);
    sf.WriteWord(uint16_t(type), stream);
  }

  // The body is buffered first because its length has to precede it in the stream.
  TMemoryStream body;
  WriteBody(body);
  // A body of 254 bytes is stored plain after the byte 254. One of 255 bytes gets the marker 255,
  // its compressed size as an integer and the compressed bytes.
  if (body.Size() < kCompressFrom) {
    sf.WriteByte(uint8_t(body.Size()), stream);
    stream.WriteBuffer(body.Memory(), body.Size());
  } else {
    const std::vector<uint8_t> packed = CompressBuffer(body.Memory(), size_t(body.Size()));
    sf.WriteByte(255, stream);
    sf.WriteInteger(int32_t(packed.size()), stream);
    stream.WriteBuffer(packed.data(), int64_t(packed.size()));
  }

  // The property getters take a non-const object, hence the cast.
  auto &self = const_cast<TPzBGVBaseItem &>(*this);
  for (const TPzPropInfo *prop : ClassInfo().PropList()) {
    if (prop->Kind == TPzPropKind::pkInteger)
      sf.WriteInteger(prop->GetOrd(self), stream);
    else if (prop->Kind == TPzPropKind::pkString)
      sf.WriteString(prop->GetStr(self), stream);
  }
}

void TPzBGVBaseItem::LoadFromStream(TStream &stream) {
  const TPzStreamFunc &sf = StreamFunc();
  const uint8_t length = sf.ReadByte(stream);
  TMemoryStream body;
  if (length < 255) {
    const std::string bytes = sf.ReadChars(stream, length);
    body.Bytes().assign(bytes.begin(), bytes.end());
  } else {
    const int32_t packedLength = sf.ReadInteger(stream);
    if (packedLength < 0)
      throw EReadError();
    const std::string packed = sf.ReadChars(stream, packedLength);
    body.Bytes() = DecompressBuffer(reinterpret_cast<const uint8_t *>(packed.data()), packed.size());
  }
  // ReadBody gets a stream of its own, so a body that is not read to its end does not shift the
  // properties that follow.
  body.SetPosition(0);
  ReadBody(body);

  for (const TPzPropInfo *prop : ClassInfo().PropList()) {
    if (prop->Kind == TPzPropKind::pkInteger) {
      // The value is read even when there is no setter, which keeps the next property aligned.
      const int32_t value = sf.ReadInteger(stream);
      if (prop->SetOrd)
        prop->SetOrd(*this, value);
    } else if (prop->Kind == TPzPropKind::pkString) {
      const std::string value = sf.ReadString(stream);
      if (prop->SetStr)
        prop->SetStr(*this, value);
    }
  }
}

const TPzClassInfo &TPzRegisteredBGVItem::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzRegisteredBGVItem, TCollectionItem>("TPzRegisteredBGVItem");
  return info;
}

const TPzClassInfo *TPzRegisteredControlCollection::FindItemClass(int32_t typeID) const {
  // Searching from the end lets a later registration replace an earlier one with the same number.
  for (int i = Count() - 1; i >= 0; --i) {
    const auto *entry = static_cast<const TPzRegisteredBGVItem *>(Items(i));
    if (entry->TypeID == typeID)
      return entry->ItemClass;
  }
  return nullptr;
}

TPzRegisteredControlCollection &BGVItemRegistry() {
  // Built on first use, so static initialisers in other units can register in whatever order they
  // run.
  static TPzRegisteredControlCollection registry;
  return registry;
}

bool RegisterBGVItem(int32_t typeID, const TPzClassInfo &itemClass) {
  auto *entry = static_cast<TPzRegisteredBGVItem *>(BGVItemRegistry().Add());
  entry->TypeID = typeID;
  // Only the address is kept, so the class info must outlive the registry's use of it.
  entry->ItemClass = &itemClass;
  RegisterClass(itemClass);
  return true;
}
