// Marking a dialog's name list as changed after the model changed.
#include "model/list_callback.hpp"

#include "database/records/key_index.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model_store/list_markers.hpp"
#include "model_store/model_fields.hpp"

namespace kestra {
namespace {

// The callback used until the application installs its own; a marker of 0 keeps PIFLNA from
// reusing a kept list.
void resetMarker(std::string_view LISTID, int& STATUS) {
  STATUS = 0;
  pdSetListMarker(LISTID, 0);
}

// Not null at any time, so pdListChanged calls through it unchecked.
ListCallback g_listCallback = resetMarker;

bool listedInWripro(int IAREC) {
  // Without this table no record is protected.
  if (g_wriproRecord.tab() == -1) return false;
  int position = 0;
  // Preset to -1, which the return below reads as "not listed".
  int row = -1;
  DSFINDI(g_wriproRecord.tab(), g_wriproRecord.fld(), IAREC, position, row);
  return row != -1;
}

ProtectionTest g_protectionTest = listedInWripro;

}  // namespace

void pdSetListCallback(ListCallback callback) {
  g_listCallback = callback != nullptr ? callback : resetMarker;
}

void pdListChanged(std::string_view LISTID) {
  int status = 0;
  g_listCallback(LISTID, status);
}

// As with the list callback, nullptr brings back the default.
void pdSetProtectionTest(ProtectionTest test) { g_protectionTest = test != nullptr ? test : listedInWripro; }

bool pdWriteProtected(int IAREC) { return g_protectionTest(IAREC); }

}  // namespace kestra
