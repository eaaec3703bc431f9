// The SQP method of the design-point search: per kind of search a driver that
// sizes the printing SQP optimiser's work arrays in the analysis work areas and
// takes its settings from the options, and a runner that repairs a start at
// the origin, runs the optimiser (twice where the first optimum is doubtful),
// reports its failures and hands the result back in the caller's layout.
//
// Kinds: the single event (GBSQOP/GBSQGO, context 1), the generated
// distribution (GDSQOP/GSQPGO, context 4) and the system component
// (YSQPOP/YSQPGO, context 2). Each runs its own instance of the optimiser
// (optimisers/sqp_printing.hpp) with the kind's callback of
// kind_callbacks.hpp; printed output goes through DBGLIN by the debug level of
// the kind's context.
//
// Status codes: 0 success; 1 a work array could not be allocated (drivers) or
// the system optimiser failed; 2 the single-event or generated-distribution
// optimiser failed (also the work space of the system runner); 11 the user
// interrupted an evaluation. A callback's status 2 (work space) and 11 are
// passed on as they are, any other failed evaluation ends the search with 1.
// On failure the outputs other than the status are not defined (ustar holds the
// optimiser's last point).
#pragma once

#include "optimisers/sqp_printing.hpp"

#include <span>
#include <string>
#include <vector>

namespace kestra {

// The tolerance words of the three optimiser instances, set by their drivers
// to 5·SVMACHD(3) before every run.
struct SQPTOL {
  double singleEvent = 0.0;
  double generatedDistribution = 0.0;
  double systemComponent = 0.0;
};
SQPTOL& Sqptol();

// More components than this are refused by YSQPOP: the optimiser's penalty
// tables were built for at most this many constraints.
inline constexpr int SQP_MAX_COMPONENTS = 200;

// Work lengths of one run with N variables and NCOMP constraints (1 for the
// single-event and generated-distribution kinds): real work, integer work
// (at least N + 19, which the optimiser's active-set numbers need) and the
// active-set array.
int sqpDriverWaLength(int n, int ncomp);
int sqpDriverKwaLength(int n, int ncomp);
int sqpDriverActiveLength(int ncomp);

// IPRINT of the optimiser for a context debug level: 1 or less 0, 2 1, 3 2,
// 4 and above 3.
int sqpPrintLevel(int debugLevel);

// ACC of the response-surface SQP runs: the fourth root of SVMACHD(3) over 5.
double sqpFixedAccuracy();

// The failure lines of a runner for IFAIL > 0: SYSTEM selects the system
// component's wording; MAXIT and MAXFUN are the limits printed.
std::vector<std::string> sqpFailureLines(bool system, int ifail, int maxit, int maxfun);

// The failure lines of the last single-event or generated-distribution run
// that failed (the optimiser's code, or an invalid optimum): those runs print
// nothing themselves outside a system linearisation, so that the caller that
// gives up can say why. A caller clears it before the search it reports on.
std::vector<std::string>& sqpRunnerFailure();

// Single-event driver, the argument list of every single-event method driver:
// N coordinates; START, the box LO .. UP; out USTAR (the design point),
// DISTANCE (|USTAR|), VALUE (the scaled limit state at USTAR), GRADIENT (N, its
// gradient), MULTIPLIER (the constraint's multiplier); STATUS (above). Spans
// hold at least N elements.
void GBSQOP(int n, std::span<const double> start, std::span<const double> lo, std::span<const double> up,
            std::span<double> ustar, double& distance, double& value, std::span<double> gradient,
            double& multiplier, int& status);

// Generated-distribution driver: the same arguments, for the kind-2 search
// (value given, normal score sought) of GDSRCH.
void GDSQOP(int n, std::span<const double> start, std::span<const double> lo, std::span<const double> up,
            std::span<double> ustar, double& distance, double& value, std::span<double> gradient,
            double& multiplier, int& status);

// System-component driver: NCOMP constraints (at most SQP_MAX_COMPONENTS), the
// first ME of them equalities; out VALUES (NCOMP constraint values at USTAR),
// GRADIENTS (constraint l's gradient in elements (l-1)·N + 1 .. l·N),
// ACTFLAGS (1 for the constraints active at USTAR) and MULTIPLIERS (NCOMP).
void YSQPOP(int n, int ncomp, int me, std::span<const double> start, std::span<const double> lo,
            std::span<const double> up, std::span<double> ustar, double& distance, std::span<double> values,
            std::span<double> gradients, std::span<int> actflags, std::span<double> multipliers, int& status);

// The runners: the optimiser's arguments (SQPENT) in its order, the Jacobian
// replaced by GRADIENT (constraint l's gradient in elements (l-1)·N + 1 ..
// l·N) and the multipliers by MULTIPLIER (M values); X holds the start on entry
// and the optimum on return. LSVAL and SMALL are the optimiser's LSVAL and LQL.
void GBSQGO(const SqpInstance& instance, int m, int me, int mmax, int n, int nmax, int mnn2,
            std::span<double> x, double& f, std::span<double> g, std::span<double> df,
            std::span<double> gradient, std::span<double> multiplier, std::span<const double> xl,
            std::span<const double> xu, std::span<double> c, std::span<double> d, double acc, double scbou,
            int maxfun, int maxit, int iprint, int mode, int& ifail, std::span<double> wa, std::span<int> kwa,
            std::span<bool> active, bool lsval, bool small, int& status);
void GSQPGO(const SqpInstance& instance, int m, int me, int mmax, int n, int nmax, int mnn2,
            std::span<double> x, double& f, std::span<double> g, std::span<double> df,
            std::span<double> gradient, std::span<double> multiplier, std::span<const double> xl,
            std::span<const double> xu, std::span<double> c, std::span<double> d, double acc, double scbou,
            int maxfun, int maxit, int iprint, int mode, int& ifail, std::span<double> wa, std::span<int> kwa,
            std::span<bool> active, bool lsval, bool small, int& status);
void YSQPGO(const SqpInstance& instance, int m, int me, int mmax, int n, int nmax, int mnn2,
            std::span<double> x, double& f, std::span<double> g, std::span<double> df,
            std::span<double> gradient, std::span<double> multiplier, std::span<const double> xl,
            std::span<const double> xu, std::span<double> c, std::span<double> d, double acc, double scbou,
            int maxfun, int maxit, int iprint, int mode, int& ifail, std::span<double> wa, std::span<int> kwa,
            std::span<bool> active, bool lsval, bool small, std::span<int> actflags, int& status);

// The start of a system search at the origin in the model mode: the
// coordinates of the current cut set's random variables (kinds 2 and 3) set to
// 1 and the whole scaled to length 0.01. A cut set without such a variable
// gets every coordinate 0.01/sqrt(N) instead. Used by the SQP and NLPQL
// system drivers.
void systemStartRepair(std::span<double> u);
// Its last step: U (K of its coordinates set to 1) scaled by 0.01/sqrt(K);
// with K = 0 every coordinate becomes 0.01/sqrt(N).
void scaleSystemStart(std::span<double> u, int k);

}  // namespace kestra
