// What the graph and curve drawing read of a curve: its slot in the selected
// GRAPH display, its vectors in the value store and their kind.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "plots/state/pictor_state.hpp"

namespace kestra {

// The vectors of a curve, in the order of the curve list's identifiers.
enum PictorVector : int {
  PICTOR_VEC_X = 0,
  PICTOR_VEC_Y = 1,
  PICTOR_VEC_Z = 2,
  PICTOR_VEC_L = 3,
  PICTOR_VEC_A = 4
};

// The codes of the curve kinds.
enum PictorCurveKind : int {
  PICTOR_KIND_POINTS = 1,
  PICTOR_KIND_HISTOGRAM = 2,
  PICTOR_KIND_BAR2D = 3,
  PICTOR_KIND_BAR3D = 4,
  PICTOR_KIND_PIE2D = 5,
  PICTOR_KIND_SURFACE = 11,
  PICTOR_KIND_CONTOUR = 12,
};

// The graph data of the selected GRAPH display (the caller has checked that
// one is selected).
PictorGraphData& pictorSelectedGraph();

// The first slot (1-based) of GRAPH whose curve is CURVE; 0 when none.
int pictorCurveSlot(const PictorGraphData& graph, int curve);

// The value-store identifier of vector V of CURVE (-1 when absent or when
// CURVE is not a curve of the list).
int pictorCurveVector(int curve, PictorVector v);

// The legend of CURVE without trailing blanks (empty for a number that is
// not a curve of the list).
std::string pictorCurveLegend(int curve);

// The length of item ID of either kind; 0 when the store holds none.
int pictorVectorLength(int id);

// Reads reals FIRST, FIRST + 1, ... (1-based) of the real item ID into
// VALUES, at most its size; the count delivered, or -1 when the store holds
// no real item with that identifier.
int pictorReadReals(int id, int first, std::span<float> values);

// The whole real item ID into VALUES; false when the store holds no real
// item with that identifier (VALUES then empty).
bool pictorReadVector(int id, std::vector<float>& values);

}  // namespace kestra
