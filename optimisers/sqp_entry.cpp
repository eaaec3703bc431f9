// SQPENT, the entry of the printing SQP optimiser: heading and parameters,
// checks of the dimensions and work arrays, one run of the main iteration and,
// when its line search failed, a second run with the L1 exact penalty as the
// merit function; and the final convergence analysis.
#include "optimisers/sqp_printing.hpp"

#include "optimisers/sqp_limited_memory.hpp"
#include "optimisers/sqp_run.hpp"
#include "base/text/fortran_format.hpp"
#include "numerics/linear_algebra/array_checks.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

namespace kestra {

// Differs from sqpGeneratedDistributionInstance only in boundsKind, the kind passed to
// writeDebugVector for the two bound-distance vectors of the final analysis.
SqpInstance sqpSingleEventInstance(SqpCallback callback, DebugLineWriter print) {
  SqpInstance inst;
  inst.boundsKind = 1;
  inst.callback = std::move(callback);
  inst.print = std::move(print);
  return inst;
}

SqpInstance sqpGeneratedDistributionInstance(SqpCallback callback, DebugLineWriter print) {
  SqpInstance inst;
  inst.boundsKind = 2;
  inst.callback = std::move(callback);
  inst.print = std::move(print);
  return inst;
}

namespace sqp_detail {
namespace {

const std::string kRule = std::string(75, '-');

// Runs before SQPENT checks anything, so a call rejected for its dimensions or work lengths still
// shows its parameters.
void printHeading(const SqpInstance& inst, const SqpCommon& com) {
  auto line = [&](std::string_view t) { writeDebugLine(inst.print, t); };
  line("");
  line("");
  line("");
  line("   " + kRule);
  line("     START OF THE SEQUENTIAL QUADRATIC PROGRAMMING ALGORITHM");
  line("   " + kRule);
  line("");
  line("     PARAMETERS:");
  line(kSqpIndent + "MODE   = " + fortranI(com.MODE, 5));
  line(kSqpIndent + "ACC    = " + sqpE(com.ACC, 13, 4));
  line(kSqpIndent + "SCBOU  = " + sqpE(com.SCBOU, 13, 4));
  line(kSqpIndent + "MAXFUN = " + fortranI(com.MAXFUN, 5));
  line(kSqpIndent + "MAXIT  = " + fortranI(com.MAXIT, 5));
  line(kSqpIndent + "IPRINT = " + fortranI(com.IPRINT, 5));
  // Only IPRINT 2 prints one row per iteration, so only it needs the legend. The column titles
  // must stay in step with the row SQPITR writes in step 20: widths 3, 16, 10, 4, 3, then four of
  // 10.
  if (com.IPRINT != 2) return;
  line("");
  line("     OUTPUT IN THE FOLLOWING ORDER:");
  line("        IT    - ITERATION NUMBER,");
  line("        F     - OBJECTIVE FUNCTION VALUE,");
  line("        SCV   - SUM OF CONSTRAINT VIOLATION,");
  line("        NA    - NUMBER OF ACTIVE CONSTRAINTS,");
  line("        I     - NUMBER OF LINE SEARCH ITERATIONS,");
  line("        ALPHA - STEPLENGTH PARAMETER,");
  line("        DELTA - ADDITIONAL VARIABLE TO PREVENTINCONSISTENCY,");
  line("        DLAN  - MAXIMUM NORM OF LAGRANGIAN GRADIENT,");
  line("        KT    - KUHN-TUCKER OPTIMALITY CRITERION");
  line("");
  line("");
  line("  IT         F          SCV     NA  I    ALPHA    DELTA     DLAN      KT    ");
  line("  " + kRule);
}

}  // namespace

// SqpIteration::end calls this after it has put F, G and U back into the caller's scale. Each run
// ends there, so a restarted optimisation prints two analyses.
void printFinalAnalysis(const SqpInstance& inst, const SqpCommon& com, const SqpArrays& a,
                        std::span<const double> xlx, std::span<const double> xux) {
  auto line = [&](std::string_view t) { writeDebugLine(inst.print, t); };
  auto vec = [&](int kind, std::string_view title, int count, std::span<const double> x) {
    writeDebugVector(inst.print, kind, title, count, x, 1, DEBUG_LINE_WIDTH);
  };
  line("");
  line("");
  line("     * FINAL CONVERGENCE ANALYSIS");
  line("");
  line(kSqpIndent + "OBJECTIVE FUNCTION VALUE:  F(X) =" + sqpE(com.F, 16, 8));
  vec(3, "APPROXIMATION OF SOLUTION:  X =", a.n, a.x);
  // Multipliers of the M constraints come first, then the N lower and the N upper bounds: with M =
  // 1 and N = 2, U(1), U(2..3) and U(4..5).
  vec(1, "APPROXIMATION OF MULTIPLIERS:  U =", com.M + 2 * a.n, a.u);
  if (com.M > 0) vec(1, "CONSTRAINT VALUES:  G(X) =", com.M, a.g);
  vec(inst.boundsKind, "DISTANCE FROM LOWER BOUND:  XL-X =", a.n, xlx);
  vec(inst.boundsKind, "DISTANCE FROM UPPER BOUND:  XU-X =", a.n, xux);
  // SQPITR zeroes these counters when it starts, so after a second run they count that run alone.
  // KWA(3), skipped here, is the iteration number.
  line(kSqpIndent + "NUMBER OF FUNC-CALLS:  NFUNC =" + fortranI(a.kwa[0], 4));
  line(kSqpIndent + "NUMBER OF GRAD-CALLS:  NGRAD =" + fortranI(a.kwa[1], 4));
  line(kSqpIndent + "NUMBER OF QL-CALLS:    NQL   =" + fortranI(a.kwa[3], 4));
  line("");
  line("");
}

}  // namespace sqp_detail

void SQPENT(const SqpInstance& instance, int m, int me, int mmax, int n, int nmax, int mnn2,
            std::span<double> x, double& f, std::span<double> g, std::span<double> df, std::span<double> dg,
            std::span<double> u, std::span<const double> xl, std::span<const double> xu, std::span<double> c,
            std::span<double> d, double acc, double scbou, int maxfun, int maxit, int iprint, int mode,
            int& ifail, std::span<double> wa, std::span<int> kwa, std::span<bool> active, bool lsval,
            bool lql) {
  using namespace sqp_detail;
  // Everything a run keeps between its steps lives here or in the caller's
  // arrays, so that runs nest.
  SqpCommon com;
  // With LQL the stored δ penalty is ρ squared, otherwise ρ itself, so both values cap ρ at 1000.
  // SQPITR also uses this limit when it raises the penalties R in step 23.
  com.rhoMax = lql ? 1e6 : 1e3;
  com.F = f;
  com.ACC = acc;
  com.SCBOU = scbou;
  com.MAXFUN = maxfun;
  com.MAXIT = maxit;
  com.IPRINT = iprint;
  com.MODE = mode;
  com.IFAIL = ifail;
  com.M = m;
  com.ME = me;
  com.LSVAL = lsval;
  com.LQL = lql;
  auto line = [&](std::string_view t) { writeDebugLine(instance.print, t); };
  if (iprint != 0) printHeading(instance, com);

  // NMAX must exceed N because the subproblem with δ has N+1 variables and C(N+1,N+1) stores its
  // penalty. U needs two more words for the bounds of δ: M = 2 and N = 3 give MNN2 = 10.
  if (nmax <= n || mmax < m || mnn2 != m + 2 * n + 2 || n < 1 || m < 0 || me < 0 || me > m) {
    ifail = 6;
    if (iprint != 0) line("        **WRONG DIMENSIONS");
    return;
  }
  // SQPITR keeps the first 4M+19N+3·MMAX+53 words for itself (98 for M = 1, N = 2, MMAX = 1) and
  // hands all the rest to the subproblem driver, so a change to its offsets must be matched here.
  int needWa = sqpWaLength(m, n, mmax);
  if (static_cast<long long>(wa.size()) < needWa) {
    ifail = 5;
    if (iprint != 0) line("        **LENGTH OF WA TOO SHORT. SHOULD BE AT LEAST " + fortranI(needWa, 6));
    return;
  }
  // The subproblem's active constraint numbers go to KWA(18) on, at most N+1
  // of them.
  int needKwa = sqpKwaLength(n);
  if (static_cast<long long>(kwa.size()) < needKwa) {
    ifail = 5;
    if (iprint != 0) line("        **LENGTH OF KWA TOO SHORT. SHOULD BE AT LEAST " + std::to_string(needKwa));
    return;
  }
  if (static_cast<long long>(active.size()) <= 2LL * mmax + 15) {
    ifail = 5;
    if (iprint != 0) line("        **LENGTH OF ACTIVE TOO SHORT. SHOULD BE AT LEAST2*MMAX+15");
    return;
  }
  constexpr std::string_view routine = "SQPENT";
  numerics_detail::requireVector(x.size(), n, 1, routine);
  numerics_detail::requireVector(g.size(), mmax, 1, routine);
  // Element N+1 of DF and column N+1 of DG belong to δ: SQPITR sets the first to 0 and writes the
  // constraints' δ coefficients into the second.
  numerics_detail::requireVector(df.size(), n + 1, 1, routine);
  numerics_detail::requireMatrix(dg.size(), mmax, n + 1, mmax, routine);
  numerics_detail::requireVector(u.size(), mnn2, 1, routine);
  numerics_detail::requireVector(xl.size(), n, 1, routine);
  numerics_detail::requireVector(xu.size(), n, 1, routine);
  // With limited updates C is a store of update vectors, not an NMAX by NMAX matrix, and the
  // subproblem is solved in closed form for at most one constraint.
  if (instance.limitedUpdates > 0) {
    if (m > 1 || static_cast<long long>(c.size()) < sqpLimitedLength(n, instance.limitedUpdates)) {
      ifail = 6;
      if (iprint != 0) line("        **WRONG DIMENSIONS");
      return;
    }
  } else {
    numerics_detail::requireMatrix(c.size(), nmax, nmax, nmax, routine);
  }
  numerics_detail::requireVector(d.size(), n, 1, routine);

  // The upper bound is applied last, so it wins should the two bounds cross. The first evaluation
  // already sees the clipped point.
  for (int i = 0; i < n; ++i) {
    auto k = static_cast<std::size_t>(i);
    x[k] = std::min(xu[k], std::max(xl[k], x[k]));
  }
  // These are flag words 2·MMAX+12 and 2·MMAX+13. SQPITR does not reset them itself, so a second
  // run starts with whatever the first left there.
  active[static_cast<std::size_t>(2 * mmax + 11)] = false;
  active[static_cast<std::size_t>(2 * mmax + 12)] = false;
  // One flag per constraint, all false at first, handed to SQPPEN. It is allocated outside the
  // loop and so survives into a second run.
  com.table = std::make_unique<bool[]>(static_cast<std::size_t>(std::max(1, m)));
  com.AUGLAG = true;
  SqpArrays arrays{n, nmax, mmax, x, g, df, dg, u, xl, xu, c, d, wa, kwa, active};
  for (;;) {
    SQPITR(instance, com, arrays);
    // IFAIL 4 means the line search used up MAXFUN. Clearing AUGLAG below makes this test fail
    // next time, so there are at most two runs.
    if (com.IFAIL == 4 && com.AUGLAG) {
      // The second run starts where the first stopped, keeps C, D and U and
      // measures progress with the L1 exact penalty.
      com.AUGLAG = false;
      // MODE 0 would make SQPITR reset B to the identity, D to ones and the multipliers to 0; MODE
      // 1 makes it start from those the first run left.
      if (com.MODE == 0) com.MODE = 1;
      com.IFAIL = 0;
      continue;
    }
    break;
  }
  f = com.F;
  ifail = com.IFAIL;
  // Tells the caller which merit function the last run used: true for the augmented Lagrangian,
  // false for the L1 penalty. The early returns above leave this word untouched.
  active[static_cast<std::size_t>(2 * mmax + 5)] = com.AUGLAG;
}

}  // namespace kestra
