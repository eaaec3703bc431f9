// Devices, workstation slots, the device table, the dispatcher and the item
// protocol (item words taken apart, packed characters, control codes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/core/device_table.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/tests/core/grip_test_fixture.hpp"

namespace kestra::griptest {
namespace {

using GripDevices = GripTest;

TEST_F(GripDevices, DeviceTableKnowsEveryDeviceNumber) {
  EXPECT_EQ(state().devices.deviceCount, 64);
  EXPECT_EQ(gripDeviceNumber(0), 1);
  EXPECT_EQ(gripDeviceNumber(1), 2);
  EXPECT_EQ(gripDeviceNumber(72), 57);
  EXPECT_EQ(gripDeviceNumber(46), 64);
  EXPECT_EQ(gripDeviceNumber(35), 56);
  for (int unknown : {17, 23, 56, 73, 99}) EXPECT_EQ(gripDeviceNumber(unknown), 0) << unknown;
  // Pseudo device for 1 and out-of-table numbers, nothing for 2, a dummy for
  // every device whose driver this program does not have.
  EXPECT_NE(gripDriverEntry(0).driver, nullptr);
  EXPECT_EQ(gripDriverEntry(0).driver, gripDriverEntry(1).driver);
  EXPECT_EQ(gripDriverEntry(65).driver, gripDriverEntry(1).driver);
  EXPECT_EQ(gripDriverEntry(2).driver, nullptr);
  EXPECT_TRUE(gripDriverEntry(2).dummyTag.empty());
  EXPECT_EQ(gripDriverEntry(60).dummyTag, "GTEC");
  EXPECT_EQ(gripDriverEntry(3).dummyTag, "SNAP");
  EXPECT_EQ(gripDriverEntry(64).dummyTag, "IBGD");
  for (int n = 3; n <= 64; ++n) {
    if (n == 9 || n == 57) continue;  // the test's recording drivers
    const GripDriverEntry e = gripDriverEntry(n);
    EXPECT_TRUE(e.driver != nullptr || e.dummyTag.size() == 4) << n;
  }
}

TEST(GripDeviceTable, OneRowPerDeviceNumberWithItsPlotFiles) {
  const std::span<const GripDeviceRow> rows = gripDeviceTable();
  ASSERT_EQ(rows.size(), 64U);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(gripDeviceRow(rows[i].number), &rows[i]);
    // A row has a driver or a tag, never both; only number 2 has neither.
    EXPECT_TRUE(rows[i].driver == nullptr || rows[i].tag.empty()) << rows[i].number;
    EXPECT_EQ(rows[i].driver == nullptr && rows[i].tag.empty(), rows[i].number == 2) << rows[i].number;
  }
  EXPECT_EQ(gripDeviceRow(0), nullptr);
  EXPECT_EQ(gripDeviceRow(65), nullptr);

