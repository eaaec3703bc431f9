// Conditional probabilities P(A | B) = P(A and B) / P(B) of the first- and
// second-order methods and of the simulations, their reports, sensitivities
// and stored results, and the conversion of ordinary results to reliability
// indexes; indexes and factors against mpmath references
// (analysis/tests/tools/gen_conditional_points.py).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/evaluation/conditional_probability.hpp"
#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/run/run_drivers.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "results/results.hpp"
#include "testsupport/analysis/event_model.hpp"
#include "testsupport/analysis/result_tables_support.hpp"

namespace kestra::conditionaltest {
namespace {

struct IndexPoint {
  double probability;
  double beta;
  double factor;  // dbeta / dln p
};
constexpr IndexPoint kIndexPoints[] = {
#include "analysis/tests/data/conditional_points.inc"
};
const IndexPoint& point(double probability) {
  for (const IndexPoint& p : kIndexPoints)
    if (p.probability == probability) return p;
  ADD_FAILURE() << "no reference for " << probability;
  return kIndexPoints[0];
}

const double kMinusInfinity = -std::numeric_limits<double>::infinity();

class ConditionalTest : public eventmodel::EventModelTest {
 protected:
  void SetUp() override {
    eventmodel::EventModelTest::SetUp();
    normal("X", 1.0, 0.5);
    normal("Y", 2.0, 0.5);
    single("A", "X", "<", 0.0);
    single("B", "Y", ">", 1.0);
    const int c = compound("CONDITIONED", "COND", {"A", "B"});
    ASSERT_EQ(setUpRun(c, 4, 1), 0) << flatMessages();
    STIOPT("STORES", 0);
    nv_ = GTCXNV(2, 0);
    ASSERT_EQ(nv_, 2);
    for (FormResult* r : {&t_, &c_, &out_}) {
      ASSERT_TRUE(RVEC(2, r->sens, "TEST 1"));
      ASSERT_TRUE(RVEC(nv_, r->importanceArray, "TEST 2"));
    }
    t_.p = UNDEFI;
    t_.beta = UNDEFI;
    c_.p = UNDEFI;
    c_.beta = UNDEFI;
    clearMessages();
  }

  // The shown lines since the last clear, without the margin of the message
  // layout and trailing blanks (a blank line is empty).
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const std::string& l : lines()) {
      const std::size_t b = l.find_first_not_of(' ');
      const std::size_t e = l.find_last_not_of(' ');
      out.push_back(b == std::string::npos ? "" : l.substr(b, e - b + 1));
    }
    return out;
  }
  bool saidLine(const std::string& line) const {
    for (const std::string& l : shown())
      if (l.find(line) != std::string::npos) return true;
    return false;
  }
  int combine() {
    int status = -1;
    FSCON(t_, c_, out_, status);
    return status;
  }
  static void put(int p, std::vector<double> values) {
    for (std::size_t k = 0; k < values.size(); ++k) RW(p + static_cast<int>(k)) = values[k];
  }
  static std::vector<double> get(int p, int n) {
    const std::span<double> s = RWS(p, n);
    return {s.begin(), s.end()};
  }

  int nv_ = 0;
  FormResult t_;
  FormResult c_;
  FormResult out_;
};

// pT = 1e-3, pC = 1e-2 by the first-order method: q = 0.1, beta = 1.2816,
// and only the first-order lines.
TEST_F(ConditionalTest, ConditionalFirstOrderOfOneCutSet) {
  t_.p = std::log(1e-3);
  c_.p = std::log(1e-2);
  ASSERT_EQ(combine(), 0) << flatMessages();
  EXPECT_NEAR(out_.p, point(0.1).beta, 1e-12);
  EXPECT_NEAR(out_.p, 1.2816, 5e-5);
  EXPECT_TRUE(ISUNDF(out_.beta));
  EXPECT_EQ(out_.nsens, 0);
  EXPECT_FALSE(out_.importance);
  const std::vector<std::string> expected = {"", "Final results: COND", "",
                                             "FORM  Reliability index:       1.2816",
                                             "FORM  Probability:        1.00000E-01"};
  EXPECT_EQ(shown(), expected);
}

// Second order with a conditioning probability of 0 by that order: the SORM
// value is refused, the FORM value still reported.
TEST_F(ConditionalTest, ConditionalSecondOrderWithAZeroDenominator) {
  STIOPT("CALMTD", 2);
  t_.p = std::log(1e-3);
  t_.beta = std::log(1e-3);
  c_.p = std::log(0.02);
  c_.beta = kMinusInfinity;  // ln 0
  ASSERT_EQ(combine(), 0) << flatMessages();
  EXPECT_TRUE(saidLine("Cannot calculate conditional SORM probability"));
  EXPECT_TRUE(saidLine("Denominator is zero"));
  EXPECT_FALSE(saidLine("Cannot calculate conditional FORM probability"));
  EXPECT_NEAR(out_.p, point(0.05).beta, 1e-12);
  EXPECT_TRUE(ISUNDF(out_.beta));
  EXPECT_TRUE(saidLine("FORM  Reliability index:       1.6449"));
  EXPECT_TRUE(saidLine("SORM  Reliability index:    Undefined"));
  EXPECT_TRUE(saidLine("FORM  Probability:        5.00000E-02"));
  EXPECT_TRUE(saidLine("SORM  Probability:          Undefined"));
}

