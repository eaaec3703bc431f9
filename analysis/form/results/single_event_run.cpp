// The first-order reliability run of the single event of a nested analysis (context 1).
#include "analysis/form/results/single_event_run.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/setup/events/context_flags.hpp"
#include "analysis/form/results/design_point_results.hpp"
#include "analysis/form/search/limit_state_constraints.hpp"
#include "analysis/form/search/search_box.hpp"
#include "analysis/form/search/search_start.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/form/methods/sqp_drivers.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "work_areas/analysis_options.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/messages/messages.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {

namespace {

// 2 stays 2 and an interruption (11) stays 11, so that the run ends as
// interrupted; any other positive status becomes 1.
int failure(int status) { return status == RUN_NO_SPACE || status == RUN_INTERRUPTED ? status : 1; }

// A search of the single event's design point that gave up says why, also
// where its optimiser prints nothing (outside a system linearisation).
void reportSearchFailure() {
  const std::vector<std::string>& why = sqpRunnerFailure();
  if (why.empty()) return;
  MSGPUT("The design point of the single event cannot be found:");
  for (const std::string& line : why) MSGPUT(line);
  MSGUSE(2);
}

}  // namespace

void GBSGLEV(int nsens, std::span<const int> senslist, double& lnpf, std::span<double> dlnpfdp, bool wantimp,
             std::span<double> dlnpfdu, int& status) {
  status = 0;
  GBPRPA(status);
  if (status > 0) {
    status = failure(status);
    return;
  }
  // Searches nested in the limit state (variables defined by event
  // probabilities or generated distributions) keep their linearisation
  // points and do nothing else while this search runs.
  STCXFL("SYITPT", 1);
  STCXFL("GDITPT", 1);
  for (const char* flag : {"SYSENS", "GDSENS", "SYIMPF", "GDIMPF", "SYPRRS", "GDPRRS"}) STCXFL(flag, 0);
  GBDESP(lnpf, status);
  STCXFL("SYITPT", 0);
  STCXFL("GDITPT", 0);
  if (status > 0) {
    status = failure(status);
    return;
  }
  if (nsens > 0) {
    GBSENPF(nsens, senslist, dlnpfdp, status);
    if (status > 0) {
      status = failure(status);
      return;
    }
  }
  const int n = GTCXNV(ANCTX::GLOBAL, 0);
  if (wantimp) GBDPFDU(n, dlnpfdu);
  const int count = GTCXFL("GBSENS") ? nsens : 0;
  const bool importance = GTCXFL("GBIMPF") && wantimp;
  GBFSRS(GTCXFL("GBPRRS"), GTCXFL("GBSTRS"), GTCXFL("GBITPT"), importance, count, lnpf, dlnpfdp, dlnpfdu,
         status);
  if (status > 0) status = failure(status);
}

void GBDESP(double& lnpf, int& status) {
  ScopedRealMark marks("GBDESP END");
  const int n = GTCXNV(ANCTX::GLOBAL, 0);
  const int nz = GTCXNZ(ANCTX::GLOBAL, 0);
  const int size = std::max(n, 1);
  int pu = 0;
  int ps = 0;
  int pg = 0;
  int pw = 0;
  if (!RVEC(size, pu, "GBDESP 1") || !RVEC(size, ps, "GBDESP 2") || !RVEC(size, pg, "GBDESP 3") ||
      !RVEC(size, pw, "GBDESP 4")) {
    status = 2;
    return;
  }
  Gbcomn().workVector = pw;
  const std::span<double> ustar = RWS(pu, n);
  const std::span<double> start = RWS(ps, n);
  const std::span<double> gradient = RWS(pg, n);
  status = 0;
  GBSTPT(n, start, status);
  if (status > 0) {
    status = failure(status);
    return;
  }
  double r0 = 0.0;
  for (double x : start) r0 += x * x;
  r0 = std::sqrt(r0);
  double distance = 0.0;
  double value = 0.0;
  double multiplier = 0.0;
  sqpRunnerFailure().clear();
  GBOPTI(n, start, ustar, distance, value, gradient, multiplier, status);
  if (status > 0) {
    if (status != RUN_INTERRUPTED) reportSearchFailure();
    status = failure(status);
    return;
  }
  if (offLimitState(value)) {
    sqpRunnerFailure() = offLimitStateLines(value * Gbcomn().scale);
    reportSearchFailure();
    status = 1;
    return;
  }
  // A gradient by differences leaves the global context, and the inner
  // analyses its points ran, at the search's last perturbed point: the
  // design point's values, reported and stored below, are those of an
  // evaluation there.
  if (GTGRADOP(ANCTX::GLOBAL) != 1 && GTIOPT("GBOPMT") != kOptimiserResponseSurface) {
    double atDesignPoint = 0.0;
    std::vector<double> none;
    GBCNST(true, false, n, ustar, atDesignPoint, none, status);
    if (status > 0) {
      status = failure(status);
      return;
    }
  }
  GBCOMN& words = Gbcomn();
  double sigma = words.sign;
  if (r0 != 0.0) {
    double dot = 0.0;
    for (int i = 0; i < n; ++i)
      dot += ustar[static_cast<std::size_t>(i)] * gradient[static_cast<std::size_t>(i)];
    sigma = dot > 0.0 ? -1.0 : 1.0;
    words.sign = sigma;
  }
  const double beta = sigma * distance;
  lnpf = YLNPHI(-beta, 2);
  const double s = words.scale;
  std::ranges::copy(ustar, RWS(GBGTVEC1(), n).begin());
  GBUTOV(n, ustar, RWS(GBGTVEC2(), n));
  if (nz > 0) std::ranges::copy(RWS(GTCXZO(ANCTX::GLOBAL, 0), nz), RWS(GBGTVEC3(), nz).begin());
  const std::span<double> slot4 = RWS(GBGTVEC4(), n);
  double norm = 0.0;
  for (int i = 0; i < n; ++i) {
    const double g = gradient[static_cast<std::size_t>(i)] * s;
    slot4[static_cast<std::size_t>(i)] = g;
    norm += g * g;
  }
  RW(GBIXSCL5()) = std::sqrt(norm);
  RW(GBIXSCL6()) = value * s;
  RW(GBIXSCL7()) = s;
  RW(GBIXSCL8()) = sigma;
  RW(GBIXSCL9()) = beta;
  RW(GBIXSC10()) = lnpf;
  int fstatus = 0;
  FUCADP(1, fstatus);
  status = 0;
}

void GBSENPF(int nsens, std::span<const int> senslist, std::span<double> dlnpfdp, int& status) {
  status = 0;
  GBSENS(nsens, senslist, dlnpfdp, status);
  if (status > 0) return;
  const double f = -DISMLR(-GBGTSCL9());
  for (int i = 0; i < nsens; ++i) dlnpfdp[static_cast<std::size_t>(i)] *= f;
}

}  // namespace kestra
