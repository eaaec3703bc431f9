// What the evaluation of a generated distribution keeps of the design-point
// search in its nested model: the store of the search's results and the
// derivative value of its last search. (The search itself, GDSVZV, and its
// sensitivities, GDSENS, are entries of the method-driver table.)
//
// What these do now: GDRSLI keeps the last (V, Z) of each distribution in a
// table of the run; GDFRVAL answers the derivative value recorded by STGDFR
// (0 when none).
#pragma once

#include <span>

namespace kestra {

// Stores the result (V, Z) of generated distribution N.
void GDRSLI(int n, double v, double z, int& status);
// The stored result of N; false when none was stored.
bool GDRSGT(int n, double& v, double& z);
// The derivative value dZ/df that the last search of N recorded.
double GDFRVAL(int n);
void STGDFR(int n, double value);
// Forgets every stored result (start of a run).
void GdResultsReset();

}  // namespace kestra
