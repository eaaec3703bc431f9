// Tests of the option store of an analysis run: the names table, name matching, the integer and
// double stores, unknown names and the run and process words.
#include "work_areas/analysis_options.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

class AnalysisOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 0, mstaru = 0;
    ALERTS(0, nstars, mstaru);
  }
};

TEST_F(AnalysisOptionsTest, NamesTableHasEveryOptionOnceAtSixCharacters) {
  const auto names = AnoptsNames();
  // A fatal check, because a shorter table would make the reads at fixed places up to 203 run past
  // its end.
  ASSERT_EQ(names.size(), 204u);
  std::set<std::string_view> unique(names.begin(), names.end());
  // The set drops duplicates, so equal sizes mean that no name occurs twice.
  EXPECT_EQ(unique.size(), names.size());
  for (std::string_view n : names) EXPECT_EQ(n.size(), 6u) << n;
  EXPECT_EQ(names[0], "CALMTD");
  EXPECT_EQ(names[110], "DSPSEA");
  // Integer options fill places 0 to 110 and double options start here; a five-character name is
  // stored with a blank to reach six.
  EXPECT_EQ(names[111], "UINC1 ");
  EXPECT_EQ(names[203], "AMCTIM");
}

TEST_F(AnalysisOptionsTest, TrailingBlanksDoNotCountAndCaseDoes) {
  STIOPT("SEED1", 12345);
  EXPECT_EQ(GTIOPT("SEED1 "), 12345);
  EXPECT_EQ(GTIOPT("SEED1"), 12345);
  EXPECT_EQ(AnoptsIntegers()[21], 12345);
  EXPECT_EQ(integerOptionIndex("SEED1 "), 21);
  EXPECT_EQ(integerOptionIndex("UINC1"), -1);  // a double option
  STDOPT("UINC1 ", 0.25);
  EXPECT_EQ(GTDOPT("UINC1"), 0.25);
  testsupport::MessageCapture capture;
  EXPECT_EQ(GTIOPT("seed1"), 0);
  // The 0 returned for an unknown name could also be a stored value, so the message is what tells
  // them apart.
  EXPECT_EQ(capture.lines().size(), 1u);
}

TEST_F(AnalysisOptionsTest, IntegerAndDoubleOptionsAreSeparateStores) {
  // CALMTD is integer option 1 and UINC1 double option 1: setting one leaves
  // the other alone.
  STDOPT("UINC1", 7.5);
  STIOPT("CALMTD", 4);
  EXPECT_EQ(GTIOPT("CALMTD"), 4);
  EXPECT_EQ(GTDOPT("UINC1"), 7.5);
  EXPECT_EQ(AnoptsDoubles()[0], 7.5);
  STDOPT("AMCTIM", 3.0);
  // Each store counts from its own start: AMCTIM is name 203, and 203 - 111 = 92.
  EXPECT_EQ(AnoptsDoubles()[92], 3.0);
  STIOPT("DSPSEA", -2);
  EXPECT_EQ(AnoptsIntegers()[110], -2);
}

TEST_F(AnalysisOptionsTest, UnknownNamesAreReportedAndChangeNothing) {
  struct Case {
    const char* expected;
    void (*call)();
  };
  // Set before the failing calls so that the last check can show they left a valid option alone.
  STIOPT("STORES", 1);
  const Case cases[] = {
      {"GTIOPT Called with illegal option: NOSUCH", [] { EXPECT_EQ(GTIOPT("NOSUCH"), 0); }},
      {"STIOPT Called with illegal option: NOSUCH", [] { STIOPT("NOSUCH", 9); }},
      {"GTDOPT Called with illegal option: UINC1X", [] { EXPECT_EQ(GTDOPT("UINC1X"), 0.0); }},
      {"STDOPT Called with illegal option: CALMTD", [] { STDOPT("CALMTD", 1.0); }},
      {"Error from GTDPIF: Option XYZ is not recognized.", [] { EXPECT_EQ(GTDPIF("XYZ"), 0); }},
      {"Error from STDPIF: Option XYZ is not recognized.", [] { STDPIF("XYZ", 3); }},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so the count of one line covers that call alone.
    testsupport::MessageCapture capture;
    c.call();
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u) << c.expected;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and lets further text follow.
    EXPECT_EQ(lines[0].rfind(std::string(" ") + c.expected, 0), 0u) << lines[0];
  }
  EXPECT_EQ(GTIOPT("STORES"), 1);
}

TEST_F(AnalysisOptionsTest, RunAndProcessWords) {
  testsupport::MessageCapture capture;
  STKNDN("VA", 7);
  STKNDN("DS", 12);
  // An unknown process word is dropped without a message and reads back as -1, unlike an unknown
  // option name.
  STKNDN("XX", 99);
  EXPECT_EQ(GTKNDN("VA"), 7);
  EXPECT_EQ(GTKNDN("DS"), 12);
  EXPECT_EQ(GTKNDN("XX"), -1);
  const char* words[] = {"NRSAMU", "PRSAMU", "NRRUTO", "PRRUTO", "PRECUR", "NZTORR", "PZTORR", "NTIME"};
  int value = 100;
  // All eight words get different values, 100 to 107, before any is read, so two words sharing one
  // place would show up.
  for (const char* w : words) STDPIF(w, value++);
  value = 100;
  for (const char* w : words) EXPECT_EQ(GTDPIF(w), value++) << w;
  EXPECT_EQ(GTDPIF("NTIME "), 107);
  EXPECT_TRUE(capture.lines().empty());
}

}  // namespace
}  // namespace kestra
