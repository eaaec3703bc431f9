// The sensitivities of a system event computed by the analysis against
// central differences of the whole analysis: the distribution parameter
// changed in the model store, the event run again through the dispatcher,
// ln P and beta = -PHI^-1(P) differenced. Every route of the cut-set
// sensitivity is reached: a cut set of one linearised constraint (single),
// two constraints by the log-probability route ("FOSO SENS" 1) and by the
// weights route ("FOSO SENS" 2), an intersection, a union of cut sets and a
// union taken as the complement of one cut set. The importance vector is
// d ln P / d u_k, a shift of u_k being a shift of the mean by sigma_k.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "testsupport/analysis/system_run_support.hpp"
#include "model/variables/variable_change.hpp"

namespace kestra {
namespace {
namespace sensdiff {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

using systemruntest::indexOf;

// A distribution parameter: the variable's name and its input value (0 the
// mean, 1 the standard deviation).
struct Parameter {
  std::string variable;
  int value;
};

struct Variable {
  std::string name;
  double mean, sd;
};

class SystemSensitivityDifferenceTest : public systemruntest::SystemRunTest {
 protected:
  void afterRun() override {
    // The U coordinate of each variable (independent normals: one each).
    uIndex_.clear();
    for (const Variable& v : variables_) uIndex_.push_back(GTVVIX(var(v.name), 1) - 1);
  }

  // The model: the VARIABLES, every parameter of PARAMETERS marked for a
  // sensitivity (in the order of the variables and their input values).
  void model(const std::vector<Variable>& variables) {
    variables_ = variables;
    for (const Variable& v : variables) makeDistribution(v.name, "Normal", "Mean-StD", {v.mean, v.sd});
  }
  std::vector<int> valueRecords(const std::string& variable) {
    ModelField val{"VARIABLE.VAL"};
    return pdGetIntArray(val, rec(variable));
  }
  void markSensitivities(const std::vector<Parameter>& parameters) {
    parameters_ = parameters;
    ModelField sens{"VALUE.SENS"};
    for (const Parameter& p : parameters) pdPutInt(sens, valueRecords(p.variable)[at(p.value)], 1);
    DACHIC("CAL PAR SENS", 2);
    DACHIC("CAL IMP FACT", 1);
  }
  double sdOf(const std::string& name) const {
    for (const Variable& v : variables_)
      if (v.name == name) return v.sd;
    return 0.0;
  }

  // Redefines VARIABLE with its parameters VALUES (mean, standard
  // deviation), the sensitivity marks of the parameters kept.
  void redefine(const Variable& v) {
    const std::vector<std::string> names(2);
    const std::vector<int> coords(2, -1);
    const std::vector<double> values = {v.mean, v.sd};
    int ierr = 0;
    PICHDV(v.name, "A distribution", "Normal", 1, "Mean-StD", names, coords, values, ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    ModelField sens{"VALUE.SENS"};
    for (const Parameter& p : parameters_)
      if (p.variable == v.name) pdPutInt(sens, valueRecords(p.variable)[at(p.value)], 1);
  }

  // ln P of the whole analysis with parameter P moved by DELTA.
  double lnpAt(const std::string& event, int record, int kind, const Parameter& p, double delta) {
    for (const Variable& v : variables_) {
      if (v.name != p.variable) continue;
      Variable moved = v;
      (p.value == 0 ? moved.mean : moved.sd) += delta;
      redefine(moved);
      const int status = run(event, record, kind);
      redefine(v);
      EXPECT_EQ(status, 0) << flatMessages();
      return seen_.first;
    }
    ADD_FAILURE() << p.variable;
    return 0.0;
  }

  // The analysis's d ln P / dp, d beta / dp and importance vector against
  // central differences of the whole analysis; TOLERANCE relative to the
  // largest value of each.
  void compare(const std::string& event, int record, int kind, double tolerance) {
    ASSERT_EQ(run(event, record, kind), 0) << flatMessages();
    const systemruntest::Seen computed = seen_;
    ASSERT_EQ(computed.dlnpfdp.size(), parameters_.size()) << flatMessages();
    ASSERT_EQ(computed.importance.size(), variables_.size()) << flatMessages();
    const std::vector<int> uIndex = uIndex_;
    const double beta = indexOf(computed.first);
    std::vector<double> lnpDiff, betaDiff, betaComputed;
    double lnpScale = 0.0, betaScale = 0.0;
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
      const double h = 1e-3 * sdOf(parameters_[i].variable);
      const double up = lnpAt(event, record, kind, parameters_[i], h);
      const double down = lnpAt(event, record, kind, parameters_[i], -h);
      lnpDiff.push_back((up - down) / (2.0 * h));
      betaDiff.push_back((indexOf(up) - indexOf(down)) / (2.0 * h));
      // d beta = -P / phi(beta) d ln P.
      betaComputed.push_back(-std::exp(computed.first) / systemruntest::normalDensity(beta) *
                             computed.dlnpfdp[i]);
      lnpScale = std::max(lnpScale, std::abs(lnpDiff.back()));
      betaScale = std::max(betaScale, std::abs(betaDiff.back()));
    }
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
      SCOPED_TRACE(parameters_[i].variable + (parameters_[i].value == 0 ? " mean" : " sd"));
      EXPECT_NEAR(computed.dlnpfdp[i], lnpDiff[i], tolerance * lnpScale);
      EXPECT_NEAR(betaComputed[i], betaDiff[i], tolerance * betaScale);
    }
    // d ln P / d u_k = sigma_k d ln P / d mean_k.
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
      if (parameters_[i].value != 0) continue;
      for (std::size_t v = 0; v < variables_.size(); ++v) {
        if (variables_[v].name != parameters_[i].variable) continue;
        SCOPED_TRACE("importance of " + variables_[v].name);
        EXPECT_NEAR(computed.importance[at(uIndex[v])], variables_[v].sd * lnpDiff[i],
                    tolerance * lnpScale * variables_[v].sd);
      }
    }
  }

