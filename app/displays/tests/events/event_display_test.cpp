// The event display in the graph display on the PostScript device: a
// picture is written and the drawing closed, in both layer modes, and a
// display that cannot be opened is reported by its status.
#include "app/displays/events/event_display.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/displays/frame/display_frame.hpp"
#include "app/displays/tests/displays_test_fixture.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/events.hpp"
#include "plots/state/pictor_state.hpp"

namespace kestra {
namespace {

class EventDisplayTest : public displaystest::DisplaysTest {
 protected:
  void SetUp() override {
    DisplaysTest::SetUp();
    modeltest::makeNormal("X", 10.0, 2.0);
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", "E1", "x small", "X", -1, 0.0, "<", " ", -1, 5.0, none, ierr);
    PDCREV("SINGLE", "E2", "x large", "X", -1, 0.0, ">", " ", -1, 15.0, none, ierr);
    std::vector<std::string> subs = {"E1", "E2"};
    PDCREV("UNION", "U", "either", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
    ASSERT_EQ(ierr, 0) << messages();
  }
  std::string plotText() {
    std::ifstream in(closedPlotFile(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool drawingOpen() { return pictor().words.DRWTYP != -1; }
};

TEST_F(EventDisplayTest, AUnionIsDrawnIntoThePlotFileInBothModes) {
  // The frame alone, to compare with.
  int status = -9;
  DISPOPEN(status);
  ASSERT_EQ(status, 0) << messages();
  DISPCLOS();
  const std::size_t empty = plotText().size();
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    DACHIC("GRA PLO EVEN", mode);
    status = -9;
    DISPLEVE("U", status);
    EXPECT_EQ(status, 0) << messages();
    EXPECT_FALSE(drawingOpen());
    const std::string text = plotText();
    EXPECT_TRUE(text.starts_with("%!PS-Adobe"));
    // Two boxes, their texts and the titles add to the page.
    EXPECT_GT(text.size(), empty + 1000);
  }
}

TEST_F(EventDisplayTest, ADisplayThatCannotBeOpenedGivesItsStatus) {
  DACHTC("DISPLAY GRAPHNAM", "NO SUCH GRAPH");
  int status = -9;
  DISPLEVE("U", status);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(drawingOpen());
}

}  // namespace
}  // namespace kestra
