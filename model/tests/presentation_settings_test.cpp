// Presentation settings: the whole key set of a new database with defaults
// and reset flags (a table typed from the description, checked key by key),
// what an existing database keeps, and the installation options.
#include "model/presentation_settings.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/records/record_access.hpp"
#include "database/settings/settings_arrays.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

using modeltest::getDbl;
using modeltest::getInt;
using modeltest::getText;

// The tests check which settings DADEFLT writes into a database and how DAINSCFG changes them from
// command-line options. Expected settings are rows of key, table letter, value and reset flag; the
// value is kept as text and converted according to the letter when it is compared. The fixture
// creates and opens a database before it defines the settings, and each test then reads them back
// by key. Option tests must parse their options after the settings are defined and before DAINSCFG
// is called.
struct PresentationRow {
  const char* key;
  char table;  // I R D T
  const char* value;
  int reset;
};

// The key set as listed, "@" standing for an argument the test supplies.
const std::vector<PresentationRow>& expectedRows() {
  // Built on the first call and kept until the program ends, so the reference returned stays valid
  // for each caller.
  static const std::vector<PresentationRow> rows = [] {
    // A key may stand in more than one table, as "GRA BAR WIDT" does in D and R, so key and letter
    // together identify a row.
    std::vector<PresentationRow> r = {
        {"COMPANY NAME", 'T', "", 0},
        {"PROGRAM NAME", 'T', "KESTRA", 0},
        {"SYSTEM NAME", 'T', "KORVA", 0},
        {"VERSION ID", 'T', "5.1-01", 0},
        {"VERSION DATE", 'T', " 8-NOV-2010", 0},
        {"TITLE PROG 1", 'T', "", 1},
        {"TITLE PROG 2", 'T', "", 1},
        {"TITLE PROG 3", 'T', "", 1},
        {"TITLE PROG 4", 'T', "", 1},
        {"TITLE USER 1", 'T', "", 0},
        {"TITLE USER 2", 'T', "", 0},
        {"TITLE USER 3", 'T', "", 0},
        {"TITLE USER 4", 'T', "", 0},
        {"DISP COLOUR", 'I', "1", 0},
        {"DISP DESTINA", 'I', "1", 1},
        {"DISP WI LEFT", 'I', "60", 0},
        {"DISP WI RIGH", 'I', "120", 0},
        {"DISP WI BOTT", 'I', "40", 0},
        {"DISP WI TOP", 'I', "100", 0},
        {"DISP DEVICE", 'I', "72", 0},
        {"DISPLAY ACTION", 'T', "", 0},
        {"DISPLAY GRAPHNAM", 'T', "GRAPH COMMON", 0},
        {"DISPLAY ORIGIN", 'T', "", 0},
        {"DRAW EYE X", 'R', "0.6", 0},
        {"DRAW EYE Y", 'R', "-1.0", 0},
        {"DRAW EYE Z", 'R', "0.5", 0},
        {"DRAW CHARACT", 'I', "1", 0},
        {"DRAW FONT", 'I', "0", 0},
        {"DRAW FONT SZ", 'I', "2", 0},
        {"DRAW FONT MM", 'R', "2.0", 0},
        {"DRAW FONT FA", 'R', "1.0", 0},
        {"DRAW FRAME", 'I', "0", 0},
        {"DRAW GRID", 'I', "1", 0},
        {"FIL DBS UNIT", 'I', "12", 0},
        {"FIL DMP UNIT", 'I', "7", 0},
        {"FIL JNL EXT", 'T', ".jnl", 0},
        {"FIL JNL UNIT", 'I', "9", 0},
        {"FIL PLO PRFX", 'T', "@", 0},
        {"FIL PLO NAME", 'T', "model", 0},
        {"FIL PRT PRFX", 'T', "@", 0},
        {"FIL PRT NAME", 'T', "model", 0},
        {"FIL PRT STAT", 'I', "0", 1},
        {"FIL PRT UNIT", 'I', "4", 0},
        {"FIL PRT EXT", 'T', ".lis", 0},
        {"FIL RIF PRFX", 'T', "@", 0},
        {"FIL RIF NAME", 'T', "R1", 0},
        {"FIL RIF EXT", 'T', ".sin", 0},
        {"GRA BAR 3D-O", 'I', "1", 0},
        {"GRA BAR ABSC", 'I', "1", 0},
        {"GRA BAR ANNO", 'I', "1", 0},
        {"GRA BAR FILL", 'I', "-1", 0},
        {"GRA BAR WIDT", 'D', "0.8", 0},
        {"GRA BAR WIDT", 'R', "0.8", 0},
        {"GRA HIS COLU", 'I', "20", 0},
        {"GRA HIS FILL", 'I', "0", 0},
        {"GRA LIN MARK", 'I', "1", 0},
        {"GRA LIN M-SI", 'D', "2.0", 0},
        {"GRA LIN M-SI", 'R', "2.0", 0},
        {"GRA PIE FILL", 'I', "0", 0},
        {"GRA PIE EXPL", 'I', "1", 0},
        {"GRA PIE SEGM", 'T', "", 0},
        {"GRA PIE LAB VIS", 'I', "2", 0},
        {"GRA PIE LAB ORI", 'I', "1", 0},
        {"GRA PIE LAB VAL", 'I', "2", 0},
        {"GRA PIE LAB POS", 'I', "2", 0},
        {"PLOT COLOUR", 'I', "0", 0},
        {"PLOT DEVICE", 'I', "90", 0},
        {"PLOT PAGE-SI", 'I', "4", 0},
        {"PLOT ORIENT", 'I', "2", 0},
        {"PRINT DEC-FO", 'I', "1", 0},
        {"PRINT DESTIN", 'I', "1", 1},
        {"PRINT ORIENT", 'I', "2", 0},
        {"PRINT SCR-HE", 'I', "24", 1},
        {"PRINT PAG-HE", 'I', "60", 1},
    };
    // Each axis has six keys but nine rows: MIN and MAX are held both as D and R, and TITLE both
    // as an integer and a text.
    for (const char* axis : {"GRA X ", "GRA Y ", "GRA Z "}) {
      // The rows store only pointers to their key texts. The texts composed here therefore need an
      // owner that lives as long as the rows, and this one vector is shared by all three passes of
      // the loop.
      static std::vector<std::string> keys;
      // Three axes with six keys need 18 places. Staying within the reserved 30 keeps the vector
      // from moving its strings, which could leave the pointers in earlier rows dangling. Raise
      // the number before adding keys beyond it.
      keys.reserve(30);
      for (const char* item : {"DEC-FO", "FIX/FR", "LOGLIN", "MIN", "MAX", "TITLE"})
        keys.push_back(std::string(axis) + item);
      // Index of the first key of this axis: 0, 6 and 12 in the three passes.
      const std::size_t b = keys.size() - 6;
      r.push_back({keys[b].c_str(), 'I', "0", 0});
      r.push_back({keys[b + 1].c_str(), 'I', "0", 0});
      r.push_back({keys[b + 2].c_str(), 'I', "1", 0});
      r.push_back({keys[b + 3].c_str(), 'D', "0.0", 0});
      r.push_back({keys[b + 3].c_str(), 'R', "0.0", 0});
      r.push_back({keys[b + 4].c_str(), 'D', "1.0", 0});
      r.push_back({keys[b + 4].c_str(), 'R', "1.0", 0});
      r.push_back({keys[b + 5].c_str(), 'I', "1", 0});
      r.push_back({keys[b + 5].c_str(), 'T', "", 0});
    }
    // These fourteen keys need no owner, because string literals last for the whole program.
    for (const char* v :
         {"VLD SET CMPNAM", "VLD SET DISPLAY", "VLD SET DRAWING", "VLD SET GRA BAR", "VLD SET GRA HIS",
          "VLD SET GRA LIN", "VLD SET GRA PIE", "VLD SET GRA X", "VLD SET GRA Y", "VLD SET GRA Z",
          "VLD SET GRAPH", "VLD SET PLOT", "VLD SET PRINT", "VLD SET TITLE"})
      r.push_back({v, 'I', "0", 0});
    return r;
  }();
  return rows;
}

