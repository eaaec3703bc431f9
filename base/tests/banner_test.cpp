// Tests of the run banner (layouts of every header style against golden
// files worked out by hand) and of the large-letter writer.
#include "base/tables/banner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "base/messages/app_hooks.hpp"
#include "base/text/blank_text.hpp"
#include "base/command_line.hpp"
#include "base/config_file.hpp"
#include "base/installation.hpp"
#include "base/run_settings.hpp"
#include "platform/ini_files.hpp"
#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

namespace fs = std::filesystem;

// Writes the banner to a file unit, reads the rows back and compares them with golden rows, or
// catches them in an application hook when they go to unit 6. The fixture points the ini folder at
// a temporary one and resets the shared settings around each banner test, so configuration, run
// mode and hooks do not carry over. Date and time are masked in the written rows, while the golden
// rows get this machine's answers filled in. The large-letter tests need no fixture: they draw
// into seven strings and check widths and shapes.
constexpr int kBannerUnit = 42;
// 80 digits, 80 small letters and 40 capitals make 200 characters. The three alphabets show which
// part of the text a row came from.
const std::string kDesc200 = [] {
  std::string s;
  for (int i = 0; i < 8; ++i) s += "1234567890";
  for (int i = 0; i < 8; ++i) s += "abcdefghij";
  for (int i = 0; i < 4; ++i) s += "ABCDEFGHIJ";
  return s;
}();
// Twenty times six characters is exactly 120, so the cut drops nothing and the remark ends in a
// blank.
const std::string kRemark120 = [] {
  std::string s;
  for (int i = 0; i < 20; ++i) s += "Notes ";
  return s.substr(0, 120);
}();

std::string fixed(int width) { return std::string(static_cast<std::size_t>(width), ' '); }

class BannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No ini file is found: no configuration unless a test writes one.
    ini_.emplace(platform::INI_DIR_VARIABLE, dir_.string());
    // The resets follow the change of environment, so settings read after them come from this
    // test's folder.
    UtConfigReset();
    UtInstallationReset();
    UtRunSettingsReset();
    CmdArgReset();
  }
  void TearDown() override {
    // A test's hook may hold references to its local variables, which are gone once the test body
    // has returned.
    AppHooksReset();
    UtConfigReset();
    UtInstallationReset();
    UtRunSettingsReset();
    CmdArgReset();
    ini_.reset();
  }

  // Reads a configuration whose stored lines are the given texts.
  void configure(const std::vector<std::string>& stored) {
    const fs::path config = dir_ / "kvrcnfg";
    {
      // The inner block closes the stream, so the whole configuration is on disk before CFGFIL
      // reads it.
      std::ofstream out(config);
      for (const std::string& line : stored) out << "  " << line << "\n";
    }
    // The ini file leads to the configuration by its path. The unnamed stream closes at the end of
    // this statement, again before the read.
    std::ofstream(dir_ / "LORANTIS.INI") << "[GENERAL]\nUAJSHBUR_QWK=" << config.string() << "\n";
    int status = -9;
    CFGFIL(99, "KESTRA", status);
    // A failing ASSERT returns from this helper only; the calling test still goes on.
    ASSERT_EQ(status, 0);
    // Installation answers may already have been worked out without this configuration, so they
    // are dropped here.
    UtInstallationReset();
  }

  // The banner's rows as written to a file unit.
  std::vector<std::string> banner(std::string_view style, std::string_view description = "Reliable",
                                  std::string_view remark = "", std::string_view name = "KESTRA") {
    const fs::path file = dir_ / "banner.txt";
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
    // nothing.
    EXPECT_EQ(testsupport::connectUnit(kBannerUnit, file), platform::IOS_OK);
    UTBANNER(kBannerUnit, name, description, "1.0-01     ", "GCC-13", remark, "2026-12-13", style);
    // The unit is closed before the file is read, so that rows still in its buffer are not missed.
    platform::unitClose(kBannerUnit);
    return testsupport::readLines(file);
  }

  testsupport::TempFolder dir_{"kestra-banner"};
  // Optional, so that SetUp can fill it once the folder exists and TearDown can end it before the
  // folder goes.
  std::optional<testsupport::ScopedEnvironment> ini_;
};

