// The response-surface design-point method.
#include "analysis/form/methods/response_surface_search.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/form/methods/response_surface.hpp"
#include "analysis/form/methods/rfcrc_search.hpp"
#include "analysis/form/search/search_arithmetic.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/form/methods/sqp_drivers.hpp"
#include "analysis/form/results/system_component.hpp"
#include "work_areas/system_words.hpp"
#include "analysis/setup/working_model.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {
namespace rsmsearch {

// A number written without leading blanks.
std::string left(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

std::string coefficientText(double v) { return left(fortranE(v, 13, 3, 0, 1)); }

// Lines of at most 79 characters, each handed to DBGLIN.
void put(const std::string& line) {
  std::string text = line;
  text.resize(79, ' ');
  DBGLIN(text);
}

// "C<i>=" entries of the summary: after the "=" a blank and a sign position.
std::string entryValue(double v) {
  const std::string t = coefficientText(v);
  return v < 0.0 ? " " + t : "  " + t;
}

// Places ENTRY at the next column of LINE, after SEPARATOR when the line
// already holds an entry; a line whose next column plus MEASURE would exceed
// LIMIT is written first and a new one begun with INDENT.
void place(std::string& line, bool& any, std::string_view separator, const std::string& entry, int measure,
           int limit, const std::string& indent) {
  if (any) {
    const int column = static_cast<int>(line.size() + separator.size()) + 1;
    if (column + measure > limit) {
      put(line);
      line = indent;
      any = false;
    } else {
      line += separator;
    }
  }
  line += entry;
  any = true;
}

// The surface summary.
void summary(int n, int nfun, std::span<const int> flags, std::span<const double> c) {
  std::string line = "Number of function evaluations:";
  line.resize(32, ' ');
  put(line + std::to_string(nfun));
  line = "Active variables: ";
  bool any = false;
  for (int i = 1; i <= n; ++i) {
    if (flags[static_cast<std::size_t>(i)] == 2) continue;
    const std::string number = std::to_string(i);
    place(line, any, "", number + "  ", static_cast<int>(number.size()), 70, " ");
  }
  put(line);
  put("Nonzero coefficients:");
  if (flags[0] == 0) {
    line = "Constant= ";
    put(line + coefficientText(c[0]));
  }
  put("Linear:");
  line.clear();
  any = false;
  for (int i = 1; i <= n; ++i) {
    if (flags[static_cast<std::size_t>(i)] != 0) continue;
    const std::string number = std::to_string(i);
    const double v = c[static_cast<std::size_t>(i)];
    const int measure = static_cast<int>(number.size() + coefficientText(v).size());
    place(line, any, " ", "C" + number + "=" + entryValue(v), measure, 70, "");
  }
  if (any) put(line);
  put("Quadratic:");
  line.clear();
  any = false;
  int t = n + 1;
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      const double v = c[static_cast<std::size_t>(t)];
      if (flags[static_cast<std::size_t>(t++)] != 0) continue;
      const std::string a = std::to_string(i);
      const std::string b = std::to_string(j);
      const int measure = static_cast<int>(a.size() + b.size() + coefficientText(v).size());
      place(line, any, " ", "C" + a + "_" + b + "=" + entryValue(v), measure, 69, "");
    }
  }
  if (any) put(line);
}

// Sets the kind's debug option for the search and puts it back on every exit.
// The search's options by their keys, in the order of RsmOptions.
RsmOptions optionsOf(const std::array<std::string_view, 10>& keys) {
  RsmOptions o;
  o.method = GTIOPT(keys[0]);
  o.maxit = GTIOPT(keys[1]);
  o.strategy = GTIOPT(keys[2]);
  o.radius = GTDOPT(keys[3]);
  o.eps = GTDOPT(keys[4]);
  o.incrementation = GTIOPT(keys[5]);
  o.increment = GTDOPT(keys[6]);
  o.reduction = GTDOPT(keys[7]);
  o.minIncrement = GTDOPT(keys[8]);
  o.zeroLimit = GTDOPT(keys[9]);
  return o;
}

class DebugOptionHold {
 public:
  DebugOptionHold(std::string_view name, int level, bool silence)
      : name_(name), level_(level), held_(silence) {
    if (held_) STIOPT(name_, 0);
  }
  ~DebugOptionHold() {
    if (held_) STIOPT(name_, level_);
  }
  DebugOptionHold(const DebugOptionHold&) = delete;
  DebugOptionHold& operator=(const DebugOptionHold&) = delete;

 private:
  std::string_view name_;
  int level_;
  bool held_;
};

