// Parameter sensitivities and importance factors of one cut set of the
// system context: derivatives of the cut set's failure measure ln P with
// respect to the sensitivity parameters and to the standard normal
// coordinates. Three routes reach them:
// - single: one linearised inequality constraint; closed formulas in
//   ln PHI(-beta);
// - log-probability: ln P (XFSPF) evaluated again with the first-order
//   changes of the indices, unit normals and gradient norms;
// - weights: the same changes combined with the weights of the constraints
//   (constraint_weights.hpp), which are derivatives of ln P too.
// The changes come from the design-point sensitivity of every linearisation
// point (design_point_sensitivity.hpp), driven by the constraints'
// derivatives with respect to a parameter (DCDP) or to one coordinate u_k.
#pragma once

#include <span>

#include "analysis/system/sensitivity/sensitivity_method.hpp"

namespace kestra {

// What the sensitivity of one cut set reads. Counts and positions as the
// cut-set tables give them (counted from 1); per-constraint vectors as in
// design_point_sensitivity.hpp (NU values of constraint i from (i-1)·NU).
struct XfsCutSet {
  int method = 2;             // 1 with the Hessians, 2 without
  bool weightsRoute = false;  // false: the log-probability route
  int kcut = 0;
  int kact = 0;
  int neq = 0;
  int nlin = 0;
  int nu = 0;
  int nz = 0;
  std::span<const int> components;    // KCUT component numbers
  std::span<const int> types;         // KCUT type codes (3 reverses the sign)
  std::span<const int> linindex;      // KCUT linearised-constraint indices
  std::span<const int> flags;         // KCUT by NLIN activity flags (0, 1, 2)
  std::span<const int> activeCounts;  // NLIN
  std::span<const double> points;     // NU by NLIN design points
  std::span<double> pointCopy;        // NU by NLIN, the points the derivatives work on
  std::span<const double> zpnt;       // NZ by NLIN
  std::span<const double> gval;       // KACT values with the type's sign
  std::span<const double> dgdu;       // NU by KACT
  std::span<const double> d2gu;       // NU·NU by KACT (not read under method 2; empty where not computed)
  std::span<double> guic;             // NU by KACT values at u + h·e_k
  std::span<const double> dgnm;       // KACT gradient norms
  std::span<const double> mscf;       // KACT scale factors of the equalities
  std::span<const double> lagr;       // KACT by NLIN multipliers
  std::span<const double> alpha;      // NU by KACT unit normals
  std::span<const double> beta;       // KACT reliability indices
  std::span<const double> w;          // KACT first-order weights
  std::span<const double> wpair;      // KACT by KACT second-order weights
  double lnp = 0.0;                   // stored ln P of the log-probability route
  double h = 0.0;                     // U step of DCDP (XFSPAR sets UINC1)
};

// ln of the failure measure of KACT constraints (NEQ equalities first) from
// their indices, unit normals (NU by KACT), gradient norms and scale
// factors: ln of the mixed multinormal probability, less ln |grad g_i| and
// plus ln |scale factor_i| of every equality. STATUS 0; 1 the multinormal
// probability failed; 2 work space; 11 interrupted.
void XFSPF(int kact, int neq, int nu, std::span<const double> beta, std::span<const double> alpha,
           std::span<const double> dgnm, std::span<const double> mscf, double& lnp, int& status);

// The change of ln P for the increment DP of the N (variable, parameter)
// PAIRS. STATUS 0, 1, 2, 11.
void DPFDP(const XfsCutSet& cs, int n, std::span<const int> pairs, double dp, double& result, int& status);

// The change of ln P for a shift H of u_K. STATUS 0, 1, 2, 11.
void DPFDU(const XfsCutSet& cs, int k, double h, double& result, int& status);

// IMPORTANCE (NU) := d ln P / d u_k. STATUS 0, 1, 2, 11.
void XFSIMP(const XfsCutSet& cs, std::span<double> importance, int& status);

// With IMPORTANT the importance factors (XFSIMP); then SENS (NPAR) := d ln P
// / dp of the sensitivity parameters PARAMS of the system context.
// The outputs keep what was computed before a failure.
void XFSPAR(const XfsCutSet& cs, bool important, int npar, std::span<const int> params,
            std::span<double> importance, std::span<double> sens, int& status);

}  // namespace kestra
