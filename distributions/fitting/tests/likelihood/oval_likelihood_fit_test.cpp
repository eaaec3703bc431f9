// Oval maximum-likelihood fit: both parameters and the Scale at a given Mean
// against SciPy's semicircular law (tools/gen_oval_ml_references.py); the
// fitted support holds every observation; refusals with a message.
#include "distributions/fitting/likelihood/oval_likelihood_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

const std::vector<double> kOvalX{1.2, 1.9, 2.3, 2.6, 3.0, 3.3, 3.9, 4.4};
const std::vector<double> kOvalW{1, 2, 2, 3, 2, 1, 1, 1};

class OvalLikelihoodTest : public testing_support::RegistryTest {};

TEST_F(OvalLikelihoodTest, AgainstScipy) {
  std::vector<double> par{3.0, 2.0};
  int status = -9;
  OVAFT2(DISSEQ.MeanScale, 2, std::vector<int>{1, 2}, kOvalX, kOvalW, 8, par, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(par[0], 2.7923718479939783, 1e-4);
  EXPECT_NEAR(par[1], 1.736725333242752, 1e-4);
  EXPECT_LT(par[0] - par[1], kOvalX.front());
  EXPECT_GT(par[0] + par[1], kOvalX.back());
  par = {2.8, 2.0};
  OVAFT2(DISSEQ.MeanScale, 1, std::vector<int>{2}, kOvalX, kOvalW, 8, par, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(par[0], 2.8);
  // The lower end is searched to 1e-4 only with one parameter fitted.
  EXPECT_NEAR(par[1], 1.7363335839222098, 1e-3);
}

TEST_F(OvalLikelihoodTest, BadRequestsAreRefused) {
  struct Case {
    std::vector<int> list;
    std::vector<double> x, par;
  };
  for (const Case& c : {Case{{1}, {1.0, 3.0}, {2.0, 1.0}}, Case{{1, 2}, {1.0, 1.0}, {1.0, 1.0}},
                        Case{{1, 2}, {1.0, std::nan("")}, {1.0, 1.0}}}) {
    std::vector<double> par = c.par;
    testing_support::issued().clear();
    int status = -9;
    OVAFT2(DISSEQ.MeanScale, static_cast<int>(c.list.size()), c.list, c.x, std::vector<double>{1.0, 1.0}, 2,
           par, status);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(testing_support::allLines().empty());
    EXPECT_EQ(par, c.par);
  }
}

}  // namespace
}  // namespace kestra
