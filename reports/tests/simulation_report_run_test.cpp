// The simulation and distribution reports of runs made through the engine:
// R - S with R ~ N(200, 20), S ~ N(150, 10) (G = R - S ~ N(50, sqrt(500)),
// P(G < 0) = PHI(-50 / sqrt(500))) by every simulation method, printed with
// every selection word.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/run/dispatcher.hpp"
#include "analysis/simulation/install.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/report_support.hpp"
#include "reports/simulation/distribution_report.hpp"
#include "reports/simulation/mean_value_form_report.hpp"
#include "reports/simulation/simulation_report.hpp"
#include "reports/tests/report_fixture.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace {
namespace simrun {

// Carries real analyses from input settings to the printed report file. The fixture stores the
// variables, the event and the seeds, runAnalysis sends one analysis through the dispatcher, and
// printed captures the text a report routine writes. The tests compare that text with the values
// the run stored or with closed-form ones. The report routines are given no result name, so they
// depend on the run made just before, and each run is therefore asserted to succeed before
// anything is printed.
class SimulationRunReportTest : public reporttest::ReportTest {
 protected:
  void SetUp() override {
    reporttest::ReportTest::SetUp();
    installSimulationMethods();
    makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
    makeDistribution("S", "Normal", "Mean-StD", {150.0, 10.0});
    event_ = singleEvent("E", "a-b", {"a", "b"}, {"R", "S"});
    DACHIC("CAL SEEDS OP", 2);
    DACHIC("CAL SEED 1", 699570728);
    DACHIC("CAL SEED 2", 398267609);
    DACHIC("CAL SEED 3", 1044576128);
    DACHIC("RES INTM SIM", 4);
    DACHDC("RES CONF VAL", 90.0);
  }

  // The status starts at -1, so a dispatcher that never sets it cannot pass for a success.
  // Messages are cleared first so that flatMessages() in a failed check shows those of this run.
  int runAnalysis(const char* keyword, const char* methodKey, int method) {
    clearMessages();
    DACHIC(methodKey, method);
    DACHTC("XCOMP NAME", "E");
    int status = -1;
    DRPRDI(keyword, "E", event_, 1, false, status);
    return status;
  }

  // The whole report file of PRINT as one text.
  template <class Print>
  std::string printed(const std::string& name, Print print) {
    const auto file = useFile(0, 79, std::filesystem::current_path(), name);
    print();
    std::string all;
    for (const std::string& line : linesOf(file)) all += line + "\n";
    return all;
  }

  // The index is 50 / sqrt(500) = 2.236, which gives a probability of about 0.0127. Using erfc
  // directly avoids the cancellation of 1 - PHI in the tail.
  static double tail() { return 0.5 * std::erfc(50.0 / std::sqrt(500.0) / std::sqrt(2.0)); }

