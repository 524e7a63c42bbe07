#pragma once

#include <cstdint>
#include <vector>

#include "uPzGeometry.h"

/// Where a piece lying still was drawn in a frame: its number, the table rectangle of
/// its sprite, its rotation and its pass (lying still, marked).
struct TStillPlace {
  uint32_t Id = 0;
  TRect Rect;
  uint8_t Rotation = 0;
  uint8_t Pass = 0;
};

/// The still pieces of the last kept frame, back to front, and where a new frame of them
/// differs: a frame kept of 10,000 pieces is mended where a few of them changed instead
/// of being drawn again whole.
class TPzStillChanges {
public:
  /// The table rectangles (at most kMaxRects, overlapping ones joined) where now, the
  /// pieces of a new frame back to front, shows something else than the frame recorded:
  /// the old and the new place of a piece that moved, turned or changed pass, of one that
  /// came or went, and of one that now lies in front of a piece it lay behind. Records now.
  const std::vector<TRect> &Compare(const std::vector<TStillPlace> &now);
  /// Records now as the frame's pieces without comparing.
  void Record(const std::vector<TStillPlace> &now);
  /// Forgets the recorded pieces.
  void Clear();

  static constexpr size_t kMaxRects = 8;

private:
  void Add(const TRect &r);

  std::vector<TStillPlace> FLast;
  /// Per piece number: its position in FLast plus one, 0 when it is not there.
  std::vector<uint32_t> FPosition;
  /// Per piece number: the comparison that last met it in the new frame.
  std::vector<uint32_t> FMet;
  uint32_t FStamp = 0;
  std::vector<TRect> FDirty;
};
