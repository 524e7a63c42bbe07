/*
 * Converts a piece's state between the live piece, a record and its 40 stored bytes. PieceRecordOf
 * makes a record in logical pixels, EncodePieceRecords lays records out as bytes and
 * DecodePieceRecords reads them back. Encoder and decoder share one set of byte offsets, so a
 * change to either needs the same change in the other.
 */
#include "uJigsawDataType.h"

#include <cmath>

#include "uPzJigsawTypes.h"

namespace {

// Little-endian whatever the host. The bytes are widened to unsigned before shifting so that a
// high top byte does not overflow int; FE FF FF FF gives -2.
int32_t GetInt(const uint8_t *p) {
  return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

void PutInt(uint8_t *p, int32_t value) {
  const uint32_t v = uint32_t(value);
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

} // namespace

TJigsawArrayData DecodePieceRecords(std::span<const uint8_t> bytes, size_t count) {
  // Dividing avoids the overflow that count times the record size could have: 80 bytes allow two
  // records, 79 only one. Surplus bytes are ignored.
  if (bytes.size() / kPieceRecordSize < count)
    throw EReadError();
  TJigsawArrayData records(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t *p = bytes.data() + i * kPieceRecordSize;
    TJigsawPieceRecord &r = records[i];
    r.LeftEdge = p[0];
    r.TopEdge = p[1];
    r.RightEdge = p[2];
    r.BottomEdge = p[3];
    r.X = GetInt(p + 4);
    r.Y = GetInt(p + 8);
    r.HomeX = GetInt(p + 12);
    r.HomeY = GetInt(p + 16);
    r.StartX = GetInt(p + 20);
    r.StartY = GetInt(p + 24);
    r.Width = GetInt(p + 28);
    r.Height = GetInt(p + 32);
    r.Rotation = p[36];
    r.StartRotation = p[37];
    r.Joined = p[38];
  }
  return records;
}

std::vector<uint8_t> EncodePieceRecords(const TJigsawArrayData &records) {
  // The zero fill supplies byte 39, which no field writes.
  std::vector<uint8_t> bytes(records.size() * kPieceRecordSize, 0);
  for (size_t i = 0; i < records.size(); ++i) {
    uint8_t *p = bytes.data() + i * kPieceRecordSize;
    const TJigsawPieceRecord &r = records[i];
    p[0] = r.LeftEdge;
    p[1] = r.TopEdge;
    p[2] = r.RightEdge;
    p[3] = r.BottomEdge;
    PutInt(p + 4, r.X);
    PutInt(p + 8, r.Y);
    PutInt(p + 12, r.HomeX);
    PutInt(p + 16, r.HomeY);
    PutInt(p + 20, r.StartX);
    PutInt(p + 24, r.StartY);
    PutInt(p + 28, r.Width);
    PutInt(p + 32, r.Height);
    p[36] = r.Rotation;
    p[37] = r.StartRotation;
    p[38] = r.Joined;
  }
  return bytes;
}

TJigsawPieceRecord PieceRecordOf(const TPiece &piece, double ratio) {
  TJigsawPieceRecord r;
  r.LeftEdge = piece.LeftEdge;
  r.TopEdge = piece.TopEdge;
  r.RightEdge = piece.RightEdge;
  r.BottomEdge = piece.BottomEdge;
  r.X = piece.X;
  r.Y = piece.Y;
  r.HomeX = piece.HomeX;
  r.HomeY = piece.HomeY;
  r.StartX = piece.StartX;
  r.StartY = piece.StartY;
  r.Width = piece.Width;
  r.Height = piece.Height;
  r.Rotation = piece.Rotation;
  r.StartRotation = piece.StartRotation;
  r.Joined = piece.Joined;
  // A ratio of zero or less cannot be divided by, so the table values copied above stay.
  if (ratio != 1 && ratio > 0) {
    const auto back = [ratio](int32_t table) { return int32_t(std::lround(table / ratio)); };
    r.HomeX = piece.LogicalHomeX;
    r.HomeY = piece.LogicalHomeY;
    // The offset is scaled, not the position, so pieces with equal offsets round alike. At ratio
    // 2, X 131 with home 100 and logical home 50 gives 50 + lround(15.5) = 66.
    r.X = r.HomeX + back(piece.X - piece.HomeX);
    r.Y = r.HomeY + back(piece.Y - piece.HomeY);
    r.StartX = back(piece.StartX);
    r.StartY = back(piece.StartY);
    r.Width = piece.LogicalWidth;
    r.Height = piece.LogicalHeight;
  }
  return r;
}
