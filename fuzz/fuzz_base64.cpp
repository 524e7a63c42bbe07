// Base64 decoding of any text, and the round trip of what it decoded.
#include <cstdlib>
#include <string_view>

#include "uPzStreamFunc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const TPzStreamFunc &sf = StreamFunc();
  TMemoryStream decoded;
  const bool ok = sf.Base64ToStream(std::string_view(reinterpret_cast<const char *>(data), size), decoded);
  if (decoded.Size() > int64_t(size))
    std::abort(); // never more bytes than characters
  const std::string again = sf.StreamToBase64(decoded);
  TMemoryStream back;
  if (!sf.Base64ToStream(again, back) || back.Bytes() != decoded.Bytes())
    std::abort();
  (void)ok;
  return 0;
}
