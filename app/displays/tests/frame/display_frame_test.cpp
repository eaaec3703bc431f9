// The graph display's frame: opened for a drawing on the PostScript device,
// refused without leaving a drawing open, and closed, by hand or by the
// scope of one graph.
#include "app/displays/frame/display_frame.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/displays/tests/displays_test_fixture.hpp"
#include "database/settings/settings_scalar.hpp"
#include "plots/displays/drawing_options.hpp"
#include "plots/state/pictor_state.hpp"

namespace kestra {
namespace {

class DisplayFrameTest : public displaystest::DisplaysTest {
 protected:
  bool drawingOpen() { return pictor().words.DRWTYP != -1; }
};

TEST_F(DisplayFrameTest, OpenAndCloseWriteAPostScriptPage) {
  int status = -9;
  DISPOPEN(status);
  ASSERT_EQ(status, 0) << messages();
  EXPECT_TRUE(drawingOpen());
  std::string adjust(6, ' ');
  DWOGAD("GET", adjust);
  EXPECT_EQ(adjust, "Adjust");
  DISPCLOS();
  EXPECT_FALSE(drawingOpen());
  std::ifstream in(closedPlotFile(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(text.str().starts_with("%!PS-Adobe")) << messages();
  // A second picture opens as the first did.
  DISPOPEN(status);
  EXPECT_EQ(status, 0) << messages();
  DISPCLOS();
}

TEST_F(DisplayFrameTest, AnOpenFrameRefusesASecondOpening) {
  int status = -9;
  DISPOPEN(status);
  ASSERT_EQ(status, 0) << messages();
  int second = -9;
  DISPOPEN(second);
  EXPECT_EQ(second, 1);
  DISPCLOS();
  EXPECT_FALSE(drawingOpen());
}

TEST_F(DisplayFrameTest, ADisplayThatDoesNotExistBeginsNoDrawing) {
  DACHTC("DISPLAY GRAPHNAM", "NO SUCH GRAPH");
  int status = -9;
  DISPOPEN(status);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(drawingOpen());
}

TEST_F(DisplayFrameTest, AFailedDrawingLeavesNothingOpen) {
  // A plot folder that does not exist: the drawing cannot be begun, and a
  // later opening with a good folder succeeds.
  DACHTC("FIL PLO PRFX", (dir() / "no such folder").string() + "/");
  int status = -9;
  DISPOPEN(status);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(drawingOpen());
  DACHTC("FIL PLO PRFX", dir().string() + "/");
  DISPOPEN(status);
  EXPECT_EQ(status, 0) << messages();
  DISPCLOS();
}

TEST_F(DisplayFrameTest, ADeviceWithoutDriverIsRefusedWithTheWayToAPlotFile) {
  struct Case {
    int destination;
    const char* key;
    int device;
    bool destinationLine;
  };
  // The screen window, and the Windows printer as the plot format.
  const Case cases[] = {{1, "DISP DEVICE ", 72, true}, {2, "PLOT DEVICE ", 6, false}};
  for (const Case& c : cases) {
    clearLines();
    DACHIC("DISP DESTINA", c.destination);
    DACHIC(c.key, c.device);
    int status = -9;
    DISPOPEN(status);
    EXPECT_EQ(status, 1) << c.device;
    EXPECT_FALSE(drawingOpen());
    EXPECT_TRUE(said("To draw displays into the plot file:")) << messages();
    EXPECT_TRUE(said("set plot format postscript")) << messages();
    EXPECT_EQ(said("set display destination file"), c.destinationLine) << messages();
    DACHIC(c.key, displaystest::kPostScript);
  }
  // A drawing refused for another reason gives no such advice.
  clearLines();
  DACHTC("FIL PLO PRFX", (dir() / "no such folder").string() + "/");
  int status = -9;
  DISPOPEN(status);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(said("To draw displays into the plot file:")) << messages();
}

TEST_F(DisplayFrameTest, AScopeClosesItsDisplayOnEveryWayOut) {
  // Left early: the scope's end closes the display, and the plot file is
  // written as DISPCLOS writes it.
  const auto leftEarly = [this] {
    int status = -9;
    const DisplayScope display(status);
    EXPECT_EQ(status, 0) << messages();
    EXPECT_TRUE(drawingOpen());
  };
  leftEarly();
  EXPECT_FALSE(drawingOpen());
  std::ifstream in(closedPlotFile(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(text.str().starts_with("%!PS-Adobe")) << messages();

  // Closed by hand: the scope's end closes nothing more, so the display
  // opened after it stays open.
  int outer = -9;
  {
    int status = -9;
    DisplayScope display(status);
    ASSERT_EQ(status, 0) << messages();
    display.close();
    EXPECT_FALSE(drawingOpen());
    DISPOPEN(outer);
    ASSERT_EQ(outer, 0) << messages();
  }
  EXPECT_TRUE(drawingOpen());

  // A scope refused because a display is open closes nothing: the open one
  // stays open for its owner.
  {
    int status = -9;
    const DisplayScope display(status);
    EXPECT_EQ(status, 1);
  }
  EXPECT_TRUE(drawingOpen());
  DISPCLOS();
  EXPECT_FALSE(drawingOpen());
}

}  // namespace
}  // namespace kestra
