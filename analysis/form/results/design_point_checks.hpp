// Cheap checks of a design point once the search has found it, made with a
// few evaluations of the limit state and no curvatures:
// - beside the point, on a sphere a little nearer the origin than it (each
//   coordinate direction turned into the tangent plane, at 0.25 and 0.5 rad): a
//   failing point there shows that the point is no nearest point of the
//   failure domain (a saddle or a maximum of the distance, 1 + beta kappa < 0
//   along that direction);
// - far from it, at the distance where the standard normal density is half
//   that at the design point (the mirror image through the origin, the image
//   with one coordinate's sign turned, and both ends of every coordinate
//   axis), taking only points at least one unit on the safe side of the
//   design point's tangent plane: a failing point there shows another
//   failure region that FORM's probability leaves out.
// Both say what is true of the evaluated limit state whatever its shape: a
// point of the failure domain was found there. A check can miss either;
// a warning is never raised without a failing point. The probes run for
// the origin on the safe side only (the design point's gradient points back
// to the origin).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kestra {

enum class DesignPointDoubtKind { kNearer, kElsewhere };

struct DesignPointDoubt {
  DesignPointDoubtKind kind;
  double distance;  // of the failing point from the origin
  double angle;     // between it and the design point, in degrees
  double value;     // the limit state's value there, in the search's scale
};

// The answer of one evaluation of a probe: its value, or skip it (the
// function cannot be evaluated there), or stop the checks (interrupted, no
// work space).
enum class ProbeAnswer { kValue, kSkip, kStop };
using ProbeEvaluator = std::function<ProbeAnswer(std::span<const double> u, double& value)>;
// The probes of one kind, in the order they will be evaluated, told before
// the first of them is: they do not depend on each other, so that they may
// be evaluated side by side. The evaluations that follow take them in that
// order and end at the first failing one (or a stop).
using ProbesAhead = std::function<void(const std::vector<std::vector<double>>& probes)>;

// The design point U (its distance from the origin is beta) with the limit
// state's VALUE and GRADIENT there (failure where the value is negative), and
// EVALUATE for the probes: at most one doubt of each kind, the first failing
// probe found. Up to kMaxProbedCoordinates coordinates every coordinate is
// probed (about 5n + 1 evaluations); beyond, only those whose share of the
// design point's unit vector is at least 0.05 (at most 400 of them). The
// sign of a coordinate is turned only where that share is. STOPPED is set
// when an evaluation said stop. AHEAD, when given, is told each kind's
// probes before they are evaluated.
inline constexpr int kMaxProbedCoordinates = 100;
std::vector<DesignPointDoubt> checkDesignPoint(std::span<const double> u, double value,
                                               std::span<const double> gradient,
                                               const ProbeEvaluator& evaluate, bool& stopped,
                                               const ProbesAhead& ahead = {});

// The warning's lines for a doubt, with beta the design point's distance.
std::vector<std::string> designPointDoubtLines(const DesignPointDoubt& doubt, double beta);

}  // namespace kestra
