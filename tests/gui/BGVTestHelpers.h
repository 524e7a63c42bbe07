/*
 * Builders that fill a BGV class with shapes, placements, show-frame items and bitmaps for tests.
 * Each allocates an item, sets it up and appends it to the class's list, so the list follows the
 * call order. A placement refers to a shape or bitmap by object ID.
 */
#pragma once

#include "uPzBGVBitmapItem.h"
#include "uPzBGVClass.h"
#include "uPzBGVCommonItem.h"
#include "uPzBGVShape.h"

/// A rectangle shape x1..x2, y1..y2 in pixels, appended to c.
inline TPzBGVShape *AddRect(TPzCustomBGVClass &c, int32_t id, int x1, int y1, int x2, int y2,
                            TColor32 color = clRed32, int32_t fillID = -1, uint8_t alpha = 255) {
  auto *shape = new TPzBGVShape;
  shape->SetObjectID(id);
  shape->SetFillID(fillID);
  shape->SetFillColor(color);
  shape->SetAlpha(alpha);
  // The four corners go round the rectangle; the first is not repeated to close it.
  for (auto [x, y] : {std::pair{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}})
    shape->Polygon().Add({x * kFixedOne, y * kFixedOne});
  c.Items().Add(shape);
  return shape;
}

inline void AddPlace(TPzCustomBGVClass &c, uint8_t depth, int32_t id) {
  auto *place = new TPzBGVPlaceObject;
  place->SetDepth(depth);
  place->SetSourceObjectID(id);
  c.Items().Add(place);
}

inline void AddShowFrame(TPzCustomBGVClass &c) { c.Items().Add(new TPzBGVShowFrame); }

inline TPzBGVBitmapItem *AddBitmap(TPzCustomBGVClass &c, int32_t id, int width, int height,
                                   std::initializer_list<TColor32> pixels) {
  auto *item = new TPzBGVBitmapItem;
  item->SetObjectID(id);
  item->Bitmap().SetSize(width, height);
  // The list needs at least width * height colours, row by row from the top.
  auto it = pixels.begin();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      item->Bitmap().SetPixel(x, y, *it++);
  c.Items().Add(item);
  return item;
}
