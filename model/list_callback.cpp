#include "model/list_callback.hpp"

#include "database/settings_scalar.hpp"

namespace kestra {
namespace {

void resetMarker(std::string_view LISTID, int& STATUS) {
  STATUS = 0;
  if (DAEXIST("IC", LISTID)) DACHIC(LISTID, 0);
}

ListCallback g_listCallback = resetMarker;

}  // namespace

void pdSetListCallback(ListCallback callback) {
  g_listCallback = callback != nullptr ? callback : resetMarker;
}

void pdListChanged(std::string_view LISTID) {
  int status = 0;
  g_listCallback(LISTID, status);
}

}  // namespace kestra