// The kind's method option set to RFCRC while the search finishes on the
// limit state itself, put back on every exit: under it the callbacks
// evaluate the limit state, not the surface, and the SQP driver runs with
// the fixed settings of the methods that call it (a run of this method has
// no SQP settings of its own).
class MethodOptionHold {
 public:
  explicit MethodOptionHold(std::string_view name) : name_(name), saved_(GTIOPT(name)) { STIOPT(name_, 3); }
  ~MethodOptionHold() { STIOPT(name_, saved_); }
  MethodOptionHold(const MethodOptionHold&) = delete;
  MethodOptionHold& operator=(const MethodOptionHold&) = delete;

 private:
  std::string_view name_;
  int saved_;
};

}  // namespace rsmsearch
}  // namespace

void RSMPRT(int mode, bool& header, int iter, int n, double beta, double betdsp, double delb, double omisfc,
            int nfun, int nt, std::span<const int> flags, std::span<const double> coefficients) {
  (void)nt;
  if (mode == 1) {
    rsmsearch::summary(n, nfun, flags, coefficients);
    return;
  }
  if (mode != 2 && mode != 3 && mode != 6) return;
  if (header) {
    rsmsearch::put(" ITER      BETA       BETDSP      DELB       OMISFC   NFUN");
    header = false;
  }
  rsmsearch::put(" " + fortranI(iter, 3) + "  " + fortranF(beta, 10, 4) + "  " + fortranF(betdsp, 10, 4) +
                 " " + fortranE(delb, 11, 2, 0, 1) + " " + fortranE(omisfc, 11, 2, 0, 1) + " " +
                 fortranI(nfun, 4));
}

