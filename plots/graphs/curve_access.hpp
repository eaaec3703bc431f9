// What the graph and curve drawing read of a curve: its vectors' identifiers
// in the curve list, its legend, and a whole real vector of the value store.
#pragma once

#include <string>
#include <vector>

#include "plots/graph_data/curves.hpp"

namespace kestra {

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
