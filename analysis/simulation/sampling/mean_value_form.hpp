// Mean-value first-order analysis: the distribution function of the analysed
// quantity estimated without a design-point search. In standard normal space
// the quantity is linearised at the mean u = 0 (and, by method, also at the
// two end levels); the walk along the unit gradient direction to the level v
// gives the fractile x(v), paired with the probability PHI(v). The table is
// stored as "MV FORM".
//
// Statuses: 0 success, 1 failure (with a message), 2 exhausted work space,
// 11 interruption by the user (passed on at once, without messages).
#pragma once

#include <array>
#include <span>

namespace kestra {

// NV standard normal coordinates; FROM and TO the probabilities of the first
// and last level (either order); NPOINTS the number of levels in, the number
// stored out; METHOD 1 the gradient at the mean only, any other value also
// those at the two end levels. The fractiles and probabilities go to the real
// work area at ARRAY1 and ARRAY2 (NPOINTS each on entry) and to the stored
// table. WORK: four vectors of NV doubles (the point, the unit gradients at
// the mean, at the lower and at the upper level). A level whose evaluation
// fails (status 1 or 2) stores nothing, and the walk goes on with the next
// level, so that the table holds every level that could be evaluated.
void FDMGO(int nv, double from, double to, int& npoints, int method, int array1, int array2,
           std::array<std::span<double>, 4> work, int& status);

// VALUE and unit GRADIENT (NV) of the quantity at POINT; status 1 with the
// message "Norm of gradient is zero" when the gradient vanishes.
void FDMGRD(int nv, std::span<double> point, double& value, std::span<double> gradient, int& status);

// POINT := level V times the unit direction interpolated piecewise-linearly in
// v between the unit gradients B (at 0), C (at VLO) and D (at VHI), VLO <= VHI,
// held constant outside the anchors.
void FDMIPT(int nv, double v, std::span<const double> b, double vlo, std::span<const double> c, double vhi,
            std::span<const double> d, std::span<double> point);

// The value (evaluated when EVALUATE is true, else VALUE is taken as given)
// and the forward-difference gradient (step UINC1 of the system context) of
// the system function at POINT with respect to the NV coordinates; each random
// variable's coordinates are moved in turn, only its dependants re-evaluated.
// The system context's Z values and the point are put back after every step.
void SYGRDU(bool evaluate, int nv, std::span<double> point, int nvar, std::span<const int> sequence,
            double& value, std::span<double> gradient, int& status);

}  // namespace kestra
