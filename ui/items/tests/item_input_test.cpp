// Line-mode input of the dialog items: token sequences fed to the dispatcher
// for each item type, with the result code, the value, the raw text kept for
// the journal and the values the application finds in the buffer afterwards;
// the input field's check codes, explanations and help; the messages of the
// choice containers.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/registry.hpp"
#include "base/text/string_kit.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/items/choice_items.hpp"
#include "ui/items/input_field.hpp"
#include "ui/items/item_input.hpp"
#include "ui/items/selection_item.hpp"
#include "ui/items/text_items.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"

namespace kestra {
namespace {

// Base of the tests below, including the selection tests. Each test starts with an empty dialog
// "Settings" under the main window, hangs its own items on it, feeds them tokens and compares the
// result code, the item's value and the text issued. Two channels matter: text that reaches the
// listener is gathered in shown, while text still held back is read with TsOutPending. Calls
// through the dispatcher are expected to leave nothing pending, whereas direct calls such as
// TsFieldExplain leave their text there.
class ItemInputTest : public menutest::MenuFixture {
 protected:
  // The base runs first because mainWindow, which the dialog hangs on, comes from it. Output,
  // journal and item services are reset before the modules are installed, so a test does not
  // depend on what ran before it.
  void SetUp() override {
    MenuFixture::SetUp();
    TsOutReset();
    TsJournalReset();
    TsTtyItemServicesReset();
    TsInstallItemModules();
    TsOutSetArg(0);
    // The text may arrive in several pieces, so it is appended; a test that checks more than one
    // output has to clear shown in between. The listener holds this fixture's address and must not
    // be called once the fixture is gone.
    TsOutSetListener([this](int, std::string_view text) { shown += text; });
    dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
    dialog->label = {"Settings"};
  }
  // The resets run while the fixture still exists, and the base, which was set up first, is taken
  // down last.
  void TearDown() override {
    TsOutReset();
    TsTtyItemServicesReset();
    TsJournalReset();
    MenuFixture::TearDown();
  }

  // An empty label leaves the label list unset, which the "blank without label" case needs to get
  // a message that names no field. The key is the name under which the value goes to the buffer;
  // fields made with the default key share one buffer entry.
  MenuItem* field(int fieldType, const std::string& label = "Count", const std::string& key = "KEY") {
    MenuItem* item = TsMenuItemNew(dialog, ITEM_INPUTFIELD, fieldType);
    if (!label.empty()) item->label = {label};
    item->ident = {key};
    return item;
  }
  // The label list gets one entry even when the text is empty, which is not the same as an item
  // without a label. Tests that need an item without a label call TsMenuItemNew themselves.
  static MenuItem* child(MenuItem* parent, int type, const std::string& label) {
    MenuItem* item = TsMenuItemNew(parent, type, 0);
    item->label = {label};
    return item;
  }
  // A RadioBox "Distribution" with Normal, Lognormal and the Transparent More
  // holding Gumbel and Weibull.
  MenuItem* radioBox() {
    MenuItem* box = child(dialog, ITEM_RADIOBOX, "Distribution");
    box->ident = {"DIST"};
    child(box, ITEM_RADIOBUTTON, "Normal");
    child(box, ITEM_RADIOBUTTON, "Lognormal");
    MenuItem* more = child(box, ITEM_RADIOBUTTON, "More");
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot be
    // used in a function that returns a pointer.
    EXPECT_EQ(TsMenuItemSetAttrib(more, attrInt(ATTR_TRANSPARENT, 1)), 1);
    child(more, ITEM_RADIOBUTTON, "Gumbel");
    child(more, ITEM_RADIOBUTTON, "Weibull");
    return box;
  }
  // Reads the entry as text in the form of the given field type. A read that reports a nonzero
  // status becomes nullopt, so a comparison with an expected text fails instead of passing on
  // leftovers.
  static std::optional<std::string> bufferText(const std::string& key, int fieldType) {
    int status = 0;
    std::optional<std::string> text = TsAiGetValAsText(key, fieldType, status);
    if (status != 0) return std::nullopt;
    return text;
  }

