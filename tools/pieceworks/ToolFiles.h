#pragma once

#include <optional>
#include <string>

class TBitmap32;
class TPzJigsawPieceCollection;

/// Decodes a picture file (JPEG, BMP, GIF or icon); failures name the file.
TBitmap32 LoadPictureFile(const std::string &fileName);

/// Loads the template library into the generator: the given file, or else all.pzkt beside
/// this tool, then beside the jigsaw program (found on PATH). Returns the file used.
std::string LoadTemplateLibrary(TPzJigsawPieceCollection &generator, const std::optional<std::string> &fileName);
