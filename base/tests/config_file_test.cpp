// Tests of the configuration file reader, the ident queries and the ini
// lookups that locate the installation.
#include "base/config_file.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/run_settings.hpp"
#include "base/unit_files.hpp"
#include "platform/ini_files.hpp"
#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

namespace fs = std::filesystem;

// TearDown closes this unit after each test, so a file left open by one read cannot reach the next
// test.
constexpr int kConfigUnit = 99;

// A configuration file line: the mark column, the unread column, the text.
std::string cfg(const std::string& text, char mark = ' ') { return std::string(1, mark) + " " + text; }

// Creates missing parent folders first, so tests can name files in folders that do not exist yet.
// An existing file is replaced, which lets a test rewrite its configuration between two reads.
// Binary mode keeps each line end a single "\n".
void writeLines(const fs::path& file, const std::vector<std::string>& lines) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  for (const std::string& line : lines) out << line << "\n";
}

// The query's slots (each `width` wide) without trailing blanks.
std::vector<std::string> query(std::string_view op, std::string_view key, int slots, int& found,
                               std::size_t width = 20) {
  // The '#' fill and the found value of -7 are marks that no test expects, so a slot or count the
  // query leaves unwritten shows up as a failure. A slot without a value comes back as ",", which
  // is why the expected lists are padded with commas.
  std::vector<std::string> values(static_cast<std::size_t>(slots), std::string(width, '#'));
  found = -7;
  UTIDENTS(op, key, values, found);
  for (std::string& v : values) {
    // The query must fill the slots in place and keep their width; this is checked before trimming
    // hides it.
    EXPECT_EQ(v.size(), width);
    v = std::string(trimBlanks(v));
  }
  return values;
}

// A line as the message store keeps it: cut to its record width.
std::string recorded(const std::string& line) { return line.substr(0, MSG_STORE_LINE_WIDTH); }

// Offers room for the store's maximum number of lines and then cuts the list to the count
// reported, so a test can compare the whole history of attempts. The leading blank of each message
// stays, and the expected texts contain it.
std::vector<std::string> storedAttempts() {
  std::vector<std::string> out(MSG_STORE_MAX, std::string(MSG_STORE_LINE_WIDTH, ' '));
  int found = 0, status = 0;
  UTMSGSTORE("GET", "CFGFIL", out, found, status);
  out.resize(static_cast<std::size_t>(found));
  for (std::string& line : out) line = std::string(trimBlanks(line));
  return out;
}

// Every test runs with the ini folder and the current directory in a fresh
// temporary folder, an empty ident table and an empty message store.
class ConfigFileTest : public ::testing::Test {
 protected:
  // The resets come first so that nothing read by an earlier test is left. Both folders must exist
  // before the ini variable and the current directory are pointed at them. The listing config.dbg
  // is written to the current directory, so it lands in workDir_.
  void SetUp() override {
    UtConfigReset();
    UtRunSettingsReset();
    fs::create_directories(iniDir_);
    fs::create_directories(workDir_);
    ini_.emplace(platform::INI_DIR_VARIABLE, iniDir_.string());
    cwd_.emplace(workDir_);
  }
  // The fixture's members outlive TearDown, so the current directory and the environment variable
  // are released here, while dir_ still exists.
  void TearDown() override {
    platform::unitClose(kConfigUnit);
    cwd_.reset();
    ini_.reset();
    UtConfigReset();
    UtRunSettingsReset();
  }
  // The unnamed stream is destroyed at the end of the statement, so the contents are on file
  // before the lookup that follows. A second call with the same name replaces the file.
  void writeIni(const std::string& name, const std::string& contents) {
    std::ofstream(iniDir_ / name, std::ios::binary) << contents;
  }
  // Points the ini setting UAJSHBUR_QWK at the file.
  void useConfigFile(const fs::path& file) {
    writeIni("LORANTIS.INI", "[GENERAL]\nUAJSHBUR_QWK=" + file.string() + "\n");
  }
  // Status starts at 12345, which is neither zero nor negative, so a read that never sets it fails
  // both the success and the failure checks.
  int read() {
    int status = 12345;
    CFGFIL(kConfigUnit, "KESTRA", status);
    return status;
  }
  // Must stay ahead of iniDir_ and workDir_: members are initialised in order of declaration, and
  // both paths are built from dir_.
  testsupport::TempFolder dir_{"kestra-config"};
  const fs::path iniDir_ = dir_ / "ini";
  const fs::path workDir_ = dir_ / "work";
  // Optional, because these two may only start once SetUp has created the folders, and must end in
  // TearDown before dir_ goes.
  std::optional<testsupport::ScopedEnvironment> ini_;
  std::optional<testsupport::CurrentFolder> cwd_;
};