  MenuItem* dialog = nullptr;
  // All text issued since the start of the test or the last clear, in order.
  std::string shown;
};

// ---- Input fields -----------------------------------------------------------------

struct FieldCase {
  const char* what;
  int fieldType;
  // Kind of the lower limit: 0 is none, 1 excludes the limit and 2 includes it. Kind 1 with 0 is
  // explained as "> 0", kind 2 with 1 as ">= 1".
  int lowerKind;
  double lower;
  // Kind of the upper limit: 0 is none, 3 excludes the limit and 4 includes it, so 4 with 10 reads
  // "<= 10".
  int upperKind;
  double upper;
  int length;  // 0: not given
  // nullptr leaves the field without a default, which a default token then answers with result 4.
  const char* defaultText;
  int kind;
  // The token's text without quotes; raw is the same token as typed. For a quoted text they
  // differ: a b against 'a b'.
  const char* value;
  const char* raw;
  // 5 means the item is finished, 3 that the input was rejected, and 4 that the item still waits
  // for input, here because there is no default to take.
  int result;
  const char* fieldValue;  // nullptr: none
  // Expected token.raw after the call. The dispatcher rewrites it in place: a ":" answered by the
  // default 7 becomes "7", while rejected input stays as typed.
  const char* journalRaw;
  // The complete text issued; an empty string demands silence and does not mean "not checked".
  const char* issued;
  const char* buffer;  // the value as text in the buffer after the transfer; nullptr: undefined
};

TEST_F(ItemInputTest, FieldTokensGiveResultValueJournalTextAndBufferValue) {
  // The cases pin down where the types differ. A name over its length is cut and accepted with a
  // message: 15 letters at length 12 become ABCDEFGHIJKL, while the journal keeps all 15. A text
  // over its length is refused without a word. An integer takes 2.1e3 because it is whole, keeps
  // it in that spelling and hands over 2100. A default holding a blank is journaled in quotes. An
  // abort finishes the field with 5 but gives it no value.
  const FieldCase cases[] = {
      {"integer in exponent form", FIELD_INTEGER, 0, 0, 0, 0, 0, nullptr, TOKEN_REAL, "2.1e3", "2.1e3", 5,
       "2.1e3", "2.1e3", "", "2100"},
      {"integer not whole", FIELD_INTEGER, 0, 0, 0, 0, 0, nullptr, TOKEN_REAL, "2.5", "2.5", 3, nullptr,
       "2.5", "Count: 2.5 is not a whole number.\n", nullptr},
      {"integer beyond 32 bits", FIELD_INTEGER, 0, 0, 0, 0, 0, nullptr, TOKEN_INTEGER, "3000000000",
       "3000000000", 3, nullptr, "3000000000", "Count: 3000000000 is not a whole number.\n", nullptr},
      {"integer below an inclusive lower limit", FIELD_INTEGER, 2, 1, 0, 0, 0, nullptr, TOKEN_INTEGER, "0",
       "0", 3, nullptr, "0", "Count: 0 is too small. It must be >= 1.\n", nullptr},
      {"integer above an upper limit", FIELD_INTEGER, 2, 1, 4, 10, 0, nullptr, TOKEN_INTEGER, "11", "11", 3,
       nullptr, "11", "Count: 11 is too large. It must be >= 1 and <= 10.\n", nullptr},
      {"real", FIELD_REAL, 0, 0, 0, 0, 0, nullptr, TOKEN_REAL, "1.5", "1.5", 5, "1.5", "1.5", "", "1.5"},
      {"real beyond single precision", FIELD_REAL, 0, 0, 0, 0, 0, nullptr, TOKEN_REAL, "1e39", "1e39", 3,
       nullptr, "1e39", "Count: 1e39 is not a numerical value.\n", nullptr},
      {"double on an exclusive lower limit", FIELD_DOUBLE, 1, 0, 0, 0, 0, nullptr, TOKEN_INTEGER, "0", "0", 3,
       nullptr, "0", "Count: 0 is too small. It must be > 0.\n", nullptr},
      {"double", FIELD_DOUBLE, 1, 0, 0, 0, 0, nullptr, TOKEN_REAL, "0.25", "0.25", 5, "0.25", "0.25", "",
       "0.25"},
      {"empty real takes its default", FIELD_REAL, 0, 0, 0, 0, 0, "0.0", TOKEN_DEFAULT, ":", ":", 5, "0.0",
       "0.0", "", "0.0"},
      {"default up to the end", FIELD_INTEGER, 0, 0, 0, 0, 0, "7", TOKEN_DEFAULTS, ";", ";", 5, "7", "7", "",
       "7"},
      {"no default", FIELD_INTEGER, 0, 0, 0, 0, 0, nullptr, TOKEN_DEFAULT, ":", ":", 4, nullptr, ":", "",
       nullptr},
      {"name", FIELD_NAME, 0, 0, 0, 0, 0, nullptr, TOKEN_NAME, "X_1", "X_1", 5, "X_1", "X_1", "", "X_1"},
      {"not a name", FIELD_NAME, 0, 0, 0, 0, 0, nullptr, TOKEN_WORD, "*x", "*x", 3, nullptr, "*x",
       "Count: *x is not a name.\n", nullptr},
      {"long name cut", FIELD_NAME, 0, 0, 0, 0, 12, nullptr, TOKEN_NAME, "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO",
       5, "ABCDEFGHIJKL", "ABCDEFGHIJKLMNO",
       "Count: ABCDEFGHIJKLMNO has been truncated to ABCDEFGHIJKL (12 characters)\n", "ABCDEFGHIJKL"},
      {"long text refused silently", FIELD_TEXT, 0, 0, 0, 0, 5, nullptr, TOKEN_TEXT, "abcdef", "'abcdef'", 3,
       nullptr, "'abcdef'", "", nullptr},
      {"quoted text", FIELD_TEXT, 0, 0, 0, 0, 0, nullptr, TOKEN_TEXT, "a b", "'a b'", 5, "a b", "'a b'", "",
       "a b"},
      {"text default with a blank", FIELD_TEXT, 0, 0, 0, 0, 0, "a b", TOKEN_DEFAULT, ":", ":", 5, "a b",
       "'a b'", "", "a b"},
      {"blank file-name default", FIELD_FILENAME, 0, 0, 0, 0, 0, " ", TOKEN_DEFAULT, ":", ":", 5, " ", "' '",
       "", " "},
      {"file name", FIELD_FILENAME, 0, 0, 0, 0, 0, nullptr, TOKEN_WORD, "/tmp/a.txt", "/tmp/a.txt", 5,
       "/tmp/a.txt", "/tmp/a.txt", "", "/tmp/a.txt"},
      {"parenthesis at a number", FIELD_INTEGER, 0, 0, 0, 0, 0, nullptr, TOKEN_OPEN_PAREN, "(", "(", 3,
       nullptr, "(", "Count: ( is not a whole number.\n", nullptr},
      {"parenthesis at a text", FIELD_TEXT, 0, 0, 0, 0, 0, nullptr, TOKEN_CLOSE_PAREN, ")", ")", 3, nullptr,
       ")", "", nullptr},
      {"abort", FIELD_DIRNAME, 0, 0, 0, 0, 0, nullptr, TOKEN_ABORT, "..", "..", 5, nullptr, "..", "",
       nullptr},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    // The cases share the key KEY, so the value of the case before must be gone, or it could pass
    // for this one's transfer.
    TsAiRemove("KEY");
    MenuItem* item = field(c.fieldType);
    // Bounds are set only where a case names a limit, since a name field refuses them (see
    // FieldDescriptionLinesAndBoundsText).
    if (c.lowerKind != 0 || c.upperKind != 0) {
      ASSERT_EQ(TsItemSetBounds(item, {BoundsInterval{c.lowerKind, c.upperKind, c.lower, c.upper}}), 1);
    }
    if (c.length != 0) {
      ASSERT_EQ(TsItemSetLength(item, c.length), 1);
    }
    if (c.defaultText != nullptr) item->defaultValue = {c.defaultText};
    TtyToken token{c.kind, c.value, c.raw};
    int result = 0;
    // A field has no children to go to, so the dispatcher hands back the field itself whether the
    // input was taken or not.
    EXPECT_EQ(TsTtyMenuItemInput(item, token, result), item);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(TsFieldValue(item), c.fieldValue ? std::optional<std::string>(c.fieldValue) : std::nullopt);
    EXPECT_EQ(token.raw, c.journalRaw);
    EXPECT_EQ(shown, c.issued);
    // The dispatcher must have passed its messages on to the listener; text left pending would
    // turn up in the output of a later call.
    EXPECT_EQ(TsOutPending(), "");
    item->itemToAi(item);
    // A field without a value still transfers, as an entry of type UND, so the application can
    // tell no input from an empty text.
    if (c.buffer == nullptr) {
      EXPECT_EQ(TsAiTypeName("KEY"), std::optional<std::string>("UND"));
    } else {
      EXPECT_EQ(bufferText("KEY", c.fieldType), std::optional<std::string>(c.buffer));
    }
    // Takes the field out of the dialog before the next case adds one with the same key.
    TsMenuItemUnlink(item);
  }
}

// The table above reads the buffer as text. Here the entry is read as an integer: a real token
// 2.1e3 has to arrive as the number 2100 and not as the text the field keeps.
TEST_F(ItemInputTest, IntegerFieldHandsTheApplicationAnInteger) {
  MenuItem* item = field(FIELD_INTEGER);
  TtyToken token{TOKEN_REAL, "2.1e3", "2.1e3"};
  int result = 0;
  TsTtyMenuItemInput(item, token, result);
  item->itemToAi(item);
  int value = 0;
  EXPECT_EQ(TsAiGetInt("KEY", value), 0);
  EXPECT_EQ(value, 2100);
}

TEST_F(ItemInputTest, FieldCheckCodesAndTheirExplanations) {
  // The lists sit in a dialog of their own, so the field has to find them by their Ident outside
  // its own dialog.
  MenuItem* lists = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  MenuItem* variables = TsMenuItemNew(lists, ITEM_DEFINELIST, 7);
  variables->ident = {"Variables"};
  // The list's label is the noun in the explanation, with a matching article: "a variable of that
  // name", "an event of that name".
  variables->label = {"variable"};
  ListTakeValues(variables, 0, {"ALPHA", "BETA"}, 0);
  MenuItem* events = TsMenuItemNew(lists, ITEM_DEFINELIST, 7);
  events->ident = {"Events"};
  events->label = {"event"};
  ListTakeValues(events, 0, {"E1"}, 0);

  struct CheckCase {
    const char* what;
    int fieldType;
    const char* label;
    // The check takes an optional text: a missing one gives -9, while a blank one at a number
    // gives 0 and "No input".
    const char* text;  // nullptr: a missing text
    // 1 is valid and 0 is malformed or blank. From -101 downwards the code tells which forbidden
    // list holds the word: -101 the first, -102 the second.
    int code;
    const char* explanation;
  };
  // List entries match regardless of case, so alpha is caught by ALPHA. The same code is worded by
  // field type: a name is told to choose another or delete the old one, a file name is told only
  // what it matches, and a text gets no explanation. An empty file name is valid, while an empty
  // number is not.
  const CheckCase cases[] = {
      {"valid", FIELD_NAME, "Name", "GAMMA", 1, ""},
      {"first list", FIELD_NAME, "Name", "alpha", -101,
       "Name: alpha: a variable of that name exists: choose another name or delete it first.\n"},
      {"second list", FIELD_NAME, "Name", "e1", -102,
       "Name: e1: an event of that name exists: choose another name or delete it first.\n"},
      {"text in a list", FIELD_TEXT, "Title", "beta", -101, ""},
      {"file name in a list", FIELD_FILENAME, "File", "Beta", -101,
       "File: Beta matches an existing variable.\n"},
      {"not a name", FIELD_NAME, "Name", "1 x", 0, "Name: 1 x is not a name.\n"},
      {"not a file name", FIELD_FILENAME, "File", "", 1, ""},
      {"blank", FIELD_INTEGER, "Count", " ", 0, "No input to: Count.\n"},
      {"blank without label", FIELD_INTEGER, "", "", 0, "No input.      <WHOLE NUMBER>.\n"},
      {"missing", FIELD_TEXT, "Title", nullptr, -9, ""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    MenuItem* item = field(c.fieldType, c.label);
    // Setting the attribute twice adds a second list instead of replacing the first. The order of
    // the two calls fixes the codes: Variables gives -101 and Events -102.
    ASSERT_EQ(TsMenuItemSetAttrib(item, attrTexts(ATTR_NOTFROMLIST, {"Variables"})), 1);
    ASSERT_EQ(TsMenuItemSetAttrib(item, attrTexts(ATTR_NOTFROMLIST, {"Events"})), 1);
    const std::optional<std::string> text = c.text ? std::optional<std::string>(c.text) : std::nullopt;
    EXPECT_EQ(TsFieldCheck(item, text), c.code);
    if (text && true) {
      // TsFieldExplain may change the text it is given, as it does when cutting one that is too
      // long, so it works on a copy.
      std::string typed = *text;
      TsFieldExplain(item, typed, c.code == 1 ? 0 : c.code);
      if (c.code != 1) {
        EXPECT_EQ(TsOutPending(), c.explanation);
      }
    }
    // Nothing in this loop goes through the dispatcher, so explanations stay pending and would run
    // into the next case's comparison.
    TsOutClear();
    TsMenuItemUnlink(item);
  }
}

// The check only reports that the text is too long, with -3; the explanation does the cutting, in
// the caller's string. With length 4, abcdefg becomes abcd, and the message can still name both
// forms because the check left the text whole.
TEST_F(ItemInputTest, TruncationCutsTheTextAndNamesItsLength) {
  MenuItem* item = field(FIELD_DIRNAME, "Folder");
  ASSERT_EQ(TsItemSetLength(item, 4), 1);
  std::string text = "abcdefg";
  EXPECT_EQ(TsFieldCheck(item, text), -3);
  TsFieldExplain(item, text, -3);
  EXPECT_EQ(text, "abcd");
  EXPECT_EQ(TsOutPending(), "Folder: abcdefg has been truncated to abcd (4 characters)\n");
}

TEST_F(ItemInputTest, FieldDescriptionLinesAndBoundsText) {
  MenuItem* count = field(FIELD_INTEGER);
  EXPECT_EQ(TsFieldDescription(count), "<WHOLE NUMBER>.");
  ASSERT_EQ(TsItemSetBounds(count, {BoundsInterval{2, 4, 1, 10}}), 1);
  // The bounds text starts with a blank so that it can be put straight after the type in angle
  // brackets; the description then adds the full stop.
  EXPECT_EQ(TsFieldBoundsText(count), " >= 1 and <= 10");
  EXPECT_EQ(TsFieldDescription(count), "<WHOLE NUMBER> >= 1 and <= 10.");
  // Types that hold text describe their length instead of a range. Without a length set it is 80
  // characters.
  MenuItem* name = field(FIELD_NAME);
  EXPECT_EQ(TsFieldDescription(name), "<NAME> not longer than 80 characters.");
  // Bounds have no meaning for a name: the call returns 0, and the field goes on being described
  // by its length.
  EXPECT_EQ(TsItemSetBounds(name, {BoundsInterval{2, 4, 1, 10}}), 0);
  EXPECT_EQ(TsFieldDescription(field(FIELD_DIRNAME)), "<DIRECTORY NAME> not longer than 80 characters.");
  MenuItem* real = field(FIELD_REAL);
  // A limit of kind 0 is left out altogether, so the lower value 0 in this interval does not
  // appear in the text.
  ASSERT_EQ(TsItemSetBounds(real, {BoundsInterval{0, 3, 0, 2.5}}), 1);
  EXPECT_EQ(TsFieldDescription(real), "<NUMERICAL VALUE> < 2.5.");

  // Without a text to filter by, the listing at a field is its description, indented by five
  // blanks and set between empty lines.
  TsTtyMenuItemShow(count, std::nullopt);
  EXPECT_EQ(shown, "\n     <WHOLE NUMBER> >= 1 and <= 10.\n\n");
}

TEST_F(ItemInputTest, FieldHelpByType) {
  MenuItem* count = field(FIELD_INTEGER);
  TsTtyMenuItemHelp(count, std::nullopt);
  // The closing line of the help: five blanks and 70 dashes. Without bounds the help names the
  // widest range, whose upper end 2147483646 is one less than the largest 32-bit integer.
  const std::string rule = "     " + std::string(70, '-') + "\n";
  EXPECT_EQ(shown,
            "\n"
            "     ---------------------- Input of a whole number -----------------------\n\n"
            "     A whole number can be entered in any format, as long as it transforms\n"
            "     to a whole number. Programming expressions can also be used.\n"
            "     Examples:    1000    1.0    2.1e3    $ 2.0**15 $\n\n"
            "     The smallest acceptable whole number is: -2147483646\n"
            "     The largest acceptable whole number is:   2147483646\n"
            "\n" +
                rule);

  shown.clear();
  MenuItem* real = field(FIELD_REAL);
  // Only the lower side is bounded. The bound then takes the place of the line on the smallest
  // value, while the line on the largest single precision value stays.
  ASSERT_EQ(TsItemSetBounds(real, {BoundsInterval{2, 0, 0, 0}}), 1);
  TsTtyMenuItemHelp(real, std::nullopt);
  EXPECT_NE(shown.find("     The number must be  >= 0.\n"), std::string::npos);
  EXPECT_EQ(shown.find("The smallest acceptable"), std::string::npos);
  EXPECT_NE(shown.find("     The largest acceptable single precision value is:   3.40282e+38\n"),
            std::string::npos);

  shown.clear();
  MenuItem* lists = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  MenuItem* variables = TsMenuItemNew(lists, ITEM_DEFINELIST, 7);
  variables->ident = {"Variables"};
  ListTakeValues(variables, 0, {"ALPHA", "BETA"}, 0);
  MenuItem* name = field(FIELD_NAME);
  ASSERT_EQ(TsMenuItemSetAttrib(name, attrTexts(ATTR_NOTFROMLIST, {"Variables"})), 1);
  // Called directly, the field help stays pending and the listener sees nothing, unlike
  // TsTtyMenuItemHelp above. The forbidden words are set in columns three wider than the longest:
  // ALPHA has 5 letters, so each column takes 8.
  TsFieldHelp(name, false);
  EXPECT_EQ(shown, "");
  EXPECT_EQ(TsOutPending(),
            "\n"
            "     A name must start with a letter or digit (a-zA-Z0-9) and other\n"
            "     characters must be letters (a-zA-Z), underscores (_), hyphens (-)\n"
            "     or digits (0-9).\n"
            " \n"
            "     It cannot be any of:\n"
            "     ALPHA   BETA    \n");
}

// Reading back sets two things at once, the value and the default offered next time. A test of the
// transfer has to look at both, also when the entry is gone and both must be empty.
TEST_F(ItemInputTest, FieldReadBackTrimsAndBecomesTheDefault) {
  MenuItem* count = field(FIELD_INTEGER);
  ASSERT_EQ(TsAiPutInt("KEY", 12), 0);
  count->aiToItem(count);
  EXPECT_EQ(TsFieldValue(count), std::optional<std::string>("12"));
  EXPECT_EQ(count->defaultValue, TextList{"12"});
  // A key of its own keeps this text apart from the number 12 stored under KEY.
  MenuItem* name = field(FIELD_NAME, "Name", "NAMEKEY");
  ASSERT_EQ(TsMenuItemSetAttrib(name, attrInt(ATTR_UPPERCASE, 1)), 1);
  // The text is trimmed and then follows the field's upper-case attribute: " abc " is read back as
  // ABC.
  ASSERT_EQ(TsAiPutTxt("NAMEKEY", " abc "), 0);
  name->aiToItem(name);
  EXPECT_EQ(TsFieldValue(name), std::optional<std::string>("ABC"));
  TsAiRemove("NAMEKEY");
  name->aiToItem(name);
  EXPECT_EQ(TsFieldValue(name), std::nullopt);
  EXPECT_TRUE(name->defaultValue.empty());
}

// The journal entry must carry the quotes. The value alone, a b, would read as two words when the
// journal is replayed.
TEST_F(ItemInputTest, FieldValueGoesToTheJournal) {
  MenuItem* item = field(FIELD_TEXT);
  TtyToken token{TOKEN_TEXT, "a b", "'a b'"};
  int result = 0;
  TsTtyMenuItemInput(item, token, result);
  TsTtyMenuItemJournal(item);
  ASSERT_FALSE(TsLogEntries().empty());
  EXPECT_EQ(TsLogEntries().back().text, std::optional<std::string>("'a b'"));
}

// ---- Toggle buttons -------------------------------------------------------------------

TEST_F(ItemInputTest, ToggleButtonTakesOnAndOff) {
  // Words are matched against On and Off in any case, and the journal gets the full word in
  // capitals. "of" can only be Off, but "O" fits both and is rejected as ambiguous.
  struct ToggleCase {
    int kind;
    const char* value;
    const char* defaultText;
    int result;
    // The expected state, or -1 where the input is not taken and the state has to stay as it was.
    int state;
    const char* journalRaw;
    const char* issued;
  };
  // A default goes through the same matching as a typed word, so the default "o" is as ambiguous
  // as a typed O; its message starts with "Default value" and the journal text stays ":". Without
  // a default the result is 4 and nothing is issued.
  const ToggleCase cases[] = {
      {TOKEN_NAME, "on", nullptr, 5, 1, "ON", ""},
      {TOKEN_NAME, "ON", nullptr, 5, 1, "ON", ""},
      {TOKEN_NAME, "oN", nullptr, 5, 1, "ON", ""},
      {TOKEN_NAME, "OFF", nullptr, 5, 0, "OFF", ""},
      {TOKEN_NAME, "of", nullptr, 5, 0, "OFF", ""},
      {TOKEN_NAME, "Of", nullptr, 5, 0, "OFF", ""},
      {TOKEN_NAME, "O", nullptr, 3, -1, "O", "Input: O does not match: On or Off.\nAmbiguous input: O\n"},
      {TOKEN_NAME, "yes", nullptr, 3, -1, "yes", "Input: yes does not match: On or Off.\n"},
      {TOKEN_INTEGER, "1", nullptr, 3, -1, "1", "Input: 1 does not match: On or Off.\n"},
      {TOKEN_DEFAULT, ":", "On", 5, 1, "ON", ""},
      {TOKEN_DEFAULTS, ";", "off", 5, 0, "OFF", ""},
      {TOKEN_DEFAULT, ":", nullptr, 4, -1, ":", ""},
      {TOKEN_DEFAULT, ":", "o", 3, -1, ":",
       "Default value: o does not match: ON or OFF.\nAmbiguous input: o\n"},
  };
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(c.value);
    shown.clear();
    MenuItem* toggle = child(dialog, ITEM_TOGGLEBUTTON, "Verbose");
    toggle->ident = {"VERBOSE"};
    if (c.defaultText != nullptr) toggle->defaultValue = {c.defaultText};
    // The button starts in the state opposite to the expected one, so a case that expects On
    // cannot pass because the button was On already. Cases with -1 start On.
    TsToggleSetState(toggle, c.state == 1 ? 0 : 1);
    const int before = TsToggleState(toggle);
    TtyToken token{c.kind, c.value, c.value};
    int result = 0;
    TsTtyMenuItemInput(toggle, token, result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(TsToggleState(toggle), c.state < 0 ? before : c.state);
    EXPECT_EQ(token.raw, c.journalRaw);
    EXPECT_EQ(shown, c.issued);
    // A toggle has no undefined state: after rejected input, too, the transfer writes its current
    // 0 or 1.
    toggle->itemToAi(toggle);
    int value = -1;
    EXPECT_EQ(TsAiGetInt("VERBOSE", value), 0);
    EXPECT_EQ(value, TsToggleState(toggle));
    TsMenuItemUnlink(toggle);
  }
}

TEST_F(ItemInputTest, ToggleButtonValueTextAndReadBack) {
  MenuItem* toggle = child(dialog, ITEM_TOGGLEBUTTON, "Verbose");
  toggle->ident = {"VERBOSE"};
  EXPECT_EQ(TsItemValueText(toggle), "Off");
  EXPECT_EQ(TsItemSetValueText(toggle, "on"), 1);
  EXPECT_EQ(TsItemValueText(toggle), "On");
  // An unknown word returns 0 and leaves the button On, as the previous step set it.
  EXPECT_EQ(TsItemSetValueText(toggle, "maybe"), 0);
  EXPECT_TRUE(TsToggleIsOn(toggle));
  // An application value of 0 switches the button off and becomes the default in the capital form
  // OFF, whereas the value text is written Off.
  ASSERT_EQ(TsAiPutInt("VERBOSE", 0), 0);
  toggle->aiToItem(toggle);
  EXPECT_FALSE(TsToggleIsOn(toggle));
  EXPECT_EQ(toggle->defaultValue, TextList{"OFF"});
  EXPECT_EQ(TsTtyMenuItemChoices(toggle), std::optional<TextList>(TextList{"ON", "OFF"}));
  TsTtyMenuItemShow(toggle, std::nullopt);
  EXPECT_EQ(shown, "\n     Please select:  ON   or:  OFF\n\n");
}

// ---- Choice containers -------------------------------------------------------------------

TEST_F(ItemInputTest, ContainerChoosesByAbbreviatedLabel) {
  // A menu bar with one pulldown of three buttons. Labels are compared in line-mode form, in
  // capitals and with hyphens for blanks, so "Save as" is reached as SAVE-AS and that form goes to
  // the journal.
  MenuItem* bar = TsMenuItemNew(mainWindow, ITEM_MENUBAR, 0);
  MenuItem* menu = child(bar, ITEM_PULLDOWN, "File");
  MenuItem* ok = child(menu, ITEM_PUSHBUTTON, "OK");
  MenuItem* options = child(menu, ITEM_PUSHBUTTON, "Options");
  child(menu, ITEM_PUSHBUTTON, "Save as");
  struct ChooseCase {
    int kind;
    const char* value;
    int result;
    // Where the input leads: the chosen child with result 2, and the menu itself when nothing was
    // chosen or its own label was typed.
    MenuItem* next;
    const char* journalRaw;
    const char* issued;
  };
  // Each part between hyphens may be shortened by itself, so "s-a" finds SAVE-AS. "O" fits both OK
  // and OPTIONS and is refused, with both named. The menu's own label can be typed as well: "fi"
  // gives FILE and result 1. A near miss such as "optoins" gets a suggestion in front of the list.
  const ChooseCase cases[] = {
      {TOKEN_NAME, "O", 3, menu, "O",
       "Ambiguous input: O\nIt abbreviates OK or OPTIONS: give more of the word.\n"},
      {TOKEN_NAME, "opt", 2, options, "OPTIONS", ""},
      {TOKEN_NAME, "OPTIONS", 2, options, "OPTIONS", ""},
      {TOKEN_NAME, "ok", 2, ok, "OK", ""},
      {TOKEN_NAME, "s-a", 2, menu->lastChild, "SAVE-AS", ""},
      {TOKEN_NAME, "fi", 1, menu, "FILE", ""},
      // A word that matches nothing: the few words there are, listed whole;
      // a wildcard chooses nothing and gets no list.
      {TOKEN_NAME, "xyz", 3, menu, "xyz",
       "Input: xyz does not match alternative list\nAlternatives:  OK  OPTIONS  SAVE-AS\n"},
      {TOKEN_NAME, "optoins", 3, menu, "optoins",
       "Input: optoins does not match alternative list\nDid you mean OPTIONS?\n"
       "Alternatives:  OK  OPTIONS  SAVE-AS\n"},
      {TOKEN_WORD, "o*", 3, menu, "o*", "Input: o* does not match alternative list\n"},
      {TOKEN_DEFAULT, ":", 4, menu, ":", ""},
      {TOKEN_ABORT, "..", 1, menu, "..", ""},
  };
  for (const ChooseCase& c : cases) {
    SCOPED_TRACE(c.value);
    shown.clear();
    TtyToken token{c.kind, c.value, c.value};
    int result = 0;
    EXPECT_EQ(TsTtyMenuItemInput(menu, token, result), c.next);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(token.raw, c.journalRaw);
    EXPECT_EQ(shown, c.issued);
    // A chosen child is also recorded as the menu's current choice; for the other results the
    // record is not examined here.
    if (c.result == 2) {
      EXPECT_EQ(TsItemChoice(menu), c.next);
    }
  }
}

// The choice passes over a child whose label the word matches but that is
// not offered now, finds a label written with blanks and small letters, and
// a dialog wrapped in a button without a label by the dialog's own label.
TEST_F(ItemInputTest, ContainerChoosesOnlyAmongOfferedChildren) {
  MenuItem* bar = TsMenuItemNew(mainWindow, ITEM_MENUBAR, 0);
  MenuItem* menu = child(bar, ITEM_PULLDOWN, "File");
  MenuItem* open = child(menu, ITEM_PUSHBUTTON, "Open");
  // Open is offered only while the application flag "Models" is set.
  open->ifFlag = {"Models"};
  MenuItem* options = child(menu, ITEM_PUSHBUTTON, "Options");
  MenuItem* saveAs = child(menu, ITEM_PUSHBUTTON, "  save as ");
  MenuItem* exit = child(menu, ITEM_PUSHBUTTON, "Exit");
  // The button has no label of its own, so it goes by that of the dialog inside it and is found as
  // REPORT.
  MenuItem* wrapper = TsMenuItemNew(menu, ITEM_PUSHBUTTON, 0);
  MenuItem* report = child(wrapper, ITEM_DIALOGBOX, "Report");
  struct OfferCase {
    bool flagSet;  // "Models" is set: Open is offered
    const char* value;
    int result;
    MenuItem* next;
    const char* journalRaw;
    const char* issued;
  };
  // While Open is not offered, "o" and "op" mean Options alone; once it is, "o" becomes ambiguous.
  // Typing "open" in full still gets an answer of its own, that the item is not available now,
  // instead of the list of alternatives. "exi" is not taken as a short form of EXIT: it gets only
  // a suggestion, and the word has to be typed in full.
  const OfferCase cases[] = {
      {false, "o", 2, options, "OPTIONS", ""},
      {false, "op", 2, options, "OPTIONS", ""},
      {false, "open", 3, menu, "open", "Input: OPEN is not available now in the model's present state\n"},
      {true, "o", 3, menu, "o",
       "Ambiguous input: o\nIt abbreviates OPEN or OPTIONS: give more of the word.\n"},
      {true, "ope", 2, open, "OPEN", ""},
      {false, "S-A", 2, saveAs, "SAVE-AS", ""},
      {false, "save-as", 2, saveAs, "SAVE-AS", ""},
      {false, "exi", 3, menu, "exi",
       "Input: exi does not match alternative list\nDid you mean EXIT?\n"
       "Alternatives:  OPTIONS  SAVE-AS  EXIT  REPORT\n"},
      {false, "EXIT", 2, exit, "EXIT", ""},
      {false, "rep", 2, report, "REPORT", ""},
      {false, "file", 1, menu, "FILE", ""},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.value);
    // The flag is set or cleared for each case, so no case depends on the one before.
    if (c.flagSet) {
      TsSetAppFlags({"Models"}, false);
    } else {
      TsClrAppFlags({"Models"}, false);
    }
    shown.clear();
    TtyToken token{TOKEN_NAME, c.value, c.value};
    int result = 0;
    EXPECT_EQ(TsTtyMenuItemInput(menu, token, result), c.next);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(token.raw, c.journalRaw);
    EXPECT_EQ(shown, c.issued);
    if (c.result == 2) {
      // The dispatcher returns the dialog inside the button, but the menu records its direct
      // child. For "rep" the next item is report while the choice is wrapper.
      EXPECT_EQ(TsItemChoice(menu), c.next == report ? wrapper : c.next);
    }
  }
}

// The quick test never turns down a label that the word equals or
// abbreviates in line-mode form, whatever blanks, case, hyphens or zero
// characters the label holds, and turns down labels that start otherwise.
TEST_F(ItemInputTest, LabelTestKeepsEveryMatchingLabel) {
  // Labels with outer blanks, a tab, hyphens, no visible text and embedded zero characters. The
  // last are built with an explicit length, because a plain C string would end at the zero.
  const std::string labels[] = {"Options",
                                " save as",
                                "Save-As ",
                                "\tMean std",
                                "mean-std-low",
                                "EXIT",
                                "a",
                                std::string("ab\0cd", 5),
                                std::string("\0x", 2),
                                "",
                                "  ",
                                "-x",
                                "x y z"};
  // No entry is empty, since the loop below reads the first character of each text.
  const std::string texts[] = {"o",   "OPT",   "options", "optionsx", "s",     "s-a", "save-as", "SAVE AS",
                               "m-s", "m-s-l", "mean-",   "exi",      "exit",  "A",   "ab",      "abc",
                               "-",   "-x",    "x-y",     "x-z",      "x-y-z", "-X-", "b"};
  for (const std::string& label : labels) {
    MenuItem* item = child(dialog, ITEM_LABEL, label);
    for (const std::string& text : texts) {
      SCOPED_TRACE("label '" + label + "', text '" + text + "'");
      const std::string form = TsTtyItemLabel(item);
      // The full comparison serves as the yardstick. The quick test may err in one direction only:
      // a match must pass, and a label with another first character must not. What it answers for
      // a label that shares the first character but does not match is left open.
      const bool matches = SkAbbrevMatch(form, text) != 0 || SkEqualNoCase(form, text) != 0;
      if (matches) {
        EXPECT_TRUE(TsTtyLabelMayMatch(item, text));
      }
      // A label whose form does not start with the text's first character
      // is turned down.
      if (form.empty() || std::toupper(static_cast<unsigned char>(form.front())) !=
                              std::toupper(static_cast<unsigned char>(text.front()))) {
        // The casts to unsigned char are needed because toupper is undefined for negative values
        // other than EOF, which a plain char can hold.
        EXPECT_FALSE(TsTtyLabelMayMatch(item, text));
      }
    }
  }
}

// A container chooses by the word the child that the full look at every
// label (SkArrayAbbrevIndex over the line-mode forms, its own label last)
// chooses, and refuses the word where that look finds none or several:
// children passed over by their label's first character included, and
// buttons of a menu that stand, without a label, for the dialog they open.
TEST_F(ItemInputTest, ChoiceByWordIsTheOneOfTheFullLook) {
  const std::string labels[] = {"Options", " save as", "Save-As ", "\tMean std", "mean-std-low",
                                "EXIT",    "a",        "",         "  ",         "-x",
                                "x y z",   "Beta",     "beta two", "Gamma"};
  // A box that mixes labels with shared beginnings, such as Beta and beta two, with labels that
  // have no visible text.
  MenuItem* box = child(dialog, ITEM_RADIOBOX, "Distribution");
  for (const std::string& label : labels) child(box, ITEM_RADIOBUTTON, label);
  // A menu's buttons: labelled, standing for their dialog, or neither.
  MenuItem* menu = child(mainWindow, ITEM_PULLDOWN, "Create");
  // These children cover the ways a button gets its word: by its own label, by the label of the
  // dialog it opens, by its own label although its dialog has another (Group), or not at all. The
  // last two have no text to be chosen by and must not shift the others' places.
  child(menu, ITEM_PUSHBUTTON, "Function");
  child(TsMenuItemNew(menu, ITEM_PUSHBUTTON, 0), ITEM_DIALOGBOX, "Variable");
  child(TsMenuItemNew(menu, ITEM_PUSHBUTTON, 0), ITEM_DIALOGBOX, " event");
  child(TsMenuItemNew(menu, ITEM_MENUBUTTON, 0), ITEM_DIALOGBOX, "Correlation");
  child(child(menu, ITEM_PUSHBUTTON, "Group"), ITEM_DIALOGBOX, "Variable group");
  TsMenuItemNew(menu, ITEM_PUSHBUTTON, 0);
  TsMenuItemNew(menu, ITEM_LABEL, 0)->line = 1;
  const std::string texts[] = {"o",     "OPT", "options", "s",    "s-a", "save-as", "m-s",   "m-s-l",
                               "mean-", "exi", "A",       "-x",   "x-y", "x-y-z",   "b",     "bet",
                               "BETA",  "b-t", "g",       "dist", "d",   "zz",      "gamma", "v",
                               "var",   "e",   "EVENT",   "c",    "f",   "func",    "gr",    "cr"};
  for (MenuItem* container : {box, menu}) {
    // children and forms are filled side by side, so an index into forms also finds the child.
    // Children that cannot be entered or have no text are left out of both.
    std::vector<MenuItem*> children;
    std::vector<std::string> forms;
    for (MenuItem* item = container->firstChild; item != nullptr; item = item->next) {
      if (!TsTtyEnterable(item) || TsTtyItemLabel(item).empty()) continue;
      children.push_back(item);
      forms.push_back(TsTtyItemLabel(item));
    }
    // The container's own label comes last and has no partner in children; an index equal to
    // children.size() therefore means the container itself.
    forms.push_back(TsTtyItemLabel(container));
    for (const std::string& text : texts) {
      SCOPED_TRACE(TsItemLabel(container) + ": " + text);
      // A negative index covers both failures, no match and several, and the choice has to answer
      // either with a rejection.
      const int index = SkArrayAbbrevIndex(forms, text);
      TtyToken token{TOKEN_NAME, text, text};
      int result = 0;
      // The choice is called directly and not through the dispatcher. Messages of refused words
      // may therefore stay pending, and they are dropped at the end of the test.
      MenuItem* chosen = TsTtyMenuItemChoose(container, token, result);
      if (index < 0) {
        EXPECT_EQ(result, TTY_REJECTED);
        continue;
      }
      const auto at = static_cast<std::size_t>(index);
      EXPECT_EQ(token.raw, forms[at]);
      if (at == children.size()) {
        EXPECT_EQ(result, TTY_SELF);
        EXPECT_EQ(chosen, container);
      } else {
        EXPECT_EQ(result, TTY_CHILD);
        EXPECT_EQ(chosen, children[at]);
      }
    }
  }
  TsOutClear();
}

TEST_F(ItemInputTest, ContainerDefaultThatNamesNoChild) {
  MenuItem* box = radioBox();
  // Beta is no button of this box. The default is brought into line-mode form before it is looked
  // up, so the message says BETA, and the input is rejected instead of falling back to some
  // button.
  box->defaultValue = {"Beta"};
  TtyToken token{TOKEN_DEFAULT, ":", ":"};
  int result = 0;
  EXPECT_EQ(TsTtyMenuItemInput(box, token, result), box);
  EXPECT_EQ(result, 3);
  EXPECT_EQ(shown, "Default value: BETA is not valid at: Distribution\n");

  // The default is put into line-mode form without being checked against the children: "log
  // normal" gives LOG-NORMAL, which is not the button LOGNORMAL.
  box->defaultValue = {"log normal"};
  EXPECT_EQ(TsTtyMenuItemDefault(box), std::optional<std::string>("LOG-NORMAL"));
  box->defaultValue = {"Lognormal"};
  EXPECT_EQ(TsTtyMenuItemDefault(box), std::optional<std::string>("LOGNORMAL"));
  // A fresh token, so that the raw text checked below can only come from this call.
  token = TtyToken{TOKEN_DEFAULT, ":", ":"};
  EXPECT_EQ(TsTtyMenuItemInput(box, token, result)->label.front(), "Lognormal");
  EXPECT_EQ(result, 2);
  EXPECT_EQ(token.raw, "LOGNORMAL");
}

TEST_F(ItemInputTest, RadioBoxTakesButtonsOfItsTransparentChild) {
  struct RadioCase {
    const char* value;
    int result;
    const char* journalRaw;
    // For a button inside the Transparent child this is that child: choosing Gumbel makes More the
    // box's choice.
    const char* choice;  // the box's current choice afterwards
    // The transfer goes down to the innermost choice, so the application gets Gumbel and not More.
    const char* buffer;  // the text under the Ident after the transfer
    const char* issued;
  };
  const RadioCase cases[] = {
      {"log", 2, "LOGNORMAL", "Lognormal", "Lognormal", ""},
      {"gum", 2, "GUMBEL", "More", "Gumbel", ""},
      {"n", 2, "NORMAL", "Normal", "Normal", ""},
      {"xyz", 3, "xyz", "Normal", "Normal",
       "Input: xyz does not match alternative list\nAlternatives:  NORMAL  LOGNORMAL  MORE\n"},
  };
  // One box serves all cases, so their order counts: the rejected "xyz" must leave the Normal
  // chosen by the case before it.
  MenuItem* box = radioBox();
  for (const RadioCase& c : cases) {
    SCOPED_TRACE(c.value);
    shown.clear();
    TtyToken token{TOKEN_NAME, c.value, c.value};
    int result = 0;
    TsTtyMenuItemInput(box, token, result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(token.raw, c.journalRaw);
    ASSERT_NE(TsItemChoice(box), nullptr);
    EXPECT_EQ(TsItemLabel(TsItemChoice(box)), c.choice);
    EXPECT_EQ(shown, c.issued);
    // Looking into More nests one input within another; the depth has to be back at zero when the
    // call returns, also after a rejection.
    EXPECT_EQ(TsTtyNesting(), 0);
    box->itemToAi(box);
    EXPECT_EQ(bufferText("DIST", FIELD_TEXT), std::optional<std::string>(c.buffer));
  }
  EXPECT_EQ(TsTtyMenuItemChoices(box),
            std::optional<TextList>(TextList{"NORMAL", "LOGNORMAL", "MORE", "GUMBEL"}));
}

TEST_F(ItemInputTest, RadioBoxAndOptionMenuTransfers) {
  MenuItem* box = radioBox();
  // Transferring a box without a choice is not neutral: it takes the first button, Normal, hands
  // it over and records it as the choice.
  box->itemToAi(box);
  EXPECT_EQ(bufferText("DIST", FIELD_TEXT), std::optional<std::string>("Normal"));
  EXPECT_EQ(TsItemLabel(TsItemChoice(box)), "Normal");

  // The application may name a button of the Transparent child directly. The value is then
  // Weibull, found through More, and it becomes the default too.
  ASSERT_EQ(TsAiPutTxt("DIST", "Weibull"), 0);
  box->aiToItem(box);
  EXPECT_EQ(TsItemValueText(box), "Weibull");
  EXPECT_EQ(box->defaultValue, TextList{"Weibull"});

  // A text that names no button raises an error and puts the box back on its first button. The
  // option menu below does the same with a warning.
  ASSERT_EQ(TsAiPutTxt("DIST", "Bogus"), 0);
  messages.clear();
  box->aiToItem(box);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].msgClass, OUT_ERROR);
  EXPECT_EQ(messages[0].text, "Bogus isn't a legal alternative in RadioBox: Distribution\n");
  EXPECT_EQ(TsItemLabel(TsItemChoice(box)), "Normal");

