// Multinormal probabilities of intersections of linear events by numerical integration of the
// density, P(Y_1 <= c_1, ..., Y_n <= c_n), as natural logarithms with relative accuracy down to the
// smallest probabilities.
#include "analysis/system/first_order/multinormal_integration.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

#include "work_areas/interrupt_poll.hpp"
#include "work_areas/numeric_limits.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "distributions/standard_normal.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {

namespace {
namespace mvnintegral {

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
// Correlations this close to +-1 are the same (or the opposite) event.
constexpr double kParallel = 1.0 - 1e-15;

// ln PHI(x), to rounding over the whole range of doubles.
double lnPhi(double x) { return DISVLP(x); }

double lnDensity(double x) { return -0.5 * x * x - math::kLnSqrt2Pi; }

// x with ln PHI(x) = LNP, the probability given by its logarithm so that
// tails far below the doubles' range keep their precision; the certain and
// the impossible event give the infinite bounds.
double inverseOfLog(double lnp) {
  if (lnp >= 0.0) return std::numeric_limits<double>::infinity();
  if (lnp == kMinusInfinity) return kMinusInfinity;
  return DISLPV(lnp);
}

// The Gauss-Kronrod 7/15 rule: the Kronrod abscissae (the odd ones the
// Gauss points) and both sets of weights.
constexpr std::array<double, 8> kXgk = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
constexpr std::array<double, 8> kWgk = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
    0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
    0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
constexpr std::array<double, 4> kWg = {
    0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};

// The node of place J (0 .. 14) of the rule over a piece of the given centre
// and half-width, and its Kronrod weight.
double kronrodNode(std::size_t j, double centre, double half) {
  if (j == 7) return centre;
  return j < 7 ? centre - half * kXgk[j] : centre + half * kXgk[14 - j];
}
double kronrodWeight(std::size_t j) { return kWgk[j <= 7 ? j : 14 - j]; }

// The Kronrod estimate of one piece from the values at its 15 nodes (in
// place order) and its error estimate, QUADPACK's.
std::pair<double, double> kronrodEstimate(const std::array<double, 15>& values, double half) {
  double kronrod = kWgk[7] * values[7];
  double gauss = kWg[3] * values[7];
  double absolute = std::abs(kronrod);
  for (std::size_t j = 0; j < 7; ++j) {
    const double pair = values[j] + values[14 - j];
    kronrod += kWgk[j] * pair;
    absolute += kWgk[j] * (std::abs(values[j]) + std::abs(values[14 - j]));
    if (j % 2 == 1) gauss += kWg[j / 2] * pair;
  }
  const double mean = 0.5 * kronrod;
  double spread = kWgk[7] * std::abs(values[7] - mean);
  for (std::size_t j = 0; j < 7; ++j)
    spread += kWgk[j] * (std::abs(values[j] - mean) + std::abs(values[14 - j] - mean));
  double error = std::abs((kronrod - gauss) * half);
  spread *= half;
  if (spread != 0.0 && error != 0.0) error = spread * std::min(1.0, std::pow(200.0 * error / spread, 1.5));
  constexpr double eps = std::numeric_limits<double>::epsilon();
  error = std::max(error, 50.0 * eps * absolute * half);
  return {kronrod * half, error};
}

// Adaptive Gauss-Kronrod (7/15 points) over [0, 1] with the given interior
// breakpoints, to a relative tolerance.
template <class F>
double integrateUnit(const F& fn, std::vector<double> breaks, double rel) {
  struct Piece {
    double a, b, value, error;
  };
  const auto rule = [&](double a, double b) {
    const double centre = 0.5 * (a + b);
    const double half = 0.5 * (b - a);
    std::array<double, 15> values{};
    for (std::size_t j = 0; j < 15; ++j) values[j] = fn(kronrodNode(j, centre, half));
    const auto [value, error] = kronrodEstimate(values, half);
    return Piece{a, b, value, error};
  };
  breaks.push_back(0.0);
  breaks.push_back(1.0);
  std::ranges::sort(breaks);
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    if (breaks[i + 1] > breaks[i]) pieces.push_back(rule(breaks[i], breaks[i + 1]));
  }
  constexpr std::size_t kMaxPieces = 600;
  while (true) {
    double total = 0.0;
    double error = 0.0;
    std::size_t worst = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      total += pieces[i].value;
      error += pieces[i].error;
      if (pieces[i].error > pieces[worst].error) worst = i;
    }
    if (error <= rel * std::abs(total) || pieces.size() >= kMaxPieces) return total;
    const Piece p = pieces[worst];
    const double mid = 0.5 * (p.a + p.b);
    if (!(mid > p.a && mid < p.b)) return total;
    pieces[worst] = rule(p.a, mid);
    pieces.push_back(rule(mid, p.b));
  }
}

// The integral over t in (0, 1) of FN(ln t) with t = w^4: the outer
// coordinate x(t) has a logarithmic singularity at t = 0, which the power
// flattens, so that the rule needs few subdivisions towards it.
template <class F>
double integrateFraction(const F& fn, const std::vector<double>& breaks, double rel) {
  std::vector<double> powered;
  for (const double t : breaks) powered.push_back(std::sqrt(std::sqrt(t)));
  return integrateUnit(
      [&](double w) {
        const double w2 = w * w;
        return 4.0 * w2 * w * fn(4.0 * std::log(w));
      },
      powered, rel);
}

// The log-fractions of a coarse scan of (0, 1], with the breakpoints.
std::vector<double> scanOf(const std::vector<double>& breaks) {
  std::vector<double> lnts = {-700.0, -300.0, -100.0, -40.0, -20.0, -10.0, -5.0,  -2.0,
                              -1.0,   -0.5,   -0.2,   -0.1,  -0.03, -1e-2, -1e-3, 0.0};
  for (const double t : breaks) lnts.push_back(std::log(t));
  return lnts;
}

// The fractions t in (0, 1) at which the outer coordinate crosses the step
// of a conditional probability PHI((c - rho x)/s), at X = c/rho and a few
// multiples of its width S/|rho| either side, for an outer limit of
// log-probability LNOUTER: with a correlation near +-1 the step is far
// narrower than the rule's nodes would otherwise see.
void addStep(double x, double width, double lnOuter, std::vector<double>& breaks) {
  if (!std::isfinite(x)) return;
  for (const double d : {-256.0, -64.0, -16.0, -4.0, -1.0, 0.0, 1.0, 4.0, 16.0, 64.0, 256.0}) {
    if (d != 0.0 && !(width < 1e-2)) continue;
    const double t = std::exp(lnPhi(x + d * width) - lnOuter);
    if (t > 1e-300 && t < 1.0) breaks.push_back(t);
  }
}

// ln P(X <= h, Y <= k), correlation RHO, to relative tolerance REL:
// PHI(h) times the integral over t of PHI((k - rho x(t)) / s), x(t) =
// PHI^-1(t PHI(h)), with h the smaller limit. The integrand is monotone in
// t, so its larger end scales it.
double lnBivariate(double h, double k, double rho, double rel) {
  if (h > k) std::swap(h, k);
  if (h == kMinusInfinity) return kMinusInfinity;
  if (rho == 0.0 || k == std::numeric_limits<double>::infinity())
    return lnPhi(h) + (rho == 0.0 ? lnPhi(k) : 0.0);
  if (rho >= kParallel) return lnPhi(h);
  if (rho <= -kParallel) {
    // -k <= X <= h.
    if (h <= -k) return kMinusInfinity;
    const double upper = lnPhi(h);
    return upper + std::log1p(-std::exp(lnPhi(-k) - upper));
  }
  const double s = std::sqrt((1.0 - rho) * (1.0 + rho));
  const double lnh = lnPhi(h);
  const auto argument = [&](double lnt) { return (k - rho * inverseOfLog(lnt + lnh)) / s; };
  const double scale = std::max(lnPhi(argument(-700.0)), lnPhi(argument(0.0)));
  if (scale == kMinusInfinity) return kMinusInfinity;
  std::vector<double> breaks;
  addStep(k / rho, s / std::abs(rho), lnh, breaks);
  const double integral =
      integrateFraction([&](double lnt) { return std::exp(lnPhi(argument(lnt)) - scale); }, breaks, rel);
  if (!(integral > 0.0)) return kMinusInfinity;
  const double lnConditional = scale + std::log(integral);
  if (lnConditional < -math::kLn2) return lnh + lnConditional;
  // The second event nearly certain: the integral of its complement keeps
  // the relative accuracy of 1 - P, which a complemented event needs.
  const double miss =
      integrateFraction([&](double lnt) { return std::exp(lnPhi(-argument(lnt))); }, breaks, rel);
  return lnh + std::log1p(-miss);
}

