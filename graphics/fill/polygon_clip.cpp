// Sutherland-Hodgman polygon clipping, one stage per plane, one point per
// call.
#include "graphics/fill/polygon_clip.hpp"

namespace kestra {

namespace {

struct ClipPipeline {
  PolygonClipper& clipper;
  const ClipBox& box;
  const ClipOutput& output;

  void emit(const HomogeneousPoint& p) const {
    const float w = p[3];
    const float x = w == 1.0f ? p[0] : p[0] / w;
    const float y = w == 1.0f ? p[1] : p[1] / w;
    const float z = w == 1.0f ? p[2] : p[2] / w;
    if (!clipper.haveOutput) {
      clipper.haveOutput = true;
      clipper.firstOutput = {x, y, z};
      output(1, x, y, z);
    } else {
      output(3, x, y, z);
    }
  }

  // Stage PLANE (1..planeCount) takes P; stage 0 is the output.
  void take(int plane, const HomogeneousPoint& p) const {
    if (plane == 0) {
      emit(p);
      return;
    }
    ClipStage& stage = clipper.stages[static_cast<size_t>(plane - 1)];
    const bool inside = PLNOUT(plane, p, box) >= 0.0f;
    if (!stage.started) {
      stage.first = p;
      stage.started = true;
    } else if (inside != stage.previousInside) {
      take(plane - 1, PLNCUT(plane, stage.previous, p, box));
    }
    if (inside) take(plane - 1, p);
    stage.previous = p;
    stage.previousInside = inside;
  }

  void close(int plane) const {
    if (plane == 0) {
      if (clipper.haveOutput) {
        const auto& q = clipper.firstOutput;
        output(3, q[0], q[1], q[2]);
      }
      return;
    }
    ClipStage& stage = clipper.stages[static_cast<size_t>(plane - 1)];
    if (stage.started) {
      const bool inside = PLNOUT(plane, stage.first, box) >= 0.0f;
      if (inside != stage.previousInside) take(plane - 1, PLNCUT(plane, stage.previous, stage.first, box));
      stage.started = false;
    }
    close(plane - 1);
  }
};

}  // namespace

float PLNOUT(int PLANE, const HomogeneousPoint& P, const ClipBox& BOX) {
  const int axis = (PLANE - 1) / 2;  // 0 x, 1 y, 2 z
  const float c = P[static_cast<size_t>(axis)];
  const float w = P[3];
  if (PLANE % 2 == 1) return c - BOX.lower[static_cast<size_t>(axis)] * w;
  return BOX.upper[static_cast<size_t>(axis)] * w - c;
}

HomogeneousPoint PLNCUT(int PLANE, const HomogeneousPoint& A, const HomogeneousPoint& B, const ClipBox& BOX) {
  const float da = PLNOUT(PLANE, A, BOX);
  const float db = PLNOUT(PLANE, B, BOX);
  const float t = da / (da - db);
  HomogeneousPoint cut{};
  for (size_t i = 0; i < 4; ++i) cut[i] = A[i] + t * (B[i] - A[i]);
  return cut;
}

void clipPolygonPoint(PolygonClipper& clipper, const ClipBox& box, const HomogeneousPoint& point,
                      ClipMark mark, const ClipOutput& output) {
  const ClipPipeline pipeline{clipper, box, output};
  const int top = box.planeCount == 4 ? 4 : 6;
  if (mark == ClipMark::First) {
    for (ClipStage& stage : clipper.stages) stage.started = false;
    clipper.haveOutput = false;
  }
  if (mark == ClipMark::Close) {
    pipeline.close(top);
    return;
  }
  pipeline.take(top, point);
}

}  // namespace kestra
