// One pie segment with its label (PIEDRW), the sector outline (ARCPTS) and
// the arrows of outside labels (PLARRW).
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "graphics/core/inquiries.hpp"
#include "graphics/fill/colour_table.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/text/text_output.hpp"
#include "graphs/axes/axes.hpp"
#include "graphs/charts/pie_format.hpp"
#include "graphs/charts/pie_numbers.hpp"
#include "graphs/charts/pies.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/frame/graph_state.hpp"

namespace kestra {

namespace {

constexpr int kPlarrwRoutine = 694;
constexpr int kPieLabelLength = 120;
// Points of a sector polygon, and of one that keeps room for a label box
// cut out as a hole.
constexpr int kPieSectorPoints = 80;
constexpr int kPieSectorPointsWithHole = 76;

struct PiePoint {
  float x = 0;
  float y = 0;
};

PiePoint operator+(PiePoint a, PiePoint b) { return {a.x + b.x, a.y + b.y}; }
PiePoint operator-(PiePoint a, PiePoint b) { return {a.x - b.x, a.y - b.y}; }
PiePoint operator*(float f, PiePoint a) { return {f * a.x, f * a.y}; }
float pieDot(PiePoint a, PiePoint b) { return a.x * b.x + a.y * b.y; }
float pieLength(PiePoint a) { return std::sqrt(pieDot(a, a)); }

// A label box: its centre, the text direction u (v = u turned left) and its
// size along u and v. Corners in the order lower left, lower right, upper
// right, upper left of the text.
struct PieBox {
  PiePoint centre;
  PiePoint u{1, 0};
  float width = 0;
  float height = 0;

  PiePoint v() const { return {-u.y, u.x}; }
  std::array<PiePoint, 4> corners() const {
    const PiePoint a = (width / 2) * u;
    const PiePoint b = (height / 2) * v();
    return {centre - a - b, centre + a - b, centre + a + b, centre - a + b};
  }
};

// The current text attributes and colour, restored when the segment is done.
class PieAttributes {
 public:
  PieAttributes() {
    DATCHR(ints_, 4, reals_, 10);
    std::array<float, 2> unusedReals{};
    std::array<int, 5> attributes{};
    DATATR(attributes, 5, unusedReals, 0);
    colour_ = attributes[4];
  }
  ~PieAttributes() {
    CROTA(reals_[GRAPH_TEXT_ANGLE]);
    CJUST(reals_[GRAPH_TEXT_JUSTIFY_H], reals_[GRAPH_TEXT_JUSTIFY_V]);
    COTIND(colour_);
  }
  PieAttributes(const PieAttributes&) = delete;
  PieAttributes& operator=(const PieAttributes&) = delete;

  float height() const { return reals_[GRAPH_TEXT_HEIGHT]; }
  float bodyHeight() const { return reals_[GRAPH_TEXT_HEIGHT_FACTOR]; }
  int colour() const { return colour_; }
  // The package's escape character, the first byte of its text word.
  char escape() const { return static_cast<char>(ints_[1] & 255); }

 private:
  std::array<int, 4> ints_{};
  std::array<float, 10> reals_{};
  int colour_ = 1;
};

// Selects a colour for what follows: a colour of -1 means the current one.
void pieColour(int colour, int current) { COTIND(colour >= 0 ? colour : current); }

void piePolyline(std::span<const PiePoint> points, bool closed, int lineType) {
  if (points.empty()) return;
  LINE(points[0].x, points[0].y, 0);
  for (std::size_t i = 1; i < points.size(); ++i) LINE(points[i].x, points[i].y, lineType);
  if (closed) LINE(points[0].x, points[0].y, lineType);
}

void pieLine(PiePoint a, PiePoint b) {
  LINE(a.x, a.y, 0);
  LINE(b.x, b.y, 1);
}

float pieMillimetre() {
  float xmm = 0;
  float ymm = 0;
  MMLENG("PAGE", xmm, ymm);
  return xmm;
}

// The label of segment j: text, prefix, value and percentage as the
// options say, at most 120 characters.
std::string pieLabelText(const GraphPieState& pie, int j, std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  std::string label(last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1));
  label += pie.prefixText;
  if (pie.showData != 0) {
    const std::array<int, 3> format = pie.dataFormat[0] == 0 ? pie.automaticFormat : pie.dataFormat;
    label += pieNumberText(std::abs(pie.values[static_cast<std::size_t>(j - 1)]), format);
    label += pie.dataText;
  }
  if (pie.showPercent != 0) {
    label += pieNumberText(pie.percent[static_cast<std::size_t>(j - 1)], pie.percentFormat);
    label += pie.percentText;
  }
  if (label.size() > kPieLabelLength) label.resize(kPieLabelLength);
  // A label of blanks only is no label.
  if (label.find_first_not_of(' ') == std::string::npos) label.clear();
  return label;
}

// The geometry of one segment: centre (exploded), radius, boundary angles,
// bisector direction.
struct PieSector {
  PiePoint centre;
  float r = 0;
  float a1 = 0;
  float a2 = 0;
  float sweep = 0;
  float bisector = 0;
  PiePoint direction;

