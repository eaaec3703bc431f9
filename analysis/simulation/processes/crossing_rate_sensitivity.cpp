// Sensitivities of the crossing rate of one cut set of the system context (a parallel system of
// linearised constraints).
#include "analysis/simulation/processes/crossing_rate_sensitivity.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/setup/events/cut_set_setup.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "work_areas/error_tracer.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "analysis/simulation/processes/parallel_crossing_rate.hpp"
#include "analysis/system/sensitivity/constraint_derivatives.hpp"
#include "analysis/system/first_order/cut_set_store.hpp"
#include "analysis/system/sensitivity/design_point_sensitivity.hpp"
#include "analysis/system/first_order/intersection_linearisation.hpp"
#include "analysis/form/results/single_event_sensitivity.hpp"
#include "analysis/evaluation/time_derivative_values.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/system/sensitivity/cut_set_parameter_sensitivity.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

constexpr int kCrContext = 2;
// Every random variable of a walk takes its Z from V.
constexpr int kCrFromV[1] = {1};

std::size_t crAt(int i) { return static_cast<std::size_t>(i); }

void crDebug(std::string text) { DBGLIN(text); }

int crDebugLevel() { return GTCXDB(kCrContext); }

// N doubles (or integers) of the work areas, zeroed, as a span of N; false
// when the area cannot hold them.
bool crReals(int n, std::span<double>& out, std::string_view label) {
  int p = 0;
  if (!RVEC(std::max(n, 1), p, label)) return false;
  out = RWS(p, std::max(n, 1)).subspan(0, crAt(std::max(n, 0)));
  std::ranges::fill(out, 0.0);
  return true;
}
bool crIntegers(int n, std::span<int>& out, std::string_view label) {
  int p = 0;
  if (!IVEC(std::max(n, 1), p, label)) return false;
  out = IWS(p, std::max(n, 1)).subspan(0, crAt(std::max(n, 0)));
  std::ranges::fill(out, 0);
  return true;
}

// Column I (0-based) of a block of columns of N values.
template <class T>
std::span<T> crColumn(std::span<T> block, int i, int n) {
  return block.subspan(crAt(i) * crAt(n), crAt(n));
}

// The first-order changes of a cut set's linearisation for one perturbation.
struct CrChanges {
  std::span<double> dg, dgrad, du, dbeta, dalpha, dlambda, dnorm;
};

bool crTakeChanges(ScopedRealMark& work, int kact, int nu, CrChanges& c) {
  c = CrChanges{work.take(kact),      work.take(nu * kact), work.take(nu * kact), work.take(kact),
                work.take(nu * kact), work.take(kact),      work.take(kact)};
  return work.ok();
}

// The design-point sensitivity of every linearisation point in increasing
// order (a constraint active since an earlier point enters with the changes
// computed there), once DERIVATIVES has put the perturbation's derivatives
// of the constraints first active at point J into C.DG and C.DGRAD.
template <class Derivatives>
void crPointChanges(const XfsCutSet& cs, CrChanges& c, int& status, Derivatives derivatives) {
  status = 0;
  const int nu = cs.nu;
  const std::span<const double> hessians =
      cs.method == kSensitivityWithoutHessians ? std::span<const double>{} : cs.d2gu;
  for (int j = 0; j < cs.nlin; ++j) {
    derivatives(j, status);
    if (status > 0) return;
    XFSDUA(cs.kcut, cs.kact, cs.activeCounts[crAt(j)], cs.flags.subspan(crAt(j * cs.kcut), crAt(cs.kcut)),
           cs.linindex, nu, cs.dgdu, hessians, c.dg, c.dgrad, cs.dgnm, cs.alpha,
           cs.lagr.subspan(crAt(j * cs.kact), crAt(cs.kact)), cs.points.subspan(crAt(j * nu), crAt(nu)), c.du,
           c.dbeta, c.dalpha, c.dlambda, status);
    if (status > 0) return;
  }
}

// The perturbed indices and unit normals: beta + t·dbeta, alpha + t·dalpha
// with each column brought back to unit length.
void crMoved(const XfsCutSet& cs, const CrChanges& c, double t, std::span<double> beta,
             std::span<double> alpha) {
  const int nu = cs.nu;
  for (int i = 0; i < cs.kact; ++i) {
    beta[crAt(i)] = cs.beta[crAt(i)] + t * c.dbeta[crAt(i)];
    double length = 0.0;
    for (int q = 0; q < nu; ++q) {
      const std::size_t e = crAt(i * nu + q);
      alpha[e] = cs.alpha[e] + t * c.dalpha[e];
      length += alpha[e] * alpha[e];
    }
    length = std::sqrt(length);
    for (int q = 0; q < nu; ++q) alpha[crAt(i * nu + q)] /= length;
  }
}

