// Moments of the distributions (see the header): DISMOM and DISGMO, which find
// each distribution's own routine (in kind_<name>.cpp) in its row of the
// distribution table or integrate numerically, and what several distributions
// share.

#include "distributions/distribution_moments.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_entry.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/distribution_table.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/parameter_bounds.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/special_functions/gamma_functions.hpp"

namespace kestra {

using namespace kinds;

namespace {

// The largest number of computation parameters the numerical moments hold.
constexpr std::size_t kMaxNumericalParameters = 1000;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Raw moments m_r = scale · B(1 + r/c, k - r/c) of the Burr/POD family.
bool ratioOfBeta(double k, double c, int r, double& mr) {
  if (!(k - r / c > 0.0)) return false;
  // Beyond shapes of 1e300 the log-beta function stops: no moment then.
  mr = (k <= 1e300 && 1.0 + r / c <= 1e300) ? std::exp(DLBETA(1.0 + r / c, k - r / c))
                                            : std::numeric_limits<double>::quiet_NaN();
  return true;
}

}  // namespace

namespace kinds {

Moment which(std::string_view name) {
  const std::string_view n = trimmed(name);
  if (n == "MEAN") return Moment::Mean;
  if (n == "STDV") return Moment::Stdv;
  if (n == "SKEW") return Moment::Skew;
  if (n == "KURT") return Moment::Kurt;
  if (n == "MEDIAN") return Moment::Median;
  return Moment::None;
}

// The four characteristics from raw moments m1..m4 of a standardised variable
// with location `loc` and scale `s`.
void fromRawMoments(Moment m, double loc, double s, double m1, double m2, double m3, double m4, double& value,
                    int& ierr) {
  const double var = m2 - m1 * m1;
  switch (m) {
    case Moment::Mean:
      value = loc + s * m1;
      break;
    case Moment::Stdv:
      value = s * std::sqrt(var);
      break;
    case Moment::Skew:
      value = (m3 - 3.0 * m1 * m2 + 2.0 * m1 * m1 * m1) / std::pow(var, 1.5);
      break;
    case Moment::Kurt:
      value = (m4 - 4.0 * m1 * m3 + 6.0 * m1 * m1 * m2 - 3.0 * m1 * m1 * m1 * m1) / (var * var);
      break;
    default:
      ierr = 3;
      return;
  }
  if (!std::isfinite(value)) ierr = 2;
}

void burrFamily(Moment m, double loc, double s, double k, double c, double kFactor, double& value,
                int& ierr) {
  const int need = order(m);
  std::array<double, 5> raw{};
  for (int r = 1; r <= need; ++r) {
    if (!ratioOfBeta(k, c, r, raw[static_cast<std::size_t>(r)])) {
      ierr = 1;
      return;
    }
    raw[static_cast<std::size_t>(r)] *= kFactor;
  }
  fromRawMoments(m, loc, s, raw[1], raw[2], raw[3], raw[4], value, ierr);
}

// One characteristic from local moments (location loc, scale s of u).
void fromLocalMoments(Moment mm, double loc, double s, const LocalMoments& m, double& value, int& ierr) {
  if (!(m.mass > 0.0) || !(m.c2 > 0.0)) {
    ierr = 2;
    return;
  }
  switch (mm) {
    case Moment::Mean:
      value = loc + s * m.mean;
      break;
    case Moment::Stdv:
      value = s * std::sqrt(m.c2);
      break;
    case Moment::Skew:
      value = m.c3 / (m.c2 * std::sqrt(m.c2));
      break;
    case Moment::Kurt:
      value = m.c4 / (m.c2 * m.c2);
      break;
    default:
      ierr = 3;
      return;
  }
  if (!std::isfinite(value)) ierr = 2;
}

}  // namespace kinds

namespace {

// The per-distribution routine from the distribution's row of the table;
// false when the distribution has none.
bool dispatchMoment(std::string_view name, int id, std::span<const double> p, double& value, int& ierr) {
  const DistributionRow* row = distributionRow(id);
  if (row == nullptr || row->moment == nullptr) return false;
  row->moment(name, p, value, ierr);
  return true;
}

}  // namespace

void DISGMO(std::string_view name, int idis, std::span<const double> param, std::span<int> iatr,
            std::span<double> ratr, double& value, int& ierr) {
  ierr = 0;
  if (param.size() > kMaxNumericalParameters) {
    MSGPUT("Internal storage not large enough to hold all");
    MSGADDTXT(1, "computation parameters. Storage available:");
    MSGADDTXT(1, "MDISCP =");
    MSGADDINT(1, static_cast<int>(kMaxNumericalParameters));
    MSGADDTXT(3, "Storage required =");
    MSGADDINT(1, static_cast<int>(param.size()));
    MSGUSE(2);
    ierr = 2;
    return;
  }
  const Moment mm = which(name);
  if (mm == Moment::None || mm == Moment::Median) {
    ierr = 3;
    return;
  }
  const char* type = mm == Moment::Mean   ? "MEAN"
                     : mm == Moment::Stdv ? "STDV"
                     : mm == Moment::Skew ? "SKEW"
                                          : "KURT";
  {
    int flag = 0;
    DISATR("GET", type, flag, value, iatr, ratr);
    if (flag != 0) return;
  }
  // Whether the moment exists at all is a matter of the upper tail for the
  // variable and for the largest of copies, whose upper tail is that of one
  // copy times their number: the closed form of one copy decides.
  const int extreme = extremeAttribute(iatr, ratr);
  if (extreme > -2) {
    double unused = 0.0;
    int e = 0;
    if (dispatchMoment(name, idis, param, unused, e) && e == 2) {
      ierr = 2;
      return;
    }
  }
  // E[g(Z)] = integral of g(Z(v)) phi(v) dv over the standard normal value,
  // where Z(v) (the EXTREME attribute included) is smooth, and heavy tails
  // are reached without a cut of the range of Z: 8-point Gauss-Legendre on
  // panels over |v| <= 37.5 (phi is below 1e-305 beyond). Moments are taken
  // about Z(0), so that a large offset costs no precision.
  const std::vector<double> cp(param.begin(), param.end());
  std::vector<int> ia(iatr.begin(), iatr.end());
  std::vector<double> ra(ratr.begin(), ratr.end());
  auto zOf = [&](double v, double& z) {
    int e = 0;
    DISVTZ(-idis, cp, ia, ra, v, z, e);
    return e <= 0 && std::isfinite(z);
  };
  // A value that cannot be computed far out in a tail is the sweep's own
  // affair (it carries no weight, or the moment fails with status 2): the
  // transformation's messages about it would come once per abscissa.
  const MessagesHeldBack quiet;
  double centre = 0.0;
  if (!zOf(0.0, centre)) {
    ierr = 2;
    return;
  }
  const auto& gx = kGaussX;
  const auto& gw = kGaussW;
  constexpr int kPanels = 300;
  constexpr double kReach = 37.5;
  std::vector<double> ds, ws;
  ds.reserve(kPanels * 8);
  ws.reserve(kPanels * 8);
  const double h = 2.0 * kReach / kPanels;
  for (int p = 0; p < kPanels; ++p) {
    const double mid = -kReach + (p + 0.5) * h;
    for (std::size_t k = 0; k < gx.size(); ++k) {
      for (double sgn : {-1.0, 1.0}) {
        const double v = mid + sgn * gx[k] * h / 2.0;
        double z = 0.0;
        if (!zOf(v, z)) {
          // A tail whose values cannot be computed holds no weight that the
          // moments could see, unless it begins inside |v| < 8.
          if (std::fabs(v) < 8.0) {
            ierr = 2;
            return;
          }
          continue;
        }
        ds.push_back(z - centre);
        ws.push_back(gw[k] * h / 2.0 * std::exp(K().DISLNRSQ2PI - 0.5 * v * v));
      }
    }
  }
  double mass = 0.0, s1 = 0.0;
  for (std::size_t i = 0; i < ds.size(); ++i) {
    mass += ws[i];
    s1 += ws[i] * ds[i];
  }
  const double m1 = s1 / mass;
  double c2 = 0.0, c3 = 0.0, c4 = 0.0;
  for (std::size_t i = 0; i < ds.size(); ++i) {
    const double d = ds[i] - m1, d2 = d * d;
    c2 += ws[i] * d2;
    c3 += ws[i] * d2 * d;
    c4 += ws[i] * d2 * d2;
  }
  c2 /= mass;
  c3 /= mass;
  c4 /= mass;
  const std::array<double, 4> all = {centre + m1, std::sqrt(c2), c3 / (c2 * std::sqrt(c2)), c4 / (c2 * c2)};
  const std::array<const char*, 4> types = {"MEAN", "STDV", "SKEW", "KURT"};
  const std::size_t wanted = static_cast<std::size_t>(order(mm) - 1);
  if (!std::isfinite(all[wanted]) || (mm != Moment::Mean && !(c2 > 0.0))) {
    ierr = 2;
    return;
  }
  // Cache only what this call was asked for: a higher moment that does not
  // exist must not be cached from a finite sum.
  int unused = 0;
  double v = all[wanted];
  DISATR("PUT", types[wanted], unused, v, iatr, ratr);
  value = all[wanted];
}

void DISMOM(std::string_view name, int idis, int ndim, std::span<const double> param, std::span<int> iatr,
            std::span<double> ratr, std::span<double> value, int& ierr) {
  int compSeq = 0, st = 0;
  DISIQC(idis, compSeq, st);
  if (st != 0) {
    reportIllegalNumber("IllDistNum", idis, "DISMOM");
    ierr = 4;
    return;
  }
  const Moment mm = which(name);
  DISCKP(1, 0.0, idis, compSeq, param, ierr);
  if (ierr != 0) {
    if (mm != Moment::None) {
      DISMSG(std::string("CannotCal") + std::string(trimmed(name)), idis);
    }
    std::array<int, MDISPM> params{};
    int count = 0;
    DISPM(compSeq, count, params, st);
    for (int i = 0; i < count && i < static_cast<int>(param.size()); ++i) {
      DISMSG("1Param", params[static_cast<std::size_t>(i)], 0, param[static_cast<std::size_t>(i)]);
    }
    ierr = 1;
    return;
  }
  if (mm == Moment::None || value.empty()) {
    ierr = 3;
    return;
  }
  const char* type = mm == Moment::Mean   ? "MEAN"
                     : mm == Moment::Stdv ? "STDV"
                     : mm == Moment::Skew ? "SKEW"
                                          : "KURT";
  int extreme = 0;
  if (ndim == 1) {
    if (mm != Moment::Median) {
      int flag = 0;
      double v = 0.0;
      DISATR("GET", type, flag, v, iatr, ratr);
      if (flag != 0) {
        value[0] = v;
        ierr = 0;
        return;
      }
    }
    extreme = extremeAttribute(iatr, ratr);
  }
  ierr = 0;
  if (idis == DISDST.MultiNormal) {
    const std::size_t un = ndim > 0 && ndim <= 1 << 20 ? static_cast<std::size_t>(ndim) : 0;
    const std::size_t nf = un * (un + 1) / 2;
    if (un == 0 || param.size() < nf + un || value.size() < un) {
      ierr = 1;
      return;
    }
    MNOMOM(name, ndim, param.subspan(nf, un), value, ierr);
    return;
  }
  const bool oneDim = ndim == 1;
  if (oneDim && std::abs(extreme) >= 2) {
    ierr = 3;
  } else if (!dispatchMoment(name, idis, param, value[0], ierr)) {
    ierr = 3;
  }
  if (ierr == 3) {
    if (mm == Moment::Median) {
      if (oneDim) {
        DISVTZ(-idis, param, iatr, ratr, 0.0, value[0], ierr);
        if (ierr > 0)
          ierr = 2;
        else
          ierr = 0;
      }
      return;
    }
    DISGMO(name, idis, param, iatr, ratr, value[0], ierr);
    return;
  }
  if (ierr == 0 && !std::isfinite(value[0])) {
    ierr = 2;
  }
  if (ierr == 0 && oneDim && mm != Moment::Median) {
    int unused = 0;
    double v = value[0];
    DISATR("PUT", type, unused, v, iatr, ratr);
  }
}

void DISMOM(std::string_view name, int idis, std::span<const double> param, std::span<int> iatr,
            std::span<double> ratr, double& value, int& ierr) {
  DISMOM(name, idis, 1, param, iatr, ratr, std::span<double>(&value, 1), ierr);
}

}  // namespace kestra
