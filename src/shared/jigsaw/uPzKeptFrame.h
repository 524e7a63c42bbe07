#pragma once

#include <cstdint>
#include <vector>

#include "uPzColors.h"
#include "uPzGeometry.h"
#include "uPzLargeBuffer.h"

class TBitmap32;

/// A part of a frame kept to be shown again: what lay under it before it was drawn and
/// what it looked like after, with a key of what was drawn. Shown again only when the
/// key is the same and what lies under it now is what lay under it then, so the pixels
/// are those a fresh drawing would give; parts of it can be drawn again and kept.
class TPzKeptFrame {
public:
  /// Whether the kept pixels are of area under key and what lies under them in target
  /// is what lay under them then.
  bool Matches(const TBitmap32 &target, const TRect &area, uint64_t key) const;
  /// Copies the kept pixels into target (after Matches).
  void Show(TBitmap32 &target) const;
  /// Puts back in target what lay under the rectangle r of the kept area, to draw it again.
  void Uncover(TBitmap32 &target, const TRect &r) const;
  /// Keeps the rectangle r of target as drawn again.
  void Update(const TBitmap32 &target, const TRect &r);
  /// Keeps the area of target as it is before drawing.
  void KeepUnder(const TBitmap32 &target, const TRect &area);
  /// Keeps the area of target as drawn, under key.
  void KeepOver(const TBitmap32 &target, const TRect &area, uint64_t key);
  /// Forgets the kept pixels and frees their memory.
  void Clear();
  bool Empty() const { return !FValid; }

private:
  TLargeVector<TColor32> FUnder, FOver;
  TRect FArea{0, 0, 0, 0};
  uint64_t FKey = 0;
  bool FValid = false;
};
