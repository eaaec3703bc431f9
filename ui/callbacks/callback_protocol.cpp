// The callback protocol: registration, calls by name, the five events, item
// activation and the reserved keys of the buffer "Tessel".
#include "ui/callbacks/callback_protocol.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/tables/page_writer.hpp"
#include "base/text/string_kit.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/callbacks/dialog_put.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/menu/defined_lists.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/item_transfer.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

struct CallbackState {
  CallbackFlags flags;
  CallbackAnswers answers;
  int traceLevel = 0;
  CallbackEnvironment environment;
  // HelpItemList while TsCbkHelpList runs.
  std::optional<std::vector<std::string>> helpList;
  int helpListFieldType = FIELD_TEXT;
  // Where the dialog's put found the answer keys and the defined lists'
  // Idents last (TsDialogPutLeftAbsentKeys).
  TsAbsentHints answerHints;
  TsAbsentHints listHints;
};

CallbackState& cbk() {
  static CallbackState state;
  return state;
}

constexpr std::string_view kEventSuffix[] = {"+Hlp", "+Acc", "+Upd", "+Fil", "+Pck"};

// Keys removed before every callback, so that only its own answers are read.
constexpr const char* kRemovedKeys[] = {"SetAppState",  "ClrAppState",   "NextCallback", "NextAction",
                                        "OpenDialog",   "UpdateDialog",  "MainTitle",    "JnlFilename",
                                        "JnlOverwrite", "JnlTextReplace"};

// The answer keys a callback may leave, besides a selection's, in the order
// they are read.
constexpr std::string_view kAnswerKeys[] = {"SetAppState",  "ClrAppState", "SetAppFlag",   "ClrAppFlag",
                                            "NextCallback", "NextAction",  "OpenDialog",   "UpdateDialog",
                                            "MainTitle",    "JnlFilename", "JnlOverwrite", "JnlTextReplace"};

void say(int msgClass, const std::string& text) { TsMenuMessage(msgClass, text); }

// A copy on standard output of what the trace reports in the windowed
// interface, where the message classes reach no terminal.
void traceCopy(const std::string& text) {
  if (cbk().environment.windowed) std::fputs(text.c_str(), stdout);
}

bool isDialog(const MenuItem* item) {
  return item != nullptr && (item->type == ITEM_DIALOGBOX || item->type == ITEM_ATTDIALOGBOX);
}

bool isListBox(const MenuItem* item) { return item->type == ITEM_LISTBOX || item->type == ITEM_PFLISTBOX; }

const std::string& identOf(const MenuItem* item) {
  static const std::string none;
  return item->ident.empty() ? none : item->ident.front();
}

// Puts the dialog's values (with the activity refresh of a windowed event).
void putDialogValues(int lineMode, MenuItem* item) {
  if (lineMode == 0) TsItemTreeTransfer(TRANSFER_FETCH, item);
  TsItemTreeTransfer(TRANSFER_PUT, item);
}

// Whether an answer key is present; most are not, and the dialog's put
// (which removed them, or made none of them) tells so without looking.
bool answered(const char* key) { return !TsDialogPutLeftAbsent(key) && TsAiIsPresent(key) == 1; }

std::vector<std::string> getTexts(const char* key) {
  std::vector<std::string> texts;
  if (answered(key)) TsAiGetTvc(key, texts);
  return texts;
}

// The text of an answer key known to be present or not.
std::string getTextIf(bool present, const char* key) {
  std::optional<std::string> text;
  if (present) TsAiGetTxt(key, text);
  return text.value_or("");
}

std::string getText(const char* key) { return getTextIf(answered(key), key); }

// The status -1 of a callback: the orderly end. The process goes on only
// after TsCloseDown; the event then answers -1.
int closeDown() {
  TsTerminate();
  return -1;
}

// The "Complete linemode command first." check of a completing windowed
// action: true when the event must stop.
bool linemodeCommandWaiting(MenuItem* item) {
  CallbackState& state = cbk();
  if (!state.flags.journalPending || state.flags.replaced) return false;
  if (TsItemExit(item) != 0) {
    if (state.environment.forcedExit) {
      state.environment.forcedExit();
    } else {
      TsTerminate();
    }
  }
  if (state.environment.journalLinesWaiting && state.environment.journalLinesWaiting()) {
    say(OUT_BOX_ERROR, "Complete linemode command first.\n");
    state.flags.lastStatus = 1;
    return true;
  }
  return false;
}

