// The command file: items stored in records of 280 words that begin with
// "KGRP", points packed without z, the whole file name used or the name
// typed after the prompt, and a file that cannot be opened or written
// reported instead of taken for written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/drivers/command_file.hpp"
#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

constexpr int kCmdRecordBytes = GRIPCMD_RECORD_WORDS * 4;

int cmdReal(float value) { return std::bit_cast<int>(value); }

// The records of a command file, each its 280 words, read by the layout of
// the record file layer: the byte count, the record, the byte count.
std::vector<std::vector<int>> cmdRecords(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::vector<int>> records;
  std::size_t at = 0;
  while (at + 8 + kCmdRecordBytes <= bytes.size()) {
    std::int32_t head = 0;
    std::int32_t tail = 0;
    std::memcpy(&head, bytes.data() + at, 4);
    std::memcpy(&tail, bytes.data() + at + 4 + kCmdRecordBytes, 4);
    EXPECT_EQ(head, kCmdRecordBytes);
    EXPECT_EQ(tail, kCmdRecordBytes);
    std::vector<int> words(GRIPCMD_RECORD_WORDS);
    std::memcpy(words.data(), bytes.data() + at + 4, kCmdRecordBytes);
    records.push_back(words);
    at += 8 + kCmdRecordBytes;
  }
  EXPECT_EQ(at, bytes.size()) << "bytes after the last whole record";
  for (const std::vector<int>& record : records) {
    char magic[4];
    std::memcpy(magic, record.data(), 4);
    EXPECT_EQ(std::string(magic, 4), "KGRP");
  }
  return records;
}

class CommandFileTest : public ::testing::Test {
 protected:
  void SetUp() override { DrvCmdReset(); }
  void TearDown() override {
    platform::unitSetFaultCheck({});
    DrvCmdReset();
  }
  std::string file(const std::string& name) const { return (folder_ / name).string(); }
  // Appends a copy of ITEM; answers the status and the item as the driver
  // left it.
  int append(std::vector<int>& item) { return drvcmdAppend(item); }

  testsupport::TempFolder folder_{"grip-cmd"};
};

TEST_F(CommandFileTest, StoresTheItemStreamAcrossRecords) {
  ASSERT_EQ(drvcmdOpenFile(file("page.grp") + "   "), 0);
  // 279 words: exactly one record, written when its last word is stored.
  std::vector<int> stream;
  for (int k = 0; k < 93; ++k) {
    std::vector<int> item = {4 + 16 * 7 + 256 * 2, cmdReal(0.5F * k), k};
    stream.insert(stream.end(), item.begin(), item.end());
    EXPECT_EQ(append(item), 0);
  }
  ASSERT_EQ(stream.size(), 279U);
  EXPECT_EQ(std::filesystem::file_size(file("page.grp")), static_cast<std::uintmax_t>(kCmdRecordBytes + 8));
  EXPECT_EQ(drvcmdFinish(), 0);
  const std::vector<std::vector<int>> records = cmdRecords(file("page.grp"));
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(std::vector<int>(records[0].begin() + 1, records[0].end()), stream);
  // The close writes the record whole: words 2 to 280 as the first record left them.
  EXPECT_EQ(records[1], records[0]);
}

TEST_F(CommandFileTest, ItemsRunOnAcrossRecordsAndTheFirstRecordStartsClear) {
  ASSERT_EQ(drvcmdOpenFile(file("run-on.grp")), 0);
  std::vector<int> text(100, 0x4142);
  text[0] = 7 + 16 + 256 * 198;  // 99 words of characters
  std::vector<int> stream;
  for (int k = 0; k < 3; ++k) {
    std::vector<int> item = text;
    EXPECT_EQ(append(item), 0);
    stream.insert(stream.end(), item.begin(), item.end());
  }
  std::vector<int> close = {8 + 16 * 4 + 256 * 255};
  EXPECT_EQ(append(close), 0);
  stream.push_back(close[0]);
  EXPECT_EQ(drvcmdFinish(), 0);
  const std::vector<std::vector<int>> records = cmdRecords(file("run-on.grp"));
  ASSERT_EQ(records.size(), 2U);
  std::vector<int> words(records[0].begin() + 1, records[0].end());
  words.insert(words.end(), records[1].begin() + 1, records[1].end());
  EXPECT_EQ(std::vector<int>(words.begin(), words.begin() + 301), stream);
  // The second record's words after the stream hold the first record's.
  EXPECT_EQ(std::vector<int>(records[1].begin() + 23, records[1].end()),
            std::vector<int>(records[0].begin() + 23, records[0].end()));
}

