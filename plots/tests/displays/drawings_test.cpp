// Drawings: opened on a plot-file device, displays begun and ended inside,
// closed with the label band; the file the driver finishes is a PostScript
// file that Ghostscript reads.
#include "plots/displays/drawings.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/process.hpp"
#include "plots/devices/device_list.hpp"
#include "plots/displays/displays.hpp"
#include "plots/files/plot_files.hpp"
#include "plots/tests/plots_test_fixture.hpp"

namespace kestra {
namespace {

class PictorDrawingTest : public plotstest::PlotFileFixture {
 protected:
  // Closes the plot file (the driver finishes it) and answers its text.
  std::string finishedFile(const std::string& extension) {
    int status = -9;
    DWOFIL("CLOSE", status);
    EXPECT_EQ(status, 0);
    std::ifstream in(dir() / ("plot" + extension), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static bool ghostscriptReads(const std::filesystem::path& file) {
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
  EXPECT_EQ(pictor().words.DRWTYP, 0);
  DWEDRW(status);
  EXPECT_EQ(status, 0) << messages();
  EXPECT_EQ(pictor().words.DRWTYP, -1);
  const std::string text = finishedFile(".PS");
  EXPECT_TRUE(text.starts_with("%!PS-Adobe")) << text.substr(0, 80);
  EXPECT_NE(text.find("%%Trailer"), std::string::npos);
  EXPECT_TRUE(ghostscriptReads(dir() / "plot.PS"));
}

TEST_F(PictorDrawingTest, ADeviceWithoutDriverIsRefusedAndNoDrawingIsOpen) {
  // The screen window has no driver in this program yet.
  device(72);
  int status = -9;
  DWBDRW(status);
  EXPECT_EQ(status, -2);
  EXPECT_TRUE(said("Pictor error: This program cannot draw on device 72")) << messages();
  EXPECT_EQ(pictor().words.DRWTYP, -1);
  device(90);
  DWBDRW(status);
  EXPECT_EQ(status, 0) << messages();
  DWEDRW(status);
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace kestra
