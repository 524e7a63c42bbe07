#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "uPzExceptions.h"

class TStream;
struct TPiece;

/// A saved game that cannot be read, or a saved grid that does not fit the picture.
class EJigsawFileError : public Exception {
public:
  using Exception::Exception;
};

inline constexpr int32_t kJigsawFileMagic = 80303;
inline constexpr int32_t kJigsawFileVersion = 6;
/// Bytes of one stored piece record.
inline constexpr int kPieceRecordSize = 40;

/// The stored state of one piece, shared by saved games and a project's stored layouts.
struct TJigsawPieceRecord {
  uint8_t LeftEdge = 0; ///< template index + 1, 0 for a straight edge
  uint8_t TopEdge = 0;
  uint8_t RightEdge = 0;
  uint8_t BottomEdge = 0;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t HomeX = 0;
  int32_t HomeY = 0;
  int32_t StartX = 0;
  int32_t StartY = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t Rotation = 0;
  uint8_t StartRotation = 0;
  uint8_t Joined = 0;
  friend bool operator==(const TJigsawPieceRecord &, const TJigsawPieceRecord &) = default;
};

/// Piece records, row-major.
using TJigsawArrayData = std::vector<TJigsawPieceRecord>;

/// The fields every version of the saved game starts with, and those of versions 3 to 5.
struct TJigsawFileHeader3 {
  int32_t Magic = kJigsawFileMagic;
  int32_t Version = kJigsawFileVersion;
  int32_t Columns = 0;
  int32_t Rows = 0;
  float Scale = 3.0f;
  int32_t Time = 0;
  std::string Path;
};
struct TJigsawFileHeader4 : TJigsawFileHeader3 {
  int32_t PictureId = 0;
};
struct TJigsawFileHeader5 : TJigsawFileHeader4 {
  uint8_t Level = 3;
};

/// Decodes count records from 40 x count bytes.
TJigsawArrayData DecodePieceRecords(std::span<const uint8_t> bytes, size_t count);
/// Encodes records as 40 bytes each; the last byte of a record is 0.
std::vector<uint8_t> EncodePieceRecords(const TJigsawArrayData &records);
/// The record of a piece.
/// The record of a piece cut at ratio table pixels to a logical one, in logical pixels:
/// home and size of the logical grid, the place at the piece's offset from home scaled
/// back (so a group keeps together), the start place scaled back. Ratio 1 copies.
TJigsawPieceRecord PieceRecordOf(const TPiece &piece, double ratio = 1);
