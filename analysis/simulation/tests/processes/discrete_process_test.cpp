// Discrete processes: the index-list tools, one time series worked by hand
// (a random walk with a recursion rule and a resampled step), the recompute
// lists, a time-dependent process that sees each step's time, the
// power-sum statistics against mpmath moments, and whole runs through the
// engine's dispatcher on models built through the model store: exact moments
// of the random walk within their statistical tolerance, finite-difference
// sensitivities by common random numbers, the chain-rule derivatives of a
// series, and a continued run that equals one long run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/run/initialisation.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/simulation/processes/discrete_process_run.hpp"
#include "analysis/simulation/processes/discrete_process_series.hpp"
#include "analysis/simulation/processes/discrete_process_statistics.hpp"
#include "analysis/simulation/processes/sequence_lists.hpp"
#include "analysis/simulation/tests/processes/discrete_process_moments_fixture.hpp"
#include "analysis/simulation/tests/simulation_model_support.hpp"
#include "analysis/system/probability_driver.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "model_store/field_handles.hpp"
#include "results/results.hpp"
#include "model/variables/variables.hpp"
#include "platform/units.hpp"
#include "testsupport/message_capture.hpp"
#include "testsupport/temp_folder.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {
namespace dptest {

std::size_t at(long long k) { return static_cast<std::size_t>(k); }

// What one call of the discrete-process run left in its stores and results.
struct RunSeen {
  int calls = 0;
  int doneIn = -1;
  int doneOut = -1;
  int total = -1;
  int status = -1;
  int ndim = 0;
  int nsens = 0;
  std::array<std::vector<double>, 4> sums;
  std::array<std::vector<double>, 4> sensitivities;
  std::vector<double> shift, scale, times;
  std::array<std::vector<double>, 4> moments;
  std::array<std::vector<double>, 4> derivatives;
};

std::vector<double> copyOf(std::span<const double> s) { return {s.begin(), s.end()}; }

class DiscreteProcessTest : public simtest::SimulationModelTest {
 protected:
  void SetUp() override {
    simtest::SimulationModelTest::SetUp();
    DACHIC("CAL PAR SENS", 1);
    const MethodDrivers& now = methodDrivers();
    MethodDrivers d;
    d.DPCGO = [this, inner = now.DPCGO](int total, int& done, int& ndim, int ntime, int nsens,
                                        DiscreteProcessStores& s, std::span<const int, 8> arrays,
                                        int& status) {
      RunSeen r;
      r.doneIn = done;
      r.total = total;
      inner(total, done, ndim, ntime, nsens, s, arrays, status);
      r.calls = seen_.calls + 1;
      r.doneOut = done;
      r.status = status;
      r.ndim = ndim;
      r.nsens = nsens;
      const long long n = static_cast<long long>(ndim) * ntime;
      for (std::size_t k = 0; k < 4; ++k) {
        r.sums[k] = copyOf(s.sums[k]);
        r.sensitivities[k] = copyOf(s.sensitivities[k].first(at(n * nsens)));
        r.moments[k] = copyOf(RWS(arrays[k], static_cast<int>(n)));
        if (nsens > 0) r.derivatives[k] = copyOf(RWS(arrays[4 + k], static_cast<int>(n * nsens)));
      }
      r.shift = copyOf(s.shift);
      r.scale = copyOf(s.scale);
      r.times = copyOf(s.times);
      seen_ = r;
    };
    setMethodDrivers(d);
  }

  // --- Models ----------------------------------------------------------------

  // Starting time, duration and time step as numbers.
  static void timeFrame(double start, double duration, double step) {
    globalTime(3, -1, start);
    globalTime(4, -1, duration);
    globalTime(5, -1, step);
  }
  static void resample(std::string_view name) {
    ModelField f{"VARIABLE.PRC"};
    pdPutInt(f, rec(name), 1);
  }
  // NAME takes FROM's value of the step before.
  static void rule(std::string_view name, std::string_view from) {
    ModelField table{"STEPUPD"};
    ModelField sup{"STEPUPD.SUP"};
    int a = -1;
    int ierr = 0;
    DSRECN(table.tab(), a, ierr);
    ASSERT_EQ(ierr, 0);
    pdPutInts(sup, a, std::vector<int>{rec(name), -1, rec(from), -1});
  }
  // NAME = A + B through a formula.
  static void sumVariable(const std::string& name, const std::string& a, const std::string& b) {
    makeFormula("F" + name, {"a", "b"}, "a+b");
    makeFunctionVariable(name, "F" + name, {a, b});
  }
  static void chooseForSensitivity(std::string_view name, int parameter) {
    ModelField val{"VARIABLE.VAL"};
    ModelField sens{"VALUE.SENS"};
    const std::vector<int> v = pdGetIntArray(val, rec(name));
    pdPutInt(sens, v[at(parameter - 1)], 1);
  }
  // The random walk G = P + X: P ~ N(0, 1) drawn once and then taking G's
  // value of the step before, X ~ N(MEAN, 1) drawn anew at every step; so
  // the record at step k (1-based) is P + X1 + ... + Xk.
  static void randomWalk(double mean = 0.5) {
    makeDistribution("P", "Normal", "Mean-StD", {0.0, 1.0});
    makeDistribution("X", "Normal", "Mean-StD", {mean, 1.0});
    sumVariable("G", "P", "X");
    resample("X");
    rule("P", "G");
  }
  // G = T + X over the time variable T, X ~ N(2, 1) drawn once.
  static void timeDependent() {
    int ierr = 0;
    PICRTV("T", "time", ierr);
    ASSERT_EQ(ierr, 0);
    makeDistribution("X", "Normal", "Mean-StD", {2.0, 1.0});
    sumVariable("G", "T", "X");
  }
  int initialise(std::string_view top = "G") {
    clearMessages();
    int status = -1;
    DRINIT("DPDIST", rec(top), 0, status);
    return status;
  }
  // A discrete-process run of SERIES series of the variable TOP.
  int dpRun(int series, std::string_view top = "G") {
    clearMessages();
    seen_ = RunSeen{};
    DACHIC("DIST SIM MCA", series);
    DACHTC("XCOMP NAME", top);
    int status = -1;
    DRPRDI("DPDIST", top, rec(top), 0, false, status);
    return status;
  }
  int dpContinue(int series, std::string_view top = "G") {
    clearMessages();
    seen_ = RunSeen{};
    DACHIC("DIST SIM MCA", series);
    DACHTC("XCOMP NAME", top);
    int ierr = 0;
    PISLRS("COMMAND", "LastAnalysis", ierr);
    EXPECT_EQ(ierr, 0) << flatMessages();
    int status = -1;
    DRPRDI("CONTINUE", top, rec(top), 0, false, status);
    return status;
  }

