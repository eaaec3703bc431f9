#include "distributions/fitting/distribution_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/distribution_table.hpp"
#include "distributions/fitting/fitting_entry.hpp"
#include "distributions/fitting/simplex_minimiser.hpp"
#include "distributions/parameter_bounds.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {
namespace {

bool fails(std::string_view text) {
  MSGPUT(text);
  MSGUSE(2);
  return false;
}

// The weighted regression line z = (x - mean) / sd through the points;
// false when it gives no positive sd.
bool normalThroughPoints(std::span<const double> x, std::span<const double> z, std::span<const double> w,
                         double& mean, double& sd) {
  double s0 = 0.0, sx = 0.0, sz = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    s0 += w[i];
    sx += w[i] * x[i];
    sz += w[i] * z[i];
  }
  const double xbar = sx / s0, zbar = sz / s0;
  double sxx = 0.0, sxz = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxx += w[i] * (x[i] - xbar) * (x[i] - xbar);
    sxz += w[i] * (x[i] - xbar) * (z[i] - zbar);
  }
  if (!(sxx > 0.0) || !(sxz > 0.0)) return false;
  sd = sxx / sxz;
  mean = xbar - zbar * sd;
  return std::isfinite(mean) && std::isfinite(sd);
}

// Normal, Mean-StD: closed forms. fitMean/fitSd say which are free; mean and
// sd hold the fixed values on entry. Type 1: z the standard normal values of
// the cumulative probabilities, w the weights; type 2: w the weights;
// type 3: stats the sample statistics.
bool fitNormal(int IFTYPE, std::span<const double> x, std::span<const double> z, std::span<const double> w,
               const std::array<double, 7>& stats, bool fitMean, bool fitSd, double& mean, double& sd) {
  const std::size_t n = x.size();
  if (IFTYPE == 3) {
    if (fitMean) mean = stats[0];
    if (fitSd) sd = stats[1];
  } else if (IFTYPE == 2) {
    double s0 = 0.0, s1 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      s0 += w[i];
      s1 += w[i] * x[i];
    }
    if (fitMean) mean = s1 / s0;
    if (fitSd) {
      double s2 = 0.0;
      for (std::size_t i = 0; i < n; ++i) s2 += w[i] * (x[i] - mean) * (x[i] - mean);
      sd = std::sqrt(s2 / s0);
    }
  } else {
    // Minimise sum w (z - (x - mean) / sd)^2.
    double s0 = 0.0, sx = 0.0, sz = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      s0 += w[i];
      sx += w[i] * x[i];
      sz += w[i] * z[i];
    }
    if (fitMean && fitSd) {
      if (!normalThroughPoints(x, z, w, mean, sd)) {
        return fails("Normal fit: the data give no positive standard deviation");
      }
    } else if (fitSd) {
      double sxx = 0.0, sxz = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        sxx += w[i] * (x[i] - mean) * (x[i] - mean);
        sxz += w[i] * (x[i] - mean) * z[i];
      }
      if (!(sxx > 0.0) || !(sxz > 0.0))
        return fails("Normal fit: the data give no positive standard deviation");
      sd = sxx / sxz;
    } else {
      mean = (sx - sd * sz) / s0;
    }
  }
  if (!(sd > 0.0) || !std::isfinite(sd) || !std::isfinite(mean)) {
    return fails("Normal fit: the data give no positive standard deviation");
  }
  return true;
}

// ---- The general fit -------------------------------------------------------

constexpr double kPenalty = 1e300;  // the objective of a parameter set the library refuses
constexpr int kRoom = 16;           // room for computation parameters

// Sample statistics in the order of the moment fit's input: mean, standard
// deviation, skewness, kurtosis, median, lowest, highest.
using Statistics = std::array<double, 7>;