  // Distance of P (page) from the radial edges, positive inside the sector.
  float fromFirstEdge(PiePoint p) const {
    const PiePoint q = p - centre;
    return -q.x * std::sin(a1) + q.y * std::cos(a1);
  }
  float fromSecondEdge(PiePoint p) const {
    const PiePoint q = p - centre;
    return q.x * std::sin(a2) - q.y * std::cos(a2);
  }
};

// Moves BOX by the shift that brings its corner CORNER onto the circle of
// radius radius, sliding along direction d; false when no shift does.
bool pieSlideOntoCircle(PieBox& box, int corner, PiePoint d, const PieSector& sector, float radius) {
  const PiePoint p = box.corners()[static_cast<std::size_t>(corner)] - sector.centre;
  const float b = pieDot(p, d);
  const float discriminant = b * b - (pieDot(p, p) - radius * radius);
  if (discriminant < 0) return false;
  box.centre = box.centre + (-b + std::sqrt(discriminant)) * d;
  return true;
}

// The level label box inside the segment: its outward corner on the circle
// of radius r - d1, pushed off the radial edges of a narrow segment. False
// when it does not fit.
bool pieFitInside(PieBox& box, const PieSector& sector, float d1) {
  const float reach = sector.r - d1;
  const PiePoint m = sector.direction;
  const float sx = m.x >= 0 ? 1.0F : -1.0F;
  const float sy = m.y >= 0 ? 1.0F : -1.0F;
  const PiePoint outward{sx * box.width / 2, sy * box.height / 2};
  const float across = -outward.x * m.y + outward.y * m.x;
  if (reach <= 0 || std::abs(across) >= reach) return false;
  const float along = std::sqrt(reach * reach - across * across) - pieDot(outward, m);
  box.centre = sector.centre + along * m;
  // The outward corner: the one of the bisector's quadrant.
  const int outer = sy > 0 ? (sx > 0 ? 2 : 3) : (sx > 0 ? 1 : 0);
  const auto nearest = [&](auto distance) {
    float least = distance(box.corners()[0]);
    for (const PiePoint& c : box.corners()) least = std::min(least, distance(c));
    return least;
  };
  const auto first = [&](PiePoint p) { return sector.fromFirstEdge(p); };
  const auto second = [&](PiePoint p) { return sector.fromSecondEdge(p); };
  const bool narrow = sector.sweep < std::numbers::pi_v<float>;
  if (narrow) {
    const float e1 = nearest(first);
    const float e2 = nearest(second);
    if (e1 < 0.99F * d1 && e2 < 0.99F * d1) return false;
    if (e1 < 0.99F * d1) {
      box.centre = box.centre + (d1 - e1) * PiePoint{-std::sin(sector.a1), std::cos(sector.a1)};
      if (!pieSlideOntoCircle(box, outer, {std::cos(sector.a1), std::sin(sector.a1)}, sector, reach))
        return false;
    } else if (e2 < 0.99F * d1) {
      box.centre = box.centre + (d1 - e2) * PiePoint{std::sin(sector.a2), -std::cos(sector.a2)};
      if (!pieSlideOntoCircle(box, outer, {std::cos(sector.a2), std::sin(sector.a2)}, sector, reach))
        return false;
    }
  }
  // What the box must keep after the moves: within the circle of radius
  // r - d1, at least d1 out from the centre along the bisector, and (in a
  // narrow segment) d1 off both edges.
  for (const PiePoint& c : box.corners()) {
    const PiePoint q = c - sector.centre;
    if (pieLength(q) > reach * 1.0001F) return false;
    if (pieDot(q, m) < d1 * 0.9999F) return false;
    if (narrow && (first(c) < 0.99F * d1 || second(c) < 0.99F * d1)) return false;
  }
  return true;
}

// The label box along the bisector inside the segment.
bool pieFitInsideTurned(PieBox& box, const PieSector& sector, float d1) {
  const float reach = sector.r - d1;
  const float half = box.height / 2;
  if (half >= reach) return false;
  const float outerEnd = std::sqrt(reach * reach - half * half);
  const float innerEnd = outerEnd - box.width;
  if (sector.sweep < std::numbers::pi_v<float>) {
    const float halfSweep = sector.sweep / 2;
    if (std::hypot(innerEnd, half) < d1 || innerEnd < 0) return false;
    if (innerEnd * std::sin(halfSweep) - half * std::cos(halfSweep) < d1) return false;
  } else if (innerEnd < d1) {
    return false;
  }
  box.centre = sector.centre + ((innerEnd + outerEnd) / 2) * sector.direction;
  return true;
}

// An outside label: where its box stands and the leader and arrow to it.
struct PieLeader {
  bool line = false;  // a plain piece of the leader before the arrow
  std::array<PiePoint, 2> linePoints{};
  bool arrow = false;
  PiePoint tail;
  PiePoint tip;
};

// The radial length l1 at which the box's inner corner just reaches the
// circle of radius reach, for a box standing l2 beyond the knee along the
// side; a and b are the bisector's components along and (in size) across
// the side direction, half the box's extent across it.
float pieRadialToCircle(float r, float reach, float a, float b, float l2, float half) {
  const float p = a * l2 - b * half;
  const float q = l2 * l2 + half * half - reach * reach;
  const float discriminant = p * p - q;
  if (discriminant < 0) return 0;
  float t = -p + std::sqrt(discriminant);
  // A box reaching across the side's line meets the circle with its near
  // side.
  if (t * b < half && a > 1.0e-6F) t = (reach - l2) / a;
  return std::max(t - r, 0.0F);
}

PieLeader pieOutsideLevel(PieBox& box, const GraphPieState& pie, const PieSector& sector, float d2,
                          float gp) {
  const PiePoint m = sector.direction;
  bool horizontal = true;
  if (pie.boxPosition == 1) horizontal = false;
  if (pie.boxPosition == 2) horizontal = std::abs(m.x) >= std::abs(m.y);
  PiePoint side;
  if (horizontal) {
    side = {m.x >= 0 ? 1.0F : -1.0F, 0.0F};
  } else {
    side = {0.0F, m.y >= 0 ? 1.0F : -1.0F};
  }
  const float a = pieDot(m, side);                        // along the side, never negative
  const float b = std::abs(m.x * side.y - m.y * side.x);  // across it
  const float half = horizontal ? box.height / 2 : box.width / 2;
  const float reach = sector.r + d2;
  const PiePoint rim = sector.centre + sector.r * m;
  const float given = pie.leaderLengths[0];
  float l1 = 0;
  float l2 = 0;
  if (pie.leaderMode == 2) {
    l1 = std::max(pie.leaderLengths[0], 0.0F);
    l2 = std::max(pie.leaderLengths[1], 0.0F);
  } else if (pie.leaderMode == 1) {
    l2 = given > 0 ? given : 2 * gp;
    l1 = pieRadialToCircle(sector.r, reach, a, b, l2, half);
  } else {
    l1 = given > 0 ? given : 6 * gp;
    if (pie.justifyColumn == 0) {
      const float t = sector.r + l1;
      const float alongKnee = t * a;
      float q = t * b - half;
      if (q < 0) q = 0;
      if (alongKnee * alongKnee + q * q < reach * reach) {
        l2 = std::sqrt(reach * reach - q * q) - std::abs(alongKnee);
      } else {
        l1 = pieRadialToCircle(sector.r, reach, a, b, 0.0F, half);
      }
    }
  }
  if (pie.justifyColumn != 0) {
    // The near sides of the boxes stand in a column at this distance from
    // the pie's centre.
    float column = std::abs(pie.columnDistance);
    if (column <= sector.r) column = sector.r + 8 * gp;
    const PiePoint pieCentre{pie.centreX, pie.centreY};
    const float rimAlong = pieDot(rim - pieCentre, side);
    const float kneeAlong = rimAlong + l1 * a;
    if (kneeAlong >= column && a > 1.0e-6F) {
      l1 = std::max((column - rimAlong) / a, 0.0F);
      l2 = 0;
    } else {
      l2 = std::max(column - kneeAlong, 0.0F);
    }
  }
  PieLeader leader;
  PiePoint boxPoint;
  if (l1 > gp) {
    const PiePoint knee = rim + l1 * m;
    boxPoint = knee + l2 * side;
    leader.tip = rim + gp * m;
    if (l2 > gp) {
      leader.line = true;
      leader.linePoints = {boxPoint - gp * side, knee};
      leader.tail = knee;
    } else {
      leader.tail = knee - (gp - l2) * m;
    }
    leader.arrow = true;
  } else {
    leader.tip = rim + l1 * m + (gp - l1) * side;
    boxPoint = leader.tip + l2 * side;
    leader.tail = boxPoint - gp * side;
    leader.arrow = l2 > gp;
  }
  // The box's near side (or near edge) is centred on the box point.
  if (horizontal) {
    box.centre = boxPoint + (box.width / 2) * side;
  } else {
    box.centre = boxPoint + (box.height / 2) * side;
  }
  return leader;
}

// The justification of the label lines along the text: 0, 0.5 or 1.
float pieJustification(int mode, bool rightOfCentre) {
  switch (mode) {
    case 1:
      return 0.0F;
    case 3:
      return 1.0F;
    case 4:
      return rightOfCentre ? 1.0F : 0.0F;
    case 5:
      return rightOfCentre ? 0.0F : 1.0F;
    default:
      return 0.5F;
  }
}

// Writes the label into its box: lines one character height apart, each
// placed by the justification within the text width w.
void pieWriteLabel(const std::string& label, const PieBox& box, float w, float margin, float justify,
                   const PieAttributes& attributes) {
  const float h = attributes.height();
  const PiePoint v = box.v();
  const PiePoint lowerLeft = box.corners()[0];
  const PiePoint firstBase =
      lowerLeft + margin * box.u + (box.height - margin - attributes.bodyHeight() * h) * v;
  CROTA(std::atan2(box.u.y, box.u.x));
  CJUST(justify, 0.0F);
  if (justify == 0.0F) {
    LINE(firstBase.x, firstBase.y, 0);
    CHARC(label);
    return;
  }
  const std::string separator{attributes.escape(), 'N'};
  std::size_t start = 0;
  for (int line = 0; start <= label.size(); ++line) {
    std::size_t end = label.find(separator, start);
    if (end == std::string::npos) end = label.size();
    const PiePoint anchor = firstBase + (justify * w) * box.u - (static_cast<float>(line) * h) * v;
    LINE(anchor.x, anchor.y, 0);
    CHARC(std::string_view(label).substr(start, end - start));
    start = end + separator.size();
  }
}

}  // namespace

