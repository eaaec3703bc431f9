// Parameter sensitivities and importance factors of one cut set of the system context.
#include "analysis/system/sensitivity/cut_set_parameter_sensitivity.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/system/sensitivity/constraint_derivatives.hpp"
#include "analysis/system/sensitivity/constraint_weights.hpp"
#include "analysis/system/sensitivity/design_point_sensitivity.hpp"
#include "analysis/system/first_order/multinormal.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "analysis/form/results/single_event_sensitivity.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "base/text/fortran_format.hpp"
#include "distributions/standard_normal.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

bool single(const XfsCutSet& cs) { return cs.kact == 1 && cs.neq == 0; }

// The changes of every constraint for one perturbation.
struct Increments {
  std::span<double> dg, dgrad, du, dbeta, dalpha, dlambda, dn;
};

// The perturbation's derivatives of the constraints first active at
// linearisation point J (counted from 0) into INC.DG and INC.DGRAD.
using Derivatives = void (*)(const XfsCutSet& cs, int j, const void* data, Increments& inc, int& status);

struct ParameterData {
  int n;
  std::span<const int> pairs;
  double dp;
};

void parameterDerivatives(const XfsCutSet& cs, int j, const void* data, Increments& inc, int& status) {
  const auto& d = *static_cast<const ParameterData*>(data);
  // The gradients' changes are asked for under both methods: a parameter
  // that scales a variable turns the unit normals and stretches the
  // gradients, which moves the indices at a joint point, the correlations
  // and an equality's density as much as the change of the values does.
  DCDP(1, cs.kcut, cs.kact, d.n, d.pairs, cs.nu, cs.nz, cs.flags.subspan(pos(j * cs.kcut), pos(cs.kcut)),
       cs.components, cs.types, cs.linindex, cs.pointCopy.subspan(pos(j * cs.nu), pos(cs.nu)),
       cs.zpnt.subspan(pos(j * cs.nz), pos(cs.nz)), cs.gval, cs.guic, cs.h, d.dp, inc.dg, inc.dgrad, status);
}

void coordinateDerivatives(const XfsCutSet& cs, int j, const void* data, Increments& inc, int& status) {
  static_cast<void>(j);
  const int k = *static_cast<const int*>(data) - 1;
  const int nu = cs.nu;
  // A shift of u_k changes g_i by its k-th partial derivative and the
  // gradient by the k-th column of the Hessian.
  for (int i = 0; i < cs.kact; ++i) {
    inc.dg[pos(i)] = cs.dgdu[pos(i * nu + k)];
    for (int l = 0; l < nu; ++l) {
      inc.dgrad[pos(i * nu + l)] = cs.method == kSensitivityWithoutHessians || cs.d2gu.empty()
                                       ? 0.0
                                       : cs.d2gu[pos(i) * pos(nu) * pos(nu) + pos(k * nu + l)];
    }
  }
  status = 0;
}

// The change of ln P for an increment D of the perturbation whose
// constraint derivatives DERIVATIVES gives.
void measureChange(const XfsCutSet& cs, Derivatives derivatives, const void* data, double d, double& result,
                   int& status) {
  result = 0.0;
  status = 0;
  const int nu = cs.nu;
  const int kact = cs.kact;
  ScopedRealMark work("DPFDP");
  Increments inc{work.take(kact),      work.take(nu * kact), work.take(nu * kact), work.take(kact),
                 work.take(nu * kact), work.take(kact),      work.take(cs.neq)};
  if (!work.ok()) {
    status = 2;
    return;
  }
  // Method 2 works to first order: the Hessians are not computed.
  const std::span<const double> hessians =
      cs.method == kSensitivityWithoutHessians ? std::span<const double>{} : cs.d2gu;
  // Points in increasing order: a constraint active since an earlier point
  // enters with the changes computed there.
  for (int j = 0; j < cs.nlin; ++j) {
    const std::span<const int> flags = cs.flags.subspan(pos(j * cs.kcut), pos(cs.kcut));
    derivatives(cs, j, data, inc, status);
    if (status > 0) return;
    XFSDUA(cs.kcut, kact, cs.activeCounts[pos(j)], flags, cs.linindex, nu, cs.dgdu, hessians, inc.dg,
           inc.dgrad, cs.dgnm, cs.alpha, cs.lagr.subspan(pos(j * kact), pos(kact)),
           cs.points.subspan(pos(j * nu), pos(nu)), inc.du, inc.dbeta, inc.dalpha, inc.dlambda, status);
    if (status > 0) return;
  }
  // The scale factors of the equalities do not depend on the perturbation:
  // their changes dm are 0.
  if (cs.neq >= 1) {
    XFGNDP(kact, cs.neq, nu, cs.dgdu, hessians, inc.dgrad, cs.dgnm, inc.du, inc.dn, status);
    if (status > 0) return;
  }
  if (cs.weightsRoute) {
    double sum = 0.0;
    for (int i = 0; i < kact; ++i) sum += cs.w[pos(i)] * inc.dbeta[pos(i)];
    // The correlations' changes count under both methods (see above).
    for (int i = 0; i < kact; ++i) {
      for (int j = 0; j < i; ++j) {
        double change = 0.0;
        for (int k = 0; k < nu; ++k) {
          change += cs.alpha[pos(j * nu + k)] * inc.dalpha[pos(i * nu + k)] +
                    cs.alpha[pos(i * nu + k)] * inc.dalpha[pos(j * nu + k)];
        }
        sum += cs.wpair[pos(j * kact + i)] * change;
      }
    }
    for (int i = 0; i < cs.neq; ++i) sum -= inc.dn[pos(i)] / cs.dgnm[pos(i)];
    result = d * sum;
    return;
  }
  const std::span<double> beta = work.take(kact);
  const std::span<double> alpha = work.take(nu * kact);
  const std::span<double> norms = work.take(kact);
  if (!work.ok()) {
    status = 2;
    return;
  }
  for (int i = 0; i < kact; ++i) {
    beta[pos(i)] = cs.beta[pos(i)] + d * inc.dbeta[pos(i)];
    norms[pos(i)] = cs.dgnm[pos(i)] + (i < cs.neq ? d * inc.dn[pos(i)] : 0.0);
    double length = 0.0;
    for (int k = 0; k < nu; ++k) {
      const double v = cs.alpha[pos(i * nu + k)] + d * inc.dalpha[pos(i * nu + k)];
      alpha[pos(i * nu + k)] = v;
      length += v * v;
    }
    length = std::sqrt(length);
    for (int k = 0; k < nu; ++k) alpha[pos(i * nu + k)] /= length;
  }
  double lnp = 0.0;
  XFSPF(kact, cs.neq, nu, beta, alpha, norms, cs.mscf, lnp, status);
  if (status > 0) return;
  result = lnp - cs.lnp;
}

}  // namespace