  // The plot file of a code, by its type and variant; a screen writes none.
  struct Case {
    int code;
    const char* extension;  // null: none
    GripFileWay way;
  };
  const Case cases[] = {{6, ".WINP", GripFileWay::Printer},
                        {9, ".HP74", GripFileWay::ByteWriter},
                        {13, ".PLO", GripFileWay::Unit},
                        {335, ".CGM", GripFileWay::ByteWriter},
                        {435, ".CGMT", GripFileWay::Unit},
                        {35, ".CGMC", GripFileWay::ByteWriter},
                        {80, ".HP70", GripFileWay::ByteWriter},
                        {87, ".LN03", GripFileWay::ByteWriter},
                        {190, ".PS", GripFileWay::ByteWriter},
                        {93, ".HPG2", GripFileWay::ByteWriter},
                        {72, nullptr, {}},
                        {0, nullptr, {}},
                        {17, nullptr, {}},
                        {-90, nullptr, {}}};
  for (const Case& c : cases) {
    const GripPlotFile* file = gripPlotFile(c.code);
    EXPECT_EQ(gripPaperDevice(c.code % 100), c.extension != nullptr) << c.code;
    if (c.extension == nullptr) {
      EXPECT_EQ(file, nullptr) << c.code;
      continue;
    }
    ASSERT_NE(file, nullptr) << c.code;
    EXPECT_EQ(file->extension, c.extension);
    EXPECT_EQ(file->way, c.way) << c.code;
  }
}

TEST(GripItemWords, TakenApartAsTheyWereBuilt) {
  // The fields of words built by PRMWRD's and PRMNUM's rule, written out by
  // hand from the layout: bits 0-3 type, 4-7 class, 8-31 value, 4-31 number.
  struct Case {
    int word;
    GripItemFields fields;
  };
  const Case cases[] = {
      {gripItemWord(GRIP_ITEM_SETTING, GRIP_SET_CLEAR, 0), {8, 4, 0, 4, 0}},
      {gripItemWord(GRIP_ITEM_TEXT, GRIP_TEXT_CHARACTERS, 11), {7, 1, 11, 177, 11}},
      {gripItemWord(GRIP_ITEM_COLOUR, GRIP_COLOUR_PIXEL_ROW, 0xFFFFFF), {11, 6, 0xFFFFFF, 0xFFFFFF6, -1}},
      // A negative value: the unsigned field, and the value as sent.
      {gripItemWord(GRIP_ITEM_SETTING, GRIP_SET_LINE_TYPE, -1), {8, 1, 0xFFFFFF, 0xFFFFFF1, -1}},
      {gripNumberWord(GRIP_ITEM_PICTURE_BRACKET, 16), {10, 0, 1, 16, 1}},
      {gripNumberWord(GRIP_ITEM_PICTURE_BRACKET, 0), {10, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const GripItemFields f = gripDecodeItem(c.word);
    EXPECT_EQ(f.type, c.fields.type) << c.word;
    EXPECT_EQ(f.cls, c.fields.cls) << c.word;
    EXPECT_EQ(f.value, c.fields.value) << c.word;
    EXPECT_EQ(f.number, c.fields.number) << c.word;
    EXPECT_EQ(f.signedValue, c.fields.signedValue) << c.word;
  }
  // Two characters a data word, the first in bits 8-15; codes 0..255.
  GripItemArea item;
  item.word(2) = ('A' << 8) | 'b';
  item.word(3) = (0xE9 << 8) | ' ';
  std::string text;
  for (int k = 0; k < 4; ++k) text.push_back(static_cast<char>(gripPackedChar(item, k)));
  EXPECT_EQ(text, "Ab\xE9 ");
  EXPECT_EQ(gripPackedChar(item, 2), 0xE9);
  // The control code of a control word, whatever its class.
  EXPECT_EQ(gripControlCode(16 * 256 + GRIP_CTL_OPEN_PARAMETERS), GRIP_CTL_OPEN_PARAMETERS);
  EXPECT_EQ(gripControlCode(5 * 256 + GRIP_CTL_ADVANCE), GRIP_CTL_ADVANCE);
}

TEST_F(GripDevices, OpenSendsOpenParametersAndStatusRequest) {
  const std::vector<int> options = {11, 12, 13, 14};
  NITOPT(options, 4);
  NITDEV(kScreenCode);  // first slot
  driver().calls.clear();
  NITDEV(1);  // second slot: the display "DUMMY"
  RLSDEV(1);
  NITDEV(708);  // command file, variant 7, second slot
  const auto& calls = driver().calls;
  ASSERT_EQ(calls.size(), 3U);
  EXPECT_EQ(calls[0].operation, GRIP_OPEN);
  EXPECT_EQ(calls[1].controlWord, 16 * 256 + 64);
  const std::vector<std::int32_t> data(calls[1].data.begin(), calls[1].data.begin() + 7);
  EXPECT_EQ(data, (std::vector<std::int32_t>{7 + 4096, 0, 8 * 256 + 2, 0, 0, 0, 0}));
  EXPECT_EQ(calls[2].controlWord, 256 + 67);
  EXPECT_EQ(calls[2].data[0], 0);
  EXPECT_EQ(state().devices.currentType, 8);
  EXPECT_EQ(state().devices.currentSlot, 2);
}

TEST_F(GripDevices, OpenParametersCarryIntegerOptionsOnceOnly) {
  const std::vector<int> options = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  NITOPT(options, 10);
  NITDEV(kScreenCode);
  const auto opens = driver().of(GRIP_CONTROL);
  ASSERT_FALSE(opens.empty());
  EXPECT_EQ(std::vector<std::int32_t>(opens[0].data.begin() + 6, opens[0].data.end()), options);
  for (int v : state().options.integers) EXPECT_EQ(v, 0);
}

TEST_F(GripDevices, SlotKeepsTheDeviceDescription) {
  driver().segmentClass = 2;
  driver().features = 258;
  driver().capabilities = 1 + 4 + (5 << 7) + (15 << 11);
  NITDEV(kScreenCode);
  const GripSlot& slot = state().devices.slot(1);
  EXPECT_EQ(slot.segmentClass, 2);
  EXPECT_EQ(slot.featureBits, 258);
  EXPECT_EQ(slot.capabilityBits, driver().capabilities);
  EXPECT_EQ(slot.patternCount, 7);
  EXPECT_EQ(slot.hatchCount, 127);
  EXPECT_EQ(slot.deviceWindow, 1);
  EXPECT_EQ(slot.penTable, (std::array<int, 8>{100, 0, 60, 30, 20, 50, 10, 40}));
}

TEST_F(GripDevices, DummyDisplayTakesCapabilityOneAndDrawsNothing) {
  NITDEV(1);
  EXPECT_EQ(state().devices.slot(1).capabilityBits, 1);
  EXPECT_EQ(state().devices.currentDeviceNumber, 2);
  BGNPIC(1);
  PRMDAT(GRIP_ITEM_POINT, 3, std::vector<float>{1, 2, 3});
  ENDPIC();
  RLSDEV(1);
  EXPECT_TRUE(outputLines().empty());
  EXPECT_EQ(state().devices.currentSlot, 0);
}

TEST_F(GripDevices, PseudoDeviceOpensWithItsDescription) {
  NITDEV(0);
  const GripSlot& slot = state().devices.slot(1);
  EXPECT_EQ(slot.segmentClass, 1);
  EXPECT_EQ(slot.featureBits, 0);
  EXPECT_EQ(slot.capabilityBits, 1);
  EXPECT_TRUE(outputLines().empty());
}

TEST_F(GripDevices, WarningStatusOnOpenIsPrintedAndTheDeviceUsed) {
  driver().openStatus = 12;
  NITDEV(kScreenCode);
  EXPECT_EQ(state().devices.currentType, 72);
  const auto lines = outputLines();
  ASSERT_EQ(lines.size(), 7U);
  EXPECT_EQ(lines[0], " **GRIP ERROR             1");
  EXPECT_EQ(lines[5], " * VALUE                 72");
}

TEST_F(GripDevices, RefusedOpensAreFatal) {
  struct Case {
    const char* what;
    std::vector<int> codes;
    std::string pattern;
  };
  const std::vector<Case> cases = {
      {"unknown type", {17}, "GRIP ERROR +13\n \\* SEVERITY +3\n(.|\n)*VALUE +17\n"},
      {"type open", {72, 172}, "GRIP ERROR +13\n(.|\n)*VALUE +72\n"},
      {"fifth device", {72, 0, 1, 8, 6}, "GRIP ERROR +13\n(.|\n)*VALUE +6\n"},
      {"code range", {10000}, "GRIP ERROR +11\n(.|\n)*ARGUMENT NO. +1\n \\* VALUE +10000\n"},
      {"dummy driver",
       {92},
       "^ GTEC-Driver not impl. or at least not loaded +0\n \\*\\*GRIP ERROR +13\n(.|\n)*VALUE +92\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          reportsToStandardError();
          for (int code : c.codes) NITDEV(code);
        },
        ::testing::ExitedWithCode(1), c.pattern);
  }
}

TEST_F(GripDevices, FatalStatusOnOpenFreesTheSlot) {
  driver().openStatus = 233;
  EXPECT_EXIT(
      {
        reportsToStandardError();
        NITDEV(kScreenCode);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +23\n \\* SEVERITY +3\n(.|\n)*VALUE +72\n");
}

TEST_F(GripDevices, InquireDriverByWholeCode) {
  struct Case {
    int code;
    int answer;
  };
  for (const Case& c : std::vector<Case>{{1, 1}, {0, 1}, {2, -1}, {92, -1}, {17, -2}, {335, -2}, {-1, -2}}) {
    int answer = 99;
    INQDRV(c.code, answer);
    EXPECT_EQ(answer, c.answer) << c.code;
  }
  // The probe leaves no device current and writes nothing.
  EXPECT_EQ(state().devices.currentDeviceNumber, 0);
  EXPECT_TRUE(outputLines().empty());
  int answer = 0;
  INQDRV(kScreenCode, answer);
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(driver().of(GRIP_OPEN).empty());
}

TEST_F(GripDevices, DevicesWithoutTheirDriverYetAnswerAsDummies) {
  gripSetDriver(gripDeviceNumber(kScreenCode), nullptr);
  // The screen and the printer.
  for (int code : {72, 6}) {
    int answer = 0;
    INQDRV(code, answer);
    EXPECT_EQ(answer, -1) << code;
  }
  // The pen plotters have theirs.
  for (int code : {4, 9, 18, 80, 83}) {
    int answer = 0;
    INQDRV(code, answer);
    EXPECT_EQ(answer, 1) << code;
  }
  EXPECT_EXIT(
      {
        reportsToStandardError();
        NITDEV(72);
      },
      ::testing::ExitedWithCode(1),
      "^ WSCR-Driver not impl. or at least not loaded +0\n \\*\\*GRIP ERROR +13\n");
  // The PostScript file has its driver.
  int answer = 0;
  INQDRV(90, answer);
  EXPECT_EQ(answer, 1);
}

TEST_F(GripDevices, SelectClearAndReleaseKeepTheRightDeviceCurrent) {
  NITDEV(kScreenCode);
  NITDEV(kCommandFileCode);
  EXPECT_EQ(state().devices.currentType, 8);
  SELDEV(172);  // a variant selects the same type
  EXPECT_EQ(state().devices.currentType, 72);
  driver().calls.clear();
  CLRDEV(8, 3);
  ASSERT_EQ(driver().calls.size(), 1U);
  EXPECT_EQ(driver().calls[0].item, std::vector<std::int32_t>{3 * 256 + 4 * 16 + 8});
  EXPECT_EQ(state().devices.currentType, 72);
  RLSDEV(8);
  EXPECT_EQ(state().devices.currentType, 72);
  EXPECT_EQ(state().devices.slot(2).deviceNumber, 0);
  RLSDEV(72);
  EXPECT_EQ(state().devices.currentSlot, 0);
  EXPECT_EQ(state().devices.currentType, -1);
  EXPECT_EXIT(
      {
        reportsToStandardError();
        ENTCHK(201, GRIP_STATE_DEVICE);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +4\n");
}

TEST_F(GripDevices, ClearWithoutCurrentDeviceLeavesNoneCurrent) {
  NITDEV(kScreenCode);
  SELCOD(-1);
  driver().calls.clear();
  CLRDEV(72, 0);
  ASSERT_EQ(driver().calls.size(), 1U);
  EXPECT_EQ(driver().calls[0].itemType(), GRIP_ITEM_SETTING);
  EXPECT_EQ(state().devices.currentSlot, 0);
}

TEST_F(GripDevices, ReleaseSendsClear255ThenClose) {
  NITDEV(kScreenCode);
  driver().calls.clear();
  RLSDEV(kScreenCode);
  ASSERT_EQ(driver().calls.size(), 2U);
  EXPECT_EQ(driver().calls[0].item, std::vector<std::int32_t>{255 * 256 + 4 * 16 + 8});
  EXPECT_EQ(driver().calls[1].operation, GRIP_CLOSE);
}

TEST_F(GripDevices, SwitchingDeviceInPictureBringsTheOldOneUpToDate) {
  NITDEV(kCommandFileCode);
  NITDEV(kScreenCode);
  BGNPIC(4);
  driver().calls.clear();
  SELCOD(8);
  ASSERT_EQ(driver().calls.size(), 1U);
  EXPECT_EQ(driver().calls[0].controlWord, 71);
  EXPECT_EQ(state().devices.currentType, 8);
}

TEST_F(GripDevices, SelectDeviceWindow) {
  NITDEV(kScreenCode);
  driver().calls.clear();
  SELDWI(3);
  ASSERT_EQ(driver().calls.size(), 2U);
  EXPECT_EQ(driver().calls[0].item, std::vector<std::int32_t>{3 * 256 + 3 * 16 + 2});
  EXPECT_EQ(driver().calls[1].code(), GRIP_CTL_STATUS);
  EXPECT_EQ(state().devices.slot(1).deviceWindow, 3);
  driver().openStatus = 1052;  // error 105, severity 2
  SELDWI(4);
  EXPECT_EQ(state().devices.slot(1).deviceWindow, 3);
  const auto lines = outputLines();
  ASSERT_EQ(lines.size(), 7U);
  EXPECT_EQ(lines[0], " **GRIP ERROR           105");
  EXPECT_EQ(lines[4], " * ARGUMENT NO.           1");
  EXPECT_EQ(lines[5], " * VALUE                  4");
}

TEST_F(GripDevices, OptionCountsSetFirstOptionsOrOneOption) {
  const std::vector<int> integers = {5, 6, 7};
  const std::vector<float> reals = {0.5F, 1.5F};
  const std::vector<std::string> texts = {"  abc  ", "Window title", std::string(300, 'x') + "   "};
  DEVOPT(integers, 3, reals, -2, texts, -3);
  const GripDeviceOptions& o = state().options;
  EXPECT_EQ(o.integers[0], 5);
  EXPECT_EQ(o.integers[2], 7);
  EXPECT_EQ(o.integers[3], 0);
  EXPECT_EQ(o.reals[0], 0.0F);
  EXPECT_EQ(o.reals[1], 0.5F);
  EXPECT_EQ(o.texts[0], "");
  EXPECT_EQ(o.texts[2], "  abc");
  DEVOPT(integers, 0, reals, 0, texts, 3);
  EXPECT_EQ(o.texts[1], "Window title");
  // A long text is kept whole.
  EXPECT_EQ(o.texts[2], std::string(300, 'x'));
  const std::vector<int> four = {1, 2, 3, 4};
  NITOPT(integers, 3);
  NITOPT(four, 4);
  EXPECT_EQ(o.integers[3], 4);
  for (int i = 4; i < 10; ++i) EXPECT_EQ(o.integers[static_cast<std::size_t>(i)], 0);
  EXPECT_TRUE(outputLines().empty());
}

TEST_F(GripDevices, TextOptionLongerThanAFileNameIsRefused) {
  const std::vector<std::string> texts = {std::string(GRIP_TEXT_OPTION_CAPACITY + 1, 'n')};
  DEVOPT({}, 0, {}, 0, texts, 1);
  EXPECT_EQ(state().options.texts[0], "");
  const auto lines = outputLines();
  ASSERT_EQ(lines.size(), 7U);
  EXPECT_EQ(lines[0], " **GRIP ERROR            11");
  EXPECT_EQ(lines[1], " * SEVERITY               2");
  EXPECT_EQ(lines[5], " * VALUE               4096");
}

TEST_F(GripDevices, OptionCountsOutsideTheirRangeAreFatal) {
  const std::vector<int> integers(25, 1);
  EXPECT_EXIT(
      {
        reportsToStandardError();
        DEVOPT(integers, 21, {}, 0, {}, 0);
      },
      ::testing::ExitedWithCode(1), "ARGUMENT NO. +2\n \\* VALUE +21\n");
  EXPECT_EXIT(
      {
        reportsToStandardError();
        DEVOPT({}, 0, {}, 0, {}, -1);
      },
      ::testing::ExitedWithCode(1), "ARGUMENT NO. +6\n \\* VALUE +-1\n");
}

TEST(GripTrim, LengthWithoutTrailingBlanks) {
  EXPECT_EQ(LENTRM("AB  "), 2);
  EXPECT_EQ(LENTRM("    "), 0);
  EXPECT_EQ(LENTRM(""), 0);
  EXPECT_EQ(LENTRM("  A"), 3);
}

using GripItems = GripTest;

TEST_F(GripItems, ItemWordsOfTheThreeBuilders) {
  NITDEV(kScreenCode);
  driver().calls.clear();
  PRMWRD(8, 1, 3);
  PRMDAT(GRIP_ITEM_POINT, 3, std::vector<float>{1.0F, 2.0F, 3.0F});
  PRMDAT(GRIP_ITEM_COLOUR, 0, std::vector<int>{7});
  PRMNUM(GRIP_ITEM_PICTURE_BRACKET, 268435455);
  const auto& calls = driver().calls;
  ASSERT_EQ(calls.size(), 4U);
  EXPECT_EQ(calls[0].item, std::vector<std::int32_t>{3 * 256 + 16 + 8});
  EXPECT_EQ(calls[1].item.size(), 4U);
  EXPECT_EQ(calls[1].item[0], 5 + 3 * 16);
  EXPECT_EQ(std::bit_cast<float>(calls[1].item[3]), 3.0F);
  EXPECT_EQ(calls[2].item, (std::vector<std::int32_t>{11 + 256, 7}));
  EXPECT_EQ(calls[3].item, std::vector<std::int32_t>{static_cast<std::int32_t>(0xFFFFFFFAU)});
}

TEST_F(GripItems, RealViewOfTheItemArea) {
  GripItemArea& item = state().item;
  item.setReal(1, 2.5F);
  EXPECT_EQ(item.word(81), std::bit_cast<std::int32_t>(2.5F));
  item.word(120) = std::bit_cast<std::int32_t>(-1.0F);
  EXPECT_EQ(item.real(40), -1.0F);
}

TEST_F(GripItems, DriverStatusOtherThanZeroIsFatalError23) {
  NITDEV(kScreenCode);
  driver().outputStatus = 1;
  EXPECT_EXIT(
      {
        reportsToStandardError();
        PRMWRD(8, 1, 3);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +23\n \\* SEVERITY +3\n(.|\n)*VALUE +1\n");
}

TEST_F(GripItems, NoDeviceForItemsOrRequestsIsFatalError4) {
  EXPECT_EXIT(
      {
        reportsToStandardError();
        PRMWRD(8, 1, 3);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +4\n");
  EXPECT_EXIT(
      {
        reportsToStandardError();
        DRVCAL(0, 71);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +4\n");
}

TEST_F(GripItems, TooManyDataWordsAreRefused) {
  NITDEV(kScreenCode);
  const std::vector<int> words(120, 0);
  EXPECT_EXIT(
      {
        reportsToStandardError();
        PRMDAT(GRIP_ITEM_COLOUR, 1, words);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +18\n(.|\n)*VALUE +120\n");
}

TEST_F(GripItems, RecordingRoutesThroughTheReplayAndDisplays) {
  NITDEV(kScreenCode);
  driver().calls.clear();
  state().routing.recordOnly = true;
  state().routing.display = false;
  PRMWRD(8, 1, 3);
  EXPECT_TRUE(driver().calls.empty());
  state().routing.display = true;
  PRMWRD(8, 1, 3);
  EXPECT_EQ(driver().calls.size(), 1U);
}

}  // namespace
}  // namespace kestra::griptest