// The reset flag of a single-value setting, read from its record.
int presentationResetFlag(DaTab table, std::string_view key) {
  DaSwitch sw;
  const DaTableNumbers& n = daTableNumbers(table);
  // The key is brought to its normal form of 16 characters first, and the search then gives the
  // record number or -1.
  const int a = daFindKey(n, daNormalKey(key, 16));
  // A missing key answers -99, and a read that leaves its output alone answers -7. Neither equals
  // the flags 0 and 1 in the rows, so both show up as failures and can be told apart.
  if (a == -1) return -99;
  int res = -7;
  DSXIS1(JGET, n.tab, a, n.res, res);
  return res;
}

// Counts the whole table. Looking up expected keys one by one cannot notice a surplus record, but
// this total can.
int presentationRecords(DaTab table) {
  DaSwitch sw;
  int n = 0;
  DSNREC(daTableNumbers(table).tab, n);
  return n;
}

class PresentationSettingsTest : public modeltest::ModelTest {
 protected:
  // A database holding the presentation settings only.
  void defineOnly() {
    int mxdir = 10;
    int ierr = 0;
    // The order matters: the file is created on its unit first, PDOPDB then opens the database on
    // that unit, and only after that can the settings be written.
    DSDBFO(modeltest::kUnit, JNEW, path("model.mod"), mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    PDOPDB(1, modeltest::kUnit, ierr);
    ASSERT_EQ(ierr, 0);
    define();
  }
  // Can be called again on the open database, which is how a test defines the settings over
  // existing ones.
  void define() {
    int status = -1;
    // Several expected rows repeat these arguments: the program name, version and date, and
    // "model" as the plot and print file name. The row "FIL DBS UNIT" expects 12, which must equal
    // kUnit. Change the rows and the arguments together.
    DADEFLT(prefix(), "model", "KESTRA", "5.1-01", " 8-NOV-2010", modeltest::kUnit, status);
    ASSERT_EQ(status, 0) << messages();
  }
  // The text that replaces "@" in the expected rows; the closing slash is part of the stored
  // value.
  std::string prefix() const { return dir().string() + "/"; }
};

TEST_F(PresentationSettingsTest, NewDatabaseHoldsEveryKeyWithDefaultAndResetFlag) {
  defineOnly();
  const std::vector<PresentationRow>& rows = expectedRows();
  // 74 rows are written out, the three axes add 27 and the "VLD SET" keys 14, together 115.
  ASSERT_EQ(rows.size(), 115u);  // the 117 settings less the two arrays
  for (const PresentationRow& r : rows) {
    // Adds key and table letter to each failure in this pass, since all rows share the same
    // checks.
    SCOPED_TRACE(std::string(r.key) + " " + r.table);
    const std::string want = std::string(r.value) == "@" ? prefix() : r.value;
    switch (r.table) {
      case 'I':
        // An assertion, so a missing key ends the test before its value is read.
        ASSERT_TRUE(DAEXIST("IC", r.key));
        EXPECT_EQ(getInt(r.key), std::atoi(want.c_str()));
        EXPECT_EQ(presentationResetFlag(DaTab::DIC, r.key), r.reset);
        break;
      // The braces give v a scope of its own; without them the later case labels would jump past
      // its initialisation, which C++ does not allow.
      case 'R': {
        ASSERT_TRUE(DAEXIST("RC", r.key));
        float v = -1.0F;
        DAGERC(r.key, v);
        EXPECT_FLOAT_EQ(v, std::strtof(want.c_str(), nullptr));
        EXPECT_EQ(presentationResetFlag(DaTab::DRC, r.key), r.reset);
        break;
      }
      case 'D':
        ASSERT_TRUE(DAEXIST("DC", r.key));
        EXPECT_DOUBLE_EQ(getDbl(r.key), std::strtod(want.c_str(), nullptr));
        EXPECT_EQ(presentationResetFlag(DaTab::DDC, r.key), r.reset);
        break;
      default:
        ASSERT_TRUE(DAEXIST("TC", r.key));
        EXPECT_EQ(getText(r.key), want);
        EXPECT_EQ(presentationResetFlag(DaTab::DCC, r.key), r.reset);
        break;
    }
  }
  // The integer total is made of 39 written rows, 4 for each of the three axes and the 14 "VLD
  // SET" rows: 39 + 12 + 14 = 65. With 13, 8 and 29 from the next tables this gives the 115 rows
  // again, so a surplus key in one of them is noticed. The two integer arrays are counted apart.
  EXPECT_EQ(presentationRecords(DaTab::DIC), 65);
  EXPECT_EQ(presentationRecords(DaTab::DRC), 13);
  EXPECT_EQ(presentationRecords(DaTab::DDC), 8);
  EXPECT_EQ(presentationRecords(DaTab::DCC), 29);
  EXPECT_EQ(presentationRecords(DaTab::DIA), 2);
  for (const char* key : {"GRA LIN L-TY", "GRA LIN M-TY"}) {
    // Longer than the 20 values expected, and filled with 0, so a position that is not written
    // cannot pass for -1.
    std::vector<int> v(25, 0);
    int n = 0;
    int status = 0;
    DAGEIA(key, 1, n, v, status);
    EXPECT_EQ(n, 20);
    EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + 20), std::vector<int>(20, -1));
  }
}

