// Continuing a stored result: the skip counts of the random-number generator
// exact in 64 bits, a continued simulation drawing what one long run draws,
// the simulation state read back from the tables its writers stored, the
// linearisation pointers, the work areas, and damaged stored data refused
// with a message instead of being used.
#include "analysis/storage/continuation.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "work_areas/pointer_block.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/storage/reliability_results.hpp"
#include "analysis/storage/simulation_results.hpp"
#include "work_areas/work_areas.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "testsupport/analysis/result_tables_support.hpp"
#include "testsupport/model/result_parts.hpp"

namespace kestra {
namespace {

using restabtest::partId;
using ContDbls = std::vector<double>;
using ContInts = std::vector<int>;

TEST(ContinuationSkipTest, CountsOfTheExamplesExactIn64Bits) {
  const struct {
    int method, ncoord, nsim, dsmetd;
    std::int64_t skip;
  } cases[] = {
      // Monte Carlo probability, 1000 simulations of 3 coordinates.
      {6, 3, 1000, -1, 3000},
      // Directional simulation, DSMETD 3 with 4 coordinates: one basis of
      // 4 x 4 deviates per simulation, as for schemes 1 and 2.
      {3, 4, 10, 3, 16 * 10},
      {3, 4, 10, 2, 16 * 10},
      {3, 4, 10, 1, 16 * 10},
      {3, 4, 10, 0, 4 * 10},
      // DSMETD -1 with 20 coordinates gives H = 20: past 2^31.
      {3, 20, 6000000, -1, 2400000000LL},
      {3, 21, 6000000, -1, 126000000LL},
      {3, 5, 7, 1, 175},
      {3, 5, 7, 2, 175},
      {3, 5, 7, 9, 35},
      {4, 7, 100, 2, 700},
      // A basis of 1000 coordinates, 10^6 times: past 2^31 and 2^32.
      {3, 1000, 1000000, 3, 1000000000000LL},
      {3, 65536, 65536, 2, 281474976710656LL},
      {5, 0, 10, -1, 0},
      {6, 3, -1, -1, 0},
      // Beyond 2^63 - 1: saturated.
      {3, 2000000000, 2000000000, 3, std::numeric_limits<std::int64_t>::max()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(continuationSkipCount(c.method, c.ncoord, c.nsim, c.dsmetd), c.skip)
        << c.method << " " << c.ncoord << " " << c.nsim << " " << c.dsmetd;
}

class ContinuationTest : public restabtest::ResultTablesTest {
 protected:
  void SetUp() override {
    restabtest::ResultTablesTest::SetUp();
    DACHTC("RESULT NAME", RUNNING_RESULT);
    STIOPT("SEED1", 12345);
    STIOPT("SEED2", 678);
    STIOPT("SEED3", 9);
    STIOPT("DSMETD", 1);
    coordinates(2);
    sensitivities(0);
  }

  // NCOORD V coordinates in the system context.
  static void coordinates(int ncoord) {
    int p = 0;
    ASSERT_TRUE(IVEC(6, p, "TEST 1"));
    for (int k = 0; k < 6; ++k) IW(p + k) = 0;
    IW(p + 2) = ncoord;
    Anptrb().PVSPAC = p;
  }
  static void sensitivities(int nsens) {
    int p = 0;
    ASSERT_TRUE(IVEC(2, p, "TEST 2"));
    IW(p) = nsens;
    IW(p + 1) = 0;
    Anptrb().PARNSN = p;
  }

  // The normal deviate after SKIP deviates of a fresh run from the seeds.
  static double deviateAfter(std::int64_t skip) {
    int z1 = 0;
    int z2 = 0;
    int z3 = 0;
    RNDNOR(z1, z2, z3);
    int s1 = 12345;
    int s2 = 678;
    int s3 = 9;
    for (std::int64_t k = 0; k < skip; ++k) RNDNOR(s1, s2, s3);
    return RNDNOR(s1, s2, s3);
  }
  static double nextDeviate() {
    RNDSED& s = Rndsed();
    return RNDNOR(s.IRND1, s.IRND2, s.IRND3);
  }
};

TEST_F(ContinuationTest, MonteCarloProbabilityContinuesTheStoredStateAndTheLongRun) {
  std::array<int, MCS_STATE_INTEGERS> ints{};
  std::array<double, MCS_STATE_SUMS> sums{};
  std::iota(ints.begin(), ints.end(), 1);
  for (std::size_t k = 0; k < sums.size(); ++k) sums[k] = 0.25 * static_cast<double>(k);
  int status = -1;
  RSMCPR(0.05, 0.01, 5, ints, sums, status);
  ASSERT_EQ(status, 0);
  const double expected = deviateAfter(2 * 5);
  std::array<int, MCS_STATE_INTEGERS> istate{};
  std::array<double, MCS_STATE_SUMS> sstate{};
  int nsim = 0;
  RSCONT(1, 6, nsim, sstate, istate, {}, {}, {}, {}, {}, {}, status);
  ASSERT_EQ(status, 0) << messages();
  EXPECT_EQ(nsim, 5);
  EXPECT_EQ(istate, ints);
  EXPECT_EQ(sstate, sums);
  // The continued run draws what one long run draws next.
  EXPECT_EQ(nextDeviate(), expected);
  int n = -1;
  RSGTNS(1, 6, n, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(n, 5);
}

TEST_F(ContinuationTest, DirectionalSimulationReadsValuesSensitivitiesAndMeanDerivatives) {
  sensitivities(2);
  STIOPT("IMPFAC", 2);
  STIOPT("DSNSIM", 10);
  const ContDbls sims = {0.3, 0.1, 0.2};
  const ContDbls sp = {1.0, 2.0};
  const ContDbls mu = {3.0, 4.0};
  int status = -1;
  RSDIRS("", 3, sims, ContDbls{0.1, 0.2, 0.3}, 0.01, 0.001, sp, sp, sp, false, {}, {}, false, {}, {}, true,
         mu, mu, mu, {}, {}, status);
  ASSERT_EQ(status, 0);
  // DSMETD 1: H = NCOORD = 2 directions per simulation of 2 coordinates.
  const double expected = deviateAfter(2 * 3 * 2);
  std::vector<double> a4(13, -1.0);
  std::array<std::vector<double>, 6> a;
  for (auto& v : a) v.assign(2, -1.0);
  int nsim = 0;
  RSCONT(1, 3, nsim, a4, {}, a[0], a[1], a[2], a[3], a[4], a[5], status);
  ASSERT_EQ(status, 0) << messages();
  EXPECT_EQ(nsim, 3);
  EXPECT_EQ(ContDbls(a4.begin(), a4.begin() + 3), sims);
  EXPECT_EQ(a4[3], -1.0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a[static_cast<std::size_t>(k)], sp) << k;
  for (int k = 3; k < 6; ++k) EXPECT_EQ(a[static_cast<std::size_t>(k)], mu) << k;
  EXPECT_EQ(nextDeviate(), expected);
}

TEST_F(ContinuationTest, ConditionedEventContinuesThePartOfItsEventKind) {
  // Compound event 1 conditioned: the writers store and the readers look up
  // the intersection part, or the condition's part while it is analysed.
  int p = 0;
  ASSERT_TRUE(IVEC(14, p, "TEST 3"));
  for (int k = 0; k < 14; ++k) IW(p + k) = 0;
  IW(p + 2) = 4;
  Anptrb().NCSEVT = 1;
  Anptrb().PCSEVD = p;
  STIOPT("AONSIM", 0);
  for (const bool condition : {false, true}) {
    Anptrb().LCOSYS = condition;
    const int done = condition ? 4 : 2;
    int status = -1;
    RSAXOS(done, ContDbls(static_cast<std::size_t>(done), 0.5), ContDbls(static_cast<std::size_t>(done), 0.5),
           0.9, 0.1, 0.1, 0.2, 0.01, status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(partId("AXO SIM", 0, condition ? "CONDITION" : "INTERSECTION"), "      ") << condition;
    std::vector<double> a4(4);
    int nsim = 0;
    RSCONT(1, 4, nsim, a4, {}, {}, {}, {}, {}, {}, {}, status);
    EXPECT_EQ(status, 0) << condition << messages();
    EXPECT_EQ(nsim, done);
  }
}

TEST_F(ContinuationTest, FewerStoredSimulationsThanDoneIsAMismatchNamingBothCounts) {
  int status = -1;
  RSAXOS(5, ContDbls(5, 0.5), ContDbls(5, 0.5), 0.9, 0.1, 0.1, 0.2, 0.01, status);
  ASSERT_EQ(status, 0);
  DADELDA(resultListKey(partId("AXO SIM"), "Simulations"));
  modeltest::putDblList(partId("AXO SIM"), "Simulations", {0.5, 0.5, 0.5});
  std::vector<double> a4(20);
  int nsim = 0;
  clearMessages();
  RSCONT(1, 4, nsim, a4, {}, {}, {}, {}, {}, {}, {}, status);
  EXPECT_EQ(status, 1);
  const std::string m = messages();
  EXPECT_NE(m.find("Mismatch between number of simulations done and number stored"), std::string::npos) << m;
  EXPECT_NE(m.find("Stored: 3"), std::string::npos) << m;
  EXPECT_NE(m.find("Done: 5"), std::string::npos) << m;
}

TEST_F(ContinuationTest, DistributionSimulationIsDenormalisedWithItsShiftAndScale) {
  STIOPT("CALMTD", 6);
  sensitivities(1);
  const ContDbls sums = {5.0, 6.0};
  int status = -1;
  // NC 2, two kept simulations, shift (10, 20) and scale (2, 4).
  RSSIMD(2, sums, sums, sums, sums, 7, ContDbls{12, 28, 14, 16}, 2, ContDbls{12, 14, 16, 28}, 1, sums, sums,
         sums, sums, sums, sums, sums, sums, ContDbls{10, 20}, ContDbls{2, 4}, status);
  ASSERT_EQ(status, 0) << messages();
  const double expected = deviateAfter(2 * 7);
  std::vector<double> sims(10);
  std::array<std::vector<double>, 6> a;
  for (auto& v : a) v.assign(2, 0.0);
  int nsim = 10;
  RSCONT(3, 6, nsim, sims, {}, a[0], a[1], a[2], a[3], a[4], a[5], status);
  ASSERT_EQ(status, 0) << messages();
  EXPECT_EQ(nsim, 4);
  EXPECT_EQ(ContDbls(sims.begin(), sims.begin() + 4), (ContDbls{1.0, 2.0, 2.0, -1.0}));
  EXPECT_EQ(a[0], sums);
  EXPECT_EQ(a[4], (ContDbls{10, 20}));
  EXPECT_EQ(a[5], (ContDbls{2, 4}));
  EXPECT_EQ(nextDeviate(), expected);
  // More stored simulations than the room given: the mismatch.
  nsim = 3;
  clearMessages();
  RSCONT(3, 6, nsim, sims, {}, a[0], a[1], a[2], a[3], a[4], a[5], status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(messages().find("Mismatch between"), std::string::npos) << messages();
}

TEST_F(ContinuationTest, DamagedStoredStateIsRefusedWithAMessage) {
  const std::string name(RUNNING_RESULT);
  std::array<int, MCS_STATE_INTEGERS> ints{};
  std::array<double, MCS_STATE_SUMS> sums{};
  int status = -1;
  RSMCPR(0.05, 0.01, 5, ints, sums, status);
  ASSERT_EQ(status, 0);
  const std::string id = partId("MCS PROB");
  std::array<int, MCS_STATE_INTEGERS> istate{};
  std::array<double, MCS_STATE_SUMS> sstate{};
  const auto refused = [&](int kind, int method) {
    clearMessages();
    int nsim = 0;
    int st = 0;
    RSCONT(kind, method, nsim, sstate, istate, {}, {}, {}, {}, {}, {}, st);
    EXPECT_EQ(st, 1);
    EXPECT_NE(messages().find("Cannot access selected results: " + name), std::string::npos) << messages();
  };
  // A state record cut short.
  DADELIA(resultListKey(id, "Simulations"));
  modeltest::putIntList(id, "Simulations", ContInts(300, 1));
  refused(1, 6);
  // A negative number of simulations is no count.
  modeltest::putIntList(id, "Number of Sim", {-4});
  refused(1, 6);
  int n = 0;
  RSGTNS(1, 6, n, status);
  EXPECT_EQ(status, 1);
  // A scale of 0 would divide by 0.
  STIOPT("CALMTD", 6);
  const ContDbls two = {1.0, 1.0};
  RSSIMD(2, two, two, two, two, 2, two, 1, two, 0, {}, {}, {}, {}, {}, {}, {}, {}, ContDbls{0, 0},
         ContDbls{1, 0}, status);
  ASSERT_EQ(status, 0);
  std::vector<double> sims(4);
  std::array<std::vector<double>, 2> a;
  for (auto& v : a) v.assign(2, 0.0);
  int nsim = 4;
  RSCONT(3, 6, nsim, sims, {}, {}, {}, {}, {}, a[0], a[1], status);
  EXPECT_EQ(status, 1);
  // No part for the method, and a combination without a part.
  refused(1, 5);
  refused(3, 3);
}

TEST_F(ContinuationTest, LinearisationPointersRoundTripAndDamagedOnesAreRefused) {
  ANPTRB& pb = Anptrb();
  pb.CUT.MALL = 2;
  pb.CUT.IDMKMD = 3;
  pb.CTLN = CTLNWD{101, 104, 107, 137, 139, 141, 143, 145, 147, 149};
  pb.LINCMP.LIBLK = 34;
  pb.LINCMP.PIBLK = 200;
  pb.LINCMP.LRBLK = 50;
  pb.LINCMP.PRBLK = 300;
  int status = -1;
  // The cut-set writer stores them; the continued FORM run reads them back.
  RSFSCT(true, false, false, 1, 1, 2.0, UNDEFI, 0.0228, UNDEFI, 0, 0, {}, {}, {}, ContInts{1}, 1, status);
  ASSERT_EQ(status, 0);
  const CTLNWD saved = pb.CTLN;
  pb.CTLN = CTLNWD{};
  pb.LINCMP.PRBLK = 0;
  int nsim = 0;
  RSCONT(1, 2, nsim, {}, {}, {}, {}, {}, {}, {}, {}, status);
  ASSERT_EQ(status, 0) << messages();
  EXPECT_EQ(pb.CTLN.PCTLIN, saved.PCTLIN);
  EXPECT_EQ(pb.CTLN.PCTPTB, 149);
  EXPECT_EQ(pb.LINCMP.PRBLK, 300);
  const std::string id = partId("FORM/SORM CUT", 0, "", 1);
  const auto refusedWith = [&](const ContInts& words) {
    DADELIA(resultListKey(id, "Pointers"));
    modeltest::putIntList(id, "Pointers", words);
    pb.CTLN.PCTLIN = 7;
    clearMessages();
    int st = 0;
    RSLNPT("GET", id, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(pb.CTLN.PCTLIN, 7);
    EXPECT_NE(messages().find("Damaged linearisation pointers"), std::string::npos) << messages();
  };
  ContInts good = {101, 104, 107, 137, 139, 141, 143, 145, 147, 149, 34, 200, 50, 300};
  refusedWith(ContInts(good.begin(), good.end() - 1));
  ContInts beyond = good;
  beyond[2] = IWORK_SIZE - 15 * 2 + 2;  // the entry table of 2 cut sets would end past the area
  refusedWith(beyond);
  ContInts negative = good;
  negative[5] = -3;
  refusedWith(negative);
  ContInts bigBlock = good;
  bigBlock[12] = RWORK_SIZE;  // a real block of the whole area from position 300
  refusedWith(bigBlock);
  ContInts extra = good;
  extra.push_back(0);
  refusedWith(extra);
  // A blank ID.
  RSLNPT("GET", "      ", status);
  EXPECT_EQ(status, 1);
}

TEST_F(ContinuationTest, WorkAreasLoadedWithinTheirCapacities) {
  const int r = modeltest::makeResult("STORED");
  ModelField ivec{"RESULT.IVEC"};
  ModelField rvec{"RESULT.RVEC"};
  ModelField cvec{"RESULT.CVEC"};
  pdPutIntArray(ivec, r, ContInts{1, 2, 3, 4});
  pdPutDblArray(rvec, r, ContDbls{0.5, 1.5});
  const std::vector<std::string> text = {std::string(80, 'a'), "bc"};
  pdPutTextArray(cvec, r, text, RESULT_CVEC_WIDTH);
  DACHTC("RESULT NAME", "STORED");
  std::vector<int> iw(4, 0);
  std::vector<double> rw(2, 0.0);
  std::vector<char> cw(160, '-');
  int status = -1;
  RSGTWK(iw, rw, cw, status);
  ASSERT_EQ(status, 0) << messages();
  EXPECT_EQ(iw, (ContInts{1, 2, 3, 4}));
  EXPECT_EQ(rw, (ContDbls{0.5, 1.5}));
  EXPECT_EQ(std::string(cw.begin(), cw.begin() + 82), std::string(80, 'a') + "bc");
  // A stored integer count one above the capacity loads nothing.
  std::vector<int> small(3, 0);
  clearMessages();
  RSGTWK(small, rw, cw, status);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(small, (ContInts{0, 0, 0}));
  EXPECT_NE(messages().find("Not enough integer workspace available"), std::string::npos) << messages();
  std::vector<char> shortText(159);
  RSGTWK(iw, rw, shortText, status);
  EXPECT_EQ(status, -2);
  DACHTC("RESULT NAME", "NONE");
  clearMessages();
  RSGTWK(iw, rw, cw, status);
  EXPECT_EQ(status, -1);
  EXPECT_NE(messages().find("There is no selected result"), std::string::npos) << messages();
}

}  // namespace
}  // namespace kestra