void XFSPF(int kact, int neq, int nu, std::span<const double> beta, std::span<const double> alpha,
           std::span<const double> dgnm, std::span<const double> mscf, double& lnp, int& status) {
  status = 0;
  ScopedRealMark work("XFSPF");
  const std::span<double> r = work.take(kact * kact);
  const std::span<double> x = work.take(kact);
  if (!work.ok()) {
    status = 2;
    return;
  }
  YLINPR(kact, nu, beta, alpha, r, x);
  int info = 0;
  YNORE(kact, neq, r, x, lnp, info);
  if (info == 11) {
    status = 11;
    return;
  }
  if (info > 0) {
    status = 1;
    return;
  }
  for (int i = 0; i < neq; ++i) lnp += -std::log(dgnm[pos(i)]) + std::log(std::abs(mscf[pos(i)]));
}

void DPFDP(const XfsCutSet& cs, int n, std::span<const int> pairs, double dp, double& result, int& status) {
  const int level = systemDebugLevel();
  if (level >= 5) debugLine("START OF *DPFDP*");
  const ParameterData data{n, pairs, dp};
  measureChange(cs, parameterDerivatives, &data, dp, result, status);
  if (level >= 5) {
    debugLine(" EXITING *DPFDF* WITH INFO,DLNPF" + fortranI(status, 3) + fortranG(result, 10, 3, 0, 1));
  }
}

void DPFDU(const XfsCutSet& cs, int k, double h, double& result, int& status) {
  const int level = systemDebugLevel();
  if (level >= 5) {
    debugLine("START OF *DPFDU*");
    debugLine("IVAR" + fortranI(k, 5));
  }
  measureChange(cs, coordinateDerivatives, &k, h, result, status);
  if (level >= 5) {
    debugLine(" EXITING *DPFDU* WITH INFO,DLNPF" + fortranI(status, 3) + fortranG(result, 10, 3, 0, 1));
  }
}

namespace {

// The importance of a cut set whose log-probability does not change with
// any coordinate: its events' gradients cancel (a union of opposite events,
// mirrored about the origin), so that the factors of the index's gradient
// are 0 / 0. The failure probability still comes from the neighbourhoods of
// the linearisation points, where the factors are each point's direction
// squared, u_ji^2 / |u_j|^2: they are weighted by the points' probabilities
// PHI(-|u_j|). So a variable no event depends on gets 0, and a model
// symmetric in two variables gives them equal factors. IMPORTANCE gets the
// square roots of the weighted shares, whose squares the factors are made
// of; false when no point is off the origin.
bool cancelledImportance(const XfsCutSet& cs, std::span<double> importance) {
  const int nu = cs.nu;
  std::vector<double> shares(pos(nu), 0.0);
  double total = 0.0;
  for (int j = 0; j < cs.nlin; ++j) {
    const std::span<const double> u = cs.points.subspan(pos(j * nu), pos(nu));
    double r2 = 0.0;
    for (double x : u) r2 += x * x;
    if (!(r2 > 0.0)) continue;
    const double weight = std::exp(DISVLP(-std::sqrt(r2)));
    for (int i = 0; i < nu; ++i) shares[pos(i)] += weight * u[pos(i)] * u[pos(i)] / r2;
    total += weight;
  }
  if (!(total > 0.0)) return false;
  for (int i = 0; i < nu; ++i) importance[pos(i)] = std::sqrt(shares[pos(i)] / total);
  MSGPUT("The probability does not change with any variable to first order: the");
  MSGPUT("gradients of its events cancel. Its importance factors are those of the");
  MSGPUT("linearization points, weighted by their probabilities.");
  MSGUSE(0);
  return true;
}

}  // namespace

