// The Display menu's callbacks: routing of the action texts, refusals, and
// the replay of the remembered display (the buffer it fills, the plot
// device for the length of a "Plot", the messages of the outcome).
#include "app/displays/commands/display_commands.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/displays/tests/displays_test_fixture.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

class DisplayCommandsTest : public displaystest::DisplaysTest {
 protected:
  void SetUp() override {
    DisplaysTest::SetUp();
    XSCBUF();
  }
  void TearDown() override {
    XSCBUF();
    DisplaysTest::TearDown();
  }
  static std::string text(std::string_view key) {
    std::string value(80, ' ');
    DAGETC(key, value);
    return std::string(trimmed(value));
  }
  static std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  }
  static std::vector<std::string> bufferTexts(std::string_view key) {
    int count = 0, longest = 0, status = 0;
    XSGNVL(key, count, longest, status);
    if (status != 0 || count < 1) return {};
    std::vector<std::string> texts(static_cast<std::size_t>(count), std::string(25, ' '));
    int fetched = 0;
    XSGTVC(key, texts, fetched, status);
    for (std::string& t : texts) t = std::string(trimmed(t));
    return texts;
  }
  // A single text of the buffer ("" when it is none).
  static std::string bufferText(std::string_view key) {
    std::string value(25, ' ');
    int status = 0;
    XSGTXT(key, value, status);
    return status == 0 ? std::string(trimmed(value)) : std::string();
  }
  static std::vector<double> bufferValues(std::string_view key) {
    int count = 0, longest = 0, status = 0;
    XSGNVL(key, count, longest, status);
    if (status != 0 || count < 1) return {};
    std::vector<double> values(static_cast<std::size_t>(count));
    int fetched = 0;
    XSGDVC(key, values, fetched, status);
    return values;
  }
  static void remember(std::string_view action, const std::vector<std::string>& names,
                       std::string_view mode) {
    DACHTC("DISPLAY ACTION", action);
    DADELTA("CB PLOT TVEC");
    int status = 0;
    if (!names.empty()) DAPUTA("CB PLOT TVEC", names, 25, 1, status);
    DACHTC("CB DISP MODE", mode);
  }
};

TEST_F(DisplayCommandsTest, ActionsEachCallbackRefuses) {
  struct Case {
    void (*callback)(std::string_view, int&);
    const char* action;
    const char* message;
  };
  const Case cases[] = {
      {CBDISP, "Pri+Dis+Acc", "Callback to S/R CBDISP is illegal. Action code: Pri+Dis+Acc"},
      {CBDISP, "Dis+Xyz+Acc", "Callback to S/R CBDISP is illegal. Action code: Dis+Xyz+Acc"},
      {CBDISP, "Dis+Res+Upd", "Callback to S/R CBPLRE is illegal. Action code: Dis+Res+Upd"},
      {CBDISP, "Dis+Eve+Upd", "Callback to S/R CBPLEV is illegal. Action code: Dis+Eve+Upd"},
      {CBDISP, "Plo+Dis+Fil", "Callback to S/R CBPLDI is illegal. Action code: Dis+Dis+Fil"},
      {CBPLOT, "Plo+Upd", "Callback to S/R CBPLOT is illegal. Action code: Plo+Upd"},
      {CBPLRE, "Dis+Res+Imp+Upd", "Callback to S/R CBPLRE is illegal. Action code: Dis+Res+Imp+Upd"},
  };
  for (const Case& c : cases) {
    clearLines();
    int status = -9;
    c.callback(c.action, status);
    EXPECT_EQ(status, 1) << c.action;
    EXPECT_TRUE(said(c.message)) << c.action << "\n" << messages();
  }
}

