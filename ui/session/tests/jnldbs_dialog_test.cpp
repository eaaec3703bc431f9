// The journal and database file dialog: its items, the file name and status
// it gives, and its line-mode run against a walker stand-in.
#include "ui/session/jnldbs_dialog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session_test_support.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"
#include "ui/items/item_input.hpp"
#include "ui/line_mode_services.hpp"
#include "ui/menu/structural_items.hpp"

namespace kestra {
namespace {

using sessiontest::SessionFixture;

// The KorvaJnl line makes the dialog one for journal files, and UpperCase makes its pattern and
// extension "*.JNL" and ".JNL".
constexpr char kJournalMenu[] =
    "Notes:\n"
    "KorvaJnl UpperCase CbkAcc CBJOUR\n"
    "MenuBar Prompt \"# \" {\n"
    "  PullDownMenu \"Create\" {\n"
    "    PushButton \"Note\"\n"
    "  }\n"
    "}\n";

// Looks only at direct children and gives the first match, or nullptr when no label fits.
MenuItem* child(MenuItem* parent, const std::string& label) {
  for (MenuItem* item = parent->firstChild; item != nullptr; item = item->next) {
    if (TsItemLabel(item) == label) return item;
  }
  return nullptr;
}

// A walker stand-in: after the n-th processed line the current item is the
// n-th of the path (past its end it stays), and ".." aborts.
struct WalkerStandIn {
  // Lines are kept exactly as they arrive, so typed ones still end in a newline while those made
  // from options do not.
  std::vector<std::string> lines;
  std::vector<MenuItem*> path;
  MenuItem* current = nullptr;
  bool aborted = false;
  // One entry for each call, in order, so a test can check that the restricted stage is entered
  // and left again.
  std::vector<bool> restricted;

  void install(SessionEnvironment& env) {
    env.walkerReset = [this](MenuItem* item) { current = item; };
    env.processLine = [this](std::string_view line) {
      lines.emplace_back(line);
      aborted = line.substr(0, 2) == "..";
      // The line is already stored, so the first line uses path[0]. With a path of one item, the
      // second and later lines leave the current item as it is.
      if (lines.size() <= path.size()) current = path[lines.size() - 1];
      return std::string("? ");
    };
    env.walkerCurrentItem = [this] { return current; };
    env.commandAborted = [this] { return aborted; };
    env.setRestrictedStage = [this](bool on) { restricted.push_back(on); };
  }
};

class JnlDbsDialogTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    // Assigning a fresh value clears the record but keeps the object's address, which the
    // installed functions hold.
    walker = WalkerStandIn{};
    walker.install(environment);
  }

  // Relies on the dialog being the root's second child, after the main window; use it only with a
  // menu that has the dialog.
  MenuItem* dialog() { return TsRootItem()->firstChild->next; }
  MenuItem* item(const std::string& label) { return child(dialog(), label); }
  // The walk through the whole dialog to its accept.
  std::vector<MenuItem*> wholeDialog() {
    // "JnlDbs" leads to Prefix, the prefix to Name, the name to Status and the status to the root.
    // Arriving at the root is what the run takes as acceptance.
    return {item("Prefix"), item("Name"), item("Status"), TsRootItem()};
  }

  WalkerStandIn walker;
};

TEST_F(JnlDbsDialogTest, TheDatabaseDialogStandsAfterTheMainWindow) {
  start("/INTERFACE=LINE");
  ASSERT_EQ(TsHasJnlDbsDialog(), 1);
  MenuItem* box = dialog();
  ASSERT_EQ(box->type, ITEM_DIALOGBOX);
  EXPECT_EQ(TsItemLabel(box), "JnlDbs");
  EXPECT_EQ(box->actTxt, "Initiate");
  EXPECT_EQ(box->cbkUpd, "CBMPRB");
  EXPECT_EQ(TsItemLabel(box->firstChild), "Please specify the Database File");
  EXPECT_EQ(item("Prefix")->ident, TextList{"Prefix"});
  EXPECT_EQ(item("Prefix")->prompt, TextList{"Database File Prefix"});
  EXPECT_EQ(item("Name")->ident, (TextList{"Model", "Prefix"}));
  EXPECT_EQ(TsItemValueText(item("Name")), "Modeler");
  AttrValue type;
  ASSERT_EQ(TsMenuItemGetAttrib(item("Name"), ATTR_TYPE, type), 1);
  EXPECT_EQ(type.texts, (TextList{"*.mod", "Database files (*.mod)"}));
  EXPECT_EQ(TsItemValueText(item("Device")), "Unknown");
  EXPECT_EQ(item("Status")->defaultValue, TextList{"Old"});
  MenuItem* ok = nullptr;
  for (MenuItem* buttons = box->firstChild; buttons != nullptr; buttons = buttons->next) {
    // Only the group of final buttons is of interest; its first child is the button that accepts
    // the dialog.
    if (buttons->type == ITEM_FINALBUTTONS) ok = buttons->firstChild;
  }
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->cbkAcc, "CBMPRB");
  // Without options the journal is named after the application, status Old.
  EXPECT_EQ(TsJnlDbsFilename(TsRootItem()), "Modeler");
  EXPECT_EQ(TsJnlDbsStatus(TsRootItem()), "Old");
  EXPECT_FALSE(TsJnlDbsOptionsGiven());
}

