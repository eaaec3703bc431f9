// Multinormal probabilities of intersections of linearised events.
#include "analysis/system/first_order/multinormal.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "work_areas/error_tracer.hpp"
#include "analysis/debug/debug_output.hpp"
#include "work_areas/numeric_limits.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/system/first_order/cut_set_linearisation.hpp"
#include "analysis/system/first_order/system_linearisation_area.hpp"
#include "work_areas/linearisation_table.hpp"
#include "analysis/system/first_order/multinormal_integration.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"
#include "numerics/linear_algebra/linear_equations.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {

namespace {
namespace multinormal {

// Element (i, j), 0-based, of a column-major matrix of leading dimension ld.
double& at(std::span<double> a, int ld, int i, int j) {
  // Widening before the product keeps large matrices clear of int overflow. With ld = 4, element
  // (1, 2) lies at 2·4 + 1 = 9.
  return a[static_cast<std::size_t>(j) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(i)];
}
double at(std::span<const double> a, int ld, int i, int j) {
  return a[static_cast<std::size_t>(j) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(i)];
}

// Moves the kept events together in their order (values, diagonal and strict
// lower triangle, leading dimension ld); returns how many are kept.
int compact(int count, int ld, std::span<double> r, std::span<double> c, std::span<const int> kept) {
  // Works in place because to <= i and toCol <= j: a write never lands on an element still to be
  // read. With kept = 1, 0, 1 the third event moves to place 1, its element (2, 0) going to (1, 0)
  // and (2, 1) being passed over. The leading dimension stays ld.
  int to = 0;
  for (int i = 0; i < count; ++i) {
    if (kept[i] == 0) continue;
    c[to] = c[i];
    int toCol = 0;
    for (int j = 0; j < i; ++j) {
      if (kept[j] == 0) continue;
      at(r, ld, to, toCol) = at(r, ld, i, j);
      ++toCol;
    }
    at(r, ld, to, to) = at(r, ld, i, i);
    ++to;
  }
  return to;
}

// Whole rows and then whole columns are exchanged, so both triangles must be filled beforehand;
// YRDORD calls YSYMLT first for this reason.
void swapEvents(int count, int ld, std::span<double> r, std::span<double> c, int a, int b) {
  if (a == b) return;
  std::swap(c[a], c[b]);
  for (int k = 0; k < count; ++k) std::swap(at(r, ld, a, k), at(r, ld, b, k));
  for (int k = 0; k < count; ++k) std::swap(at(r, ld, k, a), at(r, ld, k, b));
}

// The option words and analysis options a YNORH2 run changes, put back on
// every exit (an interruption included, so that a continued analysis never
// runs with the run's settings).
class RunSettings {
 public:
  RunSettings() : words_(Yoptns()), table_(Ylintab()) {
    for (int i = 0; i < kOptions; ++i) values_[i] = GTIOPT(kNames[i]);
  }
  // The linearisation method word as the caller had it (the run leaves it).
  int linearisationMethod() const { return words_.linearisationMethod; }
  // A copy would write the saved settings back a second time, at the end of its own scope.
  RunSettings(const RunSettings&) = delete;
  RunSettings& operator=(const RunSettings&) = delete;
  ~RunSettings() {
    Yoptns() = words_;
    Ylintab() = table_;
    for (int i = 0; i < kOptions; ++i) STIOPT(kNames[i], values_[i]);
  }

