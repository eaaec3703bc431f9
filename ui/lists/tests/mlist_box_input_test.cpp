// Line-mode input of the MListBox: operations typed as token sequences, with
// the result of each token, the raw text kept for the journal, the selection
// and the vector the application finds in the buffer afterwards.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/items/item_input.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/lists/tests/list_item_fixture.hpp"
#include "ui/lists/mlist_box.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/menu/item_transfer.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

// The tests work on list items whose alternatives, answer and result share the one buffer key SEL.
// What the key holds therefore depends on the last put, and the tests remove it between uses.
class MListBoxTest : public listtest::ListItemFixture {
 protected:
  // Makes a list as an application would: the alternatives go into the buffer under SEL and the
  // item fills itself from there. SEL still holds the alternatives on return, which a later fill
  // can use again.
  MenuItem* box(int fieldType, const std::vector<std::string>& alternatives,
                std::vector<std::string> selected) {
    MenuItem* item = TsMenuItemNew(dialog, ITEM_MLISTBOX, 0);
    item->label = {"Objects"};
    item->ident = {"SEL"};
    EXPECT_EQ(TsMenuItemSetAttrib(item, attrInt(ATTR_TYPE, fieldType)), 1);
    // Drops what an earlier box or case left under SEL, which may have been of another type.
    TsAiRemove("SEL");
    // An integer list is filled from an integer vector, so the texts are converted first;
    // std::stoi throws on a text that does not begin with a number.
    if (fieldType == FIELD_INTEGER) {
      std::vector<int> numbers;
      for (const std::string& text : alternatives) numbers.push_back(std::stoi(text));
      EXPECT_EQ(TsAiPutIvc("SEL", numbers), 0);
    } else {
      EXPECT_EQ(TsAiPutTvc("SEL", alternatives), 0);
    }
    item->vecAiToItem(item);
    // Set after the fill, because a fill can itself choose a selection, as it does from a default
    // value.
    TsMListBoxSetSelected(item, std::move(selected));
    return item;
  }
};

using Step = listtest::TokenStep;

// One row of the table: the list as it stands, the tokens typed, and what must be found
// afterwards.
struct MListCase {
  const char* what;
  int fieldType;
  // For FIELD_INTEGER each text must be a number, since box converts them.
  std::vector<std::string> alternatives;
  std::vector<std::string> before;
  const char* action;  // the Action attribute; nullptr: none
  // Each step gives the token's kind, text and raw text, then the result expected: 3 for refused,
  // 4 for more to come, 5 for complete. The last member is the journal text where it differs from
  // the raw one, as "EXCLUDE" for a typed "EXCL"; nullptr means no difference.
  std::vector<Step> steps;
  // In the order of the alternatives, not in the order typed.
  std::vector<std::string> after;
  // The whole of the output, compared exactly; an empty text demands silence.
  const char* issued;
};

// Short names to keep the step rows readable. In the table W marks patterns such as A*, N bare
// words, whether keyword or alternative.
constexpr int N = TOKEN_NAME;
constexpr int W = TOKEN_WORD;
constexpr int I = TOKEN_INTEGER;

// GROUP from to step: the opening word, then the three numbers, each taken
// with more to come but the step, which gives `last`.
std::vector<Step> groupSteps(Step opener, const char* from, const char* to, const char* step, int last) {
  // FROM and TO are accepted even in groups that fail, because a group can only be judged once its
  // step is known. A bad group thus shows its 3 at the last token.
  return {opener, {I, from, from, 4, nullptr}, {I, to, to, 4, nullptr}, {I, step, step, last, nullptr}};
}

