// The Help menu: the entries it adds, each entry's callback reached through
// the accept event on a small help file, and the web and status-list
// starters with and without the programs they need.
#include "ui/help/help_menu.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/config_file.hpp"
#include "base/registry.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/calculator/calculator_machine.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/help/help_text.hpp"
#include "ui/help/tests/help_capture.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {
namespace {

using helptest::WrittenTexts;
using menutest::findItem;

// programRecord reads this name whenever it is called, so a test can pose as another program, such
// as "STATUS", by changing it before registering the record.
std::string g_module = "PRG 1";

void programRecord(std::string& p, std::string& s, std::string& v, std::string& i, std::string& r,
                   std::string& d) {
  VrsWrite({g_module, "Test program", "2.1-3", "U7", " ", "14-DEC-2026"}, p, s, v, i, r, d);
}
// The update "NONE" shows up in the Support table as an empty column, while the "P2" of the next
// record is printed as it stands.
void libraryRecord(std::string& p, std::string& s, std::string& v, std::string& i, std::string& r,
                   std::string& d) {
  VrsWrite({"LIBA", "A library", "1.0", "NONE", " ", " 8-NOV-2010"}, p, s, v, i, r, d);
}
void updatedLibraryRecord(std::string& p, std::string& s, std::string& v, std::string& i, std::string& r,
                          std::string& d) {
  VrsWrite({"LIBB", "Another", "3.3-15", "P2", " ", " 1-JAN-2020"}, p, s, v, i, r, d);
}

// Builds the expected header with TsHelpHeader itself, so these tests do not repeat the layout,
// which help_text_test.cpp checks by hand. The pending output is cleared before and after, so that
// the result holds the header alone and nothing of it runs into the next text.
std::string headerOf(std::string_view title) {
  TsOutClear();
  TsHelpHeader(title);
  std::string text = TsOutPending();
  TsOutClear();
  return text;
}

// The same text TsHelpHeader gives for an empty title: a line end, five blanks and seventy dashes.
// The fixed texts end with it.
const std::string kRule = "\n     " + std::string(70, '-') + "\n";

class HelpMenuTest : public menutest::MenuFixture {
 protected:
  // The resets come before the program record is registered, so each test starts with "PRG 1" as
  // its program. TsHelpInstall fills a local environment, which has to be handed to
  // TsSetCallbackEnvironment before an accept event can use it.
  void SetUp() override {
    MenuFixture::SetUp();
    IvkReset();
    TsCallbackReset();
    TsHelpReset();
    TsHelpMenuReset();
    g_module = "PRG 1";
    REGVRS(programRecord);
    menuBar = TsMenuItemNew(mainWindow, ITEM_MENUBAR, 0);
    CallbackEnvironment environment;
    TsHelpInstall(environment, 1);
    TsSetCallbackEnvironment(environment);
  }
  void TearDown() override {
    TsCallbackReset();
    // An empty environment takes the help functions out again before the menu they worked on is
    // torn down.
    TsSetCallbackEnvironment({});
    TsHelpReset();
    TsHelpMenuReset();
    IvkReset();
    MenuFixture::TearDown();
  }

  // The entries of the Help menu: labels of the item's children.
  static std::vector<std::string> labels(const MenuItem* item) {
    std::vector<std::string> names;
    // Walks one level of siblings, so a nested pull-down counts as a single name and its own
    // entries need a second call.
    for (const MenuItem* child = item->firstChild; child != nullptr; child = child->next)
      names.push_back(TsItemLabel(child));
    return names;
  }