TEST_F(CommandFileTest, PacksPointsWithoutTheirLastValue) {
  ASSERT_EQ(drvcmdOpenFile(file("points.grp")), 0);
  std::vector<int> point = {5 + 16 * 3, cmdReal(1.5F), cmdReal(-2.0F), cmdReal(7.0F)};
  EXPECT_EQ(append(point), 0);
  EXPECT_EQ(point[0], 5 + 16 * 3 + 1024);  // the item word rewritten where it lies
  // Bit 10 already set: stored as it is.
  std::vector<int> packed = {5 + 16 + 1024, cmdReal(3.0F), cmdReal(4.0F), cmdReal(5.0F)};
  EXPECT_EQ(append(packed), 0);
  EXPECT_EQ(drvcmdFinish(), 0);
  const std::vector<std::vector<int>> records = cmdRecords(file("points.grp"));
  ASSERT_EQ(records.size(), 1U);
  const std::vector<int> expected = {5 + 16 * 3 + 1024, cmdReal(1.5F), cmdReal(-2.0F), 5 + 16 + 1024,
                                     cmdReal(3.0F),     cmdReal(4.0F), cmdReal(5.0F),  0};
  EXPECT_EQ(std::vector<int>(records[0].begin() + 1, records[0].begin() + 9), expected);
}

TEST_F(CommandFileTest, AnExistingFileIsRewrittenFromItsStart) {
  testsupport::writeText(file("old.grp"), std::string(5000, 'x'));
  ASSERT_EQ(drvcmdOpenFile(file("old.grp")), 0);
  std::vector<int> item = {3};
  EXPECT_EQ(append(item), 0);
  EXPECT_EQ(drvcmdFinish(), 0);
  EXPECT_EQ(cmdRecords(file("old.grp")).size(), 1U);
}

TEST_F(CommandFileTest, UsesTheWholeNameWithItsBlanksInside) {
  std::filesystem::create_directory(folder_ / "My Plots");
  testsupport::writeText(file("My"), "unrelated");
  ASSERT_EQ(drvcmdOpenFile(file("My Plots/page one.grp") + "  "), 0);
  EXPECT_EQ(drvcmdFinish(), 0);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "My Plots" / "page one.grp"));
  EXPECT_EQ(testsupport::readText(file("My")), "unrelated");
}

// Runs BODY with standard input reading INPUT and answers what it wrote to
// standard output.
template <typename Body>
std::string cmdWithTerminal(const std::string& input, Body body) {
  int in[2];
  int out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) return "no pipes";
  if (::write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return "no input";
  ::close(in[1]);
  std::fflush(stdout);
  const int savedIn = ::dup(STDIN_FILENO);
  const int savedOut = ::dup(STDOUT_FILENO);
  ::dup2(in[0], STDIN_FILENO);
  ::dup2(out[1], STDOUT_FILENO);
  std::clearerr(stdin);
  body();
  std::fflush(stdout);
  ::dup2(savedIn, STDIN_FILENO);
  ::dup2(savedOut, STDOUT_FILENO);
  std::clearerr(stdin);
  ::close(savedIn);
  ::close(savedOut);
  ::close(in[0]);
  ::close(out[1]);
  std::string written;
  char buffer[256];
  for (ssize_t got = ::read(out[0], buffer, sizeof buffer); got > 0;
       got = ::read(out[0], buffer, sizeof buffer))
    written.append(buffer, static_cast<std::size_t>(got));
  ::close(out[0]);
  return written;
}

