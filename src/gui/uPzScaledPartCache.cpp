/*
 * Keeps scaled copies of bitmaps so that drawing them again needs no new resampling. Both caches
 * look a source up by address, then compare its size and a sum over its pixels, so a picture
 * edited in place is scaled anew. TPzScaledPictureCache can hold several copies of one source,
 * told apart by source rectangle and target size; TPzScaledPartCache holds one per source, made
 * for one ratio.
 */
#include "uPzScaledPartCache.h"

#include <algorithm>

#include "uPzPixelRatio.h"
#include "uPzResample.h"

namespace {

/// FNV-1a over the pixels.
uint64_t PixelSum(const TBitmap32 &bitmap) {
  uint64_t h = 1469598103934665603ull;
  const TColor32 *p = bitmap.Bits();
  const size_t n = size_t(bitmap.Width()) * size_t(bitmap.Height());
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

/// A sum of every pixel, four lanes at a time.
uint64_t FastPixelSum(const TBitmap32 &bitmap) {
  // The lanes do not depend on each other within the loop. Of 10 pixels it takes 0 to 7, two per
  // lane, and lane 0 also takes 8 and 9.
  const TColor32 *p = bitmap.Bits();
  const size_t n = size_t(bitmap.Width()) * size_t(bitmap.Height());
  uint64_t lane[4] = {1, 2, 3, 4};
  size_t i = 0;
  for (; i + 4 <= n; i += 4)
    for (int k = 0; k < 4; ++k)
      lane[k] = (lane[k] ^ p[i + size_t(k)]) * 0x100000001B3ull;
  for (; i < n; ++i)
    lane[0] = (lane[0] ^ p[i]) * 0x100000001B3ull;
  return lane[0] ^ (lane[1] << 1) ^ (lane[2] << 2) ^ (lane[3] << 3);
}

} // namespace

// The result lives in the cache, and a later call may overwrite it.
const TBitmap32 &TPzScaledPictureCache::Scaled(const TBitmap32 &src, const TRect &srcRect, int width,
                                               int height) {
  const uint64_t sum = FastPixelSum(src);
  ++FClock;
  for (TEntry &e : FEntries)
    if (e.Source == &src && e.SourceRect == srcRect && e.SourceWidth == src.Width() &&
        e.SourceHeight == src.Height() && e.Copy.Width() == width && e.Copy.Height() == height &&
        e.Sum == sum) {
      e.Used = FClock;
      // Draw mode and alpha are not part of the match, since the copy holds plain scaled pixels; a
      // fading picture is not scaled again.
      e.Copy.DrawMode = src.DrawMode;
      e.Copy.MasterAlpha = src.MasterAlpha;
      return e.Copy;
    }
  TEntry *slot = nullptr;
  if (FEntries.size() < kMaxEntries) {
    slot = &FEntries.emplace_back();
  } else {
    // A full cache gives up the entry used longest ago: of Used 7, 3 and 9, the one with 3.
    slot = &FEntries.front();
    for (TEntry &e : FEntries)
      if (e.Used < slot->Used)
        slot = &e;
  }
  slot->Source = &src;
  slot->SourceRect = srcRect;
  slot->SourceWidth = src.Width();
  slot->SourceHeight = src.Height();
  slot->Sum = sum;
  slot->Used = FClock;
  ++FScalings;
  TBitmap32 &copy = slot->Copy;
  copy.SetSize(std::max(width, 0), std::max(height, 0)); // cleared to 0 as it is sized
  // Scaling from an opaque duplicate stores the pixels unweighted. The source's own mode and alpha
  // then act once, when the copy is drawn.
  TBitmap32 plain(src);
  plain.DrawMode = TDrawMode::dmOpaque;
  plain.MasterAlpha = 255;
  DrawSmoothly(copy, copy.BoundsRect(), srcRect, plain);
  copy.DrawMode = src.DrawMode;
  copy.MasterAlpha = src.MasterAlpha;
  return copy;
}

void DrawSmoothly(TBitmap32 &dst, const TRect &dstRect, const TRect &srcRect, const TBitmap32 &src) {
  if (dstRect.Width() == srcRect.Width() && dstRect.Height() == srcRect.Height()) {
    dst.Draw(dstRect, srcRect, src);
    return;
  }
  // Nearest is raised to linear here; other resamplers are kept.
  const TResamplerKind kind =
      src.Resampler == TResamplerKind::rkNearest ? TResamplerKind::rkLinear : src.Resampler;
  StretchDraw(dst, dstRect, srcRect, src, kind);
}

TBitmap32 &TPzScaledPartCache::Scaled(const TBitmap32 &src, double ratio) {
  if (src.Empty()) {
    // Emptied each time because callers get a writable reference to this shared bitmap.
    FEmpty.Delete();
    return FEmpty;
  }
  const uint64_t sum = PixelSum(src);
  auto found = FEntries.find(&src);
  if (found != FEntries.end() && found->second.Ratio == ratio &&
      found->second.Width == src.Width() && found->second.Height == src.Height() &&
      found->second.Sum == sum)
    return found->second.Copy;
  // A known source reuses its entry, so only a new one can trigger this. It drops every copy,
  // including those handed out earlier.
  if (found == FEntries.end() && FEntries.size() >= kMaxEntries)
    FEntries.clear();
  TEntry &entry = FEntries[&src];
  entry.Ratio = ratio;
  entry.Width = src.Width();
  entry.Height = src.Height();
  entry.Sum = sum;
  TBitmap32 &copy = entry.Copy;
  // At least one pixel each way, so a thin part does not vanish at a small ratio.
  copy.SetSize(std::max(DevicePixels(src.Width(), ratio), 1),
               std::max(DevicePixels(src.Height(), ratio), 1));
  copy.Clear(0);
  // Scaled as they are (alpha included), not blended over the empty copy.
  TBitmap32 plain(src);
  plain.DrawMode = TDrawMode::dmOpaque;
  plain.MasterAlpha = 255;
  StretchDraw(copy, copy.BoundsRect(), plain.BoundsRect(), plain, TResamplerKind::rkLinear);
  copy.DrawMode = src.DrawMode;
  copy.MasterAlpha = src.MasterAlpha;
  copy.Resampler = src.Resampler;
  return copy;
}
