// Least form of the list callback.
#include "model/list_callback.hpp"

#include "database/settings_scalar.hpp"

namespace kestra {

void CBLIST(std::string_view LISTID, int& STATUS) {
  STATUS = 0;
  if (DAEXIST("IC", LISTID)) DACHIC(LISTID, 0);
}

}  // namespace kestra