// Today's date and time masked as in the golden files.
std::vector<std::string> masked(std::vector<std::string> rows) {
  // Mask and matched text are both 20 characters long, so masking shifts no column. The release
  // date 2026-12-13 does not fit the pattern and is still compared as written.
  static const std::regex date(R"(\d\d-[A-Z]{3}-\d{4} \d\d:\d\d:\d\d)");
  for (std::string& row : rows) row = std::regex_replace(row, date, "DD-MMM-YYYY hh:mm:ss");
  return rows;
}

// The golden rows with this machine's answers filled in, cut as the banner
// cuts its rows.
std::vector<std::string> golden(const std::string& name, int width) {
  std::string installation = fixed(25), processor = fixed(25), system = fixed(25), user = fixed(20);
  bool upper = false;
  UTINSTINF(installation, processor, system, upper);
  UTUSERNM(user);
  const std::pair<std::string, std::string> fills[] = {
      {"{CPU}", std::string(trimBlanks(processor))},
      {"{SYS}", std::string(trimBlanks(system))},
      {"{INST}", std::string(trimBlanks(installation))},
      {"{USER}", std::string(trimBlanks(user))},
  };
  std::vector<std::string> rows = testsupport::readLines(testsupport::dataFile(name));
  for (std::string& row : rows) {
    // Without a user name the whole row becomes one blank, including the fixed words around the
    // mark.
    if (row.find("{USER}") != std::string::npos && trimBlanks(user).empty()) row = " ";
    for (const auto& [mark, value] : fills) {
      const std::size_t at = row.find(mark);
      // One replacement for each mark and row: a second copy of the same mark in a row would stay.
      if (at != std::string::npos) row.replace(at, mark.size(), value);
    }
    // The cut comes before the trim because it can leave blanks at the new end of the row. The
    // filled-in values also count towards the width, so they must be in place by now.
    row = std::string(trimBlanks(std::string_view(row).substr(0, static_cast<std::size_t>(width))));
    if (row.empty()) row = " ";
  }
  return rows;
}

TEST_F(BannerTest, EveryStyleMatchesItsLayout) {
  struct Case {
    const char* style;
    std::string description;
    std::string remark;
    const char* golden;
    int width;
  };
  // The blanks after NARROW/SMALL show that a padded style word is still recognised.
  const Case cases[] = {
      {"SHORT", "Reliable", "", "banner_short.txt", 79},
      {"SHORT/SMALL", "Probabilistic analysis", "", "banner_short_small.txt", 79},
      {"NARROW", "Reliable", kRemark120, "banner_narrow.txt", 79},
      {"NARROW/SMALL   ", "Probabilistic analysis", "", "banner_narrow_small.txt", 79},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> rows = banner(c.style, c.description, c.remark);
    EXPECT_EQ(masked(rows), golden(c.golden, c.width)) << c.style;
    for (const std::string& row : rows) EXPECT_LE(row.size(), 79U) << c.style;
  }
}

TEST_F(BannerTest, LongLayoutWithEveryPart) {
  configure({"LOCAL-ADDRESSES alpha.example", " beta.example"});
  const std::vector<std::string> rows = banner("LONG", kDesc200, "Test build");
  EXPECT_EQ(masked(rows), golden("banner_long.txt", 131));
  // Both sides are masked, as the two banners may be written in different seconds.
  EXPECT_EQ(masked(banner("WIDE", kDesc200, "Test build")), masked(rows));
}

