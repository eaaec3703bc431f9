// Variables with their VALUE records and names: creation of every type, the
// lookups and TYPE tests, the VALUE tests and numbers, coordinate and
// parameter names with their lookups and renaming, and creation failures
// that leave nothing behind.
#include "model/variables/variables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "database/common_area.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/records.hpp"
#include "model/deletion.hpp"
#include "model/list_callback.hpp"
#include "model/name_lists.hpp"
#include "model/variables/coordinate_names.hpp"
#include "model/variables/variable_support.hpp"
#include "model_store/field_handles.hpp"
#include "functions/function_options.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/record_presence.hpp"
#include "model/tests/model_invariants.hpp"
#include "model_store/value_records.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

using modeltest::checkModel;
using modeltest::joined;
using modeltest::makeConstant;
using modeltest::makeFunction;
using modeltest::makeNormal;

class VariablesTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
  }
  void TearDown() override {
    EXPECT_EQ(joined(checkModel()), "");
    modeltest::ModelTest::TearDown();
  }
  int find(std::string_view name) {
    int ierr = 0;
    return PDFIRE("VARIABLE", name, ierr);
  }
  int records(std::string_view table) { return static_cast<int>(modeltest::allRecords(table).size()); }
  std::vector<int> values(int variable) {
    ModelField f{"VARIABLE.VAL"};
    return pdGetIntArray(f, variable);
  }
  std::string text(std::string_view field, int a, int width) {
    ModelField f{field};
    std::string t = pdGetText(f, a, width);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
  int integer(std::string_view field, int a) {
    ModelField f{field};
    return pdGetInt(f, a);
  }
  std::vector<double> doubles(std::string_view field, int a) {
    ModelField f{field};
    return pdGetDblArray(f, a);
  }
  // A variable created through PDCRVA with a plain argument list.
  int create(std::string_view type, std::string_view name, std::string_view ref, int dim, int inseq,
             std::vector<std::string> parnam, std::vector<int> coord, std::vector<double> dbl, int& ierr) {
    VariableDefinition v;
    v.TYPE = type;
    v.NAME = name;
    v.DESC = "test";
    v.REF = ref;
    v.DIM = dim;
    v.INSEQ = inseq;
    v.PARNAM = parnam;
    v.PARCOORD = coord;
    v.PARDBL = dbl;
    PDCRVA(v, ierr);
    return find(name);
  }
  int lookup(std::string_view type, std::string_view name, int& number) {
    int rec = -7;
    int status = 0;
    number = -7;
    PDGECN(type, name, rec, number, status);
    return status == 0 ? rec : -1;
  }
};

