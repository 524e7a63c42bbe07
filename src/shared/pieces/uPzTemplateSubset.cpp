/*
 * Gathers the presets that the grid choices for the pictures select at levels 0 to 5, then copies
 * their templates, numbered to match the new list.
 */
#include "uPzTemplateSubset.h"

#include <algorithm>

#include "uPzPieceworks.h"

TPzTemplateSubset SelectTemplateSubset(const TPzJigsawPieceCollection &library,
                                       std::span<const TSize> pictureSizes) {
  TPzTemplateSubset subset;
  std::vector<int32_t> sourceIndex; // library preset index of each kept preset
  for (const TSize &size : pictureSizes)
    for (uint8_t level = 0; level <= 5; ++level) {
      const TPzGridChoice choice = library.ChooseGrid(size.cx, size.cy, level);
      if (choice.PresetIndex < 0)
        continue;
      const TPzPreset &preset = library.Presets[size_t(choice.PresetIndex)];
      if (std::find(subset.Presets.begin(), subset.Presets.end(), preset) != subset.Presets.end())
        continue;
      subset.Presets.push_back(preset);
      sourceIndex.push_back(choice.PresetIndex);
    }
  // Presets[k] and sourceIndex[k] describe the same preset, so k is its new number: if library
  // presets 4 and 1 were kept, templates numbered 4 become 0.
  for (size_t k = 0; k < sourceIndex.size(); ++k)
    for (const TPzPieceTemplate &t : library.TemplateList())
      if (t.PresetNo == sourceIndex[k]) {
        subset.Templates.push_back(t);
        subset.Templates.back().PresetNo = uint8_t(k);
      }
  return subset;
}
