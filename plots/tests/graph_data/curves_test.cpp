// The curve list and the curves of a GRAPH display: the definers, the limits
// of 100 curves and 50 curve slots, the kind with its default fill, and the
// current curve's vectors and legend.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "plots/graph_data/code_tables.hpp"
#include "plots/graph_data/curves.hpp"
#include "plots/graph_data/value_store.hpp"
#include "plots/state/options.hpp"
#include "plots/tests/graph_data/graph_data_fixture.hpp"

namespace kestra {
namespace {

using plotstest::GraphDataTest;

// Checks that defining a curve means storing its vectors, creating the curve and adding it to the
// selected GRAPH display, and what remains when one of these steps fails. define() leaves the
// identifiers and the curve number in the members, from where the tests hand them to the option
// routines or compare them with PICTOR's state. gtest makes a new object for each test and SetUp
// initialises PICTOR, so numbering starts at 1, while the arrays are indexed from 0.
class CurvesTest : public GraphDataTest {
 protected:
  // DWNCUR of three points of kind KIND; its status.
  int define(std::string_view kind = "Points", std::string_view legend = "curve") {
    const std::array<float, 3> x{1.0F, 2.0F, 3.0F};
    const std::array<float, 3> y{4.0F, 5.0F, 6.0F};
    // A value that none of the expected statuses has, so a definer that does not set its status is
    // noticed.
    int status = -9;
    DWNCUR(x, y, legend, kind, idx_, idy_, curve_, status);
    return status;
  }
  int idx_ = 0;
  int idy_ = 0;
  int curve_ = 0;
};

TEST_F(CurvesTest, AnXyCurveStoresItsVectorsAndStandsInTheNextSlotWithItsKind) {
  ASSERT_EQ(define("Points", "first"), 0);
  ASSERT_EQ(define("hist", "second"), 0);
  // A definition stores x and y as two items: the first call took identifiers 1 and 2, this one 3
  // and 4.
  EXPECT_EQ(idx_, 3);
  EXPECT_EQ(idy_, 4);
  EXPECT_EQ(curve_, 2);
  EXPECT_EQ(graph().GNCRV, 2);
  EXPECT_EQ(graph().GCID[1], 2);
  EXPECT_EQ(graph().GCKIND[0], PICTOR_POINTS);
  EXPECT_EQ(graph().GCKIND[1], PICTOR_HISTOGRAM);
  EXPECT_EQ(pictor().curves.CRVCUR, 2);
  // The five places hold the x, y, z, label and area identifiers in that order, with -1 for a
  // vector the curve lacks.
  EXPECT_EQ(pictor().curves.CRVVEC[1], (std::array<int, 5>{3, 4, -1, -1, -1}));
  EXPECT_EQ(pictor().curves.CRVLEG[1], "second");
  std::array<float, 3> y{};
  int count = 3;
  int status = -9;
  DWWVGR(idy_, 1, count, y, status);
  EXPECT_EQ(y, (std::array<float, 3>{4.0F, 5.0F, 6.0F}));

  const std::array<float, 2> x3{0.0F, 1.0F};
  const std::array<float, 3> y3{0.0F, 1.0F, 2.0F};
  const std::array<float, 6> z3{1, 2, 3, 4, 5, 6};
  int idx = 0;
  int idy = 0;
  int idz = 0;
  int curve = 0;
  DWNCU3(x3, y3, z3, "field", "Contour", idx, idy, idz, curve, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(curve, 3);
  EXPECT_EQ(DWWVLN(idz), 6);
  EXPECT_EQ(pictor().curves.CRVVEC[2], (std::array<int, 5>{idx, idy, idz, -1, -1}));
  EXPECT_EQ(graph().GCKIND[2], PICTOR_CONTOUR);
}

TEST_F(CurvesTest, DefinersDoNothingForAnEmptyVectorAndKeepWhatTheyStoredWhenALaterStepFails) {
  const std::array<float, 1> one{1.0F};
  int idx = 0;
  int idy = 0;
  int idz = 0;
  int curve = 0;
  int status = -9;
  DWNCUR(std::span<const float>(), one, "none", "Points", idx, idy, curve, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(idx, -1);
  EXPECT_EQ(curve, -1);
  DWNCU3(one, one, std::span<const float>(), "none", "Surface", idx, idy, idz, curve, status);
  EXPECT_EQ(status, 0);
  // Just z was empty, yet x and y were not stored either: a definer must look at the lengths
  // before it stores the first vector.
  EXPECT_EQ(pictor().values.VSCNT, 0);
  EXPECT_EQ(pictor().curves.CRVNXT, 1);

  // No GRAPH display selected: the vectors and the curve exist, the display
  // holds nothing.
  pictor().words.SELTYP = 0;
  pictor().words.SELSLT = 0;
  // The selected display is needed just for the last step, so it is DWOCUR that reports the error,
  // and the definer answers 3.
  EXPECT_EQ(define(), 3);
  EXPECT_TRUE(said("Programming error using Pictor routine: DWOCUR")) << messages();
  EXPECT_EQ(pictor().values.VSCNT, 2);
  EXPECT_EQ(curve_, 1);
  EXPECT_EQ(graph().GNCRV, 0);

  // A full value store.
  DWKDAT(-1);
  pictor().words.SELTYP = PICTOR_GRAPH;
  pictor().words.SELSLT = 2;
  // With 19999 of the 20000 reals taken, one is free: the three x values do not fit, and the
  // definer answers 1 without a curve.
  std::vector<float> big(19999, 0.0F);
  int id = 0;
  DWWVPR(id, big, status);
  EXPECT_EQ(define(), 1);
  EXPECT_EQ(idx_, -1);
  EXPECT_EQ(idy_, -1);
  EXPECT_EQ(curve_, -1);
}

TEST_F(CurvesTest, AfterAHundredCurvesNoneIsCreatedAndTheDefinerAnswersTwo) {
  for (int i = 1; i <= 100; ++i) {
    int curve = -1;
    int status = -9;
    // The number is passed both ways: -1 asks for a new curve, and the routine answers with its
    // number.
    DWWCSL(curve, status);
    ASSERT_EQ(curve, i);
  }
  int curve = -1;
  int status = -9;
  DWWCSL(curve, status);
  // A full list is not told by the status, which stays 0, but by the number -1; the current curve
  // is lost as well.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(curve, -1);
  EXPECT_EQ(pictor().curves.CRVCUR, -1);
  EXPECT_EQ(define(), 2);
  EXPECT_EQ(graph().GNCRV, 0);

  DWKCUR(-1);
  EXPECT_EQ(define(), 0);
  EXPECT_EQ(curve_, 1);
}

TEST_F(CurvesTest, MakingACurveCurrentNeedsAnExistingNumber) {
  ASSERT_EQ(define(), 0);
  ASSERT_EQ(define(), 0);
  // The rows build on each other: 0 leaves no curve current, 2 is the last one defined, and the
  // refused 3 and 50 leave 2 current.
  const struct {
    int number;
    int status;
    int current;
  } cases[] = {{1, 0, 1}, {0, 0, 0}, {2, 0, 2}, {3, 1, 2}, {50, 1, 2}};
  for (const auto& c : cases) {
    int number = c.number;
    int status = -9;
    DWWCSL(number, status);
    EXPECT_EQ(status, c.status) << c.number;
    EXPECT_EQ(pictor().curves.CRVCUR, c.current) << c.number;
  }
}

TEST_F(CurvesTest, AddingACurveNeedsACreatedCurveAndAFreeSlot) {
  ASSERT_EQ(define(), 0);
  int status = -9;
  for (int number : {0, -1, 2}) {
    DWOCUR("ADD", number, "Points", status);
    EXPECT_EQ(status, 2) << number;
  }
  // An unknown option gives status 0 just as success does; the message and the unchanged curve
  // count tell them apart.
  DWOCUR("Remove", 1, "Points", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(said("DWOCUR called with unimplemented option: Remove")) << messages();
  EXPECT_EQ(severityOf("DWOCUR called with unimplemented option"), 5);
  EXPECT_EQ(graph().GNCRV, 1);

  // The same curve may stand in many slots; the 51st is refused.
  for (int i = 2; i <= 50; ++i) {
    DWOCUR("a", 1, "Bar2D", status);
    ASSERT_EQ(status, 0) << i;
  }
  // The kind belongs to the slot and not to the curve: curve 1 stands as points in slot 1 and as
  // 2D bars in slot 50.
  EXPECT_EQ(graph().GCKIND[0], PICTOR_POINTS);
  EXPECT_EQ(graph().GCKIND[49], PICTOR_BAR2D);
  DWOCUR("ADD", 1, "Points", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(graph().GNCRV, 50);
}

TEST_F(CurvesTest, AKindPutGivesADefaultFillTheDefaultOfItsKind) {
  pictor().drawing.HISFIL = 1;
  pictor().drawing.BARFIL = 0;
  pictor().drawing.PIEFIL = 2;
  // A fill of -1 asks for the default: a histogram at -1 gets HISFIL, here 1, but one at 2 keeps
  // 2. Both bar kinds use BARFIL. The Points row must stay last, since the checks after the loop
  // expect that kind.
  const struct {
    const char* kind;
    int code;
    int fillBefore;
    int fillAfter;
  } cases[] = {
      {"Histogram", PICTOR_HISTOGRAM, -1, 1}, {"Histogram", PICTOR_HISTOGRAM, 2, 2},
      {"bar2", PICTOR_BAR2D, -1, 0},          {"BAR3D", PICTOR_BAR3D, -1, 0},
      {"pie", PICTOR_PIE2D, -1, 2},           {"Surf", PICTOR_SURFACE, -1, -1},
      {"Points", PICTOR_POINTS, -1, -1},
  };
  ASSERT_EQ(define(), 0);
  for (const auto& c : cases) {
    graph().GCFIL[0] = c.fillBefore;
    std::string kind = c.kind;
    DWOCTY("P", curve_, kind);
    EXPECT_EQ(graph().GCKIND[0], c.code) << c.kind;
    EXPECT_EQ(graph().GCFIL[0], c.fillAfter) << c.kind;
    std::string name;
    DWOCTY("get", curve_, name);
    EXPECT_EQ(name, *pictorCodeName(pictorCurveKinds(), c.code));
  }
  // Ambiguous or unknown kinds are reported and change nothing.
  for (const char* bad : {"Bar", "Line"}) {
    clearLines();
    std::string kind = bad;
    DWOCTY("P", curve_, kind);
    EXPECT_TRUE(said(std::string("DWOCTY called with illegal curve type: ") + bad)) << messages();
    EXPECT_EQ(severityOf("illegal curve type"), 2);
    EXPECT_EQ(graph().GCKIND[0], PICTOR_POINTS);
  }
  // A code outside the table reads as blank; a curve not in the display does
  // nothing.
  graph().GCKIND[0] = 9;
  std::string name = "old";
  DWOCTY("G", curve_, name);
  EXPECT_EQ(name, "");
  name = "old";
  DWOCTY("G", 7, name);
  EXPECT_EQ(name, "old");
  clearLines();
  DWOCTY("Q", curve_, name);
  EXPECT_EQ(severityOf("DWOCTY called with unimplemented option: Q"), 2);
}

TEST_F(CurvesTest, TheCurrentCurvesVectorsAndLegendAreGotAndPut) {
  int id = 0;
  DWOARR("G", "X", id);
  EXPECT_EQ(id, -1);  // no current curve yet
  std::string legend = "ignored";
  DWOLEG("P", legend);
  DWOLEG("G", legend);
  EXPECT_EQ(legend, "");

  ASSERT_EQ(define(), 0);
  const struct {
    const char* array;
    int slot;
  } arrays[] = {{"x", 0}, {"Y", 1}, {"z", 2}, {"Label", 3}, {"lab", 3}, {"A", 4}, {"area", 4}};
  // Afterwards the five places hold idy_, so a wrongly accepted put below, which offers idx_ or
  // 77, would be seen.
  for (const auto& a : arrays) {
    int stored = idy_;
    DWOARR("P", a.array, stored);
    EXPECT_EQ(pictor().curves.CRVVEC[0][static_cast<std::size_t>(a.slot)], idy_) << a.array;
    int got = 0;
    DWOARR("g", a.array, got);
    EXPECT_EQ(got, idy_) << a.array;
  }
  // An identifier with no item, or an array name that is none, does nothing.
  const std::array<int, 5> before = pictor().curves.CRVVEC[0];
  for (const char* array : {"X", "XY", "Width", " "}) {
    // One thing is wrong in each call: X is a valid name with the unused identifier 77, the others
    // are bad names with the existing identifier idx_.
    int missing = array[0] == 'X' && array[1] == '\0' ? 77 : idx_;
    DWOARR("P", array, missing);
  }
  EXPECT_EQ(pictor().curves.CRVVEC[0], before);
  int kept = 5;
  DWOARR("G", "W", kept);
  EXPECT_EQ(kept, 5);

  legend = std::string(70, 'L');
  DWOLEG("P", legend);
  std::string got;
  DWOLEG("G", got);
  EXPECT_EQ(got, std::string(60, 'L'));
  clearLines();
  DWOARR("Z", "X", kept);
  DWOLEG("Z", got);
  EXPECT_EQ(severityOf("DWOARR called with unimplemented option: Z"), 5) << messages();
  EXPECT_EQ(severityOf("DWOLEG called with unimplemented option: Z"), 5);
}

}  // namespace
}  // namespace kestra
