// Line-mode input of the list items: token sequences fed to the dispatcher
// with the result code, the value, the raw text kept for the journal and the
// values the application finds in the buffer afterwards; the transfers
// between the items and the buffer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/items/item_input.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/lists/tests/list_item_fixture.hpp"
#include "ui/menu/defined_lists.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

class ListBoxTest : public listtest::ListItemFixture {
 protected:
  void SetUp() override {
    ListItemFixture::SetUp();
    dialog->label = {"Settings"};
  }
  void TearDown() override {
    XSSETPRT(0);
    ListItemFixture::TearDown();
  }
  // Defines a list under the main window and fills its part directly, without a callback. The list
  // boxes refer to it by its ident.
  MenuItem* definedList(const std::string& ident, int fieldType, std::vector<std::string> values) {
    MenuItem* list = ListNew(mainWindow);
    list->ident = {ident};
    auto* part = list->partAs<DefineListPart>();
    part->fieldType = fieldType;
    part->values = std::move(values);
    part->markFilled();
    return list;
  }
  // The box knows its list by name through the List attribute. The key is the name under which its
  // value goes to the buffer.
  MenuItem* listBox(const std::string& listName, const std::string& key = "KEY") {
    MenuItem* box = TsMenuItemNew(dialog, ITEM_LISTBOX, 0);
    box->label = {"Variable"};
    box->ident = {key};
    // An EXPECT, because the ASSERT macros of GoogleTest return without a value and do not compile
    // in a function that returns one.
    EXPECT_EQ(TsMenuItemSetAttrib(box, attrTexts(ATTR_LIST, {listName})), 1);
    return box;
  }
  // Sends one token through the dispatcher and returns the result code. In these tests 5 goes with
  // an item that is finished (a value taken or an abort), 4 with one that still waits for input
  // and 3 with a refused token. The dispatcher may rewrite the raw text of the token, and journal
  // receives it as it stands afterwards.
  int feed(MenuItem* item, int kind, const std::string& value, const std::string& raw,
           std::string* journal = nullptr) {
    TtyToken token{kind, value, raw};
    int result = 0;
    TsTtyMenuItemInput(item, token, result);
    if (journal != nullptr) *journal = token.raw;
    return result;
  }
  // Any status but 0 becomes an empty optional, so a value that cannot be read as this field type
  // compares unequal to every expected text.
  static std::optional<std::string> bufferText(const std::string& key, int fieldType) {
    int status = 0;
    std::optional<std::string> text = TsAiGetValAsText(key, fieldType, status);
    if (status != 0) return std::nullopt;
    return text;
  }
};

struct ListBoxCase {
  const char* what;
  const char* defaultText;  // nullptr: none
  int kind;
  const char* value;
  const char* raw;
  int result;
  const char* boxValue;  // nullptr: none
  const char* journalRaw;
  const char* issued;
};

