// Mixed second derivatives of a context's Z point with respect to two parameters, walked forward
// along a calculation sequence.
#include "analysis/form/derivatives/second_parameter_derivatives.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/form/derivatives/derivative_support.hpp"
#include "analysis/form/derivatives/function_second_derivatives.hpp"
#include "analysis/form/search/search_arithmetic.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/abort.hpp"
#include "base/messages/messages.hpp"
#include "distributions/computation_parameters.hpp"
#include "distributions/fractile_derivatives.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {

namespace {
namespace sypa2 {

// Seeds DER with parameter (R, S): 1 at the referenced coordinate, or on
// every coordinate of R for its own input value.
void seed(int r, int s, std::span<double> der) {
  const int nz = static_cast<int>(der.size());
  int w = 0, c = 0;
  if (GTVPRF(r, s, w, c) && w > 0) {
    // A reference with coordinate number 0 is taken as one to the first coordinate.
    const int k = GTVZIX(w, std::max(c, 1));
    if (k >= 1 && k <= nz) der[formIx(k - 1)] = 1.0;
    return;
  }
  for (int cc = 1; cc <= GTVDIM(r); ++cc) {
    const int k = GTVZIX(r, cc);
    if (k >= 1 && k <= nz) der[formIx(k - 1)] = 1.0;
  }
}

}  // namespace sypa2
}  // namespace