// Index derivatives of the quotient, d beta = factor (d ln pT - d ln pC),
// only when both parts have them alike.
TEST_F(ConditionalTest, ConditionalSensitivitiesAndImportanceOfBothParts) {
  struct Row {
    bool importanceT, importanceC;
    int nsensT, nsensC;
    bool importance;
    int nsens;
  };
  const Row rows[] = {
      {true, true, 2, 2, true, 2},
      {true, false, 2, 2, false, 2},  // importance wanted in one part only
      {false, true, 2, 1, false, 0},  // sensitivity counts differ
      {false, false, 0, 0, false, 0},
  };
  const double f = point(0.1).factor;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.nsensT) + " " + std::to_string(r.nsensC));
    t_.p = std::log(1e-3);
    c_.p = std::log(1e-2);
    t_.importance = r.importanceT;
    c_.importance = r.importanceC;
    t_.nsens = r.nsensT;
    c_.nsens = r.nsensC;
    put(t_.sens, {0.4, -1.0});
    put(c_.sens, {0.1, 0.5});
    put(t_.importanceArray, {2.0, -1.0});
    put(c_.importanceArray, {0.5, 0.5});
    put(out_.sens, {-9.0, -9.0});
    put(out_.importanceArray, {-9.0, -9.0});
    ASSERT_EQ(combine(), 0) << flatMessages();
    EXPECT_EQ(out_.importance, r.importance);
    EXPECT_EQ(out_.nsens, r.nsens);
    const std::vector<double> sens = get(out_.sens, 2);
    const std::vector<double> imp = get(out_.importanceArray, 2);
    if (r.nsens == 2) {
      EXPECT_NEAR(sens[0], f * 0.3, 1e-14);
      EXPECT_NEAR(sens[1], f * -1.5, 1e-14);
    } else {
      EXPECT_EQ(sens, (std::vector<double>{-9.0, -9.0}));
    }
    if (r.importance) {
      EXPECT_NEAR(imp[0], f * 1.5, 1e-14);
      EXPECT_NEAR(imp[1], f * -1.5, 1e-14);
    } else {
      EXPECT_EQ(imp, (std::vector<double>{-9.0, -9.0}));
    }
  }
}

TEST_F(ConditionalTest, ConditionalMissingOrZeroProbabilitiesAreRefused) {
  struct Row {
    double t1, t2, c1, c2;
    int mall;
    std::string reason;
  };
  const Row rows[] = {
      {std::log(1e-3), UNDEFI, UNDEFI, UNDEFI, 1,
       "Probability of conditioning event has not been calculated"},
      {UNDEFI, UNDEFI, std::log(1e-2), UNDEFI, 1,
       "Probability of intersection event has not been calculated"},
      {UNDEFI, std::log(1e-3), kMinusInfinity, kMinusInfinity, 2,
       "Probability of conditioning event is zero"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.reason);
    Anptrb().CUT.MALL = r.mall;
    t_.p = r.t1;
    t_.beta = r.t2;
    c_.p = r.c1;
    c_.beta = r.c2;
    clearMessages();
    int mark = 0;
    GTFRRV(mark);
    EXPECT_EQ(combine(), 1);
    EXPECT_TRUE(saidLine("Cannot calculate conditional probability"));
    EXPECT_TRUE(saidLine(r.reason)) << flatMessages();
    EXPECT_FALSE(saidLine("Final results:"));
    EXPECT_TRUE(ISUNDF(out_.p));
    EXPECT_TRUE(ISUNDF(out_.beta));
    int now = 0;
    EXPECT_EQ(GTFRRV(now), mark);
  }
}

