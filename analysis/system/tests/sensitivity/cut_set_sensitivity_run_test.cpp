// The sensitivity of one cut set called directly on the tables that a run
// through the dispatcher left: the base quantities kept in the linearisation
// store (a second request evaluates nothing, a re-initialised run's new
// point is computed again), the early returns and failures of the gathering
// and the worker, and the parameter sensitivities and importance factors of
// a cut set against closed forms of its probability.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "analysis/setup/events/cut_set_accessors.hpp"
#include "work_areas/error_tracer.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/system/sensitivity/cut_set_sensitivity.hpp"
#include "analysis/system/first_order/cut_set_store.hpp"
#include "testsupport/analysis/system_run_support.hpp"

namespace kestra {
namespace {
namespace cutsetsens {

using Vec = std::vector<double>;
std::size_t at(int i) { return static_cast<std::size_t>(i); }
using systemruntest::normalDensity;

// Normal variables R, S, T.
struct Means {
  double mr = 200.0, sr = 20.0, ms = 100.0, ss = 30.0, mt = 50.0, st = 10.0;
};

// ln of the measure of {R - S < 0} and {R - T = 100}: the density of the
// equality's index over its gradient's length times the conditional
// probability of the inequality on its plane.
double lnMeasure(const Means& m) {
  const double sa = std::hypot(m.sr, m.ss), se = std::hypot(m.sr, m.st);
  const double ba = (m.mr - m.ms) / sa, be = (m.mr - m.mt - 100.0) / se;
  const double rho = m.sr * m.sr / (sa * se);
  const double c = (rho * be - ba) / std::sqrt(1.0 - rho * rho);
  return std::log(normalDensity(be)) - std::log(se) + std::log(systemruntest::normalTail(-c));
}

// What one cut set hands to the sensitivity routines, gathered as XFSENS
// gathers it.
struct Gathered {
  int kcut = 0, kact = 0, nlin = 0, nu = 0, nz = 0;
  std::vector<int> components, types, linidx, active, flags, columns;
  Vec linPoints, designPoints;
};

Gathered gather(int k) {
  Gathered g;
  const CUTTAB& c = Anptrb().CUT;
  g.kcut = IW(c.PLENSB + k - 1);
  const int first = IW(c.PKMDST + k - 1) - 1;
  for (int i = 0; i < g.kcut; ++i) {
    g.components.push_back(IW(c.PKMD + first + i));
    g.types.push_back(IW(c.PKMDT + first + i));
    g.linidx.push_back(IW(Anptrb().CTLN.PLNIDX + first + i));
  }
  g.kact = GTKEAC(k);
  g.nlin = GTCTNL(k);
  g.nu = GTCXNV(2, 0);
  g.nz = GTCXNZ(2, 0);
  g.active.assign(at(g.nlin), 0);
  g.flags.assign(at(g.kcut * g.nlin), 0);
  g.columns.assign(at(g.nlin), 0);
  g.linPoints.assign(at(g.nu * g.kact), 0.0);
  g.designPoints.assign(at(g.nu * g.nlin), 0.0);
  int status = -1;
  XFSINI(k, g.kcut, g.kact, g.nu, g.nlin, g.active, g.flags, g.designPoints, g.linPoints, status, g.columns);
  EXPECT_EQ(status, 0);
  return g;
}

// The base quantities of one XFSBAS call.
struct Base {
  Vec copy, zpnt, gval, dgdu, guic, dgnm, mscf, d2gu, lagr;
  int status = -1;
};

Base base(int method, int k, const Gathered& g) {
  Base b;
  b.copy.assign(at(g.nu * g.nlin), 0.0);
  b.zpnt.assign(at(g.nz * g.nlin), 0.0);
  b.gval.assign(at(g.kact), 0.0);
  b.dgdu.assign(at(g.nu * g.kact), 0.0);
  b.guic.assign(at(g.nu * g.kact), 0.0);
  b.dgnm.assign(at(g.kact), 0.0);
  b.mscf.assign(at(g.kact), 0.0);
  b.d2gu.assign(at(g.nu * g.nu * g.kact), 0.0);
  b.lagr.assign(at(g.kact * g.nlin), 0.0);
  XFSBAS(method, k, g.kcut, g.kact, g.components, g.types, g.linidx, g.nlin, g.flags, g.nu, g.nz,
         g.designPoints, b.copy, b.zpnt, b.gval, b.dgdu, b.guic, b.dgnm, b.mscf, b.d2gu, b.lagr, b.status);
  return b;
}

int storedFlag(int k) {
  int length = 0;
  return FSKEYGT("STRD", k, length);
}

int storedLength(std::string_view key, int k) {
  int length = -1;
  FSKEYGT(key, k, length);
  return length;
}

class CutSetSensitivityRunTest : public systemruntest::SystemRunTest {
 protected:
  void SetUp() override {
    systemruntest::SystemRunTest::SetUp();
    makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
    makeDistribution("S", "Normal", "Mean-StD", {100.0, 30.0});
    makeDistribution("T", "Normal", "Mean-StD", {50.0, 10.0});
    singleEvent("A", "a-b", {"a", "b"}, {"R", "S"});
    singleEvent("B", "a-c-100", {"a", "c"}, {"R", "T"});
    singleEvent("C", "b-a+c+150", {"a", "b", "c"}, {"R", "S", "T"});
    singleEvent("E", "a-c-100", {"a", "c"}, {"R", "T"}, "=");
  }
  void afterRun() override {
    if (probe_) probe_();
  }

