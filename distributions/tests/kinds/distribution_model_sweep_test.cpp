// The sweep of the distributions defined by a model: the two Hermite
// transformations, the multidimensional normal and the one-dimensional
// spline, against mpmath computations of the same models made by
// model_sweep_fixture.py (real roots by polyroots, the Cholesky factor by
// mpmath, B-splines by de Boor's algorithm). Errors: V relative to 1 + |V|;
// Z relative to |Z| plus the model's scale (the standard deviation, or the
// spline's support); F, 1 - F and the density relative to themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/value_transformations.hpp"
#include "model_sweep_cases.inc"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

using testing_support::Attributes;
using testing_support::registryNumber;
using testing_support::RegistryTest;

// The worst error of one quantity and where it was met.
struct ModelWorst {
  double err = 0.0;
  std::string at;
  void take(double e, const std::string& where) {
    if (!(e <= err)) {
      err = e;
      at = where;
    }
  }
};

double relativeTo(double got, double want) { return std::fabs(got - want) / std::fabs(want); }

std::string hermiteText(const HermiteCase& c) {
  char s[160];
  std::snprintf(s, sizeof s, "kind %d (%.17g, %.17g, %.17g, %.17g) V=%.17g Z=%.17g", c.kind, c.par[0],
                c.par[1], c.par[2], c.par[3], c.v, c.z);
  return s;
}

// The worst errors of a one-dimensional model: V -> Z, Z -> V, F and 1 - F,
// the density.
struct OneDimensionalWorst {
  ModelWorst vtz, ztv, prob, dens;

  // One point: V and the fractile Z at V rounded; at that Z the exact V, F,
  // 1 - F and density; `scale` the model's scale beside |Z| for V -> Z.
  void check(int id, const std::vector<double>& cpar, double v, double z, double vz, double F, double Q,
             double density, double scale, const std::string& where) {
    Attributes a;
    double zGot = 0.0, vGot = 0.0;
    int e = -9;
    DISVTZ(-id, cpar, a.i, a.r, v, zGot, e);
    vtz.take(e > 0 ? INFINITY : std::fabs(zGot - z) / (std::fabs(z) + scale), where);
    DISZTV(-id, cpar, a.i, a.r, z, vGot, e);
    ztv.take(e > 0 ? INFINITY : std::fabs(vGot - vz) / (1.0 + std::fabs(vz)), where);
    for (int opt : {4, 5}) {
      double d = 0.0, p = 0.0;
      DISDDI(id, -opt, cpar, a.i, a.r, std::span<const double>(&z, 1), d, p, e);
      prob.take(e != 0 ? INFINITY : relativeTo(p, opt == 4 ? F : Q), where);
      dens.take(e != 0 ? INFINITY : relativeTo(d, density), where);
    }
  }

  // Each worst error against its bound (V -> Z, Z -> V, F, density), and
  // recorded under the model's name.
  void expectWithin(const std::string& name, const std::array<double, 4>& bound) const {
    const std::array<const ModelWorst*, 4> all = {&vtz, &ztv, &prob, &dens};
    const std::array<const char*, 4> what = {"vtz", "ztv", "prob", "dens"};
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_LE(all[i]->err, bound[i]) << name << " " << what[i] << " worst at " << all[i]->at;
      testing::Test::RecordProperty(name + "_" + what[i], std::to_string(all[i]->err * 1e15) + "e-15");
    }
  }
};

class DistributionModelSweepTest : public RegistryTest {};

TEST_F(DistributionModelSweepTest, HermiteTransformationsWithinBounds) {
  OneDimensionalWorst worst;
  for (const HermiteCase& c : kHermiteCases) {
    const int id = registryNumber("DISTRB", c.kind == 1 ? "Hermit-trans" : "Hermit-secon");
    worst.check(id, std::vector<double>(c.par, c.par + 4), c.v, c.z, c.vz, c.F, c.Q, c.dens, c.par[1],
                hermiteText(c));
  }
  // Measured worst errors lie within a factor of ten below these bounds; F
  // and the density far out move V times as much as V does.
  worst.expectWithin("Hermite", {1e-14, 5e-15, 3e-13, 3e-13});
}

