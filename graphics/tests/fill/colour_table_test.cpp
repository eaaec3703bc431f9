// The colour table as the device receives it: colour selections and
// definitions on a device with a colour table, pen values on one without,
// definitions in items of 39 colours, and the argument checks.
#include "graphics/fill/colour_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/tests/fill/fill_test_fixture.hpp"

namespace kestra::filltest {
namespace {

using ColourTable = FillTest;

// Capability word given to openWith. With bit 0 set a selection arrives as an item of type 11
// carrying the index; with it clear the same call arrives as type 8, class 3, carrying a pen
// value.
constexpr int kColourCapTable = 1;
constexpr int kColourCapNone = 0;

TEST_F(ColourTable, SelectionOnADeviceWithAColourTable) {
  openWith(kColourCapTable);
  COTIND(5);
  COTIND(32767);
  const auto sent = items();
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_EQ(sent[0].type, 11);
  EXPECT_EQ(sent[0].cls, 0);
  // For items of type 11 the value is the number of data words that follow: 1 for a selection, 1 +
  // 3 * n for the definition of n colours.
  EXPECT_EQ(sent[0].value, 1);
  EXPECT_EQ(sent[0].data, (std::vector<std::int32_t>{5}));
  EXPECT_EQ(sent[1].data, (std::vector<std::int32_t>{32767}));
  EXPECT_EQ(state().colour.currentIndex, 32767);
}

TEST_F(ColourTable, PlotterSelectsPenValuesAndIndexesAbove7AsIndex1) {
  openWith(kColourCapNone);
  struct Case {
    int index;
    int pen;
    int current;
  };
  // Pen table on opening: 100, 0, 60, 30, 20, 50, 10, 40.
  const std::vector<Case> cases{{2, 60, 2}, {0, 100, 0}, {7, 40, 7}, {9, 0, 1}, {32767, 0, 1}};
  // The device stays open across the cases, so only the recorded calls are cleared. Index 9 has no
  // entry among the eight pens: it sends entry 1 of the table, pen 0, and leaves 1 as the current
  // index, not 9.
  for (const Case& c : cases) {
    driver().calls.clear();
    COTIND(c.index);
    const auto sent = items();
    ASSERT_EQ(sent.size(), 1U) << c.index;
    EXPECT_EQ(sent[0].type, 8);
    EXPECT_EQ(sent[0].cls, 3);
    EXPECT_EQ(sent[0].value, c.pen) << c.index;
    EXPECT_EQ(state().colour.currentIndex, c.current) << c.index;
  }
}

TEST_F(ColourTable, HlsDefinitionsAsIntegerComponents) {
  openWith(kColourCapTable);
  // Red, green and blue at full saturation, and grey.
  COTHLS(20, std::vector<float>{0.0F, 120.0F, 240.0F, 77.0F}, std::vector<float>{0.5F, 0.5F, 0.5F, 0.5F},
         std::vector<float>{1.0F, 1.0F, 1.0F, 0.0F}, 4);
  const auto sent = items();
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].type, 11);
  EXPECT_EQ(sent[0].cls, 1);
  // One word for the first index and three components for each of the four colours: 1 + 3 * 4 =
  // 13.
  EXPECT_EQ(sent[0].value, 13);
  // Components are scaled by 255 and truncated, not rounded: lightness 0.5 at saturation 0 gives
  // 127.5, sent as 127. The hue of 77 has no effect on the grey.
  EXPECT_EQ(sent[0].data, (std::vector<std::int32_t>{20, 255, 0, 0, 0, 255, 0, 0, 0, 255, 127, 127, 127}));
}