// ln P(Y_1 <= c_1, Y_2 <= c_2, Y_3 <= c_3) for correlations R (3 by 3, full):
// the event of the smallest limit outermost, the other two conditioned on it
// a bivariate probability.
double lnTrivariate(std::array<double, 3> c, std::array<std::array<double, 3>, 3> r) {
  const std::size_t first =
      static_cast<std::size_t>(std::distance(c.begin(), std::min_element(c.begin(), c.end())));
  std::array<std::size_t, 3> order = {first, first == 0 ? 1U : 0U, first == 2 ? 1U : 2U};
  const double c1 = c[order[0]], c2 = c[order[1]], c3 = c[order[2]];
  const double r12 = r[order[0]][order[1]], r13 = r[order[0]][order[2]], r23 = r[order[1]][order[2]];
  const double s2 = std::sqrt(std::max((1.0 - r12) * (1.0 + r12), 0.0));
  const double s3 = std::sqrt(std::max((1.0 - r13) * (1.0 + r13), 0.0));
  double r23c = s2 > 0.0 && s3 > 0.0 ? (r23 - r12 * r13) / (s2 * s3) : 0.0;
  r23c = std::clamp(r23c, -1.0, 1.0);
  const double ln1 = lnPhi(c1);
  // With s2 or s3 zero the event is its limit's side of the outer coordinate.
  const auto arg = [](double ck, double rk, double sk, double x) {
    if (sk > 0.0) return (ck - rk * x) / sk;
    return ck - rk * x >= 0.0 ? std::numeric_limits<double>::infinity() : kMinusInfinity;
  };
  const auto inner = [&](double lnt) {
    const double x = inverseOfLog(lnt + ln1);
    return lnBivariate(arg(c2, r12, s2, x), arg(c3, r13, s3, x), r23c, 1e-11);
  };
  std::vector<double> breaks;
  if (r12 != 0.0) addStep(c2 / r12, s2 / std::abs(r12), ln1, breaks);
  if (r13 != 0.0) addStep(c3 / r13, s3 / std::abs(r13), ln1, breaks);
  const std::vector<double> scan = scanOf(breaks);
  double scale = kMinusInfinity;
  for (const double lnt : scan) scale = std::max(scale, inner(lnt));
  if (scale == kMinusInfinity) return kMinusInfinity;
  const double integral =
      integrateFraction([&](double lnt) { return std::exp(inner(lnt) - scale); }, breaks, 1e-10);
  if (!(integral > 0.0)) return kMinusInfinity;
  const double lnConditional = scale + std::log(integral);
  if (lnConditional < -math::kLn2) return ln1 + lnConditional;
  // The two inner events nearly certain: integrate the complement.
  const double miss = integrateFraction([&](double lnt) { return -std::expm1(inner(lnt)); }, breaks, 1e-10);
  return ln1 + std::log1p(-miss);
}

// A deterministic stream of uniform deviates in [0, 1) (SplitMix64), so that
// the lattice shifts and the result are the same in every run.
class ShiftStream {
 public:
  double next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    z ^= z >> 31U;
    return static_cast<double>(z >> 11U) * 0x1.0p-53;
  }

 private:
  std::uint64_t state_ = 0x4B455354524131ULL;
};

// Fractional parts of the square roots of the first D primes: the
// generators of the Richtmyer lattice.
std::vector<double> richtmyerGenerators(int d) {
  std::vector<double> q;
  for (int p = 2; static_cast<int>(q.size()) < d; ++p) {
    bool prime = true;
    for (int f = 2; f * f <= p && prime; ++f) prime = p % f != 0;
    if (!prime) continue;
    const double root = std::sqrt(static_cast<double>(p));
    q.push_back(root - std::floor(root));
  }
  return q;
}

// The log of a mean kept as a scaled sum, so that no term underflows.
struct LogSum {
  double ref = kMinusInfinity;
  double sum = 0.0;
  void add(double lnv) {
    if (lnv == kMinusInfinity) return;
    if (lnv > ref) {
      sum = sum * std::exp(ref - lnv) + 1.0;
      ref = lnv;
    } else {
      sum += std::exp(lnv - ref);
    }
  }
};

// Solves A x = B in place by Gaussian elimination with partial pivoting (A
// n by n, column-major); false when A is singular.
bool solveDense(int n, std::vector<double>& a, std::vector<double>& b) {
  const std::size_t un = static_cast<std::size_t>(n);
  auto A = [&](std::size_t i, std::size_t j) -> double& { return a[j * un + i]; };
  for (std::size_t k = 0; k < un; ++k) {
    std::size_t p = k;
    for (std::size_t i = k + 1; i < un; ++i)
      if (std::abs(A(i, k)) > std::abs(A(p, k))) p = i;
    if (!(std::abs(A(p, k)) > 0.0)) return false;
    if (p != k) {
      for (std::size_t j = 0; j < un; ++j) std::swap(A(k, j), A(p, j));
      std::swap(b[k], b[p]);
    }
    for (std::size_t i = k + 1; i < un; ++i) {
      const double f = A(i, k) / A(k, k);
      if (f == 0.0) continue;
      for (std::size_t j = k; j < un; ++j) A(i, j) -= f * A(k, j);
      b[i] -= f * b[k];
    }
  }
  for (std::size_t k = un; k-- > 0;) {
    double v = b[k];
    for (std::size_t j = k + 1; j < un; ++j) v -= A(k, j) * b[j];
    b[k] = v / A(k, k);
  }
  return true;
}

// Botev's minimax exponential tilting of the separation of variables: the
// shifts MU (N values, the last 0) of the coordinates' sampling that make
// the likelihood ratio nearly constant, so that the estimate keeps its
// relative accuracy for the smallest probabilities. L (n by n, column-major)
// holds the Cholesky factor with unit diagonal below its diagonal, U the
// limits in those coordinates. The saddle point of psi(x, mu) by Newton's
// method on its gradient; false (and MU zero) when it does not converge.
bool minimaxTilting(int n, const std::vector<double>& l, const std::vector<double>& u,
                    std::vector<double>& mu) {
  const std::size_t un = static_cast<std::size_t>(n);
  const std::size_t d1 = un - 1;
  const auto L = [&](std::size_t i, std::size_t j) { return l[j * un + i]; };
  std::vector<double> y(2 * d1, 0.0);
  std::vector<double> ut(un), pu(un), dp(un);
  const auto gradient = [&](const std::vector<double>& v, std::vector<double>& grad,
                            std::vector<double>* jac) {
    for (std::size_t k = 0; k < un; ++k) {
      double c = 0.0;
      for (std::size_t j = 0; j < k && j < d1; ++j) c += L(k, j) * v[j];
      const double m = k < d1 ? v[d1 + k] : 0.0;
      ut[k] = u[k] - m - c;
      pu[k] = std::exp(lnDensity(ut[k]) - lnPhi(ut[k]));
      dp[k] = -pu[k] * pu[k] - ut[k] * pu[k];
    }
    grad.assign(2 * d1, 0.0);
    for (std::size_t j = 0; j < d1; ++j) {
      double s = 0.0;
      for (std::size_t k = j + 1; k < un; ++k) s -= pu[k] * L(k, j);
      grad[j] = -v[d1 + j] + s;
      grad[d1 + j] = v[d1 + j] - v[j] - pu[j];
    }
    if (jac == nullptr) return;
    const std::size_t m = 2 * d1;
    jac->assign(m * m, 0.0);
    auto J = [&](std::size_t i, std::size_t j) -> double& { return (*jac)[j * m + i]; };
    for (std::size_t i = 0; i < d1; ++i) {
      for (std::size_t j = 0; j < d1; ++j) {
        // xx = L' diag(dP) L, mx = -I + diag(dP) L (strictly lower L).
        double xx = 0.0;
        for (std::size_t k = std::max(i, j) + 1; k < un; ++k) xx += L(k, i) * dp[k] * L(k, j);
        const double mx = (i == j ? -1.0 : 0.0) + (j < i ? dp[i] * L(i, j) : 0.0);
        J(i, j) = xx;
        J(d1 + i, j) = mx;
        J(j, d1 + i) = mx;
      }
      J(d1 + i, d1 + i) = 1.0 + dp[i];
    }
  };
  std::vector<double> grad;
  std::vector<double> jac;
  const auto norm = [](const std::vector<double>& g) {
    double s = 0.0;
    for (const double x : g) s += x * x;
    return std::sqrt(s);
  };
  gradient(y, grad, &jac);
  double residual = norm(grad);
  for (int iteration = 0; iteration < 100 && residual > 1e-10; ++iteration) {
    std::vector<double> step = grad;
    if (!solveDense(static_cast<int>(2 * d1), jac, step)) break;
    double lambda = 1.0;
    std::vector<double> trial(y.size());
    std::vector<double> trialGrad;
    bool better = false;
    for (int halving = 0; halving < 30 && !better; ++halving, lambda *= 0.5) {
      for (std::size_t i = 0; i < y.size(); ++i) trial[i] = y[i] - lambda * step[i];
      gradient(trial, trialGrad, nullptr);
      const double r = norm(trialGrad);
      better = std::isfinite(r) && r < residual;
      if (better) residual = r;
    }
    if (!better) break;
    y = trial;
    gradient(y, grad, &jac);
  }
  mu.assign(un, 0.0);
  if (!(residual <= 1e-8)) return false;
  for (std::size_t k = 0; k < d1; ++k) mu[k] = y[d1 + k];
  return true;
}

