// The logo's path data and its drawing. Each polygon is a start point and a
// run of segments, straight or cubic Bezier; the Bezier segments are drawn
// as ten chords, which is fine enough at any size the logo is shown.
#include "graphics/core/logo.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <span>

#include "base/messages/messages.hpp"
#include "graphics/core/inquiries.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/fill/colour_table.hpp"
#include "graphics/fill/polygons.hpp"

namespace kestra {
namespace {

// The design box must match the outermost path in logoPaths: 8 + 376 = 384 and 12 + 588 = 600 are
// the frame's right and top edges. Changing one without the other moves the logo out of the box
// the caller asked for.
constexpr float kLogoWidth = 376.0f;
constexpr float kLogoHeight = 588.0f;
constexpr float kLogoLeft = 8.0f;
constexpr float kLogoBottom = 12.0f;

// The start of a segment is not stored; it is the end of the one before, or the path's (u0, v0)
// for the first. Reordering segments therefore changes their shape.
struct LogoSegment {
  bool bezier;
  std::array<float, 6> p;  // a line: its end point; a Bezier: P1, P2, P3
};

// A path closes itself: its last segment leads back to (u0, v0).
struct LogoPath {
  int colourSlot;
  float u0;
  float v0;
  std::vector<LogoSegment> segments;
};

// The unused numbers are zero and are not read, since bezier is false.
LogoSegment lineTo(float u, float v) { return {false, {u, v, 0, 0, 0, 0}}; }
LogoSegment curveTo(float u1, float v1, float u2, float v2, float u3, float v3) {
  return {true, {u1, v1, u2, v2, u3, v3}};
}

// Control-point distance of a quarter circle as a cubic Bezier.
constexpr float kQuarter = 0.5522847f;

// A rectangle with corners rounded by quarter circles of radius r.
LogoPath roundedBox(int slot, float u0, float v0, float u1, float v1, float r) {
  // The control points lie k from the arc's ends along the straight edges; for the frame's radius
  // 48, k is about 26.5. The outline starts on the bottom edge and runs counterclockwise.
  const float k = r * kQuarter;
  return {slot,
          u0 + r,
          v0,
          {lineTo(u1 - r, v0), curveTo(u1 - r + k, v0, u1, v0 + r - k, u1, v0 + r), lineTo(u1, v1 - r),
           curveTo(u1, v1 - r + k, u1 - r + k, v1, u1 - r, v1), lineTo(u0 + r, v1),
           curveTo(u0 + r - k, v1, u0, v1 - r + k, u0, v1 - r), lineTo(u0, v0 + r),
           curveTo(u0, v0 + r - k, u0 + r - k, v0, u0 + r, v0)}};
}

// Four quarter curves, counterclockwise from the rightmost point: the disc at (196, 440) with
// radius 80 starts and ends at (276, 440).
LogoPath disc(int slot, float cu, float cv, float r) {
  const float k = r * kQuarter;
  return {slot,
          cu + r,
          cv,
          {curveTo(cu + r, cv + k, cu + k, cv + r, cu, cv + r),
           curveTo(cu - k, cv + r, cu - r, cv + k, cu - r, cv),
           curveTo(cu - r, cv - k, cu - k, cv - r, cu, cv - r),
           curveTo(cu + k, cv - r, cu + r, cv - k, cu + r, cv)}};
}

LogoPath box(int slot, float u0, float v0, float u1, float v1) {
  return {slot, u0, v0, {lineTo(u1, v0), lineTo(u1, v1), lineTo(u0, v1), lineTo(u0, v0)}};
}

// QVXLOG draws the polygons in this order, so the frame has to stay before the panel, and the
// panel before the disc and the bars.
const std::vector<LogoPath>& logoPaths() {
  static const std::vector<LogoPath> paths = {
      roundedBox(0, 8, 12, 384, 600, 48),   // frame
      roundedBox(2, 32, 36, 360, 576, 28),  // panel
      disc(1, 196, 440, 80),                // disc
      box(0, 80, 84, 140, 204),             // three rising bars
      box(0, 166, 84, 226, 264),            //
      box(0, 252, 84, 312, 324),            //
      box(1, 64, 60, 328, 76),              // base line
  };
  return paths;
}

// The option's position in options (blank-padded texts, compared as given),
// or -1.
int logoOption(std::string_view text, std::initializer_list<std::string_view> options) {
  // Only trailing blanks are ignored: "UL  " matches "UL", while leading blanks and the case of
  // letters count. An all-blank text becomes empty and gives -1.
  const auto end = text.find_last_not_of(' ');
  const std::string_view trimmed =
      end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
  int which = 0;
  for (const auto option : options) {
    if (trimmed == option) return which;
    ++which;
  }
  return -1;
}

}  // namespace

std::vector<LogoPolygon> logoPolygons(float xlo, float xhi, float ylo, float yhi, float tolerance) {
  // A box 188 wide gives sx = 0.5. The two scales are independent, so a box of other proportions
  // stretches the logo.
  const float sx = (xhi - xlo) / kLogoWidth;
  const float sy = (yhi - ylo) / kLogoHeight;
  std::vector<LogoPolygon> out;
  for (const auto& path : logoPaths()) {
    LogoPolygon poly;
    poly.colourSlot = path.colourSlot;
    float lastU = path.u0;  // the last point added: the reference for dropping
    float lastV = path.v0;
    // The distance is measured from the last point kept, not the last one seen, so small steps add
    // up. With tolerance 1 and steps of 0.6, the first is dropped and the second, 1.2 away, is
    // kept.
    const auto add = [&](float u, float v, bool always) {
      if (!always && std::fabs(u - lastU) <= tolerance && std::fabs(v - lastV) <= tolerance) return;
      // Points beyond the room are dropped silently. The rounded boxes need the most, 1 + 4 + 4 *
      // 10 = 45.
      if (poly.xs.size() == static_cast<std::size_t>(kLogoPointRoom)) return;
      // This is xlo + (u - 8) * sx, so u = 8 lands on xlo and u = 384 on xhi.
      poly.xs.push_back(u * sx + xlo - kLogoLeft * sx);
      poly.ys.push_back(v * sy + ylo - kLogoBottom * sy);
      lastU = u;
      lastV = v;
    };
    // The start must be forced in: it equals the reference point and would otherwise be dropped.
    add(path.u0, path.v0, true);
    float curU = path.u0;  // the current point: where the next segment starts
    float curV = path.v0;
    for (const auto& s : path.segments) {
      if (!s.bezier) {
        add(s.p[0], s.p[1], false);
      } else {
        // i starts at 1 because t = 0 is the current point, which has already been offered to add.
        for (int i = 1; i <= 10; ++i) {
          const float t = static_cast<float>(i) / 10.0f;
          // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
          const float a = (1 - t) * (1 - t) * (1 - t);
          const float b = 3 * t * (1 - t) * (1 - t);
          const float c = 3 * t * t * (1 - t);
          const float d = t * t * t;
          add(a * curU + b * s.p[0] + c * s.p[2] + d * s.p[4],
              a * curV + b * s.p[1] + c * s.p[3] + d * s.p[5], false);
        }
      }
      // The current point moves to the segment's true end even when add dropped that point, so the
      // tolerance does not distort the next curve.
      curU = s.bezier ? s.p[4] : s.p[0];
      curV = s.bezier ? s.p[5] : s.p[1];
    }
    out.push_back(std::move(poly));
  }
  return out;
}

void QVXSIZ(std::string_view corner, float x, float y, std::string_view wh, float size, float& xlo,
            float& xhi, float& ylo, float& yhi) {
  // Positions 0 and 1 mean width, 2 and 3 height, which is why the tests below ask for side < 2.
  const int side = logoOption(wh, {"W", "w", "H", "h"});
  if (side < 0) MSGSYSERR("QVXSIZ");
  // The design proportions are kept: "W" with size 188 gives a height of 294, and "H" with size
  // 294 gives a width of 188.
  const float width = side < 2 ? size : size * kLogoWidth / kLogoHeight;
  const float height = side < 2 ? size * kLogoHeight / kLogoWidth : size;
  const int which = logoOption(corner, {"UL", "UR", "LL", "LR", "C"});
  if (which < 0) MSGSYSERR("QVXSIZ");
  // The cases follow the order of the option list above; for "UR", x is the right edge and y the
  // top.
  switch (which) {
    case 0:
      xlo = x, xhi = x + width, ylo = y - height, yhi = y;
      break;
    case 1:
      xlo = x - width, xhi = x, ylo = y - height, yhi = y;
      break;
    case 2:
      xlo = x, xhi = x + width, ylo = y, yhi = y + height;
      break;
    case 3:
      xlo = x - width, xhi = x, ylo = y, yhi = y + height;
      break;
    default:
      xlo = x - width / 2, xhi = x + width / 2, ylo = y - height / 2, yhi = y + height / 2;
      break;
  }
}

void QVXCOL(int a, int b) {
  const std::array<float, 1> blueR{0.048F};
  const std::array<float, 1> blueG{0.254F};
  const std::array<float, 1> blueB{0.603F};
  const std::array<float, 1> greenR{0.273F};
  const std::array<float, 1> greenG{0.605F};
  const std::array<float, 1> greenB{0.137F};
  COTRGB(a, blueR, blueG, blueB, 1);
  COTRGB(b, greenR, greenG, greenB, 1);
}

void QVXLOG(float xlo, float xhi, float ylo, float yhi, int a, int b, int c) {
  // Points closer than half the device's resolution are not worth sending.
  std::array<int, 1> integers{};
  std::array<float, 7> reals{};
  // No integers are asked for, only the reals. If the inquiry is refused, reals stays zero and the
  // tolerance is 0, which drops only points equal to the last one kept.
  DATDEV(integers, 0, reals, 7);
  const float tolerance = 0.5F * std::fmin(reals[4], reals[6]);
  const std::array<int, 3> colours{a, b, c};
  for (const auto& poly : logoPolygons(xlo, xhi, ylo, yhi, tolerance)) {
    const std::vector<float> zs(poly.xs.size(), 0.0F);
    BGNPIC(1);
    // The slot is used directly as an index, so a path's slot must be 0, 1 or 2.
    COTIND(colours[static_cast<std::size_t>(poly.colourSlot)]);
    POLY3(poly.xs, poly.ys, zs, static_cast<int>(poly.xs.size()), 1);
    ENDPIC();
  }
}

}  // namespace kestra
