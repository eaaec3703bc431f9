// The program's own settings: every key with its type, default and reset flag
// (typed from the description's tables), what a reopened database keeps and
// gains, the edition defaults, the default of a text setting, and the print
// set-up with the refusal of a print-file name that chooses a folder.
#include "model/default_settings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/tables/table_printer.hpp"
#include "database/records/record_access.hpp"
#include "database/settings/settings_arrays.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

using modeltest::getDbl;
using modeltest::getInt;
using modeltest::getText;

struct Row {
  std::string key;
  char type;  // I D T
  double number;
  std::string text;
  int reset;
};

// Takes the integer default as a double so that values from the optimiser table pass straight
// through. Every int is exact in a double, so the cast back in the test loses nothing.
void addI(std::vector<Row>& r, const std::string& k, double v, int reset = 0) {
  r.push_back({k, 'I', v, "", reset});
}
// The reset flag is fixed at 0: no real-valued setting in this list is reset at opening.
void addD(std::vector<Row>& r, const std::string& k, double v) { r.push_back({k, 'D', v, "", 0}); }
void addT(std::vector<Row>& r, const std::string& k, const std::string& v = "", int reset = 0) {
  r.push_back({k, 'T', 0.0, v, reset});
}

// The optimiser table, one row per setting: key item, type, plain, GLB, SYS,
// GDS (NaN: no key at that level).
struct OptRow {
  const char* item;
  char type;
  // Indexed in the same order as the levels array in expectedKeys; the two must be changed
  // together.
  double v[4];
};
// NaN is unequal even to itself, so entries have to be tested with std::isnan and never with ==.
const double kNone = std::nan("");
// The digits count: the comparison of reals allows only a few units in the last place, so
// 0.00172633 for SQP CC and 0.001726335 for NLP CC are different defaults.
const OptRow kOptimiser[] = {
    {"SQP MI", 'I', {40, 40, 40, 40}},
    {"SQP MS", 'I', {10, 10, 10, 10}},
    {"SQP CC", 'D', {0.0001726335, 0.00172633, 1.72633e-05, 1.72633e-07}},
    {"NLP MT", 'I', {1, 1, 1, 1}},
    {"NLP MI", 'I', {40, 40, 40, 40}},
    {"NLP MF", 'I', {10, 10, 10, 10}},
    {"NLP CC", 'D', {0.0001726335, 0.001726335, 1.726335e-05, 1.726335e-07}},
    {"NLP CV", 'I', {1, 1, 1, 1}},
    {"NLP CT", 'D', {0.0001, 0.0001, 0.0001, 0.0001}},
    {"NLP BP", 'I', {2, 2, 2, 2}},
    {"NLP SO", 'I', {1, 1, 1, 1}},
    {"NLP MS", 'D', {5.0, 5.0, 5.0, 5.0}},
    {"RFC MT", 'I', {2, 2, 2, 2}},
    {"RFC MI", 'I', {40, 40, 40, 40}},
    {"RFC CC", 'D', {0.001, 0.00172633, 1.72633e-05, 1.72633e-07}},
    {"RFC CT", 'D', {4.0, 4.0, 4.0, 4.0}},
    {"RSM MT", 'I', {2, 2, 1, kNone}},
    {"RSM PI", 'I', {2, 2, 2, kNone}},
    {"RSM MI", 'I', {40, 40, 40, kNone}},
    {"RSM CC", 'D', {0.01, 0.01, 0.01, kNone}},
    {"RSM RC", 'D', {0.5, 0.5, 0.5, kNone}},
    {"RSM OT", 'I', {2, 2, 2, kNone}},
    {"RSM IX", 'D', {1.0, 1.0, 1.0, kNone}},
    {"RSM RF", 'D', {3.0, 3.0, 3.0, kNone}},
    {"RSM MX", 'D', {0.1, 0.1, 0.1, kNone}},
    {"RSM ZL", 'D', {0.01, 0.01, 0.1, kNone}},
};

