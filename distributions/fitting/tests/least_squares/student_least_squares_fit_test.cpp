// The Student-t least-squares fit on points that lie exactly on a Student-t
// law (5 degrees of freedom, location 2; fractiles from SciPy's t.ppf): the
// search over the degrees of freedom, the location at given degrees of
// freedom, and either one given.
#include "distributions/fitting/least_squares/student_least_squares_fit.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

// x = 2 + t5.ppf(p), v = norm.ppf(p) for p = .05, .2, .4, .6, .8, .95.
const std::vector<double> kX = {-0.015048372669157484, 1.0804562197636747, 1.7328191342960342,
                                2.267180865703966,     2.919543780236326,  4.015048372669157};
const std::vector<double> kV = {-1.6448536269514729, -0.8416212335729142, -0.2533471031357997,
                                0.2533471031357997,  0.8416212335729143,  1.6448536269514722};

using StudentLeastSquaresFitTest = testing_support::RegistryTest;

TEST_F(StudentLeastSquaresFitTest, PointsOnTheLawGiveItsParameters) {
  struct Case {
    int nfit;
    std::vector<int> list;
    std::vector<double> start;
    double dofTol, meanTol;
  };
  // The search ends within its tolerance of 1e-4 on the degrees of freedom;
  // a location at given degrees of freedom is as exact as the fractiles.
  const Case cases[] = {
      {2, {1, 2}, {1.0, 0.0}, 5e-3, 1e-4},
      {1, {1, 2}, {1.0, 2.0}, 5e-3, 0.0},
      {1, {2, 1}, {5.0, 0.0}, 0.0, 1e-9},
  };
  // Unequal weights, summing to 1 as the preparation hands them.
  const std::vector<double> w = {0.1, 0.2, 0.2, 0.15, 0.15, 0.2};
  for (const auto& c : cases) {
    std::vector<double> par = c.start;
    int status = -9;
    STUFT1(DISSEQ.DoFMean, c.nfit, c.list, kX, kV, w, static_cast<int>(kX.size()), par, status);
    ASSERT_EQ(status, 0) << c.nfit << " " << c.list[0];
    EXPECT_NEAR(par[0], 5.0, 5.0 * c.dofTol) << c.nfit << " " << c.list[0];
    EXPECT_NEAR(par[1], 2.0, c.meanTol) << c.nfit << " " << c.list[0];
    EXPECT_GE(par[0], 0.0);
    EXPECT_LE(par[0], 1000.0);
  }
}

TEST_F(StudentLeastSquaresFitTest, OtherSequencesAreLeftAsTheyAre) {
  std::vector<double> par = {7.0, 3.0};
  int status = -9;
  STUFT1(DISSEQ.MeanStD, 2, std::vector<int>{1, 2}, kX, kV, std::vector<double>(6, 1.0 / 6.0), 6, par,
         status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(par, (std::vector<double>{7.0, 3.0}));
}

}  // namespace
}  // namespace kestra
