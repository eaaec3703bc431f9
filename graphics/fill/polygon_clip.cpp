// Sutherland-Hodgman polygon clipping, one stage per plane, one point per
// call; the stages' memory is the clip fields of the polygon group.
#include "graphics/fill/polygon_clip.hpp"

namespace kestra {

namespace {

// Clips a closed boundary without storing it whole: each stage keeps just its first point,
// previous point and previous side in the caller's polygon state. clipPolygonPoint hands a point
// to the highest stage, and take recurses down to stage 0, where emit divides by w and calls the
// output. PLNOUT decides the side and PLNCUT the crossing. Close must follow the last point, since
// the closing edges are made only then.
struct ClipPipeline {
  GripPolygonState& clipper;
  const GripClipBox& box;
  const ClipOutput& output;

  void emit(const GripPoint4& p) const {
    const float w = p[3];
    const float x = w == 1.0f ? p[0] : p[0] / w;
    const float y = w == 1.0f ? p[1] : p[1] / w;
    const float z = w == 1.0f ? p[2] : p[2] / w;
    if (!clipper.clipHaveOutput) {
      clipper.clipHaveOutput = true;
      clipper.firstOutput = {x, y, z, 1.0f};
      output(1, x, y, z);
    } else {
      output(3, x, y, z);
    }
  }

  // Stage PLANE (1..6) takes P; stage 0 is the output.
  void take(int plane, const GripPoint4& p) const {
    if (plane == 0) {
      emit(p);
      return;
    }
    const auto k = static_cast<size_t>(plane - 1);
    const int side = PLNOUT(plane, p, box) >= 0.0f ? 1 : 0;
    if (!clipper.clipHasFirst[k]) {
      clipper.clipFirst[k] = p;
      clipper.clipHasFirst[k] = true;
    } else if (side != clipper.clipPreviousSide[k]) {
      // The crossing goes down before the point itself, which keeps boundary order; clipPrevious
      // must still hold the edge's start here.
      take(plane - 1, PLNCUT(plane, clipper.clipPrevious[k], p, box));
    }
    if (side == 1) take(plane - 1, p);
    clipper.clipPrevious[k] = p;
    clipper.clipPreviousSide[k] = side;
  }

  void close(int plane) const {
    if (plane == 0) {
      if (clipper.clipHaveOutput) {
        const auto& q = clipper.firstOutput;
        output(3, q[0], q[1], q[2]);
      }
      return;
    }
    const auto k = static_cast<size_t>(plane - 1);
    // A stage that received no point, its boundary being wholly outside a higher plane, has no
    // closing edge.
    if (clipper.clipHasFirst[k]) {
      const int side = PLNOUT(plane, clipper.clipFirst[k], box) >= 0.0f ? 1 : 0;
      if (side != clipper.clipPreviousSide[k]) {
        take(plane - 1, PLNCUT(plane, clipper.clipPrevious[k], clipper.clipFirst[k], box));
      }
      clipper.clipHasFirst[k] = false;
    }
    // Lower stages close afterwards, because the crossing just passed down still belongs to their
    // boundary.
    close(plane - 1);
  }
};

}  // namespace

float PLNOUT(int PLANE, const GripPoint4& P, const GripClipBox& BOX) {
  const auto axis = static_cast<size_t>((PLANE - 1) / 2);  // 0 x, 1 y, 2 z
  const float c = P[axis];
  const float w = P[3];
  // Odd planes are lower bounds: plane 3 gives axis 1 and y - ylo w.
  if (PLANE % 2 == 1) return c - BOX.lower[axis] * w;
  return BOX.upper[axis] * w - c;
}

GripPoint4 PLNCUT(int PLANE, const GripPoint4& A, const GripPoint4& B, const GripClipBox& BOX) {
  const float da = PLNOUT(PLANE, A, BOX);
  const float db = PLNOUT(PLANE, B, BOX);
  // The ends lie on opposite sides, so the divisor is not zero: da = 3, db = -1 give t = 0.75.
  const float t = da / (da - db);
  GripPoint4 cut{};
  for (size_t i = 0; i < 4; ++i) cut[i] = A[i] + t * (B[i] - A[i]);
  return cut;
}

void clipPolygonPoint(GripPolygonState& clipper, const GripClipBox& box, const GripPoint4& point,
                      ClipMark mark, const ClipOutput& output) {
  const ClipPipeline pipeline{clipper, box, output};
  const int top = box.dimension == 2 ? 4 : 6;
  if (mark == ClipMark::First) {
    clipper.clipHasFirst.fill(false);
    clipper.clipHaveOutput = false;
  }
  if (mark == ClipMark::Close) {
    pipeline.close(top);
    return;
  }
  pipeline.take(top, point);
}

}  // namespace kestra
