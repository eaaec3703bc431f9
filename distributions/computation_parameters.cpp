// Conversion of a distribution's input values into its computation values:
// DISPAR checks the input, dispatches to the distribution's conversion
// routine (BETPAR ... WBLPAR; SP1PAR of the spline module for the spline
// distribution) and then refreshes the variable's cached attributes (DISPAT).
//
// The moment relations used (checked against closed forms in the tests):
// Beta on [Low, Upp] with shapes R and T - R has mean Low + (Upp-Low) R/T and
// variance (Upp-Low)^2 (R/T)(1-R/T)/(T+1); Gamma shape K and rate Lambda has
// mean K/Lambda and variance K/Lambda^2; Gumbel has mean B + euler/Alpha and
// standard deviation pi/(Alpha sqrt 6); Lognormal has mean Low + exp(Mu +
// Sigma^2/2) and CoV^2 = exp(Sigma^2) - 1; the inverse Gaussian has variance
// Ksi^3/Lambda; Weibull F = 1 - exp(-Delta (z-Low)^Beta) has 1 + CoV^2 =
// Gamma(1 + 2/Beta)/Gamma(1 + 1/Beta)^2 (WBLRAT).
#include "distributions/computation_parameters.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include <cstddef>
#include <string>

#include "base/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/distribution_registry.hpp"
#include "distributions/distribution_table.hpp"
#include "distributions/kind_support.hpp"
#include "distributions/parameter_bounds.hpp"
#include "distributions/spline_distribution.hpp"
#include "numerics/gamma_functions.hpp"
#include "numerics/linear_equations.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {

using namespace kinds;

namespace kinds {

// Refuses (IERR 1, severity 5) a CPAR without room for COUNT computation
// values.
bool roomFor(std::span<double> cpar, std::size_t count, int& ierr) {
  if (cpar.size() >= count) return true;
  MSGPUT("No room for $$$$$$$$$$ computation parameters, only $$$$$$$$$$");
  MSGFLDINT(static_cast<int>(count));
  MSGFLDINT(static_cast<int>(cpar.size()));
  MSGUSE(5);
  ierr = 1;
  return false;
}

// The input values a routine reads must be there (DISCKP has checked the
// count for DISPAR's callers; direct callers are checked here).
bool enough(std::span<const double> par, std::size_t needed, int& ierr) {
  if (par.size() >= needed) return true;
  MSGPUT("Too few input parameters: $$$$$$$$$$ given, $$$$$$$$$$ needed");
  MSGFLDINT(static_cast<int>(par.size()));
  MSGFLDINT(static_cast<int>(needed));
  MSGUSE(5);
  ierr = 1;
  return false;
}

// The start every conversion routine shares: IERR 0, library initialised.
void begin(int& ierr) {
  ierr = 0;
  DISCHK("CHECK");
}

// The opening of a conversion routine: begin, then refuse an input sequence
// the routine does not know (IERR 2) or too few input values (IERR 1).
bool accept(int inseq, std::initializer_list<int> known, std::span<const double> par, std::size_t needed,
            int& ierr) {
  begin(ierr);
  if (std::find(known.begin(), known.end(), inseq) == known.end()) {
    ierr = 2;
    return false;
  }
  return enough(par, needed, ierr);
}

}  // namespace kinds

namespace {

// Gets an attribute through DISATR ("GET"): true when present.
bool getAttr(const char* type, int& ivalue, double& rvalue, std::span<int> iatr, std::span<double> ratr) {
  DISATR("GET", type, ivalue, rvalue, iatr, ratr);
  return ivalue != 0;
}

}  // namespace

// ---- Per-distribution conversions ---------------------------------------------

void BETPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  const bool byMoments = inseq == DISSEQ.MeanStDLim || inseq == DISSEQ.MeanCovLim;
  const bool byMode = inseq == DISSEQ.LowMostLUp;
  if (!accept(inseq, {DISSEQ.MeanStDLim, DISSEQ.MeanCovLim, DISSEQ.LowMostLUp, DISSEQ.RTLim, DISSEQ.RSLim},
              par, byMode ? 3 : 4, ierr)) {
    return;
  }
  const double low = byMode ? par[0] : par[2];
  const double upp = byMode ? par[2] : par[3];
  if (!(low < upp)) return reject(ierr);
  double r = 0.0;
  double t = 0.0;
  if (byMoments || byMode) {
    double mean = 0.0;
    double sd = 0.0;
    if (byMode) {
      const double mode = par[1];
      if (!(low <= mode && mode <= upp)) return reject(ierr);
      mean = (low + upp + 4.0 * mode) / 6.0;
      sd = (upp - low) / 6.0;
    } else {
      mean = par[0];
      sd = stdDev(inseq, DISSEQ.MeanCovLim, par);
    }
    if (!(sd > 0.0 && low <= mean && mean <= upp)) return reject(ierr);
    t = (upp - mean) * (mean - low) / (sd * sd) - 1.0;
    r = (mean - low) * t / (upp - low);
  } else if (inseq == DISSEQ.RTLim) {
    r = par[0];
    t = par[1];
  } else {
    r = par[0];
    t = par[0] + par[1];
  }
  if (!(r > 0.0 && r <= t)) return reject(ierr);
  store(cpar, {r, t, low, upp}, ncpar, ierr);
}

void CHIPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.MeanLow, DISSEQ.DoFLow}, par, 2, ierr)) return;
  const double dof = inseq == DISSEQ.MeanLow ? par[0] - par[1] : par[0];
  if (!(dof > 0.0)) return reject(ierr);
  store(cpar, {dof, par[1]}, ncpar, ierr);
}

void GAMPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow, DISSEQ.KLambdaLow}, par, 3, ierr)) return;
  double k = par[0];
  double lambda = par[1];
  if (inseq != DISSEQ.KLambdaLow) {
    const double sd = stdDev(inseq, DISSEQ.MeanCoVLow, par);
    if (!(sd > 0.0 && par[0] > par[2])) return reject(ierr);
    const double t = (par[0] - par[2]) / sd;
    k = t * t;
    lambda = t / sd;
  }
  if (!(k > 0.0 && lambda > 0.0)) return reject(ierr);
  store(cpar, {k, lambda, par[2]}, ncpar, ierr);
}

void GGAPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  copyChecked(
      inseq, DISSEQ.AlBCLow, par, 4,
      [](std::span<const double> p) { return p[0] > 0.0 && p[1] != 0.0 && p[2] > 0.0; }, ncpar, cpar, ierr);
}

void HERPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.CentralMom, DISSEQ.Moments}, par, 4, ierr)) return;
  double mean = par[0];
  double sd = par[1];
  double skew = par[2];
  double kurt = par[3];
  if (inseq == DISSEQ.CentralMom) {
    const double var = par[1];
    if (!(var > 0.0 && par[3] > 0.0)) return reject(ierr);
    sd = std::sqrt(var);
    skew = par[2] / (var * sd);
    kurt = par[3] / (var * var);
  }
  if (!(sd > 0.0 && kurt > 0.0)) return reject(ierr);
  store(cpar, {mean, sd, skew, kurt}, ncpar, ierr);
}

void IGAPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow, DISSEQ.KsiLambLow}, par, 3, ierr)) return;
  double ksi = par[0];
  double lambda = par[1];
  if (inseq != DISSEQ.KsiLambLow) {
    const double sd = stdDev(inseq, DISSEQ.MeanCoVLow, par);
    if (!(par[2] < par[0] && sd > 0.0)) return reject(ierr);
    ksi = par[0] - par[2];
    lambda = ksi * ksi * ksi / (sd * sd);
  }
  if (!(ksi > 0.0 && lambda > 0.0)) return reject(ierr);
  store(cpar, {ksi, lambda, par[2]}, ncpar, ierr);
}