TEST_F(PresentationSettingsTest, ExistingDatabaseKeepsUserValuesButLineTypesComeBack) {
  defineOnly();
  DACHIC("DRAW GRID", 0);
  DACHIC("PRINT SCR-HE", 30);
  const std::array<int, 1> five = {5};
  int status = 0;
  // Puts 5 at position 3, inside the 20 defaults. The second definition must turn it back into -1,
  // which is read below as v[2] because the vector counts from 0.
  DAPUIA("GRA LIN L-TY", five, 3, status);
  const std::array<int, 4> extra = {7, 7, 7, 7};
  // Writes positions 21 to 24, directly behind the 20 defaults, so the array becomes 24 long.
  DAPUIA("GRA LIN M-TY", extra, 21, status);
  // The second definition finds all keys present: single values the user changed must stay, while
  // the first 20 line types are written again.
  define();
  EXPECT_EQ(getInt("DRAW GRID"), 0);
  EXPECT_EQ(getInt("PRINT SCR-HE"), 30);
  // Goes by the reset flag. "PRINT SCR-HE" has flag 1 and returns from 30 to 24; "DRAW GRID" has
  // flag 0 and keeps the user's 0 although its default is 1.
  DARSIC("**** RESET ****");
  EXPECT_EQ(getInt("PRINT SCR-HE"), 24);
  EXPECT_EQ(getInt("DRAW GRID"), 0);
  std::vector<int> v(30, 0);
  int n = 0;
  DAGEIA("GRA LIN L-TY", 1, n, v, status);
  EXPECT_EQ(v[2], -1);
  EXPECT_EQ(DANVIA("GRA LIN M-TY"), 24);  // values behind position 20 stay
}

