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

// A table of linearised components as the system searches read them: row r
// is the hyperplane constant(r) + row(r)·u in the n search coordinates, the
// limit state divided by its gradient length at the component's design
// point u*: the constant is the reliability index beta_r = -(u*·alpha_r)
// and the row the unit normal alpha_r (the gradient over its length).
// CMPLST holds the components linearised one by one (row r the r-th
// component), SYLNTB those of the cut set being linearised. Both are work-area
// indices of the first element (0 while no table is published).
struct LINEARTABLE {
  int constants = 0;  // real work-area index of beta(1)
  int rows = 0;       // real work-area index of alpha(1, 1); row r starts n·(r - 1) after it
};
LINEARTABLE& Cmplst();
LINEARTABLE& Sylntb();

}  // namespace kestra
