// The item interpreter shared by the screen and printer drivers.
#include "graphics/drivers/window_interpreter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "graphics/core/driver_call.hpp"
#include "graphics/core/driver_options.hpp"
#include "graphics/core/grip_state.hpp"

namespace kestra {
namespace {

// Replacement characters of national variants 2..11 for the positions
// 35, 36, 64, 91, 92, 93, 94, 96, 123, 124, 125, 126 (ISO 8859-1).
constexpr std::array<int, 12> kVariantPositions{35, 36, 64, 91, 92, 93, 94, 96, 123, 124, 125, 126};
// One row per variant from 2 on, with columns in the order of kVariantPositions. Variant 3 uses
// row 1, where code 91 (column 3) becomes 196.
constexpr std::array<std::array<int, 12>, 10> kVariants{{
    {35, 36, 64, 198, 216, 197, 94, 96, 230, 248, 229, 175},
    {35, 164, 64, 196, 214, 197, 94, 96, 228, 246, 229, 175},
    {35, 36, 167, 196, 214, 220, 94, 96, 228, 246, 252, 223},
    {163, 36, 224, 176, 231, 167, 94, 96, 233, 249, 232, 168},
    {163, 36, 64, 91, 92, 93, 94, 96, 123, 124, 125, 175},
    {163, 36, 167, 176, 231, 233, 94, 249, 224, 242, 232, 236},
    {163, 36, 167, 161, 209, 191, 94, 96, 176, 241, 231, 126},
    {35, 36, 167, 195, 199, 213, 94, 96, 227, 231, 245, 176},
    {167, 36, 64, 198, 216, 197, 94, 96, 230, 248, 229, 126},
    {35, 164, 201, 196, 214, 197, 220, 233, 228, 246, 229, 252},
}};

// Marker strokes on the 5 x 5 grid; {-1, -1} starts a new stroke.
constexpr std::array<int, 2> M{-1, -1};
// Coordinates run from 0 to 4 with the marker's centre at {2, 2}. Closed shapes repeat their first
// corner, because strokes are drawn as open polylines.
constexpr std::array<std::array<int, 2>, 6> kSmallSquare{{M, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}}};
constexpr std::array<std::array<int, 2>, 5> kTriangleUp{{M, {0, 0}, {4, 0}, {2, 4}, {0, 0}}};
constexpr std::array<std::array<int, 2>, 5> kTriangleDown{{M, {2, 0}, {4, 4}, {0, 4}, {2, 0}}};
constexpr std::array<std::array<int, 2>, 6> kPlus{{M, {2, 0}, {2, 4}, M, {0, 2}, {4, 2}}};
constexpr std::array<std::array<int, 2>, 6> kCross{{M, {0, 0}, {4, 4}, M, {0, 4}, {4, 0}}};
constexpr std::array<std::array<int, 2>, 6> kSquare{{M, {0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}};
constexpr std::array<std::array<int, 2>, 6> kDiamond{{M, {2, 0}, {4, 2}, {2, 4}, {0, 2}, {2, 0}}};
constexpr std::array<std::array<int, 2>, 10> kOctagon{
    {M, {1, 0}, {3, 0}, {4, 1}, {4, 3}, {3, 4}, {1, 4}, {0, 3}, {0, 1}, {1, 0}}};
constexpr std::array<std::array<int, 2>, 12> kAsterisk{
    {M, {2, 0}, {2, 4}, M, {0, 2}, {4, 2}, M, {0, 0}, {4, 4}, M, {0, 4}, {4, 0}}};

int truncToWindowInt(double v) {
  // Converting a non-finite or too large double to int is undefined in C++, hence the 0 here and
  // the clamp below. Truncation goes towards zero: 2.9 gives 2 and -0.7 gives 0.
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -1.0e9, 1.0e9));
}

}  // namespace

// Completes the driver's own answers, taken by value, with the shared ones; a field set here
// overrides what the driver gave.
void GripPixelInterpreter::answerDeviceData(GripDeviceIntegers answers, int given) {
  GRIPSTATE& g = gripState();
  answers.answer3 = 10;
  answers.answer8 = 4;
  answers.answer9 = 1;
  answers.answer10 = 1;
  answers.answer13 = 33;
  answers.answer14 = 16;
  answers.answer15 = 1;
  answers.highestColour = colourLimit_;
  answers.answer19 = answers.twoColours != 0 ? 0 : 2;
  answers.answer20 = 2;
  answers.answer23 = 1;
  answers.answer24 = 4095;
  gripAnswerDeviceIntegers(answers, g.control.datum(1), given);
  // Datum 3 says how many reals are wanted, held to at most six.
  const int m = std::clamp(g.control.datum(3), 0, 6);
  for (int i = 1; i <= m; ++i) g.item.setReal(i, deviceReals_[static_cast<std::size_t>(i - 1)]);
}