// Each case builds its own list, types its steps and then looks at four things: the result of each
// token, the messages, the selection, and the vector put back under SEL.
TEST_F(MListBoxTest, OperationsGiveResultsJournalTextsSelectionAndBuffer) {
  // A* matches the first two and B* the last, so a pattern can be told from a single name and from
  // the full list.
  const std::vector<std::string> abc{"A1", "A2", "B1"};
  const std::vector<std::string> ints{"1", "2", "3", "4", "5"};
  // Inside parentheses an action holds until the next one: from A1 A2, B* is included by default,
  // then EXCL A1 leaves A2 B1. ONLY drops the old A2 at its first object, and B1 then joins A1. A
  // group of 5 to 1 by -2 selects 5, 3, 1, kept as 1 3 5. A name without a match is refused with 3
  // outside parentheses but passed over with 4 inside, so the list stays open. INC could mean
  // INCLUDE or INCA and is refused; quotes make it the alternative.
  const MListCase cases[] = {
      {"wildcard with the default action",
       FIELD_TEXT,
       abc,
       {},
       nullptr,
       {{W, "A*", "A*", 5, nullptr}},
       {"A1", "A2"},
       ""},
      {"exclude inside parentheses",
       FIELD_TEXT,
       abc,
       {"A1", "A2"},
       nullptr,
       {{TOKEN_OPEN_PAREN, "(", "(", 4, nullptr},
        {W, "B*", "B*", 4, nullptr},
        {N, "EXCL", "EXCL", 4, "EXCLUDE"},
        {N, "A1", "A1", 4, nullptr},
        {TOKEN_CLOSE_PAREN, ")", ")", 5, nullptr}},
       {"A2", "B1"},
       "Objects: A2 B1\n"},
      {"only, then include",
       FIELD_NAME,
       abc,
       {"A2"},
       nullptr,
       {{TOKEN_OPEN_PAREN, "(", "(", 4, nullptr},
        {N, "ONLY", "ONLY", 4, nullptr},
        {N, "A1", "A1", 4, nullptr},
        {N, "B1", "B1", 4, nullptr},
        {TOKEN_CLOSE_PAREN, ")", ")", 5, nullptr}},
       {"A1", "B1"},
       ""},
      {"group upwards",
       FIELD_INTEGER,
       ints,
       {},
       nullptr,
       groupSteps({N, "GROUP", "GROUP", 4, nullptr}, "1", "5", "2", 5),
       {"1", "3", "5"},
       ""},
      {"group downwards",
       FIELD_INTEGER,
       ints,
       {},
       nullptr,
       groupSteps({N, "gr", "gr", 4, "GROUP"}, "5", "1", "-2", 5),
       {"1", "3", "5"},
       ""},
      {"group step leading away",
       FIELD_INTEGER,
       ints,
       {},
       nullptr,
       groupSteps({N, "GROUP", "GROUP", 4, nullptr}, "1", "5", "-1", 3),
       {},
       "The group STEP value: -1 will create an infinite number of values\nGroup FROM: 1    Group TO: 5\n"},
      {"group step zero",
       FIELD_INTEGER,
       ints,
       {},
       nullptr,
       groupSteps({N, "GROUP", "GROUP", 4, nullptr}, "1", "5", "0", 3),
       {},
       "The step cannot be 0\n"},
      {"group beyond the limit",
       FIELD_INTEGER,
       ints,
       {},
       nullptr,
       groupSteps({N, "GROUP", "GROUP", 4, nullptr}, "1", "100000", "1", 3),
       {},
       "The group holds more than 5000 values.\n"},
      {"a word inside a group",
       FIELD_INTEGER,
       ints,
       {},
       nullptr,
       {{N, "GROUP", "GROUP", 4, nullptr}, {N, "X", "X", 3, nullptr}},
       {},
       "Cannot understand: X. Please finish the group specification.\n"},
      {"keyword abbreviating an alternative",
       FIELD_NAME,
       {"INCA", "B"},
       {},
       nullptr,
       {{N, "INC", "INC", 3, nullptr}},
       {},
       "Ambiguous input: INC\n"},
      {"the quoted alternative",
       FIELD_NAME,
       {"INCA", "B"},
       {},
       nullptr,
       {{TOKEN_TEXT, "INCA", "'INCA'", 5, nullptr}},
       {"INCA"},
       ""},
      {"nothing matches outside parentheses",
       FIELD_TEXT,
       abc,
       {"B1"},
       nullptr,
       {{N, "X", "X", 3, nullptr}},
       {"B1"},
       "Objects: Cannot match: X\nAlternatives:  A1  A2  B1\n"},
      {"nothing matches inside parentheses",
       FIELD_TEXT,
       abc,
       {},
       nullptr,
       {{TOKEN_OPEN_PAREN, "(", "(", 4, nullptr},
        {N, "X", "X", 4, nullptr},
        {TOKEN_CLOSE_PAREN, ")", ")", 5, nullptr}},
       {},
       "Objects: Cannot match: X\nAlternatives:  A1  A2  B1\n"},
      // Without a default the dispatcher keeps the walker at the item and
      // prints nothing.
      {"no default", FIELD_TEXT, abc, {}, nullptr, {{TOKEN_DEFAULT, ":", ":", 4, nullptr}}, {}, ""},
      {"default keeps the selection",
       FIELD_TEXT,
       abc,
       {"A2"},
       nullptr,
       {{TOKEN_DEFAULT, ":", ":", 5, "( )"}},
       {"A2"},
       "Objects: A2\n"},
      {"action required first",
       FIELD_TEXT,
       abc,
       {},
       "REQUIRED",
       {{N, "A1", "A1", 3, nullptr}, {N, "INC", "INC", 4, "INCLUDE"}, {N, "A1", "A1", 5, nullptr}},
       {"A1"},
       "Cannot understand: A1. Please select an action.\n"},
      {"real number in an integer list",
       FIELD_INTEGER,
       ints,
       {"2"},
       nullptr,
       {{TOKEN_REAL, "2.5", "2.5", 3, nullptr}},
       {"2"},
       "Cannot understand: 2.5. Please give a whole number.\n"},
      {"exclude of nothing completes",
       FIELD_TEXT,
       abc,
       {"A1"},
       nullptr,
       {{N, "EXCLUDE", "EXCLUDE", 4, nullptr}, {N, "Q", "Q", 5, nullptr}},
       {"A1"},
       "Objects: Cannot match: Q\nAlternatives:  A1  A2  B1\nObjects: A1\n"},
  };
  for (const MListCase& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    // Texts journaled by the case before must not count towards this one.
    TsJournalReset();
    MenuItem* item = box(c.fieldType, c.alternatives, c.before);
    if (c.action != nullptr) {
      // Set before typing, since REQUIRED decides what the first token may be. A refused attribute
      // ends the test, as the steps would then run against the default action.
      ASSERT_EQ(TsMenuItemSetAttrib(item, attrTexts(ATTR_ACTION, {c.action})), 1);
    }
    typeSteps(item, c.steps);
    EXPECT_EQ(TsMListBoxSelected(item), c.after);
    EXPECT_EQ(shown, c.issued);
    // SEL still holds the alternatives put by box. Without the removal a put that wrote nothing
    // could pass for one that wrote them.
    TsAiRemove("SEL");
    item->itemToAi(item);
    // An empty selection is put as an undefined key, not as a vector of length zero, so there is
    // nothing to read back.
    if (c.after.empty()) {
      EXPECT_EQ(TsAiTypeName("SEL"), std::optional<std::string>("UND"));
    } else {
      int count = 0;
      int status = 0;
      // Read as text whatever the field type, which lets integer and text cases share the one
      // `after` list.
      EXPECT_EQ(TsAiGetVecAsText("SEL", c.fieldType, count, status), c.after);
      EXPECT_EQ(status, 0);
    }
    // The next case makes another item with the ident SEL under the same dialog.
    TsMenuItemUnlink(item);
  }
}

