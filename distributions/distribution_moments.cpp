// Moments of the distributions (see the header).

#include "distributions/distribution_moments.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "base/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/distribution_registry.hpp"
#include "distributions/parameter_bounds.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/gamma_functions.hpp"
#include "numerics/incomplete_gamma.hpp"
#include "numerics/quadrature.hpp"

namespace kestra {

namespace {

const DisConstants& K() { return DISCONST; }

// The largest number of computation parameters the numerical moments hold.
constexpr std::size_t kMaxNumericalParameters = 1000;

enum class Moment { Mean, Stdv, Skew, Kurt, Median, None };

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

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
void fromRawMoments(Moment m, double loc, double s, double m1, double m2, double m3, double m4,
                    double& value, int& ierr) {
  const double var = m2 - m1 * m1;
  switch (m) {
    case Moment::Mean: value = loc + s * m1; break;
    case Moment::Stdv: value = s * std::sqrt(var); break;
    case Moment::Skew: value = (m3 - 3.0 * m1 * m2 + 2.0 * m1 * m1 * m1) / std::pow(var, 1.5); break;
    case Moment::Kurt:
      value = (m4 - 4.0 * m1 * m3 + 6.0 * m1 * m1 * m2 - 3.0 * m1 * m1 * m1 * m1) / (var * var);
      break;
    default: ierr = 3; return;
  }
  if (!std::isfinite(value)) ierr = 2;
}

int order(Moment m) { return m == Moment::Mean ? 1 : m == Moment::Stdv ? 2 : m == Moment::Skew ? 3 : 4; }

// Raw moments m_r = scale · B(1 + r/c, k - r/c) of the Burr/POD family.
bool ratioOfBeta(double k, double c, int r, double& mr) {
  if (!(k - r / c > 0.0)) return false;
  mr = std::exp(DLBETA(1.0 + r / c, k - r / c));
  return true;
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

// Gamma(x) for an argument inside the gamma function's range; false otherwise.
bool gammaInRange(double x, double& g) {
  if (!(x > K().DISGAMXMIN && x <= K().DISGAMXMAX) || (x <= 0.0 && x == std::floor(x))) {
    return false;
  }
  g = DGAMMA(x);
  return true;
}

}  // namespace

void BETMOM(std::string_view name, double r, double t, double low, double upp, double& value, int& ierr) {
  ierr = 0;
  if (!(r > 0.0 && t >= r && low < upp)) { ierr = 1; return; }
  const double w = upp - low;
  switch (which(name)) {
    case Moment::Mean: value = low + r * w / t; break;
    case Moment::Stdv: value = w * std::sqrt(r * (t - r) / (1.0 + t)) / t; break;
    case Moment::Skew:
      if (t == r) { ierr = 2; return; }
      value = 2.0 * (t - 2.0 * r) * std::sqrt(1.0 + t) / ((2.0 + t) * std::sqrt(r * (t - r)));
      break;
    case Moment::Kurt:
      if (t == r) { ierr = 2; return; }
      value = 3.0 * (1.0 + t) * (r * (6.0 * r - (6.0 + r) * t) + (r + 2.0) * t * t) /
              ((2.0 + t) * r * (3.0 + t) * (t - r));
      break;
    default: ierr = 3;
  }
}

void BINMOM(std::string_view name, int n, double p, double& value, int& ierr) {
  ierr = 0;
  if (!(n > 0 && p > 0.0 && p < 1.0)) { ierr = 1; return; }
  const double npq = n * p * (1.0 - p);
  switch (which(name)) {
    case Moment::Mean: value = n * p; break;
    case Moment::Stdv: value = std::sqrt(npq); break;
    case Moment::Skew: value = (1.0 - 2.0 * p) / std::sqrt(npq); break;
    case Moment::Kurt: value = 3.0 + (1.0 - 6.0 * p * (1.0 - p)) / npq; break;
    default: ierr = 3;
  }
}

void BURMOM(std::string_view name, double m, double c, double k, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(low < m && c > 0.0 && k > 0.0)) { ierr = 1; return; }
  const Moment mm = which(name);
  if (mm == Moment::Median) {
    value = low + (m - low) * std::pow(std::pow(2.0, 1.0 / k) - 1.0, 1.0 / c);
    return;
  }
  if (mm == Moment::None) { ierr = 3; return; }
  burrFamily(mm, low, m - low, k, c, k, value, ierr);
}

void CHIMOM(std::string_view name, double dof, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(dof > 0.0)) { ierr = 1; return; }
  switch (which(name)) {
    case Moment::Mean: value = dof + low; break;
    case Moment::Stdv: value = std::sqrt(2.0 * dof); break;
    case Moment::Skew: value = 2.0 * std::sqrt(2.0 / dof); break;
    case Moment::Kurt: value = 3.0 + 12.0 / dof; break;
    default: ierr = 3;
  }
}

