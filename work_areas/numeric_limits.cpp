// The numeric limits of an analysis.
#include "work_areas/numeric_limits.hpp"

#include <cmath>

#include "numerics/machine_constants.hpp"

namespace kestra {
namespace {

MCHCON g_mchcon;

// A single-precision exponent as the constants use it.
constexpr double single(float x) { return static_cast<double>(x); }

}  // namespace

const MCHCON& Mchcon() { return g_mchcon; }

void MCHINI() {
  const double d1 = SVMACHD(1);
  const double d2 = SVMACHD(2);
  const double d3 = SVMACHD(3);
  // With d1 = 2.2e-308, ln s is 0.95 x -708.4, about -673, which puts the normal cutoff sqrt(-2 ln
  // s) near 36.7.
  const double s = std::exp(0.95 * std::log(d1));
  // The exponent below 1 leaves headroom: b^1.02 is about d2^0.969, so that entry stays finite.
  const double b = std::pow(d2, single(0.95f));
  const double pi = 2.0 * std::asin(1.0);
  const double quarter = std::pow(d3, single(0.25f));
  // The list is positional and must follow MCHCON::Index: the third entry, ln s, is read as
  // LN_SMALL = 3 from value[2]. Two swapped lines would still compile and give callers the wrong
  // limit.
  g_mchcon.value = {s,
                    std::sqrt(-2.0 * std::log(s)),
                    std::log(s),
                    pi,
                    -0.5 * std::log(2.0 * pi),
                    std::sqrt(b),
                    d3,
                    quarter,
                    std::sqrt(d3),
                    10.0 * d3,
                    std::pow(d3, single(1.0f / 6.0f)),
                    std::pow(d3, single(1.0f / 3.0f)),
                    std::pow(d3, single(2.0f / 3.0f)),
                    std::pow(d3, single(0.8f)),
                    std::pow(d3, single(0.95f)),
                    b,
                    std::log(b),
                    std::pow(b, single(0.98f)),
                    std::pow(b, single(1.02f)),
                    std::pow(b, single(-0.07f)),
                    std::pow(b, single(0.15f)),
                    quarter};
}

}  // namespace kestra
