// The list callback and the name-list filler on a real model: lists put
// under their Idents, markers reset, the flags and states handed back, the
// object names that only mark a list, and the refusals with their messages.
#include "app/lists/list_states.hpp"
#include "model_store/list_markers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "base/text/blank_text.hpp"
#include "database/common_area.hpp"
#include "database/settings/settings_scalar.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model_store/model_fields.hpp"
#include "testsupport/model/model_support.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

class ListStatesTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    BfReset();
    newModel();
    XSCBUF();
    clearMessages();
  }
  void TearDown() override {
    BfReset();
    modeltest::ModelTest::TearDown();
  }
  // The texts under the key of "Tessel", without trailing blanks.
  static std::vector<std::string> texts(const char* key) {
    TsSelectTessel();
    const BfEntry* entry = BfFindEntry(key);
    std::vector<std::string> out;
    if (entry == nullptr) return out;
    if (const auto* v = std::get_if<std::vector<std::string>>(&entry->value))
      for (const std::string& t : *v) out.emplace_back(trimBlanks(t));
    return out;
  }
  static bool has(const char* key, const char* name) {
    const std::vector<std::string> t = texts(key);
    return std::find(t.begin(), t.end(), name) != t.end();
  }
  static int list(std::string_view action) {
    XSCBUF();
    int status = -7;
    CBLIST(action, status);
    return status;
  }
};

TEST_F(ListStatesTest, FillPutsTheNamesUnderTheIdentAndResetsTheMarker) {
  modeltest::makeNormal("Load", 1.0, 0.1);
  ASSERT_EQ(list("VarAll+Fil"), 0) << messages();
  EXPECT_EQ(texts("VarAll"), (std::vector<std::string>{"Load"}));
  // The model store keeps a copy of the list marked current; a fill asked
  // for rebuilds it whatever the marker says.
  modeltest::makeNormal("Strength", 5.0, 0.5);
  pdSetListMarker("VarAll", 1);
  ASSERT_EQ(list("VarAll+Fil"), 0) << messages();
  EXPECT_EQ(texts("VarAll"), (std::vector<std::string>{"Load", "Strength"}));
}

