/*
 * Stores a filled polygon item in a stream, reads it back and registers its class during static
 * initialisation. WriteBody and ReadBody must handle the same fields in the same order, because
 * the body carries no field tags. Points stay fixed-point in memory and in the stream until
 * FloatContours converts them.
 */
#include "uPzBGVShape.h"

#include "uPzStreamFunc.h"

const bool GBGVShapeRegistered = RegisterBGVItem(4, TPzBGVShape::StaticClassInfo());

TArrayOfArrayOfFloatPoint TPzBGVPolygon::FloatContours() const {
  TArrayOfArrayOfFloatPoint out;
  out.reserve(FContours.size());
  for (const auto &contour : FContours) {
    TArrayOfFloatPoint points;
    points.reserve(contour.size());
    // The division runs in double, so X = 98304 becomes 1.5.
    for (const TFixedPoint &p : contour)
      points.push_back({float(double(p.X) / kFixedOne), float(double(p.Y) / kFixedOne)});
    out.push_back(std::move(points));
  }
  return out;
}

const TPzClassInfo &TPzBGVShape::StaticClassInfo() {
  using S = TPzBGVShape;
  static const TPzClassInfo info = PzClassInfo<S, TPzBGVBaseItem>(
      "TPzBGVShape", {PzInteger<&S::ObjectID, &S::SetObjectID>("ObjectID"),
                      PzInteger<&S::FillID, &S::SetFillID>("FillID"),
                      PzInteger<&S::FillColor, &S::SetFillColor>("FillColor"),
                      PzInteger<&S::Alpha, &S::SetAlpha>("Alpha")});
  return info;
}

void TPzBGVShape::WriteBody(TStream &stream) const {
  const TPzStreamFunc &sf = StreamFunc();
  sf.WriteByte(0, stream);
  sf.WriteByte(FAlpha, stream);
  sf.WriteInteger(FFillID, stream);
  // ReadBody makes the same test on the id it has just read; otherwise it would take the colour
  // for the point count.
  if (FFillID == -1)
    sf.WriteInteger(int32_t(FFillColor), stream);
  const auto &contour = FPolygon.Contours().back();
  sf.WriteInteger(int32_t(contour.size()), stream);
  for (const TFixedPoint &p : contour) {
    sf.WriteInteger(p.X, stream);
    sf.WriteInteger(p.Y, stream);
  }
}

void TPzBGVShape::ReadBody(TStream &stream) {
  const TPzStreamFunc &sf = StreamFunc();
  sf.ReadByte(stream);
  FAlpha = sf.ReadByte(stream);
  FFillID = sf.ReadInteger(stream);
  if (FFillID == -1)
    FFillColor = TColor32(sf.ReadInteger(stream));
  const int32_t count = sf.ReadInteger(stream);
  // A point takes 8 bytes, so an impossible count fails before the old polygon is cleared.
  if (count > 0 && !stream.MayHold(int64_t(count) * 8))
    throw EReadError();
  FPolygon.Clear();
  for (int32_t i = 0; i < count; ++i) {
    TFixedPoint p;
    p.X = sf.ReadInteger(stream);
    p.Y = sf.ReadInteger(stream);
    FPolygon.Add(p);
  }
}