TEST_F(DisplayCommandsTest, OnlyRoutedActionsRecordTheirOrigin) {
  int status = 0;
  CBDISP("Xyz+Eve+Acc", status);
  EXPECT_EQ(text("DISPLAY ORIGIN"), "");
  CBDISP("Dis+Res+Upd", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(text("DISPLAY ORIGIN"), "CBDISP");
}

TEST_F(DisplayCommandsTest, AnEventWithoutValueTakesTheInputStepBack) {
  int status = 0;
  XSPUND("Event", status);
  CBDISP("Dis+Eve+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("No events are selected")) << messages();
  int again = 0, got = 0;
  XSGINT("XS New Try", again, got);
  EXPECT_EQ(again, 1);
  EXPECT_EQ(text("DISPLAY ACTION"), "");
}

TEST_F(DisplayCommandsTest, PlotBeforeAnyDisplayKeepsTheDestination) {
  DACHIC("DISP DESTINA", 1);
  int status = -9;
  CBPLOT("Plo+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("No display has yet been performed")) << messages();
  EXPECT_FALSE(said("written to the plot file"));
  int destination = 0;
  DAGEIC("DISP DESTINA", destination);
  EXPECT_EQ(destination, 1);
}

TEST_F(DisplayCommandsTest, ReplayOfAnEventDisplayFillsItsItems) {
  remember("Dis+Eve+Acc", {"e1"}, "Multiple");
  DACHIC("DISP DESTINA", 1);
  int status = -9;
  CBPLOT("Plo+Acc", status);
  // There is no event e1: the replay fails and says so, never "written".
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("Cannot write the display to the plot file.")) << messages();
  EXPECT_FALSE(said("The display has been written to the plot file."));
  EXPECT_EQ(bufferText("Event"), "e1");
  std::string layer(50, ' ');
  XSGTXT("Layer", layer, status);
  EXPECT_EQ(trimmed(layer), "Multiple");
  int mode = 0;
  DAGEIC("GRA PLO EVEN", mode);
  EXPECT_EQ(mode, 2);
  int destination = 0;
  DAGEIC("DISP DESTINA", destination);
  EXPECT_EQ(destination, 1);
  // The failed display left the record as it was.
  EXPECT_EQ(text("DISPLAY ACTION"), "Dis+Eve+Acc");
}

TEST_F(DisplayCommandsTest, ReplayOfThreeVariablesPutsNamesTypeAndStudyValues) {
  remember("Dis+Dis+Acc", {"x1", "x2", "x3"}, "Distribution");
  const std::array<int, 2> counts = {3, 2};
  const std::array<double, 3> first = {1.0, 2.0, 3.0};
  const std::array<double, 2> second = {10.0, 20.0};
  int status = 0;
  DAPUIA("CB PARAM IVA", counts, 1, status);
  DAPUDA("CB PARAM VAL", first, 1, status);
  DAPUDA("CB PARAM VAL2", second, 1, status);
  DACHDC("CB PARAM VAL", 2.0);
  DACHDC("CB PARAM VAL2", 20.0);
  CBPLOT("Dis+Ref+Acc", status);
  const std::vector<std::string> names = {"x1", "x2", "x3"};
  EXPECT_EQ(bufferTexts("Name"), names);
  EXPECT_EQ(bufferTexts("Tar"), names);
  EXPECT_EQ(bufferText("SplVar"), "x1");
  EXPECT_EQ(bufferText("Event"), "x1");
  std::string type(50, ' ');
  XSGTXT("Type", type, status);
  EXPECT_EQ(trimmed(type), "Distribution");
  EXPECT_EQ(bufferValues("Values"), std::vector<double>(first.begin(), first.end()));
  EXPECT_EQ(bufferValues("Values2"), std::vector<double>(second.begin(), second.end()));
  double v1 = 0.0, v2 = 0.0;
  XSGDBL("Value", v1, status);
  XSGDBL("Value2", v2, status);
  EXPECT_EQ(v1, 2.0);
  EXPECT_EQ(v2, 20.0);
  // A refresh reports only through its status.
  EXPECT_FALSE(said("plot file")) << messages();
}

TEST_F(DisplayCommandsTest, ReplayOfACoordinateTakesTheCoordinatePathAgain) {
  const std::string coordinate[] = {"y-y2"};
  const std::string fits[] = {"Empirical", "Normal_Fit"};
  rememberDisplay("Dis+Res+Dis+Acc", coordinate, fits);
  int status = 0;
  CBPLOT("Dis+Las+Acc", status);
  EXPECT_EQ(bufferTexts("NameC"), std::vector<std::string>{"y-y2"});
  EXPECT_EQ(bufferTexts("DisFit"), (std::vector<std::string>{"Empirical", "Normal_Fit"}));
  int validation = -9;
  XSGVLD("Name", validation, status);
  EXPECT_EQ(validation, 0);
  // A later display of names forgets the fits.
  const std::string names[] = {"x1"};
  rememberDisplay("Dis+Dis+Acc", names);
  CBPLOT("Dis+Las+Acc", status);
  XSGVLD("Name", validation, status);
  EXPECT_EQ(validation, -1);
  EXPECT_TRUE(bufferTexts("DisFit").empty());
}

TEST_F(DisplayCommandsTest, NothingRememberedLeavesTheItemsUndefined) {
  remember("Dis+Res+Imp+Acc", {}, "");
  int status = 0;
  CBPLOT("Dis+Ref+Acc", status);
  for (const char* key : {"Name", "Tar", "SplVar", "Event", "Values", "Values2"})
    EXPECT_EQ(XSINQR("UND", key), -1) << key;
}

}  // namespace
}  // namespace kestra
