// Tests of the attribute record of a distribution: initialisation, the extreme number, disabled
// records, moments, bounds, illegal options and probability conversions.
#include "distributions/distribution_attributes.hpp"

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "testsupport/distributions/registry_test_support.hpp"

using namespace kestra;
using kestra::testing_support::allLines;
using kestra::testing_support::issued;

namespace {

// Fixture whose iatr and ratr form one attribute record at full layout length, initialised before
// each test. The helpers get, put and del work on this pair, so calls within a test build on each
// other; tests of short records pass arrays of their own.
class AttributesTest : public kestra::testing_support::RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    int n = DIS_ATR_LENGTH;
    double r = 0.0;
    // The nonzero fill makes INIT prove itself: a slot it failed to clear would still read 7.
    iatr.assign(DIS_ATR_LENGTH, 7);
    ratr.assign(DIS_ATR_LENGTH, 7.0);
    DISATR("INIT", "", n, r, iatr, ratr);
  }
  // Returns the integer and real answers as a pair. For EXTREME the integer is the stored number;
  // for moments and bounds it is 1 when set and 0 when not, with the value in the real. Starting
  // both at -1 exposes an answer that was never written.
  std::pair<int, double> get(const char* type) {
    int i = -1;
    double r = -1.0;
    DISATR("GET", type, i, r, iatr, ratr);
    return {i, r};
  }
  void put(const char* type, int i, double r) { DISATR("PUT", type, i, r, iatr, ratr); }
  void del(const char* type) {
    int i = 0;
    double r = 0.0;
    DISATR("DELETE", type, i, r, iatr, ratr);
  }
  std::vector<int> iatr;
  std::vector<double> ratr;
};

TEST_F(AttributesTest, InitClearsTheRecordAndEnablesIt) {
  EXPECT_EQ(iatr[0], 1);
  // Starts at 1 because the first integer is the enabled flag, which INIT sets to 1.
  for (int i = 1; i < DIS_ATR_LENGTH; ++i) {
    EXPECT_EQ(iatr[static_cast<std::size_t>(i)], 0);
    EXPECT_EQ(ratr[static_cast<std::size_t>(i)], 0.0);
  }
  EXPECT_EQ(ratr[0], 0.0);
  EXPECT_EQ(get("EXTREME"), std::make_pair(0, 0.0));
}

TEST_F(AttributesTest, ExtremeNumberIsStoredAndDeleted) {
  put("EXTREME", 3, 0.0);
  EXPECT_EQ(get("EXTREME").first, 3);
  // The layout constants count positions from 1, hence the subtraction when indexing the vector.
  EXPECT_EQ(iatr[DISATR_I_EXTREME - 1], 3);
  del("EXTREME");
  EXPECT_EQ(get("EXTREME").first, 0);
}

TEST_F(AttributesTest, DisabledRecordAnswersZeroAndIgnoresChanges) {
  put("EXTREME", 3, 0.0);
  int i = 0;
  double r = 0.0;
  // DISABLE does not look at the attribute type: an unknown name here leaves the message list
  // empty.
  DISATR("DISABLE", "whatever", i, r, iatr, ratr);
  EXPECT_EQ(get("EXTREME"), std::make_pair(0, 0.0));
  put("EXTREME", 5, 0.0);
  del("EXTREME");
  // Reads the array directly, since GET answers 0 for a disabled record. The 3 shows that neither
  // the PUT of 5 nor the DELETE reached the slot.
  EXPECT_EQ(iatr[DISATR_I_EXTREME - 1], 3);
  EXPECT_TRUE(issued().empty());
}

TEST_F(AttributesTest, DeletedMomentKeepsItsValueButReadsAsUnset) {
  put("MEAN", 0, 5.0);
  EXPECT_EQ(get("MEAN"), std::make_pair(1, 5.0));
  del("MEAN");
  EXPECT_EQ(get("MEAN"), std::make_pair(0, 0.0));
  EXPECT_EQ(ratr[DISATR_R_MEAN - 1], 5.0);
}

TEST_F(AttributesTest, BoundValuesFollowTheirBoundsFlag) {
  // Stored while no lower bound is set, so it reads as (0, 0.0). Setting LOWER raises the flag
  // both share, and 0.25 then appears without a second PUT.
  put("F(LOWER)", 0, 0.25);
  EXPECT_EQ(get("F(LOWER)"), std::make_pair(0, 0.0));
  put("LOWER", 0, -1.0);
  EXPECT_EQ(get("F(LOWER)"), std::make_pair(1, 0.25));
  EXPECT_EQ(get("LOWER"), std::make_pair(1, -1.0));
  put("UPPER", 0, 4.0);
  put("F(UPPER)", 0, 0.75);
  EXPECT_EQ(get("F(UPPER)"), std::make_pair(1, 0.75));
  del("F(UPPER)");  // has no flag: nothing happens
  EXPECT_EQ(get("F(UPPER)"), std::make_pair(1, 0.75));
  EXPECT_EQ(ratr[DISATR_R_FLOWER - 1], 0.25);
  EXPECT_EQ(ratr[DISATR_R_UPPER - 1], 4.0);
  for (const char* type : {"STDV", "SKEW", "KURT"}) {
    put(type, 0, 2.5);
    EXPECT_EQ(get(type), std::make_pair(1, 2.5)) << type;
  }
}

