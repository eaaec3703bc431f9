// Simulation set-ups and run checks on fixture models built through the model
// store: the adjustment descriptors of adjusted Monte Carlo and design-point
// simulation, the strata of stratified sampling, the context flags and the
// method-and-model checks, against tables worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/run/initialisation.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/methods/simulation_setup.hpp"
#include "testsupport/analysis/event_model.hpp"
#include "analysis/tests/hand_model.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/variables.hpp"

namespace kestra {
namespace {

class SimulationSetupTest : public eventmodel::EventModelTest {
 protected:
  static void samplingVariable(int record, int sampling) {
    ModelField f{"VARIABLE.SIMVAR"};
    pdPutInt(f, record, sampling);
  }
  static void strata(int record, const std::vector<double>& array) {
    ModelField f{"VARIABLE.STRATA"};
    pdPutDblArray(f, record, array);
  }
  static int lognormal(std::string_view name, double mean, double sd) {
    const std::vector<std::string> parnam = {"", "", ""};
    const std::vector<int> coord = {-1, -1, -1};
    const std::vector<double> dbl = {mean, sd, 0.0};
    int ierr = 0;
    PICRDV(name, "A lognormal variable", "Lognormal", 1, "Mean-StD-Low", parnam, coord, dbl, ierr);
    EXPECT_EQ(ierr, 0);
    return rec(name);
  }
  // X ~ N(1, 0.5) and Y ~ N(0, 1) in the event Fsum(X, Y) < 0; returns the
  // event's record.
  int twoVariableEvent() {
    makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
    makeDistribution("Y", "Normal", "Mean-StD", {0.0, 1.0});
    makeFunctionVariable("F", "Fsum", {"X", "Y"});
    return single("E", "F", "<", 0.0);
  }
  int initialise(std::string_view keyword, int record, int kind) {
    int status = -1;
    DRINIT(keyword, record, kind, status);
    return status;
  }
  // The lines left in the message buffer, as one text; the buffer is emptied.
  static std::string bufferedText() {
    std::string all;
    std::string line;
    int length = 0;
    for (MSGGETLIN(line, length); length >= 0; MSGGETLIN(line, length)) {
      if (!all.empty()) all += ' ';
      all += line;
    }
    MSGCLR();
    return handmodel::flatText(all);
  }
  static int variableOfRecord(int record) { return FNVREC(2, 0, record); }
  static int entryWord(int p, int k, int w) { return IW(p + VARDSC::WORDS * (k - 1) + w - 1); }
};

// Adjusted Monte Carlo simulation: X samples from S ~ N(2, 3). One entry:
// S's record, the normal distribution, two input values (2 and 3) taken as
// numbers, computation parameters (mean, standard deviation) = (2, 3), no
// attributes but one slot each, and the number of X; word 38 of X is 1.
TEST_F(SimulationSetupTest, SimulationSetupAdjustedMonteCarloDescriptor) {
  const int e = twoVariableEvent();
  const int s = makeDistribution("S", "Normal", "Mean-StD", {2.0, 3.0});
  samplingVariable(rec("X"), s);
  DACHIC("CAL MET PROB", 6);
  DACHIC("CAL MET MC", 2);
  ASSERT_EQ(initialise("PROB", e, 1), 0) << flatMessages();
  const ANPTRB& pb = Anptrb();
  ASSERT_EQ(pb.NADJMC, 1);
  EXPECT_EQ(pb.NADJDP, 0);
  const int p = pb.PADJMC;
  ASSERT_GT(p, 0);
  const int x = variableOfRecord(rec("X"));
  const int y = variableOfRecord(rec("Y"));
  EXPECT_EQ(entryWord(p, 1, VARDSC::REC), s);
  EXPECT_EQ(entryWord(p, 1, VARDSC::REF), VDW(x, VARDSC::REF));  // the library normal, as X's
  EXPECT_EQ(entryWord(p, 1, VARDSC::NIN), 2);
  EXPECT_EQ(entryWord(p, 1, VARDSC::NCP), 2);
  EXPECT_EQ(entryWord(p, 1, VARDSC::INSEQ), VDW(x, VARDSC::INSEQ));  // "Mean-StD", as X's
  EXPECT_EQ(entryWord(p, 1, VARDSC::ADJUST), x);
  EXPECT_EQ(entryWord(p, 1, VARDSC::NATTR), 1);  // a plain normal keeps one attribute
  EXPECT_EQ(handmodel::ints(entryWord(p, 1, VARDSC::PREFS), 4), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(handmodel::ints(entryWord(p, 1, VARDSC::PSENS), 2), (std::vector<int>{0, 0}));
  EXPECT_EQ(RW(entryWord(p, 1, VARDSC::PINV)), 2.0);
  EXPECT_EQ(RW(entryWord(p, 1, VARDSC::PINV) + 1), 3.0);
  EXPECT_EQ(RW(entryWord(p, 1, VARDSC::PCPAR)), 2.0);
  EXPECT_EQ(RW(entryWord(p, 1, VARDSC::PCPAR) + 1), 3.0);
  EXPECT_GT(entryWord(p, 1, VARDSC::PIATTR), 0);
  EXPECT_GT(entryWord(p, 1, VARDSC::PRATTR), 0);
  // Every word the entry does not set is 0.
  for (int w :
       {2, 3, 4, 5, 7, 11, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 30, 31, 32, 33, 34, 35, 36, 37, 39})
    EXPECT_EQ(entryWord(p, 1, w), 0) << "word " << w;
  EXPECT_EQ(VDW(x, VARDSC::ADJUST), 1);
  EXPECT_EQ(VDW(y, VARDSC::ADJUST), 0);
}

// The design-point copy fills its own words only when its method and option
// are chosen; an adjusted run with no sampling variable builds nothing.
TEST_F(SimulationSetupTest, SimulationSetupDesignPointCopyAndEmptyRuns) {
  const int e = twoVariableEvent();
  const int s = makeDistribution("S", "Normal", "Mean-StD", {2.0, 3.0});
  DACHIC("CAL MET PROB", 6);
  DACHIC("CAL MET MC", 2);
  ASSERT_EQ(initialise("PROB", e, 1), 0) << flatMessages();
  EXPECT_EQ(Anptrb().NADJMC, 0);
  EXPECT_EQ(Anptrb().PADJMC, 0);
  int mark = 0;
  const int before = GTFRIV(mark);
  int status = -1;
  DRMCSI(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(GTFRIV(mark), before);

  samplingVariable(rec("Y"), s);
  DBVARI("INITIALIZE", 0, 0);
  STIOPT("DPMETH", 2);
  DRDPSI(status);  // not design-point simulation: nothing
  EXPECT_EQ(Anptrb().NADJDP, 0);
  STIOPT("CALMTD", 5);
  DRDPSI(status);
  ASSERT_EQ(status, 0) << flatMessages();
  ASSERT_EQ(Anptrb().NADJDP, 1);
  EXPECT_EQ(Anptrb().NADJMC, 0);
  const int y = variableOfRecord(rec("Y"));
  EXPECT_EQ(entryWord(Anptrb().PADJDP, 1, VARDSC::REC), s);
  EXPECT_EQ(entryWord(Anptrb().PADJDP, 1, VARDSC::ADJUST), y);
  EXPECT_EQ(VDW(y, VARDSC::ADJUST), 1);
}

// A sampling variable that is no one-dimensional library normal is refused
// by name; both areas go back to where they were.
TEST_F(SimulationSetupTest, SimulationSetupSamplingVariableMustBeNormal) {
  const int e = twoVariableEvent();
  const int s = lognormal("S", 2.0, 1.0);
  samplingVariable(rec("X"), s);
  DACHIC("CAL MET PROB", 6);
  DACHIC("CAL MET MC", 2);
  clearMessages();
  EXPECT_EQ(initialise("PROB", e, 1), 1);
  EXPECT_NE(flatMessages().find("X : The adjustment variable S must be a one dimensional normal distribution "
                                "from library."),
            std::string::npos)
      << flatMessages();
  EXPECT_EQ(Anptrb().NADJMC, 0);
  int imark = 0;
  int rmark = 0;
  const int i0 = GTFRIV(imark);
  const int r0 = GTFRRV(rmark);
  int status = -1;
  DRMCSI(status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(GTFRIV(imark), i0);
  EXPECT_EQ(GTFRRV(rmark), r0);
}

// A sampling distribution whose mean is another variable: the message is left
// for the run's abort report.
TEST_F(SimulationSetupTest, SimulationSetupSamplingParametersAreNumbers) {
  const int e = twoVariableEvent();
  const int s = makeDistribution("S", "Normal", "Mean-StD", {0.0, 3.0}, {"Y", ""});
  samplingVariable(rec("X"), s);
  DACHIC("CAL MET PROB", 6);
  DACHIC("CAL MET MC", 2);
  int status = -1;
  DRINIT("PROB", e, 1, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(bufferedText(),
            "Distributions used for adjustment of design simulation must have number valued parameters only");
  EXPECT_EQ(Anptrb().NADJMC, 0);
}

struct StrataCase {
  const char* name;
  std::vector<double> array;  // the STRATA array of X
  int status;
  const char* message;        // part of the buffered message; "" none
  std::vector<double> table;  // the 3n doubles when accepted
  int kind;
};

// Strata by hand: probability bounds 0.2, 0.5, 0.9 with weights 5, 1, 3 give
// the weights 0, 1/4, 3/4; refused definitions leave their message for the
// abort report.
TEST_F(SimulationSetupTest, SimulationSetupStrata) {
  const std::vector<StrataCase> cases = {
      {"weighted probabilities",
       {1, 2, 3, 0, 0.2, 0.5, 0.9, 5, 1, 3},
       0,
       "",
       {0.2, 0.5, 0.9, 0, 0, 0, 0, 0.25, 0.75},
       1},
      {"unweighted probabilities",
       {1, 1, 3, 0, 0.1, 0.4, 0.7, 9, 9, 9},
       0,
       "",
       {0.1, 0.4, 0.7, 0, 0, 0, 0, 0.5, 0.5},
       1},
      {"bounds 0 and 1", {1, 2, 2, 0, 0.0, 1.0, 1, 1}, 0, "", {0.0, 1.0, 0, 0, 0, 1}, 1},
      {"fractiles", {2, 2, 0, 2, -1.0, 0.5, 2, 6}, 0, "", {0, 0, -1.0, 0.5, 0, 1}, 2},
      {"not monotone",
       {1, 2, 2, 0, 0.5, 0.5, 1, 1},
       2,
       "Error in definition of strata for variable: X Not monotoneous:",
       {},
       0},
      {"probability above 1",
       {1, 2, 2, 0, 0.2, 1.2, 1, 1},
       2,
       "Error in definition of strata for variable: X Erroneous probability, Legal >0, <1:",
       {},
       0},
      {"negative weight",
       {1, 2, 2, 0, 0.2, 0.4, 1, -1},
       2,
       "Error in definition of weights for variable: X Weight must be non-negative:",
       {},
       0},
      {"weights summing to 0",
       {1, 2, 2, 0, 0.2, 0.4, 5, 0},
       2,
       "Error in definition of weights for variable: X The weights of strata 2 to 2 sum to zero.",
       {},
       0},
  };
  const int e = twoVariableEvent();
  DACHIC("CAL MET PROB", 6);
  for (const StrataCase& c : cases) {
    SCOPED_TRACE(c.name);
    strata(rec("X"), c.array);
    int status = -1;
    DRINIT("PROB", e, 1, status);
    ASSERT_EQ(status, c.status) << flatMessages();
    const int x = variableOfRecord(rec("X"));
    const int y = variableOfRecord(rec("Y"));
    if (c.status != 0) {
      EXPECT_NE(bufferedText().find(c.message), std::string::npos);
      continue;
    }
    EXPECT_EQ(VDW(y, VARDSC::PSTRATA), 0);
    const int pe = VDW(x, VARDSC::PSTRATA);
    ASSERT_GT(pe, 0);
    const int n = static_cast<int>(c.table.size()) / 3;
    EXPECT_EQ(IW(pe + 1), n);
    EXPECT_EQ(IW(pe + 2), c.kind);
    EXPECT_EQ(IW(pe + 3), 0);
    for (int k = 0; k < 3 * n; ++k)
      EXPECT_DOUBLE_EQ(RW(IW(pe) + k), c.table[static_cast<std::size_t>(k)]) << k;
  }
}

// Strata are read for Monte Carlo runs only.
TEST_F(SimulationSetupTest, SimulationSetupStrataOnlyForMonteCarlo) {
  const int e = twoVariableEvent();
  strata(rec("X"), {1, 2, 2, 0, 0.5, 0.5, 1, 1});
  DACHIC("CAL MET PROB", 1);
  ASSERT_EQ(initialise("PROB", e, 1), 0) << flatMessages();
  EXPECT_EQ(VDW(variableOfRecord(rec("X")), VARDSC::PSTRATA), 0);
}

struct CheckCase {
  const char* name;
  int method;
  const char* event;  // the analysed event
  int kind;           // its kind: 1 single, 2 union, 4 conditioned
  int bounds;         // "FOSO BOUNDS": 2 turns a union of single events into one cut set
  int status;
  const char* message;  // part of the messages; "" none
};

// The checks of the method against the model on one fixture of events.
TEST_F(SimulationSetupTest, SimulationSetupMethodAndModelChecks) {
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  makeDistribution("Y", "Normal", "Mean-StD", {0.0, 1.0});
  makeFunctionVariable("F", "Fsum", {"X", "Y"});
  single("A", "F", "<", 0.0);
  single("B", "X", ">", 2.0);
  single("Q", "F", "=", 0.0);
  compound("UNION", "AB", {"A", "B"});
  compound("CONDITIONED", "AGB", {"A", "B"});
  const std::vector<CheckCase> cases = {
      {"single event, axis-orthogonal", 4, "A", 1, 1, 0, ""},
      {"union, axis-orthogonal", 4, "AB", 2, 1, 1,
       "Axis Orthogonal simulation can only be used with single events or with a union or intersection of "
       "single events that form a small intersection in U-space"},
      {"union, design-point", 5, "AB", 2, 1, 1,
       "Design point simulation can only be used with single events"},
      {"union, Monte Carlo", 6, "AB", 2, 1, 0, ""},
      {"union as one cut set, axis-orthogonal", 4, "AB", 2, 2, 0, ""},
      {"equality, Monte Carlo", 6, "Q", 1, 1, 1,
       "Simulation has not been implemented with a model containing equality constraint(s)"},
      {"conditioned, directional with the risky search", 3, "AGB", 4, 1, 0,
       "WARNING: The Risky and Fast search method may give unaccurate results when using directional "
       "simulation in a conditional calculation. A safer search method is recommended."},
  };
  DACHIC("PROB SIM DIS", 1);
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    DACHIC("CAL MET PROB", c.method);
    DACHIC("FOSO BOUNDS", c.bounds);
    clearMessages();
    EXPECT_EQ(initialise("PROB", eventRecord(c.event), c.kind), c.status) << flatMessages();
    if (*c.message != '\0') {
      EXPECT_NE(flatMessages().find(c.message), std::string::npos) << flatMessages();
    } else {
      EXPECT_EQ(flatMessages(), "");
    }
  }
}

// A model without V coordinates cannot be analysed by a probabilistic method
// unless the analysis type says it needs none.
TEST_F(SimulationSetupTest, SimulationSetupDeterministicModel) {
  const int e = twoVariableEvent();
  DACHIC("CAL MET PROB", 6);
  ASSERT_EQ(initialise("PROB", e, 1), 0) << flatMessages();
  IW(Anptrb().PVSPAC + 2) = 0;  // the system context's V count
  for (int anatyp : {1, 5, 6}) {
    SCOPED_TRACE(anatyp);
    STIOPT("ANATYP", anatyp);
    clearMessages();
    int status = -1;
    DRMDCK(status);
    const bool refused = anatyp == 1;
    EXPECT_EQ(status, refused ? 1 : 0);
    EXPECT_EQ(flatMessages(),
              refused ? "Model is deterministic. Cannot analyse using probabilistic methods." : "");
  }
}

// Context counts, and the context flags taken afresh and zeroed.
TEST_F(SimulationSetupTest, SimulationSetupContextCountsAndFlags) {
  const WorkAreasAtInitialCapacity bounded;
  const int e = twoVariableEvent();
  ASSERT_EQ(initialise("PROB", e, 1), 0) << flatMessages();
  EXPECT_EQ(GTCXCT(1), 0);
  EXPECT_EQ(GTCXCT(2), 1);
  EXPECT_EQ(GTCXCT(4), 0);
  EXPECT_EQ(GTCXCT(3), -1);
  EXPECT_EQ(GTCXCT(0), -1);
  const std::span<int, kContextFlagCount> pointers = CtxflgPointers();
  for (int k = 0; k < kContextFlagCount; ++k) {
    EXPECT_EQ(pointers[static_cast<std::size_t>(k)], pointers[0] + k);
    EXPECT_EQ(IW(pointers[static_cast<std::size_t>(k)]), 0);
  }
  STCXFL("SYSENS", 1);
  EXPECT_EQ(IW(pointers[9]), 1);
  EXPECT_TRUE(GTCXFL("SYSENS"));

  // Fourteen free words cannot hold the fifteen flags: status 1.
  int mark = 0;
  const int first = GTFRIV(mark);
  int p = 0;
  ASSERT_TRUE(IVEC(IWORK_SIZE - first + 1 - (kContextFlagCount - 1), p, "TEST 1"));
  int status = -1;
  INFSCA(status);
  EXPECT_EQ(status, 1);
  STFRIV(mark, "TEST END");
}

}  // namespace
}  // namespace kestra