 private:
  // An analysis option that the run starts to change must be added to the names and this count
  // raised; otherwise its value outlives the run. The YOPTNS and YLINTABWORDS records are saved
  // whole and need no such list.
  static constexpr int kOptions = 5;
  static constexpr const char* kNames[kOptions] = {"DEBUGP", "SYDBGP", "SORMMT", "FSINAC", "SORMAS"};
  YOPTNS words_;
  YLINTABWORDS table_;
  int values_[kOptions] = {};
};

// The conditioned events linearised together by the system linearisation
// (the component evaluators read them from the linearisation table), and the
// next problem read off its area.
void systemPass(int m, int n, std::span<const int> numbers, std::span<const int> kinds, std::span<double> r,
                std::span<double> c, int& nnext, double& lncorr, int& status) {
  // The outputs are cleared first, so a failed or interrupted linearisation returns no next
  // problem and no correction.
  int kact = 0;
  int kea = 0;
  int large = 0;
  double beta = 0.0;
  lncorr = 0.0;
  nnext = 0;
  // During a YNORH2 run the linearisation table points at the same storage as r and c. They may
  // therefore be overwritten only after this call has finished evaluating the components.
  YEQUCU(m, n, numbers, kinds, kact, kea, beta, lncorr, large, status);
  if (status == RUN_INTERRUPTED || status > 0) return;
  // A negative status is a warning, held back here because YCOVAE has a status of its own; YNORH2
  // later turns it into 50.
  const int warning = status;
  nnext = kea;
  int st = 0;
  // With no linearised event there is nothing to build; nnext = 0 then ends the loop of YNORH2.
  // YCOVAE takes n before m and c before r, the reverse of this function's order.
  if (kea > 0) YCOVAE(n, m, kea, c, r, st);
  status = st != 0 ? kSystemNoSpace : warning;
}

}  // namespace multinormal

// The default route stands behind a replaceable pointer, and YNORH2 reads it anew in each pass.
MultinormalRoutes g_multinormalRoutes{multinormal::systemPass};

}  // namespace

MultinormalRoutes& multinormalRoutes() { return g_multinormalRoutes; }

void YCOVAE(int n, int m, int nprime, std::span<double> c, std::span<double> r, int& status) {
  using multinormal::at;
  status = 0;
  ScopedIntegerMark mark("YCOVAE");
  int pl = 0;
  if (!IVEC(nprime, pl, "YCOVAE")) {
    status = 1;
    return;
  }
  std::span<int> list = IWS(pl, nprime);
  const SYSLINAREA& area = Syslinarea();
  // Two sweeps give the order: codes 1, 0, 3, 1 with nprime = 3 yield the list 0, 3, 2. Components
  // with a code below 1 are left out, and the bound on count keeps the list within its nprime
  // places.
  int count = 0;
  for (int i = 0; i < m && count < nprime; ++i) {
    if (IW(area.codes + i) == 1) list[count++] = i;
  }
  for (int i = 0; i < m && count < nprime; ++i) {
    if (IW(area.codes + i) > 1) list[count++] = i;
  }
  for (int i = 0; i < count; ++i) {
    c[i] = -RW(area.beta + list[i]);
    at(r, nprime, i, i) = 1.0;
    for (int j = 0; j < i; ++j) {
      double d = 0.0;
      for (int q = 0; q < n; ++q)
        d += RW(area.alpha + area.nv * list[i] + q) * RW(area.alpha + area.nv * list[j] + q);
      at(r, nprime, i, j) = d;
      at(r, nprime, j, i) = d;
    }
  }
}

void YDFMUL(int k, int n, std::span<double> r, std::span<double> c) {
  using multinormal::at;
  // The accessors return positions in the real work space. Each is followed by an error check, so
  // that a position from a failed call is never used for reading.
  const int betas = GPCNBL(k, 0);
  if (ERRTRC("YDFMUL")) return;
  const int normals = GPCNAL(k, 0);
  if (ERRTRC("YDFMUL")) return;
  const int nv = GTCXNV(2, 0);
  for (int i = 0; i < n; ++i) {
    c[i] = -RW(betas + i);
    at(r, n, i, i) = 1.0;
    for (int j = 0; j < i; ++j) {
      double d = 0.0;
      for (int q = 0; q < nv; ++q) d += RW(normals + nv * i + q) * RW(normals + nv * j + q);
      at(r, n, i, j) = d;
      at(r, n, j, i) = d;
    }
  }
}

void YSYMLT(int nn, int n, std::span<double> r) {
  using multinormal::at;
  for (int i = 1; i < nn; ++i) {
    for (int j = 0; j < i; ++j) at(r, n, j, i) = at(r, n, i, j);
  }
}

void YCPMAT(int k, int n, std::span<const double> a, std::span<double> r) {
  using multinormal::at;
  for (int j = 0; j < k; ++j) {
    for (int i = 0; i < k; ++i) at(r, n, i, j) = at(a, k, i, j);
  }
}

