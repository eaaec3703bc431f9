/*
 * Exercises the registry that numbers distributions, input sequences, parameters and constraints,
 * by registering items and reading them back through the query calls. DISINI fills the number
 * tables DISDST, DISSEQ, DISPRM and DISCNS; DISIPM, DISIIS, DISIDS and DISICO then add items and
 * hand back a number and a status. The registry is one global state, and several tests assert the
 * exact next free number, so each test on the fixture needs a freshly built registry. Tests
 * outside the fixture reset or initialise the registry themselves, because they look at the state
 * before start-up or at checks that end the process.
 */
#include "distributions/distribution_registry.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "base/app_hooks.hpp"
#include "base/registry.hpp"
#include "registry_test_support.hpp"

using namespace kestra;
using kestra::testing_support::allLines;
using kestra::testing_support::issued;
using kestra::testing_support::RegistryTest;

namespace {

// Drops the status, so an unknown number shows up as an empty name in the comparison that uses it.
std::string nameOf(int number) {
  std::string name;
  int status = 0;
  DISNAM(number, name, status);
  return name;
}

// Lists the constraints attached to an input sequence in their stored order, so comparisons with
// the result depend on order. The buffer has MDISCO slots, the capacity of one attachment table.
// The status is checked with EXPECT because a gtest ASSERT cannot be used in a function that
// returns a value.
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
  // Each row ties a table member to its literal number and name. Client code may hold these
  // numbers, so inserting a built-in item in the middle of the registration order would shift the
  // later ones and fail here.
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
  for (const Case& c : cases) {
    EXPECT_EQ(c.number, c.expected) << c.name;
    // Looks up by the literal number, not by the table member, so a wrong member does not hide a
    // wrong name.
    EXPECT_EQ(nameOf(c.expected), c.name);
  }
  EXPECT_EQ(DISCNS.ArgAboveLow, 151);
  EXPECT_EQ(DISCNS.BetaTAboveR, 172);
  EXPECT_EQ(DISCNS.TruncNormalContent, 173);
}

TEST_F(RegistryTest, CountersStandAfterTheBuiltInItems) {
  // The next registration of each kind receives the counter's number.
  int number = 0;
  // Starts at a value the calls are not expected to return, so a status that was never written
  // cannot pass for success.
  int status = -9;
  const int params[1] = {DISPRM.Mean};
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
  // The message holds one $ for each parameter in the list, here two. The last built-in constraint
  // is 173, so this one gets 174.
  DISICO(number, "$ must be greater than $", 2, std::vector<int>{DISPRM.Argument, DISPRM.Mean}, 1,
         1, 0, {}, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(number, 174);
}

TEST_F(RegistryTest, DistributionsKeepTheirSequencesAndDimension) {
  int count = 0;
  int seqs[MDISIQ] = {};
  int status = 0;
  DISIQ(DISDST.Weibull, count, seqs, status);
  ASSERT_EQ(count, 4);
  EXPECT_EQ((std::vector<int>(seqs, seqs + 4)),
            (std::vector<int>{DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow, DISSEQ.DeltBetLow,
                              DISSEQ.AlpBetaLow}));
  int comp = 0;
  DISIQC(DISDST.Spline1Dim, comp, status);
  EXPECT_EQ(comp, DISSEQ.SplineC1D);
  int dim = -1;
  DISDIM(DISDST.MultiNormal, dim, status);
  // Dimension 0 is a legal stored value, used for the multidimensional normal, whose dimension is
  // not fixed at registration. The start value of -1 proves that the 0 was written.
  EXPECT_EQ(dim, 0);
  DISDIM(DISDST.Normal, dim, status);
  EXPECT_EQ(dim, 1);
}

TEST_F(RegistryTest, ParameterBoundsAreStoredForTheirKind) {
  const std::vector<int> params = {DISPRM.Mean, DISPRM.T, DISPRM.KsiP, DISPRM.Number,
                                   DISPRM.Probability};
  std::vector<int> kinds(5), lowOps(5), uppOps(5);
  // Filled with -7 so that the zeros expected below must come from the call and not from the
  // initial contents.
  std::vector<double> low(5, -7.0), upp(5, -7.0);
  int status = -9;
  DISBPM(params, kinds, low, lowOps, upp, uppOps, status);
  EXPECT_EQ(status, 0);
  // The five result vectors run parallel to params. Index 3, for instance, is Number: kind 1,
  // lower bound 1 with operator code 2, and upper bound 0 with operator code 0.
  EXPECT_EQ(kinds, (std::vector<int>{0, 1, 4, 1, 3}));
  EXPECT_EQ(low, (std::vector<double>{0, 0, 0, 1, 0}));
  EXPECT_EQ(lowOps, (std::vector<int>{0, 2, 6, 2, 1}));
  EXPECT_EQ(upp, (std::vector<double>{0, 0, 0, 0, 1}));
  EXPECT_EQ(uppOps, (std::vector<int>{0, 0, 0, 0, 3}));
}

TEST_F(RegistryTest, ConstraintMessagesHaveTheParameterNamesFilledIn) {
  struct Case {
    int icon;
    const char* message;
  };
  // DISDES returns the message with each $ already replaced by a parameter name, so the stored
  // text must keep its own spacing, such as the two blanks after Kurtosis.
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
    DISDES(c.icon, text, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text, c.message);
  }
}