TEST_F(ColourTable, HundredColoursGoInItemsOf39) {
  openWith(kColourCapTable);
  std::vector<float> red(100), green(100), blue(100);
  // Red rises from 0 to 1 while green falls, so every colour is different and one that is lost,
  // repeated or shifted at an item boundary shows up in the comparison.
  for (std::size_t j = 0; j < 100; ++j) {
    red[j] = static_cast<float>(j) / 99.0F;
    green[j] = 1.0F - red[j];
    blue[j] = 0.5F;
  }
  COTRGB(3, red, green, blue, 100);
  const auto sent = items();
  ASSERT_EQ(sent.size(), 3U);
  // First index and colour count of each item. From index 3, the 100 colours split as 39 + 39 +
  // 22, so the next items start at 3 + 39 = 42 and 42 + 39 = 81. A full item has 1 + 3 * 39 = 118
  // data words.
  const std::vector<std::pair<int, int>> expected{{3, 39}, {42, 39}, {81, 22}};
  // Runs on across the items, because the source arrays are continuous while each item restarts
  // its own data at word 1.
  std::size_t colour = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i].value, 1 + 3 * expected[i].second);
    ASSERT_EQ(sent[i].data.size(), static_cast<std::size_t>(1 + 3 * expected[i].second));
    EXPECT_EQ(sent[i].data[0], expected[i].first);
    for (std::size_t k = 1; k < sent[i].data.size(); k += 3, ++colour) {
      EXPECT_EQ(sent[i].data[k], static_cast<int>(red[colour] * 255.0F));
      EXPECT_EQ(sent[i].data[k + 1], static_cast<int>(green[colour] * 255.0F));
      EXPECT_EQ(sent[i].data[k + 2], 127);
    }
  }
  EXPECT_EQ(colour, 100U);
}

TEST_F(ColourTable, DefinitionsReachTheDeviceWhileRecording) {
  openWith(kColourCapTable);
  // Recording with the display off holds back a selection but not a definition. The definition
  // must also leave the display flag as it found it.
  state().routing.recordOnly = true;
  state().routing.display = false;
  COTRGB(1, std::vector<float>{1.0F}, std::vector<float>{0.0F}, std::vector<float>{0.0F}, 1);
  ASSERT_EQ(items().size(), 1U);
  EXPECT_FALSE(state().routing.display);
  // A selection is recorded only.
  driver().calls.clear();
  COTIND(1);
  EXPECT_TRUE(items().empty());
}

TEST_F(ColourTable, PlotterKeepsThePenValueOfADefinedColour) {
  openWith(kColourCapNone);
  COTRGB(1, std::vector<float>{1.0F}, std::vector<float>{0.2F}, std::vector<float>{0.0F}, 1);
  // Orange (255, 127, 0) for index 6 from hue 30; index 8 and above have no
  // pen.
  COTHLS(6, std::vector<float>{30.0F, 0.0F, 0.0F}, std::vector<float>{0.5F, 0.5F, 0.5F},
         std::vector<float>{1.0F, 1.0F, 1.0F}, 3);
  // Without a colour table a definition sends nothing; it changes the device's pen table, and the
  // new pen goes out with the next selection.
  EXPECT_TRUE(items().empty());
  const auto& pens = state().devices.slot(state().devices.currentSlot).penTable;
  // Against the opening table, entry 1 went from 0 to 60 (red), entry 6 from 10 to 50 (orange) and
  // entry 7 from 40 to 60 (red again). The third colour of the call falls on index 8 and is
  // dropped.
  EXPECT_EQ(pens, (std::array<int, 8>{100, 60, 60, 30, 20, 50, 50, 60}));
  COTIND(1);
  const auto sent = items();
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].value, 60);
}

TEST_F(ColourTable, SelectionWithoutAPictureIsRefusedOnce) {
  driver().capabilities = kColourCapTable;
  // The device is opened directly because openWith would also begin a picture, and the missing
  // picture is what gets reported here.
  NITDEV(griptest::kScreenCode);
  driver().calls.clear();
  COTIND(4);
  COTIND(5);
  EXPECT_TRUE(items().empty());
  EXPECT_EQ(state().colour.currentIndex, 1);
  const auto lines = outputLines();
  // Seven lines are one complete report, so the second refused selection added nothing. The
  // current index also stays at 1.
  ASSERT_EQ(lines.size(), 7U);
  EXPECT_EQ(lines[0], " **GRIP ERROR             8");
  EXPECT_EQ(lines[3], " * ROUTINE NO.          200");
  // Definitions need a device only.
  COTRGB(1, std::vector<float>{1.0F}, std::vector<float>{0.0F}, std::vector<float>{0.0F}, 1);
  EXPECT_EQ(items().size(), 1U);
}

