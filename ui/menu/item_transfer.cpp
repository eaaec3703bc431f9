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
ItemTransferServices tesselServices() {
  ItemTransferServices services;
  services.removeKey = [](std::string_view key) { TsAiRemove(key); };
  services.putValidate = [](std::string_view key, int state) { TsAiPutValidate(key, state); };
  services.getValidate = [](std::string_view key) { return TsAiGetValidate(key); };
  return services;
}

struct TransferState {
  ItemTransferServices services = tesselServices();
  bool ownServices = true;
  // Asked for the validation status during a TsItemTreeTake.
  TsKnownValidation known = nullptr;
};

TransferState& transferState() {
  static TransferState state;
  return state;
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

// The take test: the conditions (Obsolete aside), then the validation status
// of a validated item read from the buffer, or known without reading it (the
// read is then left as its only traces would leave things: "Tessel"
// selected and the status word cleared).
int takeTest(MenuItem* item) {
  if (TsIfStateOk(item) == 0 || TsIfAppStateOk(item) == 0 || TsIfFlagOk(item) == 0) return 0;
  if (item->validate == 0) return 1;
  if (!item->ident.empty()) {
    int state = 0;
    const TsKnownValidation known = transferState().known;
    if (known != nullptr && known(item, state)) {
      TsSelectTessel();
      MSGSTSCLR();
    } else {
      const auto& getValidate = transferState().services.getValidate;
      state = getValidate ? getValidate(item->ident.front()) : 0;
    }
    item->validationState = state;
    if (item->type == ITEM_DIALOGBOX && item->parent != nullptr) item->parent->validationState = state;
  }
  return item->validationState == -1 ? 1 : 0;
}

// Whether a take does anything to the item: it reads the validation status
// of a validated item with an Ident, and the value of an item that takes its
// value from the application. The conditions of the take test change
// nothing, so a take of any other item is skipped before they are asked: a
// dialog is taken back after every callback, and most of its items hold
// neither.
bool takeReads(const MenuItem* item) {
  if (item->validate != 0 && !item->ident.empty()) return true;
  return !isStructural(item) && !item->ident.empty() && item->appDef != 0 && item->aiToItem != nullptr;
}

void transferItem(int mode, MenuItem* item) {
  const ItemTransferServices& services = transferState().services;
  const bool hasIdent = !item->ident.empty();
  switch (mode) {
    case TRANSFER_FETCH:
      if (item->winFetch != nullptr) {
        item->winFetch(item);
      } else if (hasIdent && services.removeKey) {
        services.removeKey(item->ident.front());
      }
      return;
    case TRANSFER_PUT:
      if (!hasIdent) return;
      if (item->itemToAi != nullptr) {
        item->itemToAi(item);
      } else if (services.removeKey) {
        services.removeKey(item->ident.front());
      }
      if (item->validate != 0 && services.putValidate)
        services.putValidate(item->ident.front(), item->validationState);
      return;
    default:
      break;
  }
  // Take and store: a structural item only runs the test, so that a take
  // over a menu reads the validation status of every dialog opened from it.
  const bool take = mode == TRANSFER_TAKE;
  if (take && !takeReads(item)) return;
  if (isStructural(item)) {
    if (take) {
      takeTest(item);
    } else {
      TsMenuItemActive(item);
    }
    return;
  }
  if (!hasIdent) return;
  if (take) {
    if (takeTest(item) == 1 && item->appDef != 0 && item->aiToItem != nullptr) item->aiToItem(item);
  } else if (mode == TRANSFER_STORE) {
    if (TsMenuItemActive(item) == 1 && item->winStore != nullptr) item->winStore(item);
  }
}

}  // namespace

void TsSetItemTransferServices(ItemTransferServices services) {
  transferState().services = std::move(services);
  transferState().ownServices = false;
}

const ItemTransferServices& TsItemTransferServicesInForce() { return transferState().services; }

void TsItemTransferServicesReset() { transferState() = TransferState{}; }

void TsItemTransferApply(int mode, MenuItem* item) {
  if (item == nullptr) return;
  if (isMenuContainer(item)) {
    for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
      MenuItem* target =
          child->type == ITEM_PUSHBUTTON && child->firstChild != nullptr ? child->firstChild : child;
      transferItem(mode, target);
    }
    return;
  }
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (isDialogItem(child)) continue;
    // A take goes bottom-up, so that a container sees its children's values;
    // the others top-down.
    if (mode == TRANSFER_TAKE) {
      if (child->firstChild != nullptr) TsItemTransferApply(mode, child);
      transferItem(mode, child);
    } else {
      transferItem(mode, child);
      if (child->firstChild != nullptr) TsItemTransferApply(mode, child);
    }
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

void listPutItems(MenuItem* item, std::vector<MenuItem*>& items) {
  auto add = [&items](MenuItem* target) {
    if (!target->ident.empty()) items.push_back(target);
  };
  if (isMenuContainer(item)) {
    for (MenuItem* child = item->firstChild; child != nullptr; child = child->next)
      add(child->type == ITEM_PUSHBUTTON && child->firstChild != nullptr ? child->firstChild : child);
    return;
  }
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (isDialogItem(child)) continue;
    add(child);
    if (child->firstChild != nullptr) listPutItems(child, items);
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