// Builds the full list of program keys. Each key may be entered only once, because the test adds
// up the rows of each type and compares the sums with the record counts of the tables.
std::vector<Row> expectedKeys() {
  std::vector<Row> r;
  addI(r, "DIS FUN NPOINT", 101);
  addI(r, "DIS FUN 2D NX", 21);
  addI(r, "DIS FUN 2D NY", 21);
  for (const char* s : {"AppState Nested", "AppState CProcess", "AppState TProcess", "AppState DProcess",
                        "AppState Unofficial"})
    addI(r, s, 1, 1);
  for (const char* s :
       {"DDUMMYNAME_1", "DDUMMYNAME_2", "DDUMMYNAME_3", "XCOMP NAME", "XCOMP DESC 1", "XCOMP DESC 2"})
    addT(r, s, "", 1);
  addT(r, "RESULT NAME", "");  // a new database: current value blank
  addI(r, "RESULT NUMBR", -9999);
  addI(r, "PST TYP ACT", 1);
  for (const char* s : {"PST VAR NAME", "PST PAR NAME", "PST VAR-PAR", "PS2 VAR NAME", "PS2 PAR NAME",
                        "PS2 VAR-PAR", "CB DISP MODE"})
    addT(r, s);
  addI(r, "PST NUM VAL", 0);
  addI(r, "PS2 NUM VAL", 0);
  addI(r, "CB PARAM IVA", 0);
  addD(r, "CB PARAM VAL", 0.0);
  addD(r, "CB PARAM VAL2", 0.0);
  addI(r, "GRA PLO EVEN", 2);
  addI(r, "PST PAR NUM", 0);
  addI(r, "PS2 PAR NUM", 0);
  // These function switches carry reset flag 1, unlike the variable and event switches that
  // follow: after a reopening FunSym is back at 0, while VarAll keeps what the user set.
  for (const char* s : {"FUNCTION", "FUNCTION-ALL", "FunInt", "FunRSu", "FunSym", "Fun1d"}) addI(r, s, 0, 1);
  for (const char* s :
       {"VarAll",    "VarDis1D",  "VarDisMD", "VarDisCoo",    "VarFun1D",     "VarFunMD",    "VarFunCoo",
        "VarFix",    "VarGen",    "VarPro",   "VarTim",       "VAR-STARTP",   "VarPar",      "VarParNu",
        "VarDisUni", "VarDisFit", "EVENT",    "EVENT-NOCOND", "EVENT-NOCOEQ", "EVENT-STARTP"})
    addI(r, s, 0);
  addI(r, "ANALYSIS TYPE", 1);
  for (const char* s :
       {"CAL MET PROB",   "CAL MET CPRB",   "CAL MET CRAT",   "CAL MET PRSO",   "CAL MET CPSO",
        "CAL MET CRSO",   "CAL MET MC",     "CAL IMP FACT",   "CAL PAR STUD",   "CAL SEEDS OP",
        "CAL INTM RES",   "CAL GLBINTM RS", "CAL SYSINTM RS", "CAL GDSINTM RS", "FOSO CONSTR",
        "FOSO SENS",      "FOSO SENS FO",   "FOSO PST STP",   "POISSON NT",     "POISSON MIEX",
        "FOSO NESLEV LV", "GDS XFPOPT MT",  "PROB SIM DIM",   "PROB SIM AOD",   "CAL MET DP",
        "MV FORM GRAD"})
    addI(r, s, 1);
  addI(r, "CAL MET DIST", 6);
  addI(r, "CAL MET DPCD", 6);
  addI(r, "CAL PAR SENS", 2);
  addI(r, "CAL SEED 1", 699570728);
  addI(r, "CAL SEED 2", 398267609);
  addI(r, "CAL SEED 3", 1044576128);
  for (const char* s : {"SHO INTM PNT", "SHO INTM GRD", "SHO INTM RES", "FOSO BOUNDS", "FOSO MULTI N",
                        "RES PRI VSPACE", "RES PRI AUXVAR"})
    addI(r, s, 0);
  addI(r, "FOSO STAR PT", 2);
  addI(r, "TIME QUADR", 6);
  addI(r, "TIME INT LIM", 2);
  // Computed instead of typed, about 3.16e-05, because a rounded literal would fail the comparison
  // of reals.
  const double sys = std::sqrt(1e-9);
  const char* levels[] = {"", "GLB", "SYS", "GDS"};
  const double us1[] = {0.001, 0.001, sys, 1e-6};
  const double us2[] = {0.1, 0.1, 0.01, 0.001};
  // The level name goes directly before the item: the plain key is "CAL DIFF US1", the next "CAL
  // DIFF GLBUS1". PIR and PIA share the default of US1 at every level, and PIL is the same for all
  // four.
  for (int l = 0; l < 4; ++l) {
    const std::string p = std::string("CAL DIFF ") + levels[l];
    addD(r, p + "US1", us1[l]);
    addD(r, p + "US2", us2[l]);
    addD(r, p + "PIR", us1[l]);
    addD(r, p + "PIA", us1[l]);
    addD(r, p + "PIL", 1e-10);
  }
  for (int l = 0; l < 4; ++l) {
    const std::string c = levels[l];
    const bool plain = c.empty();
    // The plain key is spelled differently and cannot be formed by leaving the level out: "FOSO
    // OPT MET" stands beside "FOSO GLBOPT MT".
    addI(r, plain ? "FOSO OPT MET" : "FOSO " + c + "OPT MT", 1);
    addI(r, c + "GRADIENT CAL", 1);
    addD(r, plain ? "FOSO OPT BND" : "FOSO " + c + "OPT BND", 50.0);
    for (const OptRow& o : kOptimiser) {
      // No row is made for a missing level, so an RSM key for GDS in the database would show up as
      // one record too many in the count.
      if (std::isnan(o.v[l])) continue;
      // The plain level puts an O where the others have their name: "SQP MI" becomes "FOSO OSQP
      // MI" and "FOSO GLBSQP MI".
      const std::string key = (plain ? "FOSO O" : "FOSO " + c) + o.item;
      if (o.type == 'I')
        addI(r, key, o.v[l]);
      else
        addD(r, key, o.v[l]);
    }
  }
  addI(r, "GDS XFPUNM MI", 40);
  addI(r, "GDS XFPUNM MS", 10);
  addD(r, "GDS XFPUNM CC", 1.726335e-07);
  addI(r, "PROB SIM DIS", 2);
  addI(r, "PROB SIM DLI", 2);
  addD(r, "PROB SIM DNLV", 8.0);
  addD(r, "PROB SIM DPLV", 1e-12);
  addD(r, "PROB SIM DSTP", 0.5);
  addI(r, "PROB SIM DIN", 50);
  addI(r, "PROB SIM AOS", 2);
  addI(r, "PROB SIM AON", 50);
  for (const char* s : {"PROB SIM DIT", "PROB SIM AOT", "PROB SIM MCT", "PROB SIM DPST"}) addD(r, s, 60.0);
  for (const char* s : {"PROB SIM DIC", "PROB SIM AOC", "PROB SIM MCC", "PROB SIM DPSC", "RES IMP CUT",
                        "TIME LOW END", "TIME UPP END"})
    addD(r, s, 0.0);
  addI(r, "PROB SIM MCA", 1000);
  addI(r, "PROB SIM DPSN", 1000);
  addI(r, "DIST SIM MCA", 1000);
  addI(r, "DIST SIM LHS", 100);
  addI(r, "MV FORM NPT", 19);
  addD(r, "MV FORM LOW", 0.01);
  addD(r, "MV FORM UPP", 0.99);
  addI(r, "RES INTM SIM", 10);
  addD(r, "RES SEN INCR", 0.1);
  addD(r, "RES SEN LIMI", 0.0001);
  addD(r, "RES IMP LIM", 5.0);
  addD(r, "RES CONF VAL", 90.0);
  return r;
}

