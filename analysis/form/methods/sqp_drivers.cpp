// The SQP method drivers and runners of the three kinds of design-point search.
#include "analysis/form/methods/sqp_drivers.hpp"
#include "optimisers/sqp_limited_memory.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/form/search/search_words.hpp"
#include "work_areas/variable_descriptor.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/form/derivatives/central_differences.hpp"
#include "analysis/form/search/kind_callbacks.hpp"
#include "analysis/form/search/search_arithmetic.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "work_areas/system_words.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"
#include "numerics/machine_constants.hpp"
#include "numerics/linear_algebra/vector_ops.hpp"

namespace kestra {

namespace {
namespace sqpdrv {

void debugLine(std::string_view line) {
  std::string text(line);
  DBGLIN(text);
}

// The state the drivers keep beside SQPTOL: why the last single-constraint
// run failed, for the caller that says so.
struct SqpDriverState {
  std::vector<std::string> lastFailure;
};
SqpDriverState g_sqpDrivers;

// The tolerances of the three search kinds.
SQPTOL g_sqptol;

std::vector<std::string>& lastFailure() { return g_sqpDrivers.lastFailure; }

double& toleranceWord(SearchKind kind) {
  switch (kind) {
    case SearchKind::SingleEvent:
      return Sqptol().singleEvent;
    case SearchKind::GeneratedDistribution:
      return Sqptol().generatedDistribution;
    default:
      return Sqptol().systemComponent;
  }
}

// The kind's optimiser instance, its tolerance word set for this run and its
// callback taken from the table at every call.
SqpInstance makeInstance(SearchKind kind) {
  double& word = toleranceWord(kind);
  word = 5.0 * SVMACHD(3);
  if (kind == SearchKind::SystemComponent) {
    SqpInstance inst = sqpSystemComponentInstance({}, debugLine);
    inst.eps = word;
    return inst;
  }
  SqpInstance inst = kind == SearchKind::SingleEvent ? sqpSingleEventInstance({}, debugLine)
                                                     : sqpGeneratedDistributionInstance({}, debugLine);
  inst.eps = word;
  inst.qlVsmall = word;
  return inst;
}

SqpCallback lateKindCallback(SearchKind kind) {
  return [kind](int mode, int& ncall, int m, int me, int mmax, int n, double& f, std::span<double> g,
                std::span<double> df, std::span<double> dg, std::span<const double> x,
                std::span<const bool> valueFlags, std::span<const bool> gradientFlags, int& status) {
    // The table is read at every call, so that an entry changed during the run is the one called.
    callSearchCallback(searchKindCallback(kind), mode, ncall, m, me, mmax, n, f, g, df, dg, x, valueFlags,
                       gradientFlags, status);
  };
}

// The status of a run that the callback ended (IFAIL = -s): the user's
// interrupt and exhausted work space are passed on, anything else is a failed
// evaluation.
int callbackStatus(int ifail) {
  const int s = -ifail;
  return (s == RUN_NO_SPACE || s == RUN_INTERRUPTED) ? s : 1;
}

// The kind's instance for one search: the callback sees the search's first
// call as the first, where it fixes the scale and sign of the limit state,
// and every later call as a later one. A run that goes on from where an
// earlier run of the same search stopped, and the optimiser's own second run
// with the other merit function, count their calls from 1 again: a scale and
// sign fixed anew there, at a point a hair off the limit state, would turn
// the sign of beta with that of g there.
SqpInstance oncePerSearch(const SqpInstance& instance) {
  SqpInstance inst = instance;
  auto started = std::make_shared<bool>(false);
  inst.callback = [callback = instance.callback, started](
                      int mode, int& ncall, int m, int me, int mmax, int n, double& f, std::span<double> g,
                      std::span<double> df, std::span<double> dg, std::span<const double> x,
                      std::span<const bool> valueFlags, std::span<const bool> gradientFlags, int& status) {
    if (ncall == 1 && *started) ncall = 2;
    *started = true;
    callback(mode, ncall, m, me, mmax, n, f, g, df, dg, x, valueFlags, gradientFlags, status);
  };
  return inst;
}

// The optimiser's mode that takes the multipliers and the quasi-Newton
// matrix from the caller. A search that goes on with central differences
// keeps those of the run that stalled: it stopped a hair off the limit
// state with multipliers near their optimum, and with estimates of zero
// there the merit function's slope along the subproblem's tiny step is the
// multiplier times the violation, positive for every penalty the optimiser
// allows, so that the run would end in an uphill search direction where
// nothing but that last step is left to do.
constexpr int kWarmStart = 1;

// The system's failure message: through the message module and, with a
// positive system debug level, also as debug lines.
void systemMessage(const std::vector<std::string>& lines, int severity, bool appendSecond) {
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k == 0 || !appendSecond) {
      MSGPUT(lines[k]);
    } else {
      MSGADDTXT(0, lines[k]);
    }
  }
  MSGUSE(severity);
  if (Yoptns().debugLevel > 0) {
    for (const std::string& line : lines) debugLine(line);
  }
}

// What a run that failed in its line search (IFAIL 4) or found no descent
// (IFAIL 2) leads to: the search goes on with central differences when its
// gradients were coarser; with central differences, a run that stopped at a
// point meeting the optimality tests to the square root of its accuracy
// (KWA(8) of the optimiser 1) has converged, no better point being told
// from that one; one whose accuracy lies below the rounding of the
// objective and that stopped at a point meeting the tests to that rounding
// (KWA(8) 2) has reached the best point double precision tells apart, which
// the search takes with a warning.
enum class Stall { None, GoOn, Converged, BestPoint };
Stall stalled(int ifail, std::span<const int> kwa, CentralDifferences& central) {
  if (ifail != 4 && ifail != 2) return Stall::None;
  if (central.engage()) return Stall::GoOn;
  if (!central.central()) return Stall::None;
  if (kwa[7] == 1) return Stall::Converged;
  return kwa[7] == 2 ? Stall::BestPoint : Stall::None;
}

// The test of an optimum's constraint values, the fourth root of the
// accuracy, no tighter than that of the rounding of a constraint of order
// one, which a point the arithmetic cannot improve may still carry.
double validityTolerance(double acc) { return std::pow(std::max(acc, 100.0 * 5.0 * SVMACHD(3)), 0.25); }

// The warning of a search that took the best point it could tell apart.
std::vector<std::string> bestPointLines() {
  return {" Warning from SQP-optimizer: Convergence criterion below",
          " the precision of the arithmetic. Best point found is used."};
}

// Real and integer work of a driver, allocated in the order of its trace
// labels; false when an area is full.
struct DriverWork {
  int df = 0, c = 0, d = 0, wa = 0, kwa = 0, active = 0;
  int lwa = 0, lkwa = 0, lactiv = 0;
  int lc = 0;
  // LIMITED: the matrix kept as that many updates (one constraint only).
  bool allocate(std::string_view name, int n, int ncomp, int limited = 0) {
    const int nmax = n + 1;
    lwa = limited > 0 ? sqpWaLength(1, n, 1) : sqpDriverWaLength(n, ncomp);
    lkwa = sqpDriverKwaLength(n, ncomp);
    lactiv = sqpDriverActiveLength(ncomp);
    lc = limited > 0 ? static_cast<int>(sqpLimitedLength(n, limited)) : nmax * nmax;
    const std::string label(name);
    return RVEC(nmax, df, label + " 1") && RVEC(lc, c, label + " 2") && RVEC(nmax, d, label + " 3") &&
           RVEC(lwa, wa, label + " 4") && IVEC(lkwa, kwa, label + " 5") && IVEC(lactiv, active, label + " 6");
  }
};

// The settings of one run.
struct RunSettings {
  double acc = 0.0;
  int maxit = 0;
  int maxfun = 0;
};

// One single-constraint driver (single event or generated distribution).
void singleConstraintDriver(SearchKind kind, int n, std::span<const double> start, std::span<const double> lo,
                            std::span<const double> up, std::span<double> ustar, double& distance,
                            double& value, std::span<double> gradient, double& multiplier, int& status) {
  const bool single = kind == SearchKind::SingleEvent;
  const std::string_view name = single ? "GBSQOP" : "GDSQOP";
  const std::string end = std::string(name) + " END";
  ScopedAreaMarks marks(end);
  DriverWork w;
  const int limited = sqpLimitedUpdates(n);
  if (!w.allocate(name, n, 1, limited)) {
    status = 1;
    return;
  }
  const int iprint = sqpPrintLevel(GTCXDB(single ? 1 : 4));
  RunSettings s;
  const int method = single ? GTIOPT("GBOPMT") : 0;
  if (single && (method == kOptimiserRfcrc || method == kOptimiserResponseSurface)) {
    s = {sqpFixedAccuracy(), 40, 10};
  } else if (single) {
    s = {GTDOPT("GBSQEP"), GTIOPT("GBSQMI"), GTIOPT("GBSQMF")};
  } else {
    s = {GTDOPT("GDSQEP"), GTIOPT("GDSQMI"), GTIOPT("GDSQMF")};
  }
  SqpInstance inst = makeInstance(kind);
  inst.callback = lateKindCallback(kind);
  inst.limitedUpdates = limited;
  const int m = 1, mmax = 1, nmax = n + 1, mnn2 = 2 * n + 3;
  std::span<double> wa = RWS(w.wa, w.lwa);
  wa[0] = 1.0;                // constraint scaling factor
  wa[formIx(mmax)] = 1.0;     // objective scaling factor
  const double scbou = -1.0;  // no automatic scaling
  int ifail = 0;
  std::copy_n(start.begin(), n, ustar.begin());
  std::unique_ptr<bool[]> active = std::make_unique<bool[]>(formIx(w.lactiv));
  double f = 0.0;
  double g[1] = {0.0};
  double mult[1] = {0.0};
  auto run = single ? GBSQGO : GSQPGO;
  run(inst, m, m, mmax, n, nmax, mnn2, ustar.subspan(0, formIx(n)), f, std::span<double>(g), RWS(w.df, nmax),
      gradient.subspan(0, formIx(n)), std::span<double>(mult), lo.subspan(0, formIx(n)),
      up.subspan(0, formIx(n)), RWS(w.c, w.lc), RWS(w.d, nmax), s.acc, scbou, s.maxfun, s.maxit, iprint, 0,
      ifail, wa, IWS(w.kwa, w.lkwa), std::span<bool>(active.get(), formIx(w.lactiv)), true, n <= 20, status);
  // The active-set array as logical words of the integer area.
  for (int k = 0; k < w.lactiv; ++k) IW(w.active + k) = active[formIx(k)] ? -1 : 0;
  if (status <= 0) {
    distance = SVNORM2D(n, ustar, 1);
    value = g[0];
    multiplier = mult[0];
  }
}

// The runner of the single-constraint kinds.
void singleConstraintRunner(std::string_view name, const SqpInstance& instance, int m, int me, int mmax,
                            int n, int nmax, int mnn2, std::span<double> x, double& f, std::span<double> g,
                            std::span<double> df, std::span<double> gradient, std::span<double> multiplier,
                            std::span<const double> xl, std::span<const double> xu, std::span<double> c,
                            std::span<double> d, double acc, double scbou, int maxfun, int maxit, int iprint,
                            int mode, int& ifail, std::span<double> wa, std::span<int> kwa,
                            std::span<bool> active, bool lsval, bool small, int& status) {
  const std::string label(name);
  const std::string end = label + " END";
  ScopedRealMark marks(end);
  int pdg = 0, pu = 0, pstart = 0;
  if (!RVEC(mmax * nmax, pdg, label + " 1") || !RVEC(mnn2, pu, label + " 2") ||
      !RVEC(n, pstart, label + " 3")) {
    status = 1;
    return;
  }
  std::span<double> dg = RWS(pdg, mmax * nmax);
  std::span<double> u = RWS(pu, mnn2);
  std::span<double> startCopy = RWS(pstart, n);
  if (std::all_of(x.begin(), x.begin() + n, [](double v) { return v == 0.0; })) {
    std::fill_n(x.begin(), n, 0.01 / std::sqrt(static_cast<double>(n)));
  }
  std::copy_n(x.begin(), n, startCopy.begin());
  const double tol = validityTolerance(acc);
  CentralDifferences central(name == "GBSQGO" ? SearchKind::SingleEvent : SearchKind::GeneratedDistribution);
  const SqpInstance search = oncePerSearch(instance);
  bool resumed = false;
  for (int attempt = 1;; ++attempt) {
    if (!resumed) std::fill(u.begin(), u.end(), 0.0);
    status = 0;
    ifail = 0;
    SQPENT(search, m, me, mmax, n, nmax, mnn2, x, f, g, df, dg, u, xl, xu, c, d, acc, scbou, maxfun, maxit,
           iprint, resumed ? kWarmStart : mode, ifail, wa, kwa, active, lsval, small);
    resumed = false;
    if (ifail < 0) {
      status = callbackStatus(ifail);
      break;
    }
    const Stall stall = stalled(ifail, kwa, central);
    if (stall == Stall::GoOn) {
      --attempt;  // the same attempt, from the point where it stopped
      resumed = true;
      continue;
    }
    if (stall == Stall::Converged) ifail = 0;
    if (stall == Stall::BestPoint) {
      systemMessage(bestPointLines(), 1, true);
      ifail = 0;
    }
    if (ifail > 0) {
      lastFailure() = sqpFailureLines(false, ifail, maxit, maxfun);
      if (Syswords().optmsg) {
        for (const std::string& line : lastFailure()) debugLine(line);
      }
      status = 2;
      break;
    }
    bool valid = true;
    for (int k = 0; k < m; ++k) {
      if (active[formIx(k)] && std::abs(g[formIx(k)]) > tol) valid = false;
    }
    if (!valid) {
      if (attempt == 1) {
        for (int j = 0; j < n; ++j)
          x[formIx(j)] = startCopy[formIx(j)] + 0.1 / std::sqrt(static_cast<double>(n));
        continue;
      }
      lastFailure() = {" Error in SQP-optimizer. Invalid optimal solution found. Set startpoint."};
      debugLine(lastFailure()[0]);
      status = 2;
      break;
    }
    for (int l = 0; l < m; ++l) {
      for (int j = 0; j < n; ++j) gradient[formIx(l * n + j)] = dg[formIx(l + j * mmax)];
      multiplier[formIx(l)] = u[formIx(l)];
    }
    break;
  }
}

}  // namespace sqpdrv
}  // namespace