  // A missing entry is no error: the box simply has no choice afterwards.
  TsAiRemove("DIST");
  box->aiToItem(box);
  EXPECT_EQ(TsItemChoice(box), nullptr);

  MenuItem* menu = child(dialog, ITEM_OPTIONMENU, "Method");
  menu->ident = {"METHOD"};
  child(menu, ITEM_OPTIONBUTTON, "FORM");
  child(menu, ITEM_OPTIONBUTTON, "SORM");
  // Unlike the radio box, the option menu takes neither its default nor its first button when
  // transferred without a choice; the entry becomes UND.
  menu->defaultValue = {"SORM"};
  menu->itemToAi(menu);
  EXPECT_EQ(TsAiTypeName("METHOD"), std::optional<std::string>("UND"));
  ASSERT_EQ(TsAiPutTxt("METHOD", "Nothing"), 0);
  messages.clear();
  menu->aiToItem(menu);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].msgClass, OUT_WARNING);
  EXPECT_EQ(messages[0].text, "Nothing isn't a legal alternative in OptionMenu: Method\n");
  EXPECT_EQ(TsItemValueText(menu), "FORM");
  EXPECT_EQ(TsItemSetValueText(menu, "sorm"), 1);
  EXPECT_EQ(TsItemValueText(menu), "SORM");
  EXPECT_EQ(TsItemSetValueText(menu, "none"), 0);
}