TEST_F(JnlDbsDialogTest, UpperCaseGivesTheUpperCasePatternAndExtension) {
  testsupport::TempFolder folder;
  // The prefix ends in a slash because prefix and name are joined without a separator.
  start("/INTERFACE=LINE /PREFIX=" + folder.string() + "/ /NAME=notes", kJournalMenu);
  ASSERT_EQ(TsJnlOpen(TsRootItem()), 1);
  EXPECT_EQ(TsJnlFileName(), folder.string() + "/notes.JNL");
  TsJnlClose();
  EXPECT_EQ(TsItemLabel(dialog()->firstChild), "Please specify the Journal File");
  AttrValue type;
  TsMenuItemGetAttrib(item("Name"), ATTR_TYPE, type);
  EXPECT_EQ(type.texts, (TextList{"*.JNL", "Journal files (*.JNL)"}));
  EXPECT_EQ(TsJnlExtension(), ".JNL");
  AttrValue top;
  ASSERT_EQ(TsMenuItemGetAttrib(item("Name"), ATTR_TOPLABEL, top), 1);
  EXPECT_EQ(top.text, "Notes Journal file");
}

TEST_F(JnlDbsDialogTest, WithoutADialogTheApplicationNamesTheJournal) {
  start("/INTERFACE=LINE",
        "Plain:\nMenuBar Prompt \"# \" {\n  PullDownMenu \"A\" {\n    PushButton \"B\"\n  }\n}\n");
  // With no dialog the name falls back to the application's label, the status is "New" instead of
  // the dialog's "Old", and the run answers -1, distinct from 0 for a run that failed.
  EXPECT_EQ(TsHasJnlDbsDialog(), 0);
  EXPECT_EQ(TsJnlDbsFilename(TsRootItem()), "Plain");
  EXPECT_EQ(TsJnlDbsStatus(TsRootItem()), "New");
  EXPECT_EQ(TsJnlExtension(), ".jnl");
  EXPECT_EQ(TsRunJnlDbsLine(), -1);
}

TEST_F(JnlDbsDialogTest, TheItemModulesKeepTheDialogsValues) {
  TsInstallItemModules();
  start("/INTERFACE=LINE /NAME=m1 /STATUS=NEW");
  EXPECT_EQ(TsJnlDbsFilename(TsRootItem()), "m1");
  // The option was typed as NEW, but the status comes back in the dialog's own spelling.
  EXPECT_EQ(TsJnlDbsStatus(TsRootItem()), "New");
  AttrValue type;
  ASSERT_EQ(TsMenuItemGetAttrib(item("Name"), ATTR_TYPE, type), 1);
  EXPECT_EQ(type.texts, (TextList{"*.mod", "Database files (*.mod)"}));
}

TEST_F(JnlDbsDialogTest, OptionsNameTheJournalOpenedFromTheStart) {
  testsupport::TempFolder folder;
  const std::string prefix = folder.string() + "/";
  // The file exists beforehand, so the check of the first line proves that status New replaced the
  // content instead of appending to it.
  testsupport::writeText(folder / "m1.jnl", "old content\n");
  start("/INTERFACE=LINE /PREFIX=" + prefix + " /NAME=m1 /STATUS=NEW");
  EXPECT_TRUE(TsJnlDbsOptionsGiven());
  EXPECT_EQ(TsJnlDbsFilename(TsRootItem()), prefix + "m1");
  EXPECT_EQ(TsJnlDbsStatus(TsRootItem()), "New");
  ASSERT_EQ(TsJnlOpen(TsRootItem()), 1);
  EXPECT_EQ(TsJnlFileName(), prefix + "m1.jnl");
  TsJnlClose();
  const std::vector<std::string> lines = testsupport::readLines(folder / "m1.jnl");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "%% ");

  TsJnlDbsSetStatus("Old");
  EXPECT_EQ(TsJnlDbsStatus(TsRootItem()), "Old");
  testing::internal::CaptureStdout();
  // An illegal status is reported on standard output and the previous one, "Old", stays in force.
  TsJnlDbsSetStatus("Maybe");
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "Attempt to set illegal file status using TsJnlDbsSetStatus: Maybe\nSetting ignored.\n"),
            std::string::npos);
  EXPECT_EQ(TsJnlDbsStatus(TsRootItem()), "Old");
}