void journalIfPending(MenuItem* item) {
  CallbackState& state = cbk();
  if (!state.flags.journalPending || state.flags.replaced) return;
  if (state.environment.journalAction) state.environment.journalAction(item);
  state.flags.journalPending = false;
}

// Fills one defined list: a fresh buffer, the reserved keys, the Fil event,
// and the keys read back, so that the states and flags a list's callback
// answers (a result's parameter-study states, say) take effect.
void fillList(int lineMode, MenuItem* list) {
  XSCBUF();
  TsPutCallbackKeys(list);
  TsCbkFill(lineMode, list);
  TsGetCallbackKeys(list);
}

}  // namespace

namespace {

bool g_listRefresh = false;

// Marks a background refill for its lifetime.
struct ListRefresh {
  bool outer = g_listRefresh;
  ListRefresh() { g_listRefresh = true; }
  ~ListRefresh() { g_listRefresh = outer; }
  ListRefresh(const ListRefresh&) = delete;
  ListRefresh& operator=(const ListRefresh&) = delete;
};

}  // namespace

bool TsListRefresh() { return g_listRefresh; }

namespace {

// True when the item lies on a page of an option menu or radio box of the
// dialog other than the page chosen (before any choice, the first page is
// the one shown).
bool onPageNotChosen(const MenuItem* item, const MenuItem* dialog) {
  for (const MenuItem* node = item; node != dialog && node->parent != nullptr; node = node->parent) {
    const MenuItem* box = node->parent;
    if (box->type != ITEM_OPTIONMENU && box->type != ITEM_RADIOBOX) continue;
    const MenuItem* chosen = TsItemChoice(box);
    if (chosen == nullptr) chosen = box->firstChild;
    if (chosen != node) return true;
  }
  return false;
}

// A list box that takes its value from its lists when they are refilled (the
// last value kept or the default chosen): a list of it that waits since the
// model changed is filled before the dialog's opening update reads the value.
// Any other list waits until the user's input reads it.
bool valueFollowsList(const MenuItem* item) {
  if (item->type == ITEM_LISTBOX)
    return item->appDef == 0 && (item->lastAsDef != 0 || !item->defaultValue.empty());
  if (item->type == ITEM_MLISTBOX) return item->appDef == 0 && !item->defaultValue.empty();
  return true;
}

}  // namespace

void TsFillFlagLists(int lineMode) {
  const ListRefresh refresh;
  ListFillFlagLists([lineMode](MenuItem* list) { fillList(lineMode, list); });
}

