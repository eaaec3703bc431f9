// Observations behind a fitted-distribution variable.
#include "model/variables/fitted_observations.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"

namespace kestra {
namespace {

// Sorts observations together with their companion arrays and computes their weighted statistics.
// PISRTO builds one index order from X and applies it through applyOrder to the arrays that belong
// to it, so the pairs stay together. PIOBST relies on ascending X for the median and the extremes,
// so unsorted data must go through PISRTO first.
void applyOrder(std::span<const int> order, std::span<double> values) {
  std::vector<double> copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(order.size()));
  for (std::size_t k = 0; k < order.size(); ++k) values[k] = copy[static_cast<std::size_t>(order[k])];
}

}  // namespace

void PISRTO(std::string_view KIND, std::string_view WTXT, int N, std::span<double> X, std::span<double> P,
            std::span<double> W) {
  if (N < 2) return;
  const auto n = static_cast<std::size_t>(N);
  // A stable sort gives exactly the order of repeated neighbour swaps on a
  // strictly smaller later value, without their quadratic cost.
  std::vector<int> order(n);
  // The order holds source positions: X of 3, 1, 2 gives 1, 2, 0. X itself must not move until the
  // sort is done, because the comparison reads it.
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return X[static_cast<std::size_t>(a)] < X[static_cast<std::size_t>(b)];
  });
  applyOrder(order, X);
  if (KIND.starts_with("Cumulative")) applyOrder(order, P);
  if (trimBlanks(WTXT) == "Weighted") applyOrder(order, W);
}

void PIOBST(int N, std::span<const double> X, std::span<const double> W, double& MEAN, double& STD,
            double& SKEW, double& KURT, double& MEDIAN, double& XMIN, double& XMAX, int& IERR) {
  IERR = 0;
  const auto n = static_cast<std::size_t>(std::max(N, 0));
  double s0 = 0.0;
  for (std::size_t k = 0; k < n; ++k) s0 += W[k];
  // The negated test also catches a sum that is not a number.
  if (n == 0 || !(s0 > 0.0) || !std::isfinite(s0)) {
    MSGPUT("Statistics of the observations need a positive total weight");
    MSGUSE(2);
    IERR = 1;
    return;
  }
  double sx = 0.0;
  double sxx = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    sx += W[k] * X[k];
    sxx += W[k] * X[k] * X[k];
  }
  MEAN = sx / s0;
  // Rounding can push the variance of nearly equal values slightly below zero, which would make
  // the root undefined.
  STD = std::sqrt(std::max(sxx / s0 - MEAN * MEAN, 0.0));

  std::size_t j = n - 1;
  double before = 0.0;  // cumulative weight before j
  double cumulative = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    if ((cumulative + W[k]) / s0 > 0.5) {
      j = k;
      before = cumulative;
      break;
    }
    cumulative += W[k];
  }
  std::ptrdiff_t i = static_cast<std::ptrdiff_t>(j) - 1;
  while (i >= 0 && !(W[static_cast<std::size_t>(i)] > 0.0)) --i;
  if (i < 0 || !(W[j] > 0.0)) {
    MEDIAN = X[j];
  } else {
    const double xi = X[static_cast<std::size_t>(i)];
    // Interpolates from the previous value with weight up to X[j], by the share of j's weight
    // needed to reach half. Values 10, 20, 30 of equal weight give j = 1 and 10 + 10 * (1/6) /
    // (1/3) = 15.
    MEDIAN = xi + (X[j] - xi) * (0.5 - before / s0) / (W[j] / s0);
  }
  XMIN = X[0];
  XMAX = X[n - 1];

  if (!(STD > 0.0)) {
    SKEW = 0.0;
    KURT = 0.0;
    MSGPUT("All observations have the same value:");
    MSGPUT("skewness and kurtosis are undefined");
    MSGUSE(2);
    IERR = 2;
    return;
  }
  double s3 = 0.0;
  double s4 = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    const double z = (X[k] - MEAN) / STD;
    s3 += W[k] * z * z * z;
    s4 += W[k] * z * z * z * z;
  }
  SKEW = s3 / s0;
  // The 3 of a normal distribution is not subtracted.
  KURT = s4 / s0;
}

}  // namespace kestra
