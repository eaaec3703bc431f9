// Segment clipping: near clipping in homogeneous coordinates, then
// Cohen-Sutherland against the window box.
#include "graphics/geometry/clipping.hpp"

namespace kestra {

namespace {

// A homogeneous fourth coordinate below this lies at or behind the eye.
constexpr float kClipNearW = 1.0e-6F;
// The boundary planes of the box.
constexpr int kClipPlanes = 6;

// The point of the homogeneous segment P -> Q where z/w equals zhi, after
// division. Found before dividing, since one end has w at or below 0.
GripPoint3 nearPlanePoint(const GripPoint4& Q, const GripPoint4& P, float zhi) {
  const float t = (zhi * P[3] - P[2]) / (Q[2] - P[2] + zhi * (P[3] - Q[3]));
  const float w = P[3] + (Q[3] - P[3]) * t;
  return {(P[0] + (Q[0] - P[0]) * t) / w, (P[1] + (Q[1] - P[1]) * t) / w, zhi};
}

}  // namespace

int OUTCOD(const GripPoint3& P, const GripClipBox& box) {
  int code = 0;
  if (P[0] < box.lower[0]) {
    code = kOutLeft;
  } else if (P[0] > box.upper[0]) {
    code = kOutRight;
  }
  if (P[1] < box.lower[1]) {
    code += kOutBelow;
  } else if (P[1] > box.upper[1]) {
    code += kOutAbove;
  }
  if (box.dimension != 2) {
    if (P[2] < box.lower[2]) {
      code += kOutNear;
    } else if (P[2] > box.upper[2]) {
      code += kOutFar;
    }
  }
  return code;
}

void CLPBND(GripPoint3& A, const GripPoint3& B, int outcode, const GripClipBox& box) {
  int axis = 0;
  float bound = 0.0F;
  if ((outcode & kOutFar) != 0) {
    axis = 2, bound = box.upper[2];
  } else if ((outcode & kOutNear) != 0) {
    axis = 2, bound = box.lower[2];
  } else if ((outcode & kOutAbove) != 0) {
    axis = 1, bound = box.upper[1];
  } else if ((outcode & kOutBelow) != 0) {
    axis = 1, bound = box.lower[1];
  } else if ((outcode & kOutRight) != 0) {
    axis = 0, bound = box.upper[0];
  } else if ((outcode & kOutLeft) != 0) {
    axis = 0, bound = box.lower[0];
  } else {
    return;
  }
  const float t = (A[axis] - bound) / (A[axis] - B[axis]);
  for (int o = 0; o < 3; ++o) {
    if (o != axis) A[o] += (B[o] - A[o]) * t;
  }
  A[axis] = bound;
}

int gripClipSegment(GripPoint3& S, GripPoint3& E, const GripPoint4& Q, const GripPoint4& P,
                    const GripClipBox& box) {
  // A point moved onto the near plane counts as moved like one moved onto the
  // box: the device pen then stands at the clipped point, not at the real one,
  // and the line code must know to send a move before the next draw.
  bool startMoved = false;
  bool endMoved = false;
  if (box.dimension != 2) {
    const float zhi = box.upper[2];
    const bool startBehind = Q[3] < kClipNearW;
    const bool endBehind = P[3] < kClipNearW;
    if (startBehind && endBehind) return kClipInvisible;
    if (endBehind) {
      if (S[2] > zhi) return kClipInvisible;
      E = nearPlanePoint(Q, P, zhi);
      endMoved = true;
    } else if (startBehind) {
      if (E[2] > zhi) return kClipInvisible;
      S = nearPlanePoint(Q, P, zhi);
      startMoved = true;
    }
  }

  int startCode = OUTCOD(S, box);
  int endCode = OUTCOD(E, box);
  const bool startOutside = startCode != 0;
  const bool endOutside = endCode != 0;
  // Each pass puts the start on one boundary plane, moving it towards the
  // end. Moving can take it out across another plane (in 3-D a segment that
  // passes beside an edge of the box), so the passes go on until the start is
  // inside or shares a side with the end; as the start only moves forwards it
  // meets each of the six planes at most once. Stopping after three passes
  // instead would leave such a start outside and clip the end towards it.
  for (int pass = 0; startCode != 0; ++pass) {
    if ((startCode & endCode) != 0 || pass == kClipPlanes) return kClipInvisible;
    CLPBND(S, E, startCode, box);
    startCode = OUTCOD(S, box);
  }
  // With the start inside, each pass brings one coordinate of the end inside
  // for good: three passes at most.
  if (endOutside) {
    for (int pass = 0; pass < 3 && endCode != 0; ++pass) {
      CLPBND(E, S, endCode, box);
      endCode = OUTCOD(E, box);
    }
  }
  return ((startOutside || startMoved) ? kClipStartMoved : 0) +
         ((endOutside || endMoved) ? kClipEndMoved : 0);
}

}  // namespace kestra
