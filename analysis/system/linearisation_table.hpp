// The current linearisation table of the multinormal stage (YLINTAB): the
// component searches run on its rows while the multinormal probability of a
// linearised system is computed. Row k (coefficients of coordinates 1 to k)
// starts width·(k - 1) elements after the coefficient table; beta(k) is row
// k's constant. The first coordinate enters through a shift in probability:
// c with ln PHI(c) = ln PHI(u1) + offset; the row evaluation writes c and the
// chain factor dc/du1 back here at every call.
#pragma once

namespace kestra {

struct YLINTABWORDS {
  int coefficients = 0;  // real work-area index of a(1,1)
  int width = 0;         // row width W
  int constants = 0;     // real work-area index of beta(1)
  double offset = 0.0;   // log-probability offset L
  double shifted = 0.0;  // c of the last row evaluation
  double chain = 0.0;    // dc/du1 of the last row evaluation
};
YLINTABWORDS& Ylintab();

}  // namespace kestra
