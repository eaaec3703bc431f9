// The derivative of the correlation transformation of two one-dimensional
// distributions (CORDRV), which the derivatives of a joint variable by its
// correlation coefficients take.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// The derivative of the correlation transformation of two one-dimensional
// distributions at normal-space correlation RHO: d = dr_Z/drho of r_Z(rho) =
// sum c_i rho^i, c_i = a_i b_i / (s1 s2 i!), from nine Hermite coefficients
// and the standard deviations of each. OPTION "DRZDRV": RESULT := d; "DRVDRZ":
// RESULT := 1/d; any other option leaves RESULT unchanged. STATUS 0, or the
// positive status of the library (RESULT unchanged); a derivative d of 0 or no
// finite number for "DRVDRZ" gives status 1 (message).
void CORDRV(std::string_view option, int dist1, std::span<const double> cpar1, std::span<int> iatt1,
            std::span<double> ratt1, int dist2, std::span<const double> cpar2, std::span<int> iatt2,
            std::span<double> ratt2, double rho, double& result, int& status);

}  // namespace kestra
