// What the graph-data routines share: the option letter, the report of an
// option a routine does not know, the axis of an AXIS text and the graph data
// of the selected GRAPH display with its curve slots.
#pragma once

#include <string_view>

#include "plots/state/pictor_state.hpp"

namespace kestra {

// The first letter of OPTION in upper case; a blank for an empty option.
char pictorOptionLetter(std::string_view OPTION);

// "<ROUTINE> called with unimplemented option:" and OPTION, at SEVERITY.
void pictorUnimplementedOption(std::string_view ROUTINE, std::string_view OPTION, int SEVERITY);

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