// The choice read straight from where each module keeps it answers what the
// module's getter answers, through every change of the choice.
TEST_F(ItemInputTest, ChoiceReadingAgreesWithTheGetter) {
  // The long way round through the attribute interface, which yields nullptr unless the module
  // answers 1.
  const auto getter = [](const MenuItem* item) {
    AttrValue out;
    return TsMenuItemGetAttrib(item, ATTR_CHOICE, out) == 1 ? out.item : nullptr;
  };
  for (const int type : {ITEM_RADIOBOX, ITEM_OPTIONMENU, ITEM_RADIOBUTTON, ITEM_OPTIONBUTTON, ITEM_LABEL}) {
    SCOPED_TRACE(type);
    MenuItem* holder = child(dialog, type, "Holder");
    MenuItem* first = child(holder, ITEM_RADIOBUTTON, "First");
    MenuItem* second = child(holder, ITEM_RADIOBUTTON, "Second");
    // Each of these types must offer a place to read the choice from; otherwise the comparison
    // below would not exercise the direct reading.
    ASSERT_NE(TsItemTypeModule(type).choice, nullptr);
    EXPECT_EQ(TsItemChoice(holder), nullptr);
    EXPECT_EQ(getter(holder), nullptr);
    // The sequence covers setting, changing, clearing and setting again after a clear. The cast
    // gives the list elements one common pointer type.
    for (MenuItem* chosen : {first, second, static_cast<MenuItem*>(nullptr), first}) {
      TsItemSetChoice(holder, chosen);
      EXPECT_EQ(getter(holder), chosen);
      EXPECT_EQ(TsItemChoice(holder), chosen);
    }
    // Only agreement is demanded for the copy, not whether a copy keeps the choice.
    const MenuItem* copy = TsMenuItemCopy(holder, dialog);
    EXPECT_EQ(TsItemChoice(copy), getter(copy));
  }
  EXPECT_EQ(TsItemChoice(nullptr), nullptr);
}

