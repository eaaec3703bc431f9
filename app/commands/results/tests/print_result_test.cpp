// The Print Result callback: its refusals, and the report it chooses for
// each analysis type and method of the current result (the R - S model run
// by FORM through the engine gives the stored result; its type and method
// are then set as other runs would leave them).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/commands/results/result_callbacks.hpp"
#include "base/tables/page_writer.hpp"
#include "base/tables/table_printer.hpp"
#include "database/settings/settings_scalar.hpp"
#include "platform/units.hpp"
#include "results/result_lookup.hpp"
#include "testsupport/analysis/system_run_support.hpp"
#include "testsupport/model/result_parts.hpp"

namespace kestra {
namespace {

// Unit behind the "FILE" device; print() defines the device on it for each report and TearDown
// closes it.
constexpr int kPrintUnit = 31;
constexpr int kPrintDumpUnit = 78;

// Report entries set through setPrintResultReports outlast a single test, so both SetUp and
// TearDown put back an empty set. Without that, a later test could call a lambda whose captured
// locals are gone.
class PrintResultTest : public systemruntest::SystemRunTest {
 protected:
  void SetUp() override {
    systemruntest::SystemRunTest::SetUp();
    PGOPTINI();
    int status = -1;
    PTINIT(kPrintDumpUnit, status);
    ASSERT_EQ(status, 0);
    setPrintResultReports({});
  }
  void TearDown() override {
    setPrintResultReports({});
    int status = 0;
    // The table printer closes its file before the units are closed, and the base fixture is taken
    // down last.
    PTCLOSEF(true, 0, status);
    platform::unitClose(kPrintUnit);
    platform::unitClose(kPrintDumpUnit);
    systemruntest::SystemRunTest::TearDown();
  }

  // Stores a FORM result to work on: the margin a - b has mean 200 - 150 = 50 and standard
  // deviation sqrt(400 + 100), about 22.4. A failed ASSERT here leaves only this helper; the
  // calling test goes on.
  void runRMinusS() {
    makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
    makeDistribution("S", "Normal", "Mean-StD", {150.0, 10.0});
    const int e = singleEvent("E", "a-b", {"a", "b"}, {"R", "S"});
    DACHIC("CAL MET PROB", 1);
    DACHTC("XCOMP NAME", "E");
    ASSERT_EQ(run("E", e), 0) << flatMessages();
  }

