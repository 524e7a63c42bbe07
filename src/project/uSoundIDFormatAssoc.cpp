/*
 * Keeps a list of sound IDs with format codes and converts it to and from a stream of tagged
 * records. Loading replaces the list; duplicate IDs stay in it, and lookups take the first.
 */
#include "uSoundIDFormatAssoc.h"

#include "uProjectRecordIO.h"

namespace {
constexpr uint32_t kEntryTag = 44449;
constexpr uint32_t kEndTag = 44448;
constexpr uint32_t kEntrySize = 8;
} // namespace

uint8_t TSoundIDFormatAssoc::FormatOf(uint32_t soundID) const {
  for (const TEntry &e : FItems)
    if (e.SoundID == soundID)
      return e.Format;
  return 0;
}

void TSoundIDFormatAssoc::LoadFromStream(TStream &stream) {
  TRecordReader r(stream);
  Clear();
  while (r.Remaining() > 0) {
    const uint32_t tag = r.U32();
    const uint32_t n = r.U32();
    if (tag == kEndTag)
      break;
    if (tag != kEntryTag) {
      // Stepping over the n bytes puts the reader on the next tag.
      r.Skip(n);
      continue;
    }
    // An entry of another size gives what its bytes hold; a surplus is passed over.
    const TFixedFields f = r.Fixed(n, kEntrySize);
    TEntry e;
    e.SoundID = f.U32(0);
    e.Format = f.U8(4);
    FItems.push_back(e);
  }
}

void TSoundIDFormatAssoc::SaveToStream(TStream &stream) const {
  TRecordWriter w(stream);
  for (const TEntry &e : FItems) {
    w.U32(kEntryTag);
    w.U32(kEntrySize);
    w.U32(e.SoundID);
    w.U8(e.Format);
    // ID, format and fill make 4 + 1 + 3 = 8 bytes, the kEntrySize written before them.
    w.Zeros(3);
  }
  w.U32(kEndTag);
  w.U32(0);
}
