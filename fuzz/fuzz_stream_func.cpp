// Reading strings, embedded streams and integers from any bytes.
#include "uPzStreamFunc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const TPzStreamFunc &sf = StreamFunc();
  TMemoryStream s(std::vector<uint8_t>(data, data + size));
  try {
    while (s.Remaining() > 0) {
      // Each round takes at least this selector byte, so the loop ends. A byte of 9, for example,
      // gives 9 % 5 = 4: the next byte is then a length from 0 to 255 for ReadChars.
      switch (sf.ReadByte(s) % 5) {
      case 0: sf.ReadString(s); break;
      case 1: {
        TMemoryStream target;
        sf.ReadStream(target, s);
        break;
      }
      case 2: sf.ReadWord(s); break;
      case 3: sf.ReadInteger(s); break;
      case 4: sf.ReadChars(s, sf.ReadByte(s)); break;
      }
    }
  } catch (const EReadError &) {
  }
  return 0;
}