void YEQSGN(int n, int mm, std::span<double> r, std::span<double> c) {
  using multinormal::at;
  // The event Y_i = c_i is the same as -Y_i = -c_i, so Y_i = 1.2 with correlation 0.5 to another
  // event becomes -1.2 with -0.5. Two reversed equalities change their common correlation twice
  // and so keep its sign. Only the strict lower triangle is touched: row i left of the diagonal,
  // column i below it.
  for (int i = 0; i < mm; ++i) {
    if (!(c[i] > 0.0)) continue;
    c[i] = -c[i];
    for (int j = 0; j < i; ++j) at(r, n, i, j) = -at(r, n, i, j);
    for (int j = i + 1; j < n; ++j) at(r, n, j, i) = -at(r, n, j, i);
  }
}

void YCOVNR(int n, std::span<double> a, std::span<double> c, int& status) {
  using multinormal::at;
  // All roots are taken before any division, so a negative variance is reported while c and the
  // covariances are still unchanged; the diagonal elements before it already hold their roots.
  for (int i = 0; i < n; ++i) {
    const double v = at(a, n, i, i);
    if (v < 0.0) {
      status = 9000 + i + 1;
      return;
    }
    at(a, n, i, i) = std::sqrt(v);
  }
  status = 0;
  const double large = Mchcon()[MCHCON::LARGE];
  for (int i = 0; i < n; ++i) {
    const double si = at(a, n, i, i);
    if (si <= 0.0) {
      // An event without spread is decided by its value alone: c >= 0 holds with certainty, c < 0
      // cannot hold. The value goes to the matching extreme, and its correlations are cleared
      // because they would be 0/0.
      c[i] = c[i] >= 0.0 ? large : -large;
      for (int j = 0; j < i; ++j) at(a, n, i, j) = 0.0;
      at(a, n, i, i) = 0.0;
      for (int j = i + 1; j < n; ++j) at(a, n, j, i) = 0.0;
      continue;
    }
    // Variances 4 and 9, covariance 3 and values 1 and 6 give deviations 2 and 3, values 0.5 and 2
    // and the correlation 3/(2·3) = 0.5. The diagonal keeps the deviations, so a second call would
    // take them for variances.
    c[i] /= si;
    for (int j = 0; j < i; ++j) {
      const double sj = at(a, n, j, j);
      at(a, n, i, j) = sj > 0.0 ? at(a, n, i, j) / (sj * si) : 0.0;
    }
  }
  if (GTCXDB(2) >= 5) {
    MATPRT(2, "Output from *YCOVNR*: covariance form", n, n, n, a, 79);
    DBGVEC(2, "Output from *YCOVNR*: values", n, c, 1, 79);
  }
}

void YCHECO(int& nn, int n, int& mm, std::span<double> r, std::span<double> c, std::span<int> flags) {
  using multinormal::at;
  constexpr double tol = 1e-6;
  const int level = GTCXDB(2);
  if (level >= 5) {
    MATPRT(2, "Input to *YCHECO*: correlations", n, nn, nn, r, 79);
    DBGVEC(2, "Input to *YCHECO*: values", nn, c, 1, 79);
  }
  // With the equalities at values <= 0, a repeated one shows as correlation +1 and an equal value,
  // which the comparison below relies on.
  YEQSGN(n, mm, r, c);
  for (int i = 0; i < nn; ++i) flags[i] = 1;
  const auto full = [](double rho) { return 1.0 - std::abs(rho) <= tol; };
  int droppedEq = 0;
  for (int i = 1; i < mm; ++i) {
    for (int j = 0; j < i; ++j) {
      if (flags[j] == 0 || !full(at(r, n, i, j))) continue;
      const double rho = at(r, n, i, j);
      // The comparison is relative to c[j], so a zero value needs its own case to avoid the
      // division.
      const bool same = c[j] == 0.0 ? c[i] == 0.0 : std::abs(1.0 - c[i] / c[j]) <= tol;
      if (rho < 0.0 || !same) {
        nn = 0;
        return;
      }
      // One equality of a repeated pair is enough. The flag also keeps the dropped one from
      // serving as a reference for later events.
      flags[i] = 0;
      ++droppedEq;
      break;
    }
  }
  for (int i = mm; i < nn; ++i) {
    for (int j = 0; j < mm; ++j) {
      if (flags[j] == 0 || !full(at(r, n, i, j))) continue;
      const double rho = at(r, n, i, j);
      // At rho = 1 the event demands c_j <= c_i, at rho = -1 it demands -c_j <= c_i. For the
      // equality value -1, c_i = -0.5 holds at rho = 1 and the event is dropped, but c_i = 0.5
      // fails at rho = -1, since 1 is needed, and the intersection is empty.
      const bool holds = rho > 0.0 ? c[i] >= c[j] : c[i] >= -c[j];
      if (!holds) {
        nn = 0;
        return;
      }
      flags[i] = 0;
      break;
    }
  }
  const int kept = multinormal::compact(nn, n, r, c, flags);
  if (kept < nn) {
    // YNORE ends its conditioning when mm reaches 0, so dropped equalities must leave this count
    // as well as nn.
    mm -= droppedEq;
    nn = kept;
  }
  if (nn > 1) YSYMLT(nn, n, r);
  if (level >= 5) {
    MATPRT(2, "Output from *YCHECO*: correlations", n, nn, nn, r, 79);
    DBGVEC(2, "Output from *YCHECO*: values", nn, c, 1, 79);
  }
}

