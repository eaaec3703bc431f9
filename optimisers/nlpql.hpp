// NLPQLRC, the reverse-communication SQP optimiser of the NLPQL method: each
// call performs one step of the iteration and returns with a request in STATE
// (protocol NLPQLREQ) or with the end of the run; the caller evaluates what is
// asked at X and calls again.
//
// The 51 arguments of the description travel as one record, NlpqlRun, which
// also holds the slope at the start of the current line search. Keeping that
// slope in the record rather than in static storage makes every run
// independent: runs may be nested (an NLPQL run inside the evaluation of
// another) or interleaved, each in its own record.
#pragma once

#include <vector>

namespace kestra {

// STATE values of the protocol NLPQLREQ. The request is the last decimal digit:
// 1 values, 2 gradients, 3 both; 5 asks for nothing; 0 returned means the run
// has ended (converged when RESCOD is 0).
inline constexpr int NLPQL_START = 0;
inline constexpr int NLPQL_VALUES = 1;
inline constexpr int NLPQL_GRADIENTS = 2;
inline constexpr int NLPQL_ITERATION = 5;
inline constexpr int NLPQL_VALUES_AND_GRADIENTS = 13;

// RESCOD values: 0 going on or converged; 1 iteration limit (also the caller's
// signal that the values at a trial point could not be evaluated); 2 line
// search stopped by MAXFUN (a line search answers at most MAXFUN trial
// points; with MAXFUN 1 even an acceptable first trial ends the run, with 2
// the first rejected one does); 3 no descent direction with the largest
// penalties; 4 subproblem inconsistent, also with the relaxed bounds.
inline constexpr int NLPQL_ITERATION_LIMIT = 1;
inline constexpr int NLPQL_EVALUATION_FAILED = 1;
inline constexpr int NLPQL_LINE_SEARCH = 2;
inline constexpr int NLPQL_NO_DESCENT = 3;
inline constexpr int NLPQL_INCONSISTENT = 4;

// The arguments of NLPQLRC. Vectors are counted from 0 here; the multiplier
// vectors U, U0, V and R hold M + 2N entries (constraints, lower bounds, upper
// bounds), DPHI M + 3N (x first), DG and C are column-major with leading
// dimensions M and N. The constructor sizes every array.
struct NlpqlRun {
  NlpqlRun(int n, int m, int me);

  // Problem (in)
  int N;
  std::vector<double> X, XL, XU;
  int M, ME;
  // Answers (in-out; scaled in place when taken over)
  double F = 0.0;
  std::vector<double> DF, G, DG;
  // Kept: current multiplier estimates
  std::vector<double> U;
  // Controls (in)
  double STPMAX = 0.0;
  double ACC = 1e-8;
  int METHOD = 1;
  int CONV = 2;
  double CTOL = 1e-6;
  int MAXIT = 100;
  int MAXFUN = 10;
  // Results of the current iterate (out)
  double OPTTST = 0.0;
  double CVIOL = 0.0;
  // Scaling
  bool KEEPSC = false;
  bool SCALF = false;
  std::vector<bool> SCALG;
  double FSCALE = 1.0;
  std::vector<double> GSCALE;
  // Activity flags (kept, read by the caller at gradient requests)
  std::vector<bool> ACTIVE;
  // Protocol words
  int STATE = NLPQL_START;
  int RESCOD = 0;
  int ITER = 0;
  // Kept storage of the iteration
  std::vector<double> C, R, D, DL, DU, DFQP, V, GL;
  double ALPHA0 = 1.0;
  double PHITRY = 0.0;
  std::vector<double> DPHI;
  double DFD = 0.0;
  std::vector<double> GL0;
  double GLMAX = 0.0;
  std::vector<double> X0, U0;
  double SLOPE = 0.0;
  double ALPHA = 0.0;
  std::vector<double> Y, CD;
  double DCD = 0.0;
  double PHI0 = 0.0;
  // The slope of the merit function at the start of the current line search.
  double SLOPEL = 0.0;
  // The trial points answered so far in the current line search, failed ones
  // included: MAXFUN of them end it.
  int NTRIAL = 0;
};

// One step of the run held in `run` (see the protocol above).
void NLPQLRC(NlpqlRun& run);

}  // namespace kestra
