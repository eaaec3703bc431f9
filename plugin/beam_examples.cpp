// Closed-form examples of the "Examples" sublibrary: moment and shear failure
// of a reinforced-concrete beam under two point loads, the path durations of a
// small activity network, and fatigue damage under wave loading with a one- or
// two-slope SN curve.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "numerics/math_constants.hpp"
#include "numerics/special_functions/incomplete_gamma.hpp"
#include "numerics/special_functions/status_functions.hpp"
#include "plugin/function_tables.hpp"

namespace evaldl {
namespace {

// Checks each query and evaluates one closed formula per function. A query goes first to
// answerFromTable with the function's static table; what is left must be a FUNCVAL with its
// arguments present, or the function returns without a result. The tables and formulas are tied by
// place alone: entry i of an argument table names q.args[i], so reordering a table silently
// changes the formula's inputs. Flags are cleared before finiteValue sees the result, since a flag
// raised by that check must survive the return.
constexpr std::array<ArgumentText, 11> kMomentArgs{{
    {"P1", "Applied load 1"},
    {"P2", "Applied load 2"},
    {"L1", "Location of load 1"},
    {"L2", "Location of load 2"},
    {"Span-L", "Total beam span"},
    {"D", "Effective depth"},
    {"Ts", "Steel yield stress"},
    {"As", "Steel area"},
    {"K", "Stress-strain coefficient"},
    {"Width-B", "Width of beam"},
    {"Tc", "Concrete compressive strength"},
}};
// Same places as kMomentArgs up to index 6, then different: the width is x[7] here but x[9] in
// moment, so index code cannot be shared between the two.
constexpr std::array<ArgumentText, 11> kShearArgs{{
    {"P1", "Applied load 1"},
    {"P2", "Applied load 2"},
    {"L1", "Location of load 1"},
    {"L2", "Location of load 2"},
    {"L", "Total beam span"},
    {"D", "Effective depth"},
    {"Ts", "Steel yield stress"},
    {"Width-B", "Width of beam"},
    {"Tc", "Concrete compressive strength"},
    {"Av", "Shear steel area"},
    {"S", "Shear steel spacing"},
}};
constexpr std::array<ArgumentText, 7> kNetworkArgs{{
    {"Duration-A", "Duration of activity A"},
    {"Duration-B", "Duration of activity B"},
    {"Duration-C", "Duration of activity C"},
    {"Duration-D", "Duration of activity D"},
    {"Duration-E", "Duration of activity E"},
    {"Duration-F", "Duration of activity F"},
    {"Duration-G", "Duration of activity G"},
}};
// Entry i describes coordinate i + 1, and network builds its array of results in this same order.
constexpr std::array<ArgumentText, 4> kNetworkCoords{{
    {"Path-1", "Duration of the path: A-C-F-G"},
    {"Path-2", "Duration of the path: A-B-E-F-G"},
    {"Path-3", "Duration of the path: A-D-G"},
    {"Longest", "Duration of the longest path"},
}};
constexpr std::array<ArgumentText, 9> kFatigueArgs{{
    {"Nyears", "Number of years"},
    {"T", "Average stress period T"},
    {"Shape", "Stress shape parameter d"},
    {"Slope", "Stress slope parameter k"},
    {"Scale", "Stress scale parameter D"},
    {"loga", "SN-curve scale log a"},
    {"m", "SN-curve slope m"},
    {"Delta", "SN-slope reduction delta"},
    {"logN0", "Threshold point Log No"},
}};

const FunctionTable kMoment{"Moment", "Moment failure in the Beam example", 0, 1, kMomentArgs, {}};
const FunctionTable kShear{"Shear", "Shear failure in the Beam example", 0, 1, kShearArgs, {}};
const FunctionTable kNetwork{"Network", "Simple network example", 0, 4, kNetworkArgs, kNetworkCoords};
const FunctionTable kFatigue{"Fatigue", "Fatigue by Wave Loading", 0, 1, kFatigueArgs, {}};

// A refused argument: the message as the function words it, first flag 1.
void refuse(const Query& q, std::string_view message) {
  answer(q, message);
  q.flags[0] = 1;
}

}  // namespace

// Resisting moment of the section minus the bending moment under load 1, so a negative value means
// failure.
void moment(const Query& q) {
  if (answerFromTable(q, kMoment)) return;
  if (q.code != "FUNCVAL" || !argumentsPresent(q, kMoment)) return;
  const double* x = q.args;
  // The span is checked first, under the message both beam functions give it.
  if (!(x[4] > 0)) return refuse(q, "Effective depth is not positive in Moment calculation");
  // Written as !(x > 0) so that a NaN is refused along with zero and negatives; width and strength
  // are both divisors below.
  if (!(x[9] > 0)) return refuse(q, "Beam width is not positive in Moment calculation");
  if (!(x[10] > 0)) return refuse(q, "Compr. strength is not positive in Moment calculation");
  // The last term is the support reaction times L1, with L2 counted from the opposite support. For
  // P1 = 10, P2 = 20, L1 = 2, L2 = 3 and span 10 the reaction is (8·10 + 20·3)/10 = 14 and the
  // moment 28.
  const double v = x[5] * x[6] * x[7] - x[8] * x[6] * x[6] * x[7] * x[7] / x[9] / x[10] -
                   ((x[4] - x[2]) * x[0] + x[1] * x[3]) / x[4] * x[2];
  q.flags[0] = 0;
  if (finiteValue(q, kMoment, 0, v)) q.values[0] = v;
}

void shear(const Query& q) {
  if (answerFromTable(q, kShear)) return;
  if (q.code != "FUNCVAL" || !argumentsPresent(q, kShear)) return;
  const double* x = q.args;
  if (!(x[4] > 0)) return refuse(q, "Effective depth is not positive in Shear calculation");
  if (!(x[10] > 0)) return refuse(q, "Shear steel spc. is not positive in Shear calculation");
  // Stirrup and concrete resistance minus the same support reaction as in moment. A negative
  // concrete strength is cut to 0 before the root, so it drops the concrete share instead of
  // giving a NaN.
  const double v = x[9] * x[6] * x[5] / x[10] + 0.2 * std::sqrt(std::max(0.0, x[8])) * x[7] * x[5] -
                   ((x[4] - x[2]) * x[0] + x[1] * x[3]) / x[4];
  q.flags[0] = 0;
  if (finiteValue(q, kShear, 0, v)) q.values[0] = v;
}

// With durations 1 to 7 for A to G the paths are 17, 21 and 12 and the longest is 21; coordinates
// {4, 1} then return 21 and 17.
void network(const Query& q) {
  if (answerFromTable(q, kNetwork)) return;
  if (q.code != "FUNCVAL" || !argumentsPresent(q, kNetwork)) return;
  const double* x = q.args;
  const double path1 = x[2] + x[0] + x[5] + x[6];
  const double path2 = x[1] + x[0] + x[4] + x[5] + x[6];
  const double path3 = x[0] + x[3] + x[6];
  const std::array<double, 4> paths{path1, path2, path3, std::max(path1, std::max(path2, path3))};
  // All flags are cleared before the loop, so a coordinate skipped below also ends with flag 0.
  for (int i = 0; i < q.ncoord; ++i) q.flags[i] = 0;
  for (int i = 0; i < q.ncoord; ++i) {
    const int c = q.coords[i];
    if (c < 1 || c > 4) continue;  // no such path: the value stays as passed
    const double v = paths[static_cast<std::size_t>(c - 1)];
    if (finiteValue(q, kNetwork, i, v)) q.values[i] = v;
  }
}

// Log10 of the reciprocal of the damage, so 0 is damage 1 and a value of 1 is damage 0.1.
void fatigue(const Query& q) {
  const FunctionTable& t = kFatigue;
  if (answerFromTable(q, t)) return;
  if (q.code != "FUNCVAL" || !argumentsPresent(q, t)) return;
  q.flags[0] = 0;
  const double* x = q.args;
  const double cycles = x[0] * 365 * 24 * 3600 / x[1];
  const double a1 = x[6] / x[3] + x[2];
  double s0 = 0;
  double z = 0;
  // A threshold of 0.0001 or less switches the knee off: s0 and z stay 0. Otherwise s0 is the
  // stress range where the curve reaches N0; log a = 12, m = 3 and log N0 = 6 give 10^2 = 100.
  if (x[8] > 0.0001) {
    s0 = std::pow(10.0, (x[5] - x[8]) / x[6]);
    z = std::pow(s0 / x[4], x[3]);
  }
  RecoveredErrors recovery;
  int status = 0;
  double g1 = 0;
  // Above the knee only ranges larger than s0 count, hence the upper incomplete gamma; without a
  // knee the complete one covers all ranges.
  if (z > 0) {
    g1 = kestra::DGAMIC(a1, z);
  } else {
    g1 = kestra::SVGAMMST(a1, status);
  }
  int shapeStatus = 0;
  const double gShape = kestra::SVGAMMST(x[2], shapeStatus);
  if ((status != 0 && status != 4) || (shapeStatus != 0 && shapeStatus != 4)) {
    return fail(q, t, 0, "Gamma of the shape or of m/k + d has no value");
  }
  double v = x[5] - std::log(cycles) / kestra::math::kLn10 - x[6] * std::log(x[4]) / kestra::math::kLn10 -
             (std::log(g1) - std::log(gShape)) / kestra::math::kLn10;
  if (x[7] > 0.0001) {
    if (x[7] > 10) {
      std::string name(kFatigueArgs[7].name);
      name.resize(12, ' ');
      answer(q, "SNFAT argument X(8): " + name + " greater than 10");
      q.flags[0] = 1;
      // The single-slope value is still handed back, although the flag marks the argument as
      // refused.
      if (std::isfinite(v)) q.values[0] = v;
      return;
    }
    // Without a knee there is no second slope to add, whatever delta is.
    if (s0 != 0) {
      const double a2 = (x[7] + x[6]) / x[3] + x[2];
      // gamma(a, x) stops the program for a <= 0 or x < 0: refused here instead.
      if (!(a2 > 0) || !(z >= 0)) return fail(q, t, 0, "incomplete gamma of the second slope has no value");
      const double g2 = kestra::DGAMI(a2, z);
      v -= std::log(1 + std::pow(s0 / x[4], x[7]) * g2 / g1) / kestra::math::kLn10;
    }
  }
  if (finiteValue(q, t, 0, v)) q.values[0] = v;
}

}  // namespace evaldl
