/*
 * Converts bitmaps and icon files to Qt images, gathering every icon entry that decodes into one
 * QIcon.
 */
#include "uPzQtIcon.h"

#include <cstring>

#include "uPzBitmap32.h"
#include "uPzIconCodec.h"

QImage ImageFromBitmap(const TBitmap32 &bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
  // Copied row by row, because each destination row is located by scanLine while the source rows
  // lie back to back.
  for (int y = 0; y < bitmap.Height(); ++y)
    std::memcpy(image.scanLine(y), bitmap.Bits() + size_t(y) * size_t(bitmap.Width()),
                size_t(bitmap.Width()) * sizeof(TColor32));
  return image;
}

QIcon IconFromIconFile(std::span<const uint8_t> bytes) {
  QIcon icon;
  if (bytes.empty())
    return icon;
  std::vector<TIconDirEntry> entries;
  try {
    entries = ReadIconDirectory(bytes);
  } catch (const std::exception &) {
    // An unreadable directory gives an empty icon, whereas a single entry that fails below is
    // skipped and the others are kept.
    return icon;
  }
  for (const TIconDirEntry &entry : entries) {
    QImage image;
    if (entry.Png) {
      image.loadFromData(bytes.data() + entry.ImageOffset, qsizetype(entry.BytesInRes), "PNG");
    } else {
      try {
        TBitmap32 bitmap;
        LoadIconImage(bytes, entry, bitmap);
        image = ImageFromBitmap(bitmap);
      } catch (const std::exception &) {
        continue;
      }
    }
    if (!image.isNull())
      icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}
