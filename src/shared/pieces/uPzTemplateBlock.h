#pragma once

#include <cstdint>
#include <vector>

#include "uPzPieceTemplate.h"

class TStream;

/// A piece cell size in pixels; an entry with a zero byte is never chosen.
struct TPzPreset {
  uint8_t Width = 0;
  uint8_t Height = 0;
  friend bool operator==(const TPzPreset &, const TPzPreset &) = default;
};

using TPzPresets = std::vector<TPzPreset>;
using TPzPieceTemplates = std::vector<TPzPieceTemplate>;

/// Reads one template block (a 32-bit length and that many bytes of zlib data holding the
/// presets and the templates) at the stream's position. Raises EReadError for a short,
/// damaged or inconsistent block; the lists are replaced only after a complete read.
void ReadTemplateBlock(TStream &stream, TPzPresets &presets, TPzPieceTemplates &templates);

/// Writes the lists as one template block at the stream's position. Raises EWriteError
/// when they do not fit the format (more than 255 presets or 65535 templates, a size above
/// 255, a drawing longer than 65535 bytes, a preset number above 127).
void WriteTemplateBlock(TStream &stream, const TPzPresets &presets, const TPzPieceTemplates &templates);