void GripPixelInterpreter::control() {
  GripControlArea& c = gripState().control;
  switch (gripControlCode(c.controlWord)) {
    case GRIP_CTL_OPEN_PARAMETERS:
      open();
      break;
    case GRIP_CTL_DEVICE_DATA:
      deviceData();
      break;
    case GRIP_CTL_STATUS:
      c.datum(1) = status_;
      // Reading the status clears it, so an error is answered once.
      status_ = 0;
      break;
    case GRIP_CTL_UPDATE:
      bringUpToDate();
      break;
    case GRIP_CTL_ADVANCE: {
      beforeAdvance();
      if (c.datum(1) > 0) break;
      const double unit = advanceUnit();
      // Measured before the answers are stored, because data 2 and 3 also bring in the text's base
      // vector. Dividing by unit turns pixels back into the package's units.
      const std::array<int, 2> size = measureAdvance(unit);
      c.setRealDatum(2, static_cast<float>(size[0] / unit));
      c.setRealDatum(3, advancesHeight() ? static_cast<float>(size[1] / unit) : 0.0F);
      break;
    }
    default:
      break;
  }
}

GripItemFields gripItemHead() { return gripDecodeItem(gripState().item.word(1)); }

std::array<int, 16> gripOpenIntegerOptions() {
  std::array<int, 16> options{};
  DRVOPT(options, 16, {}, 0, {}, {}, 0);
  return options;
}

std::string gripOpenTitleOption() {
  std::array<int, 1> lengths{};
  std::array<std::string, 1> texts{};
  DRVOPT({}, 0, {}, 0, lengths, texts, 1);
  // The text is cut to the reported length. A length of 0 gives an empty title, for which
  // createWindow makes up its own.
  return lengths[0] > 0 ? texts[0].substr(0, static_cast<std::size_t>(lengths[0])) : std::string();
}

std::span<const std::array<int, 2>> GripPixelInterpreter::markerStrokes(int n) {
  switch (n) {
    case 0:
      return kSmallSquare;
    case 1:
      return kTriangleUp;
    case 2:
      return kTriangleDown;
    case 3:
      return kPlus;
    case 4:
      return kCross;
    case 5:
      return kSquare;
    case 6:
      return kDiamond;
    case 7:
      return kOctagon;
    default:
      // Numbers above 7 become the asterisk and negative ones the small square, so any number has
      // a shape.
      return n < 0 ? std::span<const std::array<int, 2>>(kSmallSquare)
                   : std::span<const std::array<int, 2>>(kAsterisk);
  }
}

std::string GripPixelInterpreter::nationalText(std::string_view characters, int variant) {
  std::string text(characters);
  if (variant < 2 || variant > 11) return text;
  const auto& replacement = kVariants[static_cast<std::size_t>(variant - 2)];
  for (char& c : text) {
    const int code = static_cast<unsigned char>(c);
    for (std::size_t k = 0; k < kVariantPositions.size(); ++k)
      if (code == kVariantPositions[k]) {
        c = static_cast<char>(replacement[k]);
        break;
      }
  }
  return text;
}

void GripPixelInterpreter::computeTransformation(double unit) {
  unit_ = unit;
  // The offset puts the window's centre on the viewport's, and its 0.5 makes later truncation
  // round. With viewport {1, 0.5}, window {10, 5} and unit 600, sx_ = 60 and ox_ = 0.5, so 5 maps
  // to 300.5 and then to pixel 300.
  sx_ = viewport_[0] / window_[0] * unit;
  sy_ = viewport_[2] / window_[2] * unit;
  ox_ = viewport_[1] * unit + 0.5 - window_[1] * sx_;
  oy_ = viewport_[3] * unit + 0.5 - window_[3] * sy_;
  transformationValid_ = true;
}

