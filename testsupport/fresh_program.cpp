// Checks of the program's start state (a table not grown yet, a module not initialised yet) that
// must not depend on which tests ran before them.
#include "testsupport/fresh_program.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace kestra::testsupport {

FreshProgramDeathTests::FreshProgramDeathTests() : previous_(GTEST_FLAG_GET(death_test_style)) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
}

FreshProgramDeathTests::~FreshProgramDeathTests() { GTEST_FLAG_SET(death_test_style, previous_); }

void expectInFreshProgram(const std::function<void()>& check) {
  const FreshProgramDeathTests fresh;
  EXPECT_EXIT(
      {
        check();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace kestra::testsupport
