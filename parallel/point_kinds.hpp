// The evaluation of one point of each kind (analysis/evaluation/point_blocks.hpp)
// in a process that evaluates points for another: the same routines the
// methods call, on the working model taken from that process, so that an
// answer is the one the method's own evaluation gives.
#pragma once

#include <span>

#include "analysis/evaluation/point_blocks.hpp"

namespace kestra {

// The point of KIND with input IN: its answer into OUT (the kind's width) and
// STATUS (0 the answer holds).
void evaluatePointOfKind(PointKind kind, std::span<const double> in, std::span<double> out, int& status);

// The working model has been replaced: what was made ready for the old one
// is dropped.
void forgetPreparedPoints();

}  // namespace kestra
