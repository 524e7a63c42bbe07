// Reading a piece-template block from any bytes; what reads back must write and read
// back the same.
#include <cstdlib>

#include "uPzPieceworks.h"
#include "uPzStreams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TMemoryStream s(std::vector<uint8_t>(data, data + size));
  TPzJigsawPieceCollection c;
  try {
    c.LoadFromStream(s);
  } catch (const EReadError &) {
    return 0;
  }
  TMemoryStream out;
  c.SaveToStream(out);
  out.SetPosition(0);
  TPzJigsawPieceCollection back;
  back.LoadFromStream(out);
  if (back.Presets != c.Presets || back.TemplateList() != c.TemplateList())
    std::abort();
  return 0;
}
