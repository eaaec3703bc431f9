// Painting shared by the graphics windows and the printed page (colours,
// fonts, polylines, polygons, texts), and the PDF printer back end.
#include "windows/screen/page_painting.hpp"

#include <QFontMetrics>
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
#include <numbers>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "windows/layer/file_dialogs.hpp"
#include "windows/layer/pdf_output.hpp"
#include "windows/layer/qt_application.hpp"

namespace kestra {
namespace {

constexpr std::array<const char*, 8> kFaces{"Courier New", "Arial", "Times New Roman", "Times New Roman",
                                            "Courier New", "Arial", "Times New Roman", "Times New Roman"};

QPolygon mapped(std::span<const int> x, std::span<const int> y, const PixelMapping& map) {
  QPolygon points;
  const std::size_t n = std::min({x.size(), y.size(), std::size_t{kGripPointRoom}});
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

// What a page holds, in the device's pixels (y down), kept until the page
// ends: only then is the picture's extent known, and with it how the picture
// is laid on the sheet.
struct PageStroke {
  QPolygon points;
  QColor colour;
  int width = 1;
  Qt::PenStyle style = Qt::SolidLine;
  bool lastPointOnly = false;
};
struct PageFill {
  QPolygon points;
  QColor fill;
  QColor outline;
};
struct PageText {
  QFont font;
  QString characters;
  QPoint start;  // the baseline's start, after the justification shift
  double degrees = 0.0;
  QColor colour;
  QPolygonF box;  // the text's box (ascent to descent) on the device
};
struct PageDot {
  QPoint at;
  QColor colour;
};
using PageItem = std::variant<PageStroke, PageFill, PageText, PageDot>;

constexpr const char* kDefaultStem = "KESTRA-PRINT";

struct PdfPrinter {
  std::string stem = kDefaultStem;
  std::string lastFile;
  std::unique_ptr<WiPdfOutput> output;  // the page's file, from its first drawing on
  QPdfWriter* writer = nullptr;
  std::vector<PageItem> items;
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
// The white border the picture keeps from the sheet's edges.
constexpr double kSheetMarginMm = 10.0;

// Painting text on a page needs the window system's fonts, and so an
// application object. Line mode has none: it gets one that needs no display.
void ensurePrintingApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "kestra";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  WiEnsureRuntimeFolder();
  static QGuiApplication application(argc, argv);
}

// The page's file, made at its first drawing so that a job without output
// writes no file; the page takes the next print number then. A page whose
// file cannot be made is not tried again: its drawings are dropped and the
// job's end says why.
bool pageOpen() {
  PdfPrinter& p = pdf();
  if (p.output) return true;
  if (!p.failure.empty()) return false;
  ensurePrintingApplication();
  // The file chosen in the printer dialog wins over the plot name.
  p.file = WiNextChosenPrintFile();
  if (p.file.empty()) p.file = p.stem + WiPrintNumberSuffix(WiNextPrintNumber());
  p.output = std::make_unique<WiPdfOutput>(p.file);
  p.writer = p.output->begin();
  if (p.writer == nullptr) {
    p.failure = p.output->problem();
    p.output.reset();
    return false;
  }
  p.writer->setResolution(kDotsPerInch);
  p.writer->setCreator("KESTRA");
  p.writer->setTitle("GRIP Printer");
  return true;
}

QRectF pictureExtent(const std::vector<PageItem>& items) {
  QRectF extent;
  const auto add = [&extent](const QRectF& r) { extent = extent.isNull() ? r : extent.united(r); };
  for (const PageItem& item : items) {
    if (const auto* stroke = std::get_if<PageStroke>(&item)) {
      if (!stroke->points.isEmpty()) add(QPolygonF(stroke->points).boundingRect());
    } else if (const auto* fill = std::get_if<PageFill>(&item)) {
      if (!fill->points.isEmpty()) add(QPolygonF(fill->points).boundingRect());
    } else if (const auto* text = std::get_if<PageText>(&item)) {
      add(text->box.boundingRect());
    } else if (const auto* dot = std::get_if<PageDot>(&item)) {
      add(QRectF(dot->at, QSizeF(1.0, 1.0)));
    }
  }
  return extent;
}

// Paints the page's items onto the sheet: the picture as large as the
// margins allow and centred, on a landscape sheet when it is wider than
// high. Lines and outlines keep the pen's width; texts grow with the
// picture.
void paintSheet(QPainter& painter, const std::vector<PageItem>& items, const QRectF& extent) {
  const QPaintDevice* sheet = painter.device();
  const double margin = kSheetMarginMm / 25.4 * kDotsPerInch;
  const double scale = std::min((sheet->width() - 2.0 * margin) / std::max(extent.width(), 1.0),
                                (sheet->height() - 2.0 * margin) / std::max(extent.height(), 1.0));
  const QPointF shift = QPointF(sheet->width() / 2.0, sheet->height() / 2.0) - extent.center() * scale;
  const auto place = [&](QPointF q) { return q * scale + shift; };
  const auto placed = [&](const QPolygon& points) {
    QPolygonF out;
    out.reserve(points.size());
    for (const QPoint& q : points) out << place(q);
    return out;
  };
  // The PDF engine takes the painter's first pen for one it already has
  // when it equals the default pen, and then fills a 0.1-pixel outline of
  // every line instead of stroking it: the first pen set here differs.
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::NoBrush);
  for (const PageItem& item : items) {
    if (const auto* stroke = std::get_if<PageStroke>(&item)) {
      QPen pen(stroke->colour);
      pen.setWidth(stroke->width);
      pen.setStyle(stroke->style);
      pen.setCapStyle(stroke->style == Qt::SolidLine ? Qt::RoundCap : Qt::FlatCap);
      pen.setJoinStyle(Qt::RoundJoin);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      const QPolygonF points = placed(stroke->points);
      if (stroke->lastPointOnly)
        painter.drawPoint(points.back());
      else
        painter.drawPolyline(points);
    } else if (const auto* fill = std::get_if<PageFill>(&item)) {
      QPen pen(fill->outline);
      pen.setWidth(1);
      pen.setJoinStyle(Qt::RoundJoin);
      painter.setPen(pen);
      painter.setBrush(fill->fill);
      painter.drawPolygon(placed(fill->points));
      painter.setBrush(Qt::NoBrush);
    } else if (const auto* text = std::get_if<PageText>(&item)) {
      painter.save();
      painter.setFont(text->font);
      painter.setPen(text->colour);
      painter.translate(place(text->start));
      painter.scale(scale, scale);
      painter.rotate(-text->degrees);
      painter.drawText(QPointF(0.0, 0.0), text->characters);
      painter.restore();
    } else if (const auto* dot = std::get_if<PageDot>(&item)) {
      painter.fillRect(QRectF(place(dot->at), QSizeF(scale, scale)), dot->colour);
    }
  }
}

// Ends the page being drawn: its file is complete, or gone with the reason.
void endDocument() {
  PdfPrinter& p = pdf();
  if (!p.output) {
    p.items.clear();
    return;
  }
  const QRectF extent = pictureExtent(p.items);
  const bool landscape = extent.width() > extent.height();
  p.writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
  QPainter painter;
  if (painter.begin(p.writer)) {
    paintSheet(painter, p.items, extent);
    painter.end();
    if (p.output->finish())
      p.lastFile = p.file;
    else
      p.failure = p.output->problem();
  } else {
    p.output->fail("the page cannot be painted");
    p.failure = p.output->problem();
  }
  p.output.reset();
  p.writer = nullptr;
  p.items.clear();
}

// A new page starts clean: what failed on the last one is told at its end.
void startDocument() {
  PdfPrinter& p = pdf();
  p.output.reset();
  p.writer = nullptr;
  p.items.clear();
  p.failure.clear();
  p.file.clear();
}

QPoint printerPoint(int x, int y) {
  const PdfPrinter& p = pdf();
  if (p.rotation == 1) return QPoint(p.pageH - y - p.mh, p.pageW - x - p.mv);
  if (p.rotation == -1) return QPoint(y + p.mh, x + p.mv);
  return QPoint(x + p.mh, p.pageH - y - p.mv);
}

QPolygon printerPoints(std::span<const int> x, std::span<const int> y) {
  QPolygon points;
  const std::size_t n = std::min({x.size(), y.size(), std::size_t{kGripPointRoom}});
  for (std::size_t i = 0; i < n; ++i) points << printerPoint(x[i], y[i]);
  return points;
}

Qt::PenStyle penStyle(int lineType) {
  switch (lineType) {
    case 3:
      return Qt::DotLine;
    case 4:
      return Qt::DashLine;
    case 5:
      return Qt::DashDotLine;
    default:
      return Qt::SolidLine;
  }
}

}  // namespace

void WiSetPrinterFileStem(std::string stem) { pdf().stem = stem.empty() ? std::string(kDefaultStem) : stem; }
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
  layer.fileStem = [](std::string_view stem) { WiSetPrinterFileStem(std::string(stem)); };
  layer.polyline = [](std::span<const int> x, std::span<const int> y, const GripPen& pen) {
    PdfPrinter& p = pdf();
    if (pen.lineType == 0 || x.empty() || y.empty() || !pageOpen()) return;
    p.items.emplace_back(PageStroke{printerPoints(x, y), p.palette.colour(pen.colour),
                                    std::max(1, pen.width) * std::max(1, p.penUnit), penStyle(pen.lineType),
                                    pen.lineType == 2});
  };
  layer.polygon = [](std::span<const int> x, std::span<const int> y, int colour, int fillStyle) {
    PdfPrinter& p = pdf();
    if (x.empty() || y.empty() || !pageOpen()) return;
    p.items.emplace_back(PageFill{printerPoints(x, y), p.palette.colour(colour),
                                  p.palette.colour(fillStyle == 1 ? colour : 0)});
  };
  layer.pixelRow = [](int x, int y, std::span<const int> values) {
    PdfPrinter& p = pdf();
    if (!pageOpen()) return;
    for (std::size_t i = 0; i < std::min<std::size_t>(values.size(), kGripPointRoom); ++i)
      p.items.emplace_back(
          PageDot{printerPoint(x + static_cast<int>(i), y), p.palette.colour(values[i] & 255)});
  };
  layer.colours = [](int first, std::span<const int> rgb) { pdf().palette.define(first, rgb); };
  layer.text = [](std::string_view text, const GripTextRecord& record, int angle, bool draw) {
    PdfPrinter& p = pdf();
    const int total = angle + 900 * p.rotation;
    const QFont& font = p.fonts.font(record.font, 2 * record.size, record.style, total);
    const QString characters =
        QString::fromLatin1(text.data(), static_cast<qsizetype>(std::min<std::size_t>(text.size(), 72)));
    ensurePrintingApplication();
    const QFontMetrics metrics(font, p.writer);
    const int width = metrics.horizontalAdvance(characters);
    const int height = metrics.height();
    if (draw && pageOpen()) {
      QPoint start = printerPoint(record.x, record.y);
      const int shift =
          static_cast<int>(std::trunc(static_cast<double>(width) * record.justification / 1000.0));
      if (p.rotation == 0)
        start.rx() -= shift;
      else
        start.ry() += p.rotation * shift;
      const double degrees = total / 10.0;
      const double c = std::cos(degrees * std::numbers::pi / 180.0);
      const double s = std::sin(degrees * std::numbers::pi / 180.0);
      // Along the text (c, -s) on the device, y downwards; across it (s, c).
      const auto corner = [&](double along, double across) {
        return QPointF(start.x() + along * c + across * s, start.y() - along * s + across * c);
      };
      QPolygonF box;
      box << corner(0, -metrics.ascent()) << corner(width, -metrics.ascent())
          << corner(width, metrics.descent()) << corner(0, metrics.descent());
      p.items.emplace_back(PageText{font, characters, start, degrees, p.palette.colour(record.colour), box});
    }
    return std::array<int, 2>{width, height};
  };
  return layer;
}

}  // namespace kestra
