// The union of linearised cut sets on cut-set tables laid out by hand: the
// multinormal input of a cut set, a pair's joint constraints read as limits
// (a parallel pair keeps the binding plane), the union matrix, the union
// bounds and their report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/derivatives/cut_set_linearisation.hpp"
#include "work_areas/error_tracer.hpp"
#include "work_areas/numeric_limits.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/result_identification.hpp"
#include "work_areas/linearisation_table.hpp"
#include "analysis/system/first_order/multinormal.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "analysis/system/first_order/union_bounds.hpp"
#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "analysis/system/tests/conditioned_pass_stand_in.hpp"
#include "multinormal_fixtures.hpp"
#include "testsupport/message_capture.hpp"

namespace {
namespace uniontest {

using namespace kestra;

// Written with erfc, so a tail such as PHI(-3.5) is formed directly and not as 1 minus a number
// close to 1, which would lose the digits the 1e-12 ratios below need.
double phi(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// Takes the next stretch of the integer work space and returns its position, the form in which the
// tables refer to their arrays. The stretch is not given back here, so positions hold only until
// the next WkResetUse.
int ints(const std::vector<int>& values) {
  int p = 0;
  EXPECT_TRUE(IVEC(static_cast<int>(values.size()), p, "TEST UN1"));
  for (std::size_t i = 0; i < values.size(); ++i) IW(p + static_cast<int>(i)) = values[i];
  return p;
}

// The same for the real work space: the position returned is read through RW, not IW.
int reals(const std::vector<double>& values) {
  int p = 0;
  EXPECT_TRUE(RVEC(static_cast<int>(values.size()), p, "TEST UN2"));
  for (std::size_t i = 0; i < values.size(); ++i) RW(p + static_cast<int>(i)) = values[i];
  return p;
}

// Three cut sets of one linearised component each in two V coordinates:
// planes beta = 3 with normals (1, 0) and (0.5, sqrt(0.75)), and a plane
// parallel to the first at beta = 3.5, which lies inside the first's failure
// domain.
class UnionOfCutSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MCHINI();
    int nstars = 3;
    int mstaru = 3;
    ALERTS(0, nstars, mstaru);
    ERRINI();
    // Emptied before the first ints or reals call; a reset further down would release the arrays
    // laid out here.
    WkResetUse();
    AnptrbReset();
    saved_ = multinormalRoutes();
    multinormalRoutes().pass = mvnstandin::componentPass;
    mvnstandin::exactMarginals() = true;
    ANPTRB& pb = Anptrb();
    pb.NCTXSY = 1;
    pb.PVSPAC = ints({0, 0, 2, 1, 0, 0});
    pb.PZSPAC = ints({0, 0, 2, 1, 0, 0});
    CUTTAB& cut = pb.CUT;
    cut.MALL = 3;
    cut.IDMKMD = 3;
    cut.PKMDST = ints({1, 2, 3});
    cut.PLENSB = ints({1, 1, 1});
    cut.PKMD = ints({1, 2, 3});
    cut.PKMDT = ints({1, 1, 1});
    cut.PFVASQ = ints({1, 2});
    cut.PSVASQ = ints({1, 1, 1});
    cut.PLVASQ = ints({2, 2, 2});
    int status = -1;
    // Called once the cut-set table is filled. The CTLN positions used below are read after this
    // call.
    YLCTLI(status);
    ASSERT_EQ(status, 0);
    const CTLNWD& w = pb.CTLN;
    const double s = std::sqrt(0.75);
    const std::vector<double> betas = {3.0, 3.0, 3.5};
    // The normals have unit length (0.25 + 0.75 = 1), so their dot products are the correlations:
    // 0.5 between cut sets 1 and 2, and 1 between 1 and 3.
    const std::vector<std::vector<double>> normals = {{1.0, 0.0}, {0.5, s}, {1.0, 0.0}};
    for (int k = 0; k < 3; ++k) {
      IW(w.PLNIDX + k) = 1;
      IW(w.PLNCOD + k) = 1;
      IW(w.PCTTYP + k) = 0;
      IW(w.PCTNEQ + k) = 0;
      IW(w.PCTKAC + k) = 1;
      IW(w.PCTKEA + k) = 1;
      IW(w.PCTNLP + k) = 1;
      IW(w.PCTRET + k) = 1;
      // Words 1, 6 and 11 hold positions in the real work space, not values: beta, the normal, and
      // a pair that starts with ln PHI(-beta).
      entry(k + 1, 1) = reals({betas[k]});
      entry(k + 1, 6) = reals(normals[k]);
      entry(k + 1, 11) = reals({std::log(phi(-betas[k])), 0.0});
    }
  }
  void TearDown() override { multinormalRoutes() = saved_; }