// A system event: the two slots are the probability bounds; an undefined
// lower bound of the intersection counts as 0, the second-order conditioning
// value is the denominator when there is one.
TEST_F(ConditionalTest, ConditionalBoundsOfASystemEvent) {
  Anptrb().CUT.MALL = 2;
  t_.p = UNDEFI;
  t_.beta = std::log(0.0025);
  c_.p = std::log(0.02);
  c_.beta = std::log(0.01);
  t_.nsens = c_.nsens = 2;
  put(out_.sens, {-9.0, -9.0});
  ASSERT_EQ(combine(), 0) << flatMessages();
  EXPECT_TRUE(ISUNDF(out_.p));
  EXPECT_NEAR(out_.beta, point(0.25).beta, 1e-12);
  EXPECT_TRUE(saidLine("FORM  Lower bound on Reliability index:    Undefined"));
  EXPECT_TRUE(saidLine("FORM  Upper bound on Reliability index:       0.6745"));
  EXPECT_TRUE(saidLine("FORM  Lower bound on Probability:        0.00000E+00"));
  EXPECT_TRUE(saidLine("FORM  Upper bound on Probability:        2.50000E-01"));
  // The sensitivities follow the lower bound's index, which is undefined.
  EXPECT_EQ(out_.nsens, 0);
  // Without a first-order conditioning value the lines are labelled SORM and
  // the second-order value alone is the denominator.
  t_.p = std::log(0.001);
  c_.p = UNDEFI;
  put(t_.sens, {0.4, -1.0});
  put(c_.sens, {0.1, 0.5});
  clearMessages();
  ASSERT_EQ(combine(), 0) << flatMessages();
  EXPECT_NEAR(out_.p, point(0.1).beta, 1e-12);
  EXPECT_EQ(out_.nsens, 2);
  EXPECT_NEAR(RW(out_.sens), point(0.1).factor * 0.3, 1e-14);
  EXPECT_TRUE(saidLine("SORM  Lower bound on Reliability index:       1.2816"));
  EXPECT_TRUE(saidLine("SORM  Upper bound on Probability:        2.50000E-01"));
}

// The simulations: p = pT / pC with the delta-method deviation.
TEST_F(ConditionalTest, ConditionalSimulations) {
  for (auto combineBy : {AOSCON, DPSCON}) {
    clearMessages();
    double p = 0.0;
    double s = 0.0;
    int status = -1;
    combineBy(1e-3, 1e-4, 1e-2, 1e-3, p, s, status);
    EXPECT_EQ(status, 0) << flatMessages();
    EXPECT_NEAR(p, 0.1, 1e-15);
    EXPECT_NEAR(s, std::sqrt(1e-4 + 1e-4), 1e-15);
    EXPECT_NEAR(s, 0.01414, 5e-6);
    EXPECT_TRUE(saidLine("Final results: COND"));
    EXPECT_TRUE(saidLine("Estimated Probability:         1.0000E-01"));
    EXPECT_TRUE(saidLine("Standard dev. of Probability:  1.4142E-02"));
    EXPECT_TRUE(saidLine("Coeff of Var. of Probability:       0.141"));
    EXPECT_TRUE(saidLine("Estimated Reliability index:       1.2816"));
    // A negative deviation leaves the result's deviation undefined.
    combineBy(1e-3, -1.0, 1e-2, 1e-3, p, s, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(ISUNDF(s));
    EXPECT_TRUE(saidLine("Standard dev. of Probability:   Undefined"));
    struct Refusal {
      double pT, pC;
      std::string reason;
    };
    for (const Refusal& r :
         {Refusal{1e-3, UNDEFI, "Probability of conditioning event has not been calculated"},
          Refusal{UNDEFI, 1e-2, "Probability of intersection event has not been calculated"},
          Refusal{1e-3, 0.0, "Probability of conditioning event is zero"}}) {
      clearMessages();
      combineBy(r.pT, 1e-4, r.pC, 1e-3, p, s, status);
      EXPECT_EQ(status, 1);
      EXPECT_TRUE(ISUNDF(p));
      EXPECT_TRUE(saidLine(r.reason));
    }
  }
}

// Ordinary results: each defined ln P becomes its index; the derivatives are
// scaled for the second-order index of one cut set by a second-order method,
// for the first-order index otherwise.
TEST_F(ConditionalTest, ConditionalIndexesOfAnOrdinaryResult) {
  struct Row {
    int mall;
    int method;
    double chosen;  // probability whose index scales the derivatives
  };
  const Row rows[] = {{1, 2, 0.01}, {1, 1, 0.001}, {2, 2, 0.001}, {2, 1, 0.001}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.mall) + " " + std::to_string(r.method));
    Anptrb().CUT.MALL = r.mall;
    STIOPT("CALMTD", r.method);
    FormResult f = t_;
    f.p = std::log(0.001);
    f.beta = std::log(0.01);
    f.nsens = 2;
    f.importance = true;
    put(f.sens, {1.0, -2.0});
    put(f.importanceArray, {0.5, 0.25});
    int status = -1;
    FSBETA(f, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(f.p, point(0.001).beta, 1e-12);
    EXPECT_NEAR(f.beta, point(0.01).beta, 1e-12);
    const double k = point(r.chosen).factor;
    const std::vector<double> sens = get(f.sens, 2);
    const std::vector<double> imp = get(f.importanceArray, 2);
    EXPECT_NEAR(sens[0], k, 1e-14);
    EXPECT_NEAR(sens[1], -2.0 * k, 1e-14);
    EXPECT_NEAR(imp[0], 0.5 * k, 1e-14);
    EXPECT_NEAR(imp[1], 0.25 * k, 1e-14);
  }
  // Nothing wanted, nothing scaled; an undefined value stays undefined.
  FormResult f = t_;
  f.p = UNDEFI;
  f.beta = std::log(0.5);
  f.nsens = 0;
  f.importance = false;
  put(f.importanceArray, {0.5, 0.25});
  int status = -1;
  FSBETA(f, status);
  EXPECT_TRUE(ISUNDF(f.p));
  EXPECT_NEAR(f.beta, 0.0, 1e-15);
  EXPECT_EQ(get(f.importanceArray, 2), (std::vector<double>{0.5, 0.25}));
}

