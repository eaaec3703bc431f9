// Axis-orthogonal simulation of one cut set: the basis of the axis, the two
// samplers, the search range and value of a sample's line, and the run with
// its stop rules, summary and stored result.
#include "analysis/simulation/sampling/axis_orthogonal.hpp"
#include "base/run_progress.hpp"
#include "analysis/run/dispatcher.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/evaluation/point_blocks.hpp"
#include "analysis/evaluation/sample_blocks.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "work_areas/error_tracer.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/simulation/directional/directional_simulation.hpp"
#include "analysis/simulation/sampling/line_intervals.hpp"
#include "analysis/simulation/sampling/simulation_sort.hpp"
#include "analysis/simulation/sampling/simulation_start.hpp"
#include "analysis/storage/simulation_results.hpp"
#include "analysis/system/first_order/multinormal.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/standard_normal.hpp"
#include "numerics/linear_algebra/linear_equations.hpp"

namespace kestra {

namespace {

double axisDot(const double* u, const double* v, int n) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += u[i] * v[i];
  return s;
}

// A uniform deviate of the analysis seeds in (0, 1): its logarithm is taken,
// so a 0 is drawn again.
double openUniform() {
  RNDSED& s = Rndsed();
  double u = 0.0;
  do {
    u = RNDUNI(s.IRND1, s.IRND2, s.IRND3);
  } while (!(u > 0.0));
  return u;
}

// X = B Y.
void toPoint(int n, int nw, std::span<const double> b, std::span<const double> y, std::span<double> x) {
  for (int i = 0; i < n; ++i) x[pos(i)] = 0.0;
  for (int k = 0; k < nw; ++k) {
    const double yk = y[pos(k)];
    if (yk == 0.0) continue;
    for (int i = 0; i < n; ++i) x[pos(i)] += b[colMajor(n, i, k)] * yk;
  }
}

// Column o of B (length n) minus its projections on columns 0 .. o-1, twice
// (the second pass removes what rounding left of the first), normalised.
// False when nothing is left of it.
bool orthonormalise(int n, int o, std::span<double> b) {
  double* col = &b[colMajor(n, 0, o)];
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < o; ++k) {
      const double* prev = &b[colMajor(n, 0, k)];
      const double d = axisDot(col, prev, n);
      for (int i = 0; i < n; ++i) col[i] -= d * prev[i];
    }
  }
  const double norm = std::sqrt(axisDot(col, col, n));
  if (!(norm > 1e-12)) return false;
  for (int i = 0; i < n; ++i) col[i] /= norm;
  return true;
}

// ln of the probability content along the axis of the line parameters
// [t1, t2] of the line whose axis coordinate at t = 0 is y1: PHI(-(y1 + t1))
// - PHI(-(y1 + t2)), taken from the tail on the side where both terms are
// small, so that no precision is lost to a difference of numbers near 1.
double lnContent(double y1, double t1, double t2) {
  const double lo = y1 + t1;
  const double hi = y1 + t2;
  double sign = 1.0;
  if (hi <= 0.0) return YLNSUM(YLNPHI(hi, 2), YLNPHI(lo, 2), 1.0, -1.0, sign);
  return YLNSUM(YLNPHI(-lo, 2), YLNPHI(-hi, 2), 1.0, -1.0, sign);
}

// The variable sequence of cut set K from its tables.
std::vector<int> cutSetVariables(int k) {
  const CUTTAB& t = Anptrb().CUT;
  if (t.PLVASQ <= 0 || t.PSVASQ <= 0 || t.PFVASQ <= 0) return {};
  const int count = IW(t.PLVASQ + k - 1);
  const int first = t.PFVASQ + IW(t.PSVASQ + k - 1) - 1;
  if (count <= 0) return {};
  const std::span<const int> v = IWS(first, count);
  return {v.begin(), v.end()};
}

// The summary fields: 11 characters, "  Undefined" for a value not given.
std::string field(double x, bool defined, bool exponent, int decimals) {
  if (!defined) return "  Undefined";
  return exponent ? fortranE(x, 11, decimals, 0, 1) : fortranF(x, 11, decimals);
}

void axisAborted() {
  MSGPUT("Axis orthogonal simulation aborted.");
  MSGUSE(2);
}

