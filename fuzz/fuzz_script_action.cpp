// Reading the four script and action formats from any bytes; the first byte picks the
// format. What reads without an error must write and read back to the same bytes.
#include <cstdlib>

#include "uScriptActionGroup.h"

namespace {
template <class T> std::vector<uint8_t> Saved(const T &object) {
  TMemoryStream s;
  object.SaveToStream(s);
  return s.Bytes();
}

template <class T> void RoundTrip(T &loaded, T &fresh) {
  const std::vector<uint8_t> first = Saved(loaded);
  TMemoryStream s(first);
  fresh.LoadFromStream(s);
  if (Saved(fresh) != first)
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  TMemoryStream s(std::vector<uint8_t>(data + 1, data + size));
  try {
    switch (data[0] % 4) {
    case 0: {
      TScriptParameter p, q;
      p.LoadFromStream(s);
      RoundTrip(p, q);
      break;
    }
    case 1: {
      TScriptItem a(nullptr), b(nullptr);
      a.LoadFromStream(s);
      RoundTrip(a, b);
      break;
    }
    case 2: {
      TActionItem a(nullptr), b(nullptr);
      a.LoadFromStream(s);
      RoundTrip(a, b);
      break;
    }
    case 3: {
      TActionGroup a(nullptr), b(nullptr);
      a.LoadFromStream(s);
      RoundTrip(a, b);
      break;
    }
    }
  } catch (const EReadError &) {
  } catch (const EScriptParamErr &) {
  } catch (const EScriptItemErr &) {
  } catch (const EActionItemErr &) {
  }
  return 0;
}
