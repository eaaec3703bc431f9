// Tests of the program start and stop and of the run-name store.
#include "base/program_start.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "base/messages/abort.hpp"
#include "base/messages/app_hooks.hpp"
#include "base/text/blank_text.hpp"
#include "base/command_line.hpp"
#include "base/config_file.hpp"
#include "base/installation.hpp"
#include "base/run_settings.hpp"
#include "platform/ini_files.hpp"
#include "platform/units.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

namespace fs = std::filesystem;

// Runs the start and stop routines against a temporary folder and checks what they leave behind:
// the run name, the settings, the two connected units and the captured banner lines. Two plain
// tests cover the run-name store and the joined installation text. The others use a fixture whose
// SetUp clears the shared state, selects this private pair of units and names the log file. A test
// then writes its configuration and settings before it calls start(), and may end the run with
// UTSTOP.
constexpr int kInput = 45;
constexpr int kOutput = 46;

// The '#' filling shows up any position the copy leaves unwritten. The size of the string is the
// caller's width, so 3 gives "KES" after "KESTRA" was stored.
std::string runName(int width) {
  std::string name(static_cast<std::size_t>(width), '#');
  UTRUNNAM("GET", name);
  return name;
}

// Taken by value so that a literal becomes a named string, as the routine also writes to this
// argument on a GET.
void put(std::string text) { UTRUNNAM("PUT", text); }

TEST(RunName, StoresOnlyNonBlankNamesAndCopiesToTheCallersWidth) {
  UtRunNameReset();
  EXPECT_EQ(runName(20), std::string(20, ' ')) << "blank before any store";
  put("KESTRA");
  EXPECT_EQ(runName(10), "KESTRA    ");
  EXPECT_EQ(runName(3), "KES");
  put("        ");
  EXPECT_EQ(runName(8), "KESTRA  ") << "a blank name keeps the run name";
  std::string other = "OTHER";
  UTRUNNAM("p", other);
  EXPECT_EQ(runName(6), "OTHER ");
  put("ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 characters: cut to 20
  EXPECT_EQ(runName(25), "ABCDEFGHIJKLMNOPQRST     ");
  std::string unchanged = "zzz";
  UTRUNNAM("", unchanged);  // not a store: a copy
  EXPECT_EQ(unchanged, "ABC");
  UtRunNameReset();
}

TEST(InstallationText, ValuesJoinedWithinEightyColumns) {
  struct Case {
    std::vector<std::string> values;
    std::string text;  // without its padding
  };
  // The lengths sit around the limit: 79 characters and the joining blank fill column 80, while 70
  // and the blank leave room for 9 of the 12 Y.
  const std::string x70(70, 'X'), x78(78, 'X'), x79(79, 'X'), x80(80, 'X');
  const Case cases[] = {
      {{"A", "B"}, "A B"},
      {{"Acme   ", "Oslo   ", "West"}, "Acme Oslo West"},
      {{","}, ","},
      {{x79, "B"}, x79},  // column 81 is past the text: dropped
      {{x80, "B", "C"}, x80},
      {{x78, "BCD"}, x78 + " B"},  // starts at column 80, cut there
      {{x70, std::string(12, 'Y')}, x70 + " " + std::string(9, 'Y')},
      {{x80 + "overflow"}, x80},
      {{std::string("A\0\0", 3), "B"}, "A B"},  // NULs do not count as text
      {{}, ""},
  };
  for (const Case& c : cases) {
    const std::string text = UtInstallationText(c.values);
    // The full width is checked before trimming, which would hide missing padding.
    EXPECT_EQ(text.size(), 80U);
    EXPECT_EQ(trimBlanks(text), c.text) << c.values.size();
  }
}

class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ini_.emplace(platform::INI_DIR_VARIABLE, dir_.string());
    UtConfigReset();
    UtInstallationReset();
    UtRunSettingsReset();
    UtRunNameReset();
    CmdArgReset();
    // Each test works on its own units; TearDown closes them before it selects 5 and 6 again.
    setPair(kInput, kOutput);
    AppHooks hooks;
    // The hook holds a pointer to this fixture, so TearDown has to reset the hooks before the
    // object goes away.
    hooks.bannerLine = [this](int code, std::string_view text) {
      banner_.emplace_back(code, std::string(text));
    };
    setAppHooks(std::move(hooks));
    // The log goes to a file of the test's folder.
    std::string log = (dir_ / "run.log").string();
    // Stored after the resets above, so that they cannot drop it.
    UTKEYVAL("PUT", "OUTNAME", log);
  }
  void TearDown() override {
    platform::unitClose(kInput);
    platform::unitClose(kOutput);
    setPair(5, 6);
    AppHooksReset();
    UtConfigReset();
    UtInstallationReset();
    UtRunSettingsReset();
    UtRunNameReset();
    ini_.reset();
  }
  static void setPair(int input, int output) { UTIOUNITS(1, input, output); }

  // Call it before start(). It writes the lines, each indented by two blanks, and an ini file that
  // points to them. The inner block closes the stream, so the lines are on disk by then.
  void configure(const std::vector<std::string>& stored) {
    const fs::path config = dir_ / "kvrcnfg";
    {
      std::ofstream out(config);
      for (const std::string& line : stored) out << "  " << line << "\n";
    }
    std::ofstream(dir_ / "LORANTIS.INI") << "[GENERAL]\nUAJSHBUR_QWK=" << config.string() << "\n";
  }

  bool start() {
    bool started = false;
    UTSTART("KESTRA     ", "Reliable", "1.0-01", "GCC-13", "", "2026-12-13", "SHORT", started);
    return started;
  }

  // An absent setting reads back as blanks and so becomes "" here.
  static std::string setting(const char* key) {
    std::string value(90, '#');
    UTKEYVAL("GET", key, value);
    return std::string(trimBlanks(value));
  }

  testsupport::TempFolder dir_{"kestra-start"};
  std::optional<testsupport::ScopedEnvironment> ini_;
  std::vector<std::pair<int, std::string>> banner_;
};

