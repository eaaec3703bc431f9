// The callbacks through which the optimisers of the design-point search ask for values and
// gradients (the protocol SQPFUNCB of the printing SQP optimiser, optimisers/sqp_printing.hpp), and
// the objective that every search minimises.
#include "analysis/form/search/search_callbacks.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/run_progress.hpp"
#include "work_areas/analysis_options.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/form/search/callback_modes.hpp"
#include "analysis/form/search/limit_state_constraints.hpp"
#include "analysis/form/methods/response_surface.hpp"
#include "analysis/form/search/search_words.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"

namespace kestra {

namespace {
namespace scallback {

// Exhausted work space and the user's interrupt stay what they are; any other
// failure is a failed evaluation.
int evaluationStatus(int status) {
  return status == RUN_NO_SPACE || status == RUN_INTERRUPTED ? status : (status > 0 ? 1 : 0);
}

double norm2(std::span<const double> x) {
  double s = 0.0;
  for (const double v : x) s += v * v;
  return std::sqrt(s);
}

// The constraint row of the optimiser's Jacobian (stride MMAX) and a
// contiguous gradient: the row is written element by element.
void putRow(std::span<const double> grad, std::span<double> dg, int mmax, double factor) {
  for (std::size_t j = 0; j < grad.size(); ++j) dg[j * static_cast<std::size_t>(mmax)] = grad[j] * factor;
}

bool isLimitStateMethod(int method) { return method >= kOptimiserSqp && method <= kOptimiserRfcrc; }

}  // namespace scallback
}  // namespace

void OBJVAL(bool value, bool gradient, std::span<const double> u, int n, double& f, std::span<double> df) {
  double s = 0.0;
  for (int k = 0; k < n; ++k) s += u[static_cast<std::size_t>(k)] * u[static_cast<std::size_t>(k)];
  const bool inside = s <= 1.0;
  const double r = std::sqrt(s);
  if (value) f = inside ? s : 2.0 * r - 1.0;
  if (gradient) {
    const double factor = inside ? 2.0 : 2.0 / r;
    for (int k = 0; k < n; ++k) df[static_cast<std::size_t>(k)] = factor * u[static_cast<std::size_t>(k)];
  }
}

void OBJFDG(int kind, int option, bool value, bool gradient, std::span<const double> u, int n, double& f,
            std::span<double> df) {
  std::span<double> none;
  if (value) OBJVAL(true, false, u, n, f, none);
  if (!gradient) return;
  // The objective is known in closed form, so the base value of forward
  // differences is computed here rather than trusted to the caller's F.
  double base = f;
  if (!value) OBJVAL(true, false, u, n, base, none);
  const double h = GTCXIN(kind, "UINC1");
  std::vector<double> c(u.begin(), u.begin() + n);
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    c[k] = u[k] + h;
    double plus = 0.0;
    OBJVAL(true, false, c, n, plus, none);
    if (option == 2) {
      df[k] = (plus - base) / h;
    } else {
      c[k] = u[k] - h;
      double minus = 0.0;
      OBJVAL(true, false, c, n, minus, none);
      df[k] = (plus - minus) / (2.0 * h);
    }
    c[k] = u[k];
  }
}

void OBJSEL(int kind, bool value, bool gradient, std::span<const double> u, int n, double& f,
            std::span<double> df) {
  const int option = GTGRADOP(kind);
  if (option == 1) {
    OBJVAL(value, gradient, u, n, f, df);
  } else {
    OBJFDG(kind, option, value, gradient, u, n, f, df);
  }
}

