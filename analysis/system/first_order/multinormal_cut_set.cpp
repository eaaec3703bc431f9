// The multinormal probability of a linearised cut set.
#include "analysis/system/first_order/multinormal_cut_set.hpp"

#include <cmath>

#include "analysis/setup/events/cut_set_accessors.hpp"
#include "work_areas/error_tracer.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/system/first_order/multinormal.hpp"
#include "analysis/run/dispatcher.hpp"

namespace kestra {

// Turns cut set k into a log-probability: YDFMUL fills limits and correlations in work space
// reserved here, YNORE integrates them, and the second-order correction and YMNEQC's equality term
// are then added in logarithms.
void YMNORE(int k, double correction, double& lp, int& status) {
  status = 0;
  const int neq = GTEQUA(k);
  if (ERRTRC("YMNORE")) {
    status = 1;
    return;
  }
  const int b = GTKEAC(k);
  if (ERRTRC("YMNORE")) {
    status = 1;
    return;
  }
  // Given back on a failure; otherwise the caller's release of the cut set's
  // space takes it back.
  ScopedAreaMarks marks("YMNORE END");
  int pc = 0, pr = 0;
  if (b < 1 || !RVEC(b, pc, "YMNORE 1") || !RVEC(b * b, pr, "YMNORE 2")) {
    status = 1;
    return;
  }
  const auto c = RWS(pc, b);
  const auto r = RWS(pr, b * b);
  YDFMUL(k, b, r, c);
  if (ERRTRC("YMNORE")) {
    status = 1;
    return;
  }
  double lp0 = 0.0;
  int st = 0;
  YNORE(b, neq, r, c, lp0, st);
  // Tested ahead of st > 0 so that an interruption reports 11 rather than 1; like success, it
  // keeps the work space.
  if (st == RUN_INTERRUPTED) {
    marks.keep();
    status = 11;
    return;
  }
  if (st > 0) {
    status = 1;
    return;
  }
  marks.keep();
  // First write to lp, so every earlier return leaves the caller's value untouched.
  lp = lp0 + correction;
  if (neq > 0) {
    double sum = 0.0;
    YMNEQC(k, neq, sum);
    lp -= sum;
  }
}

void YMNEQC(int k, int neq, double& sum) {
  sum = 0.0;
  if (neq <= 0) return;
  const int length = GPCNGN(k, 0);
  const int measure = GPCNMS(k, 0);
  // A length of 2 with a measure of -0.5 adds ln 2 - ln 0.5 = ln 4, which divides the density by
  // 4.
  for (int i = 0; i < neq; ++i) sum += std::log(RW(length + i)) - std::log(std::fabs(RW(measure + i)));
}

}  // namespace kestra