// Issues the message of a zero gradient norm.
void crZeroNormMessage() {
  MSGPUT("Norm of gradient is zero in sensitivity");
  MSGADDTXT(0, "/importance calculation. Possible reason:");
  MSGADDTXT(1, "too small differentiation increment.");
  MSGUSE(-1);
}

}  // namespace

void PSMSNS(int k, int method, bool important, int npar, std::span<const int> params, int kcut,
            std::span<const int> components, std::span<const int> types, std::span<const int> linidx,
            std::span<double> importance, std::span<double> sens, int& status) {
  status = 0;
  const int nu = GTCXNV(kCrContext, 0);
  const int nz = GTCXNZ(kCrContext, 0);
  const int level = crDebugLevel();
  if (important) std::fill_n(importance.begin(), crAt(nu), 0.0);
  if (npar > 0) std::fill_n(sens.begin(), crAt(npar), 0.0);
  if (npar < 1 && !important) return;
  {
    const ScopedAreaMarks marks("PSMSNS END");
    const int kact = GTKEAC(k);
    if (level >= 5) {
      crDebug("START OF *PSMSNS");
      crDebug("LPARSN" + fortranI(npar >= 1 ? 1 : 0, 6));
      crDebug("KCUT  " + fortranI(kcut, 6));
      crDebug("KACT" + fortranI(kact, 6));
      crDebug("NU    " + fortranI(nu, 6));
      crDebug("NZ    " + fortranI(nz, 6));
      crDebug("NPAR   " + fortranI(npar, 6));
      std::string line = " ICMPNO:";
      for (int c = 0; c < kcut; ++c) line += fortranI(components[crAt(c)], 6);
      crDebug(line);
    }
    const int nlin = GTCTNL(k);
    if (ERRTRC("PSMSNS 1")) status = 1;
    XfsWork work;
    std::span<int> columns;
    if (status == 0 &&
        (!crReals(nu * kact, work.linPoints, "PSMSNS 1") ||
         !crIntegers(nlin, work.activeCounts, "PSMSNS 2") ||
         !crIntegers(kcut * nlin, work.flags, "PSMSNS 3") ||
         !crReals(nu * nlin, work.designPoints, "PSMSNS 4") || !crIntegers(nlin, columns, "PSMSNS 5"))) {
      status = 2;
    }
    if (status == 0) {
      XFSINI(k, kcut, kact, nu, nlin, work.activeCounts, work.flags, work.designPoints, work.linPoints,
             status, columns);
    }
    std::span<double> formNorms, formIndices, formVectors;
    if (status == 0 &&
        (!crReals(nu * nlin, work.designCopy, "PSMSNS 6") || !crReals(kact, work.gval, "PSMSNS 7") ||
         !crReals(nu * kact, work.dgdu, "PSMSNS 8") || !crReals(nu * nu * kact, work.d2gu, "PSMSNS 9") ||
         !crReals(nu * kact, work.guic, "PSMSNS 10") || !crReals(kact * nlin, work.lagr, "PSMSNS 11") ||
         !crReals(kact, work.dgnm, "PSMSNS 12") || !crReals(kact, work.mscf, "PSMSNS 13") ||
         !crReals(nz * nlin, work.zpnt, "PSMSNS 14") || !crReals(nu * kact, work.alpha, "PSMSNS 15") ||
         !crReals(kact, work.beta, "PSMSNS 16") || !crReals(kact, formNorms, "PSMSNS 17") ||
         !crReals(kact, formIndices, "PSMSNS 18") || !crReals(nu * kact, formVectors, "PSMSNS 19"))) {
      status = 2;
    }
    if (status == 0) {
      PSMSNX(k, method, important, npar, params, kcut, kact, components, types, linidx, nlin, nu, nz, work,
             formNorms, formIndices, formVectors, importance, sens, status);
    }
  }
  if (level >= 5) {
    crDebug(" ");
    crDebug(" EXITING *PSMSNS* WITH INFO= " + fortranI(status, 3));
  }
}