void YMODIE(int nn, int n, std::span<const double> r, std::span<const double> c, int ld,
            std::span<double> covd, std::span<double> cvd) {
  using multinormal::at;
  // Regression on the first event, for a form of unit variances: with rho = 0.6 and values -1 and
  // 0.5, the second event gets the value 0.5 + 0.6 = 1.1 and the variance 1 - 0.36 = 0.64. Event k
  // moves to place k - 1. Rounding could push the variance of a nearly parallel event below 0,
  // which YCOVNR would reject, hence the clamp.
  for (int k = 1; k < nn; ++k) {
    const double rk1 = at(r, n, k, 0);
    cvd[k - 1] = c[k] - rk1 * c[0];
    at(covd, ld, k - 1, k - 1) = std::max(0.0, 1.0 - rk1 * rk1);
    for (int l = k + 1; l < nn; ++l) {
      const double v = at(r, n, l, k) - at(r, n, l, 0) * rk1;
      at(covd, ld, l - 1, k - 1) = v;
      at(covd, ld, k - 1, l - 1) = v;
    }
  }
  if (GTCXDB(2) >= 5) {
    MATPRT(2, "Output from *YMODIE*: conditional covariances", ld, nn - 1, nn - 1, covd, 79);
    DBGVEC(2, "Output from *YMODIE*: conditional values", nn - 1, cvd, 1, 79);
  }
}

void YCOVLC(int m, int n, std::span<double> c, std::span<double> r, int& status) {
  using multinormal::at;
  // The table words of an enclosing run of calculation method 12 would
  // otherwise point into this pass's released work space afterwards.
  const COMPONENTTABLE saved = Componenttable();
  // In a YNORH2 run c and r are the arrays behind the table that the evaluators read, so they are
  // filled only after this call. Warnings, negative in status, still give a next problem.
  YLCMPS(m, n, status);
  if (status <= 0) {
    const COMPONENTTABLE& t = Componenttable();
    for (int i = 0; i < m; ++i) {
      c[static_cast<std::size_t>(i)] = -RW(t.beta + i);
      const std::span<const double> ai = RWS(t.alpha + i * n, n);
      at(r, m, i, i) = 1.0;
      for (int j = 0; j < i; ++j) {
        const std::span<const double> aj = RWS(t.alpha + j * n, n);
        double dot = 0.0;
        for (int q = 0; q < n; ++q) dot += ai[static_cast<std::size_t>(q)] * aj[static_cast<std::size_t>(q)];
        at(r, m, i, j) = dot;
        at(r, m, j, i) = dot;
      }
    }
  }
  Componenttable() = saved;
}

namespace {

// Exactly parallel events would make the conditional spreads vanish; the
// shrink keeps every block positive definite.
void shrinkCorrelations(int n, std::span<double> r) {
  using multinormal::at;
  for (int j = 1; j < n; ++j) {
    for (int i = 0; i < j; ++i) {
      // The upper triangle is the source and the lower its copy, so whatever the caller left below
      // the diagonal is lost. A correlation of 1 becomes about 1 - 1e-12, leaving a conditional
      // variance of about 2e-12 instead of 0.
      at(r, n, i, j) /= 1.000000000001;
      at(r, n, j, i) = at(r, n, i, j);
    }
  }
}

}  // namespace