  // Each cut set has 15 consecutive words, and both K and WORD count from 1: entry(2, 6) is PCTLIN
  // + 15 + 5. The result is a reference, so assigning to it writes the table.
  static int& entry(int k, int word) { return IW(Anptrb().CTLN.PCTLIN + 15 * (k - 1) + word - 1); }

 private:
  MultinormalRoutes saved_;
};

}  // namespace uniontest

using UnionOfCutSets = uniontest::UnionOfCutSetsTest;

TEST_F(UnionOfCutSets, MultinormalInputOfACutSet) {
  std::vector<double> r(1, 0.0);
  std::vector<double> c(1, 0.0);
  kestra::YDFMUL(2, 1, r, c);
  // The limit is -beta: the event is Y <= -3 with probability PHI(-3). Reading beta itself as the
  // limit would give PHI(3), close to 1.
  EXPECT_EQ(c[0], -3.0);
  EXPECT_EQ(r[0], 1.0);
}

TEST_F(UnionOfCutSets, ParallelPairKeepsTheBindingPlane) {
  // Cut sets 1 and 3 are parallel: their intersection is the deeper plane's
  // own probability PHI(-3.5), read with the limits c = -beta.
  bool disjoint = true;
  // The outputs start at values the checks reject, so one left unset by the call fails the test.
  int neq = -1;
  int n = 0;
  int pm = 0;
  int pv = 0;
  int status = -1;
  kestra::YDCMUL(1, 3, 2, 0, 0, 1, 1, 1, 1, disjoint, neq, n, pm, pv, status);
  ASSERT_EQ(status, 0);
  EXPECT_FALSE(disjoint);
  // Y <= -3 is implied by Y <= -3.5, so one of the two inequalities is dropped and the matrix
  // shrinks to the single element 1.
  EXPECT_EQ(n, 1);
  EXPECT_EQ(neq, 0);
  EXPECT_EQ(kestra::RW(pv), -3.5);
  EXPECT_EQ(kestra::RW(pm), 1.0);
}