// One sample drawn with what its search along the line starts from: the
// weight, the linearised interval and the search range as AORNGE gives it.
// STATUS 0, or the code the run aborts with at this sample.
struct DrawnLine {
  int status = 0;
  double lnw = 0.0;
  int lower = 0;
  int upper = 0;
  double lo = 0.0;
  double hi = 0.0;
  int count = 0;
  std::array<double, 2> range{};
  std::array<int, 2> rangeFlags{};
};
using LineDraw = std::function<void(std::span<double> y, std::span<double> x, DrawnLine& d)>;

// Axis-orthogonal simulation with the searches along its lines dealt out to
// other processes. A line's search starts from its own sample and range and
// carries nothing to the next sample, so the samples of a block are drawn
// first, in order, and their searches dealt out; the failure intervals are
// then taken in order. A search that failed elsewhere, or found more
// intervals than an answer holds, is made here again, as on one process.
// The generator is left as drawing the samples taken leaves it.
class DealtLines {
 public:
  // UNIFORMS: the uniforms that drawing a sample takes from the generator.
  DealtLines(bool on, int k, int method, int capacity, int n, int nw, std::span<const double> a,
             std::int64_t uniforms)
      : on_(on),
        k_(k),
        method_(method),
        capacity_(capacity),
        n_(n),
        nw_(nw),
        a_(a.begin(), a.begin() + n),
        uniforms_(uniforms) {}
  ~DealtLines() {
    // A run that ends inside a block leaves the generator where its last
    // sample left it: the uniforms of the block's samples up to it drawn
    // again.
    blocks_.rewind(taken_, [&](int count) {
      for (std::int64_t u = 0; u < uniforms_ * count; ++u) openUniform();
    });
  }
  DealtLines(const DealtLines&) = delete;
  DealtLines& operator=(const DealtLines&) = delete;
  bool on() const { return on_; }
  // Whether sample I ends its block: every sample does when the lines are
  // searched here one after another.
  bool endsBlock(int i) const { return !on_ || i == blocks_.last(); }

  // Sample I into Y and X with what its search starts from (INTERVALS and
  // FLAGS as AORNGE leaves them): drawn with the block it begins, unless it
  // is in the block drawn already.
  DrawnLine take(int i, int total, const LineDraw& draw, std::span<double> y, std::span<double> x,
                 std::span<double> intervals, std::span<int> flags) {
    if (blocks_.reach(i, total)) deal(draw);
    taken_ = i;
    const std::size_t j = blocks_.offset(i);
    const DrawnLine& d = drawn_[j];
    std::copy_n(ys_.begin() + static_cast<std::ptrdiff_t>(j * lengthOf(nw_)), nw_, y.begin());
    std::copy_n(xs_.begin() + static_cast<std::ptrdiff_t>(j * lengthOf(n_)), n_, x.begin());
    intervals[0] = d.range[0];
    intervals[1] = d.range[1];
    flags[0] = d.rangeFlags[0];
    flags[1] = d.rangeFlags[1];
    return d;
  }

  // The failure intervals of sample I's line (the last taken) from its
  // answer: false when the program must search the line itself.
  bool searched(int i, int& count, std::span<double> intervals) {
    const std::size_t j = blocks_.offset(i);
    answered_ = points_.answer(j) == 0;
    if (!answered_) return false;
    const std::span<const double> out = points_.output(j);
    count = static_cast<int>(out[0]);
    std::copy_n(out.begin() + 1, 2 * lengthOf(count), intervals.begin());
    return true;
  }

  // The working model as searching line after line leaves it: the line of
  // the last sample taken is searched here again when its search was dealt
  // out.
  void settle() {
    if (!answered_) return;
    answered_ = false;
    int count = 0;
    int status = 0;
    std::vector<double> intervals;
    searchDealtLine(points_.input(blocks_.offset(taken_)), count, intervals, status);
  }

 private:
  static constexpr int kMaxSamples = 4096;
  // The failure intervals of one line that an answer holds: most lines have
  // one or two.
  static constexpr int kAnswerIntervals = 8;
  // Draws the block just reached and makes its points.
  void deal(const LineDraw& draw) {
    const std::size_t size = blocks_.offset(blocks_.last()) + 1;
    drawn_.clear();
    ys_.assign(size * lengthOf(nw_), 0.0);
    xs_.assign(size * lengthOf(n_), 0.0);
    points_.clear();
    for (int s = blocks_.first(); s <= blocks_.last(); ++s) {
      const std::size_t j = blocks_.offset(s);
      const std::span<double> y(ys_.data() + j * lengthOf(nw_), lengthOf(nw_));
      const std::span<double> x(xs_.data() + j * lengthOf(n_), lengthOf(n_));
      DrawnLine& d = drawn_.emplace_back();
      draw(y, x, d);
      if (d.status != 0) {
        // The run aborts at this sample: nothing after it is drawn.
        blocks_.endAt(s);
        break;
      }
      const std::span<double> in = points_.add();
      in[0] = k_;
      in[1] = method_;
      in[2] = capacity_;
      in[3] = d.lower;
      in[4] = n_;
      in[5] = nw_;
      in[6] = d.range[0];
      in[7] = d.range[1];
      std::ranges::copy(y, in.begin() + 8);
      std::ranges::copy(x, in.begin() + 8 + nw_);
      std::ranges::copy(a_, in.begin() + 8 + nw_ + n_);
    }
  }

