// The dialog helpers on a real model database: descriptions of named records,
// the protection test through the switch and the table WRIPRO, and the
// warnings for names that collide with the line mode's reserved words.
#include "app/dialogs/dialog_helpers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/write_protection.hpp"
#include "database/records/records.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

class DialogHelpersTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    PIISWP(kWriproOn);
  }
  void TearDown() override {
    PIISWP(kWriproOn);
    modeltest::ModelTest::TearDown();
  }
};

TEST_F(DialogHelpersTest, DescriptionOfANamedRecordInTheCallersWidth) {
  const int x = modeltest::makeNormal("Load", 1.0, 0.1);
  pdPutText(g_varDesc, x, "Snow load on the roof", 80);
  std::string desc(30, '#');
  PIGEDS("VARIABLE", "load", desc);
  EXPECT_EQ(desc, pdFixed("Snow load on the roof", 30));
  desc.assign(10, '#');
  PIGEDS("VARIABLE", "LOAD", desc);
  EXPECT_EQ(desc, "Snow load ");
}

TEST_F(DialogHelpersTest, DescriptionIsBlankWithoutRecordOrDescField) {
  std::string desc(20, '#');
  PIGEDS("VARIABLE", "NOSUCH", desc);
  EXPECT_EQ(desc, std::string(20, ' '));
  // RES-ID is keyed by a name but holds no description.
  ModelField key("RES-ID.CKEY");
  int row = -1, ierr = 0;
  DSRECN(key.tab(), row, ierr);
  ASSERT_EQ(ierr, 0);
  pdPutText(key, row, "ID7", 6);
  clearMessages();
  desc.assign(20, '#');
  PIGEDS("RES-ID", "id7", desc);
  EXPECT_EQ(desc, std::string(20, ' '));
  EXPECT_EQ(messages(), "");
}

TEST_F(DialogHelpersTest, MissingOrListedRecordsAreProtectedWhileTheSwitchIsOn) {
  const int listed = modeltest::makeNormal("A", 1.0, 0.1);
  const int free = modeltest::makeNormal("B", 1.0, 0.1);
  protect(listed);
  EXPECT_TRUE(PIISPR("VARIABLE", "NOSUCH"));
  EXPECT_TRUE(PIISPR("VARIABLE", "a"));
  EXPECT_FALSE(PIISPR("VARIABLE", "B"));
  EXPECT_TRUE(PIISWP(listed));
  EXPECT_FALSE(PIISWP(free));
  EXPECT_FALSE(PIISWP(kWriproOff));
  EXPECT_FALSE(PIISWP(listed));
  EXPECT_FALSE(PIISPR("VARIABLE", "A"));
  // A missing record stays "protected" whatever the switch.
  EXPECT_TRUE(PIISPR("VARIABLE", "NOSUCH"));
  EXPECT_TRUE(PIISWP(kWriproOn));
  EXPECT_TRUE(PIISWP(listed));
}

TEST_F(DialogHelpersTest, SwitchCodesAndOtherNegativeCodes) {
  EXPECT_TRUE(PIISWP(kWriproAsk));
  EXPECT_FALSE(PIISWP(-5));
  EXPECT_TRUE(PIISWP(kWriproAsk));
  PIISWP(kWriproOff);
  EXPECT_FALSE(PIISWP(-5));
  EXPECT_FALSE(PIISWP(kWriproAsk));
}

TEST_F(DialogHelpersTest, ReservedWordCollisions) {
  const std::string advice =
      " It is advisable to change it to another name. Alternatively the name: $ may be given in single "
      "quotes "
      "when a matching conflict arises.";
  struct Case {
    const char* name;
    int result;
    const char* reports;  // the warning lines' words, without the advice
  };
  const std::vector<Case> cases = {
      {"list", 1, "WARNING: list matches the reserved word: LIST"},
      {"IN", 1,
       "WARNING: IN matches the reserved word: INCLUDE WARNING: IN matches the reserved word: INSERT-BEFORE"},
      {"I-B", 1, "WARNING: I-B matches the reserved word: INSERT-BEFORE"},
      {"ov", 1, "WARNING: ov matches the reserved word: OVERWRITE"},
      {"LO", 0, ""},
      {"Loop", 1, "WARNING: Loop is identical to the reserved word: LOOP"},
      {"end", 1, "WARNING: end is identical to the reserved word: END"},
      {"ENDS", 0, ""},
      {"LOAD", 0, ""},
      {" ", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearMessages();
    int result = -7;
    PICHRW(c.name, 1, result);
    EXPECT_EQ(result, c.result);
    if (c.result == 0) {
      EXPECT_EQ(messages(), "");
      continue;
    }
    // One star: the warning severity.
    std::string expected = "* " + std::string(c.reports) + advice;
    expected.replace(expected.find('$'), 1, c.name);
    EXPECT_EQ(words(), expected);
    // The empty message before the warnings comes first, on a line of its own.
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines().front().find_first_not_of(" *"), std::string::npos);
  }
}

TEST_F(DialogHelpersTest, WithoutWarnOnlyTheResult) {
  for (int warn : {0, 2, -1}) {
    int result = 0;
    PICHRW("Include", warn, result);
    EXPECT_EQ(result, 1);
    PICHRW("Beam", warn, result);
    EXPECT_EQ(result, 0);
  }
  EXPECT_EQ(messages(), "");
}

}  // namespace
}  // namespace kestra
