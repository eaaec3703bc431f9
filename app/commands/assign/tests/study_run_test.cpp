// The study and sensitivity dialogs as a user reaches them: the program run
// on a command file of app/tests/data, then its model file opened and the
// stored result read case by case, each case's reliability index and
// sensitivities against an independent reference (closed forms for the
// normal margin of margin_study.jnl, OpenTURNS for the correlated lognormal
// pair of correlated_study.jnl).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

class StudyRunTest : public modeltest::ModelTest {
 protected:
  // Runs the program on the command file NAME of the test data into the
  // model m1, and opens that model.
  void runCommandFile(std::string_view name) {
    namespace fs = std::filesystem;
    fs::copy_file(fs::path(KESTRA_APP_TEST_DATA) / name, dir() / "commands.jnl");
    fs::create_directory(dir() / "ini");
    const std::string command = "cd '" + dir().string() + "' && KESTRA_INI_DIR='" + (dir() / "ini").string() +
                                "' '" + KESTRA_PROGRAM_FILE +
                                "' /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl"
                                " </dev/null >run.out 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_EQ(openModel("m1.mod"), 0) << messages();
  }
  // The identifier of the result's common part, after checking it holds
  // COUNT study cases.
  static std::string commonPart(std::string& name, int count) {
    name.assign(12, ' ');
    DAGETC("RESULT NAME", name);
    std::string common(6, ' ');
    EXPECT_NE(PIFIRI(name, "COMMON", 0, "", 0, 0, 0, common), -1);
    EXPECT_EQ(PIRSNP(common), count);
    return common;
  }
  static std::vector<double> stored(std::string_view id, std::string_view name) {
    std::vector<double> v(static_cast<std::size_t>(DANVDA(resultListKey(id, name))));
    int n = 0;
    int status = 0;
    if (!v.empty()) DAGEDA(resultListKey(id, name), 1, n, v, status);
    return v;
  }
  // What case POINT of the study keeps: its two study values, its FORM index
  // and its sensitivities (a single event runs as the one cut set of a
  // system).
  struct StoredCase {
    int npar = 0;
    double first = 0.0;
    double second = 0.0;
    std::vector<double> beta;
    std::vector<double> sens;
  };
  static StoredCase storedCase(const std::string& name, const std::string& common, int point) {
    StoredCase c;
    int status = 0;
    PIRSPC(common, point, c.npar, c.first, c.second, status);
    EXPECT_EQ(status, 0);
    std::string id(6, ' ');
    EXPECT_NE(PIFIRI(name, "FORM/SORM CUT", 0, "", 1, 0, point, id), -1);
    c.beta = stored(id, "Beta FORM");
    c.sens = stored(id, "Sens Beta");
    return c;
  }
};

TEST_F(StudyRunTest, SixCasesWithTheirReliabilityIndexAndSensitivities) {
  ASSERT_NO_FATAL_FAILURE(runCommandFile("margin_study.jnl"));
  std::string name;
  const std::string common = commonPart(name, 6);
  ASSERT_FALSE(HasFailure());
  std::vector<std::pair<double, double>> seen;
  for (int point = 1; point <= 6; ++point) {
    SCOPED_TRACE(point);
    const StoredCase c = storedCase(name, common, point);
    EXPECT_EQ(c.npar, 2);
    const double mean = c.first;
    const double stdv = c.second;
    seen.emplace_back(mean, stdv);
    // Closed forms of the event M < 0 with M normal: beta = mean/stdv,
    // d beta/d mean = 1/stdv, d beta/d stdv = -mean/stdv^2.
    const std::vector<double>& beta = c.beta;
    ASSERT_EQ(beta.size(), 1u);
    EXPECT_NEAR(beta[0], mean / stdv, 1e-6);
    const std::vector<double>& sens = c.sens;
    ASSERT_EQ(sens.size(), 2u);
    EXPECT_NEAR(sens[0], 1.0 / stdv, 1e-3 / stdv);
    EXPECT_NEAR(sens[1], -mean / (stdv * stdv), 1e-3 * mean / (stdv * stdv));
  }
  // Every pair of the two lists once, the first parameter fastest.
  EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{4, 1}, {5, 1}, {6, 1}, {4, 2}, {5, 2}, {6, 2}}));
}

TEST_F(StudyRunTest, CorrelatedLognormalPairOverSixCases) {
  ASSERT_NO_FATAL_FAILURE(runCommandFile("correlated_study.jnl"));
  std::string name;
  const std::string common = commonPart(name, 6);
  ASSERT_FALSE(HasFailure());
  // OpenTURNS 1.20 FORM (Abdo-Rackwitz, started at the means, absolute and
  // relative errors 1e-12) on r - s < 0 with LogNormalMuSigma(mr, 2) and
  // LogNormalMuSigma(ms, 1) joined by the normal copula whose correlation
  // ln(1 + 0.3 dr ds) / (zr zs) gives the pair the basic correlation 0.3 (dr,
  // ds the coefficients of variation, z^2 = ln(1 + d^2)); the sensitivities
  // are central differences of that index with steps of 1e-3 on each mean,
  // the basic correlation kept. The same script is run by
  // app/tests/kestra_assign_form_test.sh; the closed form
  // (ln r - ln s normal) agrees to all the digits given.
  struct Case {
    double mr, ms, beta, dMr, dMs;
  };
  const std::vector<Case> cases = {
      {9, 4, 2.96861584, 0.556152, -0.546052},  {10, 4, 3.50199971, 0.510679, -0.449664},
      {11, 4, 3.99054931, 0.466877, -0.344710}, {9, 5, 2.36300680, 0.617386, -0.645129},
      {10, 5, 2.96682309, 0.589084, -0.599769}, {11, 5, 3.53951208, 0.555752, -0.537009},
  };
  // The program's FORM stops at its own convergence tolerance, and its
  // sensitivities are differences of two such searches.
  const double betaTolerance = 2e-5;
  const double sensTolerance = 2e-3;
  for (int point = 1; point <= 6; ++point) {
    SCOPED_TRACE(point);
    const Case& c = cases[static_cast<std::size_t>(point - 1)];
    const StoredCase got = storedCase(name, common, point);
    EXPECT_EQ(got.npar, 2);
    EXPECT_EQ(got.first, c.mr);
    EXPECT_EQ(got.second, c.ms);
    const std::vector<double>& beta = got.beta;
    ASSERT_EQ(beta.size(), 1u);
    EXPECT_NEAR(beta[0], c.beta, betaTolerance);
    // The two sensitivities asked for, in the order they were assigned.
    const std::vector<double>& sens = got.sens;
    ASSERT_EQ(sens.size(), 2u);
    EXPECT_NEAR(sens[0], c.dMr, sensTolerance * std::abs(c.dMr));
    EXPECT_NEAR(sens[1], c.dMs, sensTolerance * std::abs(c.dMs));
  }
}

}  // namespace
}  // namespace kestra
