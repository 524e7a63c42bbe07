/*
 * Starts the root control disabled and repaints its whole tree from its own Left and Top.
 */
#include "uPzGUIWorkspace.h"

const TPzClassInfo &TPzGUIWorkspace::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzGUIWorkspace, TPzGUIControl>("TPzGUIWorkspace");
  return info;
}

void TPzGUIWorkspace::InitObject() {
  TPzGUIControl::InitObject();
  SetEnabled(false);
}

void TPzGUIWorkspace::Refresh() { PaintTree({Left(), Top()}); }