void ARCPTS(float cx, float cy, float r, float a1, float sweep, int nmax, std::span<float> x,
            std::span<float> y, int& n) {
  nmax = std::min({nmax, static_cast<int>(x.size()), static_cast<int>(y.size())});
  n = 0;
  if (nmax < 4) return;
  int count = 0;
  int tolerance = 0;
  DATCIR(count, tolerance);
  std::array<float, 6> window{};
  DATWIN(window);
  const int points =
      pieArcCount(count, static_cast<float>(tolerance), window[1] - window[0], r, sweep, nmax - 1);
  for (int i = 0; i < points; ++i) {
    const float a = a1 + static_cast<float>(i) * sweep / static_cast<float>(points - 1);
    x[static_cast<std::size_t>(i)] = cx + r * std::cos(a);
    y[static_cast<std::size_t>(i)] = cy + r * std::sin(a);
  }
  x[static_cast<std::size_t>(points)] = cx;
  y[static_cast<std::size_t>(points)] = cy;
  n = points + 1;
}

void PLARRW(float x1, float y1, float x2, float y2, float size, float ratio, bool filled) {
  GRAENT(kPlarrwRoutine);
  std::array<int, 4> ints{};
  std::array<float, 10> reals{};
  DATCHR(ints, 0, reals, 10);
  const float millimetre = pieMillimetre();
  const PiePoint tail{x1, y1};
  const PiePoint tip{x2, y2};
  const float distance = pieLength(tip - tail);
  const float length = std::max(distance, 0.1F * millimetre);
  const PiePoint d = distance > 0 ? (1.0F / distance) * (tip - tail) : PiePoint{1, 0};
  const PiePoint across{-d.y, d.x};
  const float head = std::min(size * reals[GRAPH_TEXT_HEIGHT], length);
  const float halfWidth = ratio * 0.5F * head;
  const PiePoint base = tail + (length - head) * d;
  const PiePoint tipPoint = tail + length * d;
  if (filled && halfWidth > 0) {
    // Strokes along the arrow, 0.3 mm apart across the head, each from the
    // base to the head's side, drawn to and fro.
    const float apart = 0.3F * millimetre;
    // Counted in whole strokes, so that a spacing far below the head's
    // width cannot stall the walk across it (a float sum would stop
    // growing), and at most ten million of them.
    double count = std::floor((2.0 * halfWidth - apart) / apart) + 1;
    if (!(count > 0)) count = 0;
    const long strokes = static_cast<long>(std::min(count, 1.0e7));
    for (long i = 0; i < strokes; ++i) {
      const float w = -halfWidth + apart * static_cast<float>(i + 1);
      const PiePoint from = base + w * across;
      const PiePoint to = from + (head * (1 - std::abs(w) / halfWidth)) * d;
      if (i % 2 == 0) {
        pieLine(from, to);
      } else {
        pieLine(to, from);
      }
    }
  }
  const std::array<PiePoint, 3> outline{tipPoint, base + halfWidth * across, base - halfWidth * across};
  piePolyline(outline, true, 1);
  if (head < length) pieLine(base, tail);
  GRAEXT();
}

