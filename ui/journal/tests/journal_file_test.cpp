// The journal rendered into a temporary file: line wrapping, comments,
// replacements, Nolog, the drop rules, header and trailer, and the comment
// logger fed by the pending output.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/temp_folder.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {
namespace {

using Lines = std::vector<std::string>;

// Drives the journal through its public functions and checks the rendered lines, the log that
// remains and the files written. Most tests add entries, call TsJnlWrite directly or through
// command(), and compare TsJnlRenderedLines, which works with no journal open; those about header
// and trailer read the file back with its dates masked. Journal and pending output keep their
// state between calls, so the fixture resets both around each test and collects what the output
// shows in a string.
class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TsJournalReset();
    TsOutReset();
    TsOutSetArg(0);
    TsOutSetListener([this](int, std::string_view text) { shown += text; });
  }
  void TearDown() override {
    // Closes a journal that a test left open before the folder member is destroyed.
    TsJournalReset();
    TsOutReset();
  }

  // The file's lines with every date masked.
  Lines fileLines(const std::string& file) const {
    std::ifstream in(file);
    Lines lines;
    std::string line;
    // The header and trailer take the real clock, so only the form can be checked, with its two
    // blanks before the time.
    static const std::regex date(R"(\d\d-[A-Z]{3}-\d{4}  \d\d:\d\d:\d\d)");
    while (std::getline(in, line)) lines.push_back(std::regex_replace(line, date, "<date>"));
    return lines;
  }

  // Adds the words as names of the item and writes the command.
  Lines command(const Lines& words, const MenuItem* item = nullptr) {
    for (const std::string& word : words) TsLogAdd(TOKEN_NAME, word, item);
    TsJnlWrite(false, true);
    // The drop empties the log but not the rendered lines, so they can still be copied here.
    return TsJnlRenderedLines();
  }

  testsupport::TempFolder folder{"journal"};
  std::string shown;
};

TEST_F(JournalTest, EightyFiveCharacterCommandWrapsWithFourBlanks) {
  Lines words{"CREATE", "VARIABLE"};
  for (int k = 1; k <= 7; ++k) words.push_back("NAME000" + std::to_string(k));
  // After NAME0007 the line holds 78 characters and counts as 79; LENGTH would make it 79 + 6 + 1
  // = 86, over the width of 79.
  words.push_back("LENGTH");
  // 6 + 1 + 8 + 7 * 9 + 7 = 85 characters on one line.
  EXPECT_EQ(command(words),
            (Lines{"CREATE VARIABLE NAME0001 NAME0002 NAME0003 NAME0004 NAME0005 NAME0006 NAME0007\n",
                   "    LENGTH\n"}));
  EXPECT_EQ(TsLogPending(), 0);
}

// X is a later word of the same command, so it is indented after the comment has broken the line.
TEST_F(JournalTest, CommentBetweenWordsStandsOnItsOwnLine) {
  TsLogAdd(TOKEN_NAME, "CREATE", nullptr);
  TsLogAddComment("% a note\n");
  TsLogAdd(TOKEN_NAME, "X", nullptr);
  TsJnlWrite(false, true);
  EXPECT_EQ(TsJnlRenderedLines(), (Lines{"CREATE\n", "% a note \n", "    X\n"}));
}

TEST_F(JournalTest, ReplacementTextStandsForWhatCameBefore) {
  MenuItem item;
  TsLogAdd(TOKEN_NAME, "CREATE", nullptr);
  TsLogAdd(TOKEN_NAME, "X", &item);
  // Holds back CREATE and X, which also leaves PLOT as the first word and therefore without
  // indent.
  TsLogAdd(LOG_REPLACE_START, std::nullopt, &item);
  TsLogAdd(TOKEN_NAME, "PLOT", &item);
  TsLogAdd(TOKEN_NAME, "Y", nullptr);
  TsJnlWrite(false, true);
  EXPECT_EQ(TsJnlRenderedLines(), (Lines{"PLOT Y\n"}));
}

// The first command is silenced by its item's noLog with suppress false, the second by the
// suppress argument without an item.
TEST_F(JournalTest, NologAndSuppressWriteNothingAndDropTheCommand) {
  MenuItem quiet;
  quiet.noLog = 1;
  EXPECT_TRUE(command({"SECRET", "PASSWORD"}, &quiet).empty());
  EXPECT_EQ(TsLogPending(), 0);
  TsLogAdd(TOKEN_NAME, "LIST", nullptr);
  TsLogAdd(TOKEN_NAME, "ALL", nullptr);
  TsJnlWrite(true, true);
  EXPECT_TRUE(TsJnlRenderedLines().empty());
  EXPECT_EQ(TsLogPending(), 0);
}

TEST_F(JournalTest, ReplaceAnswerIsAnInsertedCommandOfItsOwn) {
  const std::string file = folder / "replace.jnl";
  ASSERT_EQ(TsJnlOpenFile(file, "new"), 1);
  TsLogAdd(TOKEN_NAME, "CREATE", nullptr);
  TsJnlReplaceText("PLOT X");
  // The answer was dropped together with its insert mark, while the command under way waits in the
  // log.
  ASSERT_EQ(TsLogEntries().size(), 1u);
  EXPECT_EQ(*TsLogEntries()[0].text, "CREATE");
  TsJnlClose();
  const Lines lines = fileLines(file);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], "PLOT X");
}

