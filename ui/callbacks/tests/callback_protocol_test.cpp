// The callback protocol with test callbacks: action texts, calls by name with
// their trace, chained callbacks, the answers read back after a stop, fills
// and list refills, and the close-down of status -1.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/registry.hpp"
#include "base/tables/page_writer.hpp"
#include "platform/units.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"
#include "ui/journal/journal_file.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// What the first callback does, and what the callbacks saw, in order.
struct Plan {
  int status = 0;
  // An answer whose text is empty is not put at all, so a default Plan makes abc a callback that
  // just succeeds.
  std::string nextCallback;
  std::string nextAction;
  std::string setState;
  std::string setFlag;
  // Leaves the integer 7 under "Left" for a chained xyz to read.
  bool putLeft = false;
  std::string refillList;
};
// Callbacks are plain functions called by name, so what they are to do and what they saw passes
// through globals. SetUp resets the plan, the calls, the slots, g_xyzLeft and g_fillStatus; the
// others are set or cleared by the callbacks and tests that use them.
Plan g_plan;
std::vector<std::string> g_calls;
int g_xyzLeft = 0;
std::vector<std::string> g_xyzStates;
int g_fillStatus = 0;
std::vector<std::string> g_slots;

// Notes its call, then puts the answers the plan asks for into the buffer, where the protocol
// reads them back once the callback has returned its status.
void abc(std::string_view text, int& status) {
  g_calls.push_back("ABC(" + std::string(text) + ")");
  int st = 0;
  if (!g_plan.nextCallback.empty()) XSPTXT("NextCallback", g_plan.nextCallback, st);
  if (!g_plan.nextAction.empty()) XSPTXT("NextAction", g_plan.nextAction, st);
  if (g_plan.putLeft) XSPINT("Left", 7, st);
  int stored = 0;
  if (!g_plan.setState.empty()) {
    std::vector<std::string> names{g_plan.setState};
    XSPTVC("SetAppState", names, stored, st);
  }
  if (!g_plan.setFlag.empty()) XSSFLG(g_plan.setFlag, st);
  if (!g_plan.refillList.empty()) XSPINT(g_plan.refillList, 1, st);
  status = g_plan.status;
}

void xyz(std::string_view text, int& status) {
  g_calls.push_back("XYZ(" + std::string(text) + ")");
  int st = 0;
  // Reads what abc left: 7 here shows that the buffer was not cleared between two chained
  // callbacks.
  XSGINT("Left", g_xyzLeft, st);
  g_xyzStates.clear();
  TsAiGetTvc("CurAppState", g_xyzStates);
  status = 0;
}

void upd(std::string_view text, int& status) {
  g_calls.push_back("UPD(" + std::string(text) + ")");
  status = 0;
}

// Puts its values whatever status it then returns, so that a failing fill still has something for
// the list to take. "b" before "a" shows that the list keeps the order given and does not sort.
void fillVars(std::string_view text, int& status) {
  g_calls.push_back("FILLVARS(" + std::string(text) + ")");
  std::vector<std::string> values{"b", "a"};
  TsAiPutTvc("VarList", values);
  status = g_fillStatus;
}

std::string g_journalFile;
std::vector<std::string> g_helpList;

// Copies the list while the callback runs, because the protocol removes the key from the buffer
// after the help event.
void help(std::string_view text, int& status) {
  g_calls.push_back("HLP(" + std::string(text) + ")");
  g_helpList.clear();
  TsAiGetTvc("HelpItemList", g_helpList);
  status = 0;
}

// Answers with a new journal file, leave to overwrite it, and a text to be journaled in place of
// the action.
void journalAnswers(std::string_view text, int& status) {
  g_calls.push_back("JNL(" + std::string(text) + ")");
  int st = 0;
  XSPTXT("JnlFilename", g_journalFile, st);
  XSPINT("JnlOverwrite", 1, st);
  XSPTXT("JnlTextReplace", "PLOT ALL", st);
  status = 0;
}

