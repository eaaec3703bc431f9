// Evaluation of a compiled formula allocates nothing once its levels have
// grown: the program's allocation function counts while the check runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "testsupport/functions/formula_support.hpp"

namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

// The pair below replaces the program's allocation functions together, so
// memory from one always goes back to the other; GCC cannot see that across
// inlined standard containers.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kestra {
namespace {

TEST(FormulaAllocation, EvaluationAllocatesNothingPerCall) {
  formulatest::install();
  int error = 0;
  formulatest::catalogueTable()["Inner"] = {SUBL_FORMULA, 971, 1, 1, 0};
  SYMFCOMPILE("u**2 + 1", {"u"}, {}, formulatest::formulaTable()[971], error);
  ASSERT_EQ(error, 0);
  SYMFCOMPILE("x1**3 + Log(x2) * Inner(x1) - 18", {"x1", "x2"}, formulatest::functionNames(),
              formulatest::formulaTable()[970], error);
  ASSERT_EQ(error, 0);
  std::vector<double> x = {1.5, 2.5};
  double v = 0;
  int status = 0;
  for (int i = 0; i < 3; ++i) SYMINTEVAL(SUBL_FORMULA, 970, x, false, 0, 0, v, status);
  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 1000; ++i) {
    x[0] += 1e-3;
    SYMINTEVAL(SUBL_FORMULA, 970, x, false, 0, 0, v, status);
  }
  g_counting = false;
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(v, std::pow(x[0], 3) + std::log(2.5) * (x[0] * x[0] + 1) - 18, 1e-12);
  EXPECT_EQ(g_allocations, 0);
  formulatest::catalogueTable().erase("Inner");
}

}  // namespace
}  // namespace kestra
