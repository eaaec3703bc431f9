// The Student-t distribution's large-dof and far-tail forms (see the header).
#include "distributions/student_t_limits.hpp"

#include <cmath>

#include "numerics/special_functions/gamma_functions.hpp"

namespace kestra {

namespace {

// ln B(dof/2, 1/2) = ln Gamma(dof/2) + ln sqrt(pi) - ln Gamma(dof/2 + 1/2),
// with the ratio of the gammas by its expansion in 1/dof where the log-gamma
// values themselves would cancel (or overflow).
double lnBetaHalf(double dof) {
  const double a = dof / 2.0;
  if (a < 1e6) return DLBETA(a, 0.5);
  // ln Gamma(a) - ln Gamma(a + 1/2) = -0.5 ln a + 1/(8a) - 1/(192 a^3) + ...
  return 0.5723649429247001 - 0.5 * std::log(a) + 1.0 / (8.0 * a) - 1.0 / (192.0 * a * a * a);
}

}  // namespace

bool studentNearNormal(double dof, double x) {
  if (!(dof >= 100.0)) return false;
  // The first omitted term of the expansion is about the last one times
  // x^2/dof: below 1e-16 of |t| the expansion is exact to rounding.
  const double x2 = x * x;
  const double g4 =
      std::fabs(x) * ((((79.0 * x2 + 776.0) * x2 + 1482.0) * x2 + 1920.0) * x2 + 945.0) / 92160.0;
  const double r = 1.0 / dof;
  return g4 * r * r * r * r * (x2 + 1.0) * r <= 1e-16 * (1.0 + std::fabs(x));
}

// Abramowitz and Stegun 26.7.5: t = v + g1/n + g2/n^2 + g3/n^3 + g4/n^4.
double studentFromNormal(double dof, double v) {
  const double v2 = v * v;
  const double g1 = v * (v2 + 1.0) / 4.0;
  const double g2 = v * ((5.0 * v2 + 16.0) * v2 + 3.0) / 96.0;
  const double g3 = v * (((3.0 * v2 + 19.0) * v2 + 17.0) * v2 - 15.0) / 384.0;
  const double g4 = v * ((((79.0 * v2 + 776.0) * v2 + 1482.0) * v2 - 1920.0) * v2 - 945.0) / 92160.0;
  const double r = 1.0 / dof;
  return v + r * (g1 + r * (g2 + r * (g3 + r * g4)));
}

double normalFromStudent(double dof, double t) {
  // Newton steps on the expansion; its derivative is 1 + O(1/dof).
  double v = t;
  for (int i = 0; i < 6; ++i) {
    const double h = 1e-6 * (1.0 + std::fabs(v));
    const double f = studentFromNormal(dof, v) - t;
    const double d = (studentFromNormal(dof, v + h) - studentFromNormal(dof, v - h)) / (2.0 * h);
    const double step = f / d;
    v -= step;
    if (std::fabs(step) <= 1e-17 * (1.0 + std::fabs(v))) break;
  }
  return v;
}

// I_x(a, 1/2) = x^a / (a B(a, 1/2)) (1 + O(x)), ln x = -ln(1 + r^2) = -2 ln r + O(1/r^2).
double studentLogTailFar(double dof, double lnR) {
  const double a = dof / 2.0;
  return -dof * lnR - std::log(a) - lnBetaHalf(dof);
}

double studentFarLogR(double dof, double lnTwoQ) {
  const double a = dof / 2.0;
  return -(lnTwoQ + std::log(a) + lnBetaHalf(dof)) / dof;
}

}  // namespace kestra
