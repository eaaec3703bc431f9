// Directional simulation of the probability of the analysed event (a single event, a union or
// intersection, or a conditioned event) in the standard normal space.
#include "analysis/simulation/directional/directional_simulation.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "base/run_progress.hpp"
#include "work_areas/analysis_options.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/evaluation/event_values.hpp"
#include "analysis/evaluation/point_blocks.hpp"
#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/simulation/directional/dealt_direction.hpp"
#include "analysis/simulation/directional/directional_directions.hpp"
#include "analysis/simulation/directional/directional_limit_state.hpp"
#include "analysis/simulation/directional/directional_result.hpp"
#include "analysis/simulation/directional/directional_search.hpp"
#include "analysis/simulation/sampling/sample_plan.hpp"
#include "analysis/simulation/sampling/simulation_start.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/text/fixed_text.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/linear_algebra/vector_ops.hpp"

namespace kestra {

namespace {

constexpr double kSmallestNormal = 2.2250738585072014e-308;
constexpr std::string_view kDirectionalAborted = "Directional simulation aborted.";
constexpr std::size_t kSummaryWidth = 79;

// The debug level of the directional run in progress (0 outside one): the
// running-statistics updates it calls show every update from level 7, and
// their argument lists have no room for the level.
int g_dsUpdateDebug = 0;

class DsUpdateDebugScope {
 public:
  explicit DsUpdateDebugScope(int level) { g_dsUpdateDebug = level; }
  ~DsUpdateDebugScope() { g_dsUpdateDebug = 0; }
  DsUpdateDebugScope(const DsUpdateDebugScope&) = delete;
  DsUpdateDebugScope& operator=(const DsUpdateDebugScope&) = delete;
};

// The accumulators of one event (the event or I, or C) while the run goes on:
// the running mean and variance of its observations and the sums of the
// current simulation.
struct DirectionalEventRun {
  double mean = 0.0;
  double variance = 0.0;
  double prob = 0.0;  // the probability result, turned round under its flag
  double sd = -1.0;
  bool flag = false;  // the origin lies in its failure domain
  std::vector<double> sensSums;
  std::vector<double> meanSums;
  double observation = 0.0;
};

// The standard normal fractile of P (status of DISPTV).
double normalFractile(double p, int& status) {
  double v = 0.0;
  DISPTV(p, v, status);
  return v;
}

// The search radius of a fresh run and the probability that fixes it.
void startRadius(int nv, double& bmax, double& pmax) {
  pmax = kSmallestNormal;
  double v = 0.0;
  while (pmax < 1.0) {
    int st = 0;
    v = normalFractile(pmax, st);
    if (st != 0) {
      pmax *= 10.0;
      continue;
    }
    v = -v;
    double z = 0.0;
    int ierr = 0;
    CHIVTZ(static_cast<double>(nv), 0.0, v, z, ierr);
    if (ierr != 0) {
      pmax *= 10.0;
      continue;
    }
    break;
  }
  switch (GTIOPT("DSLITY")) {
    case 1:
      v = std::min(v, GTDOPT("DSNLIV"));
      break;
    case 2: {
      pmax = std::max(pmax, GTDOPT("DSPLIV"));
      int st = 0;
      v = normalFractile(pmax, st);
      break;
    }
    default:
      break;
  }
  bmax = std::fabs(v);
}

// Reads a stored accumulator triple back into its running form: the mean
// (negated under FLAG), the variance done·sd² and the covariance done·c.
void runningForm(std::array<std::span<double>, 3>& acc, int n, int done, bool flag) {
  const double k = static_cast<double>(done);
  for (std::size_t j = 0; j < lengthOf(n); ++j) {
    if (flag) acc[0][j] = -acc[0][j];
    acc[1][j] = k * acc[1][j] * acc[1][j];
    acc[2][j] = k * acc[2][j];
  }
}

// The stored form of an accumulator triple: the mean (negated under FLAG),
// the standard deviation of the mean and the covariance of the means.
void storedForm(std::array<std::span<double>, 3>& acc, int n, int done, bool flag) {
  const double k = static_cast<double>(done);
  for (std::size_t j = 0; j < lengthOf(n); ++j) {
    if (flag) acc[0][j] = -acc[0][j];
    acc[2][j] /= k;
    acc[1][j] = std::sqrt(std::max(acc[1][j], 0.0) / k);
  }
}

// Adds the sums of one simulation (observation X) to the accumulators.
void accumulate(int k, double x, double meanX, std::span<const double> sums,
                std::array<std::span<double>, 3>& acc, int n) {
  for (std::size_t j = 0; j < lengthOf(n); ++j) DSUCOV(k, x, sums[j], meanX, acc[0][j], acc[2][j]);
  for (std::size_t j = 0; j < lengthOf(n); ++j) DSUMVA(k, sums[j], acc[0][j], acc[1][j]);
}

std::string summaryLine(std::string_view label, const std::string& field) {
  std::string line(label);
  line += field;
  line.resize(kSummaryWidth, ' ');
  return line;
}

constexpr std::string_view kUndefinedField = "  Undefined";

// Directional simulation with its directions dealt out to other processes.
// The simulations of a block are drawn first, in order, their directions
// recorded; the searches are dealt out a piece at a time, each from the
// search state of the piece's start; and the observations are then taken in
// order: a direction searched from the state that the directions before it
// have left is taken, with the state its search left; any other (the search
// radius moved inside the piece) is dealt again with the rest of its piece
// from the state now; one whose search failed elsewhere is searched here.
// A point is a direction with its opposite (dealt_direction.hpp), searched
// from the search state (the radii of the event and of a condition) that
// they start from, with the terms of every crossing of each search.
class DealtDirections {
 public:
  DealtDirections(int scheme, int nv, int npar, bool importance, bool conditioned, bool on)
      : scheme_(scheme),
        nv_(nv),
        npar_(npar),
        importance_(importance),
        conditioned_(conditioned),
        on_(on && directionalSetSize(scheme, nv) >= 1),
        points_(conditioned ? PointKind::kConditionedDirectionPair : PointKind::kDirectionPair,
                dealtDirectionInWidth(nv), dealtDirectionOutWidth(nv, npar, importance),
                [](std::size_t) { return 1; }) {
    weight_ = 1.0 / static_cast<double>(std::max<long long>(1, directionalSetSize(scheme, nv)));
  }
  bool on() const { return on_; }
  // Whether simulation K ends its block: every simulation does when the
  // directions are searched here one after another.
  bool endsBlock(int k) const { return !on_ || k == last_; }

