// The RFCRC drivers of the single event and the generated distribution: the
// kind's options, evaluation, scale and work-area labels around the iteration
// of rfcrc_search.cpp.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/form/derivatives/central_differences.hpp"
#include "analysis/form/search/limit_state_constraints.hpp"
#include "analysis/form/methods/rfcrc_search.hpp"
#include "analysis/form/search/search_arithmetic.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/form/results/system_component.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/messages.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra {

namespace {
namespace rfcrcdrv {

RfcrcSettings settingsOf(std::string_view variant, std::string_view eps, std::string_view maxit,
                         std::string_view ct, int context) {
  RfcrcSettings s;
  s.variant = GTIOPT(variant);
  s.eps = GTDOPT(eps);
  s.maxit = GTIOPT(maxit);
  s.ct = GTDOPT(ct);
  s.printMode = methodPrintMode(GTCXDB(context));
  return s;
}

// The work-area marks of a run are given back at every exit but the
// iteration limit, whose blocks stay for the caller.
void keepAtIterationLimit(ScopedIntegerMark& ints, ScopedRealMark& reals, const RfcrcSettings& settings,
                          const RfcrcCounts& counts, int status) {
  if (status != 1 || counts.iter <= settings.maxit) return;
  ints.keep();
  reals.keep();
}

// The results of a converged iteration as the kind hands them on: the value
// and gradient multiplied by FACTOR.
void handBack(int n, double beta, double g, double factor, double& distance, double& value,
              std::span<double> gradient) {
  distance = beta;
  value = factor * g;
  for (int i = 0; i < n; ++i) gradient[static_cast<std::size_t>(i)] *= factor;
}

// The iteration from START, and once more from the point it reached with
// central differences when it ran into its iteration limit on coarser
// gradients: the length of the RF step cannot fall below the error of the
// gradient's direction (central_differences.hpp).
void iterate(SearchKind kind, bool mayRefine, int n, std::span<const double> start,
             const RfcrcSettings& settings, const RfcrcEvaluation& evaluate, std::span<double> ustar,
             double& beta, double& g, std::span<double> gradient, RfcrcCounts& counts, int& status) {
  rfcrcIterate(n, start, settings, evaluate, ustar, beta, g, gradient, counts, status);
  if (status != 1 || counts.iter <= settings.maxit || !mayRefine) return;
  CentralDifferences central(kind);
  if (!central.engage()) return;
  const std::vector<double> from(ustar.begin(), ustar.begin() + n);
  rfcrcIterate(n, from, settings, evaluate, ustar, beta, g, gradient, counts, status);
}

}  // namespace rfcrcdrv
}  // namespace

void GBCRCO(int n, std::span<const double> start, std::span<const double> /*lo*/,
            std::span<const double> /*up*/, std::span<double> ustar, double& distance, double& value,
            std::span<double> gradient, double& multiplier, int& status) {
  using namespace rfcrcdrv;
  ScopedIntegerMark ints("GBCRCO ENDI2");
  ScopedRealMark reals("GBCRCO ENDR2");
  const RfcrcSettings settings = settingsOf("GBRFMT", "GBRFEP", "GBRFMI", "GBRFCT", 1);
  // The scale and sign of the limit state, as the optimisers' callback fixes
  // them at the first evaluation of a search: the run undoes the scale and,
  // from a start at the origin, takes the sign of beta from here.
  bool first = true;
  GBCOMN& words = Gbcomn();
  const RfcrcEvaluation evaluate = [&](bool withGradient, std::span<const double> u, double& g,
                                       std::span<double> grad, int& st) {
    GBOPSL(true, withGradient, n, u, g, grad, st);
    if (st != 0 || !first) return;
    first = false;
    words.scale = g == 0.0 ? 1.0 : std::max(std::fabs(g), std::sqrt(std::fabs(g)));
    words.sign = g < 0.0 ? -1.0 : 1.0;
  };
  RfcrcCounts counts;
  double beta = 0.0;
  double g = 0.0;
  iterate(SearchKind::SingleEvent, true, n, start, settings, evaluate, ustar, beta, g, gradient, counts,
          status);
  if (status == 0) {
    handBack(n, beta, g, 1.0 / words.scale, distance, value, gradient);
    multiplier = 0.0;
  }
  keepAtIterationLimit(ints, reals, settings, counts, status);
}