// phi(x)/PHI(x) from ln PHI(x).
double millsRatio(double x, double lnphi) { return std::exp(lnDensity(x) - lnphi); }

// The sums of one shift of the lattice rule: the scaled sum of the samples
// and, when the gradient is carried, the sums of the samples times their
// derivatives, on the same scale.
struct ShiftSums {
  LogSum value;
  std::vector<double> gradient;
  // Sums of the sample times g_i·y_k (k < i, at i·n + k): the derivatives
  // with respect to the factor's scaled entries.
  std::vector<double> factor;
  void add(double lnv, std::span<const double> g, std::span<const double> y) {
    if (lnv == kMinusInfinity) return;
    double scale = 1.0;
    double e = 1.0;
    if (lnv > value.ref) {
      scale = value.ref == kMinusInfinity ? 0.0 : std::exp(value.ref - lnv);
    } else {
      e = std::exp(lnv - value.ref);
    }
    const std::size_t n = gradient.size();
    for (std::size_t i = 0; i < n; ++i) gradient[i] = gradient[i] * scale + e * g[i];
    if (!factor.empty()) {
      for (std::size_t i = 1; i < n; ++i) {
        const double gi = e * g[i];
        double* row = factor.data() + i * n;
        for (std::size_t k = 0; k < i; ++k) row[k] = row[k] * scale + gi * y[k];
      }
    }
    value.add(lnv);
  }
};

