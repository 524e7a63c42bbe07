#pragma once

#include "uPzColors.h"

/// Turns a w x h image by quarters (0 to 3) clockwise into dst, which is h x w for odd
/// quarters. One quarter maps (x, y) to (h - 1 - y, x); two to (w - 1 - x, h - 1 - y);
/// three to (y, w - 1 - x). src and dst must not overlap.
void TurnQuarters(const TColor32 *src, int w, int h, int quarters, TColor32 *dst);
