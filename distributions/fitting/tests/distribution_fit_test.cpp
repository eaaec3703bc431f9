// Fits of the Normal distribution by each fitting type against data whose
// answer is known in closed form, either parameter held fixed, user bounds,
// and the validation of a request with its messages.
#include "distributions/fitting/distribution_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "distributions/tests/registry_test_support.hpp"

namespace kestra {
namespace {

using testing_support::allLines;

struct Request {
  int dist = 0;
  int seq = 0;
  int type = 1;
  std::vector<double> x, pw, w;
  std::vector<int> list{1, 2};
  int nfit = 2;
  std::vector<int> flags{0, 0};
  std::vector<double> a{0.0, 0.0}, low{1.0, 1.0}, upp{1.0, 1.0};
  int run() {
    int status = -99;
    DISFTD(dist, seq, type, x, pw, w, static_cast<int>(type == 3 ? x.size() - 7 : x.size()), list, nfit, flags,
           static_cast<int>(a.size()), a, low, upp, status);
    return status;
  }
};

class DistributionFitTest : public testing_support::RegistryTest {
 protected:
  Request normal(int type) {
    Request r;
    r.dist = DISDST.Normal;
    r.seq = DISSEQ.MeanStD;
    r.type = type;
    return r;
  }
  // Points that lie exactly on the Normal (mean 10, sd 2): x = 10 + 2 z(p).
  Request onTheCurve() {
    Request r = normal(1);
    // Standard normal fractiles of 0.1, 0.3, 0.5, 0.8, 0.95 (tables).
    const double z[] = {-1.2815515655446004, -0.5244005127080407, 0.0, 0.8416212335729143, 1.6448536269514722};
    const double p[] = {0.1, 0.3, 0.5, 0.8, 0.95};
    const double w[] = {1.0, 3.0, 0.5, 2.0, 1.0};
    for (int i = 0; i < 5; ++i) {
      r.x.push_back(10.0 + 2.0 * z[i]);
      r.pw.push_back(p[i]);
      r.w.push_back(w[i]);
    }
    return r;
  }
  bool said(std::string_view piece) {
    for (const auto& line : allLines())
      if (line.find(piece) != std::string::npos) return true;
    return false;
  }
};

TEST_F(DistributionFitTest, CumulativeProbabilitiesOnTheCurveGiveItsParameters) {
  Request r = onTheCurve();
  ASSERT_EQ(r.run(), 0);
  EXPECT_NEAR(r.a[0], 10.0, 1e-12);
  EXPECT_NEAR(r.a[1], 2.0, 1e-12);
  // Either one held fixed: the other still comes out exactly.
  for (int fixed = 1; fixed <= 2; ++fixed) {
    Request one = onTheCurve();
    one.list = fixed == 1 ? std::vector<int>{2, 1} : std::vector<int>{1, 2};
    one.nfit = 1;
    one.a = {10.0, 2.0};
    one.a[static_cast<std::size_t>(2 - fixed)] = 0.0;
    ASSERT_EQ(one.run(), 0) << fixed;
    EXPECT_NEAR(one.a[0], 10.0, 1e-12);
    EXPECT_NEAR(one.a[1], 2.0, 1e-12);
  }
}

TEST_F(DistributionFitTest, LeastSquaresOffTheCurveMatchesTheWeightedRegression) {
  // Two points determine the line z = (x - mean)/sd exactly whatever the
  // weights: p = 0.5 at x = 3 and p = 0.8413447460685429 (z = 1) at x = 7.
  Request r = normal(1);
  r.x = {3.0, 7.0};
  r.pw = {0.5, 0.8413447460685429};
  r.w = {5.0, 0.25};
  ASSERT_EQ(r.run(), 0);
  EXPECT_NEAR(r.a[0], 3.0, 1e-9);
  EXPECT_NEAR(r.a[1], 4.0, 1e-9);
}

TEST_F(DistributionFitTest, MaximumLikelihoodAndMomentsOfObservations) {
  Request r = normal(2);
  r.x = {1, 2, 3, 4};
  r.pw = {1, 1, 1, 2};  // 4 counted twice: the sample 1, 2, 3, 4, 4
  r.w = {1, 1, 1, 1};
  ASSERT_EQ(r.run(), 0);
  EXPECT_NEAR(r.a[0], 2.8, 1e-14);
  EXPECT_NEAR(r.a[1], std::sqrt((1.8 * 1.8 + 0.8 * 0.8 + 0.2 * 0.2 + 2 * 1.2 * 1.2) / 5.0), 1e-14);

  Request m = normal(3);
  m.x = {1, 2, 3, 4, /* statistics */ 2.5, 1.5, 0.0, 1.6, 2.5, 1.0, 4.0};
  m.pw = {1, 1, 1, 1};
  m.w = m.pw;
  ASSERT_EQ(m.run(), 0);
  EXPECT_EQ(m.a[0], 2.5);
  EXPECT_EQ(m.a[1], 1.5);
}

TEST_F(DistributionFitTest, AFittedValueOutsideTheGivenBoundsFailsAndLeavesTheParameters) {
  Request r = onTheCurve();
  r.flags = {0, 4};
  r.upp = {1.0, 1.5};
  r.a = {7.0, 8.0};
  EXPECT_EQ(r.run(), 1);
  EXPECT_TRUE(said("lies outside its given bounds"));
  EXPECT_EQ(r.a, (std::vector<double>{7.0, 8.0}));
  r.upp = {1.0, 2.5};
  EXPECT_EQ(r.run(), 0);
}

TEST_F(DistributionFitTest, RequestsAreValidatedInOrder) {
  struct Case {
    const char* message;
    void (*spoil)(Request&);
  };
  const Case cases[] = {
      {"Illegal type of fitting:", [](Request& r) { r.type = 4; }},
      {"Illegal distribution number:", [](Request& r) { r.dist = 9999; }},
      {"Illegal input sequence number:", [](Request& r) { r.seq = 9999; }},
      {"Illegal number of parameters to be fitted:", [](Request& r) { r.nfit = 0; }},
      {"To few data sets, must be at least:", [](Request& r) {
         r.x.resize(1);
         r.pw.resize(1);
         r.w.resize(1);
       }},
      {"Not correct permutation of A in LISTA", [](Request& r) { r.list = {2, 2}; }},
      {"Cumulative must be within [0,1]", [](Request& r) { r.pw[2] = 1.5; }},
      {"Weights must be positive", [](Request& r) { r.w[1] = 0.0; }},
      {"X must be given in increasing order", [](Request& r) { r.x[1] = r.x[0]; }},
      {"Cumulative prob. must be given in increasing order", [](Request& r) { r.pw[1] = r.pw[0]; }},
  };
  for (const auto& c : cases) {
    Request r = onTheCurve();
    c.spoil(r);
    testing_support::issued().clear();
    EXPECT_EQ(r.run(), -1) << c.message;
    EXPECT_TRUE(said(c.message)) << c.message;
    EXPECT_EQ(r.a, (std::vector<double>{0.0, 0.0}));
  }
  // Repeated observations are fine for maximum likelihood, zero counts are not.
  Request r = normal(2);
  r.x = {1, 1, 2};
  r.pw = {1, 1, 1};
  r.w = r.pw;
  EXPECT_EQ(r.run(), 0);
  r.pw[0] = 0.0;
  EXPECT_EQ(r.run(), -1);
  EXPECT_TRUE(said("Weights (or count of observations) must be > 0"));
}

TEST_F(DistributionFitTest, OtherDistributionsAreRefusedWithAMessage) {
  Request r = normal(2);
  r.dist = DISDST.Lognormal;
  r.x = {1, 2, 3};
  r.pw = {1, 1, 1};
  r.w = r.pw;
  EXPECT_EQ(r.run(), 1);
  EXPECT_TRUE(said("Fitting is not available for the distribution"));
  EXPECT_EQ(r.a, (std::vector<double>{0.0, 0.0}));
  Request same = normal(2);
  same.x = {5, 5};
  same.pw = {1, 1};
  same.w = same.pw;
  EXPECT_EQ(same.run(), 1);  // no spread: no positive standard deviation
}

}  // namespace
}  // namespace kestra
