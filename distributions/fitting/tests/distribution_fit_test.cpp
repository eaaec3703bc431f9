// The fitting entry from request to result: each fitting type reaches the
// distribution's own routine, those whose routine is not in the library yet
// are refused in so many words (a moment fit without a message), a failed own
// routine reports -1 (the Exponential's 1), and fitted parameters that break
// a constraint of the distribution with the data, or the bounds the user
// gave, are refused and leave the parameters as they came in; the work blocks
// of every fit, refused or not, are given back (counted on a heap of the
// test's own).
#include "distributions/fitting/distribution_fit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/memory_blocks.hpp"
#include "distributions/fitting/fit_dispatch.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

using testing_support::allLines;
using testing_support::issued;

struct Request {
  int dist = 0;
  int seq = 0;
  int type = 2;
  std::vector<double> x, pw, w;
  std::vector<int> list{1, 2};
  int nfit = 2;
  std::vector<int> flags{0, 0};
  std::vector<double> a{0.0, 0.0}, low{0.0, 0.0}, upp{0.0, 0.0};
  int run() {
    if (w.empty()) w.assign(pw.size(), 1.0);
    int status = -99;
    DISFTD(dist, seq, type, x, pw, w, static_cast<int>(pw.size()), list, nfit, flags,
           static_cast<int>(a.size()), a, low, upp, status);
    return status;
  }
};

// The captured messages' lines joined by blanks, as they were built.
bool said(std::string_view piece) {
  std::string all;
  for (const auto& line : allLines()) all += line + " ";
  return all.find(piece) != std::string::npos;
}

// Observations 1..6 with counts; their weighted mean is 3 and their
// maximum-likelihood standard deviation sqrt(2).
Request observations(int dist, int seq) {
  Request r;
  r.dist = dist;
  r.seq = seq;
  r.x = {1, 2, 3, 4, 5};
  r.pw = {1, 2, 2, 2, 1};
  return r;
}

int g_taken = 0, g_given = 0;

void* countedAllocate(std::size_t bytes) {
  ++g_taken;
  return std::malloc(bytes);
}
void* countedResize(void* block, std::size_t bytes) { return std::realloc(block, bytes); }
void countedRelease(void* block) {
  if (block != nullptr) ++g_given;
  std::free(block);
}
const MemHeap kCountedHeap{countedAllocate, countedResize, countedRelease};

class DistributionFitTest : public testing_support::RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    g_taken = g_given = 0;
    MemSetHeap(&kCountedHeap);
  }
  void TearDown() override {
    MemSetHeap(nullptr);
    // Every block taken is given back (a fit of observations reads them in
    // place and may take none).
    EXPECT_EQ(g_given, g_taken);
    RegistryTest::TearDown();
  }
};

TEST_F(DistributionFitTest, EachTypeReachesTheDistributionsOwnRoutine) {
  // Least squares: points exactly on the Normal with mean 10 and sd 2.
  Request ls = observations(DISDST.Normal, DISSEQ.MeanStD);
  ls.type = 1;
  const double z[] = {-1.2815515655446004, -0.5244005127080407, 0.0, 0.8416212335729143};
  ls.pw = {0.1, 0.3, 0.5, 0.8};
  ls.x.clear();
  for (const double v : z) ls.x.push_back(10.0 + 2.0 * v);
  ls.w = {1.0, 3.0, 0.5, 2.0};
  ASSERT_EQ(ls.run(), 0);
  EXPECT_NEAR(ls.a[0], 10.0, 1e-12);
  EXPECT_NEAR(ls.a[1], 2.0, 1e-12);

  // Points on the Student-t with 5 degrees of freedom and location 2
  // (SciPy's t.ppf at .05, .2, .5, .8, .95).
  Request t = observations(DISDST.StudentT, DISSEQ.DoFMean);
  t.type = 1;
  t.x = {-0.015048372669157484, 1.0804562197636747, 2.0, 2.919543780236326, 4.015048372669157};
  t.pw = {0.05, 0.2, 0.5, 0.8, 0.95};
  t.w = {1.0, 1.0, 1.0, 1.0, 1.0};
  t.a = {1.0, 0.0};
  t.flags = {1, 0};  // the degrees of freedom have no start value from data
  ASSERT_EQ(t.run(), 0);
  EXPECT_NEAR(t.a[0], 5.0, 0.025);
  EXPECT_NEAR(t.a[1], 2.0, 1e-4);

  Request ml = observations(DISDST.Normal, DISSEQ.MeanStD);
  ASSERT_EQ(ml.run(), 0);
  EXPECT_NEAR(ml.a[0], 3.0, 1e-14);
  EXPECT_NEAR(ml.a[1], std::sqrt(1.5), 1e-14);

  Request mom = observations(DISDST.Gumbel, DISSEQ.MeanStD);
  mom.type = 3;
  mom.x.insert(mom.x.end(), {3.0, 1.25, 0.0, 2.0, 3.0, 1.0, 5.0});
  ASSERT_EQ(mom.run(), 0);
  EXPECT_EQ(mom.a, (std::vector<double>{3.0, 1.25}));
}