TEST_F(ListBoxTest, ListBoxTokensGiveResultValueJournalTextAndBufferValue) {
  // The value 12 is in the list so that an integer token has something to match by its raw text.
  definedList("Names", FIELD_NAME, {"ALPHA", "ALPINE", "BETA", "12"});
  // A value taken from typed text replaces the raw text with the spelling of the list: alpi
  // becomes ALPINE, and 'beta' becomes BETA without its quotes. A default keeps its sign, so ":"
  // stays ":" although the box now holds BETA. A refused token keeps its raw text and leaves the
  // box without a value.
  const ListBoxCase cases[] = {
      {"exact among abbreviations", nullptr, TOKEN_NAME, "ALPHA", "ALPHA", 5, "ALPHA", "ALPHA", ""},
      {"ambiguous abbreviation", nullptr, TOKEN_NAME, "ALP", "ALP", 3, nullptr, "ALP",
       "Ambiguous input: ALP\nIt abbreviates ALPHA or ALPINE: give more of the word.\n"},
      {"unique abbreviation in lower case", nullptr, TOKEN_NAME, "alpi", "alpi", 5, "ALPINE", "ALPINE", ""},
      {"wildcards are no input", nullptr, TOKEN_WORD, "alp*", "alp*", 3, nullptr, "alp*",
       "Input: alp* does not match alternative list\n"},
      {"number by its raw text", nullptr, TOKEN_INTEGER, "12", "12", 5, "12", "12", ""},
      {"quoted text by its value", nullptr, TOKEN_TEXT, "beta", "'beta'", 5, "BETA", "BETA", ""},
      {"default abbreviates a value", "BE", TOKEN_DEFAULT, ":", ":", 5, "BETA", "BETA", ""},
      {"default matches nothing", "X", TOKEN_DEFAULTS, ";", ";", 3, nullptr, ";",
       "Default value does not match alternative list\n"},
      {"no default", nullptr, TOKEN_DEFAULT, ":", ":", 4, nullptr, ":", ""},
      {"abort", nullptr, TOKEN_ABORT, "..", "..", 5, nullptr, "..", ""},
      {"parenthesis refused silently", nullptr, TOKEN_OPEN_PAREN, "(", "(", 3, nullptr, "(", ""},
  };
  for (const ListBoxCase& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    // Key and box are made new for each case, so neither a value nor a default of the case before
    // can make this one pass.
    TsAiRemove("KEY");
    MenuItem* box = listBox("Names");
    if (c.defaultText != nullptr) box->defaultValue = {c.defaultText};
    std::string journal;
    EXPECT_EQ(feed(box, c.kind, c.value, c.raw, &journal), c.result);
    EXPECT_EQ(TsListBoxValue(box), c.boxValue ? std::optional<std::string>(c.boxValue) : std::nullopt);
    EXPECT_EQ(journal, c.journalRaw);
    EXPECT_EQ(shown, c.issued);
    box->itemToAi(box);
    // A box without a value is not an error for the transfer: the key then reads as type UND.
    if (c.boxValue == nullptr) {
      EXPECT_EQ(TsAiTypeName("KEY"), std::optional<std::string>("UND"));
    } else {
      EXPECT_EQ(bufferText("KEY", FIELD_NAME), std::optional<std::string>(c.boxValue));
    }
    TsMenuItemUnlink(box);
  }
}

TEST_F(ListBoxTest, EmptyListHasNothingToSelect) {
  // A list that is defined but has no values gets a message of its own, not the one about input
  // that does not match.
  definedList("Empty", FIELD_TEXT, {});
  MenuItem* box = listBox("Empty");
  EXPECT_EQ(feed(box, TOKEN_NAME, "A", "A"), 3);
  EXPECT_EQ(shown, "There is nothing to select.\n");
}

TEST_F(ListBoxTest, DefaultFollowsAppDefAndLastAsDef) {
  definedList("Names", FIELD_NAME, {"ALPHA", "BETA"});
  MenuItem* box = listBox("Names");
  box->defaultValue = {"AL"};
  TsListBoxSetValue(box, "BETA");
  // The Default is given out as it was set, AL, and not completed to ALPHA. Without LastAsDef the
  // current value BETA has no part in it.
  EXPECT_EQ(TsTtyMenuItemDefault(box), std::optional<std::string>("AL"));
  box->lastAsDef = 1;
  EXPECT_EQ(TsTtyMenuItemDefault(box), std::optional<std::string>("BETA"));
  // With AppDef and no current value there is no default at all: the Default AL is still set but
  // is not used, and the default token leaves the box waiting with 4.
  box->appDef = 1;
  TsListBoxSetValue(box, std::nullopt);
  EXPECT_EQ(TsTtyMenuItemDefault(box), std::nullopt);
  EXPECT_EQ(feed(box, TOKEN_DEFAULT, ":", ":"), 4);
  EXPECT_EQ(TsTtyMenuItemChoices(box), std::optional<TextList>(TextList{"ALPHA", "BETA"}));
}