bool YNOREG(int n, std::span<double> r, std::span<double> c, double& lnp, std::span<double> gradient,
            std::span<double> correlations, int& info) {
  info = 0;
  lnp = 0.0;
  // The successive conditioning carries no derivatives, so this branch returns false and leaves
  // gradient and correlations unset.
  if (GTIOPT("MULPRB") == 1) {
    YNORE(n, 0, r, c, lnp, info);
    return false;
  }
  // YNORE is bypassed on this path, so its preparation of the correlations has to be repeated
  // here.
  shrinkCorrelations(n, r);
  int st = 0;
  const bool carried = multinormalIntegralWithGradient(n, r, c, lnp, gradient, correlations, st);
  if (st == RUN_INTERRUPTED) {
    info = 11;
  } else if (st != 0) {
    debugLine("     ERROR IN *YNORH2* CALLED BY *YNORE*: INFO=" + fortranI(st, 5));
    debugLine("  (NON FATAL FOR INFO < 1111)");
    info = st >= kSystemNoSpace ? 6441 : 0;
  }
  return carried && info == 0;
}

void YNORE(int n, int m, std::span<double> r, std::span<double> c, double& lnp, int& info) {
  using multinormal::at;
  info = 0;
  ScopedAreaMarks marks("YNORE");
  shrinkCorrelations(n, r);
  lnp = 0.0;
  // The joint density carries the factor 1/sqrt(det) of the equalities' correlations. For a single
  // equality the determinant is 1 and its logarithm 0, so the step is skipped.
  if (m >= 2) {
    int pa = 0;
    int pz = 0;
    if (!RVEC(m * m, pa, "YNORE") || !RVEC(m, pz, "YNORE")) {
      info = 6401;
      return;
    }
    // The factorisation overwrites its matrix, and r is still needed for the conditioning, so a
    // packed m by m copy is used.
    std::span<double> block = RWS(pa, m * m);
    for (int j = 0; j < m; ++j) {
      for (int i = 0; i < m; ++i) block[static_cast<std::size_t>(j) * m + i] = at(r, n, i, j);
    }
    double rcond = 0.0;
    int cholInfo = 0;
    SVCHOLCO(block, m, m, rcond, RWS(pz, m), cholInfo);
    double det[2] = {0.0, 0.0};
    SVCHOLDI(block, m, m, std::span<double, 2>(det), 10);
    // The determinant comes as det[0]·10^det[1], which cannot overflow. Two equalities with
    // correlation 0.6 have the determinant 0.64 and contribute -0.5·ln 0.64 = 0.223.
    lnp = -0.5 * (std::log(det[0]) + math::kLn10 * det[1]);
  }
  int pf = 0;
  int pw1 = 0;
  int pw2 = 0;
  if (!IVEC(n, pf, "YNORE") || !RVEC(n * n, pw1, "YNORE") || !RVEC(n, pw2, "YNORE")) {
    info = kSystemNoSpace;
    return;
  }
  std::span<int> flags = IWS(pf, n);
  std::span<double> w1 = RWS(pw1, n * n);
  std::span<double> w2 = RWS(pw2, n);
  int st = 0;
  YCOVNR(n, r, c, st);
  int nn = n;
  if (m == 0) {
    std::copy(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(n) * n, w1.begin());
    std::copy(c.begin(), c.begin() + n, w2.begin());
  } else {
    const int selector = Yoptns().normalLogSelector;
    int mm = m;
    // Each pass takes the first equality's term at its standardised value, conditions the others
    // on it and standardises them again. The spreads divided out on the way are already in lnp
    // through the determinant.
    for (int pass = 1; pass <= m; ++pass) {
      YCHECO(nn, n, mm, r, c, flags);
      if (nn == 0) {
        // This replaces the sum so far, because an empty intersection makes the terms already
        // added meaningless.
        lnp = Mchcon()[MCHCON::LN_SMALL];
        info = 1;
        return;
      }
      lnp += YLNQPD(c[0], selector);
      if (Yoptns().debugLevel >= 5) {
        debugLine("     *YNORE* PASS " + fortranI(pass, 4));
        debugLine("     *YNORE* LNP  " + fortranD(lnp, 22, 15));
      }
      if (nn == 1) return;
      YMODIE(nn, n, r, c, nn - 1, w1, w2);
      --nn;
      --mm;
      // Leaves before the copy back into r: w1 and w2 then hold the remaining inequalities with
      // leading dimension nn, the form the integration below takes.
      if (mm == 0) break;
      YCOVNR(nn, w1, w2, st);
      // w1 is packed with leading dimension nn, whereas r keeps n through all passes, so the block
      // has to be spread out again.
      YCPMAT(nn, n, w1, r);
      std::copy(w2.begin(), w2.begin() + nn, c.begin());
    }
  }
  double l = 0.0;
  // The successive conditioning approximates the probability by linearised
  // conditional events; the integration is exact to its tolerance. Only the
  // setting "Crude" of the multinormal method asks for the former.
  if (GTIOPT("MULPRB") == 1) {
    YNORH2(nn, w1, w2, l, st);
  } else {
    multinormalIntegral(nn, w1, w2, l, st);
  }
  if (st == RUN_INTERRUPTED) {
    // The space stays taken: the caller's release takes it back.
    marks.keep();
    info = 11;
    return;
  }
  if (st != 0) {
    debugLine("     ERROR IN *YNORH2* CALLED BY *YNORE*: INFO=" + fortranI(st, 5));
    debugLine("  (NON FATAL FOR INFO < 1111)");
    // Below the work space status the failure only leaves its debug lines, and the value returned
    // in l is still added to lnp.
    info = st >= kSystemNoSpace ? 6441 : 0;
  }
  lnp += l;
}