  MenuItem* menuBar = nullptr;
};

TEST_F(HelpMenuTest, AMadeHelpMenuHoldsTheEntriesWithTheirActionTexts) {
  // With another pull-down already there, the lastChild check below shows that Help is added at
  // the end of the bar.
  TsMenuItemNew(menuBar, ITEM_PULLDOWN, 0)->label = {"File"};
  MenuItem* help = TsAddHelpMenu(mainWindow);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help, menuBar->lastChild);
  EXPECT_EQ(help->type, ITEM_PULLDOWN);
  EXPECT_EQ(help->actTxt, "Hlp");
  EXPECT_EQ(labels(help),
            (std::vector<std::string>{"About KORVA", "About Help", "Support", "User Manuals on web",
                                      "Status Lists on web", "Status List program", "Command Input File",
                                      "Line Mode", "Programming Mode"}));
  MenuItem* line = findItem(help, ITEM_PULLDOWN, "Line Mode");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->prompt, TextList{"Line Mode Help"});
  EXPECT_EQ(labels(line),
            (std::vector<std::string>{"Commands", "Defaults", "Selecting", "Other facilities"}));
  MenuItem* sel = findItem(line, ITEM_MENUBUTTON, "Selecting");
  // The action text joins the parts on the way down, Hlp, Lin and Sel, and ends with Acc for the
  // accept event. TsHelpStatusCbk and HelpCommandCbk are called with texts of this form and pick
  // their work from the middle parts.
  EXPECT_EQ(TsCbkActionTxt(sel, CBK_ACC), "Hlp+Lin+Sel+Acc");
  EXPECT_EQ(sel->cbkAcc, "HelpLineSelCbk");
  EXPECT_EQ(sel->noLog, 1);
  MenuItem* prog = findItem(help, ITEM_PULLDOWN, "Programming Mode");
  EXPECT_EQ(prog->prompt, TextList{"Programming Mode Help"});
  EXPECT_EQ(labels(prog), (std::vector<std::string>{"Overview", "Expressions", "Built In", "Variables"}));
  EXPECT_EQ(TsCbkActionTxt(findItem(help, ITEM_MENUBUTTON, "Status List program"), CBK_ACC),
            "Hlp+Sta+Run+Acc");
}

// A pull-down labelled "HELP" is taken whatever its case. Its own entries stay in front, the
// standard ones follow, and it keeps its place before "Later".
TEST_F(HelpMenuTest, ADescriptionsHelpPullDownIsKeptAndAnotherHelpItemStopsIt) {
  MenuItem* own = TsMenuItemNew(menuBar, ITEM_PULLDOWN, 0);
  own->label = {"HELP"};
  TsMenuItemNew(own, ITEM_MENUBUTTON, 0)->label = {"Mine"};
  TsMenuItemNew(menuBar, ITEM_PULLDOWN, 0)->label = {"Later"};
  EXPECT_EQ(TsAddHelpMenu(menuBar), own);
  EXPECT_EQ(labels(own).front(), "Mine");
  EXPECT_EQ(labels(own)[1], "About KORVA");
  EXPECT_EQ(TsItemLabel(menuBar->lastChild), "Later");

  // Here Help is a plain button and not a pull-down, so there is nothing to add entries to. The
  // result is null and the child count shows that no second Help menu was made beside it.
  read("App:\nMenuBar {\n  MenuButton \"Help\" CbkAcc CBKDumOK\n}\n");
  MenuItem* bar = findItem(mainWindow, ITEM_MENUBAR);
  ASSERT_NE(bar, nullptr);
  const int before = menutest::childCount(bar);
  EXPECT_EQ(TsAddHelpMenu(mainWindow), nullptr);
  EXPECT_EQ(menutest::childCount(bar), before);
}

