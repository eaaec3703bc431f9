// The sweep of every one-dimensional distribution type: a few dozen parameter
// sets each (fixed seed, moderate and extreme) at probabilities from 1e-15 to
// 1 - 1e-15, against exact pairs made with mpmath by sweep_fixture.py: the
// fractile Z at V (rounded to a double) and the exact V of that double Z. Each type has a bound on the error
// of Z -> V and of V -> Z; the bounds say how exact the library is, type by type.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "distributions/registry/distribution_registry.hpp"
#include "distributions/value_transformations.hpp"
#include "testsupport/distributions/registry_test_support.hpp"
#include "sweep_cases.inc"

namespace kestra {
namespace {

using testing_support::Attributes;
using testing_support::RegistryTest;

// Error bounds: ZTV on V, relative to 1 + |V|, beyond the change of V between
// Z and its neighbouring doubles; VTZ on Z, relative to |Z|
// plus the distance of Z from the median (the spread the tail has reached).
struct Bound {
  double ztv;
  double vtz;
};

const std::map<std::string, Bound>& bounds() {
  // Measured worst errors lie within a factor of ten below these. The
  // gamma family's V -> Z and the Beta and Student-t V -> Z rest on
  // iterations over the incomplete gamma and beta functions.
  static const std::map<std::string, Bound> b = {
      {"Beta", {1e-13, 1e-12}},         {"Binomial", {1e-13, 0}},         {"Burr", {1e-13, 1e-13}},
      {"Chi-square", {1e-13, 1e-12}},   {"Exponential", {1e-13, 1e-14}},  {"Gamma", {1e-13, 1e-12}},
      {"Gen-Gamma", {1e-13, 1e-13}},    {"Gumbel", {1e-13, 1e-14}},       {"Inv-Gauss", {1e-11, 1e-11}},
      {"Lognormal", {1e-13, 1e-14}},    {"Long-Higgins", {1e-13, 1e-13}}, {"Maxwell", {1e-13, 1e-14}},
      {"Normal", {1e-13, 1e-14}},       {"Onesi-Normal", {1e-13, 1e-13}}, {"Oval", {1e-13, 1e-14}},
      {"Gen-Pareto", {1e-13, 1e-13}},   {"POD-Distrib", {1e-13, 1e-13}},  {"Poisson", {1e-13, 0}},
      {"Rayleigh", {1e-13, 1e-14}},     {"Student-t", {1e-13, 1e-11}},    {"Triangle", {1e-13, 1e-14}},
      {"Trunc-Normal", {1e-13, 1e-12}}, {"Uniform", {1e-13, 1e-14}},      {"Weibull", {1e-13, 1e-13}},
  };
  return b;
}

bool sameSet(const SweepCase& a, const SweepCase& b) {
  return std::string(a.type) == b.type && std::equal(a.par, a.par + 4, b.par);
}

struct Worst {
  double ztv = 0.0, vtz = 0.0;
  std::string ztvAt, vtzAt;
  int failures = 0;
  std::string failedAt;
};

std::string describe(const SweepCase& c) {
  std::string s = std::string(c.type) + " (";
  for (int i = 0; i < c.npar; ++i) s += (i ? ", " : "") + std::to_string(c.par[i]);
  return s + ") V=" + std::to_string(c.v);
}

class DistributionSweepTest : public RegistryTest {};

TEST_F(DistributionSweepTest, EveryTypeWithinItsBound) {
  std::map<std::string, Worst> worst;
  const std::span<const SweepCase> cases(kSweepCases);
  for (std::size_t i = 0; i < cases.size();) {
    // One parameter set: its cases are consecutive; the median's Z anchors
    // the scale of the V -> Z errors.
    std::size_t j = i;
    while (j < cases.size() && sameSet(cases[i], cases[j])) ++j;
    const auto set = cases.subspan(i, j - i);
    const SweepCase* mid = &set[0];
    for (const SweepCase& c : set) {
      if (std::fabs(c.v) < std::fabs(mid->v)) mid = &c;
    }
    int id = 0, st = 0;
    DISNUM("DISTRB", set[0].type, id, st);
    ASSERT_EQ(st, 0) << set[0].type;
    const Bound& bound = bounds().at(set[0].type);
    Worst& w = worst[set[0].type];
    for (const SweepCase& c : set) {
      Attributes a;
      const std::vector<double> cpar(c.par, c.par + c.npar);
      double v = 0.0;
      int e = 0;
      if (c.hasVZ != 0) {
        DISZTV(-id, cpar, a.i, a.r, c.z, v, e);
        // What the double Z cannot resolve (c.dvz, twice over) is not an error.
        const double ev =
            e > 0 ? INFINITY : std::fmax(0.0, std::fabs(v - c.vz) - 2.0 * c.dvz) / (1.0 + std::fabs(c.vz));
        if (!(ev <= w.ztv)) {
          w.ztv = ev;
          w.ztvAt = describe(c) + " Z=" + std::to_string(c.z) + " got " + std::to_string(v) + " ierr " +
                    std::to_string(e);
        }
      }
      if (bound.vtz == 0.0) continue;  // a discrete type: Z -> V only
      double z = 0.0;
      DISVTZ(-id, cpar, a.i, a.r, c.v, z, e);
      const double scale = std::fabs(c.z) + std::fabs(c.z - mid->z);
      const double ez = e > 0 ? INFINITY : scale == 0.0 ? std::fabs(z - c.z) : std::fabs(z - c.z) / scale;
      if (!(ez <= w.vtz)) {
        w.vtz = ez;
        w.vtzAt = describe(c) + " Z=" + std::to_string(c.z) + " got " + std::to_string(z) + " ierr " +
                  std::to_string(e);
      }
    }
    i = j;
  }
  for (const auto& [type, w] : worst) {
    const Bound& b = bounds().at(type);
    EXPECT_LE(w.ztv, b.ztv) << type << " Z->V worst at " << w.ztvAt;
    EXPECT_LE(w.vtz, b.vtz) << type << " V->Z worst at " << w.vtzAt;
    RecordProperty(type + "_ztv", std::to_string(w.ztv * 1e15) + "e-15");
    RecordProperty(type + "_vtz", std::to_string(w.vtz * 1e15) + "e-15");
  }
}

}  // namespace
}  // namespace kestra