void RSQEVL(int mode, int n, std::span<const double> u, int nt, std::span<const double> b,
            std::span<const int> flags, double& value, std::span<double> gradient) {
  auto on = [&](int t) { return t < nt && flags[static_cast<std::size_t>(t)] != 1; };
  auto coef = [&](int t) { return on(t) ? b[static_cast<std::size_t>(t)] : 0.0; };
  auto x = [&](int i) { return u[static_cast<std::size_t>(i)]; };
  const bool wantValue = mode == 1 || mode == 3;
  const bool wantGradient = mode == 2 || mode == 3;
  double v = coef(0);
  if (wantGradient) std::fill_n(gradient.begin(), n, 0.0);
  for (int i = 0; i < n; ++i) {
    v += coef(1 + i) * x(i);
    if (wantGradient) gradient[static_cast<std::size_t>(i)] += coef(1 + i);
  }
  // Products (i, j), j >= i, row by row after the linear terms.
  int t = n + 1;
  for (int i = 0; i < n; ++i) {
    for (int j = i; j < n; ++j, ++t) {
      const double c = coef(t);
      if (c == 0.0) continue;
      v += c * x(i) * x(j);
      if (!wantGradient) continue;
      if (i == j) {
        gradient[static_cast<std::size_t>(i)] += 2.0 * c * x(i);
      } else {
        gradient[static_cast<std::size_t>(i)] += c * x(j);
        gradient[static_cast<std::size_t>(j)] += c * x(i);
      }
    }
  }
  if (wantValue) value = v;
}

void RSMVAL(std::span<const double> u, int n, double& g) {
  const RSMSURF& s = Rsmsurf(1);
  const int nt = rsmTermCount(n);
  RSQEVL(1, n, u, nt, RWS(s.coefficients, nt), IWS(s.flags, nt), g, {});
}

void RSMVGR(std::span<const double> u, int n, double& g, std::span<double> dg) {
  const RSMSURF& s = Rsmsurf(1);
  const int nt = rsmTermCount(n);
  RSQEVL(3, n, u, nt, RWS(s.coefficients, nt), IWS(s.flags, nt), g, dg);
}

void GBFUGRCB(int mode, int& ncall, int /*m*/, int /*me*/, int mmax, int n, double& f, std::span<double> g,
              std::span<double> df, std::span<double> dg, std::span<const double> u,
              std::span<const bool> valueFlags, std::span<const bool> gradientFlags, int& status) {
  status = 0;
  const bool value = mode == kCallbackValues || mode == kCallbackBoth;
  const bool gradient = mode == kCallbackGradients || mode == kCallbackBoth;
  // The optimisers ask for the gradient once per iteration, at the new
  // iterate: the interrupt box counts the search's iterations by it (a
  // search inside a simulation leaves the simulation's count alone).
  if (gradient)
    if (const RunProgress now = runProgress(); now.total <= 0) reportRunProgress(now.done + 1, 0);
  const int method = GTIOPT("GBOPMT");
  if (scallback::isLimitStateMethod(method)) {
    OBJSEL(1, value, gradient, u, n, f, df);
  } else {
    OBJVAL(value, gradient, u, n, f, df);
  }
  const bool cValue = value && !valueFlags.empty() && valueFlags[0];
  const bool cGradient = gradient && !gradientFlags.empty() && gradientFlags[0];
  GBCOMN& words = Gbcomn();
  std::vector<double> grad(static_cast<std::size_t>(n), 0.0);
  if (scallback::isLimitStateMethod(method)) {
    double gu = g[0];
    // Forward differences of a gradient-only request need g(u) in its own
    // scale: the last value request left it scaled in g(1).
    if (!cValue && cGradient && GTGRADOP(1) == 2 && ncall > 1) gu = g[0] * words.scale;
    int st = 0;
    // The gradient is evaluated into a copy so that the optimiser's row holds
    // either the new scaled gradient or what it held before.
    GBOPSL(cValue, cGradient, n, u, gu, grad, st);
    status = scallback::evaluationStatus(st);
    if (status != 0) return;
    if (cValue) g[0] = gu;
    if (cGradient) scallback::putRow(grad, dg, mmax, 1.0);
  } else if (method == kOptimiserResponseSurface) {
    // The response-surface search publishes the surface and fixes the scale
    // and sign of its limit state itself; the surface is served as it stands.
    double gs = g[0];
    if (cGradient) {
      RSMVGR(u, n, gs, grad);
      scallback::putRow(grad, dg, mmax, 1.0);
      if (cValue) g[0] = gs;
    } else if (cValue) {
      RSMVAL(u, n, g[0]);
    }
    return;
  }
  if (ncall == 1) {
    const double t = g[0];
    if (t == 0.0) {
      words.scale = 1.0;
      words.sign = 1.0;
    } else {
      words.scale = std::max(std::fabs(t), std::sqrt(std::fabs(t)));
      words.sign = t < 0.0 ? -1.0 : 1.0;
    }
    ncall = 2;
  }
  if (cValue) g[0] /= words.scale;
  if (cGradient)
    for (int j = 0; j < n; ++j) dg[static_cast<std::size_t>(j * mmax)] /= words.scale;
}