TEST_F(PresentationSettingsTest, UnitOfTheDatabaseIsKeptFromCreation) {
  defineOnly();
  int status = 0;
  // The database already holds its unit from the first definition, so the 33 passed now must not
  // replace it.
  DADEFLT(prefix(), "model", "KESTRA", "5.1-01", " 8-NOV-2010", 33, status);
  EXPECT_EQ(getInt("FIL DBS UNIT"), modeltest::kUnit);
}

TEST_F(PresentationSettingsTest, MissingDisplayDeviceIsDefinedWithTheWindowsCode) {
  defineOnly();
  // Another display chosen as default does not matter: the code 72 is known.
  std::array<std::string, 1> name = {std::string(20, ' ')};
  std::array<int, 1> code = {1};
  int n = 0;
  int status = 0;
  DEVLST("DISPLAY-DEFAULT", name, code, n, status);
  EXPECT_EQ(getInt("DISP DEVICE"), 72);
}

// One option text, the integer setting it acts on and the value that setting must have afterwards.
struct InstallCase {
  const char* options;
  const char* key;
  int expected;
};

// Takes the database helpers from the settings fixture and adds only the parameter, so defineOnly
// can be used in the parameterised test as well.
class InstallationSettingsTest : public PresentationSettingsTest,
                                 public ::testing::WithParamInterface<InstallCase> {};

TEST_P(InstallationSettingsTest, OptionChangesItsSetting) {
  defineOnly();
  const InstallCase& c = GetParam();
  ASSERT_EQ(CmdArgParseText(c.options), 0) << c.options;
  DAINSCFG();
  EXPECT_EQ(getInt(c.key), c.expected) << c.options;
}

