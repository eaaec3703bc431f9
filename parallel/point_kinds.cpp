// The evaluation of one point of each kind (analysis/evaluation/point_blocks.hpp) in a process that
// evaluates points for another.
#include "parallel/point_kinds.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "analysis/derivatives/function_gradients.hpp"
#include "analysis/form/methods/response_surface_experiments.hpp"
#include "analysis/form/results/system_component.hpp"
#include "analysis/form/search/limit_state_constraints.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/simulation/directional/dealt_direction.hpp"
#include "analysis/simulation/sampling/axis_orthogonal.hpp"
#include "analysis/simulation/sampling/distribution_moments.hpp"
#include "analysis/simulation/sampling/sample_plan.hpp"
#include "analysis/system/second_order/limit_state_curvatures.hpp"
#include "analysis/system/sensitivity/constraint_derivatives.hpp"
#include "analysis/system/probability_driver.hpp"
#include "work_areas/analysis_options.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra {
namespace {

// The system function made ready once per working model, as a sampling run
// makes it ready once per run: in another process when the model arrives,
// in the program's own process (which evaluates samples too while it
// waits) when a run has made a new one.
struct Prepared {
  std::vector<int> sequence;
  PlannedSystemFunction system;
  std::vector<double> point;
  int generation = 0;
};
std::unique_ptr<Prepared> g_prepared;

Prepared& preparedSystem() {
  if (!g_prepared || g_prepared->generation != workingModelGeneration()) {
    g_prepared = std::make_unique<Prepared>();
    g_prepared->generation = workingModelGeneration();
    const int k = GTCXNR(2, 0);
    const int seq = GTCXSQ(2, 0);
    if (k > 0 && seq > 0) {
      const std::span<const int> s = IWS(seq, k);
      g_prepared->sequence.assign(s.begin(), s.end());
    }
    g_prepared->system.prepare(g_prepared->sequence, GTCXNV(2, 0));
  }
  return *g_prepared;
}

void systemFunction(std::span<const double> in, std::span<double> out, int& status) {
  Prepared& p = preparedSystem();
  // The system function is handed a point of its own, as a sampling run
  // hands it its drawn values.
  std::vector<double>& v = p.point;
  v.assign(in.begin(), in.end());
  int nearest = 0;
  p.system.evaluate(0, v, nearest, out[0], out[1], out[2], status);
}

// The system function with the derivatives of its top value with respect
// to the selected parameters, formed from the model as the point's
// evaluation leaves it, as a distribution run forms them.
void systemSensitivities(std::span<const double> in, std::span<double> out, int& status) {
  status = 1;
  if (out.size() < 4) return;
  systemFunction(in, out.first(3), status);
  if (status != 0) return;
  const bool conditioned = ISTOPC();
  // A point that does not count adds nothing to the sums.
  if (conditioned && out[2] >= 0.0) return;
  const std::array<double, 1> value{conditioned ? out[1] : out[0]};
  const std::span<double> d = out.subspan(3);
  DSYADP(static_cast<int>(d.size()), static_cast<int>(in.size()), g_prepared->point, value, 1, d, status);
}

// The top values of a distribution run of several quantities, with the
// derivatives of a point that counts formed as the run forms them: from the
// model as the point's evaluation leaves it.
void systemValues(std::span<const double> in, std::span<double> out, int& status) {
  status = 1;
  if (in.size() < 2) return;
  const std::size_t nv = in.size() - 1;
  const double nq = in[nv];
  if (!(nq >= 1.0) || nq + 1.0 > static_cast<double>(out.size())) return;
  const std::size_t unq = static_cast<std::size_t>(nq);
  Prepared& p = preparedSystem();
  p.point.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(nv));
  double condition = -1.0;
  topValues(p.point, p.sequence, static_cast<int>(unq), ISTOPC(), out.first(unq), condition, status,
            &p.system);
  out[unq] = condition;
  const std::span<double> d = out.subspan(unq + 1);
  // A point that does not count adds nothing to the sums.
  if (status != 0 || condition >= 0.0 || d.empty()) return;
  DSYADP(static_cast<int>(d.size() / unq), static_cast<int>(nv), p.point, out.first(unq),
         static_cast<int>(unq), d, status);
}

// A forward-difference point of a library function variable.
void libraryValue(std::span<const double> in, std::span<double> out, int& status) {
  status = 1;
  if (in.size() < 2) return;
  const int n = static_cast<int>(in[0]);
  const int nc = static_cast<int>(in[1]);
  if (n < 1 || n > Anptrb().NVAR || nc < 1 || in.size() < 2 + static_cast<std::size_t>(nc) ||
      out.size() < 2 * static_cast<std::size_t>(nc))
    return;
  const std::size_t unc = static_cast<std::size_t>(nc);
  std::vector<int> coords(unc);
  for (std::size_t j = 0; j < unc; ++j) coords[j] = static_cast<int>(in[2 + j]);
  std::vector<int> flags(unc, 0);
  libraryDifferencePoint(n, coords, in.subspan(2 + unc), out.first(unc), flags);
  for (std::size_t j = 0; j < unc; ++j) out[unc + j] = flags[j];
  status = std::ranges::any_of(flags, [](int f) { return f != 0; }) ? 1 : 0;
}

