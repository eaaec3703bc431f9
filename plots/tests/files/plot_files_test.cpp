// Plot files: named from the prefix, the name and the device's extension,
// opened through the byte writer or on the plot-file unit, kept while the
// name stays, and every failure reported without "Opened" or "Closed".
#include "plots/files/plot_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "graphics/core/devices.hpp"
#include "plots/devices/device_list.hpp"
#include "platform/process.hpp"
#include "plots/tests/plots_test_fixture.hpp"

namespace kestra {
namespace {

// DWOFIL opens and closes the plot file of the current device. Depending on the code it goes
// through the byte writer, as for 90 and 335, or through the plot-file unit, as for 435 and 13.
// The two ways fail with different statuses, so several tests run one code of each.
class PlotFileTest : public plotstest::PlotFileFixture {
 protected:
  int open() {
    int status = -9;
    DWOFIL("OPEN", status);
    return status;
  }
  int close() {
    int status = -9;
    // Written differently from "OPEN" above: the option's letter case does not matter.
    DWOFIL("Close", status);
    return status;
  }
};

// The whole code decides the extension, not just its last two digits: 335 gives .CGM, 435 .CGMT,
// and 35, 135 and 235 all give .CGMC.
TEST_F(PlotFileTest, ExtensionFollowsTheDeviceCode) {
  const struct {
    int code;
    const char* extension;
  } cases[] = {{335, ".CGM"}, {435, ".CGMT"}, {35, ".CGMC"}, {135, ".CGMC"}, {235, ".CGMC"}, {90, ".PS"},
               {9, ".HP74"},  {13, ".PLO"},   {80, ".HP70"}, {87, ".LN03"},  {93, ".HPG2"}};
  for (const auto& c : cases) {
    clearLines();
    device(c.code);
    const std::string name = dir().string() + "/plot" + c.extension;
    EXPECT_EQ(open(), 0) << c.code;
    EXPECT_EQ(pictorOpenPlotFile(), name);
    EXPECT_TRUE(std::filesystem::exists(name)) << name;
    // Only the first 40 characters are searched, so the check does not depend on how the rest of a
    // long path is shown.
    EXPECT_TRUE(said("Opened plot file: " + name.substr(0, 40))) << messages();
    clearLines();
    EXPECT_EQ(close(), 0);
    EXPECT_TRUE(said("Closed plot file:")) << messages();
    EXPECT_EQ(pictorOpenPlotFile(), "");
    int current = 0;
    // Closing the file must not change which device is current.
    DWWCDV(current);
    EXPECT_EQ(current, c.code);
  }
}

TEST_F(PlotFileTest, UnitFilesUseThePlotFileUnit) {
  device(435);
  ASSERT_EQ(open(), 0);
  // For a unit file PLTFD holds the unit's number, while for the byte writer it holds a descriptor
  // of its own.
  EXPECT_EQ(pictor().devices.PLTFD, plotstest::kPlotUnit);
  device(90);
  ASSERT_EQ(open(), 0);  // closes the unit's file first
  EXPECT_NE(pictor().devices.PLTFD, plotstest::kPlotUnit);
  EXPECT_TRUE(said("Closed plot file: " + (dir() / "plot.CGMT").string().substr(0, 40))) << messages();
}

TEST_F(PlotFileTest, SameNameKeepsTheFileOpenAndAnotherNameReplacesIt) {
  device(90);
  ASSERT_EQ(open(), 0);
  const int descriptor = pictor().devices.PLTFD;
  clearLines();
  EXPECT_EQ(open(), 0);
  // No message at all, together with the unchanged descriptor, shows that the file was neither
  // closed nor opened again.
  EXPECT_TRUE(lines().empty()) << messages();
  EXPECT_EQ(pictor().devices.PLTFD, descriptor);

  // Only the name changes, with the same device and prefix. That is enough to close the old file
  // and open a new one.
  pictor().devices.PLTNAM = "second";
  EXPECT_EQ(open(), 0);
  EXPECT_TRUE(said("Closed plot file:"));
  EXPECT_TRUE(said("Opened plot file:"));
  EXPECT_EQ(pictorOpenPlotFile(), (dir() / "second.PS").string());
}

TEST_F(PlotFileTest, DevicesWithoutAFileAnswerOneAndThePrinterHasAConnection) {
  device(72);
  EXPECT_EQ(open(), 1);
  EXPECT_EQ(close(), 1);
  int status = 0;
  // Without a plot file the answer is 1 before the option is even judged, so an unknown option
  // gives no message here. The same call on device 90 further down is refused with -1.
  DWOFIL("Nonsense", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(lines().empty());

  // Device 6 counts as opened and closed with status 0, but no file is written and the messages
  // speak of a printer.
  device(6);
  EXPECT_EQ(open(), 0);
  EXPECT_TRUE(said("Online printer connected"));
  EXPECT_FALSE(said("Opened plot file"));
  EXPECT_EQ(close(), 0);
  EXPECT_TRUE(said("Plot flushed to printer"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "plot.WINP"));

  device(90);
  DWOFIL("Nonsense", status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(said("DWOFIL called with illegal OPTION: Nonsense"));
}

TEST_F(PlotFileTest, NamesWithBlanksAndLongNamesAreKeptWhole) {
  device(90);
  pictor().devices.PLTNAM = "my plot";
  ASSERT_EQ(open(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir() / "my plot.PS"));
  EXPECT_EQ(close(), 0);

  // Two folders of 60 characters and a name of 100 make more than 220 characters below the test
  // folder, while each single part stays within the usual limit of 255.
  const std::filesystem::path deep = dir() / std::string(60, 'f') / std::string(60, 'g');
  std::filesystem::create_directories(deep);
  pictor().devices.PLTPFX = deep.string() + "/";
  pictor().devices.PLTNAM = std::string(100, 'n');
  // Once through the byte writer and once on the unit, since each handles the name in its own way.
  for (int code : {90, 435}) {
    device(code);
    clearLines();
    ASSERT_EQ(open(), 0) << messages();
    const std::filesystem::path file = deep / (std::string(100, 'n') + (code == 90 ? ".PS" : ".CGMT"));
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(pictorOpenPlotFile(), file.string());
    EXPECT_EQ(close(), 0);
  }
}

TEST_F(PlotFileTest, FileThatCannotBeOpenedIsReportedAndNothingIsRecorded) {
  // The empty last part makes the path end in a slash, so "plot" becomes a file in the missing
  // folder and not a continuation of its name.
  pictor().devices.PLTPFX = (dir() / "missing" / "").string();
  const struct {
    int code;
    int status;
  } cases[] = {{90, -3}, {335, -3}, {435, -2}, {13, -2}};
  for (const auto& c : cases) {
    device(c.code);
    clearLines();
    EXPECT_EQ(open(), c.status) << c.code;
    EXPECT_TRUE(said("Pictor error: Cannot open plot file")) << messages();
    EXPECT_TRUE(said("missing/plot"));
    EXPECT_FALSE(said("Opened plot file"));
    EXPECT_EQ(pictorOpenPlotFile(), "");
    // The reason: the system's for the byte writer, the unit layer's for a
    // unit.
    EXPECT_TRUE(said(c.status == -3 ? "No such file or directory" : "FILE NOT FOUND")) << messages();
    EXPECT_FALSE(said("NITTTY")) << messages();
  }
}

TEST_F(PlotFileTest, ReadOnlyFolderRefusesThePlotFile) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  const std::filesystem::path locked = dir() / "locked";
  std::filesystem::create_directory(locked);
  // Read and search rights without write: the folder can be entered, but no file can be created in
  // it.
  std::filesystem::permissions(locked,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  pictor().devices.PLTPFX = locked.string() + "/";
  device(90);
  EXPECT_EQ(open(), -3);
  device(435);
  EXPECT_EQ(open(), -2);
  EXPECT_FALSE(said("Opened plot file"));
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(PlotFileTest, ExitReleasesTheDeviceAndClosesItsFinishedFile) {
  device(90);
  ASSERT_EQ(open(), 0);
  // The device opened on the plot file as a drawing opens it.
  const std::array<int, 1> options{pictor().devices.PLTFD};
  // The options carry the descriptor to the driver, so they must be handed over before NITDEV
  // opens the device.
  NITOPT(options, 1);
  NITDEV(90);
  bool on = true;
  // No drawing is begun here, so the test raises the initialised flag itself. DWEXIT must have
  // lowered it again at the end.
  DWWDEV("PUTini", on);
  clearLines();
  // The device has to be released before its file is closed, because the driver writes the end of
  // the PostScript only on release.
  DWEXIT();
  const std::string name = (dir() / "plot.PS").string();
  EXPECT_TRUE(said("Closed plot file: " + name.substr(0, 40))) << messages();
  EXPECT_EQ(pictorOpenPlotFile(), "");
  bool flag = true;
  DWWDEV("GETini", flag);
  EXPECT_FALSE(flag);
  // The driver has finished the file: Ghostscript reads it without error.
  ASSERT_GT(std::filesystem::file_size(name), 0U);
  const std::array<std::string, 7> argv{"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage",
                                        name};
  EXPECT_EQ(platform::spawnProgram("/usr/bin/gs", argv, true), 0);
}

// The file's last bytes, written when the device is released at the exit,
// do not fit on the disk: the file is said with the reason and removed, and
// the program goes on (no fatal stop).
TEST_F(PlotFileTest, AFileThatCannotBeFinishedAtTheExitIsSaidAndRemoved) {
  device(90);
  ASSERT_EQ(open(), 0);
  const std::array<int, 1> options{pictor().devices.PLTFD};
  NITOPT(options, 1);
  NITDEV(90);
  bool on = true;
  DWWDEV("PUTini", on);
  // From here on every write of the plot file meets a full device.
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  // The descriptor keeps its number but now leads to /dev/full, so the writer notices nothing
  // until its next write. This comes after NITDEV, so that the device itself opens without error.
  ASSERT_EQ(::dup2(full, pictor().devices.PLTFD), pictor().devices.PLTFD);
  ::close(full);
  clearLines();
  DWEXIT();
  const std::string name = (dir() / "plot.PS").string();
  EXPECT_TRUE(said("Cannot write plot file: " + name.substr(0, 40))) << messages();
  EXPECT_TRUE(said("No space left on device")) << messages();
  EXPECT_FALSE(said("Closed plot file")) << messages();
  // An unfinished file must not stay behind looking like a usable plot.
  EXPECT_FALSE(std::filesystem::exists(name));
  EXPECT_EQ(pictorOpenPlotFile(), "");
}

}  // namespace
}  // namespace kestra
