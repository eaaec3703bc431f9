// Device lists: the list keys with room and without, the defaults, names of codes.
#include "graphics/core/device_lists.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestra {
namespace {

class DeviceListsTest : public ::testing::Test {
 protected:
  void SetUp() override { DevLstReset(); }
  std::vector<std::string> names = std::vector<std::string>(10, std::string(20, '#'));
  std::vector<int> codes = std::vector<int>(10, 0);
  int n = -7;
  int status = -7;
};

TEST_F(DeviceListsTest, HardcopyListWithRoomForOneSaysMoreExist) {
  DEVLST("HARDCOPY-LIST", std::span(names).subspan(0, 1), std::span(codes).subspan(0, 1), n, status);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(names[0], "POSTSCRIPT          ");
  EXPECT_EQ(codes[0], 90);
  EXPECT_EQ(status, -1);
}

TEST_F(DeviceListsTest, ListsGiveKeptDevicesAndDefaultPosition) {
  DEVLST("DISPLAY-LIST", names, codes, n, status);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(codes[0], 72);
  EXPECT_EQ(codes[1], 1);
  EXPECT_EQ(status, 1);
  DEVLST("HARDCOPY-LIST", names, codes, n, status);
  ASSERT_EQ(n, 5);
  const std::vector<int> expected = {90, 80, 6, 93, 335};
  EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 5), expected);
  EXPECT_EQ(names[4], "CGM-BINARY          ");
}

TEST_F(DeviceListsTest, DefaultsAreKeptOrSetAndUnknownCodesReported) {
  codes[0] = 0;
  DEVLST("DISPLAY-DEFAULT", names, codes, n, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(codes[0], 72);
  EXPECT_EQ(names[0], "WINDOWS             ");
  codes[0] = 99;
  DEVLST("DISPLAY-DEFAULT", names, codes, n, status);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(names[0], "UNKNOWN             ");
  EXPECT_EQ(codes[0], 99);
  codes[0] = 6;
  DEVLST("HARDCOPY-DEFAULT", names, codes, n, status);
  EXPECT_EQ(status, 0);
  DEVLST("HARDCOPY-LIST", names, codes, n, status);
  EXPECT_EQ(status, 3);  // WINDOWS-PRINTER is third
}

TEST_F(DeviceListsTest, DeviceNamesOfCodes) {
  struct Case {
    int code;
    const char* name;
    int status;
  };
  for (const Case& c : {Case{335, "CGM-BINARY", 2}, Case{235, "UNKNOWN", -3}, Case{72, "WINDOWS", 1},
                        Case{13, "UNKNOWN", -3}}) {
    codes[0] = c.code;
    DEVLST("DEVICE-NAME", names, codes, n, status);
    EXPECT_EQ(status, c.status) << c.code;
    EXPECT_EQ(names[0].substr(0, std::string(c.name).size()), c.name) << c.code;
  }
  DEVLST("NO-SUCH-KEY", names, codes, n, status);
  EXPECT_EQ(status, -99);
}

}  // namespace
}  // namespace kestra
