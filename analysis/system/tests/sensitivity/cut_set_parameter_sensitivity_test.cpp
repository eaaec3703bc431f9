// Importance factors and the failure measure of a cut set against closed
// forms: ln PHI(-beta) and its Mills ratio for one constraint, the log
// density of an equality with its norm and scale, and for the intersection
// of two half-spaces d ln PHI2/d u_k = sum_i d ln PHI2/d beta_i · alpha_ik
// (bivariate normal by Plackett's integral), by the weights route and by
// the log-probability route, one-sided and central.
#include "analysis/system/sensitivity/cut_set_parameter_sensitivity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/numeric_limits.hpp"
#include "analysis/system/first_order/multinormal.hpp"
#include "analysis/system/tests/bivariate_normal_reference.hpp"
#include "analysis/system/tests/conditioned_pass_stand_in.hpp"
#include "analysis/system/sensitivity/constraint_weights.hpp"
#include "work_areas/work_areas.hpp"

namespace {
namespace cssenstest {

using Vec = std::vector<double>;

std::size_t at(int k) { return static_cast<std::size_t>(k); }

using bvnref::Phi;
using bvnref::phi;
using bvnref::Phi2;

class CutSetSensitivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestra::MCHINI();
    kestra::STWKCP();
    kestra::WkResetUse();
    // The inequality stage linearises its conditioned events through the
    // system; a stand-in with exact marginals serves here.
    saved_ = kestra::multinormalRoutes();
    kestra::multinormalRoutes().pass = mvnstandin::componentPass;
    mvnstandin::exactMarginals() = true;
    kestra::STDOPT("UINC1", 0.01);
    kestra::STIOPT("XFS2DI", 1);
  }
  void TearDown() override { kestra::multinormalRoutes() = saved_; }

 private:
  kestra::MultinormalRoutes saved_;
};

// Half-spaces b_i + a_i·u < 0 of a cut set, all active at one
// linearisation point, the design point on every plane nearest the origin.
struct Planes {
  int nu;
  int kact;
  int neq = 0;
  std::vector<int> components, types, linindex, flags, counts;
  Vec points, copy, zpnt, gval, dgdu, d2gu, guic, dgnm, mscf, lagr, alpha, beta, w, wpair;

  Planes(int n, const std::vector<Vec>& a, const Vec& b) : nu(n), kact(static_cast<int>(a.size())) {
    const auto k = at(kact);
    components.resize(k);
    types.assign(k, 1);
    linindex.resize(k);
    flags.assign(k, 1);
    counts = {kact};
    points.assign(at(nu), 0.0);
    copy.assign(at(nu), 0.0);
    zpnt.assign(1, 0.0);
    gval.assign(k, 0.0);
    dgdu.assign(at(nu) * k, 0.0);
    d2gu.assign(at(nu * nu) * k, 0.0);
    guic.assign(at(nu) * k, 0.0);
    dgnm.assign(k, 0.0);
    mscf.assign(k, 1.0);
    lagr.assign(k, 0.0);
    alpha.assign(at(nu) * k, 0.0);
    beta.assign(k, 0.0);
    w.assign(k, 0.0);
    wpair.assign(k * k, 0.0);
    for (int i = 0; i < kact; ++i) {
      components[at(i)] = i + 1;
      linindex[at(i)] = i + 1;
      double s = 0.0;
      for (double x : a[at(i)]) s += x * x;
      dgnm[at(i)] = std::sqrt(s);
      beta[at(i)] = b[at(i)] / dgnm[at(i)];
      for (int j = 0; j < nu; ++j) {
        dgdu[at(i * nu + j)] = a[at(i)][at(j)];
        alpha[at(i * nu + j)] = a[at(i)][at(j)] / dgnm[at(i)];
      }
    }
  }

  kestra::XfsCutSet cutSet(bool weights, int method) {
    kestra::XfsCutSet cs;
    cs.method = method;
    cs.weightsRoute = weights;
    cs.kcut = kact;
    cs.kact = kact;
    cs.neq = neq;
    cs.nlin = 1;
    cs.nu = nu;
    cs.nz = 1;
    cs.components = components;
    cs.types = types;
    cs.linindex = linindex;
    cs.flags = flags;
    cs.activeCounts = counts;
    cs.points = points;
    cs.pointCopy = copy;
    cs.zpnt = zpnt;
    cs.gval = gval;
    cs.dgdu = dgdu;
    cs.d2gu = d2gu;
    cs.guic = guic;
    cs.dgnm = dgnm;
    cs.mscf = mscf;
    cs.lagr = lagr;
    cs.alpha = alpha;
    cs.beta = beta;
    cs.w = w;
    cs.wpair = wpair;
    return cs;
  }
};

}  // namespace cssenstest

