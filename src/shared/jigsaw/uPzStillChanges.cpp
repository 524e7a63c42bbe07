#include "uPzStillChanges.h"

#include <algorithm>

namespace {

TRect Union(const TRect &a, const TRect &b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

bool Meet(const TRect &a, const TRect &b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

long long Area(const TRect &r) { return (long long)r.Width() * r.Height(); }

} // namespace

void TPzStillChanges::Add(const TRect &r) {
  if (r.IsEmpty())
    return;
  TRect grown = r;
  // Joined with every rectangle it meets, until it meets none.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < FDirty.size(); ++i)
      if (Meet(FDirty[i], grown)) {
        grown = Union(grown, FDirty[i]);
        FDirty.erase(FDirty.begin() + long(i));
        joined = true;
        break;
      }
  }
  if (FDirty.size() == kMaxRects) {
    // Too many: joined with the one whose union grows least.
    size_t best = 0;
    long long growth = -1;
    for (size_t i = 0; i < FDirty.size(); ++i) {
      const long long g = Area(Union(FDirty[i], grown)) - Area(FDirty[i]);
      if (growth < 0 || g < growth) {
        growth = g;
        best = i;
      }
    }
    grown = Union(grown, FDirty[best]);
    FDirty.erase(FDirty.begin() + long(best));
    Add(grown);
    return;
  }
  FDirty.push_back(grown);
}

const std::vector<TRect> &TPzStillChanges::Compare(const std::vector<TStillPlace> &now) {
  FDirty.clear();
  if (++FStamp == 0) {
    std::fill(FMet.begin(), FMet.end(), 0u);
    FStamp = 1;
  }
  // Pairs whose order flipped: the later of them in the new order was before the other
  // in the old, so it is met after a piece of a higher old position.
  uint32_t highest = 0;
  for (const TStillPlace &p : now) {
    if (p.Id >= FMet.size())
      FMet.resize(size_t(p.Id) + 1, 0u);
    FMet[p.Id] = FStamp;
    const uint32_t old = p.Id < FPosition.size() ? FPosition[p.Id] : 0;
    if (old == 0) {
      Add(p.Rect);
      continue;
    }
    const TStillPlace &was = FLast[old - 1];
    if (!(was.Rect == p.Rect) || was.Rotation != p.Rotation || was.Pass != p.Pass) {
      Add(was.Rect);
      Add(p.Rect);
    } else if (old < highest) {
      Add(p.Rect);
    }
    highest = std::max(highest, old);
  }
  for (const TStillPlace &p : FLast)
    if (p.Id >= FMet.size() || FMet[p.Id] != FStamp)
      Add(p.Rect);
  Record(now);
  return FDirty;
}

void TPzStillChanges::Record(const std::vector<TStillPlace> &now) {
  for (const TStillPlace &p : FLast)
    FPosition[p.Id] = 0;
  FLast = now;
  for (size_t i = 0; i < FLast.size(); ++i) {
    const uint32_t id = FLast[i].Id;
    if (id >= FPosition.size())
      FPosition.resize(size_t(id) + 1, 0u);
    FPosition[id] = uint32_t(i + 1);
  }
}

void TPzStillChanges::Clear() {
  FLast = {};
  FPosition = {};
  FMet = {};
  FDirty.clear();
}
