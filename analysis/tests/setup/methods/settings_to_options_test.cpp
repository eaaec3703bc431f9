// Analysis settings to options, data-driven: tables of (setting, value set,
// option, value expected) written from the rules of the conversion, run on a
// model's settings store; the conversions' edge values; a continued run; the
// seeds; the option words of the system routines; and a store that holds none
// of the keys, where every option takes the default defined for its key.
#include "analysis/setup/methods/settings_to_options.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/random_numbers.hpp"
#include "base/text/dates.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/default_settings.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

using ::testing::HasSubstr;

// The system routines' option words are this one block.
static_assert(std::is_same_v<FSOPTW, YOPTNS>);

// A setting given a value, and an option expected after the copy. An empty key
// only checks the option; kind 'I' or 'D' is that of both.
struct OptionRow {
  // When empty, nothing is written to the settings store and the row checks an option that has no
  // setting of its own, or whose setting another row has given.
  const char* key;
  // Cast to int for kind 'I', so such rows need whole numbers here; a fraction would be cut off
  // without notice.
  double set;
  // When empty, the setting is still stored but nothing is marked or checked. The "FOSO PST STP"
  // row uses this to show that the setting leaves the start point alone when no study is defined.
  const char* option;
  // Picks the integer or the double routines for storing the setting, marking the option and
  // reading it back. A row cannot mix the two, so a setting and an option of different kinds need
  // a row each.
  char kind;
  // Held as a double for both kinds and compared exactly, without a tolerance.
  double expected;
};

// A value no conversion produces: options that must not be written keep it.
constexpr double kUntouched = -4321.0;