// ---- Ini lookups --------------------------------------------------------------

TEST_F(ConfigFileTest, IniValuesFollowTheProfileStringRules) {
  // The header "[ Main ]" is found as Main despite its inner blanks, and the first Key line wins
  // over the second. Quotes are removed only as a pair, so the lone quote of HalfQuote stays in
  // the value.
  writeIni("test.ini",
           "; comment\n"
           "[Other]\nKEY=wrong section\n"
           "[ Main ]\n"
           "  Key = spaced value  \n"
           "Quoted=\"in quotes\"\n"
           "Single='x'\n"
           "HalfQuote=\"open\n"
           "Empty=\n"
           "NoEquals\n"
           "Key=second occurrence\n"
           "Literal=notfound\n"
           "[main]\nLater=second section of the name is not read\n");
  struct Case {
    std::string section, key;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"Main", "Key", "spaced value"},    {"MAIN", "KEY", "spaced value"},  // names ignore letter case
      {"Main", "Quoted", "in quotes"},    {"Main", "Single", "x"},
      {"Main", "HalfQuote", "\"open"},    {"Main", "Empty", ""},  // present but empty: a text, not none
      {"Main", "NoEquals", std::nullopt}, {"Main", "Missing", std::nullopt},
      {"Main", "Literal", std::nullopt},  // indistinguishable from the default
      {"Main", "Later", std::nullopt},    {"Nowhere", "Key", std::nullopt},
  };
  // The comparison is between optionals, so an empty value and no value are different results:
  // Empty must give "" and NoEquals must give none.
  for (const Case& c : cases) EXPECT_EQ(UTINIGET(c.section, c.key, "test.ini"), c.expected) << c.key;
  EXPECT_EQ(UTINIGET("Main", "Key", "absent.ini"), std::nullopt);
  // A null section name gives no value, even though the key exists in the file.
  EXPECT_EQ(UTINIGET(nullptr, "Key", "test.ini"), std::nullopt);
}

// Ini values hold file names: a long one comes back whole, never cut.
TEST_F(ConfigFileTest, IniValuesAreReadWhole) {
  writeIni("long.ini", "[S]\nK=" + std::string(300, 'v') + "\n");
  EXPECT_EQ(UTINIGET("S", "K", "long.ini"), std::string(300, 'v'));
}

TEST_F(ConfigFileTest, IniNamesAreFoundInTheIniFolderInAnyLetterCaseAndPathsAsGiven) {
  // The file is created in lower case and asked for in upper case, so the lookup has to match
  // names itself on file systems that tell letter case apart.
  writeIni("lorantis.ini", "[General]\nLORANTIS_HOME=/srv/home\n");
  EXPECT_EQ(UTINIGET("GENERAL", "LORANTIS_HOME", "LORANTIS.INI"), "/srv/home");
  const fs::path elsewhere = dir_ / "other" / "x.ini";
  writeLines(elsewhere, {"[S]", "K=here"});
  EXPECT_EQ(UTINIGET("S", "K", elsewhere.string()), "here");
  EXPECT_EQ(UTINIGET("S", "K", "x.ini"), std::nullopt);  // not in the ini folder
}

TEST_F(ConfigFileTest, UtinivalGivesBlanksForAMissingValue) {
  writeIni("t.ini", "[S]\nK=value\n");
  // The field keeps its size of 8: "value" takes five characters and three blanks follow. Trailing
  // blanks in the section, key and file names are ignored. A field of 3 receives only "val",
  // unlike UTINIGET, which returns the text whole.
  std::string value(8, '#');
  UTINIVAL("S    ", "K  ", "t.ini  ", value);
  EXPECT_EQ(value, "value   ");
  UTINIVAL("S", "NONE", "t.ini", value);
  EXPECT_EQ(value, "        ");
  std::string narrow(3, '#');
  UTINIVAL("S", "K", "t.ini", narrow);
  EXPECT_EQ(narrow, "val");
}

