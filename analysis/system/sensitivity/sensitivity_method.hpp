// The METHOD of the cut-set sensitivities, as the cut sets' routines and the
// derivatives of their constraints read it: with the limit states' Hessians
// or without them.
#pragma once

namespace kestra {

enum SensitivityMethod : int {
  kSensitivityWithHessians = 1,
  kSensitivityWithoutHessians = 2,
};

}  // namespace kestra
