// The frame of the graph library: the keyword matcher, the routine stack
// with its call counting and error 16, the set-up of both libraries' states
// and the inquiries UNDEF and HIGDAT.
#include "graphs/frame/graph_frame.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "graphics/geometry/lines.hpp"
#include "graphs/axes/axes.hpp"
#include "graphs/frame/surface_entry.hpp"
#include "graphs/tests/graph_test_fixture.hpp"

namespace kestra::graphtest {
namespace {

using FrameTest = GraphTest;

TEST_F(FrameTest, KeywordMatcherTakesPrefixesExactBeforeFolded) {
  constexpr std::array<std::string_view, 5> keys = {"DEFPAG", "DEFAX ", "MXGPTS", "ab", "XY "};
  struct Case {
    std::string_view name;
    int count;
    int expected;
  };
  const Case cases[] = {
      {"DEFPAG", 5, 1},
      {"DEFPAGE", 5, 1},
      {"defpag", 5, 1},
      {"DefAx", 5, 2},
      {"DEFAXIS", 5, 2},
      {"DEF", 5, 0},
      {"MXG", 5, 0},
      {"", 5, 0},
      {"ab", 5, 4},
      {"AB", 5, 0},
      {"xy", 5, 5},
      {"XYZ", 5, 5},
      {"DEFPAG", 0, 0},
      {"DEFAX", -1, 0},
      {"ab", 3, 0},
      // Blank-padded to its declared length, a short name reaches a key's length.
      {"D     ", 5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KEYMAT(keys, c.count, c.name), c.expected) << c.name;
  // An exact match later in the list wins over a folded one earlier.
  constexpr std::array<std::string_view, 2> both = {"AB", "ab"};
  EXPECT_EQ(KEYMAT(both, 2, "ab"), 2);
  EXPECT_EQ(KEYMAT(both, 2, "Ab"), 1);
}

TEST_F(FrameTest, StackFollowsTheInnermostRoutineAndCountsOneCall) {
  GRIPSTATE& grip = gripState();
  GRAENT(600);
  EXPECT_EQ(grip.firstUse[GRAPH_FIRST_USE_FLAG], 1);
  const int calls = grip.errorWord(GRIP_ERR_CALL);
  GRAENT(601);
  EXPECT_EQ(grip.errorWord(GRIP_ERR_ROUTINE), 601);
  SETARG(3);
  EXPECT_EQ(grip.errorWord(GRIP_ERR_ARGUMENT), 3);
  // Package routines count calls of their own ...
  CLICTL(1);
  CLICTL(0);
  GRAEXT();
  EXPECT_EQ(grip.errorWord(GRIP_ERR_ROUTINE), 600);
  EXPECT_EQ(grip.errorWord(GRIP_ERR_ARGUMENT), 0);
  EXPECT_EQ(graph().frame.depth, 1);
  GRAEXT();
  // ... but one graph call counts as one.
  EXPECT_EQ(grip.errorWord(GRIP_ERR_CALL), calls);
  EXPECT_EQ(graph().frame.depth, 0);
}

TEST_F(FrameTest, SixthLevelAndExitFromEmptyStackAreError16) {
  for (int k = 0; k < 5; ++k) GRAENT(600 + k);
  EXPECT_EQ(graph().frame.depth, 5);
  for (int k = 0; k < 5; ++k) GRAEXT();
  EXPECT_TRUE(outputLines().empty());
  EXPECT_EXIT(
      {
        reportsToStandardError();
        for (int k = 0; k < 6; ++k) GRAENT(600 + k);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +16\n \\* SEVERITY +3\n(.|\n)*VALUE +5\n");
  EXPECT_EXIT(
      {
        reportsToStandardError();
        GRAEXT();
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +16\n \\* SEVERITY +3\n(.|\n)*VALUE +0\n");
}

TEST_F(FrameTest, UndefinedValueAndLimits) {
  EXPECT_EQ(UNDEF(), 1.0e30F);
  std::array<int, 1> i{-7};
  std::array<float, 1> r{};
  HIGDAT("MXGPTS", i, 0, r, 0);
  EXPECT_EQ(i[0], -7);
  HIGDAT("MXGPTS", i, 1, r, 0);
  EXPECT_EQ(i[0], 10000);
  HIGDAT("mxgbar", i, 1, r, 0);
  EXPECT_EQ(i[0], 100);
  HIGDAT("MxGpIe", i, 1, r, 0);
  EXPECT_EQ(i[0], 30);
  EXPECT_TRUE(outputLines().empty());
  // A key shorter than every key: a warning, nothing changed.
  HIGDAT("MXG", i, 1, r, 0);
  EXPECT_EQ(i[0], 30);
  const auto lines = outputLines();
  ASSERT_GE(lines.size(), 6U);
  const std::array<std::string, 6> expected = {"**GRIP ERROR 68",   "* SEVERITY 2",     "",
                                               "* ROUTINE NO. 687", "* ARGUMENT NO. 1", "* VALUE -1"};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (expected[k].empty()) continue;
    // The words of a line, blanks between them squeezed.
    std::string words;
    for (char c : lines[k]) {
      if (c != ' ' || (!words.empty() && words.back() != ' ')) words.push_back(c);
    }
    EXPECT_EQ(words, expected[k]);
  }
}

TEST_F(FrameTest, InquiryOfPagesAndAxesGivesOnlyWhatIsAsked) {
  openPicture();
  DEFPAG(0.1F, 0.9F, 1);
  DEFPAG(0.2F, 0.7F, 2);
  DEFAX(0, 10, 2, 1);
  DEFAX(5, -5, -1, 2);
  std::array<float, 9> r{};
  r.fill(-1);
  std::array<int, 3> i{-1, -1, -1};
  HIGDAT("DEFPAG", i, 3, r, 4);
  EXPECT_EQ(r[0], 0.1F);
  EXPECT_EQ(r[1], 0.9F);
  EXPECT_EQ(r[2], 0.2F);
  EXPECT_EQ(r[3], 0.7F);
  EXPECT_EQ(r[4], -1.0F);
  EXPECT_EQ(i[0], -1);
  HIGDAT("DEFAX", i, 3, r, 9);
  const std::array<float, 9> axes = {0, 10, 2, 5, -5, -1, 0, 0, 0};
  for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(r[k], axes[k]) << k;
  EXPECT_EQ(i, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(FrameTest, RestartSetsBothLibrariesUpAgain) {
  GRIPSTATE& grip = gripState();
  DEFPAG(0.2F, 0.7F, 1);
  EXPECT_EQ(grip.firstUse[SURFACE_FIRST_USE_FLAG], 2);
  EXPECT_EQ(graph().page.lower[0], 0.2F);
  surState().view.mode = 3;
  GRIPRST();
  std::array<int, 1> i{};
  std::array<float, 2> r{};
  HIGDAT("DEFPAG", i, 0, r, 2);
  EXPECT_EQ(r[0], 0.15F);
  EXPECT_EQ(r[1], 0.85F);
  // The surface library first: it sets the graph library up as well.
  GRIPRST();
  SURENT(700);
  EXPECT_EQ(grip.firstUse[SURFACE_FIRST_USE_FLAG], 1);
  EXPECT_EQ(grip.firstUse[GRAPH_FIRST_USE_FLAG], 1);
  EXPECT_EQ(surState().view.mode, 0);
  EXPECT_EQ(grip.errorWord(GRIP_ERR_ROUTINE), 700);
  GRAEXT();
  EXPECT_EQ(graph().frame.depth, 0);
}

}  // namespace
}  // namespace kestra::graphtest
