// Search problems of known design point for the tests of the SQP and NLPQL
// method drivers: limit states given in closed form, served through the
// optimiser callback protocol the way the kinds' callbacks serve them
// (objective |u|^2 inside the unit sphere and 2|u| - 1 outside; the single
// event's constraint scaled by the first value), installed in the drivers'
// callback table for the life of a holder.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <vector>

#include "analysis/form/kind_callbacks.hpp"

namespace kestra::methodtest {

using Vec = std::vector<double>;

// One constraint function with its gradient.
struct Constraint {
  std::function<double(std::span<const double>)> value;
  std::function<void(std::span<const double>, std::span<double>)> gradient;
};

// Linear constraint a0 + a·u.
inline Constraint linear(double a0, Vec a) {
  return {[a0, a](std::span<const double> u) {
            double s = a0;
            for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * u[i];
            return s;
          },
          [a](std::span<const double>, std::span<double> d) { std::copy(a.begin(), a.end(), d.begin()); }};
}

// The objective of every search and its gradient.
inline void objective(std::span<const double> u, int n, double& f, std::span<double> df) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += u[static_cast<std::size_t>(i)] * u[static_cast<std::size_t>(i)];
  const double r = std::sqrt(s);
  f = s <= 1.0 ? s : 2.0 * r - 1.0;
  for (int i = 0; i < n; ++i)
    df[static_cast<std::size_t>(i)] = (s <= 1.0 ? 2.0 : 2.0 / r) * u[static_cast<std::size_t>(i)];
}

// What a problem's callback saw and how it answers.
struct Problem {
  std::vector<Constraint> constraints;
  bool scaleFirst = true;  // the single event's scaling by the first value
  double scale = 1.0;
  int calls = 0;
  int valueCalls = 0;
  int gradientCalls = 0;
  Vec firstPoint;
  // A status to answer at call number failAt (0: never).
  int failAt = 0;
  int failStatus = 0;
  // Runs inside every call (a nested search).
  std::function<void()> inside;

  SqpCallback callback() {
    return [this](int mode, int& ncall, int m, int, int mmax, int n, double& f, std::span<double> g,
                  std::span<double> df, std::span<double> dg, std::span<const double> u,
                  std::span<const bool> valueFlags, std::span<const bool> gradientFlags, int& status) {
      ++calls;
      if (calls == 1) firstPoint.assign(u.begin(), u.begin() + n);
      if (inside) inside();
      if (failAt != 0 && calls == failAt) {
        status = failStatus;
        return;
      }
      const bool wantValue = mode == 0 || mode == 2;
      const bool wantGradient = mode == 1 || mode == 2;
      if (wantValue) ++valueCalls;
      if (wantGradient) ++gradientCalls;
      Vec grad(static_cast<std::size_t>(n));
      double fv = 0.0;
      objective(u, n, fv, grad);
      if (wantValue) f = fv;
      if (wantGradient) std::copy(grad.begin(), grad.end(), df.begin());
      if (ncall == 1 && scaleFirst) {
        const double t = std::abs(constraints[0].value(u));
        scale = t == 0.0 ? 1.0 : std::max(t, std::sqrt(t));
        ncall = 2;
      }
      const double s = scaleFirst ? scale : 1.0;
      for (int l = 0; l < m; ++l) {
        const auto k = static_cast<std::size_t>(l);
        if (wantValue && valueFlags[k]) g[k] = constraints[k].value(u) / s;
        if (wantGradient && gradientFlags[k]) {
          constraints[k].gradient(u, grad);
          for (int j = 0; j < n; ++j)
            dg[k + static_cast<std::size_t>(j * mmax)] = grad[static_cast<std::size_t>(j)] / s;
        }
      }
      status = 0;
    };
  }
};

// Installs callbacks in the drivers' table and gives back the old table.
class InstalledCallbacks {
 public:
  InstalledCallbacks() : saved_(searchKindCallbacks()) {}
  ~InstalledCallbacks() { searchKindCallbacks() = saved_; }
  InstalledCallbacks(const InstalledCallbacks&) = delete;
  InstalledCallbacks& operator=(const InstalledCallbacks&) = delete;

 private:
  SearchKindCallbacks saved_;
};

}  // namespace kestra::methodtest