namespace {

// The lists the item's UpdateList names and those the callback asked to be
// refilled (the integer 1 under the list's Ident).
void refreshLists(int lineMode, MenuItem* item) {
  const ListRefresh refresh;
  // Without windows no list is on show, and a list may wait until read.
  const int mode = lineMode == 1 && !cbk().environment.windowed ? 1 : 0;
  ListFillEvent(
      mode, item, [lineMode](MenuItem* list) { fillList(lineMode, list); },
      [](std::vector<std::string_view>& idents) {
        // The Idents the dialog's put tells "Tessel" lacks (most of them)
        // are passed first, all of them at once.
        if (idents.size() <= 64) {
          const std::uint64_t absent = TsDialogPutLeftAbsentKeys(idents, cbk().listHints);
          std::size_t kept = 0;
          for (std::size_t k = 0; k < idents.size(); ++k)
            if ((absent >> k & 1) == 0) idents[kept++] = idents[k];
          idents.resize(kept);
        }
        // Every defined list is asked after every event: the buffer is
        // chosen once for all of them (as TsAiHoldsInt would for each), and
        // the Idents whose entries hold integers are kept with its index
        // found once, as a search of each would find them. Only an integer
        // found is got, as the value's get; the buffer is chosen again
        // after it.
        TsSelectTessel();
        BfKeepIntKeys(idents);
        std::erase_if(idents, [](std::string_view ident) {
          int value = 0;
          const bool one = TsAiGetInt(ident, value) == 0 && value == 1;
          TsSelectTessel();
          return !one;
        });
      });
}

void runUpdateDialogs(const std::vector<std::string>& names) {
  TsUpdateNamedDialogs(
      names, [](MenuItem* dialog) { TsCbkUpdate(0, dialog); }, cbk().environment.windowVisible);
}

void showDialog(MenuItem* dialog) {
  if (dialog != nullptr && cbk().environment.showDialog) cbk().environment.showDialog(dialog);
}

// The items of the dialog in tree order, nested dialogs left out.
template <class Visit>
int forDialogItems(MenuItem* dialog, Visit&& visit) {
  for (MenuItem* item = TsNextInDialog(dialog); item != nullptr; item = TsNextInDialog(item)) {
    int status = visit(item);
    if (status != 0) return status;
  }
  return 0;
}

// The members of a dialog with a fill callback, in tree order, kept while the
// trees keep their shape and no fill callback is set (TsMenuShape,
// TsMenuNaming): every update of a dialog fills its lists, and the walk over
// its hundred and more items, a handful of which fill, cost more than the
// rest of the update's round of fills.
struct KeptFillers {
  const MenuItem* dialog = nullptr;
  std::uint64_t shape = 0;
  std::uint64_t naming = 0;
  std::vector<MenuItem*> members;
};

std::array<KeptFillers, 4> g_keptFillers;
std::size_t g_nextKeptFillers = 0;

const KeptFillers& keptFillers(MenuItem* dialog) {
  const std::uint64_t shape = TsMenuShape();
  const std::uint64_t naming = TsMenuNaming();
  KeptFillers* slot = nullptr;
  for (KeptFillers& kept : g_keptFillers) {
    if (kept.dialog != dialog) continue;
    if (kept.shape == shape && kept.naming == naming) return kept;
    slot = &kept;
    break;
  }
  if (slot == nullptr) {
    slot = &g_keptFillers[g_nextKeptFillers];
    g_nextKeptFillers = (g_nextKeptFillers + 1) % g_keptFillers.size();
  }
  slot->dialog = dialog;
  slot->shape = shape;
  slot->naming = naming;
  slot->members.clear();
  forDialogItems(dialog, [slot](MenuItem* member) {
    if (!member->cbkFil.empty()) slot->members.push_back(member);
    return 0;
  });
  return *slot;
}

// The dialog's members with a fill callback, as a walk in tree order meets
// them: the kept ones, and on live from a member whose visit (a fill's
// callbacks) changed the shape or a fill callback.
template <class Visit>
int forFillers(MenuItem* dialog, Visit&& visit) {
  const auto live = [&visit](MenuItem* from) {
    for (MenuItem* item = from; item != nullptr; item = TsNextInDialog(item)) {
      if (item->cbkFil.empty()) continue;
      const int status = visit(item);
      if (status != 0) return status;
    }
    return 0;
  };
  const KeptFillers& kept = keptFillers(dialog);
  // A visit may keep another dialog's members in the slot: they are read
  // from a copy.
  std::array<MenuItem*, 16> members;
  const std::size_t count = kept.members.size();
  if (count > members.size()) return live(TsNextInDialog(dialog));
  std::copy(kept.members.begin(), kept.members.end(), members.begin());
  const std::uint64_t shape = kept.shape;
  const std::uint64_t naming = kept.naming;
  for (std::size_t k = 0; k < count; ++k) {
    const int status = visit(members[k]);
    if (status != 0) return status;
    if (TsMenuShape() != shape || TsMenuNaming() != naming) return live(TsNextInDialog(members[k]));
  }
  return 0;
}

// Without windows nothing shows a list on a page the user has not chosen:
// a fill that cannot change what the item puts waits until the line mode
// reads the list (TsFillIfWaiting), instead of running after every update of
// the dialog. A model built by thousands of commands would otherwise fill
// every other page's lists three times a command.
bool fillMayWait(int lineMode, const MenuItem* item) {
  if (lineMode != 1 || cbk().environment.windowed) return false;
  const auto keeps = TsItemTypeModule(item->type).fillKeepsValue;
  return keeps != nullptr && keeps(item);
}

}  // namespace

void TsFillIfWaiting(MenuItem* item) {
  if (item == nullptr || !item->fillWaiting) return;
  item->fillWaiting = false;
  // As the update would have filled it: the reserved keys and the dialog's
  // values in a fresh buffer, and the fill as a refill ahead of need. The
  // buffer is one of its own, as the list may be read in the middle of a
  // put or between a callback and the take of its answers; a put under way
  // is not recorded with the fill's.
  const ListRefresh ahead;
  const TsAiRecordPause pause;
  const TsTesselStandIn own("TesselFill");
  XSCBUF();
  TsPutCallbackKeys(item);
  putDialogValues(1, item);
  TsCbkFill(1, item);
}

// ---- Registration and calls ---------------------------------------------------------

