// Tests of the database's error messages and its fatal stop.
#include <array>
#include <algorithm>
#include <fstream>

#include "base/messages/ui_hooks.hpp"
#include "database/errors.hpp"
#include "database/internal.hpp"
#include "database/records/records.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra {
namespace {

using dstest::DsTest;
using dstest::kUnit;

// The message module puts a margin in front of every line; the database's
// own line starts at the heading's "%".
std::vector<std::string> bodies(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  // The margin is measured on the first line only and cut from all of them, so the indentation of
  // the following lines relative to the heading is kept for the comparisons.
  const std::size_t margin = lines.empty() ? 0 : lines[0].find('%');
  // The min keeps substr within the line: a line shorter than the margin becomes empty instead of
  // throwing.
  for (const std::string& l : lines) out.emplace_back(dsTrim(l.substr(std::min(margin, l.size()))));
  return out;
}

TEST_F(DsTest, InformationMessageReturns) {
  const std::array<int, 2> v = {5000, 4096};
  DSERRMSG(-9, "DSIDAL", v);
  const std::vector<std::string> b = bodies(lines());
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0], "%DS--------INFO:  Failed to ALLOCATE space");
  EXPECT_EQ(b[1], "                  Requested RECORD size =         5000 would exceed");
  EXPECT_EQ(b[2], "                  max. DIRECTORY size MSDIR =         4096 integer words");
}

TEST_F(DsTest, DescriptionMessageShowsStarsForWideValues) {
  // 123456789 has nine digits and the field eight columns, so stars are expected in its place,
  // while 5 is printed right-justified.
  const std::array<int, 2> v = {123456789, 5};
  DSERRMSG(-31, "DSTAB ", v);
  const std::vector<std::string> b = bodies(lines());
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0], "%DS--------ERROR: TABLE description ERROR detected in DSTAB");
  EXPECT_EQ(b[1], "                  IDTAB = ******** is out of range 1 to        5");
  // One sample number for each of the classes 2 to 7; the positive 7 is not a defined error and
  // falls into class 5.
  EXPECT_EQ(dsErrorClass(-31), 2);
  EXPECT_EQ(dsErrorClass(-54), 3);
  EXPECT_EQ(dsErrorClass(-75), 4);
  EXPECT_EQ(dsErrorClass(7), 5);
  EXPECT_EQ(dsErrorClass(-8), 6);
  EXPECT_EQ(dsErrorClass(-113), 7);
}

TEST_F(DsTest, TextAndStatusLines) {
  const std::array<int, 1> v = {29};
  DSERRMSG(-11, "DSIFOP", v, "/no/such/file");
  std::vector<std::string> b = bodies(lines());
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[1], "                  /no/such/file");
  EXPECT_EQ(b[2], "                      29:FILE NOT FOUND");
  // Without this the lines of the first message would be counted with those of the second.
  clearLines();
  DSERRMSG(-54, "DSFLD ", std::array<int, 3>{105, 101, 7}, "KDFLD");
  b = bodies(lines());
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[1], "                  Illegal value of KDFLD");
  EXPECT_EQ(b[2], "                  New value      105 =/      101 Old value");
  EXPECT_EQ(b[3], "                  IDFLD =        7");
}

