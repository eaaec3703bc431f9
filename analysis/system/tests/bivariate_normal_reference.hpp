// Reference values of the normal distribution for the system sensitivity
// tests, independent of the library's own: PHI and phi from erfc and exp,
// and the bivariate distribution by Plackett's integral PHI2(a, b; rho) =
// PHI(a) PHI(b) + int_0^rho phi2(a, b; r) dr (Simpson's rule, 2000 steps).
#pragma once

#include <cmath>
#include <numbers>

namespace bvnref {

inline double Phi(double x) { return 0.5 * std::erfc(-x / std::numbers::sqrt2); }

inline double phi(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * std::numbers::pi); }

inline double phi2(double a, double b, double r) {
  const double q = 1.0 - r * r;
  return std::exp(-(a * a - 2.0 * r * a * b + b * b) / (2.0 * q)) / (2.0 * std::numbers::pi * std::sqrt(q));
}

inline double Phi2(double a, double b, double rho) {
  const int steps = 2000;
  const double h = rho / steps;
  double sum = phi2(a, b, 0.0) + phi2(a, b, rho);
  for (int k = 1; k < steps; ++k) sum += (k % 2 == 1 ? 4.0 : 2.0) * phi2(a, b, k * h);
  return Phi(a) * Phi(b) + sum * h / 3.0;
}

}  // namespace bvnref