  int event_ = 0;
};

TEST_F(SimulationRunReportTest, ProbabilityBySimulationPrintsWithEveryWord) {
  struct Case {
    int method;
    const char* part;
    bool rows;  // intermediate rows in "All"
  };
  // The sample sizes must be set before the runs. For plain Monte Carlo, 20000 samples at p =
  // 0.0127 mean a standard deviation of about 0.0008.
  DACHIC("PROB SIM MCA", 20000);
  DACHIC("PROB SIM DPSN", 2000);
  DACHIC("PROB SIM AON", 200);
  DACHIC("PROB SIM DIN", 400);
  for (const Case c : {Case{6, "MCS PROB", true}, Case{3, "DIR SIM", true}, Case{4, "AXO SIM", true},
                       Case{5, "DPS SIM", false}}) {
    SCOPED_TRACE(c.method);
    ASSERT_EQ(runAnalysis("PROB", "CAL MET PROB", c.method), 0) << flatMessages();
    std::string key(6, ' ');
    std::string name(12, ' ');
    DAGETC("RESULT NAME", name);
    PIFIRI(name, c.part, 0, "", 0, 0, 0, key);
    // The fallback -1.0 makes a missing list fail the checks on sp below instead of passing as
    // zero.
    const double p = doubleAt(resultDoubles(key, "Probability"), 1, -1.0);
    const double sp = doubleAt(resultDoubles(key, "Stdv(Prob)"), 1, -1.0);
    // Axis-orthogonal simulation of this linear limit state about its exact
    // design point gives the exact probability on every line: no spread.
    if (c.method == 4) {
      EXPECT_GE(sp, 0.0);
      // The deviation may be zero here, so a band of multiples of sp could be empty; a relative
      // tolerance is used instead.
      EXPECT_NEAR(p, tail(), 1e-6 * tail());
    } else {
      ASSERT_GT(sp, 0.0);
      // A normally distributed error leaves four deviations about once in 16000 cases.
      EXPECT_LE(std::abs(p - tail()), 4.0 * sp) << p;
    }
    for (const char* word : {"Sum", "All", "Imp", "Sen"}) {
      SCOPED_TRACE(word);
      int status = -1;
      const std::string report =
          printed(std::string(c.part).substr(0, 3) + word, [&] { RPPSIM(word, 0, 0, status); });
      EXPECT_EQ(status, 0) << flatMessages();
      // Imp and Sen must still return status 0, but without the final results block.
      const bool final = std::string_view(word) == "Sum" || std::string_view(word) == "All";
      EXPECT_EQ(report.find("Final results after") != std::string::npos, final) << report;
      const bool rows = c.rows && std::string_view(word) == "All";
      EXPECT_EQ(report.find("Intermediate simulation results:") != std::string::npos, rows) << report;
      if (final) {
        // The estimate line holds the stored probability.
        const auto at = report.find("Probability  ", report.find("Stand-Dev"));
        ASSERT_NE(at, std::string::npos) << report;
        // "Probability" and two blanks take 13 characters; the next 10 hold a blank and a number
        // such as 1.267E-02.
        std::istringstream in(report.substr(at + 13, 10));
        double shown = 0.0;
        in >> shown;
        // Four significant digits round by at most 0.05 percent, just inside this tolerance.
        EXPECT_NEAR(shown, p, 0.0006 * p) << report;
      }
    }
  }
}

TEST_F(SimulationRunReportTest, DistributionBySimulationPrintsMomentsAndEmpiricalDistribution) {
  DACHIC("DIST SIM MCA", 2000);
  DACHIC("DIST SIM LHS", 200);
  for (const int method : {6, 7}) {
    SCOPED_TRACE(method);
    ASSERT_EQ(runAnalysis("DIST", "CAL MET DIST", method), 0) << flatMessages();
    for (const char* word : {"Sum", "All", "Sen"}) {
      SCOPED_TRACE(word);
      int status = -1;
      const std::string report =
          printed("dist" + std::to_string(method) + word, [&] { RPDSI1(word, 0, 0, status); });
      EXPECT_EQ(status, 0) << flatMessages();
      const bool all = std::string_view(word) == "All";
      EXPECT_EQ(report.find("Empirical Distribution") != std::string::npos, all) << report;
      // Of the two methods only 6 prints intermediate rows, and only for All.
      EXPECT_EQ(report.find("Intermediate simulation results:") != std::string::npos, all && method == 6)
          << report;
      if (std::string_view(word) != "Sen") {
        const auto at = report.find("Mean        : ");
        ASSERT_NE(at, std::string::npos) << report;
        // The label is 14 characters long. The band is four deviations of a mean of 200 values, 4
        // * 1.58 = 6.3, and so is generous for the run with 2000.
        EXPECT_NEAR(std::stod(report.substr(at + 14, 12)), 50.0, 4.0 * std::sqrt(500.0 / 200.0)) << report;
      }
    }
  }
}

TEST_F(SimulationRunReportTest, MeanValueFormFractilesHaveTheirReliabilityIndex) {
  DACHIC("MV FORM NPT", 5);
  ASSERT_EQ(runAnalysis("DIST", "CAL MET DIST", 8), 0) << flatMessages();
  int status = -1;
  const std::string report = printed("mvform", [&] { RPMVFM(0, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  EXPECT_NE(report.find("Fractile       Prob      Beta"), std::string::npos) << report;
  // Each row: x, p = PHI((x - 50) / sqrt(500)) of the linear G, beta = -PHI^-1(p).
  std::istringstream in(report);
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    double x = 0.0, p = 0.0, beta = 0.0;
    std::string rest;
    // Only lines of exactly three numbers count as rows; headings fail to parse and a fourth field
    // rules a line out.
    if (!(fields >> x >> p >> beta) || (fields >> rest)) continue;
    if (!(p > 0.0 && p < 1.0)) continue;
    ++rows;
    const double z = (x - 50.0) / std::sqrt(500.0);
    EXPECT_NEAR(p, 0.5 * std::erfc(-z / std::sqrt(2.0)), 1e-6) << line;
    EXPECT_NEAR(beta, -z, 1e-4) << line;
  }
  // Without this check a report with no readable row would pass the loop untested.
  EXPECT_GE(rows, 1) << report;
}

}  // namespace simrun
}  // namespace
}  // namespace kestra
