// Result lookup, through which the model store reads stored results: the
// settings in force for the current result in the coding of the settings
// keys, the analysis type and method, identifiers and descriptions, the keys
// of stored parts, and the counts of value lists.
#include "results/result_lookup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/result_lists.hpp"
#include "database/settings/settings_scalar.hpp"
#include "testsupport/model/model_support.hpp"
#include "testsupport/model/result_parts.hpp"

namespace kestra {
namespace {

using modeltest::makeResult;
using modeltest::makeResultPart;
using modeltest::setResultValues;

// The tests set options for the current result, or store results with parts and lists, and check
// what the lookup functions make of them. PIGEIR and PIGEAT translate stored options into the
// coding of the settings, PIGEMT names an analysis, PIFIRI finds the key of a stored part and
// PIGEAL counts the values in a list under such a key. SetUp makes a new model and an empty set of
// result values, so each test supplies the options it needs. The two helpers fill the output with
// a value that no case expects and return what the lookup wrote.
class ResultLookupTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    setResultValues({});
  }
  static int setting(std::string_view key) {
    int v = -99;
    PIGEIR(key, v);
    return v;
  }
  static std::string text(std::string_view what, int type, int method, int width = 32) {
    std::string t(static_cast<std::size_t>(width), '#');
    PIGEMT(what, type, method, t);
    EXPECT_EQ(t.size(), static_cast<std::size_t>(width));
    return std::string(trimBlanks(t));
  }
};

TEST_F(ResultLookupTest, SettingsInTheCodingOfTheirKeys) {
  struct Case {
    const char* key;
    const char* option;
    int stored;
    int want;
  };
  // The key decides the coding, not the option alone: FSSTRT 3 reads as 2 under "FOSO STAR PT" but
  // as 1 under "FOSO PST STP". Under "CAL MET PRSO" the stored SORMMT values 1, 4 and 5 become 4,
  // 1 and 2. Switches become 0 or 1 whatever the stored number, so PSTVAR -4 and GLOBEV -1 both
  // give 1.
  const Case cases[] = {
      {"ANALYSIS TYPE", "ANATYP", 3, 3},   {"CAL MET DP", "CALMTD", 8, 8},
      {"CAL MET PRSO", "SORMMT", 1, 4},    {"CAL MET CPSO", "SORMMT", 2, 0},
      {"CAL MET CRSO", "SORMMT", 3, 3},    {"CAL MET PRSO", "SORMMT", 4, 1},
      {"CAL MET PRSO", "SORMMT", 5, 2},    {"FOSO CONSTR", "FSINAC", 1, 0},
      {"FOSO BOUNDS", "FSSERI", 2, 0},     {"FOSO BOUNDS", "FSSERI", 3, 3},
      {"FOSO SENS", "FSSESM", 3, 1},       {"FOSO SENS", "FSSESM", 2, 2},
      {"FOSO SENS FO", "XFS2DI", 2, 0},    {"FOSO SENS FO", "XFS2DI", 1, 1},
      {"FOSO MULTI N", "MULPRB", 2, 0},    {"FOSO STAR PT", "FSSTRT", 1, 2},
      {"FOSO STAR PT", "FSSTRT", 2, 1},    {"FOSO STAR PT", "FSSTRT", 3, 2},
      {"FOSO PST STP", "FSSTRT", 1, 2},    {"FOSO PST STP", "FSSTRT", 2, 1},
      {"FOSO PST STP", "FSSTRT", 3, 1},    {"FOSO NESLEV LV", "NESLEV", 4, 4},
      {"FOSO GLBOPT MT", "GBOPMT", 2, 2},  {"FOSO SYSNLP MT", "SYNLMT", 3, 3},
      {"GDSGRADIENT CAL", "GDGRAD", 1, 1}, {"FOSO SYSRSM OT", "SYRSOT", 5, 5},
      {"GDS XFPUNM MS", "GDXUMS", 7, 7},   {"CAL INTM RES", "DEBUGP", 3, 2},
      {"CAL GDSINTM RS", "GDDBGP", 0, 1},  {"CAL SYSINTM RS", "SYDBGP", -1, 0},
      {"CAL IMP FACT", "IMPFAC", 3, 1},    {"CAL IMP FACT", "IMPFAC", 2, 0},
      {"CAL PAR STUD", "PSTVAR", -4, 1},   {"CAL PAR STUD", "PSTVAR", 0, 0},
      {"PROB SIM DIM", "DSMETD", 1, 3},    {"PROB SIM AOS", "AOSMTD", 4, 3},
      {"PROB SIM AOS", "AOSMTD", 2, 2},    {"GENERAT DISTR", "NGENDS", 2, 2},
      {"GLOBAL EVENT  ", "GLOBEV", -1, 1}, {"CONDITIONAL", "CONDAN", 0, 0},
      {"GLOBAL VARIAB", "GLOBVA", 1, 1},
  };
  for (const Case& c : cases) {
    setResultValues({{c.option, c.stored}});
    EXPECT_EQ(setting(c.key), c.want) << c.key << " " << c.stored;
  }
  // This setting has no option of its own and is the product of two: 4 times 25 is 100.
  setResultValues({{"LHNLHS", 4}, {"LHNDIV", 25}});
  EXPECT_EQ(setting("DIST SIM LHS"), 100);
  // None of the reads above may have left a message.
  EXPECT_TRUE(lines().empty()) << messages();
}