TEST_F(HelpMenuTest, EntriesWithConditions) {
  // The status-list program has no Status List program entry and no
  // Programming Mode menu; Overall needs the menu bar's help.
  IvkReset();
  g_module = "STATUS";
  REGVRS(programRecord);
  // The fixture has reset the help state, so the path is still open and setting it returns 1.
  ASSERT_EQ(TsHelpSetPath(testsupport::dataFile("sample.hlp")), 1);
  menuBar->helpKey = {"Main"};
  MenuItem* help = TsAddHelpMenu(menuBar);
  // Compared with the full list of the first test, Status List program and Programming Mode are
  // gone, and Overall has come in between About Help and Support.
  EXPECT_EQ(labels(help), (std::vector<std::string>{"About KORVA", "About Help", "Overall", "Support",
                                                    "User Manuals on web", "Status Lists on web",
                                                    "Command Input File", "Line Mode"}));

  // Forgets the menu made above, so that the second bar gets a Help menu of its own.
  TsHelpMenuReset();
  MenuItem* other = TsMenuItemNew(mainWindow, ITEM_MENUBAR, 0);
  other->cbkHlp = "CBKDumOK";  // a CbkHlp alone is enough
  EXPECT_NE(findItem(TsAddHelpMenu(other), ITEM_MENUBUTTON, "Overall"), nullptr);
}

// The title is kept apart from the label because they can differ: the entry "Commands" prints
// "Line mode - Manipulation of commands".
struct EntryCase {
  const char* label;
  std::string title;  // the header the text begins with
};

TEST_F(HelpMenuTest, EveryFixedTextEntryPrintsItsTitledText) {
  // The Built In text lists calculator names such as goldr and acos, so the calculator is set up
  // before that entry runs.
  TsCalcInit();
  MenuItem* help = TsAddHelpMenu(menuBar);
  const EntryCase cases[] = {
      {"About KORVA", "About KORVA"},
      {"About Help", "About Help"},
      {"Support", "Support"},
      {"Command Input File", "Command Input Files"},
      {"Commands", "Line mode - Manipulation of commands"},
      {"Defaults", "Line mode - Default values"},
      {"Selecting", "Line mode selection"},
      {"Other facilities", "Line mode - Special facilities"},
      {"Overview", "Programming mode"},
      {"Expressions", "Programming mode - Expressions"},
      {"Built In", "Programming mode - Builtin facilities"},
      {"Variables", "Programming mode - Variables"},
  };
  for (const EntryCase& c : cases) {
    MenuItem* entry = findItem(help, ITEM_MENUBUTTON, c.label);
    ASSERT_NE(entry, nullptr) << c.label;
    // A new holder for each entry keeps the texts of the previous one out of the comparison.
    WrittenTexts written;
    EXPECT_EQ(TsCbkAccept(1, entry), 0) << c.label;
    // The text is copied out before headerOf clears and fills the same pending output.
    const std::string all = written.all();
    EXPECT_EQ(all.substr(0, headerOf(c.title).size()), headerOf(c.title)) << c.label;
    // Guards the subtraction below: with a text shorter than the rule the unsigned difference
    // would wrap round, and substr would throw instead of reporting the entry.
    ASSERT_GE(all.size(), kRule.size()) << c.label;
    EXPECT_EQ(all.substr(all.size() - kRule.size()), kRule) << c.label;
  }
}

TEST_F(HelpMenuTest, TextsThatDependOnTheMenuAndTheInterface) {
  TsCalcInit();
  MenuItem* help = TsAddHelpMenu(menuBar);
  // Runs one entry under a fresh holder and returns a copy of its text, so the calls below can be
  // compared without clearing anything between them.
  auto run = [&](const char* label) {
    WrittenTexts written;
    TsCbkAccept(1, findItem(help, ITEM_MENUBUTTON, label));
    return written.all();
  };
  // About Help follows the menu it is shown from: this bar has no help of its own, so Overall is
  // not described, while "PRG 1" does have the Status List program entry. The mouse paragraph is
  // missing until the line mode is turned off.
  std::string about = run("About Help");
  EXPECT_EQ(about.find("Select: Overall"), std::string::npos);
  EXPECT_NE(about.find("Select: Status List program"), std::string::npos);
  EXPECT_EQ(about.find("Context sensitive help using the mouse:"), std::string::npos);
  EXPECT_NE(about.find("     Type: ??   to get more specific information.\n"), std::string::npos);
  TsHelpSetLineMode(0);
  about = run("About Help");
  EXPECT_NE(about.find("\n     ----  Context sensitive help using the mouse:\n"), std::string::npos);
  // Back to the line mode for the entries that follow.
  TsHelpSetLineMode(1);

  const std::string selecting = run("Selecting");
  EXPECT_NE(selecting.find("----  Wildcards:"), std::string::npos);
  EXPECT_NE(selecting.find("x*y&&1"), std::string::npos);
  TsOutClear();
  TsHelpSelection(0);  // the items' general help: no wildcard paragraph
  const std::string general = TsOutPending();
  TsOutClear();
  EXPECT_EQ(general.find("Wildcards:"), std::string::npos);
  EXPECT_NE(general.find("----  Abbreviation:"), std::string::npos);
  EXPECT_NE(general.find("----  Help:"), std::string::npos);

  const std::string builtin = run("Built In");
  EXPECT_NE(builtin.find("show <name>    or: ? <name>   gives a description of <name>."), std::string::npos);
  for (const char* part : {"----  Constants:", "goldr", "----  Functions:", "acos", "----  Procedures:"})
    EXPECT_NE(builtin.find(part), std::string::npos) << part;
}

