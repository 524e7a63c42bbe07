#pragma once

#include <cstdint>

// The game's uniform random numbers. The generator is seeded from the clock when the
// program starts; tests seed it with RandSeed to repeat a run.

/// Seeds the generator from the clock.
void Randomize();
/// Seeds the generator with a fixed value.
void RandSeed(uint32_t seed);
/// A uniform integer 0..n-1; 0 when n <= 0.
int32_t Random(int32_t n);
/// A uniform real in [0, 1).
double RandomFloat();
