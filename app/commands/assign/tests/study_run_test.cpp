// The study and sensitivity dialogs as a user reaches them: the program run
// on the command file of app/tests/data/margin_study.jnl, then its model file
// opened and the stored result read case by case, each case's reliability
// index and sensitivities against their closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "database/settings_arrays.hpp"
#include "database/settings_scalar.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

class StudyRunTest : public modeltest::ModelTest {
 protected:
  static std::vector<double> stored(std::string_view id, std::string_view name) {
    std::vector<double> v(static_cast<std::size_t>(DANVDA(resultListKey(id, name))));
    int n = 0;
    int status = 0;
    if (!v.empty()) DAGEDA(resultListKey(id, name), 1, n, v, status);
    return v;
  }
};

TEST_F(StudyRunTest, SixCasesWithTheirReliabilityIndexAndSensitivities) {
  namespace fs = std::filesystem;
  fs::copy_file(fs::path(KESTRA_APP_TEST_DATA) / "margin_study.jnl", dir() / "commands.jnl");
  fs::create_directory(dir() / "ini");
  const std::string command = "cd '" + dir().string() + "' && KESTRA_INI_DIR='" + (dir() / "ini").string() +
                              "' '" + KESTRA_PROGRAM_FILE +
                              "' /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl"
                              " </dev/null >run.out 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_EQ(openModel("m1.mod"), 0) << messages();

  std::string name(12, ' ');
  DAGETC("RESULT NAME", name);
  std::string common(6, ' ');
  ASSERT_NE(PIFIRI(name, "COMMON", 0, "", 0, 0, 0, common), -1);
  ASSERT_EQ(PIRSNP(common), 6);
  std::vector<std::pair<double, double>> seen;
  for (int point = 1; point <= 6; ++point) {
    SCOPED_TRACE(point);
    int npar = 0;
    double mean = 0.0;
    double stdv = 0.0;
    int status = 0;
    PIRSPC(common, point, npar, mean, stdv, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(npar, 2);
    seen.emplace_back(mean, stdv);
    // A single event runs as the one cut set of a system.
    std::string id(6, ' ');
    ASSERT_NE(PIFIRI(name, "FORM/SORM CUT", 0, "", 1, 0, point, id), -1);
    // Closed forms of the event M < 0 with M normal: beta = mean/stdv,
    // d beta/d mean = 1/stdv, d beta/d stdv = -mean/stdv^2.
    const std::vector<double> beta = stored(id, "Beta FORM");
    ASSERT_EQ(beta.size(), 1u);
    EXPECT_NEAR(beta[0], mean / stdv, 1e-6);
    const std::vector<double> sens = stored(id, "Sens Beta");
    ASSERT_EQ(sens.size(), 2u);
    EXPECT_NEAR(sens[0], 1.0 / stdv, 1e-3 / stdv);
    EXPECT_NEAR(sens[1], -mean / (stdv * stdv), 1e-3 * mean / (stdv * stdv));
  }
  // Every pair of the two lists once, the first parameter fastest.
  EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{4, 1}, {5, 1}, {6, 1}, {4, 2}, {5, 2}, {6, 2}}));
}

}  // namespace
}  // namespace kestra