TEST_F(ResultLookupTest, MissingOptionsAndIllegalKeysGiveZero) {
  // Only one factor of "DIST SIM LHS" is present, so the message must name the other, LHNDIV, and
  // the result is 0.
  setResultValues({{"LHNLHS", 4}});
  struct Case {
    const char* key;
    const char* message;
  };
  // A missing option is reported by the result values and not converted
  // (2 minus nothing would be 2); logical options are read silently.
  const Case cases[] = {{"FOSO SENS FO", "Cannot find integer value: XFS2DI"},
                        {"CAL INTM RES", "Cannot find integer value: DEBUGP"},
                        {"DIST SIM LHS", "Cannot find integer value: LHNDIV"},
                        {"GLOBAL EVENT", nullptr},
                        {"FOSO GDSRSM MT", "PIGEIR Called with illegal key: FOSO GDSRSM MT"},
                        {"ANALYSIS", "PIGEIR Called with illegal key: ANALYSIS"}};
  // "ANALYSIS" is only the beginning of the legal key "ANALYSIS TYPE" and must still be refused,
  // so keys are not matched by their first letters.
  for (const Case& c : cases) {
    // Without this a message from the case before could satisfy the search or spoil the check for
    // silence.
    clearMessages();
    EXPECT_EQ(setting(c.key), 0) << c.key;
    // A null message marks a case that must stay silent: a missing logical option simply reads as
    // 0.
    if (c.message == nullptr) {
      EXPECT_TRUE(lines().empty()) << messages();
    } else {
      EXPECT_NE(messages().find(c.message), std::string::npos) << messages();
    }
  }
}

TEST_F(ResultLookupTest, TypeAndMethodOfTheCurrentResult) {
  struct Case {
    int type;
    const char* methodOption;
    int method;
    int want;
  };
  // Types 1 and 3 pass the stored method on. Type 6 answers 0 although 4 is stored, and type 9
  // leaves the caller's 55 as it was.
  const Case cases[] = {{1, "CALMTD", 6, 6}, {3, "CALMTD", 7, 7}, {6, "CALMTD", 4, 0}, {9, "CALMTD", 4, 55}};
  for (const Case& c : cases) {
    setResultValues({{"ANATYP", c.type}, {c.methodOption, c.method}});
    int type = 0;
    int method = 55;
    PIGEAT(type, method);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(method, c.want) << c.type;
  }
}

TEST_F(ResultLookupTest, IdentifiersAndDescriptions) {
  // PIGEMT is given no result name, so this setting ties it to "Run", whose COMMON part receives
  // the union list further down.
  DACHTC("RESULT NAME", "Run");
  makeResult("Run");
  const std::string common = makeResultPart("Run", "COMMON");
  struct Case {
    int type;
    int method;
    const char* id;
    const char* desc;
  };
  // No union list yet: the FORM/SORM identifiers are blank.
  const Case cases[] = {{1, 1, "", "FORM"},
                        {1, 3, "DIR SIM", "Directional simulation"},
                        {1, 4, "AXO SIM", "Axis Orthogonal simulation"},
                        {1, 5, "DPS SIM", "Design point simulation"},
                        {1, 6, "MCS PROB", "Monte Carlo simulation"},
                        {2, 2, "", "SORM"},
                        {3, 6, "MCS DIST", "Monte Carlo simulation"},
                        {3, 7, "LHS DIST", "Latin Hypercube simulation"},
                        {3, 8, "MV FORM", "Mean Value FORM"},
                        {3, 1, "", ""},
                        {4, 6, "DPC DIST", "Monte Carlo simulation"},
                        {5, 10, "CRACK DET", "Deterministic FCG analysis"},
                        {5, 11, "CRACK DET", "Deterministic FCG+UFPC analysis"},
                        {5, 3, "CRACK DET", ""},
                        {6, 4, "DETERM", "Deterministic analysis"},
                        {7, 2, "", "SORM"},
                        {8, 1, "", ""}};
  // Identifier and description are found independently: type 5 with method 3 has an identifier but
  // no description, while type 1 with method 1 has only a description. "OTHER" must give the same
  // text as "ID", so only "DESC" is treated differently here.
  for (const Case& c : cases) {
    EXPECT_EQ(text("ID", c.type, c.method, 15), c.id) << c.type << "," << c.method;
    EXPECT_EQ(text("OTHER", c.type, c.method, 20), c.id) << c.type << "," << c.method;
    EXPECT_EQ(text("DESC", c.type, c.method), c.desc) << c.type << "," << c.method;
  }
  // The value in this list chooses between the two identifiers: 1 gives the union and 0, stored
  // next under the same name, the cut.
  modeltest::putIntList(common, "FORM/SORM union", {1});
  EXPECT_EQ(text("ID", 2, 1), "FORM/SORM UNION");
  modeltest::putIntList(common, "FORM/SORM union", {0});
  EXPECT_EQ(text("ID", 7, 1), "FORM/SORM CUT");
  // A cut field keeps its width.
  EXPECT_EQ(text("ID", 7, 1, 9), "FORM/SORM");
  // A global event's result is read from its own part whatever the method;
  // its description stays that of the method.
  setResultValues({{"GLOBEV", 1}});
  // Without the global event this pair gave "MCS PROB" above. Type 3 is not affected and keeps
  // "MCS DIST".
  EXPECT_EQ(text("ID", 1, 6), "FORM/SORM GLB");
  EXPECT_EQ(text("DESC", 1, 1), "FORM");
  EXPECT_EQ(text("ID", 3, 6), "MCS DIST");
  // Type or method 0: the current result's.
  setResultValues({{"ANATYP", 3}, {"CALMTD", 7}});
  // Both zeros are replaced, by type 3 and method 7. The next call gives the type and leaves only
  // the method to be filled in.
  EXPECT_EQ(text("ID", 0, 0), "LHS DIST");
  EXPECT_EQ(text("DESC", 3, 0), "Latin Hypercube simulation");
  EXPECT_TRUE(lines().empty()) << messages();
}