// A file's path longer than a line is shown whole, continued at the text
// column on as many lines as it takes, before the lines that follow it.
TEST_F(DsTest, LongFileNameIsContinuedOnFurtherLines) {
  const std::string room(61, 'a');  // columns 19 to 79
  struct Case {
    std::string path;
    std::vector<std::string> pieces;
  };
  // The text column holds 61 characters. The first path has exactly 61 and stays on one line, the
  // second has 62 and leaves one "a" for the next, and the third has 130, split into 61, 61 and 8.
  const std::vector<Case> cases = {
      {"/" + room.substr(1), {"/" + room.substr(1)}},
      {"/" + room, {"/" + room.substr(1), "a"}},
      {"/" + room + room + "/db.dat", {"/" + room.substr(1), room.substr(0, 60) + "a", "a/db.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    clearLines();
    DSERRMSG(-11, "DSIFOP", std::array<int, 1>{29}, c.path);
    const std::vector<std::string> b = bodies(lines());
    // Two lines are added to the pieces: the heading before them and the status line after them.
    ASSERT_EQ(b.size(), c.pieces.size() + 2);
    EXPECT_EQ(b[0], "%DS--------INFO:  Failed to OPEN DATABASE file");
    std::string whole;
    for (std::size_t k = 0; k < c.pieces.size(); ++k) {
      EXPECT_EQ(b[k + 1], std::string(18, ' ') + c.pieces[k]);
      // Dropping the 18 blanks before the text column and joining the pieces must give the path
      // back, with no character lost or doubled at a break.
      whole += b[k + 1].substr(18);
    }
    EXPECT_EQ(whole, c.path);
    EXPECT_EQ(b.back(), "                      29:FILE NOT FOUND");
  }
}

TEST_F(DsTest, ProgrammingErrorStopsWithDumpAndMessageBox) {
  newDatabase();
  endSchema();
  // EXPECT_EXIT runs its statement in a child process and matches the child's stderr, so the
  // messages have to go there instead of into the captured lines.
  dstest::messagesToStderr();
  UiHooks ui;
  ui.msgBox = [](int cls, std::string_view text) { std::cerr << "BOX " << cls << " " << text << "\n"; };
  setUiHooks(ui);
  // The " *" before each line end allows for trailing blanks. The pattern also fixes the order:
  // the message first, the box after it.
  EXPECT_EXIT(
      DSERRMSG(-75, "DSICAD", std::array<int, 2>{3, 81}), ::testing::ExitedWithCode(1),
      "%DS--------FATAL: PROGRAMMING ERROR detected in DSICAD *\n +No RECORD with this address *\n +IDTAB "
      "=        3 and IAREC =           81(.|\n)*BOX 102 FATAL SYSTEM ERROR FROM DSERRO");
  // The child wrote the dump into the working directory it shares with the test, so it can be
  // checked from here.
  EXPECT_TRUE(std::filesystem::exists("dsdump.dmp"));
  EXPECT_EXIT(DSERRMSG(7, "DSXXXX", {}), ::testing::ExitedWithCode(1),
              "INTERNAL DS ERROR detected in DSXXXX *\n +Illegal error number =    7");
  UiHooksReset();
}

TEST_F(DsTest, SecondFatalErrorStopsAtOnce) {
  dstest::messagesToStderr();
  UiHooks ui;
  // The hook raises a second fatal error while the first is still showing its box, so the error
  // routine is entered again from within itself. The run must then end instead of opening box
  // after box.
  ui.msgBox = [](int, std::string_view) { DSERRMSG(-2, "BOXERR", {}); };
  setUiHooks(ui);
  EXPECT_EXIT(DSERRMSG(-24, "DSINIT", std::array<int, 1>{0}), ::testing::ExitedWithCode(1),
              "Recursive CALL DSERRO(.|\n)*INTERNAL DS ERROR detected in BOXERR");
  UiHooksReset();
}

TEST_F(DsTest, FatalStopLeavesTheFileAtItsLastSaveMarkedUnclean) {
  newDatabase();
  int t = 0;
  DSTAB(t, "T", JINIT, "");
  int f = 0, none = JNONE;
  DSFLD(f, "T.I", JIVAR, none, JNONE, JNONE, JNONE, "");
  endSchema();
  int a = -1, ierr = 0;
  DSRECN(t, a, ierr);
  dsPutInt(t, a, f, 27);
  // The state the file has to come back to: one record with the value 27. The second record and
  // the 31415 written below are never saved.
  DSDIRS(kUnit, 1, 2, ierr);
  ASSERT_EQ(ierr, 0);
  int b = -1;
  DSRECN(t, b, ierr);
  dsPutInt(t, a, f, 31415);
  // Flushed before the child process starts, so that no pending output of the file is left for the
  // child to inherit.
  platform::unitFlush(kUnit);
  dstest::messagesToStderr();
  EXPECT_EXIT(DSERRMSG(-37, "DSICTB", std::array<int, 1>{99}), ::testing::ExitedWithCode(1), "is undefined");
  // The stopped run wrote nothing after its save, and did not count a close.
  platform::unitClose(kUnit);
  // The stop happened in the child only; this process still holds the unsaved changes in memory.
  // Closing the unit and initialising again drops them, so that reopen reads what is in the file.
  DSINIT(1, 4, 4, 8, 5, 6, 14, dstest::kTestSizia);
  // Messages were sent to stderr for the child; the checks below need them captured again.
  captureAgain();
  reopen();
  EXPECT_NE(messages().find("has previously NOT BEEN CLOSED properly"), std::string::npos);
  EXPECT_EQ(dsGetInt(t, a, f), 27);
  int n = 0;
  DSNREC(t, n);
  EXPECT_EQ(n, 1);
  // The repair is written with the first change of a run.
  dsPutInt(t, a, f, 28);
  // This close follows a change, so it also writes the repair; the reopen after it must no longer
  // report an unclean file.
  closeFile();
  clearLines();
  reopen();
  EXPECT_EQ(messages().find("NOT BEEN CLOSED"), std::string::npos) << messages();
}

}  // namespace
}  // namespace kestra