void AIRGCB(int& kind, IvkRoutine routine, std::string_view name) {
  std::optional<std::string> copy = IvkFToC(name);
  if (!copy) {
    say(OUT_BOX_INFORMATION, "OUT OF MEMORY in AIRGCB\n");
    return;
  }
  if (IvkRegister(routine, *copy, kind) == -99) {
    say(OUT_BOX_INFORMATION, "OUT OF MEMORY when attempting to install " + *copy + "\n");
  }
}

void CBKMsgErr(const char* text, int& status) {
  say(OUT_WARNING, std::string("Action text: ") + (text != nullptr ? text : "") + "\n");
  status = 1;
}
void CBKMsgOK(const char* text, int& status) {
  say(OUT_INFORMATION, std::string("Action text: ") + (text != nullptr ? text : "") + "\n");
  status = 0;
}
void CBKDumErr(const char*, int& status) { status = 1; }
void CBKDumOK(const char*, int& status) { status = 0; }

void TsRegisterTesselCallbacks() {
  IvkRegister(IvkTextRoutineC(CBKMsgErr), "CBKMsgErr", 2);
  IvkRegister(IvkTextRoutineC(CBKMsgOK), "CBKMsgOK", 2);
  IvkRegister(IvkTextRoutineC(CBKDumErr), "CBKDumErr", 2);
  IvkRegister(IvkTextRoutineC(CBKDumOK), "CBKDumOK", 2);
}

void TsSetCallbackTraceLevel(int level) { cbk().traceLevel = level; }
int TsCallbackTraceLevel() { return cbk().traceLevel; }

int TsCallByName(std::string_view name, std::string_view actionText) {
  CallbackState& state = cbk();
  // The call as the trace and the warnings show it, made only when shown. The
  // name is kept, as a callback may change the item it is read from; the
  // action text is the caller's own for the whole call.
  const std::string routine(name);
  const auto shown = [&] {
    return (routine.empty() ? std::string("(NULL)") : routine) + "(" + std::string(actionText) + ")";
  };
  if (state.traceLevel > 1) {
    const std::string call = shown();
    say(OUT_INFORMATION, "Calling: " + call + "\n");
    traceCopy("Calling: " + call + "\n");
  }
  int status = 0;
  const bool busyCursor = state.environment.windowed && state.environment.busyCursor;
  if (busyCursor) state.environment.busyCursor(true);
  state.flags.callbackRunning = true;
  const int found = routine.empty() ? 1 : IvkCallByName(routine, actionText, status);
  state.flags.callbackRunning = false;
  // What the routine printed is on the disk before the user hears it is done.
  PgFlushPrintFiles();
  if (busyCursor) state.environment.busyCursor(false);
  if (found != 0) {
    const std::string text = "Unknown: " + shown() + ". Not installed.\n";
    say(OUT_WARNING, text);
    if (state.traceLevel > 0) traceCopy(text);
    return 0;
  }
  if (state.traceLevel > 0 && status != 0) {
    const std::string text = "Call of: " + shown() + " returned status = " + std::to_string(status) + "\n";
    say(OUT_ERROR, text);
    traceCopy(text);
  }
  return status;
}

namespace {

std::size_t actionTextLength(const MenuItem* item, int event) {
  std::size_t length = kEventSuffix[event].size();
  for (const MenuItem* up = item; up != nullptr; up = up->parent) length += up->actTxt.size();
  return length;
}

// The item's part and its parents' parts before it, copied into the room of
// the full length (actionTextLength) from its end; most parents have none.
void writeActionText(const MenuItem* item, int event, std::span<char> room) {
  const std::string_view suffix = kEventSuffix[event];
  std::size_t end = room.size() - suffix.size();
  std::memcpy(room.data() + end, suffix.data(), suffix.size());
  for (const MenuItem* up = item; up != nullptr; up = up->parent) {
    const std::size_t size = up->actTxt.size();
    if (size == 0) continue;
    end -= size;
    std::memcpy(room.data() + end, up->actTxt.data(), size);
  }
}

}  // namespace

std::string TsCbkActionTxt(const MenuItem* item, int event) {
  if (event < CBK_HLP || event > CBK_PCK) {
    say(OUT_ERROR, "TsCbkActionTxt called with unknown callback type\n");
    return "";
  }
  // Made in one text of the full length: every update asks for its action
  // text.
  std::string text(actionTextLength(item, event), ' ');
  writeActionText(item, event, text);
  return text;
}

// ---- Reserved keys ----------------------------------------------------------------------

