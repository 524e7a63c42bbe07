// Stripping the appended data of any bytes: only the stream read error may come out, and
// what is kept is a prefix of the file.
#include <algorithm>
#include <cstdlib>

#include "uPuzzleExecutable.h"
#include "uPzExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  std::vector<uint8_t> kept;
  try {
    kept = StripAppendedBytes(file);
  } catch (const EReadError &) {
    return 0;
  }
  if (kept.size() > size || !std::equal(kept.begin(), kept.end(), data))
    std::abort();
  return 0;
}
