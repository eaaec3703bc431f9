// The normal-space correlation of a group: R0, its lower Cholesky factor and
// the factor's inverse against LAPACK, a coefficient that refers to a
// variable (factors left zero), the one-member group.
#include "analysis/setup/variables/nataf_correlation.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/tests/hand_model.hpp"
#include "testsupport/model/model_support.hpp"

extern "C" {
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);
void dtrtri_(const char* uplo, const char* diag, const int* n, double* a, const int* lda, int* info);
}

namespace kestra {
namespace {

namespace hm = handmodel;

class NatafCorrelationTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    hm::startRun("PROB");
    for (int v = 1; v <= 4; ++v) hm::addVariable(v, VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
  }
};

TEST_F(NatafCorrelationTest, NormalSpaceCoefficientsFactoredAndInverted) {
  // Coefficients flagged as normal-space correlations are taken as they are.
  const std::vector<double> rho = {0.2, -0.1, 0.3, 0.25, 0.0, -0.4};
  const std::vector<int> refs(12, 0);
  const std::vector<int> flags = {2, 2, 2, 2, 0, 2};
  std::vector<double> c(48, 0.0);
  int status = -1;
  NTFNCO(1, 4, rho, refs, flags, c, status);
  ASSERT_EQ(status, 0);
  std::vector<double> r0 = {1.0,  0.2,  -0.1, 0.3,  0.2, 1.0, 0.25, 0.0,
                            -0.1, 0.25, 1.0,  -0.4, 0.3, 0.0, -0.4, 1.0};
  const int n = 4;
  const char lower = 'L';
  const char nonunit = 'N';
  int info = 0;
  std::vector<double> l = r0;
  dpotrf_(&lower, &n, l.data(), &n, &info);
  ASSERT_EQ(info, 0);
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < j; ++i) l[static_cast<std::size_t>(4 * j + i)] = 0.0;
  }
  std::vector<double> linv = l;
  dtrtri_(&lower, &nonunit, &n, linv.data(), &n, &info);
  ASSERT_EQ(info, 0);
  for (std::size_t k = 0; k < 16; ++k) {
    EXPECT_DOUBLE_EQ(c[32 + k], r0[k]) << k;
    EXPECT_NEAR(c[k], l[k], 1e-14) << k;
    EXPECT_NEAR(c[16 + k], linv[k], 1e-13) << k;
  }
  // Work space taken for the factorisation is given back.
  int mark = 0;
  GTFRRV(mark);
  EXPECT_EQ(mark, 1);
}

TEST_F(NatafCorrelationTest, CoefficientGivenByVariableLeavesTheFactorsZero) {
  const std::vector<double> rho = {0.5};
  const std::vector<int> refs = {3, 1};
  const std::vector<int> flags = {1};
  std::vector<double> c(12, 9.0);
  int status = -1;
  NTFNCO(1, 2, rho, refs, flags, c, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c, (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}));
}

TEST_F(NatafCorrelationTest, OneMemberGroup) {
  std::vector<double> c(3, 0.0);
  int status = -1;
  NTFNCO(1, 1, {}, {}, {}, c, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c, (std::vector<double>{1.0, 1.0, 1.0}));
}

}  // namespace
}  // namespace kestra