void TsPutCallbackKeys(MenuItem* item) {
  CallbackState& state = cbk();
  auto putOrRemove = [](const char* key, const std::vector<std::string>& names) {
    if (names.empty()) {
      TsAiRemove(key);
    } else {
      TsAiPutTvc(key, names);
    }
  };
  putOrRemove("CurAppState", TsAppStates());
  putOrRemove("CurAppFlag", TsAppFlags());
  if (state.helpList) {
    TsAiRemove("HelpItemList");
    TsAiPutVecFromText("HelpItemList", state.helpListFieldType, *state.helpList);
  } else {
    TsAiRemove("HelpItemList");
  }
  const bool selection = item != nullptr && item->type == ITEM_SELECTION;
  int first = 0;
  if (selection && state.environment.firstSelection) first = state.environment.firstSelection(item);
  TsAiPutInt("FirstSelectn", first);
  for (const char* key : kRemovedKeys) TsAiRemove(key);
  if (selection) {
    TsAiRemove("ShowThese");
    TsAiRemove("ShowSelect");
  }
  TsCallbackAnswersForget();
}

bool TsCallbackKeysFollowStates(const MenuItem* item) {
  return !cbk().helpList && (item == nullptr || item->type != ITEM_SELECTION);
}

void TsCallbackAnswersForget() {
  CallbackAnswers& answers = cbk().answers;
  answers.nextCallback.clear();
  answers.nextAction.clear();
  answers.openDialog.clear();
  answers.updateDialogs.clear();
  answers.mainTitle.clear();
  answers.jnlFilename.clear();
  answers.jnlTextReplace.clear();
}

namespace {
// The reserved keys' put as the dialog put makes it: left out while the
// application states and flags it follows hold.
constexpr TsReservedPut kReservedPut{TsPutCallbackKeys, TsCallbackKeysFollowStates, TsCallbackAnswersForget};
}  // namespace

void TsGetCallbackKeys(MenuItem* item) {
  CallbackState& state = cbk();
  CallbackAnswers& answers = state.answers;
  // Most callbacks leave none of the answer keys, which the dialog's put
  // then tells for all of them at once: the answers are those of no key.
  constexpr std::uint64_t kAllAbsent = (std::uint64_t{1} << std::size(kAnswerKeys)) - 1;
  if ((item == nullptr || item->type != ITEM_SELECTION) &&
      TsDialogPutLeftAbsentKeys(kAnswerKeys, state.answerHints) == kAllAbsent) {
    TsCallbackAnswersForget();
    answers.jnlOverwrite = 0;
    state.flags.replaced = false;
    return;
  }
  if (auto names = getTexts("SetAppState"); !names.empty()) TsSetAppStates(names, true);
  if (auto names = getTexts("ClrAppState"); !names.empty()) TsClrAppStates(names, true);
  if (auto names = getTexts("SetAppFlag"); !names.empty()) TsSetAppFlags(names, true);
  if (auto names = getTexts("ClrAppFlag"); !names.empty()) TsClrAppFlags(names, true);
  if (item != nullptr && item->type == ITEM_SELECTION) {
    answers.showThese = getTexts("ShowThese");
    answers.showSelect.clear();
    if (answered("ShowSelect")) TsAiGetIvc("ShowSelect", answers.showSelect);
    if (answers.showSelect.size() != answers.showThese.size()) {
      answers.showThese.clear();
      answers.showSelect.clear();
    }
  }
  answers.nextCallback = getText("NextCallback");
  answers.nextAction = getText("NextAction");
  answers.openDialog = getText("OpenDialog");
  answers.updateDialogs = getTexts("UpdateDialog");
  answers.mainTitle = getText("MainTitle");
  if (!answers.mainTitle.empty() && state.environment.setMainTitle) {
    state.environment.setMainTitle(answers.mainTitle);
  }
  answers.jnlFilename = getText("JnlFilename");
  answers.jnlOverwrite = 0;
  if (!TsDialogPutLeftAbsent("JnlOverwrite") && TsAiHoldsInt("JnlOverwrite"))
    TsAiGetInt("JnlOverwrite", answers.jnlOverwrite);
  if (!answers.jnlFilename.empty()) {
    if (state.environment.switchJournal) {
      state.environment.switchJournal(answers.jnlFilename, answers.jnlOverwrite);
    } else {
      TsJnlSwitch(answers.jnlFilename, answers.jnlOverwrite);
    }
  }
  state.flags.replaced = answered("JnlTextReplace");
  answers.jnlTextReplace = getTextIf(state.flags.replaced, "JnlTextReplace");
  // The replacement is journaled at once, as an inserted command of its own.
  if (state.flags.replaced) TsJnlReplaceText(answers.jnlTextReplace);
}

