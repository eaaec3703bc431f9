// Tests of the distribution registry's built-in items against their tables: numbers, sequences,
// parameter bounds, constraints and position maps.
#include "distributions/registry/distribution_registry.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <algorithm>
#include <iostream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "base/messages/app_hooks.hpp"
#include "base/registry.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

using namespace kestra;
using kestra::testing_support::allLines;
using kestra::testing_support::issued;
using kestra::testing_support::RegistryTest;

namespace {

// Looks up the registered name of a number. The status is dropped on purpose: callers compare the
// text or print it beside a failure, and a number without a name comes back as an empty string,
// which no expected name matches.
std::string nameOf(int number) {
  std::string name;
  int status = 0;
  DISNAM(number, name, status);
  return name;
}

// Returns the constraint numbers attached to one input sequence, in attachment order. The buffer
// is sized with MDISCO, the table's capacity, and DISCIQ's count says how many leading slots are
// filled. A bad status is recorded with EXPECT rather than ASSERT, because ASSERT needs a function
// returning void; the caller's test therefore carries on.
std::vector<int> attachments(int inseq) {
  int count = 0;
  int cons[MDISCO] = {};
  int status = 0;
  DISCIQ(inseq, count, cons, status);
  EXPECT_EQ(status, 0);
  return std::vector<int>(cons, cons + count);
}

// ---- Numbers of the built-in registry ----------------------------------------

TEST_F(RegistryTest, BuiltInItemsReceiveTheirRegistrationNumbers) {
  // The number is read from a global variable of the registry, the expected value is a literal,
  // and the name is what a lookup of that literal should give.
  struct Case {
    int number;
    int expected;
    const char* name;
  };
  const Case cases[] = {
      {DISDST.Beta, 1, "Beta"},
      {DISDST.Normal, 16, "Normal"},
      {DISDST.MultiNormal, 15, "Multi-Normal"},
      {DISDST.Spline1Dim, 23, "Spline-1Dim"},
      {DISDST.Weibull, 28, "Weibull"},
      {DISSEQ.MeanStD, 51, "Mean-StD"},
      {DISSEQ.CorStDMean, 79, "Cor-StD-Mean"},
      {DISSEQ.Mean, 89, "Mean"},
      {DISSEQ.MCKLow, 90, "M-C-K-Low"},
      {DISPRM.Argument, 101, "Argument"},
      {DISPRM.Mean, 104, "Mean"},
      {DISPRM.Probability, 134, "Probability"},
      {DISPRM.M, 135, "M"},
  };
  // Two separate links are checked. The variable must hold the literal number, and the name is
  // then looked up through the literal, not through the variable, so a wrong variable and a
  // misplaced item show as different failures.
  for (const Case& c : cases) {
    EXPECT_EQ(c.number, c.expected) << c.name;
    EXPECT_EQ(nameOf(c.expected), c.name);
  }
  // Constraints are compared by number only, because they have no name that DISNAM could return.
  // The three picked are the first, the last but one and the last of the built-in range 151 to
  // 173.
  EXPECT_EQ(DISCNS.ArgAboveLow, 151);
  EXPECT_EQ(DISCNS.BetaTAboveR, 172);
  EXPECT_EQ(DISCNS.TruncNormalContent, 173);
}

TEST_F(RegistryTest, CountersStandAfterTheBuiltInItems) {
  // The next registration of each kind receives the counter's number.
  int number = 0;
  // Preset to a value that is not expected from any call, so that a DISIPM that forgot to set the
  // status would not pass as a success.
  int status = -9;
  const int params[1] = {DISPRM.Mean};
  // The built-in parameters end at 135, so the first addition must get 136. The same reasoning
  // gives 91 after sequence 90, 29 after distribution 28 and 174 after constraint 173. The four
  // kinds count independently: adding a parameter does not move the sequence counter.
  DISIPM(number, "New-Param", "A new parameter", 0, 0, 0, 0, 0, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(number, 136);
  DISIIS(number, "New-Seq", "A new sequence", 1, params, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(number, 91);
  const int seqs[1] = {DISSEQ.Mean};
  DISIDS(number, "New-Dist", "A new distribution", 1, 1, seqs, DISSEQ.Mean, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(number, 29);
  // The two $ signs in the text are placeholders, filled in order from the two listed parameters.
  // The text and the list have to agree in number, or the registration fails.
  DISICO(number, "$ must be greater than $", 2, std::vector<int>{DISPRM.Argument, DISPRM.Mean}, 1, 1, 0, {},
         status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(number, 174);
}

TEST_F(RegistryTest, DistributionsKeepTheirSequencesAndDimension) {
  int count = 0;
  int seqs[MDISIQ] = {};
  int status = 0;
  DISIQ(DISDST.Weibull, count, seqs, status);
  // An ASSERT, since the next check reads four entries of the array; with another count the
  // comparison would be about slots DISIQ never filled.
  ASSERT_EQ(count, 4);
  EXPECT_EQ((std::vector<int>(seqs, seqs + 4)),
            (std::vector<int>{DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow, DISSEQ.DeltBetLow, DISSEQ.AlpBetaLow}));
  // The sequence used for calculation is stored apart from the input sequences. Spline-1Dim
  // accepts only Spline-1D as input, yet calculates with Spline-C-1D, so the result cannot be
  // found by searching the input list.
  int comp = 0;
  DISIQC(DISDST.Spline1Dim, comp, status);
  EXPECT_EQ(comp, DISSEQ.SplineC1D);
  // Zero is the stored dimension of the multidimensional normal, not a sign of a failed lookup.
  // Starting from -1 makes sure that the 0 was written by DISDIM.
  int dim = -1;
  DISDIM(DISDST.MultiNormal, dim, status);
  EXPECT_EQ(dim, 0);
  DISDIM(DISDST.Normal, dim, status);
  EXPECT_EQ(dim, 1);
}

TEST_F(RegistryTest, ParameterBoundsAreStoredForTheirKind) {
  // The result vectors run parallel to this list: entry i of each describes params[i]. The choice
  // covers four different kinds and both bounds. Probability, the last entry, reads down the
  // columns as kind 3, lower bound 0 with operator 1, and upper bound 1 with operator 3.
  const std::vector<int> params = {DISPRM.Mean, DISPRM.T, DISPRM.KsiP, DISPRM.Number, DISPRM.Probability};
  std::vector<int> kinds(5), lowOps(5), uppOps(5);
  // The bounds start at -7 because most of the expected ones are 0; a slot that DISBPM skipped
  // would otherwise look correct.
  std::vector<double> low(5, -7.0), upp(5, -7.0);
  int status = -9;
  DISBPM(params, kinds, low, lowOps, upp, uppOps, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kinds, (std::vector<int>{0, 1, 4, 1, 3}));
  EXPECT_EQ(low, (std::vector<double>{0, 0, 0, 1, 0}));
  EXPECT_EQ(lowOps, (std::vector<int>{0, 2, 6, 2, 1}));
  EXPECT_EQ(upp, (std::vector<double>{0, 0, 0, 0, 1}));
  EXPECT_EQ(uppOps, (std::vector<int>{0, 0, 0, 0, 3}));
}

TEST_F(RegistryTest, ConstraintMessagesHaveTheParameterNamesFilledIn) {
  // Pairs a constraint number with its finished message. What is stored is the text after the $
  // placeholders have been replaced, so no template has to be known when it is read back.
  struct Case {
    int icon;
    const char* message;
  };
  const Case cases[] = {
      {DISCNS.ArgAboveLow, "Argument must be greater than Lower-Bound"},
      {DISCNS.TriangleModeAboveLow, "3Mean - 2Lower-Bound - Upper-Bound must be >= 0"},
      {DISCNS.HermiteKurtosis, "8/9 Kurtosis  - Skewness**2 must be >= 1"},
      {DISCNS.UppNotBelowMode, "Upper-Bound must be greater than or equal to Most-Likely"},
      {DISCNS.TruncNormalContent, "Cannot compute probability content in interval"},
  };
  for (const Case& c : cases) {
    std::string text;
    int status = -9;
    // The same call that returns descriptions of parameters, sequences and distributions returns
    // the message of a constraint; the number alone decides which item is meant.
    DISDES(c.icon, text, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text, c.message);
  }
}

// A constraint belongs to a sequence when the sequence holds all of its parameters, with Argument
// left out of the count. Mean-Low, for instance, gets 151 (Argument, Lower-Bound) and 154 (Mean,
// Lower-Bound), but not 153, which also needs Upper-Bound. Restrictions to certain distributions
// play no part here: 160 is restricted to Triangle and is still attached to Mean-StD-Lim, which
// Triangle does not take.
TEST_F(RegistryTest, ConstraintsAttachToTheSequencesHoldingTheirParameters) {
  const DisConstraintNumbers& c = DISCNS;
  struct Case {
    int inseq;
    std::vector<int> cons;
  };
  // Shared expectation for sequences that have a lower bound but no other parameter combination
  // named by a constraint.
  const std::vector<int> lowOnly = {c.ArgAboveLow};
  // Shared expectation for sequences with both bounds and no further match, giving three
  // constraints in registration order.
  const std::vector<int> limits = {c.ArgAboveLow, c.UppAboveArg, c.UppAboveLow};
  // The order inside each list matters, because the rank of a constraint in this list is what
  // DISCOP later takes to find its position map. The empty lists at the end cover sequences
  // without bounds as well as those of variable length, whose parameters are not listed.
  const Case cases[] = {
      {DISSEQ.MeanStDLow, {c.ArgAboveLow, c.MeanAboveLow}},
      {DISSEQ.MeanCoVLow, {c.ArgAboveLow, c.MeanAboveLow}},
      {DISSEQ.MeanStDLim,
       {151, 152, 153, 154, 157, c.TriangleModeAboveLow, c.TriangleModeBelowUpp, c.BetaTFromMeanStD,
        c.BetaStDBelowRange}},
      {DISSEQ.MeanCovLim, {151, 152, 153, 154, 157, 160, 161, 168, 171}},
      {DISSEQ.MeanLow, {151, 154}},
      {DISSEQ.LowMeanUpp, {151, 152, 153, 154, 157, 160, 161}},
      {DISSEQ.LowMostLUp, {151, 152, 153, 156, 158, 169}},
      {DISSEQ.RTLim, {151, 152, 153, 159, 172}},
      {DISSEQ.RSLim, limits},
      {DISSEQ.MuCoVLim, limits},
      {DISSEQ.Limits, limits},
      {DISSEQ.Spline1D, limits},
      {DISSEQ.MuSigmaLim, {151, 152, 153, 173}},
      {DISSEQ.KsiLambLow, {151, 155}},
      {DISSEQ.Moments, {164, 165, 166}},
      {DISSEQ.MeanScale, {162, 163}},
      {DISSEQ.DoFLow, lowOnly},
      {DISSEQ.RateLow, lowOnly},
      {DISSEQ.KLambdaLow, lowOnly},
      {DISSEQ.AlBCLow, lowOnly},
      {DISSEQ.AlpBetaLow, lowOnly},
      {DISSEQ.DeltBetLow, lowOnly},
      {DISSEQ.SigKsiPLow, lowOnly},
      {DISSEQ.SigmaMuLow, lowOnly},
      {DISSEQ.SigmaLow, lowOnly},
      {DISSEQ.ThetaLow, lowOnly},
      {DISSEQ.MedBetaLow, lowOnly},
      {DISSEQ.MCKLow, lowOnly},
      {DISSEQ.MeanStD, {}},
      {DISSEQ.CentralMom, {}},
      {DISSEQ.CorStDMean, {}},
      {DISSEQ.SplineC1D, {}},
      {DISSEQ.Mean, {}},
      {DISSEQ.NProbab, {}},
  };
  // The name is printed with a mismatch, since the case itself carries just a number.
  for (const Case& cs : cases) EXPECT_EQ(attachments(cs.inseq), cs.cons) << nameOf(cs.inseq);
}

TEST_F(RegistryTest, PositionMapsPointIntoTheSequence) {
  // Argument > Lower-Bound in Mean-StD-Low: Argument -1, Lower-Bound third.
  int count = 0;
  int positions[MDISCP] = {};
  int status = -9;
  // The second argument is the rank in the sequence's attachment list, counted from 1, and not the
  // constraint number. Rank 1 for Mean-StD-Low is constraint 151.
  DISCOP(DISSEQ.MeanStDLow, 1, count, positions, status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(positions[0], -1);
  EXPECT_EQ(positions[1], 3);
  // Constraint 173 (Mu, Sigma, Upper, Lower) over Mu-Sigma-Lim.
  DISCOP(DISSEQ.MuSigmaLim, 4, count, positions, status);
  ASSERT_EQ(count, 4);
  // Rank 4 is 173 because the attachments are 151, 152, 153, 173. The sequence runs Mu, Sigma,
  // Lower-Bound, Upper-Bound, while the constraint names the upper bound before the lower one. The
  // map follows the constraint's order, so its last two entries are 4 and 3, not 3 and 4.
  EXPECT_EQ((std::vector<int>(positions, positions + 4)), (std::vector<int>{1, 2, 4, 3}));
}

// ---- The whole built-in registry against its tables ---------------------------
// The tables below list the built-in registry item by item in registration order,
// written out by hand rather than taken from the registration code; parameters,
// sequences and distributions are named, so a shifted number shows as a wrong name.

struct ParamRow {
  // The rows below fill these fields by position, so a field moved here has to be moved in all
  // rows too. Numbers are literals, which keeps the table independent of the registry's own number
  // variables.
  int number;
  const char* name;
  const char* description;
  // Kind, bounds and operators are compared as stored codes. In the rows of kind 0, both bounds
  // and both operators are 0; those of kind 1 have a lower operator of 1 or 2 and no upper bound,
  // stored as 0 with operator 0.
  int kind;
  double lower;
  int lowerOp;
  double upper;
  int upperOp;
};

struct SeqRow {
  int number;
  const char* name;
  const char* description;
  // Equals the length of params, except for the variable-length sequences, which have -1 and an
  // empty list. The count is therefore written out rather than taken from the list, which would
  // give 0.
  int count;
  // Order is significant: position maps of constraints are 1-based positions in this list.
  std::vector<std::string> params;
};

struct DistRow {
  int number;
  const char* name;
  const char* description;
  int dimension;
  // Accepted input sequences in their stored order, compared entry by entry.
  std::vector<std::string> seqs;
  // Sequence used for calculation. It need not be among seqs: Multi-Normal has Chol-Mean and
  // Spline-1Dim has Spline-C-1D, neither of which is an input sequence of its distribution.
  const char* comp;
};

struct ConsRow {
  int number;
  const char* message;
  // Parameters in the constraint's own order, which is not the order of any sequence. Constraint
  // 164 lists Kurtosis before Skewness, while 165 lists them the other way round.
  std::vector<std::string> params;
  // Code of the check. Rows 151 to 159 share code 1 and differ in parameters and operator; the
  // later rows have a code of their own.
  int function;
  int op;
  // Distributions to which the constraint is confined, by name; empty where no restriction is
  // stored.
  std::vector<std::string> restrictions;
};

// Thirty-five consecutive numbers, 101 to 135. Names are unique in this table, which the
// name-to-number map of the fixture relies on: a second row with the same name would overwrite the
// first.
const ParamRow kParamRows[] = {
    {101, "Argument", "The argument", 0, 0.0, 0, 0.0, 0},
    {102, "Lower-Bound", "Lower bound", 0, 0.0, 0, 0.0, 0},
    {103, "Upper-Bound", "Upper bound", 0, 0.0, 0, 0.0, 0},
    {104, "Mean", "Mean", 0, 0.0, 0, 0.0, 0},
    {105, "Stand-Dev", "Standard deviation", 1, 0.0, 1, 0.0, 0},
    {106, "Coef-of-Var", "Coefficient of variation (Std.dev/Mean)", 1, 0.0, 1, 0.0, 0},
    {107, "R", "R-1 is the power on (x-low)", 1, 0.0, 1, 0.0, 0},
    {108, "T", "T-R-1 is the power on (up-x)", 1, 0.0, 2, 0.0, 0},
    {109, "S", "S-1 is the power on (up-x)", 1, 0.0, 1, 0.0, 0},
    {110, "Deg-of-Freed", "Degrees of freedom", 1, 0.0, 1, 0.0, 0},
    {111, "Rate", "Rate (reciprocal of mean)", 1, 0.0, 1, 0.0, 0},
    {112, "K", "K", 1, 0.0, 1, 0.0, 0},
    {113, "Lambda", "Lambda", 1, 0.0, 1, 0.0, 0},
    {114, "Alpha", "Alpha", 1, 0.0, 1, 0.0, 0},
    {115, "Beta", "Beta", 1, 0.0, 1, 0.0, 0},
    {116, "B", "B", 0, 0.0, 0, 0.0, 0},
    {117, "C", "C", 1, 0.0, 1, 0.0, 0},
    {118, "Skewness", "Skewness  (Third central moment)/(Std.dev**3)", 0, 0.0, 0, 0.0, 0},
    {119, "Kurtosis", "Kurtosis  (Fourth central moment)/(Std.dev**4)", 1, 0.0, 1, 0.0, 0},
    {120, "Variance", "Variance", 1, 0.0, 1, 0.0, 0},
    {121, "Third-C-Mom", "Third central moment", 0, 0.0, 0, 0.0, 0},
    {122, "Fourth-C-Mom", "Fourth central moment", 1, 0.0, 2, 0.0, 0},
    {123, "Ksi", "Ksi", 1, 0.0, 1, 0.0, 0},
    {124, "KsiP", "KsiP", 4, 0.0, 6, 0.0, 0},
    {125, "Mu", "Mean in corresponding normal dist.", 0, 0.0, 0, 0.0, 0},
    {126, "Sigma", "Standard deviation in corresponding normal dist.", 1, 0.0, 1, 0.0, 0},
    {127, "N-Cycles", "No. of cycles", 1, 0.0, 1, 0.0, 0},
    {128, "Theta", "Theta", 1, 0.0, 1, 0.0, 0},
    {129, "Scale", "Radius of oval along X-axis", 1, 0.0, 1, 0.0, 0},
    {130, "Most-Likely", "Most likely value (modus)", 0, 0.0, 0, 0.0, 0},
    {131, "Delta", "Delta", 1, 0.0, 1, 0.0, 0},
    {132, "Median", "Median  (50% fractile)", 0, 0.0, 0, 0.0, 0},
    {133, "Number", "Number of observations", 1, 1.0, 2, 0.0, 0},
    {134, "Probability", "Probability of occurrence", 3, 0.0, 1, 1.0, 3},
    {135, "M", "M", 1, 0.0, 1, 0.0, 0},
};
// Forty consecutive numbers, 51 to 90. Rows 79, 80, 84 and 86 are the ones of variable length. The
// names inside the rows must be spelled as in the parameter table, since they are resolved through
// it.
const SeqRow kSeqRows[] = {
    {51, "Mean-StD", "Mean and Standard deviation", 2, {"Mean", "Stand-Dev"}},
    {52, "Mean-CoV", "Mean and Coefficient of variation", 2, {"Mean", "Coef-of-Var"}},
    {53, "Mean-StD-Low", "Mean, Standard deviation and Lower bound", 3, {"Mean", "Stand-Dev", "Lower-Bound"}},
    {54,
     "Mean-CoV-Low",
     "Mean, Coefficient of variation and Lower bound",
     3,
     {"Mean", "Coef-of-Var", "Lower-Bound"}},
    {55,
     "Mean-StD-Lim",
     "Mean, Standard deviation, Lower bound and Upper bound",
     4,
     {"Mean", "Stand-Dev", "Lower-Bound", "Upper-Bound"}},
    {56,
     "Mean-Cov-Lim",
     "Mean, Coefficient of variation, Lower bound and Upper bound",
     4,
     {"Mean", "Coef-of-Var", "Lower-Bound", "Upper-Bound"}},
    {57, "Mean-Low", "Mean and Lower bound", 2, {"Mean", "Lower-Bound"}},
    {58, "Low-Mean-Upp", "Lower bound, Mean and Upper bound", 3, {"Lower-Bound", "Mean", "Upper-Bound"}},
    {59,
     "Low-MostL-Up",
     "Lower bound, Most likely value and Upper bound",
     3,
     {"Lower-Bound", "Most-Likely", "Upper-Bound"}},
    {60, "R-T-Lim", "R, T, Lower bound and Upper bound", 4, {"R", "T", "Lower-Bound", "Upper-Bound"}},
    {61, "R-S-Lim", "R, S, Lower bound and Upper bound", 4, {"R", "S", "Lower-Bound", "Upper-Bound"}},
    {62, "DoF-Low", "Degrees of freedom and Lower bound", 2, {"Deg-of-Freed", "Lower-Bound"}},
    {63, "Rate-Low", "Rate (Reciprocal of mean) and Lower bound", 2, {"Rate", "Lower-Bound"}},
    {64, "K-Lambda-Low", "K, Lambda and lower bound", 3, {"K", "Lambda", "Lower-Bound"}},
    {65, "Al-B-C-Low", "Alpha, B, C and Lower bound", 4, {"Alpha", "B", "C", "Lower-Bound"}},
    {66,
     "Central-Mom",
     "Mean, Variance, Third and fourth central moments",
     4,
     {"Mean", "Variance", "Third-C-Mom", "Fourth-C-Mom"}},
    {67,
     "Moments",
     "Mean, Standard deviation, Skewness and Kurtosis",
     4,
     {"Mean", "Stand-Dev", "Skewness", "Kurtosis"}},
    {68, "Alpha-B", "Alpha and B", 2, {"Alpha", "B"}},
    {69, "Alp-Beta-Low", "Alpha, Beta and Lower bound", 3, {"Alpha", "Beta", "Lower-Bound"}},
    {70, "Delt-Bet-Low", "Delta, Beta and Lower bound", 3, {"Delta", "Beta", "Lower-Bound"}},
    {71, "Sig-KsiP-Low", "Sigma, Ksi-Pareto, Lower bound", 3, {"Sigma", "KsiP", "Lower-Bound"}},
    {72,
     "Sigma-Mu-Low",
     "Standard deviation and Mean for Normal dist., Lower bound",
     3,
     {"Sigma", "Mu", "Lower-Bound"}},
    {73,
     "Mu-Sigma-Lim",
     "Mean and Stand. dev. for Normal dist., Lower and Upper bound",
     4,
     {"Mu", "Sigma", "Lower-Bound", "Upper-Bound"}},
    {74,
     "Mu-CoV-Lim",
     "Mean and Coef-of-Var for Normal dist., Lower and Upper bound",
     4,
     {"Mu", "Coef-of-Var", "Lower-Bound", "Upper-Bound"}},
    {75, "Sigma-Low", "Standard deviation for Normal dist., Lower bound", 2, {"Sigma", "Lower-Bound"}},
    {76, "Ksi-Lamb-Low", "Ksi Lambda and Lower bound", 3, {"Ksi", "Lambda", "Lower-Bound"}},
    {77, "NCycle-Delta", "No. of cycles and Delta", 2, {"N-Cycles", "Delta"}},
    {78, "Theta-Low", "Theta and Lower bound", 2, {"Theta", "Lower-Bound"}},
    {79, "Cor-StD-Mean", "Correlations (upper triangle), Standard deviations and Means", -1, {}},
    {80, "Covar-Mean", "Covariances (upper triangle) and Means", -1, {}},
    {81, "Mean-Scale", "Mean and Radius in oval along x-axis", 2, {"Mean", "Scale"}},
    {82, "DoF-Mean", "Degrees of freedom and mean", 2, {"Deg-of-Freed", "Mean"}},
    {83, "Limits", "Lower bound and Upper bound", 2, {"Lower-Bound", "Upper-Bound"}},
    {84, "Chol-Mean", "Cholesky factorization (upper triangle) and Means", -1, {}},
    {85, "Spline-1D", "Input used to fit one dimensional spline", 2, {"Lower-Bound", "Upper-Bound"}},
    {86, "Spline-C-1D", "Calculation parameters used for one dimensional spline", -1, {}},
    {87, "Med-Beta-Low", "Median, Beta and Lower bound", 3, {"Median", "Beta", "Lower-Bound"}},
    {88, "N-Probab", "Number of obs and Probability", 2, {"Number", "Probability"}},
    {89, "Mean", "Mean value", 1, {"Mean"}},
    {90, "M-C-K-Low", "M, C, K and Lower bound", 4, {"M", "C", "K", "Lower-Bound"}},
};
// Twenty-eight consecutive numbers, 1 to 28. Sequences are given by name and turned into numbers
// through the sequence table, so Beta's five names become 55, 56, 60, 61 and 59, in that order.
const DistRow kDistRows[] = {
    {1,
     "Beta",
     "Beta distribution",
     1,
     {"Mean-StD-Lim", "Mean-Cov-Lim", "R-T-Lim", "R-S-Lim", "Low-MostL-Up"},
     "R-T-Lim"},
    {2, "Binomial", "Binomial distribution", 1, {"N-Probab"}, "N-Probab"},
    {3, "Burr", "Burr distribution", 1, {"M-C-K-Low"}, "M-C-K-Low"},
    {4, "Chi-square", "Chi-square distribution", 1, {"Mean-Low", "DoF-Low"}, "DoF-Low"},
    {5, "Exponential", "Exponential distribution", 1, {"Mean-Low", "Rate-Low"}, "Rate-Low"},
    {6, "Gamma", "Gamma distribution", 1, {"Mean-StD-Low", "Mean-CoV-Low", "K-Lambda-Low"}, "K-Lambda-Low"},
    {7, "Gen-Gamma", "Generalized gamma distribution", 1, {"Al-B-C-Low"}, "Al-B-C-Low"},
    {8, "Gumbel", "Gumbel distribution", 1, {"Mean-StD", "Mean-CoV", "Alpha-B"}, "Alpha-B"},
    {9,
     "Hermit-trans",
     "Hermite transformation distribution, defined by four moments",
     1,
     {"Moments", "Central-Mom"},
     "Moments"},
    {10,
     "Hermit-secon",
     "Second order Hermite transformation distribution",
     1,
     {"Moments", "Central-Mom"},
     "Moments"},
    {11,
     "Inv-Gauss",
     "Inverse Gaussian distribution",
     1,
     {"Mean-StD-Low", "Mean-CoV-Low", "Ksi-Lamb-Low"},
     "Ksi-Lamb-Low"},
    {12,
     "Lognormal",
     "Lognormal distribution",
     1,
     {"Mean-StD-Low", "Mean-CoV-Low", "Sigma-Mu-Low"},
     "Sigma-Mu-Low"},
    {13, "Long-Higgins", "Longuet-Higgins distribution", 1, {"NCycle-Delta"}, "NCycle-Delta"},
    {14, "Maxwell", "Maxwell distribution", 1, {"Mean-Low", "Theta-Low"}, "Theta-Low"},
    {15,
     "Multi-Normal",
     "Multidimensional normal distribution",
     0,
     {"Cor-StD-Mean", "Covar-Mean"},
     "Chol-Mean"},
    {16, "Normal", "Normal distribution", 1, {"Mean-StD", "Mean-CoV"}, "Mean-StD"},
    {17,
     "Onesi-Normal",
     "Normal distribution, truncated at lower bound",
     1,
     {"Mean-Low", "Sigma-Low"},
     "Sigma-Low"},
    {18, "Oval", "Oval distribution (density is a half oval)", 1, {"Mean-Scale"}, "Mean-Scale"},
    {19, "Gen-Pareto", "Generalized Pareto distribution", 1, {"Sig-KsiP-Low"}, "Sig-KsiP-Low"},
    {20, "POD-Distrib", "POD curve formulation", 1, {"Med-Beta-Low"}, "Med-Beta-Low"},
    {21, "Poisson", "Poisson distribution", 1, {"Mean"}, "Mean"},
    {22, "Rayleigh", "Rayleigh distribution", 1, {"Mean-Low", "Theta-Low"}, "Theta-Low"},
    {23, "Spline-1Dim", "One dimensional splined distribution", 1, {"Spline-1D"}, "Spline-C-1D"},
    {24, "Student-t", "Student (t) distribution", 1, {"DoF-Mean"}, "DoF-Mean"},
    {25,
     "Triangle",
     "Triangular distribution (density is a triangle)",
     1,
     {"Low-MostL-Up", "Low-Mean-Upp"},
     "Low-MostL-Up"},
    {26,
     "Trunc-Normal",
     "Normal distribution, truncated at lower and upper bound",
     1,
     {"Mu-Sigma-Lim", "Mu-CoV-Lim"},
     "Mu-Sigma-Lim"},
    {27,
     "Uniform",
     "Uniform (Rectangular) distribution",
     1,
     {"Limits", "Mean-Low", "Mean-StD", "Mean-CoV"},
     "Limits"},
    {28,
     "Weibull",
     "Weibull distribution",
     1,
     {"Mean-StD-Low", "Mean-CoV-Low", "Delt-Bet-Low", "Alp-Beta-Low"},
     "Delt-Bet-Low"},
};
// Twenty-three consecutive numbers, 151 to 173. Messages are not unique: three rows say that T
// will be negative and two that the transformation is not one-to-one, so a row has to be
// identified by its number.
const ConsRow kConsRows[] = {
    {151, "Argument must be greater than Lower-Bound", {"Argument", "Lower-Bound"}, 1, 1, {}},
    {152, "Upper-Bound must be greater than Argument", {"Upper-Bound", "Argument"}, 1, 1, {}},
    {153, "Upper-Bound must be greater than Lower-Bound", {"Upper-Bound", "Lower-Bound"}, 1, 1, {}},
    {154, "Mean must be greater than Lower-Bound", {"Mean", "Lower-Bound"}, 1, 1, {}},
    {155, "Ksi must be greater than Lower-Bound", {"Ksi", "Lower-Bound"}, 1, 1, {}},
    {156,
     "Most-Likely must be greater than or equal to Lower-Bound",
     {"Most-Likely", "Lower-Bound"},
     1,
     2,
     {}},
    {157, "Upper-Bound must be greater than Mean", {"Upper-Bound", "Mean"}, 1, 1, {}},
    {158,
     "Upper-Bound must be greater than or equal to Most-Likely",
     {"Upper-Bound", "Most-Likely"},
     1,
     2,
     {}},
    {159, "T must be greater than or equal to R", {"T", "R"}, 1, 2, {}},
    {160,
     "3Mean - 2Lower-Bound - Upper-Bound must be >= 0",
     {"Mean", "Lower-Bound", "Upper-Bound"},
     4,
     2,
     {"Triangle"}},
    {161,
     "Lower-Bound + 2Upper-Bound - 3Mean must be >= 0",
     {"Lower-Bound", "Upper-Bound", "Mean"},
     5,
     2,
     {"Triangle"}},
    {162, "Scale - Mean + Argument must be >= 0", {"Scale", "Mean", "Argument"}, 2, 2, {}},
    {163, "Scale + Mean - Argument must be >= 0", {"Scale", "Mean", "Argument"}, 3, 2, {}},
    {164,
     "8/9 Kurtosis  - Skewness**2 must be >= 1",
     {"Kurtosis", "Skewness"},
     6,
     1,
     {"Hermit-trans", "Hermit-secon"}},
    {165, "Transformation V <--> Z is not one-to-one", {"Skewness", "Kurtosis"}, 7, 3, {"Hermit-trans"}},
    {166, "Transformation V <--> Z is not one-to-one", {"Skewness", "Kurtosis"}, 8, 3, {"Hermit-secon"}},
    {167,
     "Parameter T will be negative",
     {"Mean", "Stand-Dev", "Lower-Bound", "Upper-Bound"},
     10,
     1,
     {"Beta"}},
    {168,
     "Parameter T will be negative",
     {"Mean", "Coef-of-Var", "Lower-Bound", "Upper-Bound"},
     11,
     1,
     {"Beta"}},
    {169, "Parameter T will be negative", {"Lower-Bound", "Most-Likely", "Upper-Bound"}, 12, 1, {"Beta"}},
    {170, "Parameter Sigma >= Upp-Low", {"Stand-Dev", "Lower-Bound", "Upper-Bound"}, 13, 1, {"Beta"}},
    {171,
     "Parameter Sigma = Abs(Mean)*Cov >= Upp-Low",
     {"Mean", "Coef-of-Var", "Lower-Bound", "Upper-Bound"},
     14,
     1,
     {"Beta"}},
    {172, "Parameter T <= R", {"R", "T"}, 15, 1, {"Beta"}},
    {173,
     "Cannot compute probability content in interval",
     {"Mu", "Sigma", "Upper-Bound", "Lower-Bound"},
     16,
     1,
     {"Trunc-Normal"}},
};

// Constraints attached to each input sequence, in attachment order; sequences
// not named have none.
const std::map<std::string, std::vector<int>> kAttached = {
    {"Mean-StD-Low", {151, 154}},
    {"Mean-CoV-Low", {151, 154}},
    {"Mean-StD-Lim", {151, 152, 153, 154, 157, 160, 161, 167, 170}},
    {"Mean-Cov-Lim", {151, 152, 153, 154, 157, 160, 161, 168, 171}},
    {"Mean-Low", {151, 154}},
    {"Low-Mean-Upp", {151, 152, 153, 154, 157, 160, 161}},
    {"Low-MostL-Up", {151, 152, 153, 156, 158, 169}},
    {"R-T-Lim", {151, 152, 153, 159, 172}},
    {"R-S-Lim", {151, 152, 153}},
    {"Mu-CoV-Lim", {151, 152, 153}},
    {"Limits", {151, 152, 153}},
    {"Spline-1D", {151, 152, 153}},
    {"Mu-Sigma-Lim", {151, 152, 153, 173}},
    {"Ksi-Lamb-Low", {151, 155}},
    {"Moments", {164, 165, 166}},
    {"Mean-Scale", {162, 163}},
    {"DoF-Low", {151}},
    {"Rate-Low", {151}},
    {"K-Lambda-Low", {151}},
    {"Al-B-C-Low", {151}},
    {"Alp-Beta-Low", {151}},
    {"Delt-Bet-Low", {151}},
    {"Sig-KsiP-Low", {151}},
    {"Sigma-Mu-Low", {151}},
    {"Sigma-Low", {151}},
    {"Theta-Low", {151}},
    {"Med-Beta-Low", {151}},
    {"M-C-K-Low", {151}},
};

// Fixture that turns the names in the tables into numbers by means of the tables themselves.
// Expected values thus never pass through the registry being tested, and a registry error cannot
// cancel itself out on both sides of a comparison.
class WholeRegistryTest : public RegistryTest {
 protected:
  void SetUp() override {
    // The override replaces the base version, so it has to be called explicitly. The tests of this
    // fixture query the registry without starting it themselves and depend on what the base class
    // sets up.
    RegistryTest::SetUp();
    for (const ParamRow& p : kParamRows) paramNo[p.name] = p.number;
    for (const SeqRow& s : kSeqRows) seqNo[s.name] = s.number;
    for (const DistRow& d : kDistRows) distNo[d.name] = d.number;
  }
  // Keeps the order of the names, because parameter order is part of what is compared. A name
  // missing from the table makes at() throw, so a misspelt row stops the test instead of yielding
  // a number.
  std::vector<int> paramNumbers(const std::vector<std::string>& names) {
    std::vector<int> out;
    for (const std::string& n : names) out.push_back(paramNo.at(n));
    return out;
  }
  // One map per kind, since a name may occur in several: Mean is parameter 104 and sequence 89,
  // and Beta is distribution 1 and parameter 115. A single map would lose one of them.
  std::map<std::string, int> paramNo;
  std::map<std::string, int> seqNo;
  std::map<std::string, int> distNo;
};

// Returns the description of a parameter, sequence or distribution, or the message of a
// constraint. It expects the number to exist; a failed lookup is recorded together with the
// number, which the caller's trace may not show.
std::string descriptionOf(int number) {
  std::string text;
  int status = -9;
  DISDES(number, text, status);
  EXPECT_EQ(status, 0) << number;
  return text;
}

// Reverse lookup, from name to number. The category is needed because names are unique within a
// kind only: "Mean" gives 104 under PARAM and 89 under INPSEQ.
int numberOf(const char* category, const std::string& name) {
  int number = -1;
  int status = -9;
  DISNUM(category, name, number, status);
  EXPECT_EQ(status, 0) << category << " " << name;
  return number;
}

TEST_F(WholeRegistryTest, EveryParameterAsTabled) {
  // Each row is followed in both directions, number to name and name to number, so an item that
  // can be listed but not found, or found under a different number, is noticed.
  for (const ParamRow& p : kParamRows) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(nameOf(p.number), p.name);
    EXPECT_EQ(descriptionOf(p.number), p.description);
    EXPECT_EQ(numberOf("PARAM", p.name), p.number);
    // The presets of -9 occur nowhere in the table, so a result left unwritten cannot match even
    // where 0 is expected.
    int kind = -9, lowOp = -9, uppOp = -9, status = -9;
    double low = -9.0, upp = -9.0;
    const int param = p.number;
    // DISBPM works on whole lists of parameters. Spans of length one over local variables let the
    // same interface serve a single parameter without building vectors.
    DISBPM(std::span<const int>(&param, 1), std::span<int>(&kind, 1), std::span<double>(&low, 1),
           std::span<int>(&lowOp, 1), std::span<double>(&upp, 1), std::span<int>(&uppOp, 1), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kind, p.kind);
    EXPECT_EQ(low, p.lower);
    EXPECT_EQ(lowOp, p.lowerOp);
    EXPECT_EQ(upp, p.upper);
    EXPECT_EQ(uppOp, p.upperOp);
  }
  // The loop checks only rows that are present, so a deleted row would go unseen without this
  // count. It is 135 - 101 + 1 = 35.
  EXPECT_EQ(std::size(kParamRows), 35u);
}

TEST_F(WholeRegistryTest, EveryInputSequenceAsTabled) {
  for (const SeqRow& s : kSeqRows) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(nameOf(s.number), s.name);
    EXPECT_EQ(descriptionOf(s.number), s.description);
    EXPECT_EQ(numberOf("INPSEQ", s.name), s.number);
    int count = -9;
    int status = -9;
    int list[MDISPM] = {};
    DISPM(s.number, count, list, status);
    EXPECT_EQ(status, 0);
    // Has to come before the list is compared, and must stop the test, because the count decides
    // how much of the list is read. Sequences of variable length give -1 here.
    ASSERT_EQ(count, s.count);
    // The count of -1 is raised to 0, so that the range is empty rather than ending before it
    // starts. Cor-StD-Mean then compares an empty list with its empty table entry.
    EXPECT_EQ(std::vector<int>(list, list + std::max(count, 0)), paramNumbers(s.params));
  }
  EXPECT_EQ(std::size(kSeqRows), 40u);
}

TEST_F(WholeRegistryTest, EveryDistributionAsTabled) {
  for (const DistRow& d : kDistRows) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(nameOf(d.number), d.name);
    EXPECT_EQ(descriptionOf(d.number), d.description);
    EXPECT_EQ(numberOf("DISTRB", d.name), d.number);
    // One variable receives the dimension, the sequence count and the calculation sequence in
    // turn; each is checked before the next call overwrites it.
    int value = -9;
    int status = -9;
    DISDIM(d.number, value, status);
    EXPECT_EQ(value, d.dimension);
    int seqs[MDISIQ] = {};
    DISIQ(d.number, value, seqs, status);
    // Stops the test on a different count, because the following loop runs over the table's length
    // and would otherwise compare unfilled entries or miss extra ones.
    ASSERT_EQ(value, static_cast<int>(d.seqs.size()));
    for (std::size_t i = 0; i < d.seqs.size(); ++i) EXPECT_EQ(seqs[i], seqNo.at(d.seqs[i])) << i;
    DISIQC(d.number, value, status);
    EXPECT_EQ(value, seqNo.at(d.comp));
  }
  EXPECT_EQ(std::size(kDistRows), 28u);
}

TEST_F(WholeRegistryTest, EveryConstraintAsTabled) {
  for (const ConsRow& c : kConsRows) {
    // The trace uses the number, as constraints have no name and some share their message.
    SCOPED_TRACE(c.number);
    // Starts the proof that constraints have no name: DISNAM must answer 1 even for a number that
    // is registered. The description lookup right after shows that the item itself exists.
    std::string name = "x";
    int status = 0;
    DISNAM(c.number, name, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(descriptionOf(c.number), c.message);
    int count = -9;
    int list[MDISCP] = {};
    DISCPM(c.number, count, list, status);
    EXPECT_EQ(std::vector<int>(list, list + std::max(count, 0)), paramNumbers(c.params));
    int function = -9, op = -9, flag = -9;
    DISFOX(std::span<const int>(&c.number, 1), std::span<int>(&function, 1), std::span<int>(&op, 1),
           std::span<int>(&flag, 1), status);
    EXPECT_EQ(function, c.function);
    EXPECT_EQ(op, c.op);
    // The flag tells whether the constraint involves the argument of the distribution, so it can
    // be derived from the parameter names. Constraint 162 (Scale, Mean, Argument) gives 1, while
    // 153 (Upper-Bound, Lower-Bound) gives 0.
    const bool hasArgument = std::find(c.params.begin(), c.params.end(), "Argument") != c.params.end();
    EXPECT_EQ(flag, hasArgument ? 1 : 0);
    int res[MDISRS] = {};
    DISCDI(c.number, count, res, status);
    // Restrictions are compared as distribution numbers in stored order. Constraint 164, confined
    // to Hermit-trans and Hermit-secon, expects 9 and 10; a constraint without restrictions
    // expects an empty list, which a count of 0 produces.
    std::vector<int> expected;
    for (const std::string& d : c.restrictions) expected.push_back(distNo.at(d));
    EXPECT_EQ(std::vector<int>(res, res + std::max(count, 0)), expected);
  }
  EXPECT_EQ(std::size(kConsRows), 23u);
}

TEST_F(WholeRegistryTest, EveryAttachmentWithItsPositionMap) {
  // Index from constraint number to table row. The pointers lead into a table that lives for the
  // whole program, so they remain valid throughout the test.
  std::map<int, const ConsRow*> consByNo;
  for (const ConsRow& c : kConsRows) consByNo[c.number] = &c;
  for (const SeqRow& s : kSeqRows) {
    SCOPED_TRACE(s.name);
    const auto found = kAttached.find(s.name);
    // A sequence absent from the attachment table is expected to have no constraints, and the test
    // still asks the registry to confirm that, instead of skipping it.
    const std::vector<int> expected = found == kAttached.end() ? std::vector<int>{} : found->second;
    // Stops the test on a mismatch, since the ranks used below are positions in this very list;
    // with another list each rank could mean a different constraint.
    ASSERT_EQ(attachments(s.number), expected);
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const ConsRow& c = *consByNo.at(expected[k]);
      // The expected map is worked out from the two tables. For constraint 161 (Lower-Bound,
      // Upper-Bound, Mean) over Mean-StD-Lim (Mean, Stand-Dev, Lower-Bound, Upper-Bound) it
      // becomes 3, 4, 1.
      std::vector<int> map;
      for (const std::string& p : c.params) {
        if (p == "Argument") {
          // Argument is the value at which a distribution is evaluated and is not listed in any
          // sequence, so it has no position and is marked with -1.
          map.push_back(-1);
          continue;
        }
        const auto at = std::find(s.params.begin(), s.params.end(), p);
        // Adding 1 turns the offset into a position counted from 1. An attached constraint has all
        // its parameters in the sequence, so the search finds each of them.
        map.push_back(static_cast<int>(at - s.params.begin()) + 1);
      }
      int count = -9;
      int positions[MDISCP] = {};
      int status = -9;
      // The loop counts from 0 and DISCOP counts ranks from 1, hence the added 1.
      DISCOP(s.number, static_cast<int>(k) + 1, count, positions, status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(std::vector<int>(positions, positions + std::max(count, 0)), map) << c.number;
    }
  }
}

TEST_F(WholeRegistryTest, NothingRegisteredBeyondTheTables) {
  // The numbers sit at the edges of the ranges: 29, 91, 136 and 174 are the first free ones after
  // the built-in items, 49, 99 and 150 the last that distributions, sequences and parameters can
  // take, and 50 and 100 lie between the number ranges.
  for (int number : {0, 29, 49, 50, 91, 99, 100, 136, 150, 174, 199, 200}) {
    // Not empty at the start, so the check for an empty result proves that a failed lookup clears
    // the text.
    std::string text = "x";
    int status = 0;
    DISDES(number, text, status);
    EXPECT_EQ(status, 1) << number;
    EXPECT_EQ(text, "") << number;
  }
  // An unknown number is reported through the status alone; these lookups must not issue a
  // message.
  EXPECT_TRUE(issued().empty());
}

// Ties each number variable to the item of that name in the tables. Two variables exchanged during
// registration would leave the registry itself intact and show up only here.
TEST_F(WholeRegistryTest, NumberVariablesNameTheirItems) {
  const DisDistributionNumbers& d = DISDST;
  const std::pair<int, const char*> dists[] = {
      {d.Beta, "Beta"},
      {d.Binomial, "Binomial"},
      {d.Burr, "Burr"},
      {d.ChiSquare, "Chi-square"},
      {d.Exponential, "Exponential"},
      {d.Gamma, "Gamma"},
      {d.GenGamma, "Gen-Gamma"},
      {d.Gumbel, "Gumbel"},
      {d.HermitTrans, "Hermit-trans"},
      {d.HermitSecon, "Hermit-secon"},
      {d.InvGauss, "Inv-Gauss"},
      {d.Lognormal, "Lognormal"},
      {d.LongHiggins, "Long-Higgins"},
      {d.Maxwell, "Maxwell"},
      {d.MultiNormal, "Multi-Normal"},
      {d.Normal, "Normal"},
      {d.OnesiNormal, "Onesi-Normal"},
      {d.Oval, "Oval"},
      {d.GenPareto, "Gen-Pareto"},
      {d.PODDistrib, "POD-Distrib"},
      {d.Poisson, "Poisson"},
      {d.Rayleigh, "Rayleigh"},
      {d.Spline1Dim, "Spline-1Dim"},
      {d.StudentT, "Student-t"},
      {d.Triangle, "Triangle"},
      {d.TruncNormal, "Trunc-Normal"},
      {d.Uniform, "Uniform"},
      {d.Weibull, "Weibull"},
  };
  // The expected number comes from the table through the name, so the list above needs no numbers
  // and cannot disagree with the table.
  for (const auto& [number, name] : dists) EXPECT_EQ(number, distNo.at(name)) << name;

  const DisSequenceNumbers& q = DISSEQ;
  const std::pair<int, const char*> seqs[] = {
      {q.MeanStD, "Mean-StD"},        {q.MeanCoV, "Mean-CoV"},        {q.MeanStDLow, "Mean-StD-Low"},
      {q.MeanCoVLow, "Mean-CoV-Low"}, {q.MeanStDLim, "Mean-StD-Lim"}, {q.MeanCovLim, "Mean-Cov-Lim"},
      {q.MeanLow, "Mean-Low"},        {q.LowMeanUpp, "Low-Mean-Upp"}, {q.LowMostLUp, "Low-MostL-Up"},
      {q.RTLim, "R-T-Lim"},           {q.RSLim, "R-S-Lim"},           {q.DoFLow, "DoF-Low"},
      {q.RateLow, "Rate-Low"},        {q.KLambdaLow, "K-Lambda-Low"}, {q.AlBCLow, "Al-B-C-Low"},
      {q.CentralMom, "Central-Mom"},  {q.Moments, "Moments"},         {q.AlphaB, "Alpha-B"},
      {q.AlpBetaLow, "Alp-Beta-Low"}, {q.DeltBetLow, "Delt-Bet-Low"}, {q.SigKsiPLow, "Sig-KsiP-Low"},
      {q.SigmaMuLow, "Sigma-Mu-Low"}, {q.MuSigmaLim, "Mu-Sigma-Lim"}, {q.MuCoVLim, "Mu-CoV-Lim"},
      {q.SigmaLow, "Sigma-Low"},      {q.KsiLambLow, "Ksi-Lamb-Low"}, {q.NCycleDelta, "NCycle-Delta"},
      {q.ThetaLow, "Theta-Low"},      {q.CorStDMean, "Cor-StD-Mean"}, {q.CovarMean, "Covar-Mean"},
      {q.MeanScale, "Mean-Scale"},    {q.DoFMean, "DoF-Mean"},        {q.Limits, "Limits"},
      {q.CholMean, "Chol-Mean"},      {q.Spline1D, "Spline-1D"},      {q.SplineC1D, "Spline-C-1D"},
      {q.MedBetaLow, "Med-Beta-Low"}, {q.NProbab, "N-Probab"},        {q.Mean, "Mean"},
      {q.MCKLow, "M-C-K-Low"},
  };
  for (const auto& [number, name] : seqs) EXPECT_EQ(number, seqNo.at(name)) << name;

  const DisParameterNumbers& p = DISPRM;
  const std::pair<int, const char*> params[] = {
      {p.Argument, "Argument"},
      {p.LowerBound, "Lower-Bound"},
      {p.UpperBound, "Upper-Bound"},
      {p.Mean, "Mean"},
      {p.StandDev, "Stand-Dev"},
      {p.CoefOfVar, "Coef-of-Var"},
      {p.R, "R"},
      {p.T, "T"},
      {p.S, "S"},
      {p.DegOfFreed, "Deg-of-Freed"},
      {p.Rate, "Rate"},
      {p.K, "K"},
      {p.Lambda, "Lambda"},
      {p.Alpha, "Alpha"},
      {p.Beta, "Beta"},
      {p.B, "B"},
      {p.C, "C"},
      {p.Skewness, "Skewness"},
      {p.Kurtosis, "Kurtosis"},
      {p.Variance, "Variance"},
      {p.ThirdCMom, "Third-C-Mom"},
      {p.FourthCMom, "Fourth-C-Mom"},
      {p.Ksi, "Ksi"},
      {p.KsiP, "KsiP"},
      {p.Mu, "Mu"},
      {p.Sigma, "Sigma"},
      {p.NCycles, "N-Cycles"},
      {p.Theta, "Theta"},
      {p.Scale, "Scale"},
      {p.MostLikely, "Most-Likely"},
      {p.Delta, "Delta"},
      {p.Median, "Median"},
      {p.Number, "Number"},
      {p.Probability, "Probability"},
      {p.M, "M"},
  };
  for (const auto& [number, name] : params) EXPECT_EQ(number, paramNo.at(name)) << name;

  const DisConstraintNumbers& c = DISCNS;
  // Constraints have no names to look up, so the order of this list carries the meaning: it must
  // be the registration order. The entry at index i is expected to be 151 + i, which makes the
  // last one, at index 22, equal to 173.
  const int cons[] = {
      c.ArgAboveLow,          c.UppAboveArg,          c.UppAboveLow,          c.MeanAboveLow,
      c.KsiAboveLow,          c.ModeNotBelowLow,      c.UppAboveMean,         c.UppNotBelowMode,
      c.TNotBelowR,           c.TriangleModeAboveLow, c.TriangleModeBelowUpp, c.OvalLowerEnd,
      c.OvalUpperEnd,         c.HermiteKurtosis,      c.HermiteOneToOne,      c.HermiteSeconOneToOne,
      c.BetaTFromMeanStD,     c.BetaTFromMeanCoV,     c.BetaTFromMode,        c.BetaStDBelowRange,
      c.BetaCoVStDBelowRange, c.BetaTAboveR,          c.TruncNormalContent,
  };
  for (std::size_t i = 0; i < std::size(cons); ++i) EXPECT_EQ(cons[i], 151 + static_cast<int>(i));
}

// ---- Registration statuses ----------------------------------------------------

TEST_F(RegistryTest, NamesAreUniqueWithinTheirKindOnly) {
  int number = -5;
  int status = 0;
  // The comparison of names ignores case, so "mean" collides with the built-in Mean. A refused
  // registration leaves the caller's number alone, which the -5 shows.
  DISIPM(number, "mean", "again", 0, 0, 0, 0, 0, status);
  EXPECT_EQ(status, -3);
  EXPECT_EQ(number, -5);
  // A sequence may share a parameter's name (sequence "Mean" does already).
  const int params[1] = {DISPRM.Mean};
  DISIIS(number, "Stand-Dev", "A sequence named like a parameter", 1, params, status);
  EXPECT_EQ(status, 0);
  // The name is cut first and compared afterwards. Its first 12 characters are "MEAN-STD" and four
  // blanks; trailing blanks do not count, so it collides with Mean-StD.
  DISIIS(number, "MEAN-STD    trailing", "cut to 12 characters", 1, params, status);
  EXPECT_EQ(status, -3);
  const int seqs[1] = {DISSEQ.Mean};
  DISIDS(number, "normal", "again", 1, 1, seqs, DISSEQ.Mean, status);
  EXPECT_EQ(status, -3);
}

// A name is found by the registry as it stands: a parameter registered
// after earlier lookups, and after a reset the numbers of the rebuilt
// registry (none before it is rebuilt), where a number given out again
// answers to its new name only.
TEST_F(RegistryTest, LookupsFollowTheRegistryAsItChanges) {
  // Takes the place of the helper of the same name within this test, because here a failed lookup
  // is an expected outcome and must not be recorded as a failure. Not found has status 1 and is
  // returned as -1, which cannot be confused with a number.
  auto numberOf = [](const char* category, const char* name) {
    int number = -1;
    int status = -1;
    DISNUM(category, name, number, status);
    return status == 0 ? number : -status;
  };
  const int normal = numberOf("DISTRB", "normal");
  EXPECT_EQ(normal, DISDST.Normal);
  // This miss is made on purpose before the name exists. If lookups remembered the failure, the
  // same query after the registration would still miss.
  EXPECT_EQ(numberOf("PARAM", "spread-x"), -1);
  int number = 0;
  int status = -1;
  DISIPM(number, "Spread-X", "registered after a lookup", 0, 0, 0, 0, 0, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(numberOf("PARAM", "spread-x"), number);
  DisRegistryReset();
  // A reset empties the registry without rebuilding it, so even a built-in name is gone until
  // DISINI runs.
  EXPECT_EQ(numberOf("DISTRB", "Normal"), -1);
  EXPECT_EQ(numberOf("PARAM", "Spread-X"), -1);
  DISINI(status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(numberOf("DISTRB", "NORMAL"), normal);
  EXPECT_EQ(numberOf("PARAM", "Spread-X"), -1);
  // The same number under another name.
  int again = 0;
  DISIPM(again, "Spread-Y", "the number given out again", 0, 0, 0, 0, 0, status);
  ASSERT_EQ(status, 0);
  // The counter restarts with the rebuild, so both additions get 136. That makes the last two
  // checks meaningful: a leftover entry for Spread-X would lead to a number that now belongs to
  // Spread-Y.
  ASSERT_EQ(again, number);
  EXPECT_EQ(numberOf("PARAM", "Spread-X"), -1);
  EXPECT_EQ(numberOf("PARAM", "spread-y"), number);
}

TEST_F(RegistryTest, InputSequenceCountsAreChecked) {
  int number = 0;
  int status = 0;
  // Seven parameters exceed what a sequence may hold and are refused with status 6, although each
  // of the numbers is a registered parameter.
  const int seven[7] = {101, 102, 103, 104, 105, 106, 107};
  DISIIS(number, "Too-Long", "", 7, seven, status);
  EXPECT_EQ(status, 6);
  // Of the negative counts only -1 has a meaning, namely variable length. With -2 the registration
  // is refused with a status of its own.
  DISIIS(number, "Minus-Two", "", -2, {}, status);
  EXPECT_EQ(status, -2);
  DISIIS(number, "Variable", "", -1, {}, status);
  ASSERT_EQ(status, 0);
  int count = 0;
  // The nines are markers: they show whether DISPM wrote anything into the list.
  int params[MDISPM] = {9, 9, 9, 9, 9, 9};
  DISPM(number, count, params, status);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(params[0], 9);  // no list for a variable-length sequence
}

TEST_F(RegistryTest, ListsShorterThanTheirCountAreRefusedNotOverrun) {
  int number = 0;
  int status = 0;
  // Two entries, while the calls below announce three. The announced count has to be checked
  // against the list before it is read, and a mismatch gives status 6 as an overlong list does.
  const std::vector<int> two = {DISPRM.Mean, DISPRM.StandDev};
  DISIIS(number, "Short-List", "", 3, two, status);
  EXPECT_EQ(status, 6);
  DISIDS(number, "Short-Dist", "", 1, 3, std::vector<int>{DISSEQ.Mean}, DISSEQ.Mean, status);
  EXPECT_EQ(status, 6);
  // Text, count and placeholders all say three here, so the short list is the only thing left to
  // refuse.
  DISICO(number, "$ $ $", 3, two, 1, 1, 0, {}, status);
  EXPECT_EQ(status, 6);
  // More restrictions than the constraint's table holds.
  const std::vector<int> eleven(11, DISDST.Normal);
  DISICO(number, "$ > $", 2, two, 1, 1, 11, eleven, status);
  EXPECT_EQ(status, 7);
}

TEST_F(RegistryTest, DistributionDimensionMustNotBeNegative) {
  int number = 0;
  int status = 0;
  const int seqs[1] = {DISSEQ.CorStDMean};
  // Dimension 0 is accepted, as the built-in Multi-Normal needs it. The calculation sequence is
  // not in the input list either, and that is no reason for refusal.
  DISIDS(number, "Multi-Two", "", 0, 1, seqs, DISSEQ.CholMean, status);
  EXPECT_EQ(status, 0);
  DISIDS(number, "Negative", "", -1, 1, seqs, DISSEQ.CholMean, status);
  EXPECT_EQ(status, -2);
  // The sequence list has its own limit; seven known sequences are refused with status 6.
  const int sevenSeqs[7] = {51, 52, 53, 54, 55, 56, 57};
  DISIDS(number, "Seven", "", 1, 7, sevenSeqs, 51, status);
  EXPECT_EQ(status, 6);
}

TEST_F(RegistryTest, CapacitiesEndAtTheLastNumberOfEachKind) {
  int number = 0;
  int status = 0;
  // Fills the parameter range up to its end, 15 additions. The names are numbered because a
  // repeated one would be refused with -3 before the capacity is reached.
  for (int n = 136; n <= 150; ++n) {
    DISIPM(number, "P" + std::to_string(n), "", 0, 0, 0, 0, 0, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(number, n);
  }
  // The next number would be 151, which belongs to the first constraint, so the registration is
  // refused with -1 instead of running into the neighbouring range.
  DISIPM(number, "P151", "", 0, 0, 0, 0, 0, status);
  EXPECT_EQ(status, -1);
  const int params[1] = {DISPRM.Mean};
  // Nine more sequences fill the range up to 99; 100 is not given out.
  for (int n = 91; n <= 99; ++n) {
    DISIIS(number, "Q" + std::to_string(n), "", 1, params, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(number, n);
  }
  DISIIS(number, "Q100", "", 1, params, status);
  EXPECT_EQ(status, -1);
  const int seqs[1] = {DISSEQ.Mean};
  // Twenty-one more distributions fill the range up to 49, and the one after them is refused.
  for (int n = 29; n <= 49; ++n) {
    DISIDS(number, "D" + std::to_string(n), "", 1, 1, seqs, DISSEQ.Mean, status);
    ASSERT_EQ(status, 0);
  }
  DISIDS(number, "D50", "", 1, 1, seqs, DISSEQ.Mean, status);
  EXPECT_EQ(status, -1);
}

TEST_F(RegistryTest, ConstraintWithUnnamedParameterFailsAndReports) {
  int number = 0;
  int status = 0;
  // The text has two placeholders but only one parameter is given. The second placeholder
  // therefore meets parameter number 0, which is what the message reports.
  DISICO(number, "$ must be greater than $", 1, std::vector<int>{DISPRM.Mean}, 1, 1, 0, {}, status);
  EXPECT_EQ(status, -2);
  ASSERT_EQ(issued().size(), 1u);
  EXPECT_EQ(issued()[0].stars, 5);
  EXPECT_EQ(issued()[0].lines, (std::vector<std::string>{"Illegal parameter number:          0 in DISICO"}));
  // The number was used up.
  DISICO(number, "$ > $", 2, std::vector<int>{DISPRM.Argument, DISPRM.Mean}, 1, 1, 0, {}, status);
  EXPECT_EQ(status, 0);
  // The failed registration had already taken 174, so the next successful one gets 175. Numbers of
  // constraints can have gaps after a failure.
  EXPECT_EQ(number, 175);
  // Drops the first message, so that allLines() afterwards holds only what the next call issues.
  issued().clear();
  // Here the count matches the text, but 99 lies in the range of sequences and is no parameter.
  // The number is right-aligned in the message, which is why 99 has one blank fewer before it than
  // 0.
  DISICO(number, "$ > 0", 1, std::vector<int>{99}, 1, 1, 0, {}, status);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Illegal parameter number:         99 in DISICO"}));
}

TEST_F(RegistryTest, ArgumentOnlyConstraintAttachesEverywhereUntilATableIsFull) {
  // Mean-StD-Lim already holds 9 attachments; the table has MDISCO slots.
  int number = 0;
  int status = 0;
  // With Argument left out, this constraint has no parameter that a sequence could lack, so it
  // fits all of them, including Cor-StD-Mean, whose parameters are not listed. Mean-StD-Lim goes
  // from nine attachments to ten.
  DISICO(number, "$ must be positive", 1, std::vector<int>{DISPRM.Argument}, 1, 1, 0, {}, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(attachments(DISSEQ.CorStDMean), (std::vector<int>{number}));
  EXPECT_EQ(attachments(DISSEQ.MeanStDLim).size(), 10u);
  issued().clear();
  // The second such constraint finds the table of Mean-StD-Lim full. The registration reports -2
  // and the ten existing attachments stay as they are.
  DISICO(number, "$ again", 1, std::vector<int>{DISPRM.Argument}, 1, 1, 0, {}, status);
  EXPECT_EQ(status, -2);
  ASSERT_FALSE(issued().empty());
  // Only the first message is pinned down. Mean-Cov-Lim also began with nine constraints and is
  // full too, but Mean-StD-Lim has the lower number, 55 against 56.
  EXPECT_EQ(issued()[0].lines[0], "Too many constraints attached to input sequence Mean-StD-Lim");
  EXPECT_EQ(attachments(DISSEQ.MeanStDLim).size(), 10u);
}

TEST_F(RegistryTest, NamesAreCutToTwelveAndDescriptionsToSixty) {
  int number = 0;
  int status = 0;
  // Overlong texts are shortened and not refused: the name of 16 characters keeps its first 12,
  // and the description of 70 keeps 60.
  DISIPM(number, "Abcdefghijklmnop", std::string(70, 'x'), 0, 0, 0, 0, 0, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(nameOf(number), "Abcdefghijkl");
  std::string text;
  DISDES(number, text, status);
  EXPECT_EQ(text, std::string(60, 'x'));
  // A constraint message is cut at 60 characters too.
  DISICO(number, std::string(58, '-') + "$", 1, std::vector<int>{DISPRM.Argument}, 1, 1, 0, {}, status);
  ASSERT_EQ(status, 0);
  DISDES(number, text, status);
  EXPECT_EQ(text, std::string(58, '-') + "Ar");
}

// ---- Start-up -------------------------------------------------------------------

TEST_F(RegistryTest, SecondInitialisationRebuildsTheSameRegistry) {
  // Start-up is repeated without a reset in between. It has to replace the registry and not add to
  // it: R-T-Lim would otherwise hold its constraints twice, and the next parameter would not get
  // 136 again.
  int status = -1;
  DISINI(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(DISDST.Normal, 16);
  EXPECT_EQ(attachments(DISSEQ.RTLim), (std::vector<int>{151, 152, 153, 159, 172}));
  int number = 0;
  DISIPM(number, "After", "", 0, 0, 0, 0, 0, status);
  EXPECT_EQ(number, 136);
  EXPECT_TRUE(issued().empty());
}

TEST_F(RegistryTest, LibraryConstantsMatchTheirDefinitions) {
  const DisConstants& c = DISCONST;
  // Values given by a closed formula are compared within a few units in the last place, which
  // allows for rounding on either side. The limits further down come from a calculation and have
  // an absolute tolerance instead.
  EXPECT_DOUBLE_EQ(c.DISPI, M_PI);
  EXPECT_DOUBLE_EQ(c.DISSQPI, std::sqrt(M_PI));
  EXPECT_DOUBLE_EQ(c.DISRSQ2PI, 0.3989422804014327);
  EXPECT_DOUBLE_EQ(c.DISPISQ6, M_PI / std::sqrt(6.0));
  EXPECT_DOUBLE_EQ(c.DISSQPIH, std::sqrt(M_PI / 2.0));
  EXPECT_DOUBLE_EQ(c.DISEULER, 0.57721566490153286);
  EXPECT_DOUBLE_EQ(c.DISSQ2, std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(c.DISLNRSQ2PI, std::log(0.3989422804014327));
  // Gamma neither under- nor overflows in [XMIN, XMAX] (SLATEC D9GAML values).
  EXPECT_NEAR(c.DISGAMXMAX, 171.61447887182298, 1e-9);
  EXPECT_NEAR(c.DISGAMXMIN, -170.5674972726612, 1e-9);
  // 0.95 of the exponent range; the upper one through 0.95 in single precision.
  EXPECT_NEAR(c.DISLNTINY, 0.95 * std::log(DBL_MIN), 1e-9);
  // The factor is 0.95 rounded to single precision. It shifts the result by about 8.5e-6 from what
  // 0.95 in double precision gives, far more than the tolerance of 1e-9, so the two cannot be
  // exchanged unnoticed.
  EXPECT_NEAR(c.DISLNBIG, 0.949999988079071 * std::log(DBL_MAX), 1e-9);
  EXPECT_NEAR(c.DISLNBIG, 674.29, 0.01);
  // Ties the two constants together: a value up to DISSQBIG can be squared without exceeding
  // DISBIG.
  EXPECT_DOUBLE_EQ(c.DISSQBIG * c.DISSQBIG, c.DISBIG);
  // Half of DBL_EPSILON is the largest relative error of rounding to nearest, about 1.1e-16. The
  // two constants below are powers of the same half value and have to change with it.
  EXPECT_DOUBLE_EQ(c.DISEPS, DBL_EPSILON / 2.0);
  EXPECT_DOUBLE_EQ(c.DISCBEPS, std::cbrt(DBL_EPSILON / 2.0));
  EXPECT_DOUBLE_EQ(c.DISEPS08, std::pow(DBL_EPSILON / 2.0, 0.8));
}

TEST_F(RegistryTest, UserDistributionExitsDoNothing) {
  int status = -1;
  DISUSI(status);
  EXPECT_EQ(status, 0);
  // Recognisable values, neither of them a plausible default, to show that the exit leaves density
  // and probability as the caller passed them while still setting the status to 0.
  double dens = 7.0;
  double prob = 8.0;
  status = -1;
  DISUSD(40, 1, std::vector<double>{1.0}, 0.5, dens, prob, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dens, 7.0);
  EXPECT_EQ(prob, 8.0);
}

TEST_F(RegistryTest, VersionRecordNamesTheLibrary) {
  // The strings are made with their full lengths beforehand, as the routine deals in fields of
  // fixed width. The checks look at leading parts with a blank at the end, which shows that the
  // text stops there and the rest is padding.
  std::string name(20, ' '), description(255, ' '), version(20, ' '), compiler(20, ' '), remark(100, ' '),
      date(20, ' ');
  VRRANVARS(name, description, version, compiler, remark, date);
  EXPECT_EQ(name.substr(0, 8), "RANVARS ");
  EXPECT_EQ(description.substr(0, 21), "Distribution library ");
  EXPECT_EQ(version.substr(0, 7), "4.2-02 ");
  EXPECT_EQ(date.substr(0, 12), " 8-NOV-2010 ");
  // The compiler field has to be all blank afterwards and still 20 characters long.
  EXPECT_EQ(compiler, std::string(20, ' '));
}

// ---- Before start-up and fatal checks -------------------------------------------

TEST(RegistryBeforeStartUp, QueriesFindNothingAndNumbersAreZero) {
  kestra::testing_support::ScopedMessages messages;
  // Other tests in the same program may have started the registry already, so the state before
  // start-up has to be made explicitly. The reset also returns the number variables to 0, which is
  // no item's number.
  DisRegistryReset();
  EXPECT_EQ(DISDST.Normal, 0);
  EXPECT_EQ(DISPRM.Argument, 0);
  // Starts at -1 so that the 0 expected below must come from DISNUM, which clears the number when
  // it finds nothing.
  int number = -1;
  int status = 0;
  DISNUM("DISTRB", "Normal", number, status);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(status, 1);
  std::string name = "x";
  // 16 is the number of Normal once the registry is built; before that it is as unknown as any
  // other.
  DISNAM(16, name, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(name, "");
}

TEST(RegistryDeathTest, CheckBeforeInitialisationStopsTheProgram) {
  // The block runs in a child process that is expected to end with code 1. All preparation is
  // inside the block, so the reset and the message set-up do not touch the parent. Messages are
  // sent to standard error because that is the stream the expected text is matched against.
  EXPECT_EXIT(
      {
        kestra::testsupport::messageLinesToStandardError();
        kestra::testing_support::startMessages();
        DisRegistryReset();
        DISCHK("CHECK");
      },
      ::testing::ExitedWithCode(1), "Distribution library has not been initialized");
}

TEST(RegistryDeathTest, IllegalCheckTextStopsTheProgram) {
  EXPECT_EXIT(
      {
        kestra::testsupport::messageLinesToStandardError();
        kestra::testing_support::startMessages();
        int status = 0;
        DISINI(status);
        DISCHK("write");
      },
      ::testing::ExitedWithCode(1), "TEXT = write");
}

TEST(RegistryChecks, CheckAfterInitialisationReturns) {
  kestra::testing_support::ScopedMessages messages;
  DisRegistryReset();
  int status = 0;
  DISINI(status);
  // Trailing blanks are ignored, as they are in names. There is no status to look at: the call
  // either returns or ends the program, so reaching the next statement is the result.
  DISCHK("CHECK   ");
  SUCCEED();
}

}  // namespace