  // Draws and deals the block that simulation K begins, unless K is in the
  // block drawn already.
  void prepare(int k, int total, std::span<double> direction, std::span<double> basis) {
    if (k <= last_) return;
    first_ = k;
    last_ = static_cast<int>(std::min<long long>(total, static_cast<long long>(k) + size_ - 1));
    size_ = std::min<long long>(2 * size_, kMaxSimulations);
    seeds_ = Rndsed();
    pair_ = RndPairState();
    directions_.clear();
    starts_.clear();
    const std::size_t nv = lengthOf(nv_);
    for (int i = first_; i <= last_; ++i) {
      starts_.push_back(directions_.size() / nv);
      bool opposite = false;
      draw(direction, basis, [&](std::span<const double> d) {
        // A pair's opposite is searched with its direction.
        if (!opposite) directions_.insert(directions_.end(), d.begin(), d.end());
        opposite = !opposite;
      });
    }
    starts_.push_back(directions_.size() / nv);
    deal(0);
  }

  // The observation of simulation K: the sums of the event (or of the
  // intersection) and of the condition, as the scheme's routine forms them;
  // STATUS as theirs.
  void observation(int k, std::span<double> direction, double& pI, std::span<double> sensI,
                   std::span<double> meansI, double& pC, std::span<double> sensC, std::span<double> meansC,
                   int& status) {
    status = 0;
    taken_ = k;
    clearSimulationSums(nv_, npar_, importance_, conditioned_, pI, sensI, meansI, pC, sensC, meansC);
    const std::size_t i = lengthOf(k - first_ + 1);
    for (std::size_t j = starts_[i - 1]; j < starts_[i]; ++j) {
      if (answered(j)) {
        takeDealtDirection(points_.input(j - offset_), points_.output(j - offset_), pI, sensI, meansI, pC,
                           sensC, meansC);
        continue;
      }
      std::ranges::copy(directionOf(j), direction.begin());
      for (int h = 0; h < 2; ++h) {
        if (h == 1) SVSCALD(nv_, -1.0, direction, 1);
        DSDCON(nv_, npar_, importance_, direction, pI, sensI, meansI, pC, sensC, meansC, status);
        if (status > 0) return;
      }
    }
    pI *= weight_;
    pC *= weight_;
    if (npar_ > 0) {
      SVSCALD(npar_, weight_, sensI, 1);
      if (conditioned_) SVSCALD(npar_, weight_, sensC, 1);
    }
    if (importance_) {
      SVSCALD(nv_, weight_, meansI, 1);
      if (conditioned_) SVSCALD(nv_, weight_, meansC, 1);
    }
  }

  // The generator as drawing the simulations taken leaves it: a run that
  // ends inside a block draws the block again up to its last simulation.
  void finish(int k, std::span<double> direction, std::span<double> basis) {
    if (!on_ || last_ < first_ || k > last_) return;
    Rndsed() = seeds_;
    RndSetPairState(pair_);
    for (int i = first_; i < k; ++i) draw(direction, basis, [](std::span<const double>) {});
  }

 private:
  // The next piece of the block's points, from FROM on, each from the search
  // state now.
  void deal(std::size_t from) {
    const std::size_t nv = lengthOf(nv_);
    points_.clear();
    offset_ = from;
    const std::size_t end = std::min(directions_.size() / nv, from + piece_);
    for (std::size_t j = from; j < end; ++j)
      putDealtDirection(directionOf(j), npar_, importance_, points_.add());
  }

  std::span<const double> directionOf(std::size_t j) const {
    return std::span<const double>(directions_).subspan(j * lengthOf(nv_), lengthOf(nv_));
  }

