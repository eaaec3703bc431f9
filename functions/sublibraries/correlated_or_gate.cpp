// The one-factor integral of the correlated OR gate. With u the common
// factor, the N events are all safe with probability
// integral phi(u) PHI(z(u))^N du, z(u) = (B - sqrt(rho) u)/sqrt(1 - rho).
// The failure integrand phi(u)(1 - PHI(z)^N) is integrated where it is
// neither negligible nor equal to phi(u) and the upper tail is added in
// closed form; every step works in logarithms so that large indices and
// large N neither underflow nor lose the small failure probabilities.
#include "functions/sublibraries/correlated_or_gate.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "distributions/standard_normal.hpp"
#include "numerics/math_constants.hpp"
#include "numerics/root_finding.hpp"
#include "numerics/special_functions/gamma_functions.hpp"

namespace kestra {
namespace {

constexpr double kTol = 1e-10;
constexpr int kLevels = 12;
constexpr int kBracketTrials = 100;
constexpr int kUpperSteps = 999;
constexpr double kEps = 2.220446049250313e-16;     // 2^-52
constexpr double kTiny = 2.2250738585072014e-308;  // 2^-1022

double zOf(double u, const PLCREC& r) { return (r.b - std::sqrt(r.rho) * u) / std::sqrt(1 - r.rho); }

// The Romberg tables, rebuilt by every call.
struct PLROMBTABLES {
  std::array<double, kLevels> t{};
  std::array<double, kLevels> mid{};
};
PLROMBTABLES g_romb;

}  // namespace

double PLCMOD(double u, const PLCREC& r) {
  return u + r.n * std::sqrt(r.rho) / std::sqrt(1 - r.rho) * DISMLR(zOf(u, r));
}

double PLCINT(double u, const PLCREC& r) {
  const double t = r.n * DISVLP(zOf(u, r));
  const long mode = std::lround(r.mode);
  switch (mode) {
    case -1:
      return -u * u / 2 - math::kLn2Pi / 2 + t;
    case 1:
      return std::exp(-u * u / 2 - math::kLn2Pi / 2 + t - r.l0);
    case 11:
      // 1 - PHI(z)^N = -t E1(t), accurate where PHI(z)^N is close to 1.
      return std::exp(-u * u / 2 + std::log(-t * SVEXPM1X(t)) - math::kLn2Pi / 2);
    default:
      return r.mode <= 0 ? t : std::exp(t);
  }
}

double PLZERO(double a, double b, const PlcFunction& f, double tol, const PLCREC& rec) {
  // The numerical library's zero finder is this zeroin form, with the same stop.
  return SVROOTBR(
      a, b, [&](double u) { return f(u, rec); }, tol);
}

double PLROMB(double a, double b, double tol, int levels, double& err, const PlcFunction& f,
              const PLCREC& rec) {
  auto& T = g_romb.t;
  auto& Mid = g_romb.mid;
  const int maxLevels = std::clamp(levels, 2, kLevels);
  double h = b - a;
  T[0] = h * (f(a, rec) + f(b, rec)) / 2;
  int best = 0;
  err = 1;
  for (int k = 0;; ++k) {
    const long panels = 1L << k;
    double mk = 0;
    for (long i = 0; i < panels; ++i) mk += f(a + (static_cast<double>(i) + 0.5) * h, rec);
    mk *= h;
    double four = 4;
    for (int j = 0; j < k; ++j) {
      const double x = mk + (mk - Mid[static_cast<std::size_t>(j)]) / (four - 1);
      Mid[static_cast<std::size_t>(j)] = mk;
      mk = x;
      four *= 4;
    }
    Mid[static_cast<std::size_t>(k)] = mk;
    const double told = T[static_cast<std::size_t>(k)];
    double smallest = 1;
    best = 0;
    for (int j = 0; j <= k; ++j) {
      const auto J = static_cast<std::size_t>(j);
      const double tj = T[J];
      T[J] = (tj + Mid[J]) / 2;
      if (std::fabs(T[J]) >= 1e-30) {
        const double e = std::fabs((tj - Mid[J]) / 2) / std::fabs(T[J]);
        if (e <= smallest) {
          smallest = e;
          best = j;
        }
      }
    }
    err = smallest;
    const auto K = static_cast<std::size_t>(k);
    T[K + 1] = T[K] + (T[K] - told) / (std::pow(4.0, k + 1) - 1);
    if (best == k) best = k + 1;
    if (err <= tol || k + 1 >= maxLevels - 1 || k + 1 == 11) break;
    h /= 2;
  }
  return T[static_cast<std::size_t>(best)];
}

void PLCORO(double N, double B, double rho, double& F) {
  if (rho == 1) {
    F = B;
    return;
  }
  if (rho == 0) {
    F = DISLPV(N * DISVLP(B));
    return;
  }
  PLCREC rec{N, B, rho, 0, 0};
  // The bracket of the peak: g rises through 0 between lo and hi.
  double hi = 0;
  double lo = -2;
  bool found = false;
  for (int i = 1; i <= kBracketTrials; ++i) {
    lo = -std::ldexp(1.0, i);
    if (PLCMOD(lo, rec) < 0) {
      found = true;
      break;
    }
    hi = lo;
  }
  // Without a bracket the peak is taken at the last trial, which only moves
  // the scale L0 of the upper-limit search.
  const double peak = found ? PLZERO(lo, hi, PLCMOD, kTol, rec) : lo;
  const double sr = std::sqrt(rho);
  const double sq = std::sqrt(1 - rho);
  rec.mode = -1;
  // Below ua the failure integrand is at most eps PHI(-B) phi(u), and PHI(-B)
  // is at most the failure probability of the gate: what is left out stays
  // below eps relative to the result even when that result is itself of the
  // order of eps (an absolute bound of eps would lose digits there).
  const double ua = (B + DISLPV(std::log(kEps) + DISVLP(-B) - std::log(N)) * sq) / sr;
  const double t0 = DISLPV(std::min(((B * B + math::kLn2Pi) / 2 + std::log(kTiny)) / N, 0.0));
  const double ub = (B - t0 * sq) / sr;
  rec.l0 = PLCINT(std::max(ua, peak), rec);
  rec.mode = 1;
  double U = ub;
  if (PLCINT(ub, rec) == 0) {
    double u = ub;
    for (int step = 1; step <= kUpperSteps; ++step) {
      const double next = u - step;
      if (PLCINT(next, rec) != 0) break;
      u = next;
    }
    U = u;
  }
  rec.mode = 11;
  rec.l0 = 0;
  double err = 0;
  const double I = PLROMB(ua, U, kTol, kLevels, err, PLCINT, rec);
  double sign = 0;
  const double L = DISLSE(std::log(I), DISVLP(-U), 1, 1, sign);
  F = -DISLPV(L);
}

}  // namespace kestra
