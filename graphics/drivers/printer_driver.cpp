// The printer driver: the screen driver's item interpreter with the printed
// page in place of the windows, drawn through the printer back end that the
// windowed interface installs.
#include <algorithm>
#include <array>
#include <cstdint>

#include "graphics/core/device_data.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/drivers/grip_drivers.hpp"
#include "graphics/drivers/window_interpreter.hpp"
#include "graphics/drivers/window_layer.hpp"

namespace kestra {
namespace {

// No printer: error 23, severity 4.
constexpr int kNoPrinter = 234;

class PrinterDriver final : public GripPixelInterpreter {
 public:
  int xmax = 0, ymax = 0;
  double unit = 1.0;
  bool pageEmpty = false;  // not reset by the open: the first clear begins a new document
  int patternBase = 0;

  void open() override;
  void deviceData() override;
  void item();
  void pictureBegin();
  void clearPage();

 protected:
  double advanceUnit() const override { return unit; }
  bool advancesHeight() const override { return true; }
  void drawPolyline(std::span<const int> x, std::span<const int> y, const GripPen& pen) override {
    gripPrinterLayer().polyline(x, y, pen);
  }
  void drawPolygon(std::span<const int> x, std::span<const int> y) override {
    gripPrinterLayer().polygon(x, y, colour_, polygonMode_);
  }
  std::array<int, 2> drawText(std::string_view characters, const GripTextRecord& record, int angle,
                              bool draw) override {
    return gripPrinterLayer().text(characters, record, angle, draw);
  }
  void drawPixelRow(int x, int y, std::span<const int> values) override {
    gripPrinterLayer().pixelRow(x, y, values);
  }
  void defineColours(int first, std::span<const int> rgb) override { gripPrinterLayer().colours(first, rgb); }
  int backgroundColour() const override { return 0; }
  void marked() override { pageEmpty = false; }
};

PrinterDriver& printer() {
  static PrinterDriver driver;
  return driver;
}

void PrinterDriver::open() {
  GripControlArea& c = gripState().control;
  variant_ = c.datum(3) & 255;
  c.datum(4) = 4;
  c.datum(5) = 289;
  c.datum(6) = 35;
  const std::array<int, 16> options = gripOpenIntegerOptions();
  const GripPrinterLayer& layer = gripPrinterLayer();
  layer.reset();
  int status = 0;
  const std::array<int, 5> answers = layer.open(options[9], options[8], status);
  if (status != 0) {
    status_ = kNoPrinter;
    return;
  }
  xmax = answers[0] - 1;
  ymax = answers[1] - 1;
  unit = std::max(1, std::min(xmax, ymax));
  colourLimit_ = answers[3];
  metresPerUnit_ = xmax > 0 ? answers[2] * unit / xmax / 1000.0 : 0.0;
  deviceReals_ = {static_cast<float>(xmax / unit),    static_cast<float>(ymax / unit), 10000.0F,
                  static_cast<float>(metresPerUnit_), static_cast<float>(1.0 / unit),  0.1F};
  viewport_ = {1.0, 0.5, 1.0, 0.5};
  window_ = {1.0, 0.5, 1.0, 0.5};
  unit_ = unit;
  transformationValid_ = false;
  count_ = 0;
  polygonMode_ = 0;
  colourMode_ = 0;
  picture_ = 0;
  penUp_ = 0;
  status_ = 0;
  font_ = 0;
  pen_ = GripPen{-1, -1, -1};
  layer.font();
  if (colourLimit_ > 1) {
    const int last = std::min(colourLimit_, 15);
    std::array<int, 42> black{};
    layer.colours(2, std::span<const int>(black).first(static_cast<std::size_t>(3 * (last - 1))));
  }
}

void PrinterDriver::deviceData() {
  answerDeviceData({.answer11 = 1, .answer16 = 3, .twoColours = colourLimit_ == 1 ? 1 : 0, .answer25 = 1},
                   25);
}

void PrinterDriver::pictureBegin() {
  if (!transformationValid_) computeTransformation(unit);
  lineType_ = 1;
  lineWidth_ = 0;
  colour_ = colourMode_ != 0 ? 0 : 1;
}

void PrinterDriver::clearPage() {
  count_ = 0;
  penUp_ = 2;
  if (!pageEmpty) gripPrinterLayer().newPage();
  pen_ = GripPen{-1, -1, -1};
  pageEmpty = true;
}

void PrinterDriver::item() {
  const auto [type, cls, value, picture, signedValue] = gripItemHead();
  // While erasing, the page's background is the only colour.
  if (type == GRIP_ITEM_COLOUR && cls == GRIP_COLOUR_SELECT && colourMode_ != 0) return;
  if (commonItem()) return;
  switch (type) {
    case GRIP_ITEM_SETTING:
      if (cls == GRIP_SET_CLEAR) {
        if (value < 255)
          clearPage();
        else
          pageEmpty = true;
      } else if (cls == GRIP_SET_POLYGON) {
        pageEmpty = false;
        if (polygonMode_ != 0) {
          bringUpToDate();
          return;
        }
        flushPolyline();
        int style = 0;
        if (value == 1 || (colourMode_ == 1 && value != 0 && value != 2)) {
          style = 1;
        } else if (value > 127 && colourMode_ == 0) {
          const int n = std::min(colourLimit_, 26);
          const int limit = n * (n + 1) / 2 * 24;
          const int pattern = value + 128 * patternBase;
          style = pattern - 127 <= limit ? pattern : 0;
        }
        polygonMode_ = style;
      }
      return;
    case GRIP_ITEM_FILL:
      if (cls == GRIP_FILL_METHOD) patternBase = value >> 2;
      return;
    case GRIP_ITEM_PICTURE_BRACKET:
      if (picture > 0) {
        picture_ = picture;
        pictureBegin();
      } else {
        flushPolyline();
      }
      return;
    case GRIP_ITEM_REPLAY:
      switch (cls) {
        case GRIP_REPLAY_CLEAR:
          clearPage();
          break;
        case GRIP_REPLAY_PICTURE:
          flushPolyline();
          pictureBegin();
          pageEmpty = false;
          penUp_ = 2;
          break;
        case GRIP_REPLAY_ATTRIBUTES:
          if (value == 1) {
            saveAttributes();
          } else {
            restoreAttributes();
            pageEmpty = false;
          }
          break;
        case GRIP_REPLAY_COLOUR_MODE:
          colourMode_ = value;
          flushPolyline();
          break;
        default:
          break;  // no highlight on paper
      }
      return;
    default:
      return;  // device-window requests mean nothing on paper
  }
}

}  // namespace

void DRVPRT(int operation) {
  if (!gripPrinterLayerInstalled()) {
    DRVDUM(operation, "WPRN");
    return;
  }
  PrinterDriver& d = printer();
  switch (operation) {
    case GRIP_OUTPUT:
      d.item();
      return;
    case GRIP_CLOSE:
      gripPrinterLayer().close();
      return;
    case GRIP_CONTROL:
      d.control();
      return;
    default:
      return;
  }
}

}  // namespace kestra
