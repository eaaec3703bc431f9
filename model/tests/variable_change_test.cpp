// Variable change: parameters rewritten, added and removed, sensitivity
// flags, function options, a change to TIME, the repair of references after
// a dimension shrink, refusals that leave the variable as it was, and the
// getters of a variable's definition.
#include "model/variables/variable_change.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/variables/coordinate_names.hpp"
#include "model/variables/correlations.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "functions/function_options.hpp"
#include "model_store/record_lookup.hpp"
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

class VariableChangeTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
  }
  // Checks the whole model after each test, so a change that leaves a broken reference behind
  // fails even where the test itself does not look for it.
  void TearDown() override {
    EXPECT_EQ(joined(checkModel()), "");
    modeltest::ModelTest::TearDown();
  }
  int find(std::string_view type, std::string_view name) {
    int ierr = 0;
    return PDFIRE(type, name, ierr);
  }
  // The indices of the VALUE records in parameter order, not the numbers they hold. An entry can
  // be -1, as for a variable changed to TIME.
  std::vector<int> values(int x) {
    ModelField f{"VARIABLE.VAL"};
    return pdGetIntArray(f, x);
  }
  int count(std::string_view table) { return static_cast<int>(modeltest::allRecords(table).size()); }
  // An empty name in PARNAM takes the number at the same place in DBL; a name makes the parameter
  // a reference to that variable. Both lists need the same length, and no parameter picks a
  // coordinate. DIST may name a distribution other than Normal.
  void changeNormal(std::string_view name, std::vector<std::string> parnam, std::vector<double> dbl,
                    std::string_view inseq, int& ierr, std::string_view dist = "Normal") {
    std::vector<int> coord(parnam.size(), -1);
    PICHDV(name, "changed", dist, 1, inseq, parnam, coord, dbl, ierr);
  }
  // Passes two plain numbers as arguments, so FUNCTION has to be one made with two arguments.
  void functionVariable(std::string_view name, int dim, int& ierr, std::string_view function = "Beam") {
    const std::vector<std::string> parnam = {"", ""};
    const std::vector<int> coord = {-1, -1};
    const std::vector<double> dbl = {1.0, 2.0};
    PICRFV(name, "function", function, dim, parnam, coord, dbl, ierr);
  }
  // Everything stored about a variable, to show that a refused change
  // leaves it as it was.
  std::string snapshot(int x) {
    std::string s;
    for (const char* f : {"VARIABLE.TYPE", "VARIABLE.REF", "VARIABLE.DESC"}) {
      ModelField fld{f};
      s += pdGetText(fld, x, 80) + "|";
    }
    for (const char* f : {"VARIABLE.DIM", "VARIABLE.INSEQ", "VARIABLE.FOP"}) {
      ModelField fld{f};
      s += std::to_string(pdGetInt(fld, x)) + "|";
    }
    for (int v : values(x)) s += std::to_string(v) + ",";
    ModelField cmp{"VARIABLE.CMP"};
    for (double c : pdGetDblArray(cmp, x)) s += std::to_string(c) + ",";
    // These counts cover the whole model, so a VALUE or COORDNAM record created by a refused
    // change and left behind shows up too. Two snapshots compare only if nothing else was created
    // or deleted in between.
    return s + std::to_string(count("VALUE")) + "|" + std::to_string(count("COORDNAM"));
  }
};

TEST_F(VariableChangeTest, NumberToReferenceRewritesTheSameValueAndDropsComputation) {
  makeNormal("A", 1.0, 1.0);
  const int x = makeNormal("X", 10.0, 2.0);
  const std::vector<int> before = values(x);
  int ierr = 0;
  changeNormal("X", {"A", ""}, {0.0, 2.0}, "Mean-StD", ierr);
  ASSERT_EQ(ierr, 0) << messages();
  // The VALUE records are rewritten in place: the mean turns from the number 10 into a reference
  // to A while its index stays the same, so whatever holds that index remains valid.
  EXPECT_EQ(values(x), before);
  ModelField cmp{"VARIABLE.CMP"};
  EXPECT_EQ(pdCount(cmp, x), 0);
  int record = 0;
  int coord = 0;
  double dbl = 0.0;
  PDRDVL(before[0], record, coord, dbl);
  EXPECT_EQ(record, find("VARIABLE", "A"));
}