// The combined result is stored as the conditioned event's result part, read
// back as the result commands read it.
TEST_F(ConditionalTest, ConditionalResultIsStored) {
  STIOPT("STORES", 1);
  int ierr = 0;
  PDCRRS(RUNNING_RESULT, ierr);
  ASSERT_EQ(ierr, 0);
  t_.p = std::log(1e-3);
  c_.p = std::log(1e-2);
  t_.nsens = c_.nsens = 2;
  put(t_.sens, {0.4, -1.0});
  put(c_.sens, {0.1, 0.5});
  ASSERT_EQ(combine(), 0) << flatMessages();
  // The combined result's part carries no event kind.
  const std::string id = restabtest::partId("FORM/SORM CUT", 0, "", 1);
  ASSERT_NE(id, std::string(6, ' '));
  EXPECT_EQ(restabtest::storedInts(id, "Type"), (std::vector<int>{0}));
  const auto beta = restabtest::storedDoubles(id, "Beta FORM");
  ASSERT_TRUE(beta.has_value());
  EXPECT_NEAR((*beta)[0], point(0.1).beta, 1e-12);
  const auto prob = restabtest::storedDoubles(id, "Prob FORM");
  ASSERT_TRUE(prob.has_value());
  EXPECT_NEAR((*prob)[0], 0.1, 1e-15);
  EXPECT_FALSE(restabtest::storedDoubles(id, "Beta SORM").has_value());
  const auto sens = restabtest::storedDoubles(id, "Sens Beta");
  ASSERT_TRUE(sens.has_value());
  ASSERT_EQ(sens->size(), 2u);
  EXPECT_NEAR((*sens)[0], point(0.1).factor * 0.3, 1e-14);
  EXPECT_FALSE(restabtest::storedInts(id, "Number of Events").has_value());
}

// The probability step of a conditioned event by the first-order method:
// the intersection, then the condition with its own cut-set tables active,
// then the combination, with the event's tables active again at the end.
TEST_F(ConditionalTest, ConditionalProbabilityStepOfAConditionedEvent) {
  ANPTRB& pb = Anptrb();
  pb.TCUT.MALL = 1;
  pb.CCUT.MALL = 1;
  pb.TCUT.IDMKMD = 2;
  pb.CCUT.IDMKMD = 1;
  std::vector<std::pair<bool, int>> parts;
  MethodDrivers d;
  d.FSPRGO = [&](double& first, double& second, int, int& nsens, int, bool& computed, bool& importance,
                 int& st) {
    parts.emplace_back(Anptrb().LCOSYS, Anptrb().CUT.IDMKMD);
    first = std::log(Anptrb().LCOSYS ? 1e-2 : 1e-3);
    second = UNDEFI;
    nsens = 0;
    computed = false;
    importance = false;
    st = 0;
  };
  setMethodDrivers(d);
  std::array<int, 8> arrays{};
  int status = -1;
  DRALLO(arrays, status);
  ASSERT_EQ(status, 0);
  double p = 0.0;
  double beta = 0.0;
  int nsens = -1;
  bool importance = true;
  DRPROB(false, p, beta, nsens, arrays, importance, status);
  MethodDriversReset();
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(parts, (std::vector<std::pair<bool, int>>{{false, 2}, {true, 1}}));
  EXPECT_NEAR(p, point(0.1).beta, 1e-12);
  EXPECT_TRUE(ISUNDF(beta));
  EXPECT_EQ(nsens, 0);
  EXPECT_FALSE(importance);
  EXPECT_FALSE(pb.LCOSYS);
  EXPECT_EQ(pb.CUT.IDMKMD, 2);
  EXPECT_TRUE(saidLine("Final results: COND"));
  EXPECT_TRUE(saidLine("FORM  Reliability index:       1.2816"));
}

}  // namespace
}  // namespace kestra::conditionaltest
