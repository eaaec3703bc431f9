// What the graph and curve drawing read of a curve: its vectors' identifiers
// in the curve list, its legend, and a whole real vector of the value store.
#pragma once

#include <string>
#include <vector>

namespace kestra {

// The vectors of a curve, in the order of the curve list's identifiers.
enum PictorVector : int {
  PICTOR_VEC_X = 0,
  PICTOR_VEC_Y = 1,
  PICTOR_VEC_Z = 2,
  PICTOR_VEC_L = 3,
  PICTOR_VEC_A = 4
};

// The value-store identifier of vector V of CURVE (-1 when absent or when
// CURVE is not a curve of the list).
int pictorCurveVector(int curve, PictorVector v);

// The legend of CURVE without trailing blanks (empty for a number that is
// not a curve of the list).
std::string pictorCurveLegend(int curve);

// The whole real item ID into VALUES (DWWVGR); false when the store holds no
// real item with that identifier (VALUES then empty).
bool pictorReadVector(int id, std::vector<float>& values);

}  // namespace kestra
