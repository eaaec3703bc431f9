// The write protection of model records.
#include "app/dialogs/write_protection.hpp"

#include "database/records/key_index.hpp"
#include "model_store/model_fields.hpp"

namespace kestra {
namespace {

// Not stored in the model: every session starts protected.
bool g_writeProtection = true;

}  // namespace

bool PIISWP(int ICODE) {
  switch (ICODE) {
    case kWriproOff:
      g_writeProtection = false;
      return false;
    case kWriproOn:
      g_writeProtection = true;
      return true;
    case kWriproAsk:
      return g_writeProtection;
    default:
      break;
  }
  if (ICODE < 0 || !g_writeProtection) return false;
  // The handles follow the model database that is open (a new one is
  // resolved again), and a model without the table protects nothing.
  if (g_wriproRecord.tab() == -1) return false;
  int position = 0;
  int row = -1;
  DSFINDI(g_wriproRecord.tab(), g_wriproRecord.fld(), ICODE, position, row);
  return row != -1;
}

}  // namespace kestra
