// The engine's drivers of the sampling methods and of the mean-value
// first-order distribution: each reads its method's options, provides the
// stores that the method's main routine (its GO routine, an entry of the
// method-driver table, analysis/run/method_drivers.hpp) works in, reads them back
// from the selected stored result when the run continues an earlier one, calls
// the GO routine and gives the stores back. The result arguments pass through
// unchanged.
//
// Stores are either blocks of the real work area (given back to the entry mark
// on every exit) or arrays owned by the driver for the duration of the call.
// Sizes: n_s the number of sensitivity parameters (at least 1 where it sizes a
// store), n_v the number of V coordinates of the system context, n_o the
// number of output quantities (SMNOUT).
//
// Statuses of every driver: 0 success; 1 refused or failed; 2 no store could
// be had (nothing run); the statuses of the continuation readers and of the GO
// routine come back unchanged.
#pragma once

#include <span>

#include "analysis/run/driver_stores.hpp"

namespace kestra {

// Monte Carlo probability (option MCNSPR): continued, the stored number of
// simulations is added to the number asked for and the 305 + 204 run words
// are read back; fresh, they are zero.
void MCPRDR(bool continuing, double& p, double& beta, int& status);
// Directional simulation (options DSNSIM, DSMETD, IMPFAC): DSMETD -1 becomes
// 1 with at most 20 V coordinates, else 0. A conditioned event has the stores
// of both parts; continued, the condition's part is read after switching to
// it (DRSTPT "CONDIT"), the event's after switching back ("ALL").
void DSPRDR(bool continuing, double& p, double& beta, int& nsens, std::span<const int, 6> arrays,
            bool& importance, int& status);
// Axis-orthogonal simulation (AONSIM) and design-point simulation (DPNSIM)
// after the first-order analysis. Both refuse a large intersection (more than
// one member in cut set 1 of type 1) with status 1. Design-point simulation
// passes the requested number to its GO routine unchanged.
void AOPRDR(bool continuing, double& p, double& beta, int& status);
void DPPRDR(bool continuing, double& p, double& beta, int& status);
// Distribution by Monte Carlo (MCNSIM) or Latin hypercube sampling (LHNLHS x
// LHNDIV simulations); NSENS := n_s.
void MCDSDR(bool continuing, std::span<double, 4> dstwds, int& nsens, std::span<const int, 4> arrays,
            int& status);
void LHDSDR(bool continuing, std::span<double, 4> dstwds, int& nsens, std::span<const int, 4> arrays,
            int& status);
// Mean-value first-order distribution (FDMNPT, FDMMTD, FDMFRM, FDMTO): four
// work vectors of n_v doubles; NSENS := the number of points FDMGO gives.
// With a debug level of the system context above 0 the debug lines "START OF
// *FDMDRV*" and " END OF *FDMDRV*   INFO = " with the status.
void FDMDRV(int& nsens, int array1, int array2, int& status);
// Discrete-process distribution (MCNSIM) of DIMENSION quantities at NTIME
// time points; NSENS := n_s. Fresh: sums zero, shift 0 and scale 1.
void DPCDRV(bool continuing, int dimension, int ntime, std::span<const int, 8> arrays, int& nsens,
            int& status);

}  // namespace kestra