SQPTOL& Sqptol() { return sqpdrv::g_sqptol; }

int sqpDriverWaLength(int n, int ncomp) {
  const int base = (n + 1) * (3 * n + 3) / 2 + 40 * n;
  return ncomp <= 1 ? base + 150 : base + 10 * ncomp + 140;
}

int sqpDriverKwaLength(int n, int ncomp) { return std::max(std::max(ncomp, 1) + 40, n + 19); }

int sqpDriverActiveLength(int ncomp) { return 2 * std::max(ncomp, 1) + 16; }

int sqpPrintLevel(int debugLevel) {
  if (debugLevel <= 1) return 0;
  if (debugLevel == 2) return 1;
  if (debugLevel == 3) return 2;
  return 3;
}

double sqpFixedAccuracy() { return std::pow(SVMACHD(3), 0.25) / 5.0; }

std::vector<std::string> sqpFailureLines(bool system, int ifail, int maxit, int maxfun) {
  const std::string head = system ? " Error in SQP-optimizer: " : " Error in SQP-optimizer. ";
  switch (ifail) {
    case 1:
      return {head + "Maximum number of iterations: " + fortranI(maxit, 4) + " is expired"};
    case 2:
      return {head + "Uphill search direction"};
    case 3:
      return {head + "Underflow when determining",
              system ? " new Hessian of the Lagrangian" : "  new Hessian of the Lagrangian"};
    case 4:
      // MAXFUN is the setting the user knows as the maximum number of steps
      // (of one line search), each step one evaluation.
      return {head + "Maximum number of steps:" + fortranI(maxfun, 4), " exceeded during line search"};
    default:
      return {" Error in SQP-optimizer: No optimal solution found"};
  }
}