// ln P for N >= 4 events (correlations R, full, n by n; limits B) by
// randomised lattice rules over Genz's separation of variables, the
// variables ordered as Genz and Bretz order them. The rule stops when its
// error is below 1e-5 of the smaller of P and 1 - P, so that the complement
// of the intersection, a union, keeps that accuracy too.
// With GRADIENT the same samples carry their derivatives with respect to
// the limits (the integrand is smooth in them for fixed lattice points and
// fixed tilting, so the mean of the derivatives is the derivative of the
// mean): GRADIENT (n) := d ln P / d b_i, and the rule goes on until those
// are known to 1e-4 of the largest of them too. GRADIENT is left empty when
// the sampling is not tilted (a conditional spread of nearly 0).
double lnByLattice(int n, std::vector<double> r, std::vector<double> b, int& status,
                   std::vector<double>* gradient = nullptr, std::vector<double>* correlations = nullptr) {
  const std::size_t un = static_cast<std::size_t>(n);
  auto R = [&](std::size_t i, std::size_t j) -> double& { return r[j * un + i]; };
  std::vector<double> l(un * un, 0.0);
  auto L = [&](std::size_t i, std::size_t j) -> double& { return l[j * un + i]; };
  std::vector<double> mean(un, 0.0);
  // The input index of the event at each place of the order.
  std::vector<std::size_t> from(un);
  std::iota(from.begin(), from.end(), std::size_t{0});
  if (gradient != nullptr) gradient->clear();
  if (correlations != nullptr) correlations->clear();
  constexpr double tiny = 1e-12;
  for (std::size_t i = 0; i < un; ++i) {
    std::size_t best = i;
    double bestLimit = std::numeric_limits<double>::infinity();
    double bestSd = 0.0;
    for (std::size_t j = i; j < un; ++j) {
      double v = R(j, j);
      double s = 0.0;
      for (std::size_t k = 0; k < i; ++k) {
        v -= L(j, k) * L(j, k);
        s += L(j, k) * mean[k];
      }
      const double sd = v > tiny ? std::sqrt(v) : 0.0;
      const double limit = sd > 0.0          ? (b[j] - s) / sd
                           : b[j] - s >= 0.0 ? std::numeric_limits<double>::infinity()
                                             : kMinusInfinity;
      if (j == i || limit < bestLimit) {
        best = j;
        bestLimit = limit;
        bestSd = sd;
      }
    }
    if (bestLimit == kMinusInfinity) return kMinusInfinity;
    if (best != i) {
      std::swap(from[i], from[best]);
      std::swap(b[i], b[best]);
      for (std::size_t k = 0; k < un; ++k) std::swap(R(i, k), R(best, k));
      for (std::size_t k = 0; k < un; ++k) std::swap(R(k, i), R(k, best));
      for (std::size_t k = 0; k < i; ++k) std::swap(L(i, k), L(best, k));
    }
    L(i, i) = bestSd;
    for (std::size_t m = i + 1; m < un; ++m) {
      double v = R(m, i);
      for (std::size_t k = 0; k < i; ++k) v -= L(m, k) * L(i, k);
      L(m, i) = bestSd > 0.0 ? v / bestSd : 0.0;
    }
    // The mean of the coordinate truncated at its limit.
    mean[i] = std::isfinite(bestLimit) ? -std::exp(lnDensity(bestLimit) - lnPhi(bestLimit)) : 0.0;
  }
  const int d = n - 1;
  const std::vector<double> q = richtmyerGenerators(d);
  constexpr int kShifts = 12;
  std::vector<double> shifts(static_cast<std::size_t>(kShifts * d));
  ShiftStream stream;
  for (double& x : shifts) x = stream.next();
  std::array<ShiftSums, kShifts> sums{};
  std::vector<double> y(un, 0.0);
  // With every conditional spread positive the coordinates are scaled to
  // unit spread and their sampling tilted; otherwise the plain separation.
  bool tilted = true;
  for (std::size_t i = 0; i < un; ++i) tilted = tilted && L(i, i) > 1e-8;
  std::vector<double> unit(un * un, 0.0);
  std::vector<double> limit(un, 0.0);
  std::vector<double> mu(un, 0.0);
  if (tilted) {
    for (std::size_t i = 0; i < un; ++i) {
      limit[i] = b[i] / L(i, i);
      for (std::size_t k = 0; k < i; ++k) unit[k * un + i] = L(i, k) / L(i, i);
    }
    minimaxTilting(n, unit, limit, mu);
  }
  const bool carry = gradient != nullptr && tilted;
  const bool carryFactor = carry && correlations != nullptr;
  if (carry) {
    for (ShiftSums& s : sums) {
      s.gradient.assign(un, 0.0);
      if (carryFactor) s.factor.assign(un * un, 0.0);
    }
  }
  // Per sample: the tops and their ln PHI, ln PHI of the sampled deviates,
  // and the derivatives of ln f with respect to the scaled limits.
  std::vector<double> tops(un), lnTops(un), lnDeviates(un), g(un), adjoint(un);
  // d ln f / d limit_i backwards through the samples: a top enters ln f
  // through its own ln PHI and through the deviate drawn under it, which
  // every later top and the tilting's likelihood ratio read.
  const auto backward = [&](std::size_t count) {
    std::fill_n(adjoint.begin(), count, 0.0);
    for (std::size_t i = count; i-- > 0;) {
      const double mills = millsRatio(tops[i], lnTops[i]);
      double d = mills;
      if (i + 1 < un) {
        const double dy = adjoint[i] - mu[i];
        const double z = y[i] - mu[i];
        d += dy * mills / millsRatio(z, lnDeviates[i]);
      }
      g[i] = d;
      for (std::size_t k = 0; k < i; ++k) adjoint[k] -= d * unit[k * un + i];
    }
  };
  const auto sample = [&](std::span<const double> w) {
    double lnf = 0.0;
    for (std::size_t i = 0; i < un; ++i) {
      double s = 0.0;
      if (tilted) {
        for (std::size_t k = 0; k < i; ++k) s += unit[k * un + i] * y[k];
        const double top = limit[i] - mu[i] - s;
        const double le = lnPhi(top);
        if (le == kMinusInfinity) return le;
        lnf += le;
        tops[i] = top;
        lnTops[i] = le;
        if (i + 1 < un) {
          lnDeviates[i] = std::log(std::max(w[i], 1e-300)) + le;
          y[i] = mu[i] + inverseOfLog(lnDeviates[i]);
          lnf += mu[i] * (0.5 * mu[i] - y[i]);
        }
        continue;
      }
      for (std::size_t k = 0; k < i; ++k) s += L(i, k) * y[k];
      const double le =
          L(i, i) > 0.0 ? lnPhi((b[i] - s) / L(i, i)) : (b[i] - s >= 0.0 ? 0.0 : kMinusInfinity);
      lnf += le;
      if (lnf == kMinusInfinity) return lnf;
      if (i + 1 < un) y[i] = inverseOfLog(std::log(std::max(w[i], 1e-300)) + le);
    }
    return lnf;
  };
  std::vector<double> w(static_cast<std::size_t>(d));
  long long done = 0;
  long long target = 1024;
  constexpr long long kLargest = 1LL << 18;
  constexpr double kAccuracy = 1e-5;
  constexpr double kGradientAccuracy = 1e-4;
  double estimate = kMinusInfinity;
  // CORRELATIONS (n by n, input order) := d ln P / d rho_ij from the sums of
  // the factor's derivatives: to the factor's entries through the scaled
  // limits b_i / L_ii and scaled entries L_ik / L_ii, then back through the
  // Cholesky factorisation of the permuted matrix (its lower triangle).
  const auto correlationsOf = [&](double probability, double top) {
    std::vector<double> lbar(un * un, 0.0);
    auto Lb = [&](std::size_t i, std::size_t j) -> double& { return lbar[j * un + i]; };
    for (std::size_t m = 0; m < static_cast<std::size_t>(kShifts); ++m) {
      const ShiftSums& shift = sums[m];
      if (!(shift.value.sum > 0.0)) continue;
      const double scale = std::exp(shift.value.ref - top) / static_cast<double>(done) / probability;
      for (std::size_t i = 0; i < un; ++i) {
        const double gi = scale * shift.gradient[i];
        Lb(i, i) -= gi * b[i] / (L(i, i) * L(i, i));
        for (std::size_t k = 0; k < i; ++k) {
          const double h = scale * shift.factor[i * un + k];
          // top_i = b_i/L_ii - mu_i - sum_k (L_ik/L_ii) y_k.
          Lb(i, k) -= h / L(i, i);
          Lb(i, i) += h * L(i, k) / (L(i, i) * L(i, i));
        }
      }
    }
    std::vector<double> rbar(un * un, 0.0);
    auto Rb = [&](std::size_t i, std::size_t j) -> double& { return rbar[j * un + i]; };
    for (std::size_t i = un; i-- > 0;) {
      for (std::size_t m = un; m-- > i + 1;) {
        const double t = Lb(m, i) / L(i, i);
        Lb(i, i) -= Lb(m, i) * L(m, i) / L(i, i);
        Rb(m, i) += t;
        for (std::size_t k = 0; k < i; ++k) {
          Lb(m, k) -= t * L(i, k);
          Lb(i, k) -= t * L(m, k);
        }
      }
      const double v = Lb(i, i) / (2.0 * L(i, i));
      Rb(i, i) += v;
      for (std::size_t k = 0; k < i; ++k) Lb(i, k) -= 2.0 * v * L(i, k);
    }
    correlations->assign(un * un, 0.0);
    for (std::size_t i = 0; i < un; ++i) {
      for (std::size_t k = 0; k < i; ++k) {
        (*correlations)[from[k] * un + from[i]] = Rb(i, k);
        (*correlations)[from[i] * un + from[k]] = Rb(i, k);
      }
    }
  };
  // GRADIENT from the sums so far (in the input order of the limits); true
  // when three standard errors of every entry are below 1e-4 of the
  // largest.
  const auto gradientOf = [&](const std::array<double, kShifts>& lnMeans, double top) {
    std::vector<double> total(un, 0.0);
    std::vector<double> squares(un, 0.0);
    double probability = 0.0;
    for (std::size_t m = 0; m < kShifts; ++m) {
      const ShiftSums& shift = sums[m];
      if (!(shift.value.sum > 0.0)) continue;
      probability += std::exp(lnMeans[m] - top);
      const double scale = std::exp(shift.value.ref - top) / static_cast<double>(done);
      for (std::size_t i = 0; i < un; ++i) {
        const double v = scale * shift.gradient[i];
        total[i] += v;
        squares[i] += v * v;
      }
    }
    gradient->assign(un, 0.0);
    if (carryFactor) correlationsOf(probability, top);
    double largest = 0.0;
    double spread = 0.0;
    for (std::size_t i = 0; i < un; ++i) {
      const double avg = total[i] / kShifts;
      spread = std::max(spread, std::max(squares[i] / kShifts - avg * avg, 0.0) / (kShifts - 1));
      largest = std::max(largest, std::abs(avg));
      // The scaled limit is b_i / L_ii.
      (*gradient)[from[i]] = total[i] / probability / L(i, i);
    }
    return 3.0 * std::sqrt(spread) <= kGradientAccuracy * largest;
  };
  while (true) {
    for (long long j = done + 1; j <= target; ++j) {
      for (int m = 0; m < kShifts; ++m) {
        for (int k = 0; k < d; ++k) {
          const double x = static_cast<double>(j) * q[static_cast<std::size_t>(k)] +
                           shifts[static_cast<std::size_t>(m * d + k)];
          w[static_cast<std::size_t>(k)] = std::abs(2.0 * (x - std::floor(x)) - 1.0);
        }
        const double lnf = sample(w);
        if (carry && lnf != kMinusInfinity) backward(un);
        sums[static_cast<std::size_t>(m)].add(lnf, g, y);
      }
    }
    done = target;
    double top = kMinusInfinity;
    std::array<double, kShifts> lnMeans{};
    for (int m = 0; m < kShifts; ++m) {
      const LogSum& a = sums[static_cast<std::size_t>(m)].value;
      lnMeans[static_cast<std::size_t>(m)] =
          a.sum > 0.0 ? a.ref + std::log(a.sum / static_cast<double>(done)) : kMinusInfinity;
      top = std::max(top, lnMeans[static_cast<std::size_t>(m)]);
    }
    if (top == kMinusInfinity) return kMinusInfinity;
    double sum = 0.0;
    double squares = 0.0;
    for (const double lm : lnMeans) {
      const double v = std::exp(lm - top);
      sum += v;
      squares += v * v;
    }
    const double avg = sum / kShifts;
    const double variance = std::max(squares / kShifts - avg * avg, 0.0) / (kShifts - 1);
    estimate = top + std::log(avg);
    // The error allowed on the scale of the means: 1e-5 of the smaller of P
    // and 1 - P.
    const double p = std::exp(estimate);
    const double goal = kAccuracy * avg * (p > 0.5 ? (1.0 - p) / p : 1.0);
    const bool gradientKnown = !carry || gradientOf(lnMeans, top);
    if (3.0 * std::sqrt(variance) <= goal && gradientKnown) return estimate;
    if (target >= kLargest) {
      status = 50;
      return estimate;
    }
    if (XSINTR()) {
      status = 11;
      return estimate;
    }
    target *= 2;
  }
}

// ln phi2(h, k; rho).
double lnDensity2(double h, double k, double rho) {
  const double q = (1.0 - rho) * (1.0 + rho);
  return -2.0 * math::kLnSqrt2Pi - 0.5 * std::log(q) - (h * h - 2.0 * rho * h * k + k * k) / (2.0 * q);
}