const CallbackAnswers& TsCallbackAnswers() { return cbk().answers; }
CallbackFlags& TsCallbackFlags() { return cbk().flags; }

void TsSetCallbackEnvironment(CallbackEnvironment environment) { cbk().environment = std::move(environment); }

const CallbackEnvironment& TsCallbackEnvironment() { return cbk().environment; }

void TsCallbackReset() {
  cbk() = CallbackState{};
  TsDialogPutForget();
}

// ---- Events ---------------------------------------------------------------------------

int TsCbkUpdate(int lineMode, MenuItem* item) {
  CallbackState& state = cbk();
  std::string callback = item->cbkUpd;
  if (callback.empty()) {
    if (MenuItem* dialog = TsEnclosingDialogOrAtt(item)) callback = dialog->cbkUpd;
  }
  if (callback.empty()) {
    XSCBUF();
    return 0;
  }
  TsPutDialogAfresh(lineMode, item, state.environment.windowed, kReservedPut);
  if (state.flags.valueError) {
    state.flags.valueError = false;
    return 1;
  }
  state.flags.keysPut = true;
  if (linemodeCommandWaiting(item)) return 1;
  const int status = TsCallByName(callback, TsCbkActionTxt(item, CBK_UPD));
  if (status == -1) return closeDown();
  TsGetCallbackKeys(item);
  if (status == 1) return 1;
  // The validation markers the callback left alone hold what the put left.
  TsItemTreeTake(item, TsDialogPutKnownValidation);
  if (lineMode == 0) TsItemTreeTransfer(TRANSFER_STORE, item);
  if (TsItemExit(item) != 0) {
    TsTerminate();
    return status;
  }
  MenuItem* open = status == 0 && lineMode == 0 ? TsDialogToOpen(state.answers.openDialog) : nullptr;
  const std::vector<std::string> updates = state.answers.updateDialogs;
  journalIfPending(item);
  refreshLists(lineMode, item);
  runUpdateDialogs(updates);
  showDialog(open);
  return status;
}

int TsCbkAccept(int lineMode, MenuItem* item) {
  CallbackState& state = cbk();
  int status = 0;
  MenuItem* open = nullptr;
  std::string next;
  std::string nextAction;
  std::vector<std::string> updates;
  if (!item->cbkAcc.empty()) {
    TsPutDialogAfresh(lineMode, item, state.environment.windowed, kReservedPut);
    if (state.flags.valueError) {
      state.flags.valueError = false;
      return 1;
    }
    if (linemodeCommandWaiting(item)) return 1;
    status = TsCallByName(item->cbkAcc, TsCbkActionTxt(item, CBK_ACC));
    TsGetCallbackKeys(item);
    if (status == 1) return 1;
    if (status == -1) return closeDown();
    if (TsItemExit(item) != 0) {
      TsTerminate();
      return status;
    }
    if (status == 0) {
      next = state.answers.nextCallback;
      nextAction = state.answers.nextAction;
      if (lineMode == 0) open = TsDialogToOpen(state.answers.openDialog);
    }
    updates = state.answers.updateDialogs;
  }
  journalIfPending(item);
  if (status == 0) refreshLists(lineMode, item);
  runUpdateDialogs(updates);
  while (!next.empty() && status == 0) {
    // The buffer is not cleared and the values are not put again: the chained
    // callback sees what the previous one left.
    TsPutCallbackKeys(item);
    const std::string text = nextAction.empty() ? TsCbkActionTxt(item, CBK_ACC) : nextAction;
    status = TsCallByName(next, text);
    TsGetCallbackKeys(item);
    if (status == 1) return 1;
    if (status == -1) return closeDown();
    next.clear();
    if (status == 0) {
      next = state.answers.nextCallback;
      nextAction = state.answers.nextAction;
      updates = state.answers.updateDialogs;
      refreshLists(lineMode, item);
      runUpdateDialogs(updates);
    }
  }
  showDialog(open);
  return status;
}

