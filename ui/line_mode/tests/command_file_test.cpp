// Command input files: the default extension, line counts and continued
// reading, restarts, the recursion refusal, skipped empty lines, a lone "@",
// nested files and the listing and closing of open files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/string_kit.hpp"
#include "ui/line_mode/tests/line_mode_fixture.hpp"

namespace kestra {
namespace {

using linetest::LineModeFixture;

// Each test writes small journal files into the fixture's temporary folder, types "@" lines
// through TsProcessLine and judges the outcome by the commands that reached the session journal,
// the messages gathered in shown and the files still open. The files hold abbreviated commands
// while the journal gets the full upper-case form, so the two helpers give both forms of one
// event, and its name tells which line ran and in what order. Reading stops and goes on between
// typed lines, so the order of the type calls is part of what a test checks.
class CommandFileTest : public LineModeFixture {
 protected:
  // "@" and the quoted path.
  static std::string at(const std::string& path, const std::string& rest = "") {
    // The count or other rest stays outside the quotes, so at(path, " 3") types the path as one
    // text token and 3 as a number of its own. A path that SkQuote gives no quoted form for is
    // typed as it is.
    return "@" + SkQuote(path, '\'').value_or(path) + rest;
  }
  // Name, value and note fill the three fields of the dialog, so one line is a complete command
  // and leaves no prompt open for the next line to answer.
  static std::string command(const std::string& name) { return "cre ev " + name + " 1 n\n"; }
  static std::string line(const std::string& name) { return "CREATE EVENT " + name + " 1 n"; }
};

TEST_F(CommandFileTest, NameWithoutExtensionGetsTheJournalExtension) {
  const std::string path = writeFile("run.jnl", command("R1"));
  writeFile("run.txt", command("T1"));
  type({at((folder / "run").string())});
  type({at((folder / "run.txt").string())});
  EXPECT_EQ(journalLines(), (std::vector<std::string>{line("R1"), line("T1")}));
  EXPECT_NE(shown.find("Reading from file: " + path + "\n"), std::string::npos);
  EXPECT_NE(shown.find("Closing input file: " + path + "\n"), std::string::npos);
  // The lower-case command stands only in the file, as the journal has it in upper case; finding
  // it shows that the text read was echoed.
  EXPECT_NE(shown.find(command("R1")), std::string::npos) << "the line is echoed";
  EXPECT_EQ(TsCommandFileOpen(), 0);
  EXPECT_FALSE(TsReadingCommandFile());
  EXPECT_EQ(TsExitCode(), 0);
}

TEST_F(CommandFileTest, LineCountStopsAndALaterAtGoesOn) {
  const std::string path = writeFile("five.jnl", command("A") + command("B") + command("C") + command("D"));
  type({at(path, " 3")});
  EXPECT_EQ(journalLines(), (std::vector<std::string>{line("A"), line("B"), line("C")}));
  EXPECT_EQ(TsCommandFileOpen(), 1);
  type({"@?"});
  EXPECT_NE(shown.find("Reading command input from " + path + " at line 4\n"), std::string::npos) << shown;
  // Without a count the reading goes on to the end of the file, which runs D and closes it.
  type({"@"});
  EXPECT_EQ(journalLines().back(), line("D"));
  EXPECT_EQ(TsCommandFileOpen(), 0);
  type({at(path, " 0")});
  EXPECT_NE(shown.find("Please specify a positive number of lines to read.\n"), std::string::npos);
  EXPECT_EQ(TsCommandFileOpen(), 1) << "a refused reading leaves the file open";
  // The count 1 is valid and a file is open, yet the extra word refuses the whole input: the
  // journal still has just A to D afterwards.
  type({"@ 1 x"});
  EXPECT_NE(shown.find("Cannot understand input: @ x\nPlease use HELP COMMAND-INPUT-FILE"),
            std::string::npos);
  EXPECT_EQ(journalLines().size(), 4U);
}

TEST_F(CommandFileTest, FileOpeningItselfRestartsFromItsFirstLine) {
  const std::string path = (folder / "self.jnl").string();
  // The count on the inner "@" ends the test: S runs, the file restarts, one line is read and S
  // runs again. Without the count every pass would reach the "@" line and restart once more.
  writeFile("self.jnl", command("S") + at(path, " 1") + "\n");
  type({at(path)});
  EXPECT_EQ(journalLines(), (std::vector<std::string>{line("S"), line("S")}));
  EXPECT_NE(shown.find("Reading from start of file: " + path + "\n"), std::string::npos);
}

TEST_F(CommandFileTest, FilesOpeningEachOtherAreRefusedAndReadingStops) {
  const std::string a = (folder / "a.jnl").string();
  const std::string b = (folder / "b.jnl").string();
  writeFile("a.jnl", at(b) + "\n" + command("A2"));
  writeFile("b.jnl", command("B1") + at(a) + "\n" + command("B3"));
  type({at(a)});
  // Neither B3 nor A2 runs: the refusal stops the reading of both files, not just of the inner
  // one.
  EXPECT_EQ(journalLines(), (std::vector<std::string>{line("B1")}));
  EXPECT_NE(shown.find(a + "  is already in use as an input file\n"
                           "It is not possible to read recursively from the same file.\n"),
            std::string::npos)
      << shown;
  // The innermost file comes first in the list, and "@.." below closes that one.
  EXPECT_EQ(TsCommandFileNames(), (std::vector<std::string>{b, a}));
  // Lines left unrun: an unattended run that ends now must not succeed.
  EXPECT_EQ(TsExitCode(), 1);
  type({"@.."});
  EXPECT_EQ(TsCommandFileNames(), (std::vector<std::string>{a}));
  EXPECT_EQ(forcedExits, 0);
}

TEST_F(CommandFileTest, NestedFileReturnsToItsOpenerAtItsEnd) {
  const std::string inner = writeFile("inner.jnl", command("I1"));
  writeFile("outer.jnl", command("O1") + at(inner) + "\n" + command("O2"));
  type({at((folder / "outer.jnl").string())});
  EXPECT_EQ(journalLines(), (std::vector<std::string>{line("O1"), line("I1"), line("O2")}));
}

TEST_F(CommandFileTest, FileLeftOpenByAnEarlierReadingIsNotContinuedAfterANewOne) {
  // The lone "@" stops the reading after A1 and leaves the file open with A2 unread.
  const std::string a = writeFile("left.jnl", command("A1") + "@\n" + command("A2"));
  const std::string b = writeFile("new.jnl", command("B1"));
  type({at(a), at(b)});
  // The end of the second file does not lead on to A2, since the first file did not open it; a
  // nested file does return to its opener.
  EXPECT_EQ(journalLines(), (std::vector<std::string>{line("A1"), line("B1")}));
  EXPECT_EQ(TsCommandFileNames(), (std::vector<std::string>{a}));
  type({"@"});
  EXPECT_EQ(journalLines().back(), line("A2"));
}

TEST_F(CommandFileTest, EmptyLinesAreSkippedAndALoneAtStopsReading) {
  // The empty line between "E1" and "2 n" matters: typed by hand it would take the default 1.0 for
  // the value, so the 2 in the journal shows that it was skipped.
  const std::string path = writeFile("stop.jnl", "\r\n\ncre ev E1\r\n\n2 n\r\n@\n" + command("E2"));
  type({at(path)});
  EXPECT_EQ(journalLines(), (std::vector<std::string>{"CREATE EVENT E1 2 n"}));
  EXPECT_EQ(TsCommandFileOpen(), 1);
  type({"@"});
  EXPECT_EQ(journalLines().back(), line("E2"));
}

TEST_F(CommandFileTest, MissingFileAndNothingOpen) {
  type({at((folder / "none").string())});
  EXPECT_NE(shown.find("Cannot open file: " + (folder / "none.jnl").string() + "\n"), std::string::npos);
  type({"@?", "@.."});
  EXPECT_NE(shown.find("No input file is open.\n"), std::string::npos);
  EXPECT_NE(shown.find("Cannot close a command input file. No file is open.\n"), std::string::npos);
  EXPECT_EQ(TsCurrentItem(), mainWindow);
}

TEST_F(CommandFileTest, OverlongLineIsRefusedWhole) {
  // The line has 1202 characters and is a comment, which would be journaled at the top level. The
  // empty journal thus shows that no part of it was taken, and that L1 after it was not run.
  const std::string path = writeFile("long.jnl", "% " + std::string(1200, 'x') + "\n" + command("L1"));
  type({at(path)});
  EXPECT_TRUE(journalLines().empty());
  EXPECT_NE(shown.find("Input line longer than 999 characters refused in file: " + path), std::string::npos);
}

}  // namespace
}  // namespace kestra
