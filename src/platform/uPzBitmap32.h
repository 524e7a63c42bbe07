#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "uPzColors.h"
#include "uPzGeometry.h"
#include "uPzLargeBuffer.h"

/// How a bitmap combines with its destination when it is drawn.
enum class TDrawMode { dmOpaque, dmBlend };

/// The sampling used when a bitmap is drawn scaled.
enum class TResamplerKind { rkNearest, rkLinear, rkLanczos };

/// A font request; the text rasterizer resolves the family.
struct TFont32 {
  std::string Name = "Tahoma";
  int Size = 8; ///< points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  friend bool operator==(const TFont32 &, const TFont32 &) = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const TSize &, const TSize &) = default;
};

class TBitmap32;

/// Renders and measures text. Text is 8-bit characters in the Windows-1252 code page.
class ITextRasterizer {
public:
  virtual ~ITextRasterizer() = default;
  /// Draws text with its top-left corner at (x, y) into the bitmap. aaLevel 0 is plain
  /// anti-aliasing as the platform does it; the colour's alpha is honoured.
  virtual void RenderText(TBitmap32 &target, int x, int y, std::string_view text,
                          const TFont32 &font, TColor32 color, int aaLevel) = 0;
  virtual TSize TextExtent(std::string_view text, const TFont32 &font) = 0;
};

/// The rasterizer every bitmap uses; none until the program installs one (text then draws
/// nothing and measures 0).
void SetTextRasterizer(ITextRasterizer *rasterizer);
ITextRasterizer *GetTextRasterizer();

/// A 32-bit ARGB off-screen bitmap: every picture, piece image and buffer of the game.
/// Rows are stored top-down, Width pixels each, without padding.
class TBitmap32 {
public:
  TBitmap32() = default;
  TBitmap32(int width, int height) { SetSize(width, height); }
  /// Copies pixels and settings (draw mode, master alpha, resampler, font); not the
  /// change handler.
  TBitmap32(const TBitmap32 &other);
  TBitmap32 &operator=(const TBitmap32 &other);
  TBitmap32(TBitmap32 &&) noexcept = default;
  TBitmap32 &operator=(TBitmap32 &&) noexcept = default;

  // ---- size and pixels ----
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth <= 0 || FHeight <= 0; }
  TRect BoundsRect() const { return {0, 0, FWidth, FHeight}; }
  /// Resizes; all pixels become 0. A size of 0 in either direction leaves an empty
  /// bitmap. Raises EInvalidGraphic for a negative size or one too large to allocate.
  void SetSize(int width, int height);
  void Delete() { SetSize(0, 0); }
  /// Copies pixels and settings from source.
  void Assign(const TBitmap32 &source) { *this = source; }

  TColor32 *Bits() { return FBits.data(); }
  const TColor32 *Bits() const { return FBits.data(); }
  TColor32 *ScanLine(int y) { return FBits.data() + size_t(y) * size_t(FWidth); }
  const TColor32 *ScanLine(int y) const { return FBits.data() + size_t(y) * size_t(FWidth); }
  /// Unchecked pixel access.
  TColor32 Pixel(int x, int y) const { return FBits[size_t(y) * size_t(FWidth) + size_t(x)]; }
  void SetPixel(int x, int y, TColor32 c) { FBits[size_t(y) * size_t(FWidth) + size_t(x)] = c; }
  /// Checked pixel access: reads 0 outside, writes nothing outside.
  TColor32 PixelS(int x, int y) const;
  void SetPixelS(int x, int y, TColor32 c);
  /// Bilinear sample at a real position; pixel centres lie at whole coordinates, and
  /// samples outside the bitmap read as 0 (transparent).
  TColor32 PixelFS(float x, float y) const;

  // ---- drawing settings ----
  TDrawMode DrawMode = TDrawMode::dmOpaque;
  uint8_t MasterAlpha = 255;
  TResamplerKind Resampler = TResamplerKind::rkNearest;
  TFont32 Font;
  /// The rectangle the "S" (clipped) operations keep within; reset to the bounds by SetSize.
  TRect ClipRect;

  // ---- fills and lines (plain colour writes, no blending) ----
  void Clear(TColor32 color = 0);
  /// Fills x1..x2-1, y1..y2-1. Unclipped in the sense of ignoring ClipRect; it still
  /// never writes outside the bitmap.
  void FillRect(int x1, int y1, int x2, int y2, TColor32 color);
  /// Fills within ClipRect.
  void FillRectS(int x1, int y1, int x2, int y2, TColor32 color);
  void FillRectS(const TRect &r, TColor32 color) { FillRectS(r.Left, r.Top, r.Right, r.Bottom, color); }
  /// Blends color over the rectangle, within ClipRect (the colour's alpha weights it).
  void FillRectTS(int x1, int y1, int x2, int y2, TColor32 color);
  void FillRectTS(const TRect &r, TColor32 color) { FillRectTS(r.Left, r.Top, r.Right, r.Bottom, color); }
  /// One-pixel outline of x1..x2-1, y1..y2-1, within ClipRect.
  void FrameRectS(int x1, int y1, int x2, int y2, TColor32 color);
  void FrameRectS(const TRect &r, TColor32 color) { FrameRectS(r.Left, r.Top, r.Right, r.Bottom, color); }
  /// Lines with both ends inclusive; the S forms clip to ClipRect, the plain forms to the
  /// bitmap.
  void HorzLine(int x1, int y, int x2, TColor32 color);
  void HorzLineS(int x1, int y, int x2, TColor32 color);
  void VertLine(int x, int y1, int y2, TColor32 color);
  void VertLineS(int x, int y1, int y2, TColor32 color);

  // ---- drawing other bitmaps into this one ----
  // The source's DrawMode, MasterAlpha and Resampler apply. Opaque mode copies pixels
  // (master alpha still weights the copy when it is below 255); blend mode composites
  // the source over this bitmap. Everything is clipped to ClipRect.
  void Draw(int dstX, int dstY, const TBitmap32 &src);
  void Draw(int dstX, int dstY, const TRect &srcRect, const TBitmap32 &src);
  /// Draws srcRect of src scaled into dstRect with the source's resampler.
  void Draw(const TRect &dstRect, const TRect &srcRect, const TBitmap32 &src);
  void DrawTo(TBitmap32 &dst, int dstX, int dstY) const { dst.Draw(dstX, dstY, *this); }
  void DrawTo(TBitmap32 &dst, const TRect &dstRect) const { dst.Draw(dstRect, BoundsRect(), *this); }
  void DrawTo(TBitmap32 &dst, const TRect &dstRect, const TRect &srcRect) const {
    dst.Draw(dstRect, srcRect, *this);
  }

  // ---- text ----
  /// Renders text at (x, y) in color through the installed text rasterizer.
  void RenderText(int x, int y, std::string_view text, int aaLevel, TColor32 color);
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;
  TSize TextExtent(std::string_view text) const;

  // ---- change notification ----
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  /// Raises OnChange unless an update bracket is open.
  void Changed();
  std::function<void(TBitmap32 &)> OnChange;

private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<TColor32, TLargeBufferAllocator<TColor32>> FBits;
  int FUpdateCount = 0;
};

/// Composites src over dst (source-over on non-premultiplied colours) with src's alpha
/// scaled by masterAlpha / 255. On an opaque dst this is linear interpolation.
TColor32 BlendPixel(TColor32 src, TColor32 dst, uint8_t masterAlpha = 255);