  bool on_;
  int k_;
  int method_;
  int capacity_;
  int n_;
  int nw_;
  std::vector<double> a_;
  std::int64_t uniforms_;
  SampleBlocks blocks_{8, kMaxSamples};
  int taken_ = 0;
  bool answered_ = false;
  std::vector<DrawnLine> drawn_;
  std::vector<double> ys_;
  std::vector<double> xs_;
  PointBlock points_{PointKind::kAxisLine, 8 + lengthOf(nw_) + 2 * lengthOf(n_),
                     1 + 2 * lengthOf(std::min(capacity_, kAnswerIntervals)), [](std::size_t) { return 1; }};
};

}  // namespace

bool AOAXIS(int k, int n, std::span<double> a) {
  std::fill(a.begin(), a.begin() + n, 0.0);
  const int e = GTKACT(k);
  if (ERRTRC("AOAXIS")) return false;
  const int normals = GPCNAL(k, 0);
  if (ERRTRC("AOAXIS")) return false;
  for (int i = 0; i < e; ++i) {
    const std::span<const double> alpha = RWS(normals + n * i, n);
    for (int j = 0; j < n; ++j) a[pos(j)] -= alpha[pos(j)];
  }
  const double norm = std::sqrt(axisDot(a.data(), a.data(), n));
  if (!(norm > 0.0)) {
    std::fill(a.begin(), a.begin() + n, 0.0);
    return false;
  }
  for (int j = 0; j < n; ++j) a[pos(j)] /= norm;
  return true;
}

int AOVFLG(std::span<const int> variables, int n, std::span<int> flags) {
  std::fill(flags.begin(), flags.begin() + n, variables.empty() ? 1 : 0);
  if (variables.empty()) return n;
  for (int v : variables) {
    if (v <= 0 || GTVTYP(v) != VARKIND::DISTRIBUTION) continue;
    for (int c = 1; c <= std::max(GTVDIM(v), 1); ++c) {
      const int j = GTVVIX(v, c);
      if (j >= 1 && j <= n) flags[pos(j - 1)] = 1;
    }
  }
  return static_cast<int>(std::count(flags.begin(), flags.begin() + n, 1));
}

void YORTH2(int n, int nw, int e, std::span<const double> v, std::span<const double> a,
            std::span<const int> flags, std::span<double> b, int& status) {
  status = 0;
  std::fill(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(pos(n) * pos(nw)), 0.0);
  if (nw <= 0) return;
  std::copy_n(a.begin(), n, b.begin());
  int formed = 1;
  if (e > 1) {
    std::vector<double> w(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(pos(n) * pos(e)));
    std::vector<char> free(pos(e), 1);
    for (int o = 2; o <= e && formed < nw; ++o) {
      int best = -1;
      double most = 0.0;
      for (int i = 0; i < e; ++i) {
        if (!free[pos(i)]) continue;
        const double opposed = -axisDot(&w[colMajor(n, 0, i)], a.data(), n);
        if (opposed > 0.0 && (best < 0 || opposed > most)) {
          best = i;
          most = opposed;
        }
      }
      if (best < 0) break;
      double* col = &b[colMajor(n, 0, formed)];
      const double* vb = &w[colMajor(n, 0, best)];
      const double va = axisDot(vb, a.data(), n);
      for (int j = 0; j < n; ++j) col[j] = vb[j] - va * a[pos(j)];
      free[pos(best)] = 0;
      if (!orthonormalise(n, formed, b)) {
        std::fill(col, col + n, 0.0);
        continue;
      }
      ++formed;
      for (int i = 0; i < e; ++i) {
        if (!free[pos(i)]) continue;
        double* vi = &w[colMajor(n, 0, i)];
        const double d = axisDot(vi, col, n);
        for (int j = 0; j < n; ++j) vi[j] -= d * col[j];
        const double norm = std::sqrt(axisDot(vi, vi, n));
        if (norm > 1e-12) {
          for (int j = 0; j < n; ++j) vi[j] /= norm;
        } else {
          free[pos(i)] = 0;  // nothing of it is left outside the basis
        }
      }
    }
  }
  // Completion by the flagged coordinate vectors farthest from the span.
  std::vector<double> r(pos(n), 0.0);
  std::vector<char> taken(pos(n), 0);
  for (int j = 0; j < n; ++j) {
    if (!flags[pos(j)]) continue;
    double s = 1.0;
    for (int k = 0; k < formed; ++k) s -= b[colMajor(n, j, k)] * b[colMajor(n, j, k)];
    r[pos(j)] = s;
  }
  while (formed < nw) {
    int best = -1;
    for (int j = 0; j < n; ++j)
      if (flags[pos(j)] && !taken[pos(j)] && (best < 0 || r[pos(j)] > r[pos(best)])) best = j;
    if (best < 0) break;
    taken[pos(best)] = 1;
    double* col = &b[colMajor(n, 0, formed)];
    std::fill(col, col + n, 0.0);
    col[best] = 1.0;
    if (!orthonormalise(n, formed, b)) {
      std::fill(col, col + n, 0.0);
      continue;
    }
    for (int j = 0; j < n; ++j) r[pos(j)] -= col[j] * col[j];
    ++formed;
  }
}

