// Tests of the step lengths of numerical derivatives: the option of each context, the value rule,
// the user's increments, the driving variable, function arguments and generated distributions.
#include "analysis/derivatives/finite_difference_increments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/tests/synthetic_model.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {
namespace fditest {

// The V-to-Z routine of the tests: Z = 10 + 2 V per coordinate; counts its
// calls.
int g_fdiCalls = 0;
void fdiLinearVz(int mode, std::span<const int> flags, int, std::span<double> v, std::span<double> z,
                 int& status) {
  ++g_fdiCalls;
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(flags[0], 1);
  for (std::size_t k = 0; k < z.size(); ++k) z[k] = 10.0 + 2.0 * v[k];
  status = 0;
}

struct FdiOption {
  const char* name;
  double value;
};

// Every increment option of every context a value of its own.
void fdiDistinctOptions() {
  const char* names[] = {"UINC1",  "UINC2",  "PINCAB", "PINCRL", "PINCLM", "GBUIC1", "GBUIC2",
                         "GBPCAB", "GBPCRL", "GBPCLM", "SYUIC1", "SYUIC2", "SYPCAB", "SYPCRL",
                         "SYPCLM", "GDUIC1", "GDUIC2", "GDPCAB", "GDPCRL", "GDPCLM"};
  double value = 1.0;
  for (const char* n : names) STDOPT(n, value++);
}

// A nested analysis. Context 1: R (a distribution, V 0.5, Z 11) and P (the
// global event's probability variable, its input 1 referring to R). Context
// 2: N (input 1 = 11, standing for input 1 of P), M (input 0.5, assignment
// code 1), K (input 3, assignment code 2).
class FiniteDifferenceIncrementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fdiCalls = 0;
    synthetic::build({{.kind = 2, .level = 1},
                      {.kind = 5, .level = 1, .refs = {{1, 1}}, .values = {11.0}},
                      {.kind = 1, .level = 2, .values = {11.0}},
                      {.kind = 1, .level = 2, .values = {0.5}},
                      {.kind = 1, .level = 2, .values = {3.0}}},
                     {{1, 2}, {3, 3}});
    ANPTRB& pb = Anptrb();
    pb.PGDSV2 = synthetic::intBlock({2});
    VDW(3, VARDSC::PIPASS) = synthetic::intBlock({1});
    VDW(4, VARDSC::PASSIGN) = synthetic::intBlock({1});
    VDW(5, VARDSC::PASSIGN) = synthetic::intBlock({2});
    // V: context 1 holds R's one coordinate; Z: R and P in context 1, the
    // three constants in context 2.
    pb.PVSPAC = synthetic::intBlock({1, 1, 0, 0, 0, 0});
    pb.PVVECT = synthetic::realBlock({0.5});
    pb.PZSPAC = synthetic::intBlock({2, 1, 3, 3, 0, 0});
    pb.PZVECT = synthetic::realBlock({11.0, 11.0, 11.0, 0.5, 3.0});
    VDW(1, VARDSC::VIX) = 1;
    VDW(1, VARDSC::ZIX) = 1;
    VDW(2, VARDSC::ZIX) = 2;
    for (int n = 3; n <= 5; ++n) VDW(n, VARDSC::ZIX) = n - 2;
    // Two sensitivity parameters: the user gave an increment for the first.
    pb.PARNSN = synthetic::intBlock({2, 0});
    pb.PUIFLG = synthetic::intBlock({1, 0});
    pb.PUIVAL = synthetic::realBlock({0.05, 0.07});
    fdiDistinctOptions();
  }
};

