// Fitting data from results: the fractiles a result offers, the fractiles
// with their probabilities by mean-value FORM and over a parameter study,
// their monotony, and the sorted simulation samples reduced to weighted
// group means with the statistics of all samples (closed forms).
#include "results/fitting_data.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/variables/fitted_variables.hpp"
#include "testsupport/model/model_support.hpp"
#include "testsupport/model/result_parts.hpp"

namespace kestra {
namespace {

using modeltest::makeResultPart;
using modeltest::putDblList;
using modeltest::putIntList;
using modeltest::setResultValues;

class FittingDataTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    modeltest::makeResult("Run");
    common_ = makeResultPart("Run", "COMMON");
    DACHTC("RESULT NAME", "Run");
  }
  // The current result is one of TYPE by METHOD.
  static void analysis(int type, int method, int global = 0) {
    setResultValues({{"ANATYP", type}, {"CALMTD", method}, {"GLOBEV", global}});
  }
  struct Pairs {
    int n = 0;
    int ierr = 0;
    std::vector<double> x;
    std::vector<double> p;
  };
  static Pairs fractiles(int room, int study = 0) {
    Pairs r;
    r.x.assign(static_cast<std::size_t>(room), -1.0);
    r.p.assign(static_cast<std::size_t>(room), -1.0);
    PIRSFP("Run", study, r.n, r.x, r.p, r.ierr);
    r.x.resize(static_cast<std::size_t>(r.n));
    r.p.resize(static_cast<std::size_t>(r.n));
    return r;
  }
  // Each line of LINES ("\n" between them) among the messages, in order.
  void expectLines(std::string_view lines) {
    const std::string all = messages();
    std::size_t at = 0;
    while (!lines.empty()) {
      const std::size_t nl = std::min(lines.find('\n'), lines.size());
      at = all.find(lines.substr(0, nl), at);
      EXPECT_NE(at, std::string::npos) << lines.substr(0, nl) << "\n" << all;
      if (at == std::string::npos) return;
      lines.remove_prefix(std::min(nl + 1, lines.size()));
    }
  }
  std::string common_;
};

