// What the graph-data routines share: the option letter and the report of an
// option a routine does not know (from the library state's options), the axis of an AXIS text and the graph
// data of the selected GRAPH display with its curve slots.
#pragma once

#include <string_view>

#include "plots/state/options.hpp"
#include "plots/state/pictor_state.hpp"

namespace kestra {

// The end of the report of a graph, curve or pie that is left out: WHAT
// ("Graph number", "Curve number", "Pie number") with NUMBER, the legend when
// not blank, and "will not be drawn."; issued at severity 2.
void pictorReportNotDrawn(std::string_view WHAT, int NUMBER, std::string_view LEGEND);

// The axis (0 X, 1 Y, 2 Z) of an AXIS text: compared as a whole with "X" and
// then "Y" (trailing blanks aside, case counts); anything else means Z.
int pictorAxisIndex(std::string_view AXIS);

// The graph data of the selected display when it is a GRAPH display; none
// otherwise.
PictorGraphData* pictorSelectedGraphData();

// The first curve slot (from 0) of GRAPH holding curve CURVE; -1 when none of
// its GNCRV slots does.
int pictorFirstCurveSlot(const PictorGraphData& GRAPH, int CURVE);

}  // namespace kestra
