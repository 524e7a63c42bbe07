// Reading a skin stream from any bytes, then finding and drawing every item it holds.
#include "uPzSkinEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TPzGamesSkin skin;
  TMemoryStream s(std::vector<uint8_t>(data, data + size));
  try {
    // A caught error does not end the run: the loop below goes over whatever the collection holds
    // by then.
    skin.Bitmaps().LoadFromProjectStream(s);
  } catch (const EReadError &) {
  } catch (const EInvalidGraphic &) {
  }
  TBitmap32 target(64, 48);
  for (int i = 0; i < skin.Bitmaps().Count(); ++i) {
    const std::string name = skin.Bitmaps().Item(i)->SkinName;
    try {
      // The rectangle starts at -5 and reaches past the 64-pixel width, so drawing has to cope
      // with both side edges. Separate try blocks let DrawPart run even when DrawFrame throws.
      skin.DrawFrame(target, {-5, 3, 70, 40}, "@" + name);
    } catch (const ESourceRectError &) {
    } catch (const EListError &) {
    } catch (const EInvalidGraphic &) {
    }
    try {
      skin.DrawPart(target, {0, 0, 20, 20}, name, 0);
    } catch (const ESourceRectError &) {
    } catch (const EListError &) {
    } catch (const EInvalidGraphic &) {
    }
  }
  return 0;
}