  // Sensitivities wanted for the mean and standard deviation of R and the
  // mean of T (in that order), importance factors on.
  void markSensitivities() {
    ModelField val{"VARIABLE.VAL"};
    ModelField sens{"VALUE.SENS"};
    for (const auto& [name, value] : {std::pair<std::string, int>{"R", 0}, {"R", 1}, {"T", 0}})
      pdPutInt(sens, pdGetIntArray(val, rec(name))[at(value)], 1);
    DACHIC("CAL PAR SENS", 2);
    DACHIC("CAL IMP FACT", 1);
  }

  // The U index (counted from 0) of variable NAME.
  static std::size_t u(const std::string& name) { return at(GTVVIX(var(name), 1) - 1); }

  // The sensitivity parameters of the run and their count.
  static std::vector<int> parameters() {
    const int n = GTNSEN();
    std::vector<int> list;
    for (int i = 0; i < n; ++i) list.push_back(IW(GTPSEN() + i));
    return list;
  }

  std::function<void()> probe_;
};

TEST_F(CutSetSensitivityRunTest, CutSetSensitivityBaseQuantitiesAreKeptAndComputedAgainForANewPoint) {
  markSensitivities();
  DACHIC("FOSO SENS", 1);
  const int i = compoundEvent("INTERSECTION", "I", {"A", "B"});
  bool probed = false;
  probe_ = [&] {
    probed = true;
    const Gathered g = gather(1);
    ASSERT_EQ(g.kact, 2);
    ASSERT_EQ(g.nu, 3);
    // The run's sensitivity stage stored cut set 1.
    ASSERT_EQ(storedFlag(1), 1);
    const Base kept = base(1, 1, g);
    ASSERT_EQ(kept.status, 0);
    // The limit states in U: R - S = 100 + 20 uR - 30 uS, R - T - 100 = 50 +
    // 20 uR - 10 uT, both active at the joint point.
    const Vec gradA = {20.0, -30.0, 0.0}, gradB = {20.0, 0.0, -10.0};
    const std::vector<std::size_t> ix = {u("R"), u("S"), u("T")};
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(kept.dgdu[ix[at(c)]], gradA[at(c)], 1e-6);
      EXPECT_NEAR(kept.dgdu[3 + ix[at(c)]], gradB[at(c)], 1e-6);
    }
    EXPECT_NEAR(kept.dgnm[0], std::sqrt(1300.0), 1e-6);
    EXPECT_NEAR(kept.dgnm[1], std::sqrt(500.0), 1e-6);
    EXPECT_NEAR(kept.gval[0], 0.0, 1e-6);
    EXPECT_NEAR(kept.gval[1], 0.0, 1e-6);
    for (double h : kept.d2gu) EXPECT_NEAR(h, 0.0, 1e-4);
    // Stationarity at the joint point: u + lambda_1 grad g_1 + lambda_2
    // grad g_2 = 0.
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(
          g.designPoints[at(c)] + kept.lagr[0] * kept.dgdu[at(c)] + kept.lagr[1] * kept.dgdu[at(3 + c)], 0.0,
          1e-6);
    }
    EXPECT_EQ(storedLength("D2GU", 1), 18);
    EXPECT_EQ(storedLength("MSCF", 1), 0);
    EXPECT_EQ(storedLength("ZPNT", 1), g.nz * g.nlin);