void MNOPAR(int inseq, std::span<const double> par, int n, int& ncpar, std::span<double> cpar, int& ierr) {
  begin(ierr);
  const bool byCorr = inseq == DISSEQ.CorStDMean;
  const bool byCovar = inseq == DISSEQ.CovarMean;
  if (!byCorr && !byCovar && inseq != DISSEQ.CholMean) {
    ierr = 2;
    return;
  }
  // The work matrix has DIS_MNO_MAXDIM places per side: larger sets are
  // refused, never written beyond.
  if (n < 1 || n > DIS_MNO_MAXDIM) {
    MSGPUT("Dimension of multidimensional normal distribution: $$$$$$$$$$");
    MSGFLDINT(n);
    MSGPUT("must lie between 1 and $$$$$$$$$$");
    MSGFLDINT(DIS_MNO_MAXDIM);
    MSGUSE(1);
    ierr = 1;
    return;
  }
  const int total = n * (n + 3) / 2;
  if (!enough(par, idx(total), ierr)) return;
  if (!roomFor(cpar, idx(total), ierr)) return;
  if (!byCorr && !byCovar) {
    std::copy_n(par.begin(), total, cpar.begin());
    ncpar = total;
    return;
  }

  constexpr int lda = DIS_MNO_MAXDIM;
  // Scratch of the factorisation, the caller's own (the routine keeps no state).
  std::vector<double> work(idx(lda * lda));
  std::vector<double> z(idx(lda));
  std::array<double, idx(lda)> sd{};
  auto a = [&](int i, int j) -> double& { return work[idx((j - 1) * lda + (i - 1))]; };
  const int ntri = byCorr ? n * (n - 1) / 2 : n * (n + 1) / 2;
  const double* means = par.data() + (byCorr ? ntri + n : ntri);

  if (byCorr) {
    for (int i = 1; i <= n; ++i) {
      sd[idx(i - 1)] = par[idx(ntri + i - 1)];
      if (!(sd[idx(i - 1)] > 0.0)) return reject(ierr);
    }
    int k = 0;
    for (int i = 1; i <= n; ++i) {
      a(i, i) = 1.0;
      for (int j = i + 1; j <= n; ++j) {
        a(i, j) = par[idx(k++)];
        a(j, i) = a(i, j);
      }
    }
  } else {
    int k = 0;
    for (int i = 1; i <= n; ++i) {
      for (int j = i; j <= n; ++j) {
        a(i, j) = par[idx(k++)];
      }
      if (!(a(i, i) > 0.0)) return reject(ierr);
      sd[idx(i - 1)] = std::sqrt(a(i, i));
    }
    for (int i = 1; i <= n; ++i) {
      for (int j = i + 1; j <= n; ++j) {
        const double r = a(i, j) / (sd[idx(i - 1)] * sd[idx(j - 1)]);
        if (!(r > -1.0 && r < 1.0)) return reject(ierr);
        a(i, j) = r;
        a(j, i) = r;
      }
      a(i, i) = 1.0;
    }
  }

  double rcond = 0.0;
  int info = 0;
  SVCHOLCO(work, lda, n, rcond, z, info);
  if (info != 0) {
    MSGPUT("The correlation matrix stops being positive definite at row $$$");
    MSGFLDINT(info);
    MSGUSE(2);
    ierr = 1;
    return;
  }
  // The upper Cholesky factor of the covariance matrix, R D, packed column
  // by column, then the means.
  int k = 0;
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= j; ++i) cpar[idx(k++)] = a(i, j) * sd[idx(j - 1)];
  }
  for (int i = 0; i < n; ++i) cpar[idx(k++)] = means[i];
  ncpar = total;
}

void STUPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  copyChecked(
      inseq, DISSEQ.DoFMean, par, 2, [](std::span<const double> p) { return p[0] >= 2.0; }, ncpar, cpar,
      ierr);
}

// ---- Attribute step and dispatcher ------------------------------------------------

