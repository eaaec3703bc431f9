// The option routines of a GRAPH display: titles, axis titles with their
// lock, contour levels, plot texts, fixed limits, spacing, types and pie
// options, with their reports of bad options and values.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "plots/graph_data/code_tables.hpp"
#include "plots/graph_data/curves.hpp"
#include "plots/graph_data/graph_options.hpp"
#include "plots/tests/graph_data/graph_data_fixture.hpp"

namespace kestra {
namespace {

using plotstest::GraphDataTest;

// Puts values through the option routines and reads them back, both with the matching get and
// directly from the stored state. The display selected in SetUp is enough for many of the
// routines, but DWOTYP and DWOPIE also want it to be the one being drawn, which drawing()
// arranges. Contour levels and curve types need a curve in the display first, made by
// addOptionCurve(). Values go in through the same reference by which they come out, so the tests
// copy their literals into variables.
class GraphOptionsTest : public GraphDataTest {
 protected:
  // Defines one curve of kind Points; its number.
  int addOptionCurve() {
    const std::array<float, 2> x{1.0F, 2.0F};
    int idx = 0;
    int idy = 0;
    int curve = 0;
    int status = -9;
    DWNCUR(x, x, "curve", "Points", idx, idy, curve, status);
    EXPECT_EQ(status, 0);
    return curve;
  }
};

TEST_F(GraphOptionsTest, GraphTitlesOneToEightAreKeptCutToSixtyAndOtherNumbersIgnored) {
  std::string text = "Importance Factors";
  DWOTIT("PUT", 5, text);
  text = std::string(65, 'T');
  DWOTIT("p", 8, text);
  text = "lost";
  for (int n : {0, 9}) DWOTIT("P", n, text);
  EXPECT_EQ(pictor().label.GRTITL[4], "Importance Factors");
  EXPECT_EQ(pictor().label.GRTITL[7], std::string(60, 'T'));
  std::string got = "old";
  DWOTIT("GET", 5, got);
  EXPECT_EQ(got, "Importance Factors");
  // A get with a number outside 1 to 8 blanks the receiver instead of leaving the old text, and
  // like the dropped puts it gives no message.
  DWOTIT("g", 9, got);
  EXPECT_EQ(got, "");
  EXPECT_TRUE(lines().empty()) << messages();
}

TEST_F(GraphOptionsTest, ALockedAxisTitleIgnoresPutsUntilUnlocked) {
  // The rows share one title, so their order matters: L locks it at Load, the put of Other is
  // dropped, and u frees it without bringing the dropped text back; Other must be put again.
  const struct {
    const char* option;
    const char* text;
    const char* title;
  } steps[] = {{"P", "Load", "Load"},
               {"L", "", "Load"},
               {"P", "Other", "Load"},
               {"u", "", "Load"},
               {"p", "Other", "Other"}};
  for (const auto& s : steps) {
    std::string text = s.text;
    DWOATI(s.option, "Y", text);
    std::string got;
    DWOATI("G", "Y", got);
    EXPECT_EQ(got, s.title) << s.option << " " << s.text;
  }
  // "X" and "Y" name their axes, anything else the Z axis.
  for (const char* axis : {"X", "Z", "x", "W"}) {
    // The axis letter must be a capital, unlike the option: x and W both land in the Z axis, where
    // the last put, W, wins.
    std::string text = axis;
    DWOATI("P", axis, text);
  }
  EXPECT_EQ(graph().GAXTIT, (std::array<std::string, 3>{"X", "Other", "W"}));
}

TEST_F(GraphOptionsTest, LegendTitleAndPlotTextsAreKeptAtTheirLimits) {
  std::string legend = "Variables";
  DWOLTI("P", legend);
  std::string got;
  DWOLTI("G", got);
  EXPECT_EQ(got, "Variables");

  std::vector<std::string> texts;
  for (int i = 1; i <= 25; ++i) texts.push_back("text " + std::to_string(i) + std::string(30, '.'));
  DWOPTX("P", texts);
  EXPECT_EQ(graph().GNPLTX, 20);
  // The twentieth text, 7 + 30 = 37 characters long, is cut to 26; texts 21 to 25 are dropped.
  EXPECT_EQ(graph().GPLTXT[19], ("text 20" + std::string(30, '.')).substr(0, 26));
  // The receiver's size limits a get: three of the twenty texts come back.
  std::vector<std::string> out(3, "old");
  DWOPTX("G", out);
  EXPECT_EQ(out[2].substr(0, 6), "text 3");
  // A put replaces the whole list, so the count falls from 20 to 2 and the get below leaves its
  // last two receivers as they were.
  DWOPTX("P", std::span<std::string>(texts).first(2));
  std::vector<std::string> more(4, "old");
  DWOPTX("G", more);
  EXPECT_EQ(more[1].substr(0, 6), "text 2");
  EXPECT_EQ(more[2], "old");
  DWOPTX("P", std::span<std::string>());
  EXPECT_EQ(graph().GNPLTX, 0);
}

TEST_F(GraphOptionsTest, ContourLevelsNeedACurveAndAStepThatReachesTheMaximum) {
  float low = 0.0F;
  float high = 1.0F;
  float step = 0.1F;
  DWOCON("P", low, high, step);
  EXPECT_TRUE(said("DWOCON called while no curve is active. Setting of contour levels ignored."))
      << messages();
  EXPECT_EQ(severityOf("no curve is active"), 2);

  addOptionCurve();
  addOptionCurve();
  // Levels are kept when the step is not 0 and leads from low to high: 5 down to 1 by -0.5 does,
  // while 0.5 moves away from a maximum of 0 when starting at 1. Equal limits are refused too.
  const struct {
    float low, high, step;
    bool kept;
  } cases[] = {{1.0F, 5.0F, 0.5F, true},  {5.0F, 1.0F, -0.5F, true}, {0.0F, 1.0F, 0.0F, false},
               {1.0F, 0.0F, 0.5F, false}, {2.0F, 2.0F, 1.0F, false}, {0.0F, 1.0F, -0.1F, false}};
  for (const auto& c : cases) {
    // Low, high and step as a new curve has them, which the untouched first curve confirms; put
    // back for each row so that a setting kept earlier cannot disturb the next check.
    graph().GCCON[1] = {0.0F, 0.2F, 1.0F};
    clearLines();
    low = c.low;
    high = c.high;
    step = c.step;
    DWOCON("P", low, high, step);
    const std::array<float, 3> expected =
        c.kept ? std::array<float, 3>{c.low, c.high, c.step} : std::array<float, 3>{0.0F, 0.2F, 1.0F};
    EXPECT_EQ(graph().GCCON[1], expected) << c.low << " " << c.high << " " << c.step;
    EXPECT_EQ(graph().GCCON[0], (std::array<float, 3>{0.0F, 0.2F, 1.0F}));  // only the last curve's
    EXPECT_EQ(said("DWOCON called with unusable contour levels:"), !c.kept) << messages();
  }
  clearLines();
  low = 1.0F;
  high = 0.0F;
  step = 0.5F;
  DWOCON("P", low, high, step);
  EXPECT_TRUE(said("Min: 1.0  Max: 0.0  Step: 0.5 This setting is ignored.")) << messages();
  // The get overwrites the refused values with the stored ones, so step turns from 0.5 to 1.
  DWOCON("G", low, high, step);
  EXPECT_EQ(step, 1.0F);
}

TEST_F(GraphOptionsTest, FixedLimitsAreStoredAndGivenOnlyWhenFixed) {
  bool fixed = true;
  float low = 1.0F;
  float high = 10.0F;
  float step = 1.0F;
  DWOALM("P", "X", fixed, low, high, step);
  // With the flag off just the flag is taken: the limits 7, 10 and 1 are not stored, and Y keeps
  // its zeros.
  fixed = false;
  low = 7.0F;
  DWOALM("P", "Y", fixed, low, high, step);
  EXPECT_EQ(graph().GAXFIX, (std::array<bool, 3>{true, false, false}));
  EXPECT_EQ(graph().GAXLIM[0], (std::array<float, 3>{1.0F, 10.0F, 1.0F}));
  EXPECT_EQ(graph().GAXLIM[1], (std::array<float, 3>{0.0F, 0.0F, 0.0F}));
  // Marks that a get for an axis without fixed limits must leave alone; the flag is what it
  // delivers there.
  float a = -1.0F;
  float b = -1.0F;
  float c = -1.0F;
  DWOALM("G", "Y", fixed, a, b, c);
  EXPECT_FALSE(fixed);
  EXPECT_EQ(a, -1.0F);
  DWOALM("G", "X", fixed, a, b, c);
  EXPECT_TRUE(fixed);
  EXPECT_EQ(b, 10.0F);
}

TEST_F(GraphOptionsTest, SpacingIsLinearWhenTheSecondLetterIsIAndLogarithmicOtherwise) {
  // The second letter decides, in either case: lin has i, log has o, and L has none and so counts
  // as logarithmic.
  const struct {
    const char* spacing;
    bool log;
    const char* name;
  } cases[] = {{"LINEAR", false, "LINEAR"}, {"lin", false, "LINEAR"}, {"LOG", true, "LOG"},
               {"log", true, "LOG"},        {"L", true, "LOG"},       {"LIn", false, "LINEAR"}};
  for (const auto& c : cases) {
    std::string spacing = c.spacing;
    DWOASP("P", "X", spacing);
    EXPECT_EQ(graph().GAXLOG[0], c.log) << c.spacing;
    std::string got;
    DWOASP("G", "X", got);
    EXPECT_EQ(got, c.name);
  }
}

TEST_F(GraphOptionsTest, TypesOfACurveAndTheTextFontAreSetWhileTheDisplayIsDrawn) {
  const int curve = addOptionCurve();
  std::string type = "Dashed";
  // The display is selected but not being drawn, so the put is refused and the line type stays at
  // its initial -1.
  DWOTYP("PUT", "Curve-Line", curve, type);
  EXPECT_TRUE(said("Programming error using Pictor routine: DWOTYP")) << messages();
  EXPECT_EQ(graph().GCLTY[0], -1);

  drawing();
  // Names may be cut in the parts between hyphens: C-F reaches the fill and dash-d is DASH-DOT.
  // The get gives the full name in capitals.
  const struct {
    const char* object;
    const char* type;
    int code;
    const char* name;
  } cases[] = {
      {"CURVE-LINE", "dash-d", PICTOR_LINE_DASH_DOT, "DASH-DOT"},
      {"curve-m", "none", PICTOR_MARKER_NONE, "NONE"},
      {"C-F", "Hatched", PICTOR_FILL_HATCHED, "HATCHED"},
  };
  for (const auto& c : cases) {
    type = c.type;
    DWOTYP("PUT", c.object, curve, type);
    std::string got;
    DWOTYP("GET", c.object, curve, got);
    EXPECT_EQ(got, c.name) << c.object;
  }
  EXPECT_EQ(graph().GCLTY[0], PICTOR_LINE_DASH_DOT);
  EXPECT_EQ(graph().GCMRK[0], PICTOR_MARKER_NONE);
  EXPECT_EQ(graph().GCFIL[0], PICTOR_FILL_HATCHED);

  type = "complex-i";
  // The font belongs to the display, not to a curve, so its code goes to DISFNT and the curve
  // number passed is 0.
  DWOTYP("PUT", "TEXT", 0, type);
  EXPECT_EQ(pictor().display(2, PICTOR_GRAPH).DISFNT, 4);
  std::string font;
  DWOTYP("put", "TEXT", 0, font);  // not exactly "PUT": a get
  EXPECT_EQ(font, "COMPLEX-ITALIC");

  // A marker code outside the table reads as nothing; a curve not in the
  // display does nothing and says nothing.
  graph().GCMRK[0] = 12;
  std::string got = "old";
  DWOTYP("GET", "CURVE-MARKER", curve, got);
  EXPECT_EQ(got, "old");
  clearLines();
  type = "SOLID";
  DWOTYP("PUT", "CURVE-LINE", curve + 1, type);
  EXPECT_EQ(graph().GCLTY[0], PICTOR_LINE_DASH_DOT);
  EXPECT_TRUE(lines().empty()) << messages();

  type = "Wavy";
  DWOTYP("PUT", "CURVE-LINE", curve, type);
  EXPECT_TRUE(said("DWOTYP called with illegal TYPE: Wavy when setting CURVE-LINE")) << messages();
  DWOTYP("PUT", "CURVE", curve, type);  // ambiguous
  EXPECT_TRUE(said("DWOTYP called with illegal OBJECT: CURVE")) << messages();
  EXPECT_EQ(severityOf("illegal OBJECT"), 2);
  EXPECT_EQ(graph().GCLTY[0], PICTOR_LINE_DASH_DOT);
}

TEST_F(GraphOptionsTest, PieOptionsTakeTheirWordsAndReportOthers) {
  std::string value = "ON";
  DWOPIE("P", "ROTATE", value);
  EXPECT_TRUE(said("Programming error using Pictor routine: DWOPIE")) << messages();
  EXPECT_EQ(graph().GPIROT, 0);

  drawing();
  clearLines();
  // Switch and position words come back in full and in capitals, while EXPLODE and PREFIX take
  // free text and return it as written. The second position row leaves OUTSIDE, code 0, for the
  // check below; the later INSIDE gives 2.
  const struct {
    const char* keyword;
    const char* value;
    const char* got;
  } cases[] = {{"POSITION", "INSIDE", "INSIDE"}, {"pos", "out", "OUTSIDE"}, {"ROTATE", "ON", "ON"},
               {"LABEL", "off", "OFF"},          {"DATA", "On", "ON"},      {"PERCENT", "OFF", "OFF"},
               {"EXPLODE", "Beta", "Beta"},      {"PREFIX", "@N", "@N"}};
  for (const auto& c : cases) {
    value = c.value;
    DWOPIE("PUT", c.keyword, value);
    std::string got;
    DWOPIE("GET", c.keyword, got);
    EXPECT_EQ(got, c.got) << c.keyword;
  }
  EXPECT_EQ(graph().GPIPOS, 0);
  EXPECT_EQ(graph().GPIROT, 1);
  EXPECT_FALSE(graph().GPILAB);
  EXPECT_TRUE(graph().GPIDAT);
  EXPECT_FALSE(graph().GPIPCT);
  value = "INSIDE";
  DWOPIE("P", "POSITION", value);
  EXPECT_EQ(graph().GPIPOS, 2);
  EXPECT_TRUE(lines().empty()) << messages();

  value = "YES";
  DWOPIE("P", "LABEL", value);
  EXPECT_TRUE(said("DWOPIE called with illegal CVAL: YES LABEL value should be ON or OFF")) << messages();
  EXPECT_EQ(severityOf("illegal CVAL"), 2);
  clearLines();
  value = "MIDDLE";
  DWOPIE("P", "POSITION", value);
  EXPECT_TRUE(
      said("DWOPIE called with illegal CVAL: MIDDLE POSITION value should be OUTSIDE or DEFAULT or INSIDE"))
      << messages();
  DWOPIE("P", "SIZE", value);
  EXPECT_TRUE(said("DWOPIE called with illegal COPT: SIZE")) << messages();
  // The refused puts left INSIDE from above and OFF from the table in place.
  EXPECT_EQ(graph().GPIPOS, 2);
  EXPECT_FALSE(graph().GPILAB);
}

TEST_F(GraphOptionsTest, OptionsNeedASelectedGraphAndReportUnknownLettersAtTheirSeverity) {
  std::string text;
  float v = 0.0F;
  bool fixed = false;
  // Lambdas without captures convert to plain function pointers, so routines with different
  // parameters fit one table; each call takes what it needs and ignores the rest. DWOTIT must stay
  // in the first row, because the last loop skips that one.
  const struct {
    const char* routine;
    int severity;
    void (*call)(std::string&, float&, bool&);
  } cases[] = {
      {"DWOTIT", 5, [](std::string& t, float&, bool&) { DWOTIT("X", 1, t); }},
      {"DWOATI", 5, [](std::string& t, float&, bool&) { DWOATI("X", "X", t); }},
      {"DWOLTI", 2, [](std::string& t, float&, bool&) { DWOLTI("X", t); }},
      {"DWOCON", 2, [](std::string&, float& f, bool&) { DWOCON("X", f, f, f); }},
      {"DWOPTX", 2, [](std::string& t, float&, bool&) { DWOPTX("X", std::span<std::string>(&t, 1)); }},
      {"DWOALM", 5, [](std::string&, float& f, bool& b) { DWOALM("X", "X", b, f, f, f); }},
      {"DWOASP", 5, [](std::string& t, float&, bool&) { DWOASP("X", "X", t); }},
  };
  for (const auto& c : cases) {
    clearLines();
    c.call(text, v, fixed);
    const std::string words = std::string(c.routine) + " called with unimplemented option: X";
    EXPECT_TRUE(said(words)) << messages();
    EXPECT_EQ(severityOf(words), c.severity) << c.routine;
  }
  // With no GRAPH display selected the state check refuses all but DWOTIT.
  pictor().words.SELTYP = 0;
  pictor().words.SELSLT = 0;
  // Starts at 1 to pass over DWOTIT, whose titles lie in the common label data and not in a
  // display's graph data.
  for (std::size_t i = 1; i < std::size(cases); ++i) {
    clearLines();
    cases[i].call(text, v, fixed);
    EXPECT_TRUE(said(std::string("Programming error using Pictor routine: ") + cases[i].routine))
        << messages();
    EXPECT_TRUE(said("No graph display is selected"));
  }
}

}  // namespace
}  // namespace kestra