TEST_F(ConfigFileTest, HomeDirectoryComesFromLorantisElseKorva) {
  // With neither ini file present, the field form gives blanks and the optional form gives none.
  std::string home(30, '#');
  UTHOMEDIR(home);
  EXPECT_EQ(home, std::string(30, ' '));
  EXPECT_EQ(UTHOMEGET(), std::nullopt);

  writeIni("korva.ini", "[Korva]\nKORVA_HOME=/k/home\n");
  EXPECT_EQ(UTHOMEGET(), "/k/home");
  // korva.ini is still in place here, so this shows that the Lorantis setting takes precedence,
  // not just that it can be read.
  writeIni("lorantis.ini", "[General]\nLORANTIS_HOME=/l/home\n");
  EXPECT_EQ(UTHOMEGET(), "/l/home");
  UTHOMEDIR(home);
  EXPECT_EQ(home, "/l/home" + std::string(23, ' '));
}

// ---- CFGFIL: where the file is found ------------------------------------------

TEST_F(ConfigFileTest, GetStatusTellsWhetherAReadWasStarted) {
  int status = 0;
  CFGFIL(kConfigUnit, "GET-STATUS", status);
  EXPECT_EQ(status, -1);
  // The outcome of this read is deliberately not looked at: GET-STATUS changes from -1 to 1
  // because a read was started, whether or not it found a file.
  read();
  CFGFIL(kConfigUnit, "GET-STATUS", status);
  EXPECT_EQ(status, 1);
}

TEST_F(ConfigFileTest, WithoutIniSettingOrHomeTheFixedDirectoryIsTried) {
  // A real installation in the fixed directory would let the read succeed, so the test stops here
  // instead of reporting misleading failures.
  ASSERT_FALSE(fs::exists(std::string(KORVA_FIXED_DIR) + "/etc/kvrcnfg")) << "machine has an installation";
  const int status = read();
  EXPECT_LT(status, 0);
  const std::string fixed = std::string(KORVA_FIXED_DIR) + "/etc/kvrcnfg";
  // The local file's failure is not recorded.
  EXPECT_EQ(storedAttempts(), (std::vector<std::string>{" Configuration file failed: " + fixed,
                                                        " Configuration file failed: " + fixed}));
  int found = 0;
  // A failed read leaves nothing to find, so both slots hold "," and the count is 0.
  EXPECT_EQ(query("GET", "INSTALLATION", 2, found), (std::vector<std::string>{",", ","}));
  EXPECT_EQ(found, 0);
}

TEST_F(ConfigFileTest, KorvaIniSettingIsUsedWhenLorantisHasNone) {
  const fs::path file = dir_ / "site" / "korva.cfg";
  writeLines(file, {cfg("INSTALLATION Korva")});
  // No LORANTIS.INI exists in this test, so the search moves on to the Korva setting. The expected
  // message goes through recorded() because a long temporary path may exceed the store's line
  // width.
  writeIni("KORVA.INI", "[KORVA]\nKORVA_PSW=" + file.string() + "\n");
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(storedAttempts(),
            std::vector<std::string>{recorded(" Configuration file opened: " + file.string())});
  int found = 0;
  EXPECT_EQ(query("GET", "INSTALLATION", 1, found), std::vector<std::string>{"Korva"});
}

TEST_F(ConfigFileTest, AMissingIniSettingFileGivesTheNegatedIoStatus) {
  const fs::path file = dir_ / "nowhere.cfg";
  useConfigFile(file);
  const int status = read();
  EXPECT_LT(status, 0);
  // Exactly one attempt is recorded: a file named by the ini setting is not replaced by one from
  // the home or the fixed directory when it cannot be opened.
  EXPECT_EQ(storedAttempts(),
            std::vector<std::string>{recorded(" Configuration file failed: " + file.string())});
}

TEST_F(ConfigFileTest, LocalFileIsReadBeforeTheInstallationFile) {
  const fs::path home = dir_ / "home";
  writeIni("lorantis.ini", "[General]\nLORANTIS_HOME=" + home.string() + "\n");
  // The PRINT option stands in the local file only, yet the listing also shows the line of the
  // installation file, so one table and one listing cover both files.
  writeLines(home / "etc" / "lconfig.cfg", {cfg("LOCAL one"), cfg("CONFIG-OPTIONS  PRINT")});
  writeLines(home / "etc" / "kvrcnfg", {cfg("SITE two")});
  EXPECT_EQ(read(), 0);
  const std::string etc = home.string() + "/etc/";
  EXPECT_EQ(storedAttempts(),
            (std::vector<std::string>{recorded(" Configuration file opened: " + etc + "lconfig.cfg"),
                                      recorded(" Configuration file opened: " + etc + "kvrcnfg")}));
  // The count of 3 is LOCAL, CONFIG-OPTIONS and SITE: option lines are stored and listed like the
  // others. Each listed line has five blanks in front.
  EXPECT_EQ(testsupport::readLines(workDir_ / "config.dbg"),
            (std::vector<std::string>{" Private directory: " + home.string(), " Config directory : " + etc,
                                      " No of lines      :          3", "     LOCAL one",
                                      "     CONFIG-OPTIONS  PRINT", "     SITE two"}));
}

