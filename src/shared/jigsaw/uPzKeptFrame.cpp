#include "uPzKeptFrame.h"

#include <cstring>

#include "uPzBitmap32.h"

namespace {

/// Whether area lies inside the bitmap (the kept pixels are whole rows of it).
bool Inside(const TBitmap32 &b, const TRect &area) {
  return area.Left >= 0 && area.Top >= 0 && area.Right <= b.Width() && area.Bottom <= b.Height() &&
         area.Left < area.Right && area.Top < area.Bottom;
}

/// Where row y of the rectangle r starts in pixels kept of area (r inside area).
size_t KeptAt(const TRect &area, const TRect &r, int y) {
  return size_t(y - area.Top) * size_t(area.Right - area.Left) + size_t(r.Left - area.Left);
}

/// Copies the rectangle r of the bitmap into the pixels kept of area.
void CopyOut(const TBitmap32 &b, TLargeVector<TColor32> &kept, const TRect &area, const TRect &r) {
  for (int y = r.Top; y < r.Bottom; ++y)
    std::memcpy(kept.data() + KeptAt(area, r, y), b.ScanLine(y) + r.Left, size_t(r.Width()) * sizeof(TColor32));
}

/// Copies the rectangle r of the pixels kept of area into the bitmap.
void CopyIn(TBitmap32 &b, const TLargeVector<TColor32> &kept, const TRect &area, const TRect &r) {
  for (int y = r.Top; y < r.Bottom; ++y)
    std::memcpy(b.ScanLine(y) + r.Left, kept.data() + KeptAt(area, r, y), size_t(r.Width()) * sizeof(TColor32));
}

} // namespace

bool TPzKeptFrame::Matches(const TBitmap32 &target, const TRect &area, uint64_t key) const {
  if (!FValid || key != FKey || !(area == FArea) || !Inside(target, area))
    return false;
  const size_t w = size_t(area.Right - area.Left);
  for (int y = area.Top; y < area.Bottom; ++y)
    if (std::memcmp(target.ScanLine(y) + area.Left, FUnder.data() + size_t(y - area.Top) * w, w * sizeof(TColor32)))
      return false;
  return true;
}

void TPzKeptFrame::Show(TBitmap32 &target) const {
  if (FValid)
    CopyIn(target, FOver, FArea, FArea);
}

void TPzKeptFrame::Uncover(TBitmap32 &target, const TRect &r) const {
  const TRect part = IntersectRect(r, FArea);
  if (FValid && !part.IsEmpty())
    CopyIn(target, FUnder, FArea, part);
}

void TPzKeptFrame::Update(const TBitmap32 &target, const TRect &r) {
  const TRect part = IntersectRect(r, FArea);
  if (FValid && !part.IsEmpty())
    CopyOut(target, FOver, FArea, part);
}

void TPzKeptFrame::KeepUnder(const TBitmap32 &target, const TRect &area) {
  FValid = false;
  if (Inside(target, area)) {
    FUnder.resize(size_t(area.Right - area.Left) * size_t(area.Bottom - area.Top));
    CopyOut(target, FUnder, area, area);
  }
}

void TPzKeptFrame::KeepOver(const TBitmap32 &target, const TRect &area, uint64_t key) {
  FValid = false;
  const size_t n = size_t(area.Right - area.Left) * size_t(area.Bottom - area.Top);
  if (!Inside(target, area) || FUnder.size() != n)
    return;
  FOver.resize(n);
  CopyOut(target, FOver, area, area);
  FArea = area;
  FKey = key;
  FValid = true;
}

void TPzKeptFrame::Clear() {
  FValid = false;
  FUnder = {};
  FOver = {};
}
