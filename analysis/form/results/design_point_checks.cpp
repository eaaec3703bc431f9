// The cheap checks of a found design point (design_point_checks.hpp).
#include "analysis/form/results/design_point_checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <numbers>

#include "numerics/linear_algebra/vector_ops.hpp"

namespace kestra {

namespace {

// The probes beside the point lie this much (relative) nearer the origin, so
// that a design point converged to far finer tolerances is not taken for a
// saddle; at the first angle below, a direction is caught where 1 + beta
// kappa < -2 * 0.01 / 0.25^2 = -0.32 (to second order); the second reaches
// a nearer region beyond a step or a kink of the limit state.
constexpr double kNearerShare = 0.01;
constexpr double kTangentAngles[] = {0.25, 0.5};
// Far probes count only this far on the safe side of the tangent plane, so
// that the design point's own region, curved a little, is not taken for
// another.
constexpr double kSafeSideMargin = 1.0;
constexpr double kProbedShare = 0.05;

double dot(std::span<const double> a, std::span<const double> b) {
  return SVDOTD(static_cast<int>(a.size()), a, 1, b, 1);
}

}  // namespace

std::vector<DesignPointDoubt> checkDesignPoint(std::span<const double> u, double value,
                                               std::span<const double> gradient,
                                               const ProbeEvaluator& evaluate, bool& stopped,
                                               const ProbesAhead& ahead) {
  stopped = false;
  std::vector<DesignPointDoubt> doubts;
  const std::size_t n = u.size();
  const double beta = std::sqrt(dot(u, u));
  const double slope = std::sqrt(dot(gradient, gradient));
  // A point at the origin, a flat gradient, or an origin that fails: the
  // sphere arguments below do not hold.
  if (n == 0 || !(beta > 1e-8) || !(slope > 0.0) || !(dot(u, gradient) < 0.0)) return doubts;
  std::vector<double> alpha(n);
  for (std::size_t i = 0; i < n; ++i) alpha[i] = u[i] / beta;
  const bool every = n <= static_cast<std::size_t>(kMaxProbedCoordinates);
  auto probed = [&](std::size_t i) { return every || std::fabs(alpha[i]) >= kProbedShare; };
  const double tolerance = 1e-6 * (1.0 + slope * beta);
  // Evaluates P; true when it fails (and records the doubt).
  auto fails = [&](std::span<const double> p, DesignPointDoubtKind kind) {
    double v = 0.0;
    const ProbeAnswer answer = evaluate(p, v);
    if (answer == ProbeAnswer::kStop) stopped = true;
    if (answer != ProbeAnswer::kValue || !(v < -tolerance)) return false;
    const double r = std::sqrt(dot(p, p));
    const double c = std::clamp(dot(alpha, p) / r, -1.0, 1.0);
    doubts.push_back({kind, r, std::acos(c) * 180.0 / std::numbers::pi, v});
    return true;
  };
  // The probes of one kind, every one known before the first is evaluated
  // (told AHEAD), evaluated in order up to the first failing one or a stop.
  std::vector<std::vector<double>> probes;
  auto firstFailing = [&](DesignPointDoubtKind kind) {
    if (probes.empty()) return;
    if (ahead) ahead(probes);
    for (const std::vector<double>& p : probes)
      if (fails(p, kind) || stopped) return;
  };

  // Beside the point, nearer the origin; a design point a hair inside the
  // failure domain counts from where its linearisation meets the limit state.
  const double nearer = (beta - std::max(0.0, -value) / slope) * (1.0 - kNearerShare);
  if (nearer > 0.0) {
    for (double angle : kTangentAngles) {
      for (std::size_t i = 0; i < n; ++i) {
        if (!probed(i)) continue;
        // e_i turned into the tangent plane; a coordinate nearly along the
        // point's direction has no tangent part worth the name.
        const double length = std::sqrt(std::max(0.0, 1.0 - alpha[i] * alpha[i]));
        if (length < 0.3) continue;
        std::vector<double>& p = probes.emplace_back(n);
        for (std::size_t k = 0; k < n; ++k) {
          const double t = ((k == i ? 1.0 : 0.0) - alpha[i] * alpha[k]) / length;
          p[k] = nearer * (std::cos(angle) * alpha[k] + std::sin(angle) * t);
        }
      }
    }
  }
  firstFailing(DesignPointDoubtKind::kNearer);
  if (stopped) return doubts;

  // Far from it, where the density is half that at the design point: the
  // mirror image, the images with one coordinate's sign turned, both ends of
  // every axis.
  probes.clear();
  const double far = std::sqrt(beta * beta + 2.0 * std::numbers::ln2);
  std::vector<double> p(n);
  auto farProbe = [&]() {
    if (dot(alpha, p) <= beta - kSafeSideMargin) probes.push_back(p);
  };
  for (std::size_t k = 0; k < n; ++k) p[k] = -far * alpha[k];
  farProbe();
  for (std::size_t i = 0; i < n; ++i) {
    if (std::fabs(alpha[i]) < kProbedShare) continue;
    for (std::size_t k = 0; k < n; ++k) p[k] = far * (k == i ? -alpha[k] : alpha[k]);
    farProbe();
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!probed(i)) continue;
    for (double end : {far, -far}) {
      std::ranges::fill(p, 0.0);
      p[i] = end;
      farProbe();
    }
  }
  firstFailing(DesignPointDoubtKind::kElsewhere);
  return doubts;
}

std::vector<std::string> designPointDoubtLines(const DesignPointDoubt& doubt, double beta) {
  char line[96];
  std::vector<std::string> lines;
  if (doubt.kind == DesignPointDoubtKind::kNearer) {
    lines.emplace_back("Warning: the design point is not the nearest point of the failure domain:");
    std::snprintf(line, sizeof line, "a point beside it (%.0f degrees away) fails at distance %.4f from the",
                  doubt.angle, doubt.distance);
    lines.emplace_back(line);
    std::snprintf(line, sizeof line,
                  "origin, nearer than beta %.4f (the search stopped at a saddle, a maximum", beta);
    lines.emplace_back(line);
    lines.emplace_back("or a local minimum of the distance): beta is too large and the probability");
    lines.emplace_back("too small. Assign another starting point, or use a simulation method.");
    return lines;
  }
  lines.emplace_back("Warning: the failure domain has another region, which FORM leaves out: a");
  std::snprintf(line, sizeof line, "point %.0f degrees from the design point fails at distance %.4f from the",
                doubt.angle, doubt.distance);
  lines.emplace_back(line);
  lines.emplace_back("origin, where the density is half that at the design point. The FORM");
  lines.emplace_back("probability covers one design point and may be much too small: directional");
  lines.emplace_back("or Monte Carlo simulation covers every region.");
  return lines;
}

}  // namespace kestra
