// Sensitivities of the crossing rate of one cut set of the system context
// (a parallel system of linearised constraints): derivatives of the rate
// with respect to the sensitivity parameters and to shifts of the standard
// normal coordinates (importance vector). The cut set's base quantities and
// the first-order changes of its linearisation under a perturbation are
// those of the cut-set sensitivity (cut_set_sensitivity.hpp,
// design_point_sensitivity.hpp); the rate is recomputed at the perturbed
// linearisation and compared with the base rate, which the crossing-rate
// store keeps per cut set.
//
// A sensitivity parameter stands for a list of (variable, input value)
// pairs; all pairs are changed together by the increment of the first, in
// the constraints and in the time derivatives alike.
//
// Layouts as in cut_set_parameter_sensitivity.hpp: per constraint i
// (linearisation index 1 .. KACT) NU values from (i-1)·NU.
// Status everywhere: 0 success, 1 failed calculation, 2 work space
// exhausted, 11 interrupted (passed through).
#pragma once

#include <span>

#include "analysis/system/sensitivity/cut_set_parameter_sensitivity.hpp"
#include "analysis/system/sensitivity/cut_set_sensitivity.hpp"

namespace kestra {

// The time-derivative forms of the constraints of cut set K and its crossing
// rate: s·Zdot(u) = norm_i·(index_i + vector_i·u) on the linearisation of
// constraint i.
struct PsmRateForms {
  int k = 0;
  double rate = 0.0;
  std::span<const double> norms;    // KACT
  std::span<const double> indices;  // KACT
  std::span<const double> vectors;  // NU by KACT
};

// IMPORTANCE (NU, with IMPORTANT) := -d rate/d u_q and SENS (NPAR) := d rate
// / dp of the parameters PARAMS of the system context's sensitivity list,
// for cut set K with its KCUT COMPONENTS, their TYPES and linearisation
// indices LINIDX. METHOD 1 takes the constraints' Hessians, 2 works to
// first order. The outputs asked for are zeroed first; nothing asked for
// returns at once. The outputs keep what was computed before a failure.
void PSMSNS(int k, int method, bool important, int npar, std::span<const int> params, int kcut,
            std::span<const int> components, std::span<const int> types, std::span<const int> linidx,
            std::span<double> importance, std::span<double> sens, int& status);

// The worker of PSMSNS once the linearisation data are gathered (FLAGS,
// ACTIVE counts, design points and linearisation points in WORK): base
// quantities, unit normals and indices, base rate, then the importance
// vector and the sensitivities. FORMS holds KACT, KACT and NU by KACT doubles
// for the time-derivative forms. A gradient norm of 0 gives a message and
// status 1.
void PSMSNX(int k, int method, bool important, int npar, std::span<const int> params, int kcut, int kact,
            std::span<const int> components, std::span<const int> types, std::span<const int> linidx,
            int nlin, int nu, int nz, const XfsWork& work, std::span<double> formNorms,
            std::span<double> formIndices, std::span<double> formVectors, std::span<double> importance,
            std::span<double> sens, int& status);

// The base crossing rate RATE of cut set K (KACT constraints, NU
// coordinates) and the time-derivative forms of its constraints: from the
// crossing-rate store when it holds the cut set, else from the cut set's
// linearisation, then stored. STATUS 0, or that of the forms or the rate
// (nothing stored then).
void PSMCRC(int k, int kact, int nu, double& rate, std::span<double> norms, std::span<double> indices,
            std::span<double> vectors, int& status);

// SENS (NPAR) := d rate/dp for the parameters PARAMS, every pair of a
// parameter raised together: central differences when "XFS2DI" is 1, else
// forward. CS holds the base quantities, unit normals and indices of cut set
// BASE.K.
void PSMPAR(const XfsCutSet& cs, const PsmRateForms& base, int npar, std::span<const int> params,
            std::span<double> sens, int& status);

// IMPORTANCE (NU) := -d rate/d u_q: forward differences when "XFS2DI" is 1,
// else central (the reverse of PSMPAR).
void PSMIMP(const XfsCutSet& cs, const PsmRateForms& base, std::span<double> importance, int& status);

// CHANGE := the rate at the linearisation moved to first order by the
// increment DELTA of the N (variable, input value) PAIRS, less the base
// rate; H the U step of the constraints' parameter derivatives.
void PSMDCP(const XfsCutSet& cs, const PsmRateForms& base, int n, std::span<const int> pairs, double h,
            double delta, double& change, int& status);

// CHANGE := the rate at the linearisation moved to first order by a shift H
// of coordinate Q (1 .. NU), less the base rate.
void PSMDCM(const XfsCutSet& cs, const PsmRateForms& base, int q, double h, double& change, int& status);

// The time-derivative forms (NORMS, INDICES: KACT; VECTORS: NU by KACT) of
// the KACT constraints of cut set K at POINTS (NU by KACT) with the input
// values of the N PAIRS set to the first pair's value plus DELTA. The
// derivatives are taken anew, not from those kept for the linearisation
// point (taken at the unraised value). The parameters, the linearisation
// point and the context's Z values are put back on every exit.
void TMGNBI(int k, int n, std::span<const int> pairs, double delta, int kact, int nu,
            std::span<const double> points, std::span<double> norms, std::span<double> indices,
            std::span<double> vectors, int& status);

}  // namespace kestra