void GBSQOP(int n, std::span<const double> start, std::span<const double> lo, std::span<const double> up,
            std::span<double> ustar, double& distance, double& value, std::span<double> gradient,
            double& multiplier, int& status) {
  sqpdrv::singleConstraintDriver(SearchKind::SingleEvent, n, start, lo, up, ustar, distance, value, gradient,
                                 multiplier, status);
}

void GDSQOP(int n, std::span<const double> start, std::span<const double> lo, std::span<const double> up,
            std::span<double> ustar, double& distance, double& value, std::span<double> gradient,
            double& multiplier, int& status) {
  sqpdrv::singleConstraintDriver(SearchKind::GeneratedDistribution, n, start, lo, up, ustar, distance, value,
                                 gradient, multiplier, status);
}

std::vector<std::string>& sqpRunnerFailure() { return sqpdrv::lastFailure(); }

void GBSQGO(const SqpInstance& instance, int m, int me, int mmax, int n, int nmax, int mnn2,
            std::span<double> x, double& f, std::span<double> g, std::span<double> df,
            std::span<double> gradient, std::span<double> multiplier, std::span<const double> xl,
            std::span<const double> xu, std::span<double> c, std::span<double> d, double acc, double scbou,
            int maxfun, int maxit, int iprint, int mode, int& ifail, std::span<double> wa, std::span<int> kwa,
            std::span<bool> active, bool lsval, bool small, int& status) {
  sqpdrv::singleConstraintRunner("GBSQGO", instance, m, me, mmax, n, nmax, mnn2, x, f, g, df, gradient,
                                 multiplier, xl, xu, c, d, acc, scbou, maxfun, maxit, iprint, mode, ifail, wa,
                                 kwa, active, lsval, small, status);
}

