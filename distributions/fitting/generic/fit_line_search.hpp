// The derivative-free minimiser of one variable on an interval, Brent's
// golden section with parabolic steps, in reverse communication: the caller
// holds the function, and every call either asks for its value at a new
// abscissa or reports the minimum. One rule of its own: a trial value not
// below f(a) becomes the current point without narrowing the interval, so the
// following steps fall back towards a.
#pragma once

#include <array>

namespace kestra {

// The state of one search, kept by the caller unchanged between calls.
using LineSearchRecord = std::array<double, 20>;

// STATUS in: 1 the value at the first abscissa asked for is in FU, 2 the value
// at the abscissa last asked for; any other value starts a new search on
// [A, B] (A < B) with FA = f(A), FB = f(B). STATUS out: 1 or 2 evaluate at U
// and call again; 0 converged, the result is the best abscissa and U keeps
// the one last asked for. FA is the acceptance reference on every call; TOL
// the absolute tolerance. The routine has no limit of its own on the calls.
double FITLNS(double A, double B, double FA, double FB, double& U, double FU, double TOL,
              LineSearchRecord& record, int& STATUS);

}  // namespace kestra
