// The entries of the method-driver table (method_drivers.hpp) that the
// engine's own drivers call: the main routines (GO routines) of the methods,
// the start-point rules of the design-point search and the switch of the
// cut-set tables between the parts of a conditioned event (DRSTPT). The
// drivers are the defaults of the table's entries, so they reach these
// routines here, below the table: the table installs its routines here
// whenever its entries change. Until a method installs its main routine, a
// call reports that the method routine is not available in this version
// (severity 2) and fails with status 1; the start-point rules keep no start
// points; the switch is the engine's DRSTPT (event_parts.hpp).
//
// Arrays are real-work-area positions of the dispatcher's result arrays
// (1 where no array is allocated).
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string_view>

#include "analysis/run/driver_stores.hpp"
#include "work_areas/pointer_block.hpp"

namespace kestra {

struct MethodRoutines {
  // Switches the cut-set tables ("CONDIT", "ALL").
  std::function<void(std::string_view option, int method, int& status)> DRSTPT;
  // The methods' main routines. TOTAL is the number of simulations the run
  // stops at, DONE those made before it on entry and all made on return; the
  // stores are the drivers' (simulation_drivers.hpp); P and BETA are the
  // drivers' result arguments.
  std::function<void(int total, int& done, std::span<int> state, std::span<double> sums, double& p,
                     double& beta, int& status)>
      MCPRGO;
  std::function<void(int method, int total, int& done, int nv, int& npar, bool& importance, double& p,
                     double& beta, std::span<const int, 6> arrays, DirectionalPart& event,
                     DirectionalPart& condition, int& status)>
      DSGO;
  std::function<void(int cutSet, int total, int& done, double& p, double& beta, std::span<double> simulations,
                     int& status)>
      AOSGO;
  // COUNT: the number of new simulations.
  std::function<void(int cutSet, int count, int& done, std::span<int> state, std::span<double> sums,
                     double& p, double& beta, int& status)>
      DPSGO;
  std::function<void(int total, int& done, DistributionStores& stores, std::span<double, 4> dstwds,
                     std::span<const int, 4> arrays, int& status)>
      MCDGO;
  std::function<void(int nlhs, int ndiv, int& done, DistributionStores& stores, std::span<double, 4> dstwds,
                     std::span<const int, 4> arrays, int& status)>
      LHSGO;
  // NPOINTS in and out; ARRAY1 and ARRAY2 the fractiles and probabilities.
  std::function<void(int nv, double from, double to, int& npoints, int method, int array1, int array2,
                     std::array<std::span<double>, 4> work, int& status)>
      FDMGO;
  std::function<void(int total, int& done, int& ndim, int ntime, int nsens, DiscreteProcessStores& stores,
                     std::span<const int, 8> arrays, int& status)>
      DPCGO;
  // Reads the stored discrete-process run into the stores; DONE its count.
  std::function<void(int ndim, int ntime, int& done, DiscreteProcessStores& stores, int& status)> DPCRRD;
  // The first- and second-order probability of the analysed event and the
  // crossing-rate analysis: FIRST and SECOND the two logarithmic results,
  // the importance vector and the NSENS sensitivities at the given arrays,
  // COMPUTED true when sensitivities were computed, IMPORTANCE true when
  // importance factors are wanted.
  std::function<void(double& first, double& second, int importanceArray, int& nsens, int sensArray,
                     bool& computed, bool& importance, int& status)>
      FSPRGO;
  std::function<void(double& first, double& second, int importanceArray, int& nsens, int sensArray,
                     bool& computed, bool& importance, int& status)>
      CRRTGO;
  // The start-point rules of the design-point search for NCUT cut sets of
  // NCOMP components in all: kept from the marks IMARK, RMARK on, IEND and
  // REND the first positions after them, WORDS the start-point words that
  // locate them. STATUS 0 or 2.
  std::function<void(int ncut, int ncomp, int imark, int rmark, int& iend, int& rend, STPWORDS& words,
                     int& status)>
      STPRUL;
};

// The routines as no method has installed any.
MethodRoutines defaultMethodRoutines();
// The routines installed (the defaults until the table installs its own).
const MethodRoutines& methodRoutines();
// The table's routines become those in use (setMethodDrivers and
// MethodDriversReset call it).
void installMethodRoutines(const MethodRoutines& routines);

}  // namespace kestra
