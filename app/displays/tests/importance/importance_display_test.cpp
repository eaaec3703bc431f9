// The importance-factor display: the slices by the limit (the cap of 29
// variable slices and "Other" taking the rest of 100 percent), the factors
// read from the right list of the right part of stored results made for the
// purpose, with the legends of a parameter study's steps, and the pies drawn
// into the PostScript plot file, a display without any pie refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/displays/importance/importance_display.hpp"
#include "app/displays/importance/importance_pies.hpp"
#include "app/displays/tests/displays_test_fixture.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_scalar.hpp"
#include "results/result_lookup.hpp"
#include "plots/graph_data/value_store.hpp"
#include "plots/graphs/curve_access.hpp"
#include "plots/state/pictor_state.hpp"
#include "testsupport/model/model_support.hpp"
#include "testsupport/model/result_parts.hpp"

namespace kestra {
namespace {

// Checks importance pies at three depths: the slicing of plain lists of factors, the reading of
// factors from a stored result, and the drawing. The fixture makes a small result current, and the
// tests add parts with factor lists to it, choosing the analysis by the result values that the
// part helper sets. readImportancePies turns those parts into pies with slices and legends, and
// DISPLIMP draws the pies that have slices. What was drawn is read back from the curve vectors of
// the graph display, since the plot file itself is checked just for its header.
struct ImpSliceCase {
  const char* what;
  std::vector<std::string> names;
  std::vector<double> factors;
  double limit;
  std::vector<std::string> labels;
  std::vector<float> values;
};

std::vector<std::string> impNames(int n) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) names.push_back("V" + std::to_string(i));
  return names;
}

