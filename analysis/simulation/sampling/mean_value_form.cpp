// Mean-value first-order analysis: the distribution function of the analysed quantity estimated
// without a design-point search.
#include "analysis/simulation/sampling/mean_value_form.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "analysis/setup/events/context_flags.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/evaluation/event_values.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/storage/reliability_results.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/number_text.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"
#include "distributions/standard_normal.hpp"
#include "numerics/machine_constants.hpp"
#include "numerics/linear_algebra/vector_ops.hpp"

namespace kestra {

namespace {

// A level closer to 0 than this is the mean itself: its value is the one
// already evaluated there.
constexpr double kLevelZero = 1e-10;

constexpr std::string_view kMvfAborted = "Mean Value based FORM calculation aborted";

// Looks the sequence up anew on each call, so it follows the current system context.
std::span<const int> systemSequence() { return IWS(GTCXSQ(ANCTX::SYSTEM, 0), GTCXNR(ANCTX::SYSTEM, 0)); }

void mvfAborted() {
  MSGPUT(kMvfAborted);
  MSGUSE(-1);
}

// The quantity at POINT over the whole calculation sequence.
void quantityAt(std::span<double> point, double& value, int& status) {
  // Evaluates the quantity without derivatives; the nearest index and the two further values that
  // SYFCTU returns are not needed here.
  status = 0;
  int nearest = 0;
  double value2 = 0.0;
  double value3 = 0.0;
  SYFCTU(0, static_cast<int>(point.size()), point, systemSequence(), nearest, value, value2, value3, status);
}

std::string mvfScientific(double v) { return fortranE(v, 12, 6, 0, 1); }

}  // namespace

// Forward differences: one coordinate at a time is raised by h and only the variables that depend
// on it are recalculated, which is cheaper than the full sequence. With value 2.00, h = 0.01 and a
// moved value of 2.03 the entry is 3. When evaluate is false the caller must supply value, and the
// stored z values must already belong to the point.
void SYGRDU(bool evaluate, int nv, std::span<double> point, int nvar, std::span<const int> sequence,
            double& value, std::span<double> gradient, int& status) {
  status = 0;
  const std::span<double> u = point.subspan(0, pos(std::max(nv, 0)));
  const std::span<const int> all = sequence.subspan(0, pos(std::max(nvar, 0)));
  int nearest = 0;
  double value2 = 0.0;
  double value3 = 0.0;
  if (evaluate) {
    SYFCTU(0, nv, u, all, nearest, value, value2, value3, status);
    if (status != 0) return;
  }
  const double h = GTCXIN(ANCTX::SYSTEM, "UINC1");
  ScopedAreaMarks marks("SYGRDU END");
  const int nz = GTCXNZ(ANCTX::SYSTEM, 0);
  const std::span<double> z = nz > 0 ? RWS(GTCXZO(ANCTX::SYSTEM, 0), nz) : std::span<double>{};
  int pz = 0;
  int pl = 0;
  if (!RVEC(std::max(nz, 1), pz, "SYGRDU 1") || !IVEC(std::max(nvar, 1), pl, "SYGRDU 2")) {
    status = 2;
    return;
  }
  // Taken after the base evaluation, so the copy holds the intermediate values that belong to the
  // unmoved point.
  const std::span<double> saved = RWS(pz, std::max(nz, 1)).subspan(0, pos(nz));
  std::ranges::copy(z, saved.begin());
  // Coordinates that the loop passes over keep a derivative of 0.
  std::fill_n(gradient.begin(), pos(std::max(nv, 0)), 0.0);
  const std::span<int> restricted = IWS(pl, std::max(nvar, 1));
  for (const int v : all) {
    const int kind = GTVTYP(v);
    if (kind != VARKIND::DISTRIBUTION && kind != VARKIND::GENERATED) continue;
    int count = 0;
    // Limits the recalculation to members of the given sequence that depend on v, leaving the rest
    // at their base values.
    LSTCMN(all, dependantsOf(v), restricted, count);
    for (int c = 1; c <= GTVDIM(v); ++c) {
      const int k = GTVVIX(v, c);
      if (k < 1 || k > nv) continue;
      const double kept = u[pos(k - 1)];
      u[pos(k - 1)] = kept + h;
      double moved = 0.0;
      int st = 0;
      SYFCTU(0, nv, u, restricted.subspan(0, pos(count)), nearest, moved, value2, value3, st);
      // Restores z and the coordinate before the status is looked at, so a failed evaluation
      // leaves them as they were too. Without this the next difference would start from values
      // disturbed by this one.
      std::ranges::copy(saved, z.begin());
      u[pos(k - 1)] = kept;
      if (st != 0) {
        status = st;
        return;
      }
      gradient[pos(k - 1)] = (moved - value) / h;
    }
  }
}

// Returns the direction of the gradient, not its size: (3, 4) has norm 5 and comes back as (0.6,
// 0.8).
void FDMGRD(int nv, std::span<double> point, double& value, std::span<double> gradient, int& status) {
  const std::span<const int> sequence = systemSequence();
  SYGRDU(true, nv, point, static_cast<int>(sequence.size()), sequence, value, gradient, status);
  if (status != 0) return;
  const double r = SVNORM2D(nv, gradient, 1);
  // Written in the negative so that a norm that is not a number is refused as well, before the
  // division below.
  if (!(r > SVMACHD(3))) {
    MSGPUT("Norm of gradient is zero");
    MSGUSE(-1);
    status = 1;
    return;
  }
  for (int i = 0; i < nv; ++i) gradient[pos(i)] /= r;
  if (GTCXDB(ANCTX::SYSTEM) >= 2) {
    std::string line = " Limit state function " + mvfScientific(value);
    DBGLIN(line);
    DBGVEC(1, "Evaluated at point in U-space:", nv, point, 1, 79);
    line = " Norm of gradient " + mvfScientific(r);
    DBGLIN(line);
    DBGVEC(1, "Normalized gradient:", nv, gradient, 1, 79);
  }
}

void FDMIPT(int nv, double v, std::span<const double> b, double vlo, std::span<const double> c, double vhi,
            std::span<const double> d, std::span<double> point) {
  // Weights of b, c and d.
  double wb = 0.0;
  double wc = 0.0;
  double wd = 0.0;
  const auto between = [](double t, double& w0, double& w1) {
    w0 = 1.0 - t;
    w1 = t;
  };
  // Level 0 takes its place in the order of the levels: below both here, between them in the next
  // branch, and above both in the last. Beyond the outermost level the nearest direction is used
  // unchanged.
  if (vlo > 0.0) {
    if (v <= 0.0) {
      wb = 1.0;
    } else if (v <= vlo) {
      between(v / vlo, wb, wc);
    } else if (v < vhi) {
      between((v - vlo) / (vhi - vlo), wc, wd);
    } else {
      wd = 1.0;
    }
  } else if (vhi > 0.0) {
    if (v <= vlo && vlo < 0.0) {
      wc = 1.0;
    } else if (v <= 0.0) {
      // With vlo = 0 the quotient v / vlo would be undefined, and b is the direction at that level
      // anyway.
      if (vlo == 0.0) {
        wb = 1.0;
      } else {
        between(v / vlo, wb, wc);
      }
    } else if (v < vhi) {
      between(v / vhi, wb, wd);
    } else {
      wd = 1.0;
    }
  } else {
    if (v <= vlo) {
      wc = 1.0;
    } else if (v <= vhi) {
      // Equal levels leave no span to divide by, so c takes the full weight.
      between(vhi == vlo ? 0.0 : (v - vlo) / (vhi - vlo), wc, wd);
    } else if (v < 0.0) {
      between(v / vhi, wb, wd);
    } else {
      wb = 1.0;
    }
  }
  double norm = 0.0;
  for (int i = 0; i < nv; ++i) {
    const double x = wb * b[pos(i)] + wc * c[pos(i)] + wd * d[pos(i)];
    point[pos(i)] = x;
    norm += x * x;
  }
  norm = std::sqrt(norm);
  // A blend of unit vectors is shorter than 1, so it is rescaled to length |v|; a negative v
  // points against the gradient. Directions that cancel out give the origin.
  for (int i = 0; i < nv; ++i) point[pos(i)] = norm > 0.0 ? v * point[pos(i)] / norm : 0.0;
  if (GTCXDB(ANCTX::SYSTEM) >= 3) DBGVEC(1, "Interpolated point in U-space:", nv, point, 1, 79);
}

// Finds the gradient direction at the origin and, unless method is 1, again at both end levels,
// then evaluates the quantity at evenly spaced levels along the resulting path. On entry npoints
// is the number asked for, on return the number stored. Array1 and array2 are work-area addresses
// with room for that many values each.
void FDMGO(int nv, double from, double to, int& npoints, int method, int array1, int array2,
           std::array<std::span<double>, 4> work, int& status) {
  status = 0;
  const int debug = GTCXDB(ANCTX::SYSTEM);
  if (debug >= 1) {
    std::string line = " START OF *FDMGO*";
    DBGLIN(line);
  }
  const auto exit = [&] {
    if (debug >= 2) {
      std::string line = "EXIT FROM *FDMGO* WITH INFO" + fortranI(status, 10);
      DBGLIN(line);
    }
  };
  if (npoints < 1) {
    MSGPUT("Illegal number of points:");
    MSGADDINT(1, npoints);
    MSGPUT(kMvfAborted);
    MSGUSE(-1);
    status = 1;
    return exit();
  }
  const int m = npoints;
  {
    // The line is built in a field of the message width, as the number
    // writer needs its room.
    std::string using_ = "Using " + std::to_string(m) + " points from probability";
    using_.resize(79, ' ');
    RPAPNR(using_, 1, from);
    using_.replace(using_.find_last_not_of(' ') + 1, 3, " to");
    RPAPNR(using_, 1, to);
    using_.erase(using_.find_last_not_of(' ') + 1);
    MSGPUT(" ");
    MSGPUT("Starting Mean Value based FORM calculation");
    MSGPUT(" ");
    MSGPUT(using_);
    MSGUSE(0);
  }
  const std::span<double> point = work[0].subspan(0, pos(nv));
  const std::span<double> b = work[1].subspan(0, pos(nv));
  const std::span<double> c = work[2].subspan(0, pos(nv));
  const std::span<double> d = work[3].subspan(0, pos(nv));
  std::fill(point.begin(), point.end(), 0.0);
  double g0 = 0.0;
  FDMGRD(nv, point, g0, b, status);
  if (status == RUN_INTERRUPTED) return exit();
  if (status != 0) {
    mvfAborted();
    return exit();
  }
  // Sorting the probabilities gives vlo <= vhi, which FDMIPT relies on, so the caller may pass
  // them in either order.
  const double p1 = std::min(from, to);
  const double p2 = std::max(from, to);
  const auto level = [&](double p, double& v) {
    int st = 0;
    DISPTV(p, v, st);
    if (st == 0) return true;
    status = 1;
    MSGPUT("Illegal input probability: $$$$$$$$$$");
    MSGFLDDBL(p);
    MSGPUT(kMvfAborted);
    MSGUSE(-1);
    return false;
  };
  double vlo = 0.0;
  if (!level(p1, vlo)) return exit();
  double value = 0.0;
  // Method 1 keeps the direction of the mean throughout, and a level at the mean would only repeat
  // the same gradient, so both cases save the evaluations.
  if (method == 1 || std::abs(vlo) < kLevelZero) {
    std::ranges::copy(b, c.begin());
  } else {
    for (int i = 0; i < nv; ++i) point[pos(i)] = vlo * b[pos(i)];
    FDMGRD(nv, point, value, c, status);
    if (status != 0) return exit();
  }
  double vhi = 0.0;
  if (!level(p2, vhi)) return exit();
  if (method == 1) {
    std::ranges::copy(b, d.begin());
  } else if (std::abs(vhi - vlo) < kLevelZero) {
    std::ranges::copy(c, d.begin());
  } else {
    for (int i = 0; i < nv; ++i) point[pos(i)] = vhi * b[pos(i)];
    FDMGRD(nv, point, value, d, status);
    if (status == RUN_INTERRUPTED) return exit();
    if (status != 0) {
      mvfAborted();
      return exit();
    }
  }
  // For m = 5 from -2 to 2 the spacing is 1 and the levels are -2, -1, 0, 1 and 2. A single point
  // sits at vlo.
  const double h = m >= 2 ? (vhi - vlo) / (m - 1) : 0.0;
  const std::span<double> fractiles = RWS(array1, m);
  const std::span<double> probabilities = RWS(array2, m);
  int stored = 0;
  bool increasing = true;
  for (int k = 0; k < m; ++k) {
    // Each level from the first one, so that a failed level does not shift
    // the levels after it.
    const double v = vlo + k * h;
    double x = g0;
    if (std::abs(v) >= kLevelZero) {
      if (method == 1) {
        for (int i = 0; i < nv; ++i) point[pos(i)] = v * b[pos(i)];
      } else {
        FDMIPT(nv, v, b, vlo, c, vhi, d, point);
      }
      int st = 0;
      quantityAt(point, x, st);
      if (st == RUN_INTERRUPTED) {
        status = 11;
        return exit();
      }
      // A failed level stores nothing; the walk goes on with the next one.
      if (st != 0) continue;
    }
    double density = 0.0;
    double probability = 0.0;
    int st = 0;
    DISSND(2, v, density, probability, st);
    // The slot counts only once stored is raised below; if the probability cannot be found, the
    // next level writes over it.
    fractiles[pos(stored)] = x;
    if (st != 0) continue;
    probabilities[pos(stored)] = probability;
    // Compares with the last stored level, not the last one tried. Equal values also count as not
    // increasing.
    if (increasing && stored > 0 && !(x > fractiles[pos(stored - 1)])) increasing = false;
    ++stored;
  }
  if (!increasing) {
    MSGPUT(" ");
    MSGUSE(0);
    MSGPUT("Warning: The estimated distribution function");
    MSGADDTXT(1, "is not increasing everywhere!");
    MSGUSE(2);
  }
  // Failed levels leave no gaps, so the first stored entries of both arrays form matching pairs.
  npoints = stored;
  int st = 0;
  RSMVFM(fractiles.subspan(0, pos(stored)), probabilities.subspan(0, pos(stored)), st);
  if (st != 0) {
    status = st;
    mvfAborted();
    return exit();
  }
  MSGPUT("Mean Value based FORM calculation completed");
  MSGUSE(0);
  exit();
}

}  // namespace kestra
