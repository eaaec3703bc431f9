// Tests of the shared test support (testsupport/): a temporary folder is one
// plain folder removed by its maker only, the current directory and an
// environment variable come back, message lines are recorded, and a unit's
// file is read back before it is closed. The base tests are the lowest that
// can reach the message hooks, so they check the support for every folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/messages/app_hooks.hpp"
#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/message_capture.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

namespace fs = std::filesystem;

TEST(TestSupportTempFolder, IsOneFreshFolderRemovedWithItsContents) {
  // A parameterised test's name holds "/": the folder must still be one
  // folder directly in the temporary directory, or its parent stays behind.
  for (const char* prefix : {"kestra-plain", "kestra-Suite/Case/0", ""}) {
    fs::path made;
    {
      const testsupport::TempFolder folder(prefix);
      made = folder.path();
      EXPECT_EQ(made.parent_path(), fs::temp_directory_path()) << prefix;
      ASSERT_TRUE(fs::is_directory(made)) << prefix;
      EXPECT_TRUE(fs::is_empty(made)) << prefix;
      fs::create_directories(folder / "inner" / "deeper");
      testsupport::writeText(folder / "inner" / "deeper" / "file.txt", "text\n");
    }
    EXPECT_FALSE(fs::exists(made)) << prefix;
  }
}

TEST(TestSupportTempFolder, TwoHoldersNeverShareAFolder) {
  const testsupport::TempFolder first("kestra-same");
  const testsupport::TempFolder second("kestra-same");
  EXPECT_NE(first.path(), second.path());
}

TEST(TestSupportTempFolderDeathTest, AChildThatEndsLeavesTheFolderToItsMaker) {
  auto folder = std::make_unique<testsupport::TempFolder>("kestra-owner");
  const fs::path made = folder->path();
  testsupport::writeText(*folder / "kept.txt", "kept\n");
  // The child lets go of the parent's holder before it ends.
  EXPECT_EXIT(
      {
        folder.reset();
        std::exit(fs::exists(made / "kept.txt") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(testsupport::readText(made / "kept.txt"), "kept\n");
  folder.reset();
  EXPECT_FALSE(fs::exists(made));
}

TEST(TestSupportCurrentFolder, TheCurrentDirectoryComesBack) {
  const fs::path before = fs::current_path();
  const testsupport::TempFolder folder("kestra-cwd");
  {
    const testsupport::CurrentFolder inside(folder);
    EXPECT_EQ(fs::current_path(), fs::canonical(folder.path()));
  }
  EXPECT_EQ(fs::current_path(), before);
}

TEST(TestSupportScopedEnvironment, TheEarlierValueOrAbsenceComesBack) {
  const char* name = "KESTRA_TEST_SUPPORT_VARIABLE";
  ::unsetenv(name);
  {
    const testsupport::ScopedEnvironment set(name, "one");
    ASSERT_NE(std::getenv(name), nullptr);
    EXPECT_EQ(std::string(std::getenv(name)), "one");
    {
      const testsupport::ScopedEnvironment removed(name, std::nullopt);
      EXPECT_EQ(std::getenv(name), nullptr);
    }
    ASSERT_NE(std::getenv(name), nullptr);
    EXPECT_EQ(std::string(std::getenv(name)), "one");
  }
  EXPECT_EQ(std::getenv(name), nullptr);
}

TEST(TestSupportMessageCapture, RecordsEveryCallAndKeepsTheOtherHooksGiven) {
  std::vector<std::string> banner;
  AppHooks others;
  others.bannerLine = [&banner](int, std::string_view text) { banner.emplace_back(text); };
  {
    testsupport::MessageCapture capture(others);
    AppMsgLine(-1, -1, "first line    ");
    AppMsgLine(-1, 7, "");
    AppMsgLine(1, -1, " ");
    AppBannerLine(0, "banner row");
    ASSERT_EQ(capture.calls().size(), 3u);
    EXPECT_EQ(capture.calls()[0].code, -1);
    EXPECT_EQ(capture.calls()[0].raw, "first line    ");
    EXPECT_EQ(capture.calls()[0].text, "first line");
    EXPECT_EQ(capture.calls()[1].owner, 7);
    EXPECT_EQ(capture.calls()[2].code, 1);
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"first line", ""}));
    EXPECT_EQ(capture.text(), "first line\n\n");
    capture.clear();
    EXPECT_TRUE(capture.calls().empty());
    AppMsgLine(-1, -1, "after clearing");
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"after clearing"});
  }
  EXPECT_EQ(banner, std::vector<std::string>{"banner row"});
  // The hooks are back to their defaults: the banner no longer reaches the list.
  AppBannerLine(-1, "not gathered");
  EXPECT_EQ(banner, std::vector<std::string>{"banner row"});
}

TEST(TestSupportMessageCaptureDeathTest, LinesGoToStandardErrorForADyingChild) {
  EXPECT_EXIT(
      {
        testsupport::messageLinesToStandardError();
        AppMsgLine(-1, -1, "the line before the stop   ");
        AppMsgLine(2, -1, "end code, not shown");
        std::exit(1);
      },
      ::testing::ExitedWithCode(1), "the line before the stop");
  AppHooksReset();
}

TEST(TestSupportFiles, AUnitsLinesAreReadBackBeforeItIsClosed) {
  const testsupport::TempFolder folder("kestra-unit-lines");
  const fs::path file = folder / "out.txt";
  testsupport::writeText(file, "old contents\n");
  ASSERT_EQ(testsupport::connectUnit(47, file), platform::IOS_OK);
  EXPECT_TRUE(testsupport::unitLines(47, file).empty());  // replaced
  platform::unitWriteLine(47, "one");
  platform::unitWriteLine(47, "");
  platform::unitWriteLine(47, "three");
  EXPECT_EQ(testsupport::unitLines(47, file), (std::vector<std::string>{"one", "", "three"}));
  platform::unitClose(47);
  EXPECT_EQ(testsupport::readText(file), "one\n\nthree\n");
  EXPECT_TRUE(testsupport::readLines(folder / "missing.txt").empty());
  EXPECT_EQ(testsupport::readText(folder / "missing.txt"), "");
}

}  // namespace
}  // namespace kestra
