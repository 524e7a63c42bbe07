/*
 * Packs the preset and edge template lists into one length-prefixed zlib block and unpacks such a
 * block again. Both directions work through a memory stream: the writer fills one with the plain
 * bytes and compresses it whole, the reader inflates the whole block into one and parses that.
 * Nothing in the data names a field, so the two functions must handle the fields in the same order
 * and widths.
 */
#include "uPzTemplateBlock.h"

#include <algorithm>

#include "uPzStreamFunc.h"
#include "uPzStreams.h"
#include "uPzZLib.h"

namespace {

// Both share one byte: a vertical template of preset 3 is stored as 0x83.
constexpr uint8_t kVerticalFlag = 0x80;
constexpr uint8_t kPresetMask = 0x7F;
/// Width, height, two code lengths and the flags: the least a stored template takes.
constexpr int64_t kMinTemplateBytes = 7;

std::vector<uint8_t> ReadCodes(TStream &s) {
  const TPzStreamFunc &sf = StreamFunc();
  const uint16_t length = uint16_t(sf.ReadWord(s));
  if (!s.MayHold(length))
    throw EReadError();
  std::vector<uint8_t> codes(length);
  s.ReadBuffer(codes.data(), length);
  return codes;
}

void WriteCodes(TStream &s, const std::vector<uint8_t> &codes) {
  StreamFunc().WriteWord(uint16_t(codes.size()), s);
  s.WriteBuffer(codes.data(), int64_t(codes.size()));
}

} // namespace

void ReadTemplateBlock(TStream &stream, TPzPresets &presets, TPzPieceTemplates &templates) {
  const TPzStreamFunc &sf = StreamFunc();
  const int32_t length = sf.ReadInteger(stream);
  // The sign is tested before the cast to size_t below, which would turn a negative length into a
  // huge one.
  if (length < 0 || !stream.MayHold(length))
    throw EReadError();
  std::vector<uint8_t> packed(static_cast<size_t>(length));
  stream.ReadBuffer(packed.data(), length);
  std::vector<uint8_t> plain;
  try {
    plain = DecompressBuffer(packed.data(), packed.size());
  } catch (const EZLibError &) {
    throw EReadError();
  }
  TMemoryStream s(std::move(plain));

  TPzPresets newPresets(sf.ReadByte(s));
  for (TPzPreset &preset : newPresets) {
    preset.Width = sf.ReadByte(s);
    preset.Height = sf.ReadByte(s);
  }
  const uint16_t count = uint16_t(sf.ReadWord(s));
  TPzPieceTemplates newTemplates;
  // The stored count is only a claim, so the bytes left cap the reservation: with 70 left, a count
  // of 65535 reserves room for 10.
  newTemplates.reserve(size_t(std::min<int64_t>(count, s.Remaining() / kMinTemplateBytes)));
  for (uint16_t i = 0; i < count; ++i) {
    TPzPieceTemplate t;
    t.Width = sf.ReadByte(s);
    t.Height = sf.ReadByte(s);
    t.Codes[0] = ReadCodes(s);
    t.Codes[1] = ReadCodes(s);
    const uint8_t flags = sf.ReadByte(s);
    t.Vertical = (flags & kVerticalFlag) != 0;
    t.PresetNo = flags & kPresetMask;
    newTemplates.push_back(std::move(t));
  }
  presets = std::move(newPresets);
  templates = std::move(newTemplates);
}

void WriteTemplateBlock(TStream &stream, const TPzPresets &presets, const TPzPieceTemplates &templates) {
  if (presets.size() > 255)
    throw EWriteError("Too many piece presets");
  if (templates.size() > 65535)
    throw EWriteError("Too many edge templates");
  const TPzStreamFunc &sf = StreamFunc();
  TMemoryStream s;
  sf.WriteByte(uint8_t(presets.size()), s);
  for (const TPzPreset &preset : presets) {
    sf.WriteByte(preset.Width, s);
    sf.WriteByte(preset.Height, s);
  }
  sf.WriteWord(uint16_t(templates.size()), s);
  for (const TPzPieceTemplate &t : templates) {
    // Checked before the narrowing casts: a width of 256 would be stored as 0, and preset number
    // 128 would set the vertical flag. Throwing here leaves the target stream untouched, as
    // everything so far went to the memory stream.
    if (t.Width > 255 || t.Height > 255 || t.PresetNo > kPresetMask || t.Codes[0].size() > 65535 ||
        t.Codes[1].size() > 65535)
      throw EWriteError("Edge template does not fit the template block");
    sf.WriteByte(uint8_t(t.Width), s);
    sf.WriteByte(uint8_t(t.Height), s);
    WriteCodes(s, t.Codes[0]);
    WriteCodes(s, t.Codes[1]);
    sf.WriteByte(uint8_t((t.Vertical ? kVerticalFlag : 0) | t.PresetNo), s);
  }
  const std::vector<uint8_t> packed = CompressBuffer(s.Memory(), size_t(s.Size()));
  sf.WriteInteger(int32_t(packed.size()), stream);
  stream.WriteBuffer(packed.data(), int64_t(packed.size()));
}
