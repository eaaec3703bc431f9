// The journal and database file dialog: its items, its attributes, the file
// name and status it gives, and its line-mode run.
#include "ui/session/jnldbs_dialog.hpp"

#include <optional>
#include <vector>

#include "base/command_line.hpp"
#include "base/text/string_kit.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/line_mode_services.hpp"
#include "ui/menu/menu_reader.hpp"
#include "ui/menu/structural_items.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/parent_link/parent_link.hpp"
#include "ui/session/session_environment.hpp"
#include "ui/session/frame_state.hpp"

namespace kestra {
namespace {

// Builds the dialog that names the working file, keeps pointers to its items in one static state,
// and answers from them what the file name, status and journal extension are. The builder must run
// first; attributes that follow it are routed to the items it stored. In line mode TsRunJnlDbsLine
// walks the same items with lines from the options or the parent link, and at most this many lines
// are taken before the run counts as failed.
constexpr int kMaxDialogLines = 1000;

// The pointers do not own the items, which belong to the menu tree. When that tree goes, the state
// has to be rebuilt or reset before it is used again.
struct JnlDbsState {
  MenuItem* dialog = nullptr;
  MenuItem* prefix = nullptr;
  MenuItem* name = nullptr;
  MenuItem* status = nullptr;
  MenuItem* ok = nullptr;
  MenuItem* cancel = nullptr;
  bool database = true;
  bool upperCase = false;
  bool optionsGiven = false;
  bool lineRunning = false;
};

JnlDbsState& jnlDbs() {
  static JnlDbsState state;
  return state;
}

void jnlDbsError(const std::string& text) {
  TsOutAdd(text);
  TsOutFlush(OUT_ERROR);
}

// A missing item of the dialog: the fatal error, then the orderly end.
void jnlDbsFatal(const std::string& routine, const std::string& missing) {
  jnlDbsError("FATAL ERROR found in " + routine + "\n" + missing + " in KorvaJnl/Dbs dialog box\n");
  // Callers still return a fallback value after this, so they do not depend on TsTerminate never
  // coming back.
  TsTerminate();
}

// A nonzero status from the lookup is treated as "not given", so callers need to test only for an
// empty optional.
std::optional<std::string> optionText(const char* name) {
  int status = 0;
  std::optional<std::string> value = CmdArgGetText(name, status);
  if (status != 0) return std::nullopt;
  return value;
}

// First the pattern that selects files, then the text that describes it.
std::pair<std::string, std::string> filePattern(bool database, bool upperCase) {
  if (database) {
    return upperCase ? std::pair<std::string, std::string>{"*.MOD", "Database files (*.MOD)"}
                     : std::pair<std::string, std::string>{"*.mod", "Database files (*.mod)"};
  }
  return upperCase ? std::pair<std::string, std::string>{"*.JNL", "Journal files (*.JNL)"}
                   : std::pair<std::string, std::string>{"*.jnl", "Journal files (*.jnl)"};
}

void setPattern(MenuItem* name, bool database, bool upperCase) {
  const auto [pattern, description] = filePattern(database, upperCase);
  TsMenuItemSetAttrib(name, attrTexts(ATTR_TYPE, {pattern, description}));
}

MenuItem* newInput(MenuItem* dialog, int fieldType, const std::string& label, double row) {
  MenuItem* item = TsMenuItemNew(dialog, ITEM_INPUTFIELD, fieldType);
  item->label = {label};
  TsMenuItemSetPos(item, ATTR_POSLAB, 1.0, row);
  TsMenuItemSetPos(item, ATTR_POSINP, 10.0, row);
  return item;
}

// Sets the default together with the current value. A blank line in line mode takes the default,
// so without it such a line would lose a value that came from an option.
void setValue(MenuItem* item, const std::string& value) {
  TsMenuItemSetAttrib(item, attrTexts(ATTR_DEFAULT, {value}));
  TsItemSetValueText(item, value);
}

// First direct child with this label, ignoring case, or null; deeper descendants are not searched.
MenuItem* childLabelled(MenuItem* parent, std::string_view label) {
  for (MenuItem* child = parent->firstChild; child != nullptr; child = child->next) {
    if (SkEqualNoCase(TsItemLabel(child), label) != 0) return child;
  }
  return nullptr;
}

// The dialog exists and belongs to this tree.
bool dialogOf(const MenuItem* root) {
  const JnlDbsState& state = jnlDbs();
  // A null root accepts whatever dialog exists; any other root must be the dialog's direct parent.
  return state.dialog != nullptr && (root == nullptr || state.dialog->parent == root);
}

// Fits the item module's signature. The item is ignored because the stored state already knows the
// dialog.
int jnlDbsSetAttrib(MenuItem* /*item*/, const AttrValue& value) {
  return TsSetKorvaJnlDbsAttrib(value.attribute, value);
}

// The longest prefix or name the dialog takes (a path's limit on Linux).
constexpr int kPathLength = 4096;

// The end-of-input banner of line mode, written as an error.
void endOfInputBanner() {
  jnlDbsError(
      "\n\n ***************************************************\n"
      " *     END OF INPUT  --  FORCED EXIT OF PROGRAM    *\n"
      " ***************************************************\n");
}

}  // namespace

MenuItem* TsBuildJnlDbsDialog(MenuItem* root) {
  JnlDbsState& state = jnlDbs();
  // Drops the pointers of an earlier dialog and its upper-case flag, so each build starts with the
  // lower-case pattern.
  state = JnlDbsState{};
  // Any type other than KorvaJnl counts as a database dialog.
  state.database = TsMenuDescriptionInfo().fileDialogType != ITEM_KORVAJNL;
  const bool database = state.database;
  const std::string what = database ? "Database File" : "Journal File";
  const std::string application = TsItemLabel(root);

  MenuItem* dialog = TsMenuItemNew(root, ITEM_DIALOGBOX, 0);
  // The dialog stands right after the main window.
  if (MenuItem* mainWindow = TsMainWindowOf(root); mainWindow != nullptr && mainWindow->next != dialog) {
    // Unlinking hands back ownership, and release passes it on to the insert, so the item has one
    // owner again once it is in its new place.
    TsMenuItemInsertAfter(root, mainWindow, TsMenuItemUnlink(dialog).release());
  }
  dialog->label = {"JnlDbs"};
  state.dialog = dialog;

  MenuItem* label = TsMenuItemNew(dialog, ITEM_LABEL, 0);
  label->label = {"Please specify the " + what};
  TsMenuItemSetPos(label, ATTR_POSLAB, 1.0, 1.0);

  const std::optional<std::string> prefixOption = optionText("PREFIX");
  const std::optional<std::string> nameOption = optionText("NAME");
  const std::optional<std::string> statusOption = optionText("STATUS");
  // Counts an option as given when it is present, even if its text is blank.
  state.optionsGiven = prefixOption || nameOption || statusOption;

  state.prefix = newInput(dialog, FIELD_FILENAME, "Prefix", 3.0);
  // A folder of any depth: a prefix cut to the field's default length would
  // put the model and its journal into another folder.
  TsMenuItemSetAttrib(state.prefix, attrInt(ATTR_LENGTH, kPathLength));
  TsMenuItemSetAttrib(state.prefix, attrTexts(ATTR_PROMPT, {what + " Prefix"}));
  TsMenuItemSetAttrib(state.prefix, attrTexts(ATTR_IDENT, {"Prefix"}));
  // The single blank stands for "no prefix": TsJnlDbsFilename leaves a blank prefix out.
  setValue(state.prefix, prefixOption.value_or(" "));
  TsMenuItemSetAttrib(state.prefix, attrInt(ATTR_APPDEF, 1));

  state.name = newInput(dialog, FIELD_FILENAME, "Name", 4.5);
  TsMenuItemSetAttrib(state.name, attrInt(ATTR_LENGTH, kPathLength));
  TsMenuItemSetAttrib(state.name, attrTexts(ATTR_PROMPT, {what + " Name"}));
  TsMenuItemSetAttrib(state.name, attrTexts(ATTR_IDENT, {"Model", "Prefix"}));
  setValue(state.name, nameOption.value_or(application));
  TsMenuItemSetAttrib(state.name, attrInt(ATTR_APPDEF, 1));
  TsMenuItemSetAttrib(state.name, attrInt(ATTR_SELECT, 1));
  TsMenuItemSetAttrib(state.name,
                      attrText(ATTR_TOPLABEL, application + (database ? " Model file" : " Journal file")));
  setPattern(state.name, database, false);

  MenuItem* device = TsMenuItemNew(dialog, ITEM_INPUTFIELD, FIELD_TEXT);
  device->label = {"Device"};
  TsMenuItemSetAttrib(device, attrTexts(ATTR_IDENT, {"Device"}));
  setValue(device, TsLineMode() ? "Unknown" : "X Window System");
  // Validated with the status 0: never active, it only carries its value.
  TsMenuItemSetAttrib(device, attrInt(ATTR_VALIDATE, 1));
  TsMenuItemSetAttrib(device, attrInt(ATTR_VALIDATION_STATE, 0));

  state.status = TsMenuItemNew(dialog, ITEM_RADIOBOX, 0);
  state.status->label = {"Status"};
  TsMenuItemSetAttrib(state.status, attrTexts(ATTR_PROMPT, {what + " Status"}));
  TsMenuItemSetAttrib(state.status, attrTexts(ATTR_IDENT, {"Status"}));
  TsMenuItemSetAttrib(state.status, attrTexts(ATTR_DEFAULT, {"Old"}));
  TsMenuItemSetAttrib(state.status, attrInt(ATTR_APPDEF, 1));
  TsMenuItemSetAttrib(state.status, attrInt(ATTR_NOLOG, 1));
  TsMenuItemSetPos(state.status, ATTR_POSLAB, 1.0, 6.5);
  TsMenuItemSetPos(state.status, ATTR_POSINP, 10.0, 6.5);
  for (const char* choice : {"New", "Old"}) {
    MenuItem* button = TsMenuItemNew(state.status, ITEM_RADIOBUTTON, 0);
    button->label = {choice};
  }
  if (statusOption) {
    // A STATUS of "new" selects "New". A text that matches neither button selects nothing here,
    // and the default "Old" still answers.
    if (MenuItem* chosen = childLabelled(state.status, *statusOption)) TsItemSetChoice(state.status, chosen);
  }

  MenuItem* buttons = TsMenuItemNew(dialog, ITEM_FINALBUTTONS, 0);
  TsMenuItemSetAttrib(buttons, attrInt(ATTR_NOLOG, 1));
  TsMenuItemSetAttrib(buttons, attrTexts(ATTR_ACTION, {"OK", "Cancel"}));
  TsMenuItemSetPos(buttons, ATTR_POSINP, 1.0, 9.5);
  // The buttons are looked up by the label TsFinalButtonLabel gives, which need not be the word
  // itself. A failed lookup leaves null, which CbkAcc checks for.
  state.ok = childLabelled(buttons, TsFinalButtonLabel("OK"));
  state.cancel = childLabelled(buttons, TsFinalButtonLabel("Cancel"));
  return dialog;
}

void TsInstallJnlDbsDialog() {
  ItemTypeModule module;
  module.setAttrib = jnlDbsSetAttrib;
  TsSetItemTypeModule(ITEM_KORVADBS, module);
  TsSetItemTypeModule(ITEM_KORVAJNL, module);
  TsSetFileDialogBuilder(TsBuildJnlDbsDialog);
}

int TsSetKorvaJnlDbsAttrib(int attribute, const AttrValue& value) {
  JnlDbsState& state = jnlDbs();
  // Without a dialog there is nothing to receive the attribute, so it is reported as not taken.
  if (state.dialog == nullptr) return 0;
  switch (attribute) {
    case ATTR_ACTTXT:
    case ATTR_CBKUPD:
      return TsMenuItemSetCommon(state.dialog, value);
    case ATTR_CBKACC:
      if (state.ok == nullptr) {
        jnlDbsFatal("TsSetKorvaJnlDbsAttrib", "Cannot find OK button");
        return 0;
      }
      return TsMenuItemSetAttrib(state.ok, value);
    case ATTR_UPPERCASE:
      // The pattern was set in lower case during the build and is replaced once; the flag also
      // switches TsJnlExtension.
      if (!state.upperCase && state.name != nullptr) setPattern(state.name, state.database, true);
      state.upperCase = true;
      return 1;
    default:
      return 0;
  }
}

std::string TsJnlDbsFilename(MenuItem* root) {
  const JnlDbsState& state = jnlDbs();
  if (!dialogOf(root)) return TsItemLabel(root);
  if (state.prefix == nullptr || state.name == nullptr) {
    jnlDbsFatal("TsJnlDbsFilename",
                state.prefix == nullptr ? "Cannot find Prefix MenuItem" : "Cannot find Name MenuItem");
    return TsItemLabel(root);
  }
  const std::string prefix = TsItemValueText(state.prefix);
  const std::string name = TsItemValueText(state.name);
  if (prefix.empty() || SkIsBlank(prefix) != 0) return name;
  // No separator is put in between: "/work/" and "beam" give "/work/beam", but "/work" and "beam"
  // give "/workbeam". The prefix must bring its own slash.
  return prefix + name;
}

std::string TsJnlDbsStatus(MenuItem* root) {
  const JnlDbsState& state = jnlDbs();
  if (!dialogOf(root)) return "New";
  if (state.status == nullptr) {
    jnlDbsFatal("TsJnlDbsStatus", "Cannot find Status MenuItem");
    return "New";
  }
  // An explicit choice wins, then the first default; with neither, the status is an empty string.
  if (const MenuItem* chosen = TsItemChoice(state.status)) return TsItemLabel(chosen);
  return state.status->defaultValue.empty() ? std::string() : state.status->defaultValue.front();
}

std::string TsJnlExtension() { return jnlDbs().upperCase ? ".JNL" : ".jnl"; }

void TsJnlDbsSetStatus(const std::string& status) {
  JnlDbsState& state = jnlDbs();
  if (state.status == nullptr) return;
  if (MenuItem* chosen = childLabelled(state.status, status)) {
    TsItemSetChoice(state.status, chosen);
    return;
  }
  TsOutAdd("Attempt to set illegal file status using TsJnlDbsSetStatus: " + status + "\nSetting ignored.\n");
  TsOutFlush(OUT_WARNING);
}

int TsHasJnlDbsDialog() { return jnlDbs().dialog != nullptr ? 1 : 0; }

bool TsJnlDbsOptionsGiven() { return jnlDbs().optionsGiven; }

bool TsJnlDbsLineRunning() { return jnlDbs().lineRunning; }

// Enters the dialog as a command, feeds it lines until the walker is back at Root, and then undoes
// its temporary settings. Failures inside the loop set aborted and leave by the common end,
// because a direct return would skip that restoring.
int TsRunJnlDbsLine() {
  JnlDbsState& state = jnlDbs();
  if (state.dialog == nullptr) return -1;
  const SessionEnvironment& env = TsSessionEnvironment();
  MenuItem* root = state.dialog->parent;
  state.lineRunning = true;
  const int rootType = root->type;
  // Root poses as a menu bar while the walker is in the dialog; its real type must be put back
  // before the function ends.
  root->type = ITEM_MENUBAR;
  if (env.walkerReset) env.walkerReset(root);

  // The options feed the dialog first: with any of them given, all three
  // lines are given, a missing one as a blank line (which takes the default).
  std::vector<std::string> optionLines;
  const std::optional<std::string> prefix = optionText("PREFIX");
  const std::optional<std::string> name = optionText("NAME");
  const std::optional<std::string> status = optionText("STATUS");
  // The lines answer the prompts by position. With only NAME=beam given they are " ", "beam", " ",
  // so the name cannot land in the prefix field.
  if (prefix || name || status)
    optionLines = {prefix.value_or(" "), name.value_or(" "), status.value_or(" ")};

  auto process = [&](const std::string& line) {
    return env.processLine ? env.processLine(line) : std::string();
  };
  auto current = [&]() -> MenuItem* { return env.walkerCurrentItem ? env.walkerCurrentItem() : nullptr; };

  // The dialog's own label, given as a command, opens it; the text returned is the first prompt to
  // show.
  std::string prompt = process("JnlDbs");
  if (env.setRestrictedStage) env.setRestrictedStage(true);
  // An interrupt left from before the dialog must not end it at the first line.
  TsClearInterrupted();

  bool aborted = false;
  bool finished = false;
  std::size_t nextOption = 0;
  for (int count = 0; count < kMaxDialogLines && !aborted && !finished; ++count) {
    const bool fromOption = nextOption < optionLines.size();
    std::string line;
    if (fromOption) {
      line = optionLines[nextOption++];
    } else {
      // Chosen anew before each receive, which works on the current process, as a line processed
      // in between may have changed it.
      PeLnkSet("Parent");
      const std::optional<std::string> command = PeLnkReceiveCommand(prompt);
      // A missing value ends the run silently; an empty line or the end-of-input marker ends it
      // with the banner.
      if (!command) {
        aborted = true;
        break;
      }
      if (command->empty() || PeLnkIsEndOfInput(*command)) {
        endOfInputBanner();
        aborted = true;
        break;
      }
      line = *command;
    }
    // Checked after the wait for input, so a line that came with an interrupt is dropped
    // unprocessed.
    if (TsInterrupted() != 0) {
      TsClearInterrupted();
      aborted = true;
      break;
    }
    // Remembered so that an option can be judged by movement: if the walker still stands on the
    // same item afterwards, the value was refused. A typed line may stay there and is simply
    // prompted for again.
    MenuItem* before = current();
    prompt = process(line);
    // The abort test comes first, so an aborted command that also brings the walker back to Root
    // is not mistaken for an accepted dialog.
    if (env.commandAborted && env.commandAborted()) {
      aborted = true;
    } else if (fromOption && current() == before) {
      aborted = true;  // the option's value was not accepted
    } else if (current() == root) {
      finished = true;
    }
  }
  // Reached only when the line limit ran out with the dialog still open.
  if (!aborted && !finished) {
    jnlDbsError(
        "\n\nCommand line argument: Specify database/journal file prefix, name and status\n\n"
        " *********************************\n"
        " *     FORCED EXIT OF PROGRAM    *\n"
        " *********************************\n");
    aborted = true;
  }

  // The real type returns before the walker is reset, so the walker starts again at the main
  // window of an ordinary Root.
  root->type = rootType;
  if (env.setRestrictedStage) env.setRestrictedStage(false);
  if (env.walkerReset) env.walkerReset(TsMainWindowOf(root));
  state.lineRunning = false;
  return aborted ? 0 : 1;
}

void TsJnlDbsReset() { jnlDbs() = JnlDbsState{}; }

}  // namespace kestra
