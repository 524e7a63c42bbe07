/*
 * Stores a bitmap as the body of a type 2 record and restores it, using a bitmap file image as the
 * payload. The base class adds the type number, the compression and the ObjectID property around
 * it.
 */
#include "uPzBGVBitmapItem.h"

#include <span>

#include "uPzBmpCodec.h"
#include "uPzStreamFunc.h"

const bool GBGVBitmapItemRegistered = RegisterBGVItem(2, TPzBGVBitmapItem::StaticClassInfo());

const TPzClassInfo &TPzBGVBitmapItem::StaticClassInfo() {
  using B = TPzBGVBitmapItem;
  static const TPzClassInfo info = PzClassInfo<B, TPzBGVBaseItem>(
      "TPzBGVBitmapItem", {PzInteger<&B::ObjectID, &B::SetObjectID>("ObjectID")});
  return info;
}

void TPzBGVBitmapItem::WriteBody(TStream &stream) const {
  const TPzStreamFunc &sf = StreamFunc();
  sf.WriteByte(0, stream);
  // An empty bitmap makes a body of just the format byte and a zero length.
  if (FBitmap.Empty()) {
    sf.WriteInteger(0, stream);
    return;
  }
  const std::vector<uint8_t> file = SaveBmp(FBitmap, 32);
  sf.WriteInteger(int32_t(file.size()), stream);
  stream.WriteBuffer(file.data(), int64_t(file.size()));
}

void TPzBGVBitmapItem::ReadBody(TStream &stream) {
  const TPzStreamFunc &sf = StreamFunc();
  // Another format leaves the current bitmap as it was.
  if (sf.ReadByte(stream) != 0)
    return;
  const int32_t length = sf.ReadInteger(stream);
  if (length < 0)
    throw EReadError();
  const std::string file = sf.ReadChars(stream, length);
  // Length 0 stands for an empty picture, so a bitmap held from before is dropped instead of being
  // decoded.
  if (file.empty()) {
    FBitmap.Delete();
    return;
  }
  LoadBmp(std::span(reinterpret_cast<const uint8_t *>(file.data()), file.size()), FBitmap);
}