TEST_F(AttributesTest, IllegalOptionsAndTypesAreReported) {
  int i = 0;
  double r = 0.0;
  DISATR("get", "MEAN", i, r, iatr, ratr);
  DISATR("GET", "mean", i, r, iatr, ratr);
  // Trailing blanks in a type are accepted while case matters, so three calls leave only two
  // messages.
  DISATR("GET", "MEAN  ", i, r, iatr, ratr);
  EXPECT_EQ(allLines(), (std::vector<std::string>{"DISATR called with illegal option: get",
                                                  "DISATR called with illegal attribute type: mean"}));
  ASSERT_EQ(issued().size(), 2u);
  EXPECT_EQ(issued()[0].stars, 5);
}

TEST_F(AttributesTest, ArraysTooShortForTheLayoutAreLeftAlone) {
  std::vector<int> shortInts(3, 1);
  std::vector<double> shortReals(3, 0.0);
  int i = 3;
  double r = 0.0;
  DISATR("PUT", "KURT", i, r, shortInts, shortReals);
  EXPECT_EQ(shortInts, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(issued().size(), 1u);
}

// A record that stays disabled may be its enabled flag alone (a variable
// without attributes keeps one slot): it reads as empty and ignores changes,
// silently. Enabling it, or an enabled record that short, is refused.
TEST_F(AttributesTest, OneElementDisabledRecordIsComplete) {
  // A first integer of 0 marks the record disabled. The real 0.5 is a marker that would reveal a
  // write by PUT or DELETE.
  std::vector<int> ints(1, 0);
  std::vector<double> reals(1, 0.5);
  for (const char* type : {"EXTREME", "LOWER", "F(UPPER)", "MEAN", "KURT"}) {
    int i = -1;
    double r = -1.0;
    DISATR("GET", type, i, r, ints, reals);
    EXPECT_EQ(std::make_pair(i, r), std::make_pair(0, 0.0)) << type;
    i = 4;
    r = 2.0;
    DISATR("PUT", type, i, r, ints, reals);
    DISATR("DELETE", type, i, r, ints, reals);
  }
  EXPECT_EQ(ints, std::vector<int>{0});
  EXPECT_EQ(reals, std::vector<double>{0.5});
  // Even with the flag at 1, DISABLE accepts a single slot, because the record it leaves behind is
  // a disabled one.
  ints[0] = 1;
  int i = 0;
  double r = 0.0;
  DISATR("DISABLE", "", i, r, ints, reals);
  EXPECT_EQ(ints, std::vector<int>{0});
  EXPECT_TRUE(issued().empty());

  i = 1;
  // INIT would enable the record, which needs the full layout, so it is refused and the flag stays
  // 0.
  DISATR("INIT", "", i, r, ints, reals);
  EXPECT_EQ(ints, std::vector<int>{0});
  ints[0] = 1;
  DISATR("GET", "EXTREME", i, r, ints, reals);
  EXPECT_EQ(i, 0);
  const std::string refused = "DISATR called with attribute arrays shorter than:          9";
  EXPECT_EQ(allLines(), (std::vector<std::string>{refused, refused}));
}

// One DISTRA call: x, s, c and option go in, ok is the expected return value, r1 and r2 the
// expected results. A NaN result means the output must still be NaN, the value it holds before the
// call.
struct TraCase {
  double x;
  double s;
  double c;
  const char* option;
  bool ok;
  double r1;
  double r2;
};

TEST_F(AttributesTest, ProbabilityConversions) {
  const boost::math::normal_distribution<double> n;
  // A two-sided 95 percent interval leaves 2.5 percent in each tail, so the factor is the 0.975
  // quantile, about 1.96.
  const double k95 = boost::math::quantile(n, 0.975);
  // The spread equals the mean, so the lower limit is negative: 0.01 - 1.96 * 0.01 is about
  // -0.0096, and the upper about 0.0296. The CONF rows below use this: plain CONF keeps the
  // negative limit, PROB and POS cut it to 0, and LOG10(P) answers -1.1e10.
  const double lo = 0.01 - k95 * 0.01;
  const double hi = 0.01 + k95 * 0.01;
  const double nan = std::nan("");
  // Option names match in either case here. BETA falls as the probability rises, so in CONF BETA
  // the upper probability limit gives r1. With 0.5 and 0.5 the limits are about -0.48 and 1.48,
  // both outside 0 to 1, and the results become -1.1e10 and 1.1e10.
  const TraCase cases[] = {
      {0.0, 0, 0, "PROB", true, 0.5, nan},
      {2.0, 0, 0, "prob", true, boost::math::cdf(n, -2.0), nan},
      {0.5, 0, 0, "BETA", true, 0.0, nan},
      {1e-3, 0, 0, "BETA", true, -boost::math::quantile(n, 1e-3), nan},
      {1.0, 0, 0, "BETA", false, 0.0, nan},
      {0.02, 0.004, 0, "COV", true, 0.2, nan},
      {1.5, 0.3, 0, "COV PROB", false, nan, nan},
      {1e-4, 0, 0, "LOG10(P)", true, -4.0, nan},
      {0.01, 0.01, 95, "CONF PROB", true, 0.0, hi},
      {0.01, 0.01, 95, "conf", true, lo, hi},
      {0.01, 0.01, 95, "CONF POS", true, 0.0, hi},
      {0.01, 0.01, 95, "CONF LOG10(P)", true, -1.1e10, std::log10(hi)},
      {0.01, 0.001, 90, "CONF BETA", true,
       -boost::math::quantile(n, 0.01 + boost::math::quantile(n, 0.95) * 0.001),
       -boost::math::quantile(n, 0.01 - boost::math::quantile(n, 0.95) * 0.001)},
      {0.5, 0.5, 95, "CONF BETA", true, -1.1e10, 1.1e10},
      {0.01, 0.01, 100, "CONF", false, nan, nan},
      {0.01, -1.0, 50, "CONF", false, nan, nan},
  };
  for (const TraCase& c : cases) {
    double r1 = nan;
    double r2 = nan;
    EXPECT_EQ(DISTRA(c.x, c.s, c.c, c.option, r1, r2), c.ok) << c.option;
    // NaN compares unequal to itself, so it needs its own check. Otherwise the tolerance is 1e-9,
    // absolute up to magnitude 1 and relative above it.
    if (std::isnan(c.r1))
      EXPECT_TRUE(std::isnan(r1)) << c.option;
    else
      EXPECT_NEAR(r1, c.r1, 1e-9 * std::max(1.0, std::fabs(c.r1))) << c.option;
    if (std::isnan(c.r2))
      EXPECT_TRUE(std::isnan(r2)) << c.option;
    else
      EXPECT_NEAR(r2, c.r2, 1e-9 * std::max(1.0, std::fabs(c.r2))) << c.option;
  }
  // Refused values, such as a confidence of 100 or a negative spread, show only in the return
  // value; an unknown option also issues a message.
  EXPECT_TRUE(issued().empty());
  double r1 = 0.0;
  double r2 = 0.0;
  EXPECT_FALSE(DISTRA(0.5, 0.1, 95, "CONFIDENCE", r1, r2));
  EXPECT_EQ(allLines(), (std::vector<std::string>{"DISTRA called with illegal OPTION: CONFIDENCE"}));
  EXPECT_EQ(issued()[0].stars, 1);
}

// Decimal logarithms are exact to rounding over the whole range: a powers-of-ten
// probability gives its exponent (a ln 10 cut to ten digits was 8e-10 off at 1e-300).
TEST_F(AttributesTest, DecimalLogarithmsAreExactToRounding) {
  double r1 = 0.0;
  double r2 = 0.0;
  for (const double e : {-300.0, -100.0, -16.0, -4.0, -1.0}) {
    ASSERT_TRUE(DISTRA(std::pow(10.0, e), 0, 0, "LOG10(P)", r1, r2));
    // The tolerance scales with the exponent: at -300 it is 1.2e-13.
    EXPECT_NEAR(r1, e, 4e-16 * std::fabs(e)) << e;
  }
  // The lower limit stays positive, since 1 - 1.645 * 0.1 is about 0.8355, so both logarithms are
  // finite: about -200.078 and -199.934.
  ASSERT_TRUE(DISTRA(1e-200, 1e-201, 90, "CONF LOG10(P)", r1, r2));
  const double k90 = boost::math::quantile(boost::math::normal_distribution<double>(), 0.95);
  EXPECT_NEAR(r1, std::log10(1e-200 - k90 * 1e-201), 1e-15 * 200);
  EXPECT_NEAR(r2, std::log10(1e-200 + k90 * 1e-201), 1e-15 * 200);
}

}  // namespace