void PSMSNX(int k, int method, bool important, int npar, std::span<const int> params, int kcut, int kact,
            std::span<const int> components, std::span<const int> types, std::span<const int> linidx,
            int nlin, int nu, int nz, const XfsWork& work, std::span<double> formNorms,
            std::span<double> formIndices, std::span<double> formVectors, std::span<double> importance,
            std::span<double> sens, int& status) {
  status = 0;
  const int level = crDebugLevel();
  if (level >= 5) crDebug("START OF *PSMSNX*");
  XFSBAS(method, k, kcut, kact, components, types, linidx, nlin, work.flags, nu, nz, work.designPoints,
         work.designCopy, work.zpnt, work.gval, work.dgdu, work.guic, work.dgnm, work.mscf, work.d2gu,
         work.lagr, status);
  if (status > 0) return;
  if (!XfsNormals(kact, nu, work, 5)) {
    crZeroNormMessage();
    status = 1;
    return;
  }
  double rate = 0.0;
  PSMCRC(k, kact, nu, rate, formNorms, formIndices, formVectors, status);
  if (status > 0) return;
  const XfsCutSet cs = XfsView(method, kcut, kact, GTEQUA(k), nlin, nu, nz, components, types, linidx, work);
  const PsmRateForms base{k, rate, formNorms, formIndices, formVectors};
  if (important) PSMIMP(cs, base, importance, status);
  if (status == 0 && npar > 0) PSMPAR(cs, base, npar, params, sens, status);
  if (level >= 5) crDebug("Exiting from *PSMSNX*  INFO =" + fortranI(status, 6));
}

void PSMCRC(int k, int kact, int nu, double& rate, std::span<double> norms, std::span<double> indices,
            std::span<double> vectors, int& status) {
  status = 0;
  int length = 0;
  if (CRKEYGT("STRD", k, length) == 1) {
    auto copy = [&](std::string_view key, std::span<double> out) {
      int n = 0;
      const int p = CRKEYGT(key, k, n);
      n = std::min(n, static_cast<int>(out.size()));
      if (p > 0 && n > 0) std::ranges::copy(RWS(p, n), out.begin());
    };
    copy("DGNM", norms.subspan(0, crAt(kact)));
    copy("BETA", indices.subspan(0, crAt(kact)));
    copy("ALPH", vectors.subspan(0, crAt(kact * nu)));
    double stored = 0.0;
    copy("RATE", std::span<double>(&stored, 1));
    rate = stored;
    return;
  }
  // The cut set's linearisation: block A of each word belongs to
  // linearisation index A.
  const std::span<const double> points = RWS(GPCNUL(k, 0), kact * nu);
  const std::span<const double> d = RWS(GPCNGN(k, 0), kact);
  const std::span<const double> beta = RWS(GPCNBL(k, 0), kact);
  const std::span<const double> alpha = RWS(GPCNAL(k, 0), kact * nu);
  CDTLNA(k, kact, nu, points, norms, indices, vectors, status);
  if (status > 0) return;
  PSMCRA(kact, nu, d, beta, alpha, norms, indices, vectors, rate, status);
  if (status > 0) return;
  STCTST("DGNM", k, norms, kact);
  STCTST("BETA", k, indices, kact);
  STCTST("ALPH", k, vectors, kact * nu);
  STCTST("RATE", k, std::span<const double>(&rate, 1), 1);
  STCTST("STRD", k, {}, 1);
}

void PSMPAR(const XfsCutSet& cs, const PsmRateForms& base, int npar, std::span<const int> params,
            std::span<double> sens, int& status) {
  status = 0;
  const int level = crDebugLevel();
  if (level >= 5) crDebug("START OF *PSMPAR*");
  const double h = GTCXIN(kCrContext, "UINC1");
  const bool central = GTIOPT("XFS2DI") == 1;
  for (int i = 0; i < npar; ++i) {
    int count = 0;
    int p = 0;
    SensitivityPairs(kCrContext, params[crAt(i)], count, p);
    if (count < 1) continue;
    // Every pair of the parameter moves with it, in the constraints and in
    // the time derivatives alike.
    const std::span<const int> pairs = IWS(p, 2 * count);
    double value = 0.0;
    double delta = 0.0;
    GTPINC(VZVAON, pairs[0], pairs[1], value, delta, status);
    if (status > 0) break;
    double plus = 0.0;
    PSMDCP(cs, base, count, pairs, h, delta, plus, status);
    if (status > 0) break;
    if (!central) {
      sens[crAt(i)] = plus / delta;
      continue;
    }
    double minus = 0.0;
    PSMDCP(cs, base, count, pairs, h, -delta, minus, status);
    if (status > 0) break;
    sens[crAt(i)] = (plus - minus) / (2.0 * delta);
  }
  if (level >= 5) crDebug(" EXITING *PSMPAR* WITH INFO= " + fortranI(status, 3));
}