// Some cases expect the value a new database already has, such as "/DISPLAY-COLOUR=ON" with 1 or
// "/PLOT-ORIENTATION=PORTRAIT" with 2. They show that the option is accepted and does not disturb
// the default; the change itself is proved by their counterparts, OFF with 0 and LANDSCAPE with 1.
INSTANTIATE_TEST_SUITE_P(PresentationSettings, InstallationSettingsTest,
                         ::testing::Values(InstallCase{"/DISPLAY-COLOUR=OFF", "DISP COLOUR", 0},
                                           InstallCase{"/DISPLAY-COLOUR=ON", "DISP COLOUR", 1},
                                           InstallCase{"/PLOT-COLOUR=GREYSCALE", "PLOT COLOUR", 0},
                                           InstallCase{"/PLOT-COLOUR=ON", "PLOT COLOUR", 1},
                                           InstallCase{"/PLOT-PAGE-SIZE=A3", "PLOT PAGE-SI", 3},
                                           InstallCase{"/PLOT-PAGE-SIZE=A0", "PLOT PAGE-SI", 0},
                                           InstallCase{"/PLOT-ORIENTATION=LANDSCAPE", "PLOT ORIENT", 1},
                                           InstallCase{"/PLOT-ORIENTATION=PORTRAIT", "PLOT ORIENT", 2},
                                           InstallCase{"/PLOT-FORMAT=CGM-BINARY", "PLOT DEVICE", 335},
                                           InstallCase{"/PLOT-FORMAT=HPGL-2", "PLOT DEVICE", 93},
                                           InstallCase{"/PLOT-FORMAT=LN03-PLUS", "PLOT DEVICE", 90},
                                           InstallCase{"/DISPLAY-DEVICE=DUMMY", "DISP DEVICE", 1}));

TEST_F(PresentationSettingsTest, NoOptionsChangeNothing) {
  defineOnly();
  // Called without parsing any options, so the defaults written a line earlier must come through
  // unchanged.
  DAINSCFG();
  EXPECT_EQ(getInt("DISP COLOUR"), 1);
  EXPECT_EQ(getInt("PLOT DEVICE"), 90);
  EXPECT_EQ(getText("COMPANY NAME"), "");
  float x = 0.0F;
  DAGERC("DRAW EYE X", x);
  EXPECT_FLOAT_EQ(x, 0.6F);
}

TEST_F(PresentationSettingsTest, EyePointChangesOnlyWhenAllThreeAreGiven) {
  defineOnly();
  // With Z missing, the X given here must be ignored too, and the eye point keeps its default of
  // 0.6.
  ASSERT_EQ(CmdArgParseText("/EYEDIR-X=2 /EYEDIR-Y=3"), 0);
  DAINSCFG();
  float x = 0.0F;
  DAGERC("DRAW EYE X", x);
  EXPECT_FLOAT_EQ(x, 0.6F);
  // Drops the arguments of the first parse, so the second one stands on its own.
  CmdArgReset();
  ASSERT_EQ(CmdArgParseText("/EYEDIR-X=2 /EYEDIR-Y=3 /EYEDIR-Z=4 /COMPANY-NAME=Acme"), 0);
  DAINSCFG();
  float y = 0.0F;
  float z = 0.0F;
  DAGERC("DRAW EYE X", x);
  DAGERC("DRAW EYE Y", y);
  DAGERC("DRAW EYE Z", z);
  EXPECT_FLOAT_EQ(x, 2.0F);
  EXPECT_FLOAT_EQ(y, 3.0F);
  EXPECT_FLOAT_EQ(z, 4.0F);
  EXPECT_EQ(getText("COMPANY NAME"), "Acme");
}

TEST_F(PresentationSettingsTest, SelectedPlotFormatBecomesTheDevicesDefault) {
  defineOnly();
  ASSERT_EQ(CmdArgParseText("/PLOT-FORMAT=WINDOWS-PRINTER"), 0);
  DAINSCFG();
  std::array<std::string, 1> name = {std::string(20, ' ')};
  // Starts at 0, so the 6 checked below must come from the device list. The setting must show the
  // same code, which keeps the two in step.
  std::array<int, 1> code = {0};
  int n = 0;
  int status = 0;
  DEVLST("HARDCOPY-DEFAULT", name, code, n, status);
  EXPECT_EQ(code[0], 6);
  EXPECT_EQ(getInt("PLOT DEVICE"), 6);
}

}  // namespace
}  // namespace kestra
