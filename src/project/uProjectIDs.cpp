/*
 * Draws random values until the caller's test accepts one as ID.
 */
#include "uProjectIDs.h"

#include "uPzRandom.h"

uint32_t DrawNewID(const std::function<bool(uint32_t)> &acceptable) {
  for (;;) {
    const uint32_t id = uint32_t(Random(2147483647));
    if (acceptable(id))
      return id;
  }
}
