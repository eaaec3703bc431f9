// Checks of the program's start state (a table not grown yet, a module not
// initialised yet) that must not depend on which tests ran before them.
#pragma once

#include <functional>
#include <string>

namespace kestra::testsupport {

// While held, death tests start a fresh copy of the test program ("threadsafe"
// style: the copy runs only the current test, up to the death test's
// statement), so that the statement sees the program's start state. The
// earlier style comes back when the holder goes, so that later death tests
// of the process do not run their fixtures' set-up again in the child (a
// child that ends early would leave what that set-up made).
class FreshProgramDeathTests {
 public:
  FreshProgramDeathTests();
  FreshProgramDeathTests(const FreshProgramDeathTests&) = delete;
  FreshProgramDeathTests& operator=(const FreshProgramDeathTests&) = delete;
  ~FreshProgramDeathTests();

 private:
  std::string previous_;
};

// Runs the check in a freshly started copy of the test program; a failure of
// the check in the copy fails the test.
void expectInFreshProgram(const std::function<void()>& check);

}  // namespace kestra::testsupport
