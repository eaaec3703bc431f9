// Sensitivities of a cut set's crossing rate against closed forms. A cut set
// of one linear face g = d·(beta + alpha·u) with the time-derivative form
// d'·(beta' + alpha'·u) (rho = alpha·alpha') is entered at the rate
//   R = (d'/d)·phi(beta)·[s·phi(m/s) - m·PHI(-m/s)],  m = beta' - rho·beta,
// s = sqrt(1 - rho²) (Rice's formula for rho = 0, beta' = 0:
// phi(beta)·phi(0)·d'/d). A shift h of u_q moves beta by h·alpha_q and beta'
// by h·alpha'_q; the importance vector is -dR/du_q.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/simulation/processes/crossing_rate_sensitivity.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"

namespace kestra {
namespace {
namespace crstest {

double phi(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI); }
double upperTail(double x) { return 0.5 * std::erfc(x / std::sqrt(2.0)); }

// The rate of one face with the ratio G = d'/d.
double faceRate(double beta, double dbeta, double rho, double g) {
  const double s = std::sqrt(1.0 - rho * rho);
  const double m = dbeta - rho * beta;
  return g * phi(beta) * (s * phi(m / s) - m * upperTail(m / s));
}

// One face in two coordinates: d = 2, beta = 3, alpha = (0.6, 0.8); its
// design point u* = -beta·alpha with the multiplier beta/d; the derivative
// form d' = 0.5, beta' = 0.4, alpha' at rho = 0.3 with alpha.
struct OneFace {
  double d = 2.0, beta = 3.0, dd = 0.5, dbeta = 0.4, rho = 0.3;
  std::array<double, 2> alpha{0.6, 0.8};
  std::array<double, 2> dalpha() const {
    const double t = std::sqrt(1.0 - rho * rho);
    return {rho * alpha[0] - t * alpha[1], rho * alpha[1] + t * alpha[0]};
  }
  double rate(double hq0 = 0.0, double hq1 = 0.0) const {
    const std::array<double, 2> a = dalpha();
    return faceRate(beta + hq0 * alpha[0] + hq1 * alpha[1], dbeta + hq0 * a[0] + hq1 * a[1], rho, dd / d);
  }
};

class CrossingRateSensitivityTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    // A run, for the work areas and options the routines read.
    makeDistribution("X1", "Normal", "Mean-StD", {0.0, 1.0});
    makeDistribution("X2", "Normal", "Mean-StD", {0.0, 1.0});
    makeFormula("Lin", {"a", "b"}, "3 - b");
    makeFunctionVariable("G", "Lin", {"X1", "X2"});
    runOn("G");
    const OneFace f;
    const std::array<double, 2> a = f.dalpha();
    ints_ = {1, 1, 1, 1, 1};
    reals_ = {f.d * f.alpha[0],     f.d * f.alpha[1], f.d,        f.beta / f.d, -f.beta * f.alpha[0],
              -f.beta * f.alpha[1], f.alpha[0],       f.alpha[1], f.beta,       0.0};
    forms_ = {f.dd, f.dbeta, a[0], a[1]};
    cs_.method = 2;
    cs_.kcut = 1;
    cs_.kact = 1;
    cs_.nlin = 1;
    cs_.nu = 2;
    cs_.components = std::span<const int>(ints_).subspan(0, 1);
    cs_.types = std::span<const int>(ints_).subspan(1, 1);
    cs_.linindex = std::span<const int>(ints_).subspan(2, 1);
    cs_.flags = std::span<const int>(ints_).subspan(3, 1);
    cs_.activeCounts = std::span<const int>(ints_).subspan(4, 1);
    const std::span<const double> r(reals_);
    cs_.dgdu = r.subspan(0, 2);
    cs_.dgnm = r.subspan(2, 1);
    cs_.lagr = r.subspan(3, 1);
    cs_.points = r.subspan(4, 2);
    cs_.alpha = r.subspan(6, 2);
    cs_.beta = r.subspan(8, 1);
    cs_.gval = r.subspan(9, 1);
    const std::span<const double> fm(forms_);
    base_ = PsmRateForms{1, f.rate(), fm.subspan(0, 1), fm.subspan(1, 1), fm.subspan(2, 2)};
  }