void XFSIMP(const XfsCutSet& cs, std::span<double> importance, int& status) {
  status = 0;
  const int nu = cs.nu;
  const double h = GTCXIN(ANCTX::SYSTEM, "UINC1");
  if (single(cs)) {
    // d ln PHI(-beta)/du = -phi(beta)/PHI(-beta)·alpha.
    const double ratio = DISMLR(-cs.beta[0]);
    for (int k = 0; k < nu; ++k) importance[pos(k)] = -ratio * cs.alpha[pos(k)];
  } else {
    const bool oneSided = GTIOPT("XFS2DI") == 2;
    for (int k = 1; k <= nu; ++k) {
      double plus = 0.0;
      DPFDU(cs, k, h, plus, status);
      if (status > 0) return;
      if (oneSided) {
        importance[pos(k - 1)] = plus / h;
        continue;
      }
      double minus = 0.0;
      DPFDU(cs, k, -h, minus, status);
      if (status > 0) return;
      importance[pos(k - 1)] = (plus - minus) / (2.0 * h);
    }
    const std::span<const double> row = importance.first(pos(nu));
    if (std::ranges::all_of(row, [](double x) { return x == 0.0; })) cancelledImportance(cs, importance);
  }
  if (systemDebugLevel() >= 5) DBGVEC(1, "Alpha-Mu:", nu, importance, 1, 79);
}

void XFSPAR(const XfsCutSet& cutset, bool important, int npar, std::span<const int> params,
            std::span<double> importance, std::span<double> sens, int& status) {
  status = 0;
  const int level = systemDebugLevel();
  if (level >= 5) debugLine("START OF *XFSPAR*");
  // The parameter derivatives of the constraints step by the system
  // context's UINC1 in U.
  XfsCutSet cs = cutset;
  cs.h = GTCXIN(ANCTX::SYSTEM, "UINC1");
  const bool central = GTIOPT("XFS2DI") == 1;
  if (important) XFSIMP(cs, importance, status);
  if (status == 0 && npar >= 1) {
    // The single route's component: the first with flag 1 at the first point.
    int component = 0;
    double sigma = 1.0;
    if (single(cs)) {
      for (int c = 0; c < cs.kcut; ++c) {
        if (cs.flags[pos(c)] == 1) {
          component = cs.components[pos(c)];
          sigma = cs.types[pos(c)] == 3 ? -1.0 : 1.0;
          break;
        }
      }
    }
    for (int i = 0; i < npar; ++i) {
      int count = 0;
      int p = 0;
      SensitivityPairs(ANCTX::SYSTEM, params[pos(i)], count, p);
      if (count < 1) {
        sens[pos(i)] = 0.0;
        continue;
      }
      const std::span<const int> pairs = IWS(p, 2 * count);
      double value = 0.0;
      double dp = 0.0;
      GTPINC(VZVAON, pairs[0], pairs[1], value, dp, status);
      if (status > 0) break;
      if (!single(cs)) {
        double plus = 0.0;
        DPFDP(cs, count, pairs, dp, plus, status);
        if (status > 0) break;
        if (!central) {
          sens[pos(i)] = plus / dp;
          continue;
        }
        double minus = 0.0;
        DPFDP(cs, count, pairs, -dp, minus, status);
        if (status > 0) break;
        sens[pos(i)] = (plus - minus) / (2.0 * dp);
        continue;
      }
      // d ln PHI(-beta)/dp = -phi(beta)/PHI(-beta)·d beta/dp, d beta the
      // change of g at the fixed design point over |grad g|.
      const double ratio = DISMLR(-cs.beta[0]);
      const double g0 = sigma * cs.gval[0];
      auto indexChange = [&](double step, double& dbeta) {
        double gplus = 0.0;
        double derivative = 0.0;
        CINCP(component, count, pairs, cs.nz, cs.nu, cs.pointCopy.subspan(0, pos(cs.nu)),
              cs.zpnt.subspan(0, pos(cs.nz)), step, g0, gplus, derivative, status);
        dbeta = (sigma * gplus - cs.gval[0]) / cs.dgnm[0];
      };
      double up = 0.0;
      indexChange(dp, up);
      if (status > 0) break;
      if (!central) {
        sens[pos(i)] = -ratio * up / dp;
        continue;
      }
      double down = 0.0;
      indexChange(-dp, down);
      if (status > 0) break;
      sens[pos(i)] = -ratio * (up - down) / (2.0 * dp);
    }
  }
  if (level >= 5) {
    debugLine(" ");
    debugLine(" EXITING *XFSPAR* WITH INFO= " + fortranI(status, 3));
  }
}

}  // namespace kestra