void GSQPGO(const SqpInstance& instance, int m, int me, int mmax, int n, int nmax, int mnn2,
            std::span<double> x, double& f, std::span<double> g, std::span<double> df,
            std::span<double> gradient, std::span<double> multiplier, std::span<const double> xl,
            std::span<const double> xu, std::span<double> c, std::span<double> d, double acc, double scbou,
            int maxfun, int maxit, int iprint, int mode, int& ifail, std::span<double> wa, std::span<int> kwa,
            std::span<bool> active, bool lsval, bool small, int& status) {
  sqpdrv::singleConstraintRunner("GSQPGO", instance, m, me, mmax, n, nmax, mnn2, x, f, g, df, gradient,
                                 multiplier, xl, xu, c, d, acc, scbou, maxfun, maxit, iprint, mode, ifail, wa,
                                 kwa, active, lsval, small, status);
}

void scaleSystemStart(std::span<double> u, int k) {
  if (k <= 0) {
    // No random coordinate to point along: the single event's repair.
    std::fill(u.begin(), u.end(), 0.01 / std::sqrt(static_cast<double>(u.size())));
    return;
  }
  const double factor = 0.01 / std::sqrt(static_cast<double>(k));
  for (double& v : u) v *= factor;
}

void systemStartRepair(std::span<double> u) {
  int nvar = 0, p = 0;
  GTCTSQ(nvar, p);
  int k = 0;
  for (int i = 0; i < nvar; ++i) {
    const int var = IW(p + i);
    const int kind = GTVTYP(var);
    if (kind != VARKIND::DISTRIBUTION && kind != VARKIND::GENERATED) continue;
    const int first = GTVVIX(var, 1);
    const int dim = GTVDIM(var);
    for (int c = 0; c < dim; ++c) {
      const int j = first + c;  // V index, 1-based
      if (j >= 1 && j <= static_cast<int>(u.size())) u[formIx(j - 1)] = 1.0;
    }
    k += dim;
  }
  scaleSystemStart(u, k);
}