void PIEDRW(int k, std::string_view text, int mode, FillHatchRoutine routine, float angle, float spacing) {
  GRAPHSTATE& g = graphState();
  GraphPieState& pie = g.pie;
  const int j = std::abs(k);
  if (j < 1 || j > pie.segmentCount) return;
  const PieAttributes attributes;
  const float pi = std::numbers::pi_v<float>;

  // Where the segment lies.
  const float start = pie.startAngle * pi / 180.0F;
  const float first = std::abs(pie.angles[1]);
  float a0 = start;
  if (pie.angleMode == 2) a0 = start - first / 2;
  if (pie.angleMode == 3) a0 = start - first;
  PieSector sector;
  sector.a1 = a0 + std::abs(pie.angles[static_cast<std::size_t>(j - 1)]);
  sector.a2 = a0 + std::abs(pie.angles[static_cast<std::size_t>(j)]);
  sector.sweep = sector.a2 - sector.a1;
  sector.bisector = (sector.a1 + sector.a2) / 2;
  sector.direction = {std::cos(sector.bisector), std::sin(sector.bisector)};
  sector.r = pie.radius;
  sector.centre = PiePoint{pie.centreX, pie.centreY} + pie.explode * sector.direction;
  const bool rightOfCentre = sector.direction.x >= 0;

  // The label and its box.
  const std::string label = pieLabelText(pie, j, text);
  const float h = attributes.height();
  float w = 0;
  int lines = 1;
  if (!label.empty()) DATCXC(label, w, lines);
  if (pie.boxWidthMode == 1 && !label.empty()) {
    pie.boxMinimumWidth = w;
    pie.boxWidthMode = 2;
  }
  if (pie.boxWidthMode == 2) w = std::max(w, pie.boxMinimumWidth);
  const float margin = pie.boxDistance * h;
  PieBox box;
  box.width = w + 2 * margin;
  box.height = h * static_cast<float>(lines - 1) + attributes.bodyHeight() * h + 2 * margin;
  if (pie.rotate != 0) {
    // Turned labels read from left to right on both sides of the pie.
    box.u = rightOfCentre ? sector.direction : PiePoint{-sector.direction.x, -sector.direction.y};
  }
  const float d1 = std::max(pie.innerDistance, 0.01F) * h;
  bool inside = false;
  if (!label.empty() && pie.inside != 0) {
    inside = pie.rotate != 0 ? pieFitInsideTurned(box, sector, d1) : pieFitInside(box, sector, d1);
  }
  const bool shown = !label.empty() && (inside || pie.inside != 2);
  PieLeader leader;
  if (shown && !inside) {
    const float d2 = std::max(pie.outerDistance, 0.01F) * h;
    const float gp = 0.125F * std::min(h, d2);
    if (pie.rotate != 0) {
      box.centre = sector.centre + (sector.r + d2 + box.width / 2) * sector.direction;
      leader.arrow = true;
      leader.tail = sector.centre + (sector.r + d2 - gp) * sector.direction;
      leader.tip = sector.centre + (sector.r + gp) * sector.direction;
    } else {
      leader = pieOutsideLevel(box, pie, sector, d2, gp);
    }
  }
  const std::array<PiePoint, 4> corners = box.corners();

  // The segment, with the label box cut out of its hatching.
  const int current = attributes.colour();
  if (k > 0) {
    std::array<float, kPieSectorPoints> x{};
    std::array<float, kPieSectorPoints> y{};
    const bool hole = inside && pie.textBox != 0 && mode < 0;
    int n = 0;
    ARCPTS(sector.centre.x, sector.centre.y, sector.r, sector.a1, sector.sweep,
           hole ? kPieSectorPointsWithHole : kPieSectorPoints, x, y, n);
    int total = n;
    std::array<int, 1> starts{n + 1};
    if (hole) {
      for (const PiePoint& c : corners) {
        x[static_cast<std::size_t>(total)] = c.x;
        y[static_cast<std::size_t>(total)] = c.y;
        ++total;
      }
    }
    if (mode != 0 && n > 0) {
      routine(x, y, total, starts, hole ? 1 : 0, x[0], y[0], spacing, angle, mode < 0 ? 1 : mode);
    }
    const bool coloured = pie.outlineColour >= 0 && mode != 0;
    if (n > 0 && (mode != 1 || coloured)) {
      if (coloured) COTIND(pie.outlineColour);
      std::array<PiePoint, kPieSectorPoints> outline{};
      for (int i = 0; i < n; ++i) outline[static_cast<std::size_t>(i)] = {x[i], y[i]};
      piePolyline(std::span<const PiePoint>(outline.data(), static_cast<std::size_t>(n)), true, 1);
      COTIND(current);
    }
  }
  if (!shown) return;

  // The leader, the box, its frame and the text.
  if (!inside) {
    pieColour(pie.arrowColour, current);
    if (leader.line) pieLine(leader.linePoints[0], leader.linePoints[1]);
    if (leader.arrow) {
      if (pie.arrow == 0) {
        pieLine(leader.tail, leader.tip);
      } else {
        PLARRW(leader.tail.x, leader.tail.y, leader.tip.x, leader.tip.y, pie.arrowSize, 1.0F, pie.arrow == 1);
      }
    }
    COTIND(current);
  }
  bool onCurrentColour = inside && mode > 0;
  if (pie.textBox != 0 && mode > 0) {
    int code = mode;
    int colour = current;
    if (pie.boxColour >= 0) {
      code = 1;
      colour = pie.boxColour;
    } else if (pie.boxColour < -2) {
      code = -pie.boxColour;
    }
    if (!(inside && code == mode && colour == current)) {
      std::array<float, 4> bx{};
      std::array<float, 4> by{};
      for (std::size_t i = 0; i < 4; ++i) {
        bx[i] = corners[i].x;
        by[i] = corners[i].y;
      }
      COTIND(colour);
      routine(bx, by, 4, {}, 0, bx[0], by[0], spacing, angle, code);
      COTIND(current);
      onCurrentColour = colour == current;
    }
  }
  if (pie.frameBox != 0) {
    pieColour(pie.frameColour, current);
    piePolyline(corners, true, 1);
    COTIND(current);
  }
  pieColour(pie.textColour >= 0 ? pie.textColour : current + (onCurrentColour ? 1 : 0), current);
  pieWriteLabel(label, box, w, margin, pieJustification(pie.textJustify, rightOfCentre), attributes);
}

}  // namespace kestra
