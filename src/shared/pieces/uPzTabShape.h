#pragma once

#include <cstdint>
#include <vector>

/// A point in the frame of one cut, in pixels: U runs along the cut from the cell's first
/// corner, V across it, positive on the side the knob points to when Side is +1.
struct TPzCutPoint {
  double U = 0;
  double V = 0;
};

/// A small seeded generator (SplitMix64): the template library must come out the same
/// for a seed on every platform and library, which the standard distributions do not
/// promise.
class TPzShapeRandom {
public:
  explicit TPzShapeRandom(uint64_t seed) : FState(seed) {}
  uint64_t Next();
  /// Uniform in [lo, hi).
  double Uniform(double lo, double hi);

private:
  uint64_t FState;
};

/// One classic tab: a round head on a narrow neck that flares into the cut line. All
/// lengths are fractions of the cut's length; index 0 is the half before the centre,
/// index 1 the half after it, so that no tab is a perfect mirror image.
struct TPzTabShape {
  double Center = 0.5;   ///< where the neck stands along the cut
  double Lean = 0;       ///< offset of the head's top from Center
  double Top = 0.28;     ///< height of the head's top above the cut line
  double Shoulder[2] = {0.15, 0.15};   ///< half-width where the neck leaves the cut line
  double Neck[2] = {0.07, 0.07};       ///< half-width at the narrowest point
  double NeckHeight[2] = {0.07, 0.07}; ///< height of the narrowest point
  double Head[2] = {0.12, 0.12};       ///< half-width at the widest point of the head
  double HeadHeight[2] = {0.16, 0.16}; ///< height of that widest point
  double Wave[2] = {0, 0}; ///< gentle sway of the straight parts, signed, at their middle
  int Side = 1;            ///< +1: the knob bulges toward positive V, -1 the other way

  /// Shrinks the knob about its foot by factor (widths and heights alike).
  void Scale(double factor);
};

/// A tab with seeded jitter of its position, size, neck and head; boldness 0 (large
/// pieces) to 1 (the smallest) widens the neck and head and lowers them.
TPzTabShape RandomTabShape(TPzShapeRandom &random, int side, double boldness);

/// The cut for a cell side of the given length in pixels, as a polyline from
/// U = -extension to U = length + extension: straight (V = 0) beyond the cell's corners and
/// for straightEnds pixels inside them, where the bevels of the neighbouring edges meet
/// it; cubic Bezier curves for the neck and head in between. No chord is longer than step.
std::vector<TPzCutPoint> TabPolyline(const TPzTabShape &shape, double length, double extension,
                                     double step, double straightEnds);
