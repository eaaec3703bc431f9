// Name lists: the lists of variables, coordinates, parameters and events
// with their filters, the kept copies and their flags, "UPDATE", the marks of
// a change, and an illegal identifier.
#include "model/name_lists.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "model/deletion.hpp"
#include "model/events.hpp"
#include "database/common_area.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

using modeltest::getInt;
using modeltest::makeNormal;

class NameListsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
  }
  std::vector<std::string> fill(std::string_view id, std::string_view option = " ") {
    PIFLNA(option, id);
    std::vector<std::string> out;
    for (int k = 0; k < pdListArea().count; ++k) {
      std::string e = pdListArea().entries[static_cast<std::size_t>(k)];
      e.erase(e.find_last_not_of(' ') + 1);
      out.push_back(e);
    }
    return out;
  }
  void event(std::string_view type, std::string_view name, std::vector<std::string> subs,
             std::string_view eve = "<") {
    int ierr = 0;
    PDCREV(type, name, "e", type == "SINGLE" ? "X" : " ", -1, 0.0, eve, " ", -1, 1.0, subs, ierr);
    ASSERT_EQ(ierr, 0) << messages();
  }
};

TEST_F(NameListsTest, VariableListIsKeptUntilAVariableChanges) {
  makeNormal("Beta", 0.0, 1.0);
  makeNormal("Alpha", 0.0, 1.0);
  const long long walks = pdListWalks();
  EXPECT_EQ(fill("VarAll"), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(pdListMarker("VarAll"), 1);
  EXPECT_EQ(fill("VarAll"), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(pdListWalks(), walks + 1);  // the second fill read the copy
  pdListArea().count = 77;
  PIFLNA("UPDATE", "VarAll");
  EXPECT_EQ(pdListArea().count, 77);  // the caller's list is current
  makeNormal("Gamma", 0.0, 1.0);
  EXPECT_EQ(pdListMarker("VarAll"), 0);
  EXPECT_EQ(fill("VarAll").size(), 3u);
  EXPECT_EQ(pdListWalks(), walks + 2);
}

TEST_F(NameListsTest, EventListsByKind) {
  makeNormal("X", 0.0, 1.0);
  event("SINGLE", "Less", {});
  event("SINGLE", "Equal", {}, "=");
  event("UNION", "U", {"Less", "Equal"});
  event("CONDITIONED", "C", {"Less", "Equal"});
  EXPECT_EQ(fill("EVENT").size(), 4u);
  EXPECT_EQ(fill("EVENT-SINGLE"), (std::vector<std::string>{"Equal", "Less"}));
  EXPECT_EQ(fill("EVENT-NOCOND"), (std::vector<std::string>{"Equal", "Less", "U"}));
  EXPECT_EQ(fill("EVENT-NOCOEQ"), (std::vector<std::string>{"Less", "U"}));
}

TEST_F(NameListsTest, CoordinateAndParameterLists) {
  makeNormal("X", 0.0, 1.0);
  modeltest::makeConstant("K", 2.0);
  const std::vector<std::string> parnam = {"K", "", "", "", ""};
  const std::vector<int> coord = {-1, -1, -1, -1, -1};
  const std::vector<double> dbl = {0, 1, 1, 1, 0.5};
  VariableDefinition v;
  v.TYPE = "DISTRIBUTION";
  v.NAME = "M";
  v.DESC = "two-dimensional";
  v.REF = "MultiNormal";
  v.DIM = 2;
  v.INSEQ = DISSEQ.CorStDMean;
  v.PARNAM = parnam;
  v.PARCOORD = coord;
  v.PARDBL = dbl;
  int ierr = 0;
  PDCRVA(v, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  EXPECT_EQ(fill("VarDisCoo"), (std::vector<std::string>{"M-1", "M-2"}));
  const std::vector<std::string> par = fill("VarPar");
  EXPECT_EQ(par.size(), 2u + 1u + 5u);
  const std::vector<std::string> numbers = fill("VarParNu");
  EXPECT_EQ(numbers.size(), 2u + 1u + 4u);  // M's first parameter refers to K
  EXPECT_EQ(fill("VarFix"), (std::vector<std::string>{"K"}));
  EXPECT_EQ(fill("VarDisUni"), (std::vector<std::string>{"X"}));
  // Each variable list keeps its own kind of variable.
  const std::vector<std::pair<const char*, std::vector<std::string>>> kinds = {{"VarAll", {"K", "M", "X"}},
                                                                               {"VarCha", {"K", "M", "X"}},
                                                                               {"VarDis1D", {"X"}},
                                                                               {"VarDisMD", {"M"}},
                                                                               {"VarFun1D", {}},
                                                                               {"VarFunMD", {}},
                                                                               {"VarDisFit", {}},
                                                                               {"VarGen", {}},
                                                                               {"VarFunCoo", {}}};
  for (const auto& [id, names] : kinds) EXPECT_EQ(fill(id), names) << id;
}

// The answers given without a walk agree with the walk: whether a list has
// entries, and whether a name is one of them, for every list of the model
// store, on an empty model and on one with a record of each kind (the one
// that makes a list non-empty stored last, behind many that do not).
TEST_F(NameListsTest, AnswersWithoutAWalkAgreeWithTheWalk) {
  const std::vector<std::string> ids = {
      "VarAll",   "VarDisUni", "VarDisFit",    "VarCha",       "VarDis1D",     "VarDisMD",     "VarFix",
      "VarFun1D", "VarFunMD",  "VarFunOpt",    "VarGen",       "VarPro",       "VarTim",       "VAR-STARTP",
      "EVENT",    "EveCha",    "EVENT-SINGLE", "EVENT-NOCOND", "EVENT-NOCOEQ", "EVENT-STARTP", "FUNCTION-ALL",
      "Fun1d",    "FunInt",    "FunRSu",       "FunSym",       "RESULT"};
  auto check = [&](const std::vector<std::string>& names) {
    for (const std::string& id : ids) {
      const std::vector<std::string> walked = fill(id);
      EXPECT_EQ(pdListHasEntries(id), walked.empty() ? 0 : 1) << id;
      for (const std::string& name : names) {
        const bool inWalk = std::find(walked.begin(), walked.end(), name) != walked.end();
        const int answer = pdListHolds(id, name);
        EXPECT_EQ(answer, inWalk ? 1 : 0) << id << " " << name;
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(pdListHolds(id, upper), answer) << id << " " << upper;  // names ignore case
      }
    }
  };
  check({"X1", "Nobody"});
  for (int k = 1; k <= 40; ++k) makeNormal("X" + std::to_string(k), 0.0, 1.0);
  modeltest::makeConstant("K", 2.0);
  makeNormal("X", 0.0, 1.0);
  event("SINGLE", "Less", {});
  event("SINGLE", "Equal", {}, "=");
  event("UNION", "U", {"Less", "Equal"});
  event("CONDITIONED", "C", {"Less", "Equal"});
  check({"X1", "X40", "K", "Less", "Equal", "U", "C", "Nobody"});
  // The coordinate and library lists hold names that are not records: only
  // a walk can tell.
  EXPECT_EQ(pdListHolds("VarPar", "K"), -1);
  EXPECT_EQ(pdListHolds("SUBLIB", "K"), -1);
  EXPECT_EQ(pdListHasEntries("Nonsense"), -1);
}

// A list whose entry comes late in its table is answered again by the
// record that gave it, while that record still does: the answer follows the
// record's deletion and a new one, and a model opened anew.
TEST_F(NameListsTest, RememberedEntryFollowsTheModel) {
  for (int k = 1; k <= 30; ++k) makeNormal("X" + std::to_string(k), 0.0, 1.0);
  const int first = modeltest::makeConstant("K", 2.0);
  EXPECT_EQ(pdListHasEntries("VarFix"), 1);
  EXPECT_EQ(pdListHasEntries("VarFix"), 1);
  PDDEVA(first);
  EXPECT_EQ(pdListHasEntries("VarFix"), 0);
  EXPECT_EQ(fill("VarFix"), std::vector<std::string>{});
  const int second = modeltest::makeConstant("L", 3.0);
  EXPECT_EQ(pdListHasEntries("VarFix"), 1);
  PDDEVA(second);
  EXPECT_EQ(pdListHasEntries("VarFix"), 0);
  modeltest::makeConstant("M", 4.0);
  EXPECT_EQ(pdListHasEntries("VarFix"), 1);
  closeModel();
  newModel("other.mod");
  makeNormal("Y", 0.0, 1.0);
  EXPECT_EQ(pdListHasEntries("VarFix"), 0);
}

// Each list asked of a variable record adds to the table's access count what
// its reads of the type and the dimension add, whether or not it looks at them:
// VarFix reads both, VAR-STARTP reads the start point beside them.
TEST_F(NameListsTest, VariableListsCountTheirReads) {
  modeltest::makeConstant("K", 2.0);
  const int tab = g_varType.tab();
  const int level = IC(kICHCK);
  IC(kICHCK) = 4;
  auto added = [tab](const char* id) {
    const int before = RCA(tab, kNAREC);
    pdListHasEntries(id);
    return RCA(tab, kNAREC) - before;
  };
  const int typeAndDim = added("VarFix");
  EXPECT_GE(typeAndDim, 2);
  EXPECT_EQ(added("VarAll"), typeAndDim);
  EXPECT_EQ(added("VAR-STARTP"), typeAndDim + 1);
  IC(kICHCK) = level;
}

TEST_F(NameListsTest, IllegalIdentifiers) {
  clearMessages();
  fill("Nonsense");
  EXPECT_EQ(pdListArea().count, -1);
  EXPECT_NE(messages().find("PIFLNA: Illegal fill object: Nonsense"), std::string::npos);
  fill("SUBLIBXYZ");
  EXPECT_EQ(pdListArea().count, -1);
}

TEST_F(NameListsTest, MarksOfAnEvent) {
  makeNormal("X", 0.0, 1.0);
  event("SINGLE", "E", {});
  fill("EVENT");
  fill("EVENT-NOCOND");
  EXPECT_EQ(pdListMarker("EVENT"), 1);
  PDINEL(PDFIRE("EVENT", "E", *std::make_unique<int>(0)));
  EXPECT_EQ(pdListMarker("EVENT"), 0);
  EXPECT_EQ(pdListMarker("EVENT-NOCOND"), 0);
}

// A list holds whatever the model holds: more names than the 5 000 a list
// once took, walked and then read back from the kept copy. The sanitized
// build takes the same path on fewer names, so that it runs in seconds.
TEST_F(NameListsTest, VariableListGrowsWithTheModel) {
  constexpr int kCount = dstest::kUnderSanitizers ? 1003 : 5003;
  for (int k = 1; k <= kCount; ++k) makeNormal("x" + std::to_string(k), 0.0, 1.0);
  clearMessages();
  const long long walks = pdListWalks();
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<std::string> names = fill("VarAll");
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kCount)) << "pass " << pass;
    EXPECT_NE(std::find(names.begin(), names.end(), "x" + std::to_string(kCount)), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "x1"), names.end());
  }
  EXPECT_EQ(pdListWalks(), walks + 1);  // the second fill read the copy
  EXPECT_EQ(messages(), "");
}

}  // namespace
}  // namespace kestra
