// Painting shared by the graphics windows and the printed page (colours,
// fonts, polylines, polygons, texts), and the PDF printer back end.
#include "windows/screen/page_painting.hpp"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "windows/layer/file_dialogs.hpp"
#include "windows/layer/pdf_output.hpp"
#include "windows/screen/screen_layer.hpp"

namespace kestra {
namespace {

constexpr std::array<const char*, 8> kFaces{"Courier New", "Arial", "Times New Roman", "Times New Roman",
                                            "Courier New", "Arial", "Times New Roman", "Times New Roman"};

QPolygon mapped(std::span<const int> x, std::span<const int> y, const PixelMapping& map) {
  QPolygon points;
  const std::size_t n = std::min({x.size(), y.size(), std::size_t{200}});
  for (std::size_t i = 0; i < n; ++i) points << map(x[i], y[i]);
  return points;
}

}  // namespace

void PixelPalette::reset(int polarity, bool manyColours, int colours) {
  (void)manyColours;
  twoColours_ = colours <= 2;
  table_.fill(QColor(Qt::black));
  table_[0] = polarity == 1 ? QColor(Qt::black) : QColor(Qt::white);
  table_[1] = polarity == 1 ? QColor(Qt::white) : QColor(Qt::black);
}

void PixelPalette::define(int first, std::span<const int> rgb) {
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const int index = first + static_cast<int>(i / 3);
    if (index < 0 || index >= static_cast<int>(table_.size())) continue;
    QColor c(std::clamp(rgb[i], 0, 255), std::clamp(rgb[i + 1], 0, 255), std::clamp(rgb[i + 2], 0, 255));
    if (twoColours_) c = c.lightness() >= 128 ? QColor(Qt::white) : QColor(Qt::black);
    table_[static_cast<std::size_t>(index)] = c;
  }
}

QColor PixelPalette::colour(int index) const {
  if (index == -1) return QColor(Qt::black);
  if (index == -2) return QColor(Qt::white);
  if (index == -3) return QColor(192, 192, 192);
  if (index < 0 || index >= static_cast<int>(table_.size())) return QColor(Qt::black);
  return table_[static_cast<std::size_t>(index)];
}

const QFont& GripFontCache::font(int index, int height, int style, int angleTenths) {
  const std::array<int, 4> key{index, height, style, angleTenths};
  if (valid_ && key == key_) return font_;
  const int face = std::clamp(index, 0, 15);
  QFont f(kFaces[static_cast<std::size_t>(face % 8)]);
  f.setStyleHint(face % 4 == 0 ? QFont::Monospace : face % 4 == 1 ? QFont::SansSerif : QFont::Serif);
  f.setBold(face % 8 >= 4);
  f.setItalic(face >= 8);
  f.setPixelSize(std::max(1, height));
  font_ = f;
  key_ = key;
  valid_ = true;
  return font_;
}

void paintPolyline(QPainter& painter, const PixelPalette& palette, std::span<const int> x,
                   std::span<const int> y, const GripPen& pen, const PixelMapping& map, int unit) {
  if (pen.lineType == 0 || x.empty()) return;
  QPen qpen(palette.colour(pen.colour));
  qpen.setWidth(std::max(1, pen.width) * std::max(1, unit));
  switch (pen.lineType) {
    case 3:
      qpen.setStyle(Qt::DotLine);
      break;
    case 4:
      qpen.setStyle(Qt::DashLine);
      break;
    case 5:
      qpen.setStyle(Qt::DashDotLine);
      break;
    default:
      qpen.setStyle(Qt::SolidLine);
      break;
  }
  painter.setPen(qpen);
  QPolygon points = mapped(x, y, map);
  if (pen.lineType == 2) {
    const QPoint last = points.back();
    painter.drawPoint(last);
    return;
  }
  painter.drawPolyline(points);
}

void paintPolygon(QPainter& painter, const PixelPalette& palette, std::span<const int> x,
                  std::span<const int> y, int fill, int outline, const PixelMapping& map) {
  if (x.empty()) return;
  painter.setBrush(palette.colour(fill));
  painter.setPen(QPen(palette.colour(outline), 1));
  painter.drawPolygon(mapped(x, y, map));
  painter.setBrush(Qt::NoBrush);
}

