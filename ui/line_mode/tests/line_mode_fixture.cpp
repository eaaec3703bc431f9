// The line mode's test fixture.
#include "ui/line_mode/tests/line_mode_fixture.hpp"

#include <string_view>

#include "ui/menu/item_activity.hpp"
#include "ui/output/field_types.hpp"

namespace kestra::linetest {

namespace {

// Sets up the line mode on a small menu for each test and reads back what the typed commands did.
// The accept buttons name the callback "CBEVNT", which SetUp binds to eventAccept, and that puts
// the action text into the one record shared through callbackRecord. Messages and hook calls
// gather in the fixture's members, while finished commands are read from a journal file on disk.
// SetUp resets the modules before it installs anything, and TearDown resets them again.
void eventAccept(std::string_view text, int& status) {
  CallbackRecord& record = callbackRecord();
  record.actions.emplace_back(text);
  status = 0;
  if (record.failures > 0) {
    --record.failures;
    XSNTRY(1);
    status = 1;
  }
}

MenuItem* labelled(MenuItem* parent, int type, const std::string& label, int fieldType = 0) {
  MenuItem* item = TsMenuItemNew(parent, type, fieldType);
  item->label = {label};
  return item;
}

}  // namespace

CallbackRecord& callbackRecord() {
  // The callback is a free function and cannot reach the fixture, hence one static record. It
  // outlives a test, so SetUp overwrites it.
  static CallbackRecord record;
  return record;
}

void LineModeFixture::SetUp() {
  MenuFixture::SetUp();
  IvkReset();
  TsCallbackReset();
  TsOutReset();
  TsJournalReset();
  TsTtyItemServicesReset();
  TsLineModeReset();
  TsSessionEndReset();
  TsInstallItemModules();
  TsInstallLineMode();
  callbackRecord() = CallbackRecord{};
  int kind = 1;
  AIRGCB(kind, IvkRoutine(&eventAccept), "CBEVNT");
  TsOutSetArg(0);
  // The text is only appended, so a search in shown may also match a message from an earlier line
  // of the same test.
  TsOutSetListener([this](int, std::string_view text) { shown += text; });
  LineModeEnvironment env;
  env.forcedExit = [this] { ++forcedExits; };
  env.runShell = [this](const std::string& command) { shellCommands.push_back(command); };
  TsSetLineModeEnvironment(std::move(env));

  menuBar = TsMenuItemNew(mainWindow, ITEM_MENUBAR, 0);
  create = labelled(menuBar, ITEM_PULLDOWN, "Create");
  MenuItem* opener = labelled(create, ITEM_PUSHBUTTON, "Event");
  dialog = labelled(opener, ITEM_DIALOGBOX, "Event");
  dialog->actTxt = "CrEv";
  nameField = labelled(dialog, ITEM_INPUTFIELD, "Name", FIELD_NAME);
  nameField->prompt = {"Event name"};
  nameField->ident = {"NAME"};
  valueField = labelled(dialog, ITEM_INPUTFIELD, "Value", FIELD_DOUBLE);
  valueField->ident = {"VALUE"};
  // Only this field has a default, so taking defaults stops at the name and at the note.
  valueField->defaultValue = {"1.0"};
  noteField = labelled(dialog, ITEM_INPUTFIELD, "Note", FIELD_TEXT);
  noteField->ident = {"NOTE"};
  MenuItem* buttons = TsMenuItemNew(dialog, ITEM_FINALBUTTONS, 0);
  buttons->cbkAcc = "CBEVNT";
  TsItemSetAction(buttons, {"OK", "Cancel"});
  MenuItem* variable = labelled(labelled(create, ITEM_PUSHBUTTON, "Variable"), ITEM_DIALOGBOX, "Variable");
  variable->actTxt = "CrVa";
  labelled(variable, ITEM_INPUTFIELD, "Name", FIELD_NAME)->ident = {"VNAME"};
  MenuItem* variableButtons = TsMenuItemNew(variable, ITEM_FINALBUTTONS, 0);
  variableButtons->cbkAcc = "CBEVNT";
  TsItemSetAction(variableButtons, {"OK", "Cancel"});
  TsWalkerReset(mainWindow);

  journalName = (folder / "session.jnl").string();
  ASSERT_EQ(TsJnlOpenFile(journalName, "New"), 1);
}

void LineModeFixture::TearDown() {
  // The journal is closed before the journal module is reset, and the menu fixture goes last.
  TsJnlClose();
  TsLineModeReset();
  TsOutReset();
  TsJournalReset();
  TsTtyItemServicesReset();
  TsCallbackReset();
  IvkReset();
  MenuFixture::TearDown();
}

std::string LineModeFixture::type(const std::vector<std::string>& lines) {
  std::string prompt;
  for (const std::string& line : lines) prompt = TsProcessLine(line);
  return prompt;
}

std::vector<std::string> LineModeFixture::journalLines() {
  std::ifstream in(journalName);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Comments with a single "%" are kept, as they belong to what was journaled.
    if (line.compare(0, 2, "%%") != 0) lines.push_back(line);
  }
  return lines;
}

std::string LineModeFixture::writeFile(const std::string& name, const std::string& text) {
  const std::string path = (folder / name).string();
  // Binary mode keeps "\r\n" and "\n" as the test gives them.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace kestra::linetest
