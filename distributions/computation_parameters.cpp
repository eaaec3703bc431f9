// Conversion of a distribution's input values into its computation values:
// DISPAR checks the input, dispatches to the distribution's conversion
// routine (BETPAR ... WBLPAR, each in its distribution's kind_<name>.cpp;
// SP1PAR of the spline module for the spline distribution) and then refreshes
// the variable's cached attributes (DISPAT).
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
#include <climits>
#include <cmath>
#include <cstddef>

#include "base/messages/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/distribution_table.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/parameter_bounds.hpp"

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

// Finite input values at the ends of the double range can convert into an
// infinite computation value (a standard deviation CoV |Mean| beyond 1e308,
// a rate from the square of a tiny spread), which no routine can work with:
// such input is refused as an infinite input value is (IERR 1). The line
// opens the failure message that DISPAR completes (silent for IDIST < 0).
bool finiteComputationValues(int idist, int ncpar, std::span<const double> cpar) {
  const std::size_t count = std::min(idx(std::max(ncpar, 0)), cpar.size());
  const auto bad = std::find_if(cpar.begin(), cpar.begin() + static_cast<std::ptrdiff_t>(count),
                                [](double x) { return !std::isfinite(x); });
  if (bad == cpar.begin() + static_cast<std::ptrdiff_t>(count)) return true;
  if (idist > 0) {
    MSGPUT("Computation parameter $$$$$$$$$$ is beyond the range of numbers");
    MSGFLDINT(static_cast<int>(bad - cpar.begin()) + 1);
  }
  return false;
}

}  // namespace

// ---- Per-distribution conversions ---------------------------------------------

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
  // INT_MIN has no positive counterpart: it names no distribution.
  const int dist = idist == INT_MIN ? 0 : std::abs(idist);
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
    if (ierr == 0 && !finiteComputationValues(idist, ncpar, cpar)) ierr = 1;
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