void YRDORD(int& count, int width, std::span<double> r, std::span<double> c, std::span<int> flags) {
  using multinormal::at;
  const int n = count;
  for (int i = 0; i < n; ++i) flags[i] = 1;
  const double floor = -Mchcon()[MCHCON::SQRT_LARGE];
  const auto impossible = [&] {
    // One event at the limit stands for the empty intersection, so YNORH2 adds its logarithm and
    // stops without a special case.
    c[0] = floor;
    count = 1;
  };
  if (n >= 1 && *std::min_element(c.begin(), c.begin() + n) <= floor) {
    impossible();
    return;
  }
  const double cutoff = Mchcon()[MCHCON::NORMAL_CUTOFF];
  bool dropped = false;
  for (int j = 0; j < n; ++j) {
    // A value above the cutoff makes the event practically certain; it contributes ln 1 = 0. When
    // every event goes this way, count becomes 0 and the caller's sum stays as it is.
    if (c[j] > cutoff) {
      flags[j] = 0;
      dropped = true;
      continue;
    }
    for (int k = 0; k < j && flags[j] != 0; ++k) {
      if (flags[k] == 0) continue;
      const double rho = at(r, width, j, k);
      // Only correlations of exactly 1 in size count as repetitions here; nearly parallel events
      // remain two events.
      if (1.0 - std::abs(rho) > 0.0) continue;
      if (rho > 0.0) {
        // Of two events on the same variable the smaller value implies the larger. At equal values
        // the later event goes, so exactly one remains.
        flags[c[k] > c[j] ? k : j] = 0;
        // For Y_j = -Y_k the pair means -c_j <= Y_k <= c_k. Values c_k = 1 and c_j = -2 would need
        // 2 <= Y_k <= 1, which is impossible; c_k = 1 and c_j = 0.5 leave the interval from -0.5
        // to 1, and both events stay.
        dropped = true;
      } else if (c[k] <= -c[j]) {
        impossible();
        return;
      }
    }
  }
  if (dropped) count = multinormal::compact(n, width, r, c, flags);
  if (count < 2) return;
  YSYMLT(count, width, r);
  const auto smallestFrom = [&](int from) {
    int best = from;
    for (int i = from + 1; i < count; ++i) {
      if (c[i] < c[best]) best = i;
    }
    return best;
  };
  multinormal::swapEvents(count, width, r, c, 0, smallestFrom(0));
  if (count >= 3) multinormal::swapEvents(count, width, r, c, 1, smallestFrom(1));
}