TEST_F(ItemInputTest, ListingAndPrompt) {
  MenuItem* box = radioBox();
  // A text that starts no label gets a message of its own in place of an empty listing.
  TsTtyMenuItemShow(box, std::string("zz"));
  EXPECT_EQ(shown, "\n     There is no item matching or starting with: zz\n\n");
  shown.clear();
  TsTtyMenuItemShow(box, std::nullopt);
  // Labels are sorted and set in columns three wider than the longest: LOGNORMAL has 9 letters, so
  // 12 each. The buttons of the Transparent child follow after "or" with a width of their own, 7 +
  // 3 = 10.
  EXPECT_EQ(shown,
            "\n     LOGNORMAL   MORE        NORMAL      \n"
            "  or\n     GUMBEL    WEIBULL   \n\n");
  EXPECT_EQ(TsTtyMenuItemPrompt(box), std::optional<std::string>("Distribution"));
  // A prompt set on the item takes precedence over its label.
  box->prompt = {"Choose"};
  EXPECT_EQ(TsTtyMenuItemPrompt(box), std::optional<std::string>("Choose"));
}

TEST_F(ItemInputTest, UnservedTypeIsReportedAndEnterableRule) {
  // The item is built only by the common initialisation and has a type the dispatcher does not
  // serve. It must be rejected with a message that gives the type number, and not crash or pass
  // silently.
  MenuItem* slider = TsMenuItemInitCommon(dialog, ITEM_LISTBOX);
  TtyToken token{TOKEN_NAME, "a", "a"};
  int result = 0;
  TsTtyMenuItemInput(slider, token, result);
  EXPECT_EQ(result, 3);
  EXPECT_EQ(shown, "Illegal MenuItem type: 8 used in TsTtyMenuItemInput\n");

  MenuItem* ok = child(dialog, ITEM_PUSHBUTTON, "OK");
  // With select set on the dialog, its OK button can no longer be entered by word, while another
  // push button can.
  dialog->select = 1;
  EXPECT_FALSE(TsTtyEnterable(ok));
  EXPECT_TRUE(TsTtyEnterable(child(dialog, ITEM_PUSHBUTTON, "Run")));
  EXPECT_FALSE(TsTtyEnterable(child(dialog, ITEM_SEPARATOR, "")));
  MenuItem* label = child(dialog, ITEM_LABEL, "Note");
  EXPECT_FALSE(TsTtyEnterable(label));
  // A label is plain text until line is set; only then does it take part in line-mode input.
  label->line = 1;
  EXPECT_TRUE(TsTtyEnterable(label));
  EXPECT_TRUE(TsTtyIsChoiceContainer(dialog));
  EXPECT_EQ(TsTtyNormalLabel("  save as "), "SAVE-AS");
}