// Carries three vectors forward through SEQ: D1 and D2, the first derivatives by the two
// parameters, and ACC, the mixed second derivative. For x = 2, y = 3, Z3 = x y and Z4 = Z3
// squared, Z3 gets D1 = 3, D2 = 2 and ACC = 1; Z4 then gets 12 * 1 + 2 * 3 * 2 = 24, which is 4xy.
// SEQ must be in calculation order, because a variable reads these values at the coordinates it
// refers to.
void SYZPA2(int mode, std::span<const int> seq, int r, int s, int r2, int s2, std::span<const double> v,
            std::span<const double> z, std::span<double> d, int& status) {
  status = 0;
  ScopedAreaMarks marks("SYZPA2 END");
  const int nz = static_cast<int>(std::min(z.size(), d.size()));
  // D stays zero until the final copy, so a walk that fails part way leaves zeros and no partial
  // result.
  std::fill_n(d.begin(), formIx(nz), 0.0);
  auto finish = [&](int st) { status = st; };
  if (nz < 1) return finish(1);
  const int cut = GTCUTN();
  int p1 = 0, p2 = 0, pa = 0;
  if (!RVEC(nz, p1, "SYZPA2 1") || !RVEC(nz, p2, "SYZPA2 2") || !RVEC(nz, pa, "SYZPA2 3")) return finish(2);
  std::span<double> d1 = RWS(p1, nz), d2 = RWS(p2, nz), acc = RWS(pa, nz);
  std::fill(d1.begin(), d1.end(), 0.0);
  std::fill(d2.begin(), d2.end(), 0.0);
  std::fill(acc.begin(), acc.end(), 0.0);
  // The seeds are provisional for a parameter that is a direct input value: when its variable is
  // reached in SEQ, the chain rule replaces the 1 by the true first derivative. A variable without
  // input values keeps its seed.
  sypa2::seed(r, s, d1);
  sypa2::seed(r2, s2, d2);
  auto inside = [&](int k) { return k >= 1 && k <= nz; };
  // The Z index input value Q of VAR refers to; 0 for a direct input value.
  auto referred = [&](int var, int q) {
    int w = 0, c = 0;
    if (!GTVPRF(var, q, w, c) || w <= 0) return 0;
    const int k = GTVZIX(w, std::max(c, 1));
    return inside(k) ? k : 0;
  };
  for (const int var : seq) {
    const int k = GTVNIN(var);
    const int n = GTVDIM(var);
    // A variable without input values or coordinates has nothing to pass on, and the entries it
    // may have been seeded with stay valid.
    if (k < 1 || n < 1) continue;
    const int z0 = GTVZIX(var, 1);
    // The coordinates of a variable are consecutive in Z, so checking the first and the last
    // covers the range written at the end of the loop.
    if (!inside(z0) || !inside(z0 + n - 1)) return finish(1);
    // These marks give the scratch back after each variable with active inputs, so that the work
    // space needed does not grow with the number of such variables in the sequence.
    ScopedIntegerMark innerInts("SYZPA2 16");
    ScopedRealMark innerReals("SYZPA2 17");
    int pa1 = 0, pa2 = 0;
    if (!IVEC(k, pa1, "SYZPA2 4") || !IVEC(k, pa2, "SYZPA2 5")) return finish(2);
    std::span<int> a1 = IWS(pa1, k), a2 = IWS(pa2, k);
    std::fill(a1.begin(), a1.end(), 0);
    std::fill(a2.begin(), a2.end(), 0);
    // A parameter given directly has no referenced coordinate to carry its influence, so its input
    // value is marked active here by hand.
    if (var == r && s >= 1 && s <= k) a1[formIx(s - 1)] = 1;
    if (var == r2 && s2 >= 1 && s2 <= k) a2[formIx(s2 - 1)] = 1;
    for (int q = 1; q <= k; ++q) {
      const int x = referred(var, q);
      if (x == 0) continue;
      // NaN compares unequal to 0: it is carried on and shows in the result.
      if (d1[formIx(x - 1)] != 0.0) a1[formIx(q - 1)] = 1;
      if (d2[formIx(x - 1)] != 0.0) a2[formIx(q - 1)] = 1;
    }
    // The union of both sets is used, so a column needed for both parameters is fetched or
    // computed once.
    std::vector<int> active;
    for (int q = 1; q <= k; ++q)
      if (a1[formIx(q - 1)] != 0 || a2[formIx(q - 1)] != 0) active.push_back(q);
    if (active.empty()) {
      // The flag lists of a variable without active inputs stay taken until
      // the routine's own release.
      innerInts.keep();
      innerReals.keep();
      continue;
    }
    const int nl = static_cast<int>(active.size());
    int pl = 0, pg = 0, pm = 0;
    if (!IVEC(nl, pl, "SYZPA2 6") || !RVEC(n * nl, pg, "SYZPA2 7") || !IVEC(nl, pm, "SYZPA2 8"))
      return finish(2);
    std::span<int> list = IWS(pl, nl);
    std::copy(active.begin(), active.end(), list.begin());
    std::span<double> g = RWS(pg, n * nl);
    std::span<int> missing = IWS(pm, nl);
    // A column counts as missing until the store has delivered it. With a mode of 0 or less the
    // store is not asked, so all the columns are computed below.
    std::fill(missing.begin(), missing.end(), 1);
    int pidx = 0;
    if (!IVEC(n, pidx, "SYZPA2 9")) return finish(2);
    std::span<int> idx = IWS(pidx, n);
    if (mode > 0) {
      for (int l = 0; l < nl; ++l) {
        ZPINGT(var, n, 0, list[formIx(l)], cut, mode, {}, {}, g.subspan(formIx(n) * formIx(l), formIx(n)),
               idx);
        // A non-zero first index is taken as the sign that the store had this column and has put
        // it into g.
        if (idx[0] != 0) missing[formIx(l)] = 0;
      }
    }
    const int nmiss = static_cast<int>(std::count(missing.begin(), missing.end(), 1));
    if (nmiss > 0) {
      int pq = 0, pb = 0;
      if (!IVEC(nmiss, pq, "SYZPA2 10") || !RVEC(n * nmiss, pb, "SYZPA2 11")) return finish(2);
      std::span<int> qs = IWS(pq, nmiss);
      // The inputs still missing are packed together in list order: inputs 2, 4, 5 with 4 found in
      // the store give qs = 2, 5.
      for (int l = 0, c = 0; l < nl; ++l)
        if (missing[formIx(l)] != 0) qs[formIx(c++)] = list[formIx(l)];
      std::span<double> block = RWS(pb, n * nmiss);
      int nc = n, st = 0;
      TMDZPO(var, qs, nc, {}, v, z, block, st);
      if (st > 0) return finish(derivativeStatus(st));
      if (mode > 0) {
        // The new columns cover the whole variable, so they are stored under the coordinates 1 to
        // n.
        std::iota(idx.begin(), idx.end(), 1);
        ZPINST(var, n, idx, false, 0, qs, {}, block, cut, mode);
      }
      // Spreads the packed columns back to their places in g. Here c counts the missing inputs and
      // l the active ones, so with inputs 2, 4, 5 and 4 found, the second computed column goes to
      // the third column of g.
      for (int l = 0, c = 0; l < nl; ++l) {
        if (missing[formIx(l)] == 0) continue;
        std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(formIx(n) * formIx(c)), n,
                    g.begin() + static_cast<std::ptrdiff_t>(formIx(n) * formIx(l)));
        ++c;
      }
    }
    // The lists of the inputs active for each parameter with their columns
    // and the first derivative at the coordinate each refers to (1 for the
    // parameter itself).
    int pk1 = 0, pk2 = 0, pg1 = 0, pg2 = 0;
    // Sized for k, the number of input values, which m1 and m2 cannot exceed.
    if (!IVEC(k, pk1, "SYZPA2 12") || !IVEC(k, pk2, "SYZPA2 13") || !RVEC(n * k, pg1, "SYZPA2 14") ||
        !RVEC(n * k, pg2, "SYZPA2 15"))
      return finish(2);
    std::span<int> k1 = IWS(pk1, k), k2 = IWS(pk2, k);
    std::span<double> g1 = RWS(pg1, n * k), g2 = RWS(pg2, n * k);
    std::vector<double> c1, c2;
    int m1 = 0, m2 = 0;
    for (int l = 0; l < nl; ++l) {
      const int q = list[formIx(l)];
      const int x = referred(var, q);
      const auto column = g.subspan(formIx(n) * formIx(l), formIx(n));
      // An input active for both parameters enters both lists, so that its pure second derivative
      // takes part in the mixed term.
      if (a1[formIx(q - 1)] != 0) {
        k1[formIx(m1)] = q;
        std::copy(column.begin(), column.end(),
                  g1.begin() + static_cast<std::ptrdiff_t>(formIx(n) * formIx(m1)));
        // x is 0 for a direct input value, whose derivative by itself is 1; otherwise the factor
        // is the derivative already found at the referenced coordinate.
        c1.push_back(x > 0 ? d1[formIx(x - 1)] : 1.0);
        ++m1;
      }
      if (a2[formIx(q - 1)] != 0) {
        k2[formIx(m2)] = q;
        std::copy(column.begin(), column.end(),
                  g2.begin() + static_cast<std::ptrdiff_t>(formIx(n) * formIx(m2)));
        c2.push_back(x > 0 ? d2[formIx(x - 1)] : 1.0);
        ++m2;
      }
    }
    // The mixed term through the referenced coordinates' own second
    // derivatives, before this variable's coordinates change.
    std::vector<double> own(formIx(n), 0.0);
    for (int l = 0; l < nl; ++l) {
      const int x = referred(var, list[formIx(l)]);
      if (x == 0) continue;
      // The part of the chain rule in which the input bends and this variable responds linearly:
      // the input's mixed derivative times this variable's first derivative by it.
      for (int c = 0; c < n; ++c) own[formIx(c)] += acc[formIx(x - 1)] * g[formIx(c) + formIx(n) * formIx(l)];
    }
    // The curvature of the variable itself contributes just when both parameters reach it; with
    // one of the lists empty the product below would have no terms.
    if (m1 > 0 && m2 > 0) {
      int ph = 0;
      if (!RVEC(n * m1 * m2, ph, "SYZPA2 16")) return finish(2);
      std::span<double> h = RWS(ph, n * m1 * m2);
      int st = 0;
      SYZPO2(var, n, k1.first(formIx(m1)), g1.first(formIx(n) * formIx(m1)), k2.first(formIx(m2)),
             g2.first(formIx(n) * formIx(m2)), v, z, h, st);
      if (st != 0) return finish(derivativeStatus(st));
      // The part in which the inputs move linearly and this variable bends. h runs by coordinate,
      // then by first input, then by second: with n = 2 and m1 = 3, zero-based c = 1, i = 2, j = 1
      // is element 1 + 2 * (2 + 3 * 1) = 11.
      for (int j = 0; j < m2; ++j)
        for (int i = 0; i < m1; ++i)
          for (int c = 0; c < n; ++c)
            own[formIx(c)] += c1[formIx(i)] * c2[formIx(j)] *
                              h[formIx(c) + formIx(n) * (formIx(i) + formIx(m1) * formIx(j))];
    }
    // The first derivatives of this variable's coordinates by each parameter:
    // the chain rule over its active inputs, so that variables computed from
    // it see the parameters too.
    for (int c = 0; c < n; ++c) {
      double s1 = 0.0, s2 = 0.0;
      for (int i = 0; i < m1; ++i) s1 += c1[formIx(i)] * g1[formIx(c) + formIx(n) * formIx(i)];
      for (int j = 0; j < m2; ++j) s2 += c2[formIx(j)] * g2[formIx(c) + formIx(n) * formIx(j)];
      // Without an active input for a parameter the entry is left alone, because a sum of 0 would
      // wipe out a seed placed on this coordinate.
      if (m1 > 0) d1[formIx(z0 - 1 + c)] = s1;
      if (m2 > 0) d2[formIx(z0 - 1 + c)] = s2;
      // The term is added, so a variable listed twice in SEQ would be counted twice.
      acc[formIx(z0 - 1 + c)] += own[formIx(c)];
    }
  }
  std::copy_n(acc.begin(), nz, d.begin());
  finish(0);
}