TEST_F(BannerTest, OtherWordsGiveShortInteractivelyAndLongInBatch) {
  // Both references are taken before the run mode changes, so the batch results below are held
  // against rows from before the switch.
  const std::vector<std::string> shortRows = masked(banner("SHORT"));
  const std::vector<std::string> longRows = masked(banner("LONG"));
  EXPECT_EQ(masked(banner("FANCY")), shortRows);
  EXPECT_EQ(masked(banner("short")), shortRows) << "style words are compared exactly";

  testing::internal::CaptureStdout();
  CmdArgParseText("/RUN-MODE=batch");
  testing::internal::GetCapturedStdout();
  UtRunSettingsReset();  // the run mode is read afresh
  EXPECT_EQ(masked(banner("FANCY")), longRows);
  // Batch mode changes only what an unknown word means; a style that is named keeps its layout.
  EXPECT_EQ(masked(banner("SHORT")), shortRows);
}

TEST_F(BannerTest, NoneWritesNothing) {
  EXPECT_TRUE(banner("NONE").empty());
  // With any rows on unit 6 there would also be a closing call to the hook, so a count of zero
  // shows that not even that one is made.
  int calls = 0;
  AppHooks hooks;
  hooks.bannerLine = [&](int, std::string_view) { ++calls; };
  setAppHooks(std::move(hooks));
  UTBANNER(6, "KESTRA", "Reliable", "1.0", "GCC", "", "2026-12-13", "NONE      ");
  EXPECT_EQ(calls, 0);
}

TEST_F(BannerTest, OnTheOutputUnitRowsGoToTheApplication) {
  // The same banner goes to a file first and serves as the reference for the hook's rows.
  const std::vector<std::string> fileRows = banner("NARROW", "Reliable", "A remark");
  std::vector<std::pair<int, std::string>> calls;
  AppHooks hooks;
  hooks.bannerLine = [&](int code, std::string_view text) { calls.emplace_back(code, std::string(text)); };
  setAppHooks(std::move(hooks));
  UTBANNER(6, "KESTRA", "Reliable", "1.0-01     ", "GCC-13", "A remark", "2026-12-13", "NARROW");
  // One call more than there are rows: the last has code 1 and a single blank as text.
  ASSERT_EQ(calls.size(), fileRows.size() + 1);
  std::vector<std::string> rows;
  // The condition stops one short of the end, leaving the closing call to its own check below.
  for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
    EXPECT_EQ(calls[i].first, 0);
    rows.push_back(calls[i].second);
  }
  EXPECT_EQ(masked(rows), masked(fileRows));
  EXPECT_EQ(calls.back(), std::make_pair(1, std::string(" ")));
}