void rsmSearch(int kind, std::string_view name, int n, std::span<const double> start,
               std::span<const double> lo, std::span<const double> up, const RsmOptions& options,
               const RsmLayout& layout, int level, const RsmExperimentStep& experiments,
               const RsmDesignPointDriver& designPoint, std::span<double> ustar, double& distance,
               double& value, std::span<double> gradient, double& multiplier, RsmSearchCounts& counts,
               int& status) {
  using namespace rsmsearch;
  status = 0;
  counts = RsmSearchCounts{};
  const std::string label(name);
  const int mode = methodPrintMode(level);
  bool header = level == 3;
  const int nt = rsmTermCount(n);

  // Work areas: the published surface, then the previous design point and
  // the copies of the bounds. A failed search gives everything back; a
  // finished one keeps the published surface for the caller.
  const std::string endR1 = label + " ENDR1", endI1 = label + " ENDI1";
  const std::string endR3 = label + " ENDR3", endI3 = label + " ENDI3";
  ScopedIntegerMark entryInts(endI1);
  ScopedRealMark entryReals(endR1);
  int pc = 0;
  int pf = 0;
  const int published_length = layout.blocks * nt;
  if (!RVEC(published_length, pc, label + " 1") || !IVEC(published_length, pf, label + " 2")) {
    status = 1;
    return;
  }
  ScopedIntegerMark secondInts(endI3);
  ScopedRealMark secondReals(endR3);
  int pprev = 0;
  int plo = 0;
  int pup = 0;
  if (!RVEC(n, pprev, label + " " + std::to_string(layout.previousLabel)) ||
      !RVEC(n, plo, label + " " + std::to_string(layout.lowerLabel)) ||
      !RVEC(n, pup, label + " " + std::to_string(layout.upperLabel))) {
    status = 1;
    return;
  }
  const std::span<double> allPublished = RWS(pc, published_length);
  const std::span<int> allPublishedFlags = IWS(pf, published_length);
  const auto first = static_cast<std::size_t>((layout.block - 1) * nt);
  const std::span<double> published = allPublished.subspan(first, static_cast<std::size_t>(nt));
  const std::span<int> publishedFlags = allPublishedFlags.subspan(first, static_cast<std::size_t>(nt));
  const std::span<double> previous = RWS(pprev, n);
  const std::span<double> lower = RWS(plo, n);
  const std::span<double> upper = RWS(pup, n);
  std::copy_n(lo.begin(), n, lower.begin());
  std::copy_n(up.begin(), n, upper.begin());
  std::fill(allPublished.begin(), allPublished.end(), 0.0);
  std::fill(allPublishedFlags.begin(), allPublishedFlags.end(), 0);
  RSMSURF& surface = Rsmsurf(kind);
  surface.coefficients = pc;
  surface.flags = pf;

  // Heap arrays of the search.
  SearchHeapDoubles centre;
  RsmExperimentStore store;
  RsmSurface b;
  RsmSurface c;
  if (!centre.allocate(n) || !store.allocate(n) || !b.allocate(nt) || !c.allocate(nt)) {
    status = 2;
    return;
  }
  std::copy_n(start.begin(), n, centre.data());

  double omisfc = 1.0;
  int iter = 1;
  double h = static_cast<double>(static_cast<float>(options.increment));
  double betdsp = 0.0;
  // One iteration: experiments and fit around the centre, the surface
  // published, its design point from the centre. A quadratic fitted far
  // from the limit state may not reach it at all (X1^3 + X2^3 - 18 fitted
  // around the mean of two N(10, 5) is positive everywhere): its search
  // then ends at the point of the surface closest to failure, which is
  // where the next fit is made.
  enum class Step { Found, NoPoint, Failed };
  int interrupted = 0;
  const auto iterate = [&]() {
    int st = 0;
    experiments(iter, options.method, options.strategy, options.radius, options.incrementation, h,
                options.minIncrement, options.zeroLimit, n, centre.span(), store, b, c, omisfc, st);
    counts.experiments = store.count;
    if (store.count > 0) counts.firstValue = store.values[0];
    counts.iterations = iter;
    counts.omisfc = omisfc;
    if (st != 0) return Step::Failed;
    std::copy_n(c.coefficients.data(), nt, published.begin());
    std::copy_n(c.flags.data(), nt, publishedFlags.begin());
    designPoint(n, centre.span(), lower, upper, ustar, betdsp, value, gradient, multiplier, st);
    if (st == 0) return Step::Found;
    if (st == RUN_INTERRUPTED) {
      interrupted = st;
      return Step::Failed;
    }
    const std::span<const double> reached = ustar.first(static_cast<std::size_t>(n));
    const bool moved =
        std::all_of(reached.begin(), reached.end(), [](double x) { return std::isfinite(x); }) &&
        !std::equal(reached.begin(), reached.end(), centre.data());
    return moved ? Step::NoPoint : Step::Failed;
  };
  // The user's interrupt is passed on; any other failure is the search's.
  const auto fail = [&]() { status = interrupted == 11 ? 11 : 1; };

  Step step = iterate();
  if (step == Step::Failed) return fail();
  std::copy_n(c.coefficients.data(), nt, b.coefficients.data());
  std::copy_n(c.flags.data(), nt, b.flags.data());
  if (step == Step::Found) {
    RSMPRT(mode, header, iter, n, omisfc * betdsp, betdsp, betdsp, omisfc, store.count, nt, c.flags.span(),
           c.coefficients.span());
  }
  for (;;) {
    const bool comparable = step == Step::Found;
    const double previousBetdsp = betdsp;
    std::copy_n(ustar.begin(), n, previous.begin());
    std::copy_n(ustar.begin(), n, centre.data());
    h = h / options.reduction;
    ++iter;
    step = iterate();
    if (step == Step::Failed) return fail();
    if (step == Step::Found) {
      RSMPRT(mode, header, iter, n, omisfc * betdsp, betdsp, betdsp - previousBetdsp, omisfc, store.count, nt,
             c.flags.span(), c.coefficients.span());
    }
    const std::span<const double> p = previous;
    const std::span<const double> q = ustar.first(static_cast<std::size_t>(n));
    const double np = std::sqrt(formDot(p, p));
    const double nq = std::sqrt(formDot(q, q));
    // Only two design points of surfaces are compared.
    const bool converged = comparable && step == Step::Found &&
                           std::fabs(formDot(p, q) / (np * nq) - 1.0) < options.eps &&
                           std::fabs(np - nq) / std::sqrt(np * nq) < options.eps;
    if (converged) {
      if (mode != 0) {
        RSMPRT(1, header, iter, n, omisfc * betdsp, betdsp, 0.0, omisfc, store.count, nt, c.flags.span(),
               c.coefficients.span());
      }
      distance = omisfc * betdsp;
      break;
    }
    if (iter >= options.maxit) {
      MSGPUT("Maximum number of iterations expired without");
      MSGADDTXT(1, "convergency requirements being met.");
      MSGUSE(2);
      distance = betdsp;
      status = 1;
      break;
    }
    std::copy_n(c.coefficients.data(), nt, b.coefficients.data());
    std::copy_n(c.flags.data(), nt, b.flags.data());
  }
  entryInts.keep();
  entryReals.keep();
}

