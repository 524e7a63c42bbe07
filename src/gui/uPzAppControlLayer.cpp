/*
 * Gives an image a run state, a ready flag, a prepared flag and a table of named ids. InitObject
 * sets the starting state and tries to load resources, Start, Pause, Resume and Stop move the
 * state, and Shutdown ends it. The mouse, key and resource hooks are empty here and exist for
 * descendants to override.
 */
#include "uPzAppControlLayer.h"

#include <algorithm>
#include <cctype>

const TPzClassInfo &TPzAppControlLayerItem::StaticClassInfo() {
  static const TPzClassInfo info =
      PzClassInfo<TPzAppControlLayerItem, TPzGUIImage>("TPzAppControlLayerItem");
  return info;
}

void TPzAppControlLayerItem::InitObject() {
  TPzGUIImage::InitObject();
  FNamedIDs.clear();
  FState = kLayerStopped;
  try {
    LoadResources();
    FReady = true;
  } catch (...) {
    FReady = false;
  }
}

void TPzAppControlLayerItem::DoResize() {
  TPzGUIImage::DoResize();
  if (TBitmap32 *bitmap = Bitmap()) {
    bitmap->BeginUpdate();
    // A negative size is raised to 0 before it reaches the bitmap.
    bitmap->SetSize(std::max(Width(), 0), std::max(Height(), 0));
    bitmap->EndUpdate();
  }
  Invalidate();
}

void TPzAppControlLayerItem::BeforeDestruction() {
  TPzGUIImage::BeforeDestruction();
  // Names go before Shutdown, so an override of Shutdown finds NamedIDs empty.
  FNamedIDs.clear();
  Shutdown();
}

void TPzAppControlLayerItem::NotifyValue(const std::string &name, const TPzVariant &value) {
  if (OnValue)
    OnValue(this, name, value);
}

void TPzAppControlLayerItem::RegisterName(int32_t id, const std::string &name) {
  if (id == 0)
    return;
  std::string lower = name;
  // The unsigned char parameter matters: tolower is undefined for negative char values.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  const auto known = [&](const auto &entry) { return entry.first == lower; };
  // The first id wins: "Board" with 5 and then "BOARD" with 7 leaves one entry, "board" with 5.
  if (std::none_of(FNamedIDs.begin(), FNamedIDs.end(), known))
    FNamedIDs.emplace_back(std::move(lower), id);
}

void TPzAppControlLayerItem::DoPrepared() {}
void TPzAppControlLayerItem::MouseDown(TMouseButton, TShiftState, int, int, bool &, bool &) {}
void TPzAppControlLayerItem::MouseUp(TMouseButton, TShiftState, int, int, bool &, bool &) {}
void TPzAppControlLayerItem::MouseMove(TShiftState, int, int, bool &, bool &) {}
void TPzAppControlLayerItem::KeyDown(uint16_t &, TShiftState, bool &, bool &) {}
void TPzAppControlLayerItem::LoadResources() {}

void TPzAppControlLayerItem::Prepare() { FPrepared = true; }

void TPzAppControlLayerItem::Start() {
  // Stop is virtual, so a descendant's cleanup runs on every Start, even from the stopped state.
  // It must come first because it sets the state to stopped.
  Stop();
  FState = kLayerRunning;
}

TPzAppControlLayerItem *TPzAppControlLayerItem::Stop() {
  FState = kLayerStopped;
  return this;
}

void TPzAppControlLayerItem::Pause() { FState = kLayerPaused; }
void TPzAppControlLayerItem::Resume() { FState = kLayerRunning; }
void TPzAppControlLayerItem::Unprepare() { FPrepared = false; }

void TPzAppControlLayerItem::Shutdown() {
  FState = kLayerStopped;
  FReady = false;
}