TEST_F(VariablesTest, NormalVariableHasItsFieldsValuesNamesAndComputationParameters) {
  const int x = makeNormal("Load", 10.0, 2.0);
  ASSERT_NE(x, -1);
  EXPECT_EQ(find("LOAD"), x);
  EXPECT_EQ(find("load"), x);
  EXPECT_EQ(text("VARIABLE.TYPE", x, 12), "DISTRIBUTION");
  EXPECT_EQ(text("VARIABLE.REF", x, 12), "Normal");
  EXPECT_EQ(integer("VARIABLE.REC", x), x);
  for (const char* f : {"VARIABLE.LOW", "VARIABLE.UPP", "VARIABLE.STP", "VARIABLE.SIN", "VARIABLE.FOP",
                        "VARIABLE.TIMDER", "VARIABLE.SIMVAR"})
    EXPECT_EQ(integer(f, x), -1) << f;
  EXPECT_EQ(doubles("VARIABLE.STRATA", x), (std::vector<double>{3.0, 1.0, 0.0, 0.0}));
  EXPECT_FALSE(doubles("VARIABLE.CMP", x).empty());
  const std::vector<int> v = values(x);
  ASSERT_EQ(v.size(), 2u);
  std::array<double, 3> numbers{};
  int n = 3;
  int ierr = 0;
  PDGEVL(x, n, numbers, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(numbers[0], 10.0);
  EXPECT_EQ(numbers[1], 2.0);
  n = 1;
  PDGEVL(x, n, numbers, ierr);
  EXPECT_EQ(ierr, -5);
  EXPECT_EQ(n, 0);
  int number = 0;
  EXPECT_EQ(lookup("1D-VARIABLE", "load", number), x);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(lookup("VAR-PARAM", "LOAD-MEAN", number), x);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(lookup("VAR-PARAM-NU", "Load-Stand-Dev", number), x);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(lookup("1D-VARIABLE", "Load-Mean", number), -1);
  EXPECT_TRUE(PDISDS(x));
  EXPECT_TRUE(PDISRV(x));
  EXPECT_TRUE(PDISR1(x));
  EXPECT_TRUE(PDISDU(x));
  EXPECT_TRUE(PIISTP("UNIVARIATE"));
  EXPECT_FALSE(PDISCN(x));
  EXPECT_FALSE(PDISDS(-1));
}

TEST_F(VariablesTest, NamesCompareWithoutRegardToCase) {
  makeNormal("LOAD", 1.0, 1.0);
  const std::vector<std::string> parnam = {"", ""};
  const std::vector<int> coord = {-1, -1};
  const std::vector<double> dbl = {1.0, 1.0};
  int ierr = 0;
  clearMessages();
  PICRDV("Load", "again", "Normal", 1, "Mean-StD", parnam, coord, dbl, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(messages().find("Variable Load already exists."), std::string::npos) << messages();
  EXPECT_NE(messages().find("Cannot create variable Load"), std::string::npos);
}

// The numbers of the last distribution and input sequence are answered again
// only for the same two names under the same registry.
TEST_F(VariablesTest, DistributionNumbersFollowTheNamesAndTheRegistry) {
  const std::vector<std::string> parnam = {"", ""};
  const std::vector<int> coord = {-1, -1};
  const std::vector<double> dbl = {1.0, 1.0};
  struct Case {
    std::string_view name, distribution, inseq;
    bool resetRegistry;
    int ierr;
  };
  const Case cases[] = {
      {"A", "Normal", "Mean-StD", false, 0}, {"B", "Normal", "Nonsense", false, -4},
      {"C", "Normal", "Mean-StD", false, 0}, {"D", "Nonsense", "Mean-StD", false, -3},
      {"E", "Normal", "Mean-StD", false, 0}, {"F", "Normal", "Mean-StD", true, -3},
      {"G", "Gumbel", "Mean-StD", false, 0},
  };
  for (const Case& c : cases) {
    if (c.resetRegistry) DisRegistryReset();
    int ierr = 0;
    PICRDV(c.name, "x", c.distribution, 1, c.inseq, parnam, coord, dbl, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.name;
    if (c.resetRegistry) {
      int status = 0;
      DISINI(status);
      ASSERT_EQ(status, 0);
    }
  }
  EXPECT_EQ(text("VARIABLE.REF", find("G"), 12), "Gumbel");
  EXPECT_EQ(records("VARIABLE"), 4);
}

// All-number parameters are converted afresh for another distribution, input
// sequence or number, a zero's sign included, and a refusal is not kept; nor
// is a conversion answered again under another registry: without one the
// distribution library stops the program, as it must.
TEST_F(VariablesTest, ConversionFollowsTheDistributionTheSequenceTheNumbersAndTheRegistry) {
  const double root3 = std::sqrt(3.0);
  struct Case {
    int idist, inseq;
    std::array<double, 2> input;
    bool ok;
    std::vector<double> cmp;
  };
  const Case cases[] = {
      {DISDST.Normal, DISSEQ.MeanStD, {10.0, 2.0}, true, {10.0, 2.0}},
      {DISDST.Normal, DISSEQ.MeanStD, {10.0, 2.0}, true, {10.0, 2.0}},
      {DISDST.Normal, DISSEQ.MeanCoV, {10.0, 2.0}, true, {10.0, 20.0}},
      {DISDST.Uniform, DISSEQ.MeanStD, {10.0, 2.0}, true, {10.0 - 2.0 * root3, 10.0 + 2.0 * root3}},
      {DISDST.Normal, DISSEQ.MeanStD, {0.0, 1.0}, true, {0.0, 1.0}},
      {DISDST.Normal, DISSEQ.MeanStD, {-0.0, 1.0}, true, {-0.0, 1.0}},
      {DISDST.Normal, DISSEQ.MeanStD, {5.0, 0.0}, false, {}},
      {DISDST.Normal, DISSEQ.MeanStD, {5.0, 0.0}, false, {}},
      {DISDST.Normal, DISSEQ.MeanStD, {10.0, 2.0}, true, {10.0, 2.0}},
  };
  const std::array<std::string, 2> parnam = {"", ""};
  const std::array<int, 2> coord = {-1, -1};
  VariableDefinition v;
  v.TYPE = "DISTRIBUTION";
  v.PARNAM = parnam;
  v.PARCOORD = coord;
  std::vector<double> cmp;
  bool converted = false;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(k);
    v.IDIST = c.idist;
    v.INSEQ = c.inseq;
    v.PARDBL = c.input;
    clearMessages();
    EXPECT_EQ(pdConvertParameters(v, cmp, converted), c.ok);
    EXPECT_EQ(converted, c.ok);
    // Each refusal tells its numbers again.
    EXPECT_EQ(messages().empty(), c.ok) << messages();
    ASSERT_EQ(cmp.size(), c.cmp.size());
    for (std::size_t i = 0; i < cmp.size(); ++i) {
      EXPECT_NEAR(cmp[i], c.cmp[i], 1e-12);
      EXPECT_EQ(std::signbit(cmp[i]), std::signbit(c.cmp[i]));
    }
  }
  // The last case, converted again with the registry gone.
  EXPECT_EXIT(
      {
        DisRegistryReset();
        pdConvertParameters(v, cmp, converted);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST(UpperKey, RaisesTheNameAndPadsOrCutsItToTheWidth) {
  struct Case {
    std::string_view name;
    int width;
    std::string_view key;
  };
  const Case cases[] = {
      {"x1", 6, "X1    "}, {"Load-Mean", 12, "LOAD-MEAN   "}, {"abcdefgh", 4, "ABCD"}, {"", 3, "   "},
      {"a b", 5, "A B  "}, {"mIx-3z", 6, "MIX-3Z"},           {"Ab  ", 6, "AB    "}};
  for (const Case& c : cases) EXPECT_EQ(pdUpperKey(c.name, c.width), c.key) << c.name;
}

TEST_F(VariablesTest, ReferenceParameterSkipsConversionAndUnivariateTest) {
  makeNormal("A", 3.0, 1.0);
  const int y = makeNormal("Y", 0.0, 1.0, "", "A");
  ASSERT_NE(y, -1);
  EXPECT_TRUE(doubles("VARIABLE.CMP", y).empty());
  EXPECT_FALSE(PDISFV(y));
  EXPECT_FALSE(PDISNV(y));
  EXPECT_TRUE(PDHSNV(y));
  std::array<double, 4> numbers{};
  int n = 4;
  int ierr = 0;
  PDGEVL(y, n, numbers, ierr);
  EXPECT_EQ(ierr, -1);
  const std::vector<int> v = values(y);
  EXPECT_TRUE(PDIS1D(v[1]));   // refers to a record
  EXPECT_FALSE(PDIS1D(v[0]));  // a number
  int number = 0;
  EXPECT_EQ(lookup("VAR-PARAM", "Y-Stand-Dev", number), y);
  EXPECT_EQ(lookup("VAR-PARAM-NU", "Y-Stand-Dev", number), -1);
}

TEST_F(VariablesTest, ConstantParametersCountAsFixed) {
  const int c = makeConstant("C", 7.5);
  EXPECT_TRUE(PDISCN(c));
  const int y = makeNormal("Y", 0.0, 1.0, "C", "");
  EXPECT_TRUE(PDISFV(y));
  EXPECT_TRUE(PDISDU(y));
  std::array<double, 2> numbers{};
  int n = 2;
  int ierr = 0;
  PDGEVL(y, n, numbers, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(numbers[0], 7.5);
  // The constant's names: coordinate of subkind 0, parameter "NUMERICAL".
  int number = 0;
  EXPECT_EQ(lookup("1D-VARIABLE", "C", number), c);  // every coordinate name
  EXPECT_EQ(lookup("VAR-COORD", "C", number), c);
  EXPECT_EQ(lookup("VAR-PARAM-NU", "C", number), c);
}

TEST_F(VariablesTest, ProbabilityTimeAndGeneratedVariables) {
  // A raw single event for the probability variable to name.
  ModelField ev{"EVENT"};
  int e = -1;
  int ierr = 0;
  DSDYINIT(ev.tab(), e, ierr);
  ModelField ck{"EVENT.CKEY"};
  pdPutText(ck, e, "FAIL", 12);
  ModelField nm{"EVENT.NAME"};
  pdPutText(nm, e, "Fail", 12);
  for (const char* f : {"EVENT.LHS", "EVENT.RHS", "EVENT.STP", "EVENT.MSV"}) {
    ModelField fld{f};
    pdPutInt(fld, e, -1);
  }
  PICRPV("P", "probability", "Fail", "log probability", ierr);
  ASSERT_EQ(ierr, 0) << messages();
  const int p = find("P");
  EXPECT_EQ(text("VARIABLE.REF", p, 12), "LOGPRB");
  ASSERT_EQ(values(p).size(), 1u);
  EXPECT_EQ(integer("VALUE.ITYPE", values(p)[0]), 4);
  EXPECT_TRUE(PDISPB(p));
  EXPECT_TRUE(PDISPG(p));
  PICRPV("Q", "probability", "NoSuchEvent", "probability", ierr);
  EXPECT_EQ(ierr, -6);

  PICRTV("T", "time", ierr);
  ASSERT_EQ(ierr, 0);
  const int t = find("T");
  EXPECT_EQ(values(t), std::vector<int>(5, -1));
  EXPECT_TRUE(PDHSUV(t));
  EXPECT_TRUE(PDISTM(t));

  makeNormal("X", 0.0, 1.0);
  PICRGV("G", "generated", "X", ierr);
  ASSERT_EQ(ierr, 0);
  const int g = find("G");
  EXPECT_EQ(integer("VALUE.ITYPE", values(g)[0]), 3);
  EXPECT_EQ(integer("VALUE.COORD", values(g)[0]), 1);
  EXPECT_TRUE(PDISGN(g));
}

TEST_F(VariablesTest, MultiDimensionalVariablesHaveCoordinateNames) {
  makeConstant("K", 1.0);
  const std::vector<std::string> parnam = {"K", "", "", "", ""};
  int ierr = 0;
  const int x = create("DISTRIBUTION", "X", "MultiNormal", 2, DISSEQ.CorStDMean, parnam, {-1, -1, -1, -1, -1},
                       {0, 1, 1, 1, 0.5}, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  int number = 0;
  EXPECT_EQ(lookup("VAR-COORD", "X-1", number), x);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(lookup("1D-VARIABLE", "x-2", number), x);
  EXPECT_EQ(number, 2);
  EXPECT_FALSE(PDIS1D(x));
  // A variable named "X-1" shares the key; the first in index order answers.
  const int x1 = makeNormal("X-1", 0.0, 1.0);
  EXPECT_EQ(lookup("VAR-COORD", "X-1", number), x);
  PDDECN("VAR-COORD", x, 1);
  EXPECT_EQ(lookup("VAR-COORD", "X-1", number), x1);
  int status = 0;
  PDCRCN("VAR-COORD", "1D-VARIABLE", "X-1", x, 1, status);
  EXPECT_EQ(status, 0);
  clearMessages();
  PDCRCN("VAR-COORD", "1D-VARIABLE", "X-1", x, 1, status);
  EXPECT_EQ(status, -3);
  EXPECT_NE(messages().find("Attempt to create an already existing coordinate"), std::string::npos);
  PDCRCN("VAR-THING", " ", "X-1", x, 1, status);
  EXPECT_EQ(status, -2);
}

// A new variable's power of an extreme (EXT), sublevel integration (INTLEV)
// and process property (PRC) are 0 (left as the new record holds them), also
// in the space of deleted variables that had them set.
TEST_F(VariablesTest, NewVariablesHaveTheirSettingsOffInTheSpaceOfDeletedOnes) {
  ModelField ext{"VARIABLE.EXT"};
  ModelField intlev{"VARIABLE.INTLEV"};
  ModelField prc{"VARIABLE.PRC"};
  std::vector<int> old;
  for (const char* name : {"Old1", "Old2", "Old3", "Old4"}) {
    old.push_back(makeNormal(name, 0.0, 1.0));
    pdPutInt(ext, old.back(), 2);
    pdPutInt(intlev, old.back(), 1);
    pdPutInt(prc, old.back(), 1);
  }
  for (const int a : old) PDDEVA(a);
  // An address is 8 times the record's first word and a generation.
  bool reused = false;
  for (const char* name : {"New1", "New2", "New3", "New4"}) {
    SCOPED_TRACE(name);
    const int x = makeNormal(name, 0.0, 1.0);
    reused = reused || x / 8 <= *std::max_element(old.begin(), old.end()) / 8;
    EXPECT_EQ(pdGetInt(ext, x), 0);
    EXPECT_EQ(pdGetInt(intlev, x), 0);
    EXPECT_EQ(pdGetInt(prc, x), 0);
    EXPECT_EQ(integer("VARIABLE.REC", x), x);
  }
  EXPECT_TRUE(reused);
}

// A dynamic array put whole holds exactly the values given, for short arrays
// and long ones alike, and replaces a longer one before it.
TEST_F(VariablesTest, DynamicArraysPutWholeHoldTheirValues) {
  const int x = makeNormal("X", 0.0, 1.0);
  ModelField frac{"VARIABLE.FRAC"};
  ModelField fit{"VARIABLE.FIT"};
  for (const int n : {40, 0, 1, 16, 17, 3}) {
    SCOPED_TRACE(n);
    std::vector<double> d;
    std::vector<int> i;
    for (int k = 0; k < n; ++k) {
      d.push_back(0.5 * k - 3.0);
      i.push_back(7 * k - 11);
    }
    pdPutDblArray(frac, x, d);
    pdPutIntArray(fit, x, i);
    EXPECT_EQ(pdGetDblArray(frac, x), d);
    EXPECT_EQ(pdGetIntArray(fit, x), i);
  }
}

// A new VALUE holds every field it was made with, and its sensitivity off
// (left as the new record holds it), also in the space of deleted VALUEs
// whose sensitivity was on.
TEST_F(VariablesTest, NewValueHoldsItsFieldsAndSensitivityOffInTheSpaceOfDeletedOnes) {
  const int x = makeNormal("X", 0.0, 1.0);
  const int y = makeNormal("Y", 0.0, 1.0);
  struct Case {
    int record;
    int coord;
    double dbl;
    int itype;
  };
  const std::array<Case, 4> cases = {{{-1, -1, 1.5, 1}, {y, -1, 0.0, 2}, {y, 2, 0.0, 3}, {y, 0, 0.0, 4}}};
  ModelField sens{"VALUE.SENS"};
  std::vector<int> old;
  for (int k = 0; k < 8; ++k) {
    int a = -1;
    PDCRVL(y, "EVENT.LHS", -1, -1, 9.0, a);
    ASSERT_NE(a, -1);
    pdPutInt(sens, a, 1);
    old.push_back(a);
  }
  for (const int a : old) pdDeleteValue(a);
  // An address is 8 times the record's first word and a generation: a new
  // record at or before the last word of the deleted ones lies in their space.
  bool reused = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.itype);
    int a = -1;
    PDCRVL(x, "VARIABLE.VAL", c.record, c.coord, c.dbl, a);
    ASSERT_NE(a, -1);
    reused = reused || a / 8 <= *std::max_element(old.begin(), old.end()) / 8;
    EXPECT_EQ(integer("VALUE.SENS", a), 0);
    EXPECT_EQ(integer("VALUE.FROM.REC", a), x);
    EXPECT_EQ(text("VALUE.FROM.FLD", a, 16), "VARIABLE.VAL");
    EXPECT_EQ(integer("VALUE.RECORD", a), c.record);
    EXPECT_EQ(integer("VALUE.ITYPE", a), c.itype);
    if (c.itype == 1) {
      ModelField dbl{"VALUE.DBL"};
      EXPECT_EQ(pdGetDbl(dbl, a), c.dbl);
    } else {
      EXPECT_EQ(integer("VALUE.COORD", a), c.coord);
    }
    pdDeleteValue(a);
  }
  EXPECT_TRUE(reused);
}

// Each name holds its own text and upper-case key, whatever name was made
// before it: a shorter one after a longer one keeps nothing of the longer
// one's end, and a name beyond 25 characters is cut.
TEST_F(VariablesTest, NamesMadeInTurnHoldTheirOwnTextAndKey) {
  const int x = makeNormal("X", 0.0, 1.0);
  struct Case {
    std::string_view name;
    std::string_view text;
    std::string_view key;
  };
  const std::array<Case, 3> cases = {
      {{"Long-Coordinate-Name-That-Is-Cut", "Long-Coordinate-Name-That", "LONG-COORDINATE-NAME-THAT"},
       {"b-2", "b-2", "B-2"},
       {"Mid-name_7", "Mid-name_7", "MID-NAME_7"}}};
  ModelField ikeys{"COORDNAM.IKEYS"};
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].name);
    const int number = 10 + static_cast<int>(k);
    int status = 0;
    if (k == 1) {
      pdCreateNewName("VAR-COORD", " ", cases[k].name, x, number, status);
    } else {
      PDCRCN("VAR-COORD", " ", cases[k].name, x, number, status);
    }
    ASSERT_EQ(status, 0);
    int made = -1;
    for (const int a : modeltest::allRecords("COORDNAM"))
      if (pdGetInts(ikeys, a, 4) == std::vector<int>{1, 0, x, number}) made = a;
    ASSERT_NE(made, -1);
    EXPECT_EQ(text("COORDNAM.TEXT", made, 25), cases[k].text);
    EXPECT_EQ(text("COORDNAM.CKEY", made, 25), cases[k].key);
  }
  for (std::size_t k = 0; k < cases.size(); ++k) PDDECN("VAR-COORD", x, 10 + static_cast<int>(k));
}

TEST_F(VariablesTest, FunctionVariableGetsOptionsCoordinateAndArgumentNames) {
  const int f = makeFunction("Beam", 3, 2, {-3, -2, 2});
  const std::vector<std::string> parnam = {"", ""};
  const std::vector<int> coord = {-1, -1};
  const std::vector<double> dbl = {1.0, 2.0};
  int ierr = 0;
  PICRFV("Deflect", "deflection", "Beam", 3, parnam, coord, dbl, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  const int v = find("Deflect");
  EXPECT_TRUE(PDISFN(v));
  EXPECT_TRUE(PDHSFO(v));
  const int fop = integer("VARIABLE.FOP", v);
  EXPECT_NE(fop, integer("FUNCTION.FOP", f));
  EXPECT_EQ(integer("FUNCOPT.PARENT", fop), v);
  EXPECT_EQ(integer("FUNCOPT.TYPE", fop), 2);
  int number = 0;
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(lookup("VAR-COORD", "Deflect-" + std::to_string(i), number), v);
    EXPECT_EQ(number, i);
  }
  EXPECT_EQ(lookup("VAR-PARAM", "Deflect-2", number), v);
  EXPECT_EQ(number, 2);
  PICRFV("Other", "none", "NoFunction", 1, parnam, coord, dbl, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_NE(messages().find("There is no function named: NoFunction"), std::string::npos);
}

TEST_F(VariablesTest, FailedOptionRecordLeavesNoVariableBehind) {
  makeFunction("Wide", 1, 1, std::vector<int>(101, -3));
  const int before = records("VALUE") + records("COORDNAM") + records("FUNCOPT");
  const std::vector<std::string> parnam = {""};
  const std::vector<int> coord = {-1};
  const std::vector<double> dbl = {1.0};
  int ierr = 0;
  PICRFV("W", "wide", "Wide", 1, parnam, coord, dbl, ierr);
  EXPECT_LT(ierr, 0);
  EXPECT_EQ(find("W"), -1);
  EXPECT_EQ(records("VALUE") + records("COORDNAM") + records("FUNCOPT"), before);
}

TEST_F(VariablesTest, RefusedParametersAndMissingNamesLeaveNothing) {
  int ierr = 0;
  const std::vector<std::string> parnam = {"", ""};
  const std::vector<int> coord = {-1, -1};
  const std::vector<double> negativeSd = {1.0, -1.0};
  PICRDV("Bad", "negative", "Normal", 1, "Mean-StD", parnam, coord, negativeSd, ierr);
  EXPECT_EQ(ierr, -5);
  const std::vector<std::string> missing = {"Nope", "Neither"};
  const std::vector<double> dbl = {1.0, 1.0};
  clearMessages();
  PICRDV("Bad", "missing", "Normal", 1, "Mean-StD", missing, coord, dbl, ierr);
  EXPECT_EQ(ierr, -6);
  EXPECT_NE(messages().find("Nope"), std::string::npos);
  EXPECT_NE(messages().find("Neither"), std::string::npos);
  PICRDV("Bad", "x", "Nonsense", 1, "Mean-StD", parnam, coord, dbl, ierr);
  EXPECT_EQ(ierr, -3);
  PICRDV("Bad", "x", "Normal", 1, "Nonsense", parnam, coord, dbl, ierr);
  EXPECT_EQ(ierr, -4);
  // A coordinate the referred variable lacks.
  makeNormal("A", 1.0, 1.0);
  const std::vector<std::string> ref = {"A", ""};
  const std::vector<int> coord3 = {3, -1};
  PICRDV("Bad", "x", "Normal", 1, "Mean-StD", ref, coord3, dbl, ierr);
  EXPECT_EQ(ierr, -6);
  EXPECT_EQ(find("Bad"), -1);
  EXPECT_EQ(records("VARIABLE"), 1);
}

TEST_F(VariablesTest, SplineLimitAndSettings) {
  const std::vector<std::string> parnam = {"", ""};
  const std::vector<int> coord = {-1, -1};
  const std::vector<double> bounds = {0.0, 10.0};
  std::vector<double> frac(330);
  std::vector<double> cum(330);
  for (int k = 0; k < 330; ++k) {
    frac[static_cast<std::size_t>(k)] = 0.01 + 0.03 * k;
    cum[static_cast<std::size_t>(k)] = (k + 1.0) / 331.0;
  }
  int ierr = 0;
  clearMessages();
  PICRSV("S", "spline", parnam, coord, bounds, frac, cum, {}, 2, 0, 0, ierr);
  EXPECT_EQ(ierr, -7);
  EXPECT_NE(messages().find("Too many spline points: 330 .  Only 328 is allowed."), std::string::npos)
      << messages();
  std::array<double, 11> opt{};
  int nopt = 0;
  PDSPLS(10, 10, 2, 0, 2, nopt, opt, ierr);
  EXPECT_EQ(nopt, 11);
  EXPECT_EQ(opt[0], 9.0);
  EXPECT_EQ(opt[8], 2.0);
  EXPECT_EQ(opt[9], 2.0);
  EXPECT_EQ(opt[10], 1.0);
  PDSPLS(10, 0, 3, 1, 0, nopt, opt, ierr);
  EXPECT_EQ(opt[0], 15.0);
  EXPECT_EQ(opt[1], 1.0);
  EXPECT_EQ(opt[8], 1.0);
  EXPECT_EQ(opt[10], 0.0);
}

TEST_F(VariablesTest, SplineVariableNumbersFollowTheParameters) {
  const std::vector<std::string> parnam = {"", ""};
  const std::vector<int> coord = {-1, -1};
  const std::vector<double> bounds = {0.0, 10.0};
  const std::vector<double> frac = {1.0, 3.0, 5.0, 7.0, 9.0};
  const std::vector<double> cum = {0.1, 0.3, 0.5, 0.7, 0.9};
  int ierr = 0;
  PICRSV("S", "spline", parnam, coord, bounds, frac, cum, {}, 1, 0, 0, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  const int s = find("S");
  EXPECT_TRUE(PDISSP(s));
  std::vector<double> numbers(30, -1.0);
  int n = 30;
  PDGEVL(s, n, numbers, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(n, 2 + 1 + 15 + 11);
  EXPECT_EQ(numbers[2], 5.0);
  EXPECT_EQ(numbers[3], 1.0);
  EXPECT_EQ(numbers[13], 1.0);  // weights of 1.0 when none were given
  n = 28;                       // the room must exceed parameters + 3 x fractiles + settings
  PDGEVL(s, n, numbers, ierr);
  EXPECT_EQ(ierr, -5);
  int number = 0;
  EXPECT_EQ(lookup("VAR-PARAM", "S-Upper-Bound", number), s);
  EXPECT_EQ(number, 2);
}

TEST_F(VariablesTest, ValueRecordsTypesCopiesAndFlags) {
  const int x = makeNormal("X", 1.0, 2.0);
  int a = -1;
  PDCRVL(x, "VARIABLE.LOW", -1, 5, 4.5, a);
  EXPECT_EQ(integer("VALUE.ITYPE", a), 1);
  int b = -1;
  PDCRVL(x, "VARIABLE.UPP", x, 0, 0.0, b);
  EXPECT_EQ(integer("VALUE.ITYPE", b), 4);
  int record = 0;
  int coord = 0;
  double dbl = 0.0;
  PDWRVL(x, -1, 0.0, b);
  EXPECT_EQ(integer("VALUE.ITYPE", b), 2);
  PDRDVL(b, record, coord, dbl);
  EXPECT_EQ(record, x);
  EXPECT_EQ(coord, -1);
  PDRDVL(a, record, coord, dbl);
  EXPECT_EQ(record, -1);
  EXPECT_EQ(dbl, 4.5);
  ModelField sens{"VALUE.SENS"};
  pdPutInt(sens, b, 1);
  int flag = 0;
  DBVSEN("CHECK", b, flag);
  EXPECT_EQ(flag, -1);
  DBVSEN(" ", b, flag);
  EXPECT_EQ(flag, 1);
  DBVSEN(" ", x, flag);
  EXPECT_EQ(flag, 0);
  int copy = -1;
  PDCOVL(b, x, copy);
  EXPECT_EQ(pdGetInt(sens, copy), 0);
  EXPECT_EQ(text("VALUE.FROM.FLD", copy, 16), "VARIABLE.UPP");
  // Keep the model consistent: the owner fields hold the values.
  ModelField low{"VARIABLE.LOW"};
  ModelField upp{"VARIABLE.UPP"};
  pdPutInt(low, x, a);
  pdPutInt(upp, x, b);
  ModelField tab{"VALUE"};
  DSRECDD(tab.tab(), copy);
}

TEST_F(VariablesTest, ArrayCopiesGoInPieces) {
  const int x = makeNormal("X", 1.0, 2.0);
  const int y = makeNormal("Y", 1.0, 2.0);
  ModelField frac{"VARIABLE.FRAC"};
  std::vector<double> v(2500);
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<double>(k);
  pdPutDblArray(frac, x, v);
  pdPutDblArray(frac, y, std::vector<double>{-1.0});
  PDCPDA(frac.tab(), x, frac.fld(), y);
  const std::vector<double> got = pdGetDblArray(frac, y);
  ASSERT_EQ(got.size(), 2501u);
  EXPECT_EQ(got[0], -1.0);
  EXPECT_EQ(got[2500], 2499.0);
  ModelField fit{"VARIABLE.FIT"};
  EXPECT_EQ(PDARRL(fit.tab(), x, fit.fld()), 0);
  pdPutIntArray(fit, x, std::vector<int>(1200, 1));
  PDCPIA(fit.tab(), x, fit.fld(), y);
  EXPECT_EQ(PDARRL(fit.tab(), y, fit.fld()), 1200);
}

TEST_F(VariablesTest, RenamingNamesKeepsEverySuffix) {
  makeNormal("A", 1.0, 1.0);
  const int x = makeNormal("X", 0.0, 1.0, "A", "");
  int status = 0;
  PDCHCN("X", "Y", x, status);
  EXPECT_EQ(status, 0);
  int number = 0;
  EXPECT_EQ(lookup("1D-VARIABLE", "Y", number), x);
  EXPECT_EQ(lookup("VAR-PARAM", "Y-Mean", number), x);  // given by reference
  EXPECT_EQ(number, 1);
  EXPECT_EQ(lookup("VAR-PARAM-NU", "Y-Stand-Dev", number), x);
  EXPECT_EQ(lookup("VAR-PARAM", "X-Mean", number), -1);
  // A new name too long for the suffix keeps the name alone.
  PDCHCN("Y", "ABCDEFGHIJKL", x, status);
  EXPECT_EQ(lookup("VAR-PARAM", "ABCDEFGHIJKL-Stand-Dev", number), x);
  PDCHCN("ABCDEFGHIJKL", "ABCDEFGHIJKLMNOPQRSTU", x, status);
  EXPECT_EQ(lookup("VAR-PARAM", "ABCDEFGHIJKLMNOPQRSTU", number), x);
}

TEST_F(VariablesTest, LookupsOfKindsAndIllegalInput) {
  EXPECT_FALSE(PIISTP("VARIABLE"));
  makeNormal("X", 0.0, 1.0);
  EXPECT_TRUE(PIISTP("VARIABLE"));
  EXPECT_TRUE(PIISTP("VAR-DISTRIB"));
  EXPECT_FALSE(PIISTP("VAR-FUNCTION"));
  EXPECT_FALSE(PIISTP("EVENT"));
  clearMessages();
  EXPECT_FALSE(PIISTP("NONSENSE"));
  EXPECT_NE(messages().find("PIISTP called with illegal type: NONSENSE"), std::string::npos);
  int ierr = 0;
  clearMessages();
  EXPECT_EQ(PDFIRE("CORREL", "X", ierr), -1);
  EXPECT_EQ(ierr, 1);
  EXPECT_NE(messages().find("Cannot find table/field with name: CORREL.CKEY"), std::string::npos)
      << messages();
  EXPECT_NE(messages().find("PDFIRE called with illegal input:"), std::string::npos);
  // A formula function found by the general branch.
  ModelField sym{"SYMFUNC"};
  int s = -1;
  DSDYINIT(sym.tab(), s, ierr);
  ModelField symKey{"SYMFUNC.CKEY"};
  pdPutText(symKey, s, "FORMULA", 12);
  EXPECT_EQ(PDFIRE("SYMFUNC", "formula", ierr), s);
  EXPECT_EQ(ierr, 0);
  // The display name of a response surface is the approximated function's.
  ModelField rsu{"RSUFUNC"};
  int r = -1;
  DSDYINIT(rsu.tab(), r, ierr);
  ModelField rfname{"RSUFUNC.RFNAME"};
  ModelField rname{"RSUFUNC.NAME"};
  pdPutText(rfname, r, "Original", 12);
  pdPutText(rname, r, "Surface", 12);
  std::string name(12, '#');
  PDGERN(r, name);
  EXPECT_EQ(name, "Original    ");
  PDGERN(-1, name);
  EXPECT_EQ(name, std::string(12, ' '));
}

// The same look for a record by its name, asked again, answers for the table
// as it is now: after a record was made or deleted, for another table with
// the same key, and in another model database.
TEST_F(VariablesTest, ARecordLookedUpAgainIsFoundAsTheModelIsNow) {
  auto lookup = [](std::string_view type) {
    int ierr = 0;
    const int a = PDFIRE(type, "Beam", ierr);
    EXPECT_EQ(ierr, a == -1 ? 1 : 0);
    return a;
  };
  EXPECT_EQ(lookup("VARIABLE"), -1);
  const int x = makeNormal("BEAM", 0.0, 1.0);
  EXPECT_EQ(lookup("VARIABLE"), x);
  const int f = makeFunction("Beam", 1, 1);
  EXPECT_EQ(lookup("VARIABLE"), x);
  EXPECT_EQ(lookup("FUNCTION"), f);
  EXPECT_EQ(lookup("VARIABLE"), x);
  PDDEVA(x);
  EXPECT_EQ(lookup("VARIABLE"), -1);
  const int again = makeNormal("beam", 0.0, 1.0);
  EXPECT_EQ(lookup("VARIABLE"), again);
  closeModel();
  newModel("other.mod");
  EXPECT_EQ(lookup("VARIABLE"), -1);
}

// A name looked up by its text counts a read of each key it walks and of
// the four keys of each equal one, as the model file keeps each table's
// number of record accesses.
TEST_F(VariablesTest, NameLookupCountsTheReadsOfTheNamesItWalks) {
  const int x = makeNormal("X", 0.0, 1.0);
  ModelField names{"COORDNAM"};
  const int level = IC(kICHCK);
  IC(kICHCK) = 4;
  struct Case {
    std::string_view type;
    std::string_view text;
    int record;
    int reads;
  };
  const std::array<Case, 4> cases = {{
      {"VAR-COORD", "x", x, 2},      // found at once
      {"VAR-PARAM", "X", -1, 3},     // X's coordinate name, then a key not equal
      {"VAR-COORD", "Y", -1, 0},     // no equal key
      {"VAR-COORD", "\xD8", -1, 1},  // X's key in 7 bits, read back unequal
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int before = RCA(names.tab(), kNAREC);
    int number = 0;
    EXPECT_EQ(lookup(c.type, c.text, number), c.record);
    EXPECT_EQ(RCA(names.tab(), kNAREC) - before, c.reads);
  }
  IC(kICHCK) = level;
}

// A name's search before it is made answers from kept keys while only the
// name routines write the table: a name made or deleted by another writer,
// or the names of another model database, are seen by the next search.
TEST_F(VariablesTest, NamesWrittenElsewhereAreSeenBeforeANameIsMade) {
  ModelField ikeys{"COORDNAM.IKEYS"};
  auto nameOf = [&](int x) {
    for (const int a : modeltest::allRecords("COORDNAM"))
      if (pdGetInts(ikeys, a, 4) == std::vector<int>{1, 1, x, -1}) return a;
    return -1;
  };
  struct Case {
    std::string_view change;
    std::function<int(int x)> write;  // the variable whose name is made again
    int status;
  };
  const std::array<Case, 3> cases = {{
      {"made elsewhere",
       [&](int x) {
         PDDECN("VAR-COORD", x, -1);
         int a = -1;
         int ierr = 0;
         DSRECN(ikeys.tab(), a, ierr);
         EXPECT_EQ(ierr, 0);
         pdPutInts(ikeys, a, std::vector<int>{1, 1, x, -1});
         return x;
       },
       -3},
      {"deleted elsewhere",
       [&](int x) {
         DSRECDD(ikeys.tab(), nameOf(x));
         return x;
       },
       0},
      // The same variable in a new model has the same record number.
      {"made in another model",
       [&](int) {
         closeModel();
         newModel("other.mod");
         return makeNormal("X", 0.0, 1.0);
       },
       -3},
  }};
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.change);
    closeModel();
    newModel("case" + std::to_string(k) + ".mod");
    const int x = c.write(makeNormal("X", 0.0, 1.0));
    EXPECT_EQ(nameOf(x) != -1, c.status == -3);
    int status = 0;
    PDCRCN("VAR-COORD", "1D-VARIABLE", "X", x, -1, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(joined(checkModel()), "");
  }
}

// A name is made without a search for its keys while they lie above every
// name made before; a name written by another writer, or those of another
// model opened, are found all the same.
TEST_F(VariablesTest, NamesAboveTheLastMadeAreSearchedForAfterOtherWrites) {
  ModelField ikeys{"COORDNAM.IKEYS"};
  struct Case {
    std::string_view change;
    // Leaves the name (kind 2, NUMERICAL, Z, 3) there: the tops kept say
    // nothing lies above (Z, 2).
    std::function<int(int z)> write;
  };
  const std::array<Case, 2> cases = {{
      {"made elsewhere",
       [&](int z) {
         int a = -1;
         int ierr = 0;
         DSRECN(ikeys.tab(), a, ierr);
         EXPECT_EQ(ierr, 0);
         pdPutInts(ikeys, a, std::vector<int>{2, 2, z, 3});
         return z;
       }},
      {"made in another model",
       [&](int z) {
         int status = 0;
         PDCRCN("VAR-PARAM", "NUMERICAL", "Z-Third", z, 3, status);
         EXPECT_EQ(status, 0);
         closeModel();
         newModel("other.mod");
         makeNormal("X", 0.0, 1.0);
         makeNormal("Y", 0.0, 1.0);
         const int z2 = makeNormal("Z", 0.0, 1.0);
         // Z's last name made again: the tops are learnt in this model.
         PDDECN("VAR-PARAM", z2, 2);
         PDCRCN("VAR-PARAM", "NUMERICAL", "Z-Sd", z2, 2, status);
         EXPECT_EQ(status, 0);
         closeModel();
         reopenModel("case1.mod");
         return z2;
       }},
  }};
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.change);
    closeModel();
    newModel("case" + std::to_string(k) + ".mod");
    makeNormal("X", 0.0, 1.0);
    makeNormal("Y", 0.0, 1.0);
    const int z = c.write(makeNormal("Z", 0.0, 1.0));
    int status = 0;
    clearMessages();
    PDCRCN("VAR-PARAM", "NUMERICAL", "Z-Third", z, 3, status);
    EXPECT_EQ(status, -3);
    // And above them a name is made.
    PDCRCN("VAR-PARAM", "NUMERICAL", "Z-Fourth", z, 4, status);
    EXPECT_EQ(status, 0);
    PDCRCN("VAR-PARAM", "NUMERICAL", "Z-Fourth", z, 4, status);
    EXPECT_EQ(status, -3);
    PDDECN("VAR-PARAM", z, 3);
    PDDECN("VAR-PARAM", z, 4);
    EXPECT_EQ(joined(checkModel()), "");
  }
}

// A name looked up by its text is found as the table holds it after every
// write of the names: made again with the same text, deleted, renamed,
// written by another writer, made of characters of 8 bits (kept in 7), or
// those of another model database opened.
TEST_F(VariablesTest, NameLookupFollowsEveryWriteOfTheNames) {
  ModelField ckey{"COORDNAM.CKEY"};
  ModelField ikeys{"COORDNAM.IKEYS"};
  struct Lookup {
    std::string_view type;
    std::string_view text;
    bool ofX;  // the record found: X's, Y's, or none
    bool ofY;
  };
  struct Case {
    std::string_view change;
    std::function<void(int x, int y)> write;
    std::vector<Lookup> lookups;
  };
  const auto made = [](int variable, std::string_view text) {
    int status = 0;
    PDCRCN("VAR-PARAM", " ", text, variable, 1, status);
    EXPECT_EQ(status, 0);
  };
  const std::vector<Case> cases = {
      {"made again",
       [&](int, int y) { made(y, "X"); },
       {{"VAR-COORD", "X", true, false}, {"VAR-PARAM", "x", false, true}}},
      {"deleted", [](int x, int) { PDDECN("VAR-COORD", x, -1); }, {{"VAR-COORD", "X", false, false}}},
      {"renamed",
       [](int x, int) {
         int status = 0;
         PDCHCN("X", "Z", x, status);
         EXPECT_EQ(status, 0);
       },
       {{"VAR-COORD", "X", false, false}, {"VAR-COORD", "Z", true, false}}},
      {"written elsewhere",
       [&](int x, int) {
         for (const int a : modeltest::allRecords("COORDNAM"))
           if (pdGetInts(ikeys, a, 4) == std::vector<int>{1, 1, x, -1}) pdPutText(ckey, a, "W", 25);
       },
       {{"VAR-COORD", "X", false, false}, {"VAR-COORD", "W", true, false}}},
      {"of 8 bits",
       [&](int, int y) { made(y, "\xC1\xC2"); },
       {{"VAR-PARAM", "AB", false, true}, {"VAR-PARAM", "\xC1\xC2", false, false}}},
      {"another model",
       [this](int, int) {
         closeModel();
         ASSERT_EQ(openModel("names.mod"), 0);
       },
       {{"VAR-COORD", "X", false, false}, {"VAR-COORD", "Q", true, false}}},
  };
  // The other model, made first, holds Q at the record X takes below.
  closeModel();
  newModel("names.mod");
  const int q = makeNormal("Q", 0.0, 1.0);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.change);
    closeModel();
    newModel("lookup" + std::to_string(k) + ".mod");
    const int x = makeNormal("X", 0.0, 1.0);
    const int y = makeNormal("Y", 0.0, 1.0);
    ASSERT_EQ(x, q);
    int number = 0;
    ASSERT_EQ(lookup("VAR-COORD", "X", number), x);
    c.write(x, y);
    for (const Lookup& l : c.lookups) {
      SCOPED_TRACE(l.text);
      EXPECT_EQ(lookup(l.type, l.text, number), l.ofX ? x : l.ofY ? y : -1);
    }
  }
}

// A parameter given by a variable's name is found as the table holds the
// variables after every write of them: another variable made, one made or a
// key written by another writer, a variable deleted, a name of 8-bit
// characters (kept in 7), or the variables of another model database opened;
// also when the variable was told found under the name before the write.
TEST_F(VariablesTest, ParameterVariablesAreFoundAfterEveryWriteOfTheVariables) {
  enum Found { kNone, kNamed, kX };  // kNamed: the variable the case's write names
  struct Lookup {
    std::string_view name;
    Found found;
  };
  struct Case {
    std::string_view change;
    std::function<int(int x)> write;  // the variable then named
    std::vector<Lookup> lookups;
  };
  const std::vector<Case> cases = {
      {"another made", [](int) { return makeNormal("Y", 0.0, 1.0); }, {{"y", kNamed}, {"X", kX}}},
      {"key written elsewhere",
       [](int x) {
         pdPutText(g_varCkey, x, "W", 12);
         return x;
       },
       {{"W", kNamed}, {"X", kNone}}},
      {"made elsewhere, then another",
       [](int) {
         int e = -1;
         int ierr = 0;
         DSDYINIT(g_variable.tab(), e, ierr);
         EXPECT_EQ(ierr, 0);
         pdPutText(g_varCkey, e, "E", 12);
         makeNormal("Y", 0.0, 1.0);
         return e;
       },
       {{"E", kNamed}, {"X", kX}}},
      {"deleted",
       [](int x) {
         PDDEVA(x);
         return x;
       },
       {{"X", kNone}}},
      {"of 8 bits", [](int) { return makeNormal("\xC1Z", 0.0, 1.0); }, {{"AZ", kNamed}, {"\xC1Z", kNamed}}},
      {"another model",
       [this](int x) {
         closeModel();
         EXPECT_EQ(openModel("variables.mod"), 0);
         return x;
       },
       {{"Q", kNamed}, {"X", kNone}}},
  };
  // The other model, made first, holds Q at the record X takes below.
  closeModel();
  newModel("variables.mod");
  const int q = makeNormal("Q", 0.0, 1.0);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.change);
    closeModel();
    newModel("find" + std::to_string(k) + ".mod");
    const int x = makeNormal("X", 0.0, 1.0);
    ASSERT_EQ(x, q);
    // As a dialog that read X as the first parameter tells it.
    pdNoteParameterVariable(0, "X", x);
    const int named = c.write(x);
    for (const Lookup& l : c.lookups) {
      SCOPED_TRACE(l.name);
      const std::array<std::string, 1> parnam = {std::string(l.name)};
      const std::array<int, 1> coord = {-1};
      const std::array<double, 1> dbl = {0.0};
      VariableDefinition v;
      v.TYPE = "DISTRIBUTION";
      v.PARNAM = parnam;
      v.PARCOORD = coord;
      v.PARDBL = dbl;
      std::vector<int> refs;
      EXPECT_EQ(pdResolveParameters(v, refs), l.found != kNone);
      EXPECT_EQ(refs, std::vector<int>{l.found == kNamed ? named : l.found == kX ? x : -1});
    }
  }
}