TEST_F(ItemInputTest, FieldPickAndCopy) {
  MenuItem* name = field(FIELD_NAME, "Name");
  name->appDef = 1;
  ASSERT_EQ(TsMenuItemSetAttrib(name, attrInt(ATTR_UPPERCASE, 1)), 1);
  ASSERT_EQ(TsMenuItemSetAttrib(name, attrText(ATTR_TOPLABEL, "Top")), 1);
  // Static, so that the lambda can count without capturing anything.
  static int stores = 0;
  name->winStore = [](MenuItem*) { ++stores; };
  // A pick passes through the same check as typed input, follows the upper-case attribute, becomes
  // the default as well and calls winStore once.
  EXPECT_EQ(TsFieldPick(name, "beam_1"), 1);
  EXPECT_EQ(TsFieldValue(name), std::optional<std::string>("BEAM_1"));
  EXPECT_EQ(name->defaultValue, TextList{"BEAM_1"});
  EXPECT_EQ(stores, 1);
  // A refused pick leaves the value alone, and its explanation reaches the listener at once.
  EXPECT_EQ(TsFieldPick(name, "a b"), 0);
  EXPECT_EQ(TsFieldValue(name), std::optional<std::string>("BEAM_1"));
  EXPECT_EQ(shown, "Name: a b is not a name.\n");

  // The copy takes over the value and the handlers, but the top label comes out empty. Its length
  // is the 80 that a name has when none is set.
  MenuItem* copy = TsMenuItemCopy(name, dialog);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(TsFieldValue(copy), std::optional<std::string>("BEAM_1"));
  AttrValue value;
  ASSERT_EQ(TsMenuItemGetAttrib(copy, ATTR_TOPLABEL, value), 1);
  EXPECT_EQ(value.text, "");
  ASSERT_EQ(TsMenuItemGetAttrib(copy, ATTR_LENGTH, value), 1);
  EXPECT_EQ(value.integer, 80);
  EXPECT_EQ(copy->itemToAi, &FieldItemtoAi);
}

TEST_F(ItemInputTest, WalkerServicesAtContainers) {
  MenuItem* bar = TsMenuItemNew(mainWindow, ITEM_MENUBAR, 0);
  MenuItem* menu = child(bar, ITEM_PULLDOWN, "Run");
  MenuItem* open = child(menu, ITEM_DIALOGBOX, "Settings");
  child(menu, ITEM_PUSHBUTTON, "Stop");
  int helps = 0;
  // The input code asks its surroundings through these functions. They refer to variables of this
  // test body, so they must not outlive it in use; the fixture's reset drops them.
  TtyItemServices services;
  services.dialogOnStack = [open](const MenuItem* d) { return d == open; };
  services.loopInEffect = [menu](const MenuItem* item) { return item == menu; };
  services.selectionHelp = [&helps] { ++helps; };
  TsSetTtyItemServices(services);

  // The word finds the dialog, but a dialog already on the stack may not be opened again: the
  // result is 3, although the dialog is still the item returned.
  TtyToken token{TOKEN_NAME, "sett", "sett"};
  int result = 0;
  EXPECT_EQ(TsTtyMenuItemInput(menu, token, result), open);
  EXPECT_EQ(result, 3);

  // End is not a child of the menu. It is accepted as a default because a loop is in effect here,
  // and it gives result 1 like the menu's own label.
  menu->defaultValue = {"End"};
  token = TtyToken{TOKEN_DEFAULT, ":", ":"};
  EXPECT_EQ(TsTtyMenuItemInput(menu, token, result), menu);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(token.raw, "END");

  // While the loop is in effect, END is listed after the children, set apart by "or".
  shown.clear();
  TsTtyMenuItemShow(menu, std::nullopt);
  EXPECT_EQ(shown, "\n     SETTINGS   STOP       \n  or\n     END\n\n");

  TsTtyMenuItemHelp(bar, std::string("r"));
  EXPECT_EQ(helps, 1);
}

// ---- Text edit and label ---------------------------------------------------------------

TEST_F(ItemInputTest, TextEditTokenSequences) {
  // One token and what it must give. The steps of a case build on each other, since the text edit
  // remembers its place between tokens.
  struct Step {
    int kind;
    const char* value;
    const char* raw;
    int result;
    const char* journalRaw;
  };
  struct TextCase {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> lines;
    const char* issued;
  };
  const std::vector<std::string> three = {"one", "two", "three"};
  const TextCase cases[] = {
      {"single text outside replaces line 1",
       {{TOKEN_TEXT, "new first line", "'new first line'", 5, "'new first line'"}},
       {"new first line", "two", "three"},
       ""},
      {"parentheses leave exactly the lines typed",
       {{TOKEN_OPEN_PAREN, "(", "(", 4, "("},
        {TOKEN_NAME, "a", "a", 4, "a"},
        {TOKEN_NAME, "b", "b", 4, "b"},
        {TOKEN_CLOSE_PAREN, ")", ")", 5, ")"}},
       {"a", "b"},
       ""},
      {"defaults to the end keep every line",
       {{TOKEN_DEFAULTS, ";", ";", 4, "("},
        {TOKEN_DEFAULTS, ";", ";", 4, "one"},
        {TOKEN_DEFAULTS, ";", ";", 4, "two"},
        {TOKEN_DEFAULTS, ";", ";", 4, "three"},
        {TOKEN_DEFAULTS, ";", ";", 5, ")"}},
       three,
       ""},
      {"repeated start",
       {{TOKEN_OPEN_PAREN, "(", "(", 4, "("},
        {TOKEN_OPEN_PAREN, "(", "(", 4, "("},
        {TOKEN_TEXT, "x y", "'x y'", 4, "'x y'"},
        {TOKEN_DEFAULT, ":", ":", 4, "two"},
        {TOKEN_CLOSE_PAREN, ")", ")", 5, ")"}},
       {"x y", "two"},
       "Repeated use of text input start ignored: (\n"},
      {"close outside", {{TOKEN_CLOSE_PAREN, ")", ")", 5, "( )"}}, three, ""},
      {"abort inside", {{TOKEN_OPEN_PAREN, "(", "(", 4, "("}, {TOKEN_ABORT, "..", "..", 5, ".."}}, three, ""},
      {"command file", {{TOKEN_COMMAND_FILE, "@x", "@x", 3, "@x"}}, three, "@x is not a proper text value\n"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    MenuItem* edit = child(dialog, ITEM_TEXTEDIT, "Comment");
    edit->ident = {"COMMENT"};
    // Each case starts from the same three lines, so kept, replaced and dropped lines can be told
    // apart.
    TsTextEditSetLines(edit, three);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.value);
      TtyToken token{step.kind, step.value, step.raw};
      int result = 0;
      EXPECT_EQ(TsTtyMenuItemInput(edit, token, result), edit);
      EXPECT_EQ(result, step.result);
      EXPECT_EQ(token.raw, step.journalRaw);
    }
    EXPECT_EQ(TsTextEditLines(edit), c.lines);
    // However the input ends, also by abort or rejection, the parentheses must be closed again, or
    // the next token would be taken for a line.
    EXPECT_FALSE(TsTextEditInside(edit));
    EXPECT_EQ(shown, c.issued);
    edit->itemToAi(edit);
    std::vector<std::string> texts;
    EXPECT_EQ(TsAiGetTvc("COMMENT", texts), 0);
    EXPECT_EQ(texts, c.lines);
    TsMenuItemUnlink(edit);
  }
}

