#pragma once

// Writing a standalone puzzle executable: a game executable without its old appended data,
// a project stream with its main trailer, and an extra-image block with its own trailer
// (layout in uAppendedData.h), then the project's icon put into a Windows executable.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "uExtJigsawImages.h"
#include "uPzStreams.h"

class TJigsawProject2;

/// The bytes of an executable without any appended blocks: the first O bytes when a main
/// trailer (possibly behind an extra-image block) names the offset O, the whole file
/// otherwise. Raises EReadError when a trailer names a size or an offset outside the file
/// or an extra-image trailer follows another one.
std::vector<uint8_t> StripAppendedBytes(std::span<const uint8_t> file);
/// The same for a file on disk. Raises EFOpenError when it cannot be read.
TMemoryStream StripAppendedData(const std::string &fileName);

/// Writes the source executable without its appended data, the project stream from its
/// first byte, the main trailer and, when given and not empty, the extra-image block to
/// outputFile, mode 0755, through a temporary file renamed over it. Answers false and
/// writes nothing for an empty project stream. Raises EFOpenError, EReadError or
/// EWriteError; outputFile is then left as it was.
bool AppendProjectToExecutable(const std::string &sourceExe, const std::string &outputFile,
                               TMemoryStream &projectStream, TMemoryStream *extraBlock);

/// Appends one picture record to an extra-image block: the picture file decoded as a BMP
/// (stored again as a 24-bit BMP) or a JPEG (stored as it is), a playable picture ID used
/// neither by the project nor in taken (which receives it), ImgType itPicture. Raises
/// EFOpenError for an unreadable file and EInvalidGraphic for one that does not decode.
/// Returns the ID.
uint32_t WriteExtraImageRecord(const TJigsawProject2 &project, const std::string &pictureFile,
                               TStream &block, TImageFormat format,
                               std::unordered_set<uint32_t> &taken);

/// The record format a picture file asks for by its extension, in any case: ".bmp" BMP,
/// ".jpg" JPEG; none for every other name, ".jpeg" and ".gif" included.
std::optional<TImageFormat> ExtraImageFormatOf(const std::string &fileName);

/// Whether the bytes begin a PE image: "MZ", and "PE\0\0" at the offset the DOS header names.
bool IsPEImage(std::span<const uint8_t> bytes);

/// Builds the extra-image block (a record for every ".bmp" and ".jpg" picture, others
/// skipped), writes the executable with AppendProjectToExecutable, then replaces icon 1
/// with the project's Icon when it has one and the source is a PE image. Raises
/// EExecDataError for an empty project stream; the icon step raises EExeIconError after
/// the executable has been written.
void WritePuzzleExecutable(TMemoryStream &projectStream, const TJigsawProject2 &project,
                           const std::vector<std::string> &pictureFiles, const std::string &outputFile,
                           const std::string &sourceExe);