void DISPAT(int idist, int n, int ncpar, std::span<const double> cpar, std::span<int> iatr,
            std::span<double> ratr, int& ierr) {
  (void)n;
  ierr = 0;
  int hasLower = 0;
  int hasUpper = 0;
  int extreme = 0;
  double lower = 0.0;
  double upper = 0.0;
  double unused = 0.0;
  getAttr("LOWER", hasLower, lower, iatr, ratr);
  getAttr("UPPER", hasUpper, upper, iatr, ratr);
  getAttr("EXTREME", extreme, unused, iatr, ratr);
  // The bound values are those of the untruncated, non-extreme distribution.
  int none = 0;
  if (hasLower != 0) DISATR("DELETE", "LOWER", none, unused, iatr, ratr);
  if (hasUpper != 0) DISATR("DELETE", "UPPER", none, unused, iatr, ratr);
  if (extreme != 0) DISATR("DELETE", "EXTREME", none, unused, iatr, ratr);

  const std::span<const double> param = cpar.first(std::min(idx(std::max(ncpar, 0)), cpar.size()));
  double fLower = 0.0;
  double fUpper = 0.0;
  double dens = 0.0;
  if (hasLower != 0) {
    DISDDI(idist, 2, param, iatr, ratr, std::span<const double>(&lower, 1), dens, fLower, ierr);
  }
  if (ierr == 0 && hasUpper != 0) {
    DISDDI(idist, 2, param, iatr, ratr, std::span<const double>(&upper, 1), dens, fUpper, ierr);
  }
  if (ierr == 0) {
    if (hasLower != 0) DISATR("PUT", "F(LOWER)", none, fLower, iatr, ratr);
    if (hasUpper != 0) DISATR("PUT", "F(UPPER)", none, fUpper, iatr, ratr);
  }

  if (hasLower != 0) DISATR("PUT", "LOWER", none, lower, iatr, ratr);
  if (hasUpper != 0) DISATR("PUT", "UPPER", none, upper, iatr, ratr);
  if (extreme != 0) DISATR("PUT", "EXTREME", extreme, unused, iatr, ratr);

  for (const char* moment : {"MEAN", "STDV", "SKEW", "KURT"}) {
    DISATR("DELETE", moment, none, unused, iatr, ratr);
  }
}

void DISPAR(int idist, int n, int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar,
            std::span<int> iatr, std::span<double> ratr, int& ierr) {
  const int dist = idist < 0 ? -idist : idist;
  const int sign = idist >= 0 ? 1 : -1;
  ierr = 0;

  int st = 0;
  DISCKP(sign, 0.0, dist, inseq, par, st);
  bool failed = st != 0;
  if (failed) ierr = st > 0 ? st : 1;

  if (!failed) {
    const DistributionRow* row = distributionRow(dist);
    ParameterRoutine* routine = row == nullptr ? nullptr : row->parameters;
    if (dist == DISDST.MultiNormal) {
      MNOPAR(inseq, par, n, ncpar, cpar, ierr);
    } else if (routine != nullptr) {
      routine(inseq, par, ncpar, cpar, ierr);
    } else {
      // No conversion routine (Binomial, Poisson): the input must already be
      // the computation sequence.
      int comp = 0;
      DISIQC(dist, comp, st);
      if (st != 0) {
        reportIllegalNumber("IllDistNum", dist, "DISPAR");
        ierr = 3;
      } else if (inseq == comp) {
        if (roomFor(cpar, par.size(), ierr)) {
          std::copy(par.begin(), par.end(), cpar.begin());
          ncpar = static_cast<int>(par.size());
        }
      } else {
        MSGPUT("Input and Computation parameters are not identical");
        MSGPUT("Missing ???PAR routine.");
        MSGUSE(5);
        ierr = 3;
      }
    }
    if (ierr == 2) {
      reportIllegalNumber("IllInpSeqNum", inseq, "DISPAR");
    }
    failed = ierr != 0;
  }

  if (failed) {
    if (idist > 0) {
      DISMSG("CannotCalComPar", dist);
      if (ierr != 2) {
        int count = 0;
        int params[MDISPM] = {};
        DISPM(inseq, count, params, st);
        if (st == 0) {
          for (int i = 0; i < count && idx(i) < par.size(); ++i) {
            DISMSG("1Param", params[i], 0, par[idx(i)]);
          }
        }
      }
      MSGUSE(1);
    } else if (ierr == 2) {
      ierr = 1;
    }
    return;
  }

  DISPAT(dist, n, ncpar, cpar, iatr, ratr, st);
  ierr = st == 2 ? 1 : st;
}

}  // namespace kestra