void closer(std::string_view text, int& status) {
  g_calls.push_back("CLOSER(" + std::string(text) + ")");
  status = -1;
}

// A fill that gives a later list a fill callback, or unlinks it, once.
MenuItem* g_later = nullptr;
// Chooses what fillLater does with g_later: true unlinks it, false gives it a callback. fillLater
// does not set it back, so the test that sets it does.
bool g_unlinkLater = false;

void fillLater(std::string_view text, int& status) {
  g_calls.push_back("LATER(" + std::string(text) + ")");
  // The unlinked item is let go at once, in the middle of the update that is filling the dialog,
  // and pointers to it are dead from here on.
  if (g_later != nullptr && g_unlinkLater) TsMenuItemUnlink(g_later).reset();
  if (g_later != nullptr && !g_unlinkLater) TsMenuItemSetAttrib(g_later, attrText(ATTR_CBKFIL, "FILLVARS"));
  // Makes the change happen once: later calls find null and just note that they ran.
  g_later = nullptr;
  status = 0;
}

// Stands in a list's vecAiToItem slot, so that a test sees that the list was told to take its
// values without needing a real list behind it.
void slotVecAiToItem(MenuItem* item) { g_slots.push_back("take " + TsItemLabel(item)); }

void registerKind1(IvkTextRoutineF routine, std::string_view name) {
  int kind = 1;
  AIRGCB(kind, IvkRoutine(routine), name);
}

class CallbackProtocolTest : public menutest::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    IvkReset();
    TsCallbackReset();
    TsSessionEndReset();
    g_plan = Plan{};
    g_calls.clear();
    g_slots.clear();
    g_xyzLeft = 0;
    g_fillStatus = 0;
    TsRegisterTesselCallbacks();
    // Registered with trailing blanks but called as "ABC" by the OK button, so the tests also hold
    // the registration to names padded with blanks.
    registerKind1(abc, "ABC   ");
    registerKind1(xyz, "XYZ");
    registerKind1(upd, "UPD");
    registerKind1(fillVars, "FILLVARS");
    registerKind1(closer, "CLOSER");
    registerKind1(journalAnswers, "JNL");
    registerKind1(help, "HLP");
    // The pull-down "Set" holds a button opening the dialog "+Tit" whose OK
    // button accepts.
    MenuItem* menuBar = TsMenuItemNew(mainWindow, ITEM_MENUBAR, 0);
    pulldown = TsMenuItemNew(menuBar, ITEM_PULLDOWN, 0);
    // The button lies under main window, menu bar, pull-down, opener, dialog. Of these the tests
    // give a text to the pull-down ("Set") and the dialog ("+Tit"), which makes "Set+Tit+Acc" for
    // the accept of OK.
    pulldown->actTxt = "Set";
    MenuItem* opener = TsMenuItemNew(pulldown, ITEM_PUSHBUTTON, 0);
    dialog = TsMenuItemNew(opener, ITEM_DIALOGBOX, 0);
    dialog->actTxt = "+Tit";
    ok = TsMenuItemNew(dialog, ITEM_PUSHBUTTON, 0);
    ok->label = {"OK"};
    ok->cbkAcc = "ABC";
  }
  void TearDown() override {
    TsCallbackReset();
    TsSessionEndReset();
    TsJournalReset();
    IvkReset();
    MenuFixture::TearDown();
  }

  // The texts of one message class in the order they came; a test that compares the whole list
  // also proves that no further message of that class was written.
  std::vector<std::string> texts(int msgClass) const {
    std::vector<std::string> out;
    for (const auto& message : messages) {
      if (message.msgClass == msgClass) out.push_back(message.text);
    }
    return out;
  }

  MenuItem* pulldown = nullptr;
  MenuItem* dialog = nullptr;
  MenuItem* ok = nullptr;
};

