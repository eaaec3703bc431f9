// The method of a search chosen by option: a value outside the four methods
// runs SQP; a generated-distribution search of another mode runs nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/form/install.hpp"
#include "analysis/form/search/search_box.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/form/tests/global_event_model.hpp"
#include "analysis/run/method_drivers.hpp"

namespace kestra {
namespace {
namespace choicetest {

// Runs searches on the R - S model, whose limit state 100 + 20 r - 30 s is linear, so the design
// point is known in closed form. The search is installed after the model is built, and the drivers
// are reset before the base fixture is torn down.
class OptimiserChoiceTest : public globalmodel::GlobalEventModelTest {
 protected:
  void SetUp() override {
    globalmodel::GlobalEventModelTest::SetUp();
    buildRS();
    installDesignPointSearch();
    // The box of +-50 is far wider than the solution's coordinates, about -1.54 and 2.31, so no
    // bound can shape the result.
    STDOPT("GBUBND", 50.0);
    STDOPT("GBSQEP", 1e-10);
    STIOPT("GBSQMI", 40);
    STIOPT("GBSQMF", 10);
    STIOPT("GBGRAD", 1);
  }
  void TearDown() override {
    MethodDriversReset();
    globalmodel::GlobalEventModelTest::TearDown();
  }
};

TEST_F(OptimiserChoiceTest, OptimiserChoiceOtherMethodValuesRunSqp) {
  for (int method : {0, 5, 1}) {
    SCOPED_TRACE(method);
    STIOPT("GBOPMT", method);
    // Gbcomn() outlives one pass of the loop, so the scale left by the previous method is cleared
    // before the next search.
    Gbcomn().scale = 0.0;
    std::vector<double> start(static_cast<std::size_t>(nu()), 0.0);
    std::vector<double> ustar(start.size(), 9.0);
    std::vector<double> gradient(start.size(), 9.0);
    double distance = -1.0;
    double value = -1.0;
    double multiplier = -1.0;
    int status = -1;
    GBOPTI(nu(), start, ustar, distance, value, gradient, multiplier, status);
    ASSERT_EQ(status, 0) << flatMessages();
    // The nearest point is -100 (20, -30) / 1300. A sideways error in it changes the distance only
    // to second order, hence the tighter tolerance here.
    EXPECT_NEAR(distance, 100.0 / std::sqrt(1300.0), 1e-8);
    EXPECT_NEAR(ustar[static_cast<std::size_t>(rIndex())], -20.0 / 13.0, 1e-6);
    EXPECT_NEAR(ustar[static_cast<std::size_t>(sIndex())], 30.0 / 13.0, 1e-6);
  }
}

TEST_F(OptimiserChoiceTest, OptimiserChoiceGeneratedSearchOfAnotherModeRunsNothing) {
  std::vector<double> start(2, 0.0);
  std::vector<double> ustar = {4.0, 5.0};
  std::vector<double> gradient = {6.0, 7.0};
  double distance = 1.5;
  double value = 2.5;
  double multiplier = 3.5;
  // Only status may change, from -1 to 0; the distinct seeds reveal an overwritten or swapped
  // output.
  int status = -1;
  GDOPTI(3, 2, start, ustar, distance, value, gradient, multiplier, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ustar, (std::vector<double>{4.0, 5.0}));
  EXPECT_EQ(gradient, (std::vector<double>{6.0, 7.0}));
  EXPECT_EQ(distance, 1.5);
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(multiplier, 3.5);
}

}  // namespace choicetest
}  // namespace
}  // namespace kestra