TEST_F(JournalTest, HeaderAndTrailerFrameTheBody) {
  const std::string file = folder / "session.jnl";
  ASSERT_EQ(TsJnlOpenFile(file, "NEW"), 1);
  EXPECT_EQ(TsJnlFileName(), file);
  command({"CREATE", "X"});
  TsJnlClose();
  EXPECT_EQ(TsJnlFileName(), "");
  EXPECT_EQ(fileLines(file),
            (Lines{"%% ", "%% Opened   : <date>", "%% ", "CREATE X", "%% ", "%% Closed   : <date>", "%% "}));

  // "Old" appends a second session; the module information fills the header.
  TsJnlSetModuleInfo({"ann", "KESTRA", "3.1", "01-JAN-2026", "Lab", "host1", "Linux"});
  ASSERT_EQ(TsJnlOpenFile(file, "Old"), 1);
  TsJnlClose();
  const Lines lines = fileLines(file);
  // The first session left 7 lines; the second adds a header of 5, now with program and computer,
  // and a trailer of 3.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[8], "%% Opened   : <date>  by user: ann");
  EXPECT_EQ(lines[9], "%% Program  : KESTRA  3.1  01-JAN-2026");
  EXPECT_EQ(lines[10], "%% Computer : Lab  host1  Linux");

  // "new" starts the file again.
  ASSERT_EQ(TsJnlOpenFile(file, "new"), 1);
  TsJnlClose();
  // The module information is still set, so the new file has 5 header and 3 trailer lines and
  // nothing of the earlier sessions.
  EXPECT_EQ(fileLines(file).size(), 8u);
}

TEST_F(JournalTest, SwitchClosesWithTrailerAndOpensWithHeader) {
  const std::string first = folder / "first.jnl";
  const std::string second = folder / "second.jnl";
  ASSERT_EQ(TsJnlOpenFile(first, "new"), 1);
  TsJnlSwitch(second, 1);
  EXPECT_EQ(TsJnlFileName(), second);
  command({"DONE"});
  TsJnlClose();
  EXPECT_EQ(fileLines(first).back(), "%% ");
  // With no command written, the trailer follows the three header lines directly and its date line
  // is at index 4.
  EXPECT_EQ(fileLines(first)[4], "%% Closed   : <date>");
  EXPECT_EQ(fileLines(second)[3], "DONE");
}

TEST_F(JournalTest, JournalThatCannotBeOpenedSaysSo) {
  // Opening a file does not create the folder it lies in, so the open fails.
  const std::string file = folder / "missing" / "x.jnl";
  EXPECT_EQ(TsJnlOpenFile(file, "NEW"), 0);
  EXPECT_EQ(shown, "Cannot open journal file: " + file + " with status: NEW\n");
  // Without a journal the command is still rendered and dropped.
  EXPECT_EQ(command({"A"}), Lines{"A\n"});
  EXPECT_EQ(TsLogPending(), 0);
}

TEST_F(JournalTest, CommentLoggerTakesThePendingOutput) {
  // Takes the place of the fixture's listener, so the output becomes log entries instead of text
  // in shown.
  TsOutSetListener(TsJnlCommentLogger);
  TsOutSetArg(2);
  TsOutAdd("First\n\nThird\n");
  TsOutFlush(OUT_INFORMATION);
  // Level 0 adds no prefix, so the text has to bring its own percent sign; a negative level logs
  // nothing.
  TsJnlCommentLogger(0, "% plain");
  TsJnlCommentLogger(-1, "never");
  command({"GO"});
  // The empty middle line gives a bare prefix, and the final newline adds no fourth comment. GO is
  // not indented, since comments before it do not count as words.
  EXPECT_EQ(TsJnlRenderedLines(), (Lines{"%% First\n", "%% \n", "%% Third\n", "% plain\n", "GO\n"}));
}

TEST_F(JournalTest, LongCommentContinuesAsComments) {
  std::string text = "%% ";
  // Gives 3 + 10 * 6 + 20 * 7 = 203 characters, more than the 79 + 76 that two lines can take.
  for (int k = 0; k < 30; ++k) text += "word" + std::to_string(k) + " ";
  TsLogAdd(TOKEN_COMMENT, text, nullptr);
  TsJnlWrite(false, true);
  for (const std::string& line : TsJnlRenderedLines()) {
    // The 80 allows for the newline behind at most 79 characters.
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(line.rfind("%%", 0), 0u) << line;
  }
  EXPECT_GT(TsJnlRenderedLines().size(), 1u);
}

