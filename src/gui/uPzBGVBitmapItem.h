#pragma once

#include <cstdint>

#include "uPzBGVBaseItem.h"
#include "uPzBitmap32.h"

/// Type 2: a bitmap that shapes use as their fill pattern.
class TPzBGVBitmapItem : public TPzBGVBaseItem {
public:
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  int32_t GetTypeID() const override { return 2; }

  TBitmap32 &Bitmap() { return FBitmap; }
  const TBitmap32 &Bitmap() const { return FBitmap; }

protected:
  /// Format byte 0, then the length and bytes of a 32-bit bitmap file (length 0 for an
  /// empty bitmap).
  void WriteBody(TStream &stream) const override;
  /// Loads the picture only when the format byte is 0.
  void ReadBody(TStream &stream) override;

private:
  TBitmap32 FBitmap;
};

extern const bool GBGVBitmapItemRegistered;
