// Weights of the linearised constraints of a cut set.
#include "analysis/system/sensitivity/constraint_weights.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/system/first_order/multinormal.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/work_areas.hpp"
#include "numerics/linear_algebra/linear_equations.hpp"

namespace kestra {

namespace {

// Multinormal failure statuses as the weights report them.
int probabilityStatus(int info) { return info == 11 ? 11 : 1; }

}  // namespace

// Swaps constraints i and j (1-based) in place: their limits, then rows and columns of r. Both
// swaps are needed to keep r symmetric with its diagonal intact. Doing the rows alone would move
// the 1.0 entries off the diagonal.
void YPRMCR(int n, std::span<double> x, std::span<double> r, int i, int j) {
  if (i == j) return;
  const int a = i - 1;
  const int b = j - 1;
  std::swap(x[pos(a)], x[pos(b)]);
  for (int k = 0; k < n; ++k) std::swap(r[pos(k * n + a)], r[pos(k * n + b)]);
  for (int k = 0; k < n; ++k) std::swap(r[pos(a * n + k)], r[pos(b * n + k)]);
}

// Splits the column-major n x n matrix r into four column-major blocks, the first e constraints
// against the remaining f = n - e. With n = 3 and e = 1, the element in row 2, column 0 (counted
// from 0) goes to rfe[1]. With e = n everything lands in ree and the other three spans are not
// touched.
void YPARTR(int n, int e, std::span<const double> r, std::span<double> ree, std::span<double> ref,
            std::span<double> rfe, std::span<double> rff) {
  const int f = n - e;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const double v = r[pos(j * n + i)];
      if (i < e && j < e) {
        ree[pos(j * e + i)] = v;
      } else if (f > 0 && i < e) {
        ref[pos((j - e) * e + i)] = v;
      } else if (f > 0 && j < e) {
        rfe[pos(j * f + i - e)] = v;
      } else if (f > 0) {
        rff[pos((j - e) * f + i - e)] = v;
      }
    }
  }
}

// Inverts a symmetric positive definite matrix through its Cholesky factor, working on a copy so
// that a is kept. If the factorisation fails, its status is returned before the inverse and det
// are formed, and ainv must not be used as an inverse.
void YCHINV(int n, std::span<const double> a, std::span<double> ainv, std::span<double, 2> det, int& status) {
  std::copy_n(a.begin(), pos(n) * pos(n), ainv.begin());
  SVCHOLFA(ainv, n, n, status);
  if (status != 0) return;
  SVCHOLDI(ainv, n, n, det, 11);
  // The inverse comes back in the upper triangle only.
  for (int j = 0; j < n; ++j) {
    // DNDDXR and YDINVR read the inverse at arbitrary (row, column) positions, so both triangles
    // have to be filled.
    for (int i = j + 1; i < n; ++i) ainv[pos(j * n + i)] = ainv[pos(i * n + j)];
  }
}

// With p the inverse of a symmetric matrix, d is the derivative of p when the elements (l, m) and
// (m, l) of that matrix rise together, l and m being different and 1-based. For the 2 x 2 identity
// with l = 2, m = 1 the off-diagonal of d is -1, which matches -rho/(1 - rho*rho) differentiated
// at rho = 0.
void YDINVR(int n, std::span<const double> p, int l, int m, std::span<double> d) {
  const int a = l - 1;
  const int b = m - 1;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      d[pos(j * n + i)] = -(p[pos(a * n + i)] * p[pos(j * n + b)] + p[pos(b * n + i)] * p[pos(j * n + a)]);
    }
  }
}

