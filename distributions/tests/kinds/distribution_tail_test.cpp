// The tails next to finite bounds: the triangle (modes on a bound and
// inside), the truncated normal, the Longuet-Higgins and the oval at doubles
// a few units in the last place to a tenth of the support from each bound and
// far into the Longuet-Higgins upper tail, against F, 1 - F and V made exact
// for those doubles with mpmath by tail_fixture.py. F and 1 - F are checked
// relative to themselves (the small one is what a tail is for), V relative
// to 1 + |V|.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "distributions/distribution_densities.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/value_transformations.hpp"
#include "testsupport/distributions/registry_test_support.hpp"
#include "tail_cases.inc"

namespace kestra {
namespace {

using testing_support::Attributes;
using testing_support::RegistryTest;

struct TailBound {
  double prob;  // relative error of F and of 1 - F
  double v;     // error of Z -> V relative to 1 + |V|
  double z;     // error of V -> Z relative to the distance from the nearest bound
};

// Measured worst errors lie within a factor of ten below these.
const std::map<std::string, TailBound>& tailBounds() {
  static const std::map<std::string, TailBound> b = {
      {"Triangle", {2e-15, 5e-15, 5e-14}},
      {"Trunc-Normal", {1e-12, 5e-13, 2e-15}},  // ln PHI of a bound 30 sigma out carries 1e-13
      {"Long-Higgins", {1e-12, 5e-15, 5e-13}},  // F far up moves 2 (x/Delta)^2 times as much as x
      {"Oval", {5e-15, 3e-15, 2e-15}},
  };
  return b;
}

struct TailWorst {
  double prob = 0.0, v = 0.0, z = 0.0;
  std::string probAt, vAt, zAt;
};

// The distance of a case's fractile from the nearest finite bound (the
// oval's ends are Mean -+ Scale, not rounded first).
double tailDistance(const TailCase& c) {
  const std::string type = c.type;
  double d;
  if (type == "Triangle") {
    d = std::fmin(c.zv - c.par[0], c.par[2] - c.zv);
  } else if (type == "Trunc-Normal") {
    d = std::fmin(c.zv - c.par[2], c.par[3] - c.zv);
  } else if (type == "Long-Higgins") {
    d = c.zv;
  } else {
    d = c.par[1] - std::fabs(c.zv - c.par[0]);
  }
  return std::fmax(d, std::numeric_limits<double>::min());
}

std::string tailCaseText(const TailCase& c) {
  std::string s = std::string(c.type) + " (";
  for (int i = 0; i < c.npar; ++i) s += (i ? ", " : "") + std::to_string(c.par[i]);
  char x[40];
  std::snprintf(x, sizeof x, "%.17g", c.x);
  return s + ") x=" + x;
}

class DistributionTailTest : public RegistryTest {};

TEST_F(DistributionTailTest, TailsNextToBoundsWithinTheirBounds) {
  std::map<std::string, TailWorst> worst;
  for (const TailCase& c : kTailCases) {
    int id = 0, st = 0;
    DISNUM("DISTRB", c.type, id, st);
    ASSERT_EQ(st, 0) << c.type;
    TailWorst& w = worst[c.type];
    const std::vector<double> cpar(c.par, c.par + c.npar);
    Attributes a;
    for (int opt : {2, 3}) {
      double dens = 0.0, prob = 0.0;
      int e = -9;
      DISDDI(id, -opt, cpar, a.i, a.r, std::span<const double>(&c.x, 1), dens, prob, e);
      const double want = opt == 2 ? c.F : c.Q;
      const double err = e != 0 ? INFINITY : std::fabs(prob - want) / want;
      if (!(err <= w.prob)) {
        w.prob = err;
        w.probAt = tailCaseText(c) + (opt == 2 ? " F " : " Q ") + std::to_string(prob) + " ierr " +
                   std::to_string(e);
      }
    }
    double v = 0.0;
    int e = -9;
    DISZTV(-id, cpar, a.i, a.r, c.x, v, e);
    const double err = e > 0 ? INFINITY : std::fabs(v - c.V) / (1.0 + std::fabs(c.V));
    if (!(err <= w.v)) {
      w.v = err;
      w.vAt = tailCaseText(c) + " V " + std::to_string(v) + " ierr " + std::to_string(e);
    }
    // V -> Z relative to the distance from the nearest bound, beyond four
    // units in the last place of Z (its rounding and that of the normal
    // fractile in standard units, which the truncated normal moves from).
    double z = 0.0;
    DISVTZ(-id, cpar, a.i, a.r, c.V, z, e);
    const double dist = tailDistance(c);
    const double ulp = std::fabs(std::nextafter(c.zv, INFINITY) - c.zv);
    const double ez = e > 0 ? INFINITY : std::fmax(0.0, std::fabs(z - c.zv) - 4.0 * ulp) / dist;
    if (!(ez <= w.z)) {
      w.z = ez;
      char got[40];
      std::snprintf(got, sizeof got, "%.17g", z);
      w.zAt = tailCaseText(c) + " Z " + got + " ierr " + std::to_string(e);
    }
  }
  ASSERT_EQ(worst.size(), tailBounds().size());
  for (const auto& [type, w] : worst) {
    const TailBound& b = tailBounds().at(type);
    EXPECT_LE(w.prob, b.prob) << type << " F worst at " << w.probAt;
    EXPECT_LE(w.v, b.v) << type << " Z->V worst at " << w.vAt;
    EXPECT_LE(w.z, b.z) << type << " V->Z worst at " << w.zAt;
    RecordProperty(type + "_prob", std::to_string(w.prob * 1e15) + "e-15");
    RecordProperty(type + "_ztv", std::to_string(w.v * 1e15) + "e-15");
    RecordProperty(type + "_vtz", std::to_string(w.z * 1e15) + "e-15");
  }
}

// The points a new user's check reported, each on its own: F, 1 - F and V
// with success and to 1e-13 of their exact values.
TEST_F(DistributionTailTest, ReportedPointsAreExact) {
  struct Reported {
    const char* type;
    double x;
  };
  const Reported reported[] = {{"Trunc-Normal", -638.2108641000527},
                               {"Long-Higgins", 4.17692602669986e-9},
                               {"Oval", -355965.46817629307},
                               {"Oval", -33729615.87719947}};
  for (const Reported& r : reported) {
    const TailCase* found = nullptr;
    for (const TailCase& c : kTailCases) {
      if (std::string(c.type) == r.type && c.x == r.x) found = &c;
    }
    ASSERT_NE(found, nullptr) << r.type << " " << r.x;
    const TailCase& c = *found;
    const int id = testing_support::registryNumber("DISTRB", c.type);
    const std::vector<double> cpar(c.par, c.par + c.npar);
    Attributes a;
    double dens = 0.0, F = 0.0, Q = 0.0, v = 0.0;
    int eF = -9, eQ = -9, eV = -9;
    DISDDI(id, 2, cpar, a.i, a.r, std::span<const double>(&c.x, 1), dens, F, eF);
    DISDDI(id, 3, cpar, a.i, a.r, std::span<const double>(&c.x, 1), dens, Q, eQ);
    DISZTV(id, cpar, a.i, a.r, c.x, v, eV);
    EXPECT_EQ(eF, 0) << r.type;
    EXPECT_EQ(eQ, 0) << r.type;
    EXPECT_EQ(eV, 0) << r.type;
    EXPECT_LT(std::fabs(F - c.F), 1e-13 * c.F) << r.type << " F " << F;
    EXPECT_LT(std::fabs(Q - c.Q), 1e-13 * c.Q) << r.type << " Q " << Q;
    EXPECT_LT(std::fabs(v - c.V), 1e-13 * std::fabs(c.V)) << r.type << " V " << v;
  }
}

}  // namespace
}  // namespace kestra