void paintText(QPainter& painter, const QFont& font, const QString& text, int width,
               const GripTextRecord& record, int angleTenths, const QColor& colour, QPoint start,
               int rotation) {
  const int shift = static_cast<int>(std::trunc(static_cast<double>(width) * record.justification / 1000.0));
  if (rotation == 0)
    start.rx() -= shift;
  else
    start.ry() += rotation * shift;
  painter.save();
  painter.setFont(font);
  painter.setPen(colour);
  painter.translate(start);
  // Angles count anticlockwise; device y grows downwards.
  painter.rotate(-angleTenths / 10.0);
  painter.drawText(QPoint(0, 0), text);
  painter.restore();
}

// ---- The printer: one PDF file per print job -----------------------------------------

namespace {

struct PdfPrinter {
  std::string stem = "KESTRA-PRINT";
  std::string lastFile;
  std::unique_ptr<WiPdfOutput> output;  // the page being painted, while it is
  std::unique_ptr<QPainter> painter;
  std::string file;     // the file of the page being drawn; "" before its first drawing
  std::string failure;  // why the page being drawn cannot be written
  int rotation = 0;
  int pageW = 0, pageH = 0;  // along the picture's x and y
  int mh = 1, mv = 1;
  int penUnit = 1;
  PixelPalette palette;
  GripFontCache fonts;
};

PdfPrinter& pdf() {
  static PdfPrinter p;
  return p;
}

constexpr int kDotsPerInch = 150;
constexpr double kPageWidthMm = 210.0;
constexpr double kPageHeightMm = 297.0;

// Painting text on a page needs the window system's fonts, and so an
// application object. Line mode has none: it gets one that needs no display.
void ensurePrintingApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "kestra";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(argc, argv);
}

// The painter of the page, begun at the first drawing so that a job without
// output writes no file; the page takes the next print number then. A page
// whose file cannot be made is not tried again: its drawings are dropped and
// the job's end says why.
QPainter* page() {
  PdfPrinter& p = pdf();
  if (p.painter) return p.painter.get();
  if (!p.failure.empty()) return nullptr;
  ensurePrintingApplication();
  p.file = p.stem + WiPrintNumberSuffix(WiNextPrintNumber());
  p.output = std::make_unique<WiPdfOutput>(p.file);
  QPdfWriter* writer = p.output->begin();
  if (writer == nullptr) {
    p.failure = p.output->problem();
    p.output.reset();
    return nullptr;
  }
  writer->setResolution(kDotsPerInch);
  writer->setPageSize(QPageSize(QPageSize::A4));
  writer->setPageMargins(QMarginsF(0, 0, 0, 0));
  writer->setCreator("KESTRA");
  writer->setTitle("GRIP Printer");
  p.painter = std::make_unique<QPainter>();
  if (!p.painter->begin(writer)) {
    p.painter.reset();
    p.output->fail("the page cannot be painted");
    p.failure = p.output->problem();
    p.output.reset();
    return nullptr;
  }
  return p.painter.get();
}

// Ends the page being drawn: its file is complete, or gone with the reason.
void endDocument() {
  PdfPrinter& p = pdf();
  if (!p.painter) return;
  p.painter->end();
  p.painter.reset();
  if (p.output->finish())
    p.lastFile = p.file;
  else
    p.failure = p.output->problem();
  p.output.reset();
}

// A new page starts clean: what failed on the last one is told at its end.
void startDocument() {
  PdfPrinter& p = pdf();
  p.painter.reset();
  p.output.reset();
  p.failure.clear();
  p.file.clear();
}

QPoint printerPoint(int x, int y) {
  const PdfPrinter& p = pdf();
  if (p.rotation == 1) return QPoint(p.pageH - y - p.mh, p.pageW - x - p.mv);
  if (p.rotation == -1) return QPoint(y + p.mh, x + p.mv);
  return QPoint(x + p.mh, p.pageH - y - p.mv);
}

}  // namespace

void WiSetPrinterFileStem(std::string stem) { pdf().stem = std::move(stem); }
std::string WiLastPrinterFile() { return pdf().lastFile; }