// Weighted statistics of ascending values (the median by the weighted
// midpoint rule: the value where the cumulative weight reaches one half).
Statistics weightedStatistics(std::span<const double> x, std::span<const double> w) {
  double s0 = 0.0, s1 = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    s0 += w[i];
    s1 += w[i] * x[i];
  }
  const double mean = s1 / s0;
  double m2 = 0.0, m3 = 0.0, m4 = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double d = x[i] - mean;
    m2 += w[i] * d * d;
    m3 += w[i] * d * d * d;
    m4 += w[i] * d * d * d * d;
  }
  m2 /= s0;
  m3 /= s0;
  m4 /= s0;
  const double sd = std::sqrt(m2);
  double median = x.back(), c = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    c += w[i];
    if (c >= 0.5 * s0) {
      median = x[i];
      break;
    }
  }
  return {mean,      sd,      sd > 0.0 ? m3 / (sd * sd * sd) : 0.0, sd > 0.0 ? m4 / (m2 * m2) : 3.0, median,
          x.front(), x.back()};
}

// One fitted parameter: its position, and the interval it may take. A bound
// the user gave is closed (the fit may end on it); a bound of the
// parameter's own domain is open. The optimiser works on an unbounded
// variable u mapped onto the interval.
struct FreeParameter {
  std::size_t position = 0;
  double low = -HUGE_VAL, upp = HUGE_VAL;
  bool closedLow = false, closedUpp = false;

  double value(double u) const {
    const bool hasLow = std::isfinite(low), hasUpp = std::isfinite(upp);
    if (hasLow && hasUpp) {
      if (closedLow || closedUpp) return low + (upp - low) * 0.5 * (1.0 + std::sin(u));
      return low + (upp - low) / (1.0 + std::exp(-u));
    }
    if (hasLow) return closedLow ? low + u * u : low + std::exp(u);
    if (hasUpp) return closedUpp ? upp - u * u : upp - std::exp(u);
    return u;
  }
  // A start value moved inside the interval, as the variable u.
  double variable(double x, double scale) const {
    const bool hasLow = std::isfinite(low), hasUpp = std::isfinite(upp);
    if (hasLow && hasUpp) {
      const double t = std::clamp((x - low) / (upp - low), 0.01, 0.99);
      if (closedLow || closedUpp) return std::asin(2.0 * t - 1.0);
      return std::log(t / (1.0 - t));
    }
    if (hasLow) {
      const double d = x > low ? x - low : 0.1 * scale;
      return closedLow ? std::sqrt(d) : std::log(d);
    }
    if (hasUpp) {
      const double d = x < upp ? upp - x : 0.1 * scale;
      return closedUpp ? std::sqrt(d) : std::log(d);
    }
    return x;
  }
  double step(double u, double scale) const {
    const bool hasLow = std::isfinite(low), hasUpp = std::isfinite(upp);
    if (hasLow && hasUpp) return 0.3;
    if ((hasLow && closedLow) || (hasUpp && closedUpp))
      return std::max(0.2 * std::abs(u), 0.1 * std::sqrt(scale));
    if (hasLow || hasUpp) return 0.5;
    return u != 0.0 ? 0.1 * std::abs(u) : 0.1 * scale;
  }
};

struct FitProblem {
  int dist = 0;
  int inseq = 0;
  int type = 0;
  std::vector<double> x, v, w;  // data; type 1: v the standard normal values; weights
  Statistics stats{};           // of the data (type 3: as given)
  int moments = 0;              // type 3: the number of moments fitted
  std::vector<double> par;      // every parameter by position
  std::vector<FreeParameter> free;
  std::vector<int> iatr = std::vector<int>(DIS_ATR_LENGTH);
  std::vector<double> ratr = std::vector<double>(DIS_ATR_LENGTH);

  FitProblem() {
    int length = DIS_ATR_LENGTH;
    double unused = 0.0;
    DISATR("INIT", "", length, unused, iatr, ratr);
  }