TEST_F(BannerTest, UpperCaseInstallationsGetUpperCaseRows) {
  configure({"LETTER-CASE UPPER"});
  const std::vector<std::string> rows = banner("SHORT", "lower case words", "a remark");
  // Comparing rows with their own capitals would also pass for no rows at all, so the description
  // must have been seen as well.
  bool sawDescription = false;
  for (const std::string& row : rows) {
    std::string up = row;
    std::transform(up.begin(), up.end(), up.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    EXPECT_EQ(row, up);
    if (row.find("LOWER CASE WORDS") != std::string::npos) sawDescription = true;
  }
  EXPECT_TRUE(sawDescription);
}

TEST_F(BannerTest, LongestDescriptionInTheCompactLayoutStartsAtColumnOne) {
  // 80 characters would start at column 40 - 40 = 0; they start at column 1,
  // and without room for the box (L = 35 - 40 < 1) no box is drawn.
  const std::string desc = std::string(80, 'd');
  const std::vector<std::string> rows = banner("SHORT", desc + "  second part");
  // Index 23 is read below, so fewer than 24 rows must end the test here.
  ASSERT_GE(rows.size(), 24U);
  EXPECT_EQ(rows[19], std::string(79, 'd'));  // row D = 20, cut at 79 columns
  // Indexes 15 to 21 are rows 16 to 22 of the banner.
  for (int row = 15; row < 22; ++row)
    EXPECT_EQ(rows[static_cast<std::size_t>(row)].find('*'), std::string::npos);
  // Characters 81..160 ("  second part", f = 13) on row k = 24 from 40 - 6.
  EXPECT_EQ(rows[23], std::string(33, ' ') + "  second part");
}

// ---- Large letters -------------------------------------------------------------

int bigWidth(std::string_view text, int rowLength, std::array<std::string, 7>* out = nullptr) {
  std::array<std::string, 7> rows;
  // No case expects -99, so a call that sets no width fails its test.
  int width = -99;
  UTBIGTXT(text, '#', rows, width, rowLength);
  if (out != nullptr) *out = rows;
  return width;
}

TEST(BigText, WidthsOfGlyphsAndGaps) {
  struct Case {
    const char* text;
    int rowLength;
    int width;
  };
  // For KESTRA, K takes 6 columns, the other five glyphs 35 and the five gaps 10, which makes 51.
  // AB in 16 columns is the exact fit, 7 + 2 + 7, and must still draw both letters.
  const Case cases[] = {
      {"A1", 131, 14},  // 7 + gap 2 + 5
      {"A?", 131, 7},   // no glyph for "?": skipped without a gap
      {"?A", 131, 7},      {"", 131, 0},    {"     ", 131, 0},
      {"K", 131, 6},       {".", 131, 5},   {"A B", 131, 25},  // the blank glyph is 7 empty columns
      {"KESTRA", 131, 51}, {"ABC", 20, 18},  // C would end at 25: stops, the gap before it counted
      {"A", 6, 0},                           // nothing fits: -2 + 2 = 0
      {"AB", 16, 16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bigWidth(c.text, c.rowLength), c.width) << c.text << " " << c.rowLength;
}

TEST(BigText, EveryGlyphHasItsWidthAndIsDrawn) {
  const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.";
  for (const char c : all) {
    const int expected = (c == '.' || c == '1') ? 5 : (c == 'K' ? 6 : 7);
    std::array<std::string, 7> rows;
    EXPECT_EQ(bigWidth(std::string(1, c), 131, &rows), expected) << c;
    bool drawn = false;
    bool leftUsed = false, rightUsed = false;
    for (const std::string& row : rows) {
      // Rows are filled to the full row length, not just to the width of the glyph.
      ASSERT_EQ(row.size(), 131U);
      EXPECT_EQ(row.find_first_not_of(" #"), std::string::npos) << c;
      const std::size_t last = row.find_last_of('#');
      if (last != std::string::npos) {
        drawn = true;
        EXPECT_LT(last, static_cast<std::size_t>(expected)) << c;
        // A glyph may stand one column in from either edge. At width 7 a mark in column 1 or 2
        // counts for the left side, and one in column 6 or 7 for the right.
        leftUsed = leftUsed || row.find('#') == 0 || row.find('#') == 1;
        rightUsed = rightUsed || last + 1 >= static_cast<std::size_t>(expected) - 1;
      }
    }
    EXPECT_TRUE(drawn && leftUsed && rightUsed) << c << " fills its cell";
  }
}

TEST(BigText, LowerCaseDrawsAsUpperCaseAndGlyphsDiffer) {
  std::array<std::string, 7> lower, upper;
  EXPECT_EQ(bigWidth("kestra", 131, &lower), bigWidth("KESTRA", 131, &upper));
  EXPECT_EQ(lower, upper);
  // No two glyphs of the same width look alike.
  const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Each of the 36 glyphs is compared with the ones after it, 630 pairs in all. The full stop is
  // left out.
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      std::array<std::string, 7> a, b;
      // Seven columns are enough for the widest glyph, so no glyph is dropped for want of room and
      // compared as blank.
      bigWidth(std::string(1, all[i]), 7, &a);
      bigWidth(std::string(1, all[j]), 7, &b);
      EXPECT_NE(a, b) << all[i] << " " << all[j];
    }
  }
}

TEST(BigText, SecondGlyphStartsAfterTheGap) {
  std::array<std::string, 7> rows;
  // Two glyphs of 7 and a gap of 2; the second therefore begins at index 9.
  ASSERT_EQ(bigWidth("II", 131, &rows), 16);
  // I's top bar fills its 7 columns; the gap is columns 8 and 9.
  EXPECT_EQ(rows[0].substr(0, 16), "#######  #######");
}

}  // namespace
}  // namespace kestra