// Tries to get ln P and the weights from one YNOREG call, on copies of r and x. There are three
// outcomes: true means the results are in place, false with status 0 means the caller has to
// integrate another way, and false with a positive status is a failure. When it succeeds w is
// written whether or not pairs are wanted, so w needs n entries in either case.
bool XFSWGC(bool pairs, int n, std::span<const double> x, std::span<const double> r, double& lnp,
            std::span<double> w, std::span<double> wpair, int& status) {
  status = 0;
  ScopedRealMark work("XFSWGC");
  const std::span<double> rr = work.take(n * n);
  const std::span<double> xx = work.take(n);
  const std::span<double> limits = work.take(n);
  if (!work.ok()) {
    status = 2;
    return false;
  }
  std::copy_n(r.begin(), pos(n) * pos(n), rr.begin());
  std::copy_n(x.begin(), pos(n), xx.begin());
  // The pair loop in XFSWGT writes off-diagonal entries only, so its diagonal relies on this
  // zeroing.
  if (pairs) std::fill_n(wpair.begin(), pos(n) * pos(n), 0.0);
  int info = 0;
  const bool carried =
      YNOREG(n, rr, xx, lnp, limits, pairs ? wpair.first(pos(n) * pos(n)) : std::span<double>{}, info);
  if (info > 0) {
    status = probabilityStatus(info);
    return false;
  }
  // d ln P/d beta_m = -d ln P/d x_m.
  if (carried)
    for (int m = 0; m < n; ++m) w[pos(m)] = -limits[pos(m)];
  return carried;
}

// Gives ln P of the intersection and its logarithmic derivatives with respect to beta = -x (w) and
// to the correlations (wpair). If XFSWGC does not carry the case, one YNORE call is made for P,
// one per constraint for first order and one per pair for second order. With n = 4 and both orders
// that is 1 + 4 + 6 = 11 integrations.
void XFSWGT(int mode, int n, std::span<const double> x, std::span<const double> r, double& lnp,
            std::span<double> w, std::span<double> wpair, int& status) {
  status = 0;
  ScopedRealMark work("XFSWGT");
  const std::span<double> rr = work.take(n * n);
  const std::span<double> xx = work.take(n);
  if (!work.ok()) {
    status = 2;
    return;
  }
  // YPRMCR permutes the working copies in place, so they are reloaded before each integration;
  // otherwise the swaps of one pass would carry over into the next.
  auto load = [&] {
    std::copy_n(r.begin(), pos(n) * pos(n), rr.begin());
    std::copy_n(x.begin(), pos(n), xx.begin());
  };
  const bool firstOrder = mode == kWeightsFirstOrder || mode == kWeightsBothOrders;
  const bool secondOrder = mode == kWeightsSecondOrder || mode == kWeightsBothOrders;
  // Where the intersection is integrated by the lattice rule, one
  // integration gives ln P and every weight.
  if (XFSWGC(secondOrder, n, x, r, lnp, w, wpair, status) || status > 0) return;
  int info = 0;
  load();
  YNORE(n, 0, rr, xx, lnp, info);
  if (info > 0) {
    status = probabilityStatus(info);
    return;
  }
  if (firstOrder) {
    // d P/d x_m is the density of constraint m times the conditional
    // probability of the others: YNORE with constraint m moved first as an
    // equality.
    for (int m = 1; m <= n; ++m) {
      load();
      YPRMCR(n, xx, rr, 1, m);
      double q = 0.0;
      YNORE(n, 1, rr, xx, q, info);
      if (info > 0) {
        status = probabilityStatus(info);
        return;
      }
      // The ratio to P is taken as a difference of logarithms, so very small probabilities need
      // not be formed themselves. The minus sign turns the derivative over x into one over beta.
      // For a single constraint with x = 0 it is -0.3989/0.5 = -0.798.
      w[pos(m - 1)] = -std::exp(q - lnp);
    }
  }
  if (secondOrder) {
    for (int i = 1; i <= n; ++i) {
      for (int j = i + 1; j <= n; ++j) {
        load();
        YPRMCR(n, xx, rr, 1, j);
        // Constraint i has moved to j's place when it stood first.
        YPRMCR(n, xx, rr, 2, i == 1 ? j : i);
        // Constraints j and i now stand first and second. With n = 3, i = 1, j = 3 the order goes
        // 1 2 3, then 3 2 1, then 3 1 2. With i = 2, j = 3 the first swap already gives 3 2 1 and
        // the second does nothing.
        double q = 0.0;
        YNORE(n, 2, rr, xx, q, info);
        if (info > 0) {
          status = probabilityStatus(info);
          return;
        }
        // For normal variables the derivative of P over a correlation equals its mixed second
        // derivative over the two limits. That is the joint density of the pair times the
        // conditional probability of the others, so dividing by P gives d ln P/d rho_ij.
        const double v = std::exp(q - lnp);
        wpair[pos((j - 1) * n + i - 1)] = v;
        wpair[pos((i - 1) * n + j - 1)] = v;
      }
    }
  }
}