  std::vector<int> ints_;
  std::vector<double> reals_;
  std::vector<double> forms_;
  XfsCutSet cs_;
  PsmRateForms base_;
};

TEST_F(CrossingRateSensitivityTest, CrossingRateSensitivityBaseRateIsRicesFormula) {
  // The closed form itself at rho = 0, beta' = 0: phi(3)·phi(0) for d' = d.
  EXPECT_NEAR(faceRate(3.0, 0.0, 0.0, 1.0), 1.7680517e-3, 1e-10);
}

TEST_F(CrossingRateSensitivityTest, CrossingRateSensitivityChangeForACoordinateShift) {
  const OneFace f;
  struct Case {
    int q;
    double h;
  };
  for (const Case c : {Case{1, 0.01}, Case{1, -0.01}, Case{2, 0.01}, Case{2, -0.25}}) {
    SCOPED_TRACE("q " + std::to_string(c.q) + " h " + std::to_string(c.h));
    double change = 0.0;
    int status = -1;
    PSMDCM(cs_, base_, c.q, c.h, change, status);
    ASSERT_EQ(status, 0) << flatMessages();
    const double expected = c.q == 1 ? f.rate(c.h, 0.0) - f.rate() : f.rate(0.0, c.h) - f.rate();
    EXPECT_NEAR(change, expected, 1e-9 * f.rate());
  }
}

TEST_F(CrossingRateSensitivityTest, CrossingRateSensitivityImportanceSchemes) {
  // "XFS2DI" 1: forward differences for the coordinates, otherwise central.
  const OneFace f;
  const double h = GTCXIN(2, "UINC1");
  ASSERT_GT(h, 0.0);
  for (const int scheme : {1, 2}) {
    SCOPED_TRACE(scheme);
    STIOPT("XFS2DI", scheme);
    std::vector<double> importance(2, 9.0);
    int status = -1;
    PSMIMP(cs_, base_, importance, status);
    ASSERT_EQ(status, 0) << flatMessages();
    const double r0 = f.rate();
    const std::array<double, 2> plus{f.rate(h, 0.0), f.rate(0.0, h)};
    const std::array<double, 2> minus{f.rate(-h, 0.0), f.rate(0.0, -h)};
    for (std::size_t q = 0; q < 2; ++q) {
      const double expected = scheme == 1 ? -(plus[q] - r0) / h : -(plus[q] - minus[q]) / (2.0 * h);
      EXPECT_NEAR(importance[q], expected, 1e-8 * r0) << q;
    }
  }
  // The central scheme against the derivative of the closed form.
  STIOPT("XFS2DI", 2);
  std::vector<double> importance(2, 0.0);
  int status = -1;
  PSMIMP(cs_, base_, importance, status);
  const double e = 1e-6;
  EXPECT_NEAR(importance[0], -(f.rate(e, 0.0) - f.rate(-e, 0.0)) / (2.0 * e), 2e-2 * std::abs(importance[0]));
  EXPECT_NEAR(importance[1], -(f.rate(0.0, e) - f.rate(0.0, -e)) / (2.0 * e), 2e-2 * std::abs(importance[1]));
}

TEST_F(CrossingRateSensitivityTest, CrossingRateSensitivityNothingAskedReturnsAtOnce) {
  // No parameters and no importance vector: nothing is read, nothing written.
  std::vector<double> importance(2, 4.0);
  std::vector<double> sens(1, 5.0);
  int status = -1;
  PSMSNS(1, 2, false, 0, {}, 1, ints_, ints_, ints_, importance, sens, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(importance, std::vector<double>(2, 4.0));
  EXPECT_EQ(sens, std::vector<double>(1, 5.0));
}

}  // namespace crstest
}  // namespace
}  // namespace kestra
