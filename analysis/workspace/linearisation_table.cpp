/*
 * Gives out three shared tables, each built on first call; Cmplst and Sylntb are separate objects.
 */
#include "analysis/workspace/linearisation_table.hpp"

namespace kestra {

YLINTABWORDS& Ylintab() {
  static YLINTABWORDS table;
  return table;
}

LINEARTABLE& Cmplst() {
  static LINEARTABLE table;
  return table;
}

LINEARTABLE& Sylntb() {
  static LINEARTABLE table;
  return table;
}

}  // namespace kestra
