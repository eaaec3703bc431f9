// Tests of the run drivers: the result arrays by method and analysis, illegal methods, and the two
// parts of a conditioned event simulated from the same seeds.
#include "analysis/run/run_drivers.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/tests/synthetic_model.hpp"
#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

// Two sensitivity parameters and three V coordinates of the system context.
class RunDriversTest : public ::testing::Test {
 protected:
  // The words at PVSPAC go in pairs. The second pair belongs to the system context, and its count
  // of 3 decides the array lengths expected for V coordinates; the first word at PARNSN does the
  // same for the parameters.
  void SetUp() override {
    int nstars = 0, mstaru = 0;
    ALERTS(0, nstars, mstaru);
    synthetic::build({{.kind = 2, .dim = 3, .values = {0.0, 1.0}}}, {{0, 0}, {1, 1}});
    ANPTRB& pb = Anptrb();
    IVEC(2, pb.PARNSN, "TEST 6");
    IW(pb.PARNSN) = 2;
    IW(pb.PARNSN + 1) = 0;
    IVEC(6, pb.PVSPAC, "TEST 7");
    const int pairs[6] = {0, 0, 3, 1, 0, 0};
    for (int k = 0; k < 6; ++k) IW(pb.PVSPAC + k) = pairs[k];
    pb.NV = 3;
  }
  // The driver table outlives a test, and fakes may refer to local variables of the test that
  // installed them, so they are taken out before another test runs.
  void TearDown() override { MethodDriversReset(); }

  // Sizes of the eight arrays DRALLO takes (0 for pointer 1).
  static std::array<int, 8> sizes(int type, int method, int impfac, int& status) {
    // DRALLO hands back start positions without lengths. A length is therefore the distance to the
    // next higher start, or to the first free position for the last array: starts 2 and 4 with 7
    // free give lengths 2 and 3. This relies on the arrays lying back to back.
    STIOPT("ANATYP", type);
    STIOPT("CALMTD", method);
    STIOPT("IMPFAC", impfac);
    STIOPT("FDMNPT", 5);
    // The dispatcher sets every pointer to 1 (no array) before a pass.
    std::array<int, 8> p{};
    p.fill(1);
    int mark = 0;
    GTFRRV(mark);
    DRALLO(p, status);
    int free = 0;
    GTFRRV(free);
    std::array<int, 8> out{};
    for (int k = 0; k < 8; ++k) {
      if (p[static_cast<std::size_t>(k)] == 1) continue;
      // The next pointer taken after this one, or the first free position.
      int next = free;
      // The arrays need not be taken in the order of their places in p, so all eight are searched
      // for the nearest higher start.
      for (int j = 0; j < 8; ++j)
        if (p[static_cast<std::size_t>(j)] > p[static_cast<std::size_t>(k)] &&
            p[static_cast<std::size_t>(j)] < next)
          next = p[static_cast<std::size_t>(j)];
      out[static_cast<std::size_t>(k)] = next - p[static_cast<std::size_t>(k)];
    }
    // Gives the arrays back, so that the next row starts from the same free position.
    STFRRV(mark, "TEST END");
    return out;
  }
};

TEST_F(RunDriversTest, RunDriversResultArraysByMethodAndAnalysis) {
  // The real area starts at 2 so that an array at position 1 cannot be taken
  // for "no array".
  int pad = 0;
  RVEC(1, pad, "TEST 8");
  struct Row {
    int type, method, impfac;
    std::array<int, 8> sizes;
  };
  // A 2 follows the sensitivity parameters, a 3 the V coordinates and a 5 the FDMNPT points. Under
  // method 3 the last three arrays have length 1 with IMPFAC 1 and length 3 with IMPFAC 2. The
  // last row takes no array, yet its status must be 0.
  const Row rows[] = {
      {1, 1, 1, {2, 0, 0, 3, 0, 0, 0, 0}}, {3, 2, 1, {2, 0, 0, 3, 0, 0, 0, 0}},
      {1, 3, 1, {2, 2, 2, 1, 1, 1, 0, 0}}, {1, 3, 2, {2, 2, 2, 3, 3, 3, 0, 0}},
      {1, 4, 1, {2, 0, 0, 3, 0, 0, 0, 0}}, {3, 6, 1, {2, 2, 2, 2, 0, 0, 0, 0}},
      {3, 7, 1, {2, 2, 2, 2, 0, 0, 0, 0}}, {3, 8, 1, {5, 5, 0, 0, 0, 0, 0, 0}},
      {1, 6, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.type) + " " + std::to_string(r.method) + " " + std::to_string(r.impfac));
    int status = -1;
    EXPECT_EQ(sizes(r.type, r.method, r.impfac, status), r.sizes);
    EXPECT_EQ(status, 0);
  }
}

