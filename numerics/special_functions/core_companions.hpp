// The special functions that the shared computations of both families call
// back into: the Stirling correction and the bounds of Gamma of the reporting
// family (gamma_functions.cpp), the Stirling correction and erfc of the status
// family (status_functions.cpp). Declared apart so that the shared
// computations need neither family's header.
#pragma once

namespace kestra {

// For x >= 10: ln Gamma(x) - ((x - 0.5) ln x - x + ln sqrt(2 pi)). Fatal: x < 10
// (error 1). Recoverable: x so big the term underflows (error 2, returns 0).
double D9LGMC(double x);

// The smallest (XMIN) and largest (XMAX) x for which Gamma(x) stays within the
// double range, by Newton iterations on Stirling's formula.
void D9GAML(double& XMIN, double& XMAX);

// Stirling correction (as D9LGMC): 0 value; 1 x < 10, value 0; 1 + k when the
// series evaluation reports k, value 0. x so big the term underflows: 0, status 0.
double SVLGMCST(double x, int& status);

// erfc(x): 0 value; 2 a series evaluation failed, value 0. Where erfc
// underflows it returns 0 with status 0.
double SVERFCST(double x, int& status);

}  // namespace kestra