TEST_F(CallbackProtocolTest, ActionTextJoinsTheFragmentsOutermostFirst) {
  // Indexed by the event's number, so the order has to be that of the constants from CBK_HLP to
  // CBK_PCK.
  const char* expected[] = {"Set+Tit+Hlp", "Set+Tit+Acc", "Set+Tit+Upd", "Set+Tit+Fil", "Set+Tit+Pck"};
  for (int event = CBK_HLP; event <= CBK_PCK; ++event) {
    EXPECT_EQ(TsCbkActionTxt(ok, event), expected[event]) << event;
  }
  // The text stops at the item asked about: the dialog below the pull-down adds nothing.
  EXPECT_EQ(TsCbkActionTxt(pulldown, CBK_ACC), "Set+Acc");
  // 5 lies past the five event kinds, which gives an empty text and one error message instead of a
  // made-up ending.
  EXPECT_EQ(TsCbkActionTxt(ok, 5), "");
  EXPECT_EQ(texts(OUT_ERROR), std::vector<std::string>{"TsCbkActionTxt called with unknown callback type\n"});
}

TEST_F(CallbackProtocolTest, OkCallsTheAcceptCallbackWithItsActionText) {
  // The first argument is the mode, 1 for line mode and 0 for the windowed interface.
  EXPECT_EQ(TsActivate(1, ok), 0);
  EXPECT_EQ(g_calls, std::vector<std::string>{"ABC(Set+Tit+Acc)"});
  EXPECT_EQ(TsCallbackFlags().lastStatus, 0);
}

