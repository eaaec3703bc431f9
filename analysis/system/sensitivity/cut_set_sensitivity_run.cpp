// The sensitivity of one cut set: gathering (XFSENS) and the worker
// (XFSENX) that chooses the route to the failure measure. Every route
// differentiates ln P of the cut set, the unit the system's cut-set loop
// converts.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/debug/debug_output.hpp"
#include "work_areas/error_tracer.hpp"
#include "analysis/system/sensitivity/constraint_weights.hpp"
#include "analysis/system/sensitivity/cut_set_parameter_sensitivity.hpp"
#include "analysis/system/sensitivity/cut_set_sensitivity.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "analysis/system/sensitivity/sensitivity_messages.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/text/fortran_format.hpp"

namespace kestra {
namespace {

bool reals(int n, std::span<double>& out, std::string_view label) {
  int p = 0;
  if (!RVEC(std::max(n, 1), p, label)) return false;
  out = RWS(p, std::max(n, 1)).subspan(0, pos(std::max(n, 0)));
  std::ranges::fill(out, 0.0);
  return true;
}
bool integers(int n, std::span<int>& out, std::string_view label) {
  int p = 0;
  if (!IVEC(std::max(n, 1), p, label)) return false;
  out = IWS(p, std::max(n, 1)).subspan(0, pos(std::max(n, 0)));
  std::ranges::fill(out, 0);
  return true;
}

}  // namespace

bool XfsNormals(int kact, int nu, const XfsWork& work, int printLevel) {
  const int level = GTCXDB(ANCTX::SYSTEM);
  for (int i = 0; i < kact; ++i) {
    const double norm = work.dgnm[pos(i)];
    if (norm == 0.0) return false;
    const std::span<double> alpha = work.alpha.subspan(pos(i) * pos(nu), pos(nu));
    const std::span<const double> grad = work.dgdu.subspan(pos(i) * pos(nu), pos(nu));
    const std::span<const double> point = work.linPoints.subspan(pos(i) * pos(nu), pos(nu));
    double b = 0.0;
    for (int q = 0; q < nu; ++q) {
      alpha[pos(q)] = grad[pos(q)] / norm;
      b -= alpha[pos(q)] * point[pos(q)];
    }
    work.beta[pos(i)] = b;
    if (level >= printLevel) DBGVEC(1, "Normal vector number" + fortranI(i + 1, 6), nu, alpha, 1, 72);
  }
  return true;
}

XfsCutSet XfsView(int method, int kcut, int kact, int neq, int nlin, int nu, int nz,
                  std::span<const int> components, std::span<const int> types, std::span<const int> linidx,
                  const XfsWork& work) {
  XfsCutSet cs;
  cs.method = method;
  cs.kcut = kcut;
  cs.kact = kact;
  cs.neq = neq;
  cs.nlin = nlin;
  cs.nu = nu;
  cs.nz = nz;
  cs.components = components;
  cs.types = types;
  cs.linindex = linidx;
  cs.flags = work.flags;
  cs.activeCounts = work.activeCounts;
  cs.points = work.designPoints;
  cs.pointCopy = work.designCopy;
  cs.zpnt = work.zpnt;
  cs.gval = work.gval;
  cs.dgdu = work.dgdu;
  cs.d2gu = work.d2gu;
  cs.guic = work.guic;
  cs.dgnm = work.dgnm;
  cs.mscf = work.mscf;
  cs.lagr = work.lagr;
  cs.alpha = work.alpha;
  cs.beta = work.beta;
  cs.w = work.w;
  cs.wpair = work.wpair;
  return cs;
}

void XFSENX(int method, bool important, int npar, std::span<const int> params, int k, int kcut, int kact,
            int neq, std::span<const int> components, std::span<const int> types, std::span<const int> linidx,
            int nlin, int nu, int nz, const XfsWork& work, std::span<double> importance,
            std::span<double> sens, int& status) {
  status = 0;
  const int level = GTCXDB(ANCTX::SYSTEM);
  if (level >= 5) debugLine("START OF *XFSENX*");
  // One inequality constraint alone has closed forms for its importance
  // factors and parameter sensitivities, which read no Hessian: a first-order
  // run pays only for the gradient at the design point.
  const int baseMethod = kact == 1 && neq == 0 ? kSensitivityWithoutHessians : method;
  XFSBAS(baseMethod, k, kcut, kact, components, types, linidx, nlin, work.flags, nu, nz, work.designPoints,
         work.designCopy, work.zpnt, work.gval, work.dgdu, work.guic, work.dgnm, work.mscf, work.d2gu,
         work.lagr, status);
  if (status != 0) {
    issueSensitivityMessage({"Sensitivity calculation not possible"});
    return;
  }
  if (!XfsNormals(kact, nu, work, 4)) {
    issueSensitivityMessage(
        {"Norm of gradient is zero in sensitivity",
         "/importance calculation. Possible reason:", "too small differentiation increment."});
    status = 1;
    return;
  }
  XfsCutSet cs = XfsView(method, kcut, kact, neq, nlin, nu, nz, components, types, linidx, work);
  cs.weightsRoute = method == kSensitivityWithoutHessians || (kact >= 2 && kact - neq == 1);
  bool carried = false;
  if (!cs.weightsRoute && neq == 0 && kact >= 2) {
    // The log-probability route differentiates ln P along the changes of the
    // indices and normals by integrating it twice per coordinate and
    // parameter; where one integration carries the derivatives of ln P with
    // respect to every index and correlation, the weights give the same
    // derivatives by the chain rule.
    int pst = 0;
    std::vector<double> r(pos(kact) * pos(kact)), x(pos(kact));
    YLINPR(kact, nu, work.beta, work.alpha, r, x);
    carried = XFSWGC(true, kact, x, r, cs.lnp, work.w, work.wpair, pst);
    if (pst == RUN_INTERRUPTED) {
      status = pst;
      return;
    }
    cs.weightsRoute = carried;
    cs.lnp = 0.0;
  }
  if (carried) {
    // The weights are in place.
  } else if (cs.weightsRoute) {
    // The weights of the correlations under both methods when parameters are
    // asked for: a parameter may turn the unit normals whatever the order of
    // the limit states. A shift of one coordinate turns them only through
    // the Hessians, so that without them the importance factors read no
    // weight of a pair, each of which would cost an integration.
    const bool pairs = method == kSensitivityWithHessians || npar > 0;
    if (!pairs) std::fill_n(work.wpair.begin(), pos(kact) * pos(kact), 0.0);
    XFSWGH(pairs ? kSensitivityWithHessians : kSensitivityWithoutHessians, kact, neq, nu, work.beta,
           work.alpha, work.w, work.wpair, status);
    if (status >= 1) {
      if (status != RUN_INTERRUPTED)
        issueSensitivityMessage({"FORM sensitivity: Could not calculate probability"});
      return;
    }
    cs.lnp = 0.0;
  } else {
    XFSPF(kact, neq, nu, work.beta, work.alpha, work.dgnm, work.mscf, cs.lnp, status);
    if (status >= 1) return;
  }
  XFSPAR(cs, important, npar, params, importance, sens, status);
  if (level >= 5) debugLine("Exiting from *XFSENX*  INFO =" + fortranI(status, 6));
}

void XFSENS(int k, int method, bool important, int npar, std::span<const int> params, int kcut,
            std::span<const int> components, std::span<const int> types, std::span<const int> linidx,
            std::span<double> importance, std::span<double> sens, int& status) {
  status = 0;
  const int nu = GTCXNV(ANCTX::SYSTEM, 0);
  const int nz = GTCXNZ(ANCTX::SYSTEM, 0);
  const int level = GTCXDB(ANCTX::SYSTEM);
  if (important) std::fill_n(importance.begin(), pos(nu), 0.0);
  if (npar > 0) std::fill_n(sens.begin(), pos(npar), 0.0);
  if (npar < 1 && !important) return;
  {
    ScopedAreaMarks marks("XFSENS END");
    const int kact = GTKEAC(k);
    const int neq = GTEQUA(k);
    int nlin = 0;
    if (ERRTRC("XFSENS")) {
      status = 1;
    } else {
      if (level >= 5) {
        debugLine("START OF *XFSENS*");
        debugLine("LPARSN" + fortranI(npar >= 1 ? 1 : 0, 6));
        debugLine("KCUT" + fortranI(kcut, 6));
        debugLine("KACT" + fortranI(kact, 6));
        debugLine("NU" + fortranI(nu, 6));
        debugLine("NZ" + fortranI(nz, 6));
        debugLine("NPAR" + fortranI(npar, 6));
        std::string line = " ICMPNO:";
        for (int c = 0; c < kcut; ++c) line += fortranI(components[pos(c)], 6);
        debugLine(line);
      }
      nlin = GTCTNL(k);
      if (ERRTRC("XFSENS")) status = 1;
    }
    XfsWork work;
    std::span<int> columns;
    if (status == 0) {
      if (!reals(nu * kact, work.linPoints, "XFSENS 1") || !integers(nlin, work.activeCounts, "XFSENS 2") ||
          !integers(kcut * nlin, work.flags, "XFSENS 3") ||
          !reals(nu * nlin, work.designPoints, "XFSENS 4") || !integers(nlin, columns, "XFSENS 5")) {
        status = 2;
      }
    }
    if (status == 0) {
      XFSINI(k, kcut, kact, nu, nlin, work.activeCounts, work.flags, work.designPoints, work.linPoints,
             status, columns);
    }
    // The Hessians, NU x NU for each limit state, only where they are
    // computed: the closed forms of one inequality, and the route without
    // Hessians, leave them out (at ten thousand variables they would hold
    // 800 MB each).
    const bool hessians = method == kSensitivityWithHessians && !(kact == 1 && neq == 0);
    if (status == 0) {
      if (!reals(kact, work.gval, "XFSENS 6") || !reals(nu * kact, work.dgdu, "XFSENS 7") ||
          (hessians && !reals(nu * nu * kact, work.d2gu, "XFSENS 8")) ||
          !reals(nu * kact, work.guic, "XFSENS 9") || !reals(kact * nlin, work.lagr, "XFSENS 10") ||
          !reals(kact, work.dgnm, "XFSENS 11") || !reals(kact, work.mscf, "XFSENS 12") ||
          !reals(nu * nlin, work.designCopy, "XFSENS 13") || !reals(nz * nlin, work.zpnt, "XFSENS 14") ||
          !reals(nu * kact, work.alpha, "XFSENS 15") || !reals(kact, work.beta, "XFSENS 16") ||
          !reals(kact, work.w, "XFSENS 17") || !reals(kact * kact, work.wpair, "XFSENS 18")) {
        status = 2;
      }
    }
    if (status == 0) {
      XFSENX(method, important, npar, params, k, kcut, kact, neq, components, types, linidx, nlin, nu, nz,
             work, importance, sens, status);
    }
  }
  if (level >= 5) {
    debugLine(" ");
    debugLine(" EXITING *XFSENS* WITH INFO= " + fortranI(status, 3));
  }
}

}  // namespace kestra
