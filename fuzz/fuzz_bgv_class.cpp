// Reading an animation class stream from any bytes, playing it into a small bitmap and
// checking that what was read writes the same bytes twice.
#include <cstdlib>

#include "uPzBGVClass.h"
#include "uPzBGVPlayer.h"
#include "uPzBitmap32.h"
#include "uPzZLib.h"

namespace {
std::vector<uint8_t> Saved(TPzBGVClass &c) {
  TMemoryStream s;
  c.SaveToStream(s);
  return s.Bytes();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TPzBGVClass cls(nullptr);
  TMemoryStream s(std::vector<uint8_t>(data, data + size));
  try {
    cls.LoadFromStream(s);
  } catch (const EReadError &) {
  } catch (const EZLibError &) {
  } catch (const EInvalidGraphic &) {
  }

  // Only pictures of a modest size are played here; the size itself is the platform's
  // bitmap limit, tested elsewhere.
  if (int64_t(cls.Width()) * cls.Height() <= 64 * 64) {
    TBitmap32 target;
    TPzBGVPlayer player(&target);
    player.SetClass(&cls);
    player.Play();
  }

  const std::vector<uint8_t> first = Saved(cls);
  TPzBGVClass again(nullptr);
  TMemoryStream s2(first);
  again.LoadFromStream(s2);
  if (Saved(again) != first)
    std::abort();
  return 0;
}