TEST_F(JournalTest, NoBodyLineIsLongerThanTheWidth) {
  // A fixed seed repeats the same rounds on each run, so a failing round number can be looked up
  // again.
  std::mt19937 random(20261214);
  // With at most 60 characters, a word fits on a line of its own even after the 6 blanks of an
  // inserted command, so the width must hold for each line.
  std::uniform_int_distribution<int> length(1, 60);
  std::uniform_int_distribution<int> count(1, 30);
  std::uniform_int_distribution<int> choice(0, 9);
  for (int round = 0; round < 2000; ++round) {
    const int words = count(random);
    for (int k = 0; k < words; ++k) {
      const int pick = choice(random);
      if (pick == 0) {
        // Up to 2 + 180 characters, enough to need several comment lines.
        TsLogAdd(TOKEN_COMMENT, "% " + std::string(static_cast<std::size_t>(length(random) * 3), 'c'),
                 nullptr);
      } else if (pick == 1 && k == 0) {
        // Only as the first entry; at a later place the same pick adds a word.
        TsLogAdd(TOKEN_INSERT, "#", nullptr);
      } else if (pick == 2) {
        TsLogAdd(LOG_LINE_BREAK, std::nullopt, nullptr);
      } else {
        TsLogAdd(TOKEN_NAME, std::string(static_cast<std::size_t>(length(random)), 'w'), nullptr);
      }
    }
    TsJnlWrite(false, true);
    for (const std::string& line : TsJnlRenderedLines()) {
      ASSERT_LE(line.size() - 1, static_cast<std::size_t>(JOURNAL_LINE_WIDTH)) << round << ": " << line;
    }
    // Makes each round start from an empty log whatever the write has left.
    TsLogDrop(-2);
  }
}

TEST_F(JournalTest, DropRules) {
  struct Case {
    int count;
    std::vector<int> kinds;
    std::vector<int> left;
  };
  const int N = TOKEN_NAME, L = TOKEN_LOOP, P = TOKEN_OPEN_PAREN, I = TOKEN_INSERT;
  const Case cases[] = {
      {-1, {L, N, P, N, N}, {L, N, P}},
      {0, {L, N, P, N, N}, {L}},
      {-2, {N, I, N, N}, {N}},
      {2, {N, N, P, N}, {N}},
      {0, {N, I, N}, {N}},
      {-1, {N, I, N}, {N}},
      {1, {N}, {}},
      {-2, {L, N}, {}},
  };
  for (const Case& c : cases) {
    TsJournalReset();
    for (int kind : c.kinds) TsLogAdd(kind, "t", nullptr);
    TsLogDrop(c.count);
    std::vector<int> left;
    for (const JournalEntry& entry : TsLogEntries()) left.push_back(entry.kind);
    EXPECT_EQ(left, c.left) << c.count;
  }
}

TEST_F(JournalTest, DropItemStopsAtTheItemsStart) {
  MenuItem a;
  MenuItem b;
  TsLogAdd(TOKEN_NAME, "A", &a);
  TsLogAdd(TOKEN_OPEN_PAREN, "(", &b);
  TsLogAdd(TOKEN_NAME, "B1", &b);
  TsLogAdd(TOKEN_NAME, "B2", &b);
  // B2 and B1 go; the "(" of the same item stays because it has text, and A is not reached.
  TsLogDropItem();
  ASSERT_EQ(TsLogEntries().size(), 2u);
  EXPECT_EQ(TsLogEntries().back().kind, TOKEN_OPEN_PAREN);
  // Logged as a default, but stored with the kind of a parenthesis.
  TsLogAdd(TOKEN_DEFAULT, ")", &b);
  EXPECT_EQ(TsLogEntries().back().kind, TOKEN_CLOSE_PAREN);
}

TEST_F(JournalTest, QuotingForTheJournal) {
  // An inner quote is doubled, an empty text becomes a quoted blank, and one dot needs no quotes
  // while two do.
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "abc"},     {"a b", "'a b'"}, {"", "' '"},      {"a:b", "'a:b'"}, {"it's(1)", "'it''s(1)'"},
      {"x..y", "'x..y'"}, {"a.b", "a.b"},   {"50%", "'50%'"},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(TsJnlQuote(text), quoted) << text;
  TsLogAddText("two words\n", nullptr);
  EXPECT_EQ(*TsLogEntries().back().text, "'two words'");
}

TEST_F(JournalTest, DatesAsTheJournalWritesThem) {
  // December and January test both ends of the month table, and the single digits their leading
  // zeros.
  EXPECT_EQ(TsJnlDate(2026, 12, 4, 9, 5, 3), "04-DEC-2026  09:05:03");
  EXPECT_EQ(TsJnlDate(1999, 1, 31, 23, 59, 59), "31-JAN-1999  23:59:59");
}

TEST_F(JournalTest, LogShowWritesTheCommandSoFar) {
  TsLogAdd(TOKEN_NAME, "CREATE", nullptr);
  // Left out of the display without breaking the line, unlike in TsJnlWrite, so CREATE and X stay
  // together.
  TsLogAddComment("% hidden");
  TsLogAdd(TOKEN_NAME, "X", nullptr);
  TsLogShow();
  EXPECT_EQ(shown, "CREATE X\n");
}

}  // namespace
}  // namespace kestra