    // What the store holds is what is handed back, without evaluating.
    const Vec marks = {42.0, 43.0};
    FSKEYST("GVAL", 1, marks, 2);
    const Base marked = base(1, 1, g);
    EXPECT_EQ(marked.gval, (Vec{42.0, 43.0}));
    EXPECT_EQ(marked.dgdu, kept.dgdu);
    EXPECT_EQ(marked.copy, g.designPoints);

    // A cleared flag computes everything again and stores it; values kept
    // without the Hessians do not serve a call that needs them.
    FSKEYST("STRD", 1, {}, 0);
    const Base first = base(2, 1, g);
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(storedFlag(1), 1);
    EXPECT_EQ(storedLength("D2GU", 1), 0);
    EXPECT_EQ(first.gval, kept.gval);
    EXPECT_EQ(first.dgdu, kept.dgdu);
    EXPECT_EQ(first.d2gu, Vec(18, 0.0));
    FSKEYST("GVAL", 1, marks, 2);
    EXPECT_EQ(base(2, 1, g).gval, marks);
    const Base second = base(1, 1, g);
    EXPECT_EQ(storedLength("D2GU", 1), 18);
    EXPECT_EQ(second.gval, kept.gval);
    EXPECT_EQ(second.d2gu, kept.d2gu);