void EXPMOM(std::string_view name, double rate, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(rate > 0.0)) { ierr = 1; return; }
  switch (which(name)) {
    case Moment::Mean: value = low + 1.0 / rate; break;
    case Moment::Stdv: value = 1.0 / rate; break;
    case Moment::Skew: value = 2.0; break;
    case Moment::Kurt: value = 9.0; break;
    case Moment::Median: value = low + std::log(2.0) / rate; break;
    default: ierr = 3;
  }
}

void GAMMOM(std::string_view name, double k, double lambda, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(k > 0.0 && lambda > 0.0)) { ierr = 1; return; }
  switch (which(name)) {
    case Moment::Mean: value = low + k / lambda; break;
    case Moment::Stdv: value = std::sqrt(k) / lambda; break;
    case Moment::Skew: value = 2.0 / std::sqrt(k); break;
    case Moment::Kurt: value = 3.0 + 6.0 / k; break;
    case Moment::Median:
      GAMVTZ(k, lambda, low, 0.0, value, ierr);
      if (ierr > 0) ierr = 2; else ierr = 0;
      break;
    default: ierr = 3;
  }
}

void GGAMOM(std::string_view name, double alpha, double b, double c, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(alpha > 0.0 && b != 0.0 && c > 0.0)) { ierr = 1; return; }
  const Moment mm = which(name);
  if (mm == Moment::Median || mm == Moment::None) { ierr = 3; return; }
  double g0 = 0.0;
  if (!(alpha < K().DISGAMXMAX) || !gammaInRange(alpha, g0)) { ierr = 2; return; }
  std::array<double, 5> raw{};
  for (int r = 1; r <= order(mm); ++r) {
    double gr = 0.0;
    if (!gammaInRange(alpha + r / b, gr)) { ierr = 2; return; }
    raw[static_cast<std::size_t>(r)] = gr / g0;
  }
  fromRawMoments(mm, low, c, raw[1], raw[2], raw[3], raw[4], value, ierr);
}

void GUMMOM(std::string_view name, double alpha, double b, double& value, int& ierr) {
  ierr = 0;
  if (!(alpha > 0.0)) { ierr = 1; return; }
  switch (which(name)) {
    case Moment::Mean: value = b + K().DISEULER / alpha; break;
    case Moment::Stdv: value = K().DISPISQ6 / alpha; break;
    case Moment::Skew: value = 1.139547; break;
    case Moment::Kurt: value = 5.4; break;
    case Moment::Median: value = b + 0.36651292058166435 / alpha; break;
    default: ierr = 3;
  }
}

void HERMOM(std::string_view name, double mean, double sd, double skew, double kurt, double& value, int& ierr) {
  ierr = 0;
  (void)skew;
  const bool normal = std::fabs(kurt - 3.0) < 1e-6;
  switch (which(name)) {
    case Moment::Mean: value = mean; break;
    case Moment::Stdv:
      if (!(sd > 0.0)) { ierr = 1; return; }
      if (kurt > 2.999999) value = sd; else ierr = 3;
      break;
    case Moment::Skew:
      if (normal) value = 0.0; else ierr = 3;
      break;
    case Moment::Kurt:
      if (kurt < 0.0) { ierr = 1; return; }
      if (normal) value = 3.0; else ierr = 3;
      break;
    default: ierr = 3;
  }
}

