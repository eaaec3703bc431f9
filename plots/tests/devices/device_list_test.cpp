// The device list: the current device, the list of ten codes with their
// initialised flags, and the refusals of the state check.
#include "plots/devices/device_list.hpp"

#include <gtest/gtest.h>

#include "plots/tests/plots_test_fixture.hpp"

namespace kestra {
namespace {

using plotstest::PlotsTest;

// The tests share only the fixture's state, and none of them gets an initialised package for free.
// Each calls init() itself, because one of them needs the state before that call.
class PictorDeviceTest : public PlotsTest {};

// After init() the list holds code 21 alone. The nine codes bring it to ten entries, so 435 is the
// eleventh distinct code and finds no free slot.
TEST_F(PictorDeviceTest, ElevenDistinctCodesReplaceTheTenthEntry) {
  ASSERT_EQ(init(), 0);
  const int codes[] = {90, 335, 72, 9, 13, 80, 87, 93, 6};
  for (int code : codes) {
    int status = -9;
    DWSDEV(code, status);
    EXPECT_EQ(status, 0);
  }
  const PictorDevices& d = pictor().devices;
  EXPECT_EQ(d.NDEV, 10);
  EXPECT_EQ(d.DEVCDS[9], 6);  // 21 first, then nine of the codes
  int status = -9;
  // A full list still accepts a new code. It overwrites the last entry, so 6 is lost, 93 in the
  // entry before stays, and NDEV does not grow past ten.
  DWSDEV(435, status);
  EXPECT_EQ(d.NDEV, 10);
  EXPECT_EQ(d.DEVCDS[9], 435);
  EXPECT_EQ(d.DEVCDS[8], 93);
  int code = 0;
  DWWCDV(code);
  EXPECT_EQ(code, 435);
}

TEST_F(PictorDeviceTest, PaperDevicesAreTheFileAndPrinterTypes) {
  ASSERT_EQ(init(), 0);
  const struct {
    int code;
    bool paper;
  } cases[] = {{90, true}, {335, true}, {435, true}, {6, true},   {9, true},   {13, true},
               {80, true}, {87, true},  {193, true}, {72, false}, {21, false}, {56, false}};
  // With 21 already listed, 193 fills the tenth entry and 72 is the first code to replace it. The
  // flag must follow the current code even then.
  for (const auto& c : cases) {
    int status = -9;
    DWSDEV(c.code, status);
    EXPECT_EQ(pictor().devices.FILDEV, c.paper) << c.code;
  }
}

TEST_F(PictorDeviceTest, DeviceCannotChangeBeforeInitialisationOrWhileDrawing) {
  int status = 0;
  DWSDEV(90, status);
  EXPECT_EQ(status, -2);
  EXPECT_TRUE(said("Pictor has not been initialized"));
  ASSERT_EQ(init(), 0);
  clearLines();
  // The word is set by hand to the value an open drawing gives it, so the refusal can be tested
  // without opening a plot file.
  pictor().words.DRWTYP = 0;
  DWSDEV(90, status);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(pictor().devices.DEVCOD, 21);
  EXPECT_EQ(pictor().devices.NDEV, 1);
  EXPECT_TRUE(said("Programming error using Pictor routine: DWSDEV")) << messages();
  EXPECT_TRUE(said("DWBDRW has already been called"));
}

// The flag is kept per list entry: raising it for 90 must not make 335 look initialised.
TEST_F(PictorDeviceTest, InitialisedFlagBelongsToTheCurrentDevice) {
  ASSERT_EQ(init(), 0);
  int status = 0;
  DWSDEV(90, status);
  bool flag = true;
  DWWDEV("PUTini", flag);
  EXPECT_FALSE(DWWCHK("Device Init", false, false, ""));
  DWSDEV(335, status);
  // Preset to true, so that the false expected below can only come from DWWDEV.
  flag = true;
  DWWDEV("GETini", flag);
  EXPECT_FALSE(flag);
  EXPECT_TRUE(DWWCHK("Device Init", false, false, ""));
  clearLines();
  // The option is matched with its exact letter case, so "getini" is refused although "GETini" is
  // known.
  DWWDEV("getini", flag);
  EXPECT_TRUE(said("Error in DWWDEV:"));
  EXPECT_TRUE(said("Unknown option : getini")) << messages();
}

}  // namespace
}  // namespace kestra