// Reads the reset flag straight from the record of the key. It returns -99 when the key does not
// exist, and -7 when the read left the result unwritten; neither can be mistaken for a flag of 0
// or 1.
int resetFlag(DaTab table, std::string_view key) {
  DaSwitch sw;
  const DaTableNumbers& n = daTableNumbers(table);
  // The search works on the key in its normal form of width 16, so the plain text has to be
  // converted first.
  const int a = daFindKey(n, daNormalKey(key, 16));
  if (a == -1) return -99;
  int res = -7;
  DSXIS1(JGET, n.tab, a, n.res, res);
  return res;
}

// Counts every record of a settings table, whether or not its key is listed, which lets the test
// notice keys nobody expected.
int records(DaTab table) {
  DaSwitch sw;
  int n = 0;
  DSNREC(daTableNumbers(table).tab, n);
  return n;
}

using DefaultSettingsTest = modeltest::ModelTest;

// Checks in both directions: every listed key must exist with its value and flag, and the table
// sizes must leave no room for others. The counters collected in the loop serve the second part.
TEST_F(DefaultSettingsTest, NewDatabaseHoldsEveryProgramKeyWithDefaultAndResetFlag) {
  newModel();
  const std::vector<Row> rows = expectedKeys();
  int ints = 0;
  int dbls = 0;
  int texts = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    switch (r.type) {
      case 'I':
        ++ints;
        // A missing key ends the test here, since its value could not be read; a wrong value or
        // flag is only noted and the loop goes on.
        ASSERT_TRUE(DAEXIST("IC", r.key));
        EXPECT_EQ(getInt(r.key), static_cast<int>(r.number));
        EXPECT_EQ(resetFlag(DaTab::DIC, r.key), r.reset);
        break;
      case 'D':
        ++dbls;
        ASSERT_TRUE(DAEXIST("DC", r.key));
        EXPECT_DOUBLE_EQ(getDbl(r.key), r.number);
        EXPECT_EQ(resetFlag(DaTab::DDC, r.key), r.reset);
        break;
      default:
        ++texts;
        ASSERT_TRUE(DAEXIST("TC", r.key));
        EXPECT_EQ(getText(r.key), r.text);
        EXPECT_EQ(resetFlag(DaTab::DCC, r.key), r.reset);
        break;
    }
  }
  // Nothing beyond the listed keys and the presentation settings.
  EXPECT_EQ(records(DaTab::DIC), ints + 65);
  // A new program setting needs a row in expectedKeys, which raises the counter by itself; a new
  // presentation setting needs a change to the fixed number added here.
  EXPECT_EQ(records(DaTab::DDC), dbls + 8);
  EXPECT_EQ(records(DaTab::DCC), texts + 29);
  std::string def(80, ' ');
  PDGEDT("RESULT NAME", def);
  // The default of a text setting is kept apart from its current value: here the default is
  // LastAnalysis while the current value is blank. The thirteenth character, a blank, proves that
  // the name ends there.
  EXPECT_EQ(def.substr(0, 13), "LastAnalysis ");
  EXPECT_EQ(getText("RESULT NAME"), "");
  // The arrays of a new database.
  for (const char* key : {"DEF AssSenVarPar", "DEF AssSenIncPar", "Notification texts"})
    EXPECT_TRUE(DAEXIST("TA", key)) << key;
  EXPECT_TRUE(DAEXIST("DA", "PARAMETER STUDY"));
  EXPECT_TRUE(DAEXIST("DA", "PARAMETR2 STUDY"));
  EXPECT_TRUE(DAEXIST("IA", "DELETE VARIABLES"));
  // The array exists but holds no values yet.
  EXPECT_EQ(DANVIA("DELETE VARIABLES"), 0);
  // Room for eight, although the array has five values, so n shows the real length; only those
  // five are compared.
  std::vector<int> time(8, 0);
  int n = 0;
  int status = 0;
  DAGEIA("GLOBAL TIME", 1, n, time, status);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(std::vector<int>(time.begin(), time.begin() + 5), std::vector<int>(5, -1));
}