// The look for any parameter or coordinate name of a variable answers for
// every number, the lowest and highest an int holds included, and for its
// subkind and variable alone.
TEST_F(VariablesTest, NoNamesOfAVariableAreFoundWhateverTheirNumbers) {
  const int x = makeNormal("X", 0.0, 1.0);
  const int y = makeNormal("Y", 0.0, 1.0);
  const int free = values(x)[0];  // a record that no name belongs to
  EXPECT_FALSE(pdHasNoNames("VAR-PARAM", "NUMERICAL", x));
  EXPECT_FALSE(pdHasNoNames("VAR-COORD", "1D-VARIABLE", y));
  EXPECT_TRUE(pdHasNoNames("VAR-PARAM", " ", x));
  EXPECT_TRUE(pdHasNoNames("VAR-COORD", " ", y));
  EXPECT_TRUE(pdHasNoNames("VAR-PARAM", "NUMERICAL", free));
  EXPECT_FALSE(pdHasNoNames("NONSENSE", "NUMERICAL", free));
  for (const int number : {std::numeric_limits<int>::min(), -7, 0, 9, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(number);
    int status = 0;
    PDCRCN("VAR-PARAM", "NUMERICAL", "Free-Name", free, number, status);
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(pdHasNoNames("VAR-PARAM", "NUMERICAL", free));
    EXPECT_TRUE(pdHasNoNames("VAR-PARAM", " ", free));
    PDDECN("VAR-PARAM", free, number);
    EXPECT_TRUE(pdHasNoNames("VAR-PARAM", "NUMERICAL", free));
  }
}

// The lists a list change is told of, each with the record accesses of the
// VARIABLE and VALUE tables counted when it was told.
struct ListMark {
  std::string list;
  int variables = 0;
  int values = 0;
  bool operator==(const ListMark&) const = default;
};
std::vector<ListMark> g_listMarks;
int g_variableTable = -1;
int g_valueTable = -1;

void noteListMark(std::string_view list, int& status) {
  status = 0;
  pdSetListMarker(list, 0);
  g_listMarks.push_back({std::string(list), RCA(g_variableTable, kNAREC), RCA(g_valueTable, kNAREC)});
}

// The marks told during ACT, each with the accesses counted since the one
// before it (the first since ACT began), and last the accesses after the
// last mark.
std::vector<ListMark> listMarksOf(const std::function<void()>& act) {
  g_listMarks.clear();
  const ListMark start{"", RCA(g_variableTable, kNAREC), RCA(g_valueTable, kNAREC)};
  act();
  g_listMarks.push_back({"end", RCA(g_variableTable, kNAREC), RCA(g_valueTable, kNAREC)});
  std::vector<ListMark> steps;
  ListMark before = start;
  for (const ListMark& m : g_listMarks) {
    steps.push_back({m.list, m.variables - before.variables, m.values - before.values});
    before = m;
  }
  return steps;
}

// A new variable's lists are marked from what its creation wrote, not read
// back; the marks, and the record accesses the model file counts, are those
// of PDINVL reading the record, as if the reads had been made.
TEST_F(VariablesTest, NewVariableMarksItsListsAsReadingItWould) {
  makeConstant("K", 2.0);
  ModelField valueTable{"VALUE.ITYPE"};
  ModelField variableTable{"VARIABLE.TYPE"};
  g_variableTable = variableTable.tab();
  g_valueTable = valueTable.tab();
  const int level = IC(kICHCK);
  IC(kICHCK) = 4;
  pdSetListCallback(noteListMark);
  makeFunction("Sum", 1, 2);
  // A function variable of the arguments' references (an empty one a number).
  const auto function = [this](const char* name, std::string first, std::string second) {
    const std::vector<std::string> parnam = {first, second};
    const std::vector<int> coord = {first.empty() ? -1 : 1, second.empty() ? -1 : 1};
    const std::vector<double> dbl = {1.0, 2.0};
    int ierr = 0;
    PICRFV(name, "sum", "Sum", 1, parnam, coord, dbl, ierr);
    EXPECT_EQ(ierr, 0) << messages();
    return find(name);
  };
  struct Case {
    const char* name;
    std::function<int()> make;
    int writtenBefore;  // VARIABLE accesses of the creation before its marks; -1 unchecked
  };
  // The 18 fields of the record are each a counted access. The references
  // are to a constant (a fixed value), to a distribution (none), and a number
  // found first, last or not at all.
  const std::array<Case, 6> cases = {{
      {"X", [] { return makeNormal("X", 1.0, 2.0); }, 18},
      {"Y", [] { return makeNormal("Y", 1.0, 2.0, "K"); }, -1},
      {"Z", [] { return makeNormal("Z", 1.0, 2.0, "X", "K"); }, -1},
      {"F", [&] { return function("F", "X", "K"); }, -1},
      {"G", [&] { return function("G", "X", ""); }, -1},
      {"H", [&] { return function("H", "", "Y"); }, -1},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int x = -1;
    std::vector<ListMark> made = listMarksOf([&] { x = c.make(); });
    const std::vector<ListMark> read = listMarksOf([&] { PDINVL(x); });
    ASSERT_EQ(made.size(), read.size());
    ASSERT_GE(made.size(), 3U);
    EXPECT_EQ(made.front().list, "VarAll");
    if (c.writtenBefore >= 0) {
      EXPECT_EQ(made.front().variables, c.writtenBefore + read.front().variables);
    }
    made.front() = read.front();
    EXPECT_EQ(made, read);
  }
  pdSetListCallback(nullptr);
  IC(kICHCK) = level;
}

// The test for a one-dimensional distribution of fixed values answers, and
// counts the record accesses, as its three type tests, the dimension test and
// the values test do, whatever the record.
TEST_F(VariablesTest, UnivariateTestCountsTheReadsOfTheTestsItStandsFor) {
  const int x = makeNormal("X", 1.0, 2.0);
  const int k = makeConstant("K", 2.0);
  const int y = makeNormal("Y", 1.0, 2.0, "K");
  const int z = makeNormal("Z", 1.0, 2.0, "X");
  ModelField variables{"VARIABLE.TYPE"};
  ModelField values{"VALUE.ITYPE"};
  const int level = IC(kICHCK);
  IC(kICHCK) = 4;
  auto counted = [&](const std::function<bool()>& test) {
    const int vars = RCA(variables.tab(), kNAREC);
    const int vals = RCA(values.tab(), kNAREC);
    const bool answer = test();
    return std::array<int, 3>{answer ? 1 : 0, RCA(variables.tab(), kNAREC) - vars,
                              RCA(values.tab(), kNAREC) - vals};
  };
  for (const int check : {4, 5}) {
    IC(kICHCK) = check;
    for (const int a : {x, k, y, z, this->values(x)[0], -1}) {
      SCOPED_TRACE(testing::Message() << "level " << check << " record " << a);
      const std::array<int, 3> one = counted([&] { return PDISDU(a); });
      const std::array<int, 3> each = counted([&] {
        const bool ds = PDISDS(a);
        const bool sp = PDISSP(a);
        const bool df = PDISDF(a);
        return (ds || sp || df) && PDIS1D(a) && PDISFV(a);
      });
      EXPECT_EQ(one, each);
    }
  }
  IC(kICHCK) = 4;
  EXPECT_EQ(counted([&] { return PDISDU(x); })[0], 1);
  EXPECT_EQ(counted([&] { return PDISDU(k); })[0], 0);
  IC(kICHCK) = level;
}

}  // namespace
}  // namespace kestra
