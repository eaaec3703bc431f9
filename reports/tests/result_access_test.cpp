// Finding the current result of a FORM run and its parts: the settings in
// force for it in the coding of the settings dialogs, the identity of its
// analysis, the keys of its parts and the study grid of its lists.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/tests/report_fixture.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "results/result_values.hpp"

namespace kestra {
namespace {
namespace resultaccess {

class ResultAccessTest : public reporttest::ReportTest {
 protected:
  static std::string key(std::string_view part, int context = 0, int cut = 0, int level = 0, int object = 0) {
    std::string name(12, ' ');
    DAGETC("RESULT NAME", name);
    std::string k(6, ' ');
    PIFIRI(name, part, context, "", cut, level, object, k);
    return k;
  }
  static std::string text(std::string_view what, int type, int method, int width) {
    std::string t(static_cast<std::size_t>(width), ' ');
    PIGEMT(what, type, method, t);
    return std::string(trimBlanks(t));
  }
};

TEST_F(ResultAccessTest, ResultAccessSettingsComeBackFromTheRunsOptions) {
  // Settings in the coding of the dialogs, away from their defaults; the run
  // turns them into its options, and the result answers them back.
  const std::vector<std::pair<const char*, int>> settings = {
      {"FOSO CONSTR", 1}, {"FOSO BOUNDS", 0},  {"FOSO MULTI N", 1}, {"FOSO STAR PT", 1},
      {"FOSO SENS", 2},   {"FOSO OPT MET", 1}, {"GRADIENT CAL", 3}, {"CAL INTM RES", 2}};
  for (const auto& [k, v] : settings) DACHIC(k, v);
  runRMinusS();
  for (const auto& [k, v] : settings) {
    int stored = -1;
    DAGEIC(k, stored);
    ASSERT_EQ(stored, v) << k;
    int value = -1;
    PIGEIR(k, value);
    EXPECT_EQ(value, v) << k;
  }
}

TEST_F(ResultAccessTest, ResultAccessIdentityAndKeysOfAFormResult) {
  runRMinusS();
  int type = 0;
  int method = 0;
  PIGEAT(type, method);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(method, 1);
  EXPECT_EQ(text("ID", 0, 0, 15), "FORM/SORM CUT");
  EXPECT_EQ(text("DESC", 0, 0, 32), "FORM");

  const std::string common = key("COMMON");
  const std::string cut = key("FORM/SORM CUT", 2, 1);
  EXPECT_FALSE(trimBlanks(common).empty());
  EXPECT_FALSE(trimBlanks(cut).empty());
  EXPECT_NE(common, cut);
  // Cut 0 stands for cut 1; a part or a result that is not stored has none.
  EXPECT_EQ(key("FORM/SORM CUT", 2, 0), cut);
  EXPECT_EQ(trimBlanks(key("FORM/SORM CUT", 2, 2)), "");
  EXPECT_EQ(trimBlanks(key("NO SUCH PART")), "");
  std::string k(6, 'x');
  EXPECT_EQ(PIFIRI("NOSUCHRESULT", "COMMON", 0, "", 0, 0, 0, k), -1);
  EXPECT_EQ(k, std::string(6, ' '));
  EXPECT_TRUE(PIISIR("DBL", cut, "Beta FORM"));
  EXPECT_FALSE(PIISIR("DBL", cut, "Beta SORM"));
  EXPECT_FALSE(PIISIR("REA", cut, "Beta FORM"));

  // The union switch of the result, and a global event whatever the method.
  int status = 0;
  const std::array<int, 1> one = {1};
  DAPUIA(resultListKey(common, "FORM/SORM union"), one, 1, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(text("ID", 0, 0, 15), "FORM/SORM UNION");
  // The result's values again with the event a global one.
  const ResultValueTables values = resultValueTables();
  int ignored = 0;
  RSIVAL("CLEAR", "", ignored);
  for (std::size_t i = 0; i < values.integerKeys.size(); ++i) {
    int v = trimBlanks(values.integerKeys[i]) == "GLOBEV" ? 1 : values.integers[i];
    ASSERT_TRUE(RSIVAL("PUT", values.integerKeys[i], v));
  }
  EXPECT_EQ(text("ID", 0, 0, 15), "FORM/SORM GLB");
  EXPECT_EQ(text("DESC", 0, 0, 32), "FORM");
}

TEST_F(ResultAccessTest, ResultAccessStudyGridRunsTheFirstParameterFastest) {
  runRMinusS();
  const std::string common = key("COMMON");
  int status = 0;
  const std::array<double, 3> first = {1.0, 2.0, 3.0};
  const std::array<double, 2> second = {10.0, 20.0};
  DAPUDA(resultListKey(common, "Param Study Value"), first, 1, status);
  DAPUDA(resultListKey(common, "Para2 Study Value"), second, 1, status);
  ASSERT_EQ(status, 0);
  int ierr = 0;
  DADFIC("PST TYP ACT", 2, " ", ierr);
  DACHIC("PST TYP ACT", 2);
  EXPECT_EQ(PIRSPD(), 2);
  EXPECT_EQ(PIRSNP(common), 6);
  int npar = 0;
  double a = 0.0;
  double b = 0.0;
  PIRSPC(common, 5, npar, a, b, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(npar, 2);
  EXPECT_EQ(a, 2.0);
  EXPECT_EQ(b, 20.0);
  EXPECT_EQ(PIRSPV(common, 2.0, 20.0), 5);
  EXPECT_EQ(PIRSPV(common, 2.0, 30.0), 0);
  // A point beyond the grid has no values.
  PIRSPC(common, 7, npar, a, b, status);
  EXPECT_EQ(status, 1);
  // A one-parameter study reads the first list alone.
  DACHIC("PST TYP ACT", 1);
  EXPECT_EQ(PIRSPD(), 1);
  EXPECT_EQ(PIRSNP(common), 3);
  PIRSPC(common, 3, npar, a, b, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(a, 3.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(PIRSPV(common, 3.0, 99.0), 3);
  // The lookup from lists already read gives PIRSPV's answer at every point.
  for (const int parameters : {1, 2}) {
    DACHIC("PST TYP ACT", parameters);
    for (const double u : {1.0, 2.0, 3.0, 4.0})
      for (const double v : {10.0, 20.0, 30.0})
        EXPECT_EQ(studyStep(parameters, first, second, u, v), PIRSPV(common, u, v)) << u << " " << v;
  }
}

TEST_F(ResultAccessTest, ResultAccessStudyStepFromListsAlreadyRead) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> first = {1.0, 2.0, 2.0, 3.0}, second = {10.0, 20.0, 10.0};
  struct Case {
    int parameters;
    double a, b;
    int step;
  };
  const Case cases[] = {
      {2, 1.0, 10.0, 1}, {2, 3.0, 20.0, 8}, {2, 2.0, 10.0, 2},  // a repeated value: its first place
      {2, 3.0, 30.0, 0}, {2, 5.0, 10.0, 0}, {2, nan, 10.0, 0}, {2, 1.0, nan, 0},
      {1, 3.0, 99.0, 4}, {1, 2.0, 0.0, 2},  {1, 4.0, 10.0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(studyStep(c.parameters, first, second, c.a, c.b), c.step)
        << c.parameters << " " << c.a << " " << c.b;
  EXPECT_EQ(studyStep(2, first, {}, 1.0, 10.0), 0);  // no second list
  EXPECT_EQ(studyStep(1, {}, {}, 1.0, 0.0), 0);
}

}  // namespace resultaccess
}  // namespace
}  // namespace kestra
