// A model of every kind of function variable, set up through the model store for the tests of
// function derivatives.
#include "testsupport/analysis/function_model_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "testsupport/analysis/derivative_model_support.hpp"
#include "base/text/blank_text.hpp"
#include "functions/formulas/integration_records.hpp"
#include "functions/formulas/surface_records.hpp"

namespace kestra::fnmodel {

// Provides a plug-in evaluator with known derivatives and a fixture that builds a model around it.
// SetUp binds the evaluator, makes the formulas, the integral and the response surface, then the
// function variables over them, and last G, which sums those variables and goes to runOn. The
// order matters because each definition names things made before it. The evaluator and its callers
// share the one object behind standInPair: grad and flag steer the answers, and the counters
// record the calls.
StandInPair& standInPair() {
  static StandInPair p;
  return p;
}

// Fills a fixed-width field without a terminator. Shorter text is padded with blanks and longer
// text is cut, so "Pair" in a field of 6 is followed by two blanks.
void standInPut(char* field, int length, const std::string& text) {
  for (int i = 0; i < length; ++i)
    field[i] = i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : ' ';
}

extern "C" void standInPairEvaldl(char* code, int*, int*, char*, int* ncoord, int* coords, int* narg,
                                  double* args, int* n1, int* list1, double*, int* n2, int* list2, double*,
                                  int* n3, int* list3, double*, int* ians, char* text, double* values,
                                  double* d1, double* d2, int* flags, int lcode, int, int ltext) {
  // The code is a character field whose size comes in lcode, so it is read by that length and
  // trimmed before it is compared.
  const std::string c(trimBlanks(std::string_view(code, static_cast<std::size_t>(lcode))));
  flags[0] = 0;
  // An argument beyond narg counts as 0, which keeps the read inside args.
  const double x = *narg > 0 ? args[0] : 0.0;
  const double y = *narg > 1 ? args[1] : 0.0;
  // The index j is a place in the request, not a coordinate number; coords[j] gives the number, so
  // the flag follows coordinate 2 wherever it is listed.
  auto flagOf = [&](int j) { return coords[j] == 2 ? standInPair().flag : 0; };
  if (c == "FUNCVAL") {
    ++standInPair().valueCalls;
    for (int j = 0; j < *ncoord; ++j) {
      values[j] = coords[j] == 1 ? x * y : x + y * y;
      flags[j] = flagOf(j);
    }
    return;
  }
  if (c == "DFUNC") {
    ++standInPair().gradientCalls;
    for (int i = 0; i < *n1; ++i)
      for (int j = 0; j < *ncoord; ++j) {
        const bool byX = list1[i] == 1;
        // The coordinate index runs fastest. With two coordinates, the second one by the second
        // listed argument is at 1 + 2 * 1 = 3, and for y = 3 its value is 2 * 3 = 6.
        d1[j + *ncoord * i] = coords[j] == 1 ? (byX ? y : x) : (byX ? 1.0 : 2.0 * y);
        flags[j] = flagOf(j);
      }
    return;
  }
  if (c == "D2FUNC") {
    ++standInPair().secondCalls;
    for (int k = 0; k < *n3; ++k)
      for (int i = 0; i < *n2; ++i)
        for (int j = 0; j < *ncoord; ++j) {
          const bool mixed = list2[i] != list3[k];
          const bool byYY = list2[i] == 2 && list3[k] == 2;
          // Only two kinds of second derivative are not zero: the mixed one of c1, which is 1, and
          // c2 twice by y, which is 2. With two coordinates and two arguments in each list, the
          // last value is at 1 + 2 * (1 + 2 * 1) = 7.
          d2[j + *ncoord * (i + *n2 * k)] = coords[j] == 1 ? (mixed ? 1.0 : 0.0) : (byYY ? 2.0 : 0.0);
          flags[j] = flagOf(j);
        }
    return;
  }
  *ians = 0;
  // Blanking the field first means that a code matched by no line below answers blank text and 0.
  standInPut(text, ltext, "");
  if (c == "SUBLNAME") standInPut(text, ltext, "Plugs");
  if (c == "FUNCNAME") standInPut(text, ltext, "Pair");
  if (c == "COORDNAME") standInPut(text, ltext, "C" + std::to_string(coords[0]));
  if (c == "ARGNAME") standInPut(text, ltext, "Arg" + std::to_string(list1[0]));
  if (c == "FUNCNCOORD") *ians = 2;
  if (c == "FUNCNARG") *ians = 2;
  if (c == "FUNCGRAD") *ians = standInPair().grad;
}

void FunctionModelTest::SetUp() {
  derivtest::DerivativeModelTest::SetUp();
  FUNLIBBIND(&standInPairEvaldl);
  // The object is static and outlives a test, so counts, grad and flag are put back to zero for
  // each one.
  standInPair() = StandInPair{};
  makeFormula("Prod", {"a", "b"}, "a*b");
  makeFormula("Mul", {"t", "s"}, "t*s");
  makeFormula("Quad", {"a", "b"}, "a*a + b");
  makeFormula("Sum6", {"a", "b", "c", "d", "e", "f"}, "a + b + c + d + e + f");
  makeFormula("Called", {"a", "b"}, "Prod(a, b) + a", {"Prod"});
  makeDistribution("X", "Normal", "Mean-StD", {0.0, 1.0});
  INTFDEF d;
  d.name = "Area";
  d.desc = "Area under Mul";
  d.argNames = {"Low", "Up", "Slope"};
  d.argDescs = {"Lower end", "Upper end", "Slope"};
  d.integrand = "Mul";
  // These texts fill Mul's arguments in order: t is the integration variable and s is Slope.
  // Area(0.5, 2, 3) is therefore 3 * (4 - 0.25) / 2 = 5.625.
  d.argTexts = {"Integrator", "Slope"};
  d.lower = "Low";
  d.upper = "Up";
  d.tolerance = 1e-12;
  // Starts nonzero so that the assertion passes only if PDCRINTF itself reports 0.
  int status = 1;
  PDCRINTF(d, status);
  ASSERT_EQ(status, 0) << flatMessages();
  RSUFDEF s;
  s.name = "Surf";
  s.desc = "Surface of Quad";
  s.argNames = {"x"};
  s.argDescs = {"Only argument"};
  s.approximated = "Quad";
  s.lines = {"1, x, D, 0.1", "2"};
  // The approximated function has no options: a reader that answers none.
  setFunctionOptionReader([](std::string_view, std::string_view, int, std::string_view, int, int& ival,
                             double& dval, std::string& text, int& st) {
    ival = 0;
    dval = 0.0;
    text.clear();
    st = 0;
  });
  PDCRRSUF(s, status);
  // The reader is emptied before the assertion, because a failing ASSERT leaves SetUp at once and
  // would keep the test's reader installed.
  setFunctionOptionReader({});
  ASSERT_EQ(status, 0) << flatMessages();
  modeltest::makeFunction("Pair", 2, 2, {}, 6, 1);
  makeFunctionVariable("P", "Prod", {"", ""}, {2.0, 3.0});
  makeFunctionVariable("PC", "Called", {"", ""}, {2.0, 3.0});
  makeFunctionVariable("I", "Area", {"", "", ""}, {0.5, 2.0, 3.0});
  makeFunctionVariable("S", "Surf", {""}, {1.5});
  {
    // A blank name with coordinate -1 makes the argument the number at the same position, so PR is
    // Pair(2, 3) with coordinates 6 and 11.
    const std::vector<std::string> args = {"", ""};
    const std::vector<int> coord = {-1, -1};
    const std::vector<double> dbl = {2.0, 3.0};
    int error = 0;
    // Called directly because makeFunctionVariable creates variables of dimension 1 only.
    PICRFV("PR", "Two coordinates", "Pair", 2, args, coord, dbl, error);
    ASSERT_EQ(error, 0) << flatMessages();
  }
  {
    const std::vector<std::string> args = {"P", "I", "S", "PR", "X", "PC"};
    // The 1 picks the first coordinate of PR, so it adds 6 to the sum and not 11. The other
    // arguments have -1.
    const std::vector<int> coord = {-1, -1, -1, 1, -1, -1};
    const std::vector<double> dbl = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    int error = 0;
    PICRFV("G", "The sum", "Sum6", 1, args, coord, dbl, error);
    ASSERT_EQ(error, 0) << flatMessages();
  }
  runOn("G");
}

}  // namespace kestra::fnmodel
