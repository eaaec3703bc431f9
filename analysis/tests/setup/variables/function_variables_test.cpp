// Tests of the evaluation of function variables along the walk: formulas, library functions and a
// stand-in plug-in, call texts and counters, flagged coordinates and failed values.
#include "analysis/setup/variables/function_variables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/run/initialisation.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "analysis/setup/variables/function_option_codes.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "testsupport/analysis/working_model_checks.hpp"
#include "base/text/blank_text.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"
#include "functions/formulas/response_surface.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace fvtest {

// The stand-in plug-in: function 3 of its first sublibrary ("Plugs") is
// "Twin", two coordinates of one argument x: coordinate c is 10x + c. What it
// received is logged; FLAGS are its error flags per coordinate.
struct Plugin {
  // Holds up to the first 15 characters of the call text of each FUNCVAL request, in call order.
  std::vector<std::string> inputs;
  // Indexed by coordinate number minus one, not by position in the request.
  int flags[2] = {0, 0};
};
// The bound callback has no parameter for user data, so the tests and the callback share this one
// static object.
Plugin& plugin() {
  static Plugin p;
  return p;
}

// Fills a fixed-length text field: short text is padded with blanks, long text is cut at the
// length, and no terminating null is written.
void putText(char* field, int length, const std::string& text) {
  for (int i = 0; i < length; ++i)
    field[i] = i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : ' ';
}

// The three lengths at the end belong to the code, input and text arguments, which are
// blank-padded fields without a terminator.
extern "C" void fvTestEvaldl(char* code, int*, int*, char* input, int* ncoord, int* coords, int* narg,
                             double* args, int*, int* list1, double*, int*, int*, double*, int*, int*,
                             double*, int* ians, char* text, double* values, double*, double*, int* flags,
                             int lcode, int linput, int ltext) {
  const std::string c(trimBlanks(std::string_view(code, static_cast<std::size_t>(lcode))));
  flags[0] = 0;
  if (c == "FUNCVAL") {
    plugin().inputs.emplace_back(input, static_cast<std::size_t>(std::min(linput, 15)));
    // Values and flags are stored by position in the request, while the result depends on the
    // requested number. Asked for coordinate 2 alone with x = 5.2, it puts 54 in values[0].
    for (int j = 0; j < *ncoord; ++j) {
      values[j] = 10.0 * (*narg > 0 ? args[0] : 0.0) + coords[j];
      flags[j] = plugin().flags[coords[j] - 1];
    }
    // Leaves before the lines below, so a value request touches neither the integer answer nor the
    // text.
    return;
  }
  *ians = 0;
  // Blank text and zero are the answers to any option not matched below.
  putText(text, ltext, "");
  if (c == "SUBLNAME") putText(text, ltext, "Plugs");
  if (c == "FUNCNAME") putText(text, ltext, "Twin");
  if (c == "COORDNAME") putText(text, ltext, "C" + std::to_string(coords[0]));
  if (c == "ARGNAME") putText(text, ltext, "Arg" + std::to_string(list1[0]));
  if (c == "FUNCNCOORD") *ians = 2;
  if (c == "FUNCNARG") *ians = 1;
}

