// Tests of the installation information, the user name, and the start of
// other programs of the installation.
#include "base/installation.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/config_file.hpp"
#include "base/registry.hpp"
#include "base/run_settings.hpp"
#include "platform/ini_files.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

namespace fs = std::filesystem;

std::string hostName() {
  char buffer[HOST_NAME_MAX + 1] = {};
  ::gethostname(buffer, sizeof buffer);
  return buffer;
}

std::string trimmed(const std::string& text) { return std::string(trimBlanks(text)); }

// The version record the status-list tests register as VERSION_0.
std::string gProgram;
std::string gVersion;

void versionRecord(std::string& name, std::string& description, std::string& version,
                   std::string& compilerTag, std::string& remark, std::string& date) {
  VrsWrite(VRSREC{gProgram, "test program", gVersion, "", "", ""}, name, description, version, compilerTag,
           remark, date);
}

// Waits until every program the tests started without waiting has ended, so
// that the one this test started has ended whichever test ran before it.
void waitForChildren() {
  int status = 0;
  for (;;) {
    if (::waitpid(-1, &status, 0) < 0 && errno != EINTR) return;  // ECHILD: none left
  }
}

// Every test runs with a fresh temporary folder holding the ini folder and
// the installation's home, and with nothing gathered yet.
class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UtInstallationReset();
    UtConfigReset();
    UtRunSettingsReset();
    IvkReset();
    fs::create_directories(dir_ / "ini");
    ini_.emplace(platform::INI_DIR_VARIABLE, (dir_ / "ini").string());
  }
  void TearDown() override {
    ini_.reset();
    UtInstallationReset();
    UtConfigReset();
    UtRunSettingsReset();
    IvkReset();
  }
  void setHome(const std::string& home) {
    std::ofstream(dir_ / "ini" / "lorantis.ini") << "[General]\nLORANTIS_HOME=" << home << "\n";
  }
  // Reads a configuration file of the given idents.
  void readConfig(const std::vector<std::string>& idents) {
    const fs::path file = dir_ / "site.cfg";
    std::ofstream out(file);
    for (const std::string& line : idents) out << "  " << line << "\n";
    out.close();
    std::ofstream(dir_ / "ini" / "LORANTIS.INI", std::ios::app)
        << "[GENERAL]\nUAJSHBUR_QWK=" << file.string() << "\n";
    int status = 0;
    CFGFIL(99, "KESTRA", status);
    ASSERT_EQ(status, 0);
  }
  // A program in the home's bin folder that writes its argument count and
  // arguments, one a line, to `output` and exits with `code`.
  fs::path writeProgram(const std::string& name, const fs::path& output, int code = 0) {
    const fs::path program = home_ / "bin" / name;
    fs::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << output.string() << "'\nexit "
                           << code << "\n";
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    return program;
  }
  testsupport::TempFolder dir_{"kestra-installation"};
  const fs::path home_ = dir_ / "home";
  std::optional<testsupport::ScopedEnvironment> ini_;
};

// ---- UTINSTINF ----------------------------------------------------------------

struct Gathered {
  std::string installation, processor, system;
  bool upper = false;
};

Gathered instInf(std::size_t width = INSTALLATION_TEXT_WIDTH) {
  Gathered g;
  g.installation.assign(width, '#');
  g.processor.assign(width, '#');
  g.system.assign(width, '#');
  g.upper = true;
  UTINSTINF(g.installation, g.processor, g.system, g.upper);
  EXPECT_EQ(g.installation.size(), width);
  g.installation = trimmed(g.installation);
  g.processor = trimmed(g.processor);
  g.system = trimmed(g.system);
  return g;
}

TEST_F(InstallationTest, WithoutInstallationIdentTheTextIsACommaAndTheComputerName) {
  const std::string host = hostName();
  ASSERT_LE(host.size(), 47U);
  EXPECT_EQ(instInf().installation, ", " + host);
}

