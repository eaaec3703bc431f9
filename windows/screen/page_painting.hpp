// Painting that the graphics windows and the printed page share: the colour
// table, the cached text font, polylines, polygons and texts in device
// pixels; and the printer back end that writes PDF files.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <span>
#include <string>

#include "graphics/drivers/window_layer.hpp"

class QPainter;

namespace kestra {

// Colour indices to colours: 0 and 1 the background and foreground of the
// polarity, -1 black, -2 white, -3 grey, the rest as defined (on a
// two-colour device the nearest of black and white).
class PixelPalette {
 public:
  // polarity 1: colour 0 black and colour 1 white; 0: the other way round.
  void reset(int polarity, bool manyColours, int colours);
  void define(int first, std::span<const int> rgb);
  QColor colour(int index) const;

 private:
  std::array<QColor, 512> table_{};
  bool twoColours_ = false;
};

// The font of the last text, made again only when the face, height, style key
// or angle change.
class GripFontCache {
 public:
  const QFont& font(int index, int height, int style, int angleTenths);
  void clear() { valid_ = false; }

 private:
  bool valid_ = false;
  std::array<int, 4> key_{};
  QFont font_;
};

using PixelMapping = std::function<QPoint(int x, int y)>;

// Line type 0 draws nothing, 2 only the last point; pens `unit` pixels per
// width step.
void paintPolyline(QPainter& painter, const PixelPalette& palette, std::span<const int> x,
                   std::span<const int> y, const GripPen& pen, const PixelMapping& map, int unit);
void paintPolygon(QPainter& painter, const PixelPalette& palette, std::span<const int> x,
                  std::span<const int> y, int fill, int outline, const PixelMapping& map);
// Draws the text with its baseline start at `start` (device pixels), moved
// back by the justification share of its width along the device's x axis
// (or, for a quarter-turned page, `rotation` along y).
void paintText(QPainter& painter, const QFont& font, const QString& text, int width,
               const GripTextRecord& record, int angleTenths, const QColor& colour, QPoint start,
               int rotation);

// The printer back end writing one PDF file per print job.
GripPrinterLayer makePdfPrinterLayer();

// The printer writes each print job into a PDF file: `stem` followed by the
// job's number and ".pdf" (the plot file's name while one is open through
// the printer; otherwise, and after an empty stem, "KESTRA-PRINT" in the
// current folder, the model's folder). The name of the last file written,
// "" before any.
void WiSetPrinterFileStem(std::string stem);
std::string WiLastPrinterFile();

}  // namespace kestra