void AOBCRD(int e, int n, int nw, std::span<const double> b, std::span<const double> normals,
            std::span<double> l) {
  std::fill(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(pos(nw) * pos(e)), 0.0);
  for (int i = 0; i < e; ++i)
    for (int k = 0; k < nw; ++k)
      l[colMajor(nw, k, i)] = axisDot(&b[colMajor(n, 0, k)], &normals[colMajor(n, 0, i)], n);
}

void AOCHLF(int e, int length, std::span<const double> normals, std::span<double> c, int& status) {
  status = 0;
  for (int i = 0; i < e; ++i)
    for (int j = i; j < e; ++j) {
      const double d = axisDot(&normals[colMajor(length, 0, i)], &normals[colMajor(length, 0, j)], length);
      c[colMajor(e, i, j)] = d;
      c[colMajor(e, j, i)] = d;
    }
  std::vector<double> work(pos(std::max(e, 1)));
  double rcond = 0.0;
  int info = 0;
  SVCHOLCO(c, e, e, rcond, work, info);
  if (info > 0) {
    status = 1;
    return;
  }
  // C = R^T R with R upper: its transpose is the lower factor.
  for (int j = 0; j < e; ++j)
    for (int i = 0; i < j; ++i) {
      c[colMajor(e, j, i)] = c[colMajor(e, i, j)];
      c[colMajor(e, i, j)] = 0.0;
    }
}

void AOSMPT(int nw, std::span<const double> b, int n, std::span<const double> c, std::span<double> x,
            std::span<double> y, double& lnw, int& status) {
  status = 0;
  lnw = 0.0;
  y[0] = c[0];
  for (int k = 1; k < nw; ++k) {
    const double zk = YLNPIN(std::log(openUniform()), 2);
    y[pos(k)] = c[pos(k)] + zk;
    lnw -= 0.5 * c[pos(k)] * (2.0 * zk + c[pos(k)]);
  }
  toPoint(n, nw, b, y, x);
}

