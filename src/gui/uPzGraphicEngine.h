#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "uPzBitmap32.h"
#include "uPzClasses.h"
#include "uPzColors.h"
#include "uPzHostServices.h"

/// The one drawing back end of the game GUI: it owns the paint box of the playing area
/// and its off-screen buffer, draws skin parts, boxes and text into it and refreshes the
/// screen when the outermost drawing bracket closes. Colours typed TColor are host
/// colours (RGB or a system colour index) and are drawn opaque.
class TPzCustomGraphicEngine : public TPersistent {
public:
  /// Creates the bitmap used for measuring text.
  TPzCustomGraphicEngine();
  ~TPzCustomGraphicEngine() override;
  TPzCustomGraphicEngine(const TPzCustomGraphicEngine &) = delete;
  TPzCustomGraphicEngine &operator=(const TPzCustomGraphicEngine &) = delete;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  virtual int GetHeight() const = 0;
  virtual int GetWidth() const = 0;
  virtual int GetLeft() const = 0;
  virtual int GetTop() const = 0;
  virtual TAlign GetAlign() const = 0;
  virtual void SetAlign(TAlign align) = 0;
  virtual void SetPopupMenu(IPopupMenu *menu);
  virtual int GetClientHeight() const = 0;
  virtual int GetClientWidth() const = 0;
  virtual void SetClientHeight(int value) = 0;
  virtual void SetClientWidth(int value) = 0;
  /// Shows the buffer on screen.
  virtual void Flush() = 0;
  /// Creates the paint box as a child of parent; nothing when it exists.
  virtual void CreateControl(THostWidget *parent) = 0;
  virtual void FreeControl() = 0;
  /// Nothing when the size is the current one; otherwise the measuring bitmap is
  /// resized and cleared to 0.
  virtual void SetSize(int width, int height);
  virtual void SetPosition(int left, int top) = 0;
  virtual void SetBackgroundColor(TColor color) = 0;
  /// Whether a control in this draw state is painted; always true here.
  virtual bool AcceptPaint(uint8_t state);
  /// The measuring bitmap copies source and draws blended.
  virtual bool AssignBitmap(const TBitmap32 &source);
  /// A window frame from the skin part name; with shadow, a soft drop shadow 4 logical
  /// pixels to the right and down.
  virtual void DrawSkinFrame(const TRect &rect, const std::string &skinName, bool shadow);
  /// One part of a skin item, scaled into rect.
  virtual void DrawSkinPart(const TRect &rect, const std::string &skinName, int index);
  virtual void TextOut(int x, int y, std::string_view text, TColor color);
  /// Draws source of bitmap scaled into dest (bitmap's draw mode and resampler apply);
  /// a null bitmap draws nothing.
  virtual void Draw(const TRect &dest, const TRect &source, const TBitmap32 *bitmap);
  /// A one-pixel outline of rect in color, and the inside opaque (alpha 255) or blended
  /// with color at alpha.
  virtual void FillBox(const TRect &rect, TColor color, uint8_t alpha);
  virtual void BeginUpdate();
  /// The outermost close shows the buffer (Flush).
  virtual void EndUpdate();
  virtual int TextWidth(std::string_view text);

  /// The paint box the engine draws into, once it exists; its input events are the
  /// playing area's.
  IPaintBoxHost *Control() const { return FControl; }
  IPopupMenu *PopupMenu() const { return FPopupMenu; }
  TBitmap32 &OwnBitmap() { return *FOwnBitmap; }
  /// Device pixels of the buffer to one logical pixel of the game GUI (the screen's
  /// pixel ratio); 1 unless the host sets another. Every drawing operation takes logical
  /// coordinates and draws them at this ratio into the buffer, which has the paint box's
  /// size times the ratio; sizes and text widths the engine tells are logical.
  double PixelRatio() const { return FPixelRatio; }
  virtual void SetPixelRatio(double ratio) { FPixelRatio = ratio > 0 ? ratio : 1; }
  /// Called after the paint box reported a new ratio and the engine took it (the buffer
  /// then has its new size and is cleared): the game lays itself out and draws again.
  std::function<void(double ratio)> OnPixelRatioChange;
  int UpdateCount() const { return FUpdateCount; }

protected:
  IPaintBoxHost *FControl = nullptr;

private:
  IPopupMenu *FPopupMenu = nullptr;
  std::unique_ptr<TBitmap32> FOwnBitmap;
  int FUpdateCount = 0;
  double FPixelRatio = 1;
};

/// The single graphic engine of the program.
TPzCustomGraphicEngine &GraphicEngine();
