// A model of every kind of function variable, set up through the model store
// for the tests of function derivatives: P = Prod(2, 3) with Prod(a, b) = a b;
// I = Area(0.5, 2, 3), the integral of t s from L to T; S = Surf(1.5), the
// response surface of Quad(a, b) = a^2 + b at (1, 2) in a with its square
// term; PR = Pair(2, 3) of the stand-in plug-in; PC = Called(2, 3) with
// Called(a, b) = Prod(a, b) + a, a formula that calls a function; the event
// compares the sum of the five (PR's first coordinate) and a standard normal X.
//
// The stand-in plug-in: function 1 of its first sublibrary is "Pair", two
// coordinates of two arguments (x, y): c1 = x y, c2 = x + y^2. Its
// "FUNCGRAD" answer is GRAD; "DFUNC" and "D2FUNC" answer in closed form; FLAG
// is the error flag it puts on coordinate 2; every value, first- and
// second-derivative call is counted.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "testsupport/analysis/derivative_model_support.hpp"
#include "base/text/blank_text.hpp"
#include "functions/formulas/integration_records.hpp"
#include "functions/formulas/surface_records.hpp"

namespace kestra::fnmodel {

struct StandInPair {
  int grad = 0;
  int flag = 0;
  int valueCalls = 0;
  int gradientCalls = 0;
  int secondCalls = 0;
};
StandInPair& standInPair();

void standInPut(char* field, int length, const std::string& text);

extern "C" void standInPairEvaldl(char* code, int*, int*, char*, int* ncoord, int* coords, int* narg,
                                  double* args, int* n1, int* list1, double*, int* n2, int* list2, double*,
                                  int* n3, int* list3, double*, int* ians, char* text, double* values,
                                  double* d1, double* d2, int* flags, int lcode, int, int ltext);

class FunctionModelTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override;
};

}  // namespace kestra::fnmodel
