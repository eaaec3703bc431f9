// The parameter-study and starting-point reports printed to a print file and
// compared with the lines that tools/gen_model_reports.py works out from the
// tables' rules.
#include <span>
#include <string>
#include <vector>

#include "app/reports/model_reports.hpp"
#include "app/reports/tests/report_file_fixture.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/events.hpp"
#include "model/variables/starting_points.hpp"
#include "model/variables/variables.hpp"

namespace kestra {
namespace {

#include "app/reports/tests/model_reports_reference.inc"

// Prints the parameter-study and starting-point reports to files 79 characters wide and compares
// the lines with tables of expected text. Each test first fills the model database through a
// helper, study() or pointsModel(), or leaves it empty, then opens a print file and calls the
// report, because the report writes to whichever file is current. Status variables start at -7, a
// value no test expects, so a report that leaves its status unset fails. expected() turns an array
// of C strings into the vector form that body() returns, so the two can be compared directly.
template <std::size_t N>
std::vector<std::string> expected(const char* const (&lines)[N]) {
  return std::vector<std::string>(std::begin(lines), std::end(lines));
}

class ModelReportTest : public modelreporttest::ReportFileTest {
 protected:
  // Writes the study's names and value lists straight into the database arrays the report reads.
  // An empty name is stored as one blank, so calling this with nothing but empty arguments gives
  // the state without a study.
  static void study(std::string_view var, std::string_view par, const std::vector<double>& values,
                    std::string_view var2 = "", std::string_view par2 = "",
                    const std::vector<double>& values2 = {}) {
    DACHTC("PST VAR NAME", var.empty() ? " " : var);
    DACHTC("PST PAR NAME", par.empty() ? " " : par);
    DACHTC("PS2 VAR NAME", var2.empty() ? " " : var2);
    DACHTC("PS2 PAR NAME", par2.empty() ? " " : par2);
    // Both lists are deleted first, since an empty list is not written below and the values of an
    // earlier call would otherwise stay.
    DADELDA("PARAMETER STUDY");
    DADELDA("PARAMETR2 STUDY");
    int status = 0;
    if (!values.empty()) DAPUDA("PARAMETER STUDY", values, 1, status);
    if (!values2.empty()) DAPUDA("PARAMETR2 STUDY", values2, 1, status);
    // A fatal assertion can stand only in a function returning void, so this helper hands nothing
    // back.
    ASSERT_EQ(status, 0);
  }

  // A (normal), X = Trio(A) of three coordinates, Y (normal), the event
  // E: Sum(A, Y) < 0.
  void pointsModel() {
    modeltest::makeNormal("A", 0.0, 1.0);
    modeltest::makeNormal("Y", 0.0, 1.0);
    modeltest::makeFunction("Trio", 3, 1);
    modeltest::makeFunction("Sum", 1, 2);
    int ierr = 0;
    // The order matters: the normals and functions exist before the variables that name them, and
    // G exists before the event E that compares it with 0.
    PICRFV("X", "trio", "Trio", 3, std::vector<std::string>{"A"}, std::vector<int>{-1},
           std::vector<double>{0.0}, ierr);
    ASSERT_EQ(ierr, 0);
    PICRFV("G", "sum", "Sum", 1, std::vector<std::string>{"A", "Y"}, std::vector<int>{-1, -1},
           std::vector<double>{0.0, 0.0}, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<std::string> none;
    PDCREV("SINGLE", "E", "limit state", "G", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
    ASSERT_EQ(ierr, 0);
  }
};

TEST_F(ModelReportTest, ParameterStudies) {
  struct Case {
    std::vector<std::string> lines;
    std::string var2, par2;
    std::vector<double> first, second;
  };
  const Case cases[] = {
      {expected(kStudyOneLines), "", "", {1, 2, 3, 4, 5}, {}},
      {expected(kStudyTwoLines), "R", "Mean", {10, 20, 30}, {150.5, 160.25}},
  };
  int k = 0;
  for (const Case& c : cases) {
    study("Load", "", c.first, c.var2, c.par2, c.second);
    // Each case prints to its own file, study1 and then study2, so the second comparison sees none
    // of the first case's lines.
    const auto file = useFile(79, "study" + std::to_string(++k));
    int istat = -7;
    RPPAST(istat);
    EXPECT_EQ(istat, 0) << messages();
    EXPECT_EQ(body(file), c.lines) << k;
  }
}

TEST_F(ModelReportTest, ParameterStudyNoneDefinedOrTooManyValues) {
  study("", "", {});
  auto file = useFile(79, "none");
  int istat = -7;
  RPPAST(istat);
  // Having no study is reported by a message only; the status stays 0.
  EXPECT_EQ(istat, 0);
  EXPECT_NE(messages().find("No parameter study defined"), std::string::npos) << messages();
  EXPECT_EQ(all(file).find("DEFINITION OF PARAMETER STUDY"), std::string::npos);

  // 800 and 30 values share 820 places: 10 are left over and nothing prints.
  study("Load", "", std::vector<double>(800, 1.0), "R", "Mean", std::vector<double>(30, 2.0));
  file = useFile(79, "over");
  RPPAST(istat);
  EXPECT_EQ(istat, 10);
  EXPECT_EQ(all(file).find("DEFINITION OF PARAMETER STUDY"), std::string::npos);
}

TEST_F(ModelReportTest, VariableStartingPoints) {
  pointsModel();
  int status = 0;
  // Only the middle coordinate is flagged, with 2.5; the 9.0 entries stand beside flags of 0 and
  // differ from it, so a mix-up of coordinates can be told apart.
  PIASVS("X", std::vector<int>{0, 1, 0}, std::vector<double>{9.0, 2.5, 9.0}, status);
  ASSERT_EQ(status, 0);
  const auto file = useFile(79);
  // Drops messages left by the setup, so the searches below see only what the report itself puts
  // out.
  clearMessages();
  int ierr = -7;
  RPVSTP(std::vector<std::string>{"A", "Nobody", "X"}, ierr);
  // The unknown name stands between two good ones: it adds one to the count, and the report still
  // goes on to X.
  EXPECT_EQ(ierr, 1);
  EXPECT_NE(messages().find("Error detected for variable Nobody"), std::string::npos) << messages();
  EXPECT_NE(messages().find("Print for this variable is skipped"), std::string::npos) << messages();
  EXPECT_EQ(body(file), expected(kVariablePointLines));
}

TEST_F(ModelReportTest, EventStartingPoints) {
  pointsModel();
  int status = 0;
  PIASES("E", std::vector<std::string>{"A", "Y"}, std::vector<int>{-1, -1}, std::vector<int>{1, 1},
         std::vector<double>{0.5, -1.25}, status);
  ASSERT_EQ(status, 0);
  const auto file = useFile(79);
  clearMessages();
  int ierr = -7;
  RPESTP(std::vector<std::string>{"E", "A"}, ierr);
  EXPECT_EQ(ierr, 1);  // A is no single event
  EXPECT_NE(messages().find("Error detected for event A"), std::string::npos) << messages();
  EXPECT_EQ(body(file), expected(kEventPointLines));
}

TEST_F(ModelReportTest, NoNamesPrintsTheHeadOnly) {
  const auto file = useFile(79);
  int ierr = -7;
  RPVSTP({}, ierr);
  // An empty list of names is no error.
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(body(file).size(), 5u);  // box and headings
}

}  // namespace
}  // namespace kestra
