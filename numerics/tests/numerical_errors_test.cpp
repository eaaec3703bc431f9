// Tests of the numerical library's error handling: the records written, what
// is recorded, when the program stops (exit code 1 after the wind-up), and that
// recovery mode 1 never stops the program for an earlier recoverable error.
#include "numerics/numerical_errors.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages/abort.hpp"
#include "base/messages/app_hooks.hpp"
#include "numerics/numerical_stop.hpp"
#include "platform/units.hpp"
#include "numerics/tests/special_test_support.hpp"

namespace kestra {
namespace {

std::string padded72(const std::string& text) {
  std::string s = text.substr(0, 72);
  s.resize(72, ' ');
  return s;
}

// The two records of one printed error.
std::vector<std::string> errorRecords(const std::string& number4, const std::string& message) {
  return {" ERROR " + number4 + " IN ", "+" + std::string(14, ' ') + padded72(message)};
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Unit 6 (the output unit of the unit pair) is connected to a file in a fresh
// folder, so that the reports of a test, also of a child that stops, can be read
// back (as for the special functions). The wind-up hook leaves a mark so that
// the orderly shut-down is seen.
class NumericalErrorsTest : public testing_support::SpecialFunctionTest {
 protected:
  void SetUp() override {
    SpecialFunctionTest::SetUp();
    AppHooks hooks;
    hooks.windup = [] { platform::unitWriteLine(6, "<windup>"); };
    setAppHooks(hooks);
  }

  void TearDown() override {
    AppHooksReset();
    SpecialFunctionTest::TearDown();
  }
};

const std::string kText = "DGAMMA  X SO SMALL GAMMA UNDERFLOWS";

// ---------------------------------------------------------------- stops

struct StopCase {
  const char* name;
  void (*action)();
  std::vector<std::string> records;  // before the wind-up mark
};

void recoverableThenSecond() {
  SVERRSAV(2, 1, true);
  SETERR("FIRST ERROR", 11, 5, 1);
  SETERR("SECOND ERROR", 12, 6, 2);
}

const std::string kHeader3 = "ERROR    3 IN SETERR - AN UNRECOVERED ERROR FOLLOWED BY ANOTHER ERROR.";

std::vector<StopCase> stopCases() {
  return {
      {"LengthNotPositive",
       [] { SETERR(kText, 0, 5, 1); },
       {"ERROR    1 IN SETERR - MESSAGE LENGTH NOT POSITIVE."}},
      {"NerrZero", [] { SETERR(kText, 35, 0, 1); },
       concat({"ERROR    2 IN SETERR - CANNOT HAVE NERR=0", "", " THE CURRENT ERROR MESSAGE FOLLOWS", "", "",
               ""},
              errorRecords("   0", kText))},
      {"RecoverableInModeTwo", [] { SETERR(kText, 35, 5, 1); }, errorRecords("   5", kText)},
      {"FatalInModeOne",
       [] {
         SVERRSAV(2, 1, true);
         SETERR(kText, 35, 4, 2);
       },
       errorRecords("   4", kText)},
      {"BadOption", [] { SETERR(kText, 35, 7, 3); },
       concat({"ERROR    4 IN SETERR - BAD VALUE FOR IOPT", "", " THE CURRENT ERROR MESSAGE FOLLOWS", "", "",
               ""},
              errorRecords("   7", kText))},
      {"FatalAfterPendingRecoverable", recoverableThenSecond,
       concat(concat({kHeader3, "", " THE PREVIOUS AND CURRENT ERROR MESSAGES FOLLOW.", "", "", ""},
                     errorRecords("   5", "FIRST ERROR")),
              errorRecords("   6", "SECOND ERROR"))},
      {"PendingErrorSetInModeTwo",
       [] {
         // A pending error that recovery mode 2 finds is still fatal for the
         // next error of any kind.
         SVERRSAV(2, 1, true);
         SETERR("FIRST ERROR", 11, 5, 1);
         SVERRSAV(2, 2, true);
         SETERR("SECOND ERROR", 12, 6, 1);
       },
       concat(concat({kHeader3, "", " THE PREVIOUS AND CURRENT ERROR MESSAGES FOLLOW.", "", "", ""},
                     errorRecords("   5", "FIRST ERROR")),
              errorRecords("   6", "SECOND ERROR"))},
      {"EntsrcIllegalMode",
       [] {
         int old = 0;
         ENTSRC(old, 3);
       },
       errorRecords("   1", "ENTSRC - ILLEGAL VALUE OF IRNEW")},
      {"EntsrcRecoveryOffWhilePending",
       [] {
         SVERRSAV(2, 1, true);
         SETERR("FIRST ERROR", 11, 5, 1);
         int old = 0;
         ENTSRC(old, 2);
       },
       concat(concat({kHeader3, "", " THE PREVIOUS AND CURRENT ERROR MESSAGES FOLLOW.", "", "", ""},
                     errorRecords("   5", "FIRST ERROR")),
              errorRecords("   2", "ENTSRC - CALLED WHILE IN AN ERROR STATE"))},
      {"LongMessageCut", [] { SETERR(std::string(80, 'M'), 80, 12, 2); },
       errorRecords("  12", std::string(72, 'M'))},
      {"ShortMessagePadded", [] { SETERR("0123456789", 10, 9999, 2); }, errorRecords("9999", "0123456789")},
      {"NumberTooWideForField", [] { SETERR("WIDE", 4, 12345, 2); }, errorRecords("****", "WIDE")},
      {"ReportOnUnit6WhateverTheUnitPair",
       [] {
         // The report belongs on the error-message unit of the machine
         // constants, not on the output unit of the unit pair.
         int input = 5;
         int output = 0;
         UTIOUNITS(1, input, output);
         SETERR(kText, 35, 5, 1);
       },
       errorRecords("   5", kText)},
      {"SvstopItself", [] { SVSTOP(); }, {}},
  };
}

class NumericalErrorsStop : public NumericalErrorsTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(NumericalErrorsStop, PrintsRecordsWindsUpAndExitsWithCodeOne) {
  const StopCase& c = GetParam();
  EXPECT_EXIT(c.action(), ::testing::ExitedWithCode(1), "");
  std::vector<std::string> expected = c.records;
  expected.push_back("<windup>");
  EXPECT_EQ(written(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumericalErrorsStop, ::testing::ValuesIn(stopCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- recovery

TEST_F(NumericalErrorsTest, RecoverableErrorInModeOneIsOnlyRecorded) {
  SVERRSAV(2, 1, true);
  SETERR(kText, 35, 5, 1);
  EXPECT_EQ(SVERRSAV(1, 99, false), 5);
  EXPECT_EQ(SVERRSAV(1, 0, false), 5);  // replace false leaves the word alone
  EXPECT_TRUE(written().empty());
  SVERRPRT();
  EXPECT_EQ(written(), errorRecords("   5", kText));
}

TEST_F(NumericalErrorsTest, ModeOneRecordsANewRecoverableErrorInPlaceOfAPendingOne) {
  SVERRSAV(2, 1, true);
  SETERR("FIRST ERROR", 11, 5, 1);
  SETERR("SECOND ERROR", 12, 6, 1);
  EXPECT_EQ(SVERRSAV(1, 0, false), 6);
  EXPECT_TRUE(written().empty());
  SVERRPRT();
  EXPECT_EQ(written(), errorRecords("   6", "SECOND ERROR"));
}

TEST_F(NumericalErrorsTest, ModeOneEntsrcKeepsAPendingErrorAndGoesOn) {
  SVERRSAV(2, 1, true);
  SETERR("FIRST ERROR", 11, 5, 1);
  int old = 0;
  ENTSRC(old, 1);
  EXPECT_EQ(old, 1);
  ENTSRC(old, 0);
  EXPECT_EQ(old, 1);
  EXPECT_EQ(SVERRSAV(1, 0, false), 5);
  EXPECT_EQ(SVERRSAV(2, 0, false), 1);
  EXPECT_TRUE(written().empty());
}

TEST_F(NumericalErrorsTest, EntsrcSwitchingRecoveryOnLetsAPendingErrorStand) {
  // Recovery switched on around a computation with an error already pending
  // (set directly, as mode 2 itself never leaves one pending) goes on; the
  // restore to mode 2 with the error still pending stops.
  SVERRSAV(1, 5, true);
  int old = 0;
  ENTSRC(old, 1);
  EXPECT_EQ(old, 2);
  EXPECT_EXIT(
      {
        int unused = 0;
        ENTSRC(unused, old);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(NumericalErrorsTest, ClearedErrorAllowsANewRecoverableErrorSilently) {
  SVERRSAV(2, 1, true);
  SETERR("FIRST ERROR", 11, 5, 1);
  SVERROFF();
  EXPECT_EQ(SVERRSAV(1, 0, false), 0);
  SETERR("SECOND ERROR", 12, 3, 1);
  EXPECT_EQ(SVERRSAV(1, 0, false), 3);
  EXPECT_TRUE(written().empty());
}

TEST_F(NumericalErrorsTest, SverroffKeepsTheSavedMessage) {
  SVERRSAV(2, 1, true);
  SETERR("FIRST ERROR", 11, 5, 1);
  SVERROFF();
  SVERRPRT();  // nothing pending: nothing printed
  EXPECT_TRUE(written().empty());
  SVERRSAV(1, 1, true);  // pending again: the saved error is printed as it was
  SVERRPRT();
  EXPECT_EQ(written(), errorRecords("   5", "FIRST ERROR"));
}

TEST_F(NumericalErrorsTest, EntsrcReturnsAndSetsTheMode) {
  struct Case {
    int irnew;
    int oldExpected;
    int modeAfter;
  };
  const Case cases[] = {{0, 2, 2}, {1, 2, 1}, {0, 1, 1}, {2, 1, 2}};
  for (const Case& c : cases) {
    int old = -7;
    ENTSRC(old, c.irnew);
    EXPECT_EQ(old, c.oldExpected) << "IRNEW " << c.irnew;
    EXPECT_EQ(SVERRSAV(2, 0, false), c.modeAfter) << "IRNEW " << c.irnew;
  }
  EXPECT_TRUE(written().empty());
}

TEST_F(NumericalErrorsTest, SverrsavStoresWhenAskedAndReturnsTheOldValue) {
  EXPECT_EQ(SVERRSAV(2, 1, true), 2);
  EXPECT_EQ(SVERRSAV(2, 2, false), 1);
  EXPECT_EQ(SVERRSAV(1, 4, true), 0);
  EXPECT_EQ(SVERRSAV(1, 0, true), 4);
  EXPECT_EQ(SVERRSAV(3, 9, true), 0);  // not a word of the state
  EXPECT_EQ(SVERRSAV(1, 0, false), 0);
  EXPECT_EQ(SVERRSAV(2, 0, false), 1);
}

TEST_F(NumericalErrorsTest, SverrmsgStoreSavesWithoutPrinting) {
  SVERRMSG("STORED", 2, 17, true);
  EXPECT_TRUE(written().empty());
  SVERRMSG("", 0, 0, false);  // nothing pending
  EXPECT_TRUE(written().empty());
  SVERRSAV(1, 1, true);
  SVERRMSG("IGNORED", 0, 0, false);
  EXPECT_EQ(written(), errorRecords("  17", "STORED"));
}

}  // namespace
}  // namespace kestra
