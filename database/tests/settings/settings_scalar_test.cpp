// Tests of the scalar settings: define, get, change, reset, reset-all, the
// existence test and the messages of missing keys, in a database that is
// closed and opened again.
#include <functional>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "database/common_area.hpp"
#include "database/tests/settings/settings_support.hpp"

namespace kestra {
namespace {

using dstest::kUnit;
using dstest::SettingsTest;

// Cuts or blank-fills a text to exactly the given width. Tests use it to build keys in their
// stored form, 16 characters for scalars and 24 for arrays, and to state what a fixed-width get
// should deliver.
std::string padded(std::string_view text, std::size_t width) {
  std::string t(text.substr(0, width));
  t.resize(width, ' ');
  return t;
}

// Each record holds a default and a current value. A change touches only the current one, so after
// reopening the gets must see the changes and the resets must bring the defaults back.
TEST_F(SettingsTest, ValuesSurviveClosingAndReopening) {
  int st = -1;
  DADFIC("DISP COLOUR", 4, "KEEP", st);
  EXPECT_EQ(st, 0);
  DADFRC("EYE X", 1.25f, "KEEP", st);
  EXPECT_EQ(st, 0);
  DADFDC("PLOT SCALE", -0.125, "KEEP", st);
  EXPECT_EQ(st, 0);
  DADFTC("COMPANY", "Acme Engineering", "KEEP", st);
  EXPECT_EQ(st, 0);
  DACHIC("disp colour", 6);
  DACHRC("EYE X", 2.5f);
  // Far below the range of a float, so the value survives only if it stays in double precision all
  // the way to the file and back.
  DACHDC("PLOT SCALE", 1.0e-300);
  DACHTC("COMPANY", "Beta & Sons");
  closeFile();
  reopen();
  int i = 0;
  float r = 0;
  double d = 0;
  // The length of the string passed in is the width of the get: the text is blank-filled to 30
  // characters, and no question mark may remain.
  std::string t(30, '?');
  DAGEIC("DISP COLOUR", i);
  DAGERC("EYE X", r);
  DAGEDC("PLOT SCALE", d);
  DAGETC("COMPANY", t);
  EXPECT_EQ(i, 6);
  EXPECT_EQ(r, 2.5f);
  EXPECT_EQ(d, 1.0e-300);
  EXPECT_EQ(t, padded("Beta & Sons", 30));
  // The defaults are still there to reset to.
  DARSIC("DISP COLOUR");
  DARSRC("EYE X");
  DARSDC("PLOT SCALE");
  DARSTC("COMPANY");
  DAGEIC("DISP COLOUR", i);
  DAGERC("EYE X", r);
  DAGEDC("PLOT SCALE", d);
  DAGETC("COMPANY", t);
  EXPECT_EQ(i, 4);
  EXPECT_EQ(r, 1.25f);
  EXPECT_EQ(d, -0.125);
  EXPECT_EQ(t, padded("Acme Engineering", 30));
  EXPECT_TRUE(lines().empty()) << messages();
}

TEST_F(SettingsTest, KeysAreNormalisedToSixteenUpperCaseCharacters) {
  int st = 0;
  DADFIC("DISP COLOUR", 3, "KEEP", st);
  DADFIC("ABCDEFGHIJKLMNOP", 5, "KEEP", st);
  struct Case {
    std::string_view key;
    int expected;
  };
  // The 20-character key is cut to its first 16 and so finds the second setting. Trailing blanks
  // make no difference, because a short key is filled with blanks anyway.
  for (const Case& c : {Case{"disp colour", 3}, Case{"Disp Colour    ", 3}, Case{"ABCDEFGHIJKLMNOPQRST", 5},
                        Case{"abcdefghijklmnop", 5}}) {
    int v = -1;
    DAGEIC(c.key, v);
    EXPECT_EQ(v, c.expected) << c.key;
  }
  EXPECT_TRUE(lines().empty()) << messages();
  // Only a..z change case; a leading blank makes another key.
  int v = -1;
  DAGEIC(" DISP COLOUR", v);
  // A failed get leaves the caller's variable as it was.
  EXPECT_EQ(v, -1);
  EXPECT_TRUE(said("DAGEIC: Attempt to get a non-existing Integer Value"));
}

TEST_F(SettingsTest, MissingKeysAreReported) {
  struct Case {
    // A plain function pointer, so the lambdas capture nothing. Each one checks for itself that
    // its variable is untouched, while the messages are checked in the loop.
    void (*op)();
    std::string_view first;
    std::string_view second;
  };
  // Gets and resets report the key; changes also report the refused value in a fixed format, so
  // 12345.678 appears as 0.123E+05. For the text change the value stands on a line of its own, and
  // its key line is checked further down.
  const Case cases[] = {
      {[] {
         int v = 11;
         DAGEIC("NO SUCH KEY", v);
         EXPECT_EQ(v, 11);
       },
       "DAGEIC: Attempt to get a non-existing Integer Value", "DAGEIC: Key: NO SUCH KEY"},
      {[] {
         float v = 1.5f;
         DAGERC("NO SUCH KEY", v);
         EXPECT_EQ(v, 1.5f);
       },
       "DAGERC: Attempt to get a non-existing Real Value", "DAGERC: Key: NO SUCH KEY"},
      {[] {
         double v = 2.5;
         DAGEDC("NO SUCH KEY", v);
         EXPECT_EQ(v, 2.5);
       },
       "DAGEDC: Attempt to get a non-existing Double prec. Value", "DAGEDC: Key: NO SUCH KEY"},
      {[] {
         std::string v = "keep";
         DAGETC("NO SUCH KEY", v);
         EXPECT_EQ(v, "keep");
       },
       "DAGETC: Attempt to get a non-existing Text Value", "DAGETC: Key: NO SUCH KEY"},
      {[] { DACHIC("NO SUCH KEY", 42); }, "DACHIC: Attempt to change a non-existing Integer Value",
       "DACHIC: Key: NO SUCH KEY        Value:         42"},
      {[] { DACHRC("NO SUCH KEY", 1.5f); }, "DACHRC: Attempt to change a non-existing Real Value",
       "DACHRC: Key: NO SUCH KEY        Value:   1.50"},
      {[] { DACHDC("NO SUCH KEY", 12345.678); },
       "DACHDC: Attempt to change a non-existing Double prec. Value",
       "DACHDC: Key: NO SUCH KEY        Value:  0.123E+05"},
      {[] { DACHTC("NO SUCH KEY", "new text"); }, "DACHTC: Attempt to change a non-existing Text Value",
       "DACHTC: Value: new text"},
      {[] { DARSIC("NO SUCH KEY"); }, "DARSIC: Attempt to reset a non-existing Integer Value",
       "DARSIC: Key: NO SUCH KEY"},
      {[] { DARSRC("NO SUCH KEY"); }, "DARSRC: Attempt to reset a non-existing Real Value",
       "DARSRC: Key: NO SUCH KEY"},
      {[] { DARSDC("NO SUCH KEY"); }, "DARSDC: Attempt to reset a non-existing Double prec. Value",
       "DARSDC: Key: NO SUCH KEY"},
      {[] { DARSTC("NO SUCH KEY"); }, "DARSTC: Attempt to reset a non-existing Text Value",
       "DARSTC: Key: NO SUCH KEY"},
  };
  for (const Case& c : cases) {
    // Without this, lines from an earlier case could satisfy the checks of the next one.
    clearLines();
    c.op();
    EXPECT_TRUE(said(c.first)) << c.first << "\n" << messages();
    EXPECT_TRUE(said(c.second)) << c.second << "\n" << messages();
  }
  // A key longer than its 16-character field shows stars; so does a text
  // longer than the 42-character value field.
  clearLines();
  int v = 0;
  DAGEIC("ABCDEFGHIJKLMNOPQRST", v);
  EXPECT_TRUE(said("DAGEIC: Key: ****************")) << messages();
  clearLines();
  DACHTC("KEY", std::string(43, 'x'));
  EXPECT_TRUE(said("DACHTC: Key: KEY")) << messages();
  EXPECT_TRUE(said("DACHTC: Value: " + std::string(42, '*'))) << messages();
  // The message is built in the buffer and issued: nothing stays behind.
  std::string rest;
  int length = 0;
  MSGGETLIN(rest, length);
  // Length -1 means that the message buffer holds no line.
  EXPECT_EQ(length, -1);
}

// A second define reports success but leaves all three parts of the record alone: the current
// value 2, the reset flag from the first call, and the default 1, which the reset at the end
// brings out. A program can therefore define its settings at every start without losing changes.
TEST_F(SettingsTest, DefiningAnExistingKeyChangesNothing) {
  int st = -1;
  DADFIC("KEY", 1, "RESET", st);
  DACHIC("KEY", 2);
  DADFIC("KEY", 9, "KEEP", st);
  EXPECT_EQ(st, 0);
  int v = 0;
  DAGEIC("KEY", v);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(resetFlag(DaTab::DIC, padded("KEY", 16)), 1);
  DARSIC("KEY");
  DAGEIC("KEY", v);
  EXPECT_EQ(v, 1);
}

TEST_F(SettingsTest, ModeSetsTheResetFlag) {
  struct Case {
    std::string_view key;
    std::string_view mode;
    int res;
  };
  int k = 0;
  // Only upper-case RESET, with or without trailing blanks, sets the flag. Any other mode counts
  // as keep and is not an error, so a misspelt mode goes unnoticed in the status.
  for (const Case& c : {Case{"A", "RESET", 1}, Case{"B", "RESET   ", 1}, Case{"C", "reset", 0},
                        Case{"D", " RESET", 0}, Case{"E", "KEEP", 0}, Case{"F", " ", 0}}) {
    int st = -1;
    DADFRC(c.key, static_cast<float>(++k), c.mode, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(resetFlag(DaTab::DRC, padded(c.key, 16)), c.res) << '"' << c.mode << '"';
  }
}

// The special key makes a reset routine go through its whole table and restore the default of each
// record whose reset flag is set. Each kind has its own table, so all four routines have to be
// called.
TEST_F(SettingsTest, ResetAllSetsBackOnlyMarkedKeys) {
  // An empty table: nothing happens and nothing is said.
  DARSIC("**** RESET ****");
  DARSTC("**** RESET ****");
  EXPECT_TRUE(lines().empty()) << messages();
  int st = 0;
  DADFIC("MARKED", 1, "RESET", st);
  DADFIC("KEPT", 2, "KEEP", st);
  // An ordinary setting may carry the special key; define, change and get treat it like any other
  // name.
  DADFIC("**** RESET ****", 3, "KEEP", st);
  DADFDC("MARKED", 0.5, "RESET", st);
  DADFDC("KEPT", 0.75, "KEEP", st);
  DADFTC("MARKED", "default", "RESET", st);
  DADFTC("KEPT", "kept", "KEEP", st);
  DACHIC("MARKED", 10);
  DACHIC("KEPT", 20);
  DACHIC("**** RESET ****", 30);
  DACHDC("MARKED", 5.0);
  DACHDC("KEPT", 7.5);
  DACHTC("MARKED", "changed");
  DACHTC("KEPT", "changed too");
  // The program does this when it opens an existing database.
  closeFile();
  reopen();
  // The real table has no keys here, so DARSRC also covers the empty table after reopening.
  for (auto reset : {DARSIC, DARSDC, DARSRC, DARSTC}) reset("**** RESET ****");
  EXPECT_TRUE(lines().empty()) << messages();
  int i = 0;
  DAGEIC("MARKED", i);
  EXPECT_EQ(i, 1);
  DAGEIC("KEPT", i);
  EXPECT_EQ(i, 20);
  // A key that is literally the reset-all key can never be reset singly.
  DAGEIC("**** RESET ****", i);
  // The reset call above was taken as reset-all, and this record was defined with KEEP, so it
  // holds 30 and not its default 3.
  EXPECT_EQ(i, 30);
  double d = 0;
  DAGEDC("MARKED", d);
  EXPECT_EQ(d, 0.5);
  DAGEDC("KEPT", d);
  EXPECT_EQ(d, 7.5);
  std::string t(12, ' ');
  DAGETC("MARKED", t);
  EXPECT_EQ(t, padded("default", 12));
  DAGETC("KEPT", t);
  EXPECT_EQ(t, padded("changed too", 12));
}

// Calls the reset callback directly with an array table, which it must not change. Calls 1 and 3
// carry record -1 and succeed for any table number shown here; call 2 carries a record, and there
// the table is checked.
TEST_F(SettingsTest, ResetCallbackRefusesOtherTables) {
  const DaTableNumbers& dia = daTableNumbers(DaTab::DIA);
  int st = 0;
  DAPUIA("ARRAY", std::vector<int>{1}, 1, st);
  const int rec = daFindKey(dia, padded("ARRAY", 24));
  // Call 2 needs a real record number, so the test stops here if the key was not found.
  ASSERT_NE(rec, JNOADR);
  DARSRE(1, dia.tab, -1, st);
  EXPECT_EQ(st, 0);
  DARSRE(2, dia.tab, rec, st);
  EXPECT_EQ(st, -1);
  // The line is put into the message buffer for the caller to issue.
  std::string line;
  int length = 0;
  MSGGETLIN(line, length);
  const std::string number = std::to_string(dia.tab);
  // The table number is right-justified in seven columns: a two-digit number has five blanks
  // before it.
  EXPECT_EQ(line, "DARSRE called with illegal table number: " + std::string(7 - number.size(), ' ') + number);
  DARSRE(3, dia.tab, -1, st);
  EXPECT_EQ(st, 0);
}

// The caller's string decides how much of a text is delivered. The 80-character value is cut to 12
// in the first get and followed by 20 blanks in the second.
TEST_F(SettingsTest, TextWidths) {
  int st = 0;
  const std::string value = std::string(70, 'a') + "0123456789";  // 80 characters
  DADFTC("TEXT", value, "KEEP", st);
  std::string shortText(12, '?');
  DAGETC("TEXT", shortText);
  EXPECT_EQ(shortText, value.substr(0, 12));
  std::string longText(100, '?');
  DAGETC("TEXT", longText);
  EXPECT_EQ(longText, value + std::string(20, ' '));
  // A change with 100 characters keeps all 100; a narrower field is cut.
  DACHTC("TEXT", std::string(80, 'b') + std::string(20, 'c'));
  DAGETC("TEXT", longText);
  EXPECT_EQ(longText, std::string(80, 'b') + std::string(20, 'c'));
  std::string field(80, '?');
  DAGETC("TEXT", field);
  EXPECT_EQ(field, std::string(80, 'b'));
  // Characters keep their low seven bits only.
  DACHTC("TEXT", "\xC1");
  std::string one(1, ' ');
  DAGETC("TEXT", one);
  EXPECT_EQ(one, "A");
}

// A folder's path longer than the 80-character field is kept whole, through
// every operation and across closing and opening, and a shorter value
// afterwards leaves nothing of it behind.
TEST_F(SettingsTest, LongTextsAreKeptWhole) {
  // The folder has 211 characters and the other path 207, so both run over several pieces of 80
  // characters, and the blanks inside the folder must be kept.
  const std::string folder = "/tmp/" + std::string(100, 'f') + "/ with blanks /" + std::string(90, 'g') + "/";
  const std::string other = "/home/" + std::string(200, 'h') + "/";
  struct Case {
    std::string defaultValue;
    std::string changed;
  };
  // The pairs go from long to long, long to short and short to long, then to the edges: 80 fills
  // the field exactly and 81 needs a rest of one character, while 160 is two full pieces. The last
  // changed text has a blank as its 80th character, which must not be lost when the v behind it is
  // joined on.
  const std::vector<Case> cases = {
      {folder, other},
      {folder, "short"},
      {"short", other},
      {std::string(80, 'x'), std::string(81, 'y')},
      {std::string(160, 'z'), std::string(79, 'w') + " v"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defaultValue + " | " + c.changed);
    // A fresh number gives each case its own pair of keys, so no long text from an earlier case
    // can be mistaken for this one's.
    const std::string key = "FOLDER " + std::to_string(++number);
    const std::string marked = "MARKED " + std::to_string(number);
    int st = -1;
    DADFTC(key, c.defaultValue, "KEEP", st);
    ASSERT_EQ(st, 0);
    DADFTC(marked, c.defaultValue, "RESET", st);
    ASSERT_EQ(st, 0);
    // daTextValue returns the text at its own length without fill blanks, unlike DAGETC, which
    // fills or cuts to the string it is given.
    EXPECT_EQ(daTextValue(key), c.defaultValue);
    // Defining again changes nothing.
    DADFTC(key, "other", "KEEP", st);
    EXPECT_EQ(daTextValue(key), c.defaultValue);
    DACHTC(key, c.changed);
    DACHTC(marked, c.changed);
    EXPECT_EQ(daTextValue(key), c.changed);
    std::string wide(300, '?');
    DAGETC(key, wide);
    EXPECT_EQ(wide, padded(c.changed, 300));
    std::string field(80, '?');
    DAGETC(key, field);
    EXPECT_EQ(field, padded(c.changed, 80));
    closeFile();
    reopen();
    EXPECT_EQ(daTextValue(key), c.changed);
    // Restores only the marked twin; the setting defined with KEEP must hold its changed text
    // until it is reset by name, which works whatever its flag.
    DARSTC("**** RESET ****");
    EXPECT_EQ(daTextValue(marked), c.defaultValue);
    EXPECT_EQ(daTextValue(key), c.changed);
    DARSTC(key);
    EXPECT_EQ(daTextValue(key), c.defaultValue);
  }
  EXPECT_TRUE(lines().empty()) << messages();
}

// A text setting read again after a change made below the settings
// routines (the record's field, or the rest of a long text alone) reads the
// change: no earlier read answers for it.
TEST_F(SettingsTest, TextReadAgainAfterChangesBelowTheSettingsRoutines) {
  // 84 characters: the first 80 go into the record's field and "tail" into a text array, so each
  // part can be changed without the other.
  const std::string longText = std::string(80, 'a') + "tail";
  int st = -1;
  DADFTC("WHERE", longText, "KEEP", st);
  ASSERT_EQ(st, 0);
  struct Case {
    std::string_view what;
    std::function<void()> change;
    std::string expected;
  };
  // The cases build on each other: the second expects the b characters that the first one wrote.
  const std::vector<Case> cases = {
      {"the current value's field",
       [] {
         const DaTableNumbers& n = daTableNumbers(DaTab::DCC);
         const int rec = daFindKey(n, padded("WHERE", 16));
         std::string field = padded(std::string(80, 'b'), 80);
         int used = 80;
         // Writes the current value's field through the record routine, past the settings
         // routines, and leaves the rest array as it is.
         DSXCS1(JPUT, n.tab, rec, n.cur, field, used);
       },
       std::string(80, 'b') + "tail"},
      {"the rest alone",
       [] {
         // The rest lies in a text array under the 16-character key followed by " CUR+", 21
         // characters in all. Deleting it before the put replaces the array's record as well as
         // its text.
         const std::string restKey = padded("WHERE", 16) + " CUR+";
         DADELTA(restKey);
         const std::vector<std::string> piece = {padded("end", 80)};
         int status = -1;
         DAPUTA(restKey, piece, 80, 1, status);
         EXPECT_EQ(status, 0);
       },
       std::string(80, 'b') + "end"},
  };
  for (const Case& c : cases) {
    // This read comes before the change on purpose: it gives a remembered answer the chance to be
    // wrongly used afterwards.
    EXPECT_FALSE(daTextValue("WHERE").empty());
    c.change();
    EXPECT_EQ(daTextValue("WHERE"), c.expected) << c.what;
    std::string wide(120, '?');
    DAGETC("WHERE", wide);
    EXPECT_EQ(wide, padded(c.expected, 120)) << c.what;
  }
  EXPECT_TRUE(lines().empty()) << messages();
}

// The directory keeps every table's access count in the file: a read the
// last read's answer serves counts what the read itself counted.
TEST_F(SettingsTest, TextReadAgainCountsTheAccessesOfTheRead) {
  IC(kICHCK) = 4;
  int st = -1;
  // With 90 characters the text has a rest, so one read has to look into the array tables as well
  // as the scalar one.
  DADFTC("COUNTED", std::string(90, 'c'), "KEEP", st);
  ASSERT_EQ(st, 0);
  // Takes the access count of each table number from 1 to kMXTAB; table t stands at index t - 1.
  auto counts = [] {
    std::vector<int> n;
    for (int t = 1; t <= DCT(kMXTAB); ++t) n.push_back(RCA(t, kNAREC));
    return n;
  };
  // Returns how much a single read adds to each table's count, by taking the counts just before
  // and just after it.
  auto added = [&counts] {
    const std::vector<int> before = counts();
    EXPECT_EQ(daTextValue("COUNTED"), std::string(90, 'c'));
    std::vector<int> after = counts();
    for (std::size_t t = 0; t < after.size(); ++t) after[t] -= before[t];
    return after;
  };
  const std::vector<int> read = added();
  // If the first read counted nothing, the comparisons below would hold without proving anything.
  EXPECT_NE(read, std::vector<int>(read.size(), 0));
  EXPECT_EQ(added(), read);
  EXPECT_EQ(added(), read);
}

// The test for existence says nothing about a missing key, unlike the gets, so the message list
// must still be empty at the end.
TEST_F(SettingsTest, ExistenceByKind) {
  int st = 0;
  DADFIC("ONE", 1, "KEEP", st);
  DADFTC("TWO", "x", "KEEP", st);
  const std::string longKey = "ABCDEFGHIJKLMNOPQRSTUVWX";  // 24 characters
  DAPUTA(longKey, std::vector<std::string>{"t"}, 1, 1, st);
  DAPUDA("THREE", std::vector<double>{1.0}, 1, st);
  struct Case {
    std::string_view kind;
    std::string_view key;
    bool expected;
  };
  // The kind is matched in upper case with trailing blanks allowed, and an unknown kind is simply
  // false. Array keys are cut to 24 characters, so all 26 letters find the text array, but its
  // first 16 letters alone do not. A key counts only for its own kind: THREE exists as DA and not
  // as IA or RA.
  for (const Case& c :
       {Case{"IC", "one", true}, Case{"IC ", "ONE", true}, Case{"ic", "ONE", false}, Case{"XX", "ONE", false},
        Case{"RC", "ONE", false}, Case{"TC", "TWO", true}, Case{"DC", "TWO", false},
        Case{"TA", "abcdefghijklmnopqrstuvwxyz", true}, Case{"TA", "ABCDEFGHIJKLMNOP", false},
        Case{"DA", "three", true}, Case{"IA", "THREE", false}, Case{"RA", "THREE", false}}) {
    EXPECT_EQ(DAEXIST(c.kind, c.key), c.expected) << c.kind << " " << c.key;
  }
  EXPECT_TRUE(lines().empty()) << messages();
}

}  // namespace
}  // namespace kestra