  // The part key of the stored run of the last analysis (selected).
  static std::string lastRunKey() {
    int ierr = 0;
    PISLRS("COMMAND", "LastAnalysis", ierr);
    std::string name(12, ' ');
    DAGETC("RESULT NAME", name);
    std::string key(6, ' ');
    PIFIRI(trimBlanks(name), "DPC DIST", 0, "", 0, 0, 0, key);
    return key;
  }
  // The deviate count of the stored run of the last analysis.
  static std::vector<int> storedDeviates() {
    const std::string key = lastRunKey();
    std::vector<int> words(3, -1);
    int n = 0, status = 0;
    DAGEIA(resultListKey(key, "DPCSim Deviates"), 1, n, words, status);
    words.resize(at(std::max(n, 0)));
    return words;
  }
  static int var(std::string_view name) { return FNVREC(2, 0, rec(name)); }
  static int vIndex(std::string_view name) { return GTVVIX(var(name), 1); }
  static std::vector<double> contextZ() { return copyOf(RWS(GTCXZO(2, 0), GTCXNZ(2, 0))); }

  RunSeen seen_;
};

// --- Index lists --------------------------------------------------------------

TEST(DiscreteProcessLists, DiscreteProcessMergeAndDifference) {
  struct Merge {
    std::vector<int> a, b, reference, expected;
  };
  const Merge merges[] = {
      {{1, 3}, {2, 3}, {1, 2, 3}, {1, 2, 3}},
      {{}, {2, 3}, {1, 2, 3}, {2, 3}},
      {{4, 9}, {}, {4, 5, 9}, {4, 9}},
      {{5, 7, 9}, {5, 6, 9}, {5, 6, 7, 8, 9}, {5, 6, 7, 9}},
      // A list used up early: the rest of the other in its own order.
      {{1}, {2, 4, 3}, {1, 2, 3, 4}, {1, 2, 4, 3}},
      {{8, 2}, {8}, {8, 1, 2}, {8, 2}},
  };
  for (const Merge& m : merges) {
    std::vector<int> out(m.a.size() + m.b.size() + 1, -1);
    int count = -1;
    MRGILS(m.a, m.b, m.reference, count, out);
    out.resize(at(count));
    EXPECT_EQ(out, m.expected);
  }
  struct Difference {
    std::vector<int> a, b, expected;
  };
  const Difference differences[] = {
      {{4, 5, 6}, {5}, {4, 6}}, {{}, {5}, {}}, {{4, 5}, {}, {4, 5}}, {{3, 1, 2}, {1, 2, 3}, {}},
      {{7, 8, 7}, {8}, {7, 7}},
  };
  for (const Difference& d : differences) {
    std::vector<int> out(d.a.size() + 1, -1);
    int count = -1;
    LSTDIF(d.a, d.b, count, out);
    out.resize(at(count));
    EXPECT_EQ(out, d.expected);
  }
}

// --- One series ---------------------------------------------------------------

// The random walk from start 0 with duration 5 and step 1: five time points;
// record k holds P + X1 + ... + Xk computed at time k - 1 under time point
// k, where X1 comes from the sample and X2.. from the generator's stream, one
// deviate per step (the sixth step reaches the end and is not stored). The
// context's Z values are given back and the stream advanced by the redraws.
TEST_F(DiscreteProcessTest, DiscreteProcessRandomWalkByHand) {
  randomWalk(0.5);
  timeFrame(0.0, 5.0, 1.0);
  ASSERT_EQ(initialise(), 0) << flatMessages();
  const int ntime = GTDPIF("NTIME");
  ASSERT_EQ(ntime, 5);
  ASSERT_EQ(GTDPIF("NRSAMU"), 1);
  const int nv = GTCXNV(2, 0);
  std::vector<double> u(at(nv), 0.0);
  u[at(vIndex("P") - 1)] = 0.3;
  u[at(vIndex("X") - 1)] = -0.7;
  const RNDSED seeds{123456, 654321, 918273};
  // The redraws the series will take, from the same seeds.
  RNDSED s = seeds;
  int z1 = 0, z2 = 0, z3 = 0;
  RNDNOR(z1, z2, z3);
  std::vector<double> redraws(5);
  for (double& r : redraws) r = RNDNOR(s.IRND1, s.IRND2, s.IRND3);
  RNDNOR(z1, z2, z3);
  Rndsed() = seeds;
  const std::vector<double> before = contextZ();

  std::vector<double> times(5, -1.0), records(5, -1.0), sens(5, -1.0);
  int made = 0;
  int status = -1;
  DPTSIM(1000, nv, u, 0, {}, 1, ntime, made, times, records, sens, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(made, 6);
  std::vector<double> expected(5);
  expected[0] = 0.3 + 0.5 - 0.7;
  for (int k = 1; k < 5; ++k) expected[at(k)] = expected[at(k - 1)] + 0.5 + redraws[at(k - 1)];
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(records[at(k)], expected[at(k)], 1e-12) << k;
    EXPECT_DOUBLE_EQ(times[at(k)], k + 1.0) << k;
  }
  EXPECT_EQ(sens, std::vector<double>(5, -1.0));  // no sensitivities asked for
  EXPECT_EQ(contextZ(), before);
  EXPECT_EQ(u[at(vIndex("X") - 1)], -0.7);  // the sample is not changed
  // Five redraws in all: the sixth (last) step's deviate is the fifth one.
  EXPECT_EQ(Rndsed().IRND1, s.IRND1);
  EXPECT_EQ(Rndsed().IRND2, s.IRND2);
  EXPECT_EQ(Rndsed().IRND3, s.IRND3);

  // The step limit before the end test holds: status 1 (five steps reach
  // the end, but the limit is tested first). A record limit: that many
  // records, status 0.
  struct Limit {
    int steps, records, status, made;
  };
  for (const Limit& c : {Limit{3, 0, 1, 0}, Limit{1000, 2, 0, 2}, Limit{5, 0, 1, 0}, Limit{6, 0, 0, 6}}) {
    Rndsed() = seeds;
    made = c.records;
    DPTSIM(c.steps, nv, u, 0, {}, 1, ntime, made, times, records, sens, status);
    EXPECT_EQ(status, c.status) << c.steps << " " << c.records;
    if (c.status == 0) {
      EXPECT_EQ(made, c.made);
    }
    EXPECT_EQ(contextZ(), before);
  }
}

// What a step recomputes (after the set-up of the current model).
std::vector<int> recomputed() {
  std::vector<int> list(at(GTCXNR(2, 0)), 0);
  int count = -1, status = -1;
  DPRSTO(count, list, status);
  EXPECT_EQ(status, 0);
  list.resize(at(std::max(count, 0)));
  return list;
}

// The random walk: the redrawn X and G (P takes its value from its rule).
TEST_F(DiscreteProcessTest, DiscreteProcessRecomputeListOfRandomWalk) {
  randomWalk();
  timeFrame(0.0, 2.0, 1.0);
  ASSERT_EQ(initialise(), 0) << flatMessages();
  EXPECT_EQ(recomputed(), (std::vector<int>{var("X"), var("G")}));
}

// With the time variable: T and what depends on it, at every step.
TEST_F(DiscreteProcessTest, DiscreteProcessRecomputeListOfTime) {
  timeDependent();
  timeFrame(0.0, 2.0, 1.0);
  ASSERT_EQ(initialise(), 0) << flatMessages();
  EXPECT_EQ(recomputed(), (std::vector<int>{var("T"), var("G")}));
}

// Neither redraws, rules nor time: nothing; every record repeats the first.
TEST_F(DiscreteProcessTest, DiscreteProcessRecomputeListEmpty) {
  makeDistribution("X", "Normal", "Mean-StD", {2.0, 1.0});
  makeDistribution("Y", "Normal", "Mean-StD", {1.0, 1.0});
  sumVariable("G", "X", "Y");
  timeFrame(0.0, 3.0, 1.0);
  ASSERT_EQ(dpRun(3), 0) << flatMessages();
  EXPECT_TRUE(recomputed().empty());
  // Fewer than four new series: progress after every one.
  for (const char* line : {"1 time series simulations completed.", "2 time series simulations completed.",
                           "3 time series simulations completed."})
    EXPECT_TRUE(said(line)) << line;
  for (std::size_t k = 1; k < 3; ++k) EXPECT_EQ(seen_.moments[0][k], seen_.moments[0][0]);
}

// A time-dependent process sees the time of every step: G = T + X from
// start 1 with step 0.5 and duration 4 gives at time point k the value
// computed at time 1 + (k - 1) 0.5, one time step above the first point's in
// every series, so the estimated means rise by the step while the standard
// deviations stay those of X.
TEST_F(DiscreteProcessTest, DiscreteProcessTimeDependentProcess) {
  timeDependent();
  timeFrame(1.0, 4.0, 0.5);
  ASSERT_EQ(dpRun(12), 0) << flatMessages();
  ASSERT_EQ(seen_.status, 0);
  ASSERT_EQ(seen_.doneOut, 12);
  const std::vector<double>& mean = seen_.moments[0];
  const std::vector<double>& sd = seen_.moments[1];
  ASSERT_EQ(mean.size(), 8u);
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_NEAR(mean[k] - mean[0], 0.5 * static_cast<double>(k), 1e-9) << k;
    EXPECT_NEAR(sd[k], sd[0], 1e-9) << k;
    EXPECT_DOUBLE_EQ(seen_.times[k], 1.0 + 0.5 * static_cast<double>(k + 1)) << k;
  }
  EXPECT_GT(sd[0], 0.0);
}