TEST_F(FittingDataTest, NumberOfFractilesOnOffer) {
  int nfrac = -1;
  int ierr = -1;
  // A fitted variable's data.
  modeltest::makeNormal("X", 1.0, 2.0);
  PIRSNF("VARIABLE", "X", 0, nfrac, ierr);
  EXPECT_EQ(nfrac, 0);
  EXPECT_EQ(ierr, 0);
  PIRSNF("VARIABLE", "Y", 0, nfrac, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_NE(messages().find("Variable Y does not exist."), std::string::npos) << messages();
  // Mean-value FORM: the part of the study case.
  analysis(3, 8);
  const std::string mv2 = makeResultPart("Run", "MV FORM", 2, "", 0, 0, 2);
  putDblList(mv2, "Fractiles", {1.0, 2.0, 3.0});
  PIRSNF("RESULT", "Run", 2, nfrac, ierr);
  EXPECT_EQ(nfrac, 3);
  PIRSNF("RESULT", "Run", 1, nfrac, ierr);
  EXPECT_EQ(nfrac, 0);
  // Other analyses: one per parameter-study value.
  analysis(1, 1);
  clearMessages();
  PIRSNF("RESULT", "Run", 0, nfrac, ierr);
  EXPECT_EQ(nfrac, 0);
  EXPECT_NE(messages().find("No fractiles calculated"), std::string::npos);
  putDblList(common_, "Param Study Value", {0.5, 1.5});
  PIRSNF("RESULT", "Run", 0, nfrac, ierr);
  EXPECT_EQ(nfrac, 2);
  EXPECT_EQ(ierr, 0);
  PIRSNF("OTHER", "Run", 0, nfrac, ierr);
  EXPECT_EQ(nfrac, 0);
}

TEST_F(FittingDataTest, FractilesOfMeanValueFormAndTheirMonotony) {
  analysis(3, 8);
  const std::string key = makeResultPart("Run", "MV FORM", 2);
  const double u = kUndefinedValue;
  struct Case {
    std::vector<double> x;
    std::vector<double> p;
    int room;
    int ierr;
    std::vector<double> wantX;
    std::vector<double> wantP;
    const char* message;
  };
  const Case cases[] = {
      {{1, 2, u, 4}, {0.1, 0.2, 0.3, u}, 4, 0, {1, 2}, {0.1, 0.2}, nullptr},
      {{3, 2, 1}, {0.9, 0.5, 0.1}, 3, 0, {1, 2, 3}, {0.1, 0.5, 0.9}, nullptr},
      {{1, 3, 2}, {0.1, 0.5, 0.3}, 3, 0, {1, 3, 2}, {0.1, 0.5, 0.3}, nullptr},
      {{5}, {0.5}, 3, 1, {}, {}, "fractile is\nnot monotonous."},
      {{1, 2}, {0.5, 0.5}, 3, 1, {}, {}, "cumulative\nprobability is not monotonous."},
      {{1, 2}, {0.6, 0.5}, 3, 1, {}, {}, "probability does not increase with\nincreasing fractile."},
      {{2, 1}, {0.5, 0.6}, 3, 1, {}, {}, "probability does not decrease with\ndecreasing fractile."},
      {{1, 2, 3},
       {0.1, 0.2, 0.3},
       2,
       1,
       {},
       {},
       "Too many fractiles for fitting.\nMax number: 2\nActual number: 3"},
      {{u}, {0.1}, 2, 1, {}, {}, "No fractiles calculated"},
  };
  for (const Case& c : cases) {
    putDblList(key, "Fractiles", c.x);
    putDblList(key, "Probabilities", c.p);
    clearMessages();
    const Pairs r = fractiles(c.room);
    EXPECT_EQ(r.ierr, c.ierr) << messages();
    EXPECT_EQ(r.x, c.wantX);
    EXPECT_EQ(r.p, c.wantP);
    if (c.message != nullptr) expectLines(c.message);
    DADELDA(resultListKey(key, "Fractiles"));
    DADELDA(resultListKey(key, "Probabilities"));
  }
}

TEST_F(FittingDataTest, FractilesOverAParameterStudy) {
  const double u = kUndefinedValue;
  struct Case {
    int type;
    int method;
    int global;
    const char* part;
    const char* list;
  };
  const Case cases[] = {{1, 1, 0, "FORM/SORM CUT", "Prob FORM"},
                        {7, 2, 1, "FORM/SORM GLB", "Prob SORM"},
                        {2, 1, 0, "FORM/SORM CUT", "Crossing Rate FORM"},
                        {1, 6, 0, "MCS PROB", "Probability"},
                        {4, 6, 0, "DPC DIST", "Probability"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // A fresh result of the same name for each case.
    modeltest::makeResult("Run");
    common_ = makeResultPart("Run", "COMMON");
    putDblList(common_, "Param Study Value", {10.0, u, 30.0, 40.0, 50.0});
    analysis(c.type, c.method, c.global);
    if (std::string(c.part) == "FORM/SORM CUT") putIntList(common_, "FORM/SORM union", {0});
    // Study 2's value and study 3's probability are undefined, study 5 has
    // none stored: only studies 1 and 4 are kept.
    const double probs[] = {0.01, 0.2, u, 0.5};
    for (int s = 1; s <= 4; ++s)
      putDblList(makeResultPart("Run", c.part, c.global ? 1 : 2, "", 1, 0, s), c.list, {probs[s - 1]});
    const Pairs r = fractiles(5);
    EXPECT_EQ(r.ierr, 0) << messages();
    EXPECT_EQ(r.x, (std::vector<double>{10.0, 40.0}));
    EXPECT_EQ(r.p, (std::vector<double>{0.01, 0.5}));
    // Room for one pair only.
    clearMessages();
    EXPECT_EQ(fractiles(1).ierr, 1);
    expectLines("Too many parameter values for fitting.\nMax number: 1\nActual number: 5");
  }
  // Deterministic and distribution-FORM results give no probabilities.
  analysis(6, 0);
  clearMessages();
  EXPECT_EQ(fractiles(5).ierr, 1);
  EXPECT_NE(messages().find("Cannot fit a distribution to the results"), std::string::npos) << messages();
}

TEST_F(FittingDataTest, SortedSamplesReducedToWeightedGroups) {
  analysis(3, 6);
  const std::string key = makeResultPart("Run", "MCS DIST", 2);
  struct Case {
    int t;
    int maxn;
  };
  const Case cases[] = {{1000, 200}, {1001, 200}, {1013, 200}, {150, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    std::vector<double> samples;
    for (int i = 1; i <= c.t; ++i) samples.push_back(i);
    putIntList(key, "Number of Sim", {c.t});
    putDblList(key, "Sorted Simulations", samples);
    DADELDA(resultListKey(key, "Sorted Simulations") + "*");
    putDblList(key, "Sorted Simulations", samples);
    std::vector<double> x(static_cast<std::size_t>(c.maxn + 7), -1.0);
    std::vector<double> w(static_cast<std::size_t>(c.maxn), -1.0);
    int n = 0;
    int ierr = 0;
    PIRSSS("Run", 0, n, x, w, ierr);
    ASSERT_EQ(ierr, 0) << messages();
    // The groups: sizes t div MAXN, one more for the r = t mod MAXN groups
    // from u = (MAXN - r) div 2 on; the mean of consecutive integers a..b
    // is (a + b) / 2.
    const int size = c.t > c.maxn ? c.t / c.maxn : 1;
    const int r = c.t > c.maxn ? c.t % c.maxn : 0;
    const int u = (c.maxn - r) / 2;
    ASSERT_EQ(n, std::min(c.t, c.maxn));
    int first = 1;
    double total = 0.0;
    for (int k = 1; k <= n; ++k) {
      const int g = size + (c.t > c.maxn && k >= u && k <= r + u - 1 ? 1 : 0);
      EXPECT_EQ(w[static_cast<std::size_t>(k - 1)], g) << k;
      EXPECT_NEAR(x[static_cast<std::size_t>(k - 1)], (first + first + g - 1) / 2.0, 1e-4 * first) << k;
      first += g;
      total += w[static_cast<std::size_t>(k - 1)];
    }
    EXPECT_EQ(total, c.t);
    for (int k = n + 1; k <= c.maxn; ++k) EXPECT_EQ(w[static_cast<std::size_t>(k - 1)], 0.0);
    // 1..t: mean (t+1)/2, variance (t^2-1)/12, no skewness, kurtosis
    // 3 - 6(t^2+1)/(5(t^2-1)); median by the weighted rule, which
    // interpolates from the value where the cumulative weight reaches one
    // half: t/2 for odd and even t alike; minimum 1, maximum t.
    const double t = c.t;
    const double want[] = {(t + 1) / 2,
                           std::sqrt((t * t - 1) / 12),
                           0.0,
                           3 - 6 * (t * t + 1) / (5 * (t * t - 1)),
                           t / 2,
                           1.0,
                           t};
    for (int s = 0; s < 7; ++s) EXPECT_NEAR(x[static_cast<std::size_t>(n + s)], want[s], 1e-9 * t) << s;
  }
  EXPECT_EQ(cases[0].t / cases[0].maxn, 5);
}

TEST_F(FittingDataTest, SamplesNotCalculatedOrUnreadable) {
  analysis(3, 7);
  std::vector<double> x(12, -1.0);
  std::vector<double> w(5, -1.0);
  int n = 9;
  int ierr = 9;
  // No part of this analysis: nothing calculated, recognisable by N 0.
  PIRSSS("Run", 0, n, x, w, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(n, 0);
  EXPECT_NE(messages().find("No results have been calculated"), std::string::npos);
  const std::string key = makeResultPart("Run", "LHS DIST", 2);
  // A part without the count of simulations cannot be read.
  PIRSSS("Run", 0, n, x, w, ierr);
  EXPECT_EQ(ierr, 1);
  putIntList(key, "Number of Sim", {0});
  clearMessages();
  PIRSSS("Run", 0, n, x, w, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(n, 0);
  EXPECT_NE(messages().find("No results have been calculated"), std::string::npos);
  EXPECT_EQ(w, std::vector<double>(5, -1.0));
  // Samples all equal: no spread to fit.
  putIntList(key, "Number of Sim", {3});
  putDblList(key, "Sorted Simulations", {2.0, 2.0, 2.0});
  PIRSSS("Run", 0, n, x, w, ierr);
  EXPECT_EQ(ierr, 1);
  // Room for the statistics is checked before anything is written.
  std::vector<double> shortX(11, -1.0);
  putDblList(key, "Sorted Simulations", {1.0, 2.0, 3.0});
  PIRSSS("Run", 0, n, shortX, w, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(shortX, std::vector<double>(11, -1.0));
}

}  // namespace
}  // namespace kestra