// A "PROB" run with every setting away from its default.
const std::vector<OptionRow> kProbRun = {
    // method and type
    {"CAL MET PROB", 1, "CALMTD", 'I', 1},
    {"", 0, "ANATYP", 'I', 1},
    {"", 0, "STORES", 'I', 1},
    {"CAL MET PRSO", 3, "SORMMT", 'I', 0},  // no SORM run: 0
    {"", 0, "SORMAS", 'I', 1},
    // first and second order
    {"FOSO CONSTR", 0, "FSINAC", 'I', 1},
    {"FOSO BOUNDS", 0, "FSSERI", 'I', 2},
    {"FOSO SENS", 1, "FSSESM", 'I', 3},
    {"", 0, "FSSELG", 'I', 3},
    {"FOSO MULTI N", 1, "MULPRB", 'I', 1},
    {"FOSO STAR PT", 3, "FSSTRT", 'I', 2},
    {"FOSO PST STP", 1, "", 'I', 0},
    // analysis-level search: NLPQL; the SQP group is not copied
    {"FOSO OPT MET", 2, "OPTMTD", 'I', 2},
    {"FOSO ONLP MT", 3, "NLPMET", 'I', 3},
    {"FOSO ONLP MI", 41, "NLPMIT", 'I', 41},
    {"FOSO ONLP MF", 11, "NLPMFU", 'I', 11},
    {"FOSO ONLP CC", 1.0e-5, "NLPEPS", 'D', 1.0e-5},
    {"FOSO ONLP CV", 0, "NLPCVI", 'I', 0},
    {"FOSO ONLP CT", 2.0e-4, "NLPCVL", 'D', 2.0e-4},
    {"FOSO ONLP BP", 1, "NLPBPT", 'I', 1},
    {"FOSO ONLP SO", 2, "NLPMSO", 'I', 2},
    {"FOSO ONLP MS", 4.5, "NLPMSP", 'D', 4.5},
    {"FOSO OSQP MI", 77, "SQPMIT", 'I', kUntouched},
    {"FOSO OSQP CC", 0.5, "SQPEPS", 'D', kUntouched},
    // global search: RFCRC
    {"FOSO GLBOPT MT", 3, "GBOPMT", 'I', 3},
    {"FOSO GLBRFC MT", 1, "GBRFMT", 'I', 1},
    {"FOSO GLBRFC MI", 42, "GBRFMI", 'I', 42},
    {"FOSO GLBRFC CC", 2.0e-3, "GBRFEP", 'D', 2.0e-3},
    {"FOSO GLBRFC CT", 5.0, "GBRFCT", 'D', 5.0},
    {"FOSO GLBNLP CT", 0.5, "GBNLCL", 'D', kUntouched},
    // system search: response surface
    {"FOSO SYSOPT MT", 4, "SYOPMT", 'I', 4},
    {"FOSO SYSRSM MT", 3, "SYRSMT", 'I', 3},
    {"FOSO SYSRSM PI", 1, "SYRSPI", 'I', 1},
    {"FOSO SYSRSM MI", 43, "SYRSMI", 'I', 43},
    {"FOSO SYSRSM CC", 0.02, "SYRSEP", 'D', 0.02},
    {"FOSO SYSRSM RC", 0.6, "SYRSRC", 'D', 0.6},
    {"FOSO SYSRSM OT", 1, "SYRSOT", 'I', 1},
    {"FOSO SYSRSM IX", 1.5, "SYRSIX", 'D', 1.5},
    {"FOSO SYSRSM RF", 2.5, "SYRSRF", 'D', 2.5},
    {"FOSO SYSRSM MX", 0.2, "SYRSMX", 'D', 0.2},
    {"FOSO SYSRSM ZL", 0.3, "SYRSZL", 'D', 0.3},
    // generated-distribution search: SQP
    {"FOSO GDSOPT MT", 1, "GDOPMT", 'I', 1},
    {"FOSO GDSSQP MI", 44, "GDSQMI", 'I', 44},
    {"FOSO GDSSQP MS", 12, "GDSQMF", 'I', 12},
    {"FOSO GDSSQP CC", 1.0e-8, "GDSQEP", 'D', 1.0e-8},
    // fractile search, bounds, importance
    {"GDS XFPOPT MT", 1, "GDXOMT", 'I', 1},
    {"GDS XFPUNM MI", 45, "GDXUMI", 'I', 45},
    {"GDS XFPUNM MS", 13, "GDXUMS", 'I', 13},
    {"GDS XFPUNM CC", 2.0e-7, "GDXUEP", 'D', 2.0e-7},
    {"", 0, "BOUREL", 'D', 1.0e-4},
    {"", 0, "BOUABS", 'D', 0.0},
    {"CAL IMP FACT", 0, "IMPFAC", 'I', 1},
    {"", 0, "IMPCUT", 'D', 100.0},
    // debug printing
    {"CAL INTM RES", 2, "DEBUGP", 'I', 3},
    {"SHO INTM RES", 1, "DBGSCR", 'I', 1},
    {"SHO INTM PNT", 1, "DBGPNT", 'I', -1},
    {"SHO INTM GRD", 0, "DBGGRD", 'I', 0},
    {"CAL GLBINTM RS", 3, "GBDBGP", 'I', 4},
    {"CAL SYSINTM RS", 4, "SYDBGP", 'I', 6},
    {"CAL GDSINTM RS", 5, "GDDBGP", 'I', 5},
    // gradients and increments
    {"GRADIENT CAL", 4, "IGRAD", 'I', 2},
    {"FOSO OPT BND", 30.0, "USPBND", 'D', 30.0},
    {"CAL DIFF US1", 2.0e-3, "UINC1", 'D', 2.0e-3},
    {"CAL DIFF US2", 0.2, "UINC2", 'D', 0.2},
    {"CAL DIFF PIA", 3.0e-3, "PINCAB", 'D', 3.0e-3},
    {"CAL DIFF PIR", 4.0e-3, "PINCRL", 'D', 4.0e-3},
    {"CAL DIFF PIL", 5.0e-10, "PINCLM", 'D', 5.0e-10},
    {"GLBGRADIENT CAL", 0, "GBGRAD", 'I', 0},
    {"FOSO GLBOPT BND", 40.0, "GBUBND", 'D', 40.0},
    {"CAL DIFF GLBUS1", 6.0e-3, "GBUIC1", 'D', 6.0e-3},
    {"CAL DIFF GLBUS2", 0.3, "GBUIC2", 'D', 0.3},
    {"CAL DIFF GLBPIA", 7.0e-3, "GBPCAB", 'D', 7.0e-3},
    {"CAL DIFF GLBPIR", 8.0e-3, "GBPCRL", 'D', 8.0e-3},
    {"CAL DIFF GLBPIL", 9.0e-10, "GBPCLM", 'D', 9.0e-10},
    {"SYSGRADIENT CAL", 3, "SYGRAD", 'I', 3},
    {"FOSO SYSOPT BND", 45.0, "SYUBND", 'D', 45.0},
    {"CAL DIFF SYSUS1", 1.5e-5, "SYUIC1", 'D', 1.5e-5},
    {"CAL DIFF SYSUS2", 0.02, "SYUIC2", 'D', 0.02},
    {"CAL DIFF SYSPIA", 2.5e-5, "SYPCAB", 'D', 2.5e-5},
    {"CAL DIFF SYSPIR", 3.5e-5, "SYPCRL", 'D', 3.5e-5},
    {"CAL DIFF SYSPIL", 4.5e-10, "SYPCLM", 'D', 4.5e-10},
    {"GDSGRADIENT CAL", 2, "GDGRAD", 'I', 2},
    {"FOSO GDSOPT BND", 35.0, "GDUBND", 'D', 35.0},
    {"CAL DIFF GDSUS1", 2.0e-6, "GDUIC1", 'D', 2.0e-6},
    {"CAL DIFF GDSUS2", 2.0e-3, "GDUIC2", 'D', 2.0e-3},
    {"CAL DIFF GDSPIA", 3.0e-6, "GDPCAB", 'D', 3.0e-6},
    {"CAL DIFF GDSPIR", 4.0e-6, "GDPCRL", 'D', 4.0e-6},
    {"CAL DIFF GDSPIL", 5.0e-10, "GDPCLM", 'D', 5.0e-10},
    // sensitivity form, seeds, directional simulation
    {"FOSO SENS FO", 0, "XFS2DI", 'I', 2},
    {"CAL SEEDS OP", 2, "SEEDOP", 'I', 2},
    {"CAL SEED 1", 111, "SEED1", 'I', 111},
    {"CAL SEED 2", -222, "SEED2", 'I', -222},
    {"CAL SEED 3", 333, "SEED3", 'I', 333},
    {"PROB SIM DIM", 3, "DSMETD", 'I', 1},
    {"PROB SIM DIS", 1, "DSSTPM", 'I', 1},
    {"PROB SIM DSTP", 0.25, "DSSTEP", 'D', 0.25},
    {"PROB SIM DLI", 1, "DSLITY", 'I', 1},
    {"PROB SIM DNLV", 6.0, "DSNLIV", 'D', 6.0},
    {"PROB SIM DPLV", 1.0e-10, "DSPLIV", 'D', 1.0e-10},
    {"", 0, "DSEXCL", 'D', 1.0e-7},
    // simulation stopping criteria and sampling
    {"PROB SIM DIN", 70, "DSNSIM", 'I', 70},
    {"PROB SIM DIT", 30.0, "DSTIME", 'D', 30.0},
    {"PROB SIM DIC", 0.05, "DSCOV", 'D', 0.05},
    {"PROB SIM AOD", 2, "AOSDNS", 'I', 2},
    {"PROB SIM AOS", 3, "AOSMTD", 'I', 4},
    {"PROB SIM AON", 60, "AONSIM", 'I', 60},
    {"PROB SIM AOT", 20.0, "AOSTIM", 'D', 20.0},
    {"PROB SIM AOC", 0.1, "AOCOV", 'D', 0.1},
    {"", 0, "AONSBD", 'I', 100},
    {"", 0, "AOMAXF", 'I', 100},
    {"", 0, "AOXINC", 'D', 0.5},
    {"", 0, "AOXMIN", 'D', 0.5},
    {"", 0, "AOTOLX", 'D', 1.0e-4},
    {"", 0, "AOTOLF", 'D', 1.0e-10},
    {"", 0, "AOFACT", 'D', 1.0e-3},
    {"MV FORM NPT", 21, "FDMNPT", 'I', 21},
    {"MV FORM GRAD", 2, "FDMMTD", 'I', 2},
    {"MV FORM LOW", 0.05, "FDMFRM", 'D', 0.05},
    {"MV FORM UPP", 0.95, "FDMTO", 'D', 0.95},
    {"DIST SIM MCA", 500, "MCNSIM", 'I', 500},
    {"PROB SIM MCA", 600, "MCNSPR", 'I', 600},
    {"PROB SIM MCC", 0.2, "MCSCOV", 'D', 0.2},
    {"PROB SIM MCT", 10.0, "MCTIME", 'D', 10.0},
    {"CAL MET MC", 2, "MCMETH", 'I', 0},  // method not 6: 0
    {"PROB SIM DPSN", 700, "DPNSIM", 'I', 700},
    {"PROB SIM DPSC", 0.3, "DPCOV", 'D', 0.3},
    {"PROB SIM DPST", 15.0, "DPTIME", 'D', 15.0},
    {"CAL MET DP", 2, "DPMETH", 'I', 2},
    {"DIST SIM LHS", 50, "LHNDIV", 'I', 50},
    {"", 0, "LHNLHS", 'I', 1},
    // not a "CPPROB" or "CPCRORAT" run: no time integration, no Poisson options
    {"TIME QUADR", 8, "TMDNIP", 'I', kUntouched},
    {"TIME LOW END", 1.5, "TMILOW", 'D', kUntouched},
    {"POISSON NT", 3, "POISNT", 'I', kUntouched},
};

