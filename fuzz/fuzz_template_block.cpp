// Reading a piece-template block from any bytes; what reads back must write and read
// back the same. An input starting with 'Z' is the block's content, compressed here so
// that the reader behind the inflater is reached.
#include <cstdlib>

#include "uPzPieceworks.h"
#include "uPzStreamFunc.h"
#include "uPzStreams.h"
#include "uPzZLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TMemoryStream s;
  if (size > 0 && data[0] == 'Z') {
    const std::vector<uint8_t> packed = CompressBuffer(data + 1, size - 1);
    StreamFunc().WriteInteger(int32_t(packed.size()), s);
    s.WriteBuffer(packed.data(), int64_t(packed.size()));
    s.SetPosition(0);
  } else {
    s.Bytes().assign(data, data + size);
  }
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