TEST_F(DistributionModelSweepTest, MultiNormalAgainstItsCholeskyFactor) {
  const int id = registryNumber("DISTRB", "Multi-Normal");
  ModelWorst factor, vtz, ztv, partial;
  for (const MnoCase& c : kMnoCases) {
    const std::size_t n = static_cast<std::size_t>(c.n);
    const std::size_t npar = n * (n + 3) / 2;
    const std::string where =
        "dimension " + std::to_string(c.n) + (c.byCorrelation ? " by correlations" : "");
    Attributes a;
    std::vector<double> cpar(npar);
    int ncpar = 0, e = -9;
    DISPAR(id, c.n, registryNumber("INPSEQ", c.byCorrelation ? "Cor-StD-Mean" : "Covar-Mean"),
           std::span<const double>(kMnoPar + c.parAt, npar), ncpar, cpar, a.i, a.r, e);
    ASSERT_EQ(e, 0) << where;
    ASSERT_EQ(ncpar, static_cast<int>(npar)) << where;
    const double* want = kMnoFactor + c.factorAt;
    double largest = 0.0;
    for (std::size_t i = 0; i < npar - n; ++i) largest = std::max(largest, std::fabs(want[i]));
    for (std::size_t i = 0; i < npar; ++i) {
      // Factor entries relative to the factor's largest, the means exactly.
      factor.take(std::fabs(cpar[i] - want[i]) / (i < npar - n ? largest : 1.0), where);
    }
    const double* vec = kMnoVectors + c.vectorAt;
    std::vector<double> v(n), z(n), zw(n), vz(n);
    for (std::size_t i = 0; i < n; ++i) {
      v[i] = vec[3 * i];
      zw[i] = vec[3 * i + 1];
      vz[i] = vec[3 * i + 2];
    }
    // From the exact factor, so that only the transformation is measured.
    const std::vector<double> exact(want, want + npar);
    DISVTZ(-id, c.n, exact, a.i, a.r, v, z, e);
    ASSERT_EQ(e, 0) << where;
    for (std::size_t i = 0; i < n; ++i)
      vtz.take(std::fabs(z[i] - zw[i]) / (std::fabs(zw[i]) + largest), where);
    std::vector<int> known(n, 1);
    std::vector<double> back(n), zin = zw;
    DISZTV(-id, c.n, exact, a.i, a.r, zin, known, back, e);
    ASSERT_EQ(e, 0) << where;
    for (std::size_t i = 0; i < n; ++i)
      ztv.take(std::fabs(back[i] - vz[i]) / (1.0 + std::fabs(vz[i])), where);
    // With the last component unknown: its V is 0 and its Z the conditional
    // value mu + S that the earlier components give, Z of V with a 0 there.
    if (n >= 2) {
      known.back() = 0;
      zin = zw;
      DISZTV(-id, c.n, exact, a.i, a.r, zin, known, back, e);
      ASSERT_EQ(e, 0) << where;
      std::vector<double> v0 = vz, z0(n);
      v0.back() = 0.0;
      DISVTZ(-id, c.n, exact, a.i, a.r, v0, z0, e);
      partial.take(back.back() == 0.0 ? std::fabs(zin.back() - z0.back()) / (std::fabs(z0.back()) + largest)
                                      : INFINITY,
                   where);
    }
  }
  EXPECT_LE(factor.err, 3e-15) << "factor worst at " << factor.at;
  EXPECT_LE(vtz.err, 5e-15) << "V->Z worst at " << vtz.at;
  // Correlations of 0.999 make V of Z ill-conditioned.
  EXPECT_LE(ztv.err, 5e-14) << "Z->V worst at " << ztv.at;
  EXPECT_LE(partial.err, 1e-14) << "unknown component worst at " << partial.at;
  RecordProperty("MultiNormal_factor", std::to_string(factor.err * 1e15) + "e-15");
  RecordProperty("MultiNormal_vtz", std::to_string(vtz.err * 1e15) + "e-15");
  RecordProperty("MultiNormal_ztv", std::to_string(ztv.err * 1e15) + "e-15");
  RecordProperty("MultiNormal_unknown", std::to_string(partial.err * 1e15) + "e-15");
}

TEST_F(DistributionModelSweepTest, SplineDistributionWithinBounds) {
  const int id = registryNumber("DISTRB", "Spline-1Dim");
  OneDimensionalWorst worst;
  for (const SplinePoint& p : kSplinePoints) {
    const SplineSet& s = kSplineSets[p.set];
    const std::vector<double> cp(kSplineCp + s.cpAt, kSplineCp + s.cpAt + s.ncp);
    const double lo = cp[4], hi = cp[4 + static_cast<std::size_t>(cp[0] + cp[2]) - 1];
    char where[120];
    std::snprintf(where, sizeof where, "set %d V=%.17g Z=%.17g", p.set, p.v, p.z);
    worst.check(id, cp, p.v, p.z, p.vz, p.F, p.Q, p.dens, hi - lo, where);
  }
  worst.expectWithin("Spline", {5e-15, 5e-15, 5e-15, 5e-15});
}

}  // namespace
}  // namespace kestra