// Derivatives of the logarithm of the normal density at x: over beta = -x they are P x, with P the
// inverse of r, and over rho_LN they are (Px)_L (Px)_N - P_LN. Unless factor is 1, rinv must
// already hold the inverse, and r and det are left unused. For r the identity and x = (1, 2), w is
// (1, 2) and the pair weight is 2.
void DNDDXR(int mode, int factor, std::span<const double> r, std::span<const double> x, int n,
            std::span<double> w, std::span<double> wpair, int ldw, std::span<double> rinv,
            std::span<double, 2> det, int& status) {
  status = 0;
  if (factor == 1) {
    YCHINV(n, r, rinv, det, status);
    if (status != 0) {
      status = 1;
      return;
    }
  }
  ScopedRealMark work("DNDDXR");
  const std::span<double> px = work.take(n);
  if (!work.ok()) {
    status = 2;
    return;
  }
  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    for (int k = 0; k < n; ++k) sum += rinv[pos(k * n + i)] * x[pos(k)];
    px[pos(i)] = sum;
  }
  if (mode == kWeightsFirstOrder || mode == kWeightsBothOrders) std::copy_n(px.begin(), pos(n), w.begin());
  if (mode == kWeightsSecondOrder || mode == kWeightsBothOrders) {
    for (int j = 0; j < n; ++j) {
      // ldw may exceed n, so the result can fill the leading block of a larger matrix, as DNMDXR
      // needs. The diagonal stays 0 because the diagonal of a correlation matrix is fixed at 1.
      for (int i = 0; i < n; ++i) wpair[pos(j * ldw + i)] = 0.0;
    }
    // x' dP x with dP = -(P e_L e_N' P + P e_N e_L' P) is -2 (Px)_L (Px)_N;
    // d ln det R / d rho_LN = 2 P_LN, the cofactor over the determinant.
    for (int l = 0; l < n; ++l) {
      for (int m = 0; m < l; ++m) {
        const double v = px[pos(l)] * px[pos(m)] - rinv[pos(m * n + l)];
        wpair[pos(m * ldw + l)] = v;
        wpair[pos(l * ldw + m)] = v;
      }
    }
  }
}

// Conditions the last f constraints on the first e being equalities and standardises what remains,
// giving limits xt and correlations rt. With r12 = 0.6, x = (1, 2) and e = 1: C = 0.6, S = 1 -
// 0.36 = 0.64, sd = 0.8 and xt = (2 - 0.6)/0.8 = 1.75. The intermediate blocks are handed back
// because the derivative routines reuse them.
void NRMMTR(int n, std::span<const double> r, std::span<const double> x, int e, std::span<double> xe,
            std::span<double> ree, std::span<double> xt, std::span<double> rt, std::span<double> ref,
            std::span<double> s, std::span<double> sd, std::span<double, 2> det, std::span<double> c,
            std::span<double> reeinv, int& status) {
  status = 0;
  const int f = n - e;
  ScopedRealMark work("NRMMTR");
  const std::span<double> rfe = work.take(f * e);
  if (!work.ok()) {
    status = 2;
    return;
  }
  YPARTR(n, e, r, ree, ref, rfe, s);  // S starts as R_ff
  YCHINV(e, ree, reeinv, det, status);
  if (status != 0) {
    status = 1;
    return;
  }
  std::copy_n(x.begin(), pos(e), xe.begin());
  // C = R_fe R_ee^-1; S = R_ff - C R_ef.
  for (int k = 0; k < e; ++k) {
    for (int i = 0; i < f; ++i) {
      double sum = 0.0;
      for (int l = 0; l < e; ++l) sum += rfe[pos(l * f + i)] * reeinv[pos(k * e + l)];
      c[pos(k * f + i)] = sum;
    }
  }
  for (int j = 0; j < f; ++j) {
    for (int i = 0; i < f; ++i) {
      double sum = 0.0;
      for (int k = 0; k < e; ++k) sum += c[pos(k * f + i)] * ref[pos(j * e + k)];
      s[pos(j * f + i)] -= sum;
    }
  }
  for (int i = 0; i < f; ++i) {
    const double var = s[pos(i * f + i)];
    // Written as a negated comparison so that a NaN variance is rejected as well as zero and
    // negative ones.
    if (!(var > 0.0)) {
      // An inequality fully determined by the equalities has no conditional
      // spread; its limits cannot be standardised.
      status = 1;
      return;
    }
    sd[pos(i)] = std::sqrt(var);
    double shift = 0.0;
    for (int k = 0; k < e; ++k) shift += c[pos(k * f + i)] * x[pos(k)];
    xt[pos(i)] = (x[pos(e + i)] - shift) / sd[pos(i)];
  }
  for (int j = 0; j < f; ++j) {
    for (int i = 0; i < f; ++i) {
      // The diagonal is set to exactly 1 instead of being divided out, which keeps rounding away
      // from it.
      rt[pos(j * f + i)] = i == j ? 1.0 : s[pos(j * f + i)] / (sd[pos(i)] * sd[pos(j)]);
    }
  }
}

