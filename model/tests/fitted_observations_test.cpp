// Sorting of observations with what belongs to them, and their weighted
// statistics checked against closed forms and against the same data with the
// weights written out as repeated observations.
#include "model/variables/fitted_observations.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

struct Stats {
  double mean = 0, std = 0, skew = 0, kurt = 0, median = 0, xmin = 0, xmax = 0;
  int ierr = -99;
};

Stats stats(const std::vector<double>& x, const std::vector<double>& w) {
  Stats s;
  PIOBST(static_cast<int>(x.size()), x, w, s.mean, s.std, s.skew, s.kurt, s.median, s.xmin, s.xmax, s.ierr);
  return s;
}

class FittedObservationsTest : public modeltest::ModelTest {};

TEST_F(FittedObservationsTest, SortKeepsEqualValuesInOrderAndCarriesOnlyWhatBelongs) {
  struct Case {
    const char* kind;
    const char* wtxt;
    bool carryP;
    bool carryW;
  };
  const Case cases[] = {{"Cumulative", "Weighted  ", true, true},
                        {"Cumulative", "Unweighted", true, false},
                        {"Observation", "Weighted", false, true},
                        {"Observation-MomentFit", "Unweighted", false, false}};
  for (const auto& c : cases) {
    std::vector<double> x{3.0, 1.0, 2.0, 1.0, -4.0};
    std::vector<double> p{0.1, 0.2, 0.3, 0.4, 0.5};
    std::vector<double> w{10, 20, 30, 40, 50};
    PISRTO(c.kind, c.wtxt, 5, x, p, w);
    EXPECT_EQ(x, (std::vector<double>{-4.0, 1.0, 1.0, 2.0, 3.0})) << c.kind;
    // The first 1.0 (position 2) stays before the second (position 4).
    const std::vector<double> pSorted{0.5, 0.2, 0.4, 0.3, 0.1};
    const std::vector<double> pKept{0.1, 0.2, 0.3, 0.4, 0.5};
    const std::vector<double> wSorted{50, 20, 40, 30, 10};
    const std::vector<double> wKept{10, 20, 30, 40, 50};
    EXPECT_EQ(p, c.carryP ? pSorted : pKept) << c.kind;
    EXPECT_EQ(w, c.carryW ? wSorted : wKept) << c.wtxt;
  }
  std::vector<double> x{2.0, 1.0, 0.0};
  std::vector<double> p{1, 2, 3};
  PISRTO("Cumulative", "Unweighted", 2, x, p, p);
  EXPECT_EQ(x, (std::vector<double>{1.0, 2.0, 0.0}));  // only the first N
}

TEST_F(FittedObservationsTest, UnitWeightsGiveTheMomentEstimators) {
  const Stats s = stats({1, 2, 3, 4}, {1, 1, 1, 1});
  ASSERT_EQ(s.ierr, 0);
  EXPECT_DOUBLE_EQ(s.mean, 2.5);
  EXPECT_DOUBLE_EQ(s.std, std::sqrt(1.25));
  EXPECT_NEAR(s.skew, 0.0, 1e-15);
  EXPECT_NEAR(s.kurt, 1.64, 1e-14);  // (2 * 1.5^4 + 2 * 0.5^4) / 4 / 1.25^2
  EXPECT_DOUBLE_EQ(s.median, 2.0);   // interpolation starts where half the weight is reached
  EXPECT_EQ(s.xmin, 1.0);
  EXPECT_EQ(s.xmax, 4.0);
}

TEST_F(FittedObservationsTest, WeightsActAsRepeatedObservations) {
  // (0, 3) with weights (2, 1) is the sample 0, 0, 3: mean 1, variance 2,
  // skewness 2/3 / 2^1.5, kurtosis 18/3 / 4.
  const Stats s = stats({0, 3}, {2, 1});
  ASSERT_EQ(s.ierr, 0);
  EXPECT_DOUBLE_EQ(s.mean, 1.0);
  EXPECT_DOUBLE_EQ(s.std, std::sqrt(2.0));
  EXPECT_NEAR(s.skew, 1.0 / std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(s.kurt, 1.5, 1e-15);
  EXPECT_EQ(s.median, 0.0);  // the first value already holds more than half

  const std::vector<double> x{-1.5, 0.25, 2.0, 7.0};
  const std::vector<double> w{3, 1, 2, 4};
  std::vector<double> xr;
  for (std::size_t k = 0; k < x.size(); ++k)
    for (int r = 0; r < static_cast<int>(w[k]); ++r) xr.push_back(x[k]);
  const Stats a = stats(x, w);
  const Stats b = stats(xr, std::vector<double>(xr.size(), 1.0));
  ASSERT_EQ(a.ierr, 0);
  EXPECT_NEAR(a.mean, b.mean, 1e-14);
  EXPECT_NEAR(a.std, b.std, 1e-14);
  EXPECT_NEAR(a.skew, b.skew, 1e-14);
  EXPECT_NEAR(a.kurt, b.kurt, 1e-14);
}

TEST_F(FittedObservationsTest, MedianSkipsObservationsWithoutWeight) {
  // Cumulative shares 1/3, 1/3, 2/3, 1: the median lies between 1 (the last
  // weighted value before) and 3: 1 + 2 * (1/2 - 1/3) / (1/3) = 2.
  const Stats s = stats({1, 2, 3, 4}, {1, 0, 1, 1});
  ASSERT_EQ(s.ierr, 0);
  EXPECT_NEAR(s.median, 2.0, 1e-15);
}

TEST_F(FittedObservationsTest, NoWeightOrNoSpreadIsAnErrorNotADivisionByZero) {
  Stats s = stats({1, 2, 3}, {0, 0, 0});
  EXPECT_EQ(s.ierr, 1);
  EXPECT_NE(messages().find("positive total weight"), std::string::npos);
  s = stats({}, {});
  EXPECT_EQ(s.ierr, 1);
  s = stats({5, 5, 5}, {1, 2, 1});
  EXPECT_EQ(s.ierr, 2);
  EXPECT_EQ(s.mean, 5.0);
  EXPECT_EQ(s.std, 0.0);
  EXPECT_EQ(s.skew, 0.0);
  EXPECT_EQ(s.kurt, 0.0);
  EXPECT_EQ(s.median, 5.0);
  EXPECT_NE(messages().find("same value"), std::string::npos);
}

}  // namespace
}  // namespace kestra
