/*
 * Base behaviour for a concrete engine: an own bitmap, a popup menu pointer and a counted update
 * bracket. Skin, picture and box drawing do nothing here, while TextOut renders into the same
 * bitmap that TextWidth measures with. The bracket ends in Flush, which a derived class must
 * supply.
 */
#include "uPzGraphicEngine.h"

const TPzClassInfo &TPzCustomGraphicEngine::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzCustomGraphicEngine, TPersistent>("TPzCustomGraphicEngine");
  return info;
}

TPzCustomGraphicEngine::TPzCustomGraphicEngine() : FOwnBitmap(std::make_unique<TBitmap32>()) {}

TPzCustomGraphicEngine::~TPzCustomGraphicEngine() = default;

// Only the pointer is kept, so the menu must outlive its use here.
void TPzCustomGraphicEngine::SetPopupMenu(IPopupMenu *menu) { FPopupMenu = menu; }

void TPzCustomGraphicEngine::SetSize(int width, int height) {
  FOwnBitmap->SetSize(width, height);
  FOwnBitmap->Clear(0);
}

bool TPzCustomGraphicEngine::AcceptPaint(uint8_t) { return true; }

bool TPzCustomGraphicEngine::AssignBitmap(const TBitmap32 &source) {
  FOwnBitmap->Assign(source);
  FOwnBitmap->DrawMode = TDrawMode::dmBlend;
  return true;
}

void TPzCustomGraphicEngine::DrawSkinFrame(const TRect &, const std::string &, bool) {}
void TPzCustomGraphicEngine::DrawSkinPart(const TRect &, const std::string &, int) {}

void TPzCustomGraphicEngine::TextOut(int x, int y, std::string_view text, TColor color) {
  FOwnBitmap->RenderText(x, y, text, 0, Color32(color));
}

void TPzCustomGraphicEngine::Draw(const TRect &, const TRect &, const TBitmap32 *) {}
void TPzCustomGraphicEngine::FillBox(const TRect &, TColor, uint8_t) {}

// Brackets nest: two opens and two closes count 1, 2, 1, 0, and only the last close flushes.
void TPzCustomGraphicEngine::BeginUpdate() { ++FUpdateCount; }

void TPzCustomGraphicEngine::EndUpdate() {
  // An unmatched close is ignored rather than driving the count below zero.
  if (FUpdateCount <= 0)
    return;
  if (--FUpdateCount == 0)
    Flush();
}

int TPzCustomGraphicEngine::TextWidth(std::string_view text) { return FOwnBitmap->TextWidth(text); }
