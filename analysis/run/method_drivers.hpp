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
// Arrays are real-work-area positions of the dispatcher's result arrays
// (1 where no array is allocated).
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string_view>

#include "work_areas/pointer_block.hpp"
#include "analysis/run/simulation_drivers.hpp"

namespace kestra {

// What one first- or second-order computation gives: probability, reliability
// index, sensitivity count and array, importance flag and array.
struct FormResult {
  double p = 0.0;
  double beta = 0.0;
  int nsens = 0;
  int sens = 1;
  bool importance = false;
  int importanceArray = 1;
};

struct MethodDrivers {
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
  // point; switch the cut-set tables ("CONDIT", "ALL"); the context selector.
  std::function<void(int imark, int rmark, int& status)> STSTRP;
  std::function<void(std::string_view option, int method, int& status)> DRSTPT;
  std::function<void(int selector)> STCXSL;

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

// True when the analysed event is conditioned (compound event 1 of type 4).
bool ISTOPC();

}  // namespace kestra