// Derivative ds of the conditional covariance S = R_ff - R_fe R_ee^-1 R_ef over the correlation of
// constraints l and n. Here n is the second constraint index, not a size, and the branches rely on
// l > n, both 1-based. That order makes n > e mean both are inequalities and l <= e mean both are
// equalities.
void DC22DR(std::span<const double> ref, std::span<const double> reeinv, std::span<const double> c, int e,
            int f, int l, int n, std::span<double> ds, int& status) {
  status = 0;
  std::fill_n(ds.begin(), pos(f) * pos(f), 0.0);
  if (n > e) {
    // Both in the f-group.
    const int p = l - e - 1;
    const int q = n - e - 1;
    ds[pos(q * f + p)] = 1.0;
    ds[pos(p * f + q)] = 1.0;
  } else if (l <= e) {
    // Both in the e-group: dS = -R_fe D R_ef.
    ScopedRealMark work("DC22DR");
    const std::span<double> d = work.take(e * e);
    const std::span<double> dref = work.take(e * f);
    if (!work.ok()) {
      status = 2;
      return;
    }
    YDINVR(e, reeinv, l, n, d);
    for (int j = 0; j < f; ++j) {
      for (int i = 0; i < e; ++i) {
        double sum = 0.0;
        for (int k = 0; k < e; ++k) sum += d[pos(k * e + i)] * ref[pos(j * e + k)];
        dref[pos(j * e + i)] = sum;
      }
    }
    for (int j = 0; j < f; ++j) {
      for (int i = 0; i < f; ++i) {
        double sum = 0.0;
        // R_fe is read as the transpose of ref, so the separate block does not have to be passed
        // in.
        for (int k = 0; k < e; ++k) sum += ref[pos(i * e + k)] * dref[pos(j * e + k)];
        ds[pos(j * f + i)] = -sum;
      }
    }
  } else {
    // L in the f-group, N in the e-group: row and column d are minus column
    // N of C.
    const int d = l - e - 1;
    for (int i = 0; i < f; ++i) {
      const double v = c[pos((n - 1) * f + i)];
      // When i equals d both statements hit the same diagonal entry and together subtract 2v. With
      // e = f = 1 and correlation 0.6 this gives -1.2, the derivative of S = 1 - rho*rho.
      ds[pos(d * f + i)] -= v;
      ds[pos(i * f + d)] -= v;
    }
  }
}

// Derivative of xt = (x_f - C x_e)/sd over the correlation of l and n, again with l > n. It needs
// ds from DC22DR for the same pair. If both are inequalities, C x_e does not move and neither
// branch below applies.
void DX2DRH(std::span<const double> reeinv, std::span<const double> ref, std::span<const double> xe,
            std::span<const double> xt, std::span<const double> ds, std::span<const double> sd, int e, int f,
            int l, int n, std::span<double> dxt, int& status) {
  status = 0;
  for (int i = 0; i < f; ++i) {
    // This is the part due to sd, since d sd = ds_ii/(2 sd). With r12 = 0.6 and x = (1, 2) it is
    // 0.5 * 1.75 * 1.2/0.64 = 1.6406. The shift of the mean below then takes off 1/0.8 = 1.25,
    // leaving 0.3906.
    dxt[pos(i)] = -0.5 * xt[pos(i)] * ds[pos(i * f + i)] / (sd[pos(i)] * sd[pos(i)]);
  }
  if (l <= e) {
    // d(C x_e) = R_fe D x_e.
    ScopedRealMark work("DX2DRH");
    const std::span<double> d = work.take(e * e);
    const std::span<double> dx = work.take(e);
    if (!work.ok()) {
      status = 2;
      return;
    }
    YDINVR(e, reeinv, l, n, d);
    for (int i = 0; i < e; ++i) {
      double sum = 0.0;
      for (int k = 0; k < e; ++k) sum += d[pos(k * e + i)] * xe[pos(k)];
      dx[pos(i)] = sum;
    }
    for (int i = 0; i < f; ++i) {
      double sum = 0.0;
      for (int k = 0; k < e; ++k) sum += ref[pos(i * e + k)] * dx[pos(k)];
      dxt[pos(i)] -= sum / sd[pos(i)];
    }
  } else if (n <= e) {
    // d(C x_e)_d = (R_ee^-1 x_e)_N: the limit moves against it.
    const int d = l - e - 1;
    double sum = 0.0;
    for (int k = 0; k < e; ++k) sum += reeinv[pos(k * e + n - 1)] * xe[pos(k)];
    dxt[pos(d)] -= sum / sd[pos(d)];
  }
}