void IGAMOM(std::string_view name, double ksi, double lambda, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(ksi > 0.0 && lambda > 0.0)) { ierr = 1; return; }
  switch (which(name)) {
    case Moment::Mean: value = ksi + low; break;
    case Moment::Stdv: value = std::sqrt(ksi * ksi * ksi / lambda); break;
    case Moment::Skew: value = 3.0 * std::sqrt(ksi / lambda); break;
    case Moment::Kurt: value = 3.0 + 15.0 * ksi / lambda; break;
    default: ierr = 3;
  }
}

void LGNMOM(std::string_view name, double sigma, double mu, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0)) { ierr = 1; return; }
  const double s2 = sigma * sigma;
  const double lnBig = K().DISLNBIG;
  switch (which(name)) {
    case Moment::Mean:
      if (!(mu + s2 / 2.0 < lnBig)) { ierr = 2; return; }
      value = std::exp(mu + s2 / 2.0) + low;
      break;
    case Moment::Stdv:
      if (!(mu + s2 / 2.0 < lnBig && s2 < lnBig)) { ierr = 2; return; }
      value = std::exp(mu + s2 / 2.0) * std::sqrt(std::expm1(s2));
      break;
    case Moment::Skew: {
      if (!(s2 < lnBig)) { ierr = 2; return; }
      const double w = std::exp(s2);
      value = (2.0 + w) * std::sqrt(std::expm1(s2));
      break;
    }
    case Moment::Kurt: {
      if (!(4.0 * s2 < lnBig)) { ierr = 2; return; }
      const double w = std::exp(s2);
      value = w * w * w * w + 2.0 * w * w * w + 3.0 * w * w - 3.0;
      break;
    }
    case Moment::Median: value = std::exp(mu) + low; break;
    default: ierr = 3;
  }
}

void LHIMOM(std::string_view name, double ncycles, double delta, double& value, int& ierr) {
  ierr = 0;
  if (!(ncycles > 0.0 && delta > 0.0)) { ierr = 1; return; }
  const Moment mm = which(name);
  if (mm != Moment::Mean && mm != Moment::Stdv) { ierr = 3; return; }
  if (!(ncycles > 1.0)) { ierr = 2; return; }
  const double l = std::log(ncycles);
  const double mean = delta * (std::sqrt(l) + K().DISEULER / (2.0 * std::sqrt(l)));
  value = mm == Moment::Mean ? mean : mean * K().DISPISQ6 / (K().DISEULER + 2.0 * l);
}

void MAXMOM(std::string_view name, double theta, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(theta > 0.0)) { ierr = 1; return; }
  const double pi = K().DISPI;
  switch (which(name)) {
    case Moment::Mean: value = low + 2.0 * theta / K().DISSQPI; break;
    case Moment::Stdv: value = theta * std::sqrt((3.0 * pi - 8.0) / (2.0 * pi)); break;
    case Moment::Skew: value = 2.0 * std::sqrt(2.0) * (16.0 - 5.0 * pi) / std::pow(3.0 * pi - 8.0, 1.5); break;
    case Moment::Kurt: value = ((15.0 * pi + 16.0) * pi - 192.0) / ((3.0 * pi - 8.0) * (3.0 * pi - 8.0)); break;
    default: ierr = 3;
  }
}

void MNOMOM(std::string_view name, int ndim, std::span<const double> means, std::span<double> value, int& ierr) {
  ierr = 0;
  const Moment mm = which(name);
  if (mm != Moment::Mean && mm != Moment::Median) { ierr = 3; return; }
  for (int i = 0; i < ndim && static_cast<std::size_t>(i) < value.size() && static_cast<std::size_t>(i) < means.size(); ++i) {
    value[static_cast<std::size_t>(i)] = means[static_cast<std::size_t>(i)];
  }
}

