// The dialog items bound to settings, on a new model's settings store: items
// put into the buffer "Tessel" as the environment puts them.
#include "settings_dialogs/dialog_items.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "database/settings/settings_scalar.hpp"
#include "testsupport/model/model_support.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// Checks the calls that carry values between dialog items and settings, in both directions. Each
// test starts with an empty item buffer and four settings of known value, one for each type. It
// puts or undefines items, runs a DADLP or DAPALT call (setting to item) or a DADLG call (item to
// setting) and looks at the side that was written. The status tells the case: 0 done, 1 item
// without a value, 2 value of another type, 3 no such alternative, -1 item absent. The buffer is
// cleared again before the model closes, so that no item reaches the next test.
class DialogItemsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    XSCBUF();
    int s = 0;
    DADFIC("TEST INT", 7, " ", s);
    DADFDC("TEST DBL", 2.5, " ", s);
    DADFRC("TEST REA", 1.5F, " ", s);
    DADFTC("TEST TXT", "Old text", " ", s);
  }
  void TearDown() override {
    XSCBUF();
    closeModel();
    modeltest::ModelTest::TearDown();
  }
  static int integer(std::string_view key) {
    int v = 0;
    DAGEIC(key, v);
    return v;
  }
  // A failed get comes back as its status in angle brackets, such as <1>, so it shows in the
  // comparison and cannot pass for an empty text.
  static std::string text(std::string_view ident) {
    std::string t(40, ' ');
    int s = 0;
    XSGTXT(ident, t, s);
    return s == 0 ? std::string(trimBlanks(t)) : "<" + std::to_string(s) + ">";
  }
};

TEST_F(DialogItemsTest, AnItemTheDialogLacksIsNeitherReadNorChanged) {
  int s = 0, i = 0;
  double d = 0.0;
  std::string t(10, 'x');
  for (auto put : {DADLPI, DADLPD, DADLPR, DADLPT, DADLPL}) {
    clearMessages();
    put("Absent", "NO SUCH KEY", s);
    EXPECT_EQ(s, -1);
  }
  DAPALT("Absent", "NO SUCH KEY", 0, 2, alternativesList({"A", "B"}, 3), s);
  EXPECT_EQ(s, -1);
  // The gets name settings that exist, unlike the puts above, so a value stored by mistake would
  // replace the 7 checked at the end.
  DADLGI("Absent", "TEST INT", i, s);
  EXPECT_EQ(s, -1);
  DADLGD("Absent", "TEST DBL", d, s);
  EXPECT_EQ(s, -1);
  DADLGT("Absent", "TEST TXT", t, s);
  EXPECT_EQ(s, -1);
  DADLGA("Absent", "TEST INT", 0, 2, alternativesList({"A", "B"}, 3), i, s);
  EXPECT_EQ(s, -1);
  // The store was not asked, so it reported nothing.
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(integer("TEST INT"), 7);
}

TEST_F(DialogItemsTest, LogicalsAreTrueExactlyForOne) {
  int s = 0;
  // The first element names std::pair to fix the type of the list; the bare braces after it could
  // not be deduced alone.
  for (const auto& [stored, shown] : {std::pair{0, 0}, {-1, 0}, {2, 0}, {1, 1}}) {
    DACHIC("TEST INT", stored);
    // Undefining the item on each pass means that the value read below comes from this pass and
    // not from the one before.
    XSPUND("Flag", s);
    DADLPL("Flag", "TEST INT", s);
    ASSERT_EQ(s, 0);
    int v = -5;
    XSGINT("Flag", v, s);
    EXPECT_EQ(v, shown) << stored;
  }
  int logical = 0;
  // The way back stores the item's 1 or 0 as it is.
  XSPINT("Flag", 1, s);
  DADLGL("Flag", "TEST INT", logical, s);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(integer("TEST INT"), 1);
  XSPINT("Flag", 0, s);
  DADLGL("Flag", "TEST INT", logical, s);
  EXPECT_EQ(integer("TEST INT"), 0);
}

TEST_F(DialogItemsTest, AlternativesWithAShift) {
  int s = 0, position = 0;
  const std::string dest = alternativesList({"Screen", "File"}, 20);
  XSPUND("Dest", s);
  // The typed text matches without regard to case: "file" finds "File", position 2, and with shift
  // 0 the setting becomes 2.
  XSPTXT("Dest", "file", s);
  DADLGA("Dest", "TEST INT", 0, 2, dest, position, s);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(integer("TEST INT"), 2);
  // A text that matches no alternative gives position 0 and leaves the 2 stored before.
  XSPTXT("Dest", "Printer", s);
  DADLGA("Dest", "TEST INT", 0, 2, dest, position, s);
  EXPECT_EQ(s, 3);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(integer("TEST INT"), 2);
  const std::string fill = alternativesList({"Hollow", "Solid", "Hatched"}, 10);
  XSPTXT("Fill", "Hollow", s);
  // The shift is taken off the position before it is stored: Hollow is 1 - 2 = -1 and Hatched is 3
  // - 2 = 1. DAPALT adds it again, so the stored 1 shows alternative 3.
  DADLGA("Fill", "TEST INT", 2, 3, fill, position, s);
  EXPECT_EQ(integer("TEST INT"), -1);
  XSPTXT("Fill", "Hatched", s);
  DADLGA("Fill", "TEST INT", 2, 3, fill, position, s);
  EXPECT_EQ(integer("TEST INT"), 1);
  DAPALT("Fill", "TEST INT", 2, 3, fill, s);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(text("Fill"), "Hatched");
  // A stored index outside the list: the message, status 3, the item as it was.
  DACHIC("TEST INT", 2);
  clearMessages();
  // 2 + 2 = 4 lies past the three alternatives.
  DAPALT("Fill", "TEST INT", 2, 3, fill, s);
  EXPECT_EQ(s, 3);
  EXPECT_EQ(text("Fill"), "Hatched");
  EXPECT_NE(messages().find("Alternative index out of range in DAPALT"), std::string::npos) << messages();
  EXPECT_NE(messages().find("Stored index: 2"), std::string::npos) << messages();
  EXPECT_NE(messages().find("     Solid"), std::string::npos) << messages();
  // The lower end of the range: with shift 0 a stored 0 gives position 0, one before the first
  // alternative.
  DACHIC("TEST INT", 0);
  DAPALT("Dest", "TEST INT", 0, 2, dest, s);
  EXPECT_EQ(s, 3);
}