int TsCbkFill(int lineMode, MenuItem* item) {
  if (item->cbkFil.empty()) return 0;
  item->fillWaiting = false;
  (void)lineMode;
  if (isListBox(item)) TsAiMarkUndefined(identOf(item));
  // The action text is made on the stack when it fits: every update of a
  // dialog fills its lists, each with its action text.
  std::array<char, 96> room;
  std::string made;
  std::span<char> action;
  if (const std::size_t length = actionTextLength(item, CBK_FIL); length <= room.size()) {
    action = std::span<char>(room).first(length);
  } else {
    made.assign(length, ' ');
    action = made;
  }
  writeActionText(item, CBK_FIL, action);
  const int status = TsCallByName(item->cbkFil, std::string_view(action.data(), action.size()));
  if (status != 0) {
    say(OUT_ERROR,
        "        TsCbkFill: Error returned from application call back : " + TsItemLabel(item) + "\n");
    if (status == -1) return closeDown();
    if (status == 1) return 1;
  }
  if (item->vecAiToItem != nullptr) item->vecAiToItem(item);
  if (item->control != nullptr && item->winRefill != nullptr) item->winRefill(item);
  if (isListBox(item)) {
    TsAiMarkUndefined(identOf(item));
    if (item->itemToAi != nullptr) item->itemToAi(item);
  }
  return status;
}

int TsCbkUpdateAndFill(int lineMode, MenuItem* item) {
  CallbackState& state = cbk();
  state.flags.keysPut = false;
  int status = TsCbkUpdate(lineMode, item);
  state.flags.validateWithMessages = false;
  if (status == -1) return closeDown();
  if (status == 1) return 1;
  MenuItem* dialog = TsEnclosingDialogOrAtt(item);
  if (dialog == nullptr) return status;
  auto fill = [&](MenuItem* member) {
    if (!state.flags.keysPut) {
      TsPutCallbackKeys(member);
      putDialogValues(lineMode, member);
      state.flags.keysPut = true;
    }
    // A list on a page the user has not chosen is filled ahead of need, as
    // in a background refill: opening Create Variable on its distribution
    // page says nothing about the events the event-probability page lists.
    std::optional<ListRefresh> ahead;
    if (onPageNotChosen(member, dialog)) {
      if (fillMayWait(lineMode, member)) {
        member->fillWaiting = true;
        return 0;
      }
      ahead.emplace();
    }
    status = TsCbkFill(lineMode, member);
    if (status == -1) return closeDown();
    return status == 1 ? 1 : 0;
  };
  int stop = forFillers(dialog, fill);
  if (stop != 0) return stop;
  if (item->type == ITEM_DIALOGBOX) {
    stop = forDialogItems(dialog,
                          [&](MenuItem* member) { return TsItemListRef(member).empty() ? 0 : fill(member); });
    if (stop != 0) return stop;
  }
  return status;
}

int TsCbkHelp(int lineMode, MenuItem* item) {
  CallbackState& state = cbk();
  int helpResult = 0;
  if (!item->helpKey.empty() && state.environment.showHelpText)
    helpResult = state.environment.showHelpText(item);
  if (!item->cbkHlp.empty()) {
    XSCBUF();
    TsPutCallbackKeys(item);
    putDialogValues(lineMode, item);
    const int status = TsCallByName(item->cbkHlp, TsCbkActionTxt(item, CBK_HLP));
    if (status == -1) return closeDown();
    if (status != 0) return status;
  }
  return helpResult == -1 ? -1 : 0;
}

int TsCbkHelpList(MenuItem* item, std::string_view pattern, const std::vector<std::string>& entries,
                  const std::vector<std::string>& descriptions, int fieldType) {
  CallbackState& state = cbk();
  if (item->cbkHlp.empty() || pattern.empty()) return 0;
  const std::string wanted(pattern);
  const bool wild = SkHasWildcard(wanted) != 0;
  std::vector<std::string> list;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::string& entry = entries[k];
    if (entry.empty()) continue;
    const bool match = wild ? SkWildMatch(wanted, entry, 0) != 0 : SkAbbrevMatch(entry, wanted) != 0;
    if (!match) continue;
    const bool described = k < descriptions.size() && !descriptions[k].empty();
    list.push_back(described ? "(" + entry + ")" : entry);
  }
  state.helpList = std::move(list);
  state.helpListFieldType = fieldType;
  const int status = TsCbkHelp(1, item);
  state.helpList.reset();
  return status;
}

int TsCbkPick(int lineMode, MenuItem* item) {
  CallbackState& state = cbk();
  (void)lineMode;
  if (state.flags.callbackRunning) return 1;
  XSCBUF();
  TsPutCallbackKeys(item);
  if (!state.environment.putPickKeys || !state.environment.putPickKeys(item)) state.flags.valueError = true;
  state.flags.keysPut = true;
  if (state.flags.valueError) {
    state.flags.valueError = false;
    return 1;
  }
  const std::string callback = item->cbkPck.empty() ? std::string("CBKPCK") : item->cbkPck;
  const int status = TsCallByName(callback, TsCbkActionTxt(item, CBK_PCK));
  if (status == -1) return closeDown();
  TsGetCallbackKeys(item);
  if (status != 1 && state.environment.takePick && state.environment.takePick(item)) return status;
  return 1;
}

