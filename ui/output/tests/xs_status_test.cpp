// Tests of the XS status mapping, the emission of the buffer's messages by
// the print switch, and the digit probe's measurement.
#include "ui/output/xs_status.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/messages/status_word.hpp"
#include "testsupport/message_capture.hpp"
#include "ui/output/digit_probe.hpp"
#include "ui/output/tests/output_test_support.hpp"

namespace kestra {
namespace {

class XsStatusTest : public ::testing::Test {
 protected:
  void SetUp() override { outtest::startModules(); }
  void TearDown() override { outtest::endModules(); }
};

bool mentions(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST_F(XsStatusTest, BufferCodesMapToXsStatuses) {
  const int table[][2] = {{0, 0},     {-1, 1},    {-2, -2},   {-3, -3},   {-4, -4},   {-5, -5},
                          {-99, -99}, {-11, -90}, {-12, -90}, {-13, -90}, {-6, -90},  {1, -90},
                          {-7, -90},  {-10, -90}, {-90, -90}, {-98, -90}, {-100, -90}};
  for (const auto& row : table) EXPECT_EQ(TsXsMapCode(row[0]), row[1]) << row[0];
}

// Status word (code, level) left by a buffer operation, and for each print
// switch 0, 1, 2 whether its message reaches the user.
TEST_F(XsStatusTest, PrintSwitchDecidesWhichBufferMessagesAreEmitted) {
  struct Case {
    int code, level;
    bool emitted[3];
    int status;
  };
  const Case cases[] = {
      {0, 1, {false, true, true}, 0},      {0, 2, {true, true, true}, 0},
      {-1, 2, {false, false, true}, 1},    {-1, 0, {false, false, true}, 1},
      {-1, 1, {false, false, true}, 1},    {-2, 2, {true, true, true}, -2},
      {-3, 2, {true, true, true}, -3},     {-4, 1, {false, true, true}, -4},
      {-5, 0, {false, false, true}, -5},   {-13, 2, {true, true, true}, -90},
      {-12, 1, {false, true, true}, -90},  {-99, 2, {true, true, true}, -99},
      {-99, 0, {false, false, true}, -99},
  };
  for (const Case& c : cases) {
    for (int printSwitch = 0; printSwitch <= 2; ++printSwitch) {
      XSSETPRT(printSwitch);
      testsupport::MessageCapture capture;
      MSGPUT("Cannot find any data with key: K");
      MSGSTSSET("STAGEIO", "BfGetInt", c.code, c.level);
      const std::string where =
          std::to_string(c.code) + "/" + std::to_string(c.level) + " switch " + std::to_string(printSwitch);
      EXPECT_EQ(TsXsStatus(), c.status) << where;
      EXPECT_EQ(mentions(capture.lines(), "Cannot find any data with key: K"), c.emitted[printSwitch])
          << where;
      EXPECT_EQ(MsgStatusCode(), 0) << where;  // emitted or discarded, the word is reset
      EXPECT_EQ(MsgStatusLevel(), 0) << where;
      capture.clear();
      MSGUSE(0);  // a discarded message is gone with the emitted one
      EXPECT_TRUE(capture.lines().empty()) << where;
    }
  }
}

TEST_F(XsStatusTest, ASuccessKeepsTheMessageTheCallerIsBuilding) {
  for (int printSwitch = 0; printSwitch <= 2; ++printSwitch) {
    XSSETPRT(printSwitch);
    testsupport::MessageCapture capture;
    MSGPUT("Created variable");
    EXPECT_EQ(TsXsStatus(), XS_OK);
    EXPECT_TRUE(capture.lines().empty());
    MSGADDTXT(1, "X1");
    MSGUSE(0);
    EXPECT_TRUE(mentions(capture.lines(), "Created variable X1")) << printSwitch;
  }
  EXPECT_EQ(TsXsPrintSwitch(), 2);
}

// The number of steps x = x / 10 before 1 + x rounds to 1 in a binary format
// of p significant bits (round to nearest): the largest k with 10^-k > 2^-p,
// i.e. ceil(p log10 2) - 1.
int closedFormSteps(int p) { return static_cast<int>(std::ceil(p * std::log10(2.0))) - 1; }

TEST(XsDigitProbeTest, ExactRoundTripsGiveTheClosedFormsOfIeeeArithmetic) {
  const int single = closedFormSteps(std::numeric_limits<float>::digits);
  const int dbl = closedFormSteps(std::numeric_limits<double>::digits);
  const int widest = closedFormSteps(std::numeric_limits<long double>::digits);
  ASSERT_EQ(single, 7);
  ASSERT_EQ(dbl, 15);
  ASSERT_GE(widest, dbl);
  int e = std::min(dbl, widest);
  if (e > 1) --e;
  const int c = std::min(single, e) - 1;

  const DigitProbeResult r = TsMeasureDigits([](float v) { return v; }, [](double v) { return v; });
  EXPECT_EQ(r.singleDigits, c);
  EXPECT_EQ(r.doubleDigits, e);
  EXPECT_EQ(r.singleFormat, "%.6g");
  EXPECT_EQ(r.doubleFormat, "%.14g");
}

// A round trip that keeps fewer digits (a value passed on as a text of n
// significant digits) gives fewer steps: n - 1 before 1 + x reads back as 1.
TEST(XsDigitProbeTest, ALossyRoundTripGivesFewerDigits) {
  struct Case {
    int realDigits, doubleDigits;
    std::string single, dbl;
  };
  const Case cases[] = {
      {4, 10, "%.2g", "%.8g"},   // c = 3, e = 9 - 1 = 8, c = min(3, 8) - 1 = 2
      {7, 4, "%.1g", "%.2g"},    // e = 3 - 1 = 2, c = min(6, 2) - 1 = 1
      {9, 17, "%.6g", "%.14g"},  // more digits than the formats hold: IEEE again
  };
  for (const Case& c : cases) {
    const auto viaText = [](double v, int digits) {
      char text[64];
      std::snprintf(text, sizeof text, "%.*g", digits, v);
      return std::strtod(text, nullptr);
    };
    const DigitProbeResult r =
        TsMeasureDigits([&](float v) { return static_cast<float>(viaText(v, c.realDigits)); },
                        [&](double v) { return viaText(v, c.doubleDigits); });
    EXPECT_EQ(r.singleFormat, c.single) << c.realDigits << " " << c.doubleDigits;
    EXPECT_EQ(r.doubleFormat, c.dbl) << c.realDigits << " " << c.doubleDigits;
  }
}

}  // namespace
}  // namespace kestra