TEST_F(DistributionFitTest, FitsNotInTheLibraryAreRefusedInSoManyWords) {
  struct Case {
    int dist, seq, type;
    std::vector<double> a;
    const char* message;  // nullptr: refused without a message
  };
  const Case cases[] = {
      {DISDST.PODDistrib, DISSEQ.MedBetaLow, 3, {3.0, 2.0, 0.0}, nullptr},
  };
  for (const auto& c : cases) {
    Request r = observations(c.dist, c.seq);
    r.type = c.type;
    if (c.type == 1) r.pw = {0.1, 0.3, 0.5, 0.7, 0.9};
    if (c.type == 3) r.x.insert(r.x.end(), {3.0, 1.25, 0.0, 2.0, 3.0, 1.0, 5.0});
    r.a = c.a;
    const int npar = static_cast<int>(c.a.size());
    r.list.clear();
    for (int k = 1; k <= npar; ++k) r.list.push_back(k);
    // The bounds of the sequence stay fixed, the others are fitted.
    r.nfit = 2;
    r.flags.assign(static_cast<std::size_t>(npar), 1);
    r.low.assign(static_cast<std::size_t>(npar), 0.0);
    r.upp.assign(static_cast<std::size_t>(npar), 0.0);
    issued().clear();
    EXPECT_EQ(r.run(), 1) << c.dist << " type " << c.type;
    EXPECT_EQ(r.a, c.a);
    if (c.message != nullptr) {
      EXPECT_TRUE(said(c.message)) << c.message;
    } else {
      EXPECT_TRUE(allLines().empty());
    }
  }
}