// The derivatives of ln P of one to three events (limits C, correlations R
// full, COUNT by COUNT, ln P given) in closed forms: d P/d c_i is the
// density of event i times the probability of the others conditioned on
// it, d P/d rho_ij the density of the pair times the probability of the
// third conditioned on both. False for a correlation of +-1.
bool smallGradient(std::size_t count, const std::vector<double>& c, const std::vector<double>& r, double lnp,
                   std::vector<double>& dc, std::vector<double>& drho) {
  const auto rho = [&](std::size_t x, std::size_t y) { return r[y * count + x]; };
  dc.assign(count, 0.0);
  drho.assign(count * count, 0.0);
  for (std::size_t i = 0; i < count; ++i) {
    // The others conditioned on Y_i = c_i.
    std::vector<double> limits;
    std::vector<double> spreads;
    std::vector<std::size_t> others;
    for (std::size_t k = 0; k < count; ++k) {
      if (k == i) continue;
      const double s = std::sqrt((1.0 - rho(i, k)) * (1.0 + rho(i, k)));
      if (!(s > 1e-12)) return false;
      limits.push_back((c[k] - rho(i, k) * c[i]) / s);
      spreads.push_back(s);
      others.push_back(k);
    }
    double lnOthers = 0.0;
    if (others.size() == 1) lnOthers = lnPhi(limits[0]);
    if (others.size() == 2) {
      const double conditional =
          (rho(others[0], others[1]) - rho(i, others[0]) * rho(i, others[1])) / (spreads[0] * spreads[1]);
      lnOthers = lnBivariate(limits[0], limits[1], std::clamp(conditional, -1.0, 1.0), 1e-13);
    }
    dc[i] = std::exp(lnDensity(c[i]) + lnOthers - lnp);
    for (std::size_t j = i + 1; j < count; ++j) {
      double lnThird = 0.0;
      if (count == 3) {
        // Y_k given Y_i = c_i and Y_j = c_j by its regression on the pair.
        const std::size_t k = 3 - i - j;
        const double q = (1.0 - rho(i, j)) * (1.0 + rho(i, j));
        const double bi = (rho(k, i) - rho(i, j) * rho(k, j)) / q;
        const double bj = (rho(k, j) - rho(i, j) * rho(k, i)) / q;
        const double variance = 1.0 - bi * rho(k, i) - bj * rho(k, j);
        if (!(variance > 1e-24)) return false;
        lnThird = lnPhi((c[k] - bi * c[i] - bj * c[j]) / std::sqrt(variance));
      }
      const double v = std::exp(lnDensity2(c[i], c[j], rho(i, j)) + lnThird - lnp);
      drho[j * count + i] = v;
      drho[i * count + j] = v;
    }
  }
  return true;
}

// ln P for N >= 4 nearly certain events (correlations R, full, n by n;
// limits B): the complement, the union of the exceedances Y_i > b_i, as the
// sum of its disjoint parts, exceedance j with none of the events before it
// (the largest exceedances first). Each part is a small intersection that
// the quadratures and the tilted lattice rule integrate to 1e-5 of itself,
// so the union keeps that relative accuracy where 1 - P taken from the
// intersection would lose it.
// With GRADIENT (and CORRELATIONS) every part carries its derivatives, in
// closed forms or from its lattice rule, and they add up as the parts do:
// GRADIENT (n) := d ln P / d b_i, CORRELATIONS (n by n) := d ln P / d rho_ij;
// both left empty when a part cannot carry them.
double lnByDisjointParts(int n, const std::vector<double>& r, const std::vector<double>& b, int& status,
                         std::vector<double>* gradient = nullptr,
                         std::vector<double>* correlations = nullptr) {
  const std::size_t un = static_cast<std::size_t>(n);
  std::vector<std::size_t> order(un);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::ranges::stable_sort(order, [&](std::size_t x, std::size_t y) { return b[x] < b[y]; });
  const auto rho = [&](std::size_t x, std::size_t y) { return r[y * un + x]; };
  LogSum parts;
  bool carry = gradient != nullptr;
  const bool pairs = carry && correlations != nullptr;
  // The parts' derivatives on the scale of PARTS.
  std::vector<double> union1(carry ? un : 0, 0.0);
  std::vector<double> union2(pairs ? un * un : 0, 0.0);
  if (gradient != nullptr) gradient->clear();
  if (correlations != nullptr) correlations->clear();
  for (std::size_t j = 0; j < un; ++j) {
    // Events order[0 .. j], the last one reversed.
    const std::size_t count = j + 1;
    std::vector<double> limits(count);
    std::vector<double> rr(count * count);
    for (std::size_t x = 0; x < count; ++x) {
      const double sx = x == j ? -1.0 : 1.0;
      limits[x] = sx * b[order[x]];
      for (std::size_t y = 0; y < count; ++y) {
        const double sy = y == j ? -1.0 : 1.0;
        rr[y * count + x] = x == y ? 1.0 : sx * sy * rho(order[x], order[y]);
      }
    }
    double part = kMinusInfinity;
    std::vector<double> dl;
    std::vector<double> dr;
    if (count == 1) {
      part = lnPhi(limits[0]);
    } else if (count == 2) {
      part = lnBivariate(limits[0], limits[1], rr[1], 1e-13);
    } else if (count == 3) {
      part = lnTrivariate({limits[0], limits[1], limits[2]},
                          {{{1.0, rr[3], rr[6]}, {rr[1], 1.0, rr[7]}, {rr[2], rr[5], 1.0}}});
    } else {
      int st = 0;
      // Neither is read again: the closed forms serve three events or fewer.
      part = lnByLattice(static_cast<int>(count), std::move(rr), std::move(limits), st, carry ? &dl : nullptr,
                         pairs ? &dr : nullptr);
      if (st == 11) {
        status = st;
        return kMinusInfinity;
      }
      if (st != 0) status = st;
      carry = carry && dl.size() == count && (!pairs || dr.size() == count * count);
    }
    if (std::isnan(part) || part == kMinusInfinity) continue;
    if (carry && count <= 3) carry = smallGradient(count, limits, rr, part, dl, dr);
    if (carry) {
      double scale = 1.0;
      double e = 1.0;
      if (part > parts.ref) {
        scale = parts.ref == kMinusInfinity ? 0.0 : std::exp(parts.ref - part);
      } else {
        e = std::exp(part - parts.ref);
      }
      for (double& v : union1) v *= scale;
      for (double& v : union2) v *= scale;
      for (std::size_t x = 0; x < count; ++x) {
        const double sx = x == j ? -1.0 : 1.0;
        union1[order[x]] += e * sx * dl[x];
        for (std::size_t y = 0; y < count && pairs; ++y) {
          const double sy = y == j ? -1.0 : 1.0;
          if (x != y) union2[order[y] * un + order[x]] += e * sx * sy * dr[y * count + x];
        }
      }
    }
    parts.add(part);
  }
  if (parts.sum <= 0.0) return 0.0;
  const double lnUnion = parts.ref + std::log(parts.sum);
  if (lnUnion >= 0.0) return kMinusInfinity;
  if (carry) {
    // ln P = ln(1 - U): d ln P = -(U/(1 - U)) d ln U.
    const double factor = -std::exp(lnUnion) / -std::expm1(lnUnion) / parts.sum;
    gradient->resize(un);
    for (std::size_t i = 0; i < un; ++i) (*gradient)[i] = factor * union1[i];
    if (pairs) {
      correlations->resize(un * un);
      for (std::size_t i = 0; i < un * un; ++i) (*correlations)[i] = factor * union2[i];
    }
  }
  return std::log1p(-std::exp(lnUnion));
}

// Correlations with one common factor, rho_ij = lambda_i lambda_j (i != j)
// and |lambda_i| < 1, as a system of events that share one load has them:
// LAMBDA from the largest correlation and the largest one beside it, then
// every correlation checked against the products to rounding. False for
// fewer than three events or any other structure.
bool commonFactor(std::size_t m, const std::vector<double>& rr, std::vector<double>& lambda) {
  if (m < 3) return false;
  const auto rho = [&](std::size_t x, std::size_t y) { return rr[y * m + x]; };
  std::size_t j = 0;
  std::size_t k = 1;
  for (std::size_t x = 0; x < m; ++x)
    for (std::size_t y = x + 1; y < m; ++y)
      if (std::abs(rho(x, y)) > std::abs(rho(j, k))) std::tie(j, k) = std::pair{x, y};
  std::size_t i = j == 0 || k == 0 ? (j == 1 || k == 1 ? 2 : 1) : 0;
  for (std::size_t x = 0; x < m; ++x)
    if (x != j && x != k && std::abs(rho(x, j)) > std::abs(rho(i, j))) i = x;
  // Below this the third loading is too small to fix the first two apart.
  constexpr double kIdentifiable = 1e-3;
  constexpr double kRounding = 1e-12;
  if (!(std::abs(rho(i, k)) >= kIdentifiable)) return false;
  const double squared = rho(i, j) * rho(j, k) / rho(i, k);
  if (!(squared > 0.0 && squared < 1.0)) return false;
  lambda.assign(m, 0.0);
  lambda[j] = std::sqrt(squared);
  for (std::size_t x = 0; x < m; ++x)
    if (x != j) lambda[x] = rho(x, j) / lambda[j];
  for (std::size_t x = 0; x < m; ++x) {
    if (!(std::abs(lambda[x]) < 1.0)) return false;
    for (std::size_t y = x + 1; y < m; ++y)
      if (!(std::abs(rho(x, y) - lambda[x] * lambda[y]) <= kRounding)) return false;
  }
  return true;
}