void YSQPOP(int n, int ncomp, int me, std::span<const double> start, std::span<const double> lo,
            std::span<const double> up, std::span<double> ustar, double& distance, std::span<double> values,
            std::span<double> gradients, std::span<int> actflags, std::span<double> multipliers,
            int& status) {
  using namespace sqpdrv;
  if (ncomp > SQP_MAX_COMPONENTS) {
    MSGPUT(" Error in SQP-optimizer: More than");
    MSGADDTXT(1, std::to_string(SQP_MAX_COMPONENTS));
    MSGADDTXT(1, "components in one search");
    MSGUSE(-1);
    status = 1;
    return;
  }
  ScopedAreaMarks marks("YSQPOP END");
  DriverWork w;
  // A single component (a single event's search goes this way) keeps the
  // quasi-Newton matrix as its updates where N is large.
  const int limited = ncomp == 1 ? sqpLimitedUpdates(n) : 0;
  if (!w.allocate("YSQPOP", n, ncomp, limited)) {
    status = 1;
    return;
  }
  Yoptns().debugLevel = GTCXDB(2);
  const int iprint = sqpPrintLevel(Yoptns().debugLevel);
  const bool nested = CXACTV(1, 0);
  RunSettings s;
  const int method = GTIOPT(nested ? "SYOPMT" : "OPTMTD");
  if (Yoptns().componentSource == 0) {
    s = {1.0e-8, 40, 10};
  } else if (method == kOptimiserRfcrc || method == kOptimiserResponseSurface) {
    s = {sqpFixedAccuracy(), 40, 10};
  } else if (nested) {
    s = {GTDOPT("SYSQEP"), GTIOPT("SYSQMI"), GTIOPT("SYSQMF")};
  } else {
    s = {GTDOPT("SQPEPS"), GTIOPT("SQPMIT"), GTIOPT("SQPMFU")};
  }
  SqpInstance inst = makeInstance(SearchKind::SystemComponent);
  inst.callback = lateKindCallback(SearchKind::SystemComponent);
  inst.limitedUpdates = limited;
  const int mmax = ncomp, nmax = n + 1, mnn2 = ncomp + 2 * n + 2;
  std::span<double> wa = RWS(w.wa, w.lwa);
  for (int j = 0; j < ncomp; ++j) wa[formIx(j)] = 1.0;
  wa[formIx(mmax)] = 1.0;
  int ifail = 0;
  double f = 0.0;
  std::copy_n(start.begin(), n, ustar.begin());
  std::unique_ptr<bool[]> active = std::make_unique<bool[]>(formIx(w.lactiv));
  YSQPGO(inst, ncomp, me, mmax, n, nmax, mnn2, ustar.subspan(0, formIx(n)), f,
         values.subspan(0, formIx(ncomp)), RWS(w.df, nmax), gradients.subspan(0, formIx(ncomp * n)),
         multipliers.subspan(0, formIx(ncomp)), lo.subspan(0, formIx(n)), up.subspan(0, formIx(n)),
         RWS(w.c, w.lc), RWS(w.d, nmax), s.acc, -1.0, s.maxfun, s.maxit, iprint, 0, ifail, wa,
         IWS(w.kwa, w.lkwa), std::span<bool>(active.get(), formIx(w.lactiv)), true, n <= 20,
         actflags.subspan(0, formIx(ncomp)), status);
  for (int k = 0; k < w.lactiv; ++k) IW(w.active + k) = active[formIx(k)] ? -1 : 0;
  if (status <= 0) distance = SVNORM2D(n, ustar, 1);
}

