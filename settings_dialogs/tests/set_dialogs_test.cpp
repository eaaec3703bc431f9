// The Set menus on a new model's settings: items put into the buffer
// "Tessel" as the environment puts them, the dispatcher called with the
// menu's action texts, the settings read back.
#include "settings_dialogs/set_dialogs.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/registry.hpp"
#include "base/tables/table_printer.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "graphics/core/device_lists.hpp"
#include "model/default_settings.hpp"
#include "testsupport/model/model_support.hpp"
#include "ui/output/xs_interface.hpp"
#include "base/tables/page_writer.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

// Drives the Set menus from the outside: a test puts dialog items into the buffer, sends an action
// text through DACSET and then checks the answer, the messages, the items and the stored settings.
// An update moves settings into items and an accept moves items into settings, so several tests
// run the update first to give values to items they do not put themselves. Items stay in the
// buffer between actions, and a test that goes on to another dialog with the same item names
// clears it in between. The print tests also need PIPRIN before their first action.
class SetDialogsTest : public modeltest::ModelTest {
 protected:
  // The remembered dialog choices and the device lists are reset apart from the new model, so that
  // a test does not start from the line numbers or print choices of the one before.
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    XSCBUF();
    DaSetDialogsReset();
    DevLstReset();
  }
  void TearDown() override {
    XSCBUF();
    DaSetDialogsReset();
    DevLstReset();
    closeModel();
    modeltest::ModelTest::TearDown();
  }
  // The messages are cleared first, so said() looks at this action alone. The start value -7 is
  // neither of the two answers, so a status left unset is noticed.
  int set(std::string_view action) {
    clearMessages();
    int status = -7;
    DACSET(action, status);
    return status;
  }
  bool said(std::string_view text) const { return messages().find(text) != std::string::npos; }
  // Makes the items exist without a value. A dialog skips items that are missing, so a test lists
  // just those it wants handled.
  static void items(std::initializer_list<std::string_view> idents) {
    for (std::string_view i : idents) {
      int s = 0;
      XSPUND(i, s);
    }
  }
  static void put(std::string_view ident, std::string_view text) {
    int s = 0;
    XSPTXT(ident, text, s);
  }
  // The type of the literal picks the overload and with it the type of the item: 3 makes an
  // integer item, 3.5 a double. A float has no overload here and is put with XSPREA.
  static void put(std::string_view ident, int value) {
    int s = 0;
    XSPINT(ident, value, s);
  }
  static void put(std::string_view ident, double value) {
    int s = 0;
    XSPDBL(ident, value, s);
  }
  static std::string text(std::string_view ident) {
    std::string t(40, ' ');
    int s = 0;
    XSGTXT(ident, t, s);
    return s == 0 ? std::string(trimBlanks(t)) : "<none>";
  }
  static int number(std::string_view ident) {
    int v = -999, s = 0;
    XSGINT(ident, v, s);
    return v;
  }
  static int integer(std::string_view key) {
    int v = 0;
    DAGEIC(key, v);
    return v;
  }
  static std::string textSetting(std::string_view key) { return daTextValue(key); }
};

TEST_F(SetDialogsTest, MenuValidationAndDispatch) {
  DACHIC("VLD SET DISPLAY", -1);
  items({"Disp", "Print"});
  EXPECT_EQ(set("Set+Upd"), 0);
  int v = 0, s = 0;
  XSGVLD("Disp", v, s);
  EXPECT_EQ(v, -1);
  XSGVLD("Print", v, s);
  EXPECT_EQ(v, 0);
  XSGVLD("Draw", v, s);
  EXPECT_EQ(v, 0);  // no item, no validation
  // The two levels answer an unknown text differently: DACSET gives 1 when it finds no dialog,
  // while a dialog that was found but does not know the rest, as with Hlp below, gives 0. The
  // routine named in the message tells which of them refused.
  EXPECT_EQ(set("Set+Gra+Bar+Upd"), 1);
  EXPECT_TRUE(said("Callback to S/R DACSET is illegal. Action code:")) << messages();
  EXPECT_EQ(set("Set+Dis+Hlp"), 0);
  EXPECT_TRUE(said("Callback to S/R DACSDI is illegal. Action code:")) << messages();
  // Case counts in action texts, unlike in the typed names of alternatives.
  EXPECT_EQ(set("set+upd"), 1);
  EXPECT_TRUE(said("Callback to S/R DACSET is illegal. Action code:")) << messages();
  // Texts shorter than the letters looked at.
  for (std::string_view shortText : {"", "S", "Set+", "Set+Gr", "Set+Gra+Xa"}) {
    EXPECT_EQ(set(shortText), 1) << shortText;
    EXPECT_TRUE(said("Callback to S/R DACSET is illegal. Action code:")) << messages();
  }
}