// P(Y <= b) for correlations with one common factor: given the factor Z = z
// the events are independent (Dunnett and Sobel), so
//   P = int phi(z) prod_i PHI(a_i(z)) dz,  a_i(z) = (b_i - lambda_i z) / s_i,
// s_i = sqrt(1 - lambda_i^2), one integral, and so are its derivatives:
// d P / d b_i carries the factor mu_i = M(a_i) / s_i (M = phi / PHI), and
// d P / d rho_ij = d2 P / d b_i d b_j (Plackett's identity) the factor
// mu_i mu_j. The integrals are adaptive Gauss-Kronrod quadrature to 1e-10
// relative, every derivative refined with the probability.
class FactorIntegral {
 public:
  FactorIntegral(std::vector<double> lambda, std::vector<double> b)
      : lambda_(std::move(lambda)), b_(std::move(b)) {
    for (const double l : lambda_) s_.push_back(std::sqrt((1.0 - l) * (1.0 + l)));
  }

  // ln P; GRADIENT (n) := d ln P / d b_i and CORRELATIONS (n by n) := d ln
  // P / d rho_ij when asked for.
  double lnProbability(std::vector<double>* gradient, std::vector<double>* correlations) {
    const std::size_t n = b_.size();
    double exceedances = 0.0;
    for (const double x : b_) exceedances += std::exp(lnPhi(-x));
    // Nearly certain (as the lattice rule decides it): the complement is
    // integrated, so that 1 - P, a union, keeps the relative accuracy.
    complement_ = exceedances < 0.5;
    std::vector<double> breaks = complement_ ? complementRange() : modeRange();
    if (breaks.empty()) return kMinusInfinity;
    addSteps(breaks);
    const std::size_t width = gradient != nullptr ? n + 1 : 1;
    std::vector<double> mu(n);
    // The integrand of P and of its derivatives is at most phi(z): only that
    // of an intersection needs the scale of its peak.
    const double fscale = complement_ ? 0.0 : scale_;
    const auto integrand = [&](double z, std::span<double> out) {
      const double lns = lnProduct(z, gradient != nullptr ? &mu : nullptr);
      const double f = std::exp(lnDensity(z) + lns - fscale);
      out[0] = complement_ ? std::exp(lnDensity(z) - scale_) * -std::expm1(lns) : f;
      for (std::size_t i = 1; i < width; ++i) out[i] = f * mu[i - 1];
    };
    std::vector<double> totals;
    const std::vector<std::pair<double, double>> pieces = integrate(integrand, width, breaks, totals);
    if (!(totals[0] > 0.0)) return complement_ ? 0.0 : kMinusInfinity;
    // P on the scale of the derivatives' integrals.
    double lnp = 0.0;
    double p = 0.0;
    if (complement_) {
      lnp = std::log1p(-std::exp(scale_ + std::log(totals[0])));
      p = std::exp(lnp);
    } else {
      lnp = scale_ + std::log(totals[0]);
      p = totals[0];
    }
    if (gradient == nullptr) return lnp;
    gradient->assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) (*gradient)[i] = totals[i + 1] / p;
    if (correlations == nullptr) return lnp;
    // The pairs' integrands on the nodes of the probability's pieces.
    correlations->assign(n * n, 0.0);
    for (const auto& [a, c] : pieces) {
      const double centre = 0.5 * (a + c);
      const double half = 0.5 * (c - a);
      for (std::size_t j = 0; j < 15; ++j) {
        const double z = kronrodNode(j, centre, half);
        const double f = std::exp(lnDensity(z) + lnProduct(z, &mu) - fscale) * kronrodWeight(j) * half / p;
        for (std::size_t x = 0; x < n; ++x) {
          const double fx = f * mu[x];
          double* column = correlations->data() + x * n;
          for (std::size_t y = 0; y < x; ++y) column[y] += fx * mu[y];
        }
      }
    }
    for (std::size_t x = 0; x < n; ++x)
      for (std::size_t y = 0; y < x; ++y) (*correlations)[y * n + x] = (*correlations)[x * n + y];
    return lnp;
  }

 private:
  // ln prod PHI(a_i(z)); MU (when given) := M(a_i) / s_i.
  double lnProduct(double z, std::vector<double>* mu) const {
    double sum = 0.0;
    for (std::size_t i = 0; i < b_.size(); ++i) {
      const double a = (b_[i] - lambda_[i] * z) / s_[i];
      const double le = lnPhi(a);
      sum += le;
      if (mu != nullptr) (*mu)[i] = millsOf(a, le) / s_[i];
    }
    return sum;
  }

  static double millsOf(double a, double lnphi) { return std::exp(lnDensity(a) - lnphi); }

  // The slope and curvature of h(z) = ln phi(z) + ln prod PHI(a_i(z)).
  std::pair<double, double> slopes(double z) const {
    double d1 = -z;
    double d2 = -1.0;
    for (std::size_t i = 0; i < b_.size(); ++i) {
      const double a = (b_[i] - lambda_[i] * z) / s_[i];
      const double mills = millsOf(a, lnPhi(a));
      const double t = lambda_[i] / s_[i];
      d1 -= t * mills;
      // -d2 ln PHI / da2 = M (a + M), in (0, 1).
      d2 -= t * t * std::clamp(mills * (a + mills), 0.0, 1.0);
    }
    return {d1, d2};
  }

  // The breakpoints of the intersection's integrand, log-concave with a
  // curvature of at least 1: its mode by Newton's method safeguarded by
  // bisection (between 0 and h'(0)), then steps out from it by multiples
  // of its width until the integrand is below e^-80 of its peak, which
  // scales it.
  std::vector<double> modeRange() {
    const auto [g0, c0] = slopes(0.0);
    double lo = std::min(0.0, g0);
    double hi = std::max(0.0, g0);
    double z = 0.0;
    double curvature = c0;
    for (int iteration = 0; iteration < 200 && hi - lo > 1e-12 * (1.0 + std::abs(z)); ++iteration) {
      const auto [g, c] = slopes(z);
      curvature = c;
      if (g == 0.0) break;
      (g > 0.0 ? lo : hi) = z;
      // Newton's steps may close in from one side only.
      if (std::abs(g / c) <= 1e-14 * (1.0 + std::abs(z))) break;
      double next = z - g / c;
      if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
      z = next;
    }
    curvature = slopes(z).second;
    const double peak = lnDensity(z) + lnProduct(z, nullptr);
    if (peak == kMinusInfinity || std::isnan(peak)) return {};
    scale_ = peak;
    const double sigma = 1.0 / std::sqrt(-curvature);
    std::vector<double> breaks = {z};
    for (const double side : {-1.0, 1.0}) {
      for (double d = 0.5 * sigma;; d *= 2.0) {
        const double x = z + side * d;
        breaks.push_back(x);
        if (lnDensity(x) + lnProduct(x, nullptr) < peak - 80.0 || d > 40.0) break;
      }
    }
    std::ranges::sort(breaks);
    return breaks;
  }

  // The breakpoints of the complement's integrand phi(z) (1 - prod PHI):
  // a scan of the factor's range by quarters finds its peak, which scales
  // it, and the range where it is above e^-80 of that; breakpoints every
  // unit across it.
  std::vector<double> complementRange() {
    constexpr double kStep = 0.25;
    constexpr int kHalfCount = 154;
    std::vector<double> lnq;
    double peak = kMinusInfinity;
    for (int k = -kHalfCount; k <= kHalfCount; ++k) {
      const double z = k * kStep;
      const double lns = lnProduct(z, nullptr);
      const double miss = lns > -math::kLn2 ? std::log(-std::expm1(lns)) : std::log1p(-std::exp(lns));
      lnq.push_back(lnDensity(z) + miss);
      peak = std::max(peak, lnq.back());
    }
    if (peak == kMinusInfinity || std::isnan(peak)) return {};
    scale_ = peak;
    int first = 0;
    int last = 2 * kHalfCount;
    while (first < last && lnq[static_cast<std::size_t>(first)] < peak - 80.0) ++first;
    while (last > first && lnq[static_cast<std::size_t>(last)] < peak - 80.0) --last;
    first = std::max(first - 1, 0);
    last = std::min(last + 1, 2 * kHalfCount);
    std::vector<double> breaks;
    for (int k = first; k <= last; ++k)
      if ((k - first) % 4 == 0 || k == last) breaks.push_back((k - kHalfCount) * kStep);
    return breaks;
  }

  // The steps of the conditional probabilities narrower than the rule's
  // nodes would see (a loading near +-1), inside the range.
  void addSteps(std::vector<double>& breaks) const {
    const double lo = breaks.front();
    const double hi = breaks.back();
    for (std::size_t i = 0; i < b_.size(); ++i) {
      if (lambda_[i] == 0.0) continue;
      const double width = s_[i] / std::abs(lambda_[i]);
      if (!(width < 0.05)) continue;
      for (const double d : {-16.0, -4.0, -1.0, 0.0, 1.0, 4.0, 16.0}) {
        const double x = b_[i] / lambda_[i] + d * width;
        if (x > lo && x < hi) breaks.push_back(x);
      }
    }
    std::ranges::sort(breaks);
  }

  // Adaptive Gauss-Kronrod quadrature of the WIDTH integrands FN fills over
  // the breakpoints' range: the piece of the largest error relative to its
  // integrand's tolerance is halved until every integrand is within 1e-10
  // of its total (the derivatives also within 1e-13 of the largest).
  // TOTALS := the integrals; the pieces are returned.
  template <class F>
  std::vector<std::pair<double, double>> integrate(const F& fn, std::size_t width,
                                                   const std::vector<double>& breaks,
                                                   std::vector<double>& totals) const {
    struct Piece {
      double a, b;
      std::vector<double> value, error;
    };
    std::vector<double> node(width);
    std::vector<std::array<double, 15>> values(width);
    const auto rule = [&](double a, double c) {
      Piece p{a, c, std::vector<double>(width), std::vector<double>(width)};
      const double centre = 0.5 * (a + c);
      const double half = 0.5 * (c - a);
      for (std::size_t j = 0; j < 15; ++j) {
        fn(kronrodNode(j, centre, half), node);
        for (std::size_t q = 0; q < width; ++q) values[q][j] = node[q];
      }
      for (std::size_t q = 0; q < width; ++q)
        std::tie(p.value[q], p.error[q]) = kronrodEstimate(values[q], half);
      return p;
    };
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i)
      if (breaks[i + 1] > breaks[i]) pieces.push_back(rule(breaks[i], breaks[i + 1]));
    constexpr std::size_t kMaxPieces = 4000;
    constexpr double kRelative = 1e-10;
    std::vector<double> errors(width);
    std::vector<double> allowed(width);
    while (true) {
      totals.assign(width, 0.0);
      std::ranges::fill(errors, 0.0);
      for (const Piece& p : pieces) {
        for (std::size_t q = 0; q < width; ++q) {
          totals[q] += p.value[q];
          errors[q] += p.error[q];
        }
      }
      double largest = 0.0;
      for (std::size_t q = 1; q < width; ++q) largest = std::max(largest, std::abs(totals[q]));
      bool done = true;
      for (std::size_t q = 0; q < width; ++q) {
        allowed[q] = kRelative * std::abs(totals[q]) + (q > 0 ? 1e-13 * largest : 0.0);
        done = done && errors[q] <= allowed[q];
      }
      if (done || pieces.size() >= kMaxPieces) break;
      std::size_t worst = 0;
      double worstRatio = -1.0;
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t q = 0; q < width; ++q) {
          const double ratio = allowed[q] > 0.0 ? pieces[i].error[q] / allowed[q] : pieces[i].error[q];
          if (ratio > worstRatio) {
            worstRatio = ratio;
            worst = i;
          }
        }
      }
      const double a = pieces[worst].a;
      const double c = pieces[worst].b;
      const double mid = 0.5 * (a + c);
      if (!(mid > a && mid < c)) break;
      pieces[worst] = rule(a, mid);
      pieces.push_back(rule(mid, c));
    }
    std::vector<std::pair<double, double>> ends;
    for (const Piece& p : pieces) ends.emplace_back(p.a, p.b);
    return ends;
  }

  std::vector<double> lambda_, b_, s_;
  bool complement_ = false;
  double scale_ = 0.0;
};

