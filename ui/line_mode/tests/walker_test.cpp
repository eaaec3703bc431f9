// The walker on a small menu: complete commands journaled as one line, the
// prompts on the way, defaults, loops, aborts, a callback asking for a new
// try, refusals ending the program, and the command loop.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ui/line_mode/tests/line_mode_fixture.hpp"
#include "ui/output/field_types.hpp"

namespace kestra {
namespace {

using linetest::callbackRecord;
using linetest::LineModeFixture;

class WalkerTest : public LineModeFixture {};

TEST_F(WalkerTest, CompleteCommandIsOneJournalLineAndReturnsToTheTop) {
  EXPECT_EQ(TsPrompt(), "# ");
  EXPECT_EQ(type({"cre ev"}), "Event name? ");
  EXPECT_EQ(type({"X1"}), "Value? /1.0/");
  EXPECT_EQ(type({"2.5 'a note'"}), "# ");
  EXPECT_EQ(journalLines(), (std::vector<std::string>{"CREATE EVENT X1 2.5 'a note'"}));
  EXPECT_EQ(callbackRecord().actions, (std::vector<std::string>{"CrEv+Acc"}));
  EXPECT_EQ(TsCurrentItem(), mainWindow);
  EXPECT_TRUE(TsLogEntries().empty());
}

TEST_F(WalkerTest, CommentsAtTheTopAreJournaledAtOnceAndDoublePercentIsNot) {
  type({"% first note", "%% not kept", "$2*3$"});
  EXPECT_EQ(journalLines(), (std::vector<std::string>{"% first note", "% $2*3$"}));
  EXPECT_EQ(forcedExits, 1) << "the value 6 is no command";
}

TEST_F(WalkerTest, ContinuedLineIsJoinedBeforeTokenizing) {
  EXPECT_EQ(type({"cre ev \\"}), ">> ");
  EXPECT_EQ(TsCurrentItem(), mainWindow);
  type({"X2 3 n"});
  EXPECT_EQ(journalLines(), (std::vector<std::string>{"CREATE EVENT X2 3 n"}));
}

TEST_F(WalkerTest, DefaultsAreTakenUntilAFieldHasNone) {
  EXPECT_EQ(type({"cre ev X3 ;"}), "Note? ");
  EXPECT_EQ(TsCurrentItem(), noteField);
  type({"n"});
  EXPECT_EQ(journalLines(), (std::vector<std::string>{"CREATE EVENT X3 1.0 n"}));
  // An empty line takes one default.
  type({"cre ev X4", "", "n"});
  EXPECT_EQ(journalLines().back(), "CREATE EVENT X4 1.0 n");
}

TEST_F(WalkerTest, LoopRepeatsTheCommandUntilEnd) {
  type({"cre ev", "loop", "A 1 n"});
  EXPECT_EQ(TsCurrentItem(), nameField);
  type({"B 2 m"});
  EXPECT_EQ(TsCurrentItem(), nameField);
  EXPECT_EQ(type({"END"}), "# ");
  EXPECT_EQ(journalLines(), (std::vector<std::string>{"CREATE EVENT A 1 n", "CREATE EVENT B 2 m"}));
  EXPECT_EQ(callbackRecord().actions.size(), 2U);
  EXPECT_TRUE(nameField->loop.empty());
  EXPECT_TRUE(TsLogEntries().empty());
}

TEST_F(WalkerTest, AbortInsideALoopEndsTheLoopAndTheCommand) {
  type({"cre ev", "loop", "A 1 n", "C", ".."});
  EXPECT_EQ(TsCurrentItem(), mainWindow);
  EXPECT_TRUE(nameField->loop.empty());
  EXPECT_TRUE(TsCommandAborted());
  EXPECT_TRUE(TsLogEntries().empty());
  EXPECT_EQ(journalLines(), (std::vector<std::string>{"CREATE EVENT A 1 n"}));
}

TEST_F(WalkerTest, BackAbortsToTheLoopPointOnly) {
  type({"cre ev", "loop", "A 1", "<<<"});
  EXPECT_EQ(TsCurrentItem(), nameField);
  EXPECT_FALSE(nameField->loop.empty());
  type({"B 1 n", "end"});
  EXPECT_EQ(journalLines(), (std::vector<std::string>{"CREATE EVENT B 1 n"}));
  type({"cre ev C <<<"});
  EXPECT_EQ(TsCurrentItem(), mainWindow);
  EXPECT_TRUE(TsLogEntries().empty());
}

TEST_F(WalkerTest, LoopAtTheTopLevelAndEndWithoutLoopAreWarnings) {
  type({"loop"});
  EXPECT_NE(shown.find("It is not possible to start a LOOP at the top command level\n"), std::string::npos);
  EXPECT_TRUE(TsWalkerAborted());
  EXPECT_TRUE(mainWindow->loop.empty());
  type({"cre ev", "end"});
  EXPECT_NE(shown.find("No loop is in effect at: Name\n"), std::string::npos) << shown;
  EXPECT_EQ(TsCurrentItem(), nameField);
  EXPECT_EQ(forcedExits, 0);
}

TEST_F(WalkerTest, NewTryTakesBackTheLastValue) {
  callbackRecord().failures = 1;
  type({"cre ev BAD 1 n"});
  EXPECT_EQ(TsCurrentItem(), noteField);
  ASSERT_FALSE(TsLogEntries().empty());
  EXPECT_EQ(TsLogEntries().back().text, std::optional<std::string>("1"));
  EXPECT_TRUE(journalLines().empty());
  type({"m"});
  EXPECT_EQ(journalLines(), (std::vector<std::string>{"CREATE EVENT BAD 1 m"}));
  EXPECT_EQ(callbackRecord().actions.size(), 2U);
}

TEST_F(WalkerTest, RefusedTokenEndsTheProgramWithTheBanner) {
  type({"cre nope more"});
  EXPECT_EQ(forcedExits, 1);
  EXPECT_NE(shown.find("Input: nope does not match alternative list\n"), std::string::npos) << shown;
  // A word refused is no forgotten Exit.
  EXPECT_EQ(shown.find("Forgot Exit"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" *     INPUT FILE ERROR -- FORCED EXIT OF PROGRAM  *\n"), std::string::npos);
  EXPECT_EQ(TsQueuedTokens(), 0U);
  EXPECT_TRUE(TsWalkerAborted());
}

// The exit code the run ends with says whether every command did what it
// was asked: a refusal or failure counts even when the input given again
// afterwards succeeds; the user's own abort or step back does not.
TEST_F(WalkerTest, EveryRefusedOrFailedCommandMakesTheRunEndWithCodeOne) {
  struct Case {
    const char* what;
    int failures;
    std::vector<std::string> lines;
    int exitCode;
  };
  const std::vector<Case> cases = {
      {"complete commands", 0, {"cre ev A 1 n", "cre var V"}, 0},
      {"an abort by the user", 0, {"cre ev B", ".."}, 0},
      {"a step back by the user", 0, {"cre ev C <<<"}, 0},
      {"a loop ended by END", 0, {"cre ev", "loop", "D 1 n", "end"}, 0},
      {"a failed accept given again", 1, {"cre ev E 1 n", "m"}, 1},
      {"LOOP at the top level", 0, {"loop"}, 1},
      {"END without a loop", 0, {"cre ev", "end", ".."}, 1},
      {"a recursive entrance", 0, {"cre ev F", "#cre ev", ".."}, 1},
      {"a refused word", 0, {"cre nope"}, 1},
  };
  for (const Case& c : cases) {
    TsSessionEndReset();
    TsWalkerReset(mainWindow);
    callbackRecord().failures = c.failures;
    type(c.lines);
    EXPECT_EQ(TsExitCode(), c.exitCode) << c.what;
  }
}

TEST_F(WalkerTest, InsertedCommandReturnsToTheInterruptedItem) {
  type({"cre ev X5", "#cre var V1"});
  EXPECT_EQ(TsCurrentItem(), valueField);
  type({"2 n"});
  EXPECT_EQ(journalLines(), (std::vector<std::string>{"CREATE VARIABLE V1", "CREATE EVENT X5 2 n"}));
  EXPECT_EQ(callbackRecord().actions, (std::vector<std::string>{"CrVa+Acc", "CrEv+Acc"}));
  // The dialog under way cannot be entered again.
  type({"cre ev X6", "#cre ev"});
  EXPECT_NE(shown.find("Recursive command entrance is not allowed. Command aborted.\n"), std::string::npos);
  EXPECT_EQ(TsCurrentItem(), valueField);
}

// A dialog whose fields are chosen by name refuses a word that abbreviates
// two of them as input it cannot take, not as an entrance into itself.
TEST_F(WalkerTest, AmbiguousWordInADialogIsARefusedTokenNotARecursiveEntrance) {
  dialog->select = 1;
  type({"cre ev n"});
  EXPECT_NE(shown.find("Ambiguous input: n\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Recursive command entrance"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Input file error. Please correct command.\n"), std::string::npos) << shown;
  EXPECT_EQ(forcedExits, 1);
}

TEST_F(WalkerTest, ListingAndAlternatives) {
  type({"?"});
  EXPECT_NE(shown.find("CREATE"), std::string::npos);
  type({"cre ev X6"});
  int defaultIndex = -2;
  const std::vector<std::string> alternatives = TsLineAlternatives(defaultIndex);
  ASSERT_GE(defaultIndex, 0);
  EXPECT_EQ(alternatives[static_cast<std::size_t>(defaultIndex)], "1.0");
  EXPECT_EQ(alternatives.back(), "LOOP");
  EXPECT_EQ(TsChildLabels(dialog, std::nullopt), (std::vector<std::string>{"NAME", "NOTE", "VALUE"}));
  EXPECT_EQ(TsChildLabels(dialog, std::string("N")), (std::vector<std::string>{"NAME", "NOTE"}));
}

TEST_F(WalkerTest, NextItemFindsTheAcceptButtonThenNothing) {
  MenuItem* ok = menutest::findItem(dialog, ITEM_PUSHBUTTON, "  OK  ");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(TsNextItem(noteField), ok);
  EXPECT_EQ(TsNextItem(ok), nullptr);
  EXPECT_EQ(TsNextItem(nameField), valueField);
  EXPECT_EQ(TsSelectable(ok), 0);
  EXPECT_EQ(TsNextItem(mainWindow), menuBar);
}

TEST_F(WalkerTest, NextItemTakesTheButtonsOfTheChosenPage) {
  // Two pages with final buttons of their own, as the Create Event dialog has
  // for a single event and a union: after the second page's field the walk
  // goes on to that page's buttons, never to the first page's (whose accept
  // would send the first page's action text).
  MenuItem* opener = TsMenuItemNew(create, ITEM_PUSHBUTTON, 0);
  opener->label = {"Kinds"};
  MenuItem* kinds = TsMenuItemNew(opener, ITEM_DIALOGBOX, 0);
  kinds->label = {"Kinds"};
  kinds->actTxt = "CrKi";
  MenuItem* box = TsMenuItemNew(kinds, ITEM_RADIOBOX, 0);
  box->label = {"Kind"};
  std::vector<MenuItem*> pages;
  std::vector<MenuItem*> fields;
  for (const char* page : {"Single", "Union"}) {
    MenuItem* button = TsMenuItemNew(box, ITEM_RADIOBUTTON, 0);
    button->label = {page};
    button->actTxt = std::string("+") + page;
    MenuItem* field = TsMenuItemNew(button, ITEM_INPUTFIELD, FIELD_TEXT);
    field->label = {std::string(page) + " text"};
    MenuItem* buttons = TsMenuItemNew(button, ITEM_FINALBUTTONS, 0);
    buttons->cbkAcc = "CBEVNT";
    TsItemSetAction(buttons, {"Apply", "Close"});
    pages.push_back(button);
    fields.push_back(field);
  }
  for (std::size_t page = 0; page < pages.size(); ++page) {
    TsItemSetChoice(box, pages[page]);
    MenuItem* next = TsNextItem(fields[page]);
    ASSERT_NE(next, nullptr) << "page " << page;
    EXPECT_EQ(next->type, ITEM_PUSHBUTTON) << "page " << page;
    const MenuItem* on = next;
    while (on != nullptr && on->parent != box) on = on->parent;
    EXPECT_EQ(on, pages[page]) << "page " << page;
  }
}

// A dialog whose option menu offers two pages, each with its own accept of
// an action text as long as the other's: the command accepts the chosen
// page, not the first page of the dialog.
TEST_F(WalkerTest, AcceptIsThatOfTheChosenPage) {
  auto add = [](MenuItem* parent, int type, const std::string& label, int field = 0) {
    MenuItem* item = TsMenuItemNew(parent, type, field);
    item->label = {label};
    return item;
  };
  MenuItem* pages = add(add(create, ITEM_PUSHBUTTON, "Pages"), ITEM_DIALOGBOX, "Pages");
  pages->actTxt = "CrPg";
  MenuItem* menu = add(pages, ITEM_OPTIONMENU, "Kind");
  menu->ident = {"KIND"};
  MenuItem* first = nullptr;
  for (const char* page : {"First", "Second"}) {
    MenuItem* button = add(menu, ITEM_OPTIONBUTTON, page);
    button->actTxt = std::string("+") + page[0];
    add(button, ITEM_INPUTFIELD, "Size", FIELD_DOUBLE)->ident = {std::string("SIZE") + page[0]};
    MenuItem* buttons = TsMenuItemNew(button, ITEM_FINALBUTTONS, 0);
    buttons->cbkAcc = "CBEVNT";
    TsItemSetAction(buttons, {"Apply", "Close"});
    if (first == nullptr) first = button;
  }
  type({"cre pages second"});
  EXPECT_NE(TsItemChoice(menu), first);
  type({"5"});
  EXPECT_EQ(TsCurrentItem(), mainWindow) << shown;
  type({"cre pages first 6"});
  EXPECT_EQ(callbackRecord().actions, (std::vector<std::string>{"CrPg+S+Acc", "CrPg+F+Acc"}));
  EXPECT_EQ(journalLines(), (std::vector<std::string>{"CREATE PAGES SECOND 5", "CREATE PAGES FIRST 6"}));
  EXPECT_EQ(TsItemChoice(menu), first);
}

// A dialog whose option menu has a page per kind, each with its own accept
// buttons: the page chosen is accepted, not the first page of the menu, whose
// action text is as long; and a page's buttons whose FinalButtons is not
// active are passed over.
TEST_F(WalkerTest, AcceptOfTheChosenPageAndItsActiveButtons) {
  MenuItem* opener = TsMenuItemNew(create, ITEM_PUSHBUTTON, 0);
  opener->label = {"Thing"};
  MenuItem* thing = TsMenuItemNew(opener, ITEM_DIALOGBOX, 0);
  thing->label = {"Thing"};
  thing->actTxt = "CrTh";
  MenuItem* kind = TsMenuItemNew(thing, ITEM_OPTIONMENU, 0);
  kind->label = {"Kind"};
  kind->ident = {"KIND"};
  auto page = [&](const std::string& label, const std::string& act) {
    MenuItem* button = TsMenuItemNew(kind, ITEM_OPTIONBUTTON, 0);
    button->label = {label};
    button->actTxt = act;
    MenuItem* field = TsMenuItemNew(button, ITEM_INPUTFIELD, FIELD_DOUBLE);
    field->label = {label + " value"};
    field->ident = {label};
    return button;
  };
  auto buttons = [](MenuItem* parent, const std::string& act) {
    MenuItem* final = TsMenuItemNew(parent, ITEM_FINALBUTTONS, 0);
    final->cbkAcc = "CBEVNT";
    final->actTxt = act;
    TsItemSetAction(final, {"OK", "Cancel"});
    return final;
  };
  MenuItem* alpha = page("Alpha", "+Alp");
  buttons(alpha, "");
  MenuItem* beta = page("Beta", "+Bet");
  buttons(beta, "+Off")->ifAppState = {"NeverSet"};
  buttons(beta, "+On");

  type({"cre thing beta 2.5"});
  type({"cre thing alpha 1.5"});
  EXPECT_EQ(callbackRecord().actions, (std::vector<std::string>{"CrTh+Bet+On+Acc", "CrTh+Alp+Acc"}));
  EXPECT_EQ(TsCurrentItem(), mainWindow);
}

TEST_F(WalkerTest, CommandWhosePathBecameInactiveIsAborted) {
  type({"cre ev"});
  create->ifAppState = {"Ready"};
  type({"X7"});
  EXPECT_NE(shown.find("The following command is presently not valid and is therefore aborted:\n"),
            std::string::npos)
      << shown;
  EXPECT_EQ(TsCurrentItem(), mainWindow);
  EXPECT_TRUE(TsLogEntries().empty());
  EXPECT_EQ(TsExitCode(), 1) << "the command was not done";
}

TEST_F(WalkerTest, CommandLoopEndsAtTheEndOfInputWithTheBanner) {
  std::vector<std::string> input = {"cre ev X8 1 n\n", ""};
  std::vector<std::string> prompts;
  int afterCommands = 0;
  LineModeEnvironment env = TsLineModeEnvironment();
  env.receiveCommand = [&](const std::string& prompt) -> std::optional<std::string> {
    prompts.push_back(prompt);
    std::string line = input.front();
    input.erase(input.begin());
    return line;
  };
  env.afterCommand = [&](const std::string&, int status) {
    EXPECT_EQ(status, 0);
    ++afterCommands;
  };
  TsSetLineModeEnvironment(env);
  TsCommandLoop(TsPrompt());
  EXPECT_EQ(prompts, (std::vector<std::string>{"# ", "# "}));
  EXPECT_EQ(afterCommands, 1);
  EXPECT_EQ(forcedExits, 1);
  EXPECT_NE(shown.find("\n\n ***************************************************\n"
                       " *     END OF INPUT  --  FORCED EXIT OF PROGRAM    *\n"),
            std::string::npos);
  // Input that ended without Exit may have forgotten it.
  EXPECT_NE(shown.find("Forgot Exit at end of input file or\nFORCED-EXIT on command line?"),
            std::string::npos)
      << shown;
  EXPECT_EQ(journalLines(), (std::vector<std::string>{"CREATE EVENT X8 1 n"}));
}

}  // namespace
}  // namespace kestra
