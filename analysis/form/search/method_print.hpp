// The print mode of a search method's iteration lines (NLPQL progress,
// RFCRC iteration, response-surface lines) for the debug level of the
// search's context: 3 gives 2 (with the column header), 4 gives 3, 6 gives 6,
// any other level 0 (no lines).
#pragma once

namespace kestra {

inline int methodPrintMode(int level) {
  switch (level) {
    case 3:
      return 2;
    case 4:
      return 3;
    case 6:
      return 6;
    default:
      return 0;
  }
}

}  // namespace kestra