void PSMIMP(const XfsCutSet& cs, const PsmRateForms& base, std::span<double> importance, int& status) {
  status = 0;
  const double h = GTCXIN(kCrContext, "UINC1");
  // The reverse of the parameters' schemes.
  const bool forward = GTIOPT("XFS2DI") == 1;
  for (int q = 1; q <= cs.nu; ++q) {
    double plus = 0.0;
    PSMDCM(cs, base, q, h, plus, status);
    if (status > 0) return;
    if (forward) {
      importance[crAt(q - 1)] = -plus / h;
      continue;
    }
    double minus = 0.0;
    PSMDCM(cs, base, q, -h, minus, status);
    if (status > 0) return;
    importance[crAt(q - 1)] = -(plus - minus) / (2.0 * h);
  }
  if (crDebugLevel() >= 5) DBGVEC(1, "Alpha-Mu:", cs.nu, importance, 1, 79);
}

void PSMDCP(const XfsCutSet& cs, const PsmRateForms& base, int n, std::span<const int> pairs, double h,
            double delta, double& change, int& status) {
  status = 0;
  change = 0.0;
  const int level = crDebugLevel();
  if (level >= 5) crDebug("START OF *PSMDCP*");
  const int nu = cs.nu;
  const int kact = cs.kact;
  {
    ScopedRealMark work("PSMDCP");
    CrChanges c;
    const std::span<double> norms = work.take(kact);
    const std::span<double> beta = work.take(kact);
    const std::span<double> alpha = work.take(nu * kact);
    const std::span<double> points = work.take(nu * kact);
    const std::span<double> formNorms = work.take(kact);
    const std::span<double> formIndices = work.take(kact);
    const std::span<double> formVectors = work.take(nu * kact);
    if (!crTakeChanges(work, kact, nu, c)) {
      status = 2;
      return;
    }
    // The gradients' changes are asked for under both methods: a parameter
    // that scales a variable stretches the gradients, and the rate goes with
    // the ratio of the time derivative's norm to the gradient's.
    crPointChanges(cs, c, status, [&](int j, int& st) {
      DCDP(1, cs.kcut, kact, n, pairs, nu, cs.nz, cs.flags.subspan(crAt(j * cs.kcut), crAt(cs.kcut)),
           cs.components, cs.types, cs.linindex, cs.pointCopy.subspan(crAt(j * nu), crAt(nu)),
           cs.zpnt.subspan(crAt(j * cs.nz), crAt(cs.nz)), cs.gval, cs.guic, h, delta, c.dg, c.dgrad, st);
    });
    if (status > 0) return;
    // The change of every constraint's gradient norm, each at its own
    // design-point change.
    const std::span<const double> hessians =
        cs.method == kSensitivityWithoutHessians ? std::span<const double>{} : cs.d2gu;
    for (int i = 0; i < kact; ++i) {
      const std::size_t nn = crAt(nu) * crAt(nu);
      XFGNDP(1, 1, nu, crColumn(cs.dgdu, i, nu),
             hessians.empty() ? hessians : hessians.subspan(crAt(i) * nn, nn),
             crColumn(std::span<const double>(c.dgrad), i, nu), cs.dgnm.subspan(crAt(i), 1),
             crColumn(std::span<const double>(c.du), i, nu), c.dnorm.subspan(crAt(i), 1), status);
      if (status > 0) return;
      norms[crAt(i)] = cs.dgnm[crAt(i)] + delta * c.dnorm[crAt(i)];
    }
    // Each constraint's linearisation point moves with the design point of
    // the linearisation point where it became active.
    const std::span<const double> linPoints = RWS(GPCNUL(base.k, 0), kact * nu);
    for (std::size_t e = 0; e < crAt(nu * kact); ++e) points[e] = linPoints[e] + delta * c.du[e];
    crMoved(cs, c, delta, beta, alpha);
    TMGNBI(base.k, n, pairs, delta, kact, nu, points, formNorms, formIndices, formVectors, status);
    if (status > 0) return;
    double rate = 0.0;
    PSMCRA(kact, nu, norms, beta, alpha, formNorms, formIndices, formVectors, rate, status);
    if (status > 0) return;
    change = rate - base.rate;
  }
  if (level >= 5) {
    crDebug(" EXITING *PSMDCP* WITH INFO, DRATE" + fortranI(status, 3) + fortranG(change, 10, 3, 0, 1));
  }
}

