// SQPPEN, SQPQLD, SQPLSS and SQPUPD of the printing SQP optimiser.
#include "optimisers/sqp_tasks.hpp"

#include "optimisers/ql_solve.hpp"
#include "numerics/linear_algebra/array_checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kestra {

// Computes what one iteration of a sequential quadratic programming method needs: merit values and
// gradients with their penalties, the step and multipliers of a quadratic subproblem, a step
// length, and an updated matrix factorisation. None of the four routines keeps state between
// calls; penalties, activity flags and line-search words live in the caller's arguments and must
// be passed back unchanged. The line search only judges merit values that its caller has
// evaluated.
void SQPPEN(int task, int m, int me, int mmax, int n, double acc, std::span<double> r, double f,
            std::span<const double> df, std::span<const double> g, std::span<const double> dg,
            std::span<const double> u, std::span<const double> v, std::span<const double> x,
            std::span<const double> xl, std::span<const double> xu, double& phi, std::span<double> dphi,
            std::span<bool> active, std::span<const double> w, std::span<bool> t, double eps) {
  auto DG = [&](int j, int i) { return dg[numerics_detail::at(j + 1, i + 1, mmax)]; };
  const int k = m + 2 * n;
  if (task < 1 || task > 8) task = 1;
  // Activity table of the augmented Lagrangian (tasks 3 and 4).
  auto buildT = [&] {
    // Equalities stay in the quadratic branch. An inequality leaves it once g exceeds u/r, so its
    // penalty must not be zero.
    for (int j = 0; j < m; ++j) t[sqpIx(j)] = true;
    for (int j = me; j < m; ++j)
      if (u[sqpIx(j)] / r[sqpIx(j)] < g[sqpIx(j)]) t[sqpIx(j)] = false;
  };
  switch (task) {
    case 1:
      // An inequality is dropped only when its multiplier is exactly zero and its value exceeds
      // ACC; the flags of equalities are left as they were.
      if (m > me)
        for (int j = me; j < m; ++j) active[sqpIx(j)] = !(u[sqpIx(j)] == 0.0 && g[sqpIx(j)] > acc);
      return;
    case 2: {
      double dbd = w[0];
      double delta = w[1];
      double c = dbd > eps * eps ? 2.0 * m / (dbd + 1.0 - delta) : w[2];
      double iter = w[3];
      for (int j = 0; j < k; ++j) {
        double dv = v[sqpIx(j)] - u[sqpIx(j)];
        // The second term lets a large penalty fall: r = 100 with ITER = 3 gives min(100, 30) =
        // 30, while from ITER = 10 on it stays 100. The first term, capped at 1e9, can raise it.
        r[sqpIx(j)] =
            std::max(std::min(1e9, c * dv * dv), std::min(r[sqpIx(j)], std::sqrt(r[sqpIx(j)]) * iter));
      }
      return;
    }
    case 3: {
      buildT();
      double p = f;
      // Both branches meet at g = u/r, which keeps the merit function continuous: u = 2 and r = 4
      // switch at g = 0.5, where each subtracts 0.5.
      for (int j = 0; j < m; ++j) {
        double gj = g[sqpIx(j)];
        p -= t[sqpIx(j)] ? (u[sqpIx(j)] - 0.5 * r[sqpIx(j)] * gj) * gj
                         : 0.5 * u[sqpIx(j)] * u[sqpIx(j)] / r[sqpIx(j)];
      }
      // Bounds enter as inequalities with values x - xl and xu - x, using the same two branches.
      for (int i = 0; i < n; ++i) {
        double s = x[sqpIx(i)] - xl[sqpIx(i)];
        double lam = u[sqpIx(m + i)];
        double rho = r[sqpIx(m + i)];
        double l = s <= lam / rho ? (lam - 0.5 * rho * s) * s : 0.5 * lam * lam / rho;
        double tt = xu[sqpIx(i)] - x[sqpIx(i)];
        double mu = u[sqpIx(m + n + i)];
        double sig = r[sqpIx(m + n + i)];
        double h = tt <= mu / sig ? (mu - 0.5 * sig * tt) * tt : 0.5 * mu * mu / sig;
        p -= l + h;
      }
      phi = p;
      return;
    }
    case 4: {
      buildT();
      for (int i = 0; i < n; ++i) {
        double s = df[sqpIx(i)];
        for (int j = 0; j < m; ++j)
          if (t[sqpIx(j)]) s -= (u[sqpIx(j)] - r[sqpIx(j)] * g[sqpIx(j)]) * DG(j, i);
        dphi[sqpIx(i)] = s;
      }
      for (int j = 0; j < m; ++j)
        dphi[sqpIx(n + j)] = t[sqpIx(j)] ? -g[sqpIx(j)] : -u[sqpIx(j)] / r[sqpIx(j)];
      // The bound terms are added to the x part, so the loop above must have set it first. Upper
      // bounds take the opposite sign because xu - x falls as x grows.
      for (int i = 0; i < n; ++i) {
        double s = x[sqpIx(i)] - xl[sqpIx(i)];
        double lam = u[sqpIx(m + i)];
        double rho = r[sqpIx(m + i)];
        double tt = xu[sqpIx(i)] - x[sqpIx(i)];
        double mu = u[sqpIx(m + n + i)];
        double sig = r[sqpIx(m + n + i)];
        if (s <= lam / rho) dphi[sqpIx(i)] = dphi[sqpIx(i)] - lam + rho * s;
        if (tt <= mu / sig) dphi[sqpIx(i)] = dphi[sqpIx(i)] + mu - sig * tt;
        dphi[sqpIx(n + m + i)] = s <= lam / rho ? -s : -lam / rho;
        dphi[sqpIx(n + m + n + i)] = tt <= mu / sig ? -tt : -mu / sig;
      }
      return;
    }
    case 5:
      for (int j = 0; j < m; ++j) active[sqpIx(j)] = true;
      return;
    case 6:
      for (int j = 0; j < k; ++j)
        r[sqpIx(j)] = std::max(std::fabs(v[sqpIx(j)]), (r[sqpIx(j)] + std::fabs(v[sqpIx(j)])) / 2.0);
      return;
    case 7: {
      double p = f;
      // Equalities are penalised for either sign, inequalities only when violated; bounds add
      // nothing here.
      for (int j = 0; j < m; ++j)
        if (j < me || g[sqpIx(j)] <= 0.0) p += r[sqpIx(j)] * std::fabs(g[sqpIx(j)]);
      phi = p;
      return;
    }
    default: {  // 8
      for (int j = n - 1; j < m + 3 * n; ++j) dphi[sqpIx(j)] = 0.0;
      for (int i = 0; i < n; ++i) {
        double s = df[sqpIx(i)];
        for (int j = 0; j < m; ++j) {
          if (j < me && g[sqpIx(j)] > 0.0) s += r[sqpIx(j)] * DG(j, i);
          if (g[sqpIx(j)] <= 0.0) s -= r[sqpIx(j)] * DG(j, i);
        }
        dphi[sqpIx(i)] = s;
      }
      return;
    }
  }
}