  std::vector<Variable> variables_;
  std::vector<Parameter> parameters_;
  std::vector<int> uIndex_;
};

// An event of the model, the route settings and the tolerance of the
// comparison (relative to the largest derivative).
struct Case {
  std::string name;
  std::string type;
  std::vector<std::string> members;
  int kind;    // 2 union, 3 intersection
  int method;  // "FOSO SENS": 1 second-order terms, 2 asymptotic
  int bounds;  // "FOSO BOUNDS": 0 a union of single events as one complemented cut set
  int sided;   // "FOSO SENS FO"
  double tolerance;
};

// R - S < 0 and R - T < 100 share R: correlated unit normals, both active
// at the joint design point; R - T = 100 the same as an equality. R - S - T >
// 150 (correlation -0.96 with the first) has a negligible joint probability
// with it, so that a union with it is the sum of the cut sets' probabilities,
// which the cut-set derivatives combine.
class SystemSensitivityModel : public SystemSensitivityDifferenceTest {
 protected:
  void SetUp() override {
    SystemSensitivityDifferenceTest::SetUp();
    model({{"R", 200.0, 20.0}, {"S", 100.0, 30.0}, {"T", 50.0, 10.0}});
    a_ = singleEvent("A", "a-b", {"a", "b"}, {"R", "S"});
    b_ = singleEvent("B", "a-c-100", {"a", "c"}, {"R", "T"});
    c_ = singleEvent("C", "b-a+c+150", {"a", "b", "c"}, {"R", "S", "T"});
    e_ = singleEvent("E", "a-c-100", {"a", "c"}, {"R", "T"}, "=");
    markSensitivities({{"R", 0}, {"R", 1}, {"S", 0}, {"S", 1}, {"T", 0}, {"T", 1}});
    // The intersection, also a member of a union below.
    compoundEvent("INTERSECTION", "I", {"A", "B"});
  }
  void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      int ierr = 0;
      const int found = PDFIRE("EVENT", c.name, ierr);
      const int record = found > 0 ? found : compoundEvent(c.type, c.name, c.members);
      DACHIC("FOSO SENS", c.method);
      DACHIC("FOSO BOUNDS", c.bounds);
      DACHIC("FOSO SENS FO", c.sided);
      compare(c.name, record, c.kind, c.tolerance);
    }
  }

  int a_ = 0, b_ = 0, c_ = 0, e_ = 0;
};

// Cut sets of one constraint (single route), of two inequalities
// (log-probability route) and of an inequality and an equality (weights
// route, with the second-order weights): derivatives of ln P, turned into
// derivatives of beta by -P / phi(beta).
TEST_F(SystemSensitivityModel, SystemSensitivityIntersectionsByEveryRoute) {
  runCases({
      {"I", "INTERSECTION", {"A", "B"}, 3, 1, 1, 1, 1e-5},
      {"IE", "INTERSECTION", {"A", "E"}, 3, 1, 1, 1, 1e-5},
  });
}

TEST_F(SystemSensitivityModel, SystemSensitivityUnionsByEveryRoute) {
  // Two cut sets of one constraint; an intersection and a single event; a
  // union of single events as the complement of one cut set.
  runCases({
      {"UAC", "UNION", {"A", "C"}, 2, 1, 1, 1, 1e-5},
      {"UIC", "UNION", {"I", "C"}, 2, 1, 1, 1, 1e-5},
      {"UAB", "UNION", {"A", "B"}, 2, 1, 0, 1, 1e-4},
  });
}

TEST_F(SystemSensitivityModel, SystemSensitivityOneSidedParameterDifferences) {
  runCases({{"I", "INTERSECTION", {"A", "B"}, 3, 1, 1, 2, 1e-3}});
}

// "FOSO SENS" 2 takes the weights route without the constraints'
// Hessians; the gradients' changes and the correlations' weights still
// count, so the standard deviations, which turn the unit normals, come out
// as the whole analysis gives them. With an equality (exact derivatives of
// its log density, a conditional of one dimension) to the differences'
// accuracy; with inequalities only to that of the multinormal probability
// by successive conditioning, which the weights divide (1 % here).
TEST_F(SystemSensitivityModel, SystemSensitivityFirstOrderWeightsRouteOfIntersections) {
  runCases({
      {"IE", "INTERSECTION", {"A", "E"}, 3, 2, 1, 1, 1e-5},
      {"I", "INTERSECTION", {"A", "B"}, 3, 2, 1, 1, 2e-2},
  });
}

TEST_F(SystemSensitivityModel, SystemSensitivityFirstOrderWeightsRouteOfUnions) {
  runCases({
      {"UIC", "UNION", {"I", "C"}, 2, 2, 1, 1, 2e-2},
      {"UAB", "UNION", {"A", "B"}, 2, 2, 0, 1, 2e-2},
  });
}

}  // namespace sensdiff
}  // namespace
}  // namespace kestra
