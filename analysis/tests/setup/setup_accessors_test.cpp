// Set-up accessors that read the model: display names of records and of the
// variables of a run, search intervals, function options, the spline
// parameters and the time assignments of a process analysis.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/variables/parameter_setup.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "analysis/setup/methods/time_assignments.hpp"
#include "analysis/setup/methods/time_settings.hpp"
#include "analysis/setup/variables/variable_names.hpp"
#include "analysis/setup/variables/variable_setup.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/record_access.hpp"
#include "database/settings/settings_arrays.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/value_records.hpp"

namespace kestra::setup_accessors_tests {
namespace {

class SetupAccessorsTest : public setuptest::SetupTest {
 protected:
  static std::string nameOf(int n) {
    return std::string(CWS(VDW(n, VARDSC::NAMEPOS), VDW(n, VARDSC::NAMELEN)).begin(),
                       CWS(VDW(n, VARDSC::NAMEPOS), VDW(n, VARDSC::NAMELEN)).end());
  }
};

TEST_F(SetupAccessorsTest, NamesOfModelVariables) {
  const int a = makeDistribution("Alpha", "Normal", "Mean-StD", {0.0, 1.0});
  const int d = makeDistribution("DDUMMYNAME01", "Normal", "Mean-StD", {0.0, 1.0});
  const int c = makeDistribution("C", "Normal", "Mean-StD", {0.0, 1.0});
  const int e = makeDistribution("E", "Normal", "Mean-StD", {0.0, 1.0});
  int status = 0;
  DADFTC("DDUMMYNAME01", "Shown name", " ", status);
  ASSERT_EQ(status, 0);
  singleEvents({a, d, c, e});
  int ngd = 0;
  DRREVA(ngd, status);
  ASSERT_EQ(status, 0) << messages();
  ASSERT_EQ(Anptrb().NVAR, 4);
  // A record without a display name (a VALUE record), and an auxiliary that
  // gets no name in mode "USER".
  ModelField val{"VARIABLE.VAL"};
  VDW(3, VARDSC::REC) = pdGetIntArray(val, c)[0];
  VDW(4, VARDSC::REC) = -3000;
  VDW(4, VARDSC::KIND) = 13;
  DRVANM("USER", status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(nameOf(1), "Alpha");
  EXPECT_EQ(nameOf(2), "Shown name");
  EXPECT_EQ(nameOf(3), "?name?");
  EXPECT_EQ(VDW(4, VARDSC::NAMELEN), 0);
  EXPECT_EQ(VDW(4, VARDSC::NAMEPOS), 0);
  // Mode "KESTRA" names the auxiliary and keeps the model variables' names.
  const int first = VDW(1, VARDSC::NAMEPOS);
  DRVANM("KESTRA", status);
  EXPECT_EQ(nameOf(4), "PrbWenChen");
  EXPECT_EQ(VDW(1, VARDSC::NAMEPOS), first);
  EXPECT_EQ(nameOf(1), "Alpha");

  std::string name(20, '#');
  GTRCNM(d, name);
  EXPECT_EQ(name, "Shown name          ");
  GTRCNM(0, name);
  EXPECT_EQ(name, std::string(20, ' '));
  std::string whole;
  GTRCNM(a, whole);
  EXPECT_EQ(whole, "Alpha");
}

TEST_F(SetupAccessorsTest, SearchIntervals) {
  const int a = makeDistribution("A", "Normal", "Mean-StD", {0.0, 1.0});
  int space = 0, status = -9;
  bool lowOn = true, upOn = true;
  double low = 9.0, up = 9.0;
  GTVSRI(a, space, lowOn, low, upOn, up, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(space, 1);
  EXPECT_FALSE(lowOn);
  EXPECT_FALSE(upOn);
  EXPECT_EQ(low, 0.0);
  // u-space bounds: lower off, upper on at 4.5; the model-space pair differs.
  ModelField spa{"SEARVAR.SPA"};
  ModelField spec{"SEARVAR.SPEC"};
  ModelField dbl{"SEARVAR.DBL"};
  ModelField sin{"VARIABLE.SIN"};
  int s = -1;
  int ierr = 0;
  DSDYINIT(spa.tab(), s, ierr);
  ASSERT_EQ(ierr, 0);
  pdPutInt(spa, s, 2);
  pdPutInts(spec, s, std::vector<int>{1, 0, 1, 1});
  std::vector<double> values = {-1.0, -2.0, 3.0, 4.5};
  int nd = 4;
  DSXDA1(JPUT, dbl.tab(), s, dbl.fld(), values, nd);
  pdPutInt(sin, a, s);
  GTVSRI(a, space, lowOn, low, upOn, up, status);
  EXPECT_EQ(space, 2);
  EXPECT_FALSE(lowOn);
  EXPECT_EQ(low, -2.0);
  EXPECT_TRUE(upOn);
  EXPECT_EQ(up, 4.5);
}

TEST_F(SetupAccessorsTest, SplineParametersAreFilledOnceFromOneCount) {
  const std::vector<std::string> parnam = {"", ""};
  const std::vector<int> coord = {-1, -1};
  const std::vector<double> bounds = {0.0, 10.0};
  const std::vector<double> frac = {1.0, 3.0, 5.0, 7.0, 9.0};
  const std::vector<double> cum = {0.1, 0.3, 0.5, 0.7, 0.9};
  const std::vector<double> weight = {};
  int ierr = 0;
  PICRSV("S", "Spline", parnam, coord, bounds, frac, cum, weight, 3, 0, 0, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  const int s = rec("S");
  // Two bounds, the number of fractiles, then fractiles, probabilities,
  // weights (1 each when none are stored) and the 11 settings of the fit.
  const int n = DBVARI("NINPAR", s, 0);
  ASSERT_EQ(n, 2 + 1 + 15 + 11);
  std::vector<int> refs(static_cast<std::size_t>(2 * n), -7);
  std::vector<double> values(static_cast<std::size_t>(n), -7.0);
  std::vector<int> sens(static_cast<std::size_t>(n), -7);
  int status = -1;
  GTVPIN(s, refs, values, sens, status);
  ASSERT_EQ(status, 0) << messages();
  std::vector<double> expected = {0.0, 10.0, 5.0};
  expected.insert(expected.end(), frac.begin(), frac.end());
  expected.insert(expected.end(), cum.begin(), cum.end());
  expected.insert(expected.end(), 5, 1.0);
  std::vector<double> opt(11, 0.0);
  int nopt = 0;
  PDSPLS(5, 0, 3, 0, 0, nopt, opt, ierr);
  expected.insert(expected.end(), opt.begin(), opt.end());
  EXPECT_EQ(values, expected);
  EXPECT_EQ(refs, std::vector<int>(static_cast<std::size_t>(2 * n), 0));
  for (std::size_t k = 2; k < sens.size(); ++k) EXPECT_EQ(sens[k], 0) << k;
}

TEST_F(SetupAccessorsTest, TimeAssignmentsGlobalAndOfTheTimeVariable) {
  int ierr = 0;
  PICRTV("T", "Time", ierr);
  const int t = rec("T");
  const int dv = modeltest::makeConstant("DV", 8.0);
  globalTime(2, -1, 25.0);  // continuous duration: a number
  globalTime(3, dv, 0.0);   // discrete start time: the variable DV
  bool defined = false, asNumber = false;
  int variable = -5, coord = -5, status = -1;
  double number = -5.0;
  GTTMAS("C", true, "D", 0, defined, asNumber, variable, coord, number, status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(defined);
  EXPECT_TRUE(asNumber);
  EXPECT_EQ(number, 25.0);
  EXPECT_EQ(variable, 0);
  GTTMAS("D", true, "S", 0, defined, asNumber, variable, coord, number, status);
  EXPECT_TRUE(defined);
  EXPECT_FALSE(asNumber);
  EXPECT_EQ(variable, dv);
  GTTMAS("C", true, "S", 0, defined, asNumber, variable, coord, number, status);
  EXPECT_FALSE(defined);
  // The TIME variable without assignments of its own shows the global ones.
  GTTMAS("C", false, "D", t, defined, asNumber, variable, coord, number, status);
  EXPECT_TRUE(defined);
  EXPECT_EQ(number, 25.0);
  // Its own assignment takes precedence.
  int a = -1;
  PDCRVL(t, "VARIABLE.VAL", -1, -1, 7.0, a);
  ModelField val{"VARIABLE.VAL"};
  std::vector<int> own = pdGetIntArray(val, t);
  ASSERT_EQ(own.size(), 5u);
  own[1] = a;
  pdPutIntArray(val, t, own);
  GTTMAS("C", false, "D", t, defined, asNumber, variable, coord, number, status);
  EXPECT_EQ(number, 7.0);
  std::string text(20, ' ');
  bool assigned = true, numerical = true;
  int referenced = 0;
  PIGETM("D", false, "S", "NOSUCH", 0, assigned, numerical, text, referenced, coord, number, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(flatMessages().find("Variable NOSUCH does not exist."), std::string::npos) << messages();
}

TEST_F(SetupAccessorsTest, FunctionOptionsOfAVariable) {
  // A function with a menu of three items and a real option.
  modeltest::makeFunction("Fopt", 1, 1, {3, -2});
  const int f = makeFunctionVariable("F", "Fopt", {""}, {1.0});
  int r = -9, status = -9;
  double x = 0.0;
  std::string t(80, ' ');
  GTVFOP(f, "NOPT", 0, r, x, t, status);
  ASSERT_EQ(status, 0) << messages();
  EXPECT_EQ(r, 2);
  GTVFOP(f, "OPTINF", 1, r, x, t, status);
  EXPECT_EQ(r, 1);  // a menu of several items
  GTVFOP(f, "OPTINF", 2, r, x, t, status);
  EXPECT_EQ(r, -2);
  GTVFOP(f, "OPTVAL", 2, r, x, t, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(x, 0.5);
}

}  // namespace
}  // namespace kestra::setup_accessors_tests
