// The value transfers between controls, items and the key/value buffer.
#include "ui/menu/item_transfer.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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

void setValidationState(MenuItem* item, int state) {
  if (item->validationState == state) return;
  item->validationState = state;
  TsItemChanged(item);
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
    // A put reads the state: a take that changes it gives a new mark.
    setValidationState(item, state);
    if (item->type == ITEM_DIALOGBOX && item->parent != nullptr) setValidationState(item->parent, state);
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

// The take's walk over the item's descendants, bottom-up, so that a
// container sees its children's values (a menu container: its direct
// children, a button standing for the dialog it opens), one item at a time:
// down the first children and back up the parent links, a container taken
// when the walk comes back up to it. Its state between two items lets a walk
// go on live from any item of a kept order (KeptOrder).
class TakeWalk {
 public:
  explicit TakeWalk(MenuItem* root) : root_(root) {
    if (isMenuContainer(root)) {
      child_ = root;
      stage_ = Stage::Entries;
    } else {
      child_ = root->firstChild;
    }
  }

  // The next item to take, none at the end; ifAny: taken only when it has
  // something to take (takeIfAny), else by takeItem. The links are read only
  // when asked for the next, after the take of the item before.
  MenuItem* next(bool& ifAny) {
    for (;;) {
      switch (stage_) {
        case Stage::Descend:
          if (child_ == nullptr) return finish();
          if (isDialogItem(child_)) {
            stage_ = Stage::Climb;
            continue;
          }
          if (child_->firstChild != nullptr) {
            if (!isMenuContainer(child_)) {
              child_ = child_->firstChild;
              continue;
            }
            entry_ = nullptr;
            stage_ = Stage::Entries;
            continue;
          }
          stage_ = Stage::Climb;
          ifAny = true;
          return child_;
        case Stage::Entries:
          entry_ = entry_ == nullptr ? child_->firstChild : entry_->next;
          if (entry_ != nullptr) {
            ifAny = false;
            return menuTarget(entry_);
          }
          if (child_ == root_) return finish();
          stage_ = Stage::Climb;
          ifAny = true;
          return child_;
        case Stage::Climb:
          if (child_->next == nullptr) {
            child_ = child_->parent;
            if (child_ == root_) return finish();
            ifAny = true;
            return child_;
          }
          child_ = child_->next;
          stage_ = Stage::Descend;
          continue;
        case Stage::End:
          return nullptr;
      }
    }
  }

 private:
  enum class Stage : unsigned char { Descend, Entries, Climb, End };
  MenuItem* finish() {
    stage_ = Stage::End;
    return nullptr;
  }
  MenuItem* root_;
  MenuItem* child_ = nullptr;
  MenuItem* entry_ = nullptr;  // the menu entry taken last (Entries)
  Stage stage_ = Stage::Descend;
};

// One item of a kept take order.
struct TakeStep {
  MenuItem* item;
  bool ifAny;
};

// Takes the item as the walk gave it; true when its take ran (the take of an
// item may run the type's read, which could link or unlink items).
// Most items below the dialog take nothing: passed here (takeItem's first
// test).
bool takeStep(MenuItem* item, bool ifAny, const TakeReads& reads) {
  if (item->ident.empty() || (ifAny && item->validate == 0 && item->appDef == 0)) return false;
  takeItem(item, reads);
  return true;
}

// A dialog's take and put orders, kept while the trees keep their shape
// (TsMenuShape): a dialog is put and taken back at every event, and walking
// its hundred and more items, most of which take and put nothing, cost more
// than the transfers. The orders hold every item the walks reach; whether
// one takes or puts anything is asked at each transfer.
struct KeptOrder {
  MenuItem* root = nullptr;
  int rootType = -1;
  std::uint64_t shape = 0;
  bool hasTake = false;
  bool hasPut = false;
  std::vector<TakeStep> take;
  // The walk's state after each step of the take, to go on from live when a
  // take changes the shape.
  std::vector<TakeWalk> takeAfter;
  std::vector<MenuItem*> put;
};

struct KeptOrders {
  std::array<KeptOrder, 4> orders;
  std::size_t nextReplaced = 0;
};

KeptOrders& keptOrders() {
  static KeptOrders kept;
  return kept;
}

// The kept orders of the dialog, made anew when the shape changed.
KeptOrder& keptOrder(MenuItem* root) {
  KeptOrders& kept = keptOrders();
  const std::uint64_t shape = TsMenuShape();
  KeptOrder* slot = nullptr;
  for (KeptOrder& order : kept.orders) {
    if (order.root != root) continue;
    if (order.shape == shape && order.rootType == root->type) return order;
    slot = &order;
    break;
  }
  if (slot == nullptr) {
    slot = &kept.orders[kept.nextReplaced];
    kept.nextReplaced = (kept.nextReplaced + 1) % kept.orders.size();
  }
  slot->root = root;
  slot->rootType = root->type;
  slot->shape = shape;
  slot->hasTake = false;
  slot->hasPut = false;
  return *slot;
}

void takeLive(TakeWalk walk, const TakeReads& reads) {
  bool ifAny = false;
  while (MenuItem* item = walk.next(ifAny)) takeStep(item, ifAny, reads);
}

// The take over the item's descendants (TakeWalk); a dialog's in its kept
// order, which the walk goes on from live if a take changes the shape.
void takeApply(MenuItem* root, const TakeReads& reads) {
  if (!isDialogItem(root)) {
    takeLive(TakeWalk(root), reads);
    return;
  }
  KeptOrder& order = keptOrder(root);
  if (!order.hasTake) {
    order.take.clear();
    order.takeAfter.clear();
    TakeWalk walk(root);
    bool ifAny = false;
    while (MenuItem* item = walk.next(ifAny)) {
      order.take.push_back(TakeStep{item, ifAny});
      order.takeAfter.push_back(walk);
    }
    order.hasTake = true;
  }
  const std::uint64_t shape = order.shape;
  const std::size_t n = order.take.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (!takeStep(order.take[k].item, order.take[k].ifAny, reads) || TsMenuShape() == shape) continue;
    takeLive(order.takeAfter[k], reads);
    return;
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

// The items the put may list, top-down, walked as the take walks
// (TakeWalk): a dialog is put at every event. Those with an Ident are put.
void listPutCandidates(MenuItem* root, std::vector<MenuItem*>& items) {
  auto add = [&items](MenuItem* target) { items.push_back(target); };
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

void addWithIdent(const std::vector<MenuItem*>& candidates, std::vector<MenuItem*>& items) {
  for (MenuItem* item : candidates)
    if (!item->ident.empty()) items.push_back(item);
}

// Adds the items put, in a dialog's kept order.
void listPutItems(MenuItem* root, std::vector<MenuItem*>& items) {
  if (!isDialogItem(root)) {
    const std::size_t start = items.size();
    listPutCandidates(root, items);
    items.erase(std::remove_if(items.begin() + static_cast<std::ptrdiff_t>(start), items.end(),
                               [](const MenuItem* item) { return item->ident.empty(); }),
                items.end());
    return;
  }
  KeptOrder& order = keptOrder(root);
  if (!order.hasPut) {
    order.put.clear();
    listPutCandidates(root, order.put);
    order.hasPut = true;
  }
  addWithIdent(order.put, items);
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