// --- Statistics ---------------------------------------------------------------

// The statistics routines alone: messages on, nothing stored.
using StoreSums = std::array<std::vector<double>, 4>;

// Stores that view arrays the test owns (no sensitivity sums when SENS is
// null).
DiscreteProcessStores storesOf(StoreSums& sums, StoreSums* sens, std::vector<double>& shift,
                               std::vector<double>& scale, std::vector<double>& times) {
  DiscreteProcessStores stores;
  for (std::size_t k = 0; k < 4; ++k) {
    stores.sums[k] = sums[k];
    if (sens != nullptr) stores.sensitivities[k] = (*sens)[k];
  }
  stores.shift = shift;
  stores.scale = scale;
  stores.times = times;
  return stores;
}

class DiscreteProcessStatistics : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 0, mstaru = 0;
    ALERTS(0, nstars, mstaru);
    STIOPT("STORES", 0);
  }
  testsupport::MessageCapture capture_;
};

// The sums of the fixture's series gathered as a run gathers them (raw for
// the first 10, then about the shift and scale fixed at the 10th), and the
// statistics against the mpmath moments: the large offset of quantity 1 and
// the constant quantity 3 (scale UNDEFI, skewness and kurtosis undefined).
TEST_F(DiscreteProcessStatistics, DiscreteProcessMomentsAgainstReference) {
  using namespace dpmoments;
  constexpr int n = kQuantities;
  constexpr int ns = kParameters;
  // The first ten series are summed raw, so their re-expression about a
  // mean some 200 standard deviations from 0 loses about (200)^4 roundings
  // in the fourth power sum.
  constexpr double kTolerance = 1e-6;
  std::array<std::vector<double>, 4> sums, sens;
  for (auto& s : sums) s.assign(n, 0.0);
  for (auto& s : sens) s.assign(n * ns, 0.0);
  std::vector<double> shift(n, 0.0), scale(n, 1.0), times{2.5};
  DiscreteProcessStores stores = storesOf(sums, &sens, shift, scale, times);
  for (int i = 0; i < kSeries; ++i) {
    for (int q = 0; q < n; ++q) {
      const double x = kValues[i * n + q];
      const double y = ISUNDF(scale[at(q)]) ? x - shift[at(q)] : (x - shift[at(q)]) / scale[at(q)];
      for (int p = 1; p <= 4; ++p) sums[at(p - 1)][at(q)] += std::pow(y, p);
      for (int k = 0; k < ns; ++k) {
        const double d = kDerivatives[(k * kSeries + i) * n + q];
        const double yd = ISUNDF(scale[at(q)]) ? d : d / scale[at(q)];
        for (int p = 0; p < 4; ++p) sens[at(p)][at(k * n + q)] += std::pow(y, p) * yd;
      }
    }
    if (i + 1 == 10) DPCSHS(0, 10, n, 1, ns, stores);
  }
  EXPECT_TRUE(ISUNDF(scale[2]));
  std::array<std::vector<double>, 8> out;
  for (std::size_t k = 0; k < 4; ++k) out[k].assign(n, 0.0);
  for (std::size_t k = 4; k < 8; ++k) out[k].assign(n * ns, 0.0);
  DiscreteProcessMoments results;
  for (std::size_t k = 0; k < 4; ++k) {
    results.values[k] = out[k];
    results.derivatives[k] = out[4 + k];
  }
  int status = -1;
  DPCSTA(kSeries, ns, n, 1, stores, results, status);
  EXPECT_EQ(status, 0);
  for (int q = 0; q < n; ++q) {
    for (std::size_t j = 0; j < 4; ++j) {
      const double ref = kMoments[q][j];
      const double got = out[j][at(q)];
      if (ref == 1e300) {
        EXPECT_TRUE(ISUNDF(got)) << q << " " << j;
      } else {
        EXPECT_NEAR(got, ref, kTolerance * std::max(1.0, std::fabs(ref))) << q << " " << j;
      }
      for (int k = 0; k < ns; ++k) {
        const double dref = kMomentDerivatives[k * n + q][j];
        const double dgot = out[4 + j][at(k * n + q)];
        if (dref == 1e300) {
          EXPECT_TRUE(ISUNDF(dgot)) << q << " " << j << " " << k;
        } else {
          EXPECT_NEAR(dgot, dref, kTolerance * std::max(1.0, std::fabs(dref))) << q << " " << j << " " << k;
        }
      }
    }
  }
}