// The search resumes one character after each hit, so overlapping occurrences count separately.
int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// X1 normal (1, 0.5), C = 2; H = Form(X1, C) with Form(a, b) = a + 2b; R =
// Sqrt(H) from the mathematical sublibrary; T = Twin(H) of the plug-in.
// Events on R and on T's second coordinate, joined in a union.
class FunctionVariablesTest : public setuptest::SetupTest {
 protected:
  // Builds the model from the bottom up, since later definitions refer to earlier ones by name:
  // variables, then single events, then the union. The run is initialised last, and the sequence
  // and the sizes of v_ and z_ are read from it afterwards.
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    installModelFunctionLookups();
    FUNLIBBIND(&fvTestEvaldl);
    // The static object outlives a test, so its log and flags are reset here.
    plugin() = Plugin{};
    STFNDP(false);
    makeDistribution("X1", "Normal", "Mean-StD", {1.0, 0.5});
    modeltest::makeConstant("C", 2.0);
    SYMFDEF d;
    d.name = "Form";
    d.desc = "Formula Form";
    d.argNames = {"a", "b"};
    d.argDescs = {"Argument a", "Argument b"};
    d.lines = {"a + 2*b"};
    d.linlen = 60;
    // Starts at a non-zero value, so a compilation that left it unset would fail the assertion.
    int error = 1;
    SYMFCOMPILE(d.lines[0], d.argNames, {}, d.code, error);
    ASSERT_EQ(error, 0);
    int status = 1;
    PDCRSYMF(d, status);
    ASSERT_EQ(status, 0);
    makeFunctionVariable("H", "Form", {"X1", "C"});
    modeltest::makeFunction("Root", 1, 1, {}, 2, 4);
    modeltest::makeFunction("Twin", 2, 1, {}, 6, 3);
    makeFunctionVariable("R", "Root", {"H"});
    {
      const std::vector<std::string> args = {"H"};
      const std::vector<int> coord = {-1};
      const std::vector<double> dbl = {0.0};
      PICRFV("TW", "Two coordinates", "Twin", 2, args, coord, dbl, error);
      ASSERT_EQ(error, 0) << flatMessages();
    }
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", "E1", "single", "R", -1, 0.0, "<", " ", -1, 1.0, none, ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    PDCREV("SINGLE", "E2", "single", "TW", 2, 0.0, "<", " ", -1, 1.0, none, ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    std::vector<std::string> subs = {"E1", "E2"};
    PDCREV("UNION", "U", "compound", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    const int u = PDFIRE("EVENT", "U", ierr);
    DACHIC("CAL MET PROB", 1);
    status = -1;
    DRINIT("PROB", u, 2, status);
    ASSERT_EQ(status, 0) << flatMessages();
    // The evaluation order is copied out of the work area so that evaluate() can pass it again on
    // repeated calls.
    sequence_.assign(IWS(GTCXSQ(2, 0), GTCXNR(2, 0)).begin(), IWS(GTCXSQ(2, 0), GTCXNR(2, 0)).end());
    // In standard normal space 0.4 gives X1 = 1 + 0.5 * 0.4 = 1.2, the value the tests expect.
    v_.assign(static_cast<std::size_t>(Anptrb().NV), 0.4);
    // A marker value: a coordinate still at -99 was not written by the evaluation.
    z_.assign(static_cast<std::size_t>(Anptrb().NZ), -99.0);
  }
  void TearDown() override {
    // The plug-in binding, formula stores and option buffer are global, so they are cleared before
    // the base class tears down its part.
    FUNLIBBIND(nullptr);
    setFormulaCatalogue({});
    setFormulaStore({});
    setSurfaceStore(nullptr);
    STFNDP(false);
    funOptBuf().count = 0;
    setuptest::SetupTest::TearDown();
  }

  // Walks the stored sequence once and updates z_ in place, so successive calls within a test
  // start from the previous values.
  int evaluate() {
    static const int kFlag[1] = {1};
    int status = -1;
    VAVZSQ(1, sequence_, kFlag, v_, z_, status);
    return status;
  }
  double zOf(const std::string& name, int coordinate = 1) const {
    // GTVZIX counts from one, the vector from zero.
    return z_[static_cast<std::size_t>(GTVZIX(modelchecks::variableNamed(name), coordinate) - 1)];
  }

  std::vector<int> sequence_;
  std::vector<double> v_, z_;
};

TEST_F(FunctionVariablesTest, FunctionVariablesFormulaLibraryAndPluginAlongTheWalk) {
  ASSERT_EQ(evaluate(), 0) << flatMessages();
  // H = 5.2, hence R = sqrt(5.2) and Twin gives 53 and 54. Spacing of doubles near 53 is about
  // 7e-15, hence the wider tolerance there.
  const double h = 1.2 + 2.0 * 2.0;
  EXPECT_NEAR(zOf("X1"), 1.2, 1e-15);
  EXPECT_NEAR(zOf("H"), h, 1e-15);
  EXPECT_NEAR(zOf("R"), std::sqrt(h), 1e-15);
  EXPECT_NEAR(zOf("TW", 1), 10.0 * h + 1.0, 1e-12);
  EXPECT_NEAR(zOf("TW", 2), 10.0 * h + 2.0, 1e-12);
}

TEST_F(FunctionVariablesTest, FunctionVariablesCallTextsAndCounters) {
  const int t = modelchecks::variableNamed("TW");
  ASSERT_EQ(evaluate(), 0);
  EXPECT_EQ(FNCGET(t, "FUNC"), 1);
  ASSERT_EQ(evaluate(), 0);
  STFNDP(true);
  ASSERT_EQ(evaluate(), 0);
  // Switched off again so that the fourth evaluation gets its text from the counter state.
  STFNDP(false);
  // A continued run: the counters turn negative and the next call is a
  // first call again, counting on from the absolute value.
  int status = -1;
  DRVAFC(true, status);
  EXPECT_EQ(FNCGET(t, "FUNC"), -3);
  ASSERT_EQ(evaluate(), 0);
  EXPECT_EQ(FNCGET(t, "FUNC"), 4);
  EXPECT_EQ(FNCGET(t, "FPAR"), 0);
  EXPECT_EQ(FNCGET(t, "OTHER"), 0);
  // Four evaluations leave four entries, so both coordinates of TW are obtained in a single
  // plug-in call.
  EXPECT_EQ(plugin().inputs, (std::vector<std::string>{"FIRST CALL     ", std::string(15, ' '),
                                                       "DESIGN POINT   ", "FIRST CALL     "}));
}

