/*
 * Draws the caption in black from the control's top-left screen corner; an empty caption draws
 * nothing.
 */
#include "uPzGUILabel.h"

#include "uPzGraphicEngine.h"

const TPzClassInfo &TPzGUILabel::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TPzGUILabel, TPzGUIControl>("TPzGUILabel");
  return info;
}

void TPzGUILabel::Paint() {
  if (Caption().empty())
    return;
  const TRect r = GetScreenRect();
  GraphicEngine().TextOut(r.Left, r.Top, Caption(), clBlack);
}