TEST_F(DistributionFitTest, FailedRoutinesAndCheckedResultsLeaveTheParameters) {
  // Own routines that refuse their data report -1, the Exponential's 1: a
  // coefficient of variation of a zero mean; a given lower bound above the
  // lowest observation.
  Request zero = observations(DISDST.Normal, DISSEQ.MeanCoV);
  zero.x = {-2, -1, 0, 1, 2};
  zero.a = {1.0, 0.5};
  zero.flags = {1, 1};
  EXPECT_EQ(zero.run(), -1);
  EXPECT_TRUE(said("Cannot return Coef-of-Var since Mean is estimated as zero"));
  EXPECT_EQ(zero.a, (std::vector<double>{1.0, 0.5}));
  struct Bounded {
    int dist, seq;
    std::vector<double> a;
    int status;
  };
  const Bounded above[] = {{DISDST.Weibull, DISSEQ.MeanStDLow, {1.0, 1.0, 2.5}, -1},
                           {DISDST.Exponential, DISSEQ.MeanLow, {1.0, 2.5}, 1}};
  for (const auto& c : above) {
    Request r = observations(c.dist, c.seq);
    r.x = {2, 3, 4};
    r.pw = {1, 1, 1};
    r.a = c.a;
    r.list = c.a.size() == 3 ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 2};
    r.nfit = static_cast<int>(c.a.size()) - 1;
    r.flags.assign(c.a.size(), 1);
    r.low = r.upp = std::vector<double>(c.a.size(), 0.0);
    EXPECT_EQ(r.run(), c.status) << c.dist;
    EXPECT_EQ(r.a, c.a);
  }
  EXPECT_TRUE(said("Cannot fit since a fractile: 2.0 is less"));
  // The Exponential's density is positive at its bound: a lower bound given
  // at the lowest observation is accepted, and the rate is SciPy's
  // expon.fit([2, 3, 4], floc=2), 1/scale = 1; one above it is refused.
  Request onLow = observations(DISDST.Exponential, DISSEQ.RateLow);
  onLow.x = {2, 3, 4};
  onLow.pw = {1, 1, 1};
  onLow.a = {3.0, 2.0};
  onLow.nfit = 1;
  onLow.flags = {1, 1};
  issued().clear();
  EXPECT_EQ(onLow.run(), 0);
  EXPECT_NEAR(onLow.a[0], 1.0, 1e-15);
  EXPECT_EQ(onLow.a[1], 2.0);
  onLow.a = {3.0, 2.5};
  EXPECT_EQ(onLow.run(), 1);
  EXPECT_TRUE(said("Cannot fit since a fractile: 2.0 is less than lower bound: 2.5"));
  EXPECT_EQ(onLow.a, (std::vector<double>{3.0, 2.5}));
  // The Oval fitted by moments spans m - 2s = 1 to m + 2s = 5 while the data
  // reach 5.5: the routine only warns (of the first end it tests), and the
  // check of the result with every data value refuses it.
  Request oval = observations(DISDST.Oval, DISSEQ.MeanScale);
  oval.type = 3;
  oval.x = {1, 2, 3, 4, 5.5, 3.0, 1.0, 0.0, 2.0, 3.0, 1.0, 5.5};
  issued().clear();
  EXPECT_EQ(oval.run(), 1);
  EXPECT_TRUE(said("Warning: Lowest value of data set: 1.0"));
  EXPECT_TRUE(said("Scale + Mean - Argument must be >= 0"));
  EXPECT_EQ(oval.a, (std::vector<double>{0.0, 0.0}));
  // A closed form does not look at the user's bounds: a mean fitted at 3
  // with a lower bound of 3.5 given is refused.
  Request bounded = observations(DISDST.Normal, DISSEQ.MeanStD);
  bounded.flags = {2, 0};
  bounded.low = {3.5, 0.0};
  EXPECT_EQ(bounded.run(), 1);
  EXPECT_TRUE(said("lies outside its given bounds"));
  EXPECT_EQ(bounded.a, (std::vector<double>{0.0, 0.0}));
}

TEST_F(DistributionFitTest, TheCheckOfFittedParametersTakesEveryDataValue) {
  struct Case {
    int dist, seq;
    std::vector<double> par;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {DISDST.Normal, DISSEQ.MeanStD, {2.0, 1.0}, 0, ""},
      {DISDST.Normal, DISSEQ.MeanStD, {std::nan(""), 1.0}, 1, "Parameter Mean is not a finite number"},
      {DISDST.Normal, DISSEQ.MeanStD, {2.0, -1.0}, 1, "Stand-Dev"},
      {DISDST.Exponential, DISSEQ.RateLow, {1.0, 2.5}, 1, "Argument must be greater than Lower-Bound"},
      {DISDST.Exponential, DISSEQ.RateLow, {1.0, 1.5}, 0, ""},
      // Only the last value lies beyond the Oval's support [2, 4].
      {DISDST.Oval, DISSEQ.MeanScale, {3.0, 1.0}, 1, "Scale + Mean - Argument must be >= 0"},
  };
  for (const auto& c : cases) {
    FITCOM state;
    state.FCDIST = c.dist;
    state.FCINSQ = c.seq;
    state.FCNPAR = 2;
    state.FCNDAT = 3;
    std::copy(c.par.begin(), c.par.end(), state.FCPARM.begin());
    state.takeBlock(3, state.FCIXDT);
    ASSERT_NE(state.FCIXDT, 0);
    const std::vector<double> x = {2.5, 3.0, 4.5};
    std::copy(x.begin(), x.end(), state.words(state.FCIXDT, 3).begin());
    issued().clear();
    int status = -9;
    FITPCV(state, status);
    EXPECT_EQ(status, c.status) << c.said;
    EXPECT_TRUE(said(c.said)) << c.said;
    state.releaseBlocks();
  }
}

}  // namespace
}  // namespace kestra