  // The type's objective for parameter values p; kPenalty where the
  // library refuses them. Every library call is silent.
  double objective(std::span<const double> p) {
    int ncpar = 0, status = 0;
    std::array<double, kRoom> cpar{};
    DISPAR(-dist, 1, inseq, p, ncpar, cpar, iatr, ratr, status);
    if (status != 0 || ncpar < 0 || ncpar > kRoom) return kPenalty;
    const std::span<const double> c(cpar.data(), static_cast<std::size_t>(ncpar));
    double sum = 0.0;
    if (type == 1) {
      for (std::size_t i = 0; i < x.size(); ++i) {
        double model = 0.0;
        DISZTV(-dist, c, iatr, ratr, x[i], model, status);
        if (status > 0 || !std::isfinite(model)) return kPenalty;
        sum += w[i] * (model - v[i]) * (model - v[i]);
      }
    } else if (type == 2) {
      for (std::size_t i = 0; i < x.size(); ++i) {
        double lnDensity = 0.0, prob = 0.0;
        const double xi = x[i];
        DISDDI(-dist, -6, c, iatr, ratr, std::span<const double>(&xi, 1), lnDensity, prob, status);
        if (status != 0 || !std::isfinite(lnDensity)) return kPenalty;
        sum -= w[i] * lnDensity;
      }
    } else {
      static constexpr const char* kNames[] = {"MEAN", "STDV", "SKEW", "KURT"};
      for (int k = 0; k < moments; ++k) {
        double value = 0.0;
        DISMOM(kNames[k], dist, c, iatr, ratr, value, status);
        if (status != 0 || !std::isfinite(value)) {
          MSGCLR();  // the library's report of a moment that does not exist is not the fit's
          return kPenalty;
        }
        // Location and spread relative to the sample's spread, shape as it is.
        const double r = k < 2 ? (value - stats[static_cast<std::size_t>(k)]) / stats[1]
                               : value - stats[static_cast<std::size_t>(k)];
        sum += r * r;
      }
    }
    return std::isfinite(sum) ? sum : kPenalty;
  }

  std::vector<double> parameters(std::span<const double> u) const {
    std::vector<double> p = par;
    for (std::size_t k = 0; k < free.size(); ++k) p[free[k].position] = free[k].value(u[k]);
    return p;
  }
};

// A start value for a fitted parameter without one, from what the
// parameter means; 0 where nothing is known (the search then picks one).
bool meaningfulStart(int param, const Statistics& s, double& value) {
  const double mean = s[0], sd = s[1];
  if (param == DISPRM.Mean)
    value = mean;
  else if (param == DISPRM.StandDev)
    value = sd;
  else if (param == DISPRM.CoefOfVar)
    value = mean != 0.0 ? sd / std::abs(mean) : 1.0;
  else if (param == DISPRM.Variance)
    value = sd * sd;
  else if (param == DISPRM.Skewness)
    value = s[2];
  else if (param == DISPRM.Kurtosis)
    value = s[3];
  else if (param == DISPRM.ThirdCMom)
    value = s[2] * sd * sd * sd;
  else if (param == DISPRM.FourthCMom)
    value = s[3] * sd * sd * sd * sd;
  else if (param == DISPRM.Median || param == DISPRM.MostLikely)
    value = s[4];
  else if (param == DISPRM.LowerBound)
    value = s[5] - 0.5 * sd;
  else if (param == DISPRM.UpperBound)
    value = s[6] + 0.5 * sd;
  else
    return false;
  return true;
}