TEST_F(ProgramStart, ConnectsTheLogWritesTheBannerAndRecordsTheInstallation) {
  // The second line starts with a blank and continues the first, so both values end up in one
  // setting.
  configure({"INSTALLATION Acme", " Oslo"});
  EXPECT_TRUE(start());
  EXPECT_EQ(runName(20), "KESTRA              ");
  EXPECT_EQ(setting("INSTALLATION"), "Acme Oslo");
  EXPECT_TRUE(platform::unitIsOpen(kOutput));
  EXPECT_EQ(fs::path(platform::unitFileName(kOutput)).filename(), "run.log");
  // The configuration was read, so the banner shows its installation.
  ASSERT_FALSE(banner_.empty());
  EXPECT_EQ(banner_.back(), std::make_pair(1, std::string(" ")));
  bool sawInstallation = false;
  for (const auto& [code, text] : banner_) {
    if (text.find("Installation     : Acme") != std::string::npos) sawInstallation = true;
  }
  EXPECT_TRUE(sawInstallation);

  UTSTOP("KESTRA");
  EXPECT_FALSE(platform::unitIsOpen(kOutput));
}

TEST_F(ProgramStart, InstallationValuesAAndB) {
  configure({"INSTALLATION A B"});
  EXPECT_TRUE(start());
  EXPECT_EQ(setting("INSTALLATION"), "A B");
}

TEST_F(ProgramStart, NoInstallationIdentStoresNoSetting) {
  configure({"LOCAL-ADDRESSES somewhere"});
  EXPECT_TRUE(start());
  EXPECT_EQ(setting("INSTALLATION"), "");
}

TEST_F(ProgramStart, WithoutAnyConfigurationTheStartStillSucceeds) {
  EXPECT_TRUE(start());
  EXPECT_EQ(setting("INSTALLATION"), "");
  EXPECT_TRUE(platform::unitIsOpen(kOutput));
}

TEST_F(ProgramStart, InputFileIsConnectedAndClosedOnlyWhenRecorded) {
  const fs::path input = dir_ / "input.txt";
  std::ofstream(input) << "line\n";
  std::string name = input.string();
  UTKEYVAL("PUT", "INPNAME", name);
  EXPECT_TRUE(start());
  EXPECT_TRUE(platform::unitIsOpen(kInput));
  UTSTOP("KESTRA");
  EXPECT_TRUE(platform::unitIsOpen(kInput)) << "no INPFILE setting: the input stays connected";

  // Closed by hand, so that the next start has to connect the input anew.
  platform::unitClose(kInput);
  std::string recorded = "yes";
  UTKEYVAL("PUT", "INPFILE", recorded);
  EXPECT_TRUE(start());
  // Without this check the last expectation would also pass if the input had never been connected.
  ASSERT_TRUE(platform::unitIsOpen(kInput));
  UTSTOP("KESTRA");
  EXPECT_FALSE(platform::unitIsOpen(kInput));
}

TEST_F(ProgramStart, FailedLogOpenEndsTheProgram) {
  // The parent folder does not exist, so the log cannot be created there. This name replaces the
  // one from SetUp.
  std::string bad = (dir_ / "no_such_folder" / "run.log").string();
  UTKEYVAL("PUT", "OUTNAME", bad);
  // Batch mode: one error box only; the program stops with exit code 1.
  EXPECT_EXIT(
      {
        testing::internal::CaptureStdout();
        CmdArgParseText("/RUN-MODE=BATCH");
        start();
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace kestra
