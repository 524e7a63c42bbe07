#pragma once

#include <cstdint>
#include <string_view>

/// Sound formats of the engine, as the project's format table stores them (codes 0..4).
enum TPzSoundFormat : uint8_t { pzsfUnknown, pzsfWAV, pzsfMIDI, pzsfWMA, pzsfMP3 };

/// Sound formats of the media player; the last two are in the other order.
enum TSoundFormat : uint8_t { sfUnknown, sfWAV, sfMIDI, sfMP3, sfWMA };

/// One row of the format table.
struct TPzSoundFormatInfo {
  TPzSoundFormat EngineFormat;
  TSoundFormat PlayerFormat;
  /// The extension of the temporary file, with its dot; empty for pzsfUnknown.
  std::string_view Extension;
};

/// The row of an engine format.
const TPzSoundFormatInfo &PzSoundFormatInfo(TPzSoundFormat format);
/// The engine format of a stored code; codes above 4 are pzsfUnknown.
TPzSoundFormat PzSoundFormatOfCode(uint8_t code);
inline TSoundFormat PzPlayerFormat(TPzSoundFormat format) {
  return PzSoundFormatInfo(format).PlayerFormat;
}
inline std::string_view PzSoundExtension(TPzSoundFormat format) {
  return PzSoundFormatInfo(format).Extension;
}
