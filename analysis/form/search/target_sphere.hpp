// The target-sphere search of a generated distribution: for a given normal
// score v (not 0), the point of the sphere |u| = |v| inside the bounds cell
// at which the distribution's function f is extreme (maximum for v > 0,
// minimum for v < 0), with f and its gradient there. The search minimises
// h = sigma f (sigma = -1 for v > 0, else +1) over the sphere, on the
// angles of hyperspherical coordinates (hyperspherical.hpp) by a BFGS
// quasi-Newton method with steps cut back at the bounds and by backtracking.
//
// Status 0 success, 1 failure (a message where named), 2 work space
// exhausted, 11 interrupted by the user.
#pragma once

#include <functional>
#include <span>

namespace kestra {

// One evaluation of f at U (NV doubles): the value into F when VALUE, the
// gradient into GRAD when GRADIENT; the status of the evaluation. The search
// of a generated distribution evaluates through GDOPSL.
using GdEvaluation = std::function<void(bool value, bool gradient, std::span<const double> u, double& f,
                                        std::span<double> grad, int& status)>;

// Searches the sphere of radius |TARGET| for generated distribution N from
// START inside LOWER .. UPPER (NV doubles each): EPS the convergence
// criterion (option GDXUEP), ITMAX the pass limit (GDXUMI). On success X is
// the point found, VALUE = f(X) and GRADIENT = grad f(X) (unsigned); on
// failure the outputs are not written. A failed evaluation during the
// iteration counts as a rejected step; at the start or at an accepted point
// it fails the search.
void GDTRGT(int n, double target, double eps, int itmax, int nv, std::span<const double> start,
            std::span<const double> lower, std::span<const double> upper, std::span<double> x, double& value,
            std::span<double> gradient, int& status);
// The same with the evaluation of f given.
void GDTRGT(int n, double target, double eps, int itmax, int nv, std::span<const double> start,
            std::span<const double> lower, std::span<const double> upper, std::span<double> x, double& value,
            std::span<double> gradient, int& status, const GdEvaluation& evaluate);

// Start point P (NV doubles) of the search on the sphere of radius R inside
// the cell, for the sign SIGMA, from START: status 1 with a message when the
// cell lies inside the sphere, does not meet it, the gradient at the (clipped)
// start is zero or, for NV = 1, the point lies outside the bounds.
void GDSPST(int n, double r, double sigma, int nv, std::span<const double> start,
            std::span<const double> lower, std::span<const double> upper, std::span<double> p, int& status,
            const GdEvaluation& evaluate);

// The iteration from P (on the sphere, in the cell, NV >= 2): X the point,
// H = sigma f and G = sigma grad f there. Work space is taken from the real
// work area (status 2 when it runs out).
void GDTRIT(int n, double eps, int itmax, double sigma, int nv, std::span<const double> p,
            std::span<const double> lower, std::span<const double> upper, std::span<double> x, double& h,
            std::span<double> g, int& status, const GdEvaluation& evaluate);

}  // namespace kestra