TEST_F(InstallationTest, InstallationTextIsTheFirstValueAndTheComputerNameWhileItFits) {
  const std::string host = hostName();
  struct Case {
    std::string value;
    std::string expected;
  };
  const std::string v48(48, 'i');
  const std::string v49(49, 'i');
  const Case cases[] = {
      {"Acme Oslo", "Acme " + host},
      {v48, (v48 + " " + host).substr(0, 50)},  // 48 + 2 <= 50: one character of the name
      {v49, v49},                               // no room
  };
  for (const Case& c : cases) {
    UtInstallationReset();
    readConfig({"INSTALLATION " + c.value});
    EXPECT_EQ(instInf().installation, c.expected) << c.value;
  }
}

TEST_F(InstallationTest, ProcessorAndSystemTextsHaveTheirShapes) {
  utsname id{};
  ASSERT_EQ(::uname(&id), 0);
  const Gathered g = instInf();
  const std::string machine = id.machine;
  if (machine == "x86_64") {
    EXPECT_EQ(g.processor, "8664");
  } else if (machine == "i686") {
    EXPECT_EQ(g.processor, "586");
  }
  EXPECT_TRUE(std::regex_match(g.processor, std::regex("[0-9]+"))) << g.processor;
  EXPECT_TRUE(
      std::regex_match(g.system, std::regex(std::string(id.sysname) + " [0-9]+\\.[0-9]+ \\[[0-9]+\\]")))
      << g.system;
  // The release's leading number is the major version.
  EXPECT_EQ(g.system.substr(g.system.find(' ') + 1, std::string(id.release).find('.')),
            std::string(id.release).substr(0, std::string(id.release).find('.')));
}

TEST_F(InstallationTest, LetterCaseFlagIsSetByUpper) {
  struct Case {
    std::vector<std::string> idents;
    bool upper;
  };
  const Case cases[] = {
      {{"LETTER-CASE UPPER"}, true},      {{"LETTER-CASE upper"}, false}, {{"LETTER-CASE LOWER"}, false},
      {{"LETTER-CASE UPPERCASE"}, false}, {{"OTHER 1"}, false},
  };
  for (const Case& c : cases) {
    UtInstallationReset();
    readConfig(c.idents);
    EXPECT_EQ(instInf().upper, c.upper) << c.idents.front();
  }
}

TEST_F(InstallationTest, TheRecordIsGatheredOnceAndCutToTheCallersFields) {
  readConfig({"INSTALLATION First"});
  const std::string first = instInf().installation;
  readConfig({"INSTALLATION Second"});
  EXPECT_EQ(instInf().installation, first);
  EXPECT_EQ(instInf(3).installation, "Fir");
}

// ---- UTUSERNM -----------------------------------------------------------------

TEST_F(InstallationTest, UserNameIsTheLoginNameCutToTwenty) {
  const passwd* entry = ::getpwuid(::geteuid());
  ASSERT_NE(entry, nullptr);
  const std::string login = std::string(entry->pw_name).substr(0, 20);
  std::string name(30, '#');
  UTUSERNM(name);
  EXPECT_EQ(name, login + std::string(30 - login.size(), ' '));
  std::string narrow(2, '#');
  UTUSERNM(narrow);
  EXPECT_EQ(narrow, login.substr(0, 2) + std::string(2 - std::min<std::size_t>(2, login.size()), ' '));
}

// ---- UTPRGDIR and UTFINDPRG ---------------------------------------------------

TEST_F(InstallationTest, ProgramDirectoryIsHomeAndBin) {
  EXPECT_EQ(UTPRGDIR(), std::nullopt);
  setHome("");
  EXPECT_EQ(UTPRGDIR(), std::nullopt);  // an empty home is no home
  setHome("/srv/korva");
  EXPECT_EQ(UTPRGDIR(), "/srv/korva/bin/");
}

TEST_F(InstallationTest, FindProgramLooksForTheLowerCaseNameInTheProgramDirectory) {
  writeProgram("status", dir_ / "out");
  EXPECT_EQ(UTFINDPRG("status"), std::nullopt);  // no home yet
  setHome(home_.string());
  const std::string expected = home_.string() + "/bin/status";
  EXPECT_EQ(UTFINDPRG("status"), expected);
  EXPECT_EQ(UTFINDPRG("STATUS"), expected);
  EXPECT_EQ(UTFINDPRG("status.exe"), std::nullopt);
  EXPECT_EQ(UTFINDPRG("other"), std::nullopt);
  EXPECT_EQ(UTFINDPRG(nullptr), std::nullopt);
}

