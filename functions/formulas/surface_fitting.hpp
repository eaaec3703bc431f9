// Fitting a response surface: the coefficients are difference quotients of
// the approximated function (of any kind, through FUNEVAL) at the
// approximation point.
#pragma once

#include "functions/formulas/response_surface.hpp"

namespace kestra {

// Fits the surface. STATUS 0, or 1 when an evaluation fails or an increment
// of a differenced argument is 0 (reported).
void RSFFIT(const SURFACEFIT& fit, RESPONSESURFACE& surface, int& status);

}  // namespace kestra