TEST_F(ItemInputTest, TextEditListingHelpAndReadBack) {
  MenuItem* edit = child(dialog, ITEM_TEXTEDIT, "Comment");
  edit->ident = {"COMMENT"};
  TsTtyMenuItemShow(edit, std::nullopt);
  EXPECT_EQ(shown, "\n     <TEXT> not longer than 132 characters.\n\n");
  // Outside the parentheses the only thing offered is to open them. Once inside, the default is
  // the current line, with ")" as the other choice.
  EXPECT_EQ(TsTtyMenuItemDefault(edit), std::optional<std::string>("("));
  EXPECT_EQ(TsTtyMenuItemChoices(edit), std::optional<TextList>(TextList{"("}));
  shown.clear();
  TsTtyMenuItemHelp(edit, std::nullopt);
  EXPECT_NE(shown.find("     a left paranthesis: ( and closed with a right paranthesis: )\n"),
            std::string::npos);
  EXPECT_NE(shown.find(" Text input "), std::string::npos);

  // A text edit without lines transfers as undefined and not as an empty list.
  edit->itemToAi(edit);
  EXPECT_EQ(TsAiTypeName("COMMENT"), std::optional<std::string>("UND"));
  const std::vector<std::string> lines = {"first", "second line"};
  ASSERT_EQ(TsAiPutTvc("COMMENT", lines), 0);
  edit->aiToItem(edit);
  EXPECT_EQ(TsTextEditLines(edit), lines);
  TtyToken token{TOKEN_OPEN_PAREN, "(", "("};
  int result = 0;
  TsTtyMenuItemInput(edit, token, result);
  EXPECT_EQ(TsTtyMenuItemDefault(edit), std::optional<std::string>("first"));
  EXPECT_EQ(TsTtyMenuItemChoices(edit), std::optional<TextList>(TextList{"first", ")"}));
  // A missing entry clears the lines and also the default, which is set to x just before to show
  // that it is wiped.
  TsAiRemove("COMMENT");
  edit->defaultValue = {"x"};
  edit->aiToItem(edit);
  EXPECT_TRUE(TsTextEditLines(edit).empty());
  EXPECT_TRUE(edit->defaultValue.empty());
}

TEST_F(ItemInputTest, LabelHandsItsTextAndTakesTheAnswer) {
  MenuItem* label = child(dialog, ITEM_LABEL, "Model: none");
  label->ident = {"MODEL"};
  label->appDef = 1;
  // The label's text is its value: it goes to the buffer as it stands, and the application's
  // answer replaces it.
  label->itemToAi(label);
  EXPECT_EQ(bufferText("MODEL", FIELD_TEXT), std::optional<std::string>("Model: none"));
  ASSERT_EQ(TsAiPutTxt("MODEL", "Model: beam"), 0);
  label->aiToItem(label);
  EXPECT_EQ(TsItemLabel(label), "Model: beam");
  TsAiRemove("MODEL");
  label->aiToItem(label);
  // A missing entry leaves a single blank and not an empty label.
  EXPECT_EQ(TsItemLabel(label), " ");
}

// ---- Selection ---------------------------------------------------------------------------

std::vector<std::string> g_selectionCalls;

// Stands in for the application. It records the callback text followed by the objects found in the
// buffer, with "-" for none, in a global list, because a plain function has no access to the
// fixture. A nonzero status refuses the operation.
void selectionCallback(std::string_view text, int& status) {
  std::optional<std::string> objects;
  TsAiGetTxt("OBJ", objects);
  g_selectionCalls.push_back(std::string(text) + " " + objects.value_or("-"));
  // The application refuses the objects "bad".
  status = objects.value_or("") == "bad" ? 1 : 0;
}

// Adds a Selection with four actions and one name field. The walker's part is left to the tests:
// after an accepted object they transfer the field and then apply the Selection.
class SelectionTest : public ItemInputTest {
 protected:
  // The callback tables are emptied before SELECT is registered, and the recorded calls are
  // cleared because the list is global and outlives a test.
  void SetUp() override {
    ItemInputTest::SetUp();
    IvkReset();
    TsCallbackReset();
    g_selectionCalls.clear();
    int kind = 1;
    AIRGCB(kind, IvkRoutine(IvkTextRoutineF(selectionCallback)), "SELECT");
    selection = child(dialog, ITEM_SELECTION, "Objects");
    selection->cbkAcc = "SELECT";
    EXPECT_EQ(
        TsMenuItemSetAttrib(selection, attrTexts(ATTR_ACTION, {"Include", "exclude", "Clear", "Complement"})),
        1);
    // The key OBJ is the one the callback reads; with another key the recorded objects would be
    // "-".
    objects = TsMenuItemNew(selection, ITEM_INPUTFIELD, FIELD_NAME);
    objects->ident = {"OBJ"};
    objects->label = {"Object"};
  }
  void TearDown() override {
    TsCallbackReset();
    IvkReset();
    ItemInputTest::TearDown();
  }
  // Sends one token to the Selection with value and raw text alike, and keeps the rewritten raw
  // text in lastRaw, since the token itself ends with the call.
  int feed(int kind, const std::string& text) {
    TtyToken token{kind, text, text};
    int result = 0;
    TsTtyMenuItemInput(selection, token, result);
    lastRaw = token.raw;
    return result;
  }

  MenuItem* selection = nullptr;
  MenuItem* objects = nullptr;
  std::string lastRaw;
};

TEST_F(SelectionTest, ActionThenObjectsAppliesThroughTheButton) {
  EXPECT_EQ(TsSelectionActions(selection),
            (std::vector<std::string>{"Include", "Exclude", "Clear", "Complement"}));
  // An action that needs objects is only noted: result 4, the word completed for the journal and
  // the action shown in the prompt. The objects then give 5, and the action stays pending until it
  // is applied.
  EXPECT_EQ(feed(TOKEN_NAME, "EXCL"), 4);
  EXPECT_EQ(lastRaw, "EXCLUDE");
  EXPECT_EQ(TsTtyMenuItemPrompt(selection), std::optional<std::string>("Objects (Exclude)"));
  EXPECT_EQ(feed(TOKEN_NAME, "B1"), 5);
  EXPECT_EQ(TsFieldValue(objects), std::optional<std::string>("B1"));
  EXPECT_EQ(TsSelectionPending(selection), SELECT_EXCLUDE);
  // The transfer has to come before the apply, because the callback reads the objects from the
  // buffer.
  objects->itemToAi(objects);
  EXPECT_EQ(TsSelectionApply(selection), 0);
  ASSERT_EQ(g_selectionCalls.size(), 1U);
  EXPECT_NE(g_selectionCalls[0].find("+Exclude"), std::string::npos);
  EXPECT_NE(g_selectionCalls[0].find(" B1"), std::string::npos);
  // Outside parentheses every applied operation resets the Selection.
  EXPECT_EQ(TsSelectionFirst(selection), 1);
  EXPECT_EQ(TsSelectionLast(selection), 0);
  EXPECT_EQ(TsTtyMenuItemPrompt(selection), std::optional<std::string>("Objects (Include)"));
}

TEST_F(SelectionTest, AmbiguousActionAndActionWithoutObjects) {
  // C fits both Clear and Complement and must not run either of them.
  EXPECT_EQ(feed(TOKEN_NAME, "C"), 3);
  EXPECT_EQ(shown, "Ambiguous input: C\n");
  EXPECT_TRUE(g_selectionCalls.empty());
  // Clear needs no objects, so the callback is called during the input itself, without a separate
  // apply.
  EXPECT_EQ(feed(TOKEN_NAME, "CL"), 5);
  EXPECT_EQ(lastRaw, "CLEAR");
  ASSERT_EQ(g_selectionCalls.size(), 1U);
  EXPECT_NE(g_selectionCalls[0].find("+Clear"), std::string::npos);
  // An action may be given with a wildcard as long as it fits one only; a menu refuses such a
  // word.
  EXPECT_EQ(feed(TOKEN_WORD, "co*"), 5);
  EXPECT_EQ(lastRaw, "COMPLEMENT");
}

TEST_F(SelectionTest, OperationsInsideParentheses) {
  EXPECT_EQ(feed(TOKEN_OPEN_PAREN, "("), 4);
  EXPECT_EQ(TsSelectionInside(selection), 1);
  EXPECT_EQ(feed(TOKEN_OPEN_PAREN, "("), 4);
  EXPECT_EQ(shown, "Repeated use of selection start: ( ignored.\n");
  EXPECT_EQ(feed(TOKEN_NAME, "INCL"), 4);
  EXPECT_EQ(feed(TOKEN_NAME, "A"), 5);
  objects->itemToAi(objects);
  EXPECT_EQ(TsSelectionApply(selection), 0);
  EXPECT_EQ(TsSelectionInside(selection), 1);
  // Inside parentheses an applied operation leaves the Selection open and no longer at its first
  // input, so the next action adds to it.
  EXPECT_EQ(TsSelectionFirst(selection), 0);
  EXPECT_EQ(feed(TOKEN_NAME, "EXCL"), 4);
  EXPECT_EQ(feed(TOKEN_NAME, "B"), 5);
  objects->itemToAi(objects);
  EXPECT_EQ(TsSelectionApply(selection), 0);
  // A default token after a finished operation closes the parentheses and is journaled as ")".
  // Closing makes no call of its own: the count stays at the two operations.
  EXPECT_EQ(feed(TOKEN_DEFAULT, ":"), 5);
  EXPECT_EQ(lastRaw, ")");
  EXPECT_EQ(TsSelectionInside(selection), 0);
  ASSERT_EQ(g_selectionCalls.size(), 2U);
  EXPECT_NE(g_selectionCalls[0].find("+Include"), std::string::npos);
  EXPECT_NE(g_selectionCalls[0].find(" A"), std::string::npos);
  EXPECT_NE(g_selectionCalls[1].find("+Exclude"), std::string::npos);
  EXPECT_NE(g_selectionCalls[1].find(" B"), std::string::npos);
}

