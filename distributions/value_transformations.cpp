// The value <-> standard normal transformations of the distribution library
// (see the header): DISVTZ, DISZTV and DISGVZ, which find each distribution's
// own routine (in kind_<name>.cpp) in its row of the distribution table, and
// what several distributions share.

#include "distributions/value_transformations.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "base/messages/messages.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_entry.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/distribution_table.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/parameter_bounds.hpp"
#include "distributions/standard_normal.hpp"
#include "numerics/math_constants.hpp"
#include "numerics/root_finding.hpp"

namespace kestra {

using namespace kinds;

namespace kinds {

// The messages of the Z-to-V routines whose probability cannot be represented.
void tooCloseMessage(std::string_view head, double z, bool orOne) {
  MSGPUT(head);
  MSGADDTXT(1, "distribution fractile");
  MSGADDDBL(1, z, "Pretty", 4);
  if (orOne) {
    MSGADDTXT(1, "yields a probability too close to 0.0 or");
    MSGADDTXT(1, "1.0 so that the corresponding standard");
  } else {
    MSGADDTXT(1, "yields a probability too close to 0.0");
    MSGADDTXT(1, "so that the corresponding standard");
  }
  MSGADDTXT(1, "normal fractile cannot be calculated.");
  MSGUSE(2);
}

void probabilityMessage(std::string_view head, double z, bool one) {
  MSGPUT(head);
  MSGADDTXT(1, "distribution fractile");
  MSGADDDBL(1, z, "Pretty", 4);
  MSGADDTXT(1, one ? "yields probability 1." : "yields probability 0.");
  MSGADDTXT(1, "Can therefore not calculate corresponding");
  MSGADDTXT(1, "standard normal fractile.");
  MSGUSE(2);
}

}  // namespace kinds

namespace {

// The 1Param lines of a report: one per parameter of the computation sequence.
void parameterLines(int compSeq, std::span<const double> cpar) {
  std::array<int, MDISPM> params{};
  int count = 0, st = 0;
  DISPM(compSeq, count, params, st);
  for (int i = 0; i < count && i < static_cast<int>(cpar.size()); ++i) {
    DISMSG("1Param", params[static_cast<std::size_t>(i)], 0, cpar[static_cast<std::size_t>(i)]);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers shared by several distributions

double DISLML(double x) {
  if (x == 0.0) {
    return math::kLnLn2;
  }
  const double ax = std::fabs(x);
  if (ax < 5.0) {
    const double q = std::erfc(ax / math::kSqrt2) * 0.5;  // DISSND's upper tail, unsaturated here
    const double c = x <= 0.0 ? -std::log(q) : -std::log1p(-q);
    return std::log(c);
  }
  if (x <= -5.0) {
    const double b = ax;
    if (b < 26.0) {
      // erfc keeps its relative precision down to its underflow near 26.5, and
      // -ln PHI(x) >= 15 here, so its logarithm loses nothing.
      return std::log(-std::log(0.5 * std::erfc(b / math::kSqrt2)));
    }
    const double ratio = normalMillsRatio(b);
    return 2.0 * std::log(b) - kLn2 + std::log1p(2.0 * (kLnSqrt2Pi - std::log(ratio)) / (b * b));
  }
  // ln Q is taken as ln(1 - PHI(X)) itself, so that it stays finite where Q underflows.
  const double lnQ = DISVLP(-x);
  const double q = std::exp(lnQ);
  double w = 0.0, qk = q;
  for (int k = 2; k < 10000; ++k) {
    const double next = w + qk / k;
    if (next == w) {
      break;
    }
    w = next;
    qk *= q;
  }
  return lnQ + std::log1p(w);
}

// ---------------------------------------------------------------------------
// V to Z

// ---------------------------------------------------------------------------
// Z to V

// ---------------------------------------------------------------------------
// Dispatchers

namespace {

// The V-to-Z (toZ) or Z-to-V routine of a one-dimensional distribution from
// its row of the table, taking x to y; false when there is none.
bool dispatchConversion(bool toZ, const DistributionCall& call, std::span<const double> p, double x,
                        double& y, int& ierr) {
  const DistributionRow* row = call.row;
  if (row == nullptr) return false;
  (toZ ? row->toZ : row->toV)(p, x, y, ierr);
  return true;
}

// The EXTREME attribute applied to V on the way in (V of one copy from V of
// the extreme) and on the way out.
double extremeV(int ext, double v, bool toCopy) {
  if (ext >= 2) {
    return toCopy ? DISLPV(DISVLP(v) / ext) : DISLPV(ext * DISVLP(v));
  }
  if (ext <= -2) {
    return toCopy ? -DISLPV(DISVLP(-v) / -ext) : -DISLPV(-ext * DISVLP(-v));
  }
  return v;
}

// The packed factor and the means of a multidimensional normal of dimension
// n within cpar, and n values in each of the spans; false (status 1) when
// something is short.
bool multiNormalShape(int n, std::span<const double> cpar, std::size_t a, std::size_t b, std::size_t c,
                      std::size_t& nf) {
  if (n <= 0 || n > 1 << 20) return false;
  const auto un = static_cast<std::size_t>(n);
  nf = un * (un + 1) / 2;
  return cpar.size() >= nf + un && a >= un && b >= un && c >= un;
}

}  // namespace

void DISVTZ(int idist, int n, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr,
            std::span<const double> v, std::span<double> z, int& ierr) {
  DistributionCall call;
  if (!openDistributionCall(idist, "DISVTZ", call)) {
    ierr = 3;
    return;
  }
  const double v0 = v.empty() ? 0.0 : v[0];
  checkComputationParameters(call, cpar, ierr);
  if (ierr == 0) {
    if (call.id == DISDST.MultiNormal) {
      std::size_t nf = 0;
      if (!multiNormalShape(n, cpar, v.size(), z.size(), z.size(), nf)) {
        ierr = 1;
      } else {
        const auto un = static_cast<std::size_t>(n);
        for (std::size_t i = 0; i < un && ierr == 0; ++i) {
          if (!finiteArgument(v[i], call.loud)) ierr = 1;
        }
        if (ierr == 0) MNOVTZ(n, cpar.subspan(0, nf), cpar.subspan(nf, un), v, z, ierr);
      }
    } else if (v.empty() || z.empty()) {
      ierr = 1;
    } else if (!finiteArgument(v0, call.loud)) {
      ierr = 1;
    } else {
      const double vv = extremeV(extremeAttribute(iatr, ratr), v0, true);
      if (!dispatchConversion(true, call, cpar, vv, z[0], ierr)) {
        DISGVZ(call.id, cpar, iatr, ratr, v0, z[0], ierr);
        if (ierr == 3 && call.loud) {
          reportIllegalNumber("IllDistNum", call.id, "DISVTZ");
        }
      }
      // A value beyond the doubles is not a result.
      if (ierr <= 0 && !std::isfinite(z[0])) ierr = 2;
    }
  }
  if (ierr >= 1 && call.loud) {
    DISMSG("CannotCalZfromV", call.id, 0, v0);
    parameterLines(call.compSeq, cpar);
    MSGUSE(1);
  }
}

void DISVTZ(int idist, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr, double v,
            double& z, int& ierr) {
  DISVTZ(idist, 1, cpar, iatr, ratr, std::span<const double>(&v, 1), std::span<double>(&z, 1), ierr);
}

namespace {

// The opening of DISZTV: the number (status 3) and the parameter set.
bool openZtoV(int idist, std::span<const double> cpar, DistributionCall& call, int& ierr) {
  return openCheckedCall(idist, "DISZTV", cpar, call, ierr);
}

// The one-dimensional Z to V after the opening (the values by reference, as
// the caller's arrays hold them; known, when given, is cleared where Z has no
// V). The scalar DISZTV of a simulation comes here without building arrays.
void oneDimensionalZtoV(const DistributionCall& call, std::span<const double> cpar, std::span<int> iatr,
                        std::span<double> ratr, const double& z, double& v, int* known, int& ierr) {
  if (!finiteArgument(z, call.loud)) {
    if (call.loud) MSGUSE(1);
    ierr = 1;
    return;
  }
  // The argument's constraints (a value inside the support) decide the
  // status: a routine that answers 0 has a Z strictly inside, where they
  // hold, so they are tested only when it does not (saving their cost on
  // every call of a simulation).
  auto argumentConstraints = [&]() {
    int st = 0;
    DISCKP(call.loud ? 2 : -2, z, call.id, call.compSeq, cpar, st);
    return st;
  };
  if (dispatchConversion(false, call, cpar, z, v, ierr)) {
    if (ierr != 0) {
      const int st = argumentConstraints();
      if (st != 0) {
        ierr = st;
        return;
      }
    }
  } else {
    double dens = 0.0, F = 0.0;
    DISDDI(-call.id, 2, cpar, iatr, ratr, std::span<const double>(&z, 1), dens, F, ierr);
    if (ierr == 3 && call.loud) {
      reportIllegalNumber("IllDistNum", call.id, "DISZTV");
    }
    if (ierr == 0 && F > 0.0 && F < 1.0) {
      v = DISLPV(std::log(F));
    } else {
      if (ierr == 0) {
        ierr = 2;
      }
      if (known != nullptr) {
        *known = 0;
      }
      const int st = argumentConstraints();
      if (st != 0) ierr = st;
    }
    return;
  }
  if (ierr <= 0) {
    v = extremeV(extremeAttribute(iatr, ratr), v, false);
    if (!std::isfinite(v)) ierr = 2;
  }
}

}  // namespace

void DISZTV(int idist, int n, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr,
            std::span<double> z, std::span<int> known, std::span<double> v, int& ierr) {
  DistributionCall call;
  if (!openZtoV(idist, cpar, call, ierr)) return;
  if (call.id == DISDST.MultiNormal) {
    std::size_t nf = 0;
    if (!multiNormalShape(n, cpar, z.size(), known.size(), v.size(), nf)) {
      ierr = 1;
      return;
    }
    const auto un = static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < un; ++i) {
      if (known[i] != 0 && !finiteArgument(z[i], call.loud)) {
        if (call.loud) MSGUSE(1);
        ierr = 1;
        return;
      }
    }
    MNOZTV(n, cpar.subspan(0, nf), cpar.subspan(nf, un), z, known, v, ierr);
    return;
  }
  if (z.empty() || v.empty()) {
    ierr = 1;
    return;
  }
  oneDimensionalZtoV(call, cpar, iatr, ratr, z[0], v[0], known.empty() ? nullptr : &known[0], ierr);
}

void DISZTV(int idist, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr, double z,
            double& v, int& ierr) {
  DistributionCall call;
  if (!openZtoV(idist, cpar, call, ierr)) return;
  if (call.id == DISDST.MultiNormal) {
    // Its shape checks and transformation take arrays (the set is known now,
    // so the second opening checks nothing again).
    int known = 1;
    DISZTV(idist, 1, cpar, iatr, ratr, std::span<double>(&z, 1), std::span<int>(&known, 1),
           std::span<double>(&v, 1), ierr);
    return;
  }
  oneDimensionalZtoV(call, cpar, iatr, ratr, z, v, nullptr, ierr);
}

void DISGVZ(int idist, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr, double v,
            double& z, int& ierr) {
  ierr = 0;
  int dim = 0, st = 0;
  DISDIM(idist, dim, st);
  if (st != 0) {
    ierr = 3;
    return;
  }
  if (dim != 1) {
    DISMSG("DistNot1Dim", idist);
    MSGUSE(1);
    ierr = 4;
    return;
  }
  int compSeq = 0;
  DISIQC(idist, compSeq, st);
  std::array<int, MDISPM> params{};
  int count = 0;
  DISPM(compSeq, count, params, st);
  auto position = [&](int param) {
    for (int i = 0; i < count; ++i) {
      if (params[static_cast<std::size_t>(i)] == param) return i;
    }
    return -1;
  };
  const int iLow = position(DISPRM.LowerBound), iUpp = position(DISPRM.UpperBound);
  const int iMean = position(DISPRM.Mean), iMedian = position(DISPRM.Median);
  auto par = [&](int i) { return at(cpar, static_cast<std::size_t>(i)); };
  int dq = 0;
  const double p = smallerTail(v, dq);
  if (p == 0.0) {
    if (v > 0.0 && iUpp >= 0) {
      z = par(iUpp);
    } else if (v < 0.0 && iLow >= 0) {
      z = par(iLow);
    } else {
      ierr = 2;
      return;
    }
  } else {
    // The root function works on copies of the parameters and attributes, in
    // the tail of V, so that F(x) - PHI(V) keeps its precision there.
    std::vector<double> cp(cpar.begin(), cpar.end());
    std::vector<int> ia(iatr.begin(), iatr.begin() + std::min<std::ptrdiff_t>(40, std::ssize(iatr)));
    std::vector<double> ra(ratr.begin(), ratr.begin() + std::min<std::ptrdiff_t>(40, std::ssize(ratr)));
    const int option = v <= 0.0 ? 2 : 3;
    auto G = [&](double x) {
      double dens = 0.0, prob = 0.0;
      int e = 0;
      const double xs[1] = {x};
      DISDDI(idist, -option, cp, ia, ra, xs, dens, prob, e);
      if (e != 0) {
        prob = 0.0;
      }
      return option == 2 ? prob - p : p - prob;
    };
    double x1 = iLow >= 0 ? par(iLow) : iMean >= 0 ? par(iMean) : iMedian >= 0 ? par(iMedian) : 0.0;
    double g1 = G(x1);
    while (g1 > 0.0) {
      if (x1 == 0.0)
        x1 = -1.0;
      else if (x1 > 0.0)
        x1 = 0.0;
      else if (x1 <= -K().DISBIG) {
        ierr = 2;
        return;
      } else
        x1 *= 10.0;
      g1 = G(x1);
    }
    if (g1 == 0.0) {
      z = x1;
    } else {
      double x2 = iUpp >= 0 ? par(iUpp) : iMean >= 0 ? par(iMean) : iMedian >= 0 ? par(iMedian) : 0.0;
      double g2 = G(x2);
      while (g2 < 0.0) {
        if (x2 == 0.0)
          x2 = 1.0;
        else if (x2 < 0.0)
          x2 = 0.0;
        else if (x2 >= K().DISBIG) {
          ierr = 2;
          return;
        } else
          x2 *= 10.0;
        g2 = G(x2);
      }
      if (g2 == 0.0) {
        z = x2;
      } else {
        const double tol = (iLow >= 0 && iUpp >= 0) ? 1e-10 * (std::fabs(par(iLow)) + std::fabs(par(iUpp)))
                                                    : 1e-10 * (std::fabs(x1) + std::fabs(x2));
        z = SVROOTBR(x1, x2, G, tol);
      }
    }
  }
  if (iUpp >= 0) {
    if (z == par(iUpp)) ierr = -1;
  } else if (iLow >= 0 && z == par(iLow)) {
    ierr = -1;
  }
}

}  // namespace kestra
