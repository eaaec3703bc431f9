// The drivers as the package calls them: the command file opened by NITDEV
// with its name as text option 1 and closed by RLSDEV, a failed write or
// close ending the run with error 23 before the file could be taken for
// written, the pseudo-device and the dummies answering the package's
// requests and probes.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/core/devices.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/drivers/command_file.hpp"
#include "graphics/drivers/grip_drivers.hpp"
#include "graphics/drivers/pseudo_device.hpp"
#include "base/messages/abort.hpp"
#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

constexpr int kProtocolCommandFile = 8;
constexpr int kProtocolClearAtClose = 8 + 16 * 4 + 256 * 255;

// The item stream of a command file: words 2 to 280 of every record.
std::vector<int> protocolStream(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int> stream;
  constexpr std::size_t kRecord = GRIPCMD_RECORD_WORDS * 4;
  for (std::size_t at = 0; at + kRecord + 8 <= bytes.size(); at += kRecord + 8) {
    std::vector<int> words(GRIPCMD_RECORD_WORDS);
    std::memcpy(words.data(), bytes.data() + at + 4, kRecord);
    stream.insert(stream.end(), words.begin() + 1, words.end());
  }
  return stream;
}

int protocolReal(float value) { return std::bit_cast<int>(value); }

// The package restarted with its output unit on a file of a fresh folder,
// every driver the program's own.
class DriverProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DrvCmdReset();
    DrvDefReset();
    ASSERT_EQ(testsupport::connectUnit(6, output_), platform::IOS_OK);
    GRIPRST();
  }
  void TearDown() override {
    platform::unitSetFaultCheck({});
    platform::unitClose(6);
    DrvCmdReset();
  }
  std::string file(const std::string& name) const { return (folder_ / name).string(); }
  std::vector<std::string> outputLines() { return testsupport::unitLines(6, output_); }
  static void nameTheCommandFile(const std::string& name) {
    const std::vector<std::string> texts = {name};
    DEVOPT({}, 0, {}, 0, texts, 1);
  }
  // A line, a marker and a text string, as the drawing routines send them.
  static void drawSomething() {
    const std::vector<float> from = {0.1F, 0.2F, 0.0F};
    const std::vector<float> to = {0.9F, 0.8F, 0.0F};
    PRMDAT(GRIP_ITEM_POINT, 1, from);
    PRMDAT(GRIP_ITEM_POINT, 3, to);
    PRMWRD(GRIP_ITEM_SETTING, 0, 3);
    const std::vector<int> codes = {('O' << 8) | 'K'};
    GripItemArea& item = gripState().item;
    item.word(1) = gripItemWord(GRIP_ITEM_TEXT, 1, 2);
    item.word(2) = codes[0];
    item.length = 2;
    PRMOUT();
  }
  static void reportsToStandardError() {
    int input = 5;
    int error = 0;
    UTIOUNITS(1, input, error);
  }

  testsupport::TempFolder folder_{"grip-protocol"};
  std::string output_ = (folder_ / "output.txt").string();
};

TEST_F(DriverProtocolTest, TheCommandFileHoldsTheItemsSentUpToTheClose) {
  nameTheCommandFile(file("drawing.grp") + "  ");
  NITDEV(kProtocolCommandFile);
  EXPECT_EQ(gripState().devices.slot(1).capabilityBits, 9);
  EXPECT_EQ(gripState().devices.slot(1).segmentClass, 0);
  drawSomething();
  RLSDEV(kProtocolCommandFile);
  const std::vector<int> expected = {
      5 + 16 + 1024,      protocolReal(0.1F),   protocolReal(0.2F), 5 + 16 * 3 + 1024, protocolReal(0.9F),
      protocolReal(0.8F), 8 + 16 * 0 + 256 * 3, 7 + 16 + 256 * 2,   ('O' << 8) | 'K',  kProtocolClearAtClose};
  const std::vector<int> stream = protocolStream(file("drawing.grp"));
  ASSERT_EQ(stream.size(), 279U);
  EXPECT_EQ(std::vector<int>(stream.begin(), stream.begin() + 10), expected);
  EXPECT_EQ(stream[10], 0);
  EXPECT_TRUE(outputLines().empty());
}

TEST_F(DriverProtocolTest, IntegerOptionThreeKeepsThePointsWhole) {
  nameTheCommandFile(file("whole.grp"));
  const std::vector<int> options = {0, 0, 1};
  NITOPT(options, 3);
  NITDEV(kProtocolCommandFile);
  const std::vector<float> point = {0.25F, 0.5F, 0.75F};
  PRMDAT(GRIP_ITEM_POINT, 1, point);
  RLSDEV(kProtocolCommandFile);
  const std::vector<int> stream = protocolStream(file("whole.grp"));
  ASSERT_GE(stream.size(), 5U);
  EXPECT_EQ(std::vector<int>(stream.begin(), stream.begin() + 5),
            (std::vector<int>{5 + 16, protocolReal(0.25F), protocolReal(0.5F), protocolReal(0.75F),
                              kProtocolClearAtClose}));
}

TEST_F(DriverProtocolTest, TheCommandFileAnswersTheDeviceDataInquiry) {
  nameTheCommandFile(file("inquiry.grp"));
  NITDEV(kProtocolCommandFile);
  GRIPSTATE& s = gripState();
  for (int i = 1; i <= 40; ++i) s.item.setReal(i, -1.0F);
  s.control.clear(1, 16);
  s.control.datum(1) = 0;
  s.control.datum(2) = 1;
  s.control.datum(3) = 40;
  s.control.datum(4) = 81;
  DRVCAL(4, GRIP_CTL_DEVICE_DATA);
  EXPECT_EQ(s.item.real(1), 1.0F);
  EXPECT_EQ(s.item.real(4), 1.0F);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(s.item.real(5)), 0x3B0039B3U);
  EXPECT_FLOAT_EQ(s.item.real(5), 0.0019565641F);
  EXPECT_EQ(s.item.real(6), 0.001F);
  EXPECT_EQ(s.item.real(7), -1.0F);
  // The presence probe leaves the item word 0 and puts nothing in the file.
  int answer = 0;
  INQDRV(kProtocolCommandFile, answer);
  EXPECT_EQ(answer, 1);
  RLSDEV(kProtocolCommandFile);
  EXPECT_EQ(protocolStream(file("inquiry.grp"))[0], kProtocolClearAtClose);
}