// A table is worked through in three steps: the settings are stored and the options marked, DROPTS
// converts, and the options are read back. The mark is what separates an option written with some
// value from one that was not written at all.
class SettingsToOptionsTest : public modeltest::ModelTest {
 protected:
  // The pointer block and the random number state are shared by the whole program. A global event
  // count left by an earlier test would change the debug level of the system routines, and a kept
  // normal number would change the next draw.
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    AnptrbReset();
    RndReset();
  }

  // Gives every setting of the table its value and every checked option the
  // untouched mark.
  static void prepare(const std::vector<OptionRow>& rows) {
    // Rows are taken in order, so a key or an option may appear in several rows; for a repeated
    // key the last value is the one DROPTS sees.
    for (const OptionRow& e : rows) {
      if (*e.key != '\0') {
        if (e.kind == 'I') {
          DACHIC(e.key, static_cast<int>(e.set));
        } else {
          DACHDC(e.key, e.set);
        }
      }
      // The setting above is stored even for a row without an option, so this skip has to come
      // after it.
      if (*e.option == '\0') continue;
      if (e.kind == 'I') {
        // The mark is a whole number, -4321, so the cast loses nothing and the later comparison
        // with the double kUntouched still holds.
        STIOPT(e.option, static_cast<int>(kUntouched));
      } else {
        STDOPT(e.option, kUntouched);
      }
    }
  }

  // Changes no option or setting, so it can follow a DROPTS call directly. A mismatch is reported
  // with the option and its key, and the remaining rows are still checked.
  static void check(const std::vector<OptionRow>& rows) {
    for (const OptionRow& e : rows) {
      if (*e.option == '\0') continue;
      // The integer option is widened to double, which is exact for an int, so one comparison
      // serves both kinds.
      const double got = e.kind == 'I' ? GTIOPT(e.option) : GTDOPT(e.option);
      EXPECT_EQ(got, e.expected) << e.option << " from " << e.key;
    }
  }

  // Looks at the messages gathered since the last clearMessages. An option name unknown to the
  // option routines is meant to show up here, whether it was used by DROPTS or by a row of the
  // table.
  void expectNoIllegalOption() {
    EXPECT_THAT(messages(), ::testing::Not(HasSubstr("illegal option"))) << messages();
  }

  // Every option of the table set, then checked after DROPTS.
  void run(bool continuing, std::string_view keyword, const std::vector<OptionRow>& rows) {
    // The marks must be in place before DROPTS runs; set afterwards, they would wipe out the
    // values to be checked.
    prepare(rows);
    // Cleared after the table is stored and before the conversion, so the text searched at the end
    // comes from DROPTS and from the reads in check.
    clearMessages();
    DROPTS(continuing, keyword);
    check(rows);
    expectNoIllegalOption();
  }
};

TEST_F(SettingsToOptionsTest, ProbabilityRunCopiesEverySetting) {
  // The new model brings its default settings, so keys that the table does not name have their
  // ordinary values during the conversion.
  newModel();
  run(false, "PROB", kProbRun);
  // With "CAL SEEDS OP" at 2 the seeds of the settings are used. They must reach the generator's
  // own block as well as the options SEED1 to SEED3, and the sign of the second is kept.
  const RNDSED& s = Rndsed();
  EXPECT_EQ(s.IRND1, 111);
  EXPECT_EQ(s.IRND2, -222);
  EXPECT_EQ(s.IRND3, 333);
  // The option words of the system routines.
  const YOPTNS& y = Yoptns();
  // The table sets "CAL INTM RES" to 2, giving 3, and "CAL SYSINTM RS" to 4, giving 6. Seeing 3
  // here tells which of the two was taken.
  EXPECT_EQ(y.debugLevel, 3);  // DEBUGP: no global event
  EXPECT_EQ(y.sormVariant, 0);
  EXPECT_EQ(y.inactiveOption, 0);
  // This word is 0 although the option SORMAS is 1: the two do not carry the same number.
  EXPECT_EQ(y.sormAsymptotic, 0);
  EXPECT_EQ(y.calculationFlag, 1);
  EXPECT_EQ(y.normalLogSelector, 2);
  EXPECT_EQ(y.linearisationMethod, 1);
  EXPECT_EQ(y.componentSource, 1);
  EXPECT_EQ(y.largeIntersection, 0);
}

