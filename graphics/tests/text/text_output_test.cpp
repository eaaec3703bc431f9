// Text output through the package: escape sequences, segments of 80,
// justification, new lines, the device string and hardware strings with
// their items, clipping by cells, the attributes, and DATCXC against its
// closed forms (n characters of font 0 measure n w - 0.3 w).
#include "graphics/text/text_output.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/core/pictures.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/geometry/windows.hpp"
#include "graphics/tests/core/grip_test_fixture.hpp"

namespace kestra::griptest {
namespace {

constexpr float kTextW = 0.0125F;
constexpr float kTextH = 0.025F;

class GripText : public GripTest {
 protected:
  void open(int features = 0) {
    driver().features = features;
    NITDEV(kScreenCode);
    BGNPIC(1);
    driver().calls.clear();
  }

  std::vector<DriverCall> items() { return driver().of(GRIP_OUTPUT); }

  // The codes of the text-string items of a class.
  std::vector<std::string> strings(int cls) {
    std::vector<std::string> out;
    for (const auto& c : items()) {
      if (c.itemType() != GRIP_ITEM_TEXT || c.itemClass() != cls) continue;
      const int n = c.item[0] >> 8;
      std::string s;
      for (int i = 0; i < n; ++i) {
        const int word = c.item[static_cast<std::size_t>(1 + i / 2)];
        s.push_back(static_cast<char>(i % 2 == 0 ? (word >> 8) & 255 : word & 255));
      }
      out.push_back(s);
    }
    return out;
  }

  // The three reals of a point item.
  static std::array<float, 3> point(const DriverCall& c) {
    return {std::bit_cast<float>(c.item[1]), std::bit_cast<float>(c.item[2]),
            std::bit_cast<float>(c.item[3])};
  }

  std::vector<std::array<float, 3>> points(int cls) {
    std::vector<std::array<float, 3>> out;
    for (const auto& c : items()) {
      if (c.itemType() == GRIP_ITEM_POINT && c.itemClass() == cls) out.push_back(point(c));
    }
    return out;
  }

