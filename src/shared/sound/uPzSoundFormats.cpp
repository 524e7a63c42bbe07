/*
 * Ties engine sound formats to player formats and file extensions, and turns unknown codes into
 * pzsfUnknown.
 */
#include "uPzSoundFormats.h"

namespace {
// Indexed by the engine format.
constexpr TPzSoundFormatInfo kFormats[] = {
    {pzsfUnknown, sfUnknown, ""},
    {pzsfWAV, sfWAV, ".wav"},
    {pzsfMIDI, sfMIDI, ".mid"},
    {pzsfWMA, sfWMA, ".wma"},
    {pzsfMP3, sfMP3, ".mp3"},
};
} // namespace

const TPzSoundFormatInfo &PzSoundFormatInfo(TPzSoundFormat format) {
  // The range check keeps a bad value inside the table: 9 reads row 0.
  return kFormats[PzSoundFormatOfCode(format)];
}

TPzSoundFormat PzSoundFormatOfCode(uint8_t code) {
  return code <= pzsfMP3 ? static_cast<TPzSoundFormat>(code) : pzsfUnknown;
}
