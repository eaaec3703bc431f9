// The program's frame: the callbacks table and what it registers, the menu
// description's character source, the output hooks and the exit that runs
// once.
#include "app/shell/program_frame.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>

#include "app/menu/builtin_menu.hpp"
#include "base/registry.hpp"
#include "testsupport/message_capture.hpp"
#include "testsupport/temp_folder.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {
namespace {

// The set drops duplicates, so 61 distinct names in 61 entries proves that no name occurs twice.
// The indexed checks pin positions, so inserting or moving an entry before them fails here.
TEST(ProgramFrameTest, TheCallbacksTableInRegistryOrder) {
  const auto table = appCallbackTable();
  ASSERT_EQ(table.size(), 61U);
  std::set<std::string_view> names;
  for (const AppCallback& cb : table) names.insert(cb.name);
  EXPECT_EQ(names.size(), 61U);
  EXPECT_EQ(table[0].name, "CBAOGE");
  EXPECT_EQ(table[20].name, "CBCALC");
  EXPECT_EQ(table[40].name, "CBDBUG");
  EXPECT_EQ(table[42].name, "CBLIST");
  EXPECT_EQ(table[43].name, "CBMPRB");
  EXPECT_EQ(table[57].name, "CBRENA");
  EXPECT_EQ(table[60].name, "CBSAVE");
}

// The registry is emptied first, so that a name found afterwards can only come from PRGCBK, and
// emptied again for the tests that follow.
TEST(ProgramFrameTest, RegistersTheCallbacksThatArePartOfTheProgram) {
  IvkReset();
  PRGCBK();
  for (const AppCallback& cb : appCallbackTable())
    EXPECT_EQ(static_cast<bool>(IvkLookup(cb.name)), cb.routine != nullptr) << cb.name;
  // The loop above would also accept a null routine that is not registered; these four must really
  // be there.
  for (const char* name : {"CBMPRB", "CBLIST", "CBRENA", "CBDBUG"}) EXPECT_TRUE(IvkLookup(name)) << name;
  IvkReset();
}

TEST(ProgramFrameTest, BuiltInDescriptionThenTheEndForGood) {
  appMenuGetcReset();
  const std::string_view text = AppMenuText();
  std::string read;
  for (int c = AppMenuGetc(nullptr); c != -1; c = AppMenuGetc(nullptr)) read.push_back(static_cast<char>(c));
  EXPECT_EQ(read, text);
  EXPECT_EQ(read.back(), '\n');
  // The end must hold on repeated calls, not restart the text.
  EXPECT_EQ(AppMenuGetc(nullptr), -1);
  EXPECT_EQ(AppMenuGetc(nullptr), -1);
  appMenuGetcReset();
}

TEST(ProgramFrameTest, MenuFileBytesArriveWholeAndInOrder) {
  testsupport::TempFolder folder;
  const std::string path = (folder.path() / "menu.men").string();
  // A Latin-1 byte 0xFF is a character, and a line longer than the read
  // buffer arrives in order.
  std::string content = "Label \xff\n" + std::string(450, 'x') + "\nEnd\n";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(content.data(), 1, content.size(), out);
  std::fclose(out);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  // The line buffer is shared by all calls, so characters left from an earlier file would
  // otherwise be delivered first.
  appMenuGetcReset();
  std::string read;
  // c is an int so that byte 0xFF stays 255; in a signed char it would equal -1 and end the loop
  // early.
  int c = 0;
  while ((c = AppMenuGetc(in)) != -1) {
    ASSERT_GE(c, 0);
    ASSERT_LE(c, 255);
    read.push_back(static_cast<char>(c));
  }
  std::fclose(in);
  appMenuGetcReset();
  EXPECT_EQ(read, content);
}

// The fixed seed gives the same files on every run, so a failing round can be repeated by its
// number.
TEST(ProgramFrameTest, RandomMenuFilesArriveByteForByte) {
  // Any byte but the zero that ends a read line, in lines of any length.
  testsupport::TempFolder folder;
  const std::string path = (folder.path() / "fuzz.men").string();
  std::mt19937 random(20261214);
  for (int round = 0; round < 30; ++round) {
    std::string content;
    // Zero lines is a possible draw, which makes an empty file whose first read must already give
    // -1.
    const int lines = static_cast<int>(random() % 20);
    for (int l = 0; l < lines; ++l) {
      const int length = static_cast<int>(random() % 600);
      for (int i = 0; i < length; ++i) {
        // The remainder runs from 0 to 254, so the byte lies between 1 and 255 and is never zero.
        char c = static_cast<char>(1 + random() % 255);
        // About half of the drawn newlines become 'n'; the rest stay and split the line early.
        if (c == '\n' && random() % 2 == 0) c = 'n';
        content.push_back(c);
      }
      content.push_back('\n');
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(content.data(), 1, content.size(), out);
    std::fclose(out);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    appMenuGetcReset();
    std::string read;
    for (int c = AppMenuGetc(in); c != -1; c = AppMenuGetc(in)) read.push_back(static_cast<char>(c));
    EXPECT_EQ(AppMenuGetc(in), -1);
    std::fclose(in);
    appMenuGetcReset();
    ASSERT_EQ(read, content) << "round " << round;
  }
}

// Code -1 gathers a message line and 0 a banner line, while -2 and a banner's -1 are dropped. Only
// the right end is trimmed, so the two leading blanks survive and the all-blank line becomes a
// bare newline.
TEST(ProgramFrameTest, MessageLinesGatherTrimmedAndABlankLineIsEmpty) {
  TsOutReset();
  shellMsgLine(-1, -1, "  first line   ");
  shellMsgLine(-1, -1, "          ");
  shellMsgLine(-2, -1, "ignored");
  shellBannerLine(-1, "ignored");
  shellBannerLine(0, "banner\t ");
  EXPECT_EQ(TsOutPending(), "  first line\n\nbanner\n");
  TsOutReset();
}

TEST(ProgramFrameTest, PrintedLinesReachStandardOutputOnce) {
  // Line and child mode have no print window: a page writer's screen line is
  // the terminal's, trimmed, once.
  ::testing::internal::CaptureStdout();
  shellTextWinLine("  Table 1   ");
  // An empty text still prints its newline, so blank lines in a table are kept.
  shellTextWinLine("");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "  Table 1\n\n");
}

}  // namespace
}  // namespace kestra