// Each value is first moved away from its default, so that a kept value cannot be confused with
// one written anew. After the reopening the flagged keys AppState Nested and FunSym are back at 1
// and 0, and the others keep the user's values.
TEST_F(DefaultSettingsTest, ReopenedDatabaseKeepsUserValuesAndResetsOnlyFlaggedKeys) {
  newModel();
  DACHIC("AppState Nested", 0);
  DACHIC("FunSym", 1);
  DACHIC("VarAll", 1);
  DACHIC("CAL MET PROB", 3);
  DACHDC("RES CONF VAL", 95.0);
  DACHTC("PST VAR NAME", "LOAD");
  DACHTC("RESULT NAME", "Run1");
  const std::vector<int> time = {1, 2};
  int status = 0;
  // Writes only the first two of the five places; the array should then read 1, 2, -1, -1, -1.
  DAPUIA("GLOBAL TIME", time, 1, status);
  closeModel();
  reopenModel();
  EXPECT_EQ(getInt("AppState Nested"), 1);
  EXPECT_EQ(getInt("FunSym"), 0);
  EXPECT_EQ(getInt("VarAll"), 1);
  EXPECT_EQ(getInt("CAL MET PROB"), 3);
  EXPECT_DOUBLE_EQ(getDbl("RES CONF VAL"), 95.0);
  EXPECT_EQ(getText("PST VAR NAME"), "LOAD");
  EXPECT_EQ(getText("RESULT NAME"), "Run1");
  // Arrays are written only for a new database.
  std::vector<int> v(8, 0);
  int n = 0;
  DAGEIA("GLOBAL TIME", 1, n, v, status);
  // Still five values: the shorter write did not cut the array, and the 1 in front shows that
  // opening did not refill it.
  EXPECT_EQ(n, 5);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[2], -1);
}