// ln P of M >= 4 events (limits B, correlations R full, m by m) with its
// derivatives: SCALED (m) := d ln P / d b_i and, when PAIRS is given, PAIRS
// (m by m) := d ln P / d rho_ij; by the integral over one common factor, the
// disjoint parts of nearly certain events or the lattice rule. SCALED (and
// PAIRS) are left empty when the route cannot carry them.
double lnManyWithDerivatives(std::size_t m, std::vector<double> r, const std::vector<double>& b, int& status,
                             std::vector<double>& scaled, std::vector<double>* pairs) {
  double exceedances = 0.0;
  for (const double x : b) exceedances += std::exp(lnPhi(-x));
  std::vector<double> lambda;
  if (commonFactor(m, r, lambda)) return FactorIntegral(std::move(lambda), b).lnProbability(&scaled, pairs);
  const int n = static_cast<int>(m);
  return exceedances < 0.5 ? lnByDisjointParts(n, r, b, status, &scaled, pairs)
                           : lnByLattice(n, std::move(r), b, status, &scaled, pairs);
}

// The first pair of opposite events (correlation -1 to within 1 -
// PARALLEL) among the M events of R (full, m by m); false when none.
bool oppositePair(std::size_t m, const std::vector<double>& r, double parallel, std::size_t& a,
                  std::size_t& b) {
  for (a = 0; a < m; ++a)
    for (b = a + 1; b < m; ++b)
      if (r[b * m + a] <= -parallel) return true;
  return false;
}

// Pairs of opposite events resolved before the fewest events are left: at
// most this many, each of which triples the integrations.
constexpr int kOppositePairs = 3;

// ln P and its derivatives (DL (m) := d ln P / d b_i and, when DR is given,
// DR (m by m) := d ln P / d rho_ij) of M events (limits B, correlations R
// full, m by m, unit diagonal), some of which may be opposite: Y_b = -Y_a.
// An opposite pair's density vanishes and the lattice rule's conditional
// spread with it, but the pair's events {Y_a <= b_a} and {Y_a >= -b_b}
// cover every outcome when b_a + b_b >= 0, so that with R the other events
//   P(R, A, B) = P(R, A) + P(R, B) - P(R),
// three intersections without the pair, each differentiated in its own
// limits and correlations; the derivative with respect to the pair's own
// correlation is 0, the limit of the density of the pair. Up to three
// events in closed forms. False when the derivatives cannot be carried: an
// empty intersection of an opposite pair (b_a + b_b < 0), too many opposite
// pairs, a term that cannot carry them, or a difference of terms that
// rounding leaves without a positive value.
bool lnCarried(const std::vector<double>& b, const std::vector<double>& r, double parallel, int depth,
               double& lnp, std::vector<double>& dl, std::vector<double>* dr, int& status) {
  const std::size_t m = b.size();
  dl.assign(m, 0.0);
  if (dr != nullptr) dr->assign(m * m, 0.0);
  lnp = 0.0;
  if (m == 0) return true;
  std::size_t a = 0, o = 0;
  if (!oppositePair(m, r, parallel, a, o)) {
    if (m > 3) {
      std::vector<double> scaled, pairs;
      lnp = lnManyWithDerivatives(m, r, b, status, scaled, dr != nullptr ? &pairs : nullptr);
      if (scaled.size() != m || (dr != nullptr && pairs.size() != m * m) || !std::isfinite(lnp)) return false;
      dl = std::move(scaled);
      if (dr != nullptr) *dr = std::move(pairs);
      return true;
    }
    if (m == 1) lnp = lnPhi(b[0]);
    if (m == 2) lnp = lnBivariate(b[0], b[1], r[1], 1e-13);
    if (m == 3)
      lnp = lnTrivariate({b[0], b[1], b[2]}, {{{1.0, r[3], r[6]}, {r[1], 1.0, r[7]}, {r[2], r[5], 1.0}}});
    if (!std::isfinite(lnp)) return false;
    std::vector<double> pairs;
    if (!smallGradient(m, b, r, lnp, dl, pairs)) return false;
    if (dr != nullptr) *dr = std::move(pairs);
    return true;
  }
  if (depth >= kOppositePairs || b[a] + b[o] < 0.0) return false;
  // The terms keep A, keep B and keep neither, with their signs.
  struct Term {
    std::vector<std::size_t> events;
    double sign = 1.0, lnp = 0.0;
    std::vector<double> dl, dr;
  };
  std::array<Term, 3> terms;
  for (std::size_t t = 0; t < 3; ++t) {
    Term& term = terms[t];
    term.sign = t == 2 ? -1.0 : 1.0;
    for (std::size_t i = 0; i < m; ++i)
      if ((i != a || t == 0) && (i != o || t == 1)) term.events.push_back(i);
    const std::size_t k = term.events.size();
    std::vector<double> sb(k), sr(k * k);
    for (std::size_t i = 0; i < k; ++i) {
      sb[i] = b[term.events[i]];
      for (std::size_t j = 0; j < k; ++j) sr[j * k + i] = r[term.events[j] * m + term.events[i]];
    }
    if (!lnCarried(sb, sr, parallel, depth + 1, term.lnp, term.dl, dr != nullptr ? &term.dr : nullptr,
                   status))
      return false;
  }
  double top = kMinusInfinity;
  for (const Term& t : terms) top = std::max(top, t.lnp);
  double sum = 0.0;
  for (const Term& t : terms) sum += t.sign * std::exp(t.lnp - top);
  if (!(sum > 0.0)) return false;
  lnp = top + std::log(sum);
  for (const Term& t : terms) {
    const double w = t.sign * std::exp(t.lnp - top) / sum;
    const std::size_t k = t.events.size();
    for (std::size_t i = 0; i < k; ++i) {
      dl[t.events[i]] += w * t.dl[i];
      for (std::size_t j = 0; j < k && dr != nullptr; ++j)
        (*dr)[t.events[j] * m + t.events[i]] += w * t.dr[j * k + i];
    }
  }
  return true;
}