TEST_F(ListBoxTest, ValuesFromTheBufferAndTheValueKeptOrDefaulted) {
  // No List attribute is set here, so the box takes its values from the vector under its Ident.
  MenuItem* box = TsMenuItemNew(dialog, ITEM_LISTBOX, 0);
  box->ident = {"KEY"};
  box->defaultValue = {"GA"};
  const std::vector<std::string> values{"ALPHA", "BETA", "GAMMA"};
  ASSERT_EQ(TsAiPutTvc("KEY", values), 0);
  box->vecAiToItem(box);
  // The box had no value, so the fill takes the Default, and takes it completed: GA becomes GAMMA.
  EXPECT_EQ(TsListBoxValue(box), std::optional<std::string>("GAMMA"));
  EXPECT_EQ(TsListBoxData(box)->values, values);
  // With LastAsDef a value that no longer abbreviates a value gives way to the
  // Default, else to the first value.
  box->lastAsDef = 1;
  TsListBoxSetValue(box, "DELTA");
  box->vecAiToItem(box);
  EXPECT_EQ(TsListBoxValue(box), std::optional<std::string>("GAMMA"));
  // Neither DELTA nor the Default X matches a value now, which leaves the first value, ALPHA.
  box->defaultValue = {"X"};
  TsListBoxSetValue(box, "DELTA");
  box->vecAiToItem(box);
  EXPECT_EQ(TsListBoxValue(box), std::optional<std::string>("ALPHA"));
  // BE abbreviates BETA and is therefore kept, but as it stands: a value that is kept is not
  // completed, unlike a Default that is taken.
  TsListBoxSetValue(box, "BE");
  box->vecAiToItem(box);
  EXPECT_EQ(TsListBoxValue(box), std::optional<std::string>("BE"));
  // The answer read back becomes value and Default; an absent key clears it.
  TsAiRemove("KEY");
  ASSERT_EQ(TsAiPutTxt("KEY", "BETA"), 0);
  box->aiToItem(box);
  EXPECT_EQ(TsListBoxValue(box), std::optional<std::string>("BETA"));
  EXPECT_EQ(box->defaultValue, TextList{"BETA"});
  TsAiRemove("KEY");
  box->aiToItem(box);
  EXPECT_EQ(TsListBoxValue(box), std::nullopt);
}

// With LastAsDef a value stays while it matches any value, the last one or
// more than one; else the first value takes its place.
TEST_F(ListBoxTest, AValueKeptWhileItMatchesAnyValue) {
  MenuItem* box = TsMenuItemNew(dialog, ITEM_LISTBOX, 0);
  box->ident = {"KEY"};
  box->lastAsDef = 1;
  ASSERT_EQ(TsAiPutTvc("KEY", std::vector<std::string>{"ALPHA", "ALPINE", "GAMMA"}), 0);
  struct Case {
    std::string value;
    std::string after;
  };
  // ALP matches two values and would be refused as typed input, but here one match is enough to
  // keep it, and alpine keeps its lower case. Just DELTA matches nothing; with no Default set it
  // gives way to ALPHA.
  for (const Case& c : {Case{"GAMMA", "GAMMA"}, Case{"GA", "GA"}, Case{"ALP", "ALP"},
                        Case{"alpine", "alpine"}, Case{"DELTA", "ALPHA"}}) {
    TsListBoxSetValue(box, c.value);
    box->vecAiToItem(box);
    EXPECT_EQ(TsListBoxValue(box), std::optional<std::string>(c.after)) << c.value;
  }
  TsAiRemove("KEY");
}

