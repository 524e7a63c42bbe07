#include "uPzKeptFrame.h"

#include <cstring>

#include "uPzBitmap32.h"

namespace {

/// Whether area lies inside the bitmap (the kept pixels are whole rows of it).
bool Inside(const TBitmap32 &b, const TRect &area) {
  return area.Left >= 0 && area.Top >= 0 && area.Right <= b.Width() && area.Bottom <= b.Height() &&
         area.Left < area.Right && area.Top < area.Bottom;
}

void CopyOut(const TBitmap32 &b, const TRect &area, std::vector<TColor32> &into) {
  const size_t w = size_t(area.Right - area.Left);
  into.resize(w * size_t(area.Bottom - area.Top));
  for (int y = area.Top; y < area.Bottom; ++y)
    std::memcpy(into.data() + size_t(y - area.Top) * w, b.ScanLine(y) + area.Left, w * sizeof(TColor32));
}

} // namespace

bool TPzKeptFrame::Restore(TBitmap32 &target, const TRect &area, uint64_t key) const {
  if (!FValid || key != FKey || !(area == FArea) || !Inside(target, area))
    return false;
  const size_t w = size_t(area.Right - area.Left);
  for (int y = area.Top; y < area.Bottom; ++y)
    if (std::memcmp(target.ScanLine(y) + area.Left, FUnder.data() + size_t(y - area.Top) * w, w * sizeof(TColor32)))
      return false;
  for (int y = area.Top; y < area.Bottom; ++y)
    std::memcpy(target.ScanLine(y) + area.Left, FOver.data() + size_t(y - area.Top) * w, w * sizeof(TColor32));
  return true;
}

void TPzKeptFrame::KeepUnder(const TBitmap32 &target, const TRect &area) {
  FValid = false;
  if (Inside(target, area))
    CopyOut(target, area, FUnder);
}

void TPzKeptFrame::KeepOver(const TBitmap32 &target, const TRect &area, uint64_t key) {
  FValid = false;
  const size_t n = size_t(area.Right - area.Left) * size_t(area.Bottom - area.Top);
  if (!Inside(target, area) || FUnder.size() != n)
    return;
  CopyOut(target, area, FOver);
  FArea = area;
  FKey = key;
  FValid = true;
}

void TPzKeptFrame::Clear() {
  FValid = false;
  FUnder = {};
  FOver = {};
}