// Imitates a database from before a setting existed by deleting one record, then expects the
// opening to add that key with its default and leave the rest alone.
TEST_F(DefaultSettingsTest, OlderDatabaseGainsMissingKeysOnly) {
  newModel();
  {
    // Limited to the inner block, so that it has ended before the settings are used by key again.
    DaSwitch sw;
    const DaTableNumbers& t = daTableNumbers(DaTab::DIC);
    const int a = daFindKey(t, daNormalKey("PROB SIM DPSN", 16));
    ASSERT_NE(a, -1);
    DSRECD(t.tab, a);
  }
  // Without this check the test could pass although the record had never been removed.
  ASSERT_FALSE(DAEXIST("IC", "PROB SIM DPSN"));
  // A value other than the default 1000, to show that filling the gap does not write over keys
  // that are already there.
  DACHIC("PROB SIM MCA", 5);
  closeModel();
  reopenModel();
  EXPECT_EQ(getInt("PROB SIM DPSN"), 1000);
  EXPECT_EQ(getInt("PROB SIM MCA"), 5);
}

// A version routine for REGVRS that names the edition and leaves the other texts blank. The texts
// come with their lengths set by the caller, and blanking by size keeps those lengths.
void torvane(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
             std::string& remark, std::string& date) {
  for (std::string* s : {&name, &description, &version, &compilerTag, &remark, &date})
    s->assign(s->size(), ' ');
  // Replaces seven characters by seven, so a name of at least that length does not grow or shrink.
  name.replace(0, 7, "TORVANE");
}

TEST_F(DefaultSettingsTest, TorvaneEditionHasItsOwnDefaults) {
  IvkReset();
  // Has to come before newModel, because the defaults are written while the database is being
  // created and depend on the registered edition.
  REGVRS(torvane);
  newModel();
  // The ordinary edition has 1 here, with a bound of 50.0 and an SQP CC of 0.0001726335, so these
  // values can only come from the edition's own defaults.
  EXPECT_EQ(getInt("FOSO OPT MET"), 2);
  EXPECT_DOUBLE_EQ(getDbl("FOSO OPT BND"), 25.0);
  EXPECT_DOUBLE_EQ(getDbl("FOSO OSQP CC"), 0.0025);
  EXPECT_DOUBLE_EQ(getDbl("FOSO ONLP CC"), 0.0025);
  EXPECT_EQ(getInt("FOSO ONLP SO"), 2);
  EXPECT_EQ(getInt("FOSO GDSOPT MT"), 2);
  // The edition does not change every level: GDS moves to method 2, while GLB stays at the common
  // default 1.
  EXPECT_EQ(getInt("FOSO GLBOPT MT"), 1);
  EXPECT_EQ(getText("PROGRAM NAME"), "TORVANE");
}

TEST_F(DefaultSettingsTest, PrintDestinationsOldAndNewFile) {
  newModel();
  int status = -1;
  // The print set-up comes before any choice of destination. status starts at -1, so the 0 must
  // come from the call.
  PIPRIN(status);
  ASSERT_EQ(status, 0) << messages();
  PIPRDS("SCREEN", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(getInt("PRINT DESTIN"), 1);
  PIPRDS("OLD FILE", status);
  ASSERT_EQ(status, 0) << messages();
  // Destination 1 is the screen and 2 a file.
  EXPECT_EQ(getInt("PRINT DESTIN"), 2);
  const int device = getInt("FIL PRT STAT");
  EXPECT_GT(device, 0);
  // Choosing the old file a second time must go on with the device already open, so the stored
  // number stays the same.
  PIPRDS("OLD FILE", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(getInt("FIL PRT STAT"), device);
  PIPRDS("NEW FILE", status);
  EXPECT_EQ(status, 0) << messages();
  PIPRDS("SCREEN", status);
  EXPECT_EQ(getInt("PRINT DESTIN"), 1);
  PTCLOSEF(true, 0, status);
}

// Tries a step to the parent folder, an absolute path and a subfolder; each must be refused with a
// message and without a change of destination.
TEST_F(DefaultSettingsTest, PrintFileNameThatChoosesAFolderIsRefused) {
  newModel();
  int status = -1;
  PIPRIN(status);
  ASSERT_EQ(status, 0);
  for (const char* name : {"../escape", "/tmp/elsewhere", "sub/file"}) {
    // The name is stored as an ordinary setting and is judged only when PIPRDS is asked for the
    // new file.
    DACHTC("FIL PRT NAME", name);
    // Emptied for each name, otherwise the message of an earlier refusal would satisfy the search.
    clearMessages();
    PIPRDS("NEW FILE", status);
    EXPECT_NE(status, 0) << name;
    EXPECT_NE(messages().find("Print file name refused:"), std::string::npos) << name;
    // Still the screen: a refused file must not leave the destination switched to 2.
    EXPECT_EQ(getInt("PRINT DESTIN"), 1) << name;
  }
}

}  // namespace
}  // namespace kestra
