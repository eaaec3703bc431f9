// AXIS3 and M3TICK: the axes of the 3-D box.
#include "graphs/surface/axis3.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>

#include "graphics/core/grip_errors.hpp"
#include "graphics/core/inquiries.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/geometry/transformations.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/frame/graph_state.hpp"
#include "graphs/frame/surface_entry.hpp"
#include "graphs/surface/surface_view.hpp"

namespace kestra {
namespace {

constexpr int kAxis3Routine = 710;
constexpr int kAxis3IllegalAxis = 113;  // error 11, severity 3
constexpr int kAxis3MaxTicks = 100000;

// Sides of the box along an axis, and the eye-side value of a face.
enum Axis3Side : int { kAxis3Lower = 0, kAxis3Upper = 1 };
float axis3Face(const std::array<float, 6>& e, int axis0, int side) {
  return e[static_cast<std::size_t>(2 * axis0 + side)];
}
int axis3Other(int side) { return side == kAxis3Lower ? kAxis3Upper : kAxis3Lower; }

// The edge and the plane of one axis: the corner it starts from (a side of
// each axis; the axis's own side is its lower value), the rotations that turn
// the local frame (x along the axis, y across it toward the outward sign,
// labels in the x-y plane) onto the edge, applied in order to the frame, and
// whether local x runs against the axis.
struct Axis3Placement {
  std::array<int, 3> corner{kAxis3Lower, kAxis3Lower, kAxis3Lower};
  struct Turn {
    float degrees;
    int about;  // 1 x, 2 y, 3 z
  };
  std::array<Turn, 3> turns{};
  int turnCount = 0;
  bool reversed = false;
  float outward = -1.0F;
  void turn(float degrees, int about) { turns[static_cast<std::size_t>(turnCount++)] = {degrees, about}; }
};

// The x axis (axis0 = 0) or the y axis (axis0 = 1): along the bottom of the
// box (NEG false) or its top, on the side of the other horizontal axis that
// faces the viewer, its plane upright when that face is seen at least as
// directly as the floor or the roof, else lying in it.
Axis3Placement axis3Horizontal(int axis0, bool neg, const std::array<float, 6>& e) {
  Axis3Placement place;
  const int other = 1 - axis0;
  const int zSide = neg ? kAxis3Upper : kAxis3Lower;
  place.outward = neg ? 1.0F : -1.0F;
  const float a = axis3Face(e, other, kAxis3Lower);
  const float b = axis3Face(e, other, kAxis3Upper);
  int j = kAxis3Lower;
  bool t = true;
  if (a * b >= 0.0F) {
    j = a >= 0.0F ? kAxis3Upper : kAxis3Lower;
  } else {
    j = std::fabs(a) < std::fabs(b) ? kAxis3Lower : kAxis3Upper;
    t = neg;
  }
  if (axis3Face(e, 2, kAxis3Lower) < 0.0F) j = axis3Other(j);
  if (neg) j = axis3Other(j);
  place.corner[static_cast<std::size_t>(other)] = j;
  place.corner[2] = zSide;

  const float big = axis3Face(e, other, j);
  const bool straight = (t && big < 0.0F) || (!t && big >= 0.0F);
  if (axis0 == 0) {
    place.turn(straight ? 0.0F : 180.0F, 3);
    place.reversed = !straight;
  } else {
    place.turn(straight ? -90.0F : 90.0F, 3);
    place.reversed = straight;
  }
  const float ez = axis3Face(e, 2, zSide);
  if (std::fabs(big) >= std::fabs(ez)) {
    place.turn(90.0F, 1);
  } else if (ez <= 0.0F) {
    place.turn(180.0F, 1);
  }
  return place;
}

// The z axis: on the vertical edge nearest the viewer's side (NEG false) or
// the opposite one, upward, its plane in the wall seen more directly.
Axis3Placement axis3Vertical(bool neg, const std::array<float, 6>& e) {
  Axis3Placement place;
  place.outward = 1.0F;
  int xs = kAxis3Lower;
  int ys = kAxis3Lower;
  if (axis3Face(e, 0, kAxis3Lower) * axis3Face(e, 0, kAxis3Upper) >= 0.0F) {
    ys = axis3Face(e, 0, kAxis3Lower) >= 0.0F ? kAxis3Lower : kAxis3Upper;
    xs = axis3Face(e, 1, ys) <= 0.0F ? kAxis3Lower : kAxis3Upper;
  } else {
    xs = axis3Face(e, 1, kAxis3Lower) <= 0.0F ? kAxis3Lower : kAxis3Upper;
    ys = axis3Face(e, 0, xs) >= 0.0F ? kAxis3Lower : kAxis3Upper;
  }
  if (neg) {
    xs = axis3Other(xs);
    ys = axis3Other(ys);
  }
  place.corner = {xs, ys, kAxis3Lower};
  place.turn(-90.0F, 2);
  const float ex = axis3Face(e, 0, xs);
  const float ey = axis3Face(e, 1, ys);
  if (std::fabs(ex) >= std::fabs(ey)) {
    place.turn((ex >= 0.0F && !neg) || (ex <= 0.0F && neg) ? 180.0F : 0.0F, 1);
  } else {
    place.turn((ey > 0.0F && !neg) || (ey < 0.0F && neg) ? -90.0F : 90.0F, 1);
  }
  if (neg) {
    place.turn(180.0F, 2);
    place.reversed = true;
  }
  return place;
}

}  // namespace

int axis3TickCount(float value) {
  if (!(value > 0.0F)) return 0;
  if (value >= static_cast<float>(kAxis3MaxTicks)) return kAxis3MaxTicks;
  return static_cast<int>(value);
}

std::array<float, 6> axis3EyeSides() {
  const SURSTATE& sur = surState();
  const GraphAxisDefinition& axes = graphState().axes;
  const std::array<float, 4>& eye = sur.transform.eye;  // w, x, y, z
  std::array<float, 6> e{};
  for (std::size_t k = 0; k < 3; ++k) {
    const float s = sur.view.axisScale[k];
    if (sur.view.parallel) {
      e[2 * k] = eye[k + 1] * s;
      e[2 * k + 1] = eye[k + 1] * s;
    } else {
      e[2 * k] = (eye[k + 1] - eye[0] * axes.lower[k]) * s;
      e[2 * k + 1] = (eye[k + 1] - eye[0] * axes.upper[k]) * s;
    }
  }
  return e;
}

void AXIS3(int AXIS) {
  SURENT(kAxis3Routine);
  SURSTATE& sur = surState();
  if (!sur.view.valid) M3VIEW();
  SETARG(1);
  AXIS = CHKIAR(AXIS, -3, 3);
  if (AXIS == 0) {
    ERRREP(kAxis3IllegalAxis, 0);
    GRAEXT();
    return;
  }
  GRAPHSTATE& g = graphState();
  BGNTRN();
  MODTRN(0);
  IDEN();
  const int k = std::abs(AXIS);
  const bool neg = AXIS < 0;
  g.current.axis = k;
  // A 3-D axis lies on no side of the page: nothing of it is kept as the
  // outward offset of a plane axis's side.
  g.current.side = 0;
  const std::array<float, 6> e = axis3EyeSides();

  // The local frame is measured in page units; undo the axis scales of the
  // plot transformation so that it is not stretched.
  for (int i = 1; i <= 3; ++i) SCAL(1.0F / sur.view.axisScale[static_cast<std::size_t>(i - 1)], i);
  const Axis3Placement place = k == 3 ? axis3Vertical(neg, e) : axis3Horizontal(k - 1, neg, e);
  std::array<float, 3> corner{};
  for (std::size_t i = 0; i < 3; ++i) {
    // The axis itself starts from its lower value.
    const int side = static_cast<int>(i) == k - 1 ? kAxis3Lower : place.corner[i];
    corner[i] = (side == kAxis3Lower ? g.axes.lower[i] : g.axes.upper[i]) * sur.view.axisScale[i];
  }
  XLAT3(corner[0], corner[1], corner[2]);
  for (int i = 0; i < place.turnCount; ++i) {
    ROTAD(place.turns[static_cast<std::size_t>(i)].degrees, place.turns[static_cast<std::size_t>(i)].about);
  }

  const auto axis0 = static_cast<std::size_t>(k - 1);
  GraphCurrentAxis& rec = g.current;
  const float lower = g.axes.lower[axis0];
  const float upper = g.axes.upper[axis0];
  const float step = g.axes.step[axis0];
  const float f = sur.view.axisScale[axis0] * sur.transform.fitScale;
  rec.lower = lower;
  rec.upper = upper;
  rec.step = step;
  rec.offset = 0.0F;
  rec.outwardSign = place.outward;
  // The first multiple of the step at or above the lower value, within a
  // ten-thousandth of a step; an axis without a usable step has its one tick
  // at the lower value.
  float first = lower;
  const float q = lower / step;
  if (std::isfinite(q) && std::fabs(q) < static_cast<float>(std::numeric_limits<int>::max())) {
    first = step * std::trunc(q + (lower < 0.0F ? -0.0001F : 0.9999F));
  }
  rec.firstTick = first;
  const float count = (upper - first) / step + 1.0001F;
  rec.tickCount = std::isfinite(count) ? axis3TickCount(count) : 1;
  const float direction = place.reversed ? -1.0F : 1.0F;
  rec.pageLength = direction * (upper - lower) * f;
  rec.firstTickOffset = direction * (first - lower) * f;
  rec.pageStep = direction * step * f;

  GripMatrix local{};
  SAVTRN(local);
  TRAN(sur.transform.plot);
  COMP(local);
  SCAL(1.0F / sur.transform.fitScale, 0);
  SAVTRN(rec.M);
  ENDTRN();

  M3TICK();
  GRAEXT();
}

void M3TICK() {
  GRAPHSTATE& g = graphState();
  GraphCurrentAxis& rec = g.current;
  g.labelDirection = 0;
  std::array<int, 1> noIntegers{};
  std::array<float, 2> sizes{};
  DATCHR(noIntegers, 0, sizes, 2);
  const float tick = rec.outwardSign * sizes[1] * 0.5F;
  const int pen = g.axisLineType;
  BGNTRN();
  MODTRN(0);
  COMP(rec.M);
  LINE3(0.0F, rec.offset, 0.0F, 0);
  LINER(rec.pageLength, 0.0F, pen);
  LINE(rec.firstTickOffset, rec.offset, 0);
  for (int i = 0; i < rec.tickCount; ++i) {
    LINER(0.0F, tick, pen);
    LINER(rec.pageStep, -tick, 0);
  }
  rec.offset += tick;
  ENDTRN();
}

}  // namespace kestra
