#pragma once

#include <span>

#include "uPzBitmap32.h"
#include "uPzTemplateBlock.h"

class TPzJigsawPieceCollection;

/// The presets and templates a project needs for its pictures.
struct TPzTemplateSubset {
  TPzPresets Presets;
  TPzPieceTemplates Templates;
};

/// Fits every picture size at levels 0 to 5 with the library's presets and keeps the
/// chosen presets in order of first use (a cell size already kept is not kept again),
/// renumbered from 0, with the library's templates of each kept preset renumbered alike.
/// Raises EPieceGeneratorError when a picture cannot be fitted at some level.
TPzTemplateSubset SelectTemplateSubset(const TPzJigsawPieceCollection &library,
                                       std::span<const TSize> pictureSizes);