TEST_F(CommandFileTest, AsksForTheNameWhenNoneIsGiven) {
  const std::string typed = file("typed name.grp");
  int status = -1;
  const std::string shown = cmdWithTerminal(typed + "  \r\n", [&] { status = drvcmdOpenFile("   "); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(shown, " Name of file where GRIP-F commands are to be stored:\n");
  EXPECT_EQ(drvcmdFinish(), 0);
  EXPECT_EQ(cmdRecords(typed).size(), 1U);
}

TEST_F(CommandFileTest, AFileThatCannotBeOpenedIsReported) {
  int status = -1;
  std::string shown = cmdWithTerminal("", [&] { status = drvcmdOpenFile(file("no such folder/page.grp")); });
  EXPECT_EQ(status, 133);
  EXPECT_EQ(shown, " Error when opening file\n");
  // No name typed at all.
  shown = cmdWithTerminal("", [&] { status = drvcmdOpenFile(""); });
  EXPECT_EQ(status, 133);
  EXPECT_EQ(shown, " Name of file where GRIP-F commands are to be stored:\n Error when opening file\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

TEST_F(CommandFileTest, AFullDeviceIsAFailedWriteNotAWrittenRecord) {
  ASSERT_EQ(drvcmdOpenFile("/dev/full"), 0);
  std::vector<int> item(100, 0);
  item[0] = 4 + 16 * 12 + 256 * 99;
  EXPECT_EQ(append(item), 0);
  EXPECT_EQ(append(item), 0);
  item[0] = 4 + 16 * 12 + 256 * 99;
  EXPECT_EQ(append(item), -1);   // the record of 279 words does not reach the device
  EXPECT_EQ(append(item), -1);   // nor does anything after it
  EXPECT_EQ(drvcmdFinish(), 1);  // reported once: the close writes nothing more
  EXPECT_EQ(drvcmdFinish(), 1);
}

TEST_F(CommandFileTest, AWriteOrCloseTheFileRefusesIsReported) {
  struct Case {
    platform::UnitOperation failing;
    int appendStatus;
    int finishStatus;
  };
  for (const Case c :
       {Case{platform::UnitOperation::Write, -1, 1}, Case{platform::UnitOperation::Flush, -1, 1},
        Case{platform::UnitOperation::Close, 0, -1}}) {
    DrvCmdReset();
    ASSERT_EQ(drvcmdOpenFile(file("refused.grp")), 0);
    platform::unitSetFaultCheck([&](int unit, platform::UnitOperation operation) {
      return unit == GRIPCMD_UNIT && operation == c.failing ? platform::IOS_WRITE_ERROR : platform::IOS_OK;
    });
    std::vector<int> item(GRIPCMD_RECORD_WORDS, 0);
    item[0] = 4 + 16 * 12 + 256 * 279;
    EXPECT_EQ(append(item), c.appendStatus);
    EXPECT_EQ(drvcmdFinish(), c.finishStatus);
    platform::unitSetFaultCheck({});
    EXPECT_FALSE(platform::unitIsOpen(GRIPCMD_UNIT));
  }
  // The last record itself refused at the close.
  DrvCmdReset();
  ASSERT_EQ(drvcmdOpenFile(file("last.grp")), 0);
  platform::unitSetFaultCheck([](int unit, platform::UnitOperation operation) {
    return unit == GRIPCMD_UNIT && operation == platform::UnitOperation::Write ? platform::IOS_NO_SPACE
                                                                               : platform::IOS_OK;
  });
  std::vector<int> item = {3};
  EXPECT_EQ(append(item), 0);
  EXPECT_EQ(drvcmdFinish(), -1);
}

}  // namespace
}  // namespace kestra