TEST_F(ConfigFileTest, ALocalFileAloneKeepsItsLinesButTheStatusIsAFailure) {
  const fs::path home = dir_ / "home";
  writeIni("lorantis.ini", "[General]\nLORANTIS_HOME=" + home.string() + "\n");
  writeLines(home / "etc" / "lconfig.cfg", {cfg("LOCAL one")});
  // The installation file kvrcnfg is missing, which decides the status, but the line already taken
  // from lconfig.cfg remains open to queries.
  EXPECT_LT(read(), 0);
  int found = 0;
  EXPECT_EQ(query("GET", "LOCAL", 1, found), std::vector<std::string>{"one"});
  EXPECT_EQ(storedAttempts().size(), 3U);  // opened local, failed twice
}

// ---- CFGFIL: reading ----------------------------------------------------------

TEST_F(ConfigFileTest, CommentsAreSkippedColumnsThreeToSeventyTwoAreStored) {
  const fs::path file = dir_ / "site.cfg";
  // "WIDE " fills columns 3 to 7 and the 66 letters w fill columns 8 to 73. Column 72 is the last
  // one stored, so 65 of them survive. The mark 'X' does not make a comment, while '.' does. "Q"
  // has nothing beyond its mark column and is stored as an empty line.
  writeLines(file, {cfg("COMMENT yes", '.'), "X " + std::string("WIDE ") + std::string(66, 'w') + "IGNORED",
                    "", "Q"});
  useConfigFile(file);
  ASSERT_EQ(read(), 0);
  int found = 0;
  // The two empty lines are counted but have no first word, so their slots look the same as unused
  // ones; only the count of 3 tells them apart.
  EXPECT_EQ(query("IDENTS", "", 10, found),
            (std::vector<std::string>{"WIDE", ",", ",", ",", ",", ",", ",", ",", ",", ","}));
  EXPECT_EQ(found, 3);  // WIDE, the empty line, the one-character line
  // The slot is 80 wide so that any shortening comes from the stored line and not from the slot.
  EXPECT_EQ(query("GET", "WIDE", 1, found, 80), std::vector<std::string>{std::string(65, 'w')});
  EXPECT_EQ(query("GET", "COMMENT", 1, found), std::vector<std::string>{","});
}