TEST(ImportanceSlicesTest, SlicesByTheLimitWithTheRestInOther) {
  // 35 factors of 2 percent all reach the limit of 1, but 29 get a slice. Other is what is missing
  // to 100, so 100 - 29 * 2 = 42, and not the 12 that the six left over add up to.
  std::vector<std::string> capped = impNames(29);
  capped.push_back("Other");
  std::vector<float> cappedValues(29, 2.0f);
  cappedValues.push_back(42.0f);
  // A factor equal to the limit keeps its own slice. When none reaches it, Other takes the full
  // 100 although the factors add up to 5, but an empty list gives no slice at all. A factor
  // without a name gets an empty label.
  const std::vector<ImpSliceCase> cases = {
      {"some below the limit",
       {"R", "S", "T", "U"},
       {60, 30, 6, 4},
       5.0,
       {"R", "S", "T", "Other"},
       {60, 30, 6, 4}},
      {"all reach the limit", {"R", "S", "T"}, {50, 30, 20}, 5.0, {"R", "S", "T"}, {50, 30, 20}},
      {"at the limit counts", {"R", "S"}, {95, 5}, 5.0, {"R", "S"}, {95, 5}},
      {"35 of 2 percent", impNames(35), std::vector<double>(35, 2.0), 1.0, capped, cappedValues},
      {"none reaches the limit", {"R", "S"}, {3, 2}, 5.0, {"Other"}, {100}},
      {"long names cut to 12", {"ABCDEFGHIJKLMNOP  "}, {100}, 5.0, {"ABCDEFGHIJKL"}, {100}},
      {"no factors", {"R"}, {}, 5.0, {}, {}},
      {"more factors than names", {"R"}, {70, 30}, 5.0, {"R", ""}, {70, 30}},
  };
  for (const ImpSliceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ImportanceSlice> slices = importanceSlices(c.names, c.factors, c.limit);
    std::vector<std::string> labels;
    std::vector<float> values;
    for (const ImportanceSlice& s : slices) {
      labels.push_back(s.label);
      values.push_back(s.value);
    }
    EXPECT_EQ(labels, c.labels);
    // Stops here when the sizes differ, because the loop below indexes both lists.
    ASSERT_EQ(values.size(), c.values.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_FLOAT_EQ(values[i], c.values[i]) << i;
  }
}

class ImportancePiesTest : public displaystest::DisplaysTest {
 protected:
  void SetUp() override {
    DisplaysTest::SetUp();
    useResult("IMPRES");
  }

  // A new result NAME made current, of the object "EVT" with the variables
  // R, S, T and U.
  void useResult(std::string_view name) {
    // Kept for part(), which adds its parts to the result named last.
    result_ = name;
    modeltest::makeResult(name);
    DACHTC("RESULT NAME", name);
    common_ = modeltest::makeResultPart(name, "COMMON");
    modeltest::putTextList(common_, "Object Name", {"EVT"}, 80);
    modeltest::putTextList(common_, "Object Desc", {"Failure of the beam"}, 80);
    // The order matters: factor k of a list belongs to variable k, so {60, 30, 6, 4} gives U the 4
    // percent.
    modeltest::putTextList(common_, "Importance", {"R", "S", "T", "U"}, 25);
    // FORM keeps the values of a result of one event in its cut-set part.
    modeltest::putIntList(common_, "FORM/SORM union", {0});
  }

  // The part where an analysis of TYPE and METHOD keeps its factors, at
  // the level of a non-global event, for study step STEP.
  std::string part(int type, int method, int step = 0, int study = 0, int global = 0) {
    // These values tell the reader which analysis the result holds, so they must agree with the
    // part made below. They are set on each call, which is why a test with several study steps
    // passes the same type, method and study flag each time.
    modeltest::setResultValues({{"ANATYP", type}, {"CALMTD", method}, {"PSTVAR", study}, {"GLOBEV", global}});
    std::string id(20, ' ');
    PIGEMT("ID", type, method, id);
    const std::string name(trimBlanks(id));
    // Methods 4 and 5 keep their factors in the cut-set part, whatever name PIGEMT gave. The level
    // is 1 for a global event and 2 otherwise: part(1, 5, 0, 0, -1) makes "FORM/SORM CUT" at level
    // 1, and part(1, 6) makes the part named by PIGEMT at level 2.
    return modeltest::makeResultPart(result_, method == 4 || method == 5 ? "FORM/SORM CUT" : name,
                                     global != 0 ? 1 : 2, "", 0, 0, step);
  }

  static std::vector<std::string> labels(const ImportancePie& pie) {
    std::vector<std::string> out;
    for (const ImportanceSlice& s : pie.slices) out.push_back(s.label);
    return out;
  }

  // Reads the whole plot file byte for byte, after closedPlotFile has given its name.
  std::string plotText() {
    std::ifstream in(closedPlotFile(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A type of -1 means that no drawing is open.
  bool drawingOpen() { return pictor().words.DRWTYP != -1; }

  struct HandedPie {
    std::vector<float> values;
    std::vector<std::string> labels;
    std::string legend;
  };
  // The pies the last display handed to the drawing library: the curves of
  // the graph display that holds any.
  std::vector<HandedPie> handedPies() {
    std::vector<HandedPie> pies;
    // The search ends at the first slot that gives a pie, so curves of two displays are not mixed.
    for (int slot = 1; slot <= 6 && pies.empty(); ++slot) {
      const PictorGraphData& g = pictor().graph(slot);
      for (int i = 0; i < g.GNCRV; ++i) {
        const int curve = g.GCID[static_cast<std::size_t>(i)];
        HandedPie pie;
        const int x = pictorCurveVector(curve, PICTOR_VEC_X);
        const int l = pictorCurveVector(curve, PICTOR_VEC_L);
        // The vectors are sized from the stored lengths before they are read, so the result shows
        // the true number of slices.
        pie.values.resize(static_cast<std::size_t>(DWWVLN(x)));
        int count = static_cast<int>(pie.values.size());
        int status = 0;
        DWWVGR(x, 1, count, pie.values, status);
        pie.labels.assign(static_cast<std::size_t>(DWWVLN(l)), std::string(12, ' '));
        count = static_cast<int>(pie.labels.size());
        DWWVGT(l, 1, count, pie.labels, 12, status);
        // The labels come back filled with blanks to 12 characters. They are trimmed so that they
        // compare equal to plain names.
        for (std::string& label : pie.labels) label = std::string(trimBlanks(label));
        pie.legend = pictorCurveLegend(curve);
        pies.push_back(pie);
      }
    }
    return pies;
  }

  std::string result_;
  // The key of the COMMON part, where the study tests put their parameter values.
  std::string common_;
};

TEST_F(ImportancePiesTest, FactorsComeFromTheListOfTheAnalysis) {
  struct Case {
    const char* what;
    int type, method, global;
    const char* list;
  };
  // Type 2, the crossing rate, reads "Importance rate" and type 1 reads "Importance". The third
  // case is a global event, so its factors lie at level 1 and not at level 2.
  const std::vector<Case> cases = {
      {"Monte Carlo simulation", 1, 6, 0, "Importance"},
      {"axis-orthogonal simulation reads the design point's cut", 1, 4, 0, "Importance"},
      {"design-point simulation likewise", 1, 5, -1, "Importance"},
      {"crossing rate", 2, 1, 0, "Importance rate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new result for each case, such as IMP16 for type 1 and method 6, keeps the parts of one
    // case out of the next.
    useResult(std::string("IMP") + std::to_string(c.type) + std::to_string(c.method));
    // The other list holds factors that would give other slices.
    const std::string key = part(c.type, c.method, 0, 0, c.global);
    modeltest::putDblList(key, c.list, {60, 30, 6, 4});
    // Four equal factors of 25 would give slices for R, S, T and U and no Other, so reading the
    // wrong list cannot go unnoticed.
    modeltest::putDblList(key, std::string(c.list) == "Importance" ? "Importance rate" : "Importance",
                          {25, 25, 25, 25});
    // An empty list of steps asks for the result as a whole, which gives one pie with a blank
    // legend.
    const ImportancePies data = readImportancePies({});
    EXPECT_EQ(data.objectName, "EVT");
    EXPECT_EQ(data.objectDesc, "Failure of the beam");
    ASSERT_EQ(data.pies.size(), 1u);
    EXPECT_EQ(labels(data.pies[0]), (std::vector<std::string>{"R", "S", "T", "Other"}));
    EXPECT_EQ(trimBlanks(data.pies[0].legend), "");
  }
}

TEST_F(ImportancePiesTest, TheLimitIsTheSettingOfTheProgram) {
  modeltest::putDblList(part(1, 6), "Importance", {60, 30, 6, 4});
  // With a limit of 3 the 4 percent of U earn a slice of their own. Under the limit the other
  // tests run with, they go into Other.
  DACHDC("RES IMP LIM", 3.0);
  EXPECT_EQ(labels(readImportancePies({}).pies[0]), (std::vector<std::string>{"R", "S", "T", "U"}));
}

TEST_F(ImportancePiesTest, StudyStepsGetAPieEachWithTheirValuesAsLegend) {
  modeltest::putStudyLists(common_, {1.5, 2.5, 3.5});
  modeltest::putDblList(part(1, 6, 1, 1), "Importance", {60, 30, 6, 4});
  // Step 2 is left without a part. Its pie must still be there, with its legend and no slices, so
  // that pies and steps stay in line.
  modeltest::putDblList(part(1, 6, 3, 1), "Importance", {10, 20, 30, 40});
  const ImportancePies data = readImportancePies(std::vector<int>{1, 2, 3});
  ASSERT_EQ(data.pies.size(), 3u);
  EXPECT_EQ(trimBlanks(data.pies[0].legend), "Mean of R = 1.5");
  EXPECT_EQ(trimBlanks(data.pies[1].legend), "Mean of R = 2.5");
  EXPECT_TRUE(data.pies[1].slices.empty());
  EXPECT_EQ(trimBlanks(data.pies[2].legend), "Mean of R = 3.5");
  EXPECT_EQ(labels(data.pies[2]), (std::vector<std::string>{"R", "S", "T", "U"}));
  // The stored legend is filled with blanks to 60 characters, which is why the other checks trim
  // it.
  EXPECT_EQ(data.pies[0].legend.size(), 60u);
}

TEST_F(ImportancePiesTest, TwoStudyParametersNameBothValues) {
  // Step (j - 1) * 2 + i of first values 1.5, 2.5 and second values 0.25, 0.5.
  modeltest::putStudyLists(common_, {1.5, 2.5}, {0.25, 0.5});
  // Step 4 is i = 2 and j = 2, since (2 - 1) * 2 + 2 = 4, so it has the second value of both
  // parameters: 2.5 and 0.5.
  modeltest::putDblList(part(1, 6, 4, 1), "Importance", {60, 30, 6, 4});
  const ImportancePies data = readImportancePies(std::vector<int>{4});
  ASSERT_EQ(data.pies.size(), 1u);
  EXPECT_EQ(trimBlanks(data.pies[0].legend), "Mean of R = 2.5 and Stdv of S = 0.5");
}

TEST_F(ImportancePiesTest, NoFactorsGiveAnEmptyPie) {
  // The part exists but holds no factor list, which is not an error for the reader: it returns one
  // pie without slices.
  part(1, 6);
  const ImportancePies data = readImportancePies({});
  ASSERT_EQ(data.pies.size(), 1u);
  EXPECT_TRUE(data.pies[0].slices.empty());
}

TEST_F(ImportancePiesTest, PiesAreDrawnIntoThePlotFile) {
  modeltest::putStudyLists(common_, {1.5, 2.5, 3.5});
  modeltest::putDblList(part(1, 6, 1, 1), "Importance", {60, 30, 6, 4});
  modeltest::putDblList(part(1, 6, 3, 1), "Importance", {10, 20, 30, 40});
  int status = -9;
  DISPLIMP(std::vector<int>{1, 2, 3}, status);
  EXPECT_EQ(status, 0) << messages();
  // The display has to close its drawing before it returns, or the next one would find it still
  // open.
  EXPECT_FALSE(drawingOpen());
  // The step without factors is named; the other two are drawn.
  EXPECT_TRUE(shown("No data available. Cannot display importance factors for Mean of R = 2.5"))
      << messages();
  EXPECT_FALSE(shown("will not be drawn")) << messages();
  EXPECT_TRUE(plotText().starts_with("%!PS-Adobe"));
  const std::vector<HandedPie> pies = handedPies();
  // Three steps were asked for and two have factors, so step 3 becomes the second pie and keeps
  // its own legend.
  ASSERT_EQ(pies.size(), 2u);
  EXPECT_EQ(pies[0].values, (std::vector<float>{60, 30, 6, 4}));
  EXPECT_EQ(pies[0].labels, (std::vector<std::string>{"R", "S", "T", "Other"}));
  EXPECT_EQ(pies[0].legend, "Mean of R = 1.5");
  EXPECT_EQ(pies[1].values, (std::vector<float>{10, 20, 30, 40}));
  EXPECT_EQ(pies[1].labels, (std::vector<std::string>{"R", "S", "T", "U"}));
  EXPECT_EQ(pies[1].legend, "Mean of R = 3.5");
}

TEST_F(ImportancePiesTest, ADisplayWithoutAnyPieIsNotMade) {
  // With no slices in its one pie there is nothing to draw. The call returns 1 and leaves no
  // drawing open.
  part(1, 6);
  int status = -9;
  DISPLIMP({}, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(shown("No data available. Cannot display importance factors")) << messages();
  EXPECT_FALSE(drawingOpen());
}

TEST_F(ImportancePiesTest, ADisplayThatCannotBeOpenedGivesItsStatus) {
  // Good factors are stored, so the status of 1 can come just from the graph name that does not
  // exist. The check on the messages makes sure that missing data was not the reason.
  modeltest::putDblList(part(1, 6), "Importance", {60, 30, 6, 4});
  DACHTC("DISPLAY GRAPHNAM", "NO SUCH GRAPH");
  int status = -9;
  DISPLIMP({}, status);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(shown("No data available.")) << messages();
}

}  // namespace
}  // namespace kestra
