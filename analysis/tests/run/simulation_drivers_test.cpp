// The engine's sampling and mean-value drivers with fake main routines
// installed in the method-driver table: each fake records the totals, the
// number done and the stores it was given. Continued runs read a stored
// result built through the model store.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/debug/debug_output.hpp"
#include "work_areas/error_tracer.hpp"
#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/run/simulation_drivers.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "database/settings/settings_scalar.hpp"
#include "testsupport/model/result_parts.hpp"

namespace kestra {
namespace {

// What a fake main routine was given.
struct GoCall {
  int calls = 0;
  int total = 0;
  int done = 0;
  int method = 0;
  std::vector<int> state;
  std::vector<double> sums;
  std::vector<std::size_t> sizes;
  std::vector<double> shift;
  std::vector<double> scale;
};

class SimulationDriversTest : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    ERRINI();
    MethodDriversReset();
  }
  void TearDown() override {
    MethodDriversReset();
    setuptest::SetupTest::TearDown();
  }

  // A system context with NV V coordinates (by hand: only the count).
  static void coordinates(int nv) {
    ANPTRB& pb = Anptrb();
    ASSERT_TRUE(IVEC(8, pb.PVSPAC, "TEST 1"));
    std::ranges::fill(IWS(pb.PVSPAC, 8), 0);
    IW(pb.PVSPAC + 2) = nv;
    IW(pb.PVSPAC + 3) = 1;
  }

  // A stored result "Run" selected for continuation with PART holding
  // "Number of Sim" = DONE and the further lists.
  static std::string storedPart(std::string_view part, int done) {
    modeltest::makeResult("Run");
    const std::string id = modeltest::makeResultPart("Run", part);
    modeltest::putIntList(id, "Number of Sim", {done});
    DACHTC("RESULT NAME", "Run");
    return id;
  }

  GoCall go_;
};