TEST_F(ListBoxTest, ListingAndValueAttribute) {
  definedList("Names", FIELD_NAME, {"ALPHA", "ALPINE", "BETA"});
  MenuItem* box = listBox("Names");
  // The listing accepts wildcards in either case, although the box refuses them as input.
  TsTtyMenuItemShow(box, std::string("al*"));
  EXPECT_NE(shown.find("ALPHA"), std::string::npos);
  EXPECT_NE(shown.find("ALPINE"), std::string::npos);
  EXPECT_EQ(shown.find("BETA"), std::string::npos);
  shown.clear();
  TsTtyMenuItemShow(box, std::string("Q"));
  EXPECT_NE(shown.find("There is no item matching or starting with: Q"), std::string::npos);
  AttrValue out;
  // A value that is not in the list is not given out as the value attribute: the call returns 0
  // for GONE and 1 for BETA.
  TsListBoxSetValue(box, "GONE");
  EXPECT_EQ(TsMenuItemGetAttrib(box, ATTR_VALUE_TEXT, out), 0);
  TsListBoxSetValue(box, "BETA");
  EXPECT_EQ(TsMenuItemGetAttrib(box, ATTR_VALUE_TEXT, out), 1);
  EXPECT_EQ(out.text, "BETA");
  // Setting the Default also sets the value: ALPHA takes the place of BETA.
  EXPECT_EQ(TsMenuItemSetAttrib(box, attrTexts(ATTR_DEFAULT, {"ALPHA"})), 1);
  EXPECT_EQ(TsListBoxValue(box), std::optional<std::string>("ALPHA"));
  // The copy has the value and the name of the list, so it can be used without setting its
  // attributes again.
  MenuItem* copy = TsMenuItemCopy(box, dialog);
  EXPECT_EQ(TsListBoxValue(copy), std::optional<std::string>("ALPHA"));
  EXPECT_EQ(TsListBoxData(copy)->list, TextList{"Names"});
}

// ---- PFListBox ------------------------------------------------------------------------

class PFListBoxTest : public ListBoxTest {
 protected:
  // Builds a box whose entries are named by the vector under PAR. The same key serves for the
  // names, read by vecAiToItem, and for the values, read by aiToItem and written by itemToAi. The
  // tests therefore remove the key before they put the other kind of content under it.
  MenuItem* pfList(const std::vector<std::string>& names, int fieldType = FIELD_REAL) {
    MenuItem* box = TsMenuItemNew(dialog, ITEM_PFLISTBOX, 0);
    box->label = {"Parameters"};
    box->ident = {"PAR"};
    EXPECT_EQ(TsMenuItemSetAttrib(box, attrInt(ATTR_TYPE, fieldType)), 1);
    TsAiRemove("PAR");
    EXPECT_EQ(TsAiPutTvc("PAR", names), 0);
    box->vecAiToItem(box);
    return box;
  }
};

TEST_F(PFListBoxTest, ValuesTypedOneAfterAnotherFillTheEntries) {
  MenuItem* box = pfList({"Mean", "Std dev", "Shift"});
  // An entry without a value holds six blanks, not an empty text, and there are as many values as
  // names from the start.
  EXPECT_EQ(TsPFListBoxValues(box), std::vector<std::string>(3, "      "));
  // The prompt is the name of the entry whose turn it is, so it moves on with each value taken.
  EXPECT_EQ(TsTtyMenuItemPrompt(box), std::optional<std::string>("Mean"));
  EXPECT_EQ(TsTtyMenuItemDefault(box), std::nullopt);
  EXPECT_EQ(feed(box, TOKEN_REAL, "1.5", "1.5"), 4);
  EXPECT_EQ(TsTtyMenuItemPrompt(box), std::optional<std::string>("Std dev"));
  // A refused token does not move the position: the 0.5 that follows still goes to Std dev, the
  // second entry.
  EXPECT_EQ(feed(box, TOKEN_WORD, "x", "x"), 3);
  EXPECT_EQ(shown, "Parameters: x is not a numerical value.\n");
  EXPECT_EQ(feed(box, TOKEN_REAL, "0.5", "0.5"), 4);
  // The last entry ends the input with 5 where the earlier ones gave 4. An integer token is good
  // for a real entry; its text stays "2" and goes to the application as 2.0.
  EXPECT_EQ(feed(box, TOKEN_INTEGER, "2", "2"), 5);
  EXPECT_EQ(TsPFListBoxValues(box), (std::vector<std::string>{"1.5", "0.5", "2"}));
  // No entry is current once the input is finished.
  EXPECT_EQ(TsPFListBoxPosition(box), -1);
  // PAR still holds the names from the fill, so it is removed before the values are sent under it.
  TsAiRemove("PAR");
  box->itemToAi(box);
  std::vector<float> sent;
  ASSERT_EQ(TsAiGetRvc("PAR", sent), 0);
  EXPECT_EQ(sent, (std::vector<float>{1.5f, 0.5f, 2.0f}));
  // The journal: each value as a quoted text; by position the name and value.
  TsJournalReset();
  TsTtyMenuItemJournal(box);
  ASSERT_EQ(TsLogEntries().size(), 3u);
  EXPECT_EQ(TsLogEntries()[1].text, std::optional<std::string>("0.5"));
  TsJournalReset();
  // Positions count from 1, so 2 is Std dev. The call returns 3, the position after it, and for
  // the last entry 0. Each call logs two texts, a name and a value, which makes the four entries
  // below.
  EXPECT_EQ(TsPFListBoxJournalAt(box, 2), 3);
  EXPECT_EQ(TsPFListBoxJournalAt(box, 3), 0);
  ASSERT_EQ(TsLogEntries().size(), 4u);
  // The name is logged in upper case with a hyphen for its blank, so that it is a single word.
  EXPECT_EQ(TsLogEntries()[0].text, std::optional<std::string>("STD-DEV"));
}