    // A new point: the second limit state moved (R - T < 110) and the system
    // run re-initialised, which clears the stored flags.
    const int eventB = g.components[1];
    RW(IW(Anptrb().PSEVEN + EVENT_ENTRY_WORDS * (eventB - 1) + 4)) = 10.0;
    double selected = 0.0, r1 = 0.0, r2 = 0.0;
    int status = -1;
    systemRoutes().FSGO(false, true, true, false, 0, {}, selected, {}, {}, r1, r2, status);
    ASSERT_EQ(status, 0) << flatMessages();
    EXPECT_EQ(storedFlag(1), 0);
    const Gathered moved = gather(1);
    EXPECT_NE(moved.designPoints, g.designPoints);
    const Base fresh = base(1, 1, moved);
    ASSERT_EQ(fresh.status, 0);
    // R - T - 100 - 10 = 0 at the new joint point.
    EXPECT_NEAR(fresh.gval[0], 0.0, 1e-6);
    EXPECT_NEAR(fresh.gval[1], 0.0, 1e-6);
    EXPECT_NE(fresh.zpnt, kept.zpnt);
    EXPECT_EQ(storedFlag(1), 1);
  };
  ASSERT_EQ(run("I", i, 3), 0) << flatMessages();
  EXPECT_TRUE(probed);
}

TEST_F(CutSetSensitivityRunTest, CutSetSensitivityNothingAskedInvalidCutSetAndZeroGradient) {
  markSensitivities();
  const int i = compoundEvent("INTERSECTION", "I", {"A", "B"});
  probe_ = [&] {
    const Gathered g = gather(1);
    const std::vector<int> list = parameters();
    Vec imp(at(g.nu), 7.0), sens(list.size(), 7.0);
    int status = -1;
    // Nothing asked: at once, nothing written.
    XFSENS(1, 1, false, 0, list, g.kcut, g.components, g.types, g.linidx, imp, sens, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(imp, Vec(at(g.nu), 7.0));
    EXPECT_EQ(sens, Vec(list.size(), 7.0));
    // A cut set number the accessors refuse: status 1, the outputs zeroed.
    XFSENS(0, 1, true, static_cast<int>(list.size()), list, g.kcut, g.components, g.types, g.linidx, imp,
           sens, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(imp, Vec(at(g.nu), 0.0));
    ERRINI();
    // A cut set number past the tables (the intersection is cut set 1 of 1)
    // is refused the same way instead of reading behind them.
    clearMessages();
    std::ranges::fill(imp, 7.0);
    XFSENS(2, 1, true, static_cast<int>(list.size()), list, g.kcut, g.components, g.types, g.linidx, imp,
           sens, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(imp, Vec(at(g.nu), 0.0));
    EXPECT_TRUE(said("Cut set number 2 is above the number of cut sets, 1.")) << flatMessages();
    ERRINI();
    // A stored gradient of length 0 (as a too small increment leaves it).
    FSKEYST("DGNM", 1, Vec{0.0, std::sqrt(500.0)}, 2);
    clearMessages();
    XFSENS(1, 1, true, static_cast<int>(list.size()), list, g.kcut, g.components, g.types, g.linidx, imp,
           sens, status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(said("Norm of gradient is zero in sensitivity")) << flatMessages();
    EXPECT_TRUE(said("too small differentiation increment.")) << flatMessages();
  };
  ASSERT_EQ(run("I", i, 3), 0) << flatMessages();
}

TEST_F(CutSetSensitivityRunTest, CutSetSensitivityOfAnEqualityAndAnInequalityAgainstItsMeasure) {
  // The weights route (one inequality beside an equality) under both
  // methods: d ln P/dp of the measure's closed form, and d ln P/du_k =
  // sigma_k d ln P/d mean_k.
  markSensitivities();
  const int i = compoundEvent("INTERSECTION", "IE", {"A", "E"});
  const double h = 1e-4;
  auto derivative = [&](double Means::*field) {
    Means up, down;
    up.*field += h;
    down.*field -= h;
    return (lnMeasure(up) - lnMeasure(down)) / (2.0 * h);
  };
  const double dmr = derivative(&Means::mr), dsr = derivative(&Means::sr), dmt = derivative(&Means::mt);
  for (int method : {1, 2}) {
    SCOPED_TRACE(method);
    int calls = 0;
    probe_ = [&] {
      ++calls;
      const Gathered g = gather(1);
      ASSERT_EQ(g.kact, 2);
      EXPECT_EQ(GTEQUA(1), 1);
      EXPECT_NEAR(GTCTLP(1), lnMeasure(Means{}), 1e-7);
      const std::vector<int> list = parameters();
      ASSERT_EQ(list.size(), 3U);
      Vec imp(at(g.nu)), sens(3);
      int status = -1;
      XFSENS(1, method, true, 3, list, g.kcut, g.components, g.types, g.linidx, imp, sens, status);
      ASSERT_EQ(status, 0) << flatMessages();
      EXPECT_NEAR(sens[0], dmr, 1e-6 * std::abs(dmr));
      EXPECT_NEAR(sens[1], dsr, 1e-5 * std::abs(dsr));
      EXPECT_NEAR(sens[2], dmt, 1e-6 * std::abs(dmt));
      EXPECT_NEAR(imp[u("R")], 20.0 * dmr, 1e-5 * std::abs(20.0 * dmr));
      EXPECT_NEAR(imp[u("T")], 10.0 * dmt, 1e-5 * std::abs(10.0 * dmt));
    };
    ASSERT_EQ(run("IE", i, 3), 0) << flatMessages();
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(CutSetSensitivityRunTest, CutSetSensitivityOfOneConstraintAndOfAParameterNothingDependsOn) {
  // Union of A and C as two cut sets: cut set 1 is R - S < 0 alone, the
  // closed forms of ln PHI(-beta); the mean of T does not enter it.
  markSensitivities();
  DACHIC("FOSO BOUNDS", 1);
  const int i = compoundEvent("UNION", "U", {"A", "C"});
  const double s = std::sqrt(1300.0), beta = 100.0 / s;
  const double r = normalDensity(beta) / systemruntest::normalTail(beta);
  probe_ = [&] {
    const Gathered g = gather(1);
    ASSERT_EQ(g.kact, 1);
    const std::vector<int> list = parameters();
    ASSERT_EQ(list.size(), 3U);
    for (int method : {1, 2}) {
      SCOPED_TRACE(method);
      Vec imp(at(g.nu)), sens(3);
      int status = -1;
      XFSENS(1, method, true, 3, list, g.kcut, g.components, g.types, g.linidx, imp, sens, status);
      ASSERT_EQ(status, 0) << flatMessages();
      EXPECT_NEAR(sens[0], -r / s, 1e-6 * r / s);
      EXPECT_NEAR(sens[1], r * 100.0 * 20.0 / (s * s * s), 1e-5 * r * 2000.0 / (s * s * s));
      EXPECT_EQ(sens[2], 0.0);
      EXPECT_NEAR(imp[u("R")], -r * 20.0 / s, 1e-6 * r);
      EXPECT_NEAR(imp[u("S")], r * 30.0 / s, 1e-6 * r);
      EXPECT_EQ(imp[u("T")], 0.0);
    }
  };
  ASSERT_EQ(run("U", i, 2), 0) << flatMessages();
}

// A cut set of one inequality keeps no room for second derivatives, which
// its sensitivities never read: a store of them is refused without touching
// the items behind, and a call that wants them computes them afresh and
// leaves the cut set unstored.
TEST_F(CutSetSensitivityRunTest, CutSetSensitivityOneInequalityKeepsNoRoomForHessians) {
  markSensitivities();
  DACHIC("FOSO SENS", 1);
  DACHIC("FOSO BOUNDS", 1);
  const int i = compoundEvent("UNION", "U", {"A", "C"});
  bool probed = false;
  probe_ = [&] {
    probed = true;
    const Gathered g = gather(1);
    ASSERT_EQ(g.kact, 1);
    ASSERT_EQ(storedFlag(1), 1);
    EXPECT_EQ(storedLength("D2GU", 1), 0);
    int length = 0;
    const int norm = FSKEYGT("DGNM", 1, length);
    ASSERT_EQ(length, 1);
    const double kept = RW(norm);
    EXPECT_NEAR(kept, std::sqrt(1300.0), 1e-6);
    const Vec hessians(at(g.nu * g.nu), 7.0);
    for (const int k : {1, 2}) {
      FSKEYST("D2GU", k, hessians, g.nu * g.nu);
      EXPECT_EQ(storedLength("D2GU", k), 0) << k;
    }
    EXPECT_EQ(RW(norm), kept);
    const Base b = base(1, 1, g);
    ASSERT_EQ(b.status, 0);
    EXPECT_NEAR(b.dgnm[0], kept, 1e-9);
    for (double h : b.d2gu) EXPECT_NEAR(h, 0.0, 1e-4);
    EXPECT_EQ(storedFlag(1), 0);
    EXPECT_EQ(RW(norm), kept);
  };
  ASSERT_EQ(run("U", i, 2), 0) << flatMessages();
  EXPECT_TRUE(probed);
}

}  // namespace cutsetsens
}  // namespace
}  // namespace kestra
