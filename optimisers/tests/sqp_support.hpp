// Shared set-up of the printing SQP optimiser for the tests: work arrays of
// the lengths the design-point search passes, and a callback that answers
// from a test problem.
#pragma once

#include "optimisers/sqp_printing.hpp"
#include "optimisers/tests/nlp_problems.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace kestra::optimiser_tests {

// Carries a test problem through SQPENT. sqpSetup sizes and fills the arrays from the problem,
// problemCallback wraps its functions as the optimiser's callback, and runSqp passes both on and
// returns IFAIL. The arrays are updated in place, so after a run the setup holds the final point,
// multipliers and counters; a second run on the same setup starts from what the first left.
struct SqpSetup {
  int n = 0, m = 0, me = 0, nmax = 0, mmax = 0, mnn2 = 0;
  Vec x, g, df, dg, u, xl, xu, c, d, wa;
  std::vector<int> kwa;
  // std::vector<bool> packs bits and cannot back a std::span<bool>, hence the plain array; it also
  // makes the setup movable but not copyable.
  std::unique_ptr<bool[]> activeStore;
  int lactiv = 0;
  std::span<bool> active() { return {activeStore.get(), static_cast<std::size_t>(lactiv)}; }
};

inline SqpSetup sqpSetup(const NlpProblem& p) {
  SqpSetup s;
  s.n = p.n;
  s.m = p.m;
  s.me = p.me;
  s.nmax = p.n + 1;
  // With no constraints one row remains, so g and dg are not empty.
  s.mmax = std::max(1, p.m);
  s.mnn2 = p.m + 2 * p.n + 2;
  auto z = [](int k) { return static_cast<std::size_t>(k); };
  s.x = p.x0;
  s.g.assign(z(s.mmax), 0.0);
  s.df.assign(z(p.n + 1), 0.0);
  s.dg.assign(z(s.mmax * (p.n + 1)), 0.0);
  s.u.assign(z(s.mnn2), 0.0);
  s.xl = p.xl;
  s.xu = p.xu;
  s.c.assign(z(s.nmax * s.nmax), 0.0);
  s.d.assign(z(p.n), 0.0);
  // Integer division truncates: n = 2, m = 1 gives nmax = 3 and 13 + 30 + 1 + 1 + 1 = 46 words
  // beyond sqpWaLength.
  int lwa = sqpWaLength(p.m, p.n, s.mmax) + (3 * s.nmax * s.nmax) / 2 + 10 * s.nmax + p.m + s.mmax + 1;
  s.wa.assign(z(lwa), 0.0);
  // The drivers' scale factors: all 1 (with SCBOU = -1).
  for (int j = 0; j <= s.mmax; ++j) s.wa[z(j)] = 1.0;
  s.kwa.assign(z(std::max(41, p.n + 19)), 0);
  s.lactiv = sqpActiveLength(s.mmax);
  s.activeStore = std::make_unique<bool[]>(z(s.lactiv));
  return s;
}

// Counts of the callback's calls by mode.
struct SqpCalls {
  int values = 0;     // MODE 0
  int gradients = 0;  // MODE 1
  int both = 0;       // MODE 2
};

// Captures the problem by reference and the counters by pointer, so both must outlive the
// callback.
inline SqpCallback problemCallback(const NlpProblem& p, SqpCalls* calls = nullptr) {
  return [&p, calls](int mode, int&, int m, int, int mmax, int n, double& f, std::span<double> g,
                     std::span<double> df, std::span<double> dg, std::span<const double> x,
                     std::span<const bool> valueFlags, std::span<const bool> gradientFlags, int& status) {
    Vec xv(x.begin(), x.begin() + n);
    if (calls) {
      if (mode == 0) ++calls->values;
      if (mode == 1) ++calls->gradients;
      if (mode == 2) ++calls->both;
    }
    if (mode == 0 || mode == 2) {
      f = p.f(xv);
      Vec gv;
      p.g(xv, gv);
      // Entries whose flag is false keep their previous value.
      for (int j = 0; j < m; ++j)
        if (valueFlags[static_cast<std::size_t>(j)])
          g[static_cast<std::size_t>(j)] = gv[static_cast<std::size_t>(j)];
    }
    if (mode == 1 || mode == 2) {
      Vec d;
      p.df(xv, d);
      for (int i = 0; i < n; ++i) df[static_cast<std::size_t>(i)] = d[static_cast<std::size_t>(i)];
      std::vector<Vec> dgv;
      p.dg(xv, dgv);
      // Column-major with leading dimension mmax: for mmax = 3, constraint 1 and variable 2 land
      // at 2·3 + 1 = 7.
      for (int j = 0; j < m; ++j)
        if (gradientFlags[static_cast<std::size_t>(j)])
          for (int i = 0; i < n; ++i)
            dg[static_cast<std::size_t>(i * mmax + j)] =
                dgv[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
    }
    // Overwrites any earlier status, so a wrapper that simulates a failure must set its own after
    // this call.
    status = 0;
  };
}

inline int runSqp(const SqpInstance& inst, SqpSetup& s, double& f, double acc, int maxfun, int maxit,
                  int iprint, bool lql) {
  int ifail = 0;
  SQPENT(inst, s.m, s.me, s.mmax, s.n, s.nmax, s.mnn2, s.x, f, s.g, s.df, s.dg, s.u, s.xl, s.xu, s.c, s.d,
         acc, -1.0, maxfun, maxit, iprint, 0, ifail, s.wa, s.kwa, s.active(), true, lql);
  return ifail;
}

}  // namespace kestra::optimiser_tests