TEST_F(PFListBoxTest, WithSelectAnEntryIsChosenFirst) {
  MenuItem* box = pfList({"Mean", "Median"});
  // With Select the input is no longer taken entry by entry: a name chooses the entry first and
  // the next token is its value.
  ASSERT_EQ(TsMenuItemSetAttrib(box, attrInt(ATTR_SELECT, 1)), 1);
  EXPECT_EQ(feed(box, TOKEN_NAME, "Me", "Me"), 3);
  EXPECT_EQ(shown, "Ambiguous input: Me\nIt abbreviates Mean or Median: give more of the word.\n");
  shown.clear();
  EXPECT_EQ(feed(box, TOKEN_NAME, "Q", "Q"), 3);
  EXPECT_EQ(shown, "Input: Q does not match alternative list.\nAlternatives:  Mean  Median\n");
  // Med is enough to tell Median from Mean. The result 4 says that the value is still to come.
  EXPECT_EQ(feed(box, TOKEN_NAME, "Med", "Med"), 4);
  EXPECT_EQ(TsPFListBoxPosition(box), 2);
  // One value finishes the input, although the first entry is still blank.
  EXPECT_EQ(feed(box, TOKEN_REAL, "3.5", "3.5"), 5);
  EXPECT_EQ(TsPFListBoxValues(box), (std::vector<std::string>{"      ", "3.5"}));
  EXPECT_EQ(feed(box, TOKEN_NAME, "Mea", "Mea"), 4);
  // An abort after the choice of Mean finishes the input too and gives the chosen entry up, so a
  // later token is not taken as its value.
  EXPECT_EQ(feed(box, TOKEN_ABORT, "..", ".."), 5);
  EXPECT_EQ(TsPFListBoxPosition(box), -1);
}

TEST_F(PFListBoxTest, LengthErrorDropsTheNamesAndBlankValuesAreUndefined) {
  MenuItem* box = pfList({"A", "B", "C"}, FIELD_TEXT);
  // None of the three entries has been given a value, so they go out as undefined rather than as a
  // vector of blanks.
  TsAiRemove("PAR");
  box->itemToAi(box);
  EXPECT_EQ(TsAiTypeName("PAR"), std::optional<std::string>("UND"));
  box->appDef = 1;
  const std::vector<std::string> two{"1", "2"};
  TsAiRemove("PAR");
  ASSERT_EQ(TsAiPutTvc("PAR", two), 0);
  // Two values are taken for three names without a message here. The lengths are compared when the
  // names are filled next, at the vecAiToItem below.
  box->aiToItem(box);
  EXPECT_EQ(TsPFListBoxValues(box), two);
  const std::vector<std::string> names{"A", "B", "C"};
  TsAiRemove("PAR");
  ASSERT_EQ(TsAiPutTvc("PAR", names), 0);
  shown.clear();
  box->vecAiToItem(box);
  // The mismatch of three names and two values costs the box its names, so it is left without
  // entries.
  EXPECT_TRUE(TsPFListBoxNames(box).empty());
  EXPECT_EQ(
      shown,
      "Error in PFListBox: Parameters.     Ident: PAR\nAll columns in a PFListBox must have same length");
}

