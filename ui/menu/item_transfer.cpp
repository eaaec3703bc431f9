// The value transfers between controls, items and the key/value buffer.
#include "ui/menu/item_transfer.hpp"

#include <utility>

#include "base/messages/status_word.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/structural_items.hpp"
#include "ui/output/value_transfer.hpp"

namespace kestra {

namespace {

// The buffer "Tessel" through the environment's own gets and puts; tests may
// put others in their place.
void tesselRemoveKey(std::string_view key) { TsAiRemove(key); }
void tesselPutValidate(std::string_view key, int state) { TsAiPutValidate(key, state); }
int tesselGetValidate(std::string_view key) { return TsAiGetValidate(key); }

ItemTransferServices tesselServices() {
  ItemTransferServices services;
  services.removeKey = tesselRemoveKey;
  services.putValidate = tesselPutValidate;
  services.getValidate = tesselGetValidate;
  return services;
}

// Whether the service is the environment's own routine, which a transfer
// then calls directly (a service installed beside it keeps it).
template <typename Signature, typename Routine>
bool isOwn(const std::function<Signature>& service, Routine own) {
  const Routine* held = service.template target<Routine>();
  return held != nullptr && *held == own;
}

struct TransferState {
  ItemTransferServices services = tesselServices();
  bool ownServices = true;
  // Which of the buffer services are the environment's own.
  bool ownRemove = true;
  bool ownPutValidate = true;
  bool ownGetValidate = true;
  // Asked for the validation status during a TsItemTreeTake.
  TsKnownValidation known = nullptr;
};

TransferState& transferState() {
  static TransferState state;
  return state;
}

// Removes the key from "Tessel" through the service in force.
void removeKeyThrough(const TransferState& state, const std::string& key) {
  if (state.ownRemove) {
    TsAiRemove(key);
  } else if (state.services.removeKey) {
    state.services.removeKey(key);
  }
}

bool isMenuContainer(const MenuItem* item) {
  return item->type == ITEM_FIXEDMENU || item->type == ITEM_MENUBAR || item->type == ITEM_MENUBUTTON ||
         item->type == ITEM_PULLDOWN;
}

bool isStructural(const MenuItem* item) {
  switch (item->type) {
    case ITEM_DIALOGBOX:
    case ITEM_FINALBUTTONS:
    case ITEM_FIXEDMENU:
    case ITEM_MENUBUTTON:
    case ITEM_OPTIONBUTTON:
    case ITEM_PULLDOWN:
    case ITEM_PUSHBUTTON:
    case ITEM_RADIOBUTTON:
    case ITEM_SELECTION:
    case ITEM_SEPARATOR:
      return true;
    default:
      return false;
  }
}

bool isDialogItem(const MenuItem* item) {
  return item->type == ITEM_DIALOGBOX || item->type == ITEM_ATTDIALOGBOX;
}

// What a take reads once for the whole tree: nothing a take does installs
// transfer services or a known validation status.
struct TakeReads {
  TsKnownValidation known = nullptr;
  // The environment's own read of the validation status, called directly.
  bool ownRead = false;
  const std::function<int(std::string_view key)>* getValidate = nullptr;
};

TakeReads takeReadsNow() {
  const TransferState& state = transferState();
  TakeReads reads;
  reads.known = state.known;
  reads.ownRead = state.ownGetValidate;
  if (state.services.getValidate) reads.getValidate = &state.services.getValidate;
  return reads;
}

// The take test: the conditions (Obsolete aside), then the validation status
// of a validated item read from the buffer, or known without reading it (the
// read is then left as its only traces would leave things: "Tessel"
// selected and the status word cleared).
int takeTest(MenuItem* item, const TakeReads& reads) {
  // Each condition holds when the item names nothing for it.
  const bool conditional = !item->ifState.empty() || !item->ifAppState.empty() || !item->ifFlag.empty();
  if (conditional && (TsIfStateOk(item) == 0 || TsIfAppStateOk(item) == 0 || TsIfFlagOk(item) == 0)) return 0;
  if (item->validate == 0) return 1;
  if (!item->ident.empty()) {
    int state = 0;
    if (reads.known != nullptr && reads.known(item, state)) {
      TsSelectTessel();
      MSGSTSCLR();
    } else if (reads.ownRead) {
      state = TsAiGetValidate(item->ident.front());
    } else if (reads.getValidate != nullptr) {
      state = (*reads.getValidate)(item->ident.front());
    }
    item->validationState = state;
    if (item->type == ITEM_DIALOGBOX && item->parent != nullptr) item->parent->validationState = state;
  }
  return item->validationState == -1 ? 1 : 0;
}

// The take of one item. It reads the validation status of a validated item
// with an Ident, and the value of an item that takes its value from the
// application. The conditions of the take test change nothing, so a take of
// any other item is skipped before they are asked: a dialog is taken back
// after every callback, and most of its items hold neither. A structural item
// only runs the test, so that a take over a menu reads the validation status
// of every dialog opened from it.
void takeItem(MenuItem* item, const TakeReads& reads) {
  if (item->ident.empty()) return;
  if (isStructural(item)) {
    if (item->validate != 0) takeTest(item, reads);
    return;
  }
  const bool fromApp = item->appDef != 0 && item->aiToItem != nullptr;
  if (item->validate == 0 && !fromApp) return;
  if (takeTest(item, reads) == 1 && fromApp) item->aiToItem(item);
}

// A menu container's child as its transfers see it: a button standing for
// the dialog it opens is that dialog.
MenuItem* menuTarget(MenuItem* child) {
  return child->type == ITEM_PUSHBUTTON && child->firstChild != nullptr ? child->firstChild : child;
}

// The take of an item below the dialog. Most items take nothing: passed
// here (takeItem's first test).
void takeIfAny(MenuItem* item, const TakeReads& reads) {
  if (!item->ident.empty() && (item->validate != 0 || item->appDef != 0)) takeItem(item, reads);
}

// The take over the item's descendants, bottom-up, so that a container sees
// its children's values (a menu container: its direct children, a button
// standing for the dialog it opens). A dialog is taken after every callback
// and holds some forty containers: the tree is walked without recursion,
// down the first children and back up the parent links, a container taken
// when the walk comes back up to it.
void takeApply(MenuItem* root, const TakeReads& reads) {
  if (isMenuContainer(root)) {
    for (MenuItem* child = root->firstChild; child != nullptr; child = child->next)
      takeItem(menuTarget(child), reads);
    return;
  }
  MenuItem* child = root->firstChild;
  while (child != nullptr) {
    if (!isDialogItem(child)) {
      if (child->firstChild != nullptr) {
        if (!isMenuContainer(child)) {
          child = child->firstChild;
          continue;
        }
        for (MenuItem* entry = child->firstChild; entry != nullptr; entry = entry->next)
          takeItem(menuTarget(entry), reads);
      }
      takeIfAny(child, reads);
    }
    while (child->next == nullptr) {
      child = child->parent;
      if (child == root) return;
      takeIfAny(child, reads);
    }
    child = child->next;
  }
}

void transferItem(int mode, MenuItem* item) {
  const TransferState& state = transferState();
  const ItemTransferServices& services = state.services;
  const bool hasIdent = !item->ident.empty();
  switch (mode) {
    case TRANSFER_FETCH:
      if (item->winFetch != nullptr) {
        item->winFetch(item);
      } else if (hasIdent) {
        removeKeyThrough(state, item->ident.front());
      }
      return;
    case TRANSFER_PUT:
      if (!hasIdent) return;
      if (item->itemToAi != nullptr) {
        item->itemToAi(item);
      } else {
        removeKeyThrough(state, item->ident.front());
      }
      if (item->validate == 0) return;
      if (state.ownPutValidate) {
        TsAiPutValidate(item->ident.front(), item->validationState);
      } else if (services.putValidate) {
        services.putValidate(item->ident.front(), item->validationState);
      }
      return;
    default:
      break;
  }
  if (mode == TRANSFER_TAKE) {
    takeItem(item, takeReadsNow());
    return;
  }
  // Store: a structural item only asks its activity.
  if (isStructural(item)) {
    TsMenuItemActive(item);
    return;
  }
  if (!hasIdent) return;
  if (mode == TRANSFER_STORE && TsMenuItemActive(item) == 1 && item->winStore != nullptr)
    item->winStore(item);
}

}  // namespace

void TsSetItemTransferServices(ItemTransferServices services) {
  TransferState& state = transferState();
  state.services = std::move(services);
  state.ownServices = false;
  state.ownRemove = isOwn(state.services.removeKey, &tesselRemoveKey);
  state.ownPutValidate = isOwn(state.services.putValidate, &tesselPutValidate);
  state.ownGetValidate = isOwn(state.services.getValidate, &tesselGetValidate);
}

const ItemTransferServices& TsItemTransferServicesInForce() { return transferState().services; }

void TsItemTransferServicesReset() { transferState() = TransferState{}; }

void TsItemTransferApply(int mode, MenuItem* item) {
  if (item == nullptr) return;
  if (mode == TRANSFER_TAKE) {
    takeApply(item, takeReadsNow());
    return;
  }
  if (isMenuContainer(item)) {
    for (MenuItem* child = item->firstChild; child != nullptr; child = child->next)
      transferItem(mode, menuTarget(child));
    return;
  }
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (isDialogItem(child)) continue;
    // Top-down (a take goes bottom-up, takeApply).
    transferItem(mode, child);
    if (child->firstChild != nullptr) TsItemTransferApply(mode, child);
  }
}