  // True when the answer of point J of the block holds for the search state
  // now. The points are dealt out a piece at a time, and an answer is waited
  // for until its whole piece is answered: a point searched elsewhere from
  // another state (the radius moved inside the piece) is dealt again with the
  // rest of the piece, from the state now, and the pieces shrink; they grow
  // while every answer holds. The radius moves at every direction that comes
  // nearer to the limit state than all before it: often early in a run,
  // seldom later. A point that was not answered (a failure, an interrupt, a
  // kind cheaper here) is searched here.
  bool answered(std::size_t j) {
    if (j - offset_ >= points_.size()) {
      piece_ = std::min(2 * piece_, kMaxPiece);
      deal(j);
    }
    if (points_.answer(j - offset_) != 0) return false;
    if (dealtDirectionFits(points_.input(j - offset_))) return true;
    piece_ = std::max(piece_ / 4, kMinPiece);
    deal(j);
    return points_.answer(0) == 0 && dealtDirectionFits(points_.input(0));
  }

  static constexpr std::size_t kMinPiece = 2;
  static constexpr std::size_t kMaxPiece = 1 << 20;
  static constexpr long long kMaxSimulations = 4096;

  // One simulation's directions drawn as the scheme draws them, each handed
  // to RECORD.
  template <class Record>
  void draw(std::span<double> direction, std::span<double> basis, Record record) {
    double pI = 0.0, pC = 0.0;
    int st = 0;
    directionalSimulationSet(
        scheme_, nv_, 0, false, false, direction, basis, pI, {}, {}, pC, {}, {},
        [&](int, int, bool, std::span<double> d, double&, std::span<double>, std::span<double>, double&,
            std::span<double>, std::span<double>, int& s) {
          s = 0;
          record(std::span<const double>(d.first(lengthOf(nv_))));
        },
        st);
  }

  int scheme_;
  int nv_;
  int npar_;
  bool importance_;
  bool conditioned_;
  bool on_;
  double weight_ = 1.0;
  long long size_ = 8;
  int first_ = 1;
  int last_ = 0;
  int taken_ = 0;
  RNDSED seeds_;
  RNDPAIR pair_;
  std::vector<double> directions_;   // of the block's points (a pair's first)
  std::vector<std::size_t> starts_;  // each simulation's first point, and the end
  std::size_t offset_ = 0;           // the point of the block that points_ begins with
  std::size_t piece_ = kMinPiece;
  PointBlock points_;
};

}  // namespace

void DSUMVA(int n, double x, double& mean, double& variance) {
  const double k = static_cast<double>(n);
  const double old = mean;
  mean = ((k - 1.0) * mean + x) / k;
  variance =
      n == 1 ? 0.0 : std::fabs(((k - 2.0) * variance + (old - x) * (old - x) * (k - 1.0) / k) / (k - 1.0));
  if (g_dsUpdateDebug >= 7)
    debugLine("Updated mean, variance:" + fortranI(n, 8) + fortranES(mean, 15, 7) +
              fortranES(variance, 15, 7));
}

void DSUCOV(int n, double x, double y, double meanX, double meanY, double& covariance) {
  const double k = static_cast<double>(n);
  covariance =
      n == 1 ? 0.0 : ((meanX - x) * (meanY - y) * (k - 1.0) / k + (k - 2.0) * covariance) / (k - 1.0);
  if (g_dsUpdateDebug >= 7) debugLine("Updated covariance:" + fortranI(n, 8) + fortranES(covariance, 15, 7));
}

void DSCDSN(double pI, double spI, double sI, double ssI, double cI, double pC, double spC, double sC,
            double ssC, double cC, double cIC, double& deriv, double& sd, double& cov, int& status) {
  status = 0;
  if (!(pC > 0.0 && pC <= 1.0 && pI >= 0.0 && pI <= pC)) {
    status = 1;
    return;
  }
  const double pc2 = pC * pC;
  deriv = (pC * sI - pI * sC) / pc2;
  const std::array<double, 4> j = {-sC / pc2, 2.0 * pI * sC / (pc2 * pC) - sI / pc2, 1.0 / pC, -pI / pc2};
  // Covariance of (PI, PC, SI, SC); the entries the run does not estimate are
  // bounded by full correlation, signed so that their terms add.
  std::array<std::array<double, 4>, 4> m{};
  m[0][0] = spI * spI;
  m[1][1] = spC * spC;
  m[2][2] = ssI * ssI;
  m[3][3] = ssC * ssC;
  m[0][1] = m[1][0] = cIC;
  m[0][2] = m[2][0] = cI;
  m[1][3] = m[3][1] = cC;
  auto bound = [&](int a, int b, double v) {
    m[lengthOf(a)][lengthOf(b)] = m[lengthOf(b)][lengthOf(a)] =
        j[lengthOf(a)] * j[lengthOf(b)] > 0.0 ? v : -v;
  };
  bound(1, 2, spC * ssI);
  bound(0, 3, spI * ssC);
  bound(2, 3, ssI * ssC);
  const std::array<double, 4> k = {1.0 / pC, -pI / pc2, 0.0, 0.0};
  double jmj = 0.0;
  double kmj = 0.0;
  for (std::size_t a = 0; a < 4; ++a)
    for (std::size_t b = 0; b < 4; ++b) {
      jmj += j[a] * m[a][b] * j[b];
      kmj += k[a] * m[a][b] * j[b];
    }
  sd = std::sqrt(std::max(jmj, 0.0));
  cov = kmj;
}

namespace {

// The state of a directional run while it goes on: the accumulators of the
// event (or of the intersection I) and of the condition C, the covariance of
// their observations, the observations counted (of a conditioned event those
// in which the condition occurred) and the estimate of the last step.
struct DirectionalRunState {
  explicit DirectionalRunState(bool isConditioned) : conditioned(isConditioned) {}

