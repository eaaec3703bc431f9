// The current transformation: set, combined, stacked, and the conversions
// between user and window coordinates.
#include "graphics/geometry/transformations.hpp"

#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/geometry/matrix4.hpp"

#include <array>

namespace kestra {

namespace {

// Error codes: error number * 10 + severity.
constexpr int kTransformIllegalArgument = 113;
constexpr int kTransformStackError = 162;
constexpr int kTransformSingular = 503;

// (x, y, z)/w of M (x, y, z, 1), or of the point itself when M is not used.
void transformDivided(const GripMatrix* M, float x, float y, float z, float& rx, float& ry, float& rz) {
  std::array<float, 4> p{x, y, z, 1.0F};
  if (M != nullptr) VECMAT(p, *M, p);
  rx = p[0] / p[3];
  ry = p[1] / p[3];
  rz = p[2] / p[3];
}

// AXON and PERS: the view matrix, or error 11 when the eye vector is too short.
void combineViewMatrix(int routine, int kind, float ex, float ey, float ez) {
  if (!ENTCHK(routine, GRIP_STATE_ANY)) return;
  GRIPSTATE& g = gripState();
  if (!gripViewMatrix(kind, ex, ey, ez, g.window.tolerance, g.transform.work)) {
    ERRREP(kTransformIllegalArgument, 0);
    return;
  }
  gripCombineWorkMatrix();
}

}  // namespace

void gripCombineWorkMatrix() {
  GripTransformState& t = gripState().transform;
  if (!t.nonIdentity) {
    t.current = t.work;
    t.nonIdentity = true;
    return;
  }
  if (t.modificationMode == 0) {
    MATMUL(t.current, t.work, t.product);
  } else {
    MATMUL(t.work, t.current, t.product);
  }
  t.current = t.product;
}

void IDEN() {
  if (!ENTCHK(26, GRIP_STATE_ANY)) return;
  GripTransformState& t = gripState().transform;
  IDNMAT(t.current);
  t.nonIdentity = false;
}

void TRAN(std::span<const float, 16> M) {
  if (!ENTCHK(24, GRIP_STATE_ANY)) return;
  GripTransformState& t = gripState().transform;
  MATCPY(M, t.current);
  t.nonIdentity = true;
}

void COMP(std::span<const float, 16> M) {
  if (!ENTCHK(25, GRIP_STATE_ANY)) return;
  MATCPY(M, gripState().transform.work);
  gripCombineWorkMatrix();
}

void XLAT3(float dx, float dy, float dz) {
  if (!ENTCHK(28, GRIP_STATE_ANY)) return;
  gripTranslationMatrix(dx, dy, dz, gripState().transform.work);
  gripCombineWorkMatrix();
}

void ROTAD(float angle, int axis) {
  if (!ENTCHK(33, GRIP_STATE_ANY)) return;
  gripSetArgument(2);
  CHKIAR(axis, 1, 3);
  gripRotationMatrix(angle, axis, gripState().transform.work);
  gripCombineWorkMatrix();
}

void SCAL(float s, int axis) {
  if (!ENTCHK(30, GRIP_STATE_ANY)) return;
  gripSetArgument(2);
  CHKIAR(axis, 0, 3);
  gripScalingMatrix(s, axis, gripState().transform.work);
  gripCombineWorkMatrix();
}

void AXON(float ex, float ey, float ez) { combineViewMatrix(38, 0, ex, ey, ez); }

void PERS(float ex, float ey, float ez) { combineViewMatrix(37, 1, ex, ey, ez); }

void MODTRN(int mode) {
  if (!ENTCHK(23, GRIP_STATE_ANY)) return;
  gripSetArgument(1);
  gripState().transform.modificationMode = CHKIAR(mode, 0, 1);
}

void SAVTRN(std::span<float, 16> M) {
  if (!ENTCHK(34, GRIP_STATE_ANY)) return;
  MATCPY(gripState().transform.current, M);
}

void BGNTRN() {
  if (!ENTCHK(35, GRIP_STATE_ANY)) return;
  GripTransformState& t = gripState().transform;
  if (t.stackDepth == GRIP_STACK_LEVELS) {
    ERRREP(kTransformStackError, GRIP_STACK_LEVELS);
    return;
  }
  if (t.stackDepth == 0) t.stackModeBits = 0;
  ++t.stackDepth;
  // Level n (1-based) at n - 1.
  t.stackMatrices.at(static_cast<std::size_t>(t.stackDepth - 1)) = t.current;
  t.stackNonIdentity.at(static_cast<std::size_t>(t.stackDepth - 1)) = t.nonIdentity;
  t.stackModeBits = 2 * t.stackModeBits + t.modificationMode;
}

void ENDTRN() {
  if (!ENTCHK(36, GRIP_STATE_ANY)) return;
  GripTransformState& t = gripState().transform;
  if (t.stackDepth == 0) {
    ERRREP(kTransformStackError, 0);
    return;
  }
  t.current = t.stackMatrices.at(static_cast<std::size_t>(t.stackDepth - 1));
  t.nonIdentity = t.stackNonIdentity.at(static_cast<std::size_t>(t.stackDepth - 1));
  t.modificationMode = t.stackModeBits % 2;
  t.stackModeBits /= 2;
  --t.stackDepth;
}

void USRWIN(float xu, float yu, float zu, float& xw, float& yw, float& zw) {
  if (!ENTCHK(250, GRIP_STATE_ANY)) return;
  const GripTransformState& t = gripState().transform;
  transformDivided(t.nonIdentity ? &t.current : nullptr, xu, yu, zu, xw, yw, zw);
}

void WINUSR(int flag, float xw, float yw, float zw, float& xu, float& yu, float& zu) {
  if (!ENTCHK(249, GRIP_STATE_ANY)) return;
  gripSetArgument(1);
  CHKIAR(flag, 0, 1);
  GRIPSTATE& g = gripState();
  if (flag == 1) {
    // The copy goes through SAVTRN like any caller's, but it is part of this
    // call: the call counter, routine and argument numbers are put back, so
    // that a singular matrix is reported against WINUSR.
    const GripErrorBlock block = g.errorBlock;
    SAVTRN(g.transform.inverseCache);
    g.errorBlock = block;
    int status = 0;
    INVMAT(g.transform.inverseCache, status);
    if (status != 0) {
      ERRREP(kTransformSingular, status);
      return;
    }
  }
  transformDivided(&g.transform.inverseCache, xw, yw, zw, xu, yu, zu);
}

}  // namespace kestra