TEST_F(DialogItemsTest, AnUndefinedItemLeavesTheSetting) {
  int s = 0;
  std::string t(12, 'x');
  XSPUND("Title", s);
  // The caller's variable is blanked although nothing is stored, so after status 1 it does not
  // hold the old text; the integer below goes from 3 to 0 in the same way.
  DADLGT("Title", "TEST TXT", t, s);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(t, std::string(12, ' '));
  std::string stored(20, ' ');
  DAGETC("TEST TXT", stored);
  EXPECT_EQ(trimBlanks(stored), "Old text");
  int i = 3;
  XSPUND("Count", s);
  DADLGI("Count", "TEST INT", i, s);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(integer("TEST INT"), 7);
  // A value of another type is a refusal of the buffer.
  XSPTXT("Count", "seven", s);
  DADLGI("Count", "TEST INT", i, s);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(integer("TEST INT"), 7);
}

TEST_F(DialogItemsTest, ValuesRoundTrip) {
  int s = 0;
  for (std::string_view ident : {"I", "D", "R", "T"}) XSPUND(ident, s);
  DADLPI("I", "TEST INT", s);
  DADLPD("D", "TEST DBL", s);
  DADLPR("R", "TEST REA", s);
  DADLPT("T", "TEST TXT", s);
  EXPECT_EQ(text("T"), "Old text");
  // The new values differ from those of SetUp, so a get that stored nothing would be seen. 0.125
  // and 0.5 are exact in binary, which lets the checks compare for equality.
  XSPINT("I", -42, s);
  XSPDBL("D", 0.125, s);
  XSPREA("R", 0.5F, s);
  XSPTXT("T", "New", s);
  int i = 0;
  double d = 0.0;
  float r = 0.0F;
  std::string t(80, ' ');
  DADLGI("I", "TEST INT", i, s);
  DADLGD("D", "TEST DBL", d, s);
  DADLGR("R", "TEST REA", r, s);
  DADLGT("T", "TEST TXT", t, s);
  EXPECT_EQ(integer("TEST INT"), -42);
  double dv = 0.0;
  DAGEDC("TEST DBL", dv);
  EXPECT_EQ(dv, 0.125);
  float rv = 0.0F;
  DAGERC("TEST REA", rv);
  EXPECT_EQ(rv, 0.5F);
  std::string tv(10, ' ');
  DAGETC("TEST TXT", tv);
  EXPECT_EQ(trimBlanks(tv), "New");
}

// Typed texts of any kind against an alternatives list and a number item:
// a status of the table, and the setting changed only by a match.
TEST_F(DialogItemsTest, FuzzedItemTexts) {
  // The fixed seed gives the same texts in each run, so a failure can be repeated.
  std::mt19937 random(20261214);
  const std::string list = alternativesList({"On-Default", "On-Value", "Off"}, 10);
  const std::string alphabet = "onOFvaluedefiult-+ 0123456789.eE\t";
  for (int k = 0; k < 3000; ++k) {
    std::string typed;
    const int n = static_cast<int>(random() % 120);
    for (int c = 0; c < n; ++c) typed += alphabet[random() % alphabet.size()];
    int s = 0, position = 99;
    // 7 is no position of the three alternatives, so an unchanged setting cannot be mistaken for a
    // match. With shift 0 a match stores the position itself.
    DACHIC("TEST INT", 7);
    XSPTXT("Alt", typed, s);
    DADLGA("Alt", "TEST INT", 0, 3, list, position, s);
    ASSERT_TRUE(s == 0 || s == 3) << typed;
    EXPECT_EQ(integer("TEST INT"), s == 0 ? position : 7) << typed;
    if (s == 0) {
      EXPECT_GE(position, 1);
      EXPECT_LE(position, 3);
    }
    int value = 0;
    // The item holds a text even when the characters typed are all digits; the integer get does
    // not convert it and answers 2.
    DADLGI("Alt", "TEST INT", value, s);
    EXPECT_EQ(s, 2);
  }
}

}  // namespace
}  // namespace kestra
