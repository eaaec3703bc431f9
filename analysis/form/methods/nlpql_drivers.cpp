// The NLPQL method drivers of the three search kinds.
#include "analysis/form/methods/nlpql_drivers.hpp"
#include "analysis/run/dispatcher.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "work_areas/analysis_options.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/form/derivatives/central_differences.hpp"
#include "analysis/form/search/kind_callbacks.hpp"
#include "analysis/form/methods/nlpql_print.hpp"
#include "analysis/form/search/search_arithmetic.hpp"
#include "analysis/form/search/search_heap.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/form/methods/sqp_drivers.hpp"
#include "optimisers/nlpql.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/messages.hpp"
#include "numerics/linear_algebra/vector_ops.hpp"

namespace kestra {

namespace {
namespace nlpdrv {

// The settings of one run.
struct Settings {
  double eps = 1.0e-8;
  int maxit = 40;
  int maxfun = 10;
  int method = 1;
  int cvmode = 1;
  double cvtol = 1.0e-4;
  double maxstep = -1.0;
  int bp = 2;
};

// The settings from the options of one naming set (the nine names in the
// order EPS, MAXIT, MAXFUN, METHOD, test of violations, CVTOL, best point,
// step option, maximum step). The generated distribution limits the step only
// when its step option is exactly 2, the others unless it is exactly 1.
Settings settingsFromOptions(const char* const (&names)[9], bool generated) {
  Settings s;
  s.eps = GTDOPT(names[0]);
  s.maxit = GTIOPT(names[1]);
  s.maxfun = GTIOPT(names[2]);
  s.method = GTIOPT(names[3]);
  const int cv = GTIOPT(names[4]);
  if (cv == 1) {
    s.cvmode = 1;
    s.cvtol = std::sqrt(s.eps);
  } else if (cv == 2) {
    s.cvmode = 1;
    s.cvtol = GTDOPT(names[5]);
  } else {
    s.cvmode = 2;
    s.cvtol = 0.0;
  }
  s.bp = GTIOPT(names[6]);
  const int stepOption = GTIOPT(names[7]);
  const bool limited = generated ? stepOption == 2 : stepOption != 1;
  s.maxstep = limited ? GTDOPT(names[8]) : -1.0;
  return s;
}

constexpr const char* kSingleEventNames[9] = {"GBNLEP", "GBNLMI", "GBNLMF", "GBNLMT", "GBNLCV",
                                              "GBNLCL", "GBNLBP", "GBNLSO", "GBNLMS"};
constexpr const char* kGeneratedNames[9] = {"GDNLEP", "GDNLMI", "GDNLMF", "GDNLMT", "GDNLCV",
                                            "GDNLCL", "GDNLBP", "GDNLSO", "GDNLMS"};
constexpr const char* kNestedSystemNames[9] = {"SYNLEP", "SYNLMI", "SYNLMF", "SYNLMT", "SYNLCV",
                                               "SYNLCL", "SYNLBP", "SYNLSO", "SYNLMS"};
constexpr const char* kSystemNames[9] = {"NLPEPS", "NLPMIT", "NLPMFU", "NLPMET", "NLPCVI",
                                         "NLPCVL", "NLPBPT", "NLPMSO", "NLPMSP"};

// The texts of the core's results 1 to 4.
const char* resultText(int result) {
  switch (result) {
    case NLPQL_ITERATION_LIMIT:
      return " NLPQL: Max number of general iterations expired.";
    case NLPQL_LINE_SEARCH:
      return " NLPQL: Uphill search direction.";
    case NLPQL_NO_DESCENT:
      return " NLPQL: Merit function does not improve.";
    default:
      return " NLPQL: Inconsistent constraints.";
  }
}

// The best iterate so far.
struct BestRecord {
  bool kept = false;
  double kto = 0.0, cnsv = 0.0, f = 0.0;
  SearchHeapDoubles df, g, dg, x, zvalues;
  std::unique_ptr<bool[]> valueFlags, activeFlags;
};

// What one driver call works with.
struct Search {
  SearchKind kind = SearchKind::SingleEvent;
  int n = 0, m = 1, me = 1;
  bool modelMode = true;  // CMPMOD; only the system kind reads it
  Settings settings;
  int level = 0;
  bool header = false;
  int nz = 0, zoffset = 0;
  bool keepBest = true;
  int nfunc = 0, ngrad = 0;
};

// Where the context's Z values are, which the callback writes at every
// evaluation; a context that is not set up has none.
void readZValues(Search& s, int context, int number) {
  if (!CXACTV(context, number)) return;
  s.nz = GTCXNZ(context, number);
  s.zoffset = GTCXZO(context, number);
}

// The driver of every kind. VALUES, GRADIENTS, MULTIPLIERS hold M, M·N and M
// elements; ACTFLAGS is empty for the single-constraint kinds.
void run(Search& s, std::span<const double> start, std::span<const double> lo, std::span<const double> up,
         std::span<double> ustar, double& distance, std::span<double> values, std::span<double> gradients,
         std::span<int> actflags, std::span<double> multipliers, int& status) {
  const int n = s.n, m = s.m;
  std::optional<NlpqlRun> held;
  std::unique_ptr<bool[]> valueFlags, activeFlags;
  BestRecord best;
  try {
    held.emplace(n, m, s.me);
    valueFlags = std::make_unique<bool[]>(formIx(m));
    activeFlags = std::make_unique<bool[]>(formIx(m));
    if (s.keepBest) {
      best.valueFlags = std::make_unique<bool[]>(formIx(m));
      best.activeFlags = std::make_unique<bool[]>(formIx(m));
    }
  } catch (const std::bad_alloc&) {
    status = 2;
    return;
  }
  if (s.keepBest && !(best.df.allocate(n) && best.g.allocate(m) && best.dg.allocate(1LL * m * n) &&
                      best.x.allocate(n) && best.zvalues.allocate(s.nz))) {
    status = 2;
    return;
  }
  NlpqlRun& r = *held;
  std::copy_n(start.begin(), n, r.X.begin());
  std::copy_n(lo.begin(), n, r.XL.begin());
  std::copy_n(up.begin(), n, r.XU.begin());
  if (std::all_of(r.X.begin(), r.X.end(), [](double v) { return v == 0.0; })) {
    if (s.kind != SearchKind::SystemComponent) {
      std::fill(r.X.begin(), r.X.end(), 0.01 / std::sqrt(static_cast<double>(n)));
    } else if (s.modelMode) {
      systemStartRepair(r.X);
    }
  }
  r.STPMAX = s.settings.maxstep;
  r.ACC = s.settings.eps;
  r.METHOD = s.settings.method;
  r.CONV = s.settings.cvmode;
  r.CTOL = s.settings.cvtol;
  r.MAXIT = s.settings.maxit;
  r.MAXFUN = s.settings.maxfun;
  // Scaling off: every factor stays 1.
  r.KEEPSC = true;
  r.SCALF = false;
  std::fill(r.SCALG.begin(), r.SCALG.end(), false);
  r.FSCALE = 1.0;
  std::fill(r.GSCALE.begin(), r.GSCALE.end(), 1.0);
  r.STATE = NLPQL_START;
  r.RESCOD = 0;
  std::fill_n(valueFlags.get(), m, true);
  int ncall = 1;
  int mword = m;
  const bool system = s.kind == SearchKind::SystemComponent;
  const SqpCallback& callback = searchKindCallback(s.kind);
  auto evaluate = [&](int mode, int& st) {
    for (int j = 0; j < m; ++j) activeFlags[formIx(j)] = r.ACTIVE[formIx(j)];
    callSearchCallback(callback, mode, ncall, m, s.me, mword, n, r.F, r.G, r.DF, r.DG, r.X,
                       std::span<const bool>(valueFlags.get(), formIx(m)),
                       std::span<const bool>(activeFlags.get(), formIx(m)), st);
  };
  auto zvalues = [&]() { return RWS(s.zoffset, s.nz); };
  // The rows of the linearisation table have exact gradients.
  CentralDifferences central(s.kind);
  const bool mayRefine = !system || s.modelMode;
  bool evaluationFailed = false;
  for (;;) {
    NLPQLRC(r);
    // A run that stalled on coarse gradients (its iteration limit, a failed
    // line search, no descent) goes on once with central differences from
    // its best iterate, or its last one (the callback keeps the scale of
    // the search's first value: the call counter is past 1).
    // A run ended by a failed evaluation is not a stall.
    if (r.RESCOD >= NLPQL_ITERATION_LIMIT && r.RESCOD <= NLPQL_NO_DESCENT && mayRefine && !evaluationFailed &&
        central.engage()) {
      if (best.kept) std::ranges::copy(best.x.span(), r.X.begin());
      best.kept = false;
      r.STATE = NLPQL_START;
      r.RESCOD = 0;
      continue;
    }
    if (system) {
      for (int j = 0; j < m; ++j) valueFlags[formIx(j)] = r.ACTIVE[formIx(j)];
    }
    if (r.RESCOD > 0 || r.STATE == NLPQL_START) break;
    if (r.STATE == NLPQL_ITERATION) {
      if (system && !s.modelMode) continue;
      const bool better = !best.kept || r.OPTTST < best.kto || (r.OPTTST == best.kto && r.CVIOL < best.cnsv);
      if (s.keepBest && better) {
        best.kept = true;
        best.kto = r.OPTTST;
        best.cnsv = r.CVIOL;
        best.f = r.F;
        std::copy(r.DF.begin(), r.DF.end(), best.df.span().begin());
        std::copy(r.G.begin(), r.G.end(), best.g.span().begin());
        std::copy(r.DG.begin(), r.DG.end(), best.dg.span().begin());
        std::copy(r.X.begin(), r.X.end(), best.x.span().begin());
        if (s.nz > 0) std::ranges::copy(zvalues(), best.zvalues.span().begin());
        std::copy_n(valueFlags.get(), m, best.valueFlags.get());
        for (int j = 0; j < m; ++j) best.activeFlags[formIx(j)] = r.ACTIVE[formIx(j)];
      }
      if (s.level > 0) {
        for (int j = 0; j < m; ++j) activeFlags[formIx(j)] = r.ACTIVE[formIx(j)];
        NLPPRT(s.level, s.header, r.ITER, SVNORM2D(n, r.X, 1), r.OPTTST, r.CVIOL, m,
               std::span<const bool>(activeFlags.get(), formIx(m)), s.nfunc, s.ngrad);
      }
      continue;
    }
    const int mode = r.STATE % 10 - 1;
    int st = 0;
    evaluate(mode, st);
    if (st == RUN_NO_SPACE || st == RUN_INTERRUPTED) {
      status = st;
      return;
    }
    if (st != 0) {
      r.RESCOD = NLPQL_EVALUATION_FAILED;
      evaluationFailed = true;
    }
    const bool values = mode == kCallbackValues || mode == kCallbackBoth;
    const bool grads = mode == kCallbackGradients || mode == kCallbackBoth;
    if (system) {
      if (values) s.nfunc += static_cast<int>(std::count(valueFlags.get(), valueFlags.get() + m, true));
      if (grads) s.ngrad += static_cast<int>(std::count(r.ACTIVE.begin(), r.ACTIVE.end(), true));
    } else {
      if (values) ++s.nfunc;
      if (grads) ++s.ngrad;
    }
  }
  if (r.RESCOD > 0) {
    const int result = r.RESCOD;
    // With central differences a run that stalled at a best iterate meeting
    // the optimality tests to the square root of its accuracy has
    // converged: no better point can be told from that one.
    const double relaxed = std::sqrt(s.settings.eps);
    const bool converged = result <= NLPQL_NO_DESCENT && mayRefine && !evaluationFailed && best.kept &&
                           central.central() && best.kto <= relaxed &&
                           (s.settings.cvmode == 2 || best.cnsv <= s.settings.cvtol);
    if (!converged) {
      MSGPUT(resultText(result));
      // The best iterate is taken only after the core's own failures 1 to 3,
      // and only when one was recorded; otherwise the search fails, and the
      // message does not promise the best point.
      const bool restore = result <= NLPQL_NO_DESCENT && s.keepBest && s.settings.bp == 1 && best.kept;
      if (restore) MSGPUT("Proceeds with the best point.");
      MSGUSE(-1);
      if (!restore) {
        status = 1;
        return;
      }
    }
    r.OPTTST = best.kto;
    r.CVIOL = best.cnsv;
    r.F = best.f;
    std::ranges::copy(best.df.span(), r.DF.begin());
    std::ranges::copy(best.g.span(), r.G.begin());
    std::ranges::copy(best.dg.span(), r.DG.begin());
    std::ranges::copy(best.x.span(), r.X.begin());
    if (s.nz > 0) std::ranges::copy(best.zvalues.span(), zvalues().begin());
    std::copy_n(best.valueFlags.get(), m, valueFlags.get());
    for (int j = 0; j < m; ++j) r.ACTIVE[formIx(j)] = best.activeFlags[formIx(j)];
    int st = 0;
    evaluate(0, st);
    if (st == RUN_NO_SPACE || st == RUN_INTERRUPTED) {
      status = st;
      return;
    }
    if (st != 0) {
      status = 1;
      return;
    }
  }
  std::copy_n(r.G.begin(), m, values.begin());
  for (int l = 0; l < m; ++l) {
    for (int j = 0; j < n; ++j) gradients[formIx(l * n + j)] = r.DG[formIx(l + j * m)];
    multipliers[formIx(l)] = r.U[formIx(l)];
  }
  for (std::size_t j = 0; j < actflags.size(); ++j) actflags[j] = r.ACTIVE[j] ? 1 : 0;
  std::copy(r.X.begin(), r.X.end(), ustar.begin());
  distance = SVNORM2D(n, ustar, 1);
  if (s.level > 0) {
    for (int j = 0; j < m; ++j) activeFlags[formIx(j)] = r.ACTIVE[formIx(j)];
    NLPPRT(1, s.header, r.ITER, distance, r.OPTTST, r.CVIOL, m,
           std::span<const bool>(activeFlags.get(), formIx(m)), s.nfunc, s.ngrad);
  }
  status = 0;
}

// The single-constraint kinds.
void singleConstraint(SearchKind kind, int n, std::span<const double> start, std::span<const double> lo,
                      std::span<const double> up, std::span<double> ustar, double& distance, double& value,
                      std::span<double> gradient, double& multiplier, int& status) {
  const bool generated = kind == SearchKind::GeneratedDistribution;
  Search s;
  s.kind = kind;
  s.n = n;
  s.settings = settingsFromOptions(generated ? kGeneratedNames : kSingleEventNames, generated);
  const int debug = GTCXDB(generated ? 4 : 1);
  s.level = methodPrintMode(debug);
  s.header = debug == 3;
  const int context = generated ? 4 : 1;
  const int number = generated ? Gdsrch().number : 0;
  readZValues(s, context, number);
  double values[1] = {0.0};
  double multipliers[1] = {0.0};
  run(s, start, lo, up, ustar.subspan(0, formIx(n)), distance, values, gradient.subspan(0, formIx(n)), {},
      multipliers, status);
  if (status == 0) {
    value = values[0];
    multiplier = multipliers[0];
  }
}

}  // namespace nlpdrv
}  // namespace

void GBNLOP(int n, std::span<const double> start, std::span<const double> lo, std::span<const double> up,
            std::span<double> ustar, double& distance, double& value, std::span<double> gradient,
            double& multiplier, int& status) {
  nlpdrv::singleConstraint(SearchKind::SingleEvent, n, start, lo, up, ustar, distance, value, gradient,
                           multiplier, status);
}

void GDNLOP(int n, std::span<const double> start, std::span<const double> lo, std::span<const double> up,
            std::span<double> ustar, double& distance, double& value, std::span<double> gradient,
            double& multiplier, int& status) {
  nlpdrv::singleConstraint(SearchKind::GeneratedDistribution, n, start, lo, up, ustar, distance, value,
                           gradient, multiplier, status);
}

void YNLPOP(int n, int ncomp, int me, std::span<const double> start, std::span<const double> lo,
            std::span<const double> up, std::span<double> ustar, double& distance, std::span<double> values,
            std::span<double> gradients, std::span<int> actflags, std::span<double> multipliers,
            int& status) {
  using namespace nlpdrv;
  Search s;
  s.kind = SearchKind::SystemComponent;
  s.n = n;
  s.m = ncomp;
  s.me = me;
  s.modelMode = Yoptns().componentSource != 0;
  if (s.modelMode) {
    const bool nested = CXACTV(1, 0);
    s.settings = settingsFromOptions(nested ? kNestedSystemNames : kSystemNames, false);
    readZValues(s, 2, 0);
  } else {
    s.settings = Settings{};  // EPS 1e-8, test of violations 1e-4, free step, 40, 10, BFGS, no best point
  }
  s.keepBest = s.modelMode;
  const int debug = GTCXDB(2);
  s.level = methodPrintMode(debug);
  s.header = debug == 3;
  run(s, start, lo, up, ustar.subspan(0, formIx(n)), distance, values.subspan(0, formIx(ncomp)),
      gradients.subspan(0, formIx(ncomp * n)), actflags.subspan(0, formIx(ncomp)),
      multipliers.subspan(0, formIx(ncomp)), status);
}

}  // namespace kestra