// Derivative of the conditional correlations, by the quotient rule on S and its standard
// deviations. The diagonal is 0 because rt has a constant 1 there. With sd = 1, S_pq = 0.5, ds_pq
// = 0.1, ds_pp = -0.2 and ds_qq = 0, the result is 0.1 + 0.05 = 0.15.
void DR22DR(std::span<const double> s, std::span<const double> sd, std::span<const double> ds, int f,
            std::span<double> drt) {
  for (int q = 0; q < f; ++q) {
    drt[pos(q * f + q)] = 0.0;
    for (int p = q + 1; p < f; ++p) {
      // Rt_pq = S_pq/(s_p s_q) with s_p = sqrt(S_pp): both standard
      // deviations move.
      const double sp = sd[pos(p)];
      const double sq = sd[pos(q)];
      const double v = ds[pos(q * f + p)] / (sp * sq) -
                       0.5 * s[pos(q * f + p)] / (sp * sq) *
                           (ds[pos(p * f + p)] / (sp * sp) + ds[pos(q * f + q)] / (sq * sq));
      drt[pos(q * f + p)] = v;
      drt[pos(p * f + q)] = v;
    }
  }
}

// Weights when the first e constraints are equalities and the others inequalities; the caller must
// have ordered them so. The logarithm splits into the density of the equalities (DNDDXR) plus the
// probability of the others given them (XFSWGT on the data from NRMMTR), and the chain rule brings
// the second part back to the original beta and correlations. With e = 0 or e = n one of the two
// parts is the whole answer.
void DNMDXR(int mode, std::span<const double> r, std::span<const double> x, int n, int e, std::span<double> w,
            std::span<double> wpair, int& status) {
  status = 0;
  const bool first = mode == kWeightsFirstOrder || mode == kWeightsBothOrders;
  const bool second = mode == kWeightsSecondOrder || mode == kWeightsBothOrders;
  // In the mixed case DNDDXR fills the e x e block alone, while the pair loop adds to the whole
  // off-diagonal, so the rest must start at 0.
  if (second) std::fill_n(wpair.begin(), pos(n) * pos(n), 0.0);
  if (e == 0) {
    double lnp = 0.0;
    XFSWGT(mode, n, x, r, lnp, w, wpair, status);
    return;
  }
  ScopedRealMark work("DNMDXR");
  if (e == n) {
    const std::span<double> rinv = work.take(n * n);
    if (!work.ok()) {
      status = 2;
      return;
    }
    double det[2] = {0.0, 0.0};
    DNDDXR(mode, 1, r, x, n, w, wpair, n, rinv, det, status);
    return;
  }
  const int f = n - e;
  const std::span<double> xe = work.take(e);
  const std::span<double> ree = work.take(e * e);
  const std::span<double> xt = work.take(f);
  const std::span<double> rt = work.take(f * f);
  const std::span<double> ref = work.take(e * f);
  const std::span<double> s = work.take(f * f);
  const std::span<double> sd = work.take(f);
  const std::span<double> c = work.take(f * e);
  const std::span<double> reeinv = work.take(e * e);
  const std::span<double> wt = work.take(f);
  const std::span<double> wtpair = work.take(f * f);
  const std::span<double> ds = work.take(f * f);
  const std::span<double> dxt = work.take(f);
  const std::span<double> drt = work.take(f * f);
  if (!work.ok()) {
    status = 2;
    return;
  }
  double det[2] = {0.0, 0.0};
  NRMMTR(n, r, x, e, xe, ree, xt, rt, ref, s, sd, det, c, reeinv, status);
  if (status != 0) return;
  // Factor 3 makes DNDDXR use the inverse NRMMTR has just left in reeinv, and ldw = n places its
  // pairs in the leading block of wpair.
  DNDDXR(mode, 3, ree, xe, e, w, wpair, n, reeinv, det, status);
  if (status != 0) return;
  double lnpt = 0.0;
  XFSWGT(mode, f, xt, rt, lnpt, wt, wtpair, status);
  if (status != 0) return;
  if (first) {
    // beta_t = -xt: d/d beta_f = wt/s, d/d beta_e = -C'(wt/s).
    for (int i = 0; i < f; ++i) w[pos(e + i)] = wt[pos(i)] / sd[pos(i)];
    for (int k = 0; k < e; ++k) {
      double sum = 0.0;
      for (int i = 0; i < f; ++i) sum += c[pos(k * f + i)] * w[pos(e + i)];
      w[pos(k)] -= sum;
    }
  }
  if (second) {
    for (int l = 2; l <= n; ++l) {
      for (int m = 1; m < l; ++m) {
        // ds feeds both DX2DRH and DR22DR, so it has to be computed first for the same pair. The
        // loops give l > m, as the branches of the derivative routines require.
        DC22DR(ref, reeinv, c, e, f, l, m, ds, status);
        if (status != 0) return;
        DX2DRH(reeinv, ref, xe, xt, ds, sd, e, f, l, m, dxt, status);
        if (status != 0) return;
        DR22DR(s, sd, ds, f, drt);
        // wt are derivatives over beta_t = -xt.
        double change = 0.0;
        for (int i = 0; i < f; ++i) change -= wt[pos(i)] * dxt[pos(i)];
        double pairs = 0.0;
        for (std::size_t k = 0; k < pos(f) * pos(f); ++k) pairs += wtpair[k] * drt[k];
        // The sum over the full matrices counts each pair of inequalities twice, hence the half.
        // The term already in wpair is the density part if both constraints are equalities and 0
        // otherwise.
        const double v = wpair[pos((m - 1) * n + l - 1)] + change + 0.5 * pairs;
        wpair[pos((m - 1) * n + l - 1)] = v;
        wpair[pos((l - 1) * n + m - 1)] = v;
      }
    }
  }
}

