// The one-dimensional minimiser of the per-distribution fits, in reverse
// communication: each call returns a point at which the caller evaluates its
// objective, or the end of the search. A search keeps its whole state in a
// record the caller holds, so that searches can be nested (an outer search on
// a lower bound whose every evaluation runs an inner search on a shape).
//
// The search brackets a minimum by moving a triple of neighbouring points
// through a table of evaluated points sorted by x, then narrows the bracket
// by safeguarded parabolic steps.
#pragma once

#include <array>
#include <span>

namespace kestra {

// The search's record. Table positions are 1-based as the algorithm counts
// them: the first point goes to position 501, so the table can grow 500
// positions to either side.
struct FitMinState {
  static constexpr int kTableSize = 1000;
  static constexpr int kFirstPosition = 501;
  std::array<double, kTableSize> xh{};
  std::array<double, kTableSize> fh{};
  int ilo = kFirstPosition, ihi = kFirstPosition;
  int ia = kFirstPosition, ib = 0, ic = 0, inew = kFirstPosition;
  int direction = 0;  // -1 downward, +1 upward, 0 none
  int k1 = 0, k2 = 2;
  bool refining = false;
  double a = 0.0, b = 0.0, c = 0.0, fa = 0.0, fb = 0.0, fc = 0.0;
};

// The most evaluations one search asks for; the table could not hold more.
inline constexpr int kFitMinMaxEvaluations = 500;

// MODE 1 starts from XSTART (STEP <= 0: doubling and quartering steps), 2
// upward from XLOW, 3 downward from XUPP. The caller sets ISTAT = 0 and calls;
// while ISTAT >= 1 comes back it puts the objective at X into F and calls
// again; ISTAT = 0 ends the search with the result in X. ISTAT = -1 ends it
// as failed: a non-finite objective value, a search that reached the end of
// its table, or more than kFitMinMaxEvaluations requests.
void FITMIN(int MODE, double TOL, double XSTART, double& STEP, double XLOW, double XUPP, bool LLOW, bool LUPP,
            double& X, double F, int& ISTAT, FitMinState& WORK);

// The next trial point from the triple P = (a, b, c), a < b < c, with values
// FP and the classification codes K1, K2; X keeps its value when no rule
// applies.
void FITMNX(std::span<const double, 3> P, std::span<const double, 3> FP, int K1, int K2, bool LLOW,
            double XLOW, bool LUPP, double XUPP, double TOL, double& X);

}  // namespace kestra