void PSMDCM(const XfsCutSet& cs, const PsmRateForms& base, int q, double h, double& change, int& status) {
  status = 0;
  change = 0.0;
  const int level = crDebugLevel();
  if (level >= 5) {
    crDebug("START OF *PSMDCM*");
    crDebug("IU" + fortranI(q, 5));
  }
  const int nu = cs.nu;
  const int kact = cs.kact;
  {
    ScopedRealMark work("PSMDCM");
    CrChanges c;
    const std::span<double> beta = work.take(kact);
    const std::span<double> alpha = work.take(nu * kact);
    const std::span<double> formIndices = work.take(kact);
    if (!crTakeChanges(work, kact, nu, c)) {
      status = 2;
      return;
    }
    // A shift of u_q changes g_i by its q-th partial derivative and the
    // gradient by row q of the Hessian (none to first order).
    for (int i = 0; i < kact; ++i) {
      c.dg[crAt(i)] = cs.dgdu[crAt(i * nu + q - 1)];
      for (int l = 0; l < nu; ++l) {
        c.dgrad[crAt(i * nu + l)] = cs.method == kSensitivityWithoutHessians
                                        ? 0.0
                                        : cs.d2gu[crAt(i) * crAt(nu) * crAt(nu) + crAt(l * nu + q - 1)];
      }
    }
    crPointChanges(cs, c, status, [](int, int& st) { st = 0; });
    if (status > 0) return;
    crMoved(cs, c, h, beta, alpha);
    for (int i = 0; i < kact; ++i)
      formIndices[crAt(i)] = base.indices[crAt(i)] + h * base.vectors[crAt(i * nu + q - 1)];
    double rate = 0.0;
    PSMCRA(kact, nu, cs.dgnm, beta, alpha, base.norms, formIndices, base.vectors, rate, status);
    if (status > 0) return;
    change = rate - base.rate;
  }
  if (level >= 5) {
    crDebug(" EXITING *PSMDCM* WITH INFO, DRATE" + fortranI(status, 3) + fortranG(change, 10, 3, 0, 1));
  }
}

void TMGNBI(int k, int n, std::span<const int> pairs, double delta, int kact, int nu,
            std::span<const double> points, std::span<double> norms, std::span<double> indices,
            std::span<double> vectors, int& status) {
  status = 0;
  const ScopedAreaMarks marks("TMGNBI END");
  const int nz = GTCXNZ(kCrContext, 0);
  int pz = 0;
  if (!RVEC(std::max(nz, 1), pz, "TMGNBI 1")) {
    status = 2;
    return;
  }
  const std::span<double> contextZ = nz > 0 ? RWS(GTCXZO(kCrContext, 0), nz) : std::span<double>{};
  std::ranges::copy(contextZ, RWS(pz, std::max(nz, 1)).begin());
  int count = 0;
  int position = 0;
  PARSTO("STORE", n, pairs, count, position, status);
  if (status > 0) return;
  PARSET(n, pairs, GTVINV(pairs[0], pairs[1]) + delta, status);
  // The parameter derivatives kept per linearisation point were taken at the
  // unraised parameter: the time derivatives read them (dF/dt is such a
  // derivative), so with them a parameter that enters only the time
  // derivative would change nothing and leave a spurious gradient. While the
  // parameter is raised no linearisation point is named, so that every
  // derivative is taken anew and none is stored.
  const int linearisationPoint = GTPBW1();
  STLNPT(0);
  // The time derivative at a point reads values of the context that its own
  // sequence does not recompute (the compared function at the same time):
  // the whole context is brought to each point with the raised parameter.
  const std::span<const int> sequence = IWS(GTCXSQ(kCrContext, 0), GTCXNR(kCrContext, 0));
  int pu = 0;
  if (status == 0 && !RVEC(std::max(nu, 1), pu, "TMGNBI 2")) status = 2;
  for (int l = 1; l <= kact && status == 0; ++l) {
    const std::span<double> u = RWS(pu, std::max(nu, 1)).subspan(0, crAt(nu));
    std::ranges::copy(crColumn(points, l - 1, nu), u.begin());
    VAVZSQ(1, sequence, kCrFromV, u, contextZ, status);
    if (status > 0) break;
    CDTLIN(k, l, nu, crColumn(points, l - 1, nu), norms[crAt(l - 1)], indices[crAt(l - 1)],
           crColumn(vectors, l - 1, nu), status);
  }
  STLNPT(linearisationPoint);
  int st = 0;
  PARSTO("RESTORE", n, pairs, count, position, st);
  if (nz > 0) std::ranges::copy(RWS(pz, nz), contextZ.begin());
}

}  // namespace kestra
