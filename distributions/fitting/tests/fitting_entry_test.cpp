// The validation of a fitting request: each refusal with its exact text (the
// number fields' blanks collapsed), in the order the checks are made, and the
// requests at the edge of each check that pass.
#include "distributions/fitting/fitting_entry.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

using testing_support::allLines;

struct ValidationRequest {
  int type = 1;
  int dist = 0;
  int seq = 0;
  std::vector<double> x{1.0, 2.0, 3.0}, pw{0.2, 0.5, 0.7}, w{1.0, 1.0, 1.0};
  std::vector<int> list{1, 2};
  int nfit = 2;
  int npar = 2;
  int run() {
    int status = -99;
    const int n = static_cast<int>(type == 3 ? x.size() - 7 : x.size());
    FITINI(type, dist, seq, x, pw, w, n, list, nfit, npar, status);
    return status;
  }
};

// The message's lines joined, runs of blanks made one.
std::string spokenText() {
  std::string out;
  for (const auto& line : allLines()) {
    for (const char c : (out.empty() ? "" : " ") + line) {
      if (c == ' ' && !out.empty() && out.back() == ' ') continue;
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

class FittingEntryTest : public testing_support::RegistryTest {
 protected:
  ValidationRequest normal(int type) {
    ValidationRequest r;
    r.type = type;
    r.dist = DISDST.Normal;
    r.seq = DISSEQ.MeanStD;
    if (type == 3) r.x.insert(r.x.end(), {2.0, 1.0, 0.0, 3.0, 2.0, 1.0, 3.0});
    return r;
  }
};

TEST_F(FittingEntryTest, EachRefusalHasItsText) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int type;
    const char* text;
    void (*spoil)(ValidationRequest&);
  };
  const Case cases[] = {
      {1, "Illegal type of fitting: 4", [](ValidationRequest& r) { r.type = 4; }},
      {1, "Illegal type of fitting: 0", [](ValidationRequest& r) { r.type = 0; }},
      {1, "Illegal distribution number: 9999 in FITINI", [](ValidationRequest& r) { r.dist = 9999; }},
      {1, "Illegal distribution number: 0 in FITINI", [](ValidationRequest& r) { r.dist = 0; }},
      {1, "Illegal input sequence number: 9999 in FITINI", [](ValidationRequest& r) { r.seq = 9999; }},
      {1, "Illegal number of parameters to be fitted: 0", [](ValidationRequest& r) { r.nfit = 0; }},
      {1, "Illegal number of parameters to be fitted: 3", [](ValidationRequest& r) { r.nfit = 3; }},
      {1, "To few data sets, must be at least: 2",
       [](ValidationRequest& r) {
         r.x.resize(1);
         r.pw.resize(1);
         r.w.resize(1);
       }},
      {1, "Not correct permutation of A in LISTA",
       [](ValidationRequest& r) {
         r.list = {2, 2};
       }},
      {1, "Not correct permutation of A in LISTA",
       [](ValidationRequest& r) {
         r.list = {0, 1};
       }},
      {1, "Cumulative must be within [0,1]", [](ValidationRequest& r) { r.pw[2] = 1.5; }},
      {1, "Cumulative must be within [0,1]", [](ValidationRequest& r) { r.pw[0] = -0.1; }},
      {1, "Weights must be positive", [](ValidationRequest& r) { r.w[1] = 0.0; }},
      {1, "X must be given in increasing order", [](ValidationRequest& r) { r.x[1] = r.x[0]; }},
      {1, "Cumulative prob. must be given in increasing order",
       [](ValidationRequest& r) { r.pw[1] = r.pw[0]; }},
      {2, "Weights (or count of observations) must be > 0", [](ValidationRequest& r) { r.pw[0] = 0.0; }},
      {3, "Weights (or count of observations) must be > 0", [](ValidationRequest& r) { r.pw[2] = -1.0; }},
      // The fitting state holds six parameters, and every position of the
      // input sequence must be given.
      {2, "Too many parameters for fitting, at most: 6",
       [](ValidationRequest& r) {
         r.npar = 7;
         r.list = {1, 2, 3, 4, 5, 6, 7};
       }},
      {2, "Number of parameters differs from the input sequence's: 2",
       [](ValidationRequest& r) {
         r.npar = 3;
         r.list = {1, 2, 3};
       }},
      // Non-finite data in each array the fits read, the statistics of a
      // moment fit included.
      {1, "Data must be finite numbers", [](ValidationRequest& r) { r.x[1] = nan; }},
      {1, "Data must be finite numbers", [](ValidationRequest& r) { r.pw[1] = nan; }},
      {1, "Data must be finite numbers", [](ValidationRequest& r) { r.w[2] = inf; }},
      {2, "Data must be finite numbers", [](ValidationRequest& r) { r.x[2] = -inf; }},
      {2, "Data must be finite numbers", [](ValidationRequest& r) { r.pw[0] = inf; }},
      {3, "Data must be finite numbers", [](ValidationRequest& r) { r.x[4] = nan; }},
      {3, "Data must be finite numbers", [](ValidationRequest& r) { r.x[9] = inf; }},
      // Arrays shorter than their counts are refused, not read past.
      {2, "Fewer values given than the counts say", [](ValidationRequest& r) { r.pw.resize(2); }},
      {3, "Fewer values given than the counts say", [](ValidationRequest& r) { r.list.resize(1); }},
  };
  for (const auto& c : cases) {
    ValidationRequest r = normal(c.type);
    c.spoil(r);
    testing_support::issued().clear();
    EXPECT_EQ(r.run(), 1) << c.text;
    EXPECT_EQ(spokenText(), c.text);
    ASSERT_EQ(testing_support::issued().size(), 1u) << c.text;
  }
}

TEST_F(FittingEntryTest, RequestsAtTheEdgeOfEachCheckPass) {
  struct Case {
    int type;
    void (*change)(ValidationRequest&);
  };
  const Case cases[] = {
      {1, [](ValidationRequest&) {}},
      {2, [](ValidationRequest&) {}},
      {3, [](ValidationRequest&) {}},
      // As many points as fitted parameters.
      {1,
       [](ValidationRequest& r) {
         r.x.resize(2);
         r.pw.resize(2);
         r.w.resize(2);
       }},
      // Probabilities 0 and 1 themselves are valid.
      {1,
       [](ValidationRequest& r) {
         r.pw = {0.0, 0.5, 1.0};
       }},
      // Only the second parameter fitted, the first fixed.
      {1,
       [](ValidationRequest& r) {
         r.list = {2, 1};
         r.nfit = 1;
       }},
      // Ties and non-positive values are fine for observations, and the
      // weights of types 2 and 3 are not read.
      {2,
       [](ValidationRequest& r) {
         r.x = {1.0, 1.0, 2.0};
         r.w = {};
       }},
      {3, [](ValidationRequest& r) { r.x[0] = r.x[1] = -5.0; }},
  };
  for (const auto& c : cases) {
    ValidationRequest r = normal(c.type);
    c.change(r);
    testing_support::issued().clear();
    EXPECT_EQ(r.run(), 0);
    EXPECT_TRUE(testing_support::issued().empty()) << spokenText();
  }
}

}  // namespace
}  // namespace kestra