void YUTRAN(int n, int width, std::span<double> r, std::span<int> lvec, int& ndim, int& status) {
  using multinormal::at;
  status = 0;
  const NUMLIM& lim = Mchcon();
  const double eps10 = lim[MCHCON::EPS_10];
  const double eps16 = lim[MCHCON::EPS_1_6];
  const double eps13 = lim[MCHCON::EPS_1_3];
  // a_i occupies rows 0 .. i of column i; the correlations stay below the diagonal.
  const auto a = [&](int i, int k) -> double& { return at(r, width, k, i); };
  a(0, 0) = 1.0;
  lvec[0] = 1;
  int running = 1;
  for (int i = 1; i < n; ++i) {
    // The vector goes into column i from the diagonal upwards, so the correlations in row i, still
    // to be read, survive. The original diagonal is lost.
    for (int k = 0; k <= i; ++k) a(i, k) = 0.0;
    a(i, 0) = at(r, width, i, 0);
    // g counts the coordinates of vector i fixed so far; the first is its correlation with event
    // 1, whose vector is the first axis.
    int g = 1;
    for (int j = 1; j < i; ++j) {
      const int v = lvec[j];
      const double rho = at(r, width, i, j);
      double s = 0.0;
      // An earlier vector reaching a new coordinate v fixes that coordinate of vector i. With
      // correlations 0.6 (1, 2), 0.5 (1, 3) and 0.7 (2, 3), the second vector is (0.6, 0.8) and
      // the third starts 0.5, (0.7 - 0.3)/0.8 = 0.5. The divisor is non-zero because v is the last
      // non-zero coordinate of vector j.
      if (v > g) {
        for (int k = 0; k + 1 < v; ++k) s += a(i, k) * a(j, k);
        double x = (rho - s) / a(j, v - 1);
        if (std::abs(x) <= eps10) x = 0.0;
        a(i, v - 1) = x;
        g = v;
      } else {
        for (int k = 0; k < v; ++k) s += a(i, k) * a(j, k);
        // Vector j adds no coordinate of its own, so its product with vector i is already settled
        // and can only be checked against the correlation.
        if (std::abs(s - rho) > eps16) status = 9500;
      }
    }
    double s = 0.0;
    for (int k = 0; k < g; ++k) s += a(i, k) * a(i, k);
    if (s >= 1.0 + eps13) status = 9500;
    // What is missing to unit length opens a new axis, in the example sqrt(1 - 0.5) = 0.707. A
    // vector already of full length lies in the span of the earlier axes and opens none, so
    // dependent events do not raise the dimension.
    if (std::min(s, 1.0) < 1.0) {
      ++running;
      a(i, running - 1) = std::sqrt(1.0 - s);
    }
    int last = 1;
    for (int k = 0; k <= i; ++k) {
      if (a(i, k) != 0.0) last = k + 1;
    }
    lvec[i] = last;
  }
  ndim = lvec[n - 1];
  if (GTCXDB(2) >= 3) {
    debugLine("     OUTPUT FROM *YUTRAN*: NDIM=" + fortranI(ndim, 4) + " STATUS=" + fortranI(status, 5));
    MATPRT(2, "Output from *YUTRAN*: unit vectors", width, n, n, r, 79);
  }
}

