// Loading a saved game from any bytes; a file that loads saves again.
#include <cstdlib>

#include "uLoadSave.h"
#include "uPzStreams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TMemoryStream s(std::vector<uint8_t>(data, data + size));
  TJigsawFile f;
  try {
    f.LoadFromStream(s);
  } catch (const EJigsawFileError &) {
    return 0;
  }
  if (f.Records.size() != size_t(int64_t(f.Columns) * f.Rows))
    std::abort();
  if (f.Columns > 65536 || f.Rows > 65536) // an empty grid of one huge dimension
    return 0;
  TPieces grid(static_cast<size_t>(f.Rows), std::vector<TPiece>(static_cast<size_t>(f.Columns)));
  f.SetPieces(&grid);
  TMemoryStream out;
  f.SaveToStream(out);
  return 0;
}
