// What a search callback computes at a point: the MODE argument of the
// optimisers' callback protocol SQPFUNCB (optimisers/sqp_printing.hpp), as
// the search's callbacks and the optimiser drivers that call them read it.
#pragma once

namespace kestra {

enum SearchCallbackMode : int {
  kCallbackValues = 0,     // f and g
  kCallbackGradients = 1,  // their gradients
  kCallbackBoth = 2,       // both
};

}  // namespace kestra
