#pragma once

#include <cstdint>
#include <span>

#include "uPzClasses.h"
#include "uPzStreams.h"

class TBitmap32;

/// A picture held as the bytes of a JPEG file.
class TSplash : public TPersistent {
public:
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  TMemoryStream &Data() { return FData; }
  /// True while no bytes are held.
  bool Empty() const { return FData.Bytes().empty(); }

  /// Takes a bitmap, encoded as JPEG with the default settings.
  void AssignBitmap(const TBitmap32 &bitmap);
  /// Takes the bytes of a JPEG file as they are.
  void AssignJpeg(std::span<const uint8_t> jpeg);
  /// Decodes the picture into bitmap; false, and bitmap untouched, when Empty. Raises
  /// EInvalidGraphic for bytes that do not decode.
  bool AssignToBitmap(TBitmap32 &bitmap) const;

private:
  TMemoryStream FData;
};
