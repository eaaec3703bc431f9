// What the generic fit minimises, at a point of scaled variables (x = 10·p/p0
// for a parameter started at p0 != 0, x = p for one started at 0), with the
// parameters not fitted at their values in FCPARM:
//   type 1 the weighted squares sum(w·(V - v)^2) of the model's standard
//   normal values V of the data against the data's v; type 2 the negative
//   weighted log-likelihood -sum(w·ln f(x)).
// Constraint j is the FCCORD(j)-th constraint attached to the input
// sequence; one that involves the argument takes x(1) or x(N) by the sign of
// its derivative there (FCCDRV), or 0.
#pragma once

#include <span>

#include "distributions/fitting/fitting_state.hpp"

namespace kestra {

// F and G(j) for every j with FLAGS(j) set (others untouched). STATUS 0, or 1
// when the parameters define no distribution or a point has no value (the
// optimiser then shortens its step).
void FITOBJ(const FITCOM& state, int NCON, std::span<const double> X, std::span<const int> FLAGS, double& F,
            std::span<double> G, int& STATUS);
// DF(k) = dF/dx(k) and DG(j + k·LDG) = dG(j)/dx(k) for every j with FLAGS(j)
// set. STATUS 0, 1 when no difference can be formed, or the distribution
// library's status passed on (2 ends the fit).
void FITOBG(const FITCOM& state, int NCON, int LDG, std::span<const double> X, std::span<const int> FLAGS,
            std::span<double> DF, std::span<double> DG, int& STATUS);

// dV/dp(LIST(k)) of a one-dimensional distribution at (V, Z) at fixed Z:
// -(dZ/dp)/(dZ/dV). NV > 1 is refused with a message; STATUS 1 when the
// derivatives cannot be had (with a message).
void DISDVP(int IDIST, int NV, int INSEQ, std::span<const double> PAR, std::span<const double> CPAR,
            std::span<int> IATR, std::span<double> RATR, double V, double Z, std::span<const int> LIST,
            std::span<double> H, int& STATUS);

// The sums: s = sum(w·(a - b)^2); s = -sum(w·l); g(k) = sum(2·w·(a - b)·D(k, i))
// with D NFIT by K; g(k) = -sum(w(i)·D(i, k)) with D K by NFIT.
double FITSSQ(std::span<const double> a, std::span<const double> b, std::span<const double> w);
double FITNLL(std::span<const double> l, std::span<const double> w);
void FITGSQ(int n, std::span<const double> a, std::span<const double> b, std::span<const double> w,
            std::span<const double> D, std::span<double> g);
void FITGNL(int n, std::span<const double> w, std::span<const double> D, std::span<double> g);

}  // namespace kestra
