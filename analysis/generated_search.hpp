// What the evaluation of a generated distribution needs from the design-point
// search in its nested model: the search for a fractile, the store of the
// search's results and its sensitivities.
//
// What these do now: GDSVZV reports, with a message naming the generated
// distribution, that its nested search is not available in this version and
// fails with status 1; GDRSLI keeps the last (V, Z) of each distribution in a
// table of the run; GDFRVAL answers the derivative value recorded by STGDFR
// (0 when none); GDSENS fails with status 1. The design-point search replaces
// them without a change to their callers.
#pragma once

#include <span>

namespace kestra {

// Design point of generated distribution N: DIRECTION true finds Z for the
// fractile F, false F for Z. START: begin from the stored start point.
void GDSVZV(int n, bool start, bool direction, double& f, double& z, int& status);
// Stores the result (V, Z) of generated distribution N.
void GDRSLI(int n, double v, double z, int& status);
// The stored result of N; false when none was stored.
bool GDRSGT(int n, double& v, double& z);
// The derivative value dZ/df that the last search of N recorded.
double GDFRVAL(int n);
void STGDFR(int n, double value);
// Sensitivities of N's value to the NS parameters of LIST.
void GDSENS(int n, bool second, int ns, std::span<const int> list, std::span<double> sens, int& status);
// Forgets every stored result (start of a run).
void GdResultsReset();

}  // namespace kestra
