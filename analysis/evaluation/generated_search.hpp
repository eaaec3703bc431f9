// What the evaluation of a generated distribution keeps of the design-point
// search in its nested model: the state of its last design point (the
// accessors of the GDSTAB tables, analysis/evaluation/spaces.hpp) and the store of the
// search's results. (The search itself, GDSVZV, and its sensitivities,
// GDSENS, are entries of the method-driver table.)
// The search's results are kept with the running result, in its part "FORM/SORM
// GDS" (one entry per generated distribution, cut set and linearisation mode
// word; a later evaluation overwrites an earlier one): "GDS Fractile" (z) and
// "GDS V-argument" (v), and with the option STORES the linearisation point
// ("No of Variables", "Variable numbers", "X-space point", "V-space point").
#pragma once

#include <span>

namespace kestra {

// Stores the result (Z, V) of generated distribution N when its run flag
// GDITPT is set. STATUS 0 (also when nothing is stored); 1 when the result
// entry cannot be found or made, when a store of z or v fails (every double
// value of the entry is then deleted) or when the linearisation point cannot
// be stored (its store deleted the entry's values); 2 work space exhausted.
void GDRSLI(int n, double z, double v, int& status);
// The state of the last design point of generated distribution N (the
// slots of GDSTAB): the real-area positions of its vectors, design point u*
// (NV doubles), linearisation point (NV), Z values (NZ) and the unscaled
// gradient of its function in V (NV); 0 when the set-up made none.
int GDGTVEC1(int n);
int GDGTVEC2(int n);
int GDGTVEC3(int n);
int GDGTVEC4(int n);
// The position of slot 5 of N, the gradient's norm dz/dv, and its value (0
// when the set-up made no table).
int GDIXSCL5(int n);
double GDFRVAL(int n);

}  // namespace kestra
