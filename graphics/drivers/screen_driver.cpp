// The screen driver: the package's items drawn in graphics windows through
// the window layer that the windowed interface installs.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <utility>

#include "graphics/core/device_data.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/drivers/grip_drivers.hpp"
#include "graphics/drivers/window_interpreter.hpp"
#include "graphics/drivers/window_layer.hpp"

namespace kestra {
namespace {

// Draws the package's items in graphics windows. DRVWIN sends output items to ScreenDriver::item,
// which first offers each one to the shared interpreter's commonItem and handles only what that
// leaves: window selection, clears, polygons, picture brackets and replay. The interpreter
// collects points and calls the draw overrides here, which pass them to the window layer. An open
// request must come first, because it sets the screen size, the colour limit and window 1 that
// later steps rely on. Selecting a window only changes current; the transformation follows at the
// next picture or device data request.
constexpr int kWindowTooHigh = 1051;
constexpr int kNoSuchWindow = 1001;

// Colours 2..19 defined at opening on colour screens.
constexpr std::array<int, 54> kDefaultColours{
    255, 0,   0,   0,   255, 0,   0,   0,   255, 0,   255, 255, 255, 0,   255, 255, 255, 0,
    219, 147, 112, 35,  107, 142, 255, 127, 0,   219, 112, 219, 204, 127, 50,  204, 50,  50,
    142, 35,  107, 165, 42,  42,  0,   0,   0,   192, 192, 192, 128, 128, 128, 255, 255, 255};

const GripWindowLayer& windowLayer() { return gripWindowLayer(); }

struct ScreenWindow {
  int kind = 0;  // 0 none, 1 top-level, 3 child of an outside window
  // Set by createWindow to the negated parent argument for kind 3, and to 0 for a top-level
  // window.
  int parent = 0;
  int xmax = 0, ymax = 0;
  // True from creation or a clear until the next picture begins; while it is true the size is read
  // again before use.
  bool blank = true;
  int background = 0;
};

class ScreenDriver final : public GripPixelInterpreter {
 public:
  // The largest pixel coordinates (the layer's screen size less 1) and the screen width in
  // millimetres, from which prepareCurrent gets metresPerUnit_.
  int screenXmax = 0, screenYmax = 0, screenMm = 0;
  bool colourDevice = false;
  std::array<ScreenWindow, kGripWindows + 1> windows{};
  int current = 0;
  // Set by prepareCurrent to the window it computed for; a difference from current makes
  // pictureBegin and deviceData compute again.
  int prepared = 0;
  std::array<int, 16> options{};

  void open() override;
  void createWindow(int w, int mode, int parent);
  void deviceData() override;
  void item();
  void prepareCurrent();
  void pictureBegin();
  void clearWindows();