  std::array<float, 3> position() { return state().line.currentPosition; }
};

TEST_F(GripText, NewLineStartsBelowTheFirstLine) {
  open();
  CHARC("A*NB");
  EXPECT_NEAR(position()[0], kTextW, 1e-7F);
  EXPECT_NEAR(position()[1], -kTextH, 1e-7F);
  // A's strokes stay on the first line, B's lie one character height lower
  // within the first character cell.
  const auto draws = points(3);
  ASSERT_FALSE(draws.empty());
  bool sawSecondLine = false;
  for (const auto& p : draws) {
    EXPECT_LE(p[0], 0.7F * kTextW + 1e-6F);
    if (p[1] < -0.1F * kTextH) {
      sawSecondLine = true;
      EXPECT_GE(p[1], -kTextH - 1e-6F);
      EXPECT_LE(p[1], -0.5F * kTextH + 1e-6F);
    }
  }
  EXPECT_TRUE(sawSecondLine);
}

TEST_F(GripText, EscapeSequencesInHardwareStrings) {
  open();
  SOFCHA(0);
  struct Case {
    const char* text;
    std::vector<std::string> strings;
  };
  const std::vector<Case> cases = {{"A**B", {"A*B"}},
                                   {"AB*.CD", {"AB"}},
                                   {"*LHELLO*U", {"hello"}},
                                   {"*S!", {"\xA1"}},
                                   {"AB*CXY", {"AB", "XY"}}};
  for (const auto& c : cases) {
    driver().calls.clear();
    CHARC(c.text);
    EXPECT_EQ(strings(1), c.strings) << c.text;
  }
}

TEST_F(GripText, LongTextsGoInTwoSegmentsOnOneLine) {
  open();
  SOFCHA(0);
  CHARC(std::string(100, 'x') + "*Ny");
  const auto s = strings(1);
  ASSERT_EQ(s.size(), 3U);
  EXPECT_EQ(s[0].size(), 80U);
  EXPECT_EQ(s[1].size(), 20U);
  // Each base line ends where its characters end; the second segment starts
  // where the first ended, and the line offset spans both.
  const auto bases = points(5);
  ASSERT_EQ(bases.size(), 3U);
  EXPECT_NEAR(bases[0][0], 80 * kTextW, 1e-5F);
  EXPECT_NEAR(bases[1][0], 100 * kTextW, 1e-5F);
  EXPECT_NEAR(bases[2][0], kTextW, 1e-6F);
  EXPECT_NEAR(bases[2][1], -kTextH, 1e-6F);
  // The up vectors: from each segment's start.
  const auto ups = points(9);
  ASSERT_EQ(ups.size(), 3U);
  EXPECT_NEAR(ups[1][0], 80 * kTextW, 1e-5F);
  EXPECT_NEAR(ups[1][1], kTextH, 1e-6F);
}

TEST_F(GripText, JustifiedTextIsCentredAndLeavesThePositionAlone) {
  open();
  LINE(0.5F, 0.5F, 0);
  CJUST(0.5F, 0.5F);
  CHARC("AB");
  // Font 0 draws A from its origin: the move before the first draw goes to
  // the origin of the justified box, half its width (2 w - 0.3 w) back and
  // half a character height down.
  const auto moves = points(1);
  ASSERT_FALSE(moves.empty());
  EXPECT_NEAR(moves[0][0], 0.5F - 0.5F * 1.7F * kTextW, 1e-6F);
  EXPECT_NEAR(moves[0][1], 0.5F - 0.5F * kTextH, 1e-6F);
  EXPECT_FLOAT_EQ(position()[0], 0.5F);
  EXPECT_FLOAT_EQ(position()[1], 0.5F);
  EXPECT_TRUE(state().line.pendingMove);
  // The next draw starts from the point given.
  driver().calls.clear();
  LINE(0.6F, 0.5F, 1);
  ASSERT_FALSE(points(1).empty());
  EXPECT_FLOAT_EQ(points(1)[0][0], 0.5F);
}

TEST_F(GripText, MeasuredTextsAgreeWithTheirClosedForms) {
  struct Case {
    const char* text;
    float width;
    int lines;
  };
  const Case cases[] = {{"AB", 2 * kTextW - 0.3F * kTextW, 1},
                        {"ABC*NA*NABCDE", 5 * kTextW - 0.3F * kTextW, 3},
                        {"", -0.3F * kTextW < 0 ? 0.0F : 0.0F, 1}};
  for (const auto& c : cases) {
    float width = -1;
    int lines = -1;
    DATCXC(c.text, width, lines);
    EXPECT_NEAR(width, c.width, 1e-7F) << c.text;
    EXPECT_EQ(lines, c.lines) << c.text;
  }
  EXPECT_FLOAT_EQ(0.02125F, 2 * kTextW - 0.3F * kTextW);
}

TEST_F(GripText, Font1MeasuresItsAdvances) {
  CFONT(1);
  float width = 0;
  int lines = 0;
  DATCXC("KESTRA", width, lines);
  EXPECT_NEAR(width, 115.0F * kTextW / 21.0F, 1e-6F);  // the Hershey widths of K E S T R A
  open();
  CHARC("KESTRA");
  EXPECT_NEAR(position()[0], width, 1e-6F);
  EXPECT_NEAR(position()[1], 0.0F, 1e-7F);
}

TEST_F(GripText, TurnedTextRunsUpwards) {
  open();
  CROTAD(90);
  CHARC("AB*NC");
  // The lines of a text turned upwards follow each other to the right.
  EXPECT_NEAR(position()[0], kTextH, 1e-6F);
  EXPECT_NEAR(position()[1], kTextW, 1e-6F);
}

TEST_F(GripText, DeviceStringCarriesTheTextMatrix) {
  open(2);
  CHARC("ABC");
  const auto it = items();
  ASSERT_EQ(it.size(), 5U);
  EXPECT_EQ(it[0].item[0], 4 + 7 * 16 + 2 * 256);
  EXPECT_FLOAT_EQ(std::bit_cast<float>(it[0].item[1]), 0.7F);
  EXPECT_FLOAT_EQ(std::bit_cast<float>(it[0].item[2]), 0.5F);
  EXPECT_EQ(it[1].itemType(), GRIP_ITEM_POINT);
  EXPECT_EQ(it[1].itemClass(), 1);
  EXPECT_EQ(it[2].item[0], 4 + 12 * 16 + 16 * 256);
  const std::array<float, 16> matrix{kTextW, 0, 0, 0, 0, kTextH, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(std::bit_cast<float>(it[2].item[1 + i]), matrix[i]) << i;
  EXPECT_EQ(strings(2), std::vector<std::string>{"ABC"});
  EXPECT_EQ(it[4].item, std::vector<std::int32_t>{4 + 14 * 16});
  EXPECT_NEAR(position()[0], 3 * kTextW, 1e-7F);
  // The proportions go only once (a move to the next string's start, then
  // its matrix); two characters are drawn as strokes.
  driver().calls.clear();
  CHARC("ABCD");
  EXPECT_EQ(items()[0].item[0], 5 + 1 * 16);
  EXPECT_EQ(items()[1].item[0], 4 + 12 * 16 + 16 * 256);
  driver().calls.clear();
  CHARC("AB");
  EXPECT_TRUE(strings(2).empty());
}

TEST_F(GripText, HardwareTextSendsFontAndAttributesOnce) {
  CFONT(9);
  CJUST(0.0F, 1.0F);
  EXPECT_EQ(state().text.softwareFont, 0);
  open();
  SOFCHA(0);
  CHARC("Hi");
  const auto it = items();
  std::vector<int> words;
  for (const auto& c : it) words.push_back(c.item[0] & 0xFFF);
  // Font items, the justification move (pen up, deferred), up vector, base
  // line, proportions, justification, string.
  ASSERT_GE(it.size(), 7U);
  EXPECT_EQ(it[0].item[0], 8 + 12 * 16 + 2 * 256);
  EXPECT_EQ(it[1].item[0], 8 + 13 * 16 + 9 * 256);
  EXPECT_EQ(it[2].itemType(), GRIP_ITEM_POINT);
  EXPECT_EQ(it[2].itemClass(), 1);
  EXPECT_EQ(it[3].itemClass(), 9);
  EXPECT_EQ(it[4].itemClass(), 5);
  EXPECT_EQ(it[5].item[0], 4 + 7 * 16 + 2 * 256);
  EXPECT_EQ(it[6].item[0], 4 + 4 * 16 + 2 * 256);
  EXPECT_EQ(strings(1), std::vector<std::string>{"Hi"});
  driver().calls.clear();
  CHARC("Ho");
  for (const auto& c : items()) EXPECT_NE(c.itemType(), GRIP_ITEM_SETTING);
}

TEST_F(GripText, HardwareTextPartlyOutsideSendsTheVisibleRun) {
  const std::array<float, 4> window{0, 1, 0, 1};
  WINDW(window);
  open();
  SOFCHA(0);
  CLICTL(1);
  struct Case {
    float x;
    const char* run;
    float runStart;
  };
  // Cells 0.7 w wide, w apart: from x = 1 - 3.5 w the first three lie
  // inside; from x = -1.5 w the first lies outside, the second across the
  // edge, the rest inside.
  const Case cases[] = {{1 - 3.5F * kTextW, "ABC", 1 - 3.5F * kTextW},
                        {-1.5F * kTextW, "CDEF", 0.5F * kTextW}};
  for (const auto& c : cases) {
    LINE(c.x, 0.5F, 0);
    driver().calls.clear();
    CHARC("ABCDEF");
    EXPECT_EQ(strings(1), std::vector<std::string>{c.run}) << c.x;
    const auto ups = points(9);
    ASSERT_EQ(ups.size(), 1U);
    EXPECT_NEAR(ups[0][0], c.runStart, 1e-6F);
    EXPECT_NEAR(position()[0], c.x + 6 * kTextW, 1e-6F);
  }
  // Entirely outside: nothing is sent, the position still advances.
  LINE(2.0F, 0.5F, 0);
  driver().calls.clear();
  CHARC("ABC");
  EXPECT_TRUE(items().empty());
  EXPECT_NEAR(position()[0], 2.0F + 3 * kTextW, 1e-6F);
}

TEST_F(GripText, SoftwareTextIsClippedAtTheWindow) {
  const std::array<float, 4> window{0, 1, 0, 1};
  WINDW(window);
  open();
  CLICTL(1);
  for (const int font : {0, 1}) {
    CFONT(font);
    LINE(1 - 1.5F * kTextW, 0.5F, 0);
    driver().calls.clear();
    CHARC("WWWW");
    for (const auto& p : points(3)) EXPECT_LE(p[0], 1.0F + 1e-6F) << font;
    for (const auto& p : points(1)) EXPECT_LE(p[0], 1.0F + 1e-6F) << font;
    EXPECT_FALSE(points(3).empty()) << font;
  }
}

TEST_F(GripText, AttributesAndTheirRanges) {
  CESCAP(" ");
  EXPECT_EQ(state().text.escape, 32);
  CESCAP("#abc");
  EXPECT_EQ(state().text.escape, '#');
  CSIZES(0.5F, 1.5F);
  EXPECT_TRUE(state().text.sizeSet);
  EXPECT_FLOAT_EQ(state().text.width, 0.5F);
  CROTA(0.5F);
  EXPECT_FLOAT_EQ(state().text.angleSin, std::sin(0.5F));
  EXPECT_FLOAT_EQ(state().text.angleCos, std::cos(0.5F));
  CROTAD(180.0F);
  EXPECT_NEAR(state().text.angleCos, -1.0F, 1e-6F);
  SOFCHA(0);
  EXPECT_EQ(state().text.softwareCharacters, 0);
}

TEST_F(GripText, UnknownCommandDropsTheRest) {
  open();
  SOFCHA(0);
  CHARC("A*XB");
  EXPECT_EQ(strings(1), std::vector<std::string>{"A"});
  EXPECT_EQ(state().errorBlock[GRIP_ERR_NUMBER], 17);
  EXPECT_EQ(state().errorBlock[GRIP_ERR_SEVERITY], 2);
  EXPECT_EQ(state().errorBlock[GRIP_ERR_ROUTINE], 145);
}

TEST_F(GripText, CharcWithoutPictureIsRefused) {
  NITDEV(kScreenCode);
  driver().calls.clear();
  CHARC("A");
  EXPECT_TRUE(items().empty());
  EXPECT_EQ(state().errorBlock[GRIP_ERR_NUMBER], 8);
}

using GripTextDeathTest = GripText;

TEST_F(GripTextDeathTest, ArgumentsOutOfRangeAreFatal) {
  EXPECT_EXIT(
      {
        reportsToStandardError();
        CFONT(128);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +11\n");
  EXPECT_EXIT(
      {
        reportsToStandardError();
        SOFCHA(2);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +11\n");
  EXPECT_EXIT(
      {
        reportsToStandardError();
        CESCAP("\x1F");
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +11\n");
}

// A device that measures character advances: it answers twice the nominal
// base vector.
void measuringDriver(int operation) {
  RecordingDriver::drive(operation);
  GRIPSTATE& s = gripState();
  if (operation == GRIP_CONTROL && (s.control.controlWord & 127) == GRIP_CTL_ADVANCE) {
    s.control.setRealDatum(2, 2.0F * s.control.realDatum(2));
    s.control.setRealDatum(3, 2.0F * s.control.realDatum(3));
  }
}

TEST_F(GripText, DeviceMeasuresHardwareTexts) {
  gripSetDriver(gripDeviceNumber(kScreenCode), &measuringDriver);
  open(256);
  SOFCHA(0);
  CFONT(3);
  float width = 0;
  int lines = 0;
  const int calls = state().errorBlock[GRIP_ERR_CALL];
  DATCXC("AB*NABCD", width, lines);
  EXPECT_NEAR(width, 8 * kTextW, 1e-6F);  // no gap taken off
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(state().errorBlock[GRIP_ERR_CALL], calls + 1);  // DATCXC's own call only
  // The font items went first, then one request per segment with minus the
  // count and the codes one to a word.
  const auto all = driver().calls;
  ASSERT_GE(all.size(), 3U);
  EXPECT_EQ(all[0].item[0], 8 + 12 * 16 + 2 * 256);
  std::vector<int> counts;
  for (const auto& c : all) {
    if (c.operation == GRIP_CONTROL && c.code() == GRIP_CTL_ADVANCE) counts.push_back(c.data[0]);
  }
  EXPECT_EQ(counts, (std::vector<int>{-2, -4}));
  // Software characters are measured by the package.
  SOFCHA(1);
  CFONT(0);
  DATCXC("AB", width, lines);
  EXPECT_NEAR(width, 1.7F * kTextW, 1e-7F);
}

}  // namespace
}  // namespace kestra::griptest
