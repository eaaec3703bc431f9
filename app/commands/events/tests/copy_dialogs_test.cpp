// The copy dialogs on a model database: variables (one- and two-dimensional,
// constants, and one with more parameter values than a dialog can take) and
// events (single and compound) copied into new, independent records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/events/event_callbacks.hpp"
#include "app/commands/events/event_helpers.hpp"
#include "app/commands/events/record_copy.hpp"
#include "app/commands/events/record_deletion.hpp"
#include "app/commands/events/tests/events_fixture.hpp"
#include "database/constants.hpp"
#include "database/records/records.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model/object_queries.hpp"
#include "model_store/value_records.hpp"
#include "model/variables/coordinate_names.hpp"
#include "model/variables/variables.hpp"

namespace kestra {
namespace {

// Runs the copy callback CBCOPY on a model database and checks that the new record stands on
// values and names of its own. copy() fills the dialog buffer and answers the status; the tests
// then find the new record by name and compare its fields with those of the source. contents() and
// namesOf() turn stored VALUE and name records into plain vectors, so that two records can be
// compared by what they hold and not by record number. Some tests delete the source afterwards or
// try copies that must be refused.
class CopyDialogs : public eventstest::EventDialogTest {
 protected:
  static int copy(std::string_view action, std::string_view from, std::string_view to) {
    // The buffer is emptied first, so that no key of an earlier call is read. The status starts at
    // -7, which no test expects, so a callback that leaves it unset is noticed.
    XSCBUF();
    putText("Name", from);
    putText("To", to);
    int status = -7;
    CBCOPY(action, status);
    return status;
  }
  // The variable and number a coordinate or parameter name leads to (-1 and
  // 0 when none).
  static std::pair<int, int> named(std::string_view kind, std::string_view text) {
    int record = -1;
    int number = 0;
    int status = 0;
    PDGECN(kind, text, record, number, status);
    // A variable that is found can have the number -1, so the pair for "none" is told by its
    // record -1 and not by its number.
    return status == 0 ? std::pair{record, number} : std::pair{-1, 0};
  }
  // The numbers or referenced records the VALUEs hold, in order.
  static std::vector<double> contents(const std::vector<int>& values) {
    std::vector<double> out;
    for (int v : values) {
      int record = -1;
      int coord = -1;
      double dbl = 0.0;
      PDRDVL(v, record, coord, dbl);
      // Record -1 means a plain number. A reference is packed into one number: record 7 with
      // coordinate 2 gives 7002, with coordinate -1 it gives 6999. The numbers of the VALUE
      // records themselves do not enter the result.
      out.push_back(record == -1 ? dbl : 1000.0 * record + coord);
    }
    return out;
  }
  // The coordinate and parameter names of a variable: text, kind (1
  // coordinate, 2 parameter), subkind (1 "1D-VARIABLE", 2 "NUMERICAL", 0
  // other) and number, in storage order.
  struct Name {
    std::string text;
    int kind, subkind, number;
    // Lets EXPECT_EQ compare whole vectors of names, which checks their count and storage order as
    // well.
    bool operator==(const Name&) const = default;
  };
  static std::vector<Name> namesOf(int variable) {
    std::vector<Name> out;
    int a = -1;
    for (;;) {
      // The walk starts at -1, and DSADAD moves on to the next record. It gives -1 again after the
      // last one, which is the loop's only way out.
      DSADAD(g_cnCkey.tab(), JALLNX, a);
      if (a == -1) break;
      const std::vector<int> k = pdGetInts(g_cnIkeys, a, 4);
      // The four integers are kind, subkind, variable record and number. The record serves as the
      // filter and is left out of the Name, so that lists of different variables can be equal.
      if (k[2] == variable) out.push_back({pdTrimmed(pdGetText(g_cnText, a, 25)), k[0], k[1], k[3]});
    }
    return out;
  }
  // Takes the name from the distribution registry, so the expected names below follow the registry
  // and are not spelled out here. DISENM fills a field of 12 characters, whose blanks are trimmed.
  static std::string parameterName(int inseq, int dim, int k) {
    std::string p(12, ' ');
    DISENM(inseq, dim, k, p);
    return std::string(trimmed(p));
  }
};

TEST_F(CopyDialogs, CopiesAOneDimensionalVariableIntoAnIndependentOne) {
  const int x = modeltest::makeNormal("X", 10.0, 2.0);
  pdPutText(g_varDesc, x, "Yield stress", 80);
  // A starting point of the source is not the copy's.
  pdPutInt(g_varStp, x, x);
  ASSERT_EQ(copy("Cop+Var+Acc", "X", "Yc"), 0) << messages();
  EXPECT_TRUE(shown("Copied variable X to Yc")) << words();
  const int y = recordOf("VARIABLE", "YC");
  ASSERT_NE(y, -1);
  // The name field keeps the spelling that was typed, while the key field holds it in capitals.
  EXPECT_EQ(pdGetText(g_varName, y, 12), pdFixed("Yc", 12));
  EXPECT_EQ(pdGetText(g_varCkey, y, 12), pdFixed("YC", 12));
  EXPECT_EQ(pdGetText(g_varDesc, y, 80), pdFixed("Yield stress", 80));
  EXPECT_EQ(pdGetText(g_varType, y, 12), pdGetText(g_varType, x, 12));
  EXPECT_EQ(pdGetText(g_varRef, y, 12), pdGetText(g_varRef, x, 12));
  EXPECT_EQ(pdGetInt(g_varInseq, y), pdGetInt(g_varInseq, x));
  // This field holds the record's own number, so it must be y; a field-by-field copy would leave x
  // in it.
  EXPECT_EQ(pdGetInt(g_varRec, y), y);
  EXPECT_EQ(pdGetInt(g_varStp, y), -1);
  EXPECT_EQ(pdGetDblArray(g_varCmp, y), pdGetDblArray(g_varCmp, x));
  const std::vector<int> xv = pdGetIntArray(g_varVal, x);
  const std::vector<int> yv = pdGetIntArray(g_varVal, y);
  ASSERT_EQ(yv.size(), 2u);
  // Other VALUE records with the same contents: the copy does not share those of X.
  EXPECT_NE(yv[0], xv[0]);
  EXPECT_EQ(contents(yv), (std::vector<double>{10.0, 2.0}));
  // A one-dimensional variable has its bare name as coordinate name, with number -1. Its
  // parameters have a suffix and count from 1.
  EXPECT_EQ(named("VAR-COORD", "Yc"), (std::pair{y, -1}));
  const int inseq = pdGetInt(g_varInseq, x);
  EXPECT_EQ(named("VAR-PARAM", "Yc-" + parameterName(inseq, 1, 1)), (std::pair{y, 1}));
  EXPECT_EQ(named("VAR-PARAM", "Yc-" + parameterName(inseq, 1, 2)), (std::pair{y, 2}));

  // The copy stands alone: deleting the source leaves it whole.
  std::vector<std::string> source = {"X"};
  ASSERT_EQ(PIDELR("VARIABLE", 1, source), 0);
  EXPECT_EQ(contents(pdGetIntArray(g_varVal, y)), (std::vector<double>{10.0, 2.0}));
  EXPECT_EQ(named("VAR-COORD", "Yc"), (std::pair{y, -1}));
}

TEST_F(CopyDialogs, TwoDimensionalVariableGetsNumberedCoordinateNames) {
  modeltest::makeConstant("C", 1.0);
  // Parameter 1 refers to the constant C by name. The other four names are blank, so these
  // parameters are the numbers 1, 1, 1 and 0.5. The copy thus meets both kinds of VALUE.
  const std::vector<std::string> parnam = {"C", "", "", "", ""};
  const std::vector<int> coord = {-1, -1, -1, -1, -1};
  const std::vector<double> dbl = {0, 1, 1, 1, 0.5};
  VariableDefinition v;
  v.TYPE = "DISTRIBUTION";
  v.NAME = "X";
  v.DESC = "pair";
  v.REF = "MultiNormal";
  v.DIM = 2;
  v.INSEQ = DISSEQ.CorStDMean;
  v.PARNAM = parnam;
  v.PARCOORD = coord;
  v.PARDBL = dbl;
  int ierr = 0;
  PDCRVA(v, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  const int x = recordOf("VARIABLE", "X");
  ASSERT_EQ(copy("Cop+Var+Acc", "X", "Z"), 0) << messages();
  const int z = recordOf("VARIABLE", "Z");
  EXPECT_EQ(pdGetInt(g_varDim, z), 2);
  EXPECT_EQ(named("VAR-COORD", "Z-1"), (std::pair{z, 1}));
  EXPECT_EQ(named("VAR-COORD", "Z-2"), (std::pair{z, 2}));
  // With two dimensions the bare name leads to no coordinate; just the numbered names do.
  EXPECT_EQ(named("VAR-COORD", "Z"), (std::pair{-1, 0}));
  std::vector<Name> expected = {{"Z-1", 1, 1, 1}, {"Z-2", 1, 1, 2}};
  // The five parameter names are stored after the two coordinates. Parameter 1 refers to C and has
  // subkind 0, the numerical ones have 2.
  for (int k = 1; k <= 5; ++k)
    expected.push_back({"Z-" + parameterName(v.INSEQ, 2, k), 2, k == 1 ? 0 : 2, k});
  EXPECT_EQ(namesOf(z), expected);
  // Parameter 1 compares as the record number of C, so the copy must refer to that same constant
  // and not to a duplicate of it.
  EXPECT_EQ(contents(pdGetIntArray(g_varVal, z)), contents(pdGetIntArray(g_varVal, x)));
}

TEST_F(CopyDialogs, ConstantCopyIsNamedByTheNewNameAlone) {
  modeltest::makeConstant("K", 4.5);
  ASSERT_EQ(copy("Cop+Var+Acc", "K", "K2"), 0) << messages();
  const int k2 = recordOf("VARIABLE", "K2");
  EXPECT_EQ(named("VAR-COORD", "K2"), (std::pair{k2, -1}));
  // The one parameter of a constant has no suffix, so the text K2 is stored twice: as coordinate
  // with number -1 and as numerical parameter 1.
  EXPECT_EQ(namesOf(k2), (std::vector<Name>{{"K2", 1, 0, -1}, {"K2", 2, 2, 1}}));
  EXPECT_EQ(contents(pdGetIntArray(g_varVal, k2)), std::vector<double>{4.5});
}

TEST_F(CopyDialogs, FunctionVariableCopyHasItsOwnOptionsAndTheFunctionsNames) {
  const int beam = modeltest::makeFunction("Beam", 3, 2, {-3, -2, 2});
  const std::vector<std::string> parnam = {"", ""};
  const std::vector<int> coord = {-1, -1};
  const std::vector<double> dbl = {1.0, 2.0};
  int ierr = 0;
  PICRFV("Deflect", "deflection", "Beam", 3, parnam, coord, dbl, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  const int source = recordOf("VARIABLE", "Deflect");
  ASSERT_EQ(copy("Cop+Var+Acc", "Deflect", "Sag"), 0) << messages();
  const int sag = recordOf("VARIABLE", "Sag");
  // The names the model store gives a new function variable, under the new
  // name: its coordinates and arguments as the function library names them.
  std::vector<Name> expected = namesOf(source);
  // Without this check two empty lists would pass the comparison below.
  ASSERT_EQ(expected.size(), 5u);
  // Swaps the leading name and keeps the rest: "Deflect" has 7 characters, and whatever follows
  // them is put after "Sag". Kind, subkind and number have to agree unchanged.
  for (Name& n : expected) n.text = "Sag" + n.text.substr(std::string("Deflect").size());
  EXPECT_EQ(namesOf(sag), expected);
  const int fop = pdGetInt(g_varFop, sag);
  // The copy needs an option record of its own, neither the source's nor the function's, with the
  // copy as its parent. Its integers must still equal those of the source.
  EXPECT_NE(fop, -1);
  EXPECT_NE(fop, pdGetInt(g_varFop, source));
  EXPECT_NE(fop, pdGetInt(g_funFop, beam));
  EXPECT_EQ(pdGetInt(g_optParent, fop), sag);
  EXPECT_EQ(pdGetIntArray(g_optInt, fop), pdGetIntArray(g_optInt, pdGetInt(g_varFop, source)));
}

TEST_F(CopyDialogs, CopiesEveryParameterValueWhateverTheirNumber) {
  // More values than an accept takes (820): a copy takes all of them.
  const int big = modeltest::makeConstant("BIG", 0.0);
  std::vector<int> more;
  // The constant brings the value 0 and the loop adds 1 to 899, which makes 900. As each value
  // equals its position, a lost or swapped one shows up in the check at the end.
  for (int k = 1; k < 900; ++k) {
    int a = -1;
    PDCRVL(big, "VARIABLE.VAL", -1, -1, k, a);
    ASSERT_NE(a, -1);
    more.push_back(a);
  }
  pdAppendIntArray(g_varVal, big, more);
  ASSERT_EQ(copy("Cop+Var+Acc", "BIG", "BIG2"), 0) << messages();
  const int big2 = recordOf("VARIABLE", "BIG2");
  const std::vector<double> values = contents(pdGetIntArray(g_varVal, big2));
  // Has to be fatal, because the loop below reads 900 elements without looking at the size.
  ASSERT_EQ(values.size(), 900u);
  for (int k = 0; k < 900; ++k) EXPECT_EQ(values[static_cast<std::size_t>(k)], k) << k;
}

TEST_F(CopyDialogs, CopiesSingleAndCompoundEvents) {
  modeltest::makeNormal("X", 10.0, 2.0);
  int status = 0;
  PICRSE("E", "single", "X", -1, 0.0, ">", " ", 1, 3.5, status);
  ASSERT_EQ(status, 0);
  const int e = recordOf("EVENT", "E");
  // The same trap as for variables: the copy must hold -1 here and not the source's starting
  // point.
  pdPutInt(g_eveStp, e, e);
  PICRSE("G", " ", "X", -1, 0.0, "<", " ", 1, 1.5, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(copy("Cop+Eve+Acc", "E", "F"), 0) << messages();
  EXPECT_TRUE(shown("Copied event E to F")) << words();
  const int f = recordOf("EVENT", "F");
  EXPECT_EQ(pdGetInt(g_eveStp, f), -1);
  EXPECT_EQ(pdGetInt(g_eveRec, f), f);
  // Both sides of the comparison are VALUE records, and the copy must have its own pair.
  EXPECT_NE(pdGetInt(g_eveLhs, f), pdGetInt(g_eveLhs, e));
  EXPECT_NE(pdGetInt(g_eveRhs, f), pdGetInt(g_eveRhs, e));
  EXPECT_EQ(pdGetText(g_eveDesc, f, 80), pdFixed("single", 80));

  // A union of many subevents keeps them all, in order.
  std::vector<std::string> subs;
  // E at the even positions and G at the odd ones, so that a swapped or dropped subevent changes
  // the list that contents() gives.
  for (int k = 0; k < 520; ++k) subs.push_back(k % 2 == 0 ? "E" : "G");
  PICRCE("UNION", "U", " ", subs, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(copy("Cop+Eve+Acc", "U", "U2"), 0) << messages();
  const int u = recordOf("EVENT", "U");
  const int u2 = recordOf("EVENT", "U2");
  // A compound event has no left side; what it consists of is in the list of subevents.
  EXPECT_EQ(pdGetInt(g_eveLhs, u2), -1);
  const std::vector<int> original = pdGetIntArray(g_eveSub, u);
  const std::vector<int> copied = pdGetIntArray(g_eveSub, u2);
  ASSERT_EQ(copied.size(), original.size());
  EXPECT_EQ(contents(copied), contents(original));
  // The entries refer to the same events, but the VALUE records that hold these references are
  // new.
  EXPECT_NE(copied[0], original[0]);

  // Deleting the source leaves the copy whole.
  std::vector<std::string> source = {"E"};
  ASSERT_EQ(PIDELR("EVENT", 1, source), 0);
  std::string lhs(12, ' '), rhs(12, ' '), rel(2, ' ');
  int lc = 0, rc = 0;
  double lv = 0.0, rv = 0.0;
  // F is read through the model query after E is gone, so its variable, relation and threshold
  // must all be reachable without E.
  PIGESI("F", lhs, lc, lv, rel, rhs, rc, rv, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(trimmed(lhs), "X");
  EXPECT_EQ(trimmed(rel), ">");
  EXPECT_DOUBLE_EQ(rv, 3.5);
}

TEST_F(CopyDialogs, RefusedCopiesLeaveTheModelUnchanged) {
  modeltest::makeNormal("X", 10.0, 2.0);
  modeltest::makeNormal("Y", 1.0, 2.0);
  const int variables = PIGENO("VARIABLE");
  struct Case {
    const char* action;
    const char* from;
    const char* to;
    const char* message;
    int newTry;
  };
  // The name "y" collides with Y, since case does not count. It is the one refusal here that asks
  // for a new try; the other four leave newTry() at 0.
  for (const Case& c : {Case{"Cop+Var+Acc", "X", "y", "y already exists.", 1},
                        Case{"Cop+Var+Acc", "NOSUCH", "W", "There is no variable named NOSUCH", 0},
                        Case{"Cop+Eve+Acc", "NOSUCH", "W", "There is no event named NOSUCH", 0},
                        Case{"Cop+Fun+Acc", "F", "W", "Functions cannot be copied.", 0},
                        Case{"Cop+Var+Upd", "X", "W", "Callback to S/R CBCOPY is illegal.", 0}}) {
    clearMessages();
    EXPECT_EQ(copy(c.action, c.from, c.to), 1) << c.message;
    EXPECT_TRUE(shown(c.message)) << words();
    EXPECT_EQ(newTry(), c.newTry) << c.message;
  }
  EXPECT_EQ(PIGENO("VARIABLE"), variables);
  EXPECT_EQ(PIGENO("EVENT"), 0);
  // A refused copy must not leave the new name behind either.
  EXPECT_EQ(named("VAR-COORD", "W"), (std::pair{-1, 0}));
  // Y was the target of a refused copy and must keep its own mean and deviation, not those of X.
  EXPECT_EQ(contents(pdGetIntArray(g_varVal, recordOf("VARIABLE", "Y"))), (std::vector<double>{1.0, 2.0}));
}

}  // namespace
}  // namespace kestra
