// The 3-D plot transformation of the surface library.
#include "graphs/surface/surface_view.hpp"

#include <algorithm>
#include <cmath>

#include "graphics/core/grip_errors.hpp"
#include "graphics/geometry/matrix4.hpp"
#include "graphics/geometry/transformations.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/frame/graph_state.hpp"
#include "graphs/frame/surface_entry.hpp"

namespace kestra {

SurfaceViewOutput surfaceViewCompute(const SurfaceViewInput& in) {
  SurfaceViewOutput out;
  out.mode = in.mode;
  out.vector = in.vector;
  std::array<float, 3> s{1.0F, 1.0F, 1.0F};
  for (int k = 0; k < 3; ++k) {
    if (in.scaleGiven[k]) s[k] = in.scale[k];
    out.scale[k] = s[k];
  }
  if (out.mode == 0) {
    out.vector = {1.0F, -1.0F, 1.0F};
    out.mode = 2;
  }
  // The default view vector is in model axes: scaled and turned into the
  // package's axes (y up) it looks at the box as the model is drawn.
  std::array<float, 3> v = out.vector;
  if (out.mode == 2) v = {out.vector[0] * s[0], out.vector[2] * s[2], -(out.vector[1] * s[1])};
  std::array<float, 3> centre{};
  for (int k = 0; k < 3; ++k) centre[k] = (in.axisLower[k] + in.axisUpper[k]) / 2.0F;
  const std::array<float, 3> turned{s[0] * centre[0], s[2] * centre[2], -(s[1] * centre[1])};

  BGNTRN();
  MODTRN(0);
  IDEN();
  if (out.mode == 3) {
    PERS(v[0], v[1], v[2]);
    out.parallel = false;
  } else {
    AXON(v[0], v[1], v[2]);
    out.parallel = true;
  }
  XLAT3(-turned[0], -turned[1], -turned[2]);
  // Model (x, y, z) becomes package (x, z, -y).
  ROTAD(-90.0F, 1);
  for (int k = 0; k < 3; ++k) {
    if (in.scaleGiven[k]) SCAL(s[k], k + 1);
  }
  SAVTRN(out.view);

  // The eye: the inverse view maps the depth direction of the projection
  // back into model axes, as a direction for a parallel projection (w 0) and
  // as the homogeneous eye point for a perspective.
  GripMatrix inverse = out.view;
  int status = 0;
  INVMAT(inverse, status);
  if (status != 0) {
    out.singular = true;
  } else {
    std::array<float, 4> e{0.0F, 0.0F, 1.0F, 0.0F};
    VECMAT(e, inverse, e);
    const float divisor = 1.0F + e[3];
    out.eye = {e[3] / divisor, e[0] / divisor, e[1] / divisor, e[2] / divisor};
  }

  // The projected box, corners with x outermost, then y, then z.
  std::array<float, 3> low{1.0e30F, 1.0e30F, 1.0e30F};
  std::array<float, 3> high{-1.0e30F, -1.0e30F, -1.0e30F};
  for (int ix = 0; ix < 2; ++ix) {
    for (int iy = 0; iy < 2; ++iy) {
      for (int iz = 0; iz < 2; ++iz) {
        std::array<float, 4> p{ix == 0 ? in.axisLower[0] : in.axisUpper[0],
                               iy == 0 ? in.axisLower[1] : in.axisUpper[1],
                               iz == 0 ? in.axisLower[2] : in.axisUpper[2], 1.0F};
        VECMAT(p, out.view, p);
        for (int k = 0; k < 3; ++k) {
          const float c = p[k] / p[3];
          low[k] = std::min(low[k], c);
          high[k] = std::max(high[k], c);
        }
      }
    }
  }
  out.fitScale = 1.0e30F;
  for (int k = 0; k < 3; ++k) {
    const float fit = (in.pageUpper[k] - in.pageLower[k]) / (high[k] - low[k]);
    if (fit < out.fitScale) out.fitScale = fit;
  }

  IDEN();
  MODTRN(0);
  XLAT3((in.pageLower[0] + in.pageUpper[0]) / 2.0F, (in.pageLower[1] + in.pageUpper[1]) / 2.0F,
        (in.pageLower[2] + in.pageUpper[2]) / 2.0F);
  SCAL(out.fitScale, 0);
  XLAT3(-(low[0] + high[0]) / 2.0F, -(low[1] + high[1]) / 2.0F, -(low[2] + high[2]) / 2.0F);
  COMP(out.view);
  SAVTRN(out.plot);
  ENDTRN();
  return out;
}

namespace {

// Error codes: error number * 10 + severity.
constexpr int kSurfaceViewNegativeDistance = 112;
constexpr int kSurfaceViewSingular = 754;
// Degrees to radians, as the library has always converted them.
constexpr float kSurfaceViewDegree = 0.017453292F;

}  // namespace

void VUANG(float a1, float a2, float f) {
  SURENT(723);
  SETARG(3);
  float d = f;
  if (f < 0.0F) {
    ERRREP(kSurfaceViewNegativeDistance, -1);
    d = 0.001F;
  } else if (f == 0.0F) {
    d = 0.001F;
  }
  SurfaceView& view = surState().view;
  view.vector = {std::sin(a1) * std::cos(a2) / d, std::sin(a2) / d, std::cos(a1) * std::cos(a2) / d};
  view.mode = f != 0.0F ? 3 : 4;
  view.valid = false;
  GRAEXT();
}

void VUAND(float a1, float a2, float f) {
  SURENT(724);
  SETARG(3);
  if (f < 0.0F) {
    ERRREP(kSurfaceViewNegativeDistance, -1);
    f = 0.0F;
  }
  VUANG(a1 * kSurfaceViewDegree, a2 * kSurfaceViewDegree, f);
  GRAEXT();
}

void VUSCA(float s, int k) {
  SURENT(725);
  SETARG(2);
  CHKIAR(k, 1, 3);
  if (k >= 1 && k <= 3) {
    SurfaceView& view = surState().view;
    view.axisScale[static_cast<std::size_t>(k - 1)] = s;
    view.axisScaleGiven[static_cast<std::size_t>(k - 1)] = true;
    view.valid = false;
  }
  GRAEXT();
}

void M3VIEW() {
  SURSTATE& s = surState();
  const GRAPHSTATE& g = graphState();
  SurfaceViewInput in;
  in.mode = s.view.mode;
  in.vector = s.view.vector;
  in.scale = s.view.axisScale;
  in.scaleGiven = s.view.axisScaleGiven;
  in.axisLower = g.axes.lower;
  in.axisUpper = g.axes.upper;
  in.pageLower = g.page.lower;
  in.pageUpper = g.page.upper;
  const SurfaceViewOutput out = surfaceViewCompute(in);
  s.view.mode = out.mode;
  s.view.vector = out.vector;
  s.view.axisScale = out.scale;
  s.view.parallel = out.parallel;
  s.transform.fitScale = out.fitScale;
  s.transform.plot = out.plot;
  if (out.singular) {
    SETARG(0);
    ERRREP(kSurfaceViewSingular, 0);
  } else {
    s.transform.eye = out.eye;
  }
  s.view.valid = true;
}

void M3TRN() {
  SURENT(706);
  if (!surState().view.valid) M3VIEW();
  COMP(surState().transform.plot);
  GRAEXT();
}

void M3TRN2(int /*any*/) { M3TRN(); }

}  // namespace kestra
