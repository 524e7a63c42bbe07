#pragma once

#include <memory>

#include "uPzGraphicEngine.h"
#include "uPzScaledPartCache.h"

/// The graphic engine over a paint box host: the buffer is the paint box's own bitmap.
/// Without a paint box every drawing operation does nothing and the engine only measures
/// text.
class TPzGR32GraphicEngine : public TPzCustomGraphicEngine {
public:
  TPzGR32GraphicEngine();
  ~TPzGR32GraphicEngine() override;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  int GetHeight() const override;
  int GetWidth() const override;
  int GetLeft() const override;
  int GetTop() const override;
  TAlign GetAlign() const override;
  void SetAlign(TAlign align) override;
  void SetPopupMenu(IPopupMenu *menu) override;
  int GetClientHeight() const override;
  int GetClientWidth() const override;
  void SetClientHeight(int value) override;
  void SetClientWidth(int value) override;
  void Flush() override;
  /// Makes the paint box through the host services' factory; its buffer resamples
  /// linearly, and the engine takes the box's pixel ratio and follows its changes. Raises
  /// when no factory is installed.
  void CreateControl(THostWidget *parent) override;
  void FreeControl() override;
  /// After the base: the paint box takes the size (logical) and the buffer that size
  /// times the ratio, draws blended and is filled with the application-workspace colour.
  void SetSize(int width, int height) override;
  /// A new ratio gives the buffer the box's size times it, filled with the
  /// application-workspace colour.
  void SetPixelRatio(double ratio) override;
  void SetPosition(int left, int top) override;
  /// The paint box's background takes color; the buffer is filled with the button-face
  /// colour.
  void SetBackgroundColor(TColor color) override;
  void DrawSkinFrame(const TRect &rect, const std::string &skinName, bool shadow) override;
  void DrawSkinPart(const TRect &rect, const std::string &skinName, int index) override;
  void TextOut(int x, int y, std::string_view text, TColor color) override;
  void Draw(const TRect &dest, const TRect &source, const TBitmap32 *bitmap) override;
  void FillBox(const TRect &rect, TColor color, uint8_t alpha) override;
  void BeginUpdate() override;
  void EndUpdate() override;

  IPaintBoxHost *PaintBox() const { return FPaintBox.get(); }
  /// The buffer (device pixels), or null without a paint box; the board draws its pieces
  /// straight into it.
  TBitmap32 *GetBuffer() const { return FPaintBox ? &FPaintBox->Buffer() : nullptr; }

private:
  /// The buffer at the box's size times the ratio, filled with the workspace colour.
  void SizeBuffer();

  std::unique_ptr<IPaintBoxHost> FPaintBox;
  std::unique_ptr<TPzScaledPictureCache> FScaledPictures;

public:
  /// The large pictures kept scaled for drawing at a ratio.
  TPzScaledPictureCache &ScaledPictures() { return *FScaledPictures; }
};

/// The drop shadow of a dragged window: shadowed is offset pixels wider and taller than
/// the frame it was made from, which lies at its top-left corner; the shadow falls offset
/// pixels right and down and is softened over a window of radius pixels around each pixel.
void MakeDropShadow(const TBitmap32 &frame, TBitmap32 &shadowed, int offset = 4, int radius = 1);

/// The single graphic engine as its concrete class (the same object as GraphicEngine()).
TPzGR32GraphicEngine &GR32GraphicEngine();
