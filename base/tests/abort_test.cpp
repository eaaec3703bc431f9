// Tests of the unit pair, the walkback block and the abort.
#include "base/messages/abort.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/fresh_program.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

namespace fs = std::filesystem;

// Sets and reads the pair of input and output units through UTIOUNITS, whose first argument picks
// the operation, and builds the tests on these two helpers. The pair outlives a single test, so
// tests that change it put 5 and 6 back. The walkback test turns the output half to a file unit
// and reads the file once that unit is closed. The abort runs in a child process, because the call
// under test ends it.
void setPair(int input, int output) {
  int op = 1;
  UTIOUNITS(op, input, output);
}

// Both values start at -7, which no test stores, so a call that leaves them alone shows up as a
// wrong pair.
std::pair<int, int> getPair() {
  int op = 2, in = -7, out = -7;
  UTIOUNITS(op, in, out);
  return {in, out};
}

// In a freshly started copy of the program, so that no earlier test has set
// the pair.
TEST(UnitPairDeathTest, StartsAsFiveAndSix) {
  testsupport::expectInFreshProgram([] { EXPECT_EQ(getPair(), std::make_pair(5, 6)); });
}

TEST(UnitPair, SetThenGetGivesBothValues) {
  setPair(11, 12);
  EXPECT_EQ(getPair(), std::make_pair(11, 12));
  setPair(5, 6);
}

TEST(UnitPair, OtherOperationsTouchNothing) {
  setPair(21, 22);
  for (int operation : {0, 3, -1}) {
    int op = operation, in = 77, out = 88;
    UTIOUNITS(op, in, out);
    EXPECT_EQ(in, 77) << operation;
    EXPECT_EQ(out, 88) << operation;
    EXPECT_EQ(getPair(), std::make_pair(21, 22)) << operation;
  }
  setPair(5, 6);
}

TEST(Walkback, WritesSixLinesToTheOutputUnit) {
  const testsupport::TempFolder dir("kestra-abort");
  const fs::path file = dir / "walk.log";
  ASSERT_EQ(testsupport::connectUnit(41, file), platform::IOS_OK);
  setPair(5, 41);
  UTWALKBK();
  // The pair goes back before the next assertion, since a failing ASSERT leaves the test at once.
  setPair(5, 6);
  ASSERT_EQ(platform::unitClose(41), platform::IOS_OK);

  const std::vector<std::string> expected = {
      "        ",
      "        ",
      " %PROGRAM WALKBACK BY UTILKT:WALK:",
      " _________________________________",
      "        ",
      " %NOT IMPLEMENTED",
  };
  std::vector<std::string> lines = testsupport::readLines(file);
  EXPECT_EQ(lines, expected);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2].size(), 34u);
  EXPECT_EQ(lines[3].size(), lines[2].size());
}

TEST(AbortDeathTest, ExitsWithTheCodeAfterClosingUnits) {
  const testsupport::TempFolder dir("kestra-abort");
  const fs::path file = dir / "open.dat";
  auto abortWithOpenUnit = [&](int code) {
    // 99 and 98 are not among the tested codes, so a failed connection or a returning abort cannot
    // pass for the expected exit.
    if (testsupport::connectUnit(42, file) != platform::IOS_OK) std::_Exit(99);
    platform::unitWriteLine(42, "before abort");
    UTABORT(code);
    platform::unitWriteLine(42, "after abort");  // must never run
    std::_Exit(98);
  };
  for (int code : {1, 0, 3}) {
    // Without this, a line left by the previous code's child could satisfy the check below.
    fs::remove(file);
    EXPECT_EXIT(abortWithOpenUnit(code), ::testing::ExitedWithCode(code), "") << code;
    // The buffered line reached the file: the unit was closed before exit.
    EXPECT_EQ(testsupport::readLines(file), std::vector<std::string>{"before abort"}) << code;
  }
}

}  // namespace
}  // namespace kestra
