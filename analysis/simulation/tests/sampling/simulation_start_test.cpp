// The opening message of a simulation run line by line, and the normal
// deviates of a run as one stream across the vectors of its simulations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/simulation/sampling/simulation_start.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {
namespace simstart {

// Checks the text that SIMMSG reports when a run starts or continues, and that RNDNVC carries its
// position in the stream entirely in the three integers passed to it. The fixture captures
// messages, so a table of argument sets can be compared with the lines each should give. The
// stream test needs no captured text: it compares deviates and final seeds between split and
// single calls.
class SimulationStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 0, mstaru = 0;
    ALERTS(0, nstars, mstaru);
  }
  testsupport::MessageCapture capture_;
};

// A cpu or cov of zero or below leaves that limit out of the stopping line. The count announced is
// total less done: 300 done of 1300 gives "Stopping after 1000 simulations".
struct MessageCase {
  int done, total;
  double cpu, cov;
  bool importance;
  int nsens;
  std::vector<std::string> lines;
};

TEST_F(SimulationStartTest, SimulationStartMessageLines) {
  const std::vector<MessageCase> cases = {
      {0,
       1000,
       -1.0,
       -1.0,
       false,
       0,
       {"", "Starting Monte Carlo simulation", "", "Stopping after 1000 simulations"}},
      {300,
       1300,
       0.0,
       0.0,
       true,
       0,
       {"", "Continuing Monte Carlo simulation from 300 simulations", "", "Stopping after 1000 simulations",
        "Simulating importance factors"}},
      {0,
       500,
       60.0,
       0.05,
       true,
       3,
       {"", "Starting Monte Carlo simulation", "",
        "Stopping after 500 simulations or 60.0 CPUsec or if CoV < 5.0E-02",
        "Simulating importance factors and 3 sensitivity values"}},
      {0,
       500,
       0.0,
       0.1,
       false,
       2,
       {"", "Starting Monte Carlo simulation", "", "Stopping after 500 simulations or if CoV < 0.1",
        "Simulating 2 sensitivity values"}},
  };
  for (const MessageCase& c : cases) {
    capture_.clear();
    // The blanks padding the name must not reach the text: the continuing case expects one space
    // before "from".
    SIMMSG("Monte Carlo simulation   ", c.done, c.total, c.cpu, c.cov, c.importance, c.nsens);
    std::vector<std::string> lines = capture_.lines();
    for (std::string& line : lines) {
      // Indentation is dropped before comparing, and a line of blanks only becomes the empty
      // string the table expects.
      const auto first = line.find_first_not_of(' ');
      line = first == std::string::npos ? "" : line.substr(first);
    }
    EXPECT_EQ(lines, c.lines) << "done " << c.done << " total " << c.total;
    // Stops the test here if nothing was captured, since back() on an empty container is
    // undefined.
    ASSERT_FALSE(capture_.calls().empty());
    EXPECT_EQ(capture_.calls().back().code, 0) << "information severity";
  }
}

TEST_F(SimulationStartTest, SimulationStartDeviatesFormOneStream) {
  int a1 = 1234, a2 = 5678, a3 = 9012;
  std::vector<double> first(6, 0.0);
  RNDNVC(3, first, a1, a2, a3);
  // Continues with the seeds the first call advanced, filling elements 3 to 5. The odd split of 3
  // and 3 would also reveal a deviate lost between calls.
  RNDNVC(3, std::span<double>(first).subspan(3), a1, a2, a3);

  int b1 = 1234, b2 = 5678, b3 = 9012;
  std::vector<double> once(6, 0.0);
  RNDNVC(6, once, b1, b2, b3);
  EXPECT_EQ(first, once);
  EXPECT_EQ(a1, b1);
  EXPECT_EQ(a2, b2);
  EXPECT_EQ(a3, b3);

  std::vector<double> untouched(2, 7.0);
  // A zero or negative count must write nothing and leave the seeds where the six deviates put
  // them, so b1 still equals a1.
  RNDNVC(0, untouched, b1, b2, b3);
  RNDNVC(-4, untouched, b1, b2, b3);
  EXPECT_EQ(untouched, std::vector<double>(2, 7.0));
  EXPECT_EQ(b1, a1);
}

}  // namespace simstart
}  // namespace
}  // namespace kestra
