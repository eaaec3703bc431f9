// Line-mode input of the Matrix: rows typed as token sequences,
// with the result of each token, the raw text kept for the journal, the rows
// and the column vectors the application finds in the buffer afterwards; the
// column build and its messages; the transfers.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/messages/app_hooks.hpp"
#include "base/messages/messages.hpp"
#include "base/messages/status_word.hpp"
#include "ui/items/item_input.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/lists/tests/list_item_fixture.hpp"
#include "ui/lists/matrix_item.hpp"
#include "ui/lists/mlist_box.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Makes Matrix items for the tests below, which type tokens at them, move their columns to and
// from the buffer, or set and read rows directly. A row holds one text per column, while the
// buffer holds one vector per column under that column's Ident. Most checks compare the rows
// together with the user's output in `shown`, which keeps growing until a test clears it.
class MatrixTest : public listtest::ListItemFixture {
 protected:
  // The first label belongs to the box, so labels need one entry more than idents. The types must
  // not be empty: the first one makes the attribute and the full vector then goes into its codes.
  // Idents and labels are set before the rows, because a row is accepted only if its width fits
  // the columns they give.
  MenuItem* matrix(const TextList& idents, const TextList& labels, std::vector<int> types, const Rows& rows) {
    MenuItem* item = TsMenuItemNew(dialog, ITEM_MATRIX, 0);
    item->ident = idents;
    item->label = labels;
    AttrValue type = attrInt(ATTR_TYPE, types.front());
    type.codes = types;
    EXPECT_EQ(TsMenuItemSetAttrib(item, type), 1);
    TsMatrixSetRows(item, rows);
    return item;
  }
};

using MStep = listtest::TokenStep;

// One session at a fresh item: `before` is loaded directly, the steps are typed, then the rows and
// the output are compared.
struct MatrixCase {
  const char* what;
  int columns;  // 1: X (Integer); 2: X, Y (Integer, Real)
  Rows before;
  std::vector<MStep> steps;
  Rows after;
  // Compared with the whole output, so an empty text means that nothing may be shown.
  const char* issued;
};

constexpr int NM = TOKEN_NAME;
constexpr int IN = TOKEN_INTEGER;
constexpr int OP = TOKEN_OPEN_PAREN;
constexpr int CP = TOKEN_CLOSE_PAREN;

