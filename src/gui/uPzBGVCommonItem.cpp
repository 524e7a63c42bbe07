/*
 * Registers types 1 and 3 and describes their properties; neither class overrides the body
 * methods, so the properties carry their data.
 */
#include "uPzBGVCommonItem.h"

const bool GBGVCommonItemsRegistered = RegisterBGVItem(1, TPzBGVShowFrame::StaticClassInfo()) &&
                                       RegisterBGVItem(3, TPzBGVPlaceObject::StaticClassInfo());

const TPzClassInfo &TPzBGVShowFrame::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzBGVShowFrame, TPzBGVBaseItem>("TPzBGVShowFrame");
  return info;
}

const TPzClassInfo &TPzBGVPlaceObject::StaticClassInfo() {
  using P = TPzBGVPlaceObject;
  static const TPzClassInfo info = PzClassInfo<P, TPzBGVBaseItem>(
      "TPzBGVPlaceObject", {PzInteger<&P::Depth, &P::SetDepth>("Depth"),
                            PzInteger<&P::SourceObjectID, &P::SetSourceObjectID>("SourceObjectID")});
  return info;
}