void YNORH2(int n, std::span<const double> r, std::span<const double> c, double& lnp, int& status) {
  using multinormal::at;
  // A single event (and the first factor of every pass) uses the accurate
  // distribution function, so that a one-component probability is PHI(-beta)
  // to full precision at every beta.
  constexpr int accurate = 2;
  if (n == 1) {
    lnp = YLNPHI(c[0] / std::sqrt(r[0]), accurate);
    status = 0;
    return;
  }
  multinormal::RunSettings saved;
  YOPTNS& w = Yoptns();
  // The second-order corrections for the linearisation table refuse any other value of this word,
  // with status 7020 or 7030.
  w.componentSource = 0;
  w.sormVariant = 2;
  STIOPT("SORMMT", 2);
  w.inactiveOption = 1;
  STIOPT("FSINAC", 2);
  w.sormAsymptotic = 1;
  STIOPT("SORMAS", 2);
  w.calculationFlag = 1;
  w.normalLogSelector = accurate;
  lnp = 0.0;
  status = 0;
  if (n <= 0) {
    status = 4000;
    return;
  }
  ScopedAreaMarks entry("YNORH2");
  int pt = 0;
  int pc = 0;
  int pk = 0;
  int pe = 0;
  if (!RVEC(n * n, pt, "YNORH2") || !RVEC(n, pc, "YNORH2") || !IVEC(n, pk, "YNORH2") ||
      !IVEC(n, pe, "YNORH2")) {
    status = kSystemNoSpace;
    return;
  }
  std::span<double> table = RWS(pt, n * n);
  std::span<double> values = RWS(pc, n);
  std::span<int> flags = IWS(pk, n);
  std::span<int> numbers = IWS(pe, n);
  // The inputs are const and every pass rewrites the problem in place, so the run works on its own
  // copy; the lower triangle is enough for YCOVNR.
  for (int j = 0; j < n; ++j) {
    for (int i = j; i < n; ++i) at(table, n, i, j) = at(r, n, i, j);
    values[j] = c[j];
  }
  int st = 0;
  YCOVNR(n, table, values, st);
  if (st != 0) {
    status = 4100 + st % 100;
    // The remainder recovers the event number: 9003 from YCOVNR becomes 4103.
    return;
  }
  w.debugLevel = 0;
  STIOPT("DEBUGP", 0);
  STIOPT("SYDBGP", 0);
  YLINTABWORDS& tab = Ylintab();
  // The evaluators find the events through these positions. Table and values keep their place for
  // the whole run, so the positions are set once, while width and offset change from pass to pass.
  tab.coefficients = pt;
  tab.constants = pc;
  // width is the leading dimension with which the table was last written, count the number of
  // events in it. YRDORD lowers count alone, so the two can differ within a pass.
  int width = n;
  int count = n;
  tab.width = width;
  // Each pass gives back what it took before the next pass starts.
  ScopedAreaMarks pass("YNORH2");
  bool warned = false;
  while (true) {
    YRDORD(count, width, table, values, flags);
    if (count == 0) break;
    const double first = YLNPHI(values[0], accurate);
    tab.offset = first;
    lnp += first;
    if (count == 1) break;
    int ndim = 0;
    YUTRAN(count, width, table, flags, ndim, st);
    if (st == 9500) {
      MSGPUT("Warning: System linearisation yields a");
      MSGADDTXT(1, "correlation matrix which is not positive");
      MSGADDTXT(1, "semidefinite. Stricter optimisation");
      MSGADDTXT(1, "tolerances may remove this problem.");
      MSGADDTXT(1, "Calculation proceeds with approximated");
      MSGADDTXT(1, "correlation matrix.");
      MSGUSE(2);
    }
    const int m = count - 1;
    for (int i = 0; i < n; ++i) {
      // Event 1 is the condition, so the components handed on are events 2 to count. The flags,
      // used until now for the kept events and the last coordinates, become the type codes, all 1.
      numbers[i] = i < m ? i + 2 : 0;
      flags[i] = 1;
    }
    tab.width = width;
    if (saved.linearisationMethod() == 0) {
      // Each conditioned event linearised by itself, no log correction.
      YCOVLC(m, count, values, table, st);
      if (st == RUN_INTERRUPTED) {
        // The space stays taken: the caller's release takes it back.
        entry.keep();
        pass.keep();
        status = 11;
        return;
      }
      if (st != 0) {
        status = 4300 + st % 100;
        return;
      }
      // The next problem lies in storage taken before this mark and survives the release. Its rows
      // were written with leading dimension m and unit diagonal, so it goes back to the top
      // without YCOVNR.
      pass.release();
      width = count = m;
      continue;
    }
    const ConditionedPass route = multinormalRoutes().pass;
    int next = 0;
    double correction = 0.0;
    // Preset to the failure status, so that an unset route ends the run instead of passing for a
    // success.
    st = 4700;
    if (route != nullptr) route(m, count, numbers, flags, table, values, next, correction, st);
    if (st == RUN_INTERRUPTED) {
      entry.keep();
      pass.keep();
      status = 11;
      return;
    }
    // One event is used up per pass, so at most count - 1 can follow. A larger number would not
    // fit the table and could keep the loop from ending.
    if (st > 0 || next < 0 || next >= count) {
      status = 4700;
      return;
    }
    if (st < 0) warned = true;
    lnp += correction;
    pass.release();
    width = count = next;
    if (count == 0) break;
    YCOVNR(count, table, values, st);
    if (st != 0) {
      status = 4300 + st % 100;
      return;
    }
  }
  status = warned ? 50 : 0;
}

}  // namespace kestra