void NORMOM(std::string_view name, double mean, double sd, double& value, int& ierr) {
  ierr = 0;
  const Moment mm = which(name);
  if (mm == Moment::Mean || mm == Moment::Median) { value = mean; return; }
  if (!(sd > 0.0)) { ierr = 1; return; }
  switch (mm) {
    case Moment::Stdv: value = sd; break;
    case Moment::Skew: value = 0.0; break;
    case Moment::Kurt: value = 3.0; break;
    default: ierr = 3;
  }
}

void ONSMOM(std::string_view name, double sigma, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0)) { ierr = 1; return; }
  const double pi = K().DISPI;
  switch (which(name)) {
    case Moment::Mean: value = low + 2.0 * sigma * K().DISRSQ2PI; break;
    case Moment::Stdv: value = sigma * std::sqrt(1.0 - 2.0 / pi); break;
    case Moment::Skew: value = (4.0 - pi) * std::sqrt(2.0) / std::pow(pi - 2.0, 1.5); break;
    case Moment::Kurt: value = ((3.0 * pi - 4.0) * pi - 12.0) / ((pi - 2.0) * (pi - 2.0)); break;
    default: ierr = 3;
  }
}

void OVAMOM(std::string_view name, double mean, double scale, double& value, int& ierr) {
  ierr = 0;
  const Moment mm = which(name);
  if (mm == Moment::Mean || mm == Moment::Median) { value = mean; return; }
  if (!(scale > 0.0)) { ierr = 1; return; }
  switch (mm) {
    case Moment::Stdv: value = scale / 2.0; break;
    case Moment::Skew: value = 0.0; break;
    case Moment::Kurt: value = 2.0; break;
    default: ierr = 3;
  }
}

void PARMOM(std::string_view name, double sigma, double ksip, double low, double& value, int& ierr) {
  ierr = 0;
  const double k = ksip;
  if (!(sigma >= 0.0 && k != 0.0)) { ierr = 1; return; }
  switch (which(name)) {
    case Moment::Mean:
      if (k >= 1.0) { ierr = 2; return; }
      value = low + sigma / (1.0 - k);
      break;
    case Moment::Stdv:
      if (k >= 0.5) { ierr = 2; return; }
      value = sigma / ((1.0 - k) * std::sqrt(1.0 - 2.0 * k));
      break;
    case Moment::Skew:
      if (k >= 1.0 / 3.0) { ierr = 2; return; }
      value = 2.0 * (1.0 + k) * std::sqrt(1.0 - 2.0 * k) / (1.0 - 3.0 * k);
      break;
    case Moment::Kurt:
      if (k >= 0.25) { ierr = 2; return; }
      value = 3.0 * (1.0 - 2.0 * k) * (3.0 + k + 2.0 * k * k) / ((1.0 - 3.0 * k) * (1.0 - 4.0 * k));
      break;
    case Moment::Median: value = low + (sigma / k) * (std::pow(0.5, -k) - 1.0); break;
    default: ierr = 3;
  }
}

void PODMOM(std::string_view name, double median, double beta, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(low < median && beta > 0.0)) { ierr = 1; return; }
  const Moment mm = which(name);
  if (mm == Moment::Median) { value = median; return; }
  if (mm == Moment::None) { ierr = 3; return; }
  burrFamily(mm, low, median - low, 1.0, beta, 1.0, value, ierr);
}

void POIMOM(std::string_view name, double mean, double& value, int& ierr) {
  ierr = 0;
  if (!(mean > 0.0)) { ierr = 1; return; }
  switch (which(name)) {
    case Moment::Mean: value = mean; break;
    case Moment::Stdv: value = std::sqrt(mean); break;
    case Moment::Skew: value = 1.0 / std::sqrt(mean); break;
    case Moment::Kurt: value = 3.0 + 1.0 / mean; break;
    default: ierr = 3;
  }
}

