// A stand-in for the system linearisation of a pass of the multinormal
// stage (multinormalRoutes().pass) for tests of the multinormal probabilities
// and of the routines built on them: install componentPass in SetUp and put
// the saved routes back in TearDown.
#pragma once

#include <cmath>
#include <span>
#include <vector>

#include "work_areas/linearisation_table.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "work_areas/work_areas.hpp"

namespace mvnstandin {

using namespace kestra;

inline double lnDensityOf(double x) { return -0.5 * x * x - 0.5 * std::log(2.0 * std::acos(-1.0)); }

// Stand-ins for the system linearisation of a conditioned pass, component by
// component. Component k is a_k1·y(u1) + b_k·w - c_k with
// y(u1) = PHI^-1(PHI(c_1)·PHI(u1)), read from the linearisation table as the
// component evaluators read it; for a given u1 the nearest w lies along b_k,
// so the design point is a one-dimensional minimum over u1. The next problem
// takes the unit normals at the design points; its values are minus the
// first-order reliability indices, or (exact marginals) the values whose
// PHI is each conditioned event's exact probability, the integral over u1 of
// phi(u1)·PHI((c_k - a_k1·y(u1))/|b_k|), as a second-order correction would
// approximate it.
struct Component {
  std::vector<double> a;
  double c = 0.0;
  double b = 0.0;
};

inline double shifted(double u1) { return YLNPIN(Ylintab().offset + YLNPHI(u1, 2), 2); }

inline Component component(int k, int n) {
  const YLINTABWORDS& t = Ylintab();
  Component q;
  q.a.assign(static_cast<std::size_t>(n), 0.0);
  for (int i = 0; i < k; ++i) q.a[i] = RW(t.coefficients + t.width * (k - 1) + i);
  q.c = RW(t.constants + k - 1);
  for (int i = 1; i < n; ++i) q.b += q.a[i] * q.a[i];
  q.b = std::sqrt(q.b);
  return q;
}

inline double designU1(const Component& q) {
  const auto f = [&](double u1) {
    const double s = (q.c - q.a[0] * shifted(u1)) / q.b;
    return u1 * u1 + s * s;
  };
  double best = -12.0;
  for (int g = 1; g <= 480; ++g) {
    if (f(-12.0 + 0.05 * g) < f(best)) best = -12.0 + 0.05 * g;
  }
  double lo = best - 0.05;
  double hi = best + 0.05;
  const double golden = 0.5 * (std::sqrt(5.0) - 1.0);
  for (int it = 0; it < 200; ++it) {
    const double x1 = hi - golden * (hi - lo);
    const double x2 = lo + golden * (hi - lo);
    if (f(x1) < f(x2)) {
      hi = x2;
    } else {
      lo = x1;
    }
  }
  return 0.5 * (lo + hi);
}

inline double exactLogProbability(const Component& q) {
  // Simpson's rule over u1 in [-12, 12].
  const int intervals = 2400;
  const double h = 24.0 / intervals;
  double sum = 0.0;
  for (int i = 0; i <= intervals; ++i) {
    const double u1 = -12.0 + h * i;
    const double v = std::exp(lnDensityOf(u1) + YLNPHI((q.c - q.a[0] * shifted(u1)) / q.b, 2));
    sum += v * (i == 0 || i == intervals ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0));
  }
  return std::log(sum * h / 3.0);
}

// Whether the next problem takes the exact marginals (the default) or the
// first-order indices.
inline bool& exactMarginals() {
  static bool exact = true;
  return exact;
}

inline void componentPass(int m, int n, std::span<const int> numbers, std::span<const int>,
                          std::span<double> r, std::span<double> c, int& nnext, double& lncorr, int& status) {
  std::vector<std::vector<double>> alphas;
  std::vector<double> values;
  for (int e = 0; e < m; ++e) {
    const Component q = component(numbers[e], n);
    const double u1 = designU1(q);
    const double s = (q.c - q.a[0] * shifted(u1)) / q.b;
    std::vector<double> grad = q.a;
    grad[0] = q.a[0] * std::exp(Ylintab().offset + lnDensityOf(u1) - lnDensityOf(shifted(u1)));
    double norm = 0.0;
    for (double v : grad) norm += v * v;
    norm = std::sqrt(norm);
    double beta = 0.0;
    for (int i = 0; i < n; ++i) {
      grad[i] /= norm;
      beta -= grad[i] * (i == 0 ? u1 : s * q.a[i] / q.b);
    }
    alphas.push_back(grad);
    values.push_back(exactMarginals() ? YLNPIN(exactLogProbability(q), 2) : -beta);
  }
  nnext = m;
  for (int i = 0; i < m; ++i) {
    c[i] = values[i];
    for (int j = 0; j < m; ++j) {
      double d = 0.0;
      for (int q = 0; q < n; ++q) d += alphas[i][q] * alphas[j][q];
      r[static_cast<std::size_t>(j) * m + i] = i == j ? 1.0 : d;
    }
  }
  lncorr = 0.0;
  status = 0;
}

}  // namespace mvnstandin
