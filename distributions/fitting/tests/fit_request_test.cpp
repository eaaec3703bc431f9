// A fitting request's road through the fitting state: the data blocks the
// fits read, the copy of the result, and the memory a fit takes, counted on
// a heap of the test's own: every block taken is given back on every exit,
// the refusals, the failures of the preparation, the set-up and the fit, and
// each allocation failing in turn.
#include "distributions/fitting/fit_request.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/memory_blocks.hpp"
#include "distributions/fitting/moment_fits.hpp"
#include "distributions/fitting/least_squares/normal_least_squares_fit.hpp"
#include "distributions/fitting/tests/likelihood_test_support.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {
namespace {

#include "distributions/fitting/tests/data/setup_references.inc"

// The heap's counts: blocks taken and given back, and the allocation that
// fails (0: none).
struct HeapTally {
  int requests = 0, taken = 0, given = 0, failAt = 0;
};
HeapTally g_tally;

void* tallyAllocate(std::size_t bytes) {
  if (++g_tally.requests == g_tally.failAt) return nullptr;
  ++g_tally.taken;
  return std::malloc(bytes);
}
void* tallyResize(void* block, std::size_t bytes) { return std::realloc(block, bytes); }
void tallyRelease(void* block) {
  if (block != nullptr) ++g_tally.given;
  std::free(block);
}
const MemHeap kTallyHeap{tallyAllocate, tallyResize, tallyRelease};

class FitRequestTest : public testing_support::RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    g_tally = {};
    MemSetHeap(&kTallyHeap);
  }
  void TearDown() override {
    MemSetHeap(nullptr);
    RegistryTest::TearDown();
  }
};

// A request as the model store makes it: the Normal in Mean-StD, both fitted.
struct NormalRequest {
  int type = 1;
  std::vector<double> x, pw, w;
  std::vector<int> list{1, 2}, flags{0, 0};
  int nfit = 2;
  int npar = 2;
  std::vector<double> a{0.0, 0.0}, low{0.0, 0.0}, upp{0.0, 0.0};
  int run(const FitOfType& fit) {
    int status = -99;
    const int n = static_cast<int>(type == 3 ? x.size() - 7 : x.size());
    fitRequest(fit, DISDST.Normal, DISSEQ.MeanStD, type, x, pw, w, n, list, nfit, flags, npar, a, low, upp,
               status);
    return status;
  }
};

NormalRequest cumulativeRequest() {
  const NormalLsReference& ref = kNormalLsReferences[0];
  NormalRequest r;
  r.x = ref.x;
  r.pw = ref.p;
  r.w = ref.w;
  return r;
}

// The least-squares fit of the Normal on the state's blocks, as the type's
// fit runs it.
void normalLeastSquares(FITCOM& s, std::span<const double>, int& status) {
  NORFT1(s.FCINSQ, s.FCNFIT, s.FCLIST, s.x(), s.v(), s.w(), s.FCNDAT, s.FCPARM, status);
}

