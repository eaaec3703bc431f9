// What the evaluation of a generated distribution keeps of the design-point
// search in its nested model: the state of its last design point (the
// accessors of the GDSTAB tables, analysis/spaces.hpp) and the store of the
// search's results. (The search itself, GDSVZV, and its sensitivities,
// GDSENS, are entries of the method-driver table.)
//
// What GDRSLI does now: it keeps the last (V, Z) of each distribution in a
// table of the run.
#pragma once

#include <span>

namespace kestra {

// Stores the result (V, Z) of generated distribution N.
void GDRSLI(int n, double v, double z, int& status);
// The stored result of N; false when none was stored.
bool GDRSGT(int n, double& v, double& z);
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
// Forgets every stored result (start of a run).
void GdResultsReset();

}  // namespace kestra