// A fresh Monte Carlo run asks for MCNSPR simulations with none done and
// zeroed run words; continued with 1000 after 5000 stored, it asks for 6000
// with 5000 done and the stored run words.
TEST_F(SimulationDriversTest, SimulationDriversMonteCarloFreshAndContinued) {
  MethodDrivers d;
  d.MCPRGO = [this](int total, int& done, std::span<int> state, std::span<double> sums, double& p, double&,
                    int& status) {
    ++go_.calls;
    go_.total = total;
    go_.done = done;
    go_.state.assign(state.begin(), state.end());
    go_.sums.assign(sums.begin(), sums.end());
    p = 0.25;
    status = 0;
  };
  setMethodDrivers(d);
  STIOPT("MCNSPR", 1000);
  double p = 0.0;
  double beta = 0.0;
  int status = -1;
  MCPRDR(false, p, beta, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(p, 0.25);
  EXPECT_EQ(go_.total, 1000);
  EXPECT_EQ(go_.done, 0);
  ASSERT_EQ(go_.state.size(), 305u);
  ASSERT_EQ(go_.sums.size(), 204u);
  EXPECT_TRUE(std::ranges::all_of(go_.state, [](int v) { return v == 0; }));
  EXPECT_TRUE(std::ranges::all_of(go_.sums, [](double v) { return v == 0.0; }));

  const std::string id = storedPart("MCS PROB", 5000);
  std::vector<int> state(305);
  std::vector<double> sums(204);
  for (int k = 0; k < 305; ++k) state[static_cast<std::size_t>(k)] = k + 1;
  for (int k = 0; k < 204; ++k) sums[static_cast<std::size_t>(k)] = 0.5 * k;
  modeltest::putIntList(id, "Simulations", state);
  modeltest::putDblList(id, "SimulationSums", sums);
  MCPRDR(true, p, beta, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(go_.calls, 2);
  EXPECT_EQ(go_.total, 6000);
  EXPECT_EQ(go_.done, 5000);
  EXPECT_EQ(go_.state, state);
  EXPECT_EQ(go_.sums, sums);
}

// Without an installed main routine the driver reports it as not available
// and fails with status 1; a selected result without the method's part stops
// the driver before its main routine.
TEST_F(SimulationDriversTest, SimulationDriversMissingMainRoutineAndMissingPart) {
  double p = 0.0;
  double beta = 0.0;
  int status = -1;
  clearMessages();
  MCPRDR(false, p, beta, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(flatMessages().find("The method routine MCPRGO is not available in this version."),
            std::string::npos)
      << flatMessages();

  MethodDrivers d;
  d.AOSGO = [this](int, int, int&, double&, double&, std::span<double>, int& st) {
    ++go_.calls;
    st = 0;
  };
  setMethodDrivers(d);
  storedPart("MCS PROB", 10);
  clearMessages();
  AOPRDR(true, p, beta, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(go_.calls, 0);
  EXPECT_NE(flatMessages().find("Cannot access selected results: Run"), std::string::npos) << flatMessages();
}

// DSMETD -1 chooses method 1 with at most 20 V coordinates and 0 with more;
// other values pass unchanged. The stores: one observation per simulation,
// importance sums n_v long when IMPFAC is above 1.
TEST_F(SimulationDriversTest, SimulationDriversDirectionalMethodChoice) {
  struct Case {
    int nv;
    int dsmetd;
    int impfac;
    int method;
    std::size_t means;
  };
  const std::vector<Case> cases = {{20, -1, 1, 1, 1}, {21, -1, 1, 0, 1}, {21, 2, 2, 2, 21}, {5, -1, 2, 1, 5}};
  MethodDrivers d;
  d.DSGO = [this](int method, int total, int& done, int, int&, bool& importance, double&, double&,
                  std::span<const int, 6>, DirectionalPart& event, DirectionalPart& condition, int& status) {
    ++go_.calls;
    go_.method = method;
    go_.total = total;
    go_.done = done;
    go_.sizes = {event.simulations.size(), event.sensitivities[0].size(), event.means[2].size(),
                 condition.simulations.size(), importance ? 1u : 0u};
    status = 0;
  };
  setMethodDrivers(d);
  STIOPT("DSNSIM", 50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nv);
    WkResetUse();
    AnptrbReset();
    coordinates(c.nv);
    STIOPT("DSMETD", c.dsmetd);
    STIOPT("IMPFAC", c.impfac);
    double p = 0.0;
    double beta = 0.0;
    int nsens = -1;
    bool importance = false;
    const std::array<int, 6> arrays{1, 1, 1, 1, 1, 1};
    int status = -1;
    DSPRDR(false, p, beta, nsens, arrays, importance, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(go_.method, c.method);
    EXPECT_EQ(go_.total, 50);
    EXPECT_EQ(go_.done, 0);
    EXPECT_EQ(go_.sizes, (std::vector<std::size_t>{50, 1, c.means, 0, c.impfac > 1 ? 1u : 0u}));
    EXPECT_EQ(nsens, 0);
  }
}

// Distribution simulations: Latin hypercube 10 x 50 gives 500 simulations per
// output quantity; Monte Carlo MCNSIM; eight sensitivity sums of n_s x n_o
// (n_s at least 1); NSENS is n_s.
TEST_F(SimulationDriversTest, SimulationDriversDistributionStores) {
  MethodDrivers d;
  d.LHSGO = [this](int nlhs, int ndiv, int& done, DistributionStores& s, std::span<double, 4>,
                   std::span<const int, 4>, int& status) {
    ++go_.calls;
    go_.total = nlhs * 1000 + ndiv;
    go_.done = done;
    go_.sizes = {s.samples.size(), s.powerSums[3].size(), s.shift.size(), s.scale.size(),
                 s.sensitivities[7].size()};
    status = 0;
  };
  d.MCDGO = [this](int total, int& done, DistributionStores& s, std::span<double, 4>, std::span<const int, 4>,
                   int& status) {
    ++go_.calls;
    go_.total = total;
    go_.done = done;
    go_.sizes = {s.samples.size(), s.powerSums[3].size(), s.shift.size(), s.scale.size(),
                 s.sensitivities[7].size()};
    status = 0;
  };
  setMethodDrivers(d);
  STIOPT("LHNLHS", 10);
  STIOPT("LHNDIV", 50);
  STIOPT("MCNSIM", 300);
  std::array<double, 4> dstwds{};
  const std::array<int, 4> arrays{1, 1, 1, 1};
  int nsens = -1;
  int status = -1;
  LHDSDR(false, dstwds, nsens, arrays, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(go_.total, 10050);
  EXPECT_EQ(go_.done, 0);
  EXPECT_EQ(go_.sizes, (std::vector<std::size_t>{500, 1, 1, 1, 1}));
  EXPECT_EQ(nsens, 0);
  MCDSDR(false, dstwds, nsens, arrays, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(go_.total, 300);
  EXPECT_EQ(go_.sizes, (std::vector<std::size_t>{300, 1, 1, 1, 1}));
  EXPECT_EQ(go_.calls, 2);

  // A number of simulations beyond what a count holds is refused, never
  // wrapped round.
  STIOPT("LHNLHS", 100000);
  STIOPT("LHNDIV", 100000);
  clearMessages();
  LHDSDR(false, dstwds, nsens, arrays, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(go_.calls, 2);
  EXPECT_NE(flatMessages().find("LHDSDR: The number of simulations"), std::string::npos) << flatMessages();
}

// A discrete-process run that starts afresh: every power and sensitivity sum
// zero, shift 0 and scale 1 for every quantity and time point; continued, the
// stored count read back is added to MCNSIM.
TEST_F(SimulationDriversTest, SimulationDriversDiscreteProcessFreshAndContinued) {
  MethodDrivers d;
  d.DPCGO = [this](int total, int& done, int& ndim, int ntime, int nsens, DiscreteProcessStores& s,
                   std::span<const int, 8>, int& status) {
    ++go_.calls;
    go_.total = total;
    go_.done = done;
    go_.sizes = {static_cast<std::size_t>(ndim),  static_cast<std::size_t>(ntime),
                 static_cast<std::size_t>(nsens), s.sums[0].size(),
                 s.sensitivities[3].size(),       s.times.size()};
    go_.shift.assign(s.shift.begin(), s.shift.end());
    go_.scale.assign(s.scale.begin(), s.scale.end());
    go_.sums.clear();
    for (auto& a : s.sums) go_.sums.insert(go_.sums.end(), a.begin(), a.end());
    for (auto& a : s.sensitivities) go_.sums.insert(go_.sums.end(), a.begin(), a.end());
    status = 0;
  };
  d.DPCRRD = [](int, int, int& done, DiscreteProcessStores& s, int& status) {
    done = 40;
    std::ranges::fill(s.scale, 2.0);
    status = 0;
  };
  setMethodDrivers(d);
  STIOPT("MCNSIM", 100);
  const std::array<int, 8> arrays{1, 1, 1, 1, 1, 1, 1, 1};
  int mark = 0;
  const int before = GTFRRV(mark);
  int nsens = -1;
  int status = -1;
  DPCDRV(false, 2, 3, arrays, nsens, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(go_.total, 100);
  EXPECT_EQ(go_.done, 0);
  EXPECT_EQ(go_.sizes, (std::vector<std::size_t>{2, 3, 0, 6, 6, 3}));
  EXPECT_EQ(go_.shift, std::vector<double>(6, 0.0));
  EXPECT_EQ(go_.scale, std::vector<double>(6, 1.0));
  EXPECT_EQ(go_.sums, std::vector<double>(48, 0.0));
  EXPECT_EQ(nsens, 0);
  EXPECT_EQ(GTFRRV(mark), before);  // the stores given back

  DPCDRV(true, 2, 3, arrays, nsens, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(go_.total, 140);
  EXPECT_EQ(go_.done, 40);
  EXPECT_EQ(go_.scale, std::vector<double>(6, 2.0));
}

// The mean-value driver: four work vectors of n_v doubles, the number of
// points handed back, and debug lines only with a debug level above 0; an
// exhausted real area gives status 2 without calling the method.
TEST_F(SimulationDriversTest, SimulationDriversMeanValueDebugLinesAndNoStore) {
  const WorkAreasAtInitialCapacity bounded;
  MethodDrivers d;
  d.FDMGO = [this](int nv, double from, double to, int& npoints, int method, int, int,
                   std::array<std::span<double>, 4> work, int& status) {
    ++go_.calls;
    go_.sizes = {static_cast<std::size_t>(nv), work[0].size(), work[3].size(),
                 static_cast<std::size_t>(method)};
    go_.sums = {from, to};
    npoints = 7;
    status = 3;
  };
  setMethodDrivers(d);
  coordinates(4);
  STIOPT("FDMNPT", 20);
  STIOPT("FDMMTD", 2);
  STDOPT("FDMFRM", 1e-4);
  STDOPT("FDMTO", 0.5);
  STIOPT("STORES", 1);
  STIOPT("DBGSCR", 1);
  for (int level : {0, 1}) {
    SCOPED_TRACE(level);
    STIOPT("DEBUGP", level);
    clearMessages();
    int nsens = -1;
    int status = -1;
    FDMDRV(nsens, 1, 1, status);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(nsens, 7);
    EXPECT_EQ(go_.sizes, (std::vector<std::size_t>{4, 4, 4, 2}));
    EXPECT_EQ(go_.sums, (std::vector<double>{1e-4, 0.5}));
    EXPECT_EQ(flatMessages(), level == 0 ? "" : "START OF *FDMDRV* END OF *FDMDRV* INFO = 3");
  }
  STIOPT("DEBUGP", 0);
  int mark = 0;
  const int first = GTFRRV(mark);
  int p = 0;
  ASSERT_TRUE(RVEC(RWORK_SIZE - first + 1 - 10, p, "TEST 2"));
  const int calls = go_.calls;
  int nsens = -1;
  int status = -1;
  FDMDRV(nsens, 1, 1, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(go_.calls, calls);
  STFRRV(mark, "TEST END");
}

// Axis-orthogonal and design-point simulation refuse a large intersection
// (more than one member in cut set 1 of type 1); a small one runs. The
// design-point driver passes DPNSIM unchanged.
TEST_F(SimulationDriversTest, SimulationDriversLargeIntersectionRefused) {
  MethodDrivers d;
  d.AOSGO = [this](int cutSet, int total, int& done, double&, double&, std::span<double> sims, int& status) {
    ++go_.calls;
    go_.total = total;
    go_.done = done;
    go_.sizes = {static_cast<std::size_t>(cutSet), sims.size()};
    status = 0;
  };
  d.DPSGO = [this](int cutSet, int count, int& done, std::span<int> state, std::span<double> sums, double&,
                   double&, int& status) {
    ++go_.calls;
    go_.total = count;
    go_.done = done;
    go_.sizes = {static_cast<std::size_t>(cutSet), state.size(), sums.size()};
    status = 0;
  };
  setMethodDrivers(d);
  STIOPT("AONSIM", 30);
  STIOPT("DPNSIM", 40);
  ANPTRB& pb = Anptrb();
  pb.CUT.MALL = 1;
  pb.CUT.KALL = 2;
  ASSERT_TRUE(IVEC(1, pb.CTLN.PCTTYP, "TEST 3"));
  struct Case {
    int type;
    bool refused;
  };
  for (const Case& c : {Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.type);
    IW(pb.CTLN.PCTTYP) = c.type;
    go_ = GoCall{};
    clearMessages();
    double p = 0.0;
    double beta = 0.0;
    int status = -1;
    AOPRDR(false, p, beta, status);
    EXPECT_EQ(status, c.refused ? 1 : 0);
    if (c.refused) {
      EXPECT_EQ(flatMessages(), "Axis Orthogonal simulation cannot be used with a large intersection.");
    } else {
      EXPECT_EQ(go_.total, 30);
      EXPECT_EQ(go_.sizes, (std::vector<std::size_t>{1, 30}));
    }
    clearMessages();
    DPPRDR(false, p, beta, status);
    EXPECT_EQ(status, c.refused ? 1 : 0);
    if (c.refused) {
      EXPECT_EQ(flatMessages(), "Design point simulation cannot be used with a large intersection.");
      EXPECT_EQ(go_.calls, 0);
    } else {
      EXPECT_EQ(go_.total, 40);
      EXPECT_EQ(go_.sizes, (std::vector<std::size_t>{1, 3, 2}));
      EXPECT_EQ(go_.calls, 2);
    }
  }
}

// A conditioned event continued by directional simulation: the condition's
// stored run is read after switching to it, the intersection's after
// switching back; both parts' observations reach the main routine. Parts
// whose stored counts differ are refused, and the switch is back at "ALL".
TEST_F(SimulationDriversTest, SimulationDriversDirectionalConditionedContinued) {
  std::vector<std::string> switches;
  std::vector<double> eventSims;
  std::vector<double> conditionSims;
  MethodDrivers d;
  d.DRSTPT = [&switches](std::string_view option, int method, int& status) {
    switches.push_back(std::string(option) + " " + std::to_string(method));
    Anptrb().LCOSYS = option == "CONDIT";
    status = 0;
  };
  d.DSGO = [&](int, int total, int& done, int, int&, bool&, double&, double&, std::span<const int, 6>,
               DirectionalPart& event, DirectionalPart& condition, int& status) {
    ++go_.calls;
    go_.total = total;
    go_.done = done;
    eventSims.assign(event.simulations.begin(), event.simulations.end());
    conditionSims.assign(condition.simulations.begin(), condition.simulations.end());
    status = 0;
  };
  setMethodDrivers(d);
  coordinates(3);
  // The analysed event is conditioned: compound event 1 of type 4.
  ANPTRB& pb = Anptrb();
  pb.NCSEVT = 1;
  ASSERT_TRUE(IVEC(14, pb.PCSEVD, "TEST 4"));
  std::ranges::fill(IWS(pb.PCSEVD, 14), 0);
  IW(pb.PCSEVD + 2) = 4;
  STIOPT("DSNSIM", 6);
  STIOPT("DSMETD", -1);
  STIOPT("IMPFAC", 1);
  modeltest::makeResult("Run");
  DACHTC("RESULT NAME", "Run");
  const std::string c = modeltest::makeResultPart("Run", "DIR SIM", 0, "CONDITION");
  const std::string i = modeltest::makeResultPart("Run", "DIR SIM", 0, "INTERSECTION");
  modeltest::putIntList(c, "Number of Sim", {4});
  modeltest::putDblList(c, "Simulations", {0.1, 0.2, 0.3, 0.4});
  modeltest::putIntList(i, "Number of Sim", {4});
  modeltest::putDblList(i, "Simulations", {0.01, 0.02, 0.03, 0.04});
  double p = 0.0;
  double beta = 0.0;
  int nsens = -1;
  bool importance = true;
  const std::array<int, 6> arrays{1, 1, 1, 1, 1, 1};
  int status = -1;
  DSPRDR(true, p, beta, nsens, arrays, importance, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(switches, (std::vector<std::string>{"CONDIT 3", "ALL 3"}));
  EXPECT_EQ(go_.total, 10);
  EXPECT_EQ(go_.done, 4);
  EXPECT_FALSE(importance);
  ASSERT_EQ(eventSims.size(), 10u);
  ASSERT_EQ(conditionSims.size(), 10u);
  EXPECT_EQ(std::vector<double>(eventSims.begin(), eventSims.begin() + 4),
            (std::vector<double>{0.01, 0.02, 0.03, 0.04}));
  EXPECT_EQ(std::vector<double>(conditionSims.begin(), conditionSims.begin() + 4),
            (std::vector<double>{0.1, 0.2, 0.3, 0.4}));

  modeltest::putIntList(i, "Number of Sim", {5});
  switches.clear();
  clearMessages();
  DSPRDR(true, p, beta, nsens, arrays, importance, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(go_.calls, 1);
  EXPECT_EQ(switches, (std::vector<std::string>{"CONDIT 3", "ALL 3"}));
  EXPECT_FALSE(Anptrb().LCOSYS);
  EXPECT_EQ(flatMessages(),
            "Mismatch between number of simulations done and number stored Stored: 4 Done: 5");
}

}  // namespace
}  // namespace kestra