// A coordinate that stays constant over the series summed before the
// re-expression (scale undefined there) and varies afterwards: its
// sensitivity sums move to the new shift like every other coordinate's, so
// the mean and deviation derivatives equal those of the 20 values and
// derivatives taken whole (population moments).
TEST_F(DiscreteProcessStatistics, DiscreteProcessConstantStartThenSpread) {
  std::vector<double> x, dx;
  for (int i = 0; i < 10; ++i) {
    x.push_back(5.0);
    dx.push_back(1.0);
  }
  for (int i = 10; i < 20; ++i) {
    x.push_back(5.0 + 0.3 * (i - 14.5));
    dx.push_back(0.1 * i);
  }
  std::array<std::vector<double>, 4> sums, sens;
  for (auto& v : sums) v.assign(1, 0.0);
  for (auto& v : sens) v.assign(1, 0.0);
  std::vector<double> shift{0.0}, scale{1.0}, times{1.0};
  DiscreteProcessStores st = storesOf(sums, &sens, shift, scale, times);
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double c = ISUNDF(scale[0]) ? 1.0 : scale[0];
    const double y = (x[i] - shift[0]) / c;
    const double yd = dx[i] / c;
    for (int p = 1; p <= 4; ++p) sums[at(p - 1)][0] += std::pow(y, p);
    for (int p = 0; p < 4; ++p) sens[at(p)][0] += std::pow(y, p) * yd;
    if (i + 1 == 10) {
      DPCSHS(0, 10, 1, 1, 1, st);
      ASSERT_TRUE(ISUNDF(scale[0]));
      ASSERT_EQ(shift[0], 5.0);
    }
  }
  std::array<double, 8> out{};
  DiscreteProcessMoments r;
  for (std::size_t k = 0; k < 4; ++k) {
    r.values[k] = std::span<double>(&out[k], 1);
    r.derivatives[k] = std::span<double>(&out[4 + k], 1);
  }
  int status = -1;
  DPCSTA(20, 1, 1, 1, st, r, status);
  ASSERT_EQ(status, 0);
  double mean = 0.0, dmean = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    mean += x[i] / 20.0;
    dmean += dx[i] / 20.0;
  }
  double var = 0.0, cov = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    var += (x[i] - mean) * (x[i] - mean) / 20.0;
    cov += (x[i] - mean) * (dx[i] - dmean) / 20.0;
  }
  EXPECT_NEAR(out[0], mean, 1e-12);
  EXPECT_NEAR(out[1], std::sqrt(var), 1e-12);
  EXPECT_NEAR(out[4], dmean, 1e-12);
  EXPECT_NEAR(out[5], cov / std::sqrt(var), 1e-12);
}