TEST_F(MListBoxTest, DefaultActionIsJournaledBeforeTheFirstObject) {
  MenuItem* item = box(FIELD_TEXT, {"A1", "A2"}, {});
  // The first token is an object with no action word before it, so the list has to supply the
  // action itself.
  TtyToken token{TOKEN_WORD, "A*", "A*"};
  int result = 0;
  TsTtyMenuItemInput(item, token, result);
  // Stops here if the log is empty, as the next line reads its first entry.
  ASSERT_EQ(TsLogEntries().size(), 1u);
  EXPECT_EQ(TsLogEntries()[0].text, std::optional<std::string>("INCLUDE"));
  // Separates the two kinds of journaling: what follows must come from TsTtyMenuItemJournal alone
  // and not from the typed token.
  TsJournalReset();
  TsTtyMenuItemJournal(item);
  std::vector<std::string> texts;
  for (const JournalEntry& entry : TsLogEntries()) texts.push_back(entry.text.value_or(""));
  // The selection is written with ONLY, so replaying it gives A1 and A2 whatever was selected
  // before; INCLUDE would add to an older selection.
  EXPECT_EQ(texts, (std::vector<std::string>{"(", "ONLY", "A1", "A2", ")"}));
}

// The first list goes from the default action to none, and the same questions are asked in both
// states. A second list then shows the texts for a list that still has its default.
TEST_F(MListBoxTest, PromptDefaultAlternativesAndActionChoice) {
  MenuItem* item = box(FIELD_TEXT, {"A1", "B1"}, {"B1"});
  EXPECT_EQ(TsTtyMenuItemPrompt(item), std::optional<std::string>("Objects (Include)"));
  EXPECT_EQ(TsTtyMenuItemDefault(item), std::optional<std::string>(")"));
  // The order counts: the opening parenthesis and the keywords come first, the alternatives last.
  EXPECT_EQ(TsTtyMenuItemChoices(item), std::optional<TextList>(TextList{"LOOP", "(", "EXCLUDE", "INCLUDE",
                                                                         "ONLY", "GROUP", "A1", "B1"}));
  EXPECT_EQ(TsMenuItemSetAttrib(item, attrTexts(ATTR_ACTION, {"NONE"})), 1);
  // A value that is not an action is refused with 0 and leaves NONE in force, as the prompt on the
  // next line shows.
  EXPECT_EQ(TsMenuItemSetAttrib(item, attrTexts(ATTR_ACTION, {"SOME"})), 0);
  EXPECT_EQ(TsTtyMenuItemPrompt(item), std::optional<std::string>("Objects (Select Action)"));
  // With no action chosen there is no default to offer, where the same list gave ")" before.
  EXPECT_EQ(TsTtyMenuItemDefault(item), std::nullopt);
  TsTtyMenuItemShow(item, std::nullopt);
  EXPECT_NE(shown.find("Please type ( or select between the actions:"), std::string::npos);
  EXPECT_NE(shown.find("INCLUDE  EXCLUDE  ONLY"), std::string::npos);
  shown.clear();
  // A new item, because the first one now has the action NONE; box also puts the alternatives
  // under SEL afresh.
  MenuItem* plain = box(FIELD_TEXT, {"A1", "B1"}, {"B1"});
  TsTtyMenuItemShow(plain, std::nullopt);
  EXPECT_NE(shown.find("Available values (selected values are shown in parentheses):"), std::string::npos);
  EXPECT_NE(shown.find("(B1)"), std::string::npos);
  shown.clear();
  TsTtyMenuItemHelp(plain, std::nullopt);
  EXPECT_NE(shown.find("Multiple selection in list of items - Line mode"), std::string::npos);
  EXPECT_NE(shown.find("action used, and is initially set to: INCLUDE"), std::string::npos);
}