TEST_F(RunDriversTest, RunDriversIllegalMethodsAreReported) {
  testsupport::MessageCapture capture;
  int status = -1;
  // DRALLO reports the method and takes no array but still returns status 0, while the drivers
  // called below answer with status 1.
  EXPECT_EQ(sizes(2, 6, 1, status), (std::array<int, 8>{}));
  EXPECT_EQ(status, 0);
  EXPECT_NE(capture.text().find("DRALLO called with illegal method number: 6"), std::string::npos)
      << capture.text();
  const std::array<int, 8> arrays = {1, 1, 1, 1, 1, 1, 1, 1};
  double p = 0.0, beta = 0.0;
  int nsens = 0;
  bool imp = false;
  STIOPT("CALMTD", 7);
  DRPROB(false, p, beta, nsens, arrays, imp, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(capture.text().find("DRPROB used with illegal analysis method number:           7"),
            std::string::npos)
      << capture.text();
  // Method 3 gets arrays for analysis type 1 in the table above, but the crossing rate refuses it.
  STIOPT("CALMTD", 3);
  DRCRRT(p, beta, nsens, arrays, imp, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(capture.text().find("DRCRRT used with illegal analysis method number: 3"), std::string::npos);
  std::array<double, 4> dst{};
  // The first argument asks for a continued run, which method 8 refuses. The later call with
  // method 5 passes false, so that the method number itself is what gets refused.
  STIOPT("CALMTD", 8);
  DRDIST(true, dst, nsens, arrays, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(capture.text().find("Cannot continue Mean-value FORM calculation"), std::string::npos);
  STIOPT("CALMTD", 5);
  DRDIST(false, dst, nsens, arrays, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(capture.text().find("Cannot do distribution calculation with method number:       5"),
            std::string::npos)
      << capture.text();
}

TEST_F(RunDriversTest, RunDriversConditionedEventSimulatesBothPartsFromTheSameSeeds) {
  testsupport::MessageCapture capture;
  // Compound event 1 is conditioned.
  ANPTRB& pb = Anptrb();
  // The third word is the event's type, and 4 marks a conditioned event.
  IVEC(14, pb.PCSEVD, "TEST 9");
  for (int k = 0; k < 14; ++k) IW(pb.PCSEVD + k) = 0;
  IW(pb.PCSEVD + 2) = 4;
  pb.NCSEVT = 1;
  STIOPT("CALMTD", 4);
  STIOPT("SEED1 ", 11);
  STIOPT("SEED2 ", 22);
  STIOPT("SEED3 ", 33);
  std::vector<std::string> calls;
  std::vector<std::array<int, 3>> seeds;
  MethodDrivers d;
  int parts = 0;
  d.FSPRDR = [&](FormResult& r, int& status) {
    calls.push_back("FSPRDR");
    // The first call is for the intersection, the second for the condition.
    r.p = ++parts == 1 ? 0.02 : 0.1;
    status = 0;
  };
  d.AOPRDR = [&](bool, double& p, double&, int& status) {
    calls.push_back("AOPRDR");
    // Recorded before the shift below: if the seeds were not set back between the parts, the
    // second entry would start with 111 instead of 11.
    seeds.push_back({Rndsed().IRND1, Rndsed().IRND2, Rndsed().IRND3});
    // The simulation draws numbers: the seeds move on.
    Rndsed().IRND1 += 100;
    p *= 1.5;
    status = 0;
  };
  d.DRSTPT = [&](std::string_view option, int, int& status) {
    calls.push_back(std::string("DRSTPT ") + std::string(option));
    status = 0;
  };
  d.AOSCON = [&](double pT, double, double pC, double, double& p, double& beta, int& status) {
    calls.push_back("AOSCON");
    p = pT / pC;
    beta = 0.0;
    status = 0;
  };
  setMethodDrivers(d);
  Rndsed() = {11, 22, 33};
  const std::array<int, 8> arrays = {1, 1, 1, 1, 1, 1, 1, 1};
  double p = 0.0, beta = 0.0;
  int nsens = 0;
  bool imp = false;
  int status = -1;
  DRPROB(false, p, beta, nsens, arrays, imp, status);
  ASSERT_EQ(status, 0);
  // Each part runs FSPRDR before its simulation, and the switch is back at ALL before AOSCON
  // combines the two results.
  EXPECT_EQ(calls, (std::vector<std::string>{"FSPRDR", "AOPRDR", "DRSTPT CONDIT", "FSPRDR", "AOPRDR",
                                             "DRSTPT ALL", "AOSCON", "DRSTPT ALL"}));
  ASSERT_EQ(seeds.size(), 2U);
  EXPECT_EQ(seeds[0], seeds[1]);
  // The factor 1.5 acts on both parts and cancels: 0.03 / 0.15 is 0.2, just as 0.02 / 0.1 is.
  EXPECT_DOUBLE_EQ(p, 0.2);
  EXPECT_NE(capture.text().find("Analysing intersection event in conditional calculation"),
            std::string::npos);
  EXPECT_NE(capture.text().find("Analysing conditioning event in conditional calculation"),
            std::string::npos);
}

}  // namespace
}  // namespace kestra
