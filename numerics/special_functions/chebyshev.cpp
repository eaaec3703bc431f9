// Chebyshev series evaluation and term counts of the special functions.
#include "numerics/special_functions/chebyshev.hpp"

#include <cmath>
#include <cstddef>

#include "numerics/machine_constants.hpp"
#include "numerics/numerical_errors.hpp"

namespace kestra {
namespace {

// Coefficient k (1-based, as the series numbers its terms); zero past the end
// of the table, so that a count larger than the table never reads beyond it.
double coefficient(std::span<const double> table, int k) {
  return static_cast<std::size_t>(k) <= table.size() ? table[static_cast<std::size_t>(k) - 1] : 0.0;
}

double clenshaw(double x, std::span<const double> table, int n) {
  double b0 = 0.0;
  double b1 = 0.0;
  double b2 = 0.0;
  const double twox = 2.0 * x;
  for (int i = 1; i <= n; ++i) {
    b2 = b1;
    b1 = b0;
    b0 = twox * b1 - b2 + coefficient(table, n - i + 1);
  }
  return 0.5 * (b0 - b2);
}

}  // namespace

float seriesAccuracy() { return 0.1f * static_cast<float>(SVMACHD(3)); }

double DCSEVL(double x, std::span<const double> table, int n) {
  if (n < 1) SETERR("DCSEVL  NUMBER OF TERMS LE 0", 28, 2, 2);
  if (n > 1000) SETERR("DCSEVL  NUMBER OF TERMS GT 1000", 31, 3, 2);
  if (x < -1.1 || x > 1.1) SETERR("DCSEVL  X OUTSIDE (-1,+1)", 25, 1, 1);
  return clenshaw(x, table, n);
}

int INITDS(std::span<const double> table, int n, float accuracy) {
  if (n < 1) SETERR("INITDS  NUMBER OF COEFFICIENTS LT 1", 35, 2, 2);
  float err = 0.0f;
  int i = n;
  for (; i >= 1; --i) {
    err += static_cast<float>(std::fabs(coefficient(table, i)));
    if (err > accuracy) break;
  }
  if (i < 1) i = 1;  // the sum never exceeded the accuracy: every term but the first is negligible
  if (i == n) SETERR("INITDS  ETA MAY BE TOO SMALL", 28, 1, 2);
  return i;
}

double SVCSEVST(double x, std::span<const double> table, int n, int& status) {
  if (n < 1 || n > 1000) {
    status = 1;
    return 0.0;
  }
  if (x < -1.1 || x > 1.1) {
    status = 2;
    return 0.0;
  }
  status = 0;
  return clenshaw(x, table, n);
}

int SVINITST(std::span<const double> table, int n, double accuracy, int& status) {
  if (n < 1) {
    status = 1;
    return 0;
  }
  double err = 0.0;
  int i = n;
  for (; i >= 1; --i) {
    err += std::fabs(coefficient(table, i));
    if (err > accuracy) break;
  }
  if (i < 1) i = 1;
  if (i == n) {
    status = 2;
    return 0;
  }
  status = 0;
  return i;
}

}  // namespace kestra
