// The Print menu's callbacks: the action texts each accepts, the selection
// lists with their messages for nothing or too much selected, the table kinds
// of the distribution dialog, the value and gradient dialogs with their
// remembered points, and the starting-point dialog's two halves.
#include <string>
#include <vector>

#include "app/commands/print/tests/print_fixture.hpp"
#include "database/settings/settings_arrays.hpp"
#include "functions/function_information.hpp"

namespace kestra {
namespace {

using printtest::PrintTest;

TEST_F(PrintTest, IllegalActionsAreRefusedByName) {
  struct Case {
    void (*callback)(std::string_view, int&);
    const char* name;
  };
  const Case cases[] = {{CBPRCO, "CBPRCO"}, {CBPRCS, "CBPRCS"}, {CBPRDI, "CBPRDI"}, {CBPREV, "CBPREV"},
                        {CBPRFU, "CBPRFU"}, {CBPRPS, "CBPRPS"}, {CBPRRV, "CBPRRV"}, {CBPRVS, "CBPRVS"},
                        {CBPRES, "CBPRES"}, {CBPUSV, "CBPUSV"}};
  for (const Case& c : cases) {
    clearMessages();
    int status = -7;
    c.callback("Pri+Xyz+Acc", status);
    EXPECT_EQ(status, 1) << c.name;
    EXPECT_EQ(said(), "Callback to S/R " + std::string(c.name) + " is illegal. Action code: | Pri+Xyz+Acc | ")
        << c.name;
  }
  clearMessages();
  int status = -7;
  CBPRSP("Pri+StP+Xyz", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said(), "CBPRSP: Unknown text: Pri+StP+Xyz | ");
  CBPRSA("Pri+Res+Sam+Xyz", 0, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(calls.empty());
}

TEST_F(PrintTest, NameListsNothingOrTooMuchSelected) {
  struct Case {
    void (*callback)(std::string_view, int&);
    const char* action;
    const char* report;
    int room;
    const char* none;
    const char* more;
  };
  const Case cases[] = {
      {CBPRCO, "Pri+Cor+Acc", "RPCORR", 820, "No univariate variables are selected",
       "Number of univariate variables selected is greater | than number of univariate variables allowed:   "
       "820 | "},
      // Lists of model objects take every name selected: "more" is none.
      {CBPREV, "Pri+Eve+Acc", "RPEVNT", 5080, "No events are selected", nullptr},
      {CBPRFU, "Pri+Fun+Lib+Acc", "RPFLIB", 5080, "No libraries are selected", nullptr},
  };
  for (const Case& c : cases) {
    // Nothing selected: a new try and no report.
    XSCBUF();
    clearMessages();
    calls.clear();
    int status = -7;
    c.callback(c.action, status);
    EXPECT_EQ(status, 1) << c.action;
    EXPECT_EQ(said(), std::string(c.none) + " | ") << c.action;
    EXPECT_EQ(newTry(), 1) << c.action;
    EXPECT_TRUE(calls.empty()) << c.action;

    // Two names: the report gets them, its status is the callback's.
    XSCBUF();
    putNames("Name", {"A", "B"});
    reportStatus = 3;
    c.callback(c.action, status);
    reportStatus = 0;
    ASSERT_EQ(calls.size(), 1u) << c.action;
    EXPECT_EQ(calls[0].report, c.report);
    EXPECT_EQ(calls[0].names, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(status, 3) << c.action;

    // More than room: the two lines, then the report on the first ROOM; a
    // list without a room hands the report every name, without a message.
    XSCBUF();
    putNames("Name", manyNames(c.room + 80));
    clearMessages();
    calls.clear();
    c.callback(c.action, status);
    EXPECT_EQ(status, 0) << c.action;
    if (c.more != nullptr) {
      EXPECT_NE(said().find(c.more), std::string::npos) << said();
    } else {
      EXPECT_EQ(said(), "") << c.action;
    }
    const int taken = c.more != nullptr ? c.room : c.room + 80;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].names.size(), static_cast<std::size_t>(taken));
    EXPECT_EQ(calls[0].names.back(), "N" + std::to_string(taken));
  }
}

TEST_F(PrintTest, VariableDialog) {
  int status = -7;
  CBPRRV("Pri+Var+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said(), "No variables are selected | ");
  EXPECT_EQ(newTry(), 1);
  // The report runs on the names; its count of names skipped is the status.
  modeltest::makeNormal("A", 0.0, 1.0);
  putNames("Name", {"A", "Nobody"});
  clearMessages();
  CBPRRV("Pri+Var+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(said().find("Nobody       is not variable"), std::string::npos) << said();
}

TEST_F(PrintTest, FormulaAndSurfaceDialogs) {
  for (const char* action : {"Pri+Fun+Des+Acc", "Pri+Fun+For+Acc", "Pri+Fun+RSu+Acc"}) {
    XSCBUF();
    clearMessages();
    int status = -7;
    CBPRFU(action, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said(), "No functions are selected | ");
    putNames("Name", {"Nobody"});
    clearMessages();
    CBPRFU(action, status);
    EXPECT_EQ(status, 1) << action;  // one name not described
    EXPECT_EQ(said(), "There is no function named: Nobody | ") << action;
  }
}

TEST_F(PrintTest, UpdatesClearTheSelection) {
  for (const char* action : {"Pri+Cor+Upd", "Pri+Eve+Upd", "Pri+Var+Upd", "Pri+Fun+Des+Upd",
                             "Pri+Fun+Lib+Upd", "Pri+Fun+For+Upd", "Pri+Fun+RSu+Upd"}) {
    XSCBUF();
    putNames("Name", {"A"});
    int status = -7;
    const std::string a(action);
    if (a.starts_with("Pri+Cor"))
      CBPRCO(a, status);
    else if (a.starts_with("Pri+Eve"))
      CBPREV(a, status);
    else if (a.starts_with("Pri+Var"))
      CBPRRV(a, status);
    else
      CBPRFU(a, status);
    EXPECT_EQ(status, 0) << action;
    EXPECT_TRUE(undefined("Name")) << action;
  }
}

TEST_F(PrintTest, ReportsNotConnectedAnswerNotAvailable) {
  setPrintReports({});
  putNames("Name", {"A"});
  int status = -7;
  CBPRCO("Pri+Cor+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said(), "Report RPCORR is not available | ");
}

TEST_F(PrintTest, DistributionDialogKinds) {
  int status = -7;
  CBPRDI("Pri+Dis+Upd", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(integer("NoPo"), 20);

  putText("Name", "X");
  putText("Type", "High");
  putInt("NoPo", 50);
  CBPRDI("Pri+Dis+Acc", status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].report, "RPDIST");
  EXPECT_EQ(calls[0].names, std::vector<std::string>{"X"});
  EXPECT_EQ(calls[0].mode, 50);
  EXPECT_EQ(calls[0].dim, 1);  // the report's first argument
  XSCBUF();
  CBPRDI("Pri+Dis+Upd", status);
  EXPECT_EQ(integer("NoPo"), 50);

  struct Case {
    const char* type;
    int mode;
    const char* key;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"low", 0, nullptr, {}}, {"Prob", -2, "Fract", {1.0, 2.0}}, {"FRACT", -1, "Prob", {0.1, 0.5, 0.9}}};
  for (const Case& c : cases) {
    XSCBUF();
    calls.clear();
    putText("Name", "X");
    putText("Type", c.type);
    if (c.key != nullptr) putDoubles(c.key, c.values);
    CBPRDI("Pri+Dis+Acc", status);
    EXPECT_EQ(status, 0) << c.type;
    ASSERT_EQ(calls.size(), 1u) << c.type;
    EXPECT_EQ(calls[0].mode, c.mode);
    EXPECT_EQ(calls[0].values, c.values);
  }

  // A kind matching none: status 1 and no message; a failing report: 1.
  XSCBUF();
  clearMessages();
  calls.clear();
  putText("Name", "X");
  putText("Type", "Medium");
  CBPRDI("Pri+Dis+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said(), "");
  putText("Type", "Low");
  reportStatus = 4;
  CBPRDI("Pri+Dis+Acc", status);
  EXPECT_EQ(status, 1);
  reportStatus = 0;
}

TEST_F(PrintTest, DistributionDialogRefusals) {
  struct Case {
    const char* type;
    const char* key;
    std::vector<double> values;
    int noPo;
    const char* message;
  };
  const Case cases[] = {
      {"Probability", "Fract", {}, 0, "No points specified | "},
      {"Fractile", "Prob", {}, 0, "No points are specified | "},
      {"High", nullptr, {}, 0, "The number of points must be greater than 0 | "},
      {"High", nullptr, {}, -3, "The number of points must be greater than 0 | "},
  };
  for (const Case& c : cases) {
    XSCBUF();
    clearMessages();
    putText("Name", "X");
    putText("Type", c.type);
    if (c.key != nullptr)
      putDoubles(c.key, c.values);
    else
      putInt("NoPo", c.noPo);
    int status = -7;
    CBPRDI("Pri+Dis+Acc", status);
    EXPECT_EQ(status, 1) << c.type;
    EXPECT_EQ(said(), c.message);
    EXPECT_EQ(newTry(), 1);
  }
  EXPECT_TRUE(calls.empty());
  // The refused number is not remembered.
  int status = -7;
  CBPRDI("Pri+Dis+Upd", status);
  EXPECT_EQ(integer("NoPo"), 20);

  // No variable chosen.
  XSCBUF();
  clearMessages();
  putText("Type", "Low");
  CBPRDI("Pri+Dis+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said(), "No variables are selected | ");

  // 6000 values: the warning, then the first 5000.
  XSCBUF();
  putText("Name", "X");
  putText("Type", "Probability");
  std::vector<double> many(6000);
  for (int i = 0; i < 6000; ++i) many[static_cast<std::size_t>(i)] = i;
  putDoubles("Fract", many);
  clearMessages();
  CBPRDI("Pri+Dis+Acc", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(said().find("Number of points given is greater | than number of points allowed:  5000 | "),
            std::string::npos)
      << said();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].values.size(), 5000u);
}

TEST_F(PrintTest, SettingsAndStudyCallbacks) {
  int status = -7;
  CBPRPS("Pri+Pst+Acc", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(said().find("No parameter study defined"), std::string::npos);
  CBPRCS("Pri+Cal+Acc", status);
  EXPECT_EQ(status, 0) << said();
}

TEST_F(PrintTest, StartingPointDialog) {
  // Update: both halves; the event list is cleared.
  putNames("Name", {"E"});
  int status = -7;
  CBPRSP("Pri+StP+Upd", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(undefined("Name"));

  // Another target does nothing.
  putText("EvVar", "Both");
  CBPRSP("Pri+StP+Acc", status);
  EXPECT_EQ(status, 0);

  // Nothing selected: the message and a new try; the dialog reports 1.
  for (const char* target : {"Variable", "Event"}) {
    XSCBUF();
    clearMessages();
    putText("EvVar", target);
    CBPRSP("Pri+StP+Acc", status);
    EXPECT_EQ(status, 1) << target;
    EXPECT_EQ(said(), "No starting points are selected | ");
    EXPECT_EQ(newTry(), 1);
  }

  // A variable that does not exist is skipped by the report: status 1.
  XSCBUF();
  clearMessages();
  putText("EvVar", "Variable");
  putNames("VName", {"Nobody"});
  CBPRSP("Pri+StP+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(said().find("Print for this variable is skipped"), std::string::npos) << said();
  modeltest::makeNormal("A", 0.0, 1.0);
  putNames("VName", {"A"});
  CBPRSP("Pri+StP+Acc", status);
  EXPECT_EQ(status, 0);
}

TEST_F(PrintTest, ValueDialogRemembersThePoint) {
  modeltest::makeFunction("F", 1, 2);
  int status = -7;
  // Opened before a function is chosen: nothing to prepare, nothing said.
  for (const char* action : {"Pri+Fun+Val+Upd", "Pri+Fun+Gra+Upd", "Pri+Fun+Val+Arg+Fil"}) {
    clearMessages();
    CBPRFU(action, status);
    EXPECT_EQ(status, 0) << action;
    EXPECT_EQ(said(), "") << action;
  }
  putText("Name", "F");
  CBPRFU("Pri+Fun+Val+Upd", status);
  EXPECT_EQ(status, 0) << said();
  // A fixed number of arguments: one value per named argument.
  EXPECT_EQ(validation("ArgVec"), -1);
  EXPECT_EQ(validation("ValVec"), 0);
  EXPECT_TRUE(undefined("ArgVec"));
  EXPECT_EQ(validation("Dim"), 0);

  CBPRFU("Pri+Fun+Val+Arg+Fil", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(texts("ArgVec").size(), 2u);

  XSCBUF();
  putText("Name", "F");
  putText("Type", "Single");
  putDoubles("ArgVec", {5.0, 2.5});
  CBPRFU("Pri+Fun+Val+Acc", status);
  EXPECT_EQ(status, 0) << said();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].report, "RPFVAL");
  EXPECT_EQ(calls[0].values, (std::vector<double>{5.0, 2.5}));
  EXPECT_EQ(calls[0].dim, 1);

  // The next preparation offers the point.
  XSCBUF();
  putText("Name", "F");
  CBPRFU("Pri+Fun+Val+Nam+Upd", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(doubles("ArgVec"), (std::vector<double>{5.0, 2.5}));
  // The gradient dialog keeps its own point.
  CBPRFU("Pri+Fun+Gra+Upd", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(undefined("ArgVec"));
}

TEST_F(PrintTest, GradientDialogStates) {
  modeltest::makeFunction("F", 1, 2);
  int sublib = 6, grad = 0, status = 0;
  PIFLIB("FUNCGRAD", sublib, 1, grad, status);
  putText("Name", "F");
  CBPRFU("Pri+Fun+Gra+Upd", status);
  EXPECT_EQ(status, 0);
  const int expected = grad > 0 ? -1 : 1;
  EXPECT_EQ(validation("Anal"), expected);
  EXPECT_EQ(validation("Check"), expected);

  // The point from the free vector when its state says so.
  XSCBUF();
  putText("Name", "F");
  putText("Type", "Sing");
  putText("Calc", "Check");
  putDoubles("ValVec", {5.0});
  XSPVLD("ValVec", -1, status);
  CBPRFU("Pri+Fun+Gra+Acc", status);
  EXPECT_EQ(status, 0) << said();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].report, "RPFGRA");
  EXPECT_EQ(calls[0].method, "Check");
  EXPECT_EQ(calls[0].values, std::vector<double>{5.0});

  // No values: a new try; no function: its message.
  XSCBUF();
  clearMessages();
  putText("Name", "F");
  putText("Type", "Single");
  putText("Calc", "Numerical");
  CBPRFU("Pri+Fun+Gra+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said(), "No values are specified | ");
  XSCBUF();
  clearMessages();
  CBPRFU("Pri+Fun+Val+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said(), "No function has been selected | ");
  // A function of no such name cannot be prepared.
  putText("Name", "Nobody");
  CBPRFU("Pri+Fun+Val+Upd", status);
  EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace kestra