GripPrinterLayer makePdfPrinterLayer() {
  GripPrinterLayer layer;
  layer.reset = [] {
    endDocument();
    pdf().fonts.clear();
  };
  layer.open = [](int colourRequest, int orientation, int& status) {
    PdfPrinter& p = pdf();
    status = 0;
    const int hpx = static_cast<int>(kPageWidthMm / 25.4 * kDotsPerInch);
    const int vpx = static_cast<int>(kPageHeightMm / 25.4 * kDotsPerInch);
    const int hmm = static_cast<int>(kPageWidthMm);
    const int vmm = static_cast<int>(kPageHeightMm);
    p.penUnit = std::max(1, static_cast<int>(std::trunc(static_cast<double>(hpx) / hmm / 10.0 * 1.5)));
    p.mh = hpx / hmm;
    p.mv = vpx / vmm;
    // The page is portrait: a landscape picture is turned a quarter.
    p.rotation = orientation == 2 && hmm < vmm ? -1 : 0;
    p.pageW = p.rotation == 0 ? hpx : vpx;
    p.pageH = p.rotation == 0 ? vpx : hpx;
    const int mmX = p.rotation == 0 ? hmm : vmm;
    const int marginX = p.rotation == 0 ? p.mh : p.mv;
    const int marginY = p.rotation == 0 ? p.mv : p.mh;
    int colours = 256;
    if (colourRequest > 0) colours = std::min(256, colourRequest + 1);
    p.palette.reset(0, colourRequest >= 0 && colours > 2, colours);
    startDocument();
    return std::array<int, 5>{p.pageW - 2 * marginX, p.pageH - 2 * marginY, mmX - 2, colours - 1,
                              colours - 1};
  };
  layer.font = [] { pdf().fonts.clear(); };
  layer.close = [] {
    pdf().fonts.clear();
    endDocument();
  };
  layer.newPage = [] {
    endDocument();
    startDocument();
  };
  // The end of a print job: the page's file is complete now, not at the
  // next job; told once.
  layer.finish = [](std::string& file, std::string& problem) {
    PdfPrinter& p = pdf();
    endDocument();
    file = p.file;
    problem = p.failure;
    // The next drawing starts the next job's page.
    startDocument();
    return problem.empty();
  };
  layer.polyline = [](std::span<const int> x, std::span<const int> y, const GripPen& pen) {
    QPainter* painter = page();
    if (painter == nullptr) return;
    paintPolyline(*painter, pdf().palette, x, y, pen, printerPoint, pdf().penUnit);
  };
  layer.polygon = [](std::span<const int> x, std::span<const int> y, int colour, int fillStyle) {
    QPainter* painter = page();
    if (painter == nullptr) return;
    paintPolygon(*painter, pdf().palette, x, y, colour, fillStyle == 1 ? colour : 0, printerPoint);
  };
  layer.pixelRow = [](int x, int y, std::span<const int> values) {
    QPainter* painter = page();
    if (painter == nullptr) return;
    for (std::size_t i = 0; i < std::min<std::size_t>(values.size(), 200); ++i) {
      painter->setPen(pdf().palette.colour(values[i] & 255));
      painter->drawPoint(printerPoint(x + static_cast<int>(i), y));
    }
  };
  layer.colours = [](int first, std::span<const int> rgb) { pdf().palette.define(first, rgb); };
  layer.text = [](std::string_view text, const GripTextRecord& record, int angle, bool draw) {
    PdfPrinter& p = pdf();
    const int total = angle + 900 * p.rotation;
    const QFont& font = p.fonts.font(record.font, 2 * record.size, record.style, total);
    const QString characters =
        QString::fromLatin1(text.data(), static_cast<qsizetype>(std::min<std::size_t>(text.size(), 72)));
    ensurePrintingApplication();
    const QFontMetrics metrics(font, p.painter ? p.painter->device() : nullptr);
    const int width = metrics.horizontalAdvance(characters);
    const int height = metrics.height();
    if (draw) {
      if (QPainter* painter = page())
        paintText(*painter, font, characters, width, record, total, p.palette.colour(record.colour),
                  printerPoint(record.x, record.y), p.rotation);
    }
    return std::array<int, 2>{width, height};
  };
  return layer;
}

}  // namespace kestra
