/*
 * Builds a standalone puzzle by adding blocks to the end of a game executable, and finds such
 * blocks again from the end of the file. WritePuzzleExecutable gathers the pictures in an
 * extra-image block, closes it with a trailer and passes it to AppendProjectToExecutable, which
 * cuts old blocks off the source, adds the project with the main trailer and writes the result.
 * The icon is replaced last, in the written file. Each trailer ends in its magic, so the search
 * runs backwards, through the extra block to the main trailer.
 */
#include "uPuzzleExecutable.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "uAppendedData.h"
#include "uJigsawProject.h"
#include "uProjectRecordIO.h"
#include "uPzBmpCodec.h"
#include "uPzExeIcon.h"
#include "uPzJpegCodec.h"
#include "uPzRandom.h"

namespace {

/// The u32 at pos; EReadError when it does not lie wholly inside the file.
uint32_t U32At(std::span<const uint8_t> file, int64_t pos) {
  if (pos < 0 || pos + 4 > int64_t(file.size()))
    throw EReadError();
  const uint8_t *p = file.data() + pos;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string LowerExtension(const std::string &fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  // A dot in a directory name does not count: "pics.old/cat" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return "";
  std::string ext = fileName.substr(dot);
  // The parameter is unsigned char because tolower is undefined for negative char values.
  std::ranges::transform(ext, ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

/// A playable ID that neither the project nor taken holds.
uint32_t FreshPlayableID(const TJigsawProject2 &project, const std::unordered_set<uint32_t> &taken) {
  std::unordered_set<uint32_t> used = taken;
  for (const auto &p : project.Pictures)
    used.insert(p->ID);
  // Without this check the loop below would never end once the whole range from 1 to 65535 is in
  // use.
  if (std::ranges::count_if(used, IsPlayableID) >= 65535)
    throw EExecDataError("No free picture ID");
  for (;;) {
    const uint32_t id = uint32_t(1 + Random(65535));
    if (!used.contains(id))
      return id;
  }
}

/// Whether a file begins a PE image, from its DOS header and PE signature only.
bool IsPEFile(const std::string &fileName) {
  TFileStream file(fileName, fmOpenRead);
  std::vector<uint8_t> head(64);
  if (file.Read(head.data(), 64) != 64 || head[0] != 'M' || head[1] != 'Z')
    return false;
  uint8_t signature[4];
  file.SetPosition(U32At(head, 60));
  return file.Read(signature, 4) == 4 && std::memcmp(signature, "PE\0\0", 4) == 0;
}

uint32_t Length32(uint64_t n) {
  if (n > std::numeric_limits<uint32_t>::max())
    throw EWriteError("Too large for a puzzle executable");
  return uint32_t(n);
}

} // namespace

std::vector<uint8_t> StripAppendedBytes(std::span<const uint8_t> file) {
  const int64_t n = int64_t(file.size());
  if (n < 4)
    return {file.begin(), file.end()};
  int64_t pos = n - 4; // where the magic in question lies
  bool behindExtra = false;
  for (;;) {
    const uint32_t magic = U32At(file, pos);
    if (magic == kExtraTrailerMagic) {
      // Only one extra-image block can follow the main trailer; another one in front of it
      // would send the search back to the same place for ever.
      if (behindExtra)
        throw EReadError();
      behindExtra = true;
      // The extra block's size stands just before its magic. Going back over trailer and block
      // leads to the last 4 bytes in front of them, where a main trailer would have its magic. A
      // size too large makes pos negative, which U32At rejects on the next round.
      const uint32_t extraSize = U32At(file, n - 8);
      pos = n - kExtraTrailerSize - int64_t(extraSize) - 4;
      continue;
    }
    if (magic == kMainTrailerMagic) {
      // u32 P, u32 O, magic: the executable part ends before the trailer begins.
      const uint32_t offset = U32At(file, pos - 4);
      // In a file of 1000 bytes without an extra block, pos is 996 and the main trailer starts at
      // 988. A 300-byte project then has offset 688, and the first 688 bytes are returned.
      if (int64_t(offset) > pos - 8)
        throw EReadError();
      return {file.begin(), file.begin() + offset};
    }
    return {file.begin(), file.end()};
  }
}

TMemoryStream StripAppendedData(const std::string &fileName) {
  const std::vector<uint8_t> file = ReadFileBytes(fileName);
  return TMemoryStream(StripAppendedBytes(file));
}

bool AppendProjectToExecutable(const std::string &sourceExe, const std::string &outputFile,
                               TMemoryStream &projectStream, TMemoryStream *extraBlock) {
  if (projectStream.Size() == 0)
    return false;
  projectStream.SetPosition(0);
  TMemoryStream image = StripAppendedData(sourceExe);
  // The stripped length is the offset O, since the project starts right behind the executable
  // part.
  const uint32_t offset = Length32(uint64_t(image.Size()));
  const uint32_t projectSize = Length32(uint64_t(projectStream.Size()));
  image.Seek(0, TSeekOrigin::soEnd);
  TRecordWriter w(image);
  w.Block(projectStream);
  w.U32(projectSize);
  w.U32(offset);
  w.U32(kMainTrailerMagic);
  if (extraBlock && extraBlock->Size() > 0)
    w.Block(*extraBlock);
  // The whole file is put together in memory before anything is written, so outputFile may name
  // the source itself.
  WriteFileBytesSafely(outputFile, image.Memory(), image.Bytes().size(), 0755);
  return true;
}

uint32_t WriteExtraImageRecord(const TJigsawProject2 &project, const std::string &pictureFile,
                               TStream &block, TImageFormat format,
                               std::unordered_set<uint32_t> &taken) {
  const std::vector<uint8_t> file = ReadFileBytes(pictureFile);
  std::vector<uint8_t> data;
  TBitmap32 bitmap;
  if (format == TImageFormat::ifBMP) {
    LoadBmp(file, bitmap);
    data = SaveBmp(bitmap, 24);
  } else {
    // A JPEG is checked by decoding it and kept as it is: encoding it again would only
    // lose quality.
    LoadJpeg(file, bitmap);
    data = file;
  }
  // The ID is drawn only after the picture has decoded, so a failing file uses up no ID and leaves
  // the block as it was.
  const uint32_t id = FreshPlayableID(project, taken);
  taken.insert(id);
  TRecordWriter w(block);
  // The length counts the image data only, not the ID and the two type bytes that follow the
  // header.
  w.Header(kExtImagePictureTag, Length32(data.size()));
  w.U32(id);
  w.U8(uint8_t(TExtJigsawImageType::itPicture));
  w.U8(uint8_t(format));
  w.Bytes(data);
  return id;
}

std::optional<TImageFormat> ExtraImageFormatOf(const std::string &fileName) {
  const std::string ext = LowerExtension(fileName);
  if (ext == ".bmp")
    return TImageFormat::ifBMP;
  if (ext == ".jpg")
    return TImageFormat::ifJPEG;
  return std::nullopt;
}

bool IsPEImage(std::span<const uint8_t> bytes) {
  if (bytes.size() < 64 || bytes[0] != 'M' || bytes[1] != 'Z')
    return false;
  const uint32_t peOffset = U32At(bytes, 60);
  // The sum is made in 64 bits: an offset near the 32-bit limit would otherwise wrap round to a
  // small number and pass the test.
  return uint64_t(peOffset) + 4 <= bytes.size() && std::memcmp(bytes.data() + peOffset, "PE\0\0", 4) == 0;
}

void WritePuzzleExecutable(TMemoryStream &projectStream, const TJigsawProject2 &project,
                           const std::vector<std::string> &pictureFiles, const std::string &outputFile,
                           const std::string &sourceExe) {
  TMemoryStream block;
  TRecordWriter w(block);
  w.U16(kExtImageBlockStart);
  // Shared by all records of this block, so that two pictures cannot receive the same ID.
  std::unordered_set<uint32_t> taken;
  for (const std::string &file : pictureFiles)
    if (const auto format = ExtraImageFormatOf(file))
      WriteExtraImageRecord(project, file, block, *format, taken);
  w.Header(kExtImageEndTag, 0);
  // Measured before the trailer is added, so it covers start tag, records and end tag only.
  // Without any usable picture the block is still written, with a size of 2 + 6 = 8.
  const uint32_t extraSize = Length32(uint64_t(block.Size()));
  w.U32(extraSize);
  w.U32(kExtraTrailerMagic);

  const bool pe = IsPEFile(sourceExe);
  projectStream.SetPosition(0);
  block.SetPosition(0);
  if (!AppendProjectToExecutable(sourceExe, outputFile, projectStream, &block))
    throw EExecDataError("There is no project to write");
  if (pe && !project.Icon.Bytes().empty())
    ReplaceExeIcon(outputFile, project.Icon.Bytes(), 1);
}