TEST_F(DriverProtocolTest, AFileThatCannotBeOpenedFailsTheOpen) {
  nameTheCommandFile(file("no such folder/drawing.grp"));
  EXPECT_EXIT(
      {
        reportsToStandardError();
        NITDEV(kProtocolCommandFile);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +13\n \\* SEVERITY +3\n(.|\n)*VALUE +8\n");
}

TEST_F(DriverProtocolTest, AFullDiskEndsTheRunWithErrorTwentyThree) {
  nameTheCommandFile("/dev/full");
  // The first record fills and cannot be written: error 23 with the value
  // -1, and the run ends before the drawing could be reported as written.
  EXPECT_EXIT(
      {
        reportsToStandardError();
        NITDEV(kProtocolCommandFile);
        for (int k = 0; k < 100; ++k) drawSomething();
        RLSDEV(kProtocolCommandFile);
        std::fputs("drawing written\n", stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +23\n \\* SEVERITY +3\n(.|\n)*VALUE +-1\n");
}

TEST_F(DriverProtocolTest, AFailedCloseEndsTheRunWithErrorTwentyThree) {
  nameTheCommandFile(file("closed.grp"));
  // The last record written but the close refused (its descriptor gone),
  // and the last record itself refused.
  for (const platform::UnitOperation failing :
       {platform::UnitOperation::Close, platform::UnitOperation::Write}) {
    EXPECT_EXIT(
        {
          reportsToStandardError();
          NITDEV(kProtocolCommandFile);
          drawSomething();
          platform::unitSetFaultCheck([failing](int unit, platform::UnitOperation operation) {
            return unit == GRIPCMD_UNIT && operation == failing ? platform::IOS_WRITE_ERROR
                                                                : platform::IOS_OK;
          });
          RLSDEV(kProtocolCommandFile);
          std::fputs("drawing written\n", stderr);
          std::exit(0);
        },
        ::testing::ExitedWithCode(1), "GRIP ERROR +23\n \\* SEVERITY +3\n(.|\n)*VALUE +-1\n");
  }
}

TEST_F(DriverProtocolTest, ThePseudoDeviceOpensAndAnswersAsAPresentDriver) {
  NITDEV(0);
  EXPECT_EQ(gripState().devices.slot(1).segmentClass, 1);
  EXPECT_EQ(gripState().devices.slot(1).featureBits, 0);
  EXPECT_EQ(gripState().devices.slot(1).capabilityBits, 1);
  drawSomething();  // not recording: nothing happens, status 0
  int answer = 0;
  INQDRV(0, answer);
  EXPECT_EQ(answer, 1);
  RLSDEV(0);
  EXPECT_TRUE(outputLines().empty());
}

TEST_F(DriverProtocolTest, DummiesAreKnownButNotLoaded) {
  int answer = 0;
  INQDRV(2, answer);  // "SNAP"
  EXPECT_EQ(answer, -1);
  INQDRV(1, answer);  // "DUMMY": no routine at all, so present
  EXPECT_EQ(answer, 1);
  INQDRV(17, answer);
  EXPECT_EQ(answer, -2);
  // Only the open writes the dummy's line.
  EXPECT_TRUE(outputLines().empty());
}

TEST_F(DriverProtocolTest, OpeningADummyWritesItsLineAndFails) {
  EXPECT_EXIT(
      {
        reportsToStandardError();
        NITDEV(92);
      },
      ::testing::ExitedWithCode(1),
      "^ GTEC-Driver not impl. or at least not loaded          0\n(.|\n)*GRIP ERROR +13\n \\* SEVERITY +3\n");
}

TEST_F(DriverProtocolTest, AnItemReachingADummyIsFatal) {
  GRIPSTATE& s = gripState();
  DRVDUM(GRIP_CLOSE, "SNAP");
  EXPECT_EQ(s.control.datum(1), 133);
  s.control.datum(1) = 0;
  DRVDUM(GRIP_CONTROL, "SNAP");
  EXPECT_EQ(s.control.datum(1), 133);
  EXPECT_EXIT(
      {
        reportsToStandardError();
        gripState().item.word(1) = gripItemWord(GRIP_ITEM_SETTING, 1, 2);
        DRVDUM(GRIP_OUTPUT, "SNAP");
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +13\n \\* SEVERITY +4\n(.|\n)*VALUE +2\n");
}

TEST(GripDummyVersionTest, HasTheLibrarysRecord) {
  std::string name(8, '?');
  std::string description(20, '?');
  std::string version(6, '?');
  std::string compilerTag(2, '?');
  std::string remark(2, '?');
  std::string date(11, '?');
  VRGRIPDUM(name, description, version, compilerTag, remark, date);
  EXPECT_EQ(name, "GRIPDUM ");
  EXPECT_EQ(description, "GRIP dummy library  ");
  EXPECT_EQ(version, "1.3-02");
  EXPECT_EQ(compilerTag, "  ");
  EXPECT_EQ(remark, "  ");
  EXPECT_EQ(date, " 8-NOV-2010");
}

}  // namespace
}  // namespace kestra
