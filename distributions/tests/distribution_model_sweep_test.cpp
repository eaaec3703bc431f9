// The sweep of the distributions defined by a model: the two Hermite
// transformations, the multidimensional normal and the one-dimensional
// spline, against mpmath computations of the same models made by
// model_sweep_fixture.py (real roots by polyroots, the Cholesky factor by
// mpmath, B-splines by de Boor's algorithm). Errors: V relative to 1 + |V|;
// Z relative to |Z| plus the model's scale (the standard deviation, or the
// spline's support); F, 1 - F and the density relative to themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_registry.hpp"
#include "distributions/value_transformations.hpp"
#include "model_sweep_cases.inc"
#include "registry_test_support.hpp"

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
  std::snprintf(s, sizeof s, "kind %d (%.17g, %.17g, %.17g, %.17g) V=%.17g Z=%.17g", c.kind, c.par[0], c.par[1],
                c.par[2], c.par[3], c.v, c.z);
  return s;
}

class DistributionModelSweepTest : public RegistryTest {};

TEST_F(DistributionModelSweepTest, HermiteTransformationsWithinBounds) {
  ModelWorst vtz, ztv, prob, dens;
  for (const HermiteCase& c : kHermiteCases) {
    const int id = registryNumber("DISTRB", c.kind == 1 ? "Hermit-trans" : "Hermit-secon");
    const std::vector<double> cpar(c.par, c.par + 4);
    Attributes a;
    double z = 0.0, v = 0.0;
    int e = -9;
    DISVTZ(-id, cpar, a.i, a.r, c.v, z, e);
    vtz.take(e > 0 ? INFINITY : std::fabs(z - c.z) / (std::fabs(c.z) + c.par[1]), hermiteText(c));
    DISZTV(-id, cpar, a.i, a.r, c.z, v, e);
    ztv.take(e > 0 ? INFINITY : std::fabs(v - c.vz) / (1.0 + std::fabs(c.vz)), hermiteText(c));
    for (int opt : {4, 5}) {
      double d = 0.0, p = 0.0;
      DISDDI(id, -opt, cpar, a.i, a.r, std::span<const double>(&c.z, 1), d, p, e);
      prob.take(e != 0 ? INFINITY : relativeTo(p, opt == 4 ? c.F : c.Q), hermiteText(c));
      dens.take(e != 0 ? INFINITY : relativeTo(d, c.dens), hermiteText(c));
    }
  }
  // Measured worst errors lie within a factor of ten below these bounds; F
  // and the density far out move V times as much as V does.
  EXPECT_LE(vtz.err, 1e-14) << "V->Z worst at " << vtz.at;
  EXPECT_LE(ztv.err, 5e-15) << "Z->V worst at " << ztv.at;
  EXPECT_LE(prob.err, 3e-13) << "F worst at " << prob.at;
  EXPECT_LE(dens.err, 3e-13) << "density worst at " << dens.at;
  RecordProperty("Hermite_vtz", std::to_string(vtz.err * 1e15) + "e-15");
  RecordProperty("Hermite_ztv", std::to_string(ztv.err * 1e15) + "e-15");
  RecordProperty("Hermite_prob", std::to_string(prob.err * 1e15) + "e-15");
  RecordProperty("Hermite_dens", std::to_string(dens.err * 1e15) + "e-15");
}

TEST_F(DistributionModelSweepTest, MultiNormalAgainstItsCholeskyFactor) {
  const int id = registryNumber("DISTRB", "Multi-Normal");
  ModelWorst factor, vtz, ztv, partial;
  for (const MnoCase& c : kMnoCases) {
    const std::size_t n = static_cast<std::size_t>(c.n);
    const std::size_t npar = n * (n + 3) / 2;
    const std::string where = "dimension " + std::to_string(c.n) + (c.byCorrelation ? " by correlations" : "");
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
    for (std::size_t i = 0; i < n; ++i) vtz.take(std::fabs(z[i] - zw[i]) / (std::fabs(zw[i]) + largest), where);
    std::vector<int> known(n, 1);
    std::vector<double> back(n), zin = zw;
    DISZTV(-id, c.n, exact, a.i, a.r, zin, known, back, e);
    ASSERT_EQ(e, 0) << where;
    for (std::size_t i = 0; i < n; ++i) ztv.take(std::fabs(back[i] - vz[i]) / (1.0 + std::fabs(vz[i])), where);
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
  ModelWorst vtz, ztv, prob, dens;
  for (const SplinePoint& p : kSplinePoints) {
    const SplineSet& s = kSplineSets[p.set];
    const std::vector<double> cp(kSplineCp + s.cpAt, kSplineCp + s.cpAt + s.ncp);
    const double lo = cp[4], hi = cp[4 + static_cast<std::size_t>(cp[0] + cp[2]) - 1];
    char where[120];
    std::snprintf(where, sizeof where, "set %d V=%.17g Z=%.17g", p.set, p.v, p.z);
    Attributes a;
    double z = 0.0, v = 0.0;
    int e = -9;
    DISVTZ(-id, cp, a.i, a.r, p.v, z, e);
    vtz.take(e > 0 ? INFINITY : std::fabs(z - p.z) / (std::fabs(p.z) + (hi - lo)), where);
    DISZTV(-id, cp, a.i, a.r, p.z, v, e);
    ztv.take(e > 0 ? INFINITY : std::fabs(v - p.vz) / (1.0 + std::fabs(p.vz)), where);
    for (int opt : {4, 5}) {
      double d = 0.0, f = 0.0;
      DISDDI(id, -opt, cp, a.i, a.r, std::span<const double>(&p.z, 1), d, f, e);
      prob.take(e != 0 ? INFINITY : relativeTo(f, opt == 4 ? p.F : p.Q), where);
      dens.take(e != 0 ? INFINITY : relativeTo(d, p.dens), where);
    }
  }
  EXPECT_LE(vtz.err, 5e-15) << "V->Z worst at " << vtz.at;
  EXPECT_LE(ztv.err, 5e-15) << "Z->V worst at " << ztv.at;
  EXPECT_LE(prob.err, 5e-15) << "F worst at " << prob.at;
  EXPECT_LE(dens.err, 5e-15) << "density worst at " << dens.at;
  RecordProperty("Spline_vtz", std::to_string(vtz.err * 1e15) + "e-15");
  RecordProperty("Spline_ztv", std::to_string(ztv.err * 1e15) + "e-15");
  RecordProperty("Spline_prob", std::to_string(prob.err * 1e15) + "e-15");
  RecordProperty("Spline_dens", std::to_string(dens.err * 1e15) + "e-15");
}

}  // namespace
}  // namespace kestra
