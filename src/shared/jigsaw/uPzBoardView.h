#pragma once

#include "uPzGeometry.h"

/// How the board's table is shown on the screen. The pieces lie on the table in table
/// pixels (the pixels they were cut at); the board's place in the window is given in
/// logical pixels of the game GUI, and the buffer it draws into has Ratio device pixels to
/// a logical one. The view shows the table scaled by Zoom (device pixels to a table pixel)
/// and shifted so that the table point Pan lies at the board's top-left corner.
///
/// With ratio 1, zoom 1 and no pan (the default, and every board of a puzzle that fits its
/// screen until the player zooms) a table pixel is a device pixel and a logical pixel, so
/// the board draws and hit-tests exactly as it always has.
class TPzBoardView {
public:
  /// The board's area in logical pixels and the device pixels to one of them; the table
  /// keeps its size. Zoom and pan are kept within their limits.
  void SetArea(int logicalWidth, int logicalHeight, double ratio);
  /// The table's size in table pixels; a table of zero size is the area at ratio 1 of
  /// table to device pixels. Zoom and pan are kept within their limits.
  void SetTable(int width, int height);

  double Ratio() const { return FRatio; }
  double Zoom() const { return FZoom; }
  double PanX() const { return FPanX; }
  double PanY() const { return FPanY; }
  /// The board's area in device pixels.
  int DeviceWidth() const { return FDeviceWidth; }
  int DeviceHeight() const { return FDeviceHeight; }
  int TableWidth() const;
  int TableHeight() const;

  /// The zoom that shows the whole table, and the least zoom there is.
  double FitZoom() const;
  /// The largest zoom: four times the fitted one, and at least four device pixels to a
  /// table pixel.
  double MaxZoom() const;
  /// Zoom 1 without pan: a table pixel is a device pixel at the same place.
  bool Identity() const { return FZoom == 1 && FPanX == 0 && FPanY == 0; }

  /// Table pixels to device pixels of the board's area, and back.
  TFloatPoint TableToDevice(double x, double y) const;
  TFloatPoint DeviceToTable(double x, double y) const;
  /// A point in logical pixels of the board's area as a table point (rounded down).
  TPoint LogicalToTable(int x, int y) const;
  /// A table point in logical pixels of the board's area (rounded down).
  TPoint TableToLogical(int x, int y) const;
  /// Table pixels that cover the given number of logical pixels on screen (at least 1
  /// when logical is at least 1).
  int LogicalToTableDistance(int logical) const;
  /// The part of the table in view, in table pixels (rounded outward).
  TRect VisibleTable() const;

  /// Sets the zoom (kept within FitZoom..MaxZoom), keeping the table point under the
  /// device point (x, y) of the area where it is.
  void ZoomAbout(double factor, double x, double y);
  /// Moves the view by device pixels (the table follows the pointer: positive dx shows
  /// more of the table's left side).
  void PanBy(double dx, double dy);
  /// Shows the whole table, centred.
  void FitAll();
  /// Puts the view back to zoom 1 without pan when that shows the whole table (a table
  /// that fits its area), else fits it.
  void Reset();

private:
  /// Keeps the zoom within its limits and the pan so that the table covers the area, or
  /// lies centred in it along an axis where it is smaller.
  void Limit();

  int FLogicalWidth = 0, FLogicalHeight = 0;
  int FDeviceWidth = 0, FDeviceHeight = 0;
  int FTableWidth = 0, FTableHeight = 0;
  double FRatio = 1;
  double FZoom = 1;
  double FPanX = 0, FPanY = 0;
};