TEST_F(FiniteDifferenceIncrementsTest, FiniteDifferenceIncrementsOptionOfEachContext) {
  // Nested: context 2 reads the SY options.
  const FdiOption nested[] = {
      {"UINC1", 11.0}, {"UINC2 ", 12.0}, {"PINCAB", 13.0}, {"PINCRL", 14.0}, {"PINCLM", 15.0}};
  for (const FdiOption& o : nested) EXPECT_EQ(GTCXIN(2, o.name), o.value) << o.name;
  EXPECT_EQ(GTCXIN(1, "UINC1"), 6.0);
  EXPECT_EQ(GTCXIN(1, "PINCLM"), 10.0);
  EXPECT_EQ(GTCXIN(4, "UINC2"), 17.0);
  EXPECT_EQ(GTCXIN(4, "PINCRL"), 19.0);
  for (int code : {0, 3, 5, -1}) EXPECT_EQ(GTCXIN(code, "UINC1"), 0.0) << code;
  EXPECT_EQ(GTCXIN(2, "UINC3"), 0.0);
  // Without a nested analysis context 2 reads the plain options.
  synthetic::build({{.kind = 1, .values = {1.0}}}, {{0, 0}, {1, 1}});
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(GTCXIN(2, nested[k].name), static_cast<double>(k + 1)) << nested[k].name;
}

TEST_F(FiniteDifferenceIncrementsTest, FiniteDifferenceIncrementsValueRule) {
  synthetic::build({{.kind = 1, .values = {0.5, 1.0, -20.0, -1.0}}}, {{0, 0}, {1, 1}});
  STDOPT("PINCAB", 0.01);
  STDOPT("PINCRL", 0.001);
  STDOPT("PINCLM", 1.0);
  // Below the limit the absolute increment, at and above it the relative one.
  const double expected[] = {0.01, 0.001, -0.02, -0.001};
  for (int q = 1; q <= 4; ++q) {
    double value = 0.0, h = 0.0;
    PINCVL(1, q, 0, value, h);
    EXPECT_EQ(value, GTVINV(1, q));
    EXPECT_DOUBLE_EQ(h, expected[q - 1]) << q;
    int status = -1;
    GTPINC(&fdiLinearVz, 1, q, value, h, status);
    EXPECT_EQ(status, 0);
    EXPECT_DOUBLE_EQ(h, expected[q - 1]) << q;
  }
  EXPECT_EQ(g_fdiCalls, 0);
}

TEST_F(FiniteDifferenceIncrementsTest, FiniteDifferenceIncrementsUserIncrements) {
  double value = 0.0, h = 0.0;
  // Code 1: the user's increment. Code 2: the user gave none (a zero one is
  // never flagged), so the value rule of the top level (context 1: |0.5| <
  // GBPCLM 10, GBPCAB 8).
  PINCVL(4, 1, 1, value, h);
  EXPECT_EQ(h, 0.05);
  PINCVL(4, 1, 2, value, h);
  EXPECT_EQ(h, 8.0);
  PINCVL(4, 1, 3, value, h);
  EXPECT_EQ(h, 8.0) << "a code beyond the sensitivity parameters";
  // GTPINC: no driving variable and no reference: a code goes to PINCVL
  // (code 1 the user's increment, code 2 the top level's value rule); no code
  // gives the value rule of the variable's own context (SYPCAB 13).
  int status = -1;
  GTPINC(&fdiLinearVz, 4, 1, value, h, status);
  EXPECT_EQ(h, 0.05);
  GTPINC(&fdiLinearVz, 5, 1, value, h, status);
  EXPECT_EQ(value, 3.0);
  EXPECT_EQ(h, 8.0);
  IW(VDW(5, VARDSC::PASSIGN)) = 0;
  GTPINC(&fdiLinearVz, 5, 1, value, h, status);
  EXPECT_EQ(h, 13.0);
  EXPECT_EQ(g_fdiCalls, 0);
}