TEST_F(FitRequestTest, CumulativeDataReachTheFitAsFractilesAndNormalisedWeights) {
  NormalRequest r = cumulativeRequest();
  r.pw.front() = 0.0;  // left out, with its value and weight
  const NormalLsReference& ref = kNormalLsReferences[0];
  double weightSum = 0.0;
  for (std::size_t i = 1; i < ref.w.size(); ++i) weightSum += ref.w[i];
  int seen = 0;
  const int status = r.run([&](FITCOM& s, std::span<const double> statistics, int& st) {
    st = 0;
    seen = s.FCNDAT;
    EXPECT_TRUE(statistics.empty());
    ASSERT_EQ(s.FCNDAT, static_cast<int>(ref.x.size()) - 1);
    for (int i = 0; i < s.FCNDAT; ++i) {
      const auto k = static_cast<std::size_t>(i);
      EXPECT_EQ(s.x()[k], ref.x[k + 1]);
      EXPECT_NEAR(s.v()[k], DISLPV(std::log(ref.p[k + 1])), 1e-14);
      EXPECT_NEAR(s.w()[k], ref.w[k + 1] / weightSum, 1e-15);
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen, static_cast<int>(ref.x.size()) - 1);
  EXPECT_EQ(g_tally.taken, 4);
  EXPECT_EQ(g_tally.given, g_tally.taken);
}

TEST_F(FitRequestTest, FittedValuesAreCopiedOut) {
  NormalRequest r = cumulativeRequest();
  ASSERT_EQ(r.run(normalLeastSquares), 0);
  const NormalLsReference& ref = kNormalLsReferences[0];
  EXPECT_NEAR(r.a[0], ref.mean, 1e-9 * std::abs(ref.mean));
  EXPECT_NEAR(r.a[1], ref.sd, 1e-9 * ref.sd);
  EXPECT_EQ(g_tally.given, g_tally.taken);

  // Observations keep their weights as given; a moment fit receives the
  // seven statistics after the data.
  NormalRequest m;
  m.type = 3;
  m.x = {1.0, 2.0, 4.0, 2.5, 1.2, 0.1, 0.2, 2.0, 1.0, 4.0};
  m.pw = {2.0, 1.0, 3.0};
  const int status = m.run([&](FITCOM& s, std::span<const double> statistics, int& st) {
    EXPECT_EQ(s.FCIWDT, 0);
    ASSERT_EQ(s.FCNDAT, 3);
    EXPECT_EQ(std::vector<double>(s.v().begin(), s.v().end()), m.pw);
    ASSERT_EQ(statistics.size(), 7u);
    NORFT3(s.FCINSQ, statistics[0], statistics[1], s.FCPARM, st);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(m.a, (std::vector<double>{2.5, 1.2}));
  EXPECT_EQ(g_tally.given, g_tally.taken);
}

TEST_F(FitRequestTest, EveryExitGivesBackEveryBlock) {
  struct Case {
    const char* what;
    int status;
    const char* said;  // words of the message, "" for none
    void (*spoil)(NormalRequest&);
    int fitStatus;
  };
  const Case cases[] = {
      {"refused by the validation", -1, "To few data sets",
       [](NormalRequest& r) { r.x.resize(1), r.pw.resize(1), r.w.resize(1); }, 0},
      {"parameter arrays too short", -1, "Fewer parameter values", [](NormalRequest& r) { r.a.resize(1); },
       0},
      {"fixed parameter outside its bound", 1, "violates theoretical lower bound",
       [](NormalRequest& r) {
         r.nfit = 1;
         r.a[1] = -1.0;
       },
       0},
      {"fixed parameter not a number", 1, "Parameter Stand-Dev is not a finite number",
       [](NormalRequest& r) {
         r.nfit = 1;
         r.a[1] = std::nan("");
       },
       0},
      {"more parameters than the state holds", -1,
       "Too many parameters for fitting, at most:", [](NormalRequest& r) { r.npar = 7; }, 0},
      {"too few points strictly inside (0, 1)", 1, "Too few points",
       [](NormalRequest& r) {
         r.x = {1.0, 2.0};
         r.pw = {0.0, 0.5};
         r.w = {1.0, 1.0};
       },
       0},
      {"set-up refuses the user's bounds", 1, "User defined lower bound >=",
       [](NormalRequest& r) {
         r.flags[0] = 6;
         r.low[0] = 2.0;
         r.upp[0] = 1.0;
       },
       0},
      {"the fit fails", 7, "", [](NormalRequest&) {}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_tally = {};
    testing_support::issued().clear();
    NormalRequest r = cumulativeRequest();
    c.spoil(r);
    const std::vector<double> given = r.a;
    const int fitStatus = c.fitStatus;
    const int status = r.run([&](FITCOM& s, std::span<const double> statistics, int& st) {
      normalLeastSquares(s, statistics, st);
      if (fitStatus != 0) st = fitStatus;
    });
    EXPECT_EQ(status, c.status);
    // Unchanged, a given NaN included.
    ASSERT_EQ(r.a.size(), given.size());
    for (std::size_t k = 0; k < given.size(); ++k) {
      EXPECT_TRUE(r.a[k] == given[k] || (std::isnan(r.a[k]) && std::isnan(given[k]))) << k;
    }
    EXPECT_NE(fittest::issuedText().find(c.said), std::string::npos) << fittest::issuedText();
    EXPECT_EQ(g_tally.given, g_tally.taken);
  }
  // Each allocation of a successful request refused in turn.
  for (int failAt = 1; failAt <= 4; ++failAt) {
    SCOPED_TRACE(failAt);
    g_tally = {};
    g_tally.failAt = failAt;
    testing_support::issued().clear();
    NormalRequest r = cumulativeRequest();
    EXPECT_EQ(r.run(normalLeastSquares), 1);
    EXPECT_EQ(r.a, (std::vector<double>{0.0, 0.0}));
    EXPECT_NE(fittest::issuedText().find("Not enough memory: Reduce the number of points"),
              std::string::npos);
    EXPECT_EQ(g_tally.given, g_tally.taken);
  }
}

TEST_F(FitRequestTest, FitsRunningInsideEachOtherKeepTheirOwnState) {
  NormalRequest outer = cumulativeRequest();
  const int status = outer.run([&](FITCOM& s, std::span<const double> statistics, int& st) {
    NormalRequest inner;
    inner.type = 2;
    inner.x = {5.0, 6.0, 9.0};
    inner.pw = {1.0, 1.0, 1.0};
    EXPECT_EQ(inner.run([](FITCOM& t, std::span<const double>, int& sti) { sti = t.FCNDAT == 3 ? 0 : 1; }),
              0);
    // The set-up's start values: the weighted mean and standard deviation.
    EXPECT_NEAR(inner.a[0], 20.0 / 3.0, 1e-14);
    EXPECT_NEAR(inner.a[1], std::sqrt(26.0) / 3.0, 1e-14);
    normalLeastSquares(s, statistics, st);
  });
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(outer.a[0], kNormalLsReferences[0].mean, 1e-9 * std::abs(kNormalLsReferences[0].mean));
  EXPECT_EQ(g_tally.given, g_tally.taken);
}

}  // namespace
}  // namespace kestra