TEST_F(JnlDbsDialogTest, ABlankPrefixLeavesTheNameAlone) {
  start("/INTERFACE=LINE /NAME=abc");
  EXPECT_EQ(TsJnlDbsFilename(TsRootItem()), "abc");
}

TEST_F(JnlDbsDialogTest, ANameAloneIsGivenWithBlankPrefixAndStatusLines) {
  start("/INTERFACE=LINE /NAME=abc");
  walker.path = wholeDialog();
  MenuItem* root = TsRootItem();
  EXPECT_EQ(TsRunJnlDbsLine(), 1);
  // Options not given are sent as a single blank, so each field still gets its line and "abc"
  // reaches Name, not Prefix.
  EXPECT_EQ(walker.lines, (std::vector<std::string>{"JnlDbs", " ", "abc", " "}));
  EXPECT_EQ(walker.restricted, (std::vector<bool>{true, false}));
  // After the run the walker must be back at the main window and the root must have its own type,
  // or the command loop would start in the wrong place.
  EXPECT_EQ(walker.current, TsMainWindowOf(root));
  EXPECT_EQ(root->type, ITEM_ROOT);
  EXPECT_FALSE(TsJnlDbsLineRunning());
}

TEST_F(JnlDbsDialogTest, ARefusedOptionValueEndsTheRun) {
  start("/INTERFACE=LINE /STATUS=MAYBE");
  // The path stops at Status, so the fourth line, "MAYBE", leaves the current item there and the
  // root is not reached. That stands for a walker that refuses the value.
  walker.path = {item("Prefix"), item("Name"), item("Status")};
  EXPECT_EQ(TsRunJnlDbsLine(), 0);
  EXPECT_EQ(walker.lines, (std::vector<std::string>{"JnlDbs", " ", " ", "MAYBE"}));
}

TEST_F(JnlDbsDialogTest, TheDialogEndsAtTheEndOfInput) {
  const std::string marker = std::string(PELNK_END_OF_INPUT_MARKER) + "\n";
  // Empty input and the end marker both count as the end of input; ".." is a deliberate abort.
  for (const std::string& text : {std::string(), marker, std::string("..\n")}) {
    SCOPED_TRACE(text);
    // Each text needs a fresh session, and the fixture prepares only one for each test.
    TearDown();
    SetUp();
    start("/INTERFACE=LINE");
    walker.path = {item("Prefix")};
    feed(text);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(TsRunJnlDbsLine(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "? ");
    const std::string errors = testing::internal::GetCapturedStderr();
    // Compares two truth values: the forced-exit message must appear for the first two texts and
    // must be absent for "..".
    EXPECT_EQ(errors.find("END OF INPUT  --  FORCED EXIT OF PROGRAM") != std::string::npos, text != "..\n");
  }
}

TEST_F(JnlDbsDialogTest, TypedLinesAnswerTheDialogUntilItIsAccepted) {
  start("/INTERFACE=LINE");
  walker.path = wholeDialog();
  feed("/work/\nm2\nnew\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(TsRunJnlDbsLine(), 1);
  // Three prompts for four processed lines: the one after "new" is not shown, because that line
  // accepts the dialog.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "? ? ? ");
  EXPECT_EQ(walker.lines, (std::vector<std::string>{"JnlDbs", "/work/\n", "m2\n", "new\n"}));
}

TEST_F(JnlDbsDialogTest, AThousandLinesWithoutAnEndEndTheRun) {
  start("/INTERFACE=LINE");
  walker.path = {item("Prefix")};
  std::string text;
  // One line more than the limit of 1000, so the run stops at the limit and not because the input
  // is used up.
  for (int k = 0; k < 1001; ++k) text += "x\n";
  feed(text);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(TsRunJnlDbsLine(), 0);
  // Ends the capture of the prompts; their text is not checked.
  testing::internal::GetCapturedStdout();
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "Command line argument: Specify database/journal file prefix, name and status"),
            std::string::npos);
  // The opening "JnlDbs" and 1000 typed lines make 1001, so the last line fed is not processed.
  EXPECT_EQ(walker.lines.size(), 1001u);
}

}  // namespace
}  // namespace kestra