// Fills H with the second derivatives of one variable's coordinates by pairs of its own input
// values, at the layout SYZPA2 sums: a distribution in one call of DISZP2, a function pair by pair
// through D2FPFU. G1 and G2 are the first derivatives belonging to K1 and K2 and are used for
// functions.
void SYZPO2(int var, int n, std::span<const int> k1, std::span<const double> g1, std::span<const int> k2,
            std::span<const double> g2, std::span<const double> v, std::span<const double> z,
            std::span<double> h, int& status) {
  status = 0;
  ScopedAreaMarks marks("SYZPO2 END");
  auto finish = [&](int st) { status = st; };
  const int m1 = static_cast<int>(k1.size()), m2 = static_cast<int>(k2.size());
  const std::size_t nh = formIx(n) * formIx(m1) * formIx(m2);
  if (n < 1 || h.size() < nh) return finish(1);
  std::fill_n(h.begin(), nh, 0.0);
  // An empty input list is a success, since there are no pairs to fill.
  if (nh == 0) return finish(0);
  const int kind = GTVTYP(var);
  // These kinds have no curvature by their input values, so the zero block is the answer.
  if (kind == VARKIND::CONSTANT || kind == VARKIND::TIME) return finish(0);
  if (kind == VARKIND::DISTRIBUTION) {
    VariableDistribution dd = variableDistribution(var);
    const std::span<const double> vn = variableCoordinates(v, GTVVIX(var, 1), n);
    const std::span<const double> zn = variableCoordinates(z, GTVZIX(var, 1), n);
    if (vn.empty() || zn.empty()) return finish(1);
    const int ncp = static_cast<int>(dd.cpar.size());
    int pw1 = 0, pw2 = 0;
    // The second work vector serves n values and, after them, the larger of n and the number of
    // computation parameters.
    if (!RVEC(n, pw1, "SYZPO2 2") || !RVEC(n + std::max(n, ncp), pw2, "SYZPO2 3")) return finish(2);
    int st = 0;
    DISZP2(dd.dist, n, dd.inseq, dd.inputs, dd.cpar, dd.iatr, dd.ratr, vn, zn, k1, k2, h.first(nh), st,
           RWS(pw1, n), RWS(pw2, n + std::max(n, ncp)));
    return finish(derivativeStatus(st));
  }
  if (kind == VARKIND::GENERATED) {
    MSGPUT("Fatal error: Partial second derivatives are");
    MSGADDTXT(1, "not implemented for generated distributions");
    MSGUSE(-1);
    // Status 1 makes SYZPA2 stop, where a zero block with status 0 would be summed as if the
    // distribution had no curvature.
    return finish(1);
  }
  if (kind == VARKIND::FUNCTION) {
    int pc = 0;
    if (!IVEC(n, pc, "SYZPO2 1")) return finish(2);
    std::span<int> coords = IWS(pc, n);
    std::iota(coords.begin(), coords.end(), 1);
    // Holds the two first-derivative columns of the current pair, the one by the first input in
    // the first n places and the one by the second input after it.
    std::vector<double> fin(formIx(n) * 2);
    for (int j = 0; j < m2; ++j) {
      for (int i = 0; i < m1; ++i) {
        const int p[2] = {k1[formIx(i)], k2[formIx(j)]};
        const int l1[1] = {k1[formIx(i)]};
        const int l2[1] = {k2[formIx(j)]};
        std::copy_n(g1.begin() + static_cast<std::ptrdiff_t>(formIx(n) * formIx(i)), n, fin.begin());
        std::copy_n(g2.begin() + static_cast<std::ptrdiff_t>(formIx(n) * formIx(j)), n,
                    fin.begin() + static_cast<std::ptrdiff_t>(n));
        int st = 0;
        // Writes the n values of pair (i, j) straight into their slice of h, so nothing has to be
        // rearranged afterwards.
        D2FPFU(true, ANCTX::SYSTEM, &VZVAON, &FNARIN, var, coords, p, {}, l1, l2, v, z, fin,
               h.subspan(formIx(n) * (formIx(i) + formIx(m1) * formIx(j)), formIx(n)), st);
        if (st != 0) return finish(derivativeStatus(st));
      }
    }
    return finish(0);
  }
  // A block left unset would be summed into the walk's result.
  MSGPUT("SYZPO2 called with illegal variable type: $$$$$    $$");
  MSGFLDINT(kind);
  MSGUSE(-1);
  UTWALKBK();
  finish(1);
}

