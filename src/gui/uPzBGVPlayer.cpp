/*
 * Plays an animation by walking its items in order and painting into a target bitmap. Place
 * objects only record a shape id in the depth table, and a show frame paints what the table holds
 * at that moment. Ids are resolved when painting, by searching the item list. The class and the
 * target are plain pointers that the player does not own, so both must stay alive while it uses
 * them.
 */
#include "uPzBGVPlayer.h"

#include <algorithm>

#include "uPzBGVBitmapItem.h"
#include "uPzBGVClass.h"
#include "uPzBGVCommonItem.h"
#include "uPzBGVShape.h"
#include "uPzBitmap32.h"
#include "uPzPolygons.h"

namespace {
const bool kRegistered = [] {
  RegisterClass(TPzBGVPlayer::StaticClassInfo());
  return true;
}();

/// The last item of type T in the class whose ObjectID is id.
template <class T> const T *LastWithID(const TPzCustomBGVClass &c, int32_t id) {
  const TPzBGVTagList &items = c.Items();
  // Searching backwards makes the last of several items with the same id win, even one that stands
  // after the show frame being drawn.
  for (int i = items.Count() - 1; i >= 0; --i)
    if (const auto *item = dynamic_cast<const T *>(items.Tags(i)); item && item->ObjectID() == id)
      return item;
  return nullptr;
}
} // namespace

const TPzClassInfo &TPzCustomBGVPlayer::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzCustomBGVPlayer, TPersistent>("TPzCustomBGVPlayer");
  return info;
}

const TPzClassInfo &TPzBGVPlayer::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzBGVPlayer, TPzCustomBGVPlayer>("TPzBGVPlayer");
  return info;
}

TPzCustomBGVPlayer::TPzCustomBGVPlayer(TBitmap32 *target)
    : FTarget(target), FSelf(std::make_shared<TPzCustomBGVPlayer *>(this)) {
  FDepthTable.fill(-1);
}

// Clears the shared pointer cell that OnChange handlers look at, so a change after this point does
// not reach the dead player.
TPzCustomBGVPlayer::~TPzCustomBGVPlayer() { *FSelf = nullptr; }

void TPzCustomBGVPlayer::SetClass(TPzCustomBGVClass *c) {
  // Setting the class draws nothing by itself; the caller uses Play or the class's Changed. A
  // handler already in OnChange is replaced, so one class drives one player.
  FBGVClass = c;
  if (c)
    c->OnChange = [self = std::weak_ptr<TPzCustomBGVPlayer *>(FSelf)] {
      if (auto alive = self.lock(); alive && *alive)
        (*alive)->Play();
    };
}

void TPzCustomBGVPlayer::Play() {
  if (!FTarget)
    return;
  if (!FBGVClass) {
    FTarget->SetSize(0, 0);
    return;
  }
  FTarget->SetSize(std::max(FBGVClass->Width(), 0), std::max(FBGVClass->Height(), 0));
  FTarget->Clear(0);
  // Each run starts with no placements, so nothing is left over from the previous one.
  FDepthTable.fill(-1);
  const TPzBGVTagList &items = FBGVClass->Items();
  for (int i = 0; i < items.Count(); ++i) {
    TPzBGVBaseItem *item = items.Tags(i);
    // A later placement at the same depth replaces the earlier one. With 7 at depth 0 and 9 at
    // depth 4, a show frame draws 7 and then 9; after placing 12 at depth 0, the next draws 12 and
    // then 9. The target is not cleared in between, so the second frame is painted over the first.
    if (const auto *place = dynamic_cast<const TPzBGVPlaceObject *>(item))
      FDepthTable[place->Depth()] = place->SourceObjectID();
    else if (dynamic_cast<const TPzBGVShowFrame *>(item))
      RenderFrame();
  }
}

void TPzCustomBGVPlayer::RenderFrame() {
  if (!FTarget || !FBGVClass)
    return;
  FTarget->BeginUpdate();
  for (int32_t id : FDepthTable)
    if (id != -1)
      if (const TPzBGVShape *shape = LastWithID<TPzBGVShape>(*FBGVClass, id))
        DrawShape(*shape);
  FTarget->EndUpdate();
  FTarget->Changed();
}

void TPzCustomBGVPlayer::DrawShape(const TPzBGVShape &shape) {
  const TArrayOfArrayOfFloatPoint contours = shape.Polygon().FloatContours();
  // Fill id -1 means a plain colour, with the shape's alpha put into it.
  if (shape.FillID() == -1) {
    PolyPolygonFS(*FTarget, contours, ::SetAlpha(shape.FillColor(), shape.Alpha()));
    return;
  }
  const TPzBGVBitmapItem *fill = LastWithID<TPzBGVBitmapItem>(*FBGVClass, shape.FillID());
  if (!fill)
    return;
  // Alpha and draw mode are set on a copy, because other shapes may use the same stored bitmap
  // with a different alpha.
  TBitmap32 pattern(fill->Bitmap());
  pattern.MasterAlpha = shape.Alpha();
  pattern.DrawMode = TDrawMode::dmBlend;
  FTarget->BeginUpdate();
  PolyPolygonFS(*FTarget, contours, pattern);
  FTarget->EndUpdate();
}
