// The settings reader: the drawing settings of a new model database read into
// the library's state and into every GRAPH display, the device chosen by the
// destination, and refused settings reported as warnings.
#include "plots/settings/settings_reader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "plots/displays/displays.hpp"
#include "plots/tests/plots_test_fixture.hpp"

namespace kestra {
namespace {

using plotstest::PlotsTest;

class SettingsReaderTest : public PlotsTest {
 protected:
  void SetUp() override {
    PlotsTest::SetUp();
    newModel();
    ASSERT_EQ(init(), 0);
    DACHIC("DISP DEVICE ", 72);
    DACHIC("PLOT DEVICE ", 90);
  }
  // DWRSET from STATUS 0; its status.
  int read() {
    int status = 0;
    DWRSET(status);
    return status;
  }
  PictorGraphData& graph(int slot = 1) { return pictor().graph(slot); }
};

TEST_F(SettingsReaderTest, DefaultsOfANewModelReachTheLibrary) {
  EXPECT_EQ(read(), 0) << messages();
  const PICTORSTATE& p = pictor();
  EXPECT_EQ(p.devices.DEVCOD, 72);
  EXPECT_EQ(p.devices.WSWIN, (std::array<int, 4>{60, 120, 40, 100}));
  EXPECT_EQ(p.drawing.CHRTYP, 1);
  EXPECT_EQ(p.drawing.FNTMOD, 2);
  EXPECT_FLOAT_EQ(p.drawing.FNTFAC, 1.0F);
  EXPECT_FLOAT_EQ(p.drawing.FNTMM, 2.0F);
  EXPECT_EQ(p.devices.PLTSCL, 4);
  EXPECT_EQ(p.drawing.DSPCOL, 1);
  EXPECT_EQ(p.drawing.PLTCOL, 0);
  EXPECT_EQ(p.drawing.HISFIL, 2);
  EXPECT_EQ(p.drawing.BARFIL, 0);
  EXPECT_EQ(p.drawing.PIEFIL, 2);
  EXPECT_EQ(p.devices.PLTPFX, dir().string() + "/");
  EXPECT_EQ(p.devices.PLTNAM, "model");
  EXPECT_EQ(p.label.LABCMP, "");
  const PictorGraphData& g = pictor().graph(1);
  EXPECT_EQ(g.GGRID, 3);
  EXPECT_TRUE(g.GMKON);
  EXPECT_FLOAT_EQ(g.GMKSIZ, 2.0F);
  EXPECT_EQ(g.GCLTY[0], -1);
  EXPECT_EQ(g.GAXTIT, (std::array<std::string, 3>{"X", "Y", "Z"}));
  EXPECT_EQ(g.GAXLCK, (std::array<bool, 3>{false, false, false}));
  EXPECT_FALSE(g.GAXFIX[0]);
  EXPECT_FALSE(g.GAXLOG[1]);
  EXPECT_EQ(g.GPIEXP, "");
  EXPECT_TRUE(g.GPILAB);
  EXPECT_TRUE(g.GPIDAT);
  EXPECT_EQ(g.GPIROT, 0);
  EXPECT_EQ(g.GPIPOS, 1);
}

TEST_F(SettingsReaderTest, DestinationChoosesTheDisplayOrThePlotDevice) {
  const struct {
    int destination;
    int device;
  } cases[] = {{1, 72}, {2, 90}, {0, 90}, {1, 72}};
  for (const auto& c : cases) {
    DACHIC("DISP DESTINA", c.destination);
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(pictor().devices.DEVCOD, c.device) << c.destination;
  }
  // While a drawing is open the device cannot change: a warning.
  pictor().words.DRWTYP = 0;
  DACHIC("DISP DESTINA", 2);
  clearLines();
  EXPECT_EQ(read(), 1);
  EXPECT_TRUE(said("WARNING: Display device setting is in error")) << messages();
  EXPECT_EQ(pictor().devices.DEVCOD, 72);
}

TEST_F(SettingsReaderTest, RefusedWindowPlacementKeepsThePreviousOne) {
  ASSERT_EQ(read(), 0);
  DACHIC("DISP WI LEFT", 130);
  clearLines();
  EXPECT_EQ(read(), 1);
  EXPECT_TRUE(said("WARNING: Workstation-Window setting is in error")) << messages();
  EXPECT_EQ(pictor().devices.WSWIN, (std::array<int, 4>{60, 120, 40, 100}));
  // The settings after it are still read.
  EXPECT_EQ(pictor().devices.PLTNAM, "model");
}

TEST_F(SettingsReaderTest, EyePointAtTheOriginIsIgnored) {
  int status = 0;
  DWNDIS("3D", "VIEW", status);
  DACHRC("DRAW EYE X", 0.0F);
  DACHRC("DRAW EYE Y", 0.0F);
  DACHRC("DRAW EYE Z", 0.0F);
  ASSERT_EQ(read(), 0);
  EXPECT_EQ(pictor().display(1, 3).DISEYE, (std::array<float, 3>{0.6F, -1.0F, 0.5F}));
  DACHRC("DRAW EYE Z", 1.0F);
  ASSERT_EQ(read(), 0);
  for (int t = 1; t <= 3; ++t)
    for (int s = 1; s <= PICTOR_SLOTS; ++s)
      EXPECT_EQ(pictor().display(s, t).DISEYE, (std::array<float, 3>{0.0F, 0.0F, 1.0F})) << t << "," << s;
}

TEST_F(SettingsReaderTest, GridAndFillModesAreTranslated) {
  const struct {
    int grid;
    int stored;
  } grids[] = {{1, 3}, {0, 0}, {4, 4}};
  for (const auto& c : grids) {
    DACHIC("DRAW GRID", c.grid);
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(graph().GGRID, c.stored) << c.grid;
  }
  const struct {
    int setting;
    int mode;
  } fills[] = {{-5, 0}, {-1, 0}, {0, 2}, {1, 1}, {7, 1}};
  for (const auto& c : fills) {
    DACHIC("GRA HIS FILL", c.setting);
    DACHIC("GRA BAR FILL", c.setting);
    DACHIC("GRA PIE FILL", c.setting);
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(pictor().drawing.HISFIL, c.mode) << c.setting;
    EXPECT_EQ(pictor().drawing.BARFIL, c.mode) << c.setting;
    EXPECT_EQ(pictor().drawing.PIEFIL, c.mode) << c.setting;
  }
}

TEST_F(SettingsReaderTest, CurveTypesChangeOnlyTheEntriesTheArrayHolds) {
  graph().GCLTY.fill(9);
  graph().GCMRK.fill(9);
  std::vector<int> lineTypes(20);
  for (int i = 0; i < 20; ++i) lineTypes[static_cast<std::size_t>(i)] = i % 6;
  int status = 0;
  DAPUIA("GRA LIN L-TY", lineTypes, 1, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(read(), 0);
  for (int i = 0; i < PICTOR_GRAPH_CURVES; ++i) {
    const auto k = static_cast<std::size_t>(i);
    EXPECT_EQ(graph().GCLTY[k], i < 20 ? i % 6 : 9) << i;
    EXPECT_EQ(graph().GCMRK[k], i < 20 ? -1 : 9) << i;
  }
}

TEST_F(SettingsReaderTest, AxesPiesTitlesAndFontReachEveryGraphDisplay) {
  int status = 0;
  DWNDIS("GRAPH", "GRAPH COMMON", status);
  ASSERT_EQ(status, 0);
  DACHIC("GRA X FIX/FR", 1);
  DACHRC("GRA X MIN", 2.0F);
  DACHRC("GRA X MAX", 12.0F);
  DACHIC("GRA Y LOGLIN", 2);
  DACHIC("GRA Y TITLE", 2);
  DACHTC("GRA Y TITLE", "Probability of failure");
  DACHIC("GRA Z DEC-FO", 3);
  DACHIC("GRA PIE EXPL", 2);
  DACHTC("GRA PIE SEGM", "Load");
  DACHIC("GRA PIE LAB VIS", 1);
  DACHIC("GRA PIE LAB ORI", 2);
  DACHIC("GRA PIE LAB POS", 3);
  DACHIC("GRA LIN MARK", 0);
  DACHRC("GRA LIN M-SI", 3.5F);
  DACHIC("DRAW FONT", 2);
  DACHTC("TITLE USER 2", "Beam under load");
  DACHTC("COMPANY NAME", "Structural Works");
  pictor().label.GRTITL[6] = "left over";
  ASSERT_EQ(read(), 0);
  for (int s = 1; s <= 2; ++s) {
    const PictorGraphData& g = graph(s);
    EXPECT_TRUE(g.GAXFIX[0]) << s;
    EXPECT_EQ(g.GAXLIM[0], (std::array<float, 3>{2.0F, 12.0F, 1.0F}));
    EXPECT_FALSE(g.GAXFIX[1]);
    EXPECT_TRUE(g.GAXLOG[1]);
    EXPECT_TRUE(g.GAXLCK[1]);
    EXPECT_EQ(g.GAXTIT[1], "Probability of failure");
    EXPECT_FALSE(g.GAXLCK[0]);
    EXPECT_EQ(g.GAXTIT[0], "X");
    EXPECT_EQ(g.GAXFMT[2], 3);
    EXPECT_EQ(g.GPIEXP, "Load");
    EXPECT_FALSE(g.GPILAB);
    EXPECT_EQ(g.GPIROT, 1);
    EXPECT_EQ(g.GPIPOS, 2);
    EXPECT_FALSE(g.GMKON);
    EXPECT_FLOAT_EQ(g.GMKSIZ, 3.5F);
    EXPECT_EQ(pictor().display(s, 1).DISFNT, 2);
  }
  // Only created displays are touched.
  EXPECT_FLOAT_EQ(graph(3).GMKSIZ, 2.0F);
  EXPECT_EQ(pictor().label.GRTITL[1], "Beam under load");
  EXPECT_EQ(pictor().label.GRTITL[0], "");
  EXPECT_EQ(pictor().label.GRTITL[6], "");
  EXPECT_EQ(pictor().label.LABCMP, "Structural Works");

  // A display created later gets the settings at the next reading.
  DWNDIS("GRAPH", "LATER", status);
  EXPECT_FLOAT_EQ(graph(3).GMKSIZ, 2.0F);
  ASSERT_EQ(read(), 0);
  EXPECT_FLOAT_EQ(graph(3).GMKSIZ, 3.5F);
}

TEST_F(SettingsReaderTest, AFixedAxisTicksAtRoundSteps) {
  // The step: 1, 2, 2.5 or 5 times a power of ten, at most ten intervals.
  struct Case {
    float low, high, step;
  };
  const std::array<Case, 7> cases{{{0, 0.03F, 0.005F},
                                   {0, 120, 20},
                                   {0, 0.25F, 0.025F},
                                   {2, 12, 1},
                                   {100, 300, 20},
                                   {-1, 1, 0.2F},
                                   {4, 20, 2}}};
  int status = 0;
  DWNDIS("GRAPH", "GRAPH COMMON", status);
  ASSERT_EQ(status, 0);
  DACHIC("GRA Y FIX/FR", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.high);
    DACHRC("GRA Y MIN", c.low);
    DACHRC("GRA Y MAX", c.high);
    ASSERT_EQ(read(), 0);
    EXPECT_FLOAT_EQ(graph(1).GAXLIM[1][2], c.step);
    const float intervals = (c.high - c.low) / c.step;
    EXPECT_LE(intervals, 10.0F + 1e-4F);
    EXPECT_GE(intervals, 4.0F - 1e-4F);
  }
}

TEST_F(SettingsReaderTest, PlotFilePrefixAndNameAreReadWhole) {
  const std::string prefix = dir().string() + "/" + std::string(90, 'p') + "/";
  const std::string name = "result of " + std::string(70, 'n');
  DACHTC("FIL PLO PRFX", prefix);
  DACHTC("FIL PLO NAME", name);
  ASSERT_EQ(read(), 0);
  EXPECT_EQ(pictor().devices.PLTPFX, daTextValue("FIL PLO PRFX"));
  EXPECT_EQ(pictor().devices.PLTNAM, daTextValue("FIL PLO NAME"));
  EXPECT_GT(pictor().devices.PLTPFX.size(), 72U);
}

}  // namespace
}  // namespace kestra
