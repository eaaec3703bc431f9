/*
 * Only TO COMP, with blanks trimmed, fails; every other operation, even an unknown one, succeeds
 * without effect.
 */
#include "analysis/pointer_block_save.hpp"

#include "base/blank_text.hpp"
#include "base/messages.hpp"

namespace kestra {

void DRPBLK(std::string_view operation, int& status) {
  status = 0;
  if (trimBlanks(operation) != "TO COMP") return;
  MSGPUT("There is no selected result");
  MSGUSE(2);
  status = -1;
}

}  // namespace kestra