TEST_F(SelectionTest, StartAfterAnActionAndIllegalLabel) {
  EXPECT_EQ(feed(TOKEN_NAME, "EXCL"), 4);
  // Parentheses have to be opened before the first action; afterwards "(" is rejected.
  EXPECT_EQ(feed(TOKEN_OPEN_PAREN, "("), 3);
  EXPECT_EQ(shown, "Selection start: ( cannot be set after first input.\n");
  // Going back withdraws the noted action, and the Selection waits for input again with nothing
  // pending.
  EXPECT_EQ(feed(TOKEN_BACK, "<<<"), 4);
  EXPECT_EQ(TsSelectionPending(selection), 0);

  messages.clear();
  // The illegal label makes the call return 0, but the labels after it are still handled: List is
  // added, and Include, which is there already, is not doubled. Four actions become five.
  EXPECT_EQ(TsMenuItemSetAttrib(selection, attrTexts(ATTR_ACTION, {"Frobnicate", "List", "Include"})), 0);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].msgClass, OUT_ERROR);
  EXPECT_EQ(messages[0].text, "Illegal Action label: Frobnicate   in Selection item\n");
  AttrValue value;
  ASSERT_EQ(TsMenuItemGetAttrib(selection, ATTR_ACTION, value), 1);
  EXPECT_EQ(value.texts, (TextList{"Include", "Exclude", "Clear", "Complement", "List"}));
  // Counts the buttons behind the actions, to show that no second one was made for Include.
  int buttons = 0;
  for (MenuItem* c = selection->firstChild; c != nullptr; c = c->next)
    buttons += c->type == ITEM_PUSHBUTTON ? 1 : 0;
  EXPECT_EQ(buttons, 5);
}

TEST_F(SelectionTest, ListingHelpAndAlternatives) {
  TsTtyMenuItemShow(selection, std::nullopt);
  EXPECT_EQ(shown,
            "\n     INCLUDE      EXCLUDE      CLEAR        COMPLEMENT   \n"
            "  or\n     <NAME> not longer than 80 characters.\n\n");
  // The alternatives start with "(", which the listing above does not show; the listing gives the
  // form of the object name instead.
  EXPECT_EQ(TsTtyMenuItemChoices(selection),
            std::optional<TextList>(TextList{"(", "INCLUDE", "EXCLUDE", "CLEAR", "COMPLEMENT"}));
  EXPECT_EQ(TsSelectionActionHelp(SELECT_EXCLUDE, true, false),
            std::vector<std::string>{"EXCLUDE   <objects>  Exclude <objects> from the current selection."});
  // For the action in effect the help line leaves out the word, because the objects alone are
  // enough to run it.
  EXPECT_EQ(TsSelectionActionHelp(SELECT_LIST, true, true),
            std::vector<std::string>{"<objects>            List the status of <objects>."});
  EXPECT_EQ(TsSelectionActionHelp(SELECT_UNDO, false, false),
            std::vector<std::string>{"Undo                 Undo the last modification of the selection."});
  shown.clear();
  TsTtyMenuItemHelp(selection, std::nullopt);
  EXPECT_NE(shown.find("     the previous action used, and is initially set to: Include\n"),
            std::string::npos);
  EXPECT_NE(shown.find("     <objects>            Include <objects> in the current selection.\n"),
            std::string::npos);
  shown.clear();
  // A text limits the help to the actions it abbreviates.
  TsTtyMenuItemHelp(selection, std::string("ex"));
  EXPECT_EQ(shown, "     EXCLUDE   <objects>  Exclude <objects> from the current selection.\n");
}

// Operations inside parentheses each form a journal group: a listing and a
// refused operation leave the command, ".." keeps the operations applied
// and closes the parentheses. The words are typed as the walker types them:
// each accepted token journaled with the text the Selection leaves, the
// Selection applied once its objects are given (lower-case words).
TEST_F(SelectionTest, JournalGroupsInsideParentheses) {
  struct Case {
    std::vector<std::string> words;
    std::string journal;
  };
  // The expected line shows what is left out. In the first case "LIST b" vanishes, as it changes
  // nothing; in the second "EXCL bad" goes because the callback refuses it; in the third and
  // fourth the action without objects goes. A group left with no operation is written "( )".
  const Case cases[] = {
      {{"(", "INCL", "a", "LIST", "b", "EXCL", "c", ")"}, "( INCLUDE a EXCLUDE c )"},
      {{"(", "INCL", "a", "EXCL", "bad", "INCL", "d", ")"}, "( INCLUDE a INCLUDE d )"},
      {{"(", "INCL", "a", "EXCL", ".."}, "( INCLUDE a )"},
      {{"(", "INCL", "a", "EXCL", "<<<", "INCL", "d", ")"}, "( INCLUDE a INCLUDE d )"},
      {{"(", "LIST", "a", ")"}, "( )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.journal);
    // The rendered journal must hold this case only.
    TsJournalReset();
    MenuItem* set = child(dialog, ITEM_SELECTION, "Set");
    set->cbkAcc = "SELECT";
    ASSERT_EQ(TsMenuItemSetAttrib(set, attrTexts(ATTR_ACTION, {"Include", "Exclude", "List"})), 1);
    MenuItem* names = TsMenuItemNew(set, ITEM_INPUTFIELD, FIELD_NAME);
    names->ident = {"OBJ"};
    for (const std::string& word : c.words) {
      const int kind = word == "("     ? TOKEN_OPEN_PAREN
                       : word == ")"   ? TOKEN_CLOSE_PAREN
                       : word == ".."  ? TOKEN_ABORT
                       : word == "<<<" ? TOKEN_BACK
                                       : TOKEN_NAME;
      TtyToken token{kind, word, word};
      int result = 0;
      MenuItem* at = TsTtyMenuItemInput(set, token, result);
      // Rejected words and "<<<" are not logged, since only accepted input belongs in the journal.
      if (result == 3 || kind == TOKEN_BACK) continue;
      TsLogAdd(token.kind, token.raw, at);
      // By the convention of the table, lower-case words are objects and complete an operation, so
      // the Selection is applied after them. Actions are in capitals, and the signs are not
      // letters.
      if (std::islower(static_cast<unsigned char>(word[0])) != 0) {
        names->itemToAi(names);
        TsSelectionApply(set);
      }
    }
    TsJnlWrite(false, false);
    std::string line;
    // The journal may be rendered as several lines, so they are joined before the comparison.
    for (const std::string& rendered : TsJnlRenderedLines()) line += rendered;
    EXPECT_EQ(line, c.journal + "\n");
  }
}

// Random tokens at every item type: a result code always, and a rejected
// input never changes the value.
TEST_F(ItemInputTest, RandomTokensFuzz) {
  // A fixed seed: the generator's sequence is laid down by the C++ standard, so a failing round
  // comes back in the next run.
  std::mt19937 random(20261214);
  const std::vector<std::string> words = {"",
                                          " ",
                                          "on",
                                          "O",
                                          "2.5",
                                          "1e400",
                                          "-0",
                                          "abc",
                                          "'x y'",
                                          "n",
                                          "*",
                                          "&",
                                          "LOG",
                                          "more",
                                          "(",
                                          "..",
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"};
  std::vector<MenuItem*> items;
  // Runs over the field types as consecutive numbers; each gets a key of its own, made from its
  // number.
  for (int type = FIELD_INTEGER; type <= FIELD_TEXT; ++type)
    items.push_back(field(type, "F", "F" + std::to_string(type)));
  MenuItem* toggle = child(dialog, ITEM_TOGGLEBUTTON, "T");
  // An ambiguous default, so that default tokens also reach the rejection path.
  toggle->defaultValue = {"O"};
  items.push_back(toggle);
  items.push_back(radioBox());
  items.push_back(child(dialog, ITEM_TEXTEDIT, "E"));
  MenuItem* selection = child(dialog, ITEM_SELECTION, "S");
  EXPECT_EQ(TsMenuItemSetAttrib(selection, attrTexts(ATTR_ACTION, {"Include", "List"})), 1);
  TsMenuItemNew(selection, ITEM_INPUTFIELD, FIELD_NAME)->label = {"O"};
  items.push_back(selection);
  for (int round = 0; round < 2000; ++round) {
    MenuItem* item = items[random() % items.size()];
    const std::string& word = words[random() % words.size()];
    // The kind is drawn without regard to the word, so the two often disagree, such as a number
    // token holding "abc". The items keep their state from round to round, so later tokens also
    // meet open parentheses and noted actions.
    TtyToken token{static_cast<int>(random() % 24), word, word};
    const std::string before = TsItemValueText(item);
    int result = 0;
    MenuItem* next = TsTtyMenuItemInput(item, token, result);
    ASSERT_NE(next, nullptr);
    ASSERT_GE(result, 1);
    ASSERT_LE(result, 5);
    // The rule that holds for all types here: a rejection leaves the value text as it was before
    // the token.
    if (result == 3) {
      EXPECT_EQ(TsItemValueText(item), before);
    }
    EXPECT_EQ(TsOutPending(), "");
    EXPECT_EQ(TsTtyNesting(), 0);
  }
}

}  // namespace
}  // namespace kestra