// Differentiates the library's first derivatives by K1 numerically by each input value in K2, with
// a central difference at fixed V. INPUTS, CPAR and the attributes are changed in place on the way
// and put back before the next K2 value and before a failure is returned, because they belong to
// the variable and not to this call.
void DISZP2(int dist, int n, int inseq, std::span<double> inputs, std::span<double> cpar, std::span<int> iatt,
            std::span<double> ratt, std::span<const double> v, std::span<const double> z,
            std::span<const int> k1, std::span<const int> k2, std::span<double> h, int& status,
            std::span<double> work1, std::span<double> work2) {
  status = 0;
  // Z at the unmoved parameters is not needed: each moved set of parameters
  // gives its own value at V.
  static_cast<void>(z);
  constexpr double kStep = 1e-6;
  const int m1 = static_cast<int>(k1.size()), m2 = static_cast<int>(k2.size());
  const int nin = static_cast<int>(inputs.size()), ncp = static_cast<int>(cpar.size());
  ScopedRealMark marks("DIS2ZP END");
  auto finish = [&](int st) { status = st; };
  if (n < 1 || m1 < 1 || m2 < 1) return finish(0);
  // The size of Z is still required to be at least n, although its values are not read.
  if (h.size() < formIx(n) * formIx(m1) * formIx(m2) || v.size() < formIx(n) || z.size() < formIx(n))
    return finish(1);
  int pin = 0, pcp = 0, pblk = 0, pz = 0;
  if ((nin > 0 && !RVEC(nin, pin, "DISZP2 1")) || (ncp > 0 && !RVEC(ncp, pcp, "DISZP2 2")) ||
      !RVEC(n * m1, pblk, "DISZP2 3") || !RVEC(n, pz, "DISZP2 4"))
    return finish(2);
  std::span<double> savedIn = nin > 0 ? RWS(pin, nin) : std::span<double>{};
  std::span<double> savedCp = ncp > 0 ? RWS(pcp, ncp) : std::span<double>{};
  // Both copies have to be taken before the first call of moved, which overwrites the originals.
  std::copy(inputs.begin(), inputs.end(), savedIn.begin());
  std::copy(cpar.begin(), cpar.end(), savedCp.begin());
  std::span<double> block = RWS(pblk, n * m1);
  std::span<double> zm = RWS(pz, n);
  // The parameters as they were, with the attributes the library derives
  // from them (bound probabilities, cached moments) computed again.
  auto restore = [&] {
    std::copy(savedIn.begin(), savedIn.end(), inputs.begin());
    int count = ncp, ierr = 0;
    DISPAR(dist, n, inseq, inputs, count, cpar, iatt, ratt, ierr);
    // The saved values are written over what DISPAR has just computed, so the computation
    // parameters return exactly as they were, while the attributes come from the fresh DISPAR
    // call.
    std::copy(savedCp.begin(), savedCp.end(), cpar.begin());
  };
  // The first derivatives by K1 with input value T moved by STEP into OUT, at
  // the value the moved parameters give at V.
  auto moved = [&](int t, double step, std::span<double> out) {
    // The step starts from the saved value and not from the current one, so the downward move
    // lands on x - 1e-6 without a restore in between, and rounding does not build up.
    inputs[formIx(t - 1)] = savedIn[formIx(t - 1)] + step;
    int count = ncp, ierr = 0;
    DISPAR(dist, n, inseq, inputs, count, cpar, iatt, ratt, ierr);
    if (ierr > 0) return false;
    // V is held fixed, so the moved parameters give a different Z, and the derivatives have to be
    // taken at that point.
    DISVTZ(dist, n, cpar, iatt, ratt, v.first(formIx(n)), zm, ierr);
    if (ierr > 0) return false;
    DISZVP(dist, n, inseq, inputs, cpar, iatt, ratt, v.first(formIx(n)), zm, 0, work1, k1, out, ierr, work2);
    return ierr <= 0;
  };
  for (int j = 0; j < m2; ++j) {
    const int t = k2[formIx(j)];
    // An input number outside 1 to nin fails the whole call, before it can index the saved inputs.
    if (t < 1 || t > nin) {
      restore();
      return finish(1);
    }
    std::span<double> hj = h.subspan(formIx(n) * formIx(m1) * formIx(j), formIx(n) * formIx(m1));
    // The upward derivatives go straight into the result slice and the downward ones into block;
    // the second move is not tried when the first fails.
    const bool ok = moved(t, kStep, hj) && moved(t, -kStep, block);
    // Restoring comes before the test of ok, so the caller's parameters are back in place on
    // failure too.
    restore();
    if (!ok) return finish(1);
    // The factor is 1 / (2 * 1e-6) and must change together with kStep. Derivatives of 3.000002
    // and 2.999998 differ by 4e-6, which gives a second derivative of 2.
    for (std::size_t e = 0; e < hj.size(); ++e) hj[e] = (hj[e] - block[e]) * 500000.0;
  }
  finish(0);
}

}  // namespace kestra
