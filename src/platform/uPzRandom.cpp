#include "uPzRandom.h"

#include <chrono>
#include <random>

namespace {
std::mt19937 &Generator() {
  static std::mt19937 generator(
      uint32_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return generator;
}
} // namespace

void Randomize() {
  Generator().seed(uint32_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

void RandSeed(uint32_t seed) { Generator().seed(seed); }

int32_t Random(int32_t n) {
  if (n <= 0)
    return 0;
  // Scale a 32-bit draw into the range: uniform and the same on every platform.
  return int32_t((uint64_t(Generator()()) * uint64_t(n)) >> 32);
}

double RandomFloat() { return double(Generator()()) / 4294967296.0; }