// The program is described in a block of its own and the two libraries in a table, in the order in
// which they were registered.
TEST_F(HelpMenuTest, SupportReportsTheProgramAndItsLibraries) {
  REGVRS(libraryRecord);
  REGVRS(updatedLibraryRecord);
  MenuItem* help = TsAddHelpMenu(menuBar);
  WrittenTexts written;
  TsCbkAccept(1, findItem(help, ITEM_MENUBUTTON, "Support"));
  const std::string text = written.all();
  // The parts are looked for one by one because the access time and the CPU id depend on the run
  // and the machine; for those two the label is all that can be checked.
  for (const std::string line :
       {"\n\n     Please enclose the following information with a support request:\n\n"
        "     Program          :  PRG 1  2.1-3\n"
        "     Impl. update     :  U7\n"
        "     Program date     :  14-DEC-2026\n",
        "     Access time      :  ", "     CPU id           :  ",
        "\n\n     Library      Version      Date               Implementation update\n"
        "     LIBA         1.0           8-NOV-2010      \n"
        "     LIBB         3.3-15        1-JAN-2020        P2\n",
        "----  Program updates:", "----  Documentation:"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(HelpMenuTest, OverallRunsTheMenuBarsHelp) {
  ASSERT_EQ(TsHelpSetPath(testsupport::dataFile("sample.hlp")), 1);
  // The menu bar's HelpKey names the section that Overall prints. TsHelpShow returns -1 for this
  // section in the line mode, yet the accept event still has to end with status 0.
  menuBar->helpKey = {"Stop"};
  MenuItem* help = TsAddHelpMenu(menuBar);
  WrittenTexts written;
  EXPECT_EQ(TsCbkAccept(1, findItem(help, ITEM_MENUBUTTON, "Overall")), 0);
  EXPECT_EQ(written.all(), "     Stop text.\n");
}

// The Commands entry: the command tree again, each command printing the
// section of its HelpKey from the built-in texts; windowed menus and
// line-mode menus keep their interface, old journals' items are left out,
// and two commands of one label share an entry that shows both.
TEST_F(HelpMenuTest, CommandsMirrorTheCommandTreeAndShowEachCommandsHelp) {
  // Of the items below, "Plain" has no HelpKey and "Old" is obsolete, so neither is mirrored, and
  // "Empty" disappears because nothing in it is left. RefCopy and RefJump lead to the same dialog,
  // once from a line-mode menu and once from a windowed one.
  read(
      "App:\n"
      "MenuBar {\n"
      "  PullDownMenu \"Create\" Line {\n"
      "    RefCopy DialogBox CreVar\n"
      "    PushButton \"Old\" ActTxt \"Old\" CbkAcc CBKDumOK Obsolete HelpKey \"Old\"\n"
      "    PushButton \"Plain\" ActTxt \"Pla\" CbkAcc CBKDumOK\n"
      "  }\n"
      "  PullDownMenu \"Print\" Line {\n"
      "    PushButton \"Summary\" ActTxt \"Sum\" CbkAcc CBKDumOK HelpKey \"SumA\"\n"
      "    PushButton \"Summary\" ActTxt \"Sum\" CbkAcc CBKDumOK HelpKey \"SumB\"\n"
      "  }\n"
      "  PullDownMenu \"Variable\" Graphics {\n"
      "    PushButton \"New\" Graphics { RefJump DialogBox CreVar }\n"
      "  }\n"
      "  PullDownMenu \"Empty\" { PushButton \"Plain\" ActTxt \"Pla\" CbkAcc CBKDumOK }\n"
      "}\n"
      "CreVar:\n"
      "{\n"
      "  DialogBox \"Variable\" ActTxt \"Cre+Var\" HelpKey \"CreVar\" {\n"
      "    Text \"Name\" Ident \"Name\"\n"
      "  }\n"
      "}\n");
  MenuItem* bar = findItem(mainWindow, ITEM_MENUBAR);
  ASSERT_NE(bar, nullptr);
  // Holds a section for CreVar, SumA and SumB, the keys the mirrored commands use; there is none
  // for "Old".
  TsHelpSetBuiltin(
      "..KEY.. CreVar\nMakes a variable.\n..KEY.. SumA\nFirst summary.\n..KEY.. SumB\nSecond summary.\n");
  MenuItem* help = TsAddHelpMenu(mainWindow);
  ASSERT_NE(help, nullptr);
  MenuItem* commands = findItem(help, ITEM_PULLDOWN, "Commands");
  ASSERT_NE(commands, nullptr);
  EXPECT_EQ(labels(commands), (std::vector<std::string>{"Create", "Print", "Variable"}));
  MenuItem* create = findItem(commands, ITEM_PULLDOWN, "Create");
  EXPECT_EQ(create->line, 1);
  // A copied dialog is listed under its own label "Variable", whereas the jump further down keeps
  // the label "New" of its button.
  EXPECT_EQ(labels(create), (std::vector<std::string>{"Variable"}));
  MenuItem* print = findItem(commands, ITEM_PULLDOWN, "Print");
  // Both commands are called "Summary", so one entry stands for them; accepting it below prints
  // the section of SumA and then that of SumB.
  ASSERT_EQ(labels(print), (std::vector<std::string>{"Summary"}));
  MenuItem* windowed = findItem(commands, ITEM_PULLDOWN, "Variable");
  EXPECT_EQ(windowed->graphics, 1);
  MenuItem* jump = findItem(windowed, ITEM_MENUBUTTON, "New");
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->graphics, 1);
  // The key sits in the action text, and here it is the key of the dialog the button jumps to,
  // since the button has none itself.
  EXPECT_EQ(TsCbkActionTxt(jump, CBK_ACC), "Hlp+Cmd+CreVar+Acc");

  WrittenTexts written;
  EXPECT_EQ(TsCbkAccept(1, findItem(create, ITEM_MENUBUTTON, "Variable")), 0);
  EXPECT_EQ(written.all(), "     Makes a variable.\n");
  written.texts.clear();
  EXPECT_EQ(TsCbkAccept(1, findItem(print, ITEM_MENUBUTTON, "Summary")), 0);
  EXPECT_EQ(written.all(), "     First summary.\n     Second summary.\n");

  int status = 0;
  written.texts.clear();
  // "Nowhere" has no section in the built-in texts, so the callback writes a message and gives
  // status 1 instead of ending silently.
  HelpCommandCbk("Hlp+Cmd+Nowhere+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(written.all(), "There is no help text for this command.\n");
}

TEST_F(HelpMenuTest, WithoutAnyHelpKeyThereIsNoCommandsEntry) {
  TsMenuItemNew(menuBar, ITEM_PULLDOWN, 0)->label = {"File"};
  TsHelpSetBuiltin("..KEY.. A\nText.\n");
  MenuItem* help = TsAddHelpMenu(menuBar);
  // The type matters in this search: the Line Mode menu has a "Commands" entry too, but that one
  // is a menu button, so it does not count here.
  EXPECT_EQ(findItem(help, ITEM_PULLDOWN, "Commands"), nullptr);
}

// PATH points at an empty folder and KESTRA_INI_DIR at another, so neither the programs nor the
// settings of the machine decide the result. The members are made in the order they are written,
// so each folder must stay above the variable that takes its name.
class HelpStarterTest : public HelpMenuTest {
 protected:
  testsupport::TempFolder folder{"help-starter"};
  testsupport::ScopedEnvironment path{"PATH", folder.string()};
  testsupport::TempFolder ini{"help-ini"};
  testsupport::ScopedEnvironment iniDir{"KESTRA_INI_DIR", ini.string()};
};

TEST_F(HelpStarterTest, WithoutTheProgramsTheFailureIsReported) {
  // Drops settings read earlier, so that they are looked up again with the empty ini folder in
  // force.
  UtConfigReset();
  MenuItem* help = TsAddHelpMenu(menuBar);
  struct Case {
    const char* label;
    std::string said;
  };
  // The starting message is written before the attempt, so a failure shows both lines. The two web
  // entries share one failure text, and the status list program has its own.
  const Case cases[] = {
      {"User Manuals on web", "Starting web browser to locate user manual ...\nCannot start web browser\n"},
      {"Status Lists on web", "Starting web browser to read status list ...\nCannot start web browser\n"},
      {"Status List program", "Starting status list program...\nCannot find status list program\n"},
  };
  for (const Case& c : cases) {
    WrittenTexts written;
    EXPECT_EQ(TsCbkAccept(1, findItem(help, ITEM_MENUBUTTON, c.label)), 1) << c.label;
    EXPECT_EQ(written.all(), c.said) << c.label;
  }
  int status = 0;
  // "Other" is not an action the callback knows, so it gives status 1.
  TsHelpStatusCbk("Hlp+Sta+Other+Acc", status);
  EXPECT_EQ(status, 1);
}

TEST_F(HelpStarterTest, ThePageIsHandedToXdgOpenAsOneArgument) {
  const std::filesystem::path seen = folder / "seen";
  const std::filesystem::path opener = folder / "xdg-open";
  testsupport::writeText(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + seen.string() +
                                     ".tmp'\n/bin/mv '" + seen.string() + ".tmp' '" + seen.string() + "'\n");
  ASSERT_EQ(::chmod(opener.c_str(), 0700), 0);
  // The blank in "PRG 1" has to become %20 in the address; the manual's name gets _UM added as
  // well.
  const struct {
    const char* action;
    std::string address;
  } cases[] = {
      {"Hlp+Sta+Web+Acc", "https://korva.example.org/status/PRG%201.html"},
      {"Hlp+Man+Web+Acc", "https://korva.example.org/manuals/PRG%201_UM.pdf"},
  };
  for (const auto& c : cases) {
    // Removes the result of the previous case, which would otherwise end the wait at once with the
    // old address.
    std::filesystem::remove(seen);
    int status = 1;
    TsHelpStatusCbk(c.action, status);
    EXPECT_EQ(status, 0) << c.action;
    // The opener may still be running when the callback returns, so the test waits up to 500 times
    // 10 ms, about five seconds, for its file.
    for (int wait = 0; wait < 500 && !std::filesystem::exists(seen); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The count "1" shows that the address arrived as one argument and was not split.
    EXPECT_EQ(testsupport::readLines(seen), (std::vector<std::string>{"1", c.address})) << c.action;
  }
  // Some names lead to the index page instead of a page of their own: "status" for the status
  // lists and "Korva Manager" for the manuals.
  EXPECT_EQ(TsHelpStatusListAddress("status"), "https://korva.example.org/status/index.html");
  EXPECT_EQ(TsHelpManualAddress("Korva Manager"), "https://korva.example.org/manuals/index.html");
}

}  // namespace
}  // namespace kestra
