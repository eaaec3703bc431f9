// Window, viewport and the conversions between window coordinates and NDC.
#include "graphics/geometry/windows.hpp"

#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"

#include <array>

namespace kestra {

namespace {

// Error 15, severity 2: a window or viewport pair that is empty or reversed.
constexpr int kWindowNarrowPair = 152;
// The smallest width of a window or viewport axis.
constexpr float kWindowMinimumWidth = 1.0e-6F;

// Sets the first N axes of the window from L (lower, upper per axis).
void storeWindowAxes(int routine, int n, std::span<const float> L) {
  if (!ENTCHK(routine, GRIP_STATE_ANY)) return;
  GRIPSTATE& g = gripState();
  GripWindowState& w = g.window;
  w.dimension = n;
  for (int axis = 0; axis < n; ++axis) {
    const float lower = L[static_cast<std::size_t>(2 * axis)];
    const float upper = L[static_cast<std::size_t>(2 * axis + 1)];
    if (upper - lower < kWindowMinimumWidth) {
      ERRREP(kWindowNarrowPair, 2 * axis + 1);  // 1-based position of the lower limit
      return;
    }
    const auto k = static_cast<std::size_t>(axis);
    w.lower[k] = lower;
    w.upper[k] = upper;
    w.width[k] = upper - lower;
    w.centre[k] = lower + 0.5F * w.width[k];
  }
  w.tolerance = 1.0e-6F * w.width[0];
  if (!g.text.sizeSet) {
    g.text.width = 0.0125F * w.width[0];
    g.text.height = 0.025F * w.width[1];
  }
  if (g.picture.pictureNumber > 0) {
    const std::array<float, 6> item{w.width[0],  w.centre[0], w.width[1],
                                    w.centre[1], w.width[2],  w.centre[2]};
    PRMDAT(GRIP_ITEM_ATTRIBUTES, GRIP_ATTR_WINDOW_3D, item);
  }
}

}  // namespace

float gripNdcToWindow(float ndc, float windowLower, float windowWidth, float viewportWidth,
                      float viewportCentre) {
  return windowLower + (ndc - (viewportCentre - 0.5F * viewportWidth)) * windowWidth / viewportWidth;
}

float gripWindowToNdc(float window, float windowLower, float windowWidth, float viewportWidth,
                      float viewportCentre) {
  return ((window - windowLower) / windowWidth - 0.5F) * viewportWidth + viewportCentre;
}

void WINDW(std::span<const float, 4> L) { storeWindowAxes(20, 2, L); }

void WINDW3(std::span<const float, 6> L) { storeWindowAxes(21, 3, L); }

void VPORT(std::span<const float, 4> L) {
  if (!ENTCHK(40, GRIP_STATE_NO_PICTURE)) return;
  GripViewportState& v = gripState().viewport;
  for (std::size_t axis = 0; axis < 2; ++axis) {
    const float lower = L[2 * axis];
    const float upper = L[2 * axis + 1];
    if (upper - lower < kWindowMinimumWidth) {
      ERRREP(kWindowNarrowPair, static_cast<int>(2 * axis + 1));
      return;
    }
    v.width[axis] = upper - lower;
    v.centre[axis] = lower + 0.5F * v.width[axis];
  }
  v.dimension = 2;
}

void NDCWIN(float xn, float yn, float zn, float& xw, float& yw, float& zw) {
  if (!ENTCHK(247, GRIP_STATE_ANY)) return;
  const GRIPSTATE& g = gripState();
  const std::array<float, 3> ndc{xn, yn, zn};
  std::array<float, 3> out{};
  for (std::size_t k = 0; k < 3; ++k) {
    out[k] = gripNdcToWindow(ndc[k], g.window.lower[k], g.window.width[k], g.viewport.width[k],
                             g.viewport.centre[k]);
  }
  xw = out[0], yw = out[1], zw = out[2];
}

void WINNDC(float xw, float yw, float zw, float& xn, float& yn, float& zn) {
  if (!ENTCHK(248, GRIP_STATE_ANY)) return;
  const GRIPSTATE& g = gripState();
  const std::array<float, 3> win{xw, yw, zw};
  std::array<float, 3> out{};
  for (std::size_t k = 0; k < 3; ++k) {
    out[k] = gripWindowToNdc(win[k], g.window.lower[k], g.window.width[k], g.viewport.width[k],
                             g.viewport.centre[k]);
  }
  xn = out[0], yn = out[1], zn = out[2];
}

}  // namespace kestra
