// Drawings: opened on a plot-file device, displays begun and ended inside,
// closed with the label band; the file the driver finishes is a PostScript
// file that Ghostscript reads.
#include "plots/displays/drawings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/process.hpp"
#include "plots/devices/device_list.hpp"
#include "plots/displays/displays.hpp"
#include "plots/files/plot_files.hpp"
#include "plots/tests/plots_screen_fixture.hpp"
#include "plots/tests/plots_test_fixture.hpp"
#include "plots/displays/primitives.hpp"
#include "plots/views/views.hpp"

namespace kestra {
namespace {

// These tests write real PostScript files into the fixture's folder. A drawing ends with DWEDRW,
// but the plot file stays open for further pages, so its text can be judged only after DWOFIL has
// closed it.
class PictorDrawingTest : public plotstest::PlotFileFixture {
 protected:
  // Closes the plot file (the driver finishes it) and answers its text.
  std::string finishedFile(const std::string& extension) {
    int status = -9;
    DWOFIL("CLOSE", status);
    EXPECT_EQ(status, 0);
    // The name is the fixture's default "plot", so this works only as long as a test leaves PLTNAM
    // alone.
    std::ifstream in(dir() / ("plot" + extension), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static bool ghostscriptReads(const std::filesystem::path& file) {
    // The nullpage device interprets each page without writing output. The batch options keep
    // Ghostscript from waiting at a page end or at its prompt, which would hang the test. Exit
    // code 0 counts as read.
    const std::array<std::string, 7> argv{
        "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", file.string()};
    return platform::spawnProgram("/usr/bin/gs", argv, true) == 0;
  }
};

TEST_F(PictorDrawingTest, AnEmptyDrawingWritesAPostScriptFile) {
  device(90);
  int status = -9;
  DWBDRW(status);
  ASSERT_EQ(status, 0) << messages();
  // DRWTYP is 0 in an open drawing with no display begun, and returns to -1 when the drawing is
  // closed.
  EXPECT_EQ(pictor().words.DRWTYP, 0);
  DWEDRW(status);
  EXPECT_EQ(status, 0) << messages();
  EXPECT_EQ(pictor().words.DRWTYP, -1);
  const std::string text = finishedFile(".PS");
  EXPECT_TRUE(text.starts_with("%!PS-Adobe")) << text.substr(0, 80);
  EXPECT_NE(text.find("%%Trailer"), std::string::npos);
  EXPECT_TRUE(ghostscriptReads(dir() / "plot.PS"));
}

// Two drawings are made without closing the file between them. In the page comment the "?" is the
// page's label and the 2 its place in the file.
TEST_F(PictorDrawingTest, EachDrawingOnAFileDeviceIsAPageOfItsFile) {
  device(90);
  for (int drawing = 0; drawing < 2; ++drawing) {
    int status = -9;
    DWBDRW(status);
    ASSERT_EQ(status, 0) << messages();
    DWEDRW(status);
    ASSERT_EQ(status, 0) << messages();
  }
  const std::string text = finishedFile(".PS");
  EXPECT_NE(text.find("%%Page: ? 2"), std::string::npos);
  EXPECT_NE(text.find("%%Pages: 2"), std::string::npos) << text.substr(text.size() - 200);
  EXPECT_TRUE(ghostscriptReads(dir() / "plot.PS"));
}

TEST_F(PictorDrawingTest, ADeviceWithoutDriverIsRefusedAndNoDrawingIsOpen) {
  // The screen window and two file devices have no driver in this program:
  // no drawing, and no plot file left behind.
  int status = -9;
  for (const int code : {72, 87, 13}) {
    device(code);
    clearLines();
    // The refusal must come without a trace: for 87 and 13, which do use plot files, no file may
    // be recorded as open or left in the folder.
    DWBDRW(status);
    EXPECT_EQ(status, -2);
    EXPECT_TRUE(said("Pictor error: This program cannot draw on device " + std::to_string(code)))
        << messages();
    EXPECT_EQ(pictor().words.DRWTYP, -1);
    EXPECT_EQ(pictorOpenPlotFile(), "");
  }
  // The path after << is evaluated only when the check fails, that is, when the folder has an
  // entry. In an empty folder the iterator could not be dereferenced.
  EXPECT_TRUE(std::filesystem::is_empty(dir())) << (*std::filesystem::directory_iterator(dir())).path();
  device(90);
  DWBDRW(status);
  EXPECT_EQ(status, 0) << messages();
  DWEDRW(status);
  EXPECT_EQ(status, 0);
}

TEST_F(PictorDrawingTest, APlotFileThatCannotBeOpenedOpensNoDrawing) {
  // The trailing slash is needed because the prefix is put directly in front of the name.
  pictor().devices.PLTPFX = (dir() / "no such folder").string() + "/";
  device(90);
  int status = -9;
  DWBDRW(status);
  EXPECT_EQ(status, -2);
  EXPECT_TRUE(said("Pictor error: Cannot open plot file")) << messages();
  EXPECT_EQ(pictor().words.DRWTYP, -1);
  clearLines();
  // As the failed begin left no drawing open, ending one is refused with -1.
  DWEDRW(status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(said("DWBDRW has not been called")) << messages();
}

// Here a recorder takes the place of the plot file, so texts and lines can be compared by
// position. GRAPH display "G" is created for every test and has slot 2. The helpers start their
// status at -9, so a call that never sets it cannot pass for a success.
class PictorScreenDrawingTest : public plotstest::PlotsScreenFixture {
 protected:
  void SetUp() override {
    // The base fixture goes first: it prepares the package in which the display is created and the
    // text type is set.
    PlotsScreenFixture::SetUp();
    // Hardware texts, so that the recorder sees the label's characters.
    pictor().drawing.CHRTYP = 0;
    int status = -9;
    DWNDIS("GRAPH", "G", status);
    ASSERT_EQ(status, 0);
  }
  int begin() {
    int status = -9;
    DWBDRW(status);
    return status;
  }
  int beginDisplay(std::string_view type, std::string_view name) {
    int status = -9;
    DWBDIS(type, name, status);
    return status;
  }
  int endDisplay() {
    int status = -9;
    DWEDIS(status);
    return status;
  }
  int end() {
    int status = -9;
    DWEDRW(status);
    return status;
  }
  // Answers the first recorded text with this beginning, or nullptr. Matching the beginning finds
  // the date even when the time follows it. The pointer leads into the recorder's list, so it must
  // not be used after the recorder is cleared or has taken further texts.
  const graphtest::DrawnText* text(std::string_view start) {
    for (const auto& t : recorder().texts) {
      if (t.text.starts_with(start)) return &t;
    }
    return nullptr;
  }
};

// The reserved display spans the screen's 0..1 window and viewport; the
// character size there is 0.8 / 80 wide and 0.8 / 40 high.
constexpr float kCharWidth = 0.01F;
// The label band is 1.5 characters high, 0.03 here, which leaves 0.97 of the height for displays.
constexpr float kCharHeight = 0.02F;

// Today as the label shows it: "DD MMM YYYY".
std::string todayOnLabel() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 16> text{};
  // The result has 11 characters, which fit the 16 with the closing null. The month's name comes
  // with small letters, hence the change to capitals below.
  std::strftime(text.data(), text.size(), "%d %b %Y", &local);
  std::string day(text.data());
  // Taking the character as unsigned keeps the argument of std::toupper in its permitted range,
  // even for bytes above 127.
  std::transform(day.begin(), day.end(), day.begin(), [](unsigned char c) { return std::toupper(c); });
  return day;
}

// Each row sets the label's format and company and lists the texts that must appear. TIME brings
// the date with it, DATE stands alone. The band's height is the same for all formats, even when
// only the date is shown.
TEST_F(PictorScreenDrawingTest, LabelBandFollowsTheLabelFormat) {
  const float top = 1.0F - 1.1F * kCharHeight;
  // With the logo, the label starts one character after the logo's box,
  // which is 1.3 characters high and 376 / 588 as wide as high.
  const float afterLogo = kCharWidth + 1.3F * kCharHeight * 376.0F / 588.0F + kCharWidth;
  const struct {
    const char* format;
    const char* company;
    const char* label;  // nullptr: none
    float labelX;
    bool date;
    bool time;
  } cases[] = {
      {"KORVA PROG VERS TIME", "", "KORVA KESTRA 5.1-01", kCharWidth, true, true},
      {"TIME", "", nullptr, 0, true, true},
      {"DATE", "", nullptr, 0, true, false},
      {"PROG VERS QVX", "ACME Ltd", "KESTRA 5.1-01", afterLogo, false, false},
      {"VERS", "", "5.1-01", kCharWidth, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    pictor().label.LABFMT = c.format;
    pictor().label.LABCMP = c.company;
    // Cleared before the drawing begins, so the count at the end covers everything the whole
    // drawing wrote.
    recorder().clear();
    ASSERT_EQ(begin(), 0) << messages();
    EXPECT_NEAR(pictor().geometry.FRACH, 1.0F - 1.5F * kCharHeight, 1e-6F);
    ASSERT_EQ(end(), 0) << messages();
    // Counts the texts looked for, so that one too many, such as a date the format did not ask
    // for, fails the comparison at the end.
    std::size_t expected = 0;
    if (c.label != nullptr) {
      ++expected;
      const graphtest::DrawnText* t = text(c.label);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->text, c.label);
      EXPECT_NEAR(t->x, c.labelX, 1e-5F);
      EXPECT_NEAR(t->y, top, 1e-5F);
    }
    if (c.date) {
      ++expected;
      const std::string day = todayOnLabel();
      const graphtest::DrawnText* t = text(day);
      ASSERT_NE(t, nullptr) << day;
      // Hours and minutes only.
      const std::size_t length = day.size() + (c.time ? 6 : 0);
      ASSERT_EQ(t->text.size(), length) << t->text;
      if (c.time) {
        EXPECT_EQ(t->text[day.size()], ' ');
        EXPECT_EQ(t->text[day.size() + 3], ':');
      }
      // The text ends one character short of the right edge: with 17 characters it starts at 1 -
      // 18 * 0.01 = 0.82, with the date alone at 0.88.
      EXPECT_NEAR(t->x, 1.0F - static_cast<float>(length + 1) * kCharWidth, 1e-5F);
    }
    if (*c.company != '\0') {
      ++expected;
      const graphtest::DrawnText* t = text(c.company);
      ASSERT_NE(t, nullptr);
      // The company is centred: eight characters are 0.08 wide, so the text starts at (1 - 0.08) /
      // 2 = 0.46.
      EXPECT_NEAR(t->x, (1.0F - static_cast<float>(std::string_view(c.company).size()) * kCharWidth) * 0.5F,
                  1e-5F);
    }
    EXPECT_EQ(recorder().texts.size(), expected);
    // The separator line under the band.
    const float y2 = 1.0F - 1.5F * kCharHeight;
    EXPECT_TRUE(
        std::any_of(recorder().lines.begin(), recorder().lines.end(), [y2](const graphtest::DrawnLine& l) {
          return std::abs(l.y0 - y2) < 1e-5F && std::abs(l.y1 - y2) < 1e-5F && l.x0 == 0 && l.x1 == 1;
        }));
  }
}

TEST_F(PictorScreenDrawingTest, ALabelBandTakingThePageIsRefusedAndTheNextDrawingOpens) {
  // At font factor 40 the label's characters are 0.8 high: the band of 1.5
  // characters is higher than the page.
  pictor().drawing.FNTFAC = 40;
  // The band would be 1.5 * 0.8 = 1.2 high on a page of height 1. The refusal must leave no
  // drawing open, and with the font factor back at 1 the next one opens with the usual 0.97.
  EXPECT_EQ(begin(), -2);
  EXPECT_TRUE(said("Pictor error: The plot label's characters are too large for the page.")) << messages();
  EXPECT_EQ(pictor().words.DRWTYP, -1);
  pictor().drawing.FNTFAC = 1;
  ASSERT_EQ(begin(), 0) << messages();
  EXPECT_NEAR(pictor().geometry.FRACH, 1.0F - 1.5F * kCharHeight, 1e-6F);
  ASSERT_EQ(beginDisplay("GRAPH", "G"), 0);
  ASSERT_EQ(endDisplay(), 0);
  ASSERT_EQ(end(), 0);
}

TEST_F(PictorScreenDrawingTest, WithoutLabelOnlyTheFrameIsDrawnAndDisplaysTakeTheWholeHeight) {
  pictor().label.LABFMT.clear();
  // The company is a text of its own, so both fields have to be empty for the band to disappear.
  pictor().label.LABCMP.clear();
  ASSERT_EQ(begin(), 0);
  EXPECT_EQ(pictor().geometry.FRACH, 1.0F);
  ASSERT_EQ(beginDisplay("GRAPH", "G"), 0);
  EXPECT_EQ(pictor().geometry.CURVP, (std::array<float, 4>{0, 1, 0, 1}));
  ASSERT_EQ(endDisplay(), 0);
  // Cleared after the display has ended, so only what closing the drawing adds is compared.
  recorder().clear();
  ASSERT_EQ(end(), 0);
  EXPECT_TRUE(recorder().texts.empty());
  // The four sides in drawing order, starting at the lower left corner and running anticlockwise
  // back to it. The order is part of the check.
  const std::vector<std::array<float, 4>> frame{{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}};
  ASSERT_EQ(recorder().lines.size(), frame.size());
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const graphtest::DrawnLine& l = recorder().lines[i];
    EXPECT_EQ((std::array<float, 4>{l.x0, l.y0, l.x1, l.y1}), frame[i]) << i;
  }
}

TEST_F(PictorScreenDrawingTest, ADisplayIsDrawnBelowTheBandAndKeepsWhatWasVisible) {
  ASSERT_EQ(begin(), 0);
  ASSERT_EQ(beginDisplay("GRAPH", "G"), 0);
  const float band = 1.0F - 1.5F * kCharHeight;
  EXPECT_EQ(pictor().words.DRWTYP, 1);
  EXPECT_EQ(pictor().geometry.CURVP, (std::array<float, 4>{0, 1, 0, band}));
  // The window 0..1 is widened to the viewport's aspect 1 : 0.97.
  const float grow = (1.0F / band - 1.0F) * 0.5F;
  EXPECT_NEAR(pictor().geometry.CURWIN[0], -grow, 1e-6F);
  EXPECT_NEAR(pictor().geometry.CURWIN[1], 1 + grow, 1e-6F);

  recorder().clear();
  int status = -7;
  DWDLIN(0, std::array<float, 2>{0.2F, 0.6F}, std::array<float, 2>{0.3F, 0.5F}, std::array<float, 2>{0, 0},
         -1, status);
  EXPECT_EQ(status, 0);
  // Right of the window: recorded, not drawn, the status left alone.
  status = -7;
  // Both x values lie beyond the window's right bound of about 1.0155, so no line reaches the
  // device. The preset -7 shows that the status is not written in that case.
  DWDLIN(0, std::array<float, 2>{2, 3}, std::array<float, 2>{0.1F, 0.2F}, std::array<float, 2>{0, 0}, 4,
         status);
  EXPECT_EQ(status, -7);
  ASSERT_EQ(recorder().lines.size(), 1U);
  // Line type -1 in the call reaches the recorder as type 1.
  EXPECT_EQ(recorder().lines[0].lineType, 1);
  ASSERT_EQ(endDisplay(), 0);
  EXPECT_EQ(pictor().words.DRWTYP, 0);
  EXPECT_EQ(pictor().geometry.CURVP, pictor().geometry.DEVVP);

  // The centre of the visible segment; a cube around all four points,
  // side the diagonal of (0.2..3, 0.1..0.5, 0).
  const PictorDisplay& g = pictor().display(2, 1);
  // Only the first segment was visible: its middle is (0.2 + 0.6) / 2 = 0.4 in x and (0.3 + 0.5) /
  // 2 = 0.4 in y.
  EXPECT_NEAR(g.DISCEN[0], 0.4F, 1e-6F);
  EXPECT_NEAR(g.DISCEN[1], 0.4F, 1e-6F);
  EXPECT_NEAR(g.DISCEN[2], 0.0F, 1e-6F);
  // The frame counts the unseen segment too. The points span 2.8 by 0.4, so the diagonal is about
  // 2.828 and e about 1.414. Around the middle (1.6, 0.3, 0) that gives x from about 0.186 to
  // 3.014.
  const float e = std::hypot(2.8F, 0.4F) * 0.5F;
  const std::array<float, 6> frame{1.6F - e, 1.6F + e, 0.3F - e, 0.3F + e, -e, e};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(g.DISFRM[k], frame[k], 1e-5F) << k;
  EXPECT_EQ(pictor().words.SELSLT, 2);
  ASSERT_EQ(end(), 0);
  // Closing the drawing must leave G selected, although the label belongs to the reserved display.
  EXPECT_EQ(pictor().words.SELSLT, 2);
  EXPECT_EQ(pictor().words.DRWTYP, -1);
}

// Selecting a display normally sets up its window. For the one being drawn that would change the
// scale in mid-picture and lose the points gathered so far, so the call has to succeed and change
// nothing.
TEST_F(PictorScreenDrawingTest, SelectingTheDisplayBeingDrawnLeavesItsPictureAlone) {
  ASSERT_EQ(begin(), 0);
  ASSERT_EQ(beginDisplay("GRAPH", "G"), 0);
  // Copies, not references, since the live values are compared with them after the selection.
  const std::array<float, 4> viewport = pictor().geometry.CURVP;
  const std::array<float, 6> window = pictor().geometry.CURWIN;
  const std::array<float, 2> x{0.2F, 0.8F};
  const std::array<float, 2> y{0.5F, 0.5F};
  const std::array<float, 2> z{0, 0};
  int status = -9;
  DWDLIN(0, x, y, z, 1, status);
  DWSDIS("GRAPH", "G", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pictor().geometry.CURVP, viewport);
  EXPECT_EQ(pictor().geometry.CURWIN, window);
  recorder().clear();
  // x and y are swapped, which gives a vertical segment crossing the first one.
  DWDLIN(0, y, x, z, 1, status);
  EXPECT_EQ(recorder().lines.size(), 1U);
  ASSERT_EQ(endDisplay(), 0);
  // The tracker kept both segments: the frame is the cube about them.
  const float e = std::hypot(0.6F, 0.6F) * 0.5F;
  EXPECT_NEAR(pictor().display(2, 1).DISFRM[0], 0.5F - e, 1e-6F);
  ASSERT_EQ(end(), 0);
}

// Walks through the states of DRWTYP: -1 without a drawing, 0 in a drawing, 1 in a GRAPH display.
// A refused call must leave the state as it was, which is why the valid calls between the refusals
// still succeed.
TEST_F(PictorScreenDrawingTest, CallsOutOfOrderAreRefusedWithTheirStatus) {
  EXPECT_EQ(beginDisplay("GRAPH", "G"), 3);
  EXPECT_TRUE(said("DWBDRW has not been called")) << messages();
  EXPECT_EQ(endDisplay(), 1);
  EXPECT_EQ(end(), -1);
  ASSERT_EQ(begin(), 0);
  clearLines();
  EXPECT_EQ(begin(), -2);
  EXPECT_TRUE(said("DWBDRW has already been called")) << messages();
  // The unknown name gives 2 and the unknown type 4. Neither begins a display, so G can be begun
  // right after.
  EXPECT_EQ(beginDisplay("GRAPH", "NONE"), 2);
  EXPECT_TRUE(said("Please call DWNDIS before DWBDIS."));
  EXPECT_EQ(beginDisplay("4D", "G"), 4);
  EXPECT_TRUE(said("ERROR: DWBDIS called with illegal display type: 4D"));
  ASSERT_EQ(beginDisplay("GRAPH", "G"), 0);
  clearLines();
  EXPECT_EQ(beginDisplay("GRAPH", "G"), 3);
  EXPECT_TRUE(said("A display is currently being drawn"));
  // A drawing cannot be closed around an open display: the call answers -2, and the display stays
  // open.
  EXPECT_EQ(end(), -2);
  EXPECT_EQ(pictor().words.DRWTYP, 1);
  int status = -9;
  DWDLIN(0, std::array<float, 2>{0, 1}, std::array<float, 2>{0, 1}, std::array<float, 2>{0, 0}, 1, status);
  EXPECT_EQ(endDisplay(), 0);
  clearLines();
  // The same call as before the display ended; now it is refused with -1.
  DWDLIN(0, std::array<float, 2>{0, 1}, std::array<float, 2>{0, 1}, std::array<float, 2>{0, 0}, 1, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(said("Programming error using Pictor routine DWDLIN A display is not being drawn"))
      << messages();
  EXPECT_EQ(end(), 0);
  // Takes the initialisation back, so that begin() is refused for that reason and not because of
  // an open drawing.
  pictorReset();
  clearLines();
  EXPECT_EQ(begin(), -2);
  EXPECT_TRUE(said("Pictor has not been initialized")) << messages();
}

TEST_F(PictorScreenDrawingTest, A3DDisplayEndsWithItsAxisCross) {
  int status = -9;
  DWNDIS("3D", "SPACE", status);
  ASSERT_EQ(begin(), 0);
  ASSERT_EQ(beginDisplay("3D", "SPACE"), 0);
  // Cleared after the display has begun, so the letters and lines below come from ending it.
  recorder().clear();
  ASSERT_EQ(endDisplay(), 0);
  std::string labels;
  for (const auto& t : recorder().texts) labels += t.text;
  // The texts are joined in the order drawn, so this checks the order of the axes as well as their
  // number.
  EXPECT_EQ(labels, "XYZ");
  // Three lines from one point near the lower left corner.
  ASSERT_EQ(recorder().lines.size(), 3U);
  for (const auto& l : recorder().lines) {
    EXPECT_EQ(l.x0, recorder().lines[0].x0);
    EXPECT_EQ(l.y0, recorder().lines[0].y0);
  }
  ASSERT_EQ(end(), 0);
}

}  // namespace
}  // namespace kestra