void RAYMOM(std::string_view name, double theta, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(theta > 0.0)) { ierr = 1; return; }
  const double pi = K().DISPI;
  switch (which(name)) {
    case Moment::Mean: value = low + K().DISSQPIH * theta; break;
    case Moment::Stdv: value = theta * std::sqrt(2.0 - pi / 2.0); break;
    case Moment::Skew: value = (2.0 * pi - 6.0) * std::sqrt(pi) / std::pow(4.0 - pi, 1.5); break;
    case Moment::Kurt: value = (32.0 - 3.0 * pi * pi) / ((4.0 - pi) * (4.0 - pi)); break;
    case Moment::Median: value = low + theta * std::sqrt(2.0) * 0.8325546111576977; break;
    default: ierr = 3;
  }
}

void STUMOM(std::string_view name, double dof, double mean, double& value, int& ierr) {
  ierr = 0;
  switch (which(name)) {
    case Moment::Mean:
      if (dof > 1.0) value = mean; else ierr = 2;
      break;
    case Moment::Stdv:
      if (dof > 2.0) value = 1.0 / std::sqrt(1.0 - 2.0 / dof); else ierr = 2;
      break;
    case Moment::Skew: value = 0.0; break;
    case Moment::Kurt:
      if (dof > 4.0) value = 3.0 * (1.0 - 2.0 / dof) / (1.0 - 4.0 / dof); else ierr = 2;
      break;
    case Moment::Median: value = mean; break;
    default: ierr = 3;
  }
}

void TRIMOM(std::string_view name, double low, double mode, double upp, double& value, int& ierr) {
  ierr = 0;
  const double a = low, c = mode, b = upp;
  if (!(a < b && a <= c && c <= b)) { ierr = 1; return; }
  const double mu = (a + b + c) / 3.0;
  const double g = a * a + b * b + c * c - a * b - a * c - b * c;
  switch (which(name)) {
    case Moment::Mean: value = mu; break;
    case Moment::Stdv: value = std::sqrt(g / 18.0); break;
    case Moment::Skew:
      value = std::sqrt(2.0) * 0.2 * (a + b - 2.0 * c) * (2.0 * a * a + 2.0 * b * b - 5.0 * a * b + c * (a + b - c)) /
              std::pow(g, 1.5);
      break;
    case Moment::Kurt: {
      const double P = c > a ? (std::pow(c - mu, 5) * ((c - mu) / 6.0 + (mu - a) / 5.0) + std::pow(mu - a, 6) / 30.0) / (c - a) : 0.0;
      const double Q = b > c ? (std::pow(b - mu, 6) / 30.0 + std::pow(c - mu, 5) * ((c - mu) / 6.0 - (b - mu) / 5.0)) / (b - c) : 0.0;
      value = 2.0 * (P + Q) / ((b - a) * (g / 18.0) * (g / 18.0));
      break;
    }
    case Moment::Median: {
      double d = 0.0, F = 0.0;
      TRIDDI(2, a, c, b, c, d, F, ierr);
      if (ierr != 0) return;
      value = F >= 0.5 ? a + std::sqrt((c - a) * (b - a) / 2.0) : b - std::sqrt((b - c) * (b - a) / 2.0);
      break;
    }
    default: ierr = 3;
  }
}

void TNOMOM(std::string_view name, double mu, double sigma, double low, double upp, double& value, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0 && low < upp)) { ierr = 1; return; }
  const Moment mm = which(name);
  if (mm == Moment::Median || mm == Moment::None) { ierr = 3; return; }
  const double alpha = (low - mu) / sigma, beta = (upp - mu) / sigma;
  double d = 0.0, PA = 0.0, PB = 0.0;
  int st = 0;
  DISSND(2, alpha, d, PA, st);
  DISSND(2, beta, d, PB, st);
  const double Z = PB - PA;
  if (Z == 0.0) { ierr = 1; return; }
  const double t = 0.5 / (Z * K().DISSQPI);
  const double g = alpha * alpha / 2.0, h = beta * beta / 2.0;
  const double diff = g > h ? std::exp(-h) * (std::exp(h - g) - 1.0) : std::exp(-g) * (1.0 - std::exp(-(h - g)));
  const double m1 = t * diff;
  const double sa = mu > low ? -1.0 : 1.0, sb = mu > upp ? -1.0 : 1.0;
  const double m2 = t * (sb * DGAMI(1.5, h) - sa * DGAMI(1.5, g));
  const double m3 = t * (DGAMI(2.0, h) - DGAMI(2.0, g));
  const double m4 = t * (sb * DGAMI(2.5, h) - sa * DGAMI(2.5, g));
  fromRawMoments(mm, mu, std::sqrt(2.0) * sigma, m1, m2, m3, m4, value, ierr);
}