void GDCRCO(int kgd, int n, std::span<const double> start, std::span<const double> /*lo*/,
            std::span<const double> /*up*/, std::span<double> ustar, double& distance, double& value,
            std::span<double> gradient, double& multiplier, int& status) {
  using namespace rfcrcdrv;
  ScopedIntegerMark ints("GDCRCO ENDI2");
  ScopedRealMark reals("GDCRCO ENDR2");
  const RfcrcSettings settings = settingsOf("GDRFMT", "GDRFEP", "GDRFMI", "GDRFCT", 4);
  GDSRCH& words = Gdsrch();
  const double z = words.value;
  // The constraint of the kind is h(u) - z, scaled as the callback scales it.
  const RfcrcEvaluation evaluate = [&](bool withGradient, std::span<const double> u, double& g,
                                       std::span<double> grad, int& st) {
    double h = 0.0;
    GDOPSL(kgd, true, withGradient, n, u, h, grad, st);
    if (st != 0) return;
    g = h - z;
    if (withGradient && words.scale == 0.0) {
      const double gn = formNorm(grad);
      words.scale = gn > 0.0 ? std::sqrt(gn) : 1.0;
    }
  };
  RfcrcCounts counts;
  double beta = 0.0;
  double g = 0.0;
  iterate(SearchKind::GeneratedDistribution, true, n, start, settings, evaluate, ustar, beta, g, gradient,
          counts, status);
  if (status == 0) {
    handBack(n, beta, g, 1.0 / (words.scale != 0.0 ? words.scale : 1.0), distance, value, gradient);
    multiplier = 0.0;
  }
  keepAtIterationLimit(ints, reals, settings, counts, status);
}

void YCRCOP(int n, int m, int me, std::span<const double> start, std::span<const double> /*lo*/,
            std::span<const double> /*up*/, std::span<double> ustar, double& distance, double& value,
            std::span<double> gradient, std::span<int> actflags, std::span<double> multipliers, int& status) {
  using namespace rfcrcdrv;
  if (m > 1) {
    MSGPUT("Sorry: The RFCRC method is not available for");
    MSGADDTXT(1, "intersections, unions or conditional events");
    MSGUSE(2);
    status = 2;
    return;
  }
  ScopedIntegerMark ints("YCRCOP ENDI2");
  ScopedRealMark reals("YCRCOP ENDR2");
  const RfcrcSettings settings = CXACTV(1, 0) ? settingsOf("SYRFMT", "SYRFEP", "SYRFMI", "SYRFCT", 2)
                                              : settingsOf("RFCMET", "RFCEPS", "RFCMIT", "RFCRTE", 2);
  // SYOPSL negates the component for a small intersection; the iteration
  // seeks the zero of the component itself.
  const double s = Yoptns().largeIntersection == 0 ? -1.0 : 1.0;
  const std::array<bool, 1> wanted = {true};
  const RfcrcEvaluation evaluate = [&](bool withGradient, std::span<const double> u, double& g,
                                       std::span<double> grad, int& st) {
    std::array<double, 1> values = {0.0};
    SYOPSL(true, withGradient, m, wanted, wanted, me, n, u, values, grad, st);
    if (st != 0) return;
    g = s * values[0];
    if (withGradient)
      for (int i = 0; i < n; ++i) grad[static_cast<std::size_t>(i)] *= s;
  };
  RfcrcCounts counts;
  double beta = 0.0;
  double g = 0.0;
  // The rows of the linearisation table have exact gradients.
  iterate(SearchKind::SystemComponent, Yoptns().componentSource != 0, n, start, settings, evaluate, ustar,
          beta, g, gradient, counts, status);
  if (status == 0) {
    handBack(n, beta, g, s, distance, value, gradient);
    actflags[0] = 1;
    std::fill_n(multipliers.begin(), std::max(m, 1), 0.0);
  }
  keepAtIterationLimit(ints, reals, settings, counts, status);
}

}  // namespace kestra
