// The last step of a design-point search from the point where the optimiser
// stopped. The optimiser's test measures the change of the distance, which is
// of second order in the point's error along the limit state: at its default
// tolerance a point can stop several thousandths away from the closest point
// while the distance is right to far more digits. The design point itself is
// read by engineers (partial safety factors) and by the second-order stage,
// which takes its curvatures there, so one Newton step of the optimality
// conditions min |u| subject to g(u) = 0 is taken from the stopping point.
//
// The step uses the value and gradient at the point and, for the curvature of
// g, the change of the gradient over the optimiser's last step (a rank-one
// estimate along that step). A linear limit state gets the exact design point
// (no curvature: the step is the nearest point of the linearisation); a curved
// one gets an error of the order of the curvature's change over the last step
// times the remaining error.
#pragma once

#include <span>
#include <vector>

namespace kestra {

// A point of the search with the limit-state value and gradient there (in the
// scale of the search).
struct LimitStatePoint {
  std::vector<double> u;
  double value = 0.0;
  std::vector<double> gradient;
};

// How far U is from satisfying the optimality conditions, in the units of the
// standard-normal space: the part of U across the gradient plus the distance
// to the linearised limit state. 0 exactly at a design point. Infinite for a
// vanishing gradient.
double designPointResidual(std::span<const double> u, double value, std::span<const double> gradient);

// The Newton step of the optimality conditions from AT, with the curvature of
// g estimated along the step from BEFORE to AT (no estimate when BEFORE is
// null or coincides with AT; an estimate that would turn the optimum into a
// saddle is not used either: the step is then the nearest point of the
// tangent). False when no step can be made: a vanishing gradient.
bool designPointStep(const LimitStatePoint& at, const LimitStatePoint* before, std::vector<double>& next);

}  // namespace kestra
