#pragma once

#include <cstdint>
#include <vector>

#include "uPzBGVBaseItem.h"
#include "uPzColors.h"
#include "uPzPolygons.h"

/// A point in 16.16 fixed point.
struct TFixedPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TFixedPoint &, const TFixedPoint &) = default;
};

inline constexpr int32_t kFixedOne = 65536;

/// A closed polygon of fixed-point contours, filled even-odd without anti-aliasing.
class TPzBGVPolygon {
public:
  TPzBGVPolygon() { Clear(); }
  /// Leaves one empty contour.
  void Clear() { FContours.assign(1, {}); }
  void NewLine() { FContours.emplace_back(); }
  /// Adds a point to the last contour.
  void Add(TFixedPoint point) { FContours.back().push_back(point); }
  const std::vector<std::vector<TFixedPoint>> &Contours() const { return FContours; }
  /// The contours in pixels.
  TArrayOfArrayOfFloatPoint FloatContours() const;

private:
  std::vector<std::vector<TFixedPoint>> FContours;
};

/// Type 4: a polygon filled with a colour or with the pattern of a bitmap item.
class TPzBGVShape : public TPzBGVBaseItem {
public:
  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  int32_t GetTypeID() const override { return 4; }

  /// ObjectID of the bitmap item that fills the shape; -1 fills with FillColor.
  int32_t FillID() const { return FFillID; }
  void SetFillID(int32_t id) { FFillID = id; }
  TColor32 FillColor() const { return FFillColor; }
  void SetFillColor(TColor32 color) { FFillColor = color; }
  uint8_t Alpha() const { return FAlpha; }
  void SetAlpha(uint8_t alpha) { FAlpha = alpha; }
  TPzBGVPolygon &Polygon() { return FPolygon; }
  const TPzBGVPolygon &Polygon() const { return FPolygon; }

protected:
  /// Byte 0, Alpha, FillID, FillColor (only for FillID -1), then the last contour as a
  /// count and 16.16 points.
  void WriteBody(TStream &stream) const override;
  /// Replaces the polygon by one contour of the stored points.
  void ReadBody(TStream &stream) override;

private:
  int32_t FFillID = -1;
  TColor32 FFillColor = 0xFF0000FF;
  uint8_t FAlpha = 255;
  TPzBGVPolygon FPolygon;
};

extern const bool GBGVShapeRegistered;
