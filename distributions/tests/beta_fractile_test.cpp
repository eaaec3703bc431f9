// The fractile of the incomplete beta function from the logarithm of its
// lower tail, against mpmath (beta_fractile_fixture.py): shapes from 1e-3 to
// 1e6, tails from one half to far below the doubles.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "distributions/inverse_distribution.hpp"

namespace kestra {
namespace {

struct BetaFractileCase {
  double a, b, lnP, x;
};

#include "beta_fractile_cases.inc"

TEST(BetaFractile, MatchesTheReferenceOverShapesAndTails) {
  double worst = 0.0;
  std::string worstAt;
  for (const BetaFractileCase& c : kBetaFractileCases) {
    double x = -1.0;
    const bool ok = betaLowerFractile(c.a, c.b, c.lnP, std::numeric_limits<double>::quiet_NaN(), x);
    const std::string at =
        "a " + std::to_string(c.a) + " b " + std::to_string(c.b) + " lnP " + std::to_string(c.lnP);
    ASSERT_TRUE(ok) << at;
    // A relative error e in the tail moves ln x by e over the slope
    // d ln I/d ln x, which is at least about min(a, 1) in a lower tail: the
    // error allowed on x grows with 1/a (and with |ln P| through rounding).
    const double allowed = 2e-14 * (1.0 + std::fabs(c.lnP)) / std::fmin(c.a, 1.0);
    const double err = std::fabs(x - c.x) / c.x;
    EXPECT_LE(err, allowed) << at << " got " << x << " expected " << c.x;
    if (err > worst) {
      worst = err;
      worstAt = at;
    }
  }
  std::ostringstream w;
  w << worst << " at " << worstAt;
  RecordProperty("worst", w.str());
}

TEST(BetaFractile, RefusesWhatNoDoubleRepresents) {
  double x = 0.0;
  // ln P of 0 or above is no lower tail; x = e^-1e6 underflows.
  EXPECT_FALSE(betaLowerFractile(2.0, 3.0, 0.0, std::numeric_limits<double>::quiet_NaN(), x));
  EXPECT_FALSE(betaLowerFractile(1.0, 3.0, -1e6, std::numeric_limits<double>::quiet_NaN(), x));
  EXPECT_FALSE(betaLowerFractile(0.0, 3.0, -1.0, std::numeric_limits<double>::quiet_NaN(), x));
}

}  // namespace
}  // namespace kestra
