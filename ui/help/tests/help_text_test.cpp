// The help text file: the header layout worked out by hand from its rules,
// the sections and their filters on a small file, the path set once, and
// the reader on awkward and random files.
#include "ui/help/help_text.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"
#include "ui/help/tests/help_capture.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {
namespace {

using helptest::WrittenTexts;

// The count must not be negative, as the cast would turn it into a huge length.
std::string dashes(int n) { return std::string(static_cast<std::size_t>(n), '-'); }

// Returns what one layout function adds to the pending output. Clearing on both sides keeps the
// cases apart and leaves nothing behind for the next test.
std::string pendingOf(void (*add)(std::string_view), std::string_view text) {
  TsOutClear();
  add(text);
  std::string pending = TsOutPending();
  TsOutClear();
  return pending;
}

struct HeaderCase {
  std::string text;
  std::string expected;
};

// For "Title", n is 5, so 31 dashes go in front; with the blanks and the text that makes 38
// columns, and 32 dashes fill up to 70. At 67 characters the half rounds down to 0 and one dash is
// left at the end; at 68 there is none. An empty text gives a plain rule with a line end before
// it.
TEST(HelpLayout, HeadersCentreTheirTextInASeventyColumnRule) {
  // (68 - n) / 2 dashes, " text ", dashes up to column 70.
  const HeaderCase cases[] = {
      {"Title", "     " + dashes(31) + " Title " + dashes(32) + "\n\n"},
      {"Support", "     " + dashes(30) + " Support " + dashes(31) + "\n\n"},
      {std::string(66, 'x'), "     - " + std::string(66, 'x') + " -\n\n"},
      {std::string(67, 'x'), "      " + std::string(67, 'x') + " -\n\n"},
      {std::string(68, 'x'), "      " + std::string(68, 'x') + " \n\n"},
      {"", "\n     " + dashes(70) + "\n"},
  };
  for (const HeaderCase& c : cases) EXPECT_EQ(pendingOf(TsHelpHeader, c.text), c.expected) << c.text;
  EXPECT_EQ(pendingOf(TsHelpSubHeader, "Wildcards:"), "\n     ----  Wildcards:\n\n");
  EXPECT_EQ(pendingOf(TsHelpLine, "text"), "     text\n");
}

// The help path can be set once until the next reset, so each test starts and ends with
// TsHelpReset; otherwise a second useSample would get 2 instead of 1.
class HelpFileTest : public ::testing::Test {
 protected:
  void SetUp() override { TsHelpReset(); }
  void TearDown() override { TsHelpReset(); }