void TsItemTreeTake(MenuItem* item, TsKnownValidation known) {
  TransferState& state = transferState();
  state.known = TsItemTransferPlain() ? known : nullptr;
  TsItemTreeTransfer(TRANSFER_TAKE, item);
  state.known = nullptr;
}

void TsItemTreeTransfer(int mode, MenuItem* item) {
  if (item == nullptr) return;
  MenuItem* dialog = TsEnclosingDialogOrAtt(item);
  if (dialog == nullptr) {
    TsItemTransferApply(mode, item);
  } else {
    while (dialog != nullptr) {
      TsItemTransferApply(mode, dialog);
      if (dialog->type == ITEM_DIALOGBOX) break;
      dialog = TsEnclosingDialogOrAtt(dialog->parent);
    }
  }
  const auto& afterTransfer = transferState().services.afterTransfer;
  if ((mode == TRANSFER_PUT || mode == TRANSFER_TAKE) && afterTransfer) afterTransfer(mode);
}

namespace {

// The items put, top-down, walked as the take walks (takeApply): a dialog
// is put at every event.
void listPutItems(MenuItem* root, std::vector<MenuItem*>& items) {
  auto add = [&items](MenuItem* target) {
    if (!target->ident.empty()) items.push_back(target);
  };
  const auto addMenu = [&add](MenuItem* menu) {
    for (MenuItem* child = menu->firstChild; child != nullptr; child = child->next) add(menuTarget(child));
  };
  if (isMenuContainer(root)) {
    addMenu(root);
    return;
  }
  MenuItem* child = root->firstChild;
  while (child != nullptr) {
    if (!isDialogItem(child)) {
      add(child);
      if (child->firstChild != nullptr) {
        if (!isMenuContainer(child)) {
          child = child->firstChild;
          continue;
        }
        addMenu(child);
      }
    }
    while (child->next == nullptr) {
      child = child->parent;
      if (child == root) return;
    }
    child = child->next;
  }
}

}  // namespace