TEST_F(ResultLookupTest, KeysOfStoredParts) {
  makeResult("Run");
  makeResult("Other");
  const std::string common = makeResultPart("Run", "COMMON", 2);
  // The arguments after the part name follow the order of the PIFIRI call below: context, event
  // kind, cut, level and object. This part therefore belongs to cut 1, level 0 and object 3.
  const std::string cut1 = makeResultPart("Run", "FORM/SORM CUT", 2, "", 1, 0, 3);
  const std::string cond = makeResultPart("Run", "DIR SIM", 2, "CONDITION", 0, 0, 0);
  const std::string other = makeResultPart("Other", "COMMON", 2);
  struct Case {
    const char* result;
    const char* part;
    int context;
    const char* evkind;
    int cut;
    int level;
    int object;
    std::string want;
  };
  // Which arguments matter depends on the part. COMMON needs the right context, while "DIR SIM" is
  // found with context 1 and cut 5 although it was stored with 2 and 0, but only under its own
  // event kind. The result name is matched without regard to case, and "Other" must give its own
  // COMMON part.
  const Case cases[] = {
      {"Run", "COMMON", 2, "", 0, 0, 0, common},
      {"RUN", "COMMON", 2, "CONDITION", 0, 0, 0, common},  // no event kind in part COMMON
      {"Other", "COMMON", 2, "", 0, 0, 0, other},
      {"Run", "COMMON", 1, "", 0, 0, 0, ""},
      {"Run", "FORM/SORM CUT", 7, "", 0, 0, 3, cut1},  // cut 0 is cut 1; no context in this part
      {"Run", "FORM/SORM CUT", 2, "", 1, 0, 4, ""},
      {"Run", "DIR SIM", 1, "CONDITION", 5, 0, 0, cond},
      {"Run", "DIR SIM", 2, "INTERSECTION", 0, 0, 0, ""},
      {"Run", "NO SUCH PART", 2, "", 0, 0, 0, ""},
      {"Missing", "COMMON", 2, "", 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    std::string key(8, '#');
    const int a = PIFIRI(c.result, c.part, c.context, c.evkind, c.cut, c.level, c.object, key);
    EXPECT_EQ(key.size(), 8u);
    EXPECT_EQ(std::string(trimBlanks(key)), c.want) << c.result << " " << c.part;
    // The return value and the key must agree: -1 exactly when the key comes back blank.
    EXPECT_EQ(a == -1, c.want.empty()) << c.part;
  }
}

TEST_F(ResultLookupTest, CountsOfValueLists) {
  makeResult("Run");
  const std::string key = makeResultPart("Run", "COMMON");
  modeltest::putIntList(key, "Number of Sim", {1000});
  modeltest::putDblList(key, "Param Study Value", {1.0, 2.0, 3.0});
  modeltest::putTextList(key, "Object Name", {"Beam", "Slab"}, 80);
  // The key of a list joins the part's key and the list's name: "Object Name" has 11 characters,
  // and 6 are left for the part.
  EXPECT_EQ(resultListKey(key, "Object Name").size(), 6u + 11u);
  struct Case {
    const char* type;
    const char* list;
    int want;
  };
  // A list counts only under the type it was stored with: "Number of Sim" has one value as INT and
  // none as DBL. A name that was not stored, "Fractiles", also counts 0.
  const Case cases[] = {{"INT", "Number of Sim", 1},     {"DBL", "Param Study Value", 3},
                        {"TXT", "Object Name", 2},       {"DBL", "Number of Sim", 0},
                        {"REA", "Param Study Value", 0}, {"INT", "Fractiles", 0}};
  for (const Case& c : cases) EXPECT_EQ(PIGEAL(c.type, key, c.list), c.want) << c.type << " " << c.list;
  EXPECT_EQ(PIGEAL("INT", "", "Number of Sim"), 0);
}

}  // namespace
}  // namespace kestra
