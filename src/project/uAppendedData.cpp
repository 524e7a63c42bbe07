/*
 * Finds the blocks behind an executable's image by reading trailers backwards from the end of the
 * file. ReadAppendedProject handles the extra-image trailer first, because the file position which
 * that step leaves is the input of ReadProjectBlock: both must run in this order on one stream,
 * with no seek in between.
 */
#include "uAppendedData.h"

#include "uProjectRecordIO.h"

namespace {

uint32_t ReadU32At(TStream &file, int64_t position) {
  file.SetPosition(position);
  return TRecordReader(file).U32();
}

void CopyBlock(TStream &file, int64_t position, uint32_t size, TMemoryStream &block) {
  file.SetPosition(position);
  TRecordReader(file).Block(size, block);
}

} // namespace

bool ReadExtraImageBlock(TStream &file, TMemoryStream &block, uint32_t &extraSize) {
  block.Clear();
  extraSize = 0;
  const int64_t size = file.Size();
  if (size < kExtraTrailerSize || ReadU32At(file, size - 4) != kExtraTrailerMagic) {
    file.Seek(0, TSeekOrigin::soEnd);
    return false;
  }
  const uint32_t e = ReadU32At(file, size - kExtraTrailerSize);
  // With a 1000-byte file and E = 200 the block starts at 1000 - 8 - 200 = 792. In 64 bits an
  // oversized E gives a negative start, which raises, and not a wrapped one.
  const int64_t start = size - kExtraTrailerSize - int64_t(e);
  if (start < 0)
    throw EReadError();
  CopyBlock(file, start, e, block);
  file.SetPosition(start);
  extraSize = e;
  return true;
}

bool ReadProjectBlock(TStream &file, TMemoryStream &block, uint32_t extraSize,
                      TAppendedData *found) {
  block.Clear();
  // Without an extra-image block the position is the end of the file, so counting back
  // from the position covers both layouts; an empty extra-image block (E = 0) too.
  (void)extraSize;
  const int64_t trailerEnd = file.Position();
  if (trailerEnd < kMainTrailerSize || ReadU32At(file, trailerEnd - 4) != kMainTrailerMagic)
    return false;
  const uint32_t offset = ReadU32At(file, trailerEnd - 8);
  const uint32_t size = ReadU32At(file, trailerEnd - 12);
  // Widened before adding, since two u32 values near the limit would wrap to a small sum and pass.
  if (int64_t(offset) + int64_t(size) > file.Size())
    throw EReadError();
  CopyBlock(file, offset, size, block);
  block.SetPosition(0);
  if (found) {
    found->Found = true;
    found->ProjectOffset = offset;
    found->ProjectSize = size;
  }
  return true;
}

bool ReadAppendedProject(const std::string &fileName, TMemoryStream &projectBlock,
                         TMemoryStream &extraBlock, TAppendedData *found) {
  projectBlock.Clear();
  extraBlock.Clear();
  TFileStream file(fileName, fmOpenRead);
  TAppendedData data;
  uint32_t extraSize = 0;
  data.ExtraPresent = ReadExtraImageBlock(file, extraBlock, extraSize);
  data.ExtraSize = extraSize;
  data.Found = ReadProjectBlock(file, projectBlock, extraSize, &data);
  if (found)
    *found = data;
  return data.Found;
}