// The method of a search decides which group of its settings is copied, so one run can cover one
// group per search. Three tables in turn take the searches through their other methods, with marks
// on some groups that must stay unwritten.
TEST_F(SettingsToOptionsTest, OtherGroupsOfTheSearches) {
  newModel();
  const std::vector<OptionRow> rows = {
      {"FOSO OPT MET", 1, "OPTMTD", 'I', 1},
      {"FOSO OSQP MI", 46, "SQPMIT", 'I', 46},
      {"FOSO OSQP MS", 14, "SQPMFU", 'I', 14},
      {"FOSO OSQP CC", 3.0e-4, "SQPEPS", 'D', 3.0e-4},
      {"FOSO ONLP MI", 99, "NLPMIT", 'I', kUntouched},
      {"FOSO GLBOPT MT", 2, "GBOPMT", 'I', 2},
      {"FOSO GLBNLP MT", 2, "GBNLMT", 'I', 2},
      {"FOSO GLBNLP MI", 47, "GBNLMI", 'I', 47},
      {"FOSO GLBNLP MF", 15, "GBNLMF", 'I', 15},
      {"FOSO GLBNLP CC", 4.0e-3, "GBNLEP", 'D', 4.0e-3},
      {"FOSO GLBNLP CV", 0, "GBNLCV", 'I', 0},
      {"FOSO GLBNLP CT", 3.0e-4, "GBNLCL", 'D', 3.0e-4},
      {"FOSO GLBNLP BP", 1, "GBNLBP", 'I', 1},
      {"FOSO GLBNLP SO", 2, "GBNLSO", 'I', 2},
      {"FOSO GLBNLP MS", 6.5, "GBNLMS", 'D', 6.5},
      {"FOSO SYSOPT MT", 3, "SYOPMT", 'I', 3},
      {"FOSO SYSRFC MT", 1, "SYRFMT", 'I', 1},
      {"FOSO SYSRFC MI", 48, "SYRFMI", 'I', 48},
      {"FOSO SYSRFC CC", 5.0e-5, "SYRFEP", 'D', 5.0e-5},
      {"FOSO SYSRFC CT", 4.5, "SYRFCT", 'D', 4.5},
      {"FOSO GDSOPT MT", 4, "GDOPMT", 'I', 4},  // no response-surface group: nothing more
      {"FOSO GDSSQP MI", 49, "GDSQMI", 'I', kUntouched},
      {"FOSO GDSNLP MI", 50, "GDNLMI", 'I', kUntouched},
      {"GDS XFPOPT MT", 2, "GDXOMT", 'I', 2},  // not 1: the fractile search is not copied
      {"GDS XFPUNM MI", 51, "GDXUMI", 'I', kUntouched},
  };
  // The settings stored here stay in the store for the next two runs. The options named in a later
  // table are marked again, so a value left over from this run cannot pass for a fresh copy.
  run(false, "PROB", rows);
  // The global group of the response surface and of a method outside 1 .. 4.
  const std::vector<OptionRow> more = {
      {"FOSO GLBOPT MT", 4, "GBOPMT", 'I', 4},
      {"FOSO GLBRSM MT", 1, "GBRSMT", 'I', 1},
      {"FOSO GLBRSM PI", 1, "GBRSPI", 'I', 1},
      {"FOSO GLBRSM MI", 52, "GBRSMI", 'I', 52},
      {"FOSO GLBRSM CC", 0.03, "GBRSEP", 'D', 0.03},
      {"FOSO GLBRSM RC", 0.7, "GBRSRC", 'D', 0.7},
      {"FOSO GLBRSM OT", 1, "GBRSOT", 'I', 1},
      {"FOSO GLBRSM IX", 2.0, "GBRSIX", 'D', 2.0},
      {"FOSO GLBRSM RF", 3.5, "GBRSRF", 'D', 3.5},
      {"FOSO GLBRSM MX", 0.05, "GBRSMX", 'D', 0.05},
      {"FOSO GLBRSM ZL", 0.02, "GBRSZL", 'D', 0.02},
      // A method outside 1 .. 4 runs the SQP method with its group.
      {"FOSO SYSOPT MT", 5, "SYOPMT", 'I', 5},
      {"FOSO SYSSQP MI", 53, "SYSQMI", 'I', 53},
      {"FOSO SYSSQP MS", 16, "SYSQMF", 'I', 16},
      {"FOSO SYSSQP CC", 6.0e-5, "SYSQEP", 'D', 6.0e-5},
      {"FOSO GDSOPT MT", 2, "GDOPMT", 'I', 2},
      {"FOSO GDSNLP MT", 2, "GDNLMT", 'I', 2},
      {"FOSO GDSNLP MI", 54, "GDNLMI", 'I', 54},
      {"FOSO GDSNLP MF", 17, "GDNLMF", 'I', 17},
      {"FOSO GDSNLP CC", 7.0e-8, "GDNLEP", 'D', 7.0e-8},
      {"FOSO GDSNLP CV", 0, "GDNLCV", 'I', 0},
      {"FOSO GDSNLP CT", 4.0e-4, "GDNLCL", 'D', 4.0e-4},
      {"FOSO GDSNLP BP", 1, "GDNLBP", 'I', 1},
      {"FOSO GDSNLP SO", 2, "GDNLSO", 'I', 2},
      {"FOSO GDSNLP MS", 7.5, "GDNLMS", 'D', 7.5},
  };
  // The system search with method 5 and, in the next table, with method 1 expects the same three
  // SQP values 53, 16 and 6.0e-5. The marks between the runs make each of them prove its own copy.
  run(false, "PROB", more);
  // Method 3 of the generated-distribution search and method 1 of the system and global searches
  // complete the groups; the earlier tables covered the other choices.
  const std::vector<OptionRow> last = {
      {"FOSO GDSOPT MT", 3, "GDOPMT", 'I', 3},           {"FOSO GDSRFC MT", 1, "GDRFMT", 'I', 1},
      {"FOSO GDSRFC MI", 55, "GDRFMI", 'I', 55},         {"FOSO GDSRFC CC", 8.0e-8, "GDRFEP", 'D', 8.0e-8},
      {"FOSO GDSRFC CT", 5.5, "GDRFCT", 'D', 5.5},       {"FOSO SYSOPT MT", 1, "SYOPMT", 'I', 1},
      {"FOSO SYSSQP MI", 53, "SYSQMI", 'I', 53},         {"FOSO SYSSQP MS", 16, "SYSQMF", 'I', 16},
      {"FOSO SYSSQP CC", 6.0e-5, "SYSQEP", 'D', 6.0e-5}, {"FOSO GLBOPT MT", 1, "GBOPMT", 'I', 1},
      {"FOSO GLBSQP MI", 56, "GBSQMI", 'I', 56},         {"FOSO GLBSQP MS", 18, "GBSQMF", 'I', 18},
      {"FOSO GLBSQP CC", 9.0e-4, "GBSQEP", 'D', 9.0e-4},
  };
  run(false, "PROB", last);
}

// The five method settings get different values, so a keyword that read the wrong one would be
// noticed. The "DET" keywords and "DETERM" have no setting here: their methods 9, 10, 11 and 1
// come from the keyword alone.
TEST_F(SettingsToOptionsTest, MethodAndAnalysisTypeByKeyword) {
  newModel();
  DACHIC("CAL MET PROB", 5);
  DACHIC("CAL MET CRAT", 4);
  DACHIC("CAL MET DIST", 7);
  DACHIC("CAL MET DPCD", 8);
  DACHIC("CAL MET CPRB", 3);
  struct Case {
    const char* keyword;
    int method;
    int type;
  };
  // The three "DET" keywords share analysis type 5 and differ in the method. The last case has
  // trailing blanks and must count as "PROB".
  const Case cases[] = {{"PROB", 5, 1},     {"CPCRORAT", 4, 2}, {"DIST", 7, 3},      {"DPDIST", 8, 4},
                        {"DET UFPC", 9, 5}, {"DET FCG", 10, 5}, {"DET COMB", 11, 5}, {"DETERM", 1, 6},
                        {"CPPROB", 3, 7},   {"PROB    ", 5, 1}};
  for (const Case& c : cases) {
    // No option is marked between the cases. Neighbouring cases differ in method or type, so a
    // call that wrote neither would fail at least one of the two checks.
    DROPTS(false, c.keyword);
    EXPECT_EQ(GTIOPT("CALMTD"), c.method) << c.keyword;
    EXPECT_EQ(GTIOPT("ANATYP"), c.type) << c.keyword;
  }
  expectNoIllegalOption();
}