// ---- Activation -------------------------------------------------------------------------

int TsActivate(int lineMode, MenuItem* item) {
  CallbackState& state = cbk();
  CallbackFlags& flags = state.flags;
  flags.journalPending = false;
  if (isDialog(item)) {
    forDialogItems(item, [&](MenuItem* member) {
      // Most members show no list. Those that do have their lists copied
      // once: a fill changes what a list holds, never which lists the item
      // shows, and the fill's callbacks may set the member's attributes.
      const TextList& shown = TsItemListRef(member);
      const TextList& refused = TsItemNotFromListRef(member);
      if (shown.empty() && refused.empty()) return 0;
      // In the line mode lists already filled are not filled again, so no
      // callback runs and the member's lists need no copy; only a list that
      // waits is filled, from a copy.
      if (lineMode != 0 && ListNamedFilled(shown) && ListNamedFilled(refused)) {
        ListPendingToFlags();
        if (!shown.empty() && valueFollowsList(member)) ListEnsureFresh(shown);
        return 0;
      }
      const TextList lists = TsItemListRef(member);
      const TextList notFromList = TsItemNotFromListRef(member);
      TextList names = lists;
      names.insert(names.end(), notFromList.begin(), notFromList.end());
      ListFillNamed(lineMode == 0 ? 0 : 1, member, names,
                    [lineMode](MenuItem* list) { fillList(lineMode, list); });
      if (!lists.empty() && valueFollowsList(member)) ListEnsureFresh(lists);
      return 0;
    });
  }
  flags.lastStatus = 0;
  const bool initLine = item->init != 0 && TsItemLine(item) != 0;
  if (lineMode == 1) {
    flags.validateWithMessages = flags.journalPending;
  } else {
    MenuItem* dialog = TsEnclosingDialogOrAtt(item);
    if (dialog != nullptr && state.environment.dialogInWalker && state.environment.dialogInWalker(dialog)) {
      say(OUT_BOX_ERROR,
          "This dialogbox is active in linemode.\nPlease go back to linemode and complete the command.\n");
      flags.lastStatus = 1;
      return 1;
    }
    bool completes = false;
    if (!item->cbkAcc.empty() || (item->init == 1 && TsItemLine(item) == 1)) {
      if (item->type != ITEM_PUSHBUTTON) {
        completes = !state.environment.nextItem || state.environment.nextItem(item) == nullptr;
      } else {
        completes = !(item->firstChild != nullptr && TsMenuItemEnabled(item->firstChild) == 1);
      }
    }
    if (completes) {
      flags.journalPending = true;
      flags.validateWithMessages = true;
      MenuItem* selection = TsEnclosingSelection(item->parent);
      if (item->type == ITEM_PUSHBUTTON && selection != nullptr && state.environment.selectionAction) {
        state.environment.selectionAction(selection, item);
      }
    }
  }
  if (item->type == ITEM_SELECTION) return flags.lastStatus;
  if (!item->setState.empty()) TsSetState(item->setState, true);
  TsPagerReset();
  if (!item->cbkAcc.empty()) {
    const bool interruptible = lineMode == 0 && !item->interrupt.empty();
    if (interruptible && state.environment.showInterruptBox)
      state.environment.showInterruptBox(item->interrupt);
    flags.lastStatus = TsCbkAccept(lineMode, item);
    if (interruptible && state.environment.closeInterruptBox) state.environment.closeInterruptBox();
    if (flags.lastStatus != 0) {
      flags.validateWithMessages = false;
      return flags.lastStatus;
    }
  }
  if (!initLine) flags.validateWithMessages = false;
  MenuItem* dialog = TsEnclosingDialogOrAtt(item);
  if (dialog != nullptr) {
    if (isDialog(item) || item->init == 1) {
      flags.lastStatus = TsCbkUpdateAndFill(lineMode, item);
      if (flags.lastStatus == 0 && lineMode == 0) showDialog(TsEnclosingDialog(item));
    }
  } else {
    flags.validateWithMessages = false;
    if (!item->cbkUpd.empty()) flags.lastStatus = TsCbkUpdate(lineMode, item);
  }
  return flags.lastStatus;
}

}  // namespace kestra
