// Student-t maximum-likelihood fit: both parameters, and the mean at given
// degrees of freedom, against SciPy (tools/gen_student_ml_references.py);
// equal observations end at their value; refusals with a message.
#include "distributions/fitting/likelihood/student_likelihood_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

const std::vector<double> kStuX{-1.9, -0.7, -0.2, 0.1, 0.4, 0.8, 1.3, 2.2, 3.9};
const std::vector<double> kStuW{1, 2, 3, 2, 3, 2, 1, 1, 1};

class StudentLikelihoodTest : public testing_support::RegistryTest {};

TEST_F(StudentLikelihoodTest, AgainstScipy) {
  std::vector<double> par{1.0, 0.0};
  int status = -9;
  STUFT2(DISSEQ.DoFMean, 2, std::vector<int>{1, 2}, kStuX, kStuW, 9, par, status);
  ASSERT_EQ(status, 0);
  // The likelihood is flat in the degrees of freedom: the search's
  // tolerance leaves them to a few parts in 10 000.
  EXPECT_NEAR(par[0], 3.865957879497083, 2e-3);
  EXPECT_NEAR(par[1], 0.2488334411628344, 3e-5);
  par = {4.0, 0.0};
  STUFT2(DISSEQ.DoFMean, 1, std::vector<int>{2}, kStuX, kStuW, 9, par, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(par[0], 4.0);
  EXPECT_NEAR(par[1], 0.25046929125051054, 1e-8);
}

TEST_F(StudentLikelihoodTest, EqualObservationsEndAtTheirValue) {
  std::vector<double> par{5.0, 0.0};
  int status = -9;
  STUFT2(DISSEQ.DoFMean, 1, std::vector<int>{2}, std::vector<double>{2.5, 2.5, 2.5},
         std::vector<double>{1.0, 1.0, 1.0}, 3, par, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(par[1], 2.5);
}

TEST_F(StudentLikelihoodTest, BadRequestsAreRefused) {
  const double nan = std::nan("");
  struct Case {
    std::vector<int> list;
    std::vector<double> x, w, par;
  };
  for (const Case& c :
       {Case{{2}, {1.0, 2.0}, {1.0, 1.0}, {0.0, 0.0}}, Case{{1, 2}, {1.0, nan}, {1.0, 1.0}, {1.0, 0.0}},
        Case{{1, 2}, {1.0, 2.0}, {1.0, 0.0}, {1.0, 0.0}}}) {
    std::vector<double> par = c.par;
    testing_support::issued().clear();
    int status = -9;
    STUFT2(DISSEQ.DoFMean, static_cast<int>(c.list.size()), c.list, c.x, c.w, 2, par, status);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(testing_support::allLines().empty());
    EXPECT_EQ(par, c.par);
  }
}

}  // namespace
}  // namespace kestra
