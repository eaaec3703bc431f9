// The result tables of the simulation methods written into the running result
// and read back as the result commands read them, against values worked by
// hand from the tables: conditional values, the index of an estimated
// probability, state records stored unchanged, deletion after a failed store.
#include "analysis/storage/simulation_results.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/storage/result_part_writer.hpp"
#include "testsupport/analysis/result_tables_support.hpp"

namespace kestra {
namespace {

using restabtest::partId;
using restabtest::storedDoubles;
using restabtest::storedInts;
using restabtest::storedNames;
using SimInts = std::vector<int>;
using SimDbls = std::vector<double>;

// The expected lists below must follow this order, because storedNames is given these names and
// its answer is compared as a sequence.
const std::vector<std::string> kSimresAxoNames = {"Correction",    "Stdv(Correc)", "Prob FORM",
                                                  "Probability",   "Beta AOS",     "Stdv(Prob)",
                                                  "Number of Sim", "Simulations",  "Sorted Simulations"};

class SimresTest : public restabtest::ResultTablesTest {
 protected:
  void TearDown() override {
    // The check is set through a free function and would outlive the test. Clearing it here also
    // covers tests that end early on a failed assertion, so that later tests do not meet made-up
    // store failures.
    setResultStoreFaultCheck({});
    restabtest::ResultTablesTest::TearDown();
  }
};

TEST_F(SimresTest, AxisOrthogonalTableWithTheIndexOfTheEstimate) {
  // Deliberately not in rising order, so that exchanging the simulations with the sorted ones
  // would show.
  const SimDbls sims = {0.3, 0.1, 0.2};
  const SimDbls sorted = {0.1, 0.2, 0.3};
  int status = -1;
  // P = Phi(-2) to the digits given: beta = 2 within their precision.
  RSAXOS(3, sims, sorted, 0.9, 0.05, 0.0250, 0.022750131948179, 0.001, status);
  ASSERT_EQ(status, 0) << messages();
  const std::string id = partId("AXO SIM");
  EXPECT_EQ(storedNames(id, kSimresAxoNames), kSimresAxoNames);
  EXPECT_EQ(storedDoubles(id, "Correction"), SimDbls{0.9});
  // The index belongs to the estimated probability, not to the FORM one: 0.0250 would give about
  // 1.96. Rounding P at its fifteenth decimal moves the index by roughly 1e-14 at most, well
  // within the tolerance.
  EXPECT_NEAR((*storedDoubles(id, "Beta AOS"))[0], 2.0, 1e-12);
  EXPECT_EQ(storedInts(id, "Number of Sim"), SimInts{3});
  EXPECT_EQ(storedDoubles(id, "Simulations"), sims);
  EXPECT_EQ(storedDoubles(id, "Sorted Simulations"), sorted);
}

TEST_F(SimresTest, AxisOrthogonalCountsAndProbabilitiesAtTheEnds) {
  const struct {
    // The value -1 means that no count is stored at all, whereas 0 is stored as a count of 0;
    // neither leaves any simulation lists.
    int nsim;
    double p;
    std::vector<std::string> held;
  } cases[] = {
      // The combined result of a conditioned event: no count, no simulations.
      {-1, 0.5, {"Prob FORM", "Probability", "Beta AOS"}},
      {0, 0.0, {"Prob FORM", "Probability", "Beta AOS", "Number of Sim"}},
      {0, 1.0, {"Prob FORM", "Probability", "Beta AOS", "Number of Sim"}},
  };
  for (const auto& c : cases) {
    int status = -1;
    // The correction and the last deviation are undefined and the correction's deviation is
    // negative. None of the three is stored, which is why they are absent from the held names.
    RSAXOS(c.nsim, {}, {}, UNDEFI, -1.0, 0.1, c.p, UNDEFI, status);
    ASSERT_EQ(status, 0);
    // "CONDAXO SIM" is stored as "AXO SIM", under a fresh ID each time.
    const std::string id = partId("AXO SIM");
    EXPECT_EQ(storedNames(id, kSimresAxoNames), c.held) << c.nsim << " " << c.p;
    const SimDbls beta = *storedDoubles(id, "Beta AOS");
    // P = 0 and P = 1 have no finite index.
    if (c.p == 0.0 || c.p == 1.0) {
      // An undefined correction is left out, but an undefined index is stored as the marker
      // itself. A reader therefore finds "Beta AOS" and has to test its value.
      EXPECT_EQ(beta, SimDbls{UNDEFI}) << c.p;
    } else {
      EXPECT_NEAR(beta[0], 0.0, 1e-15);
    }
    if (c.nsim == 0) {
      // Compared with a present list holding 0, so a missing list would fail here.
      EXPECT_EQ(storedInts(id, "Number of Sim"), SimInts{0});
    }
  }
}

TEST_F(SimresTest, DesignPointTableKeepsTheStateUnchanged) {
  // A negative and a six-digit number among the words show that the state is kept as it is,
  // neither checked nor shortened.
  const std::array<int, 3> istate = {7, -3, 123456};
  const std::array<double, 2> dstate = {1.5e-3, 2.25e-7};
  int status = -1;
  RSDPSS(1.0, 0.0, 0.2, 40, istate, dstate, status);
  ASSERT_EQ(status, 0);
  const std::string id = partId("DPS SIM");
  EXPECT_EQ(storedDoubles(id, "Beta DPS"), SimDbls{UNDEFI});
  EXPECT_EQ(storedDoubles(id, "SimulationSums"), (SimDbls{1.5e-3, 2.25e-7}));
  EXPECT_EQ(storedInts(id, "Simulations"), (SimInts{7, -3, 123456}));
  EXPECT_EQ(storedInts(id, "Number of Sim"), SimInts{40});
  // Phi(-1) to the digits given, so the index must now be 1 in place of the undefined one stored
  // for P = 1.
  RSDPSS(0.158655253931457, 0.01, 0.2, 0, istate, dstate, status);
  ASSERT_EQ(status, 0);
  // Read under the ID from the first call: the second store reached the same part and overwrote
  // its value.
  EXPECT_NEAR((*storedDoubles(id, "Beta DPS"))[0], 1.0, 1e-12);
}

TEST_F(SimresTest, MonteCarloProbabilityStoresItsStateRecords) {
  std::array<int, MCS_STATE_INTEGERS> ints{};
  std::array<double, MCS_STATE_SUMS> sums{};
  // Gives -5, -4, -3 and so on. As all values differ, a shifted, shortened or reordered record
  // would not compare equal.
  std::iota(ints.begin(), ints.end(), -5);
  for (std::size_t k = 0; k < sums.size(); ++k) sums[k] = 0.5 * static_cast<double>(k);
  int status = -1;
  RSMCPR(0.01, 0.001, 1000, ints, sums, status);
  ASSERT_EQ(status, 0);
  const std::string id = partId("MCS PROB");
  EXPECT_EQ(storedInts(id, "Simulations"), SimInts(ints.begin(), ints.end()));
  EXPECT_EQ(storedDoubles(id, "SimulationSums"), SimDbls(sums.begin(), sums.end()));
  EXPECT_EQ(storedInts(id, "Number of Sim"), SimInts{1000});
}

TEST_F(SimresTest, DirectionalTablesByEventKindAndFlags) {
  const SimDbls sp = {0.1, 0.2};
  const SimDbls sd = {0.01, 0.02};
  const SimDbls cov = {0.001, 0.002};
  // Three values against two parameters: the lists by mean have a length of their own, independent
  // of the parameter sensitivities.
  const SimDbls mu = {1.0, 2.0, 3.0};
  const SimDbls imp = {10.0, 90.0};
  int status = -1;
  // Each flag governs the lists after it: the first the beta sensitivities, the second those of
  // Lg10(P), the third the derivatives by the mean and the importance factors. With true, false,
  // true only the two Lg10 lists are missing.
  RSDIRS("CONDITION", 2, SimDbls{0.4, 0.2}, SimDbls{0.2, 0.4}, 0.03, 0.003, sp, sd, cov, true, sp, sd, false,
         {}, {}, true, mu, mu, mu, imp, imp, status);
  ASSERT_EQ(status, 0) << messages();
  const std::string id = partId("DIR SIM", 0, "CONDITION");
  ASSERT_NE(id, "      ");
  const std::vector<std::string> names = {
      "Probability",     "Stdv(Prob)",   "Number of Sim",      "Simulations",        "Sorted Simulations",
      "Sensitivity",     "Sens Prob",    "Stdv(Sens Prob)",    "Covar(P,dP/dParam)", "Sens Beta",
      "Stdv(Sens Beta)", "Sens Lg10(P)", "Stdv(Sens Lg10(P))", "d(Prob)/d(Mu)",      "Stdv(dP/dMu)",
      "Covar(P,dP/dMu)", "Importance",   "Stdv(Importance)"};
  std::vector<std::string> expected = names;
  std::erase(expected, "Sens Lg10(P)");
  std::erase(expected, "Stdv(Sens Lg10(P))");
  EXPECT_EQ(storedNames(id, names), expected);
  EXPECT_EQ(storedDoubles(id, "Covar(P,dP/dParam)"), cov);
  EXPECT_EQ(storedDoubles(id, "Covar(P,dP/dMu)"), mu);
  EXPECT_EQ(storedDoubles(id, "Stdv(Importance)"), imp);
  // No simulations: an empty "Simulations", no sorted ones; without the mean
  // flag no importance factors.
  RSDIRS("", 0, {}, {}, 0.03, -1.0, {}, {}, {}, false, {}, {}, false, {}, {}, false, mu, {}, {}, imp, {},
         status);
  ASSERT_EQ(status, 0);
  const std::string plain = partId("DIR SIM");
  // Derivatives and importance factors were passed, but their flag was false, so they are not
  // stored. The deviation of -1.0 is left out as well.
  EXPECT_EQ(storedNames(plain, names),
            (std::vector<std::string>{"Probability", "Number of Sim", "Simulations"}));
  // The list exists and is empty. A missing list would not compare equal to an empty vector, so
  // the two cases stay distinct.
  EXPECT_EQ(storedDoubles(plain, "Simulations"), SimDbls{});
  RSDIRS("INTERSECTION", 1, SimDbls{0.5}, SimDbls{0.5}, UNDEFI, 0.0, {}, {}, {}, false, {}, {}, false, {}, {},
         false, {}, {}, {}, {}, {}, status);
  ASSERT_EQ(status, 0);
  // The probability was undefined in this call; the part is created and its count stored all the
  // same.
  EXPECT_EQ(storedInts(partId("DIR SIM", 0, "INTERSECTION"), "Number of Sim"), SimInts{1});
}

TEST_F(SimresTest, DistributionSimulationByMethodWithSums) {
  // The method number chooses the part the table goes into: 7 gives "LHS DIST", and 6, set further
  // down, gives "MCS DIST".
  STIOPT("CALMTD", 7);
  const SimDbls two = {1.0, 2.0};
  // The sensitivity lists hold one value for each pair of result and parameter: 2 x 2 = 4.
  const SimDbls four = {1.0, 2.0, 3.0, 4.0};
  int status = -1;
  // NKS = 0 and NSENS = 2: the sums and the other moment sensitivities, not
  // "Sensitivity" nor "Sens Mean".
  RSSIMD(2, two, two, two, two, 50, {}, 0, {}, 2, four, four, four, four, {}, four, four, four,
         SimDbls{10.0, 20.0}, SimDbls{2.0, 4.0}, status);
  ASSERT_EQ(status, 0) << messages();
  const std::string id = partId("LHS DIST");
  ASSERT_NE(id, "      ");
  EXPECT_EQ(partId("MCS DIST"), "      ");
  EXPECT_FALSE(storedInts(id, "Sensitivity"));
  EXPECT_FALSE(storedDoubles(id, "Sens Mean"));
  EXPECT_EQ(storedDoubles(id, "Sens Kurtosis"), four);
  EXPECT_EQ(storedDoubles(id, "DistSim S3"), four);
  // No single simulations were passed although the count is 50, so the list is stored empty
  // instead of being left out.
  EXPECT_EQ(storedDoubles(id, "Simulations"), SimDbls{});
  EXPECT_EQ(storedInts(id, "Number of Cond Sim"), SimInts{0});
  // Shifts and scales share one list, all shifts first: {10, 20} followed by {2, 4}.
  EXPECT_EQ(storedDoubles(id, "DistSim ShiftScale"), (SimDbls{10.0, 20.0, 2.0, 4.0}));
  STIOPT("CALMTD", 6);
  // The simulations of both results are passed as one list of 2 x 3 = 6 values.
  RSSIMD(2, two, two, two, two, 3, SimDbls{1, 2, 3, 4, 5, 6}, 3, SimDbls{1, 2, 3, 4, 5, 6}, 0, {}, {}, {}, {},
         {}, {}, {}, {}, two, two, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(storedDoubles(partId("MCS DIST"), "Sorted Simulations"), (SimDbls{1, 2, 3, 4, 5, 6}));
  // No simulations: nothing stored, status 1.
  RSSIMD(2, {}, {}, {}, {}, 0, {}, 0, {}, 0, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, status);
  EXPECT_EQ(status, 1);
}

TEST_F(SimresTest, DiscreteProcessMomentsByNumberOfSimulations) {
  // NQ 1, NT 2: G = 2; one sensitivity parameter.
  const SimDbls g = {1.0, 2.0};
  const std::vector<std::string> moments = {"Mean",          "Standard Dev", "Skewness",
                                            "Kurtosis",      "Sens Mean",    "Sens Standard Dev",
                                            "Sens Skewness", "Sens Kurtosis"};
  // "Standard Dev", "Skewness" and "Kurtosis" need 2, 3 and 4 simulations, and so do their
  // sensitivities. The means differ: "Sens Mean" is held from the first simulation on, "Mean" only
  // from the second.
  const struct {
    int nsim;
    std::vector<std::string> held;
  } cases[] = {
      {1, {"Sens Mean"}},
      {2, {"Mean", "Standard Dev", "Sens Mean", "Sens Standard Dev"}},
      {3, {"Mean", "Standard Dev", "Skewness", "Sens Mean", "Sens Standard Dev", "Sens Skewness"}},
      {4, moments},
  };
  for (const auto& c : cases) {
    int status = -1;
    // Keys begin with the ID and so with "#". Clearing them all makes the lists found after each
    // case its own, since a repeated part keeps its ID and would still hold the lists of the case
    // before.
    DADELDA("#*");
    RSDPCD(c.nsim, 1, 1, 2, g, g, g, g, g, g, g, g, g, g, g, g, g, g, g, g, g, g, SimDbls{0.0, 0.5}, 12,
           status);
    ASSERT_EQ(status, 0) << c.nsim;
    const std::string id = partId("DPC DIST");
    EXPECT_EQ(storedNames(id, moments), c.held) << c.nsim;
    EXPECT_EQ(storedInts(id, "Top Variable"), SimInts{12});
    EXPECT_EQ(storedDoubles(id, "DPCTpt TIMPT"), (SimDbls{0.0, 0.5}));
    // Read back under the upper-case names the method uses.
    EXPECT_EQ(storedDoubles(id, "DPCSim SCALE"), g);
  }
}

TEST_F(SimresTest, FailedStoresDeleteDoublesAndIntegersOnceTheCountWasStored) {
  int status = -1;
  // Before "Number of Sim": the doubles go, an earlier count stays.
  RSAXOS(2, SimDbls{1, 2}, SimDbls{1, 2}, 0.5, 0.1, 0.1, 0.2, 0.01, status);
  ASSERT_EQ(status, 0);
  const std::string id = partId("AXO SIM");
  // Cutting off the six characters of the ID leaves the list name. Answering true makes the store
  // of that one list fail.
  setResultStoreFaultCheck([](std::string_view key) { return key.substr(6) == "Stdv(Prob)"; });
  RSAXOS(2, SimDbls{1, 2}, SimDbls{1, 2}, 0.5, 0.1, 0.1, 0.2, 0.01, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(storedInts(id, "Number of Sim"), SimInts{2});
  // Both lists were held after the first, successful call. The deletion thus takes all doubles of
  // the part, including those an earlier store left there.
  EXPECT_FALSE(storedDoubles(id, "Correction"));
  EXPECT_FALSE(storedDoubles(id, "Simulations"));
  // After it: both.
  setResultStoreFaultCheck([](std::string_view key) { return key.substr(6) == "Sorted Simulations"; });
  RSAXOS(2, SimDbls{1, 2}, SimDbls{1, 2}, 0.5, 0.1, 0.1, 0.2, 0.01, status);
  EXPECT_EQ(status, 1);
  // The failing list comes after the count this time, so the integers go too and nothing of the
  // part's table is left.
  EXPECT_EQ(storedNames(id, kSimresAxoNames), std::vector<std::string>{});
  // A failed "Mean" of a discrete process deletes nothing.
  setResultStoreFaultCheck([](std::string_view key) { return key.substr(6) == "Mean"; });
  const SimDbls g = {1.0};
  RSDPCD(2, 0, 1, 1, g, g, g, g, g, g, g, g, {}, {}, {}, {}, {}, {}, {}, {}, g, g, g, 3, status);
  EXPECT_EQ(status, 1);
  // A status of 1 does not mean an empty part: here the integer is still stored after the failure.
  EXPECT_EQ(storedInts(partId("DPC DIST"), "Top Variable"), SimInts{3});
}

TEST_F(SimresTest, NothingStoredWithStoringOff) {
  STIOPT("STORES", 0);
  int status = -1;
  RSMCPR(0.1, 0.01, 1, std::array<int, MCS_STATE_INTEGERS>{}, std::array<double, MCS_STATE_SUMS>{}, status);
  EXPECT_EQ(status, 0);
  // With storing on, zero simulations gave status 1 above. With storing off the same call must
  // give 0, so a run that does not store is not reported as failed.
  RSSIMD(1, {}, {}, {}, {}, 0, {}, 0, {}, 0, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(partId("MCS PROB"), "      ");
}

}  // namespace
}  // namespace kestra