// Each case gets its own item, and its rows are checked twice: in the item, and, for the first
// column, in the buffer after a transfer.
TEST_F(MatrixTest, TypedRowsGiveResultsJournalTextsRowsAndBuffer) {
  // Result 4 asks for more input, 5 completes the item and 3 refuses the token, with a message.
  // Outside parentheses one finished row or action completes the item; inside, the closing
  // parenthesis does. OVERWRITE and INSERT-BEFORE first take a value that names an existing row:
  // over 1, 2, 3 the input 1, 5, 6 gives 5, 6, 3. GROUP takes from, to and step, and 3, 1, -1 ends
  // with the same ascending rows as 1, 3, 1. From 1 to 9000 by 1 would be 9000 values, above the
  // 5000 allowed, which is found only when the step arrives.
  const MatrixCase cases[] = {
      {"a row completes the item outside parentheses",
       2,
       {},
       {{IN, "1", "1", 4, nullptr}, {IN, "2", "2", 5, nullptr}},
       {{"1", "2"}},
       ""},
      {"two rows inside parentheses",
       2,
       {},
       {{OP, "(", "(", 4, nullptr},
        {IN, "1", "1", 4, nullptr},
        {IN, "2", "2", 4, nullptr},
        {IN, "3", "3", 4, nullptr},
        {IN, "4", "4", 4, nullptr},
        {CP, ")", ")", 5, nullptr}},
       {{"1", "2"}, {"3", "4"}},
       ""},
      {"overwrite from a row inside parentheses",
       1,
       {{"1"}, {"2"}, {"3"}},
       {{OP, "(", "(", 4, nullptr},
        {NM, "OVERWRITE", "OVERWRITE", 4, nullptr},
        {IN, "1", "1", 4, nullptr},
        {IN, "5", "5", 4, nullptr},
        {IN, "6", "6", 4, nullptr},
        {CP, ")", ")", 5, nullptr}},
       {{"5"}, {"6"}, {"3"}},
       ""},
      {"overwrite one row outside parentheses",
       1,
       {{"1"}, {"2"}, {"3"}},
       {{NM, "OVER", "OVER", 4, "OVERWRITE"}, {IN, "1", "1", 4, nullptr}, {IN, "5", "5", 5, nullptr}},
       {{"5"}, {"2"}, {"3"}},
       ""},
      {"insert before in an empty matrix",
       1,
       {},
       {{NM, "INSERT-BEFORE", "INSERT-BEFORE", 3, nullptr}},
       {},
       "Cannot select a value, there is none available.\n"},
      {"insert before a row",
       1,
       {{"1"}, {"3"}},
       {{NM, "INS", "INS", 4, "INSERT-BEFORE"}, {IN, "3", "3", 4, nullptr}, {IN, "2", "2", 5, nullptr}},
       {{"1"}, {"2"}, {"3"}},
       ""},
      {"group upwards",
       1,
       {},
       {{NM, "GROUP", "GROUP", 4, nullptr},
        {IN, "1", "1", 4, nullptr},
        {IN, "3", "3", 4, nullptr},
        {IN, "1", "1", 5, nullptr}},
       {{"1"}, {"2"}, {"3"}},
       ""},
      {"group downwards",
       1,
       {},
       {{NM, "GROUP", "GROUP", 4, nullptr},
        {IN, "3", "3", 4, nullptr},
        {IN, "1", "1", 4, nullptr},
        {IN, "-1", "-1", 5, nullptr}},
       {{"1"}, {"2"}, {"3"}},
       ""},
      {"group step leading away",
       1,
       {},
       {{NM, "GROUP", "GROUP", 4, nullptr},
        {IN, "1", "1", 4, nullptr},
        {IN, "3", "3", 4, nullptr},
        {IN, "-1", "-1", 3, nullptr}},
       {},
       "The group STEP value: -1 will create an infinite number of values\nGroup FROM: 1    Group TO: 3\n"},
      {"group to equal to from",
       1,
       {},
       {{NM, "GROUP", "GROUP", 4, nullptr}, {IN, "2", "2", 4, nullptr}, {IN, "2", "2", 3, nullptr}},
       {},
       "The group TO value: 2 must be different from the group  FROM value: 2\n"},
      {"group beyond the limit",
       1,
       {},
       {{NM, "GROUP", "GROUP", 4, nullptr},
        {IN, "1", "1", 4, nullptr},
        {IN, "9000", "9000", 4, nullptr},
        {IN, "1", "1", 3, nullptr}},
       {},
       "The group holds more than 5000 values.\n"},
      {"exclude by wildcard",
       2,
       {{"1", "2"}, {"3", "4"}, {"1", "5"}},
       {{NM, "EXCL", "EXCL", 4, "EXCLUDE"}, {IN, "1", "1", 4, nullptr}, {TOKEN_WORD, "*", "*", 5, nullptr}},
       {{"3", "4"}},
       ""},
      {"only",
       1,
       {{"1"}, {"2"}},
       {{NM, "ONLY", "ONLY", 4, nullptr}, {IN, "7", "7", 5, nullptr}},
       {{"7"}},
       ""},
      {"overwrite names no row",
       1,
       {{"1"}, {"2"}},
       {{NM, "OVERWRITE", "OVERWRITE", 4, nullptr}, {IN, "9", "9", 3, nullptr}},
       {{"1"}, {"2"}},
       "Cannot understand: 9.\n"},
      {"a later column names no cell",
       2,
       {{"1", "2"}},
       {{NM, "OVERWRITE", "OVERWRITE", 4, nullptr}, {IN, "1", "1", 4, nullptr}, {IN, "7", "7", 3, nullptr}},
       {{"1", "2"}},
       "7 does not match anything.\n"},
      {"ambiguous keyword", 1, {}, {{NM, "O", "O", 3, nullptr}}, {}, "Ambiguous input: O\n"},
      {"parenthesis after an action",
       1,
       {},
       {{NM, "INCLUDE", "INCLUDE", 4, nullptr}, {OP, "(", "(", 3, nullptr}},
       {},
       "Paranthesis cannot be set after first input.\n"},
      {"a value of the wrong type",
       1,
       {},
       {{NM, "abc", "abc", 3, nullptr}},
       {},
       "X: abc is not a whole number.\n"},
  };
  for (const MatrixCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The output is compared as a whole, so text from the case before must not remain.
    shown.clear();
    TsJournalReset();
    MenuItem* item = c.columns == 1
                         ? matrix({"MX"}, {"Box", "X"}, {FIELD_INTEGER}, c.before)
                         : matrix({"MX", "MY"}, {"Box", "X", "Y"}, {FIELD_INTEGER, FIELD_REAL}, c.before);
    typeSteps(item, c.steps);
    EXPECT_EQ(TsMatrixRows(item), c.after);
    EXPECT_EQ(shown, c.issued);
    // With both keys removed, what is read below can only come from this transfer.
    TsAiRemove("MX");
    TsAiRemove("MY");
    item->itemToAi(item);
    // An empty matrix leaves no vector to read; its column key answers the type UND.
    if (c.after.empty()) {
      EXPECT_EQ(TsAiTypeName("MX"), std::optional<std::string>("UND"));
    } else {
      std::vector<int> xs;
      ASSERT_EQ(TsAiGetIvc("MX", xs), 0);
      // The loop below indexes the expected rows by the size of the vector, so a difference must
      // stop the test here.
      ASSERT_EQ(xs.size(), c.after.size());
      for (std::size_t r = 0; r < xs.size(); ++r) EXPECT_EQ(std::to_string(xs[r]), c.after[r][0]);
    }
    // Takes the finished item out before the next case adds another with the same Idents.
    TsMenuItemUnlink(item);
  }
}