using CutSetSensitivity = cssenstest::CutSetSensitivityTest;

TEST_F(CutSetSensitivity, LogMeasureOfOneConstraint) {
  const cssenstest::Vec alpha = {0.6, 0.8};
  const cssenstest::Vec beta = {2.0};
  double lnp = 0.0;
  int status = -1;
  kestra::XFSPF(1, 0, 2, beta, alpha, cssenstest::Vec{3.0}, cssenstest::Vec{1.0}, lnp, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(lnp, std::log(cssenstest::Phi(-2.0)), 1e-6);
  // An equality: ln phi(beta) - ln |grad g| + ln |scale factor|.
  kestra::XFSPF(1, 1, 2, beta, alpha, cssenstest::Vec{2.5}, cssenstest::Vec{-0.4}, lnp, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(lnp, std::log(cssenstest::phi(2.0)) - std::log(2.5) + std::log(0.4), 1e-12);
}

TEST_F(CutSetSensitivity, SingleConstraintImportanceIsTheScaledUnitNormal) {
  cssenstest::Planes p(3, {{2.0, -1.0, 2.0}}, {7.5});
  cssenstest::Vec importance(3);
  int status = -1;
  kestra::XFSIMP(p.cutSet(false, 1), importance, status);
  ASSERT_EQ(status, 0);
  const double ratio = cssenstest::phi(2.5) / cssenstest::Phi(-2.5);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(importance[cssenstest::at(k)], -ratio * p.alpha[cssenstest::at(k)], 1e-12);
}

TEST_F(CutSetSensitivity, IntersectionImportanceByEveryRouteAndDifference) {
  // Two planes in three coordinates: alpha_1 = (0.6, 0.8, 0), alpha_2 =
  // (0, 0.6, 0.8), rho = 0.48; betas 1.5 and 2.
  cssenstest::Planes p(3, {{0.6, 0.8, 0.0}, {0.0, 1.2, 1.6}}, {1.5, 4.0});
  const double rho = 0.48;
  const double x1 = -1.5;
  const double x2 = -2.0;
  const double prob = cssenstest::Phi2(x1, x2, rho);
  const double s = std::sqrt(1.0 - rho * rho);
  const double d1 = -cssenstest::phi(x1) * cssenstest::Phi((x2 - rho * x1) / s) / prob;
  const double d2 = -cssenstest::phi(x2) * cssenstest::Phi((x1 - rho * x2) / s) / prob;
  int status = -1;
  kestra::XFSWGH(1, 2, 0, 3, p.beta, p.alpha, p.w, p.wpair, status);
  ASSERT_EQ(status, 0);
  double lnp = 0.0;
  kestra::XFSPF(2, 0, 3, p.beta, p.alpha, p.dgnm, p.mscf, lnp, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(lnp, std::log(prob), 2e-3);
  for (int method : {1, 2}) {
    for (bool weights : {true, false}) {
      for (int option : {1, 2}) {
        kestra::STIOPT("XFS2DI", option);
        kestra::XfsCutSet cs = p.cutSet(weights, method);
        cs.lnp = lnp;
        cssenstest::Vec importance(3);
        kestra::XFSIMP(cs, importance, status);
        ASSERT_EQ(status, 0);
        for (int k = 0; k < 3; ++k) {
          const double expected = d1 * p.alpha[cssenstest::at(k)] + d2 * p.alpha[cssenstest::at(3 + k)];
          EXPECT_NEAR(importance[cssenstest::at(k)], expected, 1e-2 * std::abs(d1))
              << "method " << method << " weights " << weights << " XFS2DI " << option << " k " << k;
        }
      }
    }
  }
}

TEST_F(CutSetSensitivity, CoordinateShiftMovesTheIndicesAlongTheNormals) {
  // The weights route is linear in the shift: D(h) = h·sum_i w_i alpha_ik.
  cssenstest::Planes p(2, {{1.0, 0.0}, {0.0, 2.0}}, {1.0, 3.0});
  p.w = {-0.7, -1.9};
  double result = 0.0;
  int status = -1;
  kestra::DPFDU(p.cutSet(true, 2), 2, 0.05, result, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(result, 0.05 * (-1.9), 1e-14);
}

}  // namespace
