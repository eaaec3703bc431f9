// Curves of the selected GRAPH display for the graph and curve drawing's
// tests and sample pictures: the vectors stored, the curve made and added to
// the display with its kind.
#pragma once

#include <span>
#include <string_view>

namespace kestra::plotstest {

// An x/y curve of KIND (the kind's code) with LEGEND; its curve number, or -1
// when the store or the display is full.
int addCurve(std::span<const float> x, std::span<const float> y, std::string_view legend, int kind);

// The same with a z vector (surfaces and contours).
int addCurve3(std::span<const float> x, std::span<const float> y, std::span<const float> z,
              std::string_view legend, int kind);

// Stores N reals as a new item; its identifier (-1 when full).
int storeReals(std::span<const float> values);

}  // namespace kestra::plotstest
