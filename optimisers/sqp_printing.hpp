// The printing SQP optimiser: minimises f(x) subject to ME equalities
// g_j(x) = 0, M - ME inequalities g_j(x) >= 0 and XL <= x <= XU by sequential
// quadratic programming (NLPQL kind), asking for values and gradients through
// a callback and printing its progress as debug lines.
//
// The design-point search runs one instance per kind of design point. The
// instances differ only in their tolerance word, their callback, where their
// printed lines go and the field kind of the final bound distances; here an
// instance is the value SqpInstance, and everything a run keeps lives in the
// run itself and in the caller's work arrays, so a run may be started inside
// another run's callback, of the same instance or another.
#pragma once

#include "optimisers/debug_lines.hpp"
#include "optimisers/ql_solve.hpp"

#include <functional>
#include <span>
#include <utility>

namespace kestra {

// Callback protocol SQPFUNCB: MODE 0 compute f and g at X, 1 their gradients,
// 2 both; NCALL 1 at the first call of a run and raised by the optimiser
// before every later call (the callback may change it); F, G (M values, only
// where the value flag is true), DF (N), DG (rows 1 .. M of the MMAX by N
// matrix, only where the gradient flag is true); STATUS 0 success, anything
// else ends the run. The callback sees the unscaled problem.
using SqpCallback =
    std::function<void(int mode, int& ncall, int m, int me, int mmax, int n, double& f, std::span<double> g,
                       std::span<double> df, std::span<double> dg, std::span<const double> x,
                       std::span<const bool> valueFlags, std::span<const bool> gradientFlags, int& status)>;

struct SqpInstance {
  // Tolerance word EPS, set by the method driver before the call.
  double eps = 5.551115123125783e-16;
  // VSMALL of the instance's subproblem solver.
  double qlVsmall = 5.551115123125783e-16;
  // Field kind of the final bound distances (writeDebugVector).
  int boundsKind = 1;
  SqpCallback callback;
  // Where the printed lines go (empty: the message layer).
  DebugLineWriter print;
  // 0: C is the dense N+1 by N+1 matrix (or factor) and the subproblems
  // go to the QL solver. Above 0, for at most one constraint: C is the
  // store of sqp_limited_memory.hpp with room for this many updates
  // (sqpLimitedLength words), and the subproblems are solved through it
  // with the simple bounds left to the step's clipping; WA then needs only
  // sqpWaLength words.
  int limitedUpdates = 0;
};

// The single-event instance (bound distances in kind 1) and the
// generated-distribution instance (kind 2).
SqpInstance sqpSingleEventInstance(SqpCallback callback, DebugLineWriter print = {});
SqpInstance sqpGeneratedDistributionInstance(SqpCallback callback, DebugLineWriter print = {});

// The system-component instance: the single-event instance's form, except that
// its subproblems are solved with the negligibility tolerance of the
// reverse-communication optimiser, a fixed value, while its tolerance word
// (set by its driver) governs only the main iteration, the penalty and the
// factor updates.
inline SqpInstance sqpSystemComponentInstance(SqpCallback callback, DebugLineWriter print = {}) {
  SqpInstance inst;
  inst.boundsKind = 1;
  inst.qlVsmall = QL_VSMALL_SHARED;
  inst.callback = std::move(callback);
  inst.print = std::move(print);
  return inst;
}

// IFAIL of a run ended by a non-zero callback status s: -s for s > 0 (a
// negative status is returned as it is), so that no callback status can be
// taken for one of the optimiser's own codes 1 .. 7 and 10 + k.
inline int sqpCallbackIfail(int status) { return status > 0 ? -status : status; }

// Smallest lengths of the work arrays.
inline int sqpWaLength(int m, int n, int mmax) { return 4 * m + 19 * n + 3 * mmax + 54; }
inline int sqpKwaLength(int n) { return n + 18 > 19 ? n + 18 : 19; }
inline int sqpActiveLength(int mmax) { return 2 * mmax + 16; }

// The entry SQPENT with the arguments of the description in their order (the
// lengths LWA, LKWA and LACTIV are the sizes of WA, KWA and ACTIVE). IFAIL on
// return: 0 converged; 1 MAXIT reached; 2 augmented-Lagrangian direction not
// profitable; 3 BFGS update underflow; 4 line search beyond MAXFUN (in the
// second run, with the L1 merit function); 5 WA, KWA or ACTIVE too short
// (KWA needs max(19, N + 18) words); 6 wrong dimensions; 7 d'Bd <= 0 at an
// infeasible point; 10 + k subproblem status k; sqpCallbackIfail(status) when
// the callback failed. With IFAIL 2 or 4, KWA(8) is 1 when the iterate where
// the run stopped (where the failed line search began) met the optimality
// tests with sqrt(ACC) in place of ACC (a caller whose gradients are only
// that exact may take it as converged), 2 when ACC is below the rounding of
// the objective (100·EPS·max(1, |F|)) and the iterate met the tests with
// that rounding in place of ACC (the best point double precision tells
// apart), else 0. WA must hold at least the subproblem's own need,
// ⌊3·NMAX²/2⌋ + 10·NMAX + M + MMAX + 1 words from position
// 4M + 19N + 3·MMAX + 54 on, or the subproblems fail with status 5.
void SQPENT(const SqpInstance& instance, int m, int me, int mmax, int n, int nmax, int mnn2,
            std::span<double> x, double& f, std::span<double> g, std::span<double> df, std::span<double> dg,
            std::span<double> u, std::span<const double> xl, std::span<const double> xu, std::span<double> c,
            std::span<double> d, double acc, double scbou, int maxfun, int maxit, int iprint, int mode,
            int& ifail, std::span<double> wa, std::span<int> kwa, std::span<bool> active, bool lsval,
            bool lql);

}  // namespace kestra
