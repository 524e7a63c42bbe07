#pragma once

#include <cstdint>

#include "uPzTabShape.h"
#include "uPzTemplateBlock.h"

/// Templates made for every preset and direction.
constexpr int kTemplatesPerDirection = 8;

/// The cell sizes of the standard library, largest first: with this order the grid
/// search takes the smallest cell that still fits a level's piece count.
TPzPresets StandardPresets();

/// The depth (even) a template needs for a cut across a cell side of `length` pixels, or
/// 0 when the tab does not fit: its knob must keep to the side's quarter of the cell (the
/// triangle up to the 45-degree lines through the corners), leave room for the opposite
/// side's knob, and keep its bevel inside the template.
int TabTemplateDepth(const std::vector<TPzCutPoint> &cut, int length, int perpendicular, double bevelReach);

/// One edge template of a preset: a cut across a cell side with the tab shape, sized as
/// wide as the side and about three quarters of the cell deep (deeper when the knob and
/// its bevel need it). Returns false when the tab does not fit.
bool MakeTabTemplate(const TPzTabShape &shape, const TPzPreset &preset, int presetNo, bool vertical,
                     TPzPieceTemplate &result);

/// The standard library for a seed: StandardPresets and, for each preset, first its
/// horizontal then its vertical templates, each direction with knobs to either side in
/// turn and no two drawings alike. The same seed gives the same library.
void GenerateTemplateLibrary(uint64_t seed, TPzPresets &presets, TPzPieceTemplates &templates);