// An experiment of the response-surface search of a model component: the
// component's table entry comes with the point (the table is the search's
// own), as the first and only component.
void componentExperiment(std::span<const double> in, std::span<double> out, int& status) {
  status = 1;
  if (in.size() < 4 || out.empty()) return;
  const std::size_t n = in.size() - 3;
  SYCMPT& t = Sycmpt();
  t.order = {1};
  t.events = {static_cast<int>(in[n])};
  t.roles = {static_cast<int>(in[n + 1])};
  t.kinds = {0};
  t.aux = {0};
  t.scales = {in[n + 2]};
  const std::vector<double> zero(n, 0.0);
  rsmComponentValue(static_cast<int>(n), in.first(n), zero, out[0], status);
}

// An experiment of the response-surface search of the global event: its
// limit state at the point, on a transformation work vector of this
// process. The inner analyses of the limit state start afresh, as they do
// in the program at a point whose inputs differ from the previous one's:
// what this process kept from its previous point is not the program's.
// They store no results: this process has no model file, and the program
// stores those of the last point of a plan or a gradient when it evaluates
// it again.
void globalExperiment(std::span<const double> in, std::span<double> out, int& status) {
  status = 1;
  if (in.empty() || out.empty()) return;
  const int n = static_cast<int>(in.size());
  const ScopedRealMark marks("GLOBAL EXPERIMENT END");
  int work = 0;
  if (!RVEC(n, work, "GLOBAL EXPERIMENT 1")) return;
  GBCOMN& words = Gbcomn();
  const int kept = words.workVector;
  const int stores = GTIOPT("STORES");
  words.workVector = work;
  STIOPT("STORES", 0);
  FSSTNW(true);
  const std::vector<double> zero(in.size(), 0.0);
  GBCONF(n, in, zero, 0.0, out[0], status);
  FSSTNW(false);
  STIOPT("STORES", stores);
  words.workVector = kept;
}

// The search along the line of an axis-orthogonal sample, from its range.
void axisLine(std::span<const double> in, std::span<double> out, int& status) {
  int count = 0;
  std::vector<double> intervals;
  searchDealtLine(in, count, intervals, status);
  if (status != 0) return;
  // More intervals than the answer holds: searched by the program.
  const std::size_t held = static_cast<std::size_t>(count);
  if (out.empty() || 2 * held > out.size() - 1) {
    status = 1;
    return;
  }
  out[0] = static_cast<double>(count);
  std::copy_n(intervals.begin(), 2 * held, out.begin() + 1);
}

// A point of the differences of a component's curvatures.
void curvaturePoint(std::span<const double> in, std::span<double> out, int& status) {
  status = 1;
  if (in.size() < 2 || out.empty()) return;
  curvaturePointValue(static_cast<int>(in[0]), in.subspan(1), out[0], status);
}

}  // namespace

void evaluatePointOfKind(PointKind kind, std::span<const double> in, std::span<double> out, int& status) {
  status = 1;
  switch (kind) {
    case PointKind::kSystemFunction:
      if (out.size() >= 3) systemFunction(in, out, status);
      break;
    case PointKind::kLibraryValue:
      libraryValue(in, out, status);
      break;
    case PointKind::kComponentExperiment:
      componentExperiment(in, out, status);
      break;
    case PointKind::kAxisLine:
      axisLine(in, out, status);
      break;
    case PointKind::kSystemSensitivities:
      systemSensitivities(in, out, status);
      break;
    case PointKind::kSystemComponentValues:
      systemComponentValuesAt(in, out, status);
      break;
    case PointKind::kDesignPointProbe:
      designPointProbeAt(in, out, status);
      break;
    case PointKind::kGeneratedValue:
      generatedValueAt(in, out, status);
      break;
    case PointKind::kCurvaturePoint:
      curvaturePoint(in, out, status);
      break;
    case PointKind::kSystemValues:
      systemValues(in, out, status);
      break;
    case PointKind::kConditionedDirectionPair:
    case PointKind::kDirectionPair:
      searchDealtDirection(in, out, status);
      break;
    case PointKind::kGlobalExperiment:
      globalExperiment(in, out, status);
      break;
    case PointKind::kIncrementedValues:
      incrementedPointValues(in, out, status);
      break;
  }
}

void forgetPreparedPoints() { g_prepared.reset(); }

}  // namespace kestra
