// Walking the resource tree of any bytes taken as a PE image and putting an icon into it:
// only the icon errors and the stream read error may come out, and a replacement changes
// nothing but bytes inside the image.
#include <cstdlib>

#include "uPzBitmap32.h"
#include "uPzExeIcon.h"
#include "uPzIconCodec.h"

namespace {
/// An icon with images of 48 bytes (1 x 1) and 4264 bytes (32 x 32), the sizes a walk may
/// be asked for.
std::vector<uint8_t> TestIcon() {
  TBitmap32 small(1, 1), large(32, 32);
  small.Clear(0xFF112233);
  large.Clear(0xFF445566);
  std::vector<uint8_t> a = SaveIcon(small), b = SaveIcon(large);
  // Two single-image icons joined into one file of two entries.
  const uint32_t sizeA = uint32_t(a.size() - 22), sizeB = uint32_t(b.size() - 22);
  std::vector<uint8_t> icon = {0, 0, 1, 0, 2, 0};
  icon.insert(icon.end(), a.begin() + 6, a.begin() + 22);
  icon.insert(icon.end(), b.begin() + 6, b.begin() + 22);
  const auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      icon[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put(6 + 12, 38);
  put(22 + 12, 38 + sizeA);
  icon.insert(icon.end(), a.begin() + 22, a.end());
  icon.insert(icon.end(), b.begin() + 22, b.end());
  (void)sizeB;
  return icon;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::vector<uint8_t> icon = TestIcon();
  for (uint32_t number : {1u, 0u}) {
    TMemoryStream file(std::vector<uint8_t>(data, data + size));
    try {
      ReplaceExeIconImage(file, icon, number, "fuzz.exe");
    } catch (const EExeIconError &) {
      continue;
    } catch (const EReadError &) {
      continue;
    }
    if (file.Bytes().size() != size)
      std::abort(); // the image keeps its size
  }
  return 0;
}
