// Densities and distribution functions of the distribution library (see the
// header): DISDDI, which finds each distribution's own routine (in
// kind_<name>.cpp) in its row of the distribution table, EXTDDI, and what
// several distributions share.

#include "distributions/distribution_densities.hpp"

#include <array>
#include <climits>
#include <cmath>

#include "base/messages/messages.hpp"
#include "distributions/distribution_entry.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/distribution_table.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "numerics/special_functions/gamma_functions.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {

using namespace kinds;

namespace kinds {

// Outputs of a discrete distribution from the logarithms of its tails and of
// the probability at k; the density is nonzero only on whole numbers.
void discreteOutputs(int opt, bool onInteger, double lnF, double lnG, double lnPk, double& dens, double& prob,
                     int& ierr) {
  if (wantsDensity(opt)) {
    if (!onInteger) {
      dens = 0.0;
      if (opt == 6) {
        ierr = 2;
        return;
      }
    } else if (!densityFromLog(opt, lnPk, dens, ierr)) {
      return;
    }
  }
  if (opt == 7) {
    prob = lnF;
  } else if (opt == 8) {
    prob = lnG;
  } else if (wantsF(opt)) {
    prob = std::exp(lnF);
  } else if (wantsQ(opt)) {
    prob = std::exp(lnG);
  }
}

// ln n! - ln(sqrt(2 pi n) (n/e)^n), the error of Stirling's formula, for n > 0.
double stirlingError(double n) {
  if (n >= 1e15) {
    // The series' first term is exact to rounding here (D9LGMC stops for
    // the largest n).
    return 1.0 / (12.0 * n);
  }
  if (n >= 10.0) {
    return D9LGMC(n);
  }
  return std::lgamma(n + 1.0) - (n + 0.5) * std::log(n) + n - kLnSqrt2Pi;
}

// x ln(x/m) + m - x, without cancellation when x is close to m.
double devianceTerm(double x, double m) {
  if (std::fabs(x - m) < 0.1 * (x + m)) {
    double v = (x - m) / (x + m);
    double s = (x - m) * v;
    double ej = 2.0 * x * v;
    const double v2 = v * v;
    for (int j = 1; j < 1000; ++j) {
      ej *= v2;
      const double s1 = s + ej / (2 * j + 1);
      if (s1 == s) {
        return s1;
      }
      s = s1;
    }
    return s;
  }
  return x * std::log(x / m) + m - x;
}

}  // namespace kinds

void EXTDDI(int iopt, int n, double& dens, double& prob, int& ierr) {
  ierr = 0;
  const int opt = iopt == INT_MIN ? 0 : std::abs(iopt);
  const int copies = n == INT_MIN ? INT_MAX : std::abs(n);
  const bool densityAsked = opt == 1 || opt == 4 || opt == 5;
  if ((densityAsked && dens == 0.0) || prob == 0.0 || prob == 1.0) {
    return;
  }
  if ((densityAsked && dens < 0.0) || prob < 0.0 || prob > 1.0) {
    ierr = 1;
    return;
  }
  // The distribution value F: for options 3 and 5 prob holds the complement.
  const bool complement = opt == 3 || opt == 5;
  const double F = complement ? 1.0 - prob : prob;
  if (densityAsked || opt == 6) {
    const double G = n > 0 ? (complement ? std::log1p(-prob) : std::log(F))
                           : (complement ? std::log(prob) : std::log1p(-F));
    const double lnf = opt == 6 ? dens : std::log(dens);
    const double lnfn = std::log(static_cast<double>(copies)) + (copies - 1) * G + lnf;
    dens = opt == 6 ? lnfn : std::exp(lnfn);
  }
  if (opt == 2 || opt == 4) {
    if (n > 0) {
      prob = std::exp(copies * std::log(F));
    } else {
      const double w = copies * std::log1p(-F);
      prob = -w * SVEXPM1X(w);
    }
  } else if (opt == 3 || opt == 5) {
    const double Q = prob;
    if (n > 0) {
      const double w = copies * std::log1p(-Q);
      prob = -w * SVEXPM1X(w);
    } else {
      prob = std::exp(copies * std::log(Q));
    }
  }
}

