// Journaling of the actions accepted in the windowed interface.
#include "ui/lists/dialog_log.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text/string_kit.hpp"
#include "ui/items/choice_items.hpp"
#include "ui/items/input_field.hpp"
#include "ui/items/item_input.hpp"
#include "ui/items/selection_item.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {

namespace {

struct DialogLogState {
  DialogLogServices services;
  std::vector<const MenuItem*> logged;  // the items logged in the current command
  MenuItem* actionItem = nullptr;       // the item given to TsLogAction
  bool writeNow = false;
  bool abandoned = false;  // the command cannot be journaled; every walk ends
  bool written = false;    // the command has been written to the journal
  int depth = 0;           // nesting of TsLogItem
};

DialogLogState g_dialogLog;

bool dlIsDialog(const MenuItem* item) {
  return item != nullptr && (item->type == ITEM_DIALOGBOX || item->type == ITEM_ATTDIALOGBOX);
}

bool dlOffered(const MenuItem* item) {
  if (item == nullptr) return false;
  if (g_dialogLog.services.offered) return g_dialogLog.services.offered(item);
  return TsTtyEnterable(item);
}

MenuItem* dlNextItem(MenuItem* item) {
  return g_dialogLog.services.nextItem ? g_dialogLog.services.nextItem(item) : nullptr;
}

// The child of p on the way down to the stop item, nullptr when the stop
// item does not lie below p.
MenuItem* dlChildToward(const MenuItem* p, MenuItem* stop) {
  for (MenuItem* up = stop; up != nullptr; up = up->parent) {
    if (up->parent == p) return up;
  }
  return nullptr;
}

std::string dlTrimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n\r");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\n\r") - first + 1));
}

// Ends the logging of a command that cannot be journaled: the message as a
// warning, the command's entries dropped, the list cleared.
void dlAbandon(std::string_view message) {
  TsOutAdd(message);
  TsOutFlush(OUT_WARNING);
  TsLogDrop(-2);
  g_dialogLog.logged.clear();
  g_dialogLog.abandoned = true;
}

void dlWriteJournal() {
  if (!g_dialogLog.writeNow) return;
  TsJnlWrite(false, true);
  g_dialogLog.written = true;
}

// Remembers p; false when the command has been abandoned.
bool dlRemember(MenuItem* p) {
  auto& logged = g_dialogLog.logged;
  if (std::find(logged.begin(), logged.end(), p) != logged.end() && dlOffered(p)) {
    dlAbandon(
        "This command does not comply with the rules for line "
        "mode syntax.\nIt has not been logged. A Nolog "
        "attribute should be used.\n");
    return false;
  }
  if (static_cast<int>(logged.size()) >= LOGGED_ITEMS_LIMIT) {
    dlAbandon("This command visits more than " + SkIntToText(LOGGED_ITEMS_LIMIT) +
              " items of its dialogs.\nIt has not been logged.\n");
    return false;
  }
  logged.push_back(p);
  return true;
}

// The children of p that the line mode offers, each logged by TsLogItem,
// between LOOP and END. The line mode takes one alternative of a dialog with
// Select per command and journals each pass of a loop as a command of its
// own, the path to the dialog repeated; so, when the journal is written at
// once, each child is written as its own command, which line mode and child
// mode read back item by item.
void dlLogChildrenLoop(MenuItem* p, MenuItem* stop) {
  bool opened = false;
  for (MenuItem* child = p->firstChild; child != nullptr && !g_dialogLog.abandoned; child = child->next) {
    if (child->type == ITEM_PUSHBUTTON || !dlOffered(child)) continue;
    if (!opened) TsLogAdd(TOKEN_LOOP, "LOOP", p);
    opened = true;
    TsLogItem(child, stop);
    if (g_dialogLog.writeNow && !g_dialogLog.abandoned) {
      // Written and dropped back to the LOOP, as a loop pass in line mode.
      TsJnlWrite(false, true);
      g_dialogLog.written = true;
    }
  }
  if (g_dialogLog.abandoned) return;
  if (g_dialogLog.writeNow && opened) return;  // every pass is written; the action drops the rest
  if (opened) TsLogAdd(TOKEN_LOOP_END, "END", p);
  dlWriteJournal();
}