// The names are put as the store's list area holds them, without a copy,
// whether the fill walks the table or takes the copy kept for the list; an
// empty list of events without conditions is refused, as the area says.
TEST_F(ListStatesTest, NamesArePutFromTheStoresListWalkedOrKept) {
  modeltest::makeNormal("Load", 1.0, 0.1);
  modeltest::makeConstant("Strength", 5.0);
  for (const int marker : {0, 1, 1}) {
    pdSetListMarker("VarAll", marker);
    ASSERT_EQ(list("VarAll+Fil"), 0) << messages();
    EXPECT_EQ(texts("VarAll"), (std::vector<std::string>{"Load", "Strength"})) << "marker " << marker;
  }
  int status = 0;
  XSCBUF();
  CBFILL("EVENT-NOCOEQ", " ", "Eve", "Eve+Fil", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(texts("Eve").empty());
}

TEST_F(ListStatesTest, TwoOneDimensionalDistributionsSetVar2Un) {
  modeltest::makeNormal("A", 1.0, 0.1);
  ASSERT_EQ(list("VarDis1D+Fil"), 0);
  EXPECT_TRUE(has("ClrAppFlag", "Var2Un"));
  modeltest::makeConstant("C", 2.0);
  ASSERT_EQ(list("VarGen+Fil"), 0);
  EXPECT_TRUE(has("ClrAppFlag", "Var2Un")) << "a constant is no distribution";
  modeltest::makeNormal("B", 1.0, 0.1);
  ASSERT_EQ(list("VarDisFit+Fil"), 0);
  EXPECT_TRUE(has("SetAppFlag", "Var2Un"));
  // Other lists leave the flag alone.
  ASSERT_EQ(list("VarAll+Fil"), 0);
  EXPECT_TRUE(texts("SetAppFlag").empty());
  EXPECT_TRUE(texts("ClrAppFlag").empty());
}

// The test for two one-dimensional distributions counts, as the model file
// keeps each table's number of record accesses, a read of the type of each
// variable it walks and a read of the dimension of each distribution: the
// lists of generated and of probability variables walk alike, and only the
// first has the test beside its fill.
TEST_F(ListStatesTest, TwoOneDimensionalDistributionsCountTheirReads) {
  modeltest::makeConstant("C", 2.0);
  modeltest::makeNormal("A", 1.0, 0.1);
  modeltest::makeConstant("D", 3.0);
  modeltest::makeNormal("B", 1.0, 0.1);
  modeltest::makeNormal("E", 1.0, 0.1);
  const int level = IC(kICHCK);
  IC(kICHCK) = 4;
  auto reads = [](const char* action) {
    const int before = RCA(g_varType.tab(), kNAREC);
    EXPECT_EQ(list(action), 0) << action;
    return RCA(g_varType.tab(), kNAREC) - before;
  };
  const int walk = reads("VarPro+Fil");
  EXPECT_EQ(reads("VarGen+Fil") - walk, 1 + 2 + 1 + 2);  // C, A, D, B: E is not reached
  EXPECT_TRUE(has("SetAppFlag", "Var2Un"));
  IC(kICHCK) = level;
}

TEST_F(ListStatesTest, EventsAndResultsDecideTheirFlags) {
  ASSERT_EQ(list("EveAll+Fil"), 0) << messages();
  EXPECT_TRUE(has("ClrAppFlag", "Eve2NC"));
  ASSERT_EQ(list("ResAll+Fil"), 0) << messages();
  EXPECT_TRUE(has("ClrAppFlag", "DefResult"));
  EXPECT_TRUE(texts("ResAll").empty());
}

TEST_F(ListStatesTest, WithoutACurrentResultNoParameterStudyAndNoResultFlags) {
  ASSERT_EQ(list("ResParStu+Fil"), 0) << messages();
  EXPECT_TRUE(has("SetAppState", "ResNotParStu"));
  EXPECT_TRUE(has("ClrAppState", "ResParStu"));
  for (const char* flag : {"ResPriAll", "ResSum", "ResImp", "ResSen", "ResSam", "ResUFPC", "ResFCG"})
    EXPECT_TRUE(has("ClrAppFlag", flag)) << flag;
  ASSERT_EQ(list("ResPa2Stu+Fil"), 0);
  EXPECT_TRUE(has("SetAppState", "ResNotPa2Stu"));
  EXPECT_TRUE(texts("ClrAppFlag").empty()) << "the second study decides no result flag";
}

TEST_F(ListStatesTest, AnObjectNameMarksItsListChanged) {
  pdSetListMarker("VarAll", 1);
  ASSERT_EQ(list("VarAll"), 0);
  EXPECT_EQ(pdListMarker("VarAll"), 0);
  int value = 0, status = 0;
  XSGINT("VarAll", value, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(value, 1);
  // VarPar has a marker but no list of its own.
  pdSetListMarker("VarPar", 1);
  ASSERT_EQ(list("VarPar"), 0);
  EXPECT_EQ(pdListMarker("VarPar"), 0);
  EXPECT_EQ(BfFindEntry("*UNDEFINED*"), nullptr);
  // An object without a marker only marks its list.
  ASSERT_EQ(list("RESULT-PARSTU"), 0);
  XSGINT("ResParStu", value, status);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(messages(), "");
}

// Every object name finds its own list, also among names of the same length
// and first eight characters; the Ident's integer is put and a marked list's
// marker reset.
TEST_F(ListStatesTest, EveryObjectNameMarksItsOwnList) {
  // Each object name, the Ident of its list ("-" none) and whether the list
  // has a marker.
  std::istringstream lists(
      "DISTRIBUTION DisAll 0  FUNCTION FunSel 0  SUBLIB FunLibSel 0  SUBLIB-ALL FunLibAll 0 "
      "FUNC-WITH-OPTION FunOpt 0  VarAll VarAll 1  VarCha VarCha 0  VarDis1D VarDis1D 1 "
      "VarDisMD VarDisMD 1  VarDisCoo VarDisCoo 1  VarDisUni VarDisUni 1  VarDisFit VarDisFit 1 "
      "VarFix VarFix 1  VarFun1D VarFun1D 1  VarFunMD VarFunMD 1  VarFunCoo VarFunCoo 1 "
      "VarFunOpt VarFunOpt 0  VarGen VarGen 1  VarPar - 1  VarPro VarPro 1  VarTim VarTim 1 "
      "VarParNu VarParNu 1  VAR-STARTP VarStp 1  EVENT EveAll 1  EveCha EveCha 0 "
      "EVENT-SINGLE EveSin 0  EVENT-NOCOND EveNoC 1  EVENT-STARTP EveStp 1  RESULT ResAll 0 "
      "RESULT-DIST ResDis 0  RESULT-PARSTU ResParStu 0  DisFit DisFit 0  FunSym FunSym 1 "
      "RESULT-PAR2STU ResPa2Stu 0  FunInt FunInt 1  FunRSu FunRSu 1");
  struct Case {
    std::string object, ident;
    bool marker = false;
  };
  std::vector<Case> cases;
  for (Case c; lists >> c.object >> c.ident >> c.marker;) cases.push_back(c);
  ASSERT_EQ(cases.size(), 36U);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    pdSetListMarker(c.object, 1);
    ASSERT_EQ(list(c.object + "  "), 0);
    EXPECT_EQ(pdListMarker(c.object), c.marker ? 0 : 1);
    TsSelectTessel();
    std::vector<std::string> put;
    for (const Case& other : cases)
      if (BfFindEntry(other.ident) != nullptr) put.push_back(other.ident);
    EXPECT_EQ(put, c.ident == "-" ? std::vector<std::string>{} : std::vector<std::string>{c.ident});
    int value = 0, status = 0;
    if (c.ident != "-") XSGINT(c.ident, value, status);
    EXPECT_EQ(value, c.ident == "-" ? 0 : 1);
  }
  EXPECT_EQ(messages(), "");
}

TEST_F(ListStatesTest, AnUnknownActionIsAProgrammingError) {
  // Names a character or a length away from object names, within and beyond
  // the first eight characters.
  for (const char* action : {"Nothing", "+Fil", "Nothing+Fil", "VarAl", "VarAllx", "VarDisUnj", "VarDisUn",
                             "EVENT-NOCONE", "FUNC-WITH-OPTIOM", "RESULT-PARSTU+"}) {
    clearMessages();
    EXPECT_EQ(list(action), 0);
    EXPECT_NE(messages().find("PROGRAMMING ERROR: CBLIST cannot use ACTION: " + std::string(action)),
              std::string::npos)
        << messages();
  }
}

TEST_F(ListStatesTest, DistributionLists) {
  int status = -7;
  CBFILL("DISTRIBUTION", " ", "DisAll", "DisAll+Fil", status);
  ASSERT_EQ(status, 0);
  const std::vector<std::string> all = texts("DisAll");
  EXPECT_NE(std::find(all.begin(), all.end(), "Normal"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "Uniform"), all.end());
  ASSERT_EQ(list("DisFit+Fil"), 0);
  const std::vector<std::string> fit = texts("DisFit");
  EXPECT_NE(std::find(fit.begin(), fit.end(), "Normal"), fit.end());
  for (const char* excluded : {"Uniform", "Poisson", "Burr", "Triangle"})
    EXPECT_EQ(std::find(fit.begin(), fit.end(), excluded), fit.end()) << excluded;
  EXPECT_LT(fit.size(), all.size());
  CBFILL("INPUT-SEQ", "Normal", "InSeq", "X", status);
  ASSERT_EQ(status, 0);
  EXPECT_FALSE(texts("InSeq").empty());
}

// The input sequences are kept by distribution; a registry rebuilt with
// other sequences under the same name, or without the name, is read afresh.
TEST_F(ListStatesTest, InputSequencesFollowAChangedRegistry) {
  const auto inputSequences = [](const char* distribution) {
    XSCBUF();
    int status = -7;
    CBFILL("INPUT-SEQ", distribution, "InSeq", "X", status);
    return status == 0 ? texts("InSeq") : std::vector<std::string>{"refused"};
  };
  const std::vector<std::string> normal = inputSequences("Normal");
  EXPECT_NE(std::find(normal.begin(), normal.end(), "Mean-StD"), normal.end());
  EXPECT_EQ(inputSequences("Normal"), normal);
  int mu = 0, muOnly = 0, distribution = 0, status = 0;
  DisRegistryReset();
  DISIPM(mu, "Mu", "", 0, 0.0, 0, 0.0, 0, status);
  DISIIS(muOnly, "Mu-Only", "", 1, std::vector<int>{mu}, status);
  DISIDS(distribution, "Normal", "", 1, 1, std::vector<int>{muOnly}, muOnly, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(inputSequences("Normal"), (std::vector<std::string>{"Mu-Only"}));
  DisRegistryReset();
  DISIDS(distribution, "Other", "", 1, 0, std::vector<int>{}, 0, status);
  EXPECT_EQ(inputSequences("Normal"), (std::vector<std::string>{"refused"}));
  DisRegistryReset();
  DISINI(status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(inputSequences("Normal"), normal);
}

TEST_F(ListStatesTest, RefusedFillsSayWhyAndPutNothing) {
  struct Case {
    const char* object;
    const char* name;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"EVENT-NOCOEQ", " ", "No event exists."},
      {"INPUT-SEQ", "Nosuch", "No input sequence exists for distribution: Nosuch"},
      {"Nonsense", " ", "CBFILL called with illegal OBJECT:"},
      {"SUBEVENTS", "E1", "Cannot list the subevents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    clearMessages();
    XSCBUF();
    int status = 0;
    CBFILL(c.object, c.name, "Out", "Out+Fil", status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(messages().find(c.message), std::string::npos) << messages();
    EXPECT_EQ(BfFindEntry("Out"), nullptr);
  }
}

TEST_F(ListStatesTest, ListsOfOtherSubsystemsComeFromTheirSources) {
  setNameListSource("FUNCTION-ARG",
                    [](std::string_view, std::string_view name, std::vector<std::string>& names) {
                      if (name == "F") names = {"X1", "X2"};
                      return 0;
                    });
  int status = -7;
  CBFILL("FUNCTION-ARG", "F", "Args", "Args+Fil", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(texts("Args"), (std::vector<std::string>{"X1", "X2"}));
  CBFILL("FUNCTION-ARG", "G", "Args", "Args+Fil", status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(messages().find("No arguments exist to function:"), std::string::npos);
  setNameListSource("FUNCTION-ARG", nullptr);
}

TEST_F(ListStatesTest, AFailedFillChangesNoFlag) {
  setNameListSource("FUNC-WITH-OPTION",
                    [](std::string_view, std::string_view, std::vector<std::string>&) { return 1; });
  EXPECT_EQ(list("FunOpt+Fil"), 1);
  EXPECT_EQ(BfFindEntry("SetAppFlag"), nullptr);
  EXPECT_EQ(BfFindEntry("ClrAppFlag"), nullptr);
  setNameListSource("FUNC-WITH-OPTION", nullptr);
}

}  // namespace
}  // namespace kestra
