// Parametric sensitivity and importance factors of one cut set of the
// system context: the cut set's linearisation data gathered per
// linearisation point, the base quantities of its constraints (value,
// gradient, incremented values and Hessian in U, gradient norms, variable
// values at each design point) and the Lagrange multipliers of the active
// set at each point.
//
// Layouts: matrices column-major; per constraint means indexed by the
// linearisation index 1..KACT; activity flags KCUT per linearisation point
// (0 inactive, 1 first active there, 2 active there and already active at an
// earlier point).
#pragma once

#include <span>
#include <string_view>

#include "analysis/system/sensitivity/cut_set_parameter_sensitivity.hpp"

namespace kestra {

// Gathers cut set K: LINPOINTS (NU x KACT) := its linearisation points;
// for every linearisation point j the design point (NU, column j of
// DESIGNPOINTS) of the first component newly flagged there, its activity
// flags (column j of FLAGS) rewritten to 1 or 2, the count of active
// components (ACTIVE_j); COLUMNS := 1..NLIN. STATUS 0.
void XFSINI(int k, int kcut, int kact, int nu, int nlin, std::span<int> active, std::span<int> flags,
            std::span<double> designPoints, std::span<double> linPoints, int& status, std::span<int> columns);

// Debug prints of a titled real matrix (M x N), integer vector (N entries
// on one row headed ROWHEADING) and integer matrix (M x N), in blocks of
// columns that fit a 79-character line, each block headed by its column
// numbers. CODE: real 1 G10.3, 2 G22.15, 3 F8.4; integer 1 I7, 2 I15, 3 I3.
void XFSPMR(int code, std::string_view title, int m, int n, std::span<const double> a);
void XFSPIV(int code, std::string_view title, std::string_view rowHeading, int n,
            std::span<const int> values);
void XFSPIM(int code, std::string_view title, int m, int n, std::span<const int> a);

// LAMBDA (M) := the least-squares multipliers of u + A·lambda = 0 for the
// gradient matrix A (NU x M, one column per active constraint) at U. STATUS
// 0; 1 with a message ("No active components", "Number of active components
// > U-space dimension.", "No unique solution to Lagrange multipliers",
// "Cannot calculate Lagrange multipliers"); 2 work space.
void XFSLAG(int nu, std::span<const double> a, std::span<const double> u, int m, std::span<double> lambda,
            int& status);

// X (M) := the solution of R·x = b with R(j, i) = c_j·a_i (j <= i) and
// b_j = c_j·u, C (NU x NU) orthonormal with its first M columns spanning A.
// STATUS 0, the solver's code, or 1111 when its work space cannot be taken.
void XFSGAK(int nu, std::span<const double> a, int m, std::span<const double> c, std::span<const double> u,
            std::span<double> x, int& status);

// The base quantities of cut set K (METHOD 1 with the Hessians, 2 without):
// at every linearisation point j the design point (copied into DESIGNCOPY),
// the variable values there (ZPNT, NZ x NLIN), and for every component newly
// active there, with linearisation index i: GVAL_i, DGDU (NU x KACT), GUIC
// (NU x KACT, the values at u + h·e_k), DGNM_i and under method 1 D2GU
// (NU x NU x KACT), with the sign of its type code (3 reverses); LAGR (KACT x
// NLIN) the multipliers of the active set at j; MSCF (NEQ) the equality
// scale factors of the cut-set tables. STATUS 0; 1 a failed evaluation or
// multipliers; 2 work space; 11 interrupted (at once).
void XFSBAS(int method, int k, int kcut, int kact, std::span<const int> components,
            std::span<const int> types, std::span<const int> linidx, int nlin, std::span<const int> flags,
            int nu, int nz, std::span<const double> designPoints, std::span<double> designCopy,
            std::span<double> zpnt, std::span<double> gval, std::span<double> dgdu, std::span<double> guic,
            std::span<double> dgnm, std::span<double> mscf, std::span<double> d2gu, std::span<double> lagr,
            int& status);

// The parameter sensitivities SENS (NPAR, d ln P/dp of the parameters
// PARAMS of the system context's sensitivity list) and, with IMPORTANT, the
// importance factors IMPORTANCE (NU, d ln P/du_k) of cut set K with its KCUT
// COMPONENTS, their TYPES and linearisation indices LINIDX. METHOD 1 takes
// the constraints' Hessians, 2 works without them (the limit states linear
// at their design points); both count the changes of the gradients and of
// the correlations, so that either gives the derivative of the cut set's
// ln P as a whole analysis with the parameter changed gives it. The outputs
// asked for are zeroed first; nothing asked for returns at once. STATUS 0; 1 a failed calculation (a message
// says why); 2 work space; 11 interrupted.
void XFSENS(int k, int method, bool important, int npar, std::span<const int> params, int kcut,
            std::span<const int> components, std::span<const int> types, std::span<const int> linidx,
            std::span<double> importance, std::span<double> sens, int& status);

// The work vectors of one cut-set sensitivity (sizes as XFSENS takes them).
struct XfsWork {
  std::span<double> linPoints;     // NU x KACT
  std::span<int> activeCounts;     // NLIN
  std::span<int> flags;            // KCUT x NLIN
  std::span<double> designPoints;  // NU x NLIN
  std::span<double> gval;          // KACT
  std::span<double> dgdu;          // NU x KACT
  std::span<double> d2gu;          // NU x NU x KACT, or empty where the Hessians are not computed
  std::span<double> guic;          // NU x KACT
  std::span<double> lagr;          // KACT x NLIN
  std::span<double> dgnm;          // KACT
  std::span<double> mscf;          // KACT
  std::span<double> designCopy;    // NU x NLIN
  std::span<double> zpnt;          // NZ x NLIN
  std::span<double> alpha;         // NU x KACT
  std::span<double> beta;          // KACT
  std::span<double> w;             // KACT
  std::span<double> wpair;         // KACT x KACT
};

// ALPHA and BETA of WORK for its KACT constraints: the unit normal of the
// gradient (DGDU over DGNM) and beta_i = -(alpha_i . u_i), u_i the
// constraint's linearisation point (LINPOINTS); each normal is printed at
// debug level PRINTLEVEL or more. False at the first gradient norm of
// exactly 0 (the caller reports it).
bool XfsNormals(int kact, int nu, const XfsWork& work, int printLevel);

// The quantities of WORK as the sensitivity routines read them, with the
// cut set's counts and lists; the route, ln P and the U step keep their
// defaults.
XfsCutSet XfsView(int method, int kcut, int kact, int neq, int nlin, int nu, int nz,
                  std::span<const int> components, std::span<const int> types, std::span<const int> linidx,
                  const XfsWork& work);

// The worker of XFSENS once the linearisation data are gathered: base
// quantities (without Hessians for a single inequality constraint, whose
// closed forms do not read them, whatever METHOD), unit normals and indices,
// the route (the weights route under METHOD 2 or with exactly one inequality
// among several constraints, else the log-probability route), then the
// sensitivities and importance factors.
void XFSENX(int method, bool important, int npar, std::span<const int> params, int k, int kcut, int kact,
            int neq, std::span<const int> components, std::span<const int> types, std::span<const int> linidx,
            int nlin, int nu, int nz, const XfsWork& work, std::span<double> importance,
            std::span<double> sens, int& status);

}  // namespace kestra
