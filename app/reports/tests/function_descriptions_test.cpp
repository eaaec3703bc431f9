// The formula report: the arguments, the compiled formula one operation a
// row with its value positions, and the formula text rows.
#include <algorithm>
#include <string>
#include <vector>

#include "app/reports/model_reports.hpp"
#include "app/reports/tests/report_file_fixture.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/function_option_reader.hpp"
#include "functions/function_queries.hpp"
#include "functions/formulas/surface_records.hpp"

namespace kestra {
namespace {

class FunctionReportTest : public modelreporttest::ReportFileTest {
 protected:
  // The option reader the program installs at start.
  void SetUp() override {
    modelreporttest::ReportFileTest::SetUp();
    setFunctionOptionReader(PIGEFO);
  }
  void TearDown() override {
    setFunctionOptionReader({});
    modelreporttest::ReportFileTest::TearDown();
  }
  void formula(const std::string& name, const std::vector<std::string>& args,
               const std::vector<std::string>& lines) {
    SYMFDEF d;
    d.name = name;
    d.desc = "Formula " + name;
    d.argNames = args;
    for (const std::string& a : args) d.argDescs.push_back("Argument " + a);
    d.lines = lines;
    d.linlen = 160;
    std::string text;
    for (const std::string& l : lines) text += l;
    int error = 0;
    SYMFCOMPILE(text, args, {}, d.code, error);
    ASSERT_EQ(error, 0) << messages();
    int status = 99;
    PDCRSYMF(d, status);
    ASSERT_EQ(status, 0) << messages();
  }
};

TEST_F(FunctionReportTest, FormulaInterpretation) {
  formula("Lin", {"a", "x"}, {"a*x + 2.5"});
  const auto file = useFile(79);
  int ierr = -7;
  RPFFOR(std::vector<std::string>{"Lin", "Nobody"}, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_NE(messages().find("There is no function named: Nobody"), std::string::npos) << messages();
  // Column 1 at print width 79 (tables of 76 characters); the product
  // writes V3, the constant 2.5 is shown as its value, the sum writes V4
  // (position 5 less the one constant).
  const std::vector<std::string> rows = {
      "*            V1 V2                                              V3",
      "+            V3 2.5                                             V4",
      "Formula:     a*x+2.5",
  };
  const std::vector<std::string> body = this->body(file);
  ASSERT_GE(body.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(body.end() - 3, body.end()), rows);
  EXPECT_NE(std::find(body.begin(), body.end(),
                      "a            Argument a                                         V1"),
            body.end());
  EXPECT_NE(
      std::find(body.begin(), body.end(), "                   Gradients must be calculated numerically"),
      body.end());
}

TEST_F(FunctionReportTest, LongFormulaRows) {
  // 100 characters without the blanks: rows of 63 and 37.
  std::string text = "2.50";
  for (int i = 0; i < 48; ++i) text += " +x";
  formula("Long", {"x"}, {text});
  const auto file = useFile(79);
  int ierr = -7;
  RPFFOR(std::vector<std::string>{"Long"}, ierr);
  EXPECT_EQ(ierr, 0) << messages();
  const std::vector<std::string> body = this->body(file);
  ASSERT_GE(body.size(), 2u);
  std::string packed = "2.50";
  for (int i = 0; i < 48; ++i) packed += "+x";
  EXPECT_EQ(body[body.size() - 2], "Formula:     " + packed.substr(0, 63));
  EXPECT_EQ(body.back(), "             " + packed.substr(63));
}

TEST_F(FunctionReportTest, Descriptions) {
  modeltest::makeFunction("In", 0, 0);
  formula("Lin", {"a", "x"}, {"a*x + 2.5"});
  const auto file = useFile(79);
  int ierr = -7;
  RPFDES(std::vector<std::string>{"In", "Lin", "Nobody"}, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_NE(messages().find("There is no function named: Nobody"), std::string::npos) << messages();
  const std::string text = all(file);
  // Input dimension and any number of arguments: the two lines one after
  // the other, both texts from column 14.
  EXPECT_NE(text.find(" Coordinates: Input by the user\n Arguments:   Input by the user\n"),
            std::string::npos)
      << text;
  const std::vector<std::string> body = this->body(file);
  for (const char* line :
       {"                 The function belongs to sublibrary: SYMBOLIC",
        "                   Gradients must be calculated numerically", "Arguments:   a            Argument a",
        "             x            Argument x", "Formula:     a*x+2.5"})
    EXPECT_NE(std::find(body.begin(), body.end(), line), body.end()) << line;
}

TEST_F(FunctionReportTest, ResponseSurfaceTerms) {
  formula("Quad", {"a", "b", "c"}, {"1 + 2*a - 3*b + a*b + c"});
  RSUFDEF d;
  d.name = "Surf";
  d.desc = "Surface of Quad";
  d.argNames = {"x", "y"};
  d.argDescs = {"first", "second"};
  d.approximated = "Quad";
  // Quadratic in x and y: a constant, two linear, two square and one mixed term.
  d.lines = {"1.5, x, Q, 0.1", "-2, y, Q, 0.2", "4"};
  // The fit evaluates Quad through the lookups the program installs.
  installModelFunctionLookups();
  int status = 99;
  PDCRRSUF(d, status);
  ASSERT_EQ(status, 0) << messages();
  const auto file = useFile(79);
  int ierr = -7;
  RPFRSU(std::vector<std::string>{"Surf"}, ierr);
  EXPECT_EQ(ierr, 0) << messages();
  // The rows between the dash rule under "Parameter  Value" and the next
  // table: the fit of 1 + 2a - 3b + ab + c about (1.5, -2, 4) in the
  // deviations u, v from it is 11 + 0 u - 1.5 v + u v.
  std::vector<std::string> rows;
  bool inTerms = false, done = false;
  for (const std::string& line : body(file)) {
    if (done) break;
    if (line.find("Parameter       Value") != std::string::npos) {
      inTerms = true;
    } else if (inTerms && line.find("---") == std::string::npos) {
      if (line.starts_with("NOMENCLATURE")) {
        done = true;
        continue;
      }
      const std::size_t first = line.find_first_not_of(' ');
      rows.push_back(line.substr(first));
    }
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"a               1.100E+01", "b(1)            0.000E+00",
                                            "b(2)           -1.500E+00", "c(1,1)          0.000E+00",
                                            "c(2,2)          0.000E+00", "c(1,2)          1.000E+00"}));
}

}  // namespace
}  // namespace kestra
