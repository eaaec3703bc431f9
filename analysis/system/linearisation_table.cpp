/*
 * Keeps one process-wide linearisation table, created with zeroed words on first use.
 */
#include "analysis/system/linearisation_table.hpp"

namespace kestra {

YLINTABWORDS& Ylintab() {
  static YLINTABWORDS table;
  return table;
}

}  // namespace kestra
