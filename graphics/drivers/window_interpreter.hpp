// The item interpreter that the screen driver and the printer driver share:
// normalised coordinates to pixels, polyline and polygon collection, markers,
// texts with national variants, pixel rows and colours. Each driver derives
// its surface (the graphics windows, the printed page) and answers the
// requests in which the two differ.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "graphics/core/device_data.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/drivers/window_layer.hpp"

namespace kestra {

class GripPixelInterpreter {
 public:
  virtual ~GripPixelInterpreter() = default;

  // The control request in GRIPCTL, which the screen and the printer answer
  // alike: open, device data, the status (answered, then back to 0), the
  // pending polyline or polygon drawn, and the character advance.
  void control();

  // Pixels per package unit along x and y, and the offsets, from the package
  // window and viewport and the unit u (pixels of the unit square).
  void computeTransformation(double unit);
  double toPixelX(double x) const { return x * sx_ + ox_; }
  double toPixelY(double y) const { return y * sy_ + oy_; }

  // The output item in GRIPITEM. Returns false for the items the driver
  // answers itself (window requests, clears, picture brackets, polygon
  // brackets, fill items, replay controls).
  bool commonItem();
  // Draws the collected polyline when it has at least 2 points; the count
  // then goes to 0 and the pen is up (fewer points stay collected).
  void flushPolyline();
  // Ends a polygon being collected (drawn), else flushes the polyline.
  void bringUpToDate();
  // The text steps: measures (draw false) or draws n characters; base and
  // up vectors from the last point. Answers the width and height.
  std::array<int, 2> text(std::string_view characters, double bx, double by, double ux, double uy, bool draw);
  // The replay's save (value 1) of the drawing attributes, and their restore
  // (after the pending polyline is drawn; the pen is up afterwards).
  void saveAttributes();
  void restoreAttributes();
  // Character advance (control 74): measures -data1 characters.
  std::array<int, 2> measureAdvance(double unit);

  // Replaces characters of the national variant 2..11 (12 positions).
  static std::string nationalText(std::string_view characters, int variant);
  // The strokes of marker n on the 5 x 5 grid, as (i, j) pairs; -1 -1 = move.
  static std::span<const std::array<int, 2>> markerStrokes(int n);

  // State, shared with the drivers.
  double sx_ = 1.0, sy_ = 1.0, ox_ = 0.0, oy_ = 0.0;
  bool transformationValid_ = false;
  std::array<double, 4> viewport_{1.0, 0.5, 1.0, 0.5};  // width x, centre x, width y, centre y
  std::array<double, 4> window_{1.0, 0.5, 1.0, 0.5};
  double unit_ = 1.0;
  double curX_ = 0, curY_ = 0, lastX_ = 0, lastY_ = 0;
  double aux1X_ = 0, aux1Y_ = 0, aux2X_ = 0, aux2Y_ = 0;
  int colour_ = 1;
  int colourMode_ = 0;
  int highlightColour_ = 0;
  int lineType_ = 1;
  int lineWidth_ = 0;
  int markerHalf_ = 0;
  double metresPerUnit_ = 0.0;
  double p1_ = 0.0, p2_ = 0.0;
  bool proportionsSeen_ = false;
  double justification_ = 0.0;
  int variant_ = 2;
  int font_ = 0;
  std::array<int, kGripPointRoom> px_{}, py_{};
  int count_ = 0;
  GripPen pen_{-1, -1, -1};
  int polygonMode_ = 0;
  int penUp_ = 0;
  int contX_ = 0, contY_ = 0;
  int picture_ = 0;
  int colourLimit_ = 1;
  int status_ = 0;  // the driver's status until the next status request
  // The reals of the device-data answer: the drawing area's width and height
  // in units, 10000, metres per unit, a pixel in units, 0.1.
  std::array<float, 6> deviceReals_{1.0F, 1.0F, 10000.0F, 0.0F, 1.0F, 0.1F};
  struct Saved {
    double lastX = 0, lastY = 0, p2 = 0;
    int lineType = 1, width = 0, colour = 1, markerHalf = 0, font = 0, variant = 2;
  } saved_;

 protected:
  // The device's own answers to the open and the device-data requests.
  virtual void open() = 0;
  virtual void deviceData() = 0;
  // The device-data answer: the integers the screen and the printer share
  // and the device's own in ANSWERS (whether it has two colours among them),
  // GIVEN of them, then the reals.
  void answerDeviceData(GripDeviceIntegers answers, int given);
  // The character advance: the pixels of the unit it is measured in; whether
  // it answers the height as well (else 0); what the device brings up to
  // date before measuring.
  virtual double advanceUnit() const = 0;
  virtual bool advancesHeight() const = 0;
  virtual void beforeAdvance() {}
  virtual void drawPolyline(std::span<const int> x, std::span<const int> y, const GripPen& pen) = 0;
  virtual void drawPolygon(std::span<const int> x, std::span<const int> y) = 0;
  virtual std::array<int, 2> drawText(std::string_view characters, const GripTextRecord& record, int angle,
                                      bool draw) = 0;
  virtual void drawPixelRow(int x, int y, std::span<const int> values) = 0;
  virtual void defineColours(int first, std::span<const int> rgb) = 0;
  // The window's background colour (colour mode 1 of pixel rows).
  virtual int backgroundColour() const = 0;
  // Called when something is drawn on the surface (the printer's page).
  virtual void marked() {}

  void addPoint(int x, int y);
  void drawPoint();
  void marker(int n);
  void pixelRow(int x, int y, std::span<const int> values);
  void colourDefinitions(int first, std::span<const int> rgb);
  void textItem(int n);
};

// The item word in GRIPITEM taken apart (gripDecodeItem).
GripItemFields gripItemHead();

// Integer options 1..16 of the device being opened.
std::array<int, 16> gripOpenIntegerOptions();
// Text option 1 of the device being opened.
std::string gripOpenTitleOption();

}  // namespace kestra