TEST_F(SettingsToOptionsTest, ContinuousProcessRunsCopyTimeIntegration) {
  newModel();
  // The limit setting is not copied as it stands: 2 becomes 0 here, while 1 stays 1 in the
  // crossing-rate table below.
  const std::vector<OptionRow> cpprob = {
      {"TIME QUADR", 8, "TMDNIP", 'I', 8},       {"TIME INT LIM", 2, "TINTLM", 'I', 0},
      {"TIME LOW END", 1.5, "TMILOW", 'D', 1.5}, {"TIME UPP END", 9.5, "TMIUPP", 'D', 9.5},
      {"POISSON NT", 3, "POISNT", 'I', 3},       {"POISSON MIEX", 4, "POIMIE", 'I', 4},
  };
  run(false, "CPPROB", cpprob);
  const std::vector<OptionRow> crossing = {
      {"TIME QUADR", 9, "TMDNIP", 'I', 9},
      {"TIME INT LIM", 1, "TINTLM", 'I', 1},
      {"POISSON NT", 5, "POISNT", 'I', kUntouched},  // Poisson options belong to "CPPROB"
  };
  // POISNT was 3 after the first run and is marked again before this one. Finding the mark
  // afterwards shows that this keyword did not write it, where a missing mark would have left an
  // old 3.
  run(false, "CPCRORAT", crossing);
}

// With method 2 the SORM setting is renumbered: 4 becomes 1, 1 becomes 4, 2 becomes 5, 3 stays 3
// and the 7 tried here falls back to 2. Another method gives 0 whatever the setting says. Each
// probability keyword reads its own SORM key, and "DIST" reads none.
TEST_F(SettingsToOptionsTest, SormVariantByMethodAndKeyword) {
  newModel();
  struct Case {
    const char* keyword;
    const char* methodKey;
    int method;
    const char* sormKey;
    int sorm;
    int expected;
  };
  // In the "DIST" case the setting 4 would give 1 if "CAL MET PRSO" were read; the expected 2
  // shows that it is not. The last case has the same setting under method 1 and expects 0.
  const Case cases[] = {
      {"PROB", "CAL MET PROB", 2, "CAL MET PRSO", 4, 1},
      {"PROB", "CAL MET PROB", 2, "CAL MET PRSO", 1, 4},
      {"PROB", "CAL MET PROB", 2, "CAL MET PRSO", 2, 5},
      {"PROB", "CAL MET PROB", 2, "CAL MET PRSO", 3, 3},
      {"PROB", "CAL MET PROB", 2, "CAL MET PRSO", 7, 2},
      {"CPPROB", "CAL MET CPRB", 2, "CAL MET CPSO", 4, 1},
      {"CPCRORAT", "CAL MET CRAT", 2, "CAL MET CRSO", 2, 5},
      {"DIST", "CAL MET DIST", 2, "CAL MET PRSO", 4, 2},
      {"PROB", "CAL MET PROB", 1, "CAL MET PRSO", 4, 0},
  };
  for (const Case& c : cases) {
    DACHIC(c.methodKey, c.method);
    DACHIC(c.sormKey, c.sorm);
    DROPTS(false, c.keyword);
    EXPECT_EQ(GTIOPT("SORMMT"), c.expected) << c.keyword << " " << c.sormKey << " " << c.sorm;
    EXPECT_EQ(GTIOPT("SORMAS"), 1);
    // The system routines get the same variant as the option, so the two must be changed together.
    EXPECT_EQ(Yoptns().sormVariant, c.expected);
    EXPECT_EQ(Yoptns().sormAsymptotic, 0);
    // Put back to 1 so that a later case cannot pass by reading the wrong key. In the "CPPROB"
    // case "CAL MET PRSO" is then 1 and would give 4, not the expected 1; in the "CPCRORAT" case
    // "CAL MET CPSO" would give 4, not 5.
    DACHIC(c.sormKey, 1);
  }
}

// Without a study the start point setting 2 becomes 1, as 3 becomes 2 in the large table. A study
// that starts from the previous point overrides this with 3, and the test then takes away one
// condition at a time.
TEST_F(SettingsToOptionsTest, StartPointWithAParameterStudy) {
  newModel();
  DACHIC("FOSO STAR PT", 2);
  DROPTS(false, "PROB");
  // "FOSO PST STP" has its default here, and there is no study yet.
  EXPECT_EQ(GTIOPT("FSSTRT"), 1);
  // A study defined: the array holds values and "CAL PAR STUD" is 1.
  const std::vector<double> values = {1.0, 2.0};
  int status = -1;
  DAPUDA("PARAMETER STUDY", values, 1, status);
  ASSERT_EQ(status, 0);
  // The flag and the array are set together for the case that gives 3; further down the flag alone
  // is cleared while the array keeps its two values.
  DACHIC("CAL PAR STUD", 1);
  DACHIC("FOSO PST STP", 1);
  DROPTS(false, "PROB");
  EXPECT_EQ(GTIOPT("FSSTRT"), 3);
  // With the study still defined, a value other than 1 lets the ordinary start point setting
  // decide again: 2 gives 1.
  DACHIC("FOSO PST STP", 2);
  DROPTS(false, "PROB");
  EXPECT_EQ(GTIOPT("FSSTRT"), 1);
  // Back to 1, so the study flag is the sole difference from the run that gave 3.
  DACHIC("FOSO PST STP", 1);
  DACHIC("CAL PAR STUD", 0);
  DROPTS(false, "PROB");
  EXPECT_EQ(GTIOPT("FSSTRT"), 1);
}

