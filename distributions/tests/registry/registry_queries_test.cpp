// Tests of the queries of the distribution registry: numbers by name, lists of names, value counts,
// positions, constraint data and distribution classes.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "distributions/registry/distribution_registry.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

using namespace kestra;
using kestra::testing_support::allLines;
using kestra::testing_support::issued;

namespace {

using QueriesTest = kestra::testing_support::RegistryTest;

// A name is looked up only within its category, so "Mean" is 89 as an input sequence, 104 as a
// parameter and not found as a constraint. Case and trailing blanks don't matter, but the whole
// name must match: "WEIBULL   " gives 28 and "Weibull-and-more" nothing. A miss is an ordinary
// answer, number 0 and status 1, with no message issued.
TEST_F(QueriesTest, NumbersByNameWithinACategory) {
  struct Case {
    const char* category;
    const char* name;
    int number;
    int status;
  };
  const Case cases[] = {
      {"DISTRB", "normal", 16, 0}, {"PARAM", "Normal", 0, 1},         {"INPSEQ", "Mean", 89, 0},
      {"PARAM", "Mean", 104, 0},   {"DISTRB", "WEIBULL   ", 28, 0},   {"DISTRB", "Weibull-and-more", 0, 1},
      {"CONSTR", "Mean", 0, 1},    {"INPSEQ", "cor-std-mean", 79, 0},
  };
  for (const Case& c : cases) {
    // Both start at -1, a value no case expects, so a query that left an output unwritten would
    // fail, on a miss as well.
    int number = -1;
    int status = -1;
    DISNUM(c.category, c.name, number, status);
    EXPECT_EQ(number, c.number) << c.category << " " << c.name;
    EXPECT_EQ(status, c.status) << c.category << " " << c.name;
  }
  EXPECT_TRUE(issued().empty());
}

TEST_F(QueriesTest, ConstraintsHaveDescriptionsButNoName) {
  // The old text shows that a failed name query empties its output instead of leaving the caller's
  // value in place.
  std::string text = "old";
  int status = 0;
  DISNAM(151, text, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(text, "");
  DISDES(151, text, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text, "Argument must be greater than Lower-Bound");
  DISDES(50, text, status);
  EXPECT_EQ(status, 1);
  DISDES(174, text, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(issued().empty());
}

// Unlike the lookups by name, these queries issue a message when the number is not of the kind
// they take. 16 is a valid distribution (Normal), yet DISNPM refuses it because it expects an
// input sequence. The number is right-aligned in 11 characters, so the blanks in the expected
// lines count.
TEST_F(QueriesTest, IllegalNumbersAreReportedByKeyWithTheQueryName) {
  int value = 0;
  int status = 0;
  int list[MDISPM] = {};
  struct Case {
    std::function<void()> call;
    const char* line;
  };
  const Case cases[] = {
      {[&] { DISDIM(99, value, status); }, "Illegal distribution number:         99 in DISDIM"},
      {[&] { DISIQ(0, value, list, status); }, "Illegal distribution number:          0 in DISIQ"},
      {[&] { DISIQC(29, value, status); }, "Illegal distribution number:         29 in DISIQC"},
      {[&] { DISPM(91, value, list, status); }, "Illegal input sequence number:         91 in DISPM"},
      {[&] { DISNPM(16, 1, value, status); }, "Illegal input sequence number:         16 in DISNPM"},
      {[&] { DISCPM(174, value, list, status); }, "Illegal constraint number:        174 in DISCPM"},
      {[&] { DISCIQ(101, value, list, status); }, "Illegal input sequence number:        101 in DISCIQ"},
      {[&] { DISCDI(150, value, list, status); }, "Illegal constraint number:        150 in DISCDI"},
      {[&] { DISCOP(50, 1, value, list, status); }, "Illegal input sequence number:         50 in DISCOP"},
  };
  for (const Case& c : cases) {
    // Each case starts with no messages and status 0; otherwise the 1 left by the case before
    // would satisfy the status check, and issued()[0] would be an older message.
    issued().clear();
    status = 0;
    c.call();
    EXPECT_EQ(status, 1) << c.line;
    ASSERT_EQ(issued().size(), 1u) << c.line;
    EXPECT_EQ(issued()[0].lines, (std::vector<std::string>{c.line}));
    EXPECT_EQ(issued()[0].stars, 5);
  }
}

// For dimension n the matrix sequences hold a triangle plus vectors: CorStDMean at 3 has 3
// correlations, 3 deviations and 3 means, 9 in all, and CholMean at 40 has 40*41/2 + 40 = 860.
// Sequences of fixed length ignore the dimension, as MeanStDLim does with 7.
TEST_F(QueriesTest, ValueCountsOfSequences) {
  struct Case {
    int inseq;
    int dimension;
    int countIn;
    int count;
  };
  const Case cases[] = {
      {DISSEQ.CorStDMean, 3, 0, 9}, {DISSEQ.CovarMean, 2, 0, 5},  {DISSEQ.CholMean, 40, 0, 860},
      {DISSEQ.SplineC1D, 1, 5, 29}, {DISSEQ.MeanStDLim, 7, 0, 4}, {DISSEQ.Mean, 0, 3, 1},
  };
  for (const Case& c : cases) {
    // The count is read as well as written. For SplineC1D it brings in the number of fractiles: 5
    // give 3*5 + 14 = 29 values. For Mean the incoming 3 is simply replaced by 1.
    int count = c.countIn;
    int status = -1;
    DISNPM(c.inseq, c.dimension, count, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, c.count);
  }
}

TEST_F(QueriesTest, ElementNamesOfTheMatrixSequences) {
  const std::vector<std::string> cor3 = {"Corr-1-2", "Corr-1-3", "Corr-2-3", "StDev-1", "StDev-2",
                                         "StDev-3",  "Mean-1",   "Mean-2",   "Mean-3",  ""};
  // Elements count from 1, with the correlations row by row above the diagonal. The sequence has 9
  // elements at dimension 3, so k = 10 checks that a position past the end replaces "x" with an
  // empty name.
  for (int k = 1; k <= 10; ++k) {
    std::string name = "x";
    DISENM(DISSEQ.CorStDMean, 3, k, name);
    EXPECT_EQ(name, cor3[static_cast<std::size_t>(k - 1)]) << k;
  }
  std::string name;
  DISENM(DISSEQ.CorStDMean, 12, 1, name);
  EXPECT_EQ(name, "Corr-1-2");
  // Dimension 12 has 12*11/2 = 66 correlations, so this is the last of them, and both indices have
  // two digits.
  DISENM(DISSEQ.CorStDMean, 12, 66, name);
  EXPECT_EQ(name, "Corr-11-12");
  DISENM(DISSEQ.CovarMean, 2, 2, name);
  EXPECT_EQ(name, "Covar-1-2");
  // Row 1 of the covariance triangle takes positions 1 to 3, so position 4 opens row 2 on the
  // diagonal.
  DISENM(DISSEQ.CovarMean, 3, 4, name);
  EXPECT_EQ(name, "Covar-2-2");
  // The Cholesky factor is given column by column, as it is computed and read.
  const std::vector<std::string> chol3 = {"Chol-1-1", "Chol-1-2", "Chol-2-2", "Chol-1-3",
                                          "Chol-2-3", "Chol-3-3", "Mean-1"};
  for (int k = 1; k <= 7; ++k) {
    DISENM(DISSEQ.CholMean, 3, k, name);
    EXPECT_EQ(name, chol3[static_cast<std::size_t>(k - 1)]) << k;
  }
  // A dimension whose triangle has more elements than an int counts.
  DISENM(DISSEQ.CorStDMean, 70000, 1, name);
  EXPECT_EQ(name, "Corr-1-2");
  // Row 1 holds 70000 elements, which makes this its last. The full triangle has 70000*70001/2 =
  // 2450035000, beyond the 2147483647 of a 32-bit int, so the position must be found without
  // overflowing on that total.
  DISENM(DISSEQ.CovarMean, 70000, 70000, name);
  EXPECT_EQ(name, "Covar-1-70000");
  DISENM(DISSEQ.CholMean, 70000, 3, name);
  EXPECT_EQ(name, "Chol-2-2");
  // A spline sequence has no element names, so even position 1 gives an empty one.
  DISENM(DISSEQ.SplineC1D, 3, 1, name);
  EXPECT_EQ(name, "");
  DISENM(DISSEQ.MeanStDLim, 0, 4, name);
  EXPECT_EQ(name, "Upper-Bound");
  DISENM(DISSEQ.MeanStDLim, 0, 5, name);
  EXPECT_EQ(name, "");
  EXPECT_TRUE(issued().empty());
}

TEST_F(QueriesTest, ListsOfNames) {
  std::vector<std::string> names(20);
  int count = 0;
  int overflow = 0;
  // The size of the vector is the room available: 20 of the 28 distribution names fit, and
  // overflow tells how many were left out.
  DISLST(-2, 0, names, count, overflow);
  EXPECT_EQ(count, 20);
  EXPECT_EQ(overflow, 8);
  EXPECT_EQ(names[0], "Beta");
  EXPECT_EQ(names[19], "POD-Distrib");

  names.assign(40, "");
  DISLST(-2, 0, names, count, overflow);
  EXPECT_EQ(count, 28);
  EXPECT_EQ(overflow, 0);
  EXPECT_EQ(names[27], "Weibull");

  DISLST(-1, 0, names, count, overflow);
  EXPECT_EQ(count, 27);  // Multi-Normal is not one-dimensional
  EXPECT_EQ(names[14], "Normal");

  names.assign(10, "");
  // The covariance sequence is listed for dimension 3, 6 covariances and 3 means, leaving the
  // tenth slot blank.
  DISLST(DISSEQ.CovarMean, 0, names, count, overflow);
  EXPECT_EQ(count, 9);
  EXPECT_EQ(overflow, 0);
  EXPECT_EQ(names, (std::vector<std::string>{"Covar-1-1", "Covar-1-2", "Covar-1-3", "Covar-2-2", "Covar-2-3",
                                             "Covar-3-3", "Mean-1", "Mean-2", "Mean-3", ""}));

  names.assign(3, "");
  // A distribution's number lists its input sequences and a constraint's number its parameters. A
  // nonzero second argument sets the exact length of each name: 14 pads "Mean-StD-Low" with two
  // blanks, and 4 cuts the upper bound's name to "Uppe".
  DISLST(DISDST.Weibull, 14, names, count, overflow);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(overflow, 1);
  EXPECT_EQ(names[0], "Mean-StD-Low  ");
  DISLST(DISCNS.TruncNormalContent, 4, names, count, overflow);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(overflow, 1);
  EXPECT_EQ(names[0], "Mu  ");
  EXPECT_EQ(names[2], "Uppe");
  // A valid number with nothing to list gives overflow 0, which sets it apart from the illegal
  // selections below, where overflow is -1.
  DISLST(DISSEQ.SplineC1D, 0, names, count, overflow);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(overflow, 0);
  for (int selection : {0, -3, 101, 29, 91, 174}) {
    DISLST(selection, 0, names, count, overflow);
    EXPECT_EQ(count, 0) << selection;
    EXPECT_EQ(overflow, -1) << selection;
  }
}

TEST_F(QueriesTest, PositionsAndConstraintMaps) {
  int status = -1;
  EXPECT_EQ(DISPPS(DISSEQ.MeanStDLim, DISPRM.UpperBound, status), 4);
  EXPECT_EQ(status, 0);
  // Position 0 has two meanings that only the status separates: the sequence lacks the parameter
  // (status 0), or the number is no input sequence (status 1, as for 16 below).
  EXPECT_EQ(DISPPS(DISSEQ.MeanStD, DISPRM.LowerBound, status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(DISPPS(16, DISPRM.Mean, status), 0);
  EXPECT_EQ(status, 1);

  issued().clear();
  int count = 0;
  int positions[MDISCP] = {};
  DISCOP(DISSEQ.RTLim, 5, count, positions, status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(positions[0], 1);
  EXPECT_EQ(positions[1], 2);
  // Status 2 means that the sequence is valid but the constraint index is too high; an illegal
  // sequence number gives 1. The message names the limit, here 5.
  DISCOP(DISSEQ.RTLim, 6, count, positions, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(allLines(),
            (std::vector<std::string>{"Illegal value for INSCON in DISCOP, must be <=:        5"}));
  issued().clear();
  // MeanStD takes index 7 without complaint and returns no positions, although RTLim refused 6.
  DISCOP(DISSEQ.MeanStD, 7, count, positions, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(issued().empty());
}

TEST_F(QueriesTest, ConstraintDataForTheChecks) {
  int status = -1;
  // The illegal 999 stands before a valid constraint to show that DISFOX stops at the first bad
  // number: the entries before it are filled, while its own and the later one keep their -5.
  const std::vector<int> cons = {DISCNS.ArgAboveLow, DISCNS.HermiteOneToOne, 999, DISCNS.TruncNormalContent};
  std::vector<int> functions(4, -5), ops(4, -5), flags(4, -5);
  DISFOX(cons, functions, ops, flags, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(functions, (std::vector<int>{1, 7, -5, -5}));
  EXPECT_EQ(ops, (std::vector<int>{1, 3, -5, -5}));
  EXPECT_EQ(flags, (std::vector<int>{1, 0, -5, -5}));
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Illegal constraint number:        999 in DISFOX"}));

  int count = 0;
  int list[MDISRS] = {};
  DISCDI(DISCNS.HermiteKurtosis, count, list, status);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[0], DISDST.HermitTrans);
  EXPECT_EQ(list[1], DISDST.HermitSecon);
  DISCPM(DISCNS.TruncNormalContent, count, list, status);
  ASSERT_EQ(count, 4);
  // The order matters: the upper bound comes before the lower one.
  EXPECT_EQ((std::vector<int>(list, list + 4)),
            (std::vector<int>{DISPRM.Mu, DISPRM.Sigma, DISPRM.UpperBound, DISPRM.LowerBound}));

  issued().clear();
  std::vector<int> kinds(3, -5), lowOps(3, -5), uppOps(3, -5);
  std::vector<double> low(3, -5), upp(3, -5);
  // 151 is a constraint, not a parameter, so DISBPM stops there too and the valid Mean after it
  // stays at -5.
  DISBPM(std::vector<int>{DISPRM.StandDev, 151, DISPRM.Mean}, kinds, low, lowOps, upp, uppOps, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(kinds, (std::vector<int>{1, -5, -5}));
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Illegal parameter number:        151 in DISBPM"}));
  // Empty lists are legal and succeed with nothing to do.
  DISBPM({}, {}, {}, {}, {}, {}, status);
  EXPECT_EQ(status, 0);
}

TEST_F(QueriesTest, OutListsShorterThanTheRegistryListAreNotOverrun) {
  int count = 0;
  int status = -1;
  int two[2] = {0, 0};
  // The span passed below covers only the first two elements, so the -77 behind it would change if
  // DISIQ wrote past the span. The count still reports the full 5, so a caller must not take it as
  // the number of entries written.
  int guard[3] = {0, 0, -77};
  DISIQ(DISDST.Beta, count, std::span<int>(guard, 2), status);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(guard[2], -77);
  DISPM(DISSEQ.MeanStDLim, count, two, status);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(two[1], DISPRM.StandDev);
}

TEST_F(QueriesTest, DistributionClasses) {
  const DisDistributionNumbers& d = DISDST;
  EXPECT_TRUE(DISCLS(d.Poisson, "DISCRETE"));
  EXPECT_TRUE(DISCLS(d.Binomial, "DISCRETE"));
  EXPECT_FALSE(DISCLS(d.Normal, "LOWER"));
  EXPECT_FALSE(DISCLS(d.Normal, "NORMAL"));
  EXPECT_TRUE(DISCLS(d.Burr, "LOWER"));
  EXPECT_FALSE(DISCLS(d.PODDistrib, "LOWER"));
  EXPECT_TRUE(DISCLS(d.Spline1Dim, "UPPER"));
  EXPECT_FALSE(DISCLS(d.Weibull, "UPPER"));
  EXPECT_TRUE(DISCLS(d.Rayleigh, "STD KNOWN"));
  EXPECT_FALSE(DISCLS(d.Gamma, "STD KNOWN"));
  // Class names are matched with their case, unlike the names given to DISNUM.
  EXPECT_FALSE(DISCLS(d.Poisson, "discrete"));
  int lower = 0;
  // The total covers distributions 1 to 28, so it catches a change of this class in those not
  // checked singly above. Adding a distribution means revising both the loop's limit and the 17.
  for (int n = 1; n <= 28; ++n) lower += DISCLS(n, "LOWER") ? 1 : 0;
  EXPECT_EQ(lower, 17);
}

}  // namespace
