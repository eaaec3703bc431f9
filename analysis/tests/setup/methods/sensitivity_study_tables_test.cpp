// Tests of the sensitivity numbers of the variables' input values, in plain, nested and compound
// event models.
#include "analysis/setup/methods/sensitivity_study_tables.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "work_areas/pointer_block.hpp"
#include "analysis/tests/synthetic_model.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {
namespace senstest {

// The sensitivity numbers of variable N's input values.
std::vector<int> numbers(int n) {
  std::vector<int> out;
  for (int q = 1; q <= GTVNIN(n); ++q) out.push_back(GTVPAS(n, q));
  return out;
}

TEST(SensitivityNumbering, SensitivityNumbersInVariableAndInputOrder) {
  // Flags on input 2 of the first variable and inputs 1 and 3 of the second;
  // a third variable without a flag list.
  synthetic::build(
      {{.kind = 1, .values = {1.0, 2.0}}, {.kind = 2, .values = {1, 2, 3}}, {.kind = 1, .values = {4}}},
      {{0, 0}, {1, 3}});
  VDW(1, VARDSC::PSENS) = synthetic::intBlock({0, 1});
  VDW(2, VARDSC::PSENS) = synthetic::intBlock({1, 0, 1});
  int status = -1;
  DRSENS(status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(numbers(1), (std::vector<int>{0, 1}));
  EXPECT_EQ(numbers(2), (std::vector<int>{2, 0, 3}));
  EXPECT_EQ(numbers(3), (std::vector<int>{0}));
}

TEST(SensitivityNumbering, SensitivityNumbersNoFlagsGiveZeros) {
  synthetic::build({{.kind = 1, .values = {1.0, 2.0}}, {.kind = 2, .values = {1, 2}}}, {{0, 0}, {1, 2}});
  VDW(1, VARDSC::PSENS) = synthetic::intBlock({0, 0});
  int status = -1;
  DRSENS(status);
  ASSERT_EQ(status, 0);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_GT(VDW(n, VARDSC::PASSIGN), 0) << n;
    EXPECT_EQ(numbers(n), (std::vector<int>{0, 0})) << n;
  }
}

TEST(SensitivityNumbering, SensitivityNumbersOfInnerContextsComeFromTheOuterVariable) {
  // Nested: context 1 holds the global event's probability variable (1, two
  // flagged inputs) and X (2, one flagged input). Context 2: S (3), whose
  // inputs stand for inputs 2 and 1 of variable 1 (only the first flagged),
  // T (4) standing for nothing. Generated distribution 1 is G (5, level 2,
  // flagged input 1); its inner variable H (6) stands for G's input 1.
  synthetic::build({{.kind = 5, .level = 1, .values = {0.1, 0.2}},
                    {.kind = 2, .level = 1, .values = {3.0}},
                    {.kind = 2, .level = 2, .values = {1, 2}},
                    {.kind = 1, .level = 2, .values = {1}},
                    {.kind = 3, .level = 2, .values = {7}},
                    {.kind = 1, .level = 4, .values = {7}}},
                   {{1, 2}, {3, 3}, {0, 0}, {6, 1}});
  ANPTRB& pb = Anptrb();
  pb.PGDSV2 = synthetic::intBlock({1});
  IW(pb.PGDSVA) = 5;
  VDW(1, VARDSC::PSENS) = synthetic::intBlock({1, 1});
  VDW(2, VARDSC::PSENS) = synthetic::intBlock({1});
  VDW(3, VARDSC::PSENS) = synthetic::intBlock({1, 0});
  VDW(3, VARDSC::PIPASS) = synthetic::intBlock({2, 1});
  VDW(4, VARDSC::PSENS) = synthetic::intBlock({1});
  VDW(5, VARDSC::PSENS) = synthetic::intBlock({1});
  VDW(6, VARDSC::PSENS) = synthetic::intBlock({1});
  VDW(6, VARDSC::PIPASS) = synthetic::intBlock({1});
  int status = -1;
  DRSENS(status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(numbers(1), (std::vector<int>{1, 2}));
  EXPECT_EQ(numbers(2), (std::vector<int>{3}));
  EXPECT_EQ(numbers(3), (std::vector<int>{2, 0})) << "input 2 is not flagged";
  EXPECT_EQ(numbers(4), (std::vector<int>{0})) << "no outer input";
  EXPECT_EQ(numbers(5), (std::vector<int>{0})) << "G's own value stands for nothing outside";
  EXPECT_EQ(numbers(6), (std::vector<int>{0}));
  // G given the number 1 of the outer input it stands for: H takes it.
  VDW(5, VARDSC::PIPASS) = synthetic::intBlock({1});
  DRSENS(status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(numbers(5), (std::vector<int>{1}));
  EXPECT_EQ(numbers(6), (std::vector<int>{1}));
}

TEST(SensitivityNumbering, SensitivityNumbersOfACompoundEventsModel) {
  // The event tables leave both context counts at 0 for a compound event
  // (a union, an intersection, a conditioned or a vector event): the system
  // context is still the main one, and its flagged inputs are numbered.
  synthetic::build({{.kind = 2, .values = {1, 2}}, {.kind = 2, .values = {3, 4}}}, {{0, 0}, {1, 2}});
  VDW(1, VARDSC::PSENS) = synthetic::intBlock({1, 1});
  VDW(2, VARDSC::PSENS) = synthetic::intBlock({0, 1});
  STCXCN(1, 0);
  STCXCN(2, 0);
  int status = -1;
  DRSENS(status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(numbers(1), (std::vector<int>{1, 2}));
  EXPECT_EQ(numbers(2), (std::vector<int>{0, 3}));
}

}  // namespace senstest
}  // namespace kestra