// Turns linearised constraints into limits x = -beta and correlations, the dot products of their
// alpha vectors (nu entries per constraint, stored one after another). The diagonal is set to 1
// without being computed, so the vectors must have unit length. For (1, 0) and (0.6, 0.8) the
// correlation is 0.6.
void YLINPR(int n, int nu, std::span<const double> beta, std::span<const double> alpha, std::span<double> r,
            std::span<double> x) {
  for (int i = 0; i < n; ++i) {
    x[pos(i)] = -beta[pos(i)];
    r[pos(i * n + i)] = 1.0;
    for (int j = 0; j < i; ++j) {
      double dot = 0.0;
      for (int k = 0; k < nu; ++k) dot += alpha[pos(i * nu + k)] * alpha[pos(j * nu + k)];
      r[pos(j * n + i)] = dot;
      r[pos(i * n + j)] = dot;
    }
  }
}

// Entry from beta and alpha: YLINPR builds the limits and correlations, and DNMDXR differentiates
// them. The e equalities must come first in beta and alpha, because nothing is reordered on the
// way, and w and wpair come back in that same order.
void XFSWGH(int method, int n, int e, int nu, std::span<const double> beta, std::span<const double> alpha,
            std::span<double> w, std::span<double> wpair, int& status) {
  status = 0;
  ScopedRealMark work("XFSWGH");
  const std::span<double> r = work.take(n * n);
  const std::span<double> x = work.take(n);
  if (!work.ok()) {
    status = 2;
    return;
  }
  YLINPR(n, nu, beta, alpha, r, x);
  DNMDXR(method == 1 ? 3 : 1, r, x, n, e, w, wpair, status);
}

}  // namespace kestra
