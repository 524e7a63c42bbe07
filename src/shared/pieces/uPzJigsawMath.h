#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>

/// Rounds to the nearest integer, halves to the even neighbour, in extended precision
/// (the precision the stored sizes were always computed in).
inline int64_t RoundHalfEven(long double value) {
  return static_cast<int64_t>(std::nearbyintl(value));
}

/// One step of an automatic move: value goes step pixels toward target, or onto it when
/// it is that near.
inline int StepToward(int value, int target, int step) {
  if (target < value - step)
    return value - step;
  if (target > value + step)
    return value + step;
  return target;
}