TEST_F(ColourTable, DefinitionWithoutADeviceIsFatal) {
  // The statement runs in a child process whose standard error is matched against the pattern, so
  // the error report has to be directed there first.
  EXPECT_EXIT(
      {
        griptest::reportsToStandardError();
        COTHLS(1, std::vector<float>{0.0F}, std::vector<float>{0.5F}, std::vector<float>{0.5F}, 1);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +4\n \\* SEVERITY +3\n(.|\n)*ROUTINE NO. +202\n");
}

TEST_F(ColourTable, ArgumentsOutsideTheirRangesAreFatal) {
  openWith(kColourCapTable);
  struct Case {
    const char* what;
    int first;
    std::vector<float> a, b, c;
    int n;
    bool hls;
    const char* pattern;
  };
  // The patterns name the argument by position: 1 the first index, 2 to 4 the component arrays, 5
  // the count. A component out of range is shown as -9999 instead of its value. First index 32767
  // with one colour is refused on the count, not on the index. NaN needs its own row because every
  // ordered comparison with it is false, so a check written as "below 0 or above 1" would let it
  // through.
  const std::vector<Case> cases{
      {"index", 32768, {0.5F}, {0.5F}, {0.5F}, 1, false, "ARGUMENT NO. +1\n \\* VALUE +32768\n"},
      {"count 0", 1, {0.5F}, {0.5F}, {0.5F}, 0, false, "ARGUMENT NO. +5\n \\* VALUE +0\n"},
      {"count past 32767", 32767, {0.5F}, {0.5F}, {0.5F}, 1, false, "ARGUMENT NO. +5\n \\* VALUE +1\n"},
      {"count past the arrays", 1, {0.5F}, {0.5F}, {0.5F}, 2, false, "ARGUMENT NO. +5\n \\* VALUE +2\n"},
      {"red above 1", 1, {1.5F}, {0.5F}, {0.5F}, 1, false, "ARGUMENT NO. +2\n \\* VALUE +-9999\n"},
      {"green below 0", 1, {0.5F}, {-0.1F}, {0.5F}, 1, false, "ARGUMENT NO. +3\n \\* VALUE +-9999\n"},
      {"blue not a number", 1, {0.5F}, {0.5F}, {NAN}, 1, false, "ARGUMENT NO. +4\n \\* VALUE +-9999\n"},
      {"hue above 360", 1, {360.5F}, {0.5F}, {0.5F}, 1, true, "ARGUMENT NO. +2\n \\* VALUE +-9999\n"},
      {"saturation checked before hue",
       1,
       {400.0F},
       {0.5F},
       {2.0F},
       1,
       true,
       "ARGUMENT NO. +4\n \\* VALUE +-9999\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each fatal call ends a child process, so the device opened once above serves every case.
    EXPECT_EXIT(
        {
          griptest::reportsToStandardError();
          if (c.hls) {
            COTHLS(c.first, c.a, c.b, c.c, c.n);
          } else {
            COTRGB(c.first, c.a, c.b, c.c, c.n);
          }
        },
        ::testing::ExitedWithCode(1), std::string("GRIP ERROR +11\n(.|\n)*") + c.pattern);
  }
  EXPECT_EXIT(
      {
        griptest::reportsToStandardError();
        COTIND(-1);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +11\n(.|\n)*ARGUMENT NO. +1\n \\* VALUE +-1\n");
  // Hue 360 and the ends of 0..1 are inside.
  COTHLS(0, std::vector<float>{360.0F}, std::vector<float>{1.0F}, std::vector<float>{0.0F}, 1);
  // What the children did is not recorded in this process, so the one item comes from the call
  // just above.
  EXPECT_EQ(items().size(), 1U);
}

}  // namespace
}  // namespace kestra::filltest
