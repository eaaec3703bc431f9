// The correlation transformation: Hermite expansions of the value
// transformations by Gauss–Hermite quadrature, and the series that maps a
// normalized correlation to a basic one, with its inversion.
#include "distributions/correlation_transform.hpp"

#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/linear_algebra/eigen_symmetric.hpp"

namespace kestra {

namespace {

constexpr int kN = DIS_HERMITE_POINTS;
constexpr int kSeriesTerms = 10;  // DISCOR asks for 10 and uses a_1 .. a_9
constexpr int kMaxSteps = 40;
constexpr double kDelta = 1e-4;
constexpr double kClip = 0.9999999999;

struct HermiteRule {
  std::array<double, kN> node{};    // descending
  std::array<double, kN> weight{};  // for exp(-v²/2), summing to sqrt(2 pi)
  std::array<double, kN> prob{};    // weight / sqrt(2 pi): expectations under phi
};

// Orthonormal Hermite polynomials for the standard normal density:
// p_0 = 1, p_1 = v, p_(j+1) = (v p_j - sqrt(j) p_(j-1)) / sqrt(j+1).
// Returns p_n(v), its derivative and the sum of p_0² .. p_(n-1)².
void orthonormal(double v, double& pn, double& dpn, double& sumsq) {
  double p0 = 1.0, p1 = v, d0 = 0.0, d1 = 1.0;
  sumsq = 1.0;
  for (int j = 1; j < kN; ++j) {
    sumsq += p1 * p1;
    const double a = std::sqrt(static_cast<double>(j + 1));
    const double b = std::sqrt(static_cast<double>(j));
    const double p2 = (v * p1 - b * p0) / a;
    const double d2 = (p1 + v * d1 - b * d0) / a;
    p0 = p1;
    p1 = p2;
    d0 = d1;
    d1 = d2;
  }
  pn = p1;
  dpn = d1;
}

// The nodes are the eigenvalues of the Jacobi matrix of the recurrence
// (zero diagonal, off-diagonal sqrt(j)), polished by Newton steps on p_20; a
// node's probability weight is 1 / sum of p_j² there (the Christoffel
// function), which keeps full relative accuracy for the tiny outer weights.
HermiteRule makeRule() {
  HermiteRule rule;
  std::array<double, kN> d{}, e2{};
  for (int i = 1; i < kN; ++i) e2[static_cast<std::size_t>(i)] = static_cast<double>(i);
  int ierr = 0;
  SVTQLRAT(kN, d, e2, ierr);
  const double sqrt2pi = std::sqrt(2.0 * std::acos(-1.0));
  for (int i = 0; i < kN; ++i) {
    double v = d[static_cast<std::size_t>(kN - 1 - i)];
    double pn = 0.0, dpn = 1.0, sumsq = 1.0;
    for (int it = 0; it < 3; ++it) {
      orthonormal(v, pn, dpn, sumsq);
      v -= pn / dpn;
    }
    orthonormal(v, pn, dpn, sumsq);
    rule.node[static_cast<std::size_t>(i)] = v;
    rule.prob[static_cast<std::size_t>(i)] = 1.0 / sumsq;
    rule.weight[static_cast<std::size_t>(i)] = sqrt2pi / sumsq;
  }
  return rule;
}

const HermiteRule& rule() {
  static const HermiteRule r = makeRule();
  return r;
}

double series(const std::array<double, kSeriesTerms>& b, double r) {
  double sum = 0.0, power = 1.0;
  for (int k = 1; k < kSeriesTerms; ++k) {
    power *= r;
    sum += b[static_cast<std::size_t>(k)] * power;
  }
  return sum;
}

}  // namespace

std::span<const double> hermiteNodes() { return rule().node; }
std::span<const double> hermiteWeights() { return rule().weight; }

void DISHEX(int idist, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr, int& nterm,
            std::span<double> coef, int& ierr) {
  ierr = 0;
  if (nterm > kN) nterm = kN;
  const std::size_t count = nterm > 0 ? static_cast<std::size_t>(nterm) : 0;
  const std::size_t room = std::min(count, coef.size());
  for (std::size_t k = 0; k < room; ++k) coef[k] = 0.0;
  const HermiteRule& hr = rule();
  std::array<double, kN + 1> he{};
  for (std::size_t j = 0; j < static_cast<std::size_t>(kN); ++j) {
    const double v = hr.node[j];
    double z = 0.0;
    int st = 0;
    DISVTZ(idist, cpar, iatr, ratr, v, z, st);
    if (st >= 1) {
      ierr = st;
      return;
    }
    he[0] = 1.0;
    if (count >= 1) he[1] = v;
    for (std::size_t k = 1; k < count; ++k) he[k + 1] = v * he[k] - static_cast<double>(k) * he[k - 1];
    const double f = hr.prob[j] * z;
    for (std::size_t k = 1; k < count && k - 1 < room; ++k) coef[k - 1] += he[k] * f;
  }
}

void DISCOR(std::string_view option, int idist1, std::span<const double> cpar1, std::span<int> iatr1,
            std::span<double> ratr1, int idist2, std::span<const double> cpar2, std::span<int> iatr2,
            std::span<double> ratr2, double& basic, double& normalized, int& ierr) {
  ierr = 0;
  const std::string_view opt = trimBlanks(option);
  const bool vtoz = opt == "VTOZ";
  if (!vtoz && opt != "ZTOV") {
    MSGPUT("DISCOR: Illegal option: $$$$$$$$");
    MSGFLDTXT(opt);
    MSGUSE(5);
    ierr = 3;
    return;
  }
  if (!std::isfinite(basic) && !vtoz) {
    MSGPUT("DISCOR: the basic correlation is not a number");
    MSGUSE(1);
    ierr = 5;
    return;
  }
  if (vtoz && !(std::fabs(normalized) <= 1.0)) {
    ierr = 5;
    return;
  }
  std::array<double, kSeriesTerms> a1{}, a2{};
  int nterm = kSeriesTerms;
  DISHEX(idist1, cpar1, iatr1, ratr1, nterm, a1, ierr);
  if (ierr != 0) return;
  nterm = kSeriesTerms;
  DISHEX(idist2, cpar2, iatr2, ratr2, nterm, a2, ierr);
  if (ierr != 0) return;
  // The moments take no silent sign: a negative number, which made the
  // expansions silent, is the distribution of its magnitude.
  auto magnitude = [](int id) { return id == INT_MIN ? 0 : std::abs(id); };
  double sd1 = 0.0, sd2 = 0.0;
  DISMOM("STDV", magnitude(idist1), cpar1, iatr1, ratr1, sd1, ierr);
  if (ierr != 0) return;
  DISMOM("STDV", magnitude(idist2), cpar2, iatr2, ratr2, sd2, ierr);
  if (ierr != 0) return;
  // A variable without spread has no correlation to convert.
  if (!(sd1 > 0.0) || !(sd2 > 0.0)) {
    ierr = 2;
    return;
  }
  // b_k = a1_k a2_k / (sd1 sd2 k!); a1[k-1] holds a_k.
  std::array<double, kSeriesTerms> b{};
  double factorial = 1.0;
  for (int k = 1; k < kSeriesTerms; ++k) {
    factorial *= k;
    const auto i = static_cast<std::size_t>(k - 1);
    b[static_cast<std::size_t>(k)] = a1[i] * a2[i] / (sd1 * sd2 * factorial);
  }
  if (vtoz) {
    basic = series(b, normalized);
    return;
  }
  const double target = basic;
  double r = target;
  for (int step = 0; step < kMaxSteps; ++step) {
    const double s0 = series(b, r);
    const double s1 = series(b, r + kDelta);
    const double rNew = r + kDelta * (target - s0) / ((target - s0) - (target - s1));
    if (std::fabs(rNew - r) < 1e-6) {
      if (std::fabs(rNew) - 1.0 > 1e-5) ierr = 5;
      normalized = std::fmin(kClip, std::fmax(-kClip, rNew));
      return;
    }
    r = rNew;
  }
  MSGPUT("Cannot calculate normalized correlation from: $$G$$$$$$$$");
  MSGFLDDBL(target);
  MSGUSE(1);
  ierr = 2;
}

}  // namespace kestra