void GripPixelInterpreter::flushPolyline() {
  // A lone point is no line: it stays in the buffer and penUp_ is unchanged, so a caller that must
  // drop it clears count_ itself, as bringUpToDate does.
  if (count_ < 2) return;
  const auto n = static_cast<std::size_t>(count_);
  drawPolyline(std::span<const int>(px_.data(), n), std::span<const int>(py_.data(), n), pen_);
  count_ = 0;
  // A line cut here goes on without a gap, because drawPoint then starts the next one at the last
  // point.
  penUp_ = 2;
}

void GripPixelInterpreter::bringUpToDate() {
  if (polygonMode_ != 0) {
    const auto n = static_cast<std::size_t>(count_);
    // Drawn before polygonMode_ is reset, since the screen driver's drawPolygon passes that mode
    // to the layer.
    if (count_ > 0) drawPolygon(std::span<const int>(px_.data(), n), std::span<const int>(py_.data(), n));
    polygonMode_ = 0;
    count_ = 0;
    penUp_ = 2;
  } else {
    flushPolyline();
    count_ = 0;
    penUp_ = 2;
  }
}

void GripPixelInterpreter::saveAttributes() {
  // There is one slot, so a second save replaces the first. The pen, the transformation and the
  // collected points are not part of it.
  saved_ = Saved{lastX_, lastY_, p2_, lineType_, lineWidth_, colour_, markerHalf_, font_, variant_};
}

void GripPixelInterpreter::restoreAttributes() {
  // Lines collected so far go out before the restored attributes apply.
  flushPolyline();
  lastX_ = saved_.lastX;
  lastY_ = saved_.lastY;
  p2_ = saved_.p2;
  lineType_ = saved_.lineType;
  lineWidth_ = saved_.width;
  colour_ = saved_.colour;
  markerHalf_ = saved_.markerHalf;
  font_ = saved_.font;
  variant_ = saved_.variant;
  penUp_ = 2;
}

void GripPixelInterpreter::addPoint(int x, int y) {
  if (count_ >= kGripPointRoom) {
    // A longer polygon keeps its first 199 points and the last one.
    px_[kGripPointRoom - 1] = x;
    py_[kGripPointRoom - 1] = y;
    return;
  }
  px_[static_cast<std::size_t>(count_)] = x;
  py_[static_cast<std::size_t>(count_)] = y;
  ++count_;
}

void GripPixelInterpreter::drawPoint() {
  marked();
  if (polygonMode_ != 0) {
    // The move before the draws gives the polygon its first corner.
    if (count_ == 0) addPoint(truncToWindowInt(lastX_), truncToWindowInt(lastY_));
    addPoint(truncToWindowInt(curX_), truncToWindowInt(curY_));
    return;
  }
  if (colour_ != pen_.colour || lineWidth_ != pen_.width) {
    // The waiting line was collected under the old pen and must go out before pen_ changes. The
    // flush sets penUp_, so the new line starts at the last point and joins on.
    if (count_ >= 2) flushPolyline();
    pen_.colour = colour_;
    pen_.width = lineWidth_;
  } else if (count_ >= kGripPointRoom) {
    // The next buffer repeats the last point: with room for 200, a line of 300 points goes out as
    // 200 and then 101 points.
    flushPolyline();
  }
  if (lineType_ != pen_.lineType) {
    if (count_ >= 2) flushPolyline();
    pen_.lineType = lineType_;
  }
  if (penUp_ != 0) {
    // Pen up means a new line: the previous one is drawn, a lone point is dropped, and the last
    // position goes in ahead of the current one.
    flushPolyline();
    count_ = 0;
    addPoint(truncToWindowInt(lastX_), truncToWindowInt(lastY_));
  }
  addPoint(truncToWindowInt(curX_), truncToWindowInt(curY_));
  penUp_ = 0;
}

void GripPixelInterpreter::marker(int n) {
  flushPolyline();
  marked();
  // This replaces the polyline pen; the next drawPoint compares its attributes with it and takes
  // over what differs.
  pen_ = GripPen{colour_, 1, 0};
  const int x = truncToWindowInt(curX_);
  const int y = truncToWindowInt(curY_);
  // Pixels per grid step. The grid is four steps wide, so markerHalf_ = 6 gives 3 and corner {4,
  // 0} lands at x + 6, y - 6. A half size below 2 collapses the marker onto its centre.
  const int c = markerHalf_ / 2;
  std::vector<int> xs;
  std::vector<int> ys;
  auto draw = [&] {
    if (xs.size() >= 2) drawPolyline(xs, ys, pen_);
    xs.clear();
    ys.clear();
  };
  auto strokes = [&](std::span<const std::array<int, 2>> list) {
    for (const auto& p : list) {
      if (p[0] < 0) {
        draw();
        continue;
      }
      xs.push_back(x + (p[0] - 2) * c);
      ys.push_back(y + (p[1] - 2) * c);
    }
  };
  strokes(markerStrokes(n));
  // The shapes have no separator after their final stroke, so that one is still waiting.
  draw();
  penUp_ = 2;
}