void TsItemTreePutItems(MenuItem* item, std::vector<MenuItem*>& items) {
  items.clear();
  if (item == nullptr) return;
  MenuItem* dialog = TsEnclosingDialogOrAtt(item);
  if (dialog == nullptr) {
    listPutItems(item, items);
    return;
  }
  while (dialog != nullptr) {
    listPutItems(dialog, items);
    if (dialog->type == ITEM_DIALOGBOX) break;
    dialog = TsEnclosingDialogOrAtt(dialog->parent);
  }
}

void TsItemPutOne(MenuItem* item) { transferItem(TRANSFER_PUT, item); }

bool TsItemTransferPlain() {
  const TransferState& state = transferState();
  if (state.ownServices) return true;
  const ItemTransferServices& services = state.services;
  // The Debug dialog's dump alone may be installed beside the own services.
  if (!services.showsBuffer) return false;
  return !services.showsBuffer();
}

MenuItem* TsDialogToOpen(std::string_view name) { return TsDialogFind(name); }

void TsUpdateNamedDialogs(const TextList& names, const std::function<void(MenuItem* dialog)>& updateEvent,
                          const std::function<bool(const MenuItem* dialog)>& windowVisible) {
  for (const std::string& name : names) {
    MenuItem* dialog = TsDialogFind(name);
    if (dialog == nullptr || dialog->control == nullptr || TsMenuItemEnabled(dialog) == 0) continue;
    if (!windowVisible || !windowVisible(dialog)) continue;
    if (updateEvent) updateEvent(dialog);
  }
}

}  // namespace kestra