// Covers the values at which a conversion changes its rule. For example, the gradient settings 0
// and 4 both become 2 in IGRAD, while the global search's 0 stays 0, so the two gradient
// conversions cannot share one rule.
TEST_F(SettingsToOptionsTest, ConversionEdges) {
  newModel();
  struct Case {
    const char* key;
    int set;
    const char* option;
    int expected;
  };
  // The debug levels are not evenly spaced: 0 and 1 both give 0, then 3 gives 4 and 4 gives 6,
  // with 2 giving 3 in the large table. The importance setting maps 0, 1 and 2 to 1, 3 and 2.
  const Case cases[] = {
      {"GRADIENT CAL", 0, "IGRAD", 2},  {"GRADIENT CAL", 4, "IGRAD", 2},
      {"GRADIENT CAL", 3, "IGRAD", 3},  {"GLBGRADIENT CAL", 0, "GBGRAD", 0},
      {"PROB SIM AOS", 3, "AOSMTD", 4}, {"PROB SIM AOS", 1, "AOSMTD", 1},
      {"CAL IMP FACT", 1, "IMPFAC", 3}, {"CAL IMP FACT", 0, "IMPFAC", 1},
      {"CAL IMP FACT", 2, "IMPFAC", 2}, {"CAL INTM RES", 1, "DEBUGP", 0},
      {"CAL INTM RES", 3, "DEBUGP", 4}, {"CAL INTM RES", 4, "DEBUGP", 6},
      {"CAL INTM RES", 0, "DEBUGP", 0}, {"SHO INTM PNT", 0, "DBGPNT", 0},
      {"FOSO BOUNDS", 1, "FSSERI", 1},  {"FOSO SENS", 2, "FSSESM", 2},
      {"FOSO SENS FO", 1, "XFS2DI", 1}, {"PROB SIM DIM", 1, "DSMETD", -1},
      {"TIME INT LIM", 0, "TINTLM", 0},
  };
  for (const Case& c : cases) {
    // Settings pile up from case to case, as nothing is put back. Where a key appears several
    // times, its new value replaces the former one before the conversion.
    DACHIC(c.key, c.set);
    // "CPPROB" is used for the whole table because the last row needs the time integration
    // settings, which a "PROB" run does not copy.
    DROPTS(false, "CPPROB");
    EXPECT_EQ(GTIOPT(c.option), c.expected) << c.key << " = " << c.set;
    // These two have no setting behind them and must come out as 0.5 whatever the case has
    // changed.
    EXPECT_EQ(GTDOPT("AOXINC"), 0.5);
    EXPECT_EQ(GTDOPT("AOXMIN"), 0.5);
  }
  // The system search's bound follows its own setting.
  DACHDC("FOSO GLBOPT BND", 11.0);
  // Two different bounds, 11 and 22, so that a system search taking the global search's bound
  // would be noticed.
  DACHDC("FOSO SYSOPT BND", 22.0);
  DROPTS(false, "PROB");
  EXPECT_EQ(GTDOPT("SYUBND"), 22.0);
  EXPECT_EQ(GTDOPT("GBUBND"), 11.0);
  // Monte Carlo: the method setting is read for method 6 only.
  DACHIC("CAL MET PROB", 6);
  // The same setting 2 gives MCMETH 0 in the large table, where the method is 1.
  DACHIC("CAL MET MC", 2);
  DROPTS(false, "PROB");
  EXPECT_EQ(GTIOPT("MCMETH"), 2);
  // Method 12 clears the linearisation flag of the system routines.
  DACHIC("CAL MET PROB", 12);
  // With method 1 the flag is 1, as the first test checks; here it has to be cleared.
  DROPTS(false, "PROB");
  EXPECT_EQ(Yoptns().calculationFlag, 0);
}

// A continued run takes over sample counts, time and accuracy limits, debug output and a few
// others, and leaves the method, the optimiser and the seeds as they were. The rows marked
// kUntouched list what must not be written, although most of them have a new setting waiting in
// the store.
TEST_F(SettingsToOptionsTest, ContinuedRunRefreshesOnlyWhatMayChange) {
  newModel();
  DACHIC("CAL MET PROB", 6);
  DACHIC("PROB SIM MCA", 1000);
  // With the seeds taken from the settings, a restart of the generator would pick up the new "CAL
  // SEED 1" below and be noticed.
  DACHIC("CAL SEEDS OP", 2);
  DROPTS(false, "PROB");
  ASSERT_EQ(GTIOPT("CALMTD"), 6);
  // Saved before the continued call, because the generator's block is not covered by the marks on
  // the options.
  const int seed1 = Rndsed().IRND1;
  // Between the two parts: a new sample count, a new method, new debug and
  // optimiser settings.
  const std::vector<OptionRow> rows = {
      {"PROB SIM MCA", 5000, "MCNSPR", 'I', 5000},
      {"PROB SIM MCT", 120.0, "MCTIME", 'D', 120.0},
      {"PROB SIM MCC", 0.01, "MCSCOV", 'D', 0.01},
      {"PROB SIM DIN", 90, "DSNSIM", 'I', 90},
      {"PROB SIM AON", 80, "AONSIM", 'I', 80},
      {"PROB SIM DPSN", 900, "DPNSIM", 'I', 900},
      {"CAL INTM RES", 3, "DEBUGP", 'I', 4},
      {"SHO INTM RES", 1, "DBGSCR", 'I', 1},
      {"DIST SIM LHS", 70, "LHNDIV", 'I', 70},
      {"CAL MET DP", 2, "DPMETH", 'I', 2},
      {"", 0, "LHNLHS", 'I', 1},
      // kept from the interrupted run
      {"CAL MET PROB", 1, "CALMTD", 'I', kUntouched},
      {"FOSO OSQP MI", 12, "SQPMIT", 'I', kUntouched},
      {"PROB SIM AOS", 3, "AOSMTD", 'I', kUntouched},
      {"GRADIENT CAL", 3, "IGRAD", 'I', kUntouched},
      {"CAL MET MC", 2, "MCMETH", 'I', kUntouched},
      {"CAL SEED 1", 5, "SEED1", 'I', kUntouched},
      {"", 0, "AONSBD", 'I', kUntouched},
      {"", 0, "STORES", 'I', kUntouched},
  };
  // The marks also replace the option values of the first run, such as CALMTD 6. A kUntouched row
  // therefore proves that nothing was written, not that 6 is still there.
  run(true, "CONTINUE", rows);
  // The setting was changed to 5 in the table, so an unchanged block shows that the seeds were not
  // read again.
  EXPECT_EQ(Rndsed().IRND1, seed1);
}