void GBRSOP(int n, std::span<const double> start, std::span<const double> lo, std::span<const double> up,
            std::span<double> ustar, double& distance, double& value, std::span<double> gradient,
            double& multiplier, int& status) {
  using namespace rsmsearch;
  const RsmOptions o = optionsOf(
      {"GBRSMT", "GBRSMI", "GBRSPI", "GBRSRC", "GBRSEP", "GBRSOT", "GBRSIX", "GBRSRF", "GBRSMX", "GBRSZL"});
  const int level = GTCXDB(1);
  // The SQP driver and the evaluations read the same debug option: they
  // print nothing of their own while the search prints its lines.
  const DebugOptionHold hold("GBDBGP", level, methodPrintMode(level) != 0);
  RsmSearchCounts counts;
  rsmSearch(1, "GBRSOP", n, start, lo, up, o, RsmLayout{}, level, GBRSEX, GBSQOP, ustar, distance, value,
            gradient, multiplier, counts, status);
  if (status != 0) return;
  // The surface's design point is off the limit state by the surface's
  // misfit, and its length is not the index the search returns (that one is
  // corrected for the variables the screening left out). The design point
  // is the closest point of the limit state itself: the SQP method finds it
  // from the surface's point, a few steps away, on the limit state.
  double scale = 1.0;
  {
    const MethodOptionHold sqp("GBOPMT");
    const std::vector<double> from(ustar.begin(), ustar.begin() + n);
    GBSQOP(n, from, lo, up, ustar, distance, value, gradient, multiplier, status);
    scale = Gbcomn().scale;
  }
  if (status != 0) return;
  // The scale and sign of the limit state at the start point, as the
  // optimisers' callback fixes them at its first value: the run undoes the
  // scale and takes the sign of beta from here for a start at the origin.
  // The finishing search scaled its value and gradient by its own start.
  const double g0 = counts.firstValue;
  GBCOMN& words = Gbcomn();
  words.scale = g0 == 0.0 ? 1.0 : std::max(std::fabs(g0), std::sqrt(std::fabs(g0)));
  words.sign = g0 < 0.0 ? -1.0 : 1.0;
  const double factor = scale / words.scale;
  value *= factor;
  for (int i = 0; i < n; ++i) gradient[static_cast<std::size_t>(i)] *= factor;
}

void YRSMOP(int n, int k, int me, std::span<const double> start, std::span<const double> lo,
            std::span<const double> up, std::span<double> ustar, double& distance, std::span<double> values,
            std::span<double> gradients, std::span<int> actflags, std::span<double> multipliers,
            int& status) {
  using namespace rsmsearch;
  if (k >= 2) {
    MSGPUT("Sorry: The RSM method is not available for");
    MSGADDTXT(1, "intersections, unions or conditional events");
    MSGUSE(2);
    status = 1;
    return;
  }
  const bool nested = CXACTV(1, 0);
  const RsmOptions o = nested ? optionsOf({"SYRSMT", "SYRSMI", "SYRSPI", "SYRSRC", "SYRSEP", "SYRSOT",
                                           "SYRSIX", "SYRSRF", "SYRSMX", "SYRSZL"})
                              : optionsOf({"RSMMET", "RSMMIT", "RSMPTI", "RSMRCO", "RSMEPS", "RSMOTW",
                                           "RSMIDX", "RSMRFC", "RSMMDX", "RSMZLI"});
  // The constraint routines read a model component's surface at the block
  // of its event number: the area holds blocks up to that one.
  RsmLayout layout;
  layout.previousLabel = 5;
  layout.lowerLabel = 8;
  layout.upperLabel = 9;
  const SYCMPT& t = Sycmpt();
  if (t.count() > 0) {
    const int event = t.events[static_cast<std::size_t>(t.order[0] - 1)];
    layout.block = std::max(event, 1);
  }
  layout.blocks = std::max(layout.block, std::max(k, 1));
  const int level = GTCXDB(2);
  const DebugOptionHold hold(nested ? "SYDBGP" : "DEBUGP", level, methodPrintMode(level) != 0);
  const RsmDesignPointDriver driver = [&](int nn, std::span<const double> from, std::span<const double> lower,
                                          std::span<const double> upper, std::span<double> point,
                                          double& beta, double& value, std::span<double> gradient,
                                          double& multiplier, int& st) {
    // A surface without a design point is not the search's failure: the
    // search goes on from the point its SQP run reached.
    const bool report = Syswords().optmsg;
    Syswords().optmsg = false;
    YSQPOP(nn, k, me, from, lower, upper, point, beta, values, gradients, actflags, multipliers, st);
    Syswords().optmsg = report;
    if (st != 0) return;
    value = values[0];
    std::copy_n(gradients.begin(), nn, gradient.begin());
    multiplier = multipliers[0];
  };
  std::vector<double> value(1), gradient(static_cast<std::size_t>(n));
  double multiplier = 0.0;
  RsmSearchCounts counts;
  rsmSearch(2, "YRSMOP", n, start, lo, up, o, layout, level, YRSMEX, driver, ustar, distance, value[0],
            gradient, multiplier, counts, status);
  if (status != 0) return;
  // The design point is the closest point of the limit state itself, found
  // from the surface's point (see GBRSOP).
  const MethodOptionHold sqp(nested ? "SYOPMT" : "OPTMTD");
  const std::vector<double> from(ustar.begin(), ustar.begin() + n);
  YSQPOP(n, k, me, from, lo, up, ustar, distance, values, gradients, actflags, multipliers, status);
}

}  // namespace kestra