// A constraint belongs to a sequence when the sequence holds all its parameters. Argument counts
// as present everywhere, which is why ArgAboveLow reaches sequences that contribute only a
// Lower-Bound.
TEST_F(RegistryTest, ConstraintsAttachToTheSequencesHoldingTheirParameters) {
  const DisConstraintNumbers& c = DISCNS;
  struct Case {
    int inseq;
    std::vector<int> cons;
  };
  const std::vector<int> lowOnly = {c.ArgAboveLow};
  const std::vector<int> limits = {c.ArgAboveLow, c.UppAboveArg, c.UppAboveLow};
  // The lists are in ascending constraint number, the order of registration. Mean-StD-Lim has the
  // longest one with nine entries, and the test that fills a table relies on that count.
  const Case cases[] = {
      {DISSEQ.MeanStDLow, {c.ArgAboveLow, c.MeanAboveLow}},
      {DISSEQ.MeanCoVLow, {c.ArgAboveLow, c.MeanAboveLow}},
      {DISSEQ.MeanStDLim,
       {151, 152, 153, 154, 157, c.TriangleModeAboveLow, c.TriangleModeBelowUpp,
        c.BetaTFromMeanStD, c.BetaStDBelowRange}},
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
  for (const Case& cs : cases) EXPECT_EQ(attachments(cs.inseq), cs.cons) << nameOf(cs.inseq);
}

TEST_F(RegistryTest, PositionMapsPointIntoTheSequence) {
  // Argument > Lower-Bound in Mean-StD-Low: Argument -1, Lower-Bound third.
  int count = 0;
  int positions[MDISCP] = {};
  int status = -9;
  // The second argument is the constraint's place in the sequence's attachment list, not its
  // number: 1 picks ArgAboveLow here, and 4 below picks 173 out of 151, 152, 153, 173.
  DISCOP(DISSEQ.MeanStDLow, 1, count, positions, status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(positions[0], -1);
  EXPECT_EQ(positions[1], 3);
  // Constraint 173 (Mu, Sigma, Upper, Lower) over Mu-Sigma-Lim.
  DISCOP(DISSEQ.MuSigmaLim, 4, count, positions, status);
  ASSERT_EQ(count, 4);
  // Positions count from 1 in the sequence but follow the constraint's own parameter order. The
  // constraint names Upper before Lower while the sequence has Lower third and Upper fourth, hence
  // 4 before 3.
  EXPECT_EQ((std::vector<int>(positions, positions + 4)), (std::vector<int>{1, 2, 4, 3}));
}

// ---- Registration statuses ----------------------------------------------------

TEST_F(RegistryTest, NamesAreUniqueWithinTheirKindOnly) {
  // The odd start value shows that a refused registration leaves the caller's number alone. Names
  // are compared without regard to case, so "mean" collides with "Mean".
  int number = -5;
  int status = 0;
  DISIPM(number, "mean", "again", 0, 0, 0, 0, 0, status);
  EXPECT_EQ(status, -3);
  EXPECT_EQ(number, -5);
  // A sequence may share a parameter's name (sequence "Mean" does already).
  const int params[1] = {DISPRM.Mean};
  DISIIS(number, "Stand-Dev", "A sequence named like a parameter", 1, params, status);
  EXPECT_EQ(status, 0);
  // The first 12 characters are "MEAN-STD" and four blanks, so after the cut the name equals the
  // existing Mean-StD and is refused as a duplicate.
  DISIIS(number, "MEAN-STD    trailing", "cut to 12 characters", 1, params, status);
  EXPECT_EQ(status, -3);
  const int seqs[1] = {DISSEQ.Mean};
  DISIDS(number, "normal", "again", 1, 1, seqs, DISSEQ.Mean, status);
  EXPECT_EQ(status, -3);
}

TEST_F(RegistryTest, InputSequenceCountsAreChecked) {
  int number = 0;
  int status = 0;
  // One more than the six parameters a sequence can hold. These are real parameter numbers, so
  // only the count can cause the refusal.
  const int seven[7] = {101, 102, 103, 104, 105, 106, 107};
  DISIIS(number, "Too-Long", "", 7, seven, status);
  EXPECT_EQ(status, 6);
  DISIIS(number, "Minus-Two", "", -2, {}, status);
  EXPECT_EQ(status, -2);
  // A count of -1 is the accepted mark for a sequence of variable length; -2, just below it, is
  // refused.
  DISIIS(number, "Variable", "", -1, {}, status);
  ASSERT_EQ(status, 0);
  int count = 0;
  int params[MDISPM] = {9, 9, 9, 9, 9, 9};
  DISPM(number, count, params, status);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(params[0], 9);  // no list for a variable-length sequence
}

TEST_F(RegistryTest, ListsShorterThanTheirCountAreRefusedNotOverrun) {
  int number = 0;
  int status = 0;
  // The count and the list are passed separately, so a count of 3 with two entries would read past
  // the end if it were believed. The refusal uses the same status 6 as a count above the capacity.
  const std::vector<int> two = {DISPRM.Mean, DISPRM.StandDev};
  DISIIS(number, "Short-List", "", 3, two, status);
  EXPECT_EQ(status, 6);
  DISIDS(number, "Short-Dist", "", 1, 3, std::vector<int>{DISSEQ.Mean}, DISSEQ.Mean, status);
  EXPECT_EQ(status, 6);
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
  // Zero is accepted as a dimension, so the lower limit lies between 0 and -1.
  DISIDS(number, "Multi-Two", "", 0, 1, seqs, DISSEQ.CholMean, status);
  EXPECT_EQ(status, 0);
  DISIDS(number, "Negative", "", -1, 1, seqs, DISSEQ.CholMean, status);
  EXPECT_EQ(status, -2);
  const int sevenSeqs[7] = {51, 52, 53, 54, 55, 56, 57};
  DISIDS(number, "Seven", "", 1, 7, sevenSeqs, 51, status);
  EXPECT_EQ(status, 6);
}

TEST_F(RegistryTest, CapacitiesEndAtTheLastNumberOfEachKind) {
  int number = 0;
  int status = 0;
  // Built-in parameters end at 135, so 15 more fill the range up to 150 and the next gets status
  // -1. The number goes into the name because a repeated name would be refused as a duplicate
  // before the capacity is reached.
  for (int n = 136; n <= 150; ++n) {
    DISIPM(number, "P" + std::to_string(n), "", 0, 0, 0, 0, 0, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(number, n);
  }
  DISIPM(number, "P151", "", 0, 0, 0, 0, 0, status);
  EXPECT_EQ(status, -1);
  const int params[1] = {DISPRM.Mean};
  // Nine free numbers remain for sequences, 91 to 99; 100 is not handed out.
  for (int n = 91; n <= 99; ++n) {
    DISIIS(number, "Q" + std::to_string(n), "", 1, params, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(number, n);
  }
  DISIIS(number, "Q100", "", 1, params, status);
  EXPECT_EQ(status, -1);
  const int seqs[1] = {DISSEQ.Mean};
  // The 21 numbers from 29 to 49 are free for distributions. The loop checks only the status, but
  // the refusal that follows fixes the total.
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
  // The text has two $ but only one parameter is given, so the second $ finds number 0, which is
  // the number the message reports.
  DISICO(number, "$ must be greater than $", 1, std::vector<int>{DISPRM.Mean}, 1, 1, 0, {}, status);
  EXPECT_EQ(status, -2);
  ASSERT_EQ(issued().size(), 1u);
  EXPECT_EQ(issued()[0].stars, 5);
  EXPECT_EQ(issued()[0].lines,
            (std::vector<std::string>{"Illegal parameter number:          0 in DISICO"}));
  // The number was used up.
  DISICO(number, "$ > $", 2, std::vector<int>{DISPRM.Argument, DISPRM.Mean}, 1, 1, 0, {}, status);
  EXPECT_EQ(status, 0);
  // The failed call consumed 174, so this one gets 175. Unlike a duplicate name, this failure is
  // found only after the number has been assigned.
  EXPECT_EQ(number, 175);
  issued().clear();
  // 99 lies in the range of sequence numbers, so it names no parameter. The capture was cleared
  // first, so allLines holds this message alone.
  DISICO(number, "$ > 0", 1, std::vector<int>{99}, 1, 1, 0, {}, status);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Illegal parameter number:         99 in DISICO"}));
}

TEST_F(RegistryTest, ArgumentOnlyConstraintAttachesEverywhereUntilATableIsFull) {
  // Mean-StD-Lim already holds 9 attachments; the table has MDISCO slots.
  int number = 0;
  int status = 0;
  // With Argument as its sole parameter the constraint fits every sequence, even Cor-StD-Mean,
  // which had none. Mean-StD-Lim goes from 9 to 10 entries and is then full, so the next such
  // constraint fails and leaves its table at 10.
  DISICO(number, "$ must be positive", 1, std::vector<int>{DISPRM.Argument}, 1, 1, 0, {}, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(attachments(DISSEQ.CorStDMean), (std::vector<int>{number}));
  EXPECT_EQ(attachments(DISSEQ.MeanStDLim).size(), 10u);
  issued().clear();
  DISICO(number, "$ again", 1, std::vector<int>{DISPRM.Argument}, 1, 1, 0, {}, status);
  EXPECT_EQ(status, -2);
  ASSERT_FALSE(issued().empty());
  EXPECT_EQ(issued()[0].lines[0], "Too many constraints attached to input sequence Mean-StD-Lim");
  EXPECT_EQ(attachments(DISSEQ.MeanStDLim).size(), 10u);
}

TEST_F(RegistryTest, NamesAreCutToTwelveAndDescriptionsToSixty) {
  int number = 0;
  int status = 0;
  DISIPM(number, "Abcdefghijklmnop", std::string(70, 'x'), 0, 0, 0, 0, 0, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(nameOf(number), "Abcdefghijkl");
  std::string text;
  DISDES(number, text, status);
  EXPECT_EQ(text, std::string(60, 'x'));
  // A constraint message is cut at 60 characters too.
  DISICO(number, std::string(58, '-') + "$", 1, std::vector<int>{DISPRM.Argument}, 1, 1, 0, {},
         status);
  ASSERT_EQ(status, 0);
  DISDES(number, text, status);
  EXPECT_EQ(text, std::string(58, '-') + "Ar");
}

// ---- Start-up -------------------------------------------------------------------

TEST_F(RegistryTest, SecondInitialisationRebuildsTheSameRegistry) {
  // The fixture's registry is already built when this runs. Getting 136 for the new parameter
  // shows that the counters start over instead of running on, and the empty capture that no
  // duplicates were reported.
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
  // The factor is 0.95 rounded to single precision. It moves the result by about 8.5e-6, far more
  // than the 1e-9 tolerance, so computing the constant with a double 0.95 would fail here.
  EXPECT_NEAR(c.DISLNBIG, 0.949999988079071 * std::log(DBL_MAX), 1e-9);
  EXPECT_NEAR(c.DISLNBIG, 674.29, 0.01);
  EXPECT_DOUBLE_EQ(c.DISSQBIG * c.DISSQBIG, c.DISBIG);
  // Half of DBL_EPSILON, 2 to the power -53 or about 1.11e-16, is the unit roundoff. The two
  // constants below are powers of this value, not of DBL_EPSILON itself.
  EXPECT_DOUBLE_EQ(c.DISEPS, DBL_EPSILON / 2.0);
  EXPECT_DOUBLE_EQ(c.DISCBEPS, std::cbrt(DBL_EPSILON / 2.0));
  EXPECT_DOUBLE_EQ(c.DISEPS08, std::pow(DBL_EPSILON / 2.0, 0.8));
}

TEST_F(RegistryTest, UserDistributionExitsDoNothing) {
  int status = -1;
  DISUSI(status);
  EXPECT_EQ(status, 0);
  // Marker values: the exit must report success without writing to either output.
  double dens = 7.0;
  double prob = 8.0;
  status = -1;
  DISUSD(40, 1, std::vector<double>{1.0}, 0.5, dens, prob, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dens, 7.0);
  EXPECT_EQ(prob, 8.0);
}

TEST_F(RegistryTest, VersionRecordNamesTheLibrary) {
  // The strings come in at fixed lengths filled with blanks. The blank at the end of each expected
  // prefix checks that the text stops there and that the padding is kept.
  std::string name(20, ' '), description(255, ' '), version(20, ' '), compiler(20, ' '),
      remark(100, ' '), date(20, ' ');
  VRRANVARS(name, description, version, compiler, remark, date);
  EXPECT_EQ(name.substr(0, 8), "RANVARS ");
  EXPECT_EQ(description.substr(0, 21), "Distribution library ");
  EXPECT_EQ(version.substr(0, 7), "4.2-02 ");
  EXPECT_EQ(date.substr(0, 12), " 8-NOV-2010 ");
  EXPECT_EQ(compiler, std::string(20, ' '));
}

// ---- Before start-up and fatal checks -------------------------------------------

void messagesToStandardError() {
  AppHooks hooks;
  hooks.msgLine = [](int code, int, std::string_view text) {
    if (code == -1) std::cerr << text << '\n';
  };
  setAppHooks(hooks);
}

// A plain TEST, since the fixture would supply an initialised registry. A failed lookup overwrites
// its output, with 0 or an empty name, whereas a refused registration leaves the number as it was.
TEST(RegistryBeforeStartUp, QueriesFindNothingAndNumbersAreZero) {
  kestra::testing_support::installCapture();
  DisRegistryReset();
  EXPECT_EQ(DISDST.Normal, 0);
  EXPECT_EQ(DISPRM.Argument, 0);
  int number = -1;
  int status = 0;
  DISNUM("DISTRB", "Normal", number, status);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(status, 1);
  std::string name = "x";
  DISNAM(16, name, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(name, "");
  resetAppHooks();
}

// The block runs in a child process, so its reset and its hooks do not reach the other tests and
// need no undoing.
TEST(RegistryDeathTest, CheckBeforeInitialisationStopsTheProgram) {
  EXPECT_EXIT(
      {
        kestra::testing_support::installCapture();
        messagesToStandardError();
        DisRegistryReset();
        DISCHK("CHECK");
      },
      ::testing::ExitedWithCode(1), "Distribution library has not been initialized");
}

TEST(RegistryDeathTest, IllegalCheckTextStopsTheProgram) {
  EXPECT_EXIT(
      {
        kestra::testing_support::installCapture();
        messagesToStandardError();
        int status = 0;
        DISINI(status);
        DISCHK("write");
      },
      ::testing::ExitedWithCode(1), "TEXT = write");
}

TEST(RegistryChecks, CheckAfterInitialisationReturns) {
  kestra::testing_support::installCapture();
  DisRegistryReset();
  int status = 0;
  DISINI(status);
  // Trailing blanks are accepted. A failed check would end the process, so returning from the call
  // is the whole test.
  DISCHK("CHECK   ");
  SUCCEED();
  resetAppHooks();
}

}  // namespace