TEST_F(ConfigFileTest, ContinuationLinesAddValues) {
  const fs::path file = dir_ / "site.cfg";
  // A text that begins with a blank continues the key above it. The blank line in the middle adds
  // no value and does not end the continuation, so "f" still belongs to LOCAL-ADDRESSES. NEXT
  // starts in the first text column and ends it.
  writeLines(file, {cfg("INSTALLATION Acme"), cfg(" Oslo"), cfg("LOCAL-ADDRESSES a b c"), cfg("  d   e"),
                    cfg(" "), cfg(" f"), cfg("NEXT z")});
  useConfigFile(file);
  ASSERT_EQ(read(), 0);
  int found = 0;
  std::vector<std::string> expected(40, ",");
  expected[0] = "Acme";
  expected[1] = "Oslo";
  EXPECT_EQ(query("GET", "INSTALLATION", 40, found), expected);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(query("GET", "LOCAL-ADDRESSES", 8, found),
            (std::vector<std::string>{"a", "b", "c", "d", "e", "f", ",", ","}));
  EXPECT_EQ(found, 6);
  // The count is limited by the slots offered: of the six values, four are returned and found is
  // 4, not 6.
  EXPECT_EQ(query("GET", "LOCAL-ADDRESSES", 4, found), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(found, 4);
}

TEST_F(ConfigFileTest, QueriesMatchWholeKeysTailsAndPrefixes) {
  const fs::path file = dir_ / "site.cfg";
  writeLines(file, {cfg("INSTALLATION Acme Oslo"), cfg("HOST:alpha beta"), cfg("GAP: rest of line"),
                    cfg("BARE:"), cfg("INSTALL-DIR /opt"), cfg("Installation lower")});
  useConfigFile(file);
  ASSERT_EQ(read(), 0);
  int found = 0;
  // GET needs the whole key, so INSTALL does not match INSTALLATION or INSTALL-DIR; IDENTS below
  // takes the same text as a prefix and finds both.
  EXPECT_EQ(query("GET", "INSTALL", 2, found), (std::vector<std::string>{",", ","}));
  EXPECT_EQ(found, 0);
  EXPECT_EQ(query("IDENTS", "INSTALL", 5, found),
            (std::vector<std::string>{"INSTALLATION", "INSTALL-DIR", ",", ",", ","}));
  EXPECT_EQ(found, 2);
  EXPECT_EQ(query("IDENTS", "INSTALL", 1, found), std::vector<std::string>{"INSTALLATION"});
  EXPECT_EQ(found, 1);
  // When text follows the colon directly, only that word is the tail, so "beta" is left out. When
  // a blank follows, as after "GAP:", the rest of the line is returned with its leading blank.
  EXPECT_EQ(query("GET-TAIL", "HOST", 2, found), (std::vector<std::string>{"alpha", ","}));
  EXPECT_EQ(found, 1);
  EXPECT_EQ(query("GET-TAIL", "GAP", 1, found, 70), std::vector<std::string>{" rest of line"});
  EXPECT_EQ(query("GET-TAIL", "BARE", 1, found), std::vector<std::string>{","});  // blank tail
  EXPECT_EQ(found, 1);
  // The slot reads "," as it does for BARE, but found is 0 because this key has no colon. The
  // count separates a blank tail from no tail.
  EXPECT_EQ(query("GET-TAIL", "INSTALLATION", 1, found), std::vector<std::string>{","});
  EXPECT_EQ(found, 0);
  EXPECT_EQ(query("GET", "HOST", 1, found), std::vector<std::string>{","});
  EXPECT_EQ(query("GET", "installation", 1, found), std::vector<std::string>{","});  // case matters
  // Trailing blanks in the key are ignored, and each value is cut to its slot: with width 3, Acme
  // becomes "Acm" and Oslo becomes "Osl".
  EXPECT_EQ(query("GET", "INSTALLATION  ", 3, found, 3), (std::vector<std::string>{"Acm", "Osl", ","}));
}

TEST_F(ConfigFileTest, IncludeFilesAreReadAfterTheCurrentFileInOrder) {
  const fs::path file = dir_ / "site.cfg";
  const fs::path first = dir_ / "first.inc";
  const fs::path nested = dir_ / "nested.inc";
  const fs::path second = dir_ / "second.inc";
  // Include files wait in a queue. All lines of site.cfg are stored first, then first.inc, then
  // second.inc, and last nested.inc, which was queued only while first.inc was being read. The
  // missing file is passed over and the status stays 0.
  writeLines(file, {cfg("@" + first.string()), cfg("@" + (dir_ / "missing.inc").string()),
                    cfg("@" + second.string()), cfg("MAIN 1")});
  writeLines(first, {cfg("FIRST 2"), cfg("@" + nested.string())});
  writeLines(nested, {cfg("NESTED 4")});
  writeLines(second, {cfg("SECOND 3")});
  useConfigFile(file);
  ASSERT_EQ(read(), 0);
  int found = 0;
  std::vector<std::string> words = query("IDENTS", "", 20, found, 70);
  // Cutting the list to the count drops the unused "," slots, so the comparison below covers both
  // the number and the order of the lines.
  words.resize(static_cast<std::size_t>(found));
  // Stored lines keep their width; the include names were read whole.
  auto stored = [](const fs::path& include) { return ("@" + include.string()).substr(0, IDENT_LINE_WIDTH); };
  EXPECT_EQ(words, (std::vector<std::string>{stored(first), stored(dir_ / "missing.inc"), stored(second),
                                             "MAIN", "FIRST", stored(nested), "SECOND", "NESTED"}));
  // The include files are not recorded.
  EXPECT_EQ(storedAttempts().size(), 1U);
}

// File names longer than the stored lines and the fixed name fields: the ini
// setting, an include line and the home directory are read whole; a home
// directory that does not fit the caller's field comes back blank, not cut.
TEST_F(ConfigFileTest, LongFileNamesAreReadWhole) {
  fs::path deep = dir_;
  // Three folder names of 100 characters each push the path past 300 characters while each single
  // name stays short enough for common file systems.
  for (int i = 0; i < 3; ++i) deep /= std::string(100, static_cast<char>('a' + i));
  const fs::path file = deep / "site.cfg";
  const fs::path include = deep / "more.inc";
  writeLines(file, {cfg("@" + include.string()), cfg("MAIN 1")});
  writeLines(include, {cfg("MORE 2")});
  useConfigFile(file);
  ASSERT_EQ(read(), 0);
  int found = 0;
  EXPECT_EQ(query("GET", "MAIN", 1, found), std::vector<std::string>{"1"});
  EXPECT_EQ(query("GET", "MORE", 1, found), std::vector<std::string>{"2"});

  writeIni("lorantis.ini", "[General]\nLORANTIS_HOME=" + deep.string() + "\n");
  EXPECT_EQ(UTHOMEGET(), deep.string());
  // UTHOMEGET just returned the whole path, but the field is too short for it. A blank field can
  // be recognised as no directory, whereas a cut path could name a wrong one.
  std::string home(UT_MAX_FILE_NAME, '#');
  UTHOMEDIR(home);
  EXPECT_EQ(home, std::string(UT_MAX_FILE_NAME, ' '));
}

TEST_F(ConfigFileTest, AFileIncludingItselfStopsAtTheLineLimit) {
  const fs::path file = dir_ / "site.cfg";
  // Each pass over the file stores two lines, the include line and the option line, and queues the
  // file again. The limit of 2000 lines is therefore reached after 1000 passes, and reaching it is
  // not an error.
  writeLines(file, {cfg("@" + file.string()), cfg("CONFIG-OPTIONS  PRINT")});
  useConfigFile(file);
  ASSERT_EQ(read(), 0);
  const std::vector<std::string> listing = testsupport::readLines(workDir_ / "config.dbg");
  ASSERT_GE(listing.size(), 2U);
  EXPECT_EQ(listing[1], " No of lines      :       2000");
}

TEST_F(ConfigFileTest, TheTwoThousandAndFirstLineIsNotStored) {
  const fs::path file = dir_ / "site.cfg";
  std::vector<std::string> lines{cfg("CONFIG-OPTIONS  PRINT"), cfg(".ignored comments do not count", '.')};
  for (int k = 2; k <= IDENT_MAX_LINES + 1; ++k) lines.push_back(cfg("L" + std::to_string(k) + " v"));
  lines.push_back(cfg("@" + (dir_ / "late.inc").string()));
  writeLines(dir_ / "late.inc", {cfg("LATE x")});
  writeLines(file, lines);
  useConfigFile(file);
  ASSERT_EQ(read(), 0);
  int found = 0;
  EXPECT_EQ(query("GET", "L2000", 1, found), std::vector<std::string>{"v"});
  EXPECT_EQ(query("GET", "L2001", 1, found), std::vector<std::string>{","});
  EXPECT_EQ(query("GET", "LATE", 1, found), std::vector<std::string>{","});
  const std::vector<std::string> listing = testsupport::readLines(workDir_ / "config.dbg");
  // Two heading lines come before the 2000 stored lines. The size is asserted first because the
  // checks below index into the list.
  ASSERT_EQ(listing.size(), 2U + IDENT_MAX_LINES);
  EXPECT_EQ(listing[0], " Config directory : " + file.string());  // no Private directory line
  EXPECT_EQ(listing[1], " No of lines      :       2000");
  EXPECT_EQ(listing.back(), "     L2000 v");
}

TEST_F(ConfigFileTest, OptionLinesSwitchTheListing) {
  struct Case {
    std::vector<std::string> options;
    bool listed;
  };
  // Only a whole word from column 17 of the text on counts here, so PRINTER does nothing. Within
  // one line NOPRINT wins in either order. Across lines the later one decides, and a line with
  // neither word leaves the setting as it was.
  const Case cases[] = {
      {{"CONFIG-OPTIONS PRINT"}, false},  // PRINT begins in column 16
      {{"CONFIG-OPTIONS  PRINT"}, true},
      {{"CONFIG-OPTIONS  NOPRINT PRINT"}, false},
      {{"CONFIG-OPTIONS  PRINT NOPRINT"}, false},
      {{"CONFIG-OPTIONS  PRINT", "CONFIG-OPTIONS  NOPRINT"}, false},
      {{"CONFIG-OPTIONS  NOPRINT", "CONFIG-OPTIONS  ECHO PRINT"}, true},
      {{"CONFIG-OPTIONS  PRINT", "CONFIG-OPTIONS  OTHER"}, true},
      {{"CONFIG-OPTIONS  PRINTER"}, false},
      {{"CONFIG-OPTION   PRINT"}, false},
  };
  const fs::path file = dir_ / "site.cfg";
  useConfigFile(file);
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    for (const std::string& o : c.options) lines.push_back(cfg(o));
    writeLines(file, lines);
    // A listing left by the previous case would make the check below succeed for a case that
    // writes none.
    fs::remove(workDir_ / "config.dbg");
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(fs::exists(workDir_ / "config.dbg"), c.listed) << c.options.front();
  }
}

