#pragma once

#include <cstdint>
#include <vector>

#include "uPzColors.h"
#include "uPzGeometry.h"

class TBitmap32;

/// A part of a frame kept to be shown again: what lay under it before it was drawn and
/// what it looked like after, with a key of what was drawn. Shown again only when the
/// key is the same and what lies under it now is what lay under it then, so the pixels
/// are those a fresh drawing would give.
class TPzKeptFrame {
public:
  /// Copies the kept pixels of area into target when the key and what lies under them
  /// match; false (nothing copied) otherwise.
  bool Restore(TBitmap32 &target, const TRect &area, uint64_t key) const;
  /// Keeps the area of target as it is before drawing.
  void KeepUnder(const TBitmap32 &target, const TRect &area);
  /// Keeps the area of target as drawn, under key.
  void KeepOver(const TBitmap32 &target, const TRect &area, uint64_t key);
  /// Forgets the kept pixels and frees their memory.
  void Clear();
  bool Empty() const { return !FValid; }

private:
  std::vector<TColor32> FUnder, FOver;
  TRect FArea{0, 0, 0, 0};
  uint64_t FKey = 0;
  bool FValid = false;
};
