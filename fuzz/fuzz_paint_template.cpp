// Painting template drawings made of any code bytes at any place of a small image.
#include "uPzBitmap32.h"
#include "uPzPieceTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 8)
    return 0;
  TPzPieceTemplate t;
  t.Width = data[0];
  t.Height = data[1];
  const int destW = data[2] % 80, destH = data[3] % 80;
  const int x0 = int(int8_t(data[4])), y0 = int(int8_t(data[5]));
  const int side = data[6] & 3;
  const bool outline = (data[6] & 4) != 0;
  const uint8_t shade = data[7] % 16;
  t.Codes[0].assign(data + 8, data + size);
  t.Codes[1] = t.Codes[0];
  TBitmap32 dest(destW, destH);
  dest.Clear(0xFF808080u);
  t.PaintTemplate(dest, x0, y0, side, outline, clRed, shade);
  return 0;
}
