/*
 * Replaces the installed function tables by empty ones and always succeeds.
 */
#include "analysis/function_tables.hpp"

#include "functions/function_information.hpp"

namespace kestra {

void DRREFU(int& status) {
  status = 0;
  setFunctionRunTables(FUNCTIONRUNTABLES{});
}

}  // namespace kestra