void GripPixelInterpreter::pixelRow(int x, int y, std::span<const int> values) {
  flushPolyline();
  marked();
  if (colourMode_ == 0) {
    std::vector<int> piece;
    const std::size_t k = values.size();
    for (std::size_t first = 0; first < k; first += kGripPointRoom) {
      // With room for 200, a row of 450 values goes out as 200, 200 and 50, starting at x, x + 200
      // and x + 400.
      const std::size_t n = std::min<std::size_t>(kGripPointRoom, k - first);
      piece.assign(values.begin() + static_cast<std::ptrdiff_t>(first),
                   values.begin() + static_cast<std::ptrdiff_t>(first + n));
      for (int& v : piece)
        if (v > colourLimit_) v = 1;
      drawPixelRow(x + static_cast<int>(first), y, piece);
    }
  } else if (!values.empty()) {
    // Outside colour mode 0 the values are not shown: one line in the background colour covers the
    // row from its first to its last pixel.
    const std::array<int, 2> xs{x, x + static_cast<int>(values.size()) - 1};
    const std::array<int, 2> ys{y, y};
    drawPolyline(xs, ys, GripPen{backgroundColour(), 1, 0});
  }
}

void GripPixelInterpreter::colourDefinitions(int first, std::span<const int> rgb) {
  const int n = static_cast<int>(rgb.size() / 3);
  if (colourLimit_ <= 1 || first > colourLimit_ || n <= 0 || first < 0) return;
  flushPolyline();
  // Definitions past the limit are cut: first = 250, n = 10 and a limit of 255 leave 255 - 250 + 1
  // = 6 colours, or 18 values.
  const int count = std::min(first + n - 1, colourLimit_) - first + 1;
  defineColours(first, rgb.first(static_cast<std::size_t>(3 * count)));
}

// The base vector (bx, by) covers the whole string and the up vector (ux, uy) gives its height,
// both in pixels. With draw off it only measures: penUp_ and the continuation point stay as they
// are.
std::array<int, 2> GripPixelInterpreter::text(std::string_view characters, double bx, double by, double ux,
                                              double uy, bool draw) {
  const double n = std::max<double>(1.0, static_cast<double>(characters.size()));
  const double length = std::max(std::hypot(bx, by), 1.0);
  const double spacing = length / n;
  const double cross = bx * uy - by * ux;
  // The cross product over the length is the up vector's part at right angles to the base: base
  // (100, 0), up (5, 20) and p2_ = 1 give 2000 / 100 = 20.
  const double height = p2_ * cross / length;
  // This also refuses parallel and mirrored vectors, whose cross product is zero or negative, and
  // keeps the later division by cross away from zero.
  if (height < 1.0 || cross < 1.0) return {0, 0};
  double angle = -1.0;
  if (std::abs(bx) >= 1.0 || std::abs(by) >= 1.0) {
    angle = std::atan2(by, bx) * 180.0 / std::numbers::pi;
    if (angle < 0.0) angle += 360.0;
    // An angle just short of a full turn counts as 0; truncation to whole degrees would otherwise
    // make it 359.
    if (angle > 359.995) angle = 0.0;
  }
  // The quotient is the tangent of the up vector's lean towards the base: up (5, 20) on base (100,
  // 0) gives 500 / 2000 = 0.25, above 0.1, so style 1.
  const int style = ((ux * bx + uy * by) / cross > 0.1 || font_ > 7) ? 1 : 0;
  int startX = 0;
  int startY = 0;
  // A penUp_ of 1 is left by unjustified text, so this text goes on where that one ended as drawn.
  if (draw && penUp_ == 1) {
    startX = contX_;
    startY = contY_;
  } else {
    // The gap after the last character, (1 - p1_) * spacing, is left out. With length 100, 10
    // characters, p1_ = 0.8 and justification_ = -0.5 the shift is (100 - 2) * -0.5 = -49 pixels
    // along the base.
    const double shift = (length - (1.0 - p1_) * spacing) * justification_;
    startX = truncToWindowInt(lastX_ + bx / length * shift);
    startY = truncToWindowInt(lastY_ + by / length * shift);
  }
  const GripTextRecord record{startX,
                              startY,
                              colour_,
                              font_,
                              truncToWindowInt(height),
                              style,
                              truncToWindowInt(1000.0 * justification_)};
  const int tenths = 10 * truncToWindowInt(angle);
  const std::array<int, 2> size = drawText(nationalText(characters, variant_), record, tenths, draw);
  if (draw) {
    if (justification_ != 0.0) {
      penUp_ = 2;
    } else {
      penUp_ = 1;
      // The same whole-degree angle as in the drawing, so the next text joins the end of this one.
      const double a = truncToWindowInt(angle) * std::numbers::pi / 180.0;
      contX_ = startX + truncToWindowInt(std::cos(a) * size[0]);
      contY_ = startY + truncToWindowInt(std::sin(a) * size[0]);
    }
  }
  return size;
}

