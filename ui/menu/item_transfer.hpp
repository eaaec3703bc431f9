// The four transfers of item values around a callback, over a dialog and the
// dialogs it is attached to: 0 fetch (controls to items), 1 put (items to the
// key/value buffer), 2 take (buffer to items), 3 store (items to controls).
//
// The buffer side (removing a key, the validation markers, the debug dump of
// the buffer) belongs to the XS layer above the item model; it reaches the
// transfer through the services installed here. Without them a put removes
// nothing and marks nothing, and a take reads every validated item as "no
// value" (state 0).
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "ui/menu/menu_item.hpp"

namespace kestra {

inline constexpr int TRANSFER_FETCH = 0;
inline constexpr int TRANSFER_PUT = 1;
inline constexpr int TRANSFER_TAKE = 2;
inline constexpr int TRANSFER_STORE = 3;

struct ItemTransferServices {
  // Removes the key from the buffer "Tessel".
  std::function<void(std::string_view key)> removeKey;
  // Puts the item's validation state as the key's validation marker.
  std::function<void(std::string_view key, int state)> putValidate;
  // The key's validation status: the marker when present, else -1 when the
  // key has a value, else 0.
  std::function<int(std::string_view key)> getValidate;
  // Called after a put (mode 1) and after a take (mode 2): dumps the buffer
  // when the Debug dialog's dump switch asks for it.
  std::function<void(int mode)> afterTransfer;
  // True when afterTransfer shows the buffer, whose entries' order then
  // matters; empty: it never does.
  std::function<bool()> showsBuffer;
};
// By default (and after the reset) the services are the environment's own
// routines on the buffer "Tessel"; the dump after a transfer is left to the
// Debug dialog, which installs it. Tests may put others in their place.
void TsSetItemTransferServices(ItemTransferServices services);
// The services in force (so that one of them can be replaced alone).
const ItemTransferServices& TsItemTransferServicesInForce();
void TsItemTransferServicesReset();

// Applies the mode to the item's enclosing DialogBox or AttDialogBox and on up
// through the dialogs it is attached to, until a DialogBox has been done; to
// the item itself when it lies in no dialog.
void TsItemTreeTransfer(int mode, MenuItem* item);
// A take (TRANSFER_TAKE) that asks known, in place of reading the buffer,
// for the validation status of each validated item with an Ident whose
// conditions hold: known returns true with the status the buffer's read would
// give for the item's Ident (a marker that is present), or false (the buffer
// is read then). Asked only while the transfer services are plain
// (TsItemTransferPlain), whose read is the environment's own.
using TsKnownValidation = bool (*)(const MenuItem* item, int& state);
void TsItemTreeTake(MenuItem* item, TsKnownValidation known);
// Applies the mode to the item's descendants (a menu container: to its direct
// children, a button standing for the dialog it opens).
void TsItemTransferApply(int mode, MenuItem* item);

// The items TsItemTreeTransfer puts, in the order it puts them (items
// without an Ident, which put nothing, left out), and the put of one of them.
// A caller who keeps each item's last put (ui/callbacks/dialog_put.hpp) puts
// again only the items whose put changed.
void TsItemTreePutItems(MenuItem* item, std::vector<MenuItem*>& items);
void TsItemPutOne(MenuItem* item);
// True when the transfer services are the environment's own and no transfer
// shows the buffer now.
bool TsItemTransferPlain();

// The dialog registered under the name given by the OpenDialog answer, or
// nullptr.
MenuItem* TsDialogToOpen(std::string_view name);

// Runs the update event (of the callback protocol) of the dialog registered
// under each name of the UpdateDialog answer, when that dialog is presented
// (has its control), enabled, and its window is visible (the presentation's
// answer; without one, never).
void TsUpdateNamedDialogs(const TextList& names, const std::function<void(MenuItem* dialog)>& updateEvent,
                          const std::function<bool(const MenuItem* dialog)>& windowVisible);

}  // namespace kestra