void AOHPSP(int e, int nw, std::span<const double> betas, std::span<const double> chol, int n,
            std::span<const double> b, std::span<const double> f, std::span<const double> c,
            std::span<double> y, std::span<double> x, double& lnw, int& status) {
  status = 0;
  lnw = 0.0;
  std::vector<double> lnu(pos(nw));
  for (int k = 0; k < nw; ++k) {
    lnu[pos(k)] = std::log(openUniform());
    y[pos(k)] = DISLPV(lnu[pos(k)]);
  }
  // The constraint values Z = beta + q beyond the hyperplanes, one after
  // the other given those before (Z = L v with L the Gram factor).
  std::vector<double> v(pos(e), 0.0), q(pos(e), 0.0);
  for (int i = 0; i < e; ++i) {
    double s = 0.0;
    for (int j = 0; j < i; ++j) s += chol[colMajor(e, i, j)] * v[pos(j)];
    const double lii = chol[colMajor(e, i, i)];
    const double xi = (s - betas[pos(i)]) / lii;
    // A standard normal value below xi from the same uniform.
    const double lnbelow = DISVLP(xi);
    const double wi = DISLPV(lnu[pos(std::min(i, nw - 1))] + lnbelow);
    v[pos(i)] = -wi;
    q[pos(i)] = std::max(0.0, s - betas[pos(i)] + lii * v[pos(i)]);
    lnw += lnbelow;
  }
  // The point of the normals' span with those constraint values lies
  // F C^-1 (beta + q) in basis coordinates, the design point's part F C^-1
  // beta being C: the offset is F C^-1 q, C^-1 by the Gram factor.
  std::vector<double> w(q);
  for (int i = 0; i < e; ++i) {
    for (int j = 0; j < i; ++j) w[pos(i)] -= chol[colMajor(e, i, j)] * w[pos(j)];
    w[pos(i)] /= chol[colMajor(e, i, i)];
  }
  for (int i = e - 1; i >= 0; --i) {
    for (int j = i + 1; j < e; ++j) w[pos(i)] -= chol[colMajor(e, j, i)] * w[pos(j)];
    w[pos(i)] /= chol[colMajor(e, i, i)];
  }
  std::vector<double> g(pos(nw), 0.0);
  for (int i = 0; i < e; ++i)
    for (int k = 0; k < nw; ++k) g[pos(k)] += f[colMajor(nw, k, i)] * w[pos(i)];
  y[0] = 0.0;
  for (int k = 1; k < e && k < nw; ++k) y[pos(k)] = g[pos(k)];
  for (int k = 0; k < e && k < nw; ++k) y[pos(k)] += c[pos(k)];
  toPoint(n, nw, b, y, x);
}

void AORNGE(int density, double lnp1, std::span<const double> y, double s, int& count, int capacity,
            std::span<double> intervals, std::span<int> flags) {
  double h = 0.0;
  const double lnf = std::log(GTDOPT("AOFACT"));
  if (density == 1) {
    h = -YLNPIN(lnf + lnp1, 2);
  } else if (density == 2) {
    h = -YLNPIN(YLNPHI(-s, 2) + lnf, 2);
  }
  count = capacity >= 1 ? 1 : 0;
  if (count == 0) return;
  intervals[0] = -h - y[0];
  intervals[1] = h - y[0];
  flags[0] = -1;
  flags[1] = -1;
}

void AOLPRB(int density, std::span<const double> y, bool hasLinear, double lo, double hi, int count,
            std::span<const double> intervals, bool& zero, double& lnd, double& sign, double& ratio) {
  zero = false;
  lnd = 0.0;
  sign = 1.0;
  ratio = 1.0;
  const double y1 = y[0];
  const bool linear = hasLinear && lo < hi;
  const double lnLin = linear ? lnContent(y1, lo, hi) : 0.0;
  bool failing = false;
  double lnAct = 0.0;
  for (int i = 0; i < count; ++i) {
    const double t1 = intervals[pos(2 * i)];
    const double t2 = intervals[pos(2 * i + 1)];
    if (!(t1 < t2)) continue;
    const double part = lnContent(y1, t1, t2);
    double s = 1.0;
    lnAct = failing ? YLNSUM(lnAct, part, 1.0, 1.0, s) : part;
    failing = true;
  }
  if (!failing && !linear) {
    zero = density == 1;
    ratio = 1.0;
    return;
  }
  if (density == 2) {
    if (!failing) {
      ratio = 0.0;
      return;
    }
    // Without a linearised interval the ratio saturates.
    double none = 1.0;
    const double lnDen = linear ? lnLin : YLNSUM(0.0, 0.0, 1.0, -1.0, none);
    ratio = YEXPSF(lnAct - lnDen);
    return;
  }
  if (failing && !linear) {
    lnd = lnAct;
    sign = 1.0;
  } else if (!failing) {
    lnd = lnLin;
    sign = -1.0;
  } else if (lnAct == lnLin) {
    zero = true;
  } else {
    lnd = YLNSUM(lnAct, lnLin, 1.0, -1.0, sign);
  }
}

void searchDealtLine(std::span<const double> in, int& count, std::vector<double>& intervals, int& status) {
  status = 1;
  count = 0;
  if (in.size() < 8) return;
  const int capacity = static_cast<int>(in[2]);
  const std::size_t n = static_cast<std::size_t>(in[4]);
  const std::size_t nw = static_cast<std::size_t>(in[5]);
  if (capacity < 1 || n < 1 || nw < 1 || in.size() != 8 + nw + 2 * n) return;
  intervals.assign(2 * pos(capacity), 0.0);
  std::vector<int> flags(intervals.size(), 0);
  // The range as AORNGE gives it: one interval, neither end a component's.
  intervals[0] = in[6];
  intervals[1] = in[7];
  flags[0] = flags[1] = -1;
  count = 1;
  YINSML(static_cast<int>(in[1]), static_cast<int>(in[0]), in.subspan(8, nw), in.subspan(8 + nw, n),
         in.subspan(8 + nw + n, n), static_cast<int>(in[3]), count, capacity, intervals, flags, status);
}