// Small samples: 1, 2, 3, 4 (mean 2.5, standard deviation sqrt(1.25),
// skewness 0, kurtosis 1.64); one series (deviation 0, the rest undefined);
// and the sums just before and after the re-expression describe the same
// statistics.
TEST_F(DiscreteProcessStatistics, DiscreteProcessSmallSamplesAndReexpression) {
  auto statistics = [](std::span<const double> values, bool reexpress) {
    std::array<std::vector<double>, 4> sums;
    for (auto& s : sums) s.assign(1, 0.0);
    std::vector<double> shift{0.0}, scale{1.0}, times{1.0};
    DiscreteProcessStores st = storesOf(sums, nullptr, shift, scale, times);
    for (double x : values)
      for (int p = 1; p <= 4; ++p) sums[at(p - 1)][0] += std::pow(x, p);
    if (reexpress) DPCSHS(0, static_cast<int>(values.size()), 1, 1, 0, st);
    std::array<double, 4> m{};
    DiscreteProcessMoments r;
    for (std::size_t k = 0; k < 4; ++k) r.values[k] = std::span<double>(&m[k], 1);
    int status = -1;
    DPCSTA(static_cast<int>(values.size()), 0, 1, 1, st, r, status);
    return m;
  };
  const std::vector<double> four{1, 2, 3, 4};
  const std::array<double, 4> m = statistics(four, false);
  EXPECT_DOUBLE_EQ(m[0], 2.5);
  EXPECT_NEAR(m[1], std::sqrt(1.25), 1e-15);
  EXPECT_NEAR(m[2], 0.0, 1e-15);
  EXPECT_NEAR(m[3], 1.64, 1e-14);
  const std::array<double, 4> one = statistics(std::vector<double>{3.5}, false);
  EXPECT_DOUBLE_EQ(one[0], 3.5);
  EXPECT_EQ(one[1], 0.0);
  EXPECT_TRUE(ISUNDF(one[2]));
  EXPECT_TRUE(ISUNDF(one[3]));
  const std::vector<double> ten{10.5, 8, 13, 10, 11.25, 9.25, 14, 12, 9, 10.1};
  const std::array<double, 4> raw = statistics(ten, false);
  const std::array<double, 4> shifted = statistics(ten, true);
  for (std::size_t k = 0; k < 4; ++k)
    EXPECT_NEAR(shifted[k], raw[k], 1e-10 * std::max(1.0, std::fabs(raw[k])));
}

// The printed estimates: four coordinates give three values on a line and
// one on the next, in fields of 12 at columns 33, 47 and 61; means and
// deviations in scientific form, skewnesses and kurtoses in fixed form.
TEST_F(DiscreteProcessStatistics, DiscreteProcessEstimateLines) {
  std::array<std::vector<double>, 4> sums;
  for (auto& s : sums) s.assign(4, 0.0);
  for (double shift : {0.0, 2.0})
    for (int c = 0; c < 4; ++c)
      for (int p = 1; p <= 4; ++p) sums[at(p - 1)][at(c)] += std::pow(c + 1.0 + shift, p);
  std::vector<double> shift(4, 0.0), scale(4, 1.0), times{0.5};
  DiscreteProcessStores stores = storesOf(sums, nullptr, shift, scale, times);
  std::array<std::vector<double>, 4> m;
  DiscreteProcessMoments r;
  for (std::size_t k = 0; k < 4; ++k) {
    m[k].assign(4, 0.0);
    r.values[k] = m[k];
  }
  int status = -1;
  DPCSTA(2, 0, 4, 1, stores, r, status);
  EXPECT_EQ(status, 0);
  std::vector<std::string> lines = capture_.lines();
  ASSERT_EQ(lines.size(), 14u);
  const std::size_t margin = lines[1].find("Number");
  ASSERT_NE(margin, std::string::npos);
  for (std::string& line : lines) line = line.size() > margin ? line.substr(margin) : "";
  const std::string pad(32, ' ');
  const std::vector<std::string> expected = {
      "",
      "Number of simulations:                    2",
      "Estimated Means at time 0.5:",
      pad + " 2.00000E+00   3.00000E+00   4.00000E+00",
      pad + " 5.00000E+00",
      "Estimated Standard Deviations at time 0.5:",
      pad + " 1.00000E+00   1.00000E+00   1.00000E+00",
      pad + " 1.00000E+00",
      "Estimated Skewnesses at time 0.5:",
      pad + "       0.000         0.000         0.000",
      pad + "       0.000",
      "Estimated Kurtoses at time 0.5:",
      pad + "       1.000         1.000         1.000",
      pad + "       1.000",
  };
  EXPECT_EQ(lines, expected);
}

// --- Runs through the dispatcher ----------------------------------------------

