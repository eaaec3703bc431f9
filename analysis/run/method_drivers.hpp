// The method drivers that the run drivers call, as the analysis engine sees
// them, and the main routines (GO routines) of the methods that the engine's
// own drivers call.
//
// The reliability and simulation methods live in subsystems above the
// analysis engine, so the engine owns this table of entries and the methods
// install theirs when the program starts. The sampling drivers and the
// mean-value first-order driver (simulation_drivers.hpp), the entries of the
// first- and second-order probability and the crossing rate and the
// start-point switches (start_points.hpp), the conditional probability and
// reliability-index conversion (conditional_probability.hpp) and the
// deterministic evaluation (deterministic_evaluation.hpp) are the engine's
// own and are the defaults of their entries. Until an entry without an engine
// default is installed, a call reports that the method is not available in
// this version (severity 2) and fails with status 1 (the design-point search's
// services name the generated distribution or variable concerned); the start-point rules
// (STPRUL) keep no start points, so that every search starts from its own
// default start.
//
// The entries that the engine's own drivers call (the methods' main routines,
// the start-point rules and the switch of the cut-set tables) are the
// MethodRoutines part of the table (method_routines.hpp), which the table
// installs there whenever its entries change: the drivers, being the table's
// defaults, stay below it.
//
// Arrays are real-work-area positions of the dispatcher's result arrays
// (1 where no array is allocated).
#pragma once

#include <functional>
#include <span>

#include "analysis/run/driver_stores.hpp"
#include "analysis/run/event_parts.hpp"
#include "analysis/run/method_routines.hpp"

namespace kestra {

struct MethodDrivers : MethodRoutines {
  // First- or second-order probability of the current cut-set tables
  // (FSPRDR), its completion by the reliability-index conversion (FSBETA),
  // and the crossing rate (CRRTDR).
  std::function<void(FormResult& r, int& status)> FSPRDR;
  std::function<void(FormResult& r, int& status)> FSBETA;
  std::function<void(FormResult& r, int& status)> CRRTDR;
  // Simulations after FORM (axis-orthogonal, design-point), Monte Carlo.
  std::function<void(bool continuing, double& p, double& beta, int& status)> AOPRDR;
  std::function<void(bool continuing, double& p, double& beta, int& status)> DPPRDR;
  std::function<void(bool continuing, double& p, double& beta, int& status)> MCPRDR;
  // Directional simulation with all the probability driver's arrays.
  std::function<void(bool continuing, double& p, double& beta, int& nsens, std::span<const int, 6> arrays,
                     bool& importance, int& status)>
      DSPRDR;
  // Distribution by Monte Carlo or Latin hypercube sampling, mean-value FORM.
  std::function<void(bool continuing, std::span<double, 4> dstwds, int& nsens, std::span<const int, 4> arrays,
                     int& status)>
      MCDSDR;
  std::function<void(bool continuing, std::span<double, 4> dstwds, int& nsens, std::span<const int, 4> arrays,
                     int& status)>
      LHDSDR;
  std::function<void(int& nsens, int array1, int array2, int& status)> FDMDRV;
  // Discrete process distribution.
  std::function<void(bool continuing, int dimension, int ntime, std::span<const int, 8> arrays, int& nsens,
                     int& status)>
      DPCDRV;
  // Deterministic evaluation of the variables or of the events.
  std::function<void(int& status)> ZDTVAR;
  std::function<void(int& status)> ZDTEVE;
  // Conditional probability from the intersection (T) and condition (C).
  std::function<void(const FormResult& t, const FormResult& c, FormResult& out, int& status)> FSCON;
  std::function<void(double pT, double betaT, double pC, double betaC, double& p, double& beta, int& status)>
      AOSCON;
  std::function<void(double pT, double betaT, double pC, double betaC, double& p, double& beta, int& status)>
      DPSCON;
  // Start points and cut-set selection: keep the start point of a study
  // point; the context selector (the switch of the cut-set tables, DRSTPT,
  // is among the routines).
  std::function<void(int imark, int rmark, int& status)> STSTRP;
  std::function<void(int selector)> STCXSL;

  // The probability of the system event as the value of a variable of the
  // global-event walk of a nested analysis (analysis/evaluation/system_probability.hpp):
  // KIND of result, MODE, whether sensitivities are asked for, the
  // parameters, the value into RESULT(1). Default: not available (status 1).
  std::function<void(int kind, int mode, bool sensitivities, std::span<const int> parameters,
                     std::span<double> result, int& status)>
      FSSYPR;
  // The first-passage reliability index of a continuous process as the value
  // of such a variable (analysis/evaluation/first_passage_probability.hpp), with the
  // arguments of FSSYPR. Default: not available (status 1).
  std::function<void(int kind, int mode, bool sensitivities, std::span<const int> parameters,
                     std::span<double> result, int& status)>
      CRPROB;

  // What the engine's transformations and derivatives ask of the design-point
  // search. GDSVZV: the design point of generated distribution N; DIRECTION
  // true finds Z for the fractile F, false F for Z; START: begin from the
  // stored start point. GDSENS: the sensitivities of N's value to the NS
  // parameters of LIST. NTFZVP: joint variable N of dimension D, J (D x D, by
  // columns) := dZ/dV when WANTV, DP (D x NP) := dZ/dP for the input values
  // PLIST (coefficients first). TMZDTP, TMGDTP: time-derivative variable N
  // (kind 9 / 10) of dimension D, RESULT (D x NQ) := its derivatives by the
  // input values LIST. STATUS 0, 1 failed, 2 work space exhausted.
  std::function<void(int n, bool start, bool direction, double& f, double& z, int& status)> GDSVZV;
  std::function<void(int n, bool second, int ns, std::span<const int> list, std::span<double> sens,
                     int& status)>
      GDSENS;
  std::function<void(int n, int d, bool wantV, std::span<const int> plist, std::span<const double> cpar,
                     std::span<const double> v, std::span<const double> z, std::span<double> jac,
                     std::span<double> dp, int& status)>
      NTFZVP;
  std::function<void(int n, int d, std::span<const int> list, std::span<const double> x,
                     std::span<const double> v, std::span<const double> z, std::span<double> result,
                     int& status)>
      TMZDTP;
  std::function<void(int n, int d, std::span<const int> list, std::span<const double> x,
                     std::span<const double> v, std::span<const double> z, std::span<double> result,
                     int& status)>
      TMGDTP;
};

// Installs the entries; an empty member keeps the entry installed before
// (the default when none was), so that the subsystems of the methods can
// install theirs one after another.
void setMethodDrivers(MethodDrivers drivers);
// Every entry back to its default.
void MethodDriversReset();
// The installed entries (defaults filled in).
const MethodDrivers& methodDrivers();

}  // namespace kestra