  // The estimate of the step now: P and its variance (the variance -1 while
  // the ratio of a conditioned event is undefined).
  void estimateNow() {
    if (!conditioned) {
      estimate = ev.mean;
      variance = ev.variance;
      return;
    }
    const double pI = ev.flag ? 1.0 - ev.mean : ev.mean;
    const double pC = cd.flag ? 1.0 - cd.mean : cd.mean;
    const double c = covIC * (ev.flag ? -1.0 : 1.0) * (cd.flag ? -1.0 : 1.0);
    ev.prob = pI;
    cd.prob = pC;
    if (pC > 0.0) {
      estimate = pI / pC;
      const double pc2 = pC * pC;
      variance = cd.variance * (pI / pc2) * (pI / pc2) + ev.variance / pc2 - 2.0 * c * pI / (pC * pc2);
    } else {
      estimate = UNDEFI;
      variance = -1.0;
    }
  }

  bool conditioned;
  DirectionalEventRun ev;
  DirectionalEventRun cd;
  double covIC = 0.0;
  int counted = 0;
  double estimate = 0.0;
  double variance = 0.0;
};

// The sizes a directional run works with: NS parameter sensitivities, NI
// derivatives with respect to the means (0 without importance factors).
struct DirectionalSizes {
  int nv;
  int npar;
  bool importance;
  std::size_t ns;
  std::size_t ni;
};

// Whether the run can start: a scheme that forms directions with NV
// coordinates and stores that hold what the run writes; said when not.
bool directionalRunFits(int scheme, int total, int done, bool conditioned, const DirectionalSizes& z,
                        const DirectionalPart& event, const DirectionalPart& condition) {
  // A scheme that forms no direction with so few coordinates would divide by
  // zero in its weight: refused before anything is drawn.
  if (directionalSetSize(scheme, z.nv) < 1 || z.nv < 1) {
    MSGPUT("The direction scheme of the directional simulation needs more random variables:");
    MSGPUT("scheme $$$$$$$$ with $$$$$$$$ standard normal coordinates.");
    MSGFLDINT(scheme);
    MSGFLDINT(z.nv);
    return false;
  }
  auto holds = [&](const DirectionalPart& part) {
    if (part.simulations.size() < lengthOf(total)) return false;
    for (const auto& a : part.sensitivities)
      if (a.size() < z.ns) return false;
    for (const auto& a : part.means)
      if (a.size() < z.ni) return false;
    return true;
  };
  if (!holds(event) || (conditioned && !holds(condition)) || done < 0) {
    MSGPUT("The stores of the directional simulation are too small.");
    return false;
  }
  return true;
}

// The work vectors from general memory for the duration of the run; false
// when they cannot be had.
bool allocateDirectionalWork(int scheme, const DirectionalSizes& z, std::vector<double>& direction,
                             std::vector<double>& basis, DirectionalRunState& run) {
  try {
    direction.assign(lengthOf(z.nv), 0.0);
    if (scheme >= 1) basis.assign(lengthOf(z.nv) * lengthOf(z.nv), 0.0);
    run.ev.sensSums.assign(std::max<std::size_t>(z.ns, 1), 0.0);
    run.cd.sensSums.assign(std::max<std::size_t>(z.ns, 1), 0.0);
    run.ev.meanSums.assign(lengthOf(z.nv), 0.0);
    run.cd.meanSums.assign(lengthOf(z.nv), 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// A fresh run's start: the values at the origin (DIRECTION, all zero) fix
// the scales and the signs, the search radius is set, and the stores are
// cleared. The status of the evaluation at the origin (an interruption as
// RUN_INTERRUPTED; a failure said).
int startDirectionalAtOrigin(const DirectionalSizes& z, std::span<double> direction, bool conditioned,
                             DirectionalPart& event, DirectionalPart& condition) {
  ANPTRB& pb = Anptrb();
  pb.DS.FSCAL = pb.TDS.FSCAL = pb.CDS.FSCAL = 1.0;
  int nearest = 0;
  double gc0 = 0.0;
  int st = 0;
  double g0 = DSGVAL(z.nv, direction, nearest, gc0, st);
  if (st == RUN_INTERRUPTED) return st;
  if (st != 0) {
    MSGPUT("Cannot calculate limit state function at origin of U-space.");
    return st;
  }
  // The scaled values at the origin never exceed 1 in magnitude.
  if (std::fabs(gc0) > 1.0) {
    pb.CDS.FSCAL = 1.0 / std::fabs(gc0);
    gc0 *= pb.CDS.FSCAL;
  }
  if (std::fabs(g0) > 1.0) {
    pb.TDS.FSCAL = 1.0 / std::fabs(g0);
    g0 *= pb.TDS.FSCAL;
  }
  pb.CDS.F0 = gc0;
  pb.TDS.F0 = g0;
  pb.DS.FSCAL = pb.TDS.FSCAL;
  pb.DS.F0 = pb.TDS.F0;
  double bmax = 0.0;
  double pmax = 0.0;
  startRadius(z.nv, bmax, pmax);
  pb.DS.BMAX = pb.TDS.BMAX = pb.CDS.BMAX = bmax;
  pb.DS.PMAX = pb.TDS.PMAX = pb.CDS.PMAX = pmax;
  for (DirectionalPart* part : {&event, &condition}) {
    if (part == &condition && !conditioned) continue;
    for (auto& a : part->sensitivities) std::fill_n(a.begin(), z.ns, 0.0);
    for (auto& a : part->means) std::fill_n(a.begin(), z.ni, 0.0);
  }
  return 0;
}

// A continued run: the stored arrays back in their running form:
// observations and means of the derivatives turned back under the flags, the
// means, variances and covariances of the observations recomputed, the
// standard deviations and covariances of the means back to variances and
// covariances of single observations.
void restoreDirectionalRun(int done, const DirectionalSizes& z, DirectionalPart& event,
                           DirectionalPart& condition, DirectionalRunState& run) {
  const std::size_t n = lengthOf(done);
  const double k = static_cast<double>(done);
  auto restore = [&](DirectionalPart& part, DirectionalEventRun& acc) {
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      if (acc.flag) part.simulations[i] = 1.0 - part.simulations[i];
      sum += part.simulations[i];
    }
    acc.mean = sum / k;
    double ss = 0.0;
    for (std::size_t i = 0; i < n; ++i)
      ss += (part.simulations[i] - acc.mean) * (part.simulations[i] - acc.mean);
    acc.variance = done > 1 ? ss / (k - 1.0) : 0.0;
    runningForm(part.sensitivities, z.npar, done, acc.flag);
    if (z.importance) runningForm(part.means, z.nv, done, acc.flag);
  };
  restore(event, run.ev);
  if (run.conditioned) {
    restore(condition, run.cd);
    for (std::size_t i = 0; i < n; ++i)
      if (condition.simulations[i] > 0.0) ++run.counted;
    if (done > 1) {
      double s = 0.0;
      for (std::size_t i = 0; i < n; ++i)
        s += (event.simulations[i] - run.ev.mean) * (condition.simulations[i] - run.cd.mean);
      run.covIC = s / (k - 1.0);
    }
  } else {
    // Every stored observation of an unconditioned event counts, so that a
    // run continued without new simulations reports what was stored.
    run.counted = done;
  }
  run.estimateNow();
}

// The observation of simulation K of TOTAL: X of the event (or I) and Y of
// the condition, with their sums, searched here by the scheme's routine or
// taken from the dealt directions; STATUS as theirs.
void directionalObservation(int scheme, int k, int total, const DirectionalSizes& z, DealtDirections& dealt,
                            std::span<double> direction, std::span<double> basis, DirectionalRunState& run,
                            double& x, double& y, int& st) {
  DirectionalEventRun& ev = run.ev;
  DirectionalEventRun& cd = run.cd;
  if (dealt.on()) {
    dealt.prepare(k, total, direction, basis);
    dealt.observation(k, direction, x, ev.sensSums, ev.meanSums, y, cd.sensSums, cd.meanSums, st);
    return;
  }
  switch (scheme) {
    case 3:
      DSDRSM(z.nv, z.npar, z.importance, direction, basis, x, ev.sensSums, ev.meanSums, y, cd.sensSums,
             cd.meanSums, st);
      break;
    case 2:
      DSDRS2(z.nv, z.npar, z.importance, direction, basis, x, ev.sensSums, ev.meanSums, y, cd.sensSums,
             cd.meanSums, st);
      break;
    case 1:
      DSDRS1(z.nv, z.npar, z.importance, direction, basis, x, ev.sensSums, ev.meanSums, y, cd.sensSums,
             cd.meanSums, st);
      break;
    default:
      DSDRS0(z.nv, z.npar, z.importance, direction, x, ev.sensSums, ev.meanSums, y, cd.sensSums, cd.meanSums,
             st);
      break;
  }
}

// Observation K (X, and Y of the condition) stored and added to the running
// statistics.
void takeDirectionalObservation(int k, double x, double y, const DirectionalSizes& z, int debug,
                                DirectionalPart& event, DirectionalPart& condition,
                                DirectionalRunState& run) {
  DirectionalEventRun& ev = run.ev;
  DirectionalEventRun& cd = run.cd;
  const bool conditioned = run.conditioned;
  const std::size_t at = lengthOf(k - 1);
  event.simulations[at] = x;
  if (conditioned) condition.simulations[at] = y;
  if (!conditioned || y > 0.0) ++run.counted;
  if (conditioned) DSUCOV(k, y, x, cd.mean, ev.mean, run.covIC);
  accumulate(k, x, ev.mean, ev.sensSums, event.sensitivities, z.npar);
  if (conditioned) accumulate(k, y, cd.mean, cd.sensSums, condition.sensitivities, z.npar);
  if (z.importance) {
    accumulate(k, x, ev.mean, ev.meanSums, event.means, z.nv);
    if (conditioned) accumulate(k, y, cd.mean, cd.meanSums, condition.means, z.nv);
  }
  DSUMVA(k, x, ev.mean, ev.variance);
  if (conditioned) DSUMVA(k, y, cd.mean, cd.variance);
  if (debug >= 1) {
    std::string line = "Observation " + fortranI(k, 8);
    if (conditioned) {
      line += ": Inters: " + fortranES(x, 14, 6) + "  Cond: " + fortranES(y, 14, 6);
    } else {
      line += " " + fortranES(x, 14, 6);
    }
    debugLine(line);
  }
}

// The run's end: the accumulators of the DONE observations turned round
// under their flags into the stored form, and the probabilities formed.
void turnDirectionalRun(int done, const DirectionalSizes& z, DirectionalPart& event,
                        DirectionalPart& condition, DirectionalRunState& run) {
  const double kd = static_cast<double>(done);
  auto turn = [&](DirectionalPart& part, DirectionalEventRun& acc) {
    if (acc.flag) {
      acc.prob = 1.0 - acc.mean;
      run.covIC = -run.covIC;
      for (std::size_t i = 0; i < lengthOf(done); ++i) part.simulations[i] = 1.0 - part.simulations[i];
    } else {
      acc.prob = acc.mean;
    }
    acc.sd = acc.variance >= 0.0 ? std::sqrt(acc.variance / kd) : -1.0;
    storedForm(part.sensitivities, z.npar, done, acc.flag);
    if (z.importance) storedForm(part.means, z.nv, done, acc.flag);
  };
  turn(event, run.ev);
  if (run.conditioned) {
    turn(condition, run.cd);
    run.covIC /= kd;
  }
}

// The debug output of the final statistics and vectors.
void debugDirectionalResult(int done, const DirectionalSizes& z, const DirectionalPart& event,
                            const DirectionalPart& condition, const DirectionalRunState& run) {
  auto stats = [&](std::string_view title, double mean, double var) {
    debugLine(std::string(title) + fortranI(done, 8) + fortranES(mean, 15, 7) + fortranES(var, 15, 7));
  };
  if (run.conditioned) {
    stats("Intersection:", run.ev.mean, run.ev.variance);
    stats("Condition:", run.cd.mean, run.cd.variance);
  }
  stats("Result:", run.estimate, run.variance);
  auto vectors = [&](std::string_view prefix, const DirectionalPart& part) {
    if (z.npar > 0) {
      DBGVEC(1, std::string(prefix) + "Simulated sensitivity:", z.npar, part.sensitivities[0], 1, 80);
      DBGVEC(1, std::string(prefix) + "Variances:", z.npar, part.sensitivities[1], 1, 80);
      DBGVEC(1, std::string(prefix) + "Covariances with Prob:", z.npar, part.sensitivities[2], 1, 80);
    }
    if (z.importance)
      DBGVEC(1, std::string(prefix) + "Simulated d( Prob )/d( Mu ):", z.nv, part.means[0], 1, 80);
  };
  vectors(run.conditioned ? "Intersection: " : "", event);
  if (run.conditioned) vectors("Condition: ", condition);
}

// The summary of DONE simulations with the final P and its standard
// deviation SD; P and BETA as the run hands them on (UNDEFI when undefined).
void printDirectionalSummary(int done, const DirectionalRunState& run, double finalP, double finalSd,
                             double& p, double& beta) {
  const bool defined = run.counted >= 1 && !ISUNDF(finalP);
  MSGPUT(summaryLine("Number of simulations:        ", fortranI(done, 11)));
  // Which search ran: Risky and Fast can miss crossings that the others find.
  const int stepMode = GTIOPT("DSSTPM");
  MSGPUT(summaryLine("Search along the directions:  ", stepMode <= 1   ? "Risky and Fast"
                                                       : stepMode == 2 ? "Medium Safe"
                                                                       : "Safe and Slow"));
  MSGPUT(summaryLine("Estimated Probability:        ",
                     defined ? fortranES(finalP, 11, 4) : std::string(kUndefinedField)));
  MSGPUT(summaryLine("Standard dev. of Probability: ",
                     finalSd >= 0.0 ? fortranES(finalSd, 11, 4) : std::string(kUndefinedField)));
  double cov = 0.0;
  double unused = 0.0;
  const bool covFormed = finalSd >= 0.0 && DISTRA(run.estimate, finalSd, 0.0, "COV", cov, unused);
  MSGPUT(summaryLine("Coeff of Var. of Probability: ",
                     covFormed ? fortranF(cov, 11, 3) : std::string(kUndefinedField)));
  double index = 0.0;
  const bool betaFormed = defined && DISTRA(finalP, finalSd, 0.0, "BETA", index, unused);
  MSGPUT(summaryLine("Estimated Reliability index:  ",
                     betaFormed ? fortranF(index, 11, 4) : std::string(kUndefinedField)));
  MSGUSE(0);
  p = defined ? finalP : UNDEFI;
  beta = betaFormed ? index : UNDEFI;
}

// The final vectors the dispatcher's arrays are given: the sensitivities
// and the derivatives with respect to the means, each as value, standard
// deviation and covariance.
struct DirectionalFinalVectors {
  std::span<const double> sens[3];
  std::span<const double> means[3];
  std::vector<double> ratio;  // those of a conditioned event's ratio
};

// A conditioned event's result: the intersection and the condition stored,
// then the ratio's sensitivities and derivatives from theirs (NPAR 0 and
// IMPORTANCE false where the ratio cannot be formed) and the ratio stored.
// The status of the storing (2 without memory).
int storeConditionedResult(int done, double finalSd, DirectionalSizes& z, DirectionalPart& event,
                           DirectionalPart& condition, const DirectionalRunState& run,
                           DirectionalFinalVectors& out) {
  const DirectionalEventRun& ev = run.ev;
  const DirectionalEventRun& cd = run.cd;
  const std::size_t ns = z.ns;
  int status = 0;
  DSEND("INTERSECTION", done, event.simulations, ev.prob, ev.sd, z.npar, event.sensitivities[0],
        event.sensitivities[1], event.sensitivities[2], z.importance, z.nv, event.means[0], event.means[1],
        event.means[2], status);
  if (status != 0) return status;
  DSEND("CONDITION", done, condition.simulations, cd.prob, cd.sd, z.npar, condition.sensitivities[0],
        condition.sensitivities[1], condition.sensitivities[2], z.importance, z.nv, condition.means[0],
        condition.means[1], condition.means[2], status);
  if (status != 0) return status;
  try {
    out.ratio.assign(3 * (ns + lengthOf(z.nv)), 0.0);
  } catch (const std::bad_alloc&) {
    return 2;
  }
  const std::span<double> r(out.ratio);
  for (std::size_t a = 0; a < 3; ++a) {
    out.sens[a] = r.subspan(a * ns, ns);
    out.means[a] = r.subspan(3 * ns + a * lengthOf(z.nv), lengthOf(z.nv));
  }
  if (!(cd.prob > 0.0)) {
    z.npar = 0;
    z.importance = false;
  }
  // Each quantity of the ratio from those of I and C.
  auto ratioOf = [&](const std::array<std::span<double>, 3>& i, const std::array<std::span<double>, 3>& c,
                     std::size_t j, std::size_t base, std::size_t stride) {
    int st = 0;
    DSCDSN(ev.prob, ev.sd, i[0][j], i[1][j], i[2][j], cd.prob, cd.sd, c[0][j], c[1][j], c[2][j], run.covIC,
           r[base + j], r[base + stride + j], r[base + 2 * stride + j], st);
    return st == 0;
  };
  for (std::size_t j = 0; j < lengthOf(z.npar); ++j)
    if (!ratioOf(event.sensitivities, condition.sensitivities, j, 0, ns)) {
      z.npar = 0;
      break;
    }
  if (z.importance)
    for (std::size_t j = 0; j < lengthOf(z.nv); ++j)
      if (!ratioOf(event.means, condition.means, j, 3 * ns, lengthOf(z.nv))) {
        z.importance = false;
        break;
      }
  for (std::size_t a = 0; a < 3; ++a) {
    out.sens[a] = out.sens[a].subspan(0, lengthOf(z.npar));
    if (!z.importance) out.means[a] = {};
  }
  DSEND(" ", 0, {}, run.estimate, finalSd, z.npar, out.sens[0], out.sens[1], out.sens[2], z.importance, z.nv,
        out.means[0], out.means[1], out.means[2], status);
  return status;
}

// The result stored (an unconditioned event's, or a conditioned event's
// three) and the final vectors set; the status of the storing.
int storeDirectionalResult(int done, double finalP, double finalSd, DirectionalSizes& z,
                           DirectionalPart& event, DirectionalPart& condition, const DirectionalRunState& run,
                           DirectionalFinalVectors& out) {
  if (run.conditioned) return storeConditionedResult(done, finalSd, z, event, condition, run, out);
  int status = 0;
  DSEND(" ", done, event.simulations, finalP, finalSd, z.npar, event.sensitivities[0], event.sensitivities[1],
        event.sensitivities[2], z.importance, z.nv, event.means[0], event.means[1], event.means[2], status);
  if (status != 0) return status;
  for (std::size_t a = 0; a < 3; ++a) {
    out.sens[a] = event.sensitivities[a].subspan(0, z.ns);
    out.means[a] = event.means[a].subspan(0, z.importance ? lengthOf(z.nv) : 0);
  }
  return 0;
}

// The dispatcher's result arrays (position 1: none allocated).
void handDirectionalArrays(std::span<const int, 6> arrays, const DirectionalSizes& z,
                           const DirectionalFinalVectors& out) {
  auto hand = [&](int position, std::span<const double> values) {
    if (position <= 1 || values.empty()) return;
    const std::span<double> to = RWS(position, static_cast<int>(values.size()));
    std::copy(values.begin(), values.end(), to.begin());
  };
  for (std::size_t a = 0; a < 3; ++a) {
    if (z.npar > 0) hand(arrays[a], out.sens[a].subspan(0, lengthOf(z.npar)));
    if (z.importance) hand(arrays[3 + a], out.means[a]);
  }
}

}  // namespace

void DSGO(int method, int total, int& done, int nv, int& npar, bool& importance, double& p, double& beta,
          std::span<const int, 6> arrays, DirectionalPart& event, DirectionalPart& condition, int& status) {
  // Given back on every exit but an interruption (11), which leaves the space
  // taken.
  ScopedRealMark realMark("DSGO END");
  float cpuStart = 0.0F;
  RUNCPUSEC(cpuStart);
  status = 0;
  importance = GTIOPT("IMPFAC") > 1;
  const int debug = GTCXDB(2);
  const DsUpdateDebugScope updateDebug(debug);
  const double cpuLimit = GTDOPT("DSTIME");
  const double covLimit = GTDOPT("DSCOV");
  const bool conditioned = ISTOPC();
  const int scheme = method >= 1 && method <= 3 ? method : 0;
  p = UNDEFI;
  beta = UNDEFI;
  const int doneOnEntry = done;
  DirectionalSizes z{nv, npar, importance, lengthOf(npar), importance ? lengthOf(nv) : 0};

  auto finish = [&] {
    if (status > 0) {
      importance = false;
      npar = 0;
    }
  };
  auto fail = [&](int st) {
    MSGPUT(kDirectionalAborted);
    MSGUSE(2);
    status = st;
    finish();
  };
  auto interrupted = [&] {
    realMark.keep();
    status = 11;
  };

  if (!directionalRunFits(scheme, total, done, conditioned, z, event, condition)) return fail(2);
  // The one-step search cannot rule out crossings missed in pairs; the set-up
  // has said so already for a conditioned event.
  if (GTIOPT("DSSTPM") <= 1 && !conditioned) {
    MSGPUT("The Risky and Fast search looks at each direction only at the search");
    MSGPUT("radius: two crossings of the limit state along a direction are not");
    MSGPUT("seen, and the estimate may be wrong. Medium Safe searches by steps.");
    MSGUSE(1);
  }
  std::vector<double> direction;
  std::vector<double> basis;
  DirectionalRunState run(conditioned);
  if (!allocateDirectionalWork(scheme, z, direction, basis, run)) return fail(2);
  const int threshold = scheme >= 1 ? 1 : 9;
  const int nvar = GTCXNR(2, 0);
  const RunSystemScope runSystem(IWS(GTCXSQ(2, 0), std::max(nvar, 1)).subspan(0, lengthOf(nvar)), nv);

  if (done == 0) {
    const int st = startDirectionalAtOrigin(z, direction, conditioned, event, condition);
    if (st == RUN_INTERRUPTED) return interrupted();
    if (st != 0) return fail(st);
  }
  const ANPTRB& pb = Anptrb();
  run.ev.flag = pb.TDS.F0 < 0.0;
  run.cd.flag = conditioned && pb.CDS.F0 < 0.0;
  if (done > 0) restoreDirectionalRun(done, z, event, condition, run);

  SIMMSG("Directional simulation", done, total, cpuLimit, covLimit, importance, npar);

  double finalSd = -1.0;
  int k = done + 1;
  int made = done;  // the last simulation taken
  const int span = std::max(1, (total - done) / 4);
  // Debug output keeps every direction searched here: its trace of the
  // evaluations, in their order, is what it is for.
  DealtDirections dealt(scheme, nv, npar, importance, conditioned, pointDealerInstalled() && debug == 0);
  for (; k <= total; ++k) {
    int st = 0;
    double x = 0.0;
    double y = 0.0;
    directionalObservation(scheme, k, total, z, dealt, direction, basis, run, x, y, st);
    if (st == RUN_INTERRUPTED) {
      if (made > doneOnEntry) reportRunProgress(made, total);
      return interrupted();
    }
    if (st > 0) {
      status = st;
      break;
    }
    takeDirectionalObservation(k, x, y, z, debug, event, condition, run);
    made = k;
    // Progress is shown once a block of dealt directions (the window reads
    // it only when it polls); a direction searched here is a block of its own.
    if (dealt.endsBlock(k)) reportRunProgress(k, total);
    if ((k - done) % span == 0) {
      MSGPUT("$$$$$$$$ simulations completed.");
      MSGFLDINT(k - done);
      MSGUSE(0);
    }
    run.estimateNow();
    if (covLimit > 0.0 && run.counted > threshold && run.variance > 0.0) {
      finalSd = std::sqrt(run.variance / static_cast<double>(k));
      double cov = 0.0;
      double unused = 0.0;
      if (DISTRA(run.estimate, finalSd, 0.0, "COV", cov, unused) && covLimit >= cov) {
        MSGPUT("Desired coefficient of variation has been reached");
        break;
      }
    }
    if (cpuLimit > 0.0) {
      float now = 0.0F;
      RUNCPUSEC(now);
      if (static_cast<double>(now - cpuStart) >= cpuLimit) {
        MSGPUT("CPU time limit exceeded");
        break;
      }
    }
  }
  if (made > doneOnEntry) reportRunProgress(made, total);

  dealt.finish(k, direction, basis);
  if (status == 1) {
    done = std::min(k - 1, total);
  } else if (status > 1) {
    return fail(status);
  } else {
    done = std::min(total, k);
  }
  MSGPUT(" ");
  if (done == 0) {
    MSGPUT("No simulations were done.");
    if (status == 0) {
      MSGUSE(0);
      return finish();
    }
    return fail(status == 1 ? 1 : 2);
  }
  if (done == doneOnEntry) MSGPUT("No new simulations were done.");
  turnDirectionalRun(done, z, event, condition, run);
  const double finalP = conditioned ? run.estimate : run.ev.prob;
  finalSd = run.variance >= 0.0 ? std::sqrt(run.variance / static_cast<double>(done)) : -1.0;
  if (debug >= 4) debugDirectionalResult(done, z, event, condition, run);
  printDirectionalSummary(done, run, finalP, finalSd, p, beta);

  // Storing, and the final vectors for the dispatcher's arrays.
  DirectionalFinalVectors out;
  // The storing's status replaces that of a run stopped by a failed
  // evaluation (1), whose simulations before it are kept.
  status = storeDirectionalResult(done, finalP, finalSd, z, event, condition, run, out);
  npar = z.npar;
  importance = z.importance;
  if (status != 0) return fail(status);
  handDirectionalArrays(arrays, z, out);
  finish();
}

}  // namespace kestra