TEST_F(VariableChangeTest, ParameterCountChangesAndSensitivityFlags) {
  const int x = makeNormal("X", 10.0, 2.0);
  int ierr = 0;
  changeNormal("X", {"", "", ""}, {10.0, 2.0, 1.0}, "Mean-StD-Low", ierr, "Lognormal");
  ASSERT_EQ(ierr, 0) << messages();
  EXPECT_EQ(values(x).size(), 3u);
  ModelField sens{"VALUE.SENS"};
  // Sets the flags directly in the records, so that the changes below show which of them survive.
  for (int v : values(x)) pdPutInt(sens, v, 1);
  // Only the input sequence changes: flags of parameters whose name differs go.
  changeNormal("X", {"", "", ""}, {10.0, 0.2, 1.0}, "Mean-CoV-Low", ierr, "Lognormal");
  ASSERT_EQ(ierr, 0) << messages();
  EXPECT_EQ(pdGetInt(sens, values(x)[0]), 1);
  // Only the second parameter changes its name, from StD to CoV, and loses its flag; Mean and Low
  // keep theirs.
  EXPECT_EQ(pdGetInt(sens, values(x)[1]), 0);
  EXPECT_EQ(pdGetInt(sens, values(x)[2]), 1);
  // Another distribution resets every kept flag; the third value goes.
  const int third = values(x)[2];
  changeNormal("X", {"", ""}, {10.0, 2.0}, "Mean-StD", ierr);
  ASSERT_EQ(ierr, 0) << messages();
  EXPECT_EQ(values(x).size(), 2u);
  // The first parameter is still the mean, yet its flag is gone because the distribution changed
  // from Lognormal to Normal.
  EXPECT_EQ(pdGetInt(sens, values(x)[0]), 0);
  ModelField value{"VALUE"};
  // The dropped parameter's record is deleted, not merely taken off the variable's list. Its index
  // had to be noted before the change, since the list no longer shows it.
  EXPECT_FALSE(pdIsRecordOf(value, third));
  int rec = 0;
  int number = 0;
  int status = 0;
  // Parameter names follow the variable's current definition: the standard deviation can be found,
  // while the lower bound went with the third parameter.
  PDGECN("VAR-PARAM", "X-Stand-Dev", rec, number, status);
  EXPECT_EQ(status, 0);
  PDGECN("VAR-PARAM", "X-Lower", rec, number, status);
  EXPECT_EQ(status, -1);
}