TEST_F(CallbackProtocolTest, NextCallbackSeesTheBufferLeftAndFreshStates) {
  g_plan.nextCallback = "XYZ";
  g_plan.nextAction = "Set+Tit+Xyz";
  g_plan.putLeft = true;
  // xyz sees this state under "CurAppState", so the protocol has to take the answers of abc and
  // put the reserved keys again before it makes the chained call.
  g_plan.setState = "Loaded";
  EXPECT_EQ(TsActivate(1, ok), 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ABC(Set+Tit+Acc)", "XYZ(Set+Tit+Xyz)"}));
  EXPECT_EQ(g_xyzLeft, 7);
  EXPECT_EQ(g_xyzStates, std::vector<std::string>{"Loaded"});
}

TEST_F(CallbackProtocolTest, NextCallbackWithoutNextActionGetsTheItemsText) {
  // Without a next action the chained callback gets the text of the item's own event, hence "+Acc"
  // for both calls.
  g_plan.nextCallback = "XYZ";
  EXPECT_EQ(TsActivate(1, ok), 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ABC(Set+Tit+Acc)", "XYZ(Set+Tit+Acc)"}));
}

TEST_F(CallbackProtocolTest, StatusOneStopsButTheFlagAnswerIsTaken) {
  // A status of 1 ends the chain before XYZ, but the answers that change application flags are
  // still read, so "F" is set.
  g_plan.status = 1;
  g_plan.setFlag = "F";
  g_plan.nextCallback = "XYZ";
  EXPECT_EQ(TsActivate(1, ok), 1);
  EXPECT_EQ(g_calls, std::vector<std::string>{"ABC(Set+Tit+Acc)"});
  const auto& flags = TsAppFlags();
  EXPECT_NE(std::find(flags.begin(), flags.end(), "F"), flags.end());
  EXPECT_EQ(TsCallbackFlags().lastStatus, 1);
}

TEST_F(CallbackProtocolTest, UnknownNameWarnsOnceAndCountsAsSuccess) {
  ok->cbkAcc = "NOPE";
  EXPECT_EQ(TsActivate(1, ok), 0);
  // Counts the messages of all classes: the warning is the only one, and no report of a failed
  // call follows it.
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(texts(OUT_WARNING), std::vector<std::string>{"Unknown: NOPE(Set+Tit+Acc). Not installed.\n"});
}

TEST_F(CallbackProtocolTest, TraceLevelsReportCallsAndStatuses) {
  struct Case {
    int level;
    const char* callback;
    std::vector<std::string> expected;
  };
  // Level 0 tells nothing of calls, level 1 tells failed ones, and level 2 also announces each
  // call before it is made. The CBKMsg callbacks write their own message, so they show at level 0
  // too. The number before the colon is the message class.
  const Case cases[] = {
      {0, "CBKDumErr", {}},
      {1, "CBKDumOK", {}},
      {1, "CBKDumErr", {"2:Call of: CBKDumErr(Set+Tit+Acc) returned status = 1\n"}},
      {2, "CBKDumOK", {"0:Calling: CBKDumOK(Set+Tit+Acc)\n"}},
      {2,
       "CBKDumErr",
       {"0:Calling: CBKDumErr(Set+Tit+Acc)\n", "2:Call of: CBKDumErr(Set+Tit+Acc) returned status = 1\n"}},
      {0, "CBKMsgErr", {"1:Action text: Set+Tit+Acc\n"}},
      {0, "CBKMsgOK", {"0:Action text: Set+Tit+Acc\n"}},
      {2, "", {}},
  };
  for (const Case& c : cases) {
    messages.clear();
    TsSetCallbackTraceLevel(c.level);
    ok->cbkAcc = c.callback;
    TsActivate(1, ok);
    std::vector<std::string> seen;
    for (const auto& message : messages)
      seen.push_back(std::to_string(message.msgClass) + ":" + message.text);
    EXPECT_EQ(seen, c.expected) << c.level << " " << c.callback;
  }
  messages.clear();
  // The accept above passed over an empty callback name without a word, even at level 2. Called
  // directly, the empty name is reported as unknown and shown as "(NULL)".
  EXPECT_EQ(TsCallByName("", "X+Acc"), 0);
  EXPECT_EQ(texts(OUT_WARNING), std::vector<std::string>{"Unknown: (NULL)(X+Acc). Not installed.\n"});
}

TEST_F(CallbackProtocolTest, TestCallbacksAnswerTheirStatus) {
  const std::pair<const char*, int> cases[] = {
      {"CBKMsgErr", 1}, {"CBKMsgOK", 0}, {"CBKDumErr", 1}, {"CBKDumOK", 0}};
  for (const auto& [name, status] : cases) EXPECT_EQ(TsCallByName(name, "A+Acc"), status) << name;
}

// A report printed by a callback is in its file when the callback returns,
// though the file's lines are not written one by one.
constexpr int kReportUnit = 44;
void printReport(std::string_view, int& status) {
  PgWriteLine(kReportUnit, " the last line of a report");
  status = 0;
}

TEST_F(CallbackProtocolTest, APrintedReportIsInItsFileWhenTheCallbackReturns) {
  const testsupport::TempFolder folder("kestra-report");
  const std::string file = (folder / "report.LIS").string();
  ASSERT_EQ(platform::unitOpen(kReportUnit, {file, platform::UnitStatus::New}), platform::IOS_OK);
  registerKind1(printReport, "PRINTREP");
  EXPECT_EQ(TsCallByName("PRINTREP", "Print+Acc"), 0);
  // The file is read while the unit is still open, so the line must have been written out by the
  // end of the call and not by the close below.
  EXPECT_EQ(testsupport::readText(file), " the last line of a report\n");
  EXPECT_EQ(platform::unitClose(kReportUnit), platform::IOS_OK);
}

TEST_F(CallbackProtocolTest, NamesOfApplicationRoutinesIgnoreCase) {
  // The name is matched without regard to case, while the action text reaches the callback as
  // given.
  EXPECT_EQ(TsCallByName("abc", "x+Acc"), 0);
  EXPECT_EQ(g_calls, std::vector<std::string>{"ABC(x+Acc)"});
}

TEST_F(CallbackProtocolTest, FillErrorIsReportedAndTheListStillTakesItsValues) {
  MenuItem* list = TsMenuItemNew(dialog, ITEM_LISTBOX, FIELD_NAME);
  list->label = {"Variables"};
  list->ident = {"Vars"};
  list->cbkFil = "FILLVARS";
  list->vecAiToItem = slotVecAiToItem;
  // The status comes back from TsCbkFill and is reported, yet the list's slot still runs: a failed
  // fill does not keep back the values it put.
  g_fillStatus = 2;
  EXPECT_EQ(TsCbkFill(1, list), 2);
  EXPECT_EQ(g_calls, std::vector<std::string>{"FILLVARS(Set+Tit+Fil)"});
  EXPECT_EQ(
      texts(OUT_ERROR),
      std::vector<std::string>{"        TsCbkFill: Error returned from application call back : Variables\n"});
  EXPECT_EQ(g_slots, std::vector<std::string>{"take Variables"});
}

TEST_F(CallbackProtocolTest, FillCallsWithTheActionTextOfAnyLength) {
  // Short texts are made on the stack and long ones in a string: both reach
  // the callback whole, also at the edge of the stack's room (96).
  const std::string fragments[] = {"", "+Lst", "+" + std::string(84, 'L'), "+" + std::string(85, 'L'),
                                   "+" + std::string(200, 'M')};
  for (const std::string& fragment : fragments) {
    g_calls.clear();
    MenuItem* list = TsMenuItemNew(dialog, ITEM_LISTBOX, FIELD_NAME);
    list->ident = {"Vars"};
    list->actTxt = fragment;
    list->cbkFil = "FILLVARS";
    EXPECT_EQ(TsCbkFill(1, list), 0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"FILLVARS(Set+Tit" + fragment + "+Fil)"}) << fragment.size();
    // Takes the list out before the next round, so that the dialog holds one list at a time.
    TsMenuItemUnlink(list);
  }
}

TEST_F(CallbackProtocolTest, OpeningADialogRunsItsUpdateThenItsFills) {
  dialog->cbkUpd = "UPD";
  MenuItem* list = TsMenuItemNew(dialog, ITEM_LISTBOX, FIELD_NAME);
  list->label = {"Variables"};
  list->ident = {"Vars"};
  list->cbkFil = "FILLVARS";
  list->vecAiToItem = slotVecAiToItem;
  EXPECT_EQ(TsActivate(1, dialog), 0);
  // The update comes first, so that it can prepare what the fills read; then each list with a fill
  // callback is called and takes its values.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"UPD(Set+Tit+Upd)", "FILLVARS(Set+Tit+Fil)"}));
  EXPECT_EQ(g_slots, std::vector<std::string>{"take Variables"});
}

// The fills of an update follow the dialog's items as they are at the
// update and as each fill leaves them: a list given a fill callback or made
// since the last update is filled, also one an earlier fill of the same
// update gives a callback, and a list a fill unlinks is not.
TEST_F(CallbackProtocolTest, TheFillsOfAnUpdateFollowTheItemsAsTheFillsLeaveThem) {
  // The steps build on each other: each starts from the items the step before it left, so they
  // cannot be reordered or run alone.
  registerKind1(fillLater, "LATER");
  dialog->cbkUpd = "UPD";
  const auto list = [this](const char* actTxt) {
    MenuItem* item = TsMenuItemNew(dialog, ITEM_LISTBOX, FIELD_NAME);
    // Each list has its own fragment, so the action texts in g_calls tell which list was filled.
    item->actTxt = actTxt;
    return item;
  };
  MenuItem* first = list("+One");
  // Being the first list, it runs its fill before the update reaches the others and can still
  // change them.
  first->cbkFil = "LATER";
  MenuItem* second = list("+Two");
  MenuItem* third = list("+Three");
  const std::string one = "LATER(Set+Tit+One+Fil)";
  const std::string two = "FILLVARS(Set+Tit+Two+Fil)";
  const std::string three = "FILLVARS(Set+Tit+Three+Fil)";
  const std::string four = "FILLVARS(Set+Tit+Four+Fil)";
  using Calls = std::vector<std::string>;
  const struct {
    const char* step;
    std::function<void()> before;
    Calls fills;
  } steps[] = {
      {"given by a fill", [&] { g_later = second; }, {one, two}},
      {"kept", [] {}, {one, two}},
      {"given", [&] { TsMenuItemSetAttrib(third, attrText(ATTR_CBKFIL, "FILLVARS")); }, {one, two, three}},
      {"unlinked by a fill",
       [&] {
         // The third list has had a callback since the step before, so it would be filled if the
         // update kept a list of fills made before the first one ran. After this step the pointer
         // third may not be used.
         g_later = third;
         g_unlinkLater = true;
       },
       {one, two}},
      {"made", [&] { list("+Four")->cbkFil = "FILLVARS"; }, {one, two, four}},
  };
  for (const auto& step : steps) {
    step.before();
    g_calls.clear();
    EXPECT_EQ(TsActivate(1, dialog), 0) << step.step;
    Calls expected{"UPD(Set+Tit+Upd)"};
    expected.insert(expected.end(), step.fills.begin(), step.fills.end());
    EXPECT_EQ(g_calls, expected) << step.step;
  }
  // The flag is a global that SetUp does not reset, so it is put back for the tests that run after
  // this one.
  g_unlinkLater = false;
}

TEST_F(CallbackProtocolTest, DefinedListsAreRefilledAfterTheAccept) {
  struct Case {
    bool updateList;  // named in the button's UpdateList
    bool asked;       // the callback puts the integer 1 under the list's Ident
    bool filled;
  };
  // Either way of asking is enough for a refill; with neither, the list stays empty although it
  // has a fill callback.
  const Case cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
  for (const Case& c : cases) {
    // The earlier rounds leave the flag "VarList" set, and the last case expects it unset, so
    // lists and flags start afresh each round.
    ListModuleReset();
    TsActivityReset();
    g_calls.clear();
    MenuItem* list = ListNew(mainWindow);
    list->ident = {"VarList"};
    list->cbkFil = "FILLVARS";
    ok->updateList = c.updateList ? TextList{"VarList"} : TextList{};
    g_plan.refillList = c.asked ? "VarList" : "";
    EXPECT_EQ(TsActivate(1, ok), 0);
    std::vector<std::string> expected{"ABC(Set+Tit+Acc)"};
    // This list hangs from the main window and has no text of its own, which leaves just the
    // event's ending.
    if (c.filled) expected.push_back("FILLVARS(+Fil)");
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(ListValues(list), c.filled ? (std::vector<std::string>{"b", "a"}) : std::vector<std::string>{});
    const auto& flags = TsAppFlags();
    // A list that received values is named by its Ident among the application flags.
    EXPECT_EQ(std::find(flags.begin(), flags.end(), "VarList") != flags.end(), c.filled);
    TsMenuItemUnlink(list);
  }
}

TEST_F(CallbackProtocolTest, WindowedOkWhileALineModeCommandIsHalfTypedCallsNothing) {
  CallbackEnvironment environment;
  // Stands for a line-mode command begun but not finished; the windowed OK is then refused with
  // status 1 before a callback is called.
  environment.journalLinesWaiting = [] { return true; };
  TsSetCallbackEnvironment(environment);
  EXPECT_EQ(TsActivate(0, ok), 1);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(texts(OUT_BOX_ERROR), std::vector<std::string>{"Complete linemode command first.\n"});
  EXPECT_EQ(TsCallbackFlags().lastStatus, 1);
}

TEST_F(CallbackProtocolTest, CompletedWindowedActionIsJournaledOnce) {
  std::vector<MenuItem*> journaled;
  CallbackEnvironment environment;
  environment.journalAction = [&](MenuItem* item) { journaled.push_back(item); };
  TsSetCallbackEnvironment(environment);
  EXPECT_EQ(TsActivate(0, ok), 0);
  EXPECT_EQ(journaled, std::vector<MenuItem*>{ok});
  // Once journaled, the action is no longer pending, so a later event cannot write it a second
  // time.
  EXPECT_FALSE(TsCallbackFlags().journalPending);
  // A line-mode activation leaves its journal line to the walker.
  journaled.clear();
  EXPECT_EQ(TsActivate(1, ok), 0);
  EXPECT_TRUE(journaled.empty());
}

TEST_F(CallbackProtocolTest, StatusMinusOneClosesDownOnce) {
  int steps = 0;
  TsAddCloseDownStep([&] { ++steps; });
  // Has to come before the callback that returns -1: it clears exit-on-terminate, and without it
  // the orderly end would exit the test process itself.
  TsCloseDown();
  EXPECT_TRUE(TsTerminated());
  EXPECT_EQ(steps, 1);
  ok->cbkAcc = "CLOSER";
  EXPECT_EQ(TsActivate(1, ok), -1);
  // The second end returns at once because the session is already terminated, so the step is not
  // run again.
  EXPECT_EQ(steps, 1);
}

TEST_F(CallbackProtocolTest, JournalAnswersSwitchTheFileAndReplaceTheAction) {
  testsupport::TempFolder folder("callbacks");
  const std::string first = folder / "first.jnl";
  g_journalFile = folder / "second.jnl";
  // Opened first so that the callback's answer has a journal to switch away from.
  ASSERT_EQ(TsJnlOpenFile(first, "new"), 1);
  std::vector<MenuItem*> journaled;
  CallbackEnvironment environment;
  environment.journalAction = [&](MenuItem* item) { journaled.push_back(item); };
  TsSetCallbackEnvironment(environment);
  ok->cbkAcc = "JNL";
  EXPECT_EQ(TsActivate(0, ok), 0);
  EXPECT_TRUE(TsCallbackFlags().replaced);
  // The replacing text was written in place of the action, so the hook that journals the action is
  // not called.
  EXPECT_TRUE(journaled.empty());
  EXPECT_EQ(TsJnlFileName(), g_journalFile);
  // The orderly end closes the journal with its trailer.
  TsCloseDown();
  EXPECT_EQ(TsJnlFileName(), "");
  std::ifstream in(g_journalFile);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 7u);
  // With no command under way the insert mark is the oldest entry and is
  // written: the line replays as the inserted command it stands for.
  EXPECT_EQ(lines[3], "# PLOT ALL");
  // rfind from position 0 tests just the start of the line; what follows the colon is left open.
  EXPECT_EQ(lines[5].rfind("%% Closed   : ", 0), 0u);
}