TEST_F(ConfigFileTest, AnOlderListingIsKeptAsBak) {
  const fs::path file = dir_ / "site.cfg";
  writeLines(file, {cfg("CONFIG-OPTIONS  PRINT")});
  useConfigFile(file);
  std::ofstream(workDir_ / "config.dbg") << "older\n";
  ASSERT_EQ(read(), 0);
  EXPECT_EQ(testsupport::readLines(workDir_ / "config.dbg.bak"), std::vector<std::string>{"older"});
  // The new listing starts afresh and does not append to the old one: the directory line, the
  // count line and the one stored line.
  EXPECT_EQ(testsupport::readLines(workDir_ / "config.dbg").size(), 3U);
}

TEST_F(ConfigFileTest, TabsAndCarriageReturnsBecomeBlanks) {
  const fs::path file = dir_ / "site.cfg";
  // Written directly in binary so that the tab and carriage return bytes reach the reader
  // unchanged. A carriage return left before the line end would become part of the value "b". The
  // one inside the second line separates two words and does not end the line.
  std::ofstream(file, std::ios::binary) << "  HOSTS\ta\tb\r\n  NEXT\r1\n";
  useConfigFile(file);
  ASSERT_EQ(read(), 0);
  int found = 0;
  EXPECT_EQ(query("GET", "HOSTS", 3, found), (std::vector<std::string>{"a", "b", ","}));
  EXPECT_EQ(query("GET", "NEXT", 1, found), std::vector<std::string>{"1"});
}