// A PFListBox with Select: per entry its name and value, then the item the
// line mode asks for after it.
void dlLogPFListRows(MenuItem* p) {
  TsLogAdd(TOKEN_LOOP, "LOOP", p);
  MenuItem* following = dlNextItem(p);
  int position = 1;
  while (position != 0 && !g_dialogLog.abandoned) {
    position = TsPFListBoxJournalAt(p, position);
    if (following != nullptr && !dlIsDialog(following)) {
      TsLogItem(following, following);
      // The following item is asked once per entry, which is no repeated
      // visit of the command.
      auto& logged = g_dialogLog.logged;
      logged.erase(std::remove(logged.begin(), logged.end(), following), logged.end());
    }
  }
  if (g_dialogLog.abandoned) return;
  TsLogAdd(TOKEN_LOOP_END, "END", p);
  dlWriteJournal();
}

std::string dlToggleWord(const MenuItem* p) { return TsToggleIsOn(p) ? "ON" : "OFF"; }

}  // namespace

void TsInstallDialogLog(DialogLogServices services) {
  g_dialogLog.services = std::move(services);
  // The objects item of a Selection is logged by the same walk, which ends
  // when it reaches the Selection again.
  TsSetSelectionObjectsLogger([](MenuItem* objects) { TsLogItem(objects, nullptr); });
}

void TsDialogLogReset() {
  g_dialogLog = DialogLogState{};
  TsSetSelectionObjectsLogger(nullptr);
}

int TsLoggedItemCount() { return static_cast<int>(g_dialogLog.logged.size()); }

void TsLogWord(std::string_view text, const MenuItem* item) {
  TsLogAdd(TOKEN_WORD, TsTtyNormalLabel(text), item);
  if (item == nullptr || item->jnlReplace.empty()) return;
  TsLogAdd(LOG_REPLACE_START, std::nullopt, item);
  for (const std::string& replacement : item->jnlReplace) TsLogAdd(TOKEN_TEXT, replacement, item);
}

void TsLogLabel(MenuItem* item) {
  if (item == nullptr) return;
  MenuItem* first = item->firstChild;
  if (item->label.empty() && first != nullptr && first->type == ITEM_DIALOGBOX) {
    // A choice box's put reads the label of the item chosen.
    TsItemChanged(item);
    item->label = first->label;
  }
  std::string text = TsItemLabel(item);
  const bool opensDialog = TsItemJumpTarget(item) != nullptr || dlIsDialog(first);
  if (opensDialog) {
    const auto end = text.find_last_not_of('.');
    text.erase(end == std::string::npos ? 0 : end + 1);
  }
  TsLogWord(dlTrimmed(text), item);
}

void TsLogPath(MenuItem* item, bool writeNow) {
  if (item == nullptr) return;
  if (item->type == ITEM_MENUBAR) {
    TsLogAdd(TOKEN_INSERT, "#", item);
    return;
  }
  TsLogPath(item->parent, false);
  if (item->type == ITEM_MENUBUTTON || item->type == ITEM_PUSHBUTTON) {
    TsLogLabel(item);
    if (item->firstChild == nullptr && writeNow) {
      TsJnlWrite(item->noLog != 0, true);
      g_dialogLog.written = true;
    }
  } else if (!TsItemLabel(item).empty()) {
    TsLogWord(TsItemLabel(item), item);
  }
}

void TsLogDialogPath(MenuItem* dialog, MenuItem* stop) {
  if (dialog == nullptr) return;
  MenuItem* parent = dialog->parent;
  if (MenuItem* outer = TsEnclosingDialogOrAtt(parent)) {
    // The enclosing dialog's items are only the first part of the command.
    ++g_dialogLog.depth;
    TsLogDialogPath(outer, parent);
    --g_dialogLog.depth;
  } else {
    TsLogPath(parent, g_dialogLog.writeNow);
  }
  if (g_dialogLog.abandoned) return;
  g_dialogLog.logged.clear();
  TsLogItem(dialog, stop);
}

