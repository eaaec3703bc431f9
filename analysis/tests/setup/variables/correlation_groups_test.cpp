// Correlation groups: entries, grouping sweeps, the contiguous reorder with
// the renumbering of every stored variable number, the joint variable's words
// and blocks, the normal-space matrix R0 with its Cholesky factor and inverse
// (against closed forms of the Nataf correlation and LAPACK), and the
// refusals: a matrix that is not positive definite, members on two levels.
#include "analysis/setup/variables/correlation_groups.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/setup/variables/level_order.hpp"
#include "analysis/setup/variables/nataf_correlation.hpp"
#include "analysis/tests/hand_model.hpp"
#include "model/variables/correlations.hpp"
#include "testsupport/model/model_support.hpp"

extern "C" {
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);
void dtrtri_(const char* uplo, const char* diag, const int* n, double* a, const int* lda, int* info);
}

namespace kestra {
namespace {

namespace hm = handmodel;

// A Lognormal variable by mean, standard deviation and lower bound 0.
int makeLognormal(std::string_view name, double mean, double sd) {
  const std::vector<std::string> parnam = {"", "", ""};
  const std::vector<int> coord = {-1, -1, -1};
  const std::vector<double> dbl = {mean, sd, 0.0};
  int ierr = 0;
  PICRDV(name, "A lognormal variable", "Lognormal", 1, "Mean-StD-Low", parnam, coord, dbl, ierr);
  EXPECT_EQ(ierr, 0);
  return PDFIRE("VARIABLE", name, ierr);
}

void correlate(int a, int b, std::string_view type, double value) {
  int ierr = 0;
  PDCRCO(a, b, type, true, " ", -1, value, ierr);
  ASSERT_EQ(ierr, 0);
}

// Lower Cholesky factor and its inverse of the N by N matrix A (by columns),
// from LAPACK.
std::vector<double> lapackFactor(std::vector<double> a, int n, bool inverse) {
  const char lower = 'L';
  const char nonunit = 'N';
  int info = 0;
  dpotrf_(&lower, &n, a.data(), &n, &info);
  EXPECT_EQ(info, 0);
  if (inverse) dtrtri_(&lower, &nonunit, &n, a.data(), &n, &info);
  EXPECT_EQ(info, 0);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < j; ++i) a[static_cast<std::size_t>(j * n + i)] = 0.0;
  }
  return a;
}

class CorrelationGroupsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
  }
};

