/*
 * Converts points between logical, device and table pixels. A logical length times FRatio is a
 * device length; a table point less the pan, times FZoom, is a device point. Each change of area,
 * table, zoom or pan ends in Limit, which keeps FZoom above zero, so the conversions divide by it
 * unchecked.
 */
#include "uPzBoardView.h"

#include <algorithm>
#include <cmath>

void TPzBoardView::SetArea(int logicalWidth, int logicalHeight, double ratio) {
  FLogicalWidth = std::max(logicalWidth, 0);
  FLogicalHeight = std::max(logicalHeight, 0);
  FRatio = ratio > 0 ? ratio : 1;
  FDeviceWidth = int(std::lround(FLogicalWidth * FRatio));
  FDeviceHeight = int(std::lround(FLogicalHeight * FRatio));
  Limit();
}

void TPzBoardView::SetTable(int width, int height) {
  FTableWidth = std::max(width, 0);
  FTableHeight = std::max(height, 0);
  Limit();
}

int TPzBoardView::TableWidth() const { return FTableWidth > 0 ? FTableWidth : FDeviceWidth; }
int TPzBoardView::TableHeight() const { return FTableHeight > 0 ? FTableHeight : FDeviceHeight; }

double TPzBoardView::FitZoom() const {
  const int tw = TableWidth(), th = TableHeight();
  // With nothing to fit, 1 keeps the zoom a usable divisor.
  if (tw <= 0 || th <= 0 || FDeviceWidth <= 0 || FDeviceHeight <= 0)
    return 1;
  // The smaller quotient lets both axes fit: a 2000x1000 table in a 1000x800 area gives 0.5, not
  // 0.8.
  return std::min(double(FDeviceWidth) / tw, double(FDeviceHeight) / th);
}

// A fit of 0.5 gives 4, a fit of 2 gives 8; never below FitZoom, as the clamps require.
double TPzBoardView::MaxZoom() const { return std::max(4 * FitZoom(), 4.0); }

TFloatPoint TPzBoardView::TableToDevice(double x, double y) const {
  return {float((x - FPanX) * FZoom), float((y - FPanY) * FZoom)};
}

TFloatPoint TPzBoardView::DeviceToTable(double x, double y) const {
  return {float(FPanX + x / FZoom), float(FPanY + y / FZoom)};
}

TPoint TPzBoardView::LogicalToTable(int x, int y) const {
  if (Identity() && FRatio == 1)
    return {x, y};
  // Floor, not a cast, so that -0.5 becomes -1 rather than sharing pixel 0.
  return {int(std::floor(FPanX + x * FRatio / FZoom)), int(std::floor(FPanY + y * FRatio / FZoom))};
}

TPoint TPzBoardView::TableToLogical(int x, int y) const {
  if (Identity() && FRatio == 1)
    return {x, y};
  return {int(std::floor((x - FPanX) * FZoom / FRatio)), int(std::floor((y - FPanY) * FZoom / FRatio))};
}

int TPzBoardView::LogicalToTableDistance(int logical) const {
  if (logical <= 0)
    return logical;
  // At ratio 1 and zoom 4, one logical pixel is 0.25 table pixels, which would round to 0.
  return std::max(1, int(std::lround(logical * FRatio / FZoom)));
}

TRect TPzBoardView::VisibleTable() const {
  return {int(std::floor(FPanX)), int(std::floor(FPanY)), int(std::ceil(FPanX + FDeviceWidth / FZoom)),
          int(std::ceil(FPanY + FDeviceHeight / FZoom))};
}

void TPzBoardView::ZoomAbout(double factor, double x, double y) {
  // Written as a negation so that NaN is refused too.
  if (!(factor > 0))
    return;
  // Taken before the zoom changes: from zoom 1 and pan 0, doubling about x = 100 keeps table point
  // 100 there with pan 50. Limit may still shift it.
  const double tx = FPanX + x / FZoom, ty = FPanY + y / FZoom;
  FZoom = std::clamp(FZoom * factor, FitZoom(), MaxZoom());
  FPanX = tx - x / FZoom;
  FPanY = ty - y / FZoom;
  Limit();
}

void TPzBoardView::PanBy(double dx, double dy) {
  FPanX -= dx / FZoom;
  FPanY -= dy / FZoom;
  Limit();
}

void TPzBoardView::FitAll() {
  FZoom = FitZoom();
  FPanX = FPanY = 0;
  Limit();
}

void TPzBoardView::Reset() {
  FZoom = 1;
  FPanX = FPanY = 0;
  if (FitZoom() < 1)
    FZoom = FitZoom();
  Limit();
}

void TPzBoardView::Limit() {
  // The zoom comes first, because the pan's range depends on it.
  FZoom = std::clamp(FZoom, FitZoom(), MaxZoom());
  // Along each axis the table either covers the area (the pan keeps it from showing
  // past its edge) or is smaller than it and lies in the middle.
  const auto limit = [this](double &pan, int table, int device) {
    const double shown = device / FZoom;
    // A table 600 wide with 1000 shown gets pan -200, leaving 200 free on either side.
    if (shown >= table)
      pan = -(shown - table) / 2;
    else
      pan = std::clamp(pan, 0.0, table - shown);
  };
  limit(FPanX, TableWidth(), FDeviceWidth);
  limit(FPanY, TableHeight(), FDeviceHeight);
}
