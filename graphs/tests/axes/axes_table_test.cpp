// Scales, ticks, whole-number and nice limits, label formats and number texts
// against the table that axes_references.py works out in exact decimal
// arithmetic from their closed forms (axes_cases.inc): linear and decade
// axes, ascending and descending, limits from 1e-30 to 3e37 and decade
// exponents from -300 to 300.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "graphs/axes/axes.hpp"
#include "graphs/axes/labels.hpp"
#include "graphs/tests/graph_test_fixture.hpp"

namespace kestra::graphtest {
namespace {

struct ScaleCase {
  float lower, upper, step, pageLower, pageUpper;
  double firstTick;
  int ticks;
  double scale, pageStep, firstOffset;
};
struct WholeCase {
  float lo, hi;
  int wholeLo, wholeHi;
};
struct NiceCase {
  float lo, hi;
  int m;
  double niceLo, niceHi, step;
};
struct FormatCase {
  const char *a, *b, *step;
  int mode, width, decimals;
};
struct DecadeFormatCase {
  float a, b;
  int mode, width, decimals;
};
struct TextCase {
  float value;
  int mode, width, decimals;
  const char* text;
};

#include "graphs/tests/axes/axes_cases.inc"

using AxesTable = GraphTest;

// Relative agreement of a single-precision result with an exact reference.
void expectClose(double actual, double expected, double relative, double scale, const std::string& what) {
  EXPECT_LE(std::fabs(actual - expected), relative * std::max(std::fabs(expected), scale)) << what;
}

TEST_F(AxesTable, ScalesFirstTicksAndTickCounts) {
  openPicture();
  for (const ScaleCase& c : kScaleCases) {
    const std::string what =
        std::to_string(c.lower) + " .. " + std::to_string(c.upper) + " step " + std::to_string(c.step);
    DEFPAG(c.pageLower, c.pageUpper, 1);
    DEFAX(c.lower, c.upper, c.step, 1);
    DEFAX(0, 1, 1, 2);
    AXSCAL();
    const GraphScales& s = graph().scales;
    expectClose(s.firstTick[0], c.firstTick, 1e-6, std::fabs(c.step), what + " first tick");
    EXPECT_EQ(s.tickCount[0], c.ticks) << what;
    expectClose(s.T[0], c.scale, 1e-6, 0, what + " scale");
    expectClose(s.pageStep[0], c.pageStep, 1e-6, 0, what + " page step");
    expectClose(s.firstTickOffset[0], c.firstOffset, 1e-6, 1, what + " first tick offset");
    // Every tick lies where the scale puts its value.
    for (int i : {0, c.ticks - 1}) {
      const double value = c.firstTick + i * static_cast<double>(c.step);
      float px = 0;
      float py = 0;
      PLOPAG(static_cast<float>(value), 0, px, py);
      const double page = c.pageLower + (value - c.lower) * c.scale;
      expectClose(px, page, 1e-6, 1, what + " tick " + std::to_string(i));
      expectClose(px, c.pageLower + c.firstOffset + i * c.pageStep, 2e-6, 1, what + " tick page");
    }
  }
}

TEST_F(AxesTable, WholeNumberLimitsAndDecadeAxesFromData) {
  openPicture();
  for (const WholeCase& c : kWholeCases) {
    float lo = 0;
    float hi = 0;
    NIGLAB(c.lo, c.hi, lo, hi);
    EXPECT_EQ(lo, static_cast<float>(c.wholeLo)) << c.lo;
    EXPECT_EQ(hi, static_cast<float>(c.wholeHi)) << c.hi;
    if (c.wholeLo == c.wholeHi) continue;  // no axis to define
    // A decade axis over a table holding the limits among undefined values.
    const std::array<float, 4> table = {c.hi, 1.0e30F, c.lo, 2.0e30F};
    for (int n : {4, -4}) {
      DEFAXX(table, n, 1);
      const GraphAxisDefinition& a = graph().axes;
      EXPECT_EQ(a.lower[0], n > 0 ? lo : hi);
      EXPECT_EQ(a.upper[0], n > 0 ? hi : lo);
      EXPECT_EQ(a.step[0], n > 0 ? 1.0F : -1.0F);
    }
  }
}

TEST_F(AxesTable, NiceLimitsAndLinearAxesFromData) {
  openPicture();
  for (const NiceCase& c : kNiceCases) {
    const std::string what = std::to_string(c.lo) + " .. " + std::to_string(c.hi);
    float lo = 0;
    float hi = 0;
    float step = 0;
    NICLAB(c.lo, c.hi, c.m, lo, hi, step);
    expectClose(lo, c.niceLo, 1e-6, c.step, what + " lower");
    expectClose(hi, c.niceHi, 1e-6, c.step, what + " upper");
    expectClose(step, c.step, 1e-5, 0, what + " step");
    // Values at or above the undefined value are missing data to DEFAXA.
    if (c.m != 5 || std::fabs(c.hi) >= 1.0e30F) continue;
    const std::array<float, 3> table = {c.lo, c.hi, 0.5F * (c.lo + c.hi)};
    DEFAXA(table, -3, 2);
    const GraphAxisDefinition& a = graph().axes;
    EXPECT_EQ(a.lower[1], hi) << what;
    EXPECT_EQ(a.upper[1], lo) << what;
    EXPECT_EQ(a.step[1], -step) << what;
  }
}

// A text as a double when it is a float; otherwise the reference's value
// reaches only the format chooser.
bool labelFloat(const char* text, double& value) {
  value = std::strtod(text, nullptr);
  return value == 0 || (std::fabs(value) >= FLT_MIN && std::fabs(value) <= FLT_MAX);
}

TEST_F(AxesTable, LabelFormats) {
  for (const FormatCase& c : kFormatCases) {
    double a = 0;
    double b = 0;
    double step = 0;
    const bool aFloat = labelFloat(c.a, a);
    const bool bFloat = labelFloat(c.b, b);
    const bool floats = aFloat && bFloat && labelFloat(c.step, step);
    int mode = -1;
    int width = -1;
    int decimals = -1;
    if (floats) {
      NICFMT(static_cast<float>(a), static_cast<float>(b), static_cast<float>(step), mode, width, decimals);
    } else {
      labelsChooseFormat(a, b, step, mode, width, decimals);
    }
    const std::string what = std::string(c.a) + " " + c.b + " " + c.step;
    EXPECT_EQ(mode, c.mode) << what;
    EXPECT_EQ(width, c.width) << what;
    EXPECT_EQ(decimals, c.decimals) << what;
  }
  for (const DecadeFormatCase& c : kDecadeFormatCases) {
    int mode = -1;
    int width = -1;
    int decimals = -1;
    NIGFMT(c.a, c.b, mode, width, decimals);
    EXPECT_EQ(mode, c.mode) << c.a << " " << c.b;
    EXPECT_EQ(width, c.width) << c.a << " " << c.b;
    EXPECT_EQ(decimals, c.decimals) << c.a << " " << c.b;
  }
}

TEST_F(AxesTable, NumberTexts) {
  for (const TextCase& c : kTextCases) {
    GraphLabelBuffer buffer{};
    int first = 0;
    float extent = -1;
    NUMTXT(c.value, c.mode, c.width, c.decimals, first, buffer, extent);
    ASSERT_GE(first, 1);
    ASSERT_LE(first, GRAPH_LABEL_WIDTH);
    EXPECT_EQ(std::string(buffer.data() + first - 1, buffer.end()), c.text) << c.value;
    // The default characters: n characters measure n widths less 0.3 of one;
    // the stars of a value that does not fit are escaped (the escape
    // character is "*"), so two stand for one.
    float n = static_cast<float>(GRAPH_LABEL_WIDTH - first + 1);
    if (c.text[0] == '*') n /= 2;
    EXPECT_NEAR(extent, (n - 0.3F) * 0.0125F, 1e-5F) << c.value;
  }
}

}  // namespace
}  // namespace kestra::graphtest