// A row's first value can be a name: a word that abbreviates a keyword is
// still taken as the keyword, and the user is told so and how to give it.
TEST_F(MatrixTest, AbbreviatedKeywordWhereANameCouldStandSaysWhichWordItBecame) {
  struct Case {
    const char* what;
    std::vector<MStep> steps;
    bool noted;
  };
  // Only the first case earns the note: inside parentheses a bare l could be a name for the first
  // column. The whole word and the quoted text leave no doubt, and outside parentheses a keyword
  // is expected anyway. An empty journal text means that LIST leaves nothing for the journal,
  // unlike nullptr, which means as typed.
  const std::vector<Case> cases = {
      {"an abbreviation inside parentheses", {{OP, "(", "(", 4, nullptr}, {NM, "l", "l", 4, ""}}, true},
      {"the whole word", {{OP, "(", "(", 4, nullptr}, {NM, "LIST", "LIST", 4, ""}}, false},
      {"a quoted text is a value", {{OP, "(", "(", 4, nullptr}, {TOKEN_TEXT, "l", "'l'", 4, nullptr}}, false},
      {"outside parentheses a keyword is expected", {{NM, "l", "l", 4, ""}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    // The first column is of type FIELD_NAME, which is what makes l a possible value.
    MenuItem* item = matrix({"AN", "AD"}, {"Arguments", "Name", "Description"}, {FIELD_NAME, FIELD_TEXT}, {});
    typeSteps(item, c.steps);
    const bool noted = shown.find(
                           "l matches the reserved word: LIST, and is taken as it.\n"
                           "A value l must be given in single quotes: 'l'\n") != std::string::npos;
    EXPECT_EQ(noted, c.noted) << shown;
    // The whole keyword must not draw the note in any of the cases.
    EXPECT_EQ(shown.find("LIST matches"), std::string::npos) << shown;
    TsMenuItemUnlink(item);
  }
}

TEST_F(MatrixTest, ColumnsFollowIdentsAndLabels) {
  MenuItem* fits = matrix({"X", "Y"}, {"Box", "X", "Y"}, {FIELD_TEXT}, {});
  // Building again a matrix whose Idents and labels fit must give no message.
  TsMatrixBuild(fits);
  EXPECT_EQ(TsMatrixPart(fits)->columns, 2);
  EXPECT_EQ(shown, "");
  // After the box's own label only X is left for two Idents, so one column remains. The helper's
  // own calls already build the columns, so the message is there without TsMatrixBuild, and the
  // full comparison shows it came once.
  MenuItem* short_ = matrix({"X", "Y"}, {"Box", "X"}, {FIELD_TEXT}, {});
  EXPECT_EQ(TsMatrixPart(short_)->columns, 1);
  EXPECT_EQ(shown,
            "The number of Idents and Labels do not match in Matrix\n"
            "The first Label identifies is assigned to the box itself\n"
            "The remaining Labels must match Idents one for one\n"
            "Ident   0 :   X\nIdent   1 :   Y\nLabel   0 :   Box\nLabel   1 :   X\n");
  shown.clear();
  TextList idents;
  TextList labels;
  // Twelve labels less the one for the box would leave eleven columns, one more than the ten
  // allowed.
  for (int k = 0; k < 12; ++k) {
    idents.push_back("I" + std::to_string(k));
    labels.push_back("L" + std::to_string(k));
  }
  MenuItem* wide = matrix(idents, labels, std::vector<int>(12, FIELD_TEXT), {});
  EXPECT_EQ(TsMatrixPart(wide)->columns, 10);
  // Searched for rather than compared, as the Idents and labels do not match one for one here
  // either.
  EXPECT_NE(shown.find("Too many columns in Matrix.\nThe maximal number of columns in a Matrix is: 10\n"),
            std::string::npos);
  // A row of the wrong width is never written into the table.
  TsMatrixSetRows(wide, {{"a", "b"}});
  EXPECT_TRUE(TsMatrixRows(wide).empty());
}

TEST_F(MatrixTest, AnswerOfUnequalColumnsLeavesTheMatrixEmpty) {
  // The matrix starts with a row, so that finding it empty later proves the take cleared it.
  MenuItem* item = matrix({"MX", "MY"}, {"Box", "X", "Y"}, {FIELD_INTEGER, FIELD_INTEGER}, {{"1", "2"}});
  TsAiRemove("MX");
  TsAiRemove("MY");
  ASSERT_EQ(TsAiPutIvc("MX", std::vector<int>{1, 2, 3}), 0);
  ASSERT_EQ(TsAiPutIvc("MY", std::vector<int>{4, 5}), 0);
  item->aiToItem(item);
  // Not even the two rows that both columns could fill are kept: 1, 2, 3 against 4, 5 gives no
  // rows at all.
  EXPECT_TRUE(TsMatrixRows(item).empty());
  EXPECT_EQ(shown, "Error in Matrix: Y.     Ident: MY\nAll columns in a matrix must have same length");
  // Only the short column is replaced. The three values of MX must still be in the buffer after
  // the refused take, and value r of each column then forms row r.
  ASSERT_EQ(TsAiPutIvc("MY", std::vector<int>{4, 5, 6}), 0);
  item->aiToItem(item);
  EXPECT_EQ(TsMatrixRows(item), (Rows{{"1", "4"}, {"2", "5"}, {"3", "6"}}));
}

// What a read of a column leaves behind: its result, the status word, the
// message being built and what reached the user.
struct ReadTraces {
  int code = 0;
  int level = 0;
  std::string routine;
  std::string lines;
  std::string shown;
  // Compares all fields, so a trace added to the struct is checked without further code.
  bool operator==(const ReadTraces&) const = default;
};

// A take of a matrix whose column key "Tessel" lacks empties the matrix and
// leaves the traces of the buffer's own failing read, whatever the message
// being built, the print switch and the status trace.
TEST_F(MatrixTest, TakeOfAMissingColumnLeavesWhatTheReadLeaves) {
  MenuItem* item = matrix({"MX", "MY"}, {"Box", "X", "Y"}, {FIELD_DOUBLE, FIELD_DOUBLE}, {{"1", "2"}});
  std::string issued;
  AppHooks hooks;
  // The hook keeps a reference to the local `issued`, so it must be taken out again before this
  // test ends.
  hooks.msgLine = [&issued](int code, int, std::string_view text) {
    issued += std::to_string(code) + ":" + std::string(text) + "\n";
  };
  setAppHooks(std::move(hooks));
  // Gathers the traces once per take. It empties `issued` itself, while `shown` is cleared by the
  // loop before each take.
  auto traces = [this, &issued] {
    ReadTraces t;
    MSGSTSGET(t.code, t.level);
    std::string setter;
    MSGSTSNAM(t.routine, setter);
    t.routine += "/" + setter;
    std::string line;
    int length = 0;
    // A negative length marks the end of the message; a length of 0 is an empty line and is kept.
    for (MSGGETLIN(line, length); length >= 0; MSGGETLIN(line, length)) t.lines += line + "\n";
    t.shown = shown + issued;
    issued.clear();
    return t;
  };
  struct Case {
    int printSwitch;
    int trace;
    int pending;  // lines of a message being built
  };
  // The cases vary the print switch, the status trace and the number of pending lines, from none
  // up to 24, since each could change what a failing read leaves.
  for (const Case c : {Case{0, 0, 0}, Case{1, 0, 2}, Case{2, 0, 1}, Case{0, 1, 1}, Case{0, 0, 24}}) {
    SCOPED_TRACE(testing::Message() << c.printSwitch << c.trace << c.pending);
    // The first entry comes from a plain read of the buffer and is the measure for the second, the
    // take by the matrix.
    ReadTraces seen[2];
    for (int take = 0; take < 2; ++take) {
      TsAiRemove("MX");
      TsAiRemove("MY");
      XSSETPRT(c.printSwitch);
      MSGSETOPT('S', c.trace);
      MSGCLR();
      for (int k = 0; k < c.pending; ++k) MSGPUT("pending " + std::to_string(k));
      // A known status is set before both takes, so one that is left untouched or changed
      // differently shows up in the comparison.
      MSGSTSSET("BEFORE", "SET", 3, 1);
      shown.clear();
      if (take == 1) {
        // A row is put back so that the empty table below is the work of the take. This runs after
        // the traces are prepared, so setting rows must leave none of its own.
        TsMatrixSetRows(item, {{"1", "2"}});
        item->aiToItem(item);
        EXPECT_TRUE(TsMatrixRows(item).empty());
      } else {
        int count = 0;
        int status = 0;
        // Both column keys are missing, yet only MX is read here: the take has to look like one
        // failing read of the first column, not like two.
        EXPECT_TRUE(TsAiGetVecAsText("MX", FIELD_DOUBLE, count, status).empty());
        EXPECT_EQ(status, 1);
      }
      seen[take] = traces();
      // Both switches go back at the end of each take, so that none of them reaches the next case
      // or another test.
      MSGSETOPT('S', 0);
      XSSETPRT(0);
    }
    EXPECT_EQ(seen[1], seen[0]) << seen[0].lines << seen[0].shown << "|" << seen[1].lines << seen[1].shown;
  }
  // The checks above are EXPECTs, which do not return, so the hook is removed even after a
  // failure.
  AppHooksReset();
}

// The report of a missing key stays behind the emptied message, where the
// next field search reads it ("$$" in a key is a field): a take leaves there
// the line of the column's key as it is now, as the read would.
TEST_F(MatrixTest, TakeOfAMissingColumnLeavesTheLineOfItsKeyBehindTheMessage) {
  MenuItem* item = matrix({"A$$"}, {"Box", "X"}, {FIELD_TEXT}, {});
  // Turns the field found into a text of line, column and kind for comparison; width and decimals
  // are not compared.
  const auto fieldAt = [] {
    int line = 0, column = 0, width = 0, decimals = 0;
    char kind = ' ';
    FINDLC(line, column, width, decimals, kind);
    return std::to_string(line) + ":" + std::to_string(column) + kind;
  };
  // AB$$ puts the field one place further than A$$, and the return to A$$ would expose a line kept
  // from the key before.
  for (const char* key : {"A$$", "AB$$", "A$$", "$$"}) {
    SCOPED_TRACE(key);
    // The Ident changes on the finished item, without a new build, so the take must use the key as
    // it stands now.
    item->ident = {key};
    TsAiRemove(key);
    int count = 0;
    int status = 0;
    EXPECT_TRUE(TsAiGetVecAsText(key, FIELD_TEXT, count, status).empty());
    const std::string read = fieldAt();
    MSGCLR();
    // Other text is put and cleared in between to displace what the plain read left; otherwise a
    // take that leaves nothing could still match.
    MSGPUT("other");
    MSGCLR();
    item->aiToItem(item);
    EXPECT_EQ(fieldAt(), read);
  }
}

TEST_F(MatrixTest, ListPromptDefaultAndJournal) {
  MenuItem* item =
      matrix({"MX", "MY"}, {"Box", "X", "Y"}, {FIELD_INTEGER, FIELD_TEXT}, {{"1", "a"}, {"22", ""}});
  EXPECT_EQ(TsTtyMenuItemPrompt(item), std::optional<std::string>("X (Include)"));
  EXPECT_EQ(TsTtyMenuItemDefault(item), std::optional<std::string>(")"));
  TsMatrixList(item);
  // Each cell is filled with blanks to five places: X gets four and 22 gets three, so the second
  // column lines up. An empty text is listed as ' ' to remain visible.
  EXPECT_EQ(shown, "    X    Y\n    1    a\n    22   ' '\n");
  TsTtyMenuItemJournal(item);
  std::vector<std::string> texts;
  for (const JournalEntry& entry : TsLogEntries()) {
    // Entries without a text are passed over; only the lines with text are compared.
    if (entry.text) texts.push_back(*entry.text);
  }
  // The journal holds the rows as input that can be typed again. ONLY comes first because it
  // replaces the rows present, where plain rows would be added to them.
  EXPECT_EQ(texts, (std::vector<std::string>{"(", "ONLY", "1    a", "22   ' '", ")"}));
}

TEST_F(MatrixTest, RandomTokensNeverBreakTheTable) {
  // The fixed seed gives the same sequence in every run, so a failure can be repeated.
  std::mt19937 random(20261214);
  const int kinds[] = {TOKEN_INTEGER, TOKEN_REAL,  TOKEN_NAME, TOKEN_WORD,       TOKEN_TEXT,
                       TOKEN_DEFAULT, TOKEN_ABORT, TOKEN_BACK, TOKEN_OPEN_PAREN, TOKEN_CLOSE_PAREN};
  const char* words[] = {"1",    "-2",   "2.5",  "GROUP", "O",  "OVER", "INS",
                         "EXCL", "ONLY", "LIST", "*",     "a*", "x"};
  MenuItem* table = matrix({"MX", "MY"}, {"Box", "X", "Y"}, {FIELD_INTEGER, FIELD_TEXT}, {{"1", "a"}});
  MenuItem* column = matrix({"MX"}, {"Box", "X"}, {FIELD_INTEGER}, {{"1"}});
  MenuItem* list = TsMenuItemNew(dialog, ITEM_MLISTBOX, 0);
  TsMListBoxSetSelected(list, {});
  for (int k = 0; k < 3000; ++k) {
    // The three items take turns and are not made anew, so tokens also arrive in the middle of a
    // row, a group or an open parenthesis.
    MenuItem* item = k % 3 == 0 ? table : k % 3 == 1 ? column : list;
    const std::string word = words[random() % std::size(words)];
    // Kind and text are drawn independently, so an integer token may carry a* or GROUP.
    TtyToken token{kinds[random() % std::size(kinds)], word, word};
    int result = 0;
    TsTtyMenuItemInput(item, token, result);
    // The result starts at 0, so an input that sets none fails here.
    EXPECT_GE(result, 1);
    EXPECT_LE(result, 5);
    // Looked at after each token, including those for the other two items: the table has two
    // columns, and a row cut off halfway must not get into it.
    for (const auto& row : TsMatrixRows(table)) ASSERT_EQ(row.size(), 2u);
    TsOutClear();
  }
}

}  // namespace
}  // namespace kestra