bool fitGeneral(FitProblem& fp, std::span<const int> params, std::span<const int> LISTA,
                std::span<const int> IFLAG, std::span<const double> ALOW, std::span<const double> AUPP,
                int NFIT) {
  const double scale = fp.stats[1] > 0.0 ? fp.stats[1] : 1.0;
  std::vector<bool> searched;
  for (int k = 0; k < NFIT; ++k) {
    FreeParameter f;
    f.position = static_cast<std::size_t>(LISTA[static_cast<std::size_t>(k)] - 1);
    const int param = params[f.position];
    std::array<int, 1> kind{}, lowOp{}, uppOp{};
    std::array<double, 1> low{}, upp{};
    int status = 0;
    DISBPM(std::span<const int>(&param, 1), kind, low, lowOp, upp, uppOp, status);
    if (status == 0 && (kind[0] == DIS_BOUND_LOWER || kind[0] == DIS_BOUND_BOTH)) f.low = low[0];
    if (status == 0 && (kind[0] == DIS_BOUND_UPPER || kind[0] == DIS_BOUND_BOTH)) f.upp = upp[0];
    const int flag = IFLAG[static_cast<std::size_t>(k)];
    if ((flag & 2) != 0 && ALOW[f.position] >= f.low) {
      f.low = ALOW[f.position];
      f.closedLow = true;
    }
    if ((flag & 4) != 0 && AUPP[f.position] <= f.upp) {
      f.upp = AUPP[f.position];
      f.closedUpp = true;
    }
    if (f.low >= f.upp) return fails("The bounds of a fitted parameter leave it no room");
    double start = fp.par[f.position];
    const bool given = (flag & 1) != 0;
    searched.push_back(!given && !meaningfulStart(param, fp.stats, start));
    if (!given) fp.par[f.position] = start;
    fp.free.push_back(f);
  }
  auto objective = [&](std::span<const double> u) {
    const std::vector<double> p = fp.parameters(u);
    return fp.objective(p);
  };
  std::vector<double> u(fp.free.size()), steps(fp.free.size());
  for (std::size_t k = 0; k < fp.free.size(); ++k)
    u[k] = fp.free[k].variable(fp.par[fp.free[k].position], scale);
  // Parameters whose meaning gives no start: try values of several sizes,
  // one parameter at a time, and keep the best (two sweeps).
  const double m = fp.stats[0] != 0.0 ? std::abs(fp.stats[0]) : 1.0;
  const std::vector<double> sizes{1.0,  0.1,   10.0,        0.5,     2.0,       5.0,
                                  m,    scale, 1.0 / scale, 1.0 / m, m / scale, (m / scale) * (m / scale),
                                  -1.0, 0.0};
  auto tryValues = [&](std::size_t k, const std::vector<double>& values) {
    double bestU = u[k], bestF = objective(u);
    for (const double c : values) {
      if (!(c > fp.free[k].low && c < fp.free[k].upp)) continue;
      u[k] = fp.free[k].variable(c, scale);
      const double f = objective(u);
      if (f < bestF) {
        bestF = f;
        bestU = u[k];
      }
    }
    u[k] = bestU;
  };
  for (int sweep = 0; sweep < 2; ++sweep) {
    for (std::size_t k = 0; k < fp.free.size(); ++k) {
      if (searched[k]) tryValues(k, sizes);
    }
  }
  // A start that the library still refuses (a mean that leaves data outside
  // the support, a given start on the wrong side): move every parameter
  // around its start and through the data's range until one is accepted.
  for (int sweep = 0; sweep < 2 && !(objective(u) < kPenalty); ++sweep) {
    for (std::size_t k = 0; k < fp.free.size(); ++k) {
      const double x0 = fp.free[k].value(u[k]);
      std::vector<double> around{x0 * 0.5,         x0 * 1.5,           x0 * 2.0,    x0 * 3.0,
                                 x0 - 2.0 * scale, x0 + 2.0 * scale,   fp.stats[4], fp.stats[5] - scale,
                                 fp.stats[6],      fp.stats[6] + scale};
      around.insert(around.end(), sizes.begin(), sizes.end());
      tryValues(k, around);
    }
  }
  for (std::size_t k = 0; k < fp.free.size(); ++k) steps[k] = fp.free[k].step(u[k], scale);
  const int n = static_cast<int>(fp.free.size());
  const SimplexResult r = minimiseSimplex(objective, u, steps, 1e-13, 1e-10, 1000 * (n + 1));
  if (!r.converged || !(r.value < kPenalty)) {
    MSGPUT("Optimizer failed to reach a solution.");
    MSGADDTXT(1, "Please supply suitable initial values and");
    MSGADDTXT(1, "bounds on parameters to be fitted.");
    MSGUSE(2);
    return false;
  }
  if (fp.type == 3 && r.value > 1e-10) {
    return fails("The moments of the data cannot be reached by the distribution");
  }
  fp.par = fp.parameters(r.point);
  return true;
}
}  // namespace