// The values an AppDef list was given for one object's entries, then a fill
// for an object that has no entries (a variable that is no function variable,
// in Change Variable), the list answered empty or undefined: both columns are
// empty, without a length error, and the next object's values and entries
// pair up again.
TEST_F(PFListBoxTest, FillWithoutEntriesTakesTheKeptValuesAlong) {
  const std::vector<std::string> values{"x2", "x1"};
  const std::vector<std::string> names{"A", "B"};
  // An empty vector and a key marked undefined both stand for an object without entries and must
  // have the same effect.
  for (bool undefined : {false, true}) {
    SCOPED_TRACE(undefined ? "names undefined" : "no names");
    MenuItem* box = pfList(names, FIELD_TEXT);
    box->appDef = 1;
    TsAiRemove("PAR");
    ASSERT_EQ(TsAiPutTvc("PAR", values), 0);
    // Two values for the two names from pfList, so the box holds a matching pair of columns before
    // the fill without names.
    box->aiToItem(box);
    ASSERT_EQ(TsPFListBoxValues(box), values);
    TsAiRemove("PAR");
    if (undefined) {
      TsAiMarkUndefined("PAR");
    } else {
      ASSERT_EQ(TsAiPutTvc("PAR", std::vector<std::string>{}), 0);
    }
    // Cleared once, before the first fill. The check after the second fill therefore covers every
    // message since this point.
    shown.clear();
    box->vecAiToItem(box);
    EXPECT_EQ(shown, "");
    EXPECT_TRUE(TsPFListBoxNames(box).empty());
    // The kept values have to go together with the names: two values left beside no names would
    // count as columns of different length.
    EXPECT_TRUE(TsPFListBoxValues(box).empty());
    TsAiRemove("PAR");
    ASSERT_EQ(TsAiPutTvc("PAR", values), 0);
    // The values arrive before their names, while the box has no entries. They have to be held
    // until the fill below brings two names to pair with them.
    box->aiToItem(box);
    TsAiRemove("PAR");
    ASSERT_EQ(TsAiPutTvc("PAR", names), 0);
    box->vecAiToItem(box);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(TsPFListBoxNames(box), names);
    EXPECT_EQ(TsPFListBoxValues(box), values);
  }
}

TEST_F(PFListBoxTest, EntryFieldTakesLabelBoundsAndPlace) {
  MenuItem* box = pfList({"A"});
  ASSERT_EQ(TsMenuItemSetAttrib(box, attrInt(ATTR_LENGTH, 12)), 1);
  // The field in which an entry is edited is derived from the box: it has the label of the box, is
  // marked AppDef and is placed by the box's layout.
  MenuItem* field = TsPFListBoxEntryField(box);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->label, TextList{"Parameters"});
  EXPECT_EQ(field->appDef, 1);
  ASSERT_TRUE(field->posLab);
  EXPECT_FLOAT_EQ(field->posLab->column, 1.0f);
  // The row comes to 1.0 + 3.6 + 0.6 + 0.5 = 5.7. It is compared as a float because the sum is not
  // exact in binary.
  EXPECT_FLOAT_EQ(field->posLab->row, static_cast<float>(1.0 + 6 * 0.6 + 0.6 + 0.5));
  // The copy is not filled from the buffer, so its names can come from the box alone.
  MenuItem* copy = TsMenuItemCopy(box, dialog);
  EXPECT_EQ(TsPFListBoxNames(copy), TextList{"A"});
}

}  // namespace
}  // namespace kestra