TEST_F(SetDialogsTest, RegisteredByName) {
  DAREGCB();
  DACHIC("VLD SET PRINT", -1);
  items({"Print"});
  int status = -7;
  // The 0 returned here is the answer of the lookup by name; the callback's own answer comes back
  // in status.
  ASSERT_EQ(IvkCallByName("DACSET", "Set+Upd", status), 0);
  EXPECT_EQ(status, 0);
  int v = 0, s = 0;
  XSGVLD("Print", v, s);
  EXPECT_EQ(v, -1);
}

// Action texts of any length and letters, with every dialog's items present:
// the answer is 0 or 1 and no text is read past its end.
TEST_F(SetDialogsTest, FuzzedActionTexts) {
  std::mt19937 random(3122);
  const std::string words[] = {"Set", "+",   "Dis", "Dra", "Gra", "His", "LOp", "Pie", "Xax", "Plo",
                               "Pri", "Tit", "Cmp", "Upd", "Acc", "Fil", "Dev", "For", "x",   " "};
  items(
      {"Colour", "Dest", "Left", "Grid", "Char", "Limit", "Xmin", "Fill", "Col", "Marker", "LLiNo", "Line1"});
  for (int k = 0; k < 2000; ++k) {
    std::string action;
    // Up to eight words. The longest plain actions, such as Set+Gra+Xax+Upd, take seven, so real
    // actions can come up as well as cut ones and ones with something after them.
    const int n = static_cast<int>(random() % 9);
    for (int w = 0; w < n; ++w) action += words[random() % std::size(words)];
    const int status = set(action);
    ASSERT_TRUE(status == 0 || status == 1) << action;
  }
}

TEST_F(SetDialogsTest, DisplayDevicesByName) {
  items({"Colour", "Dest", "Devic", "Left", "Right", "Bottom", "Top"});
  // A stored device that has no name in the list is shown as UNKNOWN and does not fail the update.
  DACHIC("DISP DEVICE", 4711);
  EXPECT_EQ(set("Set+Dis+Upd"), 0) << messages();
  EXPECT_EQ(text("Devic"), "UNKNOWN");
  EXPECT_EQ(set("Set+Dis+Dev+Fil"), 0) << messages();
  put("Colour", 1);
  put("Dest", "file");
  put("Devic", "dummy");
  put("Left", 3);
  put("Right", 4);
  put("Bottom", 5);
  put("Top", 6);
  EXPECT_EQ(set("Set+Dis+Acc"), 0) << messages();
  EXPECT_EQ(integer("DISP DEVICE"), 1);
  EXPECT_EQ(integer("DISP DESTINA"), 2);
  EXPECT_EQ(integer("DISP WI TOP"), 6);
  put("Devic", "Printer");
  put("Colour", 0);
  // Printer is no display device, so the accept stops there: the device stays 1, but Colour was
  // handled earlier and its new 0 is kept. An accept that fails is not undone.
  EXPECT_EQ(set("Set+Dis+Acc"), 1);
  EXPECT_EQ(integer("DISP DEVICE"), 1);
  EXPECT_EQ(integer("DISP COLOUR"), 0);
  put("Devic", "windows");
  EXPECT_EQ(set("Set+Dis+Acc"), 0) << messages();
  EXPECT_EQ(integer("DISP DEVICE"), 72);
}

