// The lognormal of a tiny Sigma: its standard normal value V = (ln(X - Low) -
// Mu) / Sigma at doubles X across the spread, where ln(X - Low) and Mu agree
// to all but their last digits, against V made exact for those doubles with
// mpmath by lognormal_small_sigma_fixture.py. The rounding of a logarithm
// in double precision alone, divided by Sigma = 1e-8, would be up to 4e-8
// at Mu = 4.6.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "distributions/registry/distribution_registry.hpp"
#include "distributions/value_transformations.hpp"
#include "testsupport/distributions/registry_test_support.hpp"
#include "lognormal_small_sigma_cases.inc"

namespace kestra {
namespace {

using testing_support::Attributes;
using testing_support::RegistryTest;

class LognormalSmallSigmaTest : public RegistryTest {};

TEST_F(LognormalSmallSigmaTest, StandardNormalValueOfTinySigmaToItsExactValue) {
  int id = 0, st = 0;
  DISNUM("DISTRB", "Lognormal", id, st);
  ASSERT_EQ(st, 0);
  double worst = 0.0;
  for (const SmallSigmaCase& c : kSmallSigmaCases) {
    const std::vector<double> cpar = {c.sigma, c.mu, c.low};
    Attributes a;
    double v = 0.0;
    int e = -9;
    DISZTV(-id, cpar, a.i, a.r, c.x, v, e);
    char where[120];
    std::snprintf(where, sizeof where, "sigma %g mu %.17g low %g x %.17g", c.sigma, c.mu, c.low, c.x);
    ASSERT_LE(e, 0) << where;
    EXPECT_NEAR(v, c.v, 1.3e-10) << where;
    worst = std::fmax(worst, std::fabs(v - c.v));
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", worst);
  RecordProperty("worst_abs_error", text);
}

}  // namespace
}  // namespace kestra