void DISFTD(int IDIST, int INSEQ, int IFTYPE, std::span<const double> X, std::span<const double> PW,
            std::span<const double> W, int N, std::span<const int> LISTA, int NFIT,
            std::span<const int> IFLAG, int NPAR, std::span<double> A, std::span<const double> ALOW,
            std::span<const double> AUPP, int& ISTAT) {
  ISTAT = 0;
  int valid = 0;
  FITINI(IFTYPE, IDIST, INSEQ, X, PW, W, N, LISTA, NFIT, NPAR, valid);
  if (valid != 0) {
    ISTAT = -1;
    return;
  }
  std::array<int, MDISPM> params{};
  int count = 0, dimension = 0, status = 0;
  std::array<int, MDISIQ> accepted{};
  int nAccepted = 0;
  DISIQ(IDIST, nAccepted, accepted, status);
  if (std::find(accepted.begin(), accepted.begin() + std::clamp(nAccepted, 0, MDISIQ), INSEQ) ==
      accepted.begin() + std::clamp(nAccepted, 0, MDISIQ)) {
    std::string name, sequence;
    DISNAM(IDIST, name, status);
    DISNAM(INSEQ, sequence, status);
    MSGPUT("Input sequence");
    MSGADDTXT(1, sequence);
    MSGADDTXT(1, "is not accepted by the distribution");
    MSGADDTXT(1, name);
    MSGUSE(5);
    ISTAT = -1;
    return;
  }
  DISPM(INSEQ, count, params, status);
  DISDIM(IDIST, dimension, status);
  if (dimension != 1 || count != NPAR || distributionRow(IDIST) == nullptr) {
    // The multidimensional normal and the sequences of variable length have
    // no fixed set of scalar parameters to fit.
    std::string name;
    DISNAM(IDIST, name, status);
    MSGPUT("Fitting is not available for the distribution");
    MSGADDTXT(1, name);
    MSGUSE(2);
    ISTAT = 1;
    return;
  }
  // A fixed parameter outside its own domain can never be fitted around; the
  // comparison is with the bound itself, so a value on a strict bound passes.
  for (int k = NFIT; k < NPAR; ++k) {
    const auto p = static_cast<std::size_t>(LISTA[static_cast<std::size_t>(k)] - 1);
    std::array<int, 1> kind{}, lowOp{}, uppOp{};
    std::array<double, 1> low{}, upp{};
    DISBPM(std::span<const int>(&params[p], 1), kind, low, lowOp, upp, uppOp, status);
    if (status != 0) continue;
    const bool below = (kind[0] == DIS_BOUND_LOWER || kind[0] == DIS_BOUND_BOTH) && A[p] < low[0];
    const bool above = (kind[0] == DIS_BOUND_UPPER || kind[0] == DIS_BOUND_BOTH) && A[p] > upp[0];
    if (below || above) {
      std::string name;
      DISNAM(params[p], name, status);
      MSGPUT("Parameter");
      MSGADDTXT(1, name);
      MSGADDTXT(1, below ? "violates theoretical lower bound:" : "violates theoretical upper bound:");
      MSGADDDBL(1, A[p], "Pretty", 4);
      MSGADDTXT(1, below ? "<" : ">");
      MSGADDDBL(1, below ? low[0] : upp[0], "Pretty", 4);
      MSGUSE(2);
      ISTAT = 1;
      return;
    }
  }
  FitProblem fp;
  fp.dist = IDIST;
  fp.inseq = INSEQ;
  fp.type = IFTYPE;
  fp.par.assign(A.begin(), A.begin() + NPAR);
  const auto n = static_cast<std::size_t>(N);
  if (IFTYPE == 1) {
    // Points with cumulative probability 0 or 1 have no standard normal
    // value; they are left out.
    for (std::size_t i = 0; i < n; ++i) {
      if (PW[i] <= 0.0 || PW[i] >= 1.0) continue;
      double z = 0.0;
      DISPTV(PW[i], z, status);
      if (status != 0) continue;
      fp.x.push_back(X[i]);
      fp.v.push_back(z);
      fp.w.push_back(W[i]);
    }
    if (fp.x.size() < static_cast<std::size_t>(NFIT) || fp.x.empty()) {
      MSGPUT("Too few points with a cumulative probability between 0 and 1, must be at least:");
      MSGADDINT(1, NFIT);
      MSGUSE(2);
      ISTAT = 1;
      return;
    }
    double s0 = 0.0;
    for (const double w : fp.w) s0 += w;
    for (double& w : fp.w) w /= s0;
    fp.stats = weightedStatistics(fp.x, fp.w);
    // A Normal through the points gives the location and spread for start values.
    double mean = 0.0, sd = 1.0;
    if (fp.x.size() >= 2 && normalThroughPoints(fp.x, fp.v, fp.w, mean, sd)) {
      fp.stats[0] = mean;
      fp.stats[1] = sd;
    }
  } else {
    fp.x.assign(X.begin(), X.begin() + N);
    fp.w.assign(PW.begin(), PW.begin() + N);
    fp.stats = weightedStatistics(fp.x, fp.w);
    if (IFTYPE == 3) {
      if (X.size() < n + 7) {
        MSGPUT("The seven sample statistics must follow the data");
        MSGUSE(5);
        ISTAT = -1;
        return;
      }
      std::copy(X.begin() + N, X.begin() + N + 7, fp.stats.begin());
      fp.moments = NFIT;
      if (NFIT > 4) {
        fails("A moment fit can fit at most four parameters");
        ISTAT = 1;
        return;
      }
    }
    const bool noSpread = IFTYPE == 3 ? !(fp.stats[1] > 0.0) : fp.x.front() == fp.x.back();
    if (noSpread && (NFIT >= 2 || IFTYPE == 3)) {
      fails("All observations are equal: there is no spread to fit");
      ISTAT = 1;
      return;
    }
  }
  bool fitted = false;
  const bool hermite = IDIST == DISDST.HermitTrans || IDIST == DISDST.HermitSecon;
  if (IFTYPE == 3 && hermite && NFIT == NPAR) {
    // The Hermite distributions are defined by their four moments: the
    // sample's are the fit (as central moments where the sequence asks).
    for (int k = 0; k < NPAR; ++k) {
      const auto p = static_cast<std::size_t>(k);
      fitted = meaningfulStart(params[p], fp.stats, fp.par[p]);
      if (!fitted) break;
    }
    if (!fitted) fails("The moments of the data cannot be reached by the distribution");
  } else if (IDIST == DISDST.Normal && INSEQ == DISSEQ.MeanStD) {
    bool free[2] = {false, false};
    for (int k = 0; k < NFIT; ++k) free[LISTA[static_cast<std::size_t>(k)] - 1] = true;
    fitted = fitNormal(IFTYPE, fp.x, fp.v, fp.w, fp.stats, free[0], free[1], fp.par[0], fp.par[1]);
  } else {
    fitted = fitGeneral(fp, params, LISTA, IFLAG, ALOW, AUPP, NFIT);
  }
  if (!fitted) {
    ISTAT = 1;
    return;
  }
  for (int k = 0; k < NFIT; ++k) {
    const auto p = static_cast<std::size_t>(LISTA[static_cast<std::size_t>(k)] - 1);
    const int flag = IFLAG[static_cast<std::size_t>(k)];
    if (((flag & 2) != 0 && fp.par[p] < ALOW[p]) || ((flag & 4) != 0 && fp.par[p] > AUPP[p])) {
      std::string name;
      DISENM(INSEQ, 1, static_cast<int>(p) + 1, name);
      MSGPUT("The fitted value of parameter");
      MSGADDTXT(1, name);
      MSGADDTXT(1, "lies outside its given bounds");
      MSGUSE(2);
      ISTAT = 1;
      return;
    }
  }
  std::copy(fp.par.begin(), fp.par.end(), A.begin());
}

}  // namespace kestra