TEST_F(SetDialogsTest, DrawingAndPlot) {
  items({"Grid", "Frame", "Char", "Font", "Size", "Smm", "Sfa"});
  DACHIC("DRAW CHARACT", 0);
  DACHIC("DRAW FONT", 4);
  int s = 0;
  // The update also fills Grid, Frame, Char and Font, which the accept below reads back although
  // the test puts none of them.
  EXPECT_EQ(set("Set+Dra+Upd"), 0) << messages();
  EXPECT_EQ(text("Char"), "Hardware");
  EXPECT_EQ(text("Font"), "Roman Bold");
  put("Size", "Relative");
  put("Smm", 7.0);
  XSPREA("Sfa", 1.25F, s);
  float mm = 0.0F, fa = 0.0F;
  DAGERC("DRAW FONT MM", mm);
  // With Relative the factor is stored and the size in DRAW FONT MM stays as it was, which is why
  // that value is read before the accept.
  EXPECT_EQ(set("Set+Dra+Acc"), 0) << messages();
  float mm2 = 0.0F;
  DAGERC("DRAW FONT MM", mm2);
  DAGERC("DRAW FONT FA", fa);
  EXPECT_EQ(mm2, mm);
  EXPECT_EQ(fa, 1.25F);
  XSCBUF();
  items({"Colour", "Form", "Page", "Prfx", "Name"});
  // 6 is no page size of the list, so the update ends at that item with the message of DAPALT.
  DACHIC("PLOT PAGE-SI", 6);
  EXPECT_EQ(set("Set+Plo+Upd"), 1);
  EXPECT_TRUE(said("Alternative index out of range in DAPALT")) << messages();
  put("Form", "hpgl-2");
  put("Page", "A3");
  // A file-name item without a value refuses the accept.
  EXPECT_EQ(set("Set+Plo+Acc"), 1);
  put("Prfx", "plots/");
  put("Name", "graph");
  EXPECT_EQ(set("Set+Plo+Acc"), 0) << messages();
  // The stored device is a device number and not the position in the list: hpgl-2 gives 93. The
  // page size is stored as its position, 3 for A3.
  EXPECT_EQ(integer("PLOT DEVICE"), 93);
  EXPECT_EQ(integer("PLOT PAGE-SI"), 3);
  EXPECT_EQ(textSetting("FIL PLO NAME"), "graph");
}

TEST_F(SetDialogsTest, AxisLimitsAndTitle) {
  items({"Limit", "Xmin", "Xmax", "Spac", "TitTyp", "Title", "Format"});
  double before = 0.0;
  DAGEDC("GRA X MIN", before);
  put("Limit", "Free");
  put("Xmin", 0.1);
  put("Xmax", 9.0);
  put("Spac", "Log");
  put("TitTyp", "Default");
  put("Title", "Never stored");
  put("Format", "Exp");
  // One key can hold a value of each type: GRA X TITLE is an integer for the kind of title and
  // also a text, and GRA X MIN is a double and a float. The text is set here so that an unwanted
  // store would be seen.
  DACHTC("GRA X TITLE", "Kept");
  EXPECT_EQ(set("Set+Gra+Xax+Acc"), 0) << messages();
  EXPECT_EQ(integer("GRA X FIX/FR"), 0);
  double x = 0.0;
  DAGEDC("GRA X MIN", x);
  // Free limits leave the stored minimum alone even though Xmin holds a value; the Default title
  // does the same to the text.
  EXPECT_EQ(x, before);
  EXPECT_EQ(integer("GRA X TITLE"), 1);
  EXPECT_EQ(textSetting("GRA X TITLE"), "Kept");
  EXPECT_EQ(integer("GRA X LOGLIN"), 2);
  EXPECT_EQ(integer("GRA X DEC-FO"), 3);
  put("Limit", "Fixed");
  put("TitTyp", "Specified");
  // The items are unchanged but for the two choices, which now let the limits and the title
  // through.
  EXPECT_EQ(set("Set+Gra+Xax+Acc"), 0) << messages();
  DAGEDC("GRA X MIN", x);
  // 0.1 has no exact binary form, so this equality would fail if the value had passed through a
  // float on its way to the double setting.
  EXPECT_EQ(x, 0.1);
  float r = 0.0F;
  DAGERC("GRA X MIN", r);
  EXPECT_EQ(r, 0.1F);
  EXPECT_EQ(textSetting("GRA X TITLE"), "Never stored");
}