void SQPQLD(int m, int me, int mmax, int n, int nmax, int mnn, std::span<double> c,
            std::span<const double> grad, std::span<const double> dg, std::span<const double> g,
            std::span<const double> dl, std::span<const double> du, std::span<double> d, std::span<double> v,
            int& status, std::span<double> w, std::span<int> iw, double vsmall) {
  // IW(1) is a flag on entry but an active constraint number on return, so it must be set again
  // before each call.
  bool lql = iw[0] == 1;
  int need = (3 * nmax * nmax) / 2 + 10 * nmax + m;
  if (static_cast<long long>(w.size()) < static_cast<long long>(need) + 1 + mmax) {
    status = 5;
    return;
  }
  for (int j = 0; j < m; ++j) w[sqpIx(j)] = -g[sqpIx(j)];
  int nact = 0;
  int info = 0;
  double diag = 0.0;
  // The first MMAX words are reserved for the negated constraint values, and the solver's
  // workspace starts behind them.
  std::span<double> work = w.subspan(sqpIx(mmax));
  QLSOLVE(n, m, me, mmax, m + n, mnn, nmax, lql, dg, w.subspan(0, sqpIx(m)), grad, c, dl, du, d, nact, iw,
          info, diag, work, vsmall);
  status = 0;
  if (info < 0) {
    status = 10 - info;
    return;
  }
  for (int k = 0; k < mnn; ++k) v[sqpIx(k)] = 0.0;
  // The solver lists multipliers only for active constraints; this scatters them by 1-based
  // number, so IW(1) = 3 puts work[0] into v[2].
  for (int k = 0; k < nact; ++k) v[sqpIx(iw[sqpIx(k)] - 1)] = work[sqpIx(k)];
}