TEST_F(CallbackProtocolTest, ReservedKeysArePutAndStaleAnswersRemoved) {
  TsSetAppFlags({"Busy"}, false);
  // Old answers left in the buffer must not be taken for those of the next callback, so putting
  // the reserved keys removes them.
  TsAiPutTxt("NextCallback", "Stale");
  TsAiPutTxt("JnlTextReplace", "Stale");
  TsPutCallbackKeys(ok);
  std::vector<std::string> flags;
  TsAiGetTvc("CurAppFlag", flags);
  EXPECT_EQ(flags, std::vector<std::string>{"Busy"});
  // No state is set, and an empty list is put as no key at all, unlike the flags above, which hold
  // "Busy".
  EXPECT_EQ(TsAiIsPresent("CurAppState"), 0);
  EXPECT_EQ(TsAiIsPresent("NextCallback"), 0);
  EXPECT_EQ(TsAiIsPresent("JnlTextReplace"), 0);
  // Starts at -1 so that the 0 expected below cannot be this variable's own starting value.
  int first = -1;
  TsAiGetInt("FirstSelectn", first);
  EXPECT_EQ(first, 0);
}

TEST_F(CallbackProtocolTest, HelpListOffersTheMatchingEntries) {
  ok->cbkHlp = "HLP";
  const std::vector<std::string> entries{"Alpha", "Beta", "Alps", ""};
  const std::vector<std::string> descriptions{"", "", "mountains", ""};
  EXPECT_EQ(TsCbkHelpList(ok, "AL", entries, descriptions, FIELD_TEXT), 0);
  EXPECT_EQ(g_calls, std::vector<std::string>{"HLP(Set+Tit+Hlp)"});
  // "AL" matches the start of an entry without regard to case. "Alps" stands in parentheses
  // because it has a description, and the empty entry is not offered.
  EXPECT_EQ(g_helpList, (std::vector<std::string>{"Alpha", "(Alps)"}));
  EXPECT_EQ(TsCbkHelpList(ok, "*a", entries, descriptions, FIELD_TEXT), 0);
  // "*a" asks for entries that end in "a": "Alps" is out although it contains an "A".
  EXPECT_EQ(g_helpList, (std::vector<std::string>{"Alpha", "Beta"}));
  // The list is forgotten after the help event.
  TsPutCallbackKeys(ok);
  EXPECT_EQ(TsAiIsPresent("HelpItemList"), 0);
}

