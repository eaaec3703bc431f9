// Tests of the ini-file reader: the ini folder setting, how names find
// files, and the profile-string rules of one lookup.
#include "platform/ini_files.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra::platform {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so files written by one test are not in the
// folder of the next. dir_ must be declared before ini_, because members are initialised in that
// order and ini_ takes its path from dir_.
class IniFilesTest : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& contents) {
    testsupport::writeText(dir_ / name, contents);
  }
  testsupport::TempFolder dir_{"kestra-ini"};
  testsupport::ScopedEnvironment ini_{INI_DIR_VARIABLE, dir_.string()};
};

TEST_F(IniFilesTest, TheIniFolderIsTheVariableElseTheDefault) {
  EXPECT_EQ(iniDirectory(), dir_.string());
  ::setenv(INI_DIR_VARIABLE, "", 1);
  // A variable that is set but empty must act like one that is unset. The default is spelled out
  // here, so a change of the constant shows up as a failure.
  EXPECT_EQ(iniDirectory(), "/etc/kestra");
  ::unsetenv(INI_DIR_VARIABLE);
  EXPECT_EQ(iniDirectory(), "/etc/kestra");
  EXPECT_EQ(iniFilePath("korva.ini"), "/etc/kestra/korva.ini");
}

TEST_F(IniFilesTest, NamesFindFilesInTheFolderPathsAreTakenAsGiven) {
  // The files are empty because only their names matter. The test needs a file system that tells
  // letter case apart; elsewhere "korva.ini" and "KORVA.INI" would be one file.
  write("Mixed.Ini", "");
  write("korva.ini", "");
  write("KORVA.INI", "");
  write("b.INI", "");
  // Both "b.INI" and "B.ini" match "b.ini". Capitals sort before small letters in byte order, so
  // "B.ini" wins however the folder lists them.
  write("B.ini", "");
  struct Case {
    std::string name, expected;
  };
  const Case cases[] = {
      {"korva.ini", (dir_ / "korva.ini").string()},  // the exact name first
      {"KORVA.INI", (dir_ / "KORVA.INI").string()},
      {"mixed.ini", (dir_ / "Mixed.Ini").string()},  // else any letter case
      {"b.ini", (dir_ / "B.ini").string()},          // the first in sorted order
      {"absent.ini", (dir_ / "absent.ini").string()},
      {"sub/x.ini", "sub/x.ini"},
      {"/abs/x.ini", "/abs/x.ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(iniFilePath(c.name), c.expected) << c.name;
}

TEST_F(IniFilesTest, LookupFollowsTheProfileStringRules) {
  // Nearly every line sets up one rule: blanks around a name and value, a comment, a key without
  // "=", an empty quoted value, unequal quotes, a doubled "=" and a section name that comes twice.
  write("t.ini",
        "Loose=before any section\n"
        "[First]\n"
        "A=1\n"
        "\t b \t=\t two words \t\n"
        ";C=commented\n"
        "C\n"
        "D=\"\"\n"
        "E='mixed\"\n"
        "F==x\n"
        "[Second]\n"
        "A=2\n"
        "[FIRST]\n"
        "G=not read\n");
  struct Case {
    std::string section, key, expected;
  };
  // D must give the empty text and not the default, since the key exists. G stands under the
  // second "[FIRST]", which is never reached: the lookup stops at "[Second]".
  const Case cases[] = {
      {"First", "A", "1"},    {"first", "a", "1"},        {"First", "B", "two words"}, {"First", "C", "dflt"},
      {"First", "D", ""},     {"First", "E", "'mixed\""}, {"First", "F", "=x"},        {"Second", "A", "2"},
      {"First", "G", "dflt"}, {"First", "Loose", "dflt"}, {"", "Loose", "dflt"},       {"Third", "A", "dflt"},
  };
  // A capacity of 256 is longer than any value here, so cutting plays no part.
  for (const Case& c : cases)
    EXPECT_EQ(iniProfileString(c.section, c.key, "dflt", "t.ini", 256), c.expected)
        << c.section << "/" << c.key;
  EXPECT_EQ(iniProfileString("First", "A", "dflt", "missing.ini", 256), "dflt");
}

TEST_F(IniFilesTest, AnswersAreCutToTheRoomGiven) {
  write("t.ini", "[S]\nK=abcdef\n");
  EXPECT_EQ(iniProfileString("S", "K", "dflt", "t.ini", 4), "abc");
  // The key is absent, so this shows the default being cut to 3 characters too.
  EXPECT_EQ(iniProfileString("S", "X", "default", "t.ini", 4), "def");
  EXPECT_EQ(iniProfileString("S", "K", "dflt", "t.ini", 1), "");
  // Capacity 1 leaves room for no character, while 0 is turned away before the file is opened;
  // both give the empty text.
  EXPECT_EQ(iniProfileString("S", "K", "dflt", "t.ini", 0), "");
}

}  // namespace
}  // namespace kestra::platform