TEST_F(SetDialogsTest, PieAndHistogram) {
  items({"Fill", "Expl", "SegNam", "LabVis", "LabOri", "LabVal", "LabPos"});
  DACHIC("GRA PIE FILL", 0);
  EXPECT_EQ(set("Set+Gra+Pie+Upd"), 0) << messages();
  // Fill styles are stored from -1 to 1, two below their position: 0 is Solid, Hollow is stored as
  // -1, and 2 would be a fourth alternative and fails the update.
  EXPECT_EQ(text("Fill"), "Solid");
  put("Fill", "Hollow");
  EXPECT_EQ(set("Set+Gra+Pie+Acc"), 0) << messages();
  EXPECT_EQ(integer("GRA PIE FILL"), -1);
  DACHIC("GRA PIE FILL", 2);
  EXPECT_EQ(set("Set+Gra+Pie+Upd"), 1);
  // Both dialogs have an item Fill, so the one of the pie is removed before the histogram's is
  // made.
  XSCBUF();
  items({"Col", "Fill"});
  put("Col", 12);
  // A shortened name is enough when it fits one alternative: "hat" is Hatched, position 3, stored
  // as 3 - 2 = 1.
  put("Fill", "hat");
  EXPECT_EQ(set("Set+Gra+His+Acc"), 0) << messages();
  EXPECT_EQ(integer("GRA HIS COLU"), 12);
  EXPECT_EQ(integer("GRA HIS FILL"), 1);
}

TEST_F(SetDialogsTest, LineAndMarkerTypes) {
  items({"Marker", "MSiz", "LLiNo", "LType", "MLiNo", "MType"});
  EXPECT_EQ(set("Set+Gra+LOp+Upd"), 0) << messages();
  EXPECT_EQ(number("LLiNo"), 1);
  EXPECT_EQ(text("LType"), "Default");
  put("Marker", 1);
  put("MSiz", 3.5);
  put("LLiNo", 3);
  put("LType", "Dash Dot");
  put("MLiNo", 2);
  put("MType", "Di");
  EXPECT_EQ(set("Set+Gra+LOp+Acc"), 0) << messages();
  std::vector<int> lines(3), markers(2);
  int n = 0, s = 0;
  DAGEIA("GRA LIN L-TY", 1, n, lines, s);
  EXPECT_EQ(lines[2], 5);
  DAGEIA("GRA LIN M-TY", 1, n, markers, s);
  EXPECT_EQ(markers[1], 6);
  // The update comes back to the line and marker last accepted, 3 and 2, and not to 1 as at the
  // first update.
  EXPECT_EQ(set("Set+Gra+LOp+Upd"), 0) << messages();
  EXPECT_EQ(number("LLiNo"), 3);
  EXPECT_EQ(text("LType"), "Dash Dot");
  EXPECT_EQ(text("MType"), "Diamond");
  put("MType", "Star");
  EXPECT_EQ(set("Set+Gra+LOp+Acc"), 0) << messages();
  DAGEIA("GRA LIN M-TY", 1, n, markers, s);
  EXPECT_EQ(markers[1], 8);
  // One letter does not settle the marker type where "Di" did, so the accept fails.
  put("MType", "D");
  EXPECT_EQ(set("Set+Gra+LOp+Acc"), 1);
}