TEST_F(FiniteDifferenceIncrementsTest, FiniteDifferenceIncrementsThroughTheDrivingVariable) {
  // N's input stands for P's input 1, which is R: R's V moves by GBUIC1 = 6
  // to 6.5, Z = 10 + 2 x 6.5 = 23, and the increment is 23 - 11 = 12.
  int imark = 0, rmark = 0;
  const int ibefore = GTFRIV(imark);
  const int rbefore = GTFRRV(rmark);
  double value = 0.0, h = 0.0;
  int status = -1;
  GTPINC(&fdiLinearVz, 3, 1, value, h, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(value, 11.0);
  EXPECT_DOUBLE_EQ(h, 12.0);
  EXPECT_EQ(g_fdiCalls, 1);
  EXPECT_EQ(RW(Anptrb().PVVECT), 0.5) << "the context's V is not moved";
  EXPECT_EQ(GTFRIV(imark), ibefore);
  EXPECT_EQ(GTFRRV(rmark), rbefore);
  // A reference to a variable that is no random variable drives nothing: the
  // value rule of context 1 (|11| >= GBPCLM 10: GBPCRL 9 x 11).
  IW(VDW(2, VARDSC::PREFS)) = 4;
  GTPINC(&fdiLinearVz, 3, 1, value, h, status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(h, 99.0);
  EXPECT_EQ(g_fdiCalls, 1);
}

TEST_F(FiniteDifferenceIncrementsTest, FiniteDifferenceIncrementsFunctionArgumentsNeverZero) {
  // A function variable of two plain numbers 0 and 4 at the top level of a
  // model without nesting, with PINCAB = 0: the first argument's rules give
  // 0, replaced by 1e-6; the second takes PINCRL x 4.
  synthetic::build({{.kind = 4, .values = {0.0, 4.0}}}, {{0, 0}, {1, 1}});
  STDOPT("PINCAB", 0.0);
  STDOPT("PINCRL", 0.01);
  STDOPT("PINCLM", 1.0);
  const int args[2] = {1, 2};
  std::vector<double> dx(2, -1.0);
  int status = -1;
  FNARIN(2, &fdiLinearVz, 1, args, {}, {}, {}, dx, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dx[0], 1e-6);
  EXPECT_DOUBLE_EQ(dx[1], 0.04);
  // PINCRL = 0 too, a value above the limit: the fallback keeps it non-zero.
  STDOPT("PINCRL", 0.0);
  FNARIN(2, &fdiLinearVz, 1, args, {}, {}, {}, dx, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dx[0], 1e-6);
  EXPECT_EQ(dx[1], 4e-6);
}

}  // namespace fditest
}  // namespace kestra

namespace kestra {
namespace fditest {

TEST(FiniteDifferenceIncrementsGenerated, FiniteDifferenceIncrementsVariableOfAGeneratedDistribution) {
  // No nesting. Context 2: R (a distribution, V 0.5, Z 11) and G (generated
  // distribution 1, its input 1 referring to R). Generated distribution 1:
  // N (input 11, standing for G's input 1). R's V moves by UINC1 (1) to 1.5,
  // Z = 13: the increment is 2.
  g_fdiCalls = 0;
  synthetic::build({{.kind = 2},
                    {.kind = 3, .refs = {{1, 1}}, .values = {11.0}},
                    {.kind = 1, .level = 4, .values = {11.0}}},
                   {{0, 0}, {1, 2}, {0, 0}, {3, 1}});
  ANPTRB& pb = Anptrb();
  IW(pb.PGDSVA) = 2;
  VDW(3, VARDSC::PIPASS) = synthetic::intBlock({1});
  pb.PVSPAC = synthetic::intBlock({0, 0, 1, 1, 0, 0, 0, 0});
  pb.PVVECT = synthetic::realBlock({0.5});
  pb.PZSPAC = synthetic::intBlock({0, 0, 2, 1, 0, 0, 1, 3});
  pb.PZVECT = synthetic::realBlock({11.0, 11.0, 11.0});
  VDW(1, VARDSC::VIX) = 1;
  VDW(1, VARDSC::ZIX) = 1;
  VDW(2, VARDSC::ZIX) = 2;
  VDW(3, VARDSC::ZIX) = 1;
  fdiDistinctOptions();
  double value = 0.0, h = 0.0;
  int status = -1;
  GTPINC(&fdiLinearVz, 3, 1, value, h, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(value, 11.0);
  EXPECT_DOUBLE_EQ(h, 2.0);
  EXPECT_EQ(g_fdiCalls, 1);
}

}  // namespace fditest
}  // namespace kestra