void AOSGO(int k, int total, int& done, double& p, double& s, std::span<double> sims, int& status) {
  status = 0;
  s = 0.0;
  const ScopedAreaMarks marks("AOSGO END");
  const auto abort = [&](int st) {
    axisAborted();
    status = st;
  };
  const int method = GTIOPT("AOSMTD");
  const int density = GTIOPT("AOSDNS");
  const double covLimit = GTDOPT("AOCOV");
  const double timeLimit = GTDOPT("AOSTIM");
  float cpuStart = 0.0F;
  RUNCPUSEC(cpuStart);
  if (method < 1 || method > 4 || (density != 1 && density != 2)) {
    MSGPUT("Axis orthogonal simulation needs a search method of 1 to 4 and a sampling density of 1 or 2:");
    MSGADDINT(1, method);
    MSGADDINT(1, density);
    MSGUSE(2);
    return abort(1);
  }
  if (done < 0 || total < done || pos(total) > sims.size()) {
    MSGPUT("Axis orthogonal simulation called with inconsistent simulation counts:");
    MSGADDINT(1, done);
    MSGADDINT(1, total);
    MSGUSE(2);
    return abort(1);
  }
  const int start = done;

  // Statistics of the stored simulations, in the order a single run made them.
  double mean = 0.0, variance = 0.0;
  for (int i = 1; i <= start; ++i) DSUMVA(i, sims[pos(i - 1)], mean, variance);

  const int n = GTCXNV(ANCTX::SYSTEM, 0);
  const int m = GTKCUT(k);
  if (ERRTRC("AOSGO")) return abort(1);
  const int e = GTKACT(k);
  if (ERRTRC("AOSGO")) return abort(1);
  const int eall = GTKEAC(k);
  if (ERRTRC("AOSGO")) return abort(1);
  if (n < 1 || e < 1) {
    MSGPUT("Axis orthogonal simulation needs a cut set linearised at its design point.");
    MSGUSE(2);
    return abort(1);
  }

  // The first-order probability the simulation corrects.
  double lnp1 = 0.0;
  if (density == 1 || e == eall) {
    lnp1 = GTLCTP(k);
    if (ERRTRC("AOSGO")) return abort(1);
  } else {
    std::vector<double> r(pos(e) * pos(e)), cv(pos(e));
    YDFMUL(k, e, r, cv);
    if (ERRTRC("AOSGO")) return abort(1);
    int info = 0;
    YNORE(e, 0, r, cv, lnp1, info);
    if (info == 11) {
      status = 11;
      return;
    }
    if (info != 0 && info != 1) return abort(2);
  }
  const double p1 = std::exp(lnp1);

  const bool firstOrderStands = n == 1 && method == 1 && m == 1;
  std::string stopLine;
  int made = start;
  if (firstOrderStands) {
    mean = density == 1 ? 0.0 : 1.0;
  } else {
    // The basis of the axis.
    int pa = 0, pflags = 0, pb = 0, pc = 0;
    if (!RVEC(n, pa, "AOSGO 1") || !IVEC(n, pflags, "AOSGO 2")) return abort(2);
    const std::span<double> a = RWS(pa, n);
    const std::span<int> flags = IWS(pflags, n);
    const int nw = AOVFLG(cutSetVariables(k), n, flags);
    if (!AOAXIS(k, n, a)) {
      MSGPUT("Axis orthogonal simulation: the normals of the cut set give no axis.");
      MSGUSE(2);
      return abort(2);
    }
    if (nw < 1 || !RVEC(n * nw, pb, "AOSGO 3") || !RVEC(nw, pc, "AOSGO 4")) return abort(2);
    const std::span<double> b = RWS(pb, n * nw);
    const std::span<double> c = RWS(pc, nw);
    const int pnormals = GPCNAL(k, 0);
    const int pbetas = GPCNBL(k, 0);
    const int pstar = GPCNUL(k, 0);
    if (ERRTRC("AOSGO")) return abort(1);
    const std::span<const double> normals = RWS(pnormals, n * e);
    const std::span<const double> betas = RWS(pbetas, e);
    int st = 0;
    YORTH2(n, nw, e, normals, a, flags, b, st);
    if (st != 0) return abort(2);
    const std::span<const double> ustar = RWS(pstar, n);
    for (int j = 0; j < nw; ++j) c[pos(j)] = axisDot(&b[colMajor(n, 0, j)], ustar.data(), n);

    // The inside sampler: constraint coordinates in the basis, their own
    // basis and the Gram factor of the normals (read with their stored
    // length N, whatever NW is).
    std::vector<double> f, chol;
    int mode = e == eall ? 1 : 2;
    if (density == 2) {
      mode = 1;
      f.assign(pos(nw) * pos(e), 0.0);
      AOBCRD(e, n, nw, b, normals, f);
      for (double& v : f) v = -v;
      chol.assign(pos(e) * pos(e), 0.0);
      AOCHLF(e, n, normals, chol, st);
      if (st != 0) {
        MSGPUT("Axis orthogonal simulation: the correlation matrix of the cut set is not positive definite.");
        MSGUSE(2);
        return abort(2);
      }
    }

    // The interval list: each safe segment that a component's search
    // removes adds at most one interval, so the list holds one more than the
    // segments all components can give.
    const int room = method == 1 ? 1 : (method == 4 ? 200 : 2);
    const int capacity = 1 + std::max(m, 1) * room;
    int pint = 0, pfl = 0, py = 0, px = 0;
    if (!RVEC(2 * capacity, pint, "AOSGO 5") || !IVEC(2 * capacity, pfl, "AOSGO 6") ||
        !RVEC(nw, py, "AOSGO 7") || !RVEC(n, px, "AOSGO 8"))
      return abort(2);
    const std::span<double> intervals = RWS(pint, 2 * capacity);
    const std::span<int> iflags = IWS(pfl, 2 * capacity);
    const std::span<double> y = RWS(py, nw);
    const std::span<double> x = RWS(px, n);
    SIMMSG("Axis orthogonal simulation", start, total, timeLimit, covLimit, false, 0);

    // A continued run starts where the stored one left the generator: from
    // the seeds of the run, past every uniform its simulations drew.
    const std::int64_t perSample = density == 1 ? nw - 1 : nw;
    if (start > 0) {
      RNDSED& seeds = Rndsed();
      seeds.IRND1 = GTIOPT("SEED1 ");
      seeds.IRND2 = GTIOPT("SEED2 ");
      seeds.IRND3 = GTIOPT("SEED3 ");
      const std::int64_t skip = perSample * static_cast<std::int64_t>(start);
      for (std::int64_t i = 0; i < skip; ++i) openUniform();
    }

    const int every = std::max(1, (total - start) / 4);
    double lastError = 0.0;
    // A sample and the start of its line's search.
    const LineDraw draw = [&](std::span<double> ys, std::span<double> xs, DrawnLine& d) {
      int drawn = 0;
      if (density == 1) {
        AOSMPT(nw, b, n, c, xs, ys, d.lnw, drawn);
      } else {
        AOHPSP(e, nw, betas, chol, n, b, f, c, ys, xs, d.lnw, drawn);
      }
      if (drawn > 0) {
        d.status = 2;
        return;
      }
      YLINIS(mode, k, n, xs, a, d.lower, d.lo, d.upper, d.hi);
      if (ERRTRC("AOSGO")) {
        d.status = 1;
        return;
      }
      AORNGE(density, lnp1, ys, ys[0] + d.lo, d.count, capacity, intervals, iflags);
      d.range = {intervals[0], intervals[1]};
      d.rangeFlags = {iflags[0], iflags[1]};
    };
    DealtLines dealt(pointDealerInstalled(), k, method, capacity, n, nw, a, perSample);
    for (int i = start + 1; i <= total; ++i) {
      DrawnLine d;
      if (dealt.on()) {
        d = dealt.take(i, total, draw, y, x, intervals, iflags);
      } else {
        draw(y, x, d);
      }
      if (d.status > 0) return abort(d.status);
      const double lnw = d.lnw;
      const int lower = d.lower;
      const int upper = d.upper;
      double lo = d.lo, hi = d.hi;
      int count = d.count;
      const bool hasLinear = !(lower == 0 && upper == 0);
      if (hasLinear) {
        if (lower == -1) lo = intervals[0];
        if (upper == -1) hi = intervals[1];
      }
      st = 0;
      if (!dealt.on() || !dealt.searched(i, count, intervals))
        YINSML(method, k, y, x, a, lower, count, capacity, intervals, iflags, st);
      if (st == RUN_INTERRUPTED) {
        if (made > start) reportRunProgress(made, total);
        status = 11;
        return;
      }
      if (st > 0) return abort(2);
      bool zero = false;
      double lnd = 0.0, sign = 1.0, ratio = 1.0;
      AOLPRB(density, y, hasLinear, lo, hi, count, intervals, zero, lnd, sign, ratio);
      // Density 2 draws the constraints one after the other: its samples
      // carry the weight prod PHI(x_i) / P1 (1 for a single constraint).
      double value = zero ? 0.0 : YEXPSF(lnw + lnd) * sign;
      if (density == 2) value = e > 1 ? ratio * YEXPSF(lnw - lnp1) : ratio;
      sims[pos(i - 1)] = value;
      DSUMVA(i, value, mean, variance);
      made = i;
      // Progress is shown once a block of dealt lines (the window reads it
      // only when it polls); a line searched here is a block of its own.
      if (dealt.endsBlock(i)) reportRunProgress(i, total);
      if ((i - start) % every == 0) {
        MSGPUT("$$$$$$$$ simulations completed.");
        MSGFLDINT(i - start);
        MSGUSE(0);
      }
      if (covLimit > 0.0 && i >= 10 && variance > 0.0) {
        lastError = std::sqrt(variance / i);
        double cov = 0.0, unused = 0.0;
        if (DISTRA(mean, lastError, 0.0, "CoV", cov, unused) && covLimit >= cov) {
          stopLine = "Desired coefficient of variation has been reached";
          break;
        }
      }
      if (timeLimit > 0.0) {
        float now = 0.0F;
        RUNCPUSEC(now);
        if (now - cpuStart >= static_cast<float>(timeLimit)) {
          stopLine = "CPU time limit exceeded";
          break;
        }
      }
      if (n == 1) break;
      if (i >= 10 && mean == 0.0 && covLimit >= lastError) break;
    }
    if (made > start) reportRunProgress(made, total);
    dealt.settle();
  }

  // Results.
  const int count = made;
  const double error = count > 0 ? std::sqrt(variance / count) : 0.0;
  double probability = 0.0, deviation = 0.0, first = p1;
  if (density == 1) {
    deviation = error;
    probability = p1 + mean;
  } else {
    deviation = error * p1;
    probability = p1 * mean;
  }
  if (Anptrb().CUT.CONVPA) {
    probability = 1.0 - probability;
    first = 1.0 - p1;
  }

  if (count == 0) {
    MSGPUT("No simulations were done.");
    MSGUSE(0);
  } else {
    if (!stopLine.empty()) MSGPUT(stopLine);
    MSGPUT(" ");
    if (count == start) MSGPUT("No new simulations were done.");
    double cov = 0.0, covP = 0.0, beta = 0.0, unused = 0.0;
    const bool covValid = DISTRA(mean, error, 0.0, "CoV", cov, unused);
    const bool covPValid = DISTRA(probability, deviation, 0.0, "CoV Prob", covP, unused);
    int st = 0;
    const bool betaValid = probability > 0.0 && probability < 1.0;
    if (betaValid) DISPTV(probability, beta, st);
    MSGPUT("Number of simulations:        " + fortranI(count, 11));
    MSGPUT("Estimated Correction :        " + field(mean, true, true, 4));
    MSGPUT("Standard dev. of Correction:  " + field(error, error >= 0.0, true, 4));
    MSGPUT("Coeff of Var. of Correction:  " + field(cov, covValid, false, 3));
    MSGPUT("Estimated Probability:        " + field(probability, true, true, 4));
    MSGPUT("Standard dev. of Probability: " + field(deviation, deviation >= 0.0, true, 4));
    MSGPUT("Coeff of Var. of Probability: " + field(covP, covPValid, false, 3));
    MSGPUT("Estimated Reliability index:  " + field(-beta, betaValid && st == 0, false, 4));
    MSGUSE(0);
  }

  // The stored result carries the simulations for a later continuation.
  std::vector<double> sorted(sims.begin(), sims.begin() + count);
  SIMSRT(1, sorted);
  int st = 0;
  RSAXOS(count, sims.first(pos(count)), sorted, mean, error, first, probability, deviation, st);
  if (st > 0) return abort(2);
  done = count;
  p = probability;
  s = deviation;
}

}  // namespace kestra