TEST_F(SettingsToOptionsTest, SeedsFromTheClockAreRecorded) {
  newModel();
  // With 1 the seeds come from the clock and not from the settings, so the test has no fixed
  // numbers to compare with and works them out itself.
  DACHIC("CAL SEEDS OP", 1);
  // The seeds are those of the date and time at the call (either side of a
  // second's change).
  std::string date(8, ' '), time(8, ' ');
  // The buffers must have their eight characters beforehand; both calls fill them in place, and
  // the joined text of 16 characters is what the seeds are derived from.
  UTDATE8(date);
  UTTIME(time);
  int b1 = 0, b2 = 0, b3 = 0;
  clockSeedsFromText(date + time, b1, b2, b3);
  // Placed between two clock readings. If at most one second's change falls in between, the seeds
  // belong to the reading before or to the one after.
  DROPTS(false, "PROB");
  UTDATE8(date);
  UTTIME(time);
  int a1 = 0, a2 = 0, a3 = 0;
  clockSeedsFromText(date + time, a1, a2, a3);
  const RNDSED& s = Rndsed();
  // All three seeds must match the same reading; a mixture from both sides would mean that the
  // clock was read more than once for one set.
  EXPECT_TRUE((s.IRND1 == b1 && s.IRND2 == b2 && s.IRND3 == b3) ||
              (s.IRND1 == a1 && s.IRND2 == a2 && s.IRND3 == a3));
  EXPECT_EQ(GTIOPT("SEEDOP"), 1);
  // The options must show the seeds in use and not those of the settings, or a run could not be
  // repeated from its recorded options.
  EXPECT_EQ(GTIOPT("SEED1"), s.IRND1);
  EXPECT_EQ(GTIOPT("SEED2"), s.IRND2);
  EXPECT_EQ(GTIOPT("SEED3"), s.IRND3);
  EXPECT_NE(s.IRND1, 699570728);  // not the fixed seeds of the settings
}

// Normal numbers are made in pairs and the second is kept for the next call. DROPTS has to discard
// it, or a new run with the same seeds would begin with a number from the previous run.
TEST_F(SettingsToOptionsTest, NormalPairStartsAfreshFromTheSeeds) {
  newModel();
  DACHIC("CAL SEEDS OP", 2);
  DROPTS(false, "PROB");
  // A copy, so drawing with its members leaves the seeds in the shared block alone.
  RNDSED s = Rndsed();
  const double first = RNDNOR(s.IRND1, s.IRND2, s.IRND3);  // leaves the second of a pair
  // The second number is still waiting at this point. Without the fresh start the next draw would
  // return it, and the comparison with the first would fail.
  DROPTS(false, "PROB");
  // Taken again because the first draw may have advanced the seeds in the copy.
  s = Rndsed();
  EXPECT_EQ(RNDNOR(s.IRND1, s.IRND2, s.IRND3), first);
}

// The level comes from the system search's setting when there is a global event and from the
// general one otherwise. The settings 2 and 4 convert to 3 and 6, so the two sources can be told
// apart.
TEST_F(SettingsToOptionsTest, DebugLevelOfTheSystemRoutinesInANestedAnalysis) {
  newModel();
  DACHIC("CAL INTM RES", 2);
  DACHIC("CAL SYSINTM RS", 4);
  // Must be set before DROPTS, which reads the count as it stands at the call.
  Anptrb().NCTXGB = 1;  // a global event left by the previous run
  DROPTS(false, "PROB");
  EXPECT_EQ(Yoptns().debugLevel, 6);
  // The settings are unchanged, so the drop from 6 to 3 comes from the count alone.
  Anptrb().NCTXGB = 0;
  DROPTS(false, "PROB");
  EXPECT_EQ(Yoptns().debugLevel, 3);
}

// The defaults of 8.111's tables for every key read by a "PROB" run, as the
// options must receive them when the store holds none of the keys.
const std::vector<OptionRow> kDefaultsOfAProbRun = {
    {"", 0, "CALMTD", 'I', 1},
    {"", 0, "ANATYP", 'I', 1},
    {"", 0, "STORES", 'I', 1},
    {"", 0, "SORMMT", 'I', 0},
    {"", 0, "SORMAS", 'I', 1},
    {"", 0, "FSINAC", 'I', 2},
    {"", 0, "FSSERI", 'I', 2},
    {"", 0, "FSSESM", 'I', 3},
    {"", 0, "FSSELG", 'I', 3},
    {"", 0, "MULPRB", 'I', 2},
    {"", 0, "FSSTRT", 'I', 1},
    {"", 0, "OPTMTD", 'I', 1},
    {"", 0, "SQPMIT", 'I', 40},
    {"", 0, "SQPMFU", 'I', 10},
    {"", 0, "SQPEPS", 'D', 1.726335E-4},
    {"", 0, "GBOPMT", 'I', 1},
    {"", 0, "GBSQMI", 'I', 40},
    {"", 0, "GBSQMF", 'I', 10},
    {"", 0, "GBSQEP", 'D', 1.72633E-3},
    {"", 0, "SYOPMT", 'I', 1},
    {"", 0, "SYSQMI", 'I', 40},
    {"", 0, "SYSQMF", 'I', 10},
    {"", 0, "SYSQEP", 'D', 1.72633E-5},
    {"", 0, "GDOPMT", 'I', 1},
    {"", 0, "GDSQMI", 'I', 40},
    {"", 0, "GDSQMF", 'I', 10},
    {"", 0, "GDSQEP", 'D', 1.72633E-7},
    {"", 0, "GDXOMT", 'I', 1},
    {"", 0, "GDXUMI", 'I', 40},
    {"", 0, "GDXUMS", 'I', 10},
    {"", 0, "GDXUEP", 'D', 1.726335E-7},
    {"", 0, "IMPFAC", 'I', 3},
    {"", 0, "DEBUGP", 'I', 0},
    {"", 0, "DBGSCR", 'I', 0},
    {"", 0, "DBGPNT", 'I', 0},
    {"", 0, "DBGGRD", 'I', 0},
    {"", 0, "GBDBGP", 'I', 0},
    {"", 0, "SYDBGP", 'I', 0},
    {"", 0, "GDDBGP", 'I', 0},
    {"", 0, "IGRAD", 'I', 1},
    {"", 0, "USPBND", 'D', 50.0},
    {"", 0, "UINC1", 'D', 1.0E-3},
    {"", 0, "UINC2", 'D', 0.1},
    {"", 0, "PINCAB", 'D', 1.0E-3},
    {"", 0, "PINCRL", 'D', 1.0E-3},
    {"", 0, "PINCLM", 'D', 1.0E-10},
    {"", 0, "GBGRAD", 'I', 1},
    {"", 0, "GBUBND", 'D', 50.0},
    {"", 0, "GBUIC1", 'D', 1.0E-3},
    {"", 0, "GBUIC2", 'D', 0.1},
    {"", 0, "GBPCAB", 'D', 1.0E-3},
    {"", 0, "GBPCRL", 'D', 1.0E-3},
    {"", 0, "GBPCLM", 'D', 1.0E-10},
    {"", 0, "SYGRAD", 'I', 1},
    {"", 0, "SYUBND", 'D', 50.0},
    {"", 0, "SYUIC1", 'D', 3.1622776601683795E-5},
    {"", 0, "SYUIC2", 'D', 0.01},
    {"", 0, "SYPCAB", 'D', 3.1622776601683795E-5},
    {"", 0, "SYPCRL", 'D', 3.1622776601683795E-5},
    {"", 0, "SYPCLM", 'D', 1.0E-10},
    {"", 0, "GDGRAD", 'I', 1},
    {"", 0, "GDUBND", 'D', 50.0},
    {"", 0, "GDUIC1", 'D', 1.0E-6},
    {"", 0, "GDUIC2", 'D', 1.0E-3},
    {"", 0, "GDPCAB", 'D', 1.0E-6},
    {"", 0, "GDPCRL", 'D', 1.0E-6},
    {"", 0, "GDPCLM", 'D', 1.0E-10},
    {"", 0, "XFS2DI", 'I', 1},
    {"", 0, "SEEDOP", 'I', 1},
    {"", 0, "DSMETD", 'I', -1},
    {"", 0, "DSSTPM", 'I', 2},
    {"", 0, "DSSTEP", 'D', 0.5},
    {"", 0, "DSLITY", 'I', 2},
    {"", 0, "DSNLIV", 'D', 8.0},
    {"", 0, "DSPLIV", 'D', 1.0E-12},
    {"", 0, "DSNSIM", 'I', 50},
    {"", 0, "DSTIME", 'D', 60.0},
    {"", 0, "DSCOV", 'D', 0.0},
    {"", 0, "AOSDNS", 'I', 1},
    {"", 0, "AOSMTD", 'I', 2},
    {"", 0, "AONSIM", 'I', 50},
    {"", 0, "AOSTIM", 'D', 60.0},
    {"", 0, "AOCOV", 'D', 0.0},
    {"", 0, "FDMNPT", 'I', 19},
    {"", 0, "FDMMTD", 'I', 1},
    {"", 0, "FDMFRM", 'D', 0.01},
    {"", 0, "FDMTO", 'D', 0.99},
    {"", 0, "MCNSIM", 'I', 1000},
    {"", 0, "MCNSPR", 'I', 1000},
    {"", 0, "MCSCOV", 'D', 0.0},
    {"", 0, "MCTIME", 'D', 60.0},
    {"", 0, "MCMETH", 'I', 0},
    {"", 0, "DPNSIM", 'I', 1000},
    {"", 0, "DPCOV", 'D', 0.0},
    {"", 0, "DPTIME", 'D', 60.0},
    {"", 0, "DPMETH", 'I', 1},
    {"", 0, "LHNDIV", 'I', 100},
};

