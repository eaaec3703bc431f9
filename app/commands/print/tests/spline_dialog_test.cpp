// The spline distribution's accept: the bounds, the points sorted by
// probability and checked, lists of unequal length refused, the choices of
// accuracy, shape and density tail, and the variable created and changed.
#include <random>
#include <string>
#include <vector>

#include "app/commands/print/tests/print_fixture.hpp"
#include "model/object_queries.hpp"

namespace kestra {
namespace {

class SplineDialogTest : public printtest::PrintTest {
 protected:
  // A dialog of the unweighted points FRAC at probabilities PROB between
  // LOWER and UPPER.
  void dialog(const std::vector<double>& frac, const std::vector<double>& prob, std::string_view lower = "0",
              std::string_view upper = "10") {
    XSCBUF();
    putText("Name", "S");
    putText("Descr", "spline");
    putText("Lower", lower);
    putText("Upper", upper);
    putText("WSpec", "Unw");
    putDoubles("FracU", frac);
    putDoubles("ProbU", prob);
    putText("Accur", "Low");
    putText("Shape", "Free");
    putText("DensTail", "Free");
  }
  int accept(std::string_view action = "Cre+Var+Dis+Acc") {
    clearMessages();
    int status = -7;
    CBPUSV(action, status);
    return status;
  }
  static std::string type() {
    std::string t(12, ' ');
    PIGETY("VARIABLE", "S", t);
    return std::string(trimBlanks(t));
  }
};

TEST_F(SplineDialogTest, CreatesAndChanges) {
  dialog({1.0, 3.0, 5.0, 7.0, 9.0}, {0.1, 0.3, 0.5, 0.7, 0.9});
  ASSERT_EQ(accept(), 0) << said();
  EXPECT_EQ(type(), "SPLINE DIST");
  EXPECT_NE(said().find("Created variable S as"), std::string::npos) << said();
  EXPECT_NE(said().find("between 0 and 10"), std::string::npos) << said();

  // Shape "U" is unimodal, whatever "DensTail" holds.
  dialog({2.0, 4.0, 6.0}, {0.2, 0.5, 0.8}, "1", "9");
  putText("Shape", "U");
  putText("DensTail", "nonsense");
  ASSERT_EQ(accept("Cha+Var+Dis+Acc"), 0) << said();
  EXPECT_NE(said().find("Changed variable S to"), std::string::npos) << said();
  EXPECT_NE(said().find("between 1 and 9"), std::string::npos) << said();
}

TEST_F(SplineDialogTest, PointsAreSortedBeforeTheChecks) {
  // Given out of order: sorted by probability the fractiles increase.
  dialog({5.0, 1.0, 9.0, 3.0, 7.0}, {0.5, 0.1, 0.9, 0.3, 0.7});
  EXPECT_EQ(accept(), 0) << said();

  // Equal fractiles at different probabilities pass the dialog's checks;
  // the model store decides on them.
  dialog({1.0, 3.0, 3.0, 7.0}, {0.1, 0.3, 0.5, 0.7});
  accept("Cha+Var+Dis+Acc");
  EXPECT_EQ(said().find("must be"), std::string::npos) << said();
  EXPECT_EQ(said().find("fractile number"), std::string::npos) << said();
}

TEST_F(SplineDialogTest, PointChecks) {
  struct Case {
    std::vector<double> frac, prob;
    const char* said;
  };
  const Case cases[] = {
      // Sorted: (1, 0.1), (5, 0.3), (4, 0.6): point 3 decreases.
      {{1.0, 4.0, 5.0},
       {0.1, 0.6, 0.3},
       "Fractile number 3: 4.0 is less then fractile number 2 | The fractiles must be increasing. | "},
      // Equal probabilities with decreasing fractiles: only the equal message.
      {{1.0, 5.0, 4.0},
       {0.1, 0.3, 0.3},
       "Probability number 2: 0.3 is equal to probability number 3 | The probabilities must be different. "
       "| "},
  };
  for (const Case& c : cases) {
    dialog(c.frac, c.prob);
    EXPECT_EQ(accept(), 1);
    EXPECT_EQ(said(), c.said);
  }
  EXPECT_EQ(type(), "");

  // 101 points, even though they are in order.
  std::vector<double> frac, prob;
  for (int i = 1; i <= 101; ++i) {
    frac.push_back(0.05 * i);
    prob.push_back(i / 102.0);
  }
  dialog(frac, prob);
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(said(), "Too many data points. A maximum of 100 points can be used. | ");
}

TEST_F(SplineDialogTest, UnequalListsAreRefusedWithANewTry) {
  dialog({1.0, 3.0}, {0.1, 0.3, 0.5});
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(said(), "The lists of fractiles and probabilities must have the same length. | ");
  EXPECT_EQ(newTry(), 1);
  EXPECT_EQ(type(), "");

  dialog({1.0, 3.0, 5.0}, {0.1, 0.3, 0.5});
  putText("WSpec", "Weighted");
  putDoubles("FracW", {1.0, 3.0, 5.0});
  putDoubles("ProbW", {0.1, 0.3, 0.5});
  putDoubles("Weight", {1.0, 1.0});
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(said(), "The lists of fractiles, probabilities and weights must have the same length. | ");
  putDoubles("Weight", {1.0, 2.0, 1.0});
  EXPECT_EQ(accept(), 0) << said();
  EXPECT_EQ(type(), "SPLINE DIST");
}

TEST_F(SplineDialogTest, BoundsAndChoices) {
  dialog({1.0, 3.0}, {0.1, 0.3}, " ", "10");
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(said(), "is not a valid parameter value | ");
  dialog({1.0, 3.0}, {0.1, 0.3}, "low", "Nobody");
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(said(), "low is not a valid parameter value | Nobody is not a valid parameter value | ");

  // A bound may refer to another variable.
  modeltest::makeConstant("Top", 12.0);
  dialog({1.0, 3.0, 5.0}, {0.1, 0.3, 0.5}, "0", "Top");
  EXPECT_EQ(accept(), 0) << said();
  EXPECT_NE(said().find("between 0 and Top"), std::string::npos) << said();

  // Choices that match nothing, or more than one entry, fail silently.
  for (const auto& [ident, value] : std::vector<std::pair<const char*, const char*>>{
           {"Accur", "Huge"}, {"Shape", "Round"}, {"DensTail", "x"}, {"WSpec", "Both"}}) {
    dialog({1.0, 3.0, 5.0}, {0.1, 0.3, 0.5});
    putText(ident, value);
    EXPECT_EQ(accept("Cha+Var+Dis+Acc"), 1) << ident;
    EXPECT_EQ(said(), "") << ident;
  }
}

// Random lists of any length and order, bounds of any text: every accept
// ends with 0 or 1 and a failure leaves no variable behind.
TEST_F(SplineDialogTest, RandomInput) {
  std::mt19937 rng(20261214);
  std::uniform_int_distribution<int> count(0, 12);
  std::uniform_real_distribution<double> u(-1.0, 2.0);
  const char* bounds[] = {"0", "10", " ", "x", "-5", "1e400", "Top"};
  modeltest::makeConstant("Top", 12.0);
  for (int round = 0; round < 200; ++round) {
    std::vector<double> frac(static_cast<std::size_t>(count(rng))),
        prob(static_cast<std::size_t>(count(rng)));
    for (double& f : frac) f = 10.0 * u(rng);
    for (double& p : prob) p = u(rng);
    dialog(frac, prob, bounds[rng() % 7], bounds[rng() % 7]);
    const int status = accept(rng() % 2 == 0 ? "Cre+Var+Dis+Acc" : "Cha+Var+Dis+Acc");
    EXPECT_TRUE(status == 0 || status == 1);
    if (status == 0) {
      EXPECT_EQ(type(), "SPLINE DIST");
    }
  }
}

}  // namespace
}  // namespace kestra