TEST_F(FunctionVariablesTest, FunctionVariablesFlaggedCoordinatesAreReportedOnce) {
  const int t = modelchecks::variableNamed("TW");
  ASSERT_EQ(evaluate(), 0);
  const double t1 = zOf("TW", 1);
  // Two different flags let the report show which coordinate each one came from.
  plugin().flags[0] = 3;
  plugin().flags[1] = 5;
  RW(GTVPUP(modelchecks::variableNamed("X1"))) = 0.0;
  // Capture begins after the successful evaluation, so the counts below cover the failing call
  // alone.
  testsupport::MessageCapture capture;
  std::vector<double> z = z_;
  int status = -1;
  const int coords[2] = {1, 2};
  // Calls the evaluation of this one variable directly, with both coordinates requested and the
  // position of its first value in z.
  FUVAEV(t, GTVZIX(t, 1), coords, z, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(z[static_cast<std::size_t>(GTVZIX(t, 1) - 1)], t1);
  const std::string text = capture.text();
  EXPECT_EQ(countOf(text, "Error: Function (Plugs) Twin.  Variable: TW."), 1) << text;
  EXPECT_EQ(countOf(text, "Option FUNCVAL: Function value not properly returned."), 1) << text;
  EXPECT_EQ(countOf(text, "Coordinate no. 1: C1: Error status: 3"), 1) << text;
  EXPECT_EQ(countOf(text, "Coordinate no. 2: C2: Error status: 5"), 1) << text;
  EXPECT_EQ(countOf(text, "Arg1        :"), 1) << text;
  // Still 1 from the first evaluation: the failed call is not added to the counter.
  EXPECT_EQ(FNCGET(t, "FUNC"), 1);
}

TEST_F(FunctionVariablesTest, FunctionVariablesFailedLibraryValueFailsThePoint) {
  // H < 0: the square root fails, R keeps its value, the point is abandoned.
  STVINV(modelchecks::variableNamed("C"), 1, -5.0);
  testsupport::MessageCapture capture;
  // With C = -5, H = 1.2 + 2 * (-5) = -8.8.
  EXPECT_EQ(evaluate(), 1);
  EXPECT_EQ(zOf("R"), -99.0);
  EXPECT_NE(capture.text().find("Variable causing error:"), std::string::npos) << capture.text();
}

TEST_F(FunctionVariablesTest, FunctionVariablesOptionsOfAVariableWithoutOptions) {
  // A leftover count, so that the zero below proves the buffer was cleared.
  funOptBuf().count = 7;
  FNOPLD(modelchecks::variableNamed("TW"));
  EXPECT_EQ(funOptBuf().count, 0);
  // Option codes: a menu choice, a real and an integer from the work areas.
  int pi = 0, pr = 0, pb = 0;
  ASSERT_TRUE(IVEC(1, pi, "TEST"));
  ASSERT_TRUE(RVEC(1, pr, "TEST"));
  ASSERT_TRUE(IVEC(4, pb, "TEST"));
  IW(pi) = 42;
  RW(pr) = 2.5;
  // The first word of the block is the number of option codes that follow.
  IW(pb) = 3;
  IW(pb + 1) = 4;
  // A negative code packs a work area index and a type: the last digit is the type, 2 for a real
  // and 3 for an integer, and the rest is the index minus one. Index 8 with type 2 gives -72. A
  // positive code, such as 4 above, is the menu choice itself.
  IW(pb + 2) = -(10 * (pr - 1) + 2);
  IW(pb + 3) = -(10 * (pi - 1) + 3);
  FNOPBL(pb);
  const FUNOPTBUF& b = funOptBuf();
  // Asserted rather than expected, because the checks below read three entries.
  ASSERT_EQ(b.count, 3);
  EXPECT_EQ(b.type[0], 1);
  EXPECT_EQ(b.ival[0], 4);
  EXPECT_EQ(b.type[1], -2);
  EXPECT_EQ(b.dval[1], 2.5);
  EXPECT_EQ(b.type[2], -3);
  EXPECT_EQ(b.ival[2], 42);
}

}  // namespace fvtest
}  // namespace kestra