TEST_F(UnionOfCutSets, UnionMatrixAndBoundsOfThreeCutSets) {
  // Lower triangle packed by rows: P1, P12, P2, P13, P23, P3. Pair (i, j) with j <= i is at
  // i(i-1)/2 + j - 1, so P13 is element 3.
  std::vector<double> umat(6, -1.0);
  int status = -1;
  kestra::YCTMAT(3, 2, std::vector<int>{1, 1, 1}, umat, status);
  ASSERT_EQ(status, 0);
  const double p3 = uniontest::phi(-3.0);
  const double p35 = uniontest::phi(-3.5);
  EXPECT_NEAR(umat[0] / p3, 1.0, 1e-12);
  EXPECT_NEAR(umat[1] / mvnfixtures::kBivariate[1].p, 1.0, 1e-7);
  EXPECT_NEAR(umat[2] / p3, 1.0, 1e-12);
  // P13 equals P3 because cut set 3 lies inside cut set 1.
  EXPECT_NEAR(umat[3] / p35, 1.0, 1e-10);
  EXPECT_NEAR(umat[5] / p35, 1.0, 1e-12);
  // Cut set 3 lies inside cut set 1: the union is that of the first two.
  double first = 0.0;
  double second = 0.0;
  // The third cut set adds P3 - P13 = 0, which leaves 2 PHI(-3) - P12 = 0.00269980 - 0.00008189 =
  // 0.00261791. Both bounds meet there and come back as logarithms.
  kestra::FSUNBD(3, 3, first, second, umat, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(std::exp(first) / mvnfixtures::kUnionTwoPlanes, 1.0, 1e-7);
  EXPECT_NEAR(std::exp(second) / mvnfixtures::kUnionTwoPlanes, 1.0, 1e-7);
}

TEST_F(UnionOfCutSets, UnionOfTwoPlanesReported) {
  kestra::IW(kestra::Anptrb().CTLN.PCTRET + 2) = 0;  // cut set 3 dropped
  // Two retained cut sets need 2 * 3 / 2 = 3 elements. They go in as zeros, so the expected union
  // is reached only if FSUNBD fills the matrix from the tables.
  std::vector<double> umat(3, 0.0);
  double first = 0.0;
  double second = 0.0;
  int status = -1;
  kestra::FSUNBD(3, 2, first, second, umat, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(std::exp(first) / mvnfixtures::kUnionTwoPlanes, 1.0, 1e-7);
  kestra::STIOPT("STORES", 0);
  // Opened after FSUNBD, so only the lines of the report are collected.
  kestra::testsupport::MessageCapture capture;
  kestra::FSBOUN(true, false, false, 3, 1, first, second, umat, 2, std::vector<int>{1, 2}, 2, {}, {}, status);
  EXPECT_EQ(status, 0);
  std::vector<std::string> shown;
  for (const std::string& line : capture.lines()) {
    // Whatever precedes "Lower" or "Upper" is cut off; the comparison covers the wording, the
    // spacing and the digits.
    if (line.find("bound on") != std::string::npos)
      shown.push_back(
          line.substr(line.find("Lower") == std::string::npos ? line.find("Upper") : line.find("Lower")));
  }
  // -PHI^-1(2.6179064e-3) = 2.79216 (SciPy).
  const std::vector<std::string> expected = {
      "Lower bound on Reliability index:       2.7922", "Upper bound on Reliability index:       2.7922",
      "Lower bound on Probability:        2.61791E-03", "Upper bound on Probability:        2.61791E-03"};
  EXPECT_EQ(shown, expected);
}

TEST_F(UnionOfCutSets, UpperBoundOfOneHasNoIndex) {
  kestra::STIOPT("STORES", 0);
  kestra::testsupport::MessageCapture capture;
  int status = -1;
  // The bounds go in as logarithms, the upper one first: 0.0 is P = 1, where -PHI^-1(P) has no
  // finite value. The upper probability gives the lower reliability index, so both of these lines
  // read Undefined.
  kestra::FSBOUN(true, false, false, 3, 1, 0.0, std::log(0.2), std::vector<double>{0.5, 0.3, 0.7}, 2,
                 std::vector<int>{1, 2}, 2, {}, {}, status);
  EXPECT_EQ(status, 0);
  int undefined = 0;
  for (const std::string& line : capture.lines()) {
    if (line.find("Lower bound on Reliability index:    Undefined") != std::string::npos) ++undefined;
    if (line.find("Upper bound on Probability:          Undefined") != std::string::npos) ++undefined;
  }
  EXPECT_EQ(undefined, 2);
}

TEST_F(UnionOfCutSets, NoRetainedCutSet) {
  double first = 0.0;
  double second = 0.0;
  int status = -1;
  // With a count of zero an empty matrix is accepted, and both results are the undefined marker,
  // not the logarithm of a probability.
  kestra::FSUNBD(3, 0, first, second, std::span<double>{}, status);
  EXPECT_EQ(first, kestra::UNDEFI);
  EXPECT_EQ(second, kestra::UNDEFI);
  kestra::STIOPT("STORES", 0);
  kestra::testsupport::MessageCapture capture;
  // The first flag is false here, unlike in the reports above. The missing bounds are told in a
  // message and the status stays 0.
  kestra::FSBOUN(false, false, false, 3, 1, first, second, {}, 0, {}, 2, {}, {}, status);
  EXPECT_EQ(status, 0);
  bool told = false;
  for (const std::string& line : capture.lines()) {
    told =
        told || line.find("Cannot evaluate bounds since no subsystem is contributory") != std::string::npos;
  }
  EXPECT_TRUE(told);
}

}  // namespace