void UNIMOM(std::string_view name, double low, double upp, double& value, int& ierr) {
  ierr = 0;
  if (!(low < upp)) { ierr = 1; return; }
  switch (which(name)) {
    case Moment::Mean: case Moment::Median: value = (low + upp) / 2.0; break;
    case Moment::Stdv: value = (upp - low) / 3.4641016151377544; break;
    case Moment::Skew: value = 0.0; break;
    case Moment::Kurt: value = 1.8; break;
    default: ierr = 3;
  }
}

void WBLMOM(std::string_view name, double delta, double beta, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(delta > 0.0 && beta > 0.0)) { ierr = 1; return; }
  if (which(name) == Moment::Median) {
    value = low + std::exp((-0.36651292058166435 - std::log(delta)) / beta);
    return;
  }
  GGAMOM(name, 1.0, beta, std::exp(-std::log(delta) / beta), low, value, ierr);
}

namespace {

// The per-distribution routine; false when the distribution has none.
bool dispatchMoment(std::string_view name, int id, std::span<const double> p, double& value, int& ierr) {
  const DisDistributionNumbers& d = DISDST;
  auto at = [&](std::size_t i) { return i < p.size() ? p[i] : 0.0; };
  if (id == d.Beta) BETMOM(name, at(0), at(1), at(2), at(3), value, ierr);
  else if (id == d.Binomial) BINMOM(name, static_cast<int>(std::lround(at(0))), at(1), value, ierr);
  else if (id == d.Burr) BURMOM(name, at(0), at(1), at(2), at(3), value, ierr);
  else if (id == d.ChiSquare) CHIMOM(name, at(0), at(1), value, ierr);
  else if (id == d.Exponential) EXPMOM(name, at(0), at(1), value, ierr);
  else if (id == d.Gamma) GAMMOM(name, at(0), at(1), at(2), value, ierr);
  else if (id == d.GenGamma) GGAMOM(name, at(0), at(1), at(2), at(3), value, ierr);
  else if (id == d.Gumbel) GUMMOM(name, at(0), at(1), value, ierr);
  else if (id == d.HermitTrans || id == d.HermitSecon) HERMOM(name, at(0), at(1), at(2), at(3), value, ierr);
  else if (id == d.InvGauss) IGAMOM(name, at(0), at(1), at(2), value, ierr);
  else if (id == d.Lognormal) LGNMOM(name, at(0), at(1), at(2), value, ierr);
  else if (id == d.LongHiggins) LHIMOM(name, at(0), at(1), value, ierr);
  else if (id == d.Maxwell) MAXMOM(name, at(0), at(1), value, ierr);
  else if (id == d.Normal) NORMOM(name, at(0), at(1), value, ierr);
  else if (id == d.OnesiNormal) ONSMOM(name, at(0), at(1), value, ierr);
  else if (id == d.Oval) OVAMOM(name, at(0), at(1), value, ierr);
  else if (id == d.GenPareto) PARMOM(name, at(0), at(1), at(2), value, ierr);
  else if (id == d.PODDistrib) PODMOM(name, at(0), at(1), at(2), value, ierr);
  else if (id == d.Poisson) POIMOM(name, at(0), value, ierr);
  else if (id == d.Rayleigh) RAYMOM(name, at(0), at(1), value, ierr);
  else if (id == d.StudentT) STUMOM(name, at(0), at(1), value, ierr);
  else if (id == d.Triangle) TRIMOM(name, at(0), at(1), at(2), value, ierr);
  else if (id == d.TruncNormal) TNOMOM(name, at(0), at(1), at(2), at(3), value, ierr);
  else if (id == d.Uniform) UNIMOM(name, at(0), at(1), value, ierr);
  else if (id == d.Weibull) WBLMOM(name, at(0), at(1), at(2), value, ierr);
  else return false;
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
  // The integrand works on copies of the distribution; a failed density counts as 0.
  const std::vector<double> cp(param.begin(), param.end());
  std::vector<int> ia(iatr.begin(), iatr.begin() + std::min<std::ptrdiff_t>(40, std::ssize(iatr)));
  std::vector<double> ra(ratr.begin(), ratr.begin() + std::min<std::ptrdiff_t>(40, std::ssize(ratr)));
  double A = 0.0, B = 0.0;
  bool haveLimits = false;
  auto limits = [&]() {
    if (haveLimits) return true;
    int e1 = 0, e2 = 0;
    DISVTZ(-idis, cp, ia, ra, -6.0, A, e1);
    DISVTZ(-idis, cp, ia, ra, 6.0, B, e2);
    haveLimits = e1 <= 0 && e2 <= 0;
    return haveLimits;
  };
  auto integrate = [&](int k, double c, double& result) {
    auto f = [&](double x) {
      double dens = 0.0, prob = 0.0;
      int e = 0;
      const double xs[1] = {x};
      DISDDI(idis, -1, cp, ia, ra, xs, dens, prob, e);
      if (e != 0) dens = 0.0;
      return k == 1 ? x * dens : std::pow(x - c, k) * dens;
    };
    double err = 0.0;
    int code = 0;
    result = SVQADROM(f, A, B, 0.0, 1e-8, err, code);
    return code <= 128;
  };
  auto cached = [&](const char* type, double& v) {
    int flag = 0;
    DISATR("GET", type, flag, v, iatr, ratr);
    return flag != 0;
  };
  auto store = [&](const char* type, double v) {
    int unused = 0;
    double vv = v;
    DISATR("PUT", type, unused, vv, iatr, ratr);
  };
  double mean = 0.0;
  if (!cached("MEAN", mean)) {
    if (!limits() || !integrate(1, 0.0, mean)) { ierr = 2; return; }
    store("MEAN", mean);
  }
  if (mm == Moment::Mean) { value = mean; return; }
  double sd = 0.0;
  if (!cached("STDV", sd)) {
    double var = 0.0;
    if (!limits() || !integrate(2, mean, var) || !(var > 0.0)) { ierr = 2; return; }
    sd = std::sqrt(var);
    store("STDV", sd);
  }
  if (mm == Moment::Stdv) { value = sd; return; }
  if (mm != Moment::Skew && mm != Moment::Kurt) { ierr = 3; return; }
  const char* type = mm == Moment::Skew ? "SKEW" : "KURT";
  if (cached(type, value)) return;
  double central = 0.0;
  if (!limits() || !integrate(order(mm), mean, central)) { ierr = 2; return; }
  if (mm == Moment::Kurt && !(central > 0.0)) { ierr = 2; return; }
  value = central / std::pow(sd, order(mm));
  store(type, value);
}

void DISMOM(std::string_view name, int idis, int ndim, std::span<const double> param,
            std::span<int> iatr, std::span<double> ratr, std::span<double> value, int& ierr) {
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
  const char* type = mm == Moment::Mean ? "MEAN" : mm == Moment::Stdv ? "STDV" : mm == Moment::Skew ? "SKEW" : "KURT";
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
    double unused = 0.0;
    DISATR("GET", "EXTREME", extreme, unused, iatr, ratr);
  }
  ierr = 0;
  if (idis == DISDST.MultiNormal) {
    const std::size_t nf = static_cast<std::size_t>(ndim) * static_cast<std::size_t>(ndim + 1) / 2;
    MNOMOM(name, ndim, nf <= param.size() ? param.subspan(nf) : std::span<const double>(), value, ierr);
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
        if (ierr > 0) ierr = 2; else ierr = 0;
      }
      return;
    }
    DISGMO(name, idis, param, iatr, ratr, value[0], ierr);
    return;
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