TEST_F(MListBoxTest, DefaultSelectsAtFillAndAnswerIsReadBack) {
  MenuItem* item = box(FIELD_TEXT, {"A1", "B1"}, {});
  // Given after box has filled the list, so it takes effect only with the second fill below.
  item->defaultValue = {"B1"};
  // Needs the alternatives that box left under SEL; B1 is among them and becomes the selection.
  item->vecAiToItem(item);
  EXPECT_EQ(TsMListBoxSelected(item), TextList{"B1"});
  // The same key now changes its role, from the alternatives read by vecAiToItem to the answer
  // read by aiToItem.
  TsAiRemove("SEL");
  const std::vector<std::string> answer{"A1"};
  ASSERT_EQ(TsAiPutTvc("SEL", answer), 0);
  // The answer A1 replaces the selected default B1; it is not added to it.
  item->aiToItem(item);
  EXPECT_EQ(TsMListBoxSelected(item), answer);
  // The copy has the selection without being filled or given an answer itself.
  MenuItem* copy = TsMenuItemCopy(item, dialog);
  EXPECT_EQ(TsMListBoxSelected(copy), answer);
}

// A create dialog's list takes the application's answer (AppDef): the
// update of a new object leaves its key undefined, so the list starts empty
// and an object typed without an action (INCLUDE) is all it selects. A Print
// dialog's list (no AppDef) keeps its selection from the command before, and
// INCLUDE adds to it.
TEST_F(MListBoxTest, UndefinedAnswerEmptiesOnlyAListThatTakesTheApplicationsValue) {
  // Both rounds start from A1 and B1 selected and differ in appDef alone.
  for (const bool appDef : {true, false}) {
    SCOPED_TRACE(appDef ? "AppDef" : "no AppDef");
    MenuItem* item = box(FIELD_TEXT, {"A1", "B1", "C1"}, {"A1", "B1"});
    item->appDef = appDef ? 1 : 0;
    // Takes away the alternatives before the mark is set, so the transfer meets an undefined key
    // and not the old vector.
    TsAiRemove("SEL");
    TsAiMarkUndefined("SEL");
    // The switch outlives this item, so its value is kept and put back after the transfer.
    const int printSwitch = TsXsPrintSwitch();
    XSSETPRT(1);
    shown.clear();
    messages.clear();
    TsItemTreeTransfer(TRANSFER_TAKE, item);
    XSSETPRT(printSwitch);
    // An undefined answer is an ordinary state here and must pass without output or message.
    EXPECT_EQ(shown, "");
    EXPECT_TRUE(messages.empty());
    // The result 5 is the same in both rounds; what the earlier selection became shows only in the
    // next check.
    typeSteps(item, {{N, "C1", "C1", 5, nullptr}});
    // With AppDef the take emptied the list, so INCLUDE of C1 gives C1. Without it A1 and B1 were
    // kept and C1 joins them.
    EXPECT_EQ(TsMListBoxSelected(item), appDef ? TextList{"C1"} : (TextList{"A1", "B1", "C1"}));
    TsMenuItemUnlink(item);
  }
}

}  // namespace
}  // namespace kestra