// The random walk: at time point k (1-based) G is the sum of k + 1 standard
// normals plus k means, so mean 0.5 k, variance k + 1, skewness 0 and
// kurtosis 3; the estimates of 800 series lie within three standard errors.
TEST_F(DiscreteProcessTest, DiscreteProcessRandomWalkMoments) {
  randomWalk(0.5);
  timeFrame(0.0, 4.0, 1.0);
  constexpr int kSeries = 800;
  ASSERT_EQ(dpRun(kSeries), 0) << flatMessages();
  ASSERT_EQ(seen_.doneOut, kSeries);
  const double n = kSeries;
  for (std::size_t k = 0; k < 4; ++k) {
    const double var = static_cast<double>(k) + 2.0;
    SCOPED_TRACE(k);
    EXPECT_NEAR(seen_.moments[0][k], 0.5 * static_cast<double>(k + 1), 3.0 * std::sqrt(var / n));
    EXPECT_NEAR(seen_.moments[1][k], std::sqrt(var), 3.0 * std::sqrt(var / (2.0 * n)));
    EXPECT_NEAR(seen_.moments[2][k], 0.0, 3.0 * std::sqrt(6.0 / n));
    EXPECT_NEAR(seen_.moments[3][k], 3.0, 3.0 * std::sqrt(24.0 / n));
    EXPECT_DOUBLE_EQ(seen_.times[k], static_cast<double>(k + 1));
  }
  EXPECT_TRUE(said("Estimated Means at time 1.0:")) << flatMessages();
  EXPECT_TRUE(said("Estimated Kurtoses at time 4.0:")) << flatMessages();
  EXPECT_TRUE(said("800 time series simulations completed.")) << flatMessages();
}

// Sensitivity of the random walk to X's mean: every series moves by k at time
// point k under the same random numbers, so the mean's derivative is k and
// the other moments' derivatives vanish; the mean of X is given back.
TEST_F(DiscreteProcessTest, DiscreteProcessFiniteDifferenceSensitivities) {
  randomWalk(0.5);
  timeFrame(0.0, 3.0, 1.0);
  DACHIC("CAL PAR SENS", 2);
  chooseForSensitivity("X", 1);
  ASSERT_EQ(dpRun(25), 0) << flatMessages();
  ASSERT_EQ(seen_.nsens, 1);
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(seen_.derivatives[0][k], static_cast<double>(k + 1), 1e-6);
    for (std::size_t j = 1; j < 4; ++j) EXPECT_NEAR(seen_.derivatives[j][k], 0.0, 1e-5) << j;
  }
  EXPECT_DOUBLE_EQ(GTVINV(var("X"), 1), 0.5);
}

// The chain-rule derivatives a series carries: dG/d(mean of X) = k at record
// k, through X at every step and the recursion of P on G.
TEST_F(DiscreteProcessTest, DiscreteProcessChainRuleDerivatives) {
  randomWalk(0.5);
  timeFrame(0.0, 4.0, 1.0);
  DACHIC("CAL PAR SENS", 2);
  chooseForSensitivity("X", 1);
  ASSERT_EQ(initialise(), 0) << flatMessages();
  ASSERT_EQ(GTNSEN(), 1);
  const int nv = GTCXNV(2, 0);
  const std::vector<double> u(at(nv), 0.2);
  Rndsed() = RNDSED{5, 6, 7};
  std::vector<double> times(4), records(4), sens(4, -1.0);
  int made = 0, status = -1;
  const std::span<const int> params = IWS(GTPSEN(), 1);
  DPTSIM(1000, nv, u, 1, params, 1, 4, made, times, records, sens, status);
  ASSERT_EQ(status, 0) << flatMessages();
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(sens[k], static_cast<double>(k + 1), 1e-9) << k;
}

// The time's derivative accumulates over the steps: with the time step H
// ~ N(0.25, 0.001) and G = T + X, the final state is computed at the time
// of four steps, 4H, so dG/d(mean of H) = 4 (not the one step's 1).
TEST_F(DiscreteProcessTest, DiscreteProcessChainRuleThroughTheTime) {
  timeDependent();
  makeDistribution("H", "Normal", "Mean-StD", {0.25, 0.001});
  globalTime(3, -1, 0.0);
  globalTime(4, -1, 1.0);
  globalTime(5, rec("H"), 0.0);
  DACHIC("CAL PAR SENS", 2);
  chooseForSensitivity("H", 1);
  ASSERT_EQ(initialise(), 0) << flatMessages();
  ASSERT_EQ(GTNSEN(), 1);
  ASSERT_EQ(GTDPIF("NTIME"), 1);
  const int nv = GTCXNV(2, 0);
  std::vector<double> u(at(nv), 0.0);
  u[at(vIndex("H") - 1)] = 0.3;
  std::vector<double> times(1), records(1), sens(1, -1.0);
  int made = 0, status = -1;
  DPTSIM(1000, nv, u, 1, IWS(GTPSEN(), 1), 1, 1, made, times, records, sens, status);
  ASSERT_EQ(status, 0) << flatMessages();
  ASSERT_EQ(made, 5);
  const double h = 0.25 + 0.001 * 0.3;
  EXPECT_NEAR(records[0], 4.0 * h + 2.0, 1e-12);
  EXPECT_NEAR(times[0], 5.0 * h, 1e-12);
  EXPECT_NEAR(sens[0], 4.0, 1e-9);
}