void TsLogItem(MenuItem* item, MenuItem* stop) {
  DialogLogState& st = g_dialogLog;
  ++st.depth;
  MenuItem* p = item;
  bool routineEnds = false;
  while (p != nullptr && !st.abandoned && !routineEnds) {
    if (!dlRemember(p)) break;
    for (int k = 0; k < p->jnlNewline; ++k) TsLogAdd(LOG_LINE_BREAK, std::nullopt, p);
    if (p->parent != nullptr && p->parent->select != 0 && p->type != ITEM_PUSHBUTTON && dlOffered(p)) {
      TsLogWord(TsItemLabel(p), p);
    }
    MenuItem* descend = nullptr;  // the walk goes on below p
    bool selectBranch = false;
    switch (p->type) {
      case ITEM_FIXEDMENU:
      case ITEM_OPTIONMENU:
      case ITEM_RADIOBOX: {
        TsLogAdd(LOG_ITEM_MARK, std::nullopt, p);
        MenuItem* toward = dlChildToward(p, stop);
        descend = toward != nullptr ? toward : TsItemChoice(p);
        break;
      }
      case ITEM_INPUTFIELD:
        TsLogAddText(TsFieldValue(p).value_or(""), p);
        break;
      case ITEM_LISTBOX:
        TsLogAddText(TsListBoxValue(p).value_or(""), p);
        break;
      case ITEM_MATRIX:
      case ITEM_MLISTBOX:
      case ITEM_SELECTION:
      case ITEM_TEXTEDIT:
        TsTtyMenuItemJournal(p);
        break;
      case ITEM_OPTIONBUTTON:
      case ITEM_RADIOBUTTON:
        if (TsItemTransparent(p) == 0) TsLogLabel(p);
        selectBranch = p->select != 0;
        break;
      case ITEM_ATTDIALOGBOX:
      case ITEM_DIALOGBOX:
      case ITEM_LABEL:
        selectBranch = p->select != 0;
        break;
      case ITEM_PFLISTBOX:
        if (p->select != 0) {
          dlLogPFListRows(p);
          routineEnds = true;
        } else {
          TsPFListBoxJournalAt(p, 0);
        }
        break;
      case ITEM_PUSHBUTTON:
        if (TsItemLine(p) != 0) TsLogWord(TsItemLabel(p), p);
        break;
      case ITEM_TOGGLEBUTTON:
        TsLogWord(dlToggleWord(p), p);
        break;
      default:
        break;
    }
    if (routineEnds) break;
    if (selectBranch) {
      if (dlIsDialog(p)) TsLogAdd(LOG_ITEM_MARK, std::nullopt, p);
      descend = dlChildToward(p, stop);
      if (descend == nullptr) {
        dlLogChildrenLoop(p, stop);
        routineEnds = true;
        break;
      }
    }
    if (descend != nullptr) {
      p = descend;
      continue;
    }
    if (p == st.actionItem) break;
    if (p == stop) {
      routineEnds = true;
      break;
    }
    MenuItem* next = dlNextItem(p);
    if (next == nullptr) break;
    if (dlIsDialog(next)) {
      TsLogAdd(TOKEN_DEFAULTS, ";", next);
      break;
    }
    if (next->type == ITEM_SELECTION && TsIsAncestor(p, next) != 0) {
      routineEnds = true;
      break;
    }
    p = next;
  }
  --st.depth;
  // The journal is written once the whole command is recorded; a nested
  // walk that wrote its part would split the command over two lines.
  if (!routineEnds && !st.abandoned && st.depth == 0) dlWriteJournal();
}

void TsLogAction(MenuItem* item, bool writeNow) {
  if (item == nullptr || item->graphics != 0 || item->noLog != 0) return;
  DialogLogState& st = g_dialogLog;
  st.actionItem = item;
  st.writeNow = writeNow;
  st.abandoned = false;
  st.written = false;
  st.depth = 0;
  const std::size_t before = TsLogEntries().size();
  MenuItem* dialog = TsEnclosingDialogOrAtt(item);
  if (dialog == nullptr) {
    TsLogPath(item, writeNow);
  } else if (dialog->noLog == 0) {
    TsLogDialogPath(dialog, dlOffered(item) ? item : nullptr);
  }
  st.actionItem = nullptr;
  // A written command leaves nothing behind: the journal keeps the LOOP of
  // a dialog with Select after writing it, as for a loop typed in line mode,
  // but a windowed action is one command.
  if (st.written) {
    for (std::size_t size = TsLogEntries().size(); size > before; size = TsLogEntries().size()) {
      TsLogDrop(-2);
      if (TsLogEntries().size() == size) break;
    }
  }
}

}  // namespace kestra