TEST_F(VariableChangeTest, RefusedChangesLeaveTheVariableAsItWas) {
  const int x = makeNormal("X", 10.0, 2.0);
  makeFunction("Wide", 1, 2, std::vector<int>(101, -3));
  // Taken after Wide is made and before the first attempt; the one comparison at the end covers
  // all the attempts together.
  const std::string before = snapshot(x);
  int ierr = 0;
  changeNormal("X", {"Nothing", ""}, {0.0, 1.0}, "Mean-StD", ierr);
  EXPECT_EQ(ierr, -6);
  changeNormal("X", {"", ""}, {0.0, -1.0}, "Mean-StD", ierr);
  EXPECT_EQ(ierr, -5);
  // A creation with a function that does not exist: any argument values it left behind would
  // change the VALUE count in the snapshot.
  functionVariable("Missing", 1, ierr, "NoFunction");
  const std::vector<std::string> parnam = {"", ""};
  const std::vector<int> coord = {-1, -1};
  const std::vector<double> dbl = {1.0, 2.0};
  PICHFV("X", "function", "Wide", 1, parnam, coord, dbl, ierr);
  EXPECT_EQ(ierr, -2);
  PICHFV("X", "function", "NoFunction", 1, parnam, coord, dbl, ierr);
  EXPECT_EQ(ierr, -3);
  changeNormal("Nobody", {"", ""}, {0.0, 1.0}, "Mean-StD", ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(snapshot(x), before);
}

TEST_F(VariableChangeTest, FunctionOptionsStayAreReplacedOrGo) {
  makeFunction("Beam", 1, 2, {-3, -2});
  makeFunction("Plate", 1, 2);
  int ierr = 0;
  functionVariable("F", 1, ierr);
  ASSERT_EQ(ierr, 0);
  const int f = find("VARIABLE", "F");
  ModelField fop{"VARIABLE.FOP"};
  // The index of the option record that F itself holds, apart from the one belonging to Beam.
  const int options = pdGetInt(fop, f);
  const std::vector<std::string> parnam = {"", ""};
  const std::vector<int> coord = {-1, -1};
  const std::vector<double> dbl = {3.0, 4.0};
  PICHFV("F", "same function", "Beam", 1, parnam, coord, dbl, ierr);
  EXPECT_EQ(pdGetInt(fop, f), options);
  PICHFV("F", "other function", "Plate", 1, parnam, coord, dbl, ierr);
  // Plate was made without options, so F ends up with none, and its former record is deleted
  // rather than just unlinked.
  EXPECT_EQ(pdGetInt(fop, f), -1);
  EXPECT_FALSE(PDHSFO(f));
  EXPECT_EQ(count("FUNCOPT"), 1);  // the function's own
}

TEST_F(VariableChangeTest, ChangeToTimeDeletesTheOldParameters) {
  makeNormal("X", 10.0, 2.0);
  const int values0 = count("VALUE");
  int ierr = 0;
  PICHTV("X", "now time", ierr);
  ASSERT_EQ(ierr, 0);
  const int x = find("VARIABLE", "X");
  EXPECT_EQ(values(x), std::vector<int>(5, -1));
  // Compared with the count from before, so only the two parameters of X, mean and standard
  // deviation, may be missing.
  EXPECT_EQ(count("VALUE"), values0 - 2);
  PICHTV("X", "only the description", ierr);
  ModelField desc{"VARIABLE.DESC"};
  EXPECT_EQ(pdGetText(desc, x, 20), "only the description");
}

TEST_F(VariableChangeTest, ShrinkingTheDimensionRepairsEveryReference) {
  makeFunction("Beam", 3, 2);
  int ierr = 0;
  functionVariable("F", 3, ierr);
  ASSERT_EQ(ierr, 0);
  const int f = find("VARIABLE", "F");
  std::vector<std::string> none;
  // Events, distribution parameters and a correlation refer to F below, some by coordinate 3 and
  // some by 2. Going from three coordinates to two may affect only those that use 3.
  PDCREV("SINGLE", "E3", "coordinate 3", "F", 3, 0.0, "<", " ", -1, 1.0, none, ierr);
  PDCREV("SINGLE", "E2", "coordinate 2", "F", 2, 0.0, "<", " ", -1, 1.0, none, ierr);
  const std::vector<std::string> parnam = {"F", ""};
  const std::vector<int> coord3 = {3, -1};
  const std::vector<int> coord2 = {2, -1};
  const std::vector<double> dbl = {0.0, 1.0};
  PICRDV("Y3", "uses F-3", "Normal", 1, "Mean-StD", parnam, coord3, dbl, ierr);
  PICRDV("Y2", "uses F-2", "Normal", 1, "Mean-StD", parnam, coord2, dbl, ierr);
  const int a = makeNormal("A", 0.0, 1.0);
  const int b = makeNormal("B", 0.0, 1.0);
  PDCRCO(a, b, "BASIC", false, "F", 3, 0.0, ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<std::string> argNames = {"", ""};
  const std::vector<int> argCoord = {-1, -1};
  // Cleared so that the warnings looked for below can only come from the shrink.
  clearMessages();
  PICHFV("F", "two coordinates", "Beam", 2, argNames, argCoord, dbl, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  EXPECT_EQ(find("EVENT", "E3"), -1);
  EXPECT_NE(find("EVENT", "E2"), -1);
  // The kinds of reference are repaired differently: the event on coordinate 3 and the correlation
  // are deleted, while Y3 stays with its mean undefined.
  EXPECT_TRUE(PDHSUV(find("VARIABLE", "Y3")));
  EXPECT_FALSE(PDHSUV(find("VARIABLE", "Y2")));
  EXPECT_EQ(count("CORREL"), 0);
  const std::string m = messages();
  EXPECT_NE(m.find("WARNING: The Mean of Y3 is now undefined"), std::string::npos) << m;
  EXPECT_NE(m.find("has been deleted"), std::string::npos);
  // Down to one coordinate: every reference is to the whole variable.
  PICHFV("F", "one coordinate", "Beam", 1, argNames, argCoord, dbl, ierr);
  ASSERT_EQ(ierr, 0);
  ModelField vcoord{"VALUE.COORD"};
  const int ref = values(find("VARIABLE", "Y2"))[0];
  // Y2 referred to coordinate 2, which is gone as well, but with a single coordinate left the
  // reference becomes -1, the whole variable, instead of undefined.
  EXPECT_EQ(pdGetInt(vcoord, ref), -1);
  EXPECT_NE(messages().find("The Single event: E2 has been changed to:"), std::string::npos);
  EXPECT_NE(messages().find("The Mean of Y2 has been changed to: F"), std::string::npos) << messages();
  EXPECT_EQ(PDGEDM(f), 1);
}

TEST_F(VariableChangeTest, Getters) {
  makeNormal("X", 10.0, 2.0);
  makeConstant("C", 4.25);
  std::string ref(12, ' ');
  int dim = 0;
  int inseq = 0;
  int ierr = 0;
  PIGEDV("X", ref, dim, inseq, ierr);
  // The name comes back padded with blanks to the 12 characters of the buffer.
  EXPECT_EQ(ref, "Normal      ");
  EXPECT_EQ(dim, 1);
  PIGEDV("C", ref, dim, inseq, ierr);
  EXPECT_EQ(ierr, -1);
  double value = 0.0;
  PIGECV("C", value, ierr);
  EXPECT_EQ(value, 4.25);
  // The codes differ by getter: here -2 means that X is not a constant, while PIGEDV above gave -1
  // for a variable without a distribution.
  PIGECV("X", value, ierr);
  EXPECT_EQ(ierr, -2);
  std::array<std::string, 2> texts = {std::string(25, '#'), std::string(25, '#')};
  int n = 0;
  // With room for one of the two parameters the getter fills that one and returns status 1; with
  // room for both it returns 0.
  PIFLVL("X", n, std::span(texts).subspan(0, 1), ierr);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(ierr, 1);
  PIFLVL("X", n, texts, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(texts[0].substr(0, 2), "10");
  const std::vector<std::string> parnam = {"", ""};
  const std::vector<int> coord = {-1, -1};
  const std::vector<double> bounds = {0.0, 10.0};
  const std::vector<double> frac = {1, 3, 5, 7, 9};
  const std::vector<double> cum = {0.1, 0.3, 0.5, 0.7, 0.9};
  PICRSV("S", "spline", parnam, coord, bounds, frac, cum, {}, 3, 1, 0, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  std::vector<double> data(30);
  int nfrac = 0;
  int room = 10;
  bool weighted = true;
  int accuracy = 0;
  int shape = 0;
  int tail = 0;
  clearMessages();
  // The room goes in as the length available and comes out as the length used. With 10 the call
  // fails and the message names the 26 needed; with 30 it succeeds and sets the room to 26.
  PIGESV("S", nfrac, room, weighted, data, accuracy, shape, tail, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_NE(messages().find("Required length: 26"), std::string::npos) << messages();
  room = 30;
  PIGESV("S", nfrac, room, weighted, data, accuracy, shape, tail, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(room, 26);
  // The spline was created with an empty list of weights. The flag starts as true, so false shows
  // that the getter has set it.
  EXPECT_FALSE(weighted);
  EXPECT_EQ(accuracy, 3);
  EXPECT_EQ(shape, 1);
  EXPECT_EQ(tail, 1);
  EXPECT_FALSE(PDHSFO(find("VARIABLE", "X")));
}

}  // namespace
}  // namespace kestra