// A print file in use that cannot be closed when another is chosen: the
// action fails with the table printer's text for it, and the run with it.
TEST_F(SetDialogsTest, APrintFileThatCannotBeClosedIsSaid) {
  int s = 0;
  PIPRIN(s);
  ASSERT_EQ(s, 0) << messages();
  items({"Dest", "Page", "Pline", "Nline", "Prfx", "Name"});
  EXPECT_EQ(set("Set+Pri+Upd"), 0) << messages();
  const std::string folder = dir().string() + "/";
  put("Dest", "File");
  put("Prfx", folder);
  put("Name", "first");
  EXPECT_EQ(set("Set+Pri+Acc"), 0) << messages();
  // The file as the first report opens it.
  const int unit = integer("FIL PRT UNIT");
  ASSERT_EQ(platform::unitOpen(unit, {folder + "first.LIS", platform::UnitStatus::New}), platform::IOS_OK);
  // Makes just the closing of this unit fail, as on a full disk; other units and operations go on
  // normally.
  platform::unitSetFaultCheck([unit](int u, platform::UnitOperation op) {
    return u == unit && op == platform::UnitOperation::Close ? platform::IOS_NO_SPACE : platform::IOS_OK;
  });
  // Forgets any earlier write failure, so that the mark tested below comes from this close.
  PgForgetWriteFailure();
  put("Name", "second");
  EXPECT_EQ(set("Set+Pri+Acc"), 1);
  // The fault check is taken away before the checks, so that it cannot disturb later closes
  // whatever their outcome.
  platform::unitSetFaultCheck({});
  EXPECT_TRUE(said("Error during close of old print file")) << messages();
  EXPECT_TRUE(PgPrintFileFailed());
  PgForgetWriteFailure();
}

TEST_F(SetDialogsTest, PrintDestinationsAndTitles) {
  int s = 0;
  PIPRIN(s);
  ASSERT_EQ(s, 0) << messages();
  items({"Dest", "Page", "Pline", "Nline", "Prfx", "Name"});
  // Besides showing the screen as destination, this gives Page, Pline and Nline the values that
  // the accepts read.
  EXPECT_EQ(set("Set+Pri+Upd"), 0) << messages();
  EXPECT_EQ(text("Dest"), "Screen");
  const std::string folder = dir().string() + "/";
  put("Dest", "File");
  put("Page", "Landscape");
  put("Prfx", folder);
  put("Name", "first.lis");
  EXPECT_EQ(set("Set+Pri+Acc"), 0) << messages();
  const int fileDevice = integer("FIL PRT STAT");
  EXPECT_GT(fileDevice, 0);
  EXPECT_EQ(integer("PRINT DESTIN"), 2);
  EXPECT_EQ(integer("PRINT ORIENT"), 1);
  // Back to the screen: the print file stays set.
  put("Dest", "Screen");
  EXPECT_EQ(set("Set+Pri+Acc"), 0) << messages();
  EXPECT_EQ(integer("PRINT DESTIN"), 1);
  EXPECT_EQ(integer("FIL PRT STAT"), fileDevice);
  put("Dest", "File");
  put("Name", "FIRST.LIS");
  // The same file name in other letters counts as the same file: the device stays the one set
  // before.
  EXPECT_EQ(set("Set+Pri+Acc"), 0) << messages();
  EXPECT_EQ(integer("FIL PRT STAT"), fileDevice);
  // To the semicolon-separated file: the print file in use is closed, the
  // new device's file set and made current.
  put("Dest", "Csv File");
  put("Name", "table.csv");
  EXPECT_EQ(set("Set+Pri+Acc"), 0) << messages();
  EXPECT_EQ(integer("PRINT DESTIN"), 3);
  EXPECT_GT(integer("FIL PRT STAT"), 0);
  EXPECT_NE(integer("FIL PRT STAT"), fileDevice);
  // A name that leaves the folder is refused.
  put("Name", "../elsewhere.lis");
  EXPECT_EQ(set("Set+Pri+Acc"), 1);
  EXPECT_TRUE(said("Print file name refused:")) << messages();
  PTCLOSEF(true, 0, s);
  // Name is the print file here and the company name in the dialog below, so the old item must go.
  XSCBUF();
  items({"Line1", "Line2", "Line3", "Line4", "Name"});
  put("Line2", "Second line");
  put("Line1", "First");
  // An empty text is still a value: the item counts as defined and the accept answers 0.
  put("Line3", "");
  put("Line4", "4");
  EXPECT_EQ(set("Set+Tit+Acc"), 0) << messages();
  EXPECT_EQ(textSetting("TITLE USER 2"), "Second line");
  put("Name", "ACME");
  EXPECT_EQ(set("Set+Cmp+Acc"), 0) << messages();
  EXPECT_EQ(textSetting("COMPANY NAME"), "ACME");
  EXPECT_EQ(set("Set+Tit+Upd"), 0);
  EXPECT_EQ(text("Line1"), "First");
}

}  // namespace
}  // namespace kestra