// A continued run equals one long run with the same seeds: 7 series then 7
// more give the sums, shift and scale (fixed at the 10th series, inside the
// continuation) and sensitivity sums of 14 series at once, bit for bit, with
// a resampled step drawing deviates at every step.
TEST_F(DiscreteProcessTest, DiscreteProcessContinuationEqualsOneRun) {
  randomWalk(0.5);
  timeFrame(0.0, 3.0, 1.0);
  DACHIC("CAL PAR SENS", 2);
  chooseForSensitivity("X", 1);
  STIOPT("STORES", 1);
  ASSERT_EQ(dpRun(14), 0) << flatMessages();
  const RunSeen whole = seen_;
  ASSERT_EQ(whole.doneOut, 14);
  ASSERT_EQ(dpRun(7), 0) << flatMessages();
  ASSERT_EQ(seen_.doneOut, 7);
  // Each simulation's base and perturbed series draw the sample (P, X) and
  // one X per step (three steps): 5 deviates, advanced to whole pairs, 6.
  EXPECT_EQ(storedDeviates(), (std::vector<int>{0, 7 * 6}));
  ASSERT_EQ(dpContinue(7), 0) << flatMessages();
  const RunSeen& continued = seen_;
  ASSERT_EQ(continued.doneIn, 7);
  ASSERT_EQ(continued.doneOut, 14);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(continued.sums[k], whole.sums[k]) << k;
    EXPECT_EQ(continued.sensitivities[k], whole.sensitivities[k]) << k;
    EXPECT_EQ(continued.moments[k], whole.moments[k]) << k;
  }
  EXPECT_EQ(continued.shift, whole.shift);
  EXPECT_EQ(continued.scale, whole.scale);
  EXPECT_EQ(continued.times, whole.times);
}

// A continued run that adds none forms the statistics of the stored sums
// again; a stored run of another number of time points cannot be continued.
TEST_F(DiscreteProcessTest, DiscreteProcessContinuationWithoutNewSeriesAndOfAnotherShape) {
  randomWalk(0.5);
  timeFrame(0.0, 3.0, 1.0);
  STIOPT("STORES", 1);
  ASSERT_EQ(dpRun(12), 0) << flatMessages();
  const RunSeen first = seen_;
  ASSERT_EQ(dpContinue(0), 0) << flatMessages();
  EXPECT_EQ(seen_.doneIn, 12);
  EXPECT_EQ(seen_.doneOut, 12);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(seen_.moments[k], first.moments[k]) << k;
  EXPECT_TRUE(said("Number of simulations: 12")) << flatMessages();
  // The reader alone: the stored sums into stores of the stored shape; a
  // stored run larger than the stores is refused.
  int ierr = 0;
  PISLRS("COMMAND", "LastAnalysis", ierr);
  for (int ntime : {3, 2}) {
    SCOPED_TRACE(ntime);
    std::array<std::vector<double>, 4> sums, sens;
    std::vector<double> shift(at(ntime)), scale(at(ntime)), times(at(ntime));
    for (std::size_t k = 0; k < 4; ++k) {
      sums[k].assign(at(ntime), -1.0);
      sens[k].assign(at(ntime), -1.0);
    }
    DiscreteProcessStores stores = storesOf(sums, &sens, shift, scale, times);
    clearMessages();
    int done = -1, status = -1;
    DPCRRD(1, ntime, done, stores, status);
    if (ntime == 3) {
      EXPECT_EQ(status, 0) << flatMessages();
      EXPECT_EQ(done, 12);
      for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(sums[k], first.sums[k]) << k;
      EXPECT_EQ(shift, first.shift);
      EXPECT_EQ(scale, first.scale);
      EXPECT_EQ(times, first.times);
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_TRUE(said("Cannot access selected results: LastAnalysis")) << flatMessages();
    }
  }
  // A damaged deviate count, beyond what 12 series can draw, is refused.
  int st = 0;
  DAPUIA(resultListKey(lastRunKey(), "DPCSim Deviates"), std::vector<int>{1, 0}, 1, st);
  ASSERT_EQ(st, 0);
  EXPECT_NE(dpContinue(3), 0);
  EXPECT_TRUE(said("Cannot access selected results:")) << flatMessages();
  EXPECT_EQ(seen_.calls, 0);
}

// The debug output of a run at level 3, in the results history: the start
// line, the first record of every base series, the shift and scale fixed at
// the 10th series (level 2 and above), and the exit line with the status.
TEST_F(DiscreteProcessTest, DiscreteProcessDebugLines) {
  randomWalk(0.5);
  timeFrame(0.0, 3.0, 1.0);
  ASSERT_EQ(initialise(), 0) << flatMessages();
  std::string none(79, ' ');
  PIHIST("CLEAR", none);
  STIOPT("STORES", 1);
  STIOPT("DBGSCR", 0);
  STIOPT("DEBUGP", 3);
  int ierr = 0;
  PDCRRS(RUNNING_RESULT, ierr);
  const int ntime = GTDPIF("NTIME");
  ASSERT_EQ(ntime, 3);
  std::array<std::vector<double>, 4> sums, sens;
  std::vector<double> shift(3, 0.0), scale(3, 1.0), times(3, 0.0);
  for (std::size_t k = 0; k < 4; ++k) {
    sums[k].assign(3, 0.0);
    sens[k].assign(3, 0.0);
  }
  DiscreteProcessStores stores = storesOf(sums, &sens, shift, scale, times);
  std::array<int, 8> arrays{};
  for (int& a : arrays) ASSERT_TRUE(RVEC(3, a, "TEST"));
  Rndsed() = RNDSED{1, 2, 3};
  int done = 0, ndim = 0, status = -1;
  DPCGO(12, done, ndim, ntime, 0, stores, arrays, status);
  EXPECT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(done, 12);
  const std::vector<std::string> lines = modeltest::historyLines();
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[0], "START OF *DPCGO*");
  for (int i = 1; i <= 12; ++i) {
    const std::string& line = lines[at(i < 11 ? i : i + 3)];
    const std::string head =
        " OBSERVATION" + std::string(i < 10 ? 9 : 8, ' ') + std::to_string(i) + "    X = ";
    EXPECT_EQ(line.substr(0, head.size()), head) << line;
    EXPECT_EQ(line.size(), head.size() + 16) << line;
  }
  for (int t = 0; t < 3; ++t) {
    const std::string& line = lines[at(11 + t)];
    EXPECT_EQ(line.substr(0, 9), " SHIFT = ") << line;
    EXPECT_EQ(line.substr(24, 12), "    SCALE = ") << line;
    EXPECT_NEAR(std::stod(line.substr(9, 15)), shift[at(t)], 1e-8 * std::fabs(shift[at(t)]) + 1e-9) << line;
    EXPECT_NEAR(std::stod(line.substr(36)), scale[at(t)], 1e-8 * scale[at(t)]) << line;
  }
  EXPECT_EQ(lines[16], " EXIT FROM *DPCGO* WITH INFO      0");
}