// Lists what sets this keyword apart from "PROB": the analysis type and the time integration and
// Poisson options. The method is 1 here too, though it has a key of its own.
const std::vector<OptionRow> kDefaultsOfACpprobRun = {
    {"", 0, "CALMTD", 'I', 1}, {"", 0, "ANATYP", 'I', 7},   {"", 0, "TMDNIP", 'I', 6},
    {"", 0, "TINTLM", 'I', 0}, {"", 0, "TMILOW", 'D', 0.0}, {"", 0, "TMIUPP", 'D', 0.0},
    {"", 0, "POISNT", 'I', 1}, {"", 0, "POIMIE", 'I', 1},
};

// A model database whose settings store holds no key at all.
class SettingsToOptionsEmptyStoreTest : public SettingsToOptionsTest {
 protected:
  // The base set-up runs first because it resets the shared blocks. newModel is left out on
  // purpose: it would fill the store with the very defaults whose absence is tested.
  void SetUp() override {
    SettingsToOptionsTest::SetUp();
    int mxdir = 10;
    int ierr = 0;
    // Creates a new database file under the test's own path; the open call that follows needs it
    // to exist.
    DSDBFO(modeltest::kUnit, JNEW, path("empty.mod"), mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    PDOPDB(1, modeltest::kUnit, ierr);
    ASSERT_EQ(ierr, 0) << messages();
    // One integer key and one double key are looked up, as the two kinds are stored under separate
    // types. If either were present, the test could pass without using a default.
    ASSERT_FALSE(DAEXIST("IC", "CAL MET PROB"));
    ASSERT_FALSE(DAEXIST("DC", "FOSO OPT BND"));
  }
};

TEST_F(SettingsToOptionsEmptyStoreTest, MissingKeysTakeTheirDefaults) {
  // The keys in this table are empty, so prepare stores nothing and the options can get their
  // values from the defaults alone.
  run(false, "PROB", kDefaultsOfAProbRun);
  // The store reports each missing key; the run goes on.
  EXPECT_THAT(messages(), HasSubstr("CAL MET PROB"));
  // An integer key and a double key, so the reports of both kinds of reading are covered.
  EXPECT_THAT(messages(), HasSubstr("FOSO OSQP CC"));
  // The default of "CAL SEEDS OP" is 1, the clock, so the seed has no fixed value for the table.
  // It is compared with the generator's block instead.
  EXPECT_EQ(GTIOPT("SEED1"), Rndsed().IRND1);
  // This call clears the messages, so the checks on the reported keys have to stand before it.
  run(false, "CPPROB", kDefaultsOfACpprobRun);
}

TEST_F(SettingsToOptionsEmptyStoreTest, DefaultsAreThoseOfANewModel) {
  // Each key DROPTS reads has the default a new model defines; text keys and
  // unknown keys have none.
  double value = -1.0;
  // Integer settings come back as a double too, here 6.0.
  EXPECT_TRUE(programSettingDefault("CAL MET DIST", value));
  EXPECT_EQ(value, 6.0);
  // Lower case and trailing blanks must not matter; the same key gives the same default.
  EXPECT_TRUE(programSettingDefault("cal met dist  ", value));
  EXPECT_EQ(value, 6.0);
  // The same number as the SYUIC1 row in the table of defaults, which ties this lookup to what
  // DROPTS delivers.
  EXPECT_TRUE(programSettingDefault("CAL DIFF SYSUS1", value));
  EXPECT_EQ(value, 3.1622776601683795E-5);
  // Reset to a value that is not a default, so the last check can show that a failed lookup leaves
  // the output alone.
  value = -1.0;
  EXPECT_FALSE(programSettingDefault("RESULT NAME", value));
  EXPECT_FALSE(programSettingDefault("NO SUCH KEY", value));
  EXPECT_EQ(value, -1.0);
}

}  // namespace
}  // namespace kestra