// ---- UTSPAWN ------------------------------------------------------------------

TEST_F(InstallationTest, SpawnPassesThePathAndOneArgumentAndWaits) {
  const fs::path out = dir_ / "args";
  const fs::path program = writeProgram("prog", out, 3);
  struct Case {
    std::optional<std::string> argument;
    std::vector<std::string> seen;  // argument count, then the arguments
  };
  const Case cases[] = {
      {std::nullopt, {"0"}},
      {"/program=KESTRA/version=1.2", {"1", "/program=KESTRA/version=1.2"}},
      {"two words; $(echo no) \"q\"", {"1", "two words; $(echo no) \"q\""}},  // no shell
      {"", {"1", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UTSPAWN(program.string(), c.argument, false), 3);
    EXPECT_EQ(testsupport::readLines(out), c.seen) << c.argument.value_or("(none)");
  }
}

TEST_F(InstallationTest, SpawnWithoutWaitingAnswersTheProcessId) {
  const fs::path out = dir_ / "args";
  const fs::path program = writeProgram("prog", out);
  const int pid = UTSPAWN(program.string(), "x", true);
  ASSERT_GT(pid, 0);
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_EQ(testsupport::readLines(out), (std::vector<std::string>{"1", "x"}));
}

TEST_F(InstallationTest, SpawnOfNothingOrOfAMissingProgram) {
  EXPECT_EQ(UTSPAWN(nullptr, "x", false), 0);
  EXPECT_EQ(UTSPAWN((dir_ / "absent").string(), "x", false), -1);
  EXPECT_EQ(UTSPAWN((dir_ / "absent").string(), nullptr, true), -1);
}

// ---- UTSTATLST ----------------------------------------------------------------

TEST_F(InstallationTest, StatusListWithoutAProgramGivesStatusOne) {
  int status = 0;
  UTSTATLST(status);
  EXPECT_EQ(status, 1);
  setHome(home_.string());
  UTSTATLST(status);
  EXPECT_EQ(status, 1);
}

TEST_F(InstallationTest, StatusListPassesProgramAndVersion) {
  struct Case {
    std::string program, version;
    bool registered;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"KESTRA", "V1.2-03", true, {"1", "/program=KESTRA/version=1.2-03"}},
      {"KESTRA", "1.2 beta", true, {"1", "/program=KESTRA/version=1.2"}},
      {"KESTRA", "D1.0", true, {"1", "/program=KESTRA"}},
      {"KESTRA", "VM3", true, {"1", "/program=KESTRA"}},
      {"KESTRA", "V", true, {"1", "/program=KESTRA"}},
      {"KESTRA", "", true, {"1", "/program=KESTRA"}},
      {"Korva Manager", "V2.0", true, {"0"}},
      {"", "", false, {"0"}},
  };
  setHome(home_.string());
  const fs::path out = dir_ / "args";
  writeProgram("status", out);
  for (const Case& c : cases) {
    IvkReset();
    gProgram = c.program;
    gVersion = c.version;
    if (c.registered) REGVRS(versionRecord);
    fs::remove(out);
    int status = 5;
    UTSTATLST(status);
    EXPECT_EQ(status, 0);
    waitForChildren();
    EXPECT_EQ(testsupport::readLines(out), c.seen) << c.program << " " << c.version;
  }
}

TEST_F(InstallationTest, StatusListPrefersItsOwnProgram) {
  // No program registered: the status list is asked for this program's own.
  IvkReset();
  gProgram.clear();
  gVersion.clear();
  setHome(home_.string());
  writeProgram("status", dir_ / "generic");
  writeProgram("ravuvu_zuvir", dir_ / "own");
  int status = 5;
  UTSTATLST(status);
  EXPECT_EQ(status, 0);
  waitForChildren();
  EXPECT_TRUE(fs::exists(dir_ / "own"));
  EXPECT_FALSE(fs::exists(dir_ / "generic"));
}

}  // namespace
}  // namespace kestra