void YSQPGO(const SqpInstance& instance, int m, int me, int mmax, int n, int nmax, int mnn2,
            std::span<double> x, double& f, std::span<double> g, std::span<double> df,
            std::span<double> gradient, std::span<double> multiplier, std::span<const double> xl,
            std::span<const double> xu, std::span<double> c, std::span<double> d, double acc, double scbou,
            int maxfun, int maxit, int iprint, int mode, int& ifail, std::span<double> wa, std::span<int> kwa,
            std::span<bool> active, bool lsval, bool small, std::span<int> actflags, int& status) {
  using namespace sqpdrv;
  status = 0;
  ScopedRealMark marks("YSQPGO END");
  int pdg = 0, pu = 0, pstart = 0;
  if (!RVEC(mmax * nmax, pdg, "YSQPGO 1") || !RVEC(mnn2, pu, "YSQPGO 2") || !RVEC(n, pstart, "YSQPGO 3")) {
    status = 2;
    return;
  }
  std::span<double> dg = RWS(pdg, mmax * nmax);
  std::span<double> u = RWS(pu, mnn2);
  std::span<double> startCopy = RWS(pstart, n);
  const bool repaired = std::all_of(x.begin(), x.begin() + n, [](double v) { return v == 0.0; }) &&
                        Yoptns().componentSource != 0;
  if (repaired) systemStartRepair(x.subspan(0, formIx(n)));
  std::copy_n(x.begin(), n, startCopy.begin());
  const bool modelMode = Yoptns().componentSource != 0;
  const bool onSurface = GTIOPT(CXACTV(1, 0) ? "SYOPMT" : "OPTMTD") == kOptimiserResponseSurface;
  const double tol = validityTolerance(acc);
  CentralDifferences central(SearchKind::SystemComponent);
  bool resumed = false;
  for (int run = 1;; ++run) {
    if (!resumed) std::fill(u.begin(), u.end(), 0.0);
    ifail = 0;
    SQPENT(instance, m, me, mmax, n, nmax, mnn2, x, f, g, df, dg, u, xl, xu, c, d, acc, scbou, maxfun, maxit,
           iprint, resumed ? kWarmStart : mode, ifail, wa, kwa, active, lsval, small);
    resumed = false;
    if (ifail < 0) {
      // The callback's own status (11 the user's interrupt); the optimiser's
      // codes are all positive.
      status = callbackStatus(ifail);
      break;
    }
    // The rows of the linearisation table have exact gradients.
    const Stall stall = modelMode ? stalled(ifail, kwa, central) : Stall::None;
    if (stall == Stall::GoOn) {
      --run;  // the same run, from the point where it stopped
      resumed = true;
      continue;
    }
    if (stall == Stall::Converged) ifail = 0;
    if (stall == Stall::BestPoint) {
      systemMessage(bestPointLines(), 1, true);
      ifail = 0;
    }
    if (ifail > 0 && run == 1 && !modelMode) {
      // A search over rows of the linearisation table starts at the nearest
      // point of a row's tangent plane at the origin, which for a nearly
      // linear row can already be the design point to within 1e-8 but a hair
      // outside the constraint. With multiplier estimates of zero, the
      // merit function then sees the subproblem's tiny step as uphill for
      // every penalty below the optimiser's limit, and the run fails where
      // nothing is left to do. One more run from the start moved off that
      // point has a step the merit function can measure.
      std::copy_n(startCopy.begin(), n, x.begin());
      for (int j = 0; j < n; ++j) x[formIx(j)] += 0.01 / std::sqrt(static_cast<double>(n));
      continue;
    }
    if (ifail > 0 && run == 1 && repaired && !onSurface) {
      // At the mean a limit state can be flat (a maximum or a saddle of g
      // there, as for g = 9 - x1^2 - x2^2): its gradient at the repaired
      // start, a hundredth away, is a hundredth of its curvature, too small
      // for the first subproblem. One more run from ten times as far. (A
      // search on a fitted response surface leaves its failures to the
      // response-surface method, which moves its experiments instead.)
      for (int j = 0; j < n; ++j) x[formIx(j)] = 10.0 * startCopy[formIx(j)];
      continue;
    }
    if (ifail > 0) {
      if (Syswords().optmsg) {
        std::vector<std::string> lines = sqpFailureLines(true, ifail, maxit, maxfun);
        if (repaired && ifail == 2) {
          lines.emplace_back(" The search started next to the mean, where the gradient of the");
          lines.emplace_back(" limit state is (nearly) zero: assign a starting point.");
        }
        systemMessage(lines, -1, false);
      }
      status = 1;
      break;
    }
    if (run == 1 && m >= 2 && std::all_of(u.begin(), u.begin() + m, [](double v) { return v == 0.0; })) {
      for (int j = 0; j < n; ++j) x[formIx(j)] += 0.01 / std::sqrt(static_cast<double>(n));
      continue;
    }
    for (int j = 0; j < m; ++j) multiplier[formIx(j)] = u[formIx(j)];
    if (m == 1) active[0] = true;
    for (int j = 0; j < me; ++j) active[formIx(j)] = true;
    bool any = false;
    for (int j = 0; j < m; ++j) {
      const bool flagged = active[formIx(j)] && (j + 1 <= std::max(me, 1) || multiplier[formIx(j)] != 0.0);
      actflags[formIx(j)] = flagged ? 1 : 0;
      any = any || flagged;
    }
    if (!any) {
      systemMessage({" Warning from SQP-optimizer: Optimization resulted in empty active set."}, -1, false);
      status = 1;
      break;
    }
    if (modelMode) {
      bool again = false;
      for (int j = 0; j < m && !again; ++j) {
        if (actflags[formIx(j)] != 1 || std::abs(g[formIx(j)]) <= tol) continue;
        if (run == 1) {
          again = true;
        } else {
          systemMessage({" Warning from SQP-optimizer: Optimal solution may be",
                         " probabilistic unreliable. Use starting point?"},
                        1, true);
        }
      }
      if (again) continue;
    }
    for (int l = 0; l < m; ++l) {
      for (int j = 0; j < n; ++j) gradient[formIx(l * n + j)] = dg[formIx(l + j * mmax)];
    }
    break;
  }
}

}  // namespace kestra