TEST_F(ConfigFileTest, ARereadReplacesTheTable) {
  const fs::path file = dir_ / "site.cfg";
  writeLines(file, {cfg("OLD 1")});
  useConfigFile(file);
  ASSERT_EQ(read(), 0);
  // The same path now holds other contents. The second read must empty the table first, or OLD
  // would still be found.
  writeLines(file, {cfg("NEW 2")});
  ASSERT_EQ(read(), 0);
  int found = 0;
  EXPECT_EQ(query("GET", "OLD", 1, found), std::vector<std::string>{","});
  EXPECT_EQ(query("GET", "NEW", 1, found), std::vector<std::string>{"2"});
}

// ---- UTNTHVAL -----------------------------------------------------------------

TEST(IdentValues, NthValueIsTheNthWordAfterTheKey) {
  struct Case {
    std::string line;
    int k;
    std::string expected;
  };
  // Counting starts at 1 with the first word after the key, so 0 gives blanks and not the key
  // itself. A number past the last word and an empty line also give blanks. The eleven letters b
  // are cut to the field's eight.
  const Case cases[] = {
      {"INSTALLATION Acme Oslo", 1, "Acme    "}, {"INSTALLATION Acme Oslo", 2, "Oslo    "},
      {"INSTALLATION Acme Oslo", 3, "        "}, {"INSTALLATION Acme Oslo", 0, "        "},
      {"KEY   a    bbbbbbbbbbb", 2, "bbbbbbbb"}, {"", 1, "        "},
  };
  for (const Case& c : cases) {
    std::string value(8, '#');
    UTNTHVAL("GET", c.line, c.k, value);
    EXPECT_EQ(value, c.expected) << c.line << " " << c.k;
  }
  // Only the operation GET is shown to write the field; with PUT it must stay exactly as it was,
  // without even being blanked.
  std::string untouched = "keep";
  UTNTHVAL("PUT", "KEY a", 1, untouched);
  EXPECT_EQ(untouched, "keep");
}

}  // namespace
}  // namespace kestra
