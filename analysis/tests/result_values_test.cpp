// The in-memory result values: keyed integers, logical values and doubles,
// their room, the earliest entry of a key, and the messages of a miss.
#include "results/result_values.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

// Exercises the keyed stores behind RSIVAL, RSLVAL and RSDVAL, each called with an option word, a
// key and a variable that a get overwrites. Integers and doubles lie in separate tables, while
// logical values share the integer table. The stores outlive a test, so the fixture empties both
// tables before each one and captures the messages that refused calls leave.
class ResultValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 5;
    int mstaru = 5;
    ALERTS(0, nstars, mstaru);
    int v = 0;
    double d = 0.0;
    RSIVAL("CLEAR", "", v);
    RSDVAL("CLEAR", "", d);
  }
  testsupport::MessageCapture capture_;
};

TEST_F(ResultValuesTest, IntegersAndDoublesByKey) {
  struct Put {
    const char* key;
    int ivalue;
    double dvalue;
  };
  // The second ANATYP comes later and is never found; keys longer than six
  // characters are cut, trailing blanks never count.
  const Put puts[] = {{"ANATYP", 3, 0.25}, {"CALMTD  ", 6, -1.5}, {"ANATYP", 9, 7.0}, {"GLOBEVXX", 1, 2.0}};
  for (const Put& p : puts) {
    // The value goes in by reference, so each put works on a copy of the constant row.
    int i = p.ivalue;
    double d = p.dvalue;
    EXPECT_TRUE(RSIVAL("PUT", p.key, i));
    EXPECT_TRUE(RSDVAL("PUT", p.key, d));
  }
  struct Get {
    const char* key;
    bool found;
    int ivalue;
    double dvalue;
  };
  const Get gets[] = {{"ANATYP", true, 3, 0.25},  {"CALMTD", true, 6, -1.5}, {"GLOBEV", true, 1, 2.0},
                      {"GLOBEVYY", true, 1, 2.0}, {"anatyp", false, 0, 0.0}, {"SORMMT", false, 0, 0.0}};
  for (const Get& g : gets) {
    // Both variables start at -7 so that a miss is seen to set them to 0, not merely to leave them
    // alone.
    int i = -7;
    double d = -7.0;
    EXPECT_EQ(RSIVAL("GET", g.key, i), g.found) << g.key;
    EXPECT_EQ(i, g.ivalue) << g.key;
    EXPECT_EQ(RSDVAL("GET", g.key, d), g.found) << g.key;
    EXPECT_EQ(d, g.dvalue) << g.key;
  }
  const std::string text = capture_.text();
  EXPECT_NE(text.find("RSIVAL: Cannot find integer value: SORMMT"), std::string::npos) << text;
  EXPECT_NE(text.find("RSDVAL: Cannot find value: anatyp"), std::string::npos) << text;
  // Clearing the integers leaves the doubles in place: ANATYP is gone from the one table and still
  // gives 0.25 in the other.
  int i = 0;
  EXPECT_TRUE(RSIVAL("CLEAR", "", i));
  EXPECT_FALSE(RSIVAL("GET", "ANATYP", i));
  double d = 0.0;
  EXPECT_TRUE(RSDVAL("GET", "ANATYP", d));
  EXPECT_EQ(d, 0.25);
}

TEST_F(ResultValuesTest, FullTablesRefuseTheNextValue) {
  for (int k = 1; k <= REVMXI; ++k) {
    int v = k;
    ASSERT_TRUE(RSIVAL("PUT", "K" + std::to_string(k), v));
  }
  for (int k = 1; k <= REVMXD; ++k) {
    double v = k;
    ASSERT_TRUE(RSDVAL("PUT", "D" + std::to_string(k), v));
  }
  // Filling a table to its last place is silent. This has to be checked before the refused puts
  // below add their messages.
  EXPECT_TRUE(capture_.lines().empty());
  int v = 301;
  EXPECT_FALSE(RSIVAL("PUT", "EXTRA", v));
  // A logical value needs a place in the integer table, so it is refused once that table is full.
  bool flag = true;
  EXPECT_FALSE(RSLVAL("PUT", "FLAG", flag));
  double d = 2.5;
  EXPECT_FALSE(RSDVAL("PUT", "EXTRA", d));
  const std::string text = capture_.text();
  EXPECT_NE(text.find("RSIVAL: Cannot store value: EXTRA   :      301"), std::string::npos) << text;
  EXPECT_NE(text.find("REVMXI must be increased in RESVAL"), std::string::npos) << text;
  EXPECT_NE(text.find("RSDVAL: Cannot store value: EXTRA 2.5"), std::string::npos) << text;
  EXPECT_NE(text.find("REVMXD must be increased in RESVAL.INC"), std::string::npos) << text;
  // Nothing of the refused logical value was shown, and the earlier values stay.
  EXPECT_EQ(text.find("FLAG"), std::string::npos) << text;
  EXPECT_TRUE(RSIVAL("GET", "K300", v));
  EXPECT_EQ(v, 300);
}

TEST_F(ResultValuesTest, LogicalValuesAreSilent) {
  struct Case {
    const char* key;
    int stored;
    bool want;
  };
  const Case cases[] = {{"CONDAN", 1, true}, {"GLOBEV", 0, false}, {"GLOBVA", -1, true}};
  for (const Case& c : cases) {
    // Stored as an integer and read as a logical value: 1 and -1 give true, 0 gives false.
    int v = c.stored;
    RSIVAL("PUT", c.key, v);
    // Starts as the opposite of the expected value, so a get that writes nothing fails the test.
    bool flag = !c.want;
    EXPECT_TRUE(RSLVAL("GET", c.key, flag)) << c.key;
    EXPECT_EQ(flag, c.want) << c.key;
  }
  bool flag = true;
  EXPECT_TRUE(RSLVAL("PUT", "NEWFLG", flag));
  int v = 0;
  EXPECT_TRUE(RSIVAL("GET", "NEWFLG", v));
  EXPECT_EQ(v, 1);
  // Starts true to show that a silent miss still sets the flag to false.
  flag = true;
  EXPECT_FALSE(RSLVAL("GET", "ABSENT", flag));
  EXPECT_FALSE(flag);
  // RSLVAL refuses CLEAR, again without a message; the integer table is cleared through RSIVAL.
  EXPECT_FALSE(RSLVAL("CLEAR", "", flag));
  EXPECT_TRUE(capture_.lines().empty()) << capture_.text();
  // The suppression ends with the call.
  EXPECT_FALSE(RSIVAL("GET", "ABSENT", v));
  EXPECT_FALSE(capture_.lines().empty());
}

TEST_F(ResultValuesTest, IllegalOptionsAreReported) {
  int v = 0;
  double d = 0.0;
  EXPECT_FALSE(RSIVAL("FETCH", "A", v));
  EXPECT_FALSE(RSDVAL("STORE", "A", d));
  const std::string text = capture_.text();
  EXPECT_NE(text.find("RSIVAL called with illegal OPTION: FETCH"), std::string::npos) << text;
  EXPECT_NE(text.find("RSDVAL called with illegal OPTION: STORE"), std::string::npos) << text;
}

}  // namespace
}  // namespace kestra