void GDFUGRCB(int mode, int& ncall, int /*m*/, int /*me*/, int mmax, int n, double& f, std::span<double> g,
              std::span<double> df, std::span<double> dg, std::span<const double> u,
              std::span<const bool> valueFlags, std::span<const bool> gradientFlags, int& status) {
  status = 0;
  const bool value = mode == kCallbackValues || mode == kCallbackBoth;
  const bool gradient = mode == kCallbackGradients || mode == kCallbackBoth;
  const bool cValue = value && !valueFlags.empty() && valueFlags[0];
  const bool cGradient = gradient && !gradientFlags.empty() && gradientFlags[0];
  GDSRCH& words = Gdsrch();
  const int gd = words.number;
  const bool forwardOnly = GTGRADOP(4) == 2 && ncall > 1;
  std::vector<double> gradH(static_cast<std::size_t>(n), 0.0);
  // The scale is fixed once per search, from the first gradient of h.
  auto fixScale = [&](bool haveGradient) {
    if (ncall != 1 || words.scale != 0.0) return;
    const double norm = haveGradient ? scallback::norm2(gradH) : 0.0;
    words.scale = norm > 0.0 ? std::sqrt(norm) : 1.0;
  };
  int st = 0;
  if (words.kind == kSeekScore) {
    OBJSEL(4, value, gradient, u, n, f, df);
    // Forward differences of a gradient-only request need h(u): the last
    // value request left (h - z) / s in g(1).
    double h = cValue || !forwardOnly ? g[0] : g[0] * words.scale + words.value;
    GDOPSL(gd, cValue, cGradient, n, u, h, gradH, st);
    status = scallback::evaluationStatus(st);
    if (status != 0) return;
    fixScale(cGradient);
    if (cValue) g[0] = (h - words.value) / words.scale;
    if (cGradient) scallback::putRow(gradH, dg, mmax, 1.0 / words.scale);
    return;
  }
  // Kind 1, the target sphere: the sphere |u| = |v| is the constraint and h
  // the objective, minimised for v >= 0 and maximised below.
  const double v = words.score;
  const double sign = v >= 0.0 ? 1.0 : -1.0;
  double h = value || !forwardOnly ? f : sign * f * words.scale;
  GDOPSL(gd, value, gradient, n, u, h, gradH, st);
  status = scallback::evaluationStatus(st);
  if (status != 0) return;
  if (n == 1) {
    if (cValue) g[0] = u[0] - v;
    if (cGradient) dg[0] = 1.0;
  } else if (cValue || cGradient) {
    double t = 0.0;
    std::vector<double> dt(static_cast<std::size_t>(n), 0.0);
    OBJSEL(4, true, cGradient, u, n, t, dt);
    if (cGradient) scallback::putRow(dt, dg, mmax, 1.0);
    if (cValue) g[0] = t < 1.0 ? t - v * v : t + 1.0 - 2.0 * std::fabs(v);
  }
  fixScale(gradient);
  if (value) {
    words.value = h;
    f = sign * h / words.scale;
  }
  if (gradient)
    for (int j = 0; j < n; ++j)
      df[static_cast<std::size_t>(j)] = sign * gradH[static_cast<std::size_t>(j)] / words.scale;
}

}  // namespace kestra
