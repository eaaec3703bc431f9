// The callbacks through which the optimisers of the design-point search ask
// for values and gradients (the protocol SQPFUNCB of the printing SQP
// optimiser, optimisers/sqp_printing.hpp), and the objective that
// every search minimises.
//
// The objective is the distance measure f(u) = |u|^2 inside the unit sphere
// and 2|u| - 1 outside: continuous with its gradient at |u| = 1, linear in
// |u| far out, and with the design point of |u|^2.
//
// The constraint is scaled so that the optimiser sees values of order one:
// the single event by the larger of the first value's magnitude and its
// square root, the generated distribution by the square root of the first
// gradient norm. The first call of a search (call counter 1) fixes the scale
// (and for the single event the sign of the first value) in the kind's search
// words, from which the caller undoes the scaling. Every single-event method,
// the response surface included, sees the scaled limit state, and a
// generated distribution's search always compares with the given value z.
//
// Status: 0 success, 1 a failed evaluation, 2 work space exhausted, 11
// interrupted; the optimiser stops at any non-zero status.
#pragma once

#include <span>

namespace kestra {

// Single event: objective and the scaled limit state of context 1, by the
// method "GBOPMT" (1 to 3 the limit state through GBOPSL, 4 the fitted
// response surface). One constraint; DG holds its row (stride MMAX).
void GBFUGRCB(int mode, int& ncall, int m, int me, int mmax, int n, double& f, std::span<double> g,
              std::span<double> df, std::span<double> dg, std::span<const double> u,
              std::span<const bool> valueFlags, std::span<const bool> gradientFlags, int& status);

// Generated distribution (GDSRCH): kind 2 minimises the objective subject to
// (h(u) - z) / s = 0; kind 1 (the target sphere) minimises or maximises the
// function h on the sphere |u| = |v| and records the value in GDSRCH.
void GDFUGRCB(int mode, int& ncall, int m, int me, int mmax, int n, double& f, std::span<double> g,
              std::span<double> df, std::span<double> dg, std::span<const double> u,
              std::span<const bool> valueFlags, std::span<const bool> gradientFlags, int& status);

// The objective of search kind KIND: OBJVAL when the kind's gradient option
// is 1, else OBJFDG with that option.
void OBJSEL(int kind, bool value, bool gradient, std::span<const double> u, int n, double& f,
            std::span<double> df);

// The objective and its gradient in closed form.
void OBJVAL(bool value, bool gradient, std::span<const double> u, int n, double& f, std::span<double> df);

// The objective's gradient by differences of the kind's increment (option 2
// forward from the value in F, else central); the value from OBJVAL.
void OBJFDG(int kind, int option, bool value, bool gradient, std::span<const double> u, int n, double& f,
            std::span<double> df);

// The single event's published response surface (RSMSURF of kind 1) at U:
// its value (RSMVAL), or value and gradient (RSMVGR).
void RSMVAL(std::span<const double> u, int n, double& g);
void RSMVGR(std::span<const double> u, int n, double& g, std::span<double> dg);

// A full quadratic in N variables: NT = (n + 1)(n + 2) / 2 coefficients B in
// the order constant, the n linear terms, then the products (1,1), (1,2) ...
// (1,n), (2,2) ... (n,n); a term whose flag is 1 is dropped. MODE 1 writes
// the value, 2 the gradient (n values), 3 both.
void RSQEVL(int mode, int n, std::span<const double> u, int nt, std::span<const double> b,
            std::span<const int> flags, double& value, std::span<double> gradient);

}  // namespace kestra
