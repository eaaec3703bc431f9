// The design-point call: while the functions of a single event are evaluated
// once more at its design point, a library function is told so ("DESIGN
// POINT"), and only then. The limit state G = Diff(R, S) is a function of the
// stand-in plug-in (a - b), R ~ N(200, 20), S ~ N(100, 30), built through the
// model store and set up by the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/setup/events/cut_set_setup.hpp"
#include "analysis/form/results/design_point_results.hpp"
#include "analysis/form/results/single_event_run.hpp"
#include "analysis/form/tests/global_event_model.hpp"
#include "analysis/setup/variables/function_variables.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/model/model_support.hpp"
#include "base/text/blank_text.hpp"
#include "functions/function_query.hpp"

namespace kestra {
namespace {
namespace dpcall {

// What the plug-in received with each value request, and the arguments.
struct Received {
  std::vector<std::string> texts;
  std::vector<std::vector<double>> arguments;
};
Received& received() {
  static Received r;
  return r;
}

void putField(char* field, int length, const std::string& text) {
  for (int i = 0; i < length; ++i)
    field[i] = i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : ' ';
}

// Function 1 of the plug-in's first sublibrary: "Diff", a - b.
extern "C" void designPointCallEvaldl(char* code, int*, int*, char* input, int* ncoord, int*, int* narg,
                                      double* args, int*, int* list1, double*, int*, int*, double*, int*,
                                      int*, double*, int* ians, char* text, double* values, double*, double*,
                                      int* flags, int lcode, int linput, int ltext) {
  const std::string c(trimBlanks(std::string_view(code, static_cast<std::size_t>(lcode))));
  flags[0] = 0;
  if (c == "FUNCVAL") {
    received().texts.emplace_back(input, static_cast<std::size_t>(linput));
    received().arguments.emplace_back(args, args + *narg);
    for (int j = 0; j < *ncoord; ++j) {
      values[j] = args[0] - args[1];
      flags[j] = 0;
    }
    return;
  }
  *ians = 0;
  putField(text, ltext, "");
  if (c == "SUBLNAME") putField(text, ltext, "Plugs");
  if (c == "FUNCNAME") putField(text, ltext, "Diff");
  if (c == "ARGNAME") putField(text, ltext, "Arg" + std::to_string(list1[0]));
  if (c == "FUNCNCOORD") *ians = 1;
  if (c == "FUNCNARG") *ians = 2;
}

class DesignPointCallTest : public globalmodel::GlobalEventModelTest {
 protected:
  void SetUp() override {
    globalmodel::GlobalEventModelTest::SetUp();
    received() = Received{};
    FUNLIBBIND(&designPointCallEvaldl);
    STFNDP(false);
    makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
    makeDistribution("S", "Normal", "Mean-StD", {100.0, 30.0});
    modeltest::makeFunction("Diff", 1, 2, {}, 6, 1);
    makeFunctionVariable("G", "Diff", {"R", "S"});
    runOn("G");
    asGlobalEvent(0.0, 1);
    int status = -1;
    GBINI(status);
    ASSERT_EQ(status, 0);
  }
  void TearDown() override {
    STFNDP(false);
    received() = Received{};
    globalmodel::GlobalEventModelTest::TearDown();
  }
  // The design-point block's Z point: R = 180, S = 150.
  static void designZ() {
    const std::span<double> z = RWS(GBGTVEC3(), GTCXNZ(1, 0));
    for (double& x : z) x = 0.0;
    z[static_cast<std::size_t>(GTVZIX(var("R"), 1) - 1)] = 180.0;
    z[static_cast<std::size_t>(GTVZIX(var("S"), 1) - 1)] = 150.0;
  }
};

// The first evaluation of a run is its first call, even at the design point;
// the next one at the design point says "DESIGN POINT" with the design
// point's arguments, which are then given back; evaluated afterwards, the
// function hears blanks again.
TEST_F(DesignPointCallTest, DesignPointCallTellsTheLibraryFunctionOnlyAtTheDesignPoint) {
  designZ();
  const int g = var("G");
  const std::vector<double> before = {GTVINV(g, 1), GTVINV(g, 2)};
  int status = -1;
  for (int k = 0; k < 2; ++k) {
    FUCADP(1, status);
    ASSERT_EQ(status, 0) << flatMessages();
    EXPECT_FALSE(GTDPCF());
    EXPECT_FALSE(FNATDP());
    // The inputs are given back with the Z vector they belong to.
    EXPECT_EQ((std::vector<double>{GTVINV(g, 1), GTVINV(g, 2)}), before);
  }
  std::vector<double> z(1, 0.0);
  const std::vector<int> first = {1};
  FUVAEV(g, 1, first, z, status);
  ASSERT_EQ(status, 0) << flatMessages();
  ASSERT_EQ(received().texts.size(), 3U);
  EXPECT_EQ(received().texts[0].substr(0, 15), "FIRST CALL     ");
  EXPECT_EQ(received().texts[1].substr(0, 15), "DESIGN POINT   ");
  EXPECT_EQ(received().texts[2].substr(0, 15), std::string(15, ' '));
  EXPECT_EQ(received().arguments[1], (std::vector<double>{180.0, 150.0}));
}

// The flag is the engine's: set through one, read through the other.
TEST_F(DesignPointCallTest, DesignPointCallFlagIsTheEnginesFlag) {
  STDPCF(true);
  EXPECT_TRUE(FNATDP());
  STFNDP(false);
  EXPECT_FALSE(GTDPCF());
  STFNDP(true);
  EXPECT_TRUE(GTDPCF());
}

}  // namespace dpcall
}  // namespace
}  // namespace kestra