  void useSample() { ASSERT_EQ(TsHelpSetPath(testsupport::dataFile("sample.hlp")), 1); }
};

// The first Main section of sample.hlp, which holds a header, a rule and a subheader. Two tests
// expect it unchanged, because the filters take effect later in the file.
const std::string kMainFirst =
    "     Main help first line.\n"
    "     " +
    dashes(31) + " Title " + dashes(32) +
    "\n\n"
    "\n     " +
    dashes(70) +
    "\n"
    "\n     ----  Part A\n\n";

TEST_F(HelpFileTest, SectionsOfOneKeyPrintInFileOrderWithTheirFilters) {
  useSample();
  {
    WrittenTexts written;
    // The key is given in lower case here and in upper case further down, and both match. One text
    // is written for each matching section, hence the size of 2.
    EXPECT_EQ(TsHelpShow(1, {"main"}), 0);
    ASSERT_EQ(written.texts.size(), 2u);
    EXPECT_EQ(written.texts[0], kMainFirst);
    EXPECT_EQ(written.texts[1],
              "     Still windowed only.\n     Both again.\n     Line only.\n\n     ----  Line sub\n\n");
  }
  {
    WrittenTexts written;
    EXPECT_EQ(TsHelpShow(0, {"MAIN"}), 0);
    ASSERT_EQ(written.texts.size(), 2u);
    // With the line mode off, "Line only." and the subheader after it are left out, while the
    // first two lines stay.
    EXPECT_EQ(written.texts[1], "     Still windowed only.\n     Both again.\n");
  }
}

TEST_F(HelpFileTest, TheFilterCarriesOverIntoTheNextSectionOfTheRequest) {
  useSample();
  WrittenTexts written;
  // "filter" turns the windowed-only state on; the second Main section
  // stays hidden in the line mode until "..ONLYOFF..".
  EXPECT_EQ(TsHelpShow(1, {"Main", " filter "}), 0);
  ASSERT_EQ(written.texts.size(), 2u);
  EXPECT_EQ(written.texts[0], kMainFirst);
  EXPECT_EQ(written.texts[1], "     Both again.\n     Line only.\n\n     ----  Line sub\n\n");
}

TEST_F(HelpFileTest, RequestResults) {
  useSample();
  WrittenTexts written;
  // The three results are told apart here: -1 when a section ends the request, 0 when a key
  // matched, even without any output, and 1 when nothing matched or no key was given.
  EXPECT_EQ(TsHelpShow(1, {"Stop"}), -1);
  EXPECT_EQ(written.all(), "     Stop text.\n");
  written.texts.clear();
  EXPECT_EQ(TsHelpShow(1, {"Empty"}), 0);  // matched, nothing printable
  EXPECT_EQ(TsHelpShow(1, {"Nothing"}), 1);
  EXPECT_EQ(TsHelpShow(1, {}), 1);
  EXPECT_TRUE(written.texts.empty());
  // The key line, a comment and lines before the first key never print.
  EXPECT_EQ(TsHelpShow(0, {"Empty", "Stop"}), -1);
  EXPECT_EQ(written.all(), "     Stop text.\n     Hidden in line mode.\n");
}

TEST_F(HelpFileTest, ThePathIsSetOnceAndOnlyToAFileThatExists) {
  testsupport::TempFolder folder("help-path");
  // A refused path gives 0 and leaves the place free, so the sample can still be set afterwards
  // with 1. Once a path is held, a further one gives 2 and changes nothing.
  EXPECT_EQ(TsHelpSetPath((folder / "none.hlp").string()), 0);
  EXPECT_EQ(TsHelpSetPath(folder.string()), 0);  // a folder is no help file
  EXPECT_FALSE(TsHelpPath().has_value());
  EXPECT_EQ(TsHelpShow(1, {"Main"}), 1);  // no path: no help, no message
  useSample();
  // A second name (the application's own .hlp after a HELPFILE option) is
  // not used.
  testsupport::writeText(folder / "app.hlp", "..KEY.. Main\nOther\n");
  EXPECT_EQ(TsHelpSetPath((folder / "app.hlp").string()), 2);
  EXPECT_EQ(*TsHelpPath(), testsupport::dataFile("sample.hlp"));
}

TEST_F(HelpFileTest, BuiltInTextsServeWithoutAFileAndAFileTakesTheirPlace) {
  EXPECT_FALSE(TsHelpAvailable());
  // The built-in Stop section ends with 0 and the one in the sample file with -1, so the result as
  // well as the text tells which source was used.
  TsHelpSetBuiltin("% comment\n..KEY.. Stop\nBuilt-in stop.\n");
  EXPECT_TRUE(TsHelpAvailable());
  WrittenTexts written;
  EXPECT_EQ(TsHelpShow(1, {"Stop"}), 0);
  EXPECT_EQ(written.all(), "     Built-in stop.\n");

  // Starts over with both sources present; the built-in texts are set first and still give way to
  // the file.
  TsHelpReset();
  TsHelpSetBuiltin("..KEY.. Stop\nBuilt-in stop.\n");
  useSample();
  written.texts.clear();
  EXPECT_EQ(TsHelpShow(1, {"Stop"}), -1);
  EXPECT_EQ(written.all(), "     Stop text.\n");
}

TEST_F(HelpFileTest, ThePathThatCannotBeOpenedLoadsNothingUntilItCan) {
  testsupport::TempFolder folder("help-late");
  const std::string file = (folder / "late.hlp").string();
  testsupport::writeText(file, "..KEY.. A\nfirst\n");
  // Setting the path checks that the file exists but does not yet read it, so "first" is lost when
  // the file is removed.
  ASSERT_EQ(TsHelpSetPath(file), 1);
  std::filesystem::remove(file);
  // The failed load gives 1 and is not remembered as final: the next request tries the file again
  // and finds "second".
  EXPECT_EQ(TsHelpLoad(), 1);
  testsupport::writeText(file, "..KEY.. A\nsecond\n");
  WrittenTexts written;
  EXPECT_EQ(TsHelpShow(1, {"A"}), 0);
  EXPECT_EQ(written.all(), "     second\n");
}

struct ReaderCase {
  const char* name;
  std::string content;
  std::string expected;  // what the section "K" prints in the line mode
};

TEST_F(HelpFileTest, ReaderTakesLineEndsLongLinesAndALastLineWithoutEnd) {
  const std::string long450 = std::string(199, 'a') + std::string(199, 'b') + std::string(52, 'c');
  // Lines are cut into pieces of 199 characters: 450 gives 199, 199 and 52, each printed as a line
  // with its own five blanks. A line of exactly 199 must not leave an empty piece behind. A
  // carriage return is dropped before a line end but kept inside a line.
  const ReaderCase cases[] = {
      {"crlf", "..KEY.. K\r\none\r\ntwo\r\n", "     one\n     two\n"},
      {"lone cr", "..KEY.. K\r\na\rb\n", "     a\rb\n"},
      {"no last end", "..KEY.. K\nlast", "     last\n"},
      {"exactly 199", "..KEY.. K\n" + std::string(199, 'x') + "\r\nnext\n",
       "     " + std::string(199, 'x') + "\n     next\n"},
      {"450 in three", "..KEY.. K\n" + long450 + "\n",
       "     " + std::string(199, 'a') + "\n     " + std::string(199, 'b') + "\n     " +
           std::string(52, 'c') + "\n"},
      {"empty lines", "..KEY.. K\n\n\n", "     \n     \n"},
  };
  for (const ReaderCase& c : cases) {
    // Without the reset the second case would get 2 from TsHelpSetPath and read the file of the
    // first.
    TsHelpReset();
    testsupport::TempFolder folder("help-reader");
    testsupport::writeText(folder / "r.hlp", c.content);
    ASSERT_EQ(TsHelpSetPath((folder / "r.hlp").string()), 1);
    WrittenTexts written;
    EXPECT_EQ(TsHelpShow(1, {"K"}), 0) << c.name;
    EXPECT_EQ(written.all(), c.expected) << c.name;
  }
  TsHelpReset();
  testsupport::TempFolder folder("help-empty");
  testsupport::writeText(folder / "e.hlp", "");
  ASSERT_EQ(TsHelpSetPath((folder / "e.hlp").string()), 1);
  // An empty file loads without error, so the 1 below means that no section matched and not that
  // the file could not be read.
  EXPECT_EQ(TsHelpLoad(), 0);
  EXPECT_EQ(TsHelpShow(1, {"K"}), 1);
}

TEST_F(HelpFileTest, RandomFilesAreReadSafely) {
  // Random bytes with many line ends, dots, markers and key lines; every
  // printed line keeps within the piece length.
  std::mt19937 random(20261214);
  const std::string fragments[] = {"..KEY.. K\n",
                                   "..key..k\r\n",
                                   "..HEADER..",
                                   "..SUBHEADER.. s",
                                   "..ONLYLINE..\n",
                                   "..ONLYGRAPHICS..\n",
                                   "..ONLYOFF..\n",
                                   "..NO MORE..\n",
                                   "%",
                                   "\r",
                                   "\n",
                                   ".."};
  testsupport::TempFolder folder("help-fuzz");
  // A file has up to 59 parts, about a third of them from the list above. The others are up to 449
  // random bytes, zero bytes included, which is long enough to need a third piece. Some markers
  // have no line end and run into whatever follows.
  for (int round = 0; round < 200; ++round) {
    std::string content;
    const int pieces = static_cast<int>(random() % 60);
    for (int k = 0; k < pieces; ++k) {
      if (random() % 3 == 0) {
        content += fragments[random() % std::size(fragments)];
      } else {
        const int n = static_cast<int>(random() % 450);
        for (int b = 0; b < n; ++b) content += static_cast<char>(random() % 256);
      }
    }
    // Frees the path, since the file is written again under the same name in each round.
    TsHelpReset();
    testsupport::writeText(folder / "f.hlp", content);
    ASSERT_EQ(TsHelpSetPath((folder / "f.hlp").string()), 1);
    for (int lineMode = 0; lineMode <= 1; ++lineMode) {
      WrittenTexts written;
      testing::internal::CaptureStdout();  // the random bytes are not for the test log
      const int result = TsHelpShow(lineMode, {"K", "s"});
      testing::internal::GetCapturedStdout();
      EXPECT_TRUE(result == -1 || result == 0 || result == 1);
      const std::string all = written.all();
      std::size_t start = 0;
      // Measures the output line by line; a line may hold the five leading blanks and one full
      // piece.
      while (start < all.size()) {
        const std::size_t end = all.find('\n', start);
        const std::size_t length = (end == std::string::npos ? all.size() : end) - start;
        EXPECT_LE(length, 5u + HELP_PIECE_LENGTH) << "round " << round;
        // A last part without a line end stops here; adding 1 to npos would wrap to 0 and start
        // the loop again from the beginning.
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
  }
}

}  // namespace
}  // namespace kestra