TEST_F(CorrelationGroupsTest, GroupOfFourJoinedBySecondSweepWithItsNormalSpaceFactors) {
  // Variables E (uncorrelated), A, B (normal), C, D (lognormal) and F, whose
  // mean is the value of C. Correlations A-D (basic 0.5), B-C (normal 0.3),
  // C-D (basic 0.4): entries (2,5), (3,4), (4,5); the first sweep leaves B
  // with label 2, the repeat sweep joins it.
  const int e = modeltest::makeNormal("E", 0.0, 1.0);
  const int a = modeltest::makeNormal("A", 0.0, 1.0);
  const int b = modeltest::makeNormal("B", 1.0, 2.0);
  const int c = makeLognormal("C", 10.0, 3.0);
  const int d = makeLognormal("D", 5.0, 2.5);
  const int f = modeltest::makeNormal("F", 0.0, 1.0);
  correlate(a, d, "BASIC", 0.5);
  correlate(b, c, "NORMALIZED", 0.3);
  correlate(c, d, "BASIC", 0.4);

  hm::startRun("PROB");
  int next = 1;
  for (int r : {e, a, b, c, d, f}) {
    const int v = hm::addVariable(r, VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
    ASSERT_EQ(v, next++);
    hm::setName(v, std::string(1, "EABCDF"[v - 1]));
  }
  hm::setInputs(1, {0.0, 1.0});
  hm::setInputs(2, {0.0, 1.0});
  hm::setInputs(3, {1.0, 2.0});
  hm::setInputs(4, {10.0, 3.0, 0.0});
  hm::setInputs(5, {5.0, 2.5, 0.0});
  hm::setInputs(6, {0.0, 1.0}, {{4, 1}, {0, 0}});
  for (int v = 1; v <= 6; ++v) hm::setDistributionFromModel(v);
  hm::finishContexts(0);

  int status = -1;
  DRCOIN(status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(Anptrb().NCORRE, 3);
  const int pe = Anptrb().PCORVA;
  EXPECT_EQ(hm::ints(pe, 5), (std::vector<int>{2, 5, -1, 1, 1}));
  EXPECT_EQ(hm::ints(pe + 6, 5), (std::vector<int>{3, 4, -1, 1, 2}));
  EXPECT_EQ(hm::ints(pe + 12, 5), (std::vector<int>{4, 5, -1, 1, 1}));
  EXPECT_DOUBLE_EQ(RW(Anptrb().PCORRE + 1), 0.3);

  const auto before = hm::storedReferences();
  DRCOCL(status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(hm::storedReferences(), before);
  ASSERT_EQ(Anptrb().NCRGRO, 1);
  EXPECT_EQ(hm::ints(Anptrb().PCRGRV, 2), (std::vector<int>{4, 1}));
  // Members A, B, C, D in their former order, then E and F.
  std::vector<int> records;
  for (int v = 1; v <= 6; ++v) records.push_back(VDW(v, VARDSC::REC));
  EXPECT_EQ(records, (std::vector<int>{a, b, c, d, e, f}));
  EXPECT_EQ(hm::refPair(6, 1), (std::array<int, 2>{3, 1}));
  EXPECT_EQ(hm::range(1), (std::array<int, 2>{0, 0}));
  EXPECT_EQ(hm::range(2), (std::array<int, 2>{5, 2}));
  for (int v = 1; v <= 6; ++v) EXPECT_EQ(VDW(v, VARDSC::CORR), 0);

  DRCNTF("GDS", status);  // no group with a generated distribution
  ASSERT_EQ(status, 0);
  ASSERT_EQ(Anptrb().NVAR, 6);
  DRCNTF("NOTGDS", status);
  ASSERT_EQ(status, 0) << messages();
  ASSERT_EQ(Anptrb().NVAR, 7);
  const int j = 7;
  EXPECT_EQ(VDW(j, VARDSC::REC), -10001);
  EXPECT_EQ(VDW(j, VARDSC::KIND), 2);
  EXPECT_EQ(VDW(j, VARDSC::DIM), 4);
  EXPECT_EQ(VDW(j, VARDSC::REF), -1000001);
  EXPECT_EQ(VDW(j, VARDSC::NIN), 6 + 10);
  EXPECT_EQ(VDW(j, VARDSC::NCP), 48);
  EXPECT_EQ(VDW(j, VARDSC::MAXDEP), 0);
  EXPECT_EQ(VDW(j, VARDSC::LEVEL), 2);
  EXPECT_EQ(hm::ints(VDW(j, VARDSC::PGROUP), 4), (std::vector<int>{4, 1, 4, 1}));
  EXPECT_EQ(hm::range(2), (std::array<int, 2>{5, 3}));
  for (int m = 1; m <= 4; ++m) EXPECT_EQ(hm::ints(VDW(m, VARDSC::CORR), 3), (std::vector<int>{7, m, 1}));
  // PIPASS: each member's input values after the six coefficients.
  EXPECT_EQ(hm::ints(VDW(1, VARDSC::PIPASS), 2), (std::vector<int>{7, 8}));
  EXPECT_EQ(hm::ints(VDW(2, VARDSC::PIPASS), 2), (std::vector<int>{9, 10}));
  EXPECT_EQ(hm::ints(VDW(3, VARDSC::PIPASS), 3), (std::vector<int>{11, 12, 13}));
  EXPECT_EQ(hm::ints(VDW(4, VARDSC::PIPASS), 3), (std::vector<int>{14, 15, 16}));
  // Coefficients in the pair order (1,2), (1,3), (1,4), (2,3), (2,4), (3,4);
  // then the members' input values; the types behind the member pairs.
  const std::vector<double> expectedInputs = {0.0, 0.0, 0.5,  0.3, 0.0, 0.4, 0.0, 1.0,
                                              1.0, 2.0, 10.0, 3.0, 0.0, 5.0, 2.5, 0.0};
  for (int q = 1; q <= 16; ++q)
    EXPECT_DOUBLE_EQ(GTVINV(j, q), expectedInputs[static_cast<std::size_t>(q - 1)]);
  const int prefs = VDW(j, VARDSC::PREFS);
  EXPECT_EQ(hm::ints(prefs, 32), std::vector<int>(32, 0));
  EXPECT_EQ(hm::ints(prefs + 32, 20),
            (std::vector<int>{1, 1, 1, 2, 2, 1, 2, 2, 3, 1, 3, 2, 3, 3, 4, 1, 4, 2, 4, 3}));
  EXPECT_EQ(hm::ints(prefs + 52, 6), (std::vector<int>{0, 0, 1, 2, 0, 1}));
  EXPECT_EQ(hm::ints(VDW(j, VARDSC::PSENS), 16), std::vector<int>(16, 0));
  // F's mean now names coordinate 3 of the joint variable.
  EXPECT_EQ(hm::refPair(6, 1), (std::array<int, 2>{7, 3}));

  // R0 from the closed forms of the Nataf correlation: normal-lognormal
  // rho = rho0 s / sqrt(exp(s^2) - 1); lognormal-lognormal
  // rho = (exp(rho0 s1 s2) - 1) / sqrt((exp(s1^2) - 1)(exp(s2^2) - 1)).
  const double s3 = std::sqrt(std::log1p(0.09));
  const double s4 = std::sqrt(std::log1p(0.25));
  const double r14 = 0.5 * std::sqrt(std::expm1(s4 * s4)) / s4;
  const double r34 = std::log1p(0.4 * std::sqrt(std::expm1(s3 * s3) * std::expm1(s4 * s4))) / (s3 * s4);
  std::vector<double> r0 = {1.0, 0.0, 0.0, r14, 0.0, 1.0, 0.3, 0.0, 0.0, 0.3, 1.0, r34, r14, 0.0, r34, 1.0};
  const std::vector<double> l = lapackFactor(r0, 4, false);
  const std::vector<double> linv = lapackFactor(r0, 4, true);
  const std::span<double> cpar = RWS(VDW(j, VARDSC::PCPAR), 48);
  for (std::size_t k = 0; k < 16; ++k) {
    EXPECT_NEAR(cpar[32 + k], r0[k], 1e-6) << "R0 " << k;
    EXPECT_NEAR(cpar[k], l[k], 1e-6) << "L " << k;
    EXPECT_NEAR(cpar[16 + k], linv[k], 1e-6) << "inverse " << k;
  }
}

TEST_F(CorrelationGroupsTest, NoCorrelationsChangeNothing) {
  const int x = modeltest::makeNormal("X", 0.0, 1.0);
  const int y = modeltest::makeNormal("Y", 0.0, 1.0);
  hm::startRun("PROB");
  hm::addVariable(x, VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
  hm::addVariable(y, VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
  hm::finishContexts(0);
  int status = -1;
  DRCOSE(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Anptrb().NCORRE, 0);
  EXPECT_EQ(Anptrb().NCRGRO, 0);
  EXPECT_EQ(Anptrb().NVAR, 2);
  EXPECT_EQ(VDW(1, VARDSC::REC), x);
  EXPECT_EQ(hm::range(2), (std::array<int, 2>{1, 2}));
}

TEST_F(CorrelationGroupsTest, MatrixNotPositiveDefiniteIsReportedWithTheMemberNames) {
  const int x1 = modeltest::makeNormal("X1", 0.0, 1.0);
  const int x2 = modeltest::makeNormal("X2", 0.0, 1.0);
  const int x3 = modeltest::makeNormal("X3", 0.0, 1.0);
  correlate(x1, x2, "NORMALIZED", 0.9);
  correlate(x1, x3, "NORMALIZED", -0.9);
  correlate(x2, x3, "NORMALIZED", 0.9);
  auto build = [&] {
    hm::startRun("PROB");
    for (int r : {x1, x2, x3}) {
      const int v = hm::addVariable(r, VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
      hm::setName(v, "X" + std::to_string(v));
      hm::setInputs(v, {0.0, 1.0});
      hm::setDistributionFromModel(v);
    }
    hm::finishContexts(0);
  };
  build();
  int status = 0;
  DRCOIN(status);
  DRCOCL(status);
  ASSERT_EQ(status, 0);
  clearMessages();
  DRCNTF("NOTGDS", status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(
      hm::flatText(messages()).find("Error from NTFNCO: Invalid correlation matrix for variables: X1 X2 X3"),
      std::string::npos)
      << messages();
  // The whole set-up fails with status 2.
  build();
  DRCOSE(status);
  EXPECT_EQ(status, 2);
}

TEST_F(CorrelationGroupsTest, MembersOnTwoLevelsAreRefused) {
  const int x = modeltest::makeNormal("X", 0.0, 1.0);
  const int y = modeltest::makeNormal("Y", 0.0, 1.0);
  correlate(x, y, "NORMALIZED", 0.2);
  hm::startRun("PROB");
  hm::addVariable(x, VARKIND::DISTRIBUTION, VARLEVEL::OUTER);
  hm::addVariable(y, VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
  for (int v = 1; v <= 2; ++v) {
    hm::setInputs(v, {0.0, 1.0});
    hm::setDistributionFromModel(v);
  }
  hm::finishContexts(0);
  clearMessages();
  int status = 0;
  DRCOSE(status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(hm::flatText(messages())
                .find("ERROR: DRCNTF: Variables cannot be split between levels in a nested analysis."),
            std::string::npos)
      << messages();
}

TEST_F(CorrelationGroupsTest, TimeLinksOfMovedVariablesAreRenumberedBothWays) {
  // A process X (position 3) correlated with Y (position 2); its derivative
  // Xd at position 1. After the reorder Y, X are 1 and 2 and Xd is 3: X's
  // word 33 and Xd's word 34 both follow.
  const int xd = modeltest::makeNormal("XD", 0.0, 1.0);
  const int y = modeltest::makeNormal("Y", 0.0, 1.0);
  const int x = modeltest::makeNormal("X", 0.0, 1.0);
  correlate(x, y, "NORMALIZED", 0.2);
  hm::startRun("CPPROB");
  hm::addVariable(xd, VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
  hm::addVariable(y, VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
  hm::addVariable(x, VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
  VDW(3, VARDSC::TIMDER) = 1;
  VDW(1, VARDSC::TIMPRO) = 3;
  hm::finishContexts(0);
  int status = 0;
  DRCOIN(status);
  const auto before = hm::storedReferences();
  DRCOCL(status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(hm::storedReferences(), before);
  EXPECT_EQ(VDW(1, VARDSC::REC), y);
  EXPECT_EQ(VDW(2, VARDSC::REC), x);
  EXPECT_EQ(VDW(3, VARDSC::REC), xd);
  EXPECT_EQ(VDW(2, VARDSC::TIMDER), 3);
  EXPECT_EQ(VDW(3, VARDSC::TIMPRO), 2);
}

TEST_F(CorrelationGroupsTest, UnreadableCorrelationStopsTheSetUp) {
  // A descriptor whose record is no variable of the model: its correlations
  // cannot be read, which must not pass as "no correlations".
  modeltest::makeNormal("X", 0.0, 1.0);
  hm::startRun("PROB");
  const int v = hm::addVariable(99999, VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
  hm::setName(v, "LOST");
  hm::finishContexts(0);
  clearMessages();
  int status = -1;
  DRCOIN(status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Anptrb().NCORRE, 0);
  EXPECT_NE(
      hm::flatText(messages()).find("Error from DRCOIN: The correlations of variable LOST cannot be read."),
      std::string::npos)
      << messages();
  DRCOSE(status);
  EXPECT_EQ(status, 2);
}

TEST_F(CorrelationGroupsTest, GroupWithGeneratedMemberIsMadeByTheSecondPass) {
  // Y (1, distribution) and X (2, generated distribution 1) correlated: the
  // first pass skips the group, the second makes its joint variable behind
  // the ordered table; generated distribution 1's variable is X.
  const int y = modeltest::makeNormal("Y", 0.0, 1.0);
  const int x = modeltest::makeNormal("X", 0.0, 1.0);
  const int k = modeltest::makeNormal("K", 0.0, 1.0);
  correlate(x, y, "NORMALIZED", 0.6);
  hm::startRun("PROB");
  hm::addVariable(k, VARKIND::CONSTANT, VARLEVEL::MAIN);
  hm::addVariable(x, VARKIND::GENERATED, VARLEVEL::MAIN);
  hm::addVariable(y, VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
  VDW(2, VARDSC::REF) = -1;
  hm::setInputs(3, {0.0, 1.0});
  hm::finishContexts(1);
  int status = -1;
  DRCOSE(status);
  ASSERT_EQ(status, 0) << messages();
  ASSERT_EQ(Anptrb().NVAR, 4);
  EXPECT_EQ(VDW(1, VARDSC::REC), x);
  EXPECT_EQ(VDW(2, VARDSC::REC), y);
  EXPECT_EQ(VDW(3, VARDSC::REC), k);
  EXPECT_EQ(VDW(4, VARDSC::REC), -10001);
  EXPECT_EQ(VDW(4, VARDSC::NIN), 1 + 2);
  EXPECT_EQ(GTVINV(4, 1), 0.6);
  EXPECT_EQ(hm::ints(VDW(4, VARDSC::PGROUP), 4), (std::vector<int>{2, 1, 2, 1}));
  EXPECT_EQ(hm::ints(VDW(2, VARDSC::PIPASS), 2), (std::vector<int>{2, 3}));
  EXPECT_EQ(GTPGD1(1), 1);
  EXPECT_EQ(hm::range(2), (std::array<int, 2>{3, 2}));
  const std::span<double> c = RWS(VDW(4, VARDSC::PCPAR), 12);
  EXPECT_DOUBLE_EQ(c[1], 0.6);                     // L(2,1)
  EXPECT_DOUBLE_EQ(c[3], std::sqrt(1.0 - 0.36));   // L(2,2)
  EXPECT_DOUBLE_EQ(c[5], -0.6 / std::sqrt(0.64));  // inverse (2,1)
}

TEST_F(CorrelationGroupsTest, CoefficientGivenByOuterVariableIsFoundAndLeavesTheFactorsForLater) {
  // K (level 1 only) gives the coefficient of X and Y (level 2) and Y's mean:
  // the coefficient's pair names K, found by the fallback to level 1; the
  // member's reference pair reappears in the joint variable; L and its
  // inverse stay zero until the value is known.
  const int k = modeltest::makeNormal("K", 0.3, 0.1);
  const int x = modeltest::makeNormal("X", 0.0, 1.0);
  const int y = modeltest::makeNormal("Y", 0.0, 1.0);
  int ierr = 0;
  PDCRCO(x, y, "NORMALIZED", false, "K", -1, 0.0, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  hm::startRun("PROB");
  hm::addVariable(k, VARKIND::DISTRIBUTION, VARLEVEL::OUTER);
  hm::addVariable(x, VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
  hm::addVariable(y, VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
  hm::setInputs(1, {0.3, 0.1});
  hm::setInputs(2, {0.0, 1.0});
  hm::setInputs(3, {0.0, 1.0}, {{1, 1}, {0, 0}});
  hm::finishContexts(0);
  int status = -1;
  DRCOSE(status);
  ASSERT_EQ(status, 0) << messages();
  // Order: X, Y, K; joint variable 4.
  ASSERT_EQ(Anptrb().NVAR, 4);
  EXPECT_EQ(VDW(3, VARDSC::REC), k);
  const int prefs = VDW(4, VARDSC::PREFS);
  EXPECT_EQ(hm::ints(prefs, 10), (std::vector<int>{3, 1, 0, 0, 0, 0, 3, 1, 0, 0}));
  EXPECT_EQ(VDW(4, VARDSC::MAXDEP), 3);
  EXPECT_EQ(hm::ints(prefs + 18, 1), (std::vector<int>{2}));  // the coefficient's type
  const std::span<double> c = RWS(VDW(4, VARDSC::PCPAR), 12);
  EXPECT_EQ(std::vector<double>(c.begin(), c.begin() + 8), std::vector<double>(8, 0.0));
  EXPECT_EQ(c[8], 1.0);
  EXPECT_EQ(c[11], 1.0);
}

TEST_F(CorrelationGroupsTest, KeyedWordsAndTheFlagWord) {
  hm::startRun("PROB");
  const int v = hm::addVariable(1, VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
  STVKEY("PIPASS", v, 77);
  STVKEY("MAXDEP", v, 5);
  STVKEY("OTHER", v, 9);
  EXPECT_EQ(VDW(v, VARDSC::PIPASS), 77);
  EXPECT_EQ(VDW(v, VARDSC::MAXDEP), 5);
  VDW(v, VARDSC::PSENS) = 123;
  EXPECT_EQ(GTVW15(v), 123);
}

}  // namespace
}  // namespace kestra