TEST_F(CallbackProtocolTest, HelpAnswersTheCallbackOrTheHelpText) {
  struct Case {
    const char* callback;
    int helpText;
    int expected;
  };
  // Without a callback the help text's answer stands. A callback's error 1 wins over a help text
  // that succeeded, and after a callback that succeeded a help text's -1 is passed on while its 1
  // becomes 0.
  const Case cases[] = {
      {"", 0, 0}, {"", -1, -1}, {"CBKDumErr", 0, 1}, {"CBKDumOK", -1, -1}, {"CBKDumOK", 1, 0}};
  ok->helpKey = {"OkHelp"};
  for (const Case& c : cases) {
    CallbackEnvironment environment;
    environment.showHelpText = [&c](MenuItem*) { return c.helpText; };
    TsSetCallbackEnvironment(environment);
    ok->cbkHlp = c.callback;
    EXPECT_EQ(TsCbkHelp(1, ok), c.expected) << c.callback << " " << c.helpText;
  }
}

TEST_F(CallbackProtocolTest, PickNeedsItsKeysAndIsRefusedWhileACallbackRuns) {
  struct Case {
    bool running;
    bool keys;
    bool taken;
    int expected;
    bool called;
  };
  // The cases follow the order of the checks: a running callback refuses the pick, missing keys
  // stop it before the call, and a pick that cannot be taken gives 1 although the call was made.
  const Case cases[] = {{true, true, true, 1, false},
                        {false, false, true, 1, false},
                        {false, true, false, 1, true},
                        {false, true, true, 0, true}};
  for (const Case& c : cases) {
    messages.clear();
    CallbackEnvironment environment;
    environment.putPickKeys = [&c](MenuItem*) { return c.keys; };
    environment.takePick = [&c](MenuItem*) { return c.taken; };
    TsSetCallbackEnvironment(environment);
    // Set by hand to stand for a callback under way, and cleared after the call so that the next
    // case is not refused as well.
    TsCallbackFlags().callbackRunning = c.running;
    EXPECT_EQ(TsCbkPick(0, ok), c.expected);
    TsCallbackFlags().callbackRunning = false;
    // Without CbkPck the routine "CBKPCK" is called (not registered here).
    EXPECT_EQ(texts(OUT_WARNING),
              c.called ? std::vector<std::string>{"Unknown: CBKPCK(Set+Tit+Pck). Not installed.\n"}
                       : std::vector<std::string>{});
    // A refused or failed pick must not leave the value error set for the next event.
    EXPECT_FALSE(TsCallbackFlags().valueError);
  }
}
}  // namespace
}  // namespace kestra
