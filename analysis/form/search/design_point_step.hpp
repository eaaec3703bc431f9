// The last steps of a design-point search from the point where the optimiser
// stopped. The optimiser's test measures the change of the distance, which is
// of second order in the point's error along the limit state: at its default
// tolerance a point can stop several thousandths away from the closest point
// while the distance is right to far more digits. The design point itself is
// read by engineers (partial safety factors) and by the second-order stage,
// which takes its curvatures there, so Newton steps of the optimality
// conditions min |u| subject to g(u) = 0 are taken from the stopping point.
//
// A Newton step needs the curvature of g across the gradient, which the
// search never evaluates: it is fitted to the changes of the gradient between
// the points the search evaluated (limitStateCurvature). A linear limit state
// gets the exact design point in one step (no curvature: the step is the
// nearest point of the linearisation); a curved one gets an error of the
// order of the fitted curvature's error times the remaining error.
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

// The Hessian of g at AT (n x n, by columns) fitted by weighted least squares
// to the gradient changes y = g'(AT) - g'(P) over the steps s = AT - P from
// each EARLIER point P: the secant conditions H s = y, each weighted by
// 1 / |s|^2, since a long step's change of the gradient also holds the
// change of the curvature along it. Entries that the steps leave undecided
// go to zero, those off the diagonal sooner (a weak pull towards a diagonal
// Hessian, the form that independent variables' transformations give).
// Beyond 20 variables only the diagonal is fitted, and given as its n
// entries. Empty when no earlier point has a gradient of the same size at a
// distinct place.
std::vector<double> limitStateCurvature(const LimitStatePoint& at, std::span<const LimitStatePoint> earlier);

// The Newton step of the optimality conditions from AT, with the Hessian of
// g given by CURVATURE (n x n by columns, its diagonal alone as n entries,
// or empty for none; without a full matrix the step takes O(n) work and
// room). A curvature that
// would turn the optimum into a saddle (the Lagrangian's Hessian not positive
// across the gradient) is not used: the step is then the nearest point of the
// tangent. False when no step can be made: a vanishing gradient, or a step
// that is not finite.
bool designPointStep(const LimitStatePoint& at, std::span<const double> curvature, std::vector<double>& next);

// The joint design point of several limit states, min |u| subject to
// g_j(u) = 0 for each constraint j active there (the closest point of an
// intersection of failure domains): the same conditions and the same Newton
// step, with the Lagrangian's Hessian W = I + sum lambda_j H_j and the
// multipliers lambda_j from the least-squares fit of u + sum lambda_j a_j =
// 0. The constraints are given by their VALUES and GRADIENTS at U (one
// gradient of n per constraint) and CURVATURES (one n x n Hessian by columns
// per constraint, or empty for none: the constraint is taken as linear).
//
// The residual is the part of U outside the span of the gradients plus the
// distance to the intersection of the linearised limit states, infinite when
// the gradients are linearly dependent (no unique intersection).
double jointDesignPointResidual(std::span<const double> u, std::span<const double> values,
                                std::span<const std::vector<double>> gradients);
// False when no step can be made: dependent gradients, more constraints than
// variables, or a step that is not finite. A curvature that makes the
// Lagrangian's Hessian indefinite across the gradients is not used (the step
// is then the nearest point of the intersection of the tangents).
bool jointDesignPointStep(std::span<const double> u, std::span<const double> values,
                          std::span<const std::vector<double>> gradients,
                          std::span<const std::vector<double>> curvatures, std::vector<double>& next);

}  // namespace kestra
