// A function of the plug-in library evaldl, opened from its file as the
// program opens it, evaluated inside a run: seven normal activity durations,
// the "Network" example's four path durations as a function variable, and an
// event on the longest path, at chosen points against the sums written out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/evaluation/event_values.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/event_model.hpp"
#include "functions/function_query.hpp"
#include "functions/sublibraries/plugin_loader.hpp"

namespace kestra::pluginpointtest {
namespace {

// Durations A .. G: means and standard deviations.
constexpr std::array<const char*, 7> kNames{"DA", "DB", "DC", "DD", "DE", "DF", "DG"};
constexpr std::array<double, 7> kMean{4.0, 2.0, 3.0, 6.0, 1.5, 2.5, 3.5};
constexpr std::array<double, 7> kSd{0.5, 0.4, 0.3, 1.0, 0.2, 0.6, 0.7};

class PluginFunctionPointTest : public eventmodel::EventModelTest {
 protected:
  void SetUp() override {
    eventmodel::EventModelTest::SetUp();
    std::string reason;
    ASSERT_TRUE(FUNLIBLOAD(KESTRA_EVALDL_FILE, reason)) << reason;
    for (std::size_t k = 0; k < kNames.size(); ++k) normal(kNames[k], kMean[k], kSd[k]);
    // Sublibrary 1 of the plug-in ("Examples"), function 2 ("Network"):
    // seven arguments, four coordinates.
    modeltest::makeFunction("Network", 4, 7, {}, SUBL_BUILTIN_COUNT + 1, 2);
    const std::vector<std::string> args(kNames.begin(), kNames.end());
    const std::vector<int> coord(args.size(), -1);
    const std::vector<double> numbers(args.size(), 0.0);
    int ierr = 0;
    PICRFV("PATHS", "Path durations", "Network", 4, args, coord, numbers, ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    ASSERT_GT(rec("PATHS"), 0) << flatMessages();
  }
  void TearDown() override {
    FUNLIBBIND(nullptr);
    eventmodel::EventModelTest::TearDown();
  }
};

TEST_F(PluginFunctionPointTest, PluginFunctionPathsAndTheLongestPathEvent) {
  const int e = single("Late", "PATHS", ">", 14.0, 4);
  ASSERT_EQ(setUpRun(e, 1, 6), 0) << flatMessages();
  const std::vector<int> sequence = systemSequence();
  const std::vector<std::array<double, 7>> points = {
      {0, 0, 0, 0, 0, 0, 0}, {1, -2, 0.5, 3, 0, -1, 2}, {-1, 2, -0.5, -3, 4, 1, -2}};
  for (const auto& u : points) {
    std::vector<double> v(static_cast<std::size_t>(Anptrb().NV), 0.0);
    std::array<double, 7> z{};
    for (std::size_t k = 0; k < kNames.size(); ++k) {
      const int n = modelchecks::variableNamed(kNames[k]);
      ASSERT_GT(n, 0) << kNames[k];
      v[static_cast<std::size_t>(GTVVIX(n, 1) - 1)] = u[k];
      z[k] = kMean[k] + kSd[k] * u[k];
    }
    const double a = z[0], b = z[1], c = z[2], d = z[3], ee = z[4], f = z[5], g = z[6];
    const double longest = std::max({c + a + f + g, b + a + ee + f + g, a + d + g});
    int status = -1;
    SYVZEV(Anptrb().NV, v, sequence, status);
    ASSERT_EQ(status, 0) << flatMessages();
    const int p = modelchecks::variableNamed("PATHS");
    const int zp = GTCXZO(2, 0) + GTVZIX(p, 1) - 1;
    EXPECT_NEAR(RW(zp), c + a + f + g, 1e-12);
    EXPECT_NEAR(RW(zp + 1), b + a + ee + f + g, 1e-12);
    EXPECT_NEAR(RW(zp + 2), a + d + g, 1e-12);
    EXPECT_NEAR(RW(zp + 3), longest, 1e-12);
    SEVALU(status);
    ASSERT_EQ(status, 0) << flatMessages();
    // "Longest > 14": the event value is the threshold less the value.
    EXPECT_NEAR(SEGVAL(1), 14.0 - longest, 1e-12);
  }
}

}  // namespace
}  // namespace kestra::pluginpointtest