// Whole pairs of deviates, counted in 64 bits.
TEST(DiscreteProcessLists, DiscreteProcessStreamAdvance) {
  const std::array<std::array<std::int64_t, 2>, 5> cases = {
      {{0, 0}, {5, 6}, {6, 6}, {(std::int64_t{1} << 40) + 1, (std::int64_t{1} << 40) + 2}, {1, 2}}};
  for (const auto& [drawn, advance] : cases) EXPECT_EQ(discreteProcessAdvance(drawn), advance) << drawn;
}

// A random time step H ~ N(0.5, 0.25) (one time point: the final state,
// under the last time plus the last step): a series whose step is too small
// or negative to reach the duration 1 within 1000 steps fails, and the run
// ends with the statistics of the series before it. Each simulation draws
// its sample (H, X) on a fresh pair of the seeds' stream, so the failing
// series and the estimates follow from the same deviates.
TEST_F(DiscreteProcessTest, DiscreteProcessFailedSeriesEndsTheRun) {
  makeDistribution("H", "Normal", "Mean-StD", {0.5, 0.25});
  makeDistribution("X", "Normal", "Mean-StD", {0.0, 1.0});
  sumVariable("G", "X", "H");
  globalTime(3, -1, 0.0);
  globalTime(4, -1, 1.0);
  globalTime(5, rec("H"), 0.0);
  seeds(11, 22, 33);
  ASSERT_EQ(initialise(), 0) << flatMessages();
  ASSERT_EQ(GTDPIF("NTIME"), 1);
  const std::size_t ih = at(vIndex("H") - 1);
  const std::size_t ix = at(vIndex("X") - 1);
  // The deviates of each simulation, and the first whose series fails.
  RNDSED s{11, 22, 33};
  std::vector<double> values, lastTimes;
  int failing = 0;
  for (int i = 1; i <= 400 && failing == 0; ++i) {
    int z1 = 0, z2 = 0, z3 = 0;
    RNDNOR(z1, z2, z3);
    std::array<double, 2> u{};
    for (double& x : u) x = RNDNOR(s.IRND1, s.IRND2, s.IRND3);
    const double dt = 0.5 + 0.25 * u[ih];
    double t = 0.0;
    int steps = 0;
    while (t - 1.0 < -1e-6 && steps < 1000) {
      t += dt;
      ++steps;
    }
    if (t - 1.0 < -1e-6) {
      failing = i;
    } else {
      values.push_back(u[ix] + dt);
      lastTimes.push_back(t + dt);
    }
  }
  ASSERT_GT(failing, 1);
  testsupport::TempFolder folder("dpunits");
  platform::UnitOpenSpec spec;
  spec.file = (folder / "unit80").string();
  ASSERT_EQ(platform::unitOpen(80, spec), platform::IOS_OK);
  ASSERT_EQ(dpRun(400), 1) << flatMessages();
  EXPECT_TRUE(platform::unitIsOpen(80));
  platform::unitClose(80);
  EXPECT_EQ(seen_.status, 1);
  EXPECT_EQ(seen_.doneOut, failing - 1);
  const double n = static_cast<double>(values.size());
  double mean = 0.0;
  for (double v : values) mean += v / n;
  double var = 0.0;
  for (double v : values) var += (v - mean) * (v - mean) / n;
  EXPECT_NEAR(seen_.moments[0][0], mean, 1e-12);
  EXPECT_NEAR(seen_.moments[1][0], std::sqrt(var), 1e-12);
  // The last series drawn (the failing one) leaves no time point of its own:
  // the one before it does.
  EXPECT_NEAR(seen_.times[0], lastTimes.back(), 1e-12);
}

// No series asked for: the run says so and stores nothing; its loop still
// ends normally, which closes units 80 and 81. A failed run leaves them.
TEST_F(DiscreteProcessTest, DiscreteProcessNoSimulationsAndUnits) {
  randomWalk();
  timeFrame(0.0, 2.0, 1.0);
  testsupport::TempFolder folder("dpunits");
  for (int unit : {80, 81}) {
    platform::UnitOpenSpec spec;
    spec.file = (folder / ("unit" + std::to_string(unit))).string();
    ASSERT_EQ(platform::unitOpen(unit, spec), platform::IOS_OK);
  }
  dpRun(0);
  EXPECT_EQ(seen_.doneOut, 0);
  EXPECT_TRUE(said("No simulations were done.")) << flatMessages();
  EXPECT_FALSE(platform::unitIsOpen(80));
  EXPECT_FALSE(platform::unitIsOpen(81));
}

}  // namespace dptest
}  // namespace
}  // namespace kestra