void GripPixelInterpreter::textItem(int n) {
  flushPolyline();
  marked();
  GripItemArea& item = gripState().item;
  std::string characters;
  // Two characters to a word, rounded up: 5 characters take 3 words. The count is cut to what an
  // item can hold.
  const int words = std::min((n + 1) / 2, GRIP_ITEM_DATA_WORDS);
  for (int k = 0; k < std::min(n, 2 * words); ++k) {
    characters.push_back(static_cast<char>(gripPackedChar(item, k)));
  }
  const double bx = aux1X_ - lastX_;
  const double by = aux1Y_ - lastY_;
  const double ux = aux2X_ - lastX_;
  const double uy = aux2Y_ - lastY_;
  const std::array<int, 2> size = text(characters, bx, by, ux, uy, true);
  if (size[0] == 0 && size[1] == 0) penUp_ = 2;  // nothing drawn: the next text starts afresh
  // The position moves to the base vector's end even when nothing was drawn.
  lastX_ = aux1X_;
  lastY_ = aux1Y_;
}

std::array<int, 2> GripPixelInterpreter::measureAdvance(double unit) {
  GRIPSTATE& g = gripState();
  // The count comes negated: -5 asks for 5 characters, held one per word in the low byte from word
  // 1 on.
  const int n = -g.control.datum(1);
  if (n < 0) return {0, 0};
  std::string characters;
  for (int k = 1; k <= std::min(n, GRIP_ITEM_WORDS); ++k)
    characters.push_back(static_cast<char>(g.item.word(k) & 255));
  return text(characters, g.control.realDatum(2) * unit, g.control.realDatum(3) * unit,
              g.control.realDatum(4) * unit, g.control.realDatum(5) * unit, false);
}