 protected:
  double advanceUnit() const override { return unit_; }
  bool advancesHeight() const override { return false; }
  // A window cleared since its size was last read is read again.
  void beforeAdvance() override {
    if (current >= 1 && windows[static_cast<std::size_t>(current)].blank) {
      ScreenWindow& win = windows[static_cast<std::size_t>(current)];
      const std::array<int, 2> e = windowLayer().extent(false, current, true);
      win.xmax = e[0];
      win.ymax = e[1];
    }
  }
  void drawPolyline(std::span<const int> x, std::span<const int> y, const GripPen& pen) override {
    windowLayer().polyline(x, y, pen);
  }
  void drawPolygon(std::span<const int> x, std::span<const int> y) override {
    windowLayer().polygon(x, y, colour_, polygonMode_);
  }
  std::array<int, 2> drawText(std::string_view characters, const GripTextRecord& record, int angle,
                              bool draw) override {
    // The height is twice the record's size. As text() refuses heights below 1, drawn text does
    // not answer {0, 0}, which textItem reads as nothing drawn.
    return {windowLayer().text(characters, record, angle, draw), record.size * 2};
  }
  void drawPixelRow(int x, int y, std::span<const int> values) override {
    windowLayer().pixelRow(x, y, values);
  }
  void defineColours(int first, std::span<const int> rgb) override { windowLayer().setColours(first, rgb); }
  int backgroundColour() const override {
    return current >= 1 && current <= kGripWindows ? windows[static_cast<std::size_t>(current)].background
                                                   : 0;
  }
};

ScreenDriver& screen() {
  static ScreenDriver driver;
  return driver;
}

void ScreenDriver::open() {
  GripControlArea& c = gripState().control;
  variant_ = c.datum(3) & 255;
  c.datum(4) = 4;
  c.datum(5) = 417;
  c.datum(6) = 35;
  options = gripOpenIntegerOptions();
  const GripWindowLayer& layer = windowLayer();
  layer.init(options[13], options[14]);
  const std::array<int, 5> screenAnswers = layer.open(options[9], options[8]);
  screenXmax = screenAnswers[0] - 1;
  screenYmax = screenAnswers[1] - 1;
  screenMm = screenAnswers[2];
  colourLimit_ = screenAnswers[3];
  // Width 1 around centre 0.5 on both axes, in viewport and window alike, so coordinates from 0 to
  // 1 span the unit until the package sends its own.
  viewport_ = {1.0, 0.5, 1.0, 0.5};
  window_ = {1.0, 0.5, 1.0, 0.5};
  transformationValid_ = false;
  penUp_ = 0;
  picture_ = 0;
  polygonMode_ = 0;
  count_ = 0;
  colourMode_ = 0;
  // A width of -1 matches no line width in use, so the first drawPoint takes over the current
  // colour and width.
  pen_ = GripPen{-1, -1, -1};
  windows = {};
  status_ = 0;
  prepared = 0;
  colourDevice = colourLimit_ > 1;
  createWindow(1, options[15] != 0 ? 3 : 1, options[13]);
  layer.defaultFont();
  if (colourDevice) {
    // Colours start at index 2 with three values each: a limit of 15 passes 3 * 14 = 42 values for
    // 2 to 15, a limit of 19 or more all 54. The colourDevice test keeps last at 2 or above, so
    // the count stays positive.
    const int last = std::min(colourLimit_, 19);
    windowLayer().setColours(
        2, std::span<const int>(kDefaultColours).first(static_cast<std::size_t>(3 * (last - 1))));
  }
}

void ScreenDriver::createWindow(int w, int mode, int parent) {
  const GripWindowLayer& layer = windowLayer();
  int refX = screenXmax;
  int refY = screenYmax;
  // A child window is placed within its parent's size, not the screen's.
  if (mode == 3) {
    const std::array<int, 2> e = layer.extent(true, parent, false);
    refX = e[0];
    refY = e[1];
  }
  const int m = std::min(refX, refY);
  std::array<int, 16> o = gripOpenIntegerOptions();
  const std::string title = gripOpenTitleOption();
  int left = o[2], right = o[3], bottom = o[4], top = o[5];
  // Percentages count against the shorter side m on both axes, so equal percentages give equal
  // lengths: with m = 1000, a right edge of 120 becomes 1200. With another last digit the edges
  // are used as given.
  if (o[6] % 10 == 0) {
    left = left * m / 100;
    right = right * m / 100;
    bottom = bottom * m / 100;
    top = top * m / 100;
  }
  // An empty or reversed rectangle, such as all zeros, gets a default. With m = 1000 a top-level
  // window spans 400 to 1200 across and 0 to 600 up, a child 200 to 800 and 250 to 750.
  if (right <= left || top <= bottom) {
    if (mode == 1) {
      left = 40 * m / 100;
      right = 120 * m / 100;
      bottom = 0;
      top = 60 * m / 100;
    } else {
      left = m / 5;
      right = 80 * m / 100;
      bottom = m / 4;
      top = 75 * m / 100;
    }
  }
  std::array<int, 11> d{};
  d[0] = o[0];
  d[1] = o[1] <= colourLimit_ ? o[1] : 0;
  d[2] = left;
  // The options measure upwards from the bottom, while the layer gets the distance from the top:
  // refY = 1000 and top = 600 give 400.
  d[3] = refY - top;
  d[4] = right - left;
  d[5] = top - bottom;
  d[7] = o[7] % 10;
  d[10] = o[10];
  char fallback[16];
  std::snprintf(fallback, sizeof fallback, "GRIP-F %02d", w % 100);
  layer.create(w, mode, parent, d, title.empty() ? std::string(fallback) : title.substr(0, 40));
  ScreenWindow& win = windows[static_cast<std::size_t>(w)];
  win.kind = mode;
  win.parent = mode == 3 ? -parent : 0;
  win.blank = true;
  win.background = d[1];
  current = w;
  layer.select(w);
  const std::array<int, 2> e = layer.extent(false, w, true);
  win.xmax = e[0];
  win.ymax = e[1];
}

// Computes the transformation for the current window when it changed or was
// cleared, and selects it.
void ScreenDriver::prepareCurrent() {
  if (current < 1 || current > kGripWindows) return;
  ScreenWindow& win = windows[static_cast<std::size_t>(current)];
  if (win.blank) {
    const std::array<int, 2> e = windowLayer().extent(false, current, true);
    win.xmax = e[0];
    win.ymax = e[1];
  }
  // The shorter side is the unit, at least 1 so that the divisions below hold for a window of no
  // size. For 800 by 600, u = 600 and the first two device reals are 1.333 and 1.0.
  const double u = std::max(1, std::min(win.xmax, win.ymax));
  computeTransformation(u);
  // A screen 400 mm wide with screenXmax = 1600 and u = 800 gives 400 * 800 / 1600 / 1000 = 0.2 m
  // per unit.
  metresPerUnit_ = screenXmax > 0 ? screenMm * u / screenXmax / 1000.0 : 0.0;
  deviceReals_[0] = static_cast<float>(win.xmax / u);
  deviceReals_[1] = static_cast<float>(win.ymax / u);
  deviceReals_[3] = static_cast<float>(metresPerUnit_);
  deviceReals_[4] = static_cast<float>(1.0 / (u + 0.1));
  prepared = current;
  windowLayer().select(current);
}

void ScreenDriver::deviceData() {
  // The window's size answers as the reals, read again where it changed.
  if (current != prepared || windows[static_cast<std::size_t>(current)].blank) prepareCurrent();
  answerDeviceData({.answer2 = 1,
                    .answer5 = 1,
                    .answer7 = 12,
                    .answer12 = 1,
                    .answer16 = 2,
                    .twoColours = colourLimit_ <= 1 ? 1 : 0,
                    .windows = kGripWindows,
                    .answer27 = 235},
                   27);
}

void ScreenDriver::pictureBegin() {
  ScreenWindow& win = windows[static_cast<std::size_t>(current)];
  if (current != prepared || win.blank) {
    // This must run before blank is turned off, since it reads the window's size again only while
    // blank is set.
    prepareCurrent();
    win.blank = false;
  } else if (!transformationValid_) {
    // A new viewport leaves the unit as it was, so the scale is recomputed without asking the
    // layer for the size.
    computeTransformation(unit_);
  }
  lineType_ = 1;
  lineWidth_ = 0;
  // Colour mode 1 draws in the window's background colour, which erases what it is drawn over.
  colour_ = colourMode_ == 1 ? win.background : 1;
  if (colourMode_ == 2) windowLayer().forceColour(2, highlightColour_);
}

void ScreenDriver::clearWindows() {
  // Points collected but not yet drawn are dropped, not flushed.
  count_ = 0;
  penUp_ = 2;
  for (int w = 1; w <= kGripWindows; ++w) {
    ScreenWindow& win = windows[static_cast<std::size_t>(w)];
    if (win.kind != 0 && !win.blank) {
      windowLayer().clear(w);
      win.blank = true;
    }
  }
}

void ScreenDriver::item() {
  if (commonItem()) return;
  GRIPSTATE& g = gripState();
  const auto [type, cls, value, picture, signedValue] = gripItemHead();
  switch (type) {
    case GRIP_ITEM_WINDOW:
      if (cls == GRIP_WINDOW_SELECT) {
        // Both bounds are tested before the table is indexed. A refused number leaves current as
        // it was, and status_ keeps the code until a status request reads and resets it.
        if (value > kGripWindows) {
          status_ = kWindowTooHigh;
        } else if (value < 1 || windows[static_cast<std::size_t>(value)].kind == 0) {
          status_ = kNoSuchWindow;
        } else {
          current = value;
        }
      }
      return;
    case GRIP_ITEM_SETTING:
      if (cls == GRIP_SET_CLEAR) {
        if (value < 255) {
          clearWindows();
        } else {
          // From 255 up each existing window is handed to the layer's operate and its record
          // returns to kind 0, so selecting it later answers kNoSuchWindow.
          for (int w = 1; w <= kGripWindows; ++w) {
            ScreenWindow& win = windows[static_cast<std::size_t>(w)];
            if (win.kind == 1 || win.kind == 3) windowLayer().operate(1, w, 1);
            win = ScreenWindow{};
          }
          windowLayer().freeFont();
        }
      } else if (cls == GRIP_SET_POLYGON) {
        // While a polygon is open, the next such item ends and draws it, whatever its value.
        if (polygonMode_ != 0) {
          bringUpToDate();
        } else {
          flushPolyline();
          // Values other than 0, 1 and 2 start a polygon only outside colour mode 0. When none is
          // started, the corners that follow are drawn as a plain polyline.
          if (value == 1 || (value != 0 && value != 2 && colourMode_ != 0)) polygonMode_ = 1;
        }
      }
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
          clearWindows();
          break;
        case GRIP_REPLAY_PICTURE:
          flushPolyline();
          pictureBegin();
          penUp_ = 2;
          break;
        case GRIP_REPLAY_ATTRIBUTES:
          if (value == 1) {
            saveAttributes();
          } else {
            restoreAttributes();
            if (current != prepared) {
              prepared = current;
              windowLayer().select(current);
            }
          }
          break;
        case GRIP_REPLAY_COLOUR_MODE:
          colourMode_ = value;
          // The waiting line keeps its own colour although the mode has changed, because the flush
          // draws with pen_.
          flushPolyline();
          break;
        case GRIP_REPLAY_HIGHLIGHT:
          if (value == 1) {
            colourMode_ = 2;
            // The colour reaches the layer at the next pictureBegin, which forces it.
            highlightColour_ = g.item.word(2);
          } else {
            // The flush comes before forceColour because lines still waiting belong to the
            // highlighted picture.
            flushPolyline();
            colourMode_ = 0;
            windowLayer().forceColour(1, 0);
          }
          break;
        default:
          break;
      }
      return;
    default:
      return;
  }
}

}  // namespace

void DRVWIN(int operation) {
  // Tested at each call, so DRVDUM answers until a layer is installed and the screen driver from
  // then on.
  if (!gripWindowLayerInstalled()) {
    DRVDUM(operation, "WSCR");
    return;
  }
  ScreenDriver& d = screen();
  if (operation == GRIP_OUTPUT) {
    d.item();
    return;
  }
  // Opening arrives as a control request too (GRIP_CTL_OPEN_PARAMETERS); the other operations do
  // nothing here.
  if (operation == GRIP_CONTROL) d.control();
}

}  // namespace kestra