// multinormalIntegral, and with a non-empty GRADIENT (n) d ln P / d c_i
// from the same lattice rule; true when the gradient was computed.
bool integral(int n, std::span<const double> r, std::span<const double> c, double& lnp, int& status,
              std::span<double> gradient, std::span<double> correlations) {
  status = 0;
  lnp = 0.0;
  if (n <= 0) {
    status = 4000;
    return false;
  }
  const std::size_t un = static_cast<std::size_t>(n);
  std::vector<double> sd(un);
  for (std::size_t i = 0; i < un; ++i) {
    const double v = r[i * un + i];
    if (v < 0.0) {
      status = 9000 + static_cast<int>(i) + 1;
      return false;
    }
    sd[i] = std::sqrt(v);
  }
  const double impossible = YLNPHI(-Mchcon()[MCHCON::SQRT_LARGE], 2);
  const double cutoff = Mchcon()[MCHCON::NORMAL_CUTOFF];
  // The standardised limits of the events that count, and their correlations.
  std::vector<std::size_t> kept;
  std::vector<double> limits;
  // The event whose limit a kept one holds (the smaller of a repeated pair).
  std::vector<std::size_t> holder;
  for (std::size_t i = 0; i < un; ++i) {
    const double x =
        sd[i] > 0.0 ? c[i] / sd[i] : (c[i] >= 0.0 ? std::numeric_limits<double>::infinity() : kMinusInfinity);
    if (x <= -Mchcon()[MCHCON::SQRT_LARGE]) {
      lnp = impossible;
      return false;
    }
    if (x > cutoff) continue;
    kept.push_back(i);
    holder.push_back(i);
    limits.push_back(x);
  }
  const auto correlation = [&](std::size_t a, std::size_t b) {
    const std::size_t i = std::max(a, b), j = std::min(a, b);
    return std::clamp(r[j * un + i] / (sd[i] * sd[j]), -1.0, 1.0);
  };
  // An event repeated exactly counts once, at its smaller limit. Among four
  // or more events so does one repeated as the intersection's shrink of the
  // correlations leaves it (1 - 1e-12): the lattice rule would otherwise
  // sample a conditional spread of 1e-6, while the quadratures of two and
  // three events resolve it.
  const double parallel = kept.size() > 3 ? 1.0 - 1e-11 : kParallel;
  for (std::size_t a = 0; a < kept.size(); ++a) {
    for (std::size_t b = a + 1; b < kept.size();) {
      if (correlation(kept[a], kept[b]) >= parallel) {
        if (limits[b] < limits[a]) holder[a] = holder[b];
        limits[a] = std::min(limits[a], limits[b]);
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(b));
        holder.erase(holder.begin() + static_cast<std::ptrdiff_t>(b));
        limits.erase(limits.begin() + static_cast<std::ptrdiff_t>(b));
      } else {
        ++b;
      }
    }
  }
  const std::size_t m = kept.size();
  double result = 0.0;
  bool carried = false;
  if (m == 1) {
    result = lnPhi(limits[0]);
  } else if (m == 2) {
    result = lnBivariate(limits[0], limits[1], correlation(kept[0], kept[1]), 1e-13);
  } else if (m == 3) {
    std::array<std::array<double, 3>, 3> rr{};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) rr[i][j] = i == j ? 1.0 : correlation(kept[i], kept[j]);
    result = lnTrivariate({limits[0], limits[1], limits[2]}, rr);
  } else if (m > 3) {
    std::vector<double> rr(m * m);
    for (std::size_t i = 0; i < m; ++i)
      for (std::size_t j = 0; j < m; ++j) rr[j * m + i] = i == j ? 1.0 : correlation(kept[i], kept[j]);
    // Nearly certain (the exceedances add up to less than one half): its
    // complement summed from its parts keeps a union's accuracy.
    double exceedances = 0.0;
    for (const double x : limits) exceedances += std::exp(lnPhi(-x));
    std::vector<double> lambda;
    const bool factor = commonFactor(m, rr, lambda);
    if (factor && gradient.empty()) {
      result = FactorIntegral(std::move(lambda), limits).lnProbability(nullptr, nullptr);
    } else if (gradient.empty()) {
      result = exceedances < 0.5 ? lnByDisjointParts(static_cast<int>(m), rr, limits, status)
                                 : lnByLattice(static_cast<int>(m), std::move(rr), limits, status);
    } else {
      std::vector<double> scaled;
      std::vector<double> pairs;
      const bool both = !correlations.empty();
      std::size_t a = 0, o = 0;
      if (oppositePair(m, rr, parallel, a, o)) {
        // Opposite events: the intersection from the terms without each
        // pair, or, when they cannot carry the derivatives, P alone.
        if (!lnCarried(limits, rr, parallel, 0, result, scaled, both ? &pairs : nullptr, status)) {
          scaled.clear();
          result = factor ? FactorIntegral(std::move(lambda), limits).lnProbability(nullptr, nullptr)
                   : exceedances < 0.5 ? lnByDisjointParts(static_cast<int>(m), rr, limits, status)
                                       : lnByLattice(static_cast<int>(m), std::move(rr), limits, status);
        }
      } else if (factor) {
        result = FactorIntegral(std::move(lambda), limits).lnProbability(&scaled, both ? &pairs : nullptr);
      } else {
        result = exceedances < 0.5 ? lnByDisjointParts(static_cast<int>(m), rr, limits, status, &scaled,
                                                       both ? &pairs : nullptr)
                                   : lnByLattice(static_cast<int>(m), std::move(rr), limits, status, &scaled,
                                                 both ? &pairs : nullptr);
      }
      carried = scaled.size() == m && (!both || pairs.size() == m * m) && std::isfinite(result) &&
                result > impossible;
      if (carried) {
        // Events dropped above the cut-off or as repetitions do not move P.
        std::fill(gradient.begin(), gradient.end(), 0.0);
        for (std::size_t i = 0; i < m; ++i) gradient[holder[i]] = scaled[i] / sd[holder[i]];
        if (both) std::fill(correlations.begin(), correlations.end(), 0.0);
        for (std::size_t i = 0; i < m && both; ++i) {
          for (std::size_t j = 0; j < m; ++j) {
            if (i != j) correlations[holder[j] * un + holder[i]] = pairs[j * m + i];
          }
        }
      }
    }
  }
  lnp = result == kMinusInfinity || std::isnan(result) ? impossible : std::max(result, impossible);
  return carried;
}

}  // namespace mvnintegral
}  // namespace

void multinormalIntegral(int n, std::span<const double> r, std::span<const double> c, double& lnp,
                         int& status) {
  mvnintegral::integral(n, r, c, lnp, status, {}, {});
}

bool multinormalIntegralWithGradient(int n, std::span<const double> r, std::span<const double> c, double& lnp,
                                     std::span<double> gradient, std::span<double> correlations,
                                     int& status) {
  return mvnintegral::integral(n, r, c, lnp, status, gradient, correlations);
}

}  // namespace kestra