// Answers true when the item is dealt with or ignored, and false when the driver must handle it.
// An item with fewer data words than its class needs is ignored.
bool GripPixelInterpreter::commonItem() {
  GRIPSTATE& g = gripState();
  GripItemArea& item = g.item;
  const auto [type, cls, value, number, signedValue] = gripItemHead();
  const int dataWords = std::clamp(item.length - 1, 0, GRIP_ITEM_DATA_WORDS);
  switch (type) {
    case GRIP_ITEM_ATTRIBUTES:
      if (cls == GRIP_ATTR_JUSTIFICATION && dataWords >= 1) {
        justification_ = item.dataReal(1);
      } else if (cls == GRIP_ATTR_MARKER_SIZE && dataWords >= 1) {
        double size = item.dataReal(1) * metresPerUnit_ * 1000.0;
        // A size below 0.5 mm is taken as 2.5 mm. With metresPerUnit_ = 0.2 and unit_ = 800 that
        // is 2.5 / 200 * 800 = 10 pixels, so markerHalf_ = 5.
        if (size < 0.5) size = 2.5;
        const double pixels = metresPerUnit_ > 0.0 ? size / (metresPerUnit_ * 1000.0) * unit_ : 0.0;
        markerHalf_ = truncToWindowInt(pixels) / 2;
      } else if (cls == GRIP_ATTR_TEXT_FACTORS && dataWords >= 2) {
        p1_ = item.dataReal(1);
        p2_ = item.dataReal(2);
        proportionsSeen_ = true;
      } else if ((cls == GRIP_ATTR_VIEWPORT || cls == GRIP_ATTR_VIEWPORT_3D) && dataWords >= 4) {
        for (int i = 0; i < 4; ++i) viewport_[static_cast<std::size_t>(i)] = item.dataReal(i + 1);
        // Only marked as stale: a new viewport takes effect with the next window item or picture,
        // whereas a new window recomputes at once.
        transformationValid_ = false;
      } else if ((cls == GRIP_ATTR_WINDOW || cls == GRIP_ATTR_WINDOW_3D) && dataWords >= 4) {
        for (int i = 0; i < 4; ++i) window_[static_cast<std::size_t>(i)] = item.dataReal(i + 1);
        computeTransformation(unit_);
      }
      return true;
    case GRIP_ITEM_POINT: {
      if (dataWords < 2) return true;
      const double x = toPixelX(item.dataReal(1));
      const double y = toPixelY(item.dataReal(2));
      curX_ = x;
      curY_ = y;
      if (cls == GRIP_POINT_DRAW) {
        drawPoint();
        lastX_ = x;
        lastY_ = y;
      } else if (cls < GRIP_POINT_DRAW) {
        lastX_ = x;
        lastY_ = y;
        // Inside a polygon the pen state is left alone; a move before the first draw supplies the
        // first corner through lastX_ and lastY_.
        if (polygonMode_ == 0) penUp_ = 2;
      } else if (cls == GRIP_POINT_BASE_END) {
        aux1X_ = x;
        aux1Y_ = y;
      } else if (cls == GRIP_POINT_UP_END) {
        aux2X_ = x;
        aux2Y_ = y;
      }
      return true;
    }
    case GRIP_ITEM_TEXT:
      if (cls == GRIP_TEXT_CHARACTERS) textItem(value);
      return true;
    case GRIP_ITEM_SETTING:
      switch (cls) {
        case GRIP_SET_MARKER:
          marker(value);
          return true;
        case GRIP_SET_LINE_TYPE:
          lineType_ = value > 10 ? 1 : value;
          return true;
        case GRIP_SET_LINE_WIDTH: {
          // Value 141 gives 25.75 / 25.5, cut to 1, plus 1 = 2, and value 200 gives 3 + 1 = 4.
          // Anything below 140.75 ends as width 0.
          const int w = truncToWindowInt((value - 115.25) / 25.5) + 1;
          lineWidth_ = w > 1 ? w : 0;
          return true;
        }
        case GRIP_SET_ARC:
        case GRIP_SET_ARC_OTHER_WAY:
          flushPolyline();
          marked();
          lastX_ = aux1X_;
          lastY_ = aux1Y_;
          return true;
        case GRIP_SET_CHARACTER_SET:
          variant_ = std::min(value, 11);
          return true;
        case GRIP_SET_FONT:
          font_ = value <= 15 ? value : 0;
          return true;
        case GRIP_SET_CLEAR:
        case GRIP_SET_POLYGON:
          return false;
        default:
          return true;
      }
    case GRIP_ITEM_COLOUR:
      if (cls == GRIP_COLOUR_SELECT && dataWords >= 1) {
        // In the other modes colour choices are ignored, so the colour set when the picture began
        // holds.
        if (colourMode_ == 0) {
          const int c = item.word(2);
          colour_ = c > colourLimit_ || c < 0 ? 1 : c;
        }
      } else if (cls == GRIP_COLOUR_DEFINE && dataWords >= 1) {
        // The first data word is the starting index and the rest are triples: 8 data words give (8
        // - 1) / 3 = 2 colours, and the word left over is ignored.
        const int n = (dataWords - 1) / 3;
        colourDefinitions(item.word(2),
                          std::span<const int>(item.words).subspan(2, static_cast<std::size_t>(3 * n)));
      } else if (cls == GRIP_COLOUR_PIXEL_ROW && dataWords >= 2) {
        pixelRow(item.word(2), item.word(3),
                 std::span<const int>(item.words).subspan(3, static_cast<std::size_t>(dataWords - 2)));
      }
      return true;
    case GRIP_ITEM_FILL:
      if (cls == GRIP_FILL_LINE_WIDTH) {
        // A value of 25 gives width 2, 15 gives 1 and so 0, and 100 is held at 6.
        const int w = std::min(value / 10, 6);
        lineWidth_ = w > 1 ? w : 0;
        return true;
      }
      return cls != GRIP_FILL_METHOD;
    case GRIP_ITEM_WINDOW:
    case GRIP_ITEM_PICTURE_BRACKET:
    case GRIP_ITEM_REPLAY:
      return false;
    default:
      return true;
  }
}

}  // namespace kestra