// Works by reverse communication: any IFLISE other than -1 starts a new search, and -1 resumes it
// with φ at the last ALPHA.
void SQPLSS(double& alpha, double alpha0, double phi, double& slope, double mu, double beta, int& count,
            int maxcnt, int& iflise, double& w1, double& w2) {
  if (iflise != -1) {
    w1 = phi;
    alpha = alpha0;
    w2 = alpha0;
    slope = slope * alpha0;
    count = 1;
    iflise = -1;
    return;
  }
  if (count >= maxcnt) {
    iflise = 1;
    return;
  }
  if (phi - w1 <= mu * slope) {
    iflise = 0;
    return;
  }
  // Minimiser of the parabola through φ(0), its slope and the new φ, kept at BETA or above. A
  // scaled slope of -1 and a rise of 1 give 0.25.
  double q = std::max(beta, 0.5 * slope / (slope - (phi - w1)));
  w2 = q;
  alpha *= q;
  // Scaled together with ALPHA, so that SLOPE remains ALPHA times the starting slope in the next
  // test.
  slope *= q;
  ++count;
  iflise = -1;
}

// The positive term goes first, so the negative one is solved against the factors already updated.
// The entries of D must be positive on entry.
void SQPUPD(int n, int nmax, std::span<double> c, std::span<double> d, std::span<double> zv,
            std::span<double> wv, double eps) {
  auto L = [&](int i, int j) -> double& { return c[numerics_detail::at(i, j, nmax)]; };
  auto D = [&](int i) -> double& { return d[sqpIx(i - 1)]; };
  auto Z = [&](int i) -> double& { return zv[sqpIx(i - 1)]; };
  auto W = [&](int i) -> double& { return wv[sqpIx(i - 1)]; };
  // Positive part: Fletcher and Powell's composite t-method with threshold 4.
  double t = 1.0;
  for (int j = 1; j <= n; ++j) {
    double p = Z(j);
    double tn = t + p * p / D(j);
    double beta = p / (D(j) * tn);
    double dnew = (tn / t) * D(j);
    for (int i = j + 1; i <= n; ++i) {
      // Both branches agree in exact arithmetic; the second avoids cancellation when the pivot
      // grows strongly. With t = 1, D = 1 and p = 2, dnew is 5 and the second is taken.
      if (dnew <= 4.0 * D(j)) {
        Z(i) -= p * L(i, j);
        L(i, j) += beta * Z(i);
      } else {
        double zold = Z(i);
        Z(i) -= p * L(i, j);
        L(i, j) = (t / tn) * L(i, j) + beta * zold;
      }
    }
    D(j) = dnew;
    t = tn;
  }
  // Negative part: L p = w, column by column (contiguous in L; W(i) takes
  // its subtractions in ascending k as a row-wise sum would, and is not read
  // again before the backward recurrence sets it), then the backward
  // recurrence.
  for (int k = 1; k <= n; ++k) {
    Z(k) = W(k);
    for (int i = k + 1; i <= n; ++i) W(i) -= L(i, k) * Z(k);
  }
  double cc = 0.0;
  for (int i = 1; i <= n; ++i) cc += Z(i) * Z(i) / D(i);
  // The floor EPS keeps t positive, and with it the updated D, when subtracting w·w' would
  // otherwise lose positive definiteness.
  t = std::max(eps, 1.0 - cc);
  for (int i = n; i >= 1; --i) {
    double p = Z(i);
    double e = D(i);
    W(i) = p;
    double tprev = p * p / e + t;
    D(i) = (t / tprev) * e;
    double beta = -p / (e * t);
    for (int k = i + 1; k <= n; ++k) {
      // W(k) needs the entry of L from before its update, hence the copy.
      double lold = L(k, i);
      L(k, i) = lold + beta * W(k);
      W(k) += p * lold;
    }
    t = tprev;
  }
}

}  // namespace kestra