  // The text printed to a fresh file by ACTION, and the callback's status.
  std::string print(std::string_view action, int& status, const std::string& file = "print") {
    int device = 0;
    int st = -1;
    PTDEFDEV("FILE", kPrintUnit, 0, device, st);
    EXPECT_TRUE(st == 0 || st == 95) << st;
    const std::filesystem::path folder = std::filesystem::current_path();
    PTSETFIL("FILE", folder.string() + "/", file, st);
    PTDEVSIZ(device, 0, 79, st);
    PTSELDEV("FILE", device, st);
    PTDEVPRE();
    // Neither 0 nor 1, so a callback that never sets its status can't pass for a success or a
    // refusal.
    status = -1;
    CBPRRE(action, status);
    // Close before reading, so that the whole report is in the file when it is opened below.
    PTCLOSEF(true, 0, st);
    // FILE "route3" is read back as route3.LIS in the working folder. If it can't be opened, the
    // loop reads nothing and the text is empty, as for a report that printed nothing.
    std::ifstream in(folder / (file + ".LIS"));
    std::string text;
    for (std::string line; std::getline(in, line);) text += line + "\n";
    return text;
  }
};

TEST_F(PrintResultTest, PrintResultWithoutCurrentResult) {
  // A blank name stands for no current result. The accept action then refuses with a message,
  // while the sample update returns the same status silently.
  DACHTC("RESULT NAME", " ");
  clearMessages();
  int status = -1;
  CBPRRE("Pri+Res+Sum+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("No result data available")) << flatMessages();
  clearMessages();
  CBPRRE("Pri+Res+Sam+Upd", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(flatMessages(), "");
}

TEST_F(PrintResultTest, PrintResultIllegalActions) {
  runRMinusS();
  // An unknown report, an update where only the accept is legal, and codes that are cut short or
  // empty. Each must be refused before a report heading is printed.
  for (const char* action : {"Pri+Res+Xyz+Acc", "Pri+Res+Sum+Upd", "Pri+Res", "", "Pri+Res+Sa"}) {
    SCOPED_TRACE(action);
    clearMessages();
    int status = -1;
    const std::string text = print(action, status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(said("Callback to S/R CBPRRE is illegal. Action code:")) << flatMessages();
    EXPECT_EQ(text.find("ANALYSIS"), std::string::npos) << text;
  }
}

// Which report an action reached.
struct Reached {
  std::string report;
  std::string word;
  // Stays -1 when no entry is called; a call for the single analysis gives 0 + 0 = 0.
  int caseNumber = -1;
  std::string coordinate;
};

TEST_F(PrintResultTest, PrintResultChoosesTheReportByTypeAndMethod) {
  runRMinusS();
  Reached reached;
  PrintResultReports entries;
  // The entries only record their arguments and print nothing, which the loop below uses to tell
  // them from the built-in reports. They hold reached by reference, so it is cleared in place for
  // each case.
  entries.simulation = [&](std::string_view w, int c, int counter, int& s) {
    reached = {"simulation", std::string(w), c + counter, ""};
    s = 0;
  };
  entries.distribution = [&](std::string_view w, int c, int counter, std::string_view coordinate, int& s) {
    reached = {"distribution", std::string(w), c + counter, std::string(coordinate)};
    s = 0;
  };
  entries.oneCoordinate = [&](std::string_view w, int c, int counter, int& s) {
    reached = {"one coordinate", std::string(w), c + counter, ""};
    s = 0;
  };
  entries.fractiles = [&](int c, int& s) {
    reached = {"fractiles", "", c, ""};
    s = 0;
  };
  setPrintResultReports(entries);
  struct Case {
    int type;
    int method;
    int coordinates;     // of the distribution's top object; 0 none stored
    const char* report;  // an entry's name, or a text of the printed report
  };
  // For type 3 with method 6 or 7 the coordinate count decides as well: 0 gives "one coordinate",
  // 2 or 3 gives "distribution". Keep the rows with 0 ahead of those, because the loop adds a
  // distribution part to the result and never removes it.
  const Case cases[] = {
      {1, 3, 0, "simulation"},
      {1, 6, 0, "simulation"},
      {1, 8, 0, "simulation"},
      {1, 1, 0, "FORM/SORM ANALYSIS"},
      {1, 4, 0, "FORM/SORM ANALYSIS"},
      {1, 5, 0, "FORM/SORM ANALYSIS"},
      {3, 6, 0, "one coordinate"},
      {3, 7, 0, "one coordinate"},
      {3, 7, 2, "distribution"},
      {3, 6, 3, "distribution"},
      {3, 8, 0, "fractiles"},
      {3, 1, 0, "FORM/SORM ANALYSIS"},
      {4, 1, 0, "DISTRIBUTION SIMULATION"},
      {6, 0, 0, "DETERMINISTIC ANALYSIS"},
      {2, 1, 0, "FORM/SORM ANALYSIS"},
      {5, 1, 0, "FORM/SORM ANALYSIS"},
      {7, 1, 0, "FORM/SORM ANALYSIS"},
  };
  std::string name(12, ' ');
  DAGETC("RESULT NAME", name);
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.method) + " " + c.report);
    // Only the stored type and method change; the analysis is not run again.
    modeltest::setResultValues({{"ANATYP", c.type}, {"CALMTD", c.method}});
    if (c.coordinates > 0) {
      // The part's name follows the method: "MCS DIST" for 6, "LHS DIST" for 7, the only other
      // method with coordinates in the table.
      const std::string part =
          modeltest::makeResultPart(trimBlanks(name), c.method == 6 ? "MCS DIST" : "LHS DIST", 2);
      modeltest::putIntList(part, "Number of Coord", {c.coordinates});
    }
    reached = {};
    int status = -1;
    // A new file per case, route1 to route17, keeps one case from reading the text of another.
    const std::string text = print("Pri+Res+Sum+Acc", status, "route" + std::to_string(++file));
    EXPECT_EQ(status, 0) << flatMessages();
    // Empty text means that an entry took the report, so the expected string is an entry's name.
    // Otherwise it is a piece of the printed text, and no entry may have been called.
    if (text.empty()) {
      EXPECT_EQ(reached.report, c.report);
      // The fractiles entry gets no word, so type 3 with method 8 expects "". Type 1 with method 8
      // goes to the simulation entry and still expects "Sum".
      EXPECT_EQ(reached.word, c.method == 8 && c.type == 3 ? "" : "Sum");
      EXPECT_EQ(reached.caseNumber, 0);
      if (reached.report == "distribution") {
        EXPECT_EQ(trimBlanks(reached.coordinate), "");
      }
    } else {
      EXPECT_EQ(reached.report, "");
      EXPECT_NE(text.find(c.report), std::string::npos) << text;
    }
  }
}

TEST_F(PrintResultTest, PrintResultSaysWhenAReportIsNotAvailable) {
  runRMinusS();
  // SetUp left all entries empty, so a simulation result has nothing to print its report or its
  // samples.
  modeltest::setResultValues({{"ANATYP", 1}, {"CALMTD", 6}});
  for (const char* action : {"Pri+Res+All+Acc", "Pri+Res+Sam+Acc", "Pri+Res+Sam+VarL+Fil"}) {
    SCOPED_TRACE(action);
    clearMessages();
    int status = -1;
    print(action, status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(said("is not available in this program")) << flatMessages();
  }
}

TEST_F(PrintResultTest, PrintResultSampleDialogAndOtherTables) {
  runRMinusS();
  std::vector<std::string> samples;
  PrintResultReports entries;
  // Unlike the other entries, this one gets the full action code, and no counter.
  entries.sample = [&](std::string_view action, int c, int& s) {
    samples.push_back(std::string(action) + " " + std::to_string(c));
    s = 0;
  };
  setPrintResultReports(entries);
  int status = -1;
  print("Pri+Res+Sam+VarL+Fil", status);
  EXPECT_EQ(status, 0);
  print("Pri+Res+Sam+Acc", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(samples, (std::vector<std::string>{"Pri+Res+Sam+VarL+Fil 0", "Pri+Res+Sam+Acc 0"}));
  struct Case {
    const char* action;
    const char* printed;
  };
  // Type and method are still those of the FORM run, so these tables print with only the sample
  // entry set. The "Imp" action has trailing blanks on purpose: they must not make it illegal.
  const Case cases[] = {{"Pri+Res+Cal+Acc", "Time of analysis"},
                        {"Pri+Res+Int+Acc", "INTERMEDIATE RESULTS"},
                        {"Pri+Res+Imp+Acc  ", "IMPORTANCE FACTORS"},
                        {"Pri+Res+Sen+Acc", "PARAMETRIC SENSITIVITY"},
                        {"Pri+Res+All+Acc", "Linearization point"}};
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const std::string text = print(c.action, status, "table" + std::to_string(++file));
    EXPECT_EQ(status, 0) << flatMessages();
    EXPECT_NE(text.find(c.printed), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace kestra
