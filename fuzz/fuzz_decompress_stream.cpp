// Inflating any bytes: the buffer form through DecompressStream, and the stream class
// with its seeks.
#include <cstdlib>

#include "uPzStreamFunc.h"
#include "uPzZLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TMemoryStream source(std::vector<uint8_t>(data, data + size));
  TMemoryStream target;
  StreamFunc().DecompressStream(source, target);
  if (target.Position() != 0)
    std::abort();

  source.SetPosition(0);
  try {
    TZDecompressionStream z(source);
    uint8_t buffer[1000];
    z.Read(buffer, sizeof buffer);
    z.Seek(3000, TSeekOrigin::soCurrent);
    z.Seek(0, TSeekOrigin::soBeginning);
    const int64_t end = z.Seek(0, TSeekOrigin::soEnd);
    if (end != int64_t(target.Size()) && target.Size() != 0)
      std::abort(); // both readers agree on a stream that inflates cleanly
  } catch (const EZLibError &) {
  }
  return 0;
}
