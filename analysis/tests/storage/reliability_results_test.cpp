// The result tables of the reliability methods written into the running
// result and read back as the result commands read them, against values worked
// by hand from the tables; the importance factors against their closed form
// and against central differences of the factors.
#include "analysis/storage/reliability_results.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "work_areas/pointer_block.hpp"
#include "analysis/storage/result_part_writer.hpp"
#include "work_areas/work_areas.hpp"
#include "testsupport/analysis/result_tables_support.hpp"

namespace kestra {
namespace {

using restabtest::partId;
using restabtest::storedDoubles;
using restabtest::storedInts;
using restabtest::storedNames;
using Ints = std::vector<int>;
using Dbls = std::vector<double>;

// The standard normal density, from its definition.
double relresPhi(double b) { return std::exp(-0.5 * b * b) / std::sqrt(2.0 * std::numbers::pi); }

// The fresh-store tests compare storedNames(id, names) with lists in this same order, so a name
// added here must also be placed in the same position in those expected lists.
const std::vector<std::string> kRelresGlbNames = {
    "Number of Events", "Number of lineariz", "Event Number", "Beta FORM", "Beta SORM",    "Prob FORM",
    "Prob SORM",        "Sensitivity",        "Sens Beta",    "Sens Prob", "Sens Lg10(P)", "Importance"};

// The fault check is installed through a free function, so it is no part of the fixture and would
// outlast a test that sets one. TearDown removes it before the base class takes down the tables.
class RelresTest : public restabtest::ResultTablesTest {
 protected:
  void TearDown() override {
    setResultStoreFaultCheck({});
    restabtest::ResultTablesTest::TearDown();
  }
};

TEST_F(RelresTest, SingleEventTableWithSensitivitiesFromTheSormValues) {
  const Dbls sens = {0.5, -1.0};
  const Dbls imp = {36.0, 64.0};
  const Ints events = {3, 5};
  int status = -1;
  // Both SORM values are defined here, so the derived sensitivities must come from 2.1 and
  // 0.0178644 rather than from the FORM pair 2.0 and 0.0227501.
  RSFSGL(true, 2.0, 2.1, 0.0227501, 0.0178644, sens, imp, events, 2, status);
  ASSERT_EQ(status, 0) << messages();
  const std::string id = partId("FORM/SORM GLB");
  ASSERT_NE(id, "      ");
  EXPECT_EQ(storedNames(id, kRelresGlbNames), kRelresGlbNames);
  EXPECT_EQ(storedInts(id, "Number of Events"), Ints{2});
  EXPECT_EQ(storedInts(id, "Number of lineariz"), Ints{2});
  EXPECT_EQ(storedInts(id, "Event Number"), events);
  EXPECT_EQ(storedDoubles(id, "Beta FORM"), Dbls{2.0});
  EXPECT_EQ(storedDoubles(id, "Beta SORM"), Dbls{2.1});
  EXPECT_EQ(storedDoubles(id, "Prob FORM"), Dbls{0.0227501});
  EXPECT_EQ(storedDoubles(id, "Prob SORM"), Dbls{0.0178644});
  EXPECT_EQ(storedInts(id, "Sensitivity"), Ints{1});
  EXPECT_EQ(storedDoubles(id, "Sens Beta"), sens);
  EXPECT_EQ(storedDoubles(id, "Importance"), imp);
  // b and P are the SORM values: -phi(2.1) s and that over P ln 10.
  const Dbls prob = *storedDoubles(id, "Sens Prob");
  const Dbls lg = *storedDoubles(id, "Sens Lg10(P)");
  // The sizes are asserted first because the loop below indexes both lists without a check.
  ASSERT_EQ(prob.size(), 2U);
  ASSERT_EQ(lg.size(), 2U);
  for (std::size_t i = 0; i < 2; ++i) {
    // With phi(2.1) = 0.04398, the sensitivity 0.5 gives -0.02199 and -1.0 gives +0.04398. The
    // sign turns because a larger index means a smaller probability.
    EXPECT_NEAR(prob[i], -relresPhi(2.1) * sens[i], 1e-15);
    // For the first entry this is -0.02199 / (0.0178644 * 2.302585) = -0.5346, the derivative of
    // log10(P) instead of P.
    EXPECT_NEAR(lg[i], -relresPhi(2.1) * sens[i] / (0.0178644 * std::log(10.0)), 1e-13);
  }
}

TEST_F(RelresTest, SingleEventWithoutSensitivitiesStoresCountsEventsAndDefinedValues) {
  int status = -1;
  // UNDEFI marks a value that was not computed. Both SORM values are passed that way and must
  // leave no entry, and the empty lists must not leave a "Sensitivity" flag behind.
  RSFSGL(true, 1.5, UNDEFI, 0.0668072, UNDEFI, {}, {}, Ints{7}, 1, status);
  ASSERT_EQ(status, 0);
  const std::string id = partId("FORM/SORM GLB");
  EXPECT_EQ(storedNames(id, kRelresGlbNames),
            (std::vector<std::string>{"Number of Events", "Number of lineariz", "Event Number", "Beta FORM",
                                      "Prob FORM"}));
  // Without the values flag none of the four is stored.
  RSFSGL(false, 1.5, 1.4, 0.1, 0.2, {}, {}, {}, 0, status);
  ASSERT_EQ(status, 0);
  // The ID looked up before the second call reads the new count, 0 in place of 1, so the table is
  // rewritten under its old ID. A count of 0 is still stored, unlike an undefined value.
  EXPECT_EQ(storedInts(id, "Number of Events"), Ints{0});
}

TEST_F(RelresTest, ProbabilitySensitivitiesLeftOutWhereTheyCannotBeFormed) {
  const Dbls sens = {0.25, 4.0};
  int status = -1;
  // phi(40) underflows: only the index sensitivities are stored, and the
  // caller's array is what it was.
  RSFSGL(true, 40.0, UNDEFI, 1e-300, UNDEFI, sens, {}, {}, 0, status);
  ASSERT_EQ(status, 0);
  std::string id = partId("FORM/SORM GLB");
  EXPECT_EQ(storedDoubles(id, "Sens Beta"), sens);
  // The density needs exp(-800), about 1e-347, which is below the smallest double and becomes 0.
  // The probability 1e-300 is not 0 itself, so it is the density that rules these two entries out.
  EXPECT_FALSE(storedDoubles(id, "Sens Prob"));
  EXPECT_FALSE(storedDoubles(id, "Sens Lg10(P)"));
  EXPECT_EQ(sens, (Dbls{0.25, 4.0}));
  // A probability of 0 stored: "Sens Prob" but no logarithm.
  RSFPCT(true, 2, 3.0, UNDEFI, 0.0, UNDEFI, {}, sens, {}, status);
  ASSERT_EQ(status, 0);
  // The fourth argument of partId is the cut set number, here the 2 passed to RSFPCT.
  id = partId("FORM/SORM CUT", 0, "", 2);
  ASSERT_TRUE(storedDoubles(id, "Sens Prob"));
  EXPECT_NEAR((*storedDoubles(id, "Sens Prob"))[1], -relresPhi(3.0) * 4.0, 1e-15);
  // The logarithmic form divides by P ln 10, which is 0 here, while "Sens Prob" needs just phi(3)
  // * 4 = 0.0177 and its sign.
  EXPECT_FALSE(storedDoubles(id, "Sens Lg10(P)"));
}

TEST_F(RelresTest, CutSetTableWithPointersDerivativesAndActiveFlags) {
  // The writer takes the pointers from the shared pointer block and not from its arguments, so
  // they have to be set before RSFSCT is called. Running numbers from 11 to 24 make a swapped or
  // missing pointer visible.
  CTLNWD& t = Anptrb().CTLN;
  t = CTLNWD{11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  Anptrb().LINCMP.LIBLK = 21;
  Anptrb().LINCMP.PIBLK = 22;
  Anptrb().LINCMP.LRBLK = 23;
  Anptrb().LINCMP.PRBLK = 24;
  const Ints active = {1, 0, 1};
  const Dbls sens = {0.1, 0.2, 0.3};
  int status = -1;
  RSFSCT(true, true, false, 3, 2, 2.5, UNDEFI, 0.00621, UNDEFI, 0.5, UNDEFI, active, sens, Dbls{100.0},
         Ints{4, 9}, 1, status);
  ASSERT_EQ(status, 0) << messages();
  const std::string id = partId("FORM/SORM CUT", 0, "", 3);
  const std::vector<std::string> names = {
      "Pointers",    "Type",      "Number of Events", "Event Numbers",   "Number of lineariz", "Beta FORM",
      "Beta SORM",   "Prob FORM", "Prob SORM",        "Deriv prob FORM", "Deriv prob SORM",    "Sensitivity",
      "Sens Active", "Sens Beta", "Sens Deriv",       "Sens Prob",       "Sens Lg10(P)",       "Importance"};
  // Both SORM values and the SORM derivative were passed as UNDEFI, so their three names are the
  // ones missing from the list asked for.
  EXPECT_EQ(
      storedNames(id, names),
      (std::vector<std::string>{"Pointers", "Type", "Number of Events", "Event Numbers", "Number of lineariz",
                                "Beta FORM", "Prob FORM", "Deriv prob FORM", "Sensitivity", "Sens Active",
                                "Sens Beta", "Sens Deriv", "Sens Prob", "Sens Lg10(P)", "Importance"}));
  // The ten words of CTLN come first, then LIBLK, PIBLK, LRBLK and PRBLK. A reader restoring the
  // pointers depends on this order.
  EXPECT_EQ(storedInts(id, "Pointers"), (Ints{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
  EXPECT_EQ(storedInts(id, "Type"), Ints{2});
  EXPECT_EQ(storedInts(id, "Event Numbers"), (Ints{4, 9}));
  EXPECT_EQ(storedInts(id, "Sens Active"), active);
  // The sensitivities go into "Sens Deriv" unchanged, whereas the logarithmic entry is derived
  // from the FORM pair: -0.01753 * 0.3 / (0.00621 * 2.302585) = -0.368 for the third one.
  EXPECT_EQ(storedDoubles(id, "Sens Deriv"), sens);
  EXPECT_EQ(storedDoubles(id, "Deriv prob FORM"), Dbls{0.5});
  EXPECT_NEAR((*storedDoubles(id, "Sens Lg10(P)"))[2], -relresPhi(2.5) * 0.3 / (0.00621 * std::log(10.0)),
              1e-12);
}

TEST_F(RelresTest, CombinedConditionedCutSetStoresTypeAndZeroNamedValuesOnly) {
  // The flags begin with -1, in contrast to the lists of 0 and 1 in the other tests, and "Sens
  // Active" is expected to be absent.
  const Ints noFlags = {-1, 0};
  int status = -1;
  RSFSCT(true, false, true, 0, 0, 1.0, 1.1, 0.16, 0.14, UNDEFI, UNDEFI, noFlags, Dbls{2.0, 3.0}, {}, Ints{1},
         1, status);
  ASSERT_EQ(status, 0) << messages();
  // "CONDFORM/SORM CUT" is the part "FORM/SORM CUT", cut 0 counting as 1.
  const std::string id = partId("FORM/SORM CUT", 0, "", 0);
  const std::vector<std::string> names = {
      "Pointers",   "Type",       "Number of Events", "Event Numbers", "Number of lineariz", "Beta0 FORM",
      "Beta0 SORM", "Prob0 FORM", "Prob0 SORM",       "Beta FORM",     "Sensitivity",        "Sens Active",
      "Sens Beta0", "Sens Beta",  "Sens Prob0",       "Sens Prob",     "Sens Lg10(P)"};
  // Type 0 drops the event count and event numbers although one event is passed. The index and
  // probability names carry a "0", but "Sens Lg10(P)" keeps its plain name.
  EXPECT_EQ(storedNames(id, names), (std::vector<std::string>{"Pointers", "Type", "Beta0 FORM", "Beta0 SORM",
                                                              "Prob0 FORM", "Prob0 SORM", "Sensitivity",
                                                              "Sens Beta0", "Sens Prob0", "Sens Lg10(P)"}));
  // The SORM index 1.1 is used as it is defined: phi(1.1) = 0.2179 gives -0.4357 for the
  // sensitivity 2.0.
  EXPECT_NEAR((*storedDoubles(id, "Sens Prob0"))[0], -relresPhi(1.1) * 2.0, 1e-15);
  EXPECT_NEAR((*storedDoubles(id, "Sens Lg10(P)"))[1], -relresPhi(1.1) * 3.0 / (0.14 * std::log(10.0)),
              1e-14);
}

TEST_F(RelresTest, UnionBoundsWithCutMatrixAndLowerBoundSensitivities) {
  // A packed triangle of three rows followed by 99.0, a value that must not reach the table.
  const Dbls matrix = {1.0, 0.5, 1.0, 0.25, 0.125, 1.0, 99.0};
  int status = -1;
  RSFSUN(false, 5, 1, 0.03, 1.8808, 0.02, 2.0537, matrix, Ints{1, 3, 4}, Dbls{50.0, 50.0}, Dbls{-0.5},
         status);
  ASSERT_EQ(status, 0) << messages();
  const std::string id = partId("FORM/SORM UNION");
  EXPECT_EQ(storedInts(id, "Type"), Ints{1});
  EXPECT_EQ(storedDoubles(id, "Prob lower bound"), Dbls{0.02});
  // The bounds are named after the probability. The upper probability 0.03 goes with 1.8808, which
  // is the smaller of the two indices, so "Beta upper bound" is below "Beta lower bound".
  EXPECT_EQ(storedDoubles(id, "Beta upper bound"), Dbls{1.8808});
  // This is the count passed in, 5, and not the length of the list of cut numbers, which is 3. The
  // matrix is sized by the list; 5 would ask for 15 values where 7 are given.
  EXPECT_EQ(storedInts(id, "Number of cut sets"), Ints{5});
  EXPECT_EQ(storedInts(id, "Cut numbers"), (Ints{1, 3, 4}));
  // NC = 3 cut sets: 3 * 4 / 2 packed values.
  EXPECT_EQ(storedDoubles(id, "Cut matrix"), (Dbls{1.0, 0.5, 1.0, 0.25, 0.125, 1.0}));
  // The sensitivity is -0.5, so the minus sign of the formula cancels. The lower bound pair 0.02
  // and 2.0537 is used: 0.04842 * 0.5 = 0.0242.
  EXPECT_NEAR((*storedDoubles(id, "Sens Prob"))[0], relresPhi(2.0537) * 0.5, 1e-15);
  EXPECT_NEAR((*storedDoubles(id, "Sens Lg10(P)"))[0], relresPhi(2.0537) * 0.5 / (0.02 * std::log(10.0)),
              1e-13);
  EXPECT_EQ(storedDoubles(id, "Importance"), (Dbls{50.0, 50.0}));
  // Type 0 with the zero flag: the combined part, bound names with "0", no
  // cut sets.
  RSFSUN(true, 5, 0, 0.03, UNDEFI, 0.02, 2.0537, matrix, Ints{1, 3, 4}, {}, {}, status);
  ASSERT_EQ(status, 0);
  // "CONDFORM/SORM UNION" reaches the same part under a fresh ID.
  const std::string combined = partId("FORM/SORM UNION");
  EXPECT_NE(combined, id);
  EXPECT_FALSE(storedInts(combined, "Cut numbers"));
  // The index of the upper bound was passed as UNDEFI, so three of the four names remain.
  EXPECT_EQ(storedNames(combined,
                        {"Prob0 lower bound", "Prob0 upper bound", "Beta0 lower bound", "Beta0 upper bound"}),
            (std::vector<std::string>{"Prob0 lower bound", "Prob0 upper bound", "Beta0 lower bound"}));
}

TEST_F(RelresTest, CrossingRatesIntoTheSingleEventTheUnionAndACutSet) {
  int status = -1;
  // The first argument picks the table: 1 is the single event, 2 in the call further down is the
  // union.
  RSCRUN(1, true, 0.012, UNDEFI, Dbls{0.5}, Dbls{100.0}, status);
  ASSERT_EQ(status, 0);
  std::string id = partId("FORM/SORM GLB");
  EXPECT_EQ(storedNames(id, {"Crossing Rate FORM", "Crossing Rate SORM", "Sensitivity", "Sens Active",
                             "Sens Rate", "Importance Rate"}),
            (std::vector<std::string>{"Crossing Rate FORM", "Sensitivity", "Sens Rate", "Importance Rate"}));
  RSCRUN(2, true, 0.02, 0.021, {}, {}, status);
  ASSERT_EQ(status, 0);
  id = partId("FORM/SORM UNION");
  EXPECT_EQ(storedDoubles(id, "Crossing Rate SORM"), Dbls{0.021});
  // Without sensitivities the flag entry itself is left out, so a reader has to take a missing
  // "Sensitivity" as none.
  EXPECT_FALSE(storedInts(id, "Sensitivity"));
  // The values flag is off, so the rates 0.1 and 0.2 are not to be stored, but the sensitivities
  // and their active flags still are.
  RSCRCT(false, 4, 0.1, 0.2, Ints{0, 1}, Dbls{1.0, 2.0}, {}, status);
  ASSERT_EQ(status, 0);
  id = partId("FORM/SORM CUT", 0, "", 4);
  EXPECT_EQ(storedInts(id, "Sens Active"), (Ints{0, 1}));
  EXPECT_EQ(storedDoubles(id, "Sens Rate"), (Dbls{1.0, 2.0}));
  EXPECT_FALSE(storedDoubles(id, "Crossing Rate FORM"));
}

TEST_F(RelresTest, FirstPassageUnionTakesFormValuesWhenSormIsUndefinedStoredOrNot) {
  int status = -1;
  // Values flag off: nothing of the four stored, the sensitivities still
  // from the FORM values.
  RSFPUN(false, 0.05, 1.6449, 0.04, UNDEFI, Dbls{2.0}, {}, status);
  ASSERT_EQ(status, 0);
  const std::string id = partId("FORM/SORM UNION");
  EXPECT_EQ(storedNames(id, {"Prob FORM", "Prob SORM", "Beta FORM", "Beta SORM", "Sensitivity", "Sens Beta",
                             "Sens Prob", "Sens Lg10(P)"}),
            (std::vector<std::string>{"Sensitivity", "Sens Beta", "Sens Prob", "Sens Lg10(P)"}));
  // The SORM probability 0.04 is defined but its index is not, so the FORM values are taken as a
  // pair: -0.1031 * 2 / (0.05 * 2.302585) = -1.79. Mixing 0.04 with 1.6449 would give another
  // result.
  EXPECT_NEAR((*storedDoubles(id, "Sens Lg10(P)"))[0], -relresPhi(1.6449) * 2.0 / (0.05 * std::log(10.0)),
              1e-13);
}

TEST_F(RelresTest, LinearisationPointsOfAnEventACutSetAndAGeneratedDistribution) {
  const Ints types = {1, 2};
  const Ints events = {3, 4};
  const Ints vars = {1, 2, 5};
  const Dbls x = {0.1, 0.2, 0.3};
  const Dbls v = {1.1, 1.2};
  const Dbls u = {-0.5, 0.7};
  int status = -1;
  // For kind 1 the two numbers 7 have no effect on where the point is stored: the part is found
  // under cut 0 and linearisation 1.
  RSLINP(1, 0, 7, 7, types, events, vars, x, v, u, status);
  ASSERT_EQ(status, 0);
  std::string id = partId("FORM/SORM GLB", 0, "", 0, 1);
  EXPECT_EQ(storedInts(id, "Type"), types);
  // The count follows the list of variable numbers, 3, and not the V and U points, which have two
  // coordinates here.
  EXPECT_EQ(storedInts(id, "No of Variables"), Ints{3});
  EXPECT_EQ(storedDoubles(id, "V-space point"), v);
  EXPECT_EQ(storedDoubles(id, "U-space point"), u);
  RSLINP(2, 0, 3, 2, types, events, vars, x, v, u, status);
  ASSERT_EQ(status, 0);
  // For a cut set both numbers count: cut 3 and linearisation 2 are the last two arguments of
  // partId.
  id = partId("FORM/SORM CUT", 0, "", 3, 2);
  EXPECT_EQ(storedInts(id, "Event Numbers"), events);
  EXPECT_EQ(storedDoubles(id, "X-space point"), x);
  EXPECT_EQ(storedDoubles(id, "U-space point"), u);
  // Generated distribution 1: extra number 3, no event values.
  RSLINP(4, 1, 2, 5, types, events, vars, x, v, u, status);
  ASSERT_EQ(status, 0);
  id = partId("FORM/SORM GDS", 3, "", 2, 5);
  ASSERT_NE(id, "      ");
  EXPECT_EQ(storedNames(id, {"Number of Events", "Type", "Event Numbers", "No of Variables",
                             "Variable numbers", "X-space point", "V-space point", "U-space point"}),
            (std::vector<std::string>{"No of Variables", "Variable numbers", "X-space point", "V-space point",
                                      "U-space point"}));
  // A kind without a part stores nothing.
  RSLINP(3, 0, 1, 1, types, events, vars, x, v, u, status);
  EXPECT_EQ(status, 1);
}

TEST_F(RelresTest, MeanValueTableOnlyWithPoints) {
  int status = -1;
  RSMVFM({}, {}, status);
  EXPECT_EQ(status, 0);
  // Six blanks are the ID of a part that does not exist. Having no points is no error, so the
  // status is 0 while no table is created.
  EXPECT_EQ(partId("MV FORM"), "      ");
  RSMVFM(Dbls{1.0, 2.0}, Dbls{0.1, 0.9}, status);
  ASSERT_EQ(status, 0);
  const std::string id = partId("MV FORM");
  EXPECT_EQ(storedInts(id, "Number of points"), Ints{2});
  EXPECT_EQ(storedDoubles(id, "Probabilities"), (Dbls{0.1, 0.9}));
}

TEST_F(RelresTest, NothingStoredWithStoringOff) {
  // With storing switched off the writers still report status 0, so a caller cannot tell from the
  // status whether a table exists.
  STIOPT("STORES", 0);
  int status = -1;
  RSFSGL(true, 1.0, 1.0, 0.1, 0.1, Dbls{1.0}, {}, {}, 0, status);
  EXPECT_EQ(status, 0);
  RSFSCT(true, false, false, 1, 1, 1.0, 1.0, 0.1, 0.1, 0, 0, {}, {}, {}, {}, 0, status);
  EXPECT_EQ(status, 0);
  RSMVFM(Dbls{1.0}, Dbls{0.5}, status);
  EXPECT_EQ(status, 0);
  for (const char* part : {"FORM/SORM GLB", "FORM/SORM CUT", "MV FORM"})
    EXPECT_EQ(partId(part), "      ") << part;
}

TEST_F(RelresTest, FailedStoreDeletesThePartsValuesExceptWhereTheTableSaysOtherwise) {
  int status = -1;
  // The check gets the key of a value about to be stored and returns true to make that store fail.
  // "Sens Beta" comes after the counts and indices, so there are earlier values to be removed.
  setResultStoreFaultCheck(
      [](std::string_view key) { return key.find("Sens Beta") != std::string_view::npos; });
  RSFSGL(true, 2.0, UNDEFI, 0.02, UNDEFI, Dbls{1.0}, {}, Ints{1}, 1, status);
  EXPECT_EQ(status, 1);
  std::string id = partId("FORM/SORM GLB");
  ASSERT_NE(id, "      ");
  // The part keeps its ID after the failure, but none of its values may remain, as a reader could
  // take a half-written table for a complete one.
  EXPECT_EQ(storedNames(id, kRelresGlbNames), std::vector<std::string>{});
  // A failed "Type" of a linearisation point keeps the count stored before it.
  setResultStoreFaultCheck([](std::string_view key) { return key.substr(6) == "Type"; });
  // The check now in force compares the key from position 6 on, since a key is the six-character
  // part ID followed by the name. This matches "Type" exactly.
  RSLINP(2, 0, 1, 1, Ints{1}, Ints{2}, Ints{1}, Dbls{0.0}, Dbls{0.0}, Dbls{0.0}, status);
  EXPECT_EQ(status, 1);
  id = partId("FORM/SORM CUT", 0, "", 1, 1);
  EXPECT_EQ(storedInts(id, "Number of Events"), Ints{1});
  EXPECT_FALSE(storedInts(id, "Event Numbers"));
  // The mean-value table says so.
  setResultStoreFaultCheck(
      [](std::string_view key) { return key.find("Fractiles") != std::string_view::npos; });
  // The two failures above may have left messages, so they are cleared to make sure that the text
  // found below comes from RSMVFM.
  clearMessages();
  RSMVFM(Dbls{1.0}, Dbls{0.5}, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(messages().find("Cannot store results in database"), std::string::npos) << messages();
  EXPECT_FALSE(storedInts(partId("MV FORM"), "Number of points"));
}

// The importance groups of N coordinates.
void relresGroups(const std::vector<int>& groups, int ngroups) {
  // IVEC reserves room in the integer work area and returns its position in p. The group table
  // lives there, and DBTOIM reaches it through PIMPGR and NIMPGR. An entry of 0 leaves that
  // coordinate ungrouped.
  int p = 0;
  ASSERT_TRUE(IVEC(static_cast<int>(groups.size()), p, "TEST 1"));
  for (std::size_t k = 0; k < groups.size(); ++k) IW(p + static_cast<int>(k)) = groups[k];
  Anptrb().PIMPGR = p;
  Anptrb().NIMPGR = ngroups;
}

TEST_F(RelresTest, ImportanceFactorsOfSingleZeroAndGroupedDirections) {
  std::array<double, 4> imp{};
  std::array<double, 4> sd{};
  int nimp = -1;
  int status = -1;
  DBTOIM(1, Dbls{-0.3}, Dbls{0.1}, nimp, imp, sd, status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(nimp, 1);
  // One coordinate carries the whole sum of squares, 0.09 of 0.09, whatever its size. The factor
  // therefore does not change with the direction, and its deviation is 0 although the coordinate
  // has one of 0.1.
  EXPECT_EQ(imp[0], 100.0);
  EXPECT_EQ(sd[0], 0.0);
  // The sum of squares is 0, so the factors would be 0 / 0. No factors are returned and a count of
  // 0 says so; an empty direction below ends the same way.
  DBTOIM(0, Dbls{0.0, 0.0}, {}, nimp, imp, {}, status);
  EXPECT_EQ(nimp, 0);
  DBTOIM(0, {}, {}, nimp, imp, {}, status);
  EXPECT_EQ(nimp, 0);
  // Coordinates 1 and 2 in group 1, coordinate 3 on its own: 0.2304 + 0.4096
  // and 0.36 of T = 1, the ungrouped one first.
  relresGroups({1, 1, 0}, 1);
  DBTOIM(0, Dbls{0.48, -0.64, 0.6}, {}, nimp, imp, {}, status);
  ASSERT_EQ(nimp, 2);
  EXPECT_NEAR(imp[0], 36.0, 1e-12);
  EXPECT_NEAR(imp[1], 64.0, 1e-12);
}

TEST_F(RelresTest, ImportanceDeviationsAgreeWithTheDeltaMethodByCentralDifferences) {
  // Coordinates 1 and 3 in group 2, 2 and 4 ungrouped, group 1 empty.
  relresGroups({2, 0, 2, 0}, 2);
  // The sum of squares is 0.87, which gives the factors 28.74 and 4.60 for coordinates 2 and 4, 0
  // for the empty group 1 and 66.67 for group 2.
  const Dbls alpha = {0.3, -0.5, 0.7, 0.2};
  const Dbls asd = {0.05, 0.02, 0.1, 0.03};
  // The factors from their definition: ungrouped coordinates in order, then
  // the groups.
  const auto factors = [](const Dbls& a) {
    double t = 0.0;
    for (double v : a) t += v * v;
    return Dbls{100 * a[1] * a[1] / t, 100 * a[3] * a[3] / t, 0.0, 100 * (a[0] * a[0] + a[2] * a[2]) / t};
  };
  std::array<double, 6> imp{};
  std::array<double, 6> sd{};
  int nimp = 0;
  int status = -1;
  DBTOIM(1, alpha, asd, nimp, imp, sd, status);
  ASSERT_EQ(status, 0);
  // Two ungrouped coordinates and two groups. The empty group keeps its place, so that the
  // position of a group does not depend on which groups are filled.
  ASSERT_EQ(nimp, 4);
  const Dbls f0 = factors(alpha);
  for (int j = 0; j < 4; ++j) {
    double var = 0.0;
    // Every coordinate enters each nonzero factor through the sum of squares, so the variance is
    // summed over the whole direction and not just over the members of the factor.
    for (std::size_t k = 0; k < alpha.size(); ++k) {
      // A step of 1e-6 keeps both the truncation and the rounding error of the difference well
      // below the tolerance of 1e-6 used for the deviations.
      const double h = 1e-6;
      Dbls up = alpha;
      Dbls down = alpha;
      up[k] += h;
      down[k] -= h;
      const double d =
          (factors(up)[static_cast<std::size_t>(j)] - factors(down)[static_cast<std::size_t>(j)]) / (2 * h);
      var += d * d * asd[k] * asd[k];
    }
    EXPECT_NEAR(imp[static_cast<std::size_t>(j)], f0[static_cast<std::size_t>(j)], 1e-12) << j;
    EXPECT_NEAR(sd[static_cast<std::size_t>(j)], std::sqrt(var), 1e-6) << j;
  }
}

TEST_F(RelresTest, ImportanceFactorsNeedTheirWorkSpace) {
  // This has to be a named object: a temporary would be gone at the end of the statement, before
  // the work area is filled.
  const WorkAreasAtInitialCapacity bounded;
  int p = 0;
  int first = 0;
  GTFRRV(first);
  // Takes what is left of the real work area from the first free position on, so that DBTOIM finds
  // no room for its own work space.
  ASSERT_TRUE(RVEC(RWORK_SIZE - first, p, "TEST 2"));
  std::array<double, 3> imp{};
  int nimp = -7;
  int status = 0;
  DBTOIM(1, Dbls{0.6, 0.8}, Dbls{0.1, 0.1}, nimp, imp, imp, status);
  EXPECT_EQ(status, 2);
  // The start value -7 is still there, which shows that the count is not touched when the call
  // fails.
  EXPECT_EQ(nimp, -7);
  int mark = 0;
  // The end of the used area is where the test itself put it, so the failed call has not moved it.
  EXPECT_EQ(GTFRRV(mark), RWORK_SIZE);
}

}  // namespace
}  // namespace kestra