namespace {

// The per-distribution routine for distribution `idis` (one-dimensional),
// from its row of the table; false when no built-in routine claims the number.
bool dispatchDensity(int idis, int opt, std::span<const double> p, double x, double& dens, double& prob,
                     int& ierr) {
  const DistributionRow* row = distributionRow(idis);
  if (row == nullptr) return false;
  row->density(opt, p, x, dens, prob, ierr);
  return true;
}

constexpr const char* kFailureKeys[] = {"CannotCalDens", "CannotCalDist", "CannotCalCDist",
                                        "CannotCalDensDist", "CannotCalDensCDist"};

}  // namespace

void DISDDI(int idist, int iopt, std::span<const double> param, std::span<int> iatr, std::span<double> ratr,
            std::span<const double> x, double& dens, double& prob, int& ierr) {
  DistributionCall call;
  // The option carries the silence; the number's sign is taken as its magnitude.
  if (!openDistributionCall(iopt > 0 ? idist : -std::abs(idist == INT_MIN ? 0 : idist), "DISDDI", call)) {
    ierr = 3;
    return;
  }
  const int idis = call.id;
  const int compSeq = call.compSeq;
  int st = 0;
  const double x1 = x.empty() ? 0.0 : x[0];
  int opt = iopt == INT_MIN ? 0 : std::abs(iopt);
  checkComputationParameters(call, param, ierr);
  if (ierr == 0 && !(opt >= 1 && opt <= 8)) {
    if (iopt > 0) {
      MSGPUT("DISDDI called with illegal option: $$$$$$$$$$");
      MSGFLDINT(iopt);
      MSGUSE(5);
    }
    ierr = 1;
    return;
  }
  if (ierr == 0 && x.empty() && idis != DISDST.MultiNormal) {
    ierr = 1;
  } else if (ierr == 0) {
    for (double xi : x) {
      if (!finiteArgument(xi, false)) ierr = 1;
    }
  }
  if (ierr == 0) {
    const int extreme = extremeAttribute(iatr, ratr);
    const int n = std::abs(extreme);
    if (n > 1 && opt == 1) {
      opt = 4;
    }
    ierr = 0;
    if (idis == DISDST.MultiNormal) {
      if (iopt > 0) {
        DISMSG("DDINotImplem", idis);
      }
      ierr = 1;
    } else if (!dispatchDensity(idis, opt, param, x1, dens, prob, ierr)) {
      DISUSD(idis, opt, param, x1, dens, prob, ierr);
      if (ierr == 3) {
        reportIllegalNumber("IllDistNum", idis, "DISDDI");
      }
    } else if ((opt == 7 || opt == 8) && idis != DISDST.Gamma && idis != DISDST.ChiSquare &&
               idis != DISDST.Binomial && idis != DISDST.Poisson && ierr == 0) {
      // Logarithms of the distribution values for the remaining distributions:
      // the routine computed the value itself (options 7 and 8 ask for the same
      // sides as 4 and 5).
      if (prob > 0.0) {
        prob = std::log(prob);
      } else {
        ierr = 2;
      }
    }
    if (ierr == 0 && n >= 2) {
      if (std::abs(iopt) == 6) {
        double d2 = 0.0, f = 0.0;
        int e2 = 0;
        dispatchDensity(idis, 2, param, x1, d2, f, e2);
        prob = f;
      }
      EXTDDI(std::abs(iopt), extreme, dens, prob, ierr);
    }
    // Outputs beyond the doubles (or not numbers) are no result.
    if (ierr == 0 && ((wantsDensity(opt) && !std::isfinite(dens)) ||
                      ((wantsF(opt) || wantsQ(opt)) && !std::isfinite(prob)))) {
      ierr = 2;
    }
    if (ierr == 0) {
      return;
    }
  }
  if (iopt <= 0) {
    return;
  }
  const int a = std::abs(iopt);
  if (a >= 1 && a <= 5) {
    DISMSG(kFailureKeys[a - 1], idis, 0, x1);
  }
  std::array<int, MDISPM> params{};
  int count = 0;
  DISPM(compSeq, count, params, st);
  for (int i = 0; i < count && i < static_cast<int>(param.size()); ++i) {
    DISMSG("1Param", params[static_cast<std::size_t>(i)], 0, param[static_cast<std::size_t>(i)]);
  }
  MSGUSE(1);
  for (double xi : x) {
    DISMSG("1Param", DISPRM.Argument, 0, xi);
    MSGUSE(0);
  }
}

}  // namespace kestra
