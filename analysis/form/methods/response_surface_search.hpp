// The response-surface design-point method: the limit state is replaced near
// a centre by a quadratic fitted to experiments (response_surface_
// experiments.hpp), the design point of that surface is found by the kind's
// SQP driver (whose callback serves the published surface while the method
// option is 4), and that point becomes the next centre with a smaller
// increment, until two successive design points agree in direction and
// length.
//
// Options of the single event: terms "GBRSMT" (1 linear, 2 linear and squares,
// else full quadratic), iteration limit "GBRSMI", experiments of a fit
// "GBRSPI" (1 the last group, 2 the groups within the range "GBRSRC", else
// all), tolerance "GBRSEP", incrementation "GBRSOT" (1 one-way, 2 two-way),
// initial increment "GBRSIX" (taken in single precision), reduction factor
// "GBRSRF", minimum increment "GBRSMX", screening limit "GBRSZL".
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "analysis/form/methods/response_surface_experiments.hpp"

namespace kestra {

// The single event's search, with the argument list of its method drivers.
// On success USTAR is the design point of the last surface, DISTANCE the
// reliability index corrected for the variables the screening left out,
// VALUE and GRADIENT the surface's value and gradient at USTAR divided by the
// scale s, MULTIPLIER the SQP driver's; the single event's search words hold
// s and the sign of the limit state at START, fixed at the first experiment by
// the optimisers' callback rule (s = max(|g|, sqrt|g|), 1 for g = 0).
// The published surface (RSMSURF of kind 1) stays allocated in the work areas
// after a search that converged or reached the iteration limit.
// STATUS 0; 1 any failure (of an experiment, of the SQP driver, the iteration
// limit with the message "Maximum number of iterations expired without
// convergency requirements being met.", a work-area allocation); 2 the heap
// cannot give the search's arrays.
void GBRSOP(int n, std::span<const double> start, std::span<const double> lo, std::span<const double> up,
            std::span<double> ustar, double& distance, double& value, std::span<double> gradient,
            double& multiplier, int& status);

// The system component's search (K components, the system search's driver
// arguments): experiments by YRSMEX, the design point of the surface by the
// system SQP driver YSQPOP, options "SYRS.." in a nested analysis (a
// single-event context exists), else "RSMMET", "RSMMIT", "RSMPTI", "RSMRCO",
// "RSMEPS", "RSMOTW", "RSMIDX", "RSMRFC", "RSMMDX", "RSMZLI"; debug option
// "SYDBGP" nested, else "DEBUGP". The fit is published in the block of
// Rsmsurf(2) that the constraint routines read for the component: the block
// of its event number. VALUES, GRADIENTS, ACTFLAGS and MULTIPLIERS are the SQP
// driver's on the last surface. Two or more components: the message "Sorry:
// The RSM method is not available for intersections, unions or conditional
// events" (severity 2) and STATUS 1, nothing evaluated. Other statuses as
// GBRSOP.
void YRSMOP(int n, int k, int me, std::span<const double> start, std::span<const double> lo,
            std::span<const double> up, std::span<double> ustar, double& distance, std::span<double> values,
            std::span<double> gradients, std::span<int> actflags, std::span<double> multipliers, int& status);

// The print of the search: MODE 1 the surface summary (experiments, active
// variables, non-zero coefficients), modes 2, 3 and 6 the iteration line,
// after the column header when HEADER is set (which is then cleared); any
// other mode nothing. Lines go through DBGLIN.
void RSMPRT(int mode, bool& header, int iter, int n, double beta, double betdsp, double delb, double omisfc,
            int nfun, int nt, std::span<const int> flags, std::span<const double> coefficients);

// ---- The search shared by the kinds --------------------------------------

struct RsmOptions {
  int method = 2;
  int maxit = 40;
  int strategy = 2;
  double radius = 0.5;
  double eps = 0.01;
  int incrementation = 2;
  double increment = 1.0;
  double reduction = 3.0;
  double minIncrement = 0.1;
  double zeroLimit = 0.01;
};

// The kind's SQP driver on the published surface (argument list of the
// single event's method drivers).
using RsmDesignPointDriver =
    std::function<void(int n, std::span<const double> start, std::span<const double> lo,
                       std::span<const double> up, std::span<double> ustar, double& distance, double& value,
                       std::span<double> gradient, double& multiplier, int& status)>;

// The kind's experiment step (argument list of GBRSEX).
using RsmExperimentStep =
    std::function<void(int iter, int method, int strategy, double radius, int incrementation, double h,
                       double hmin, double zeroLimit, int n, std::span<const double> centre,
                       RsmExperimentStore& store, RsmSurface& b, RsmSurface& c, double& omisfc, int& status)>;

// Where a search publishes its surface: BLOCKS blocks of NT coefficients and
// flags, the fit in block BLOCK (1-based); the label numbers of the work-area
// vectors (previous design point, lower and upper bounds).
struct RsmLayout {
  int blocks = 1;
  int block = 1;
  int previousLabel = 3;
  int lowerLabel = 4;
  int upperLabel = 5;
};

// What a search did: iterations, experiments, the omission factor and the
// limit-state value of the first experiment (the start point).
struct RsmSearchCounts {
  int iterations = 0;
  int experiments = 0;
  double omisfc = 1.0;
  double firstValue = 0.0;
};

// The outer iteration for search kind KIND (1 single event; the published
// surface is Rsmsurf(KIND) laid out by LAYOUT, work-area labels begin with
// NAME), with the
// debug level LEVEL of the kind, the experiment step EXPERIMENTS and the SQP
// driver DESIGNPOINT. Outputs and statuses as GBRSOP, but VALUE and GRADIENT
// unscaled; the caller switches the kind's debug option off around it.
void rsmSearch(int kind, std::string_view name, int n, std::span<const double> start,
               std::span<const double> lo, std::span<const double> up, const RsmOptions& options,
               const RsmLayout& layout, int level, const RsmExperimentStep& experiments,
               const RsmDesignPointDriver& designPoint, std::span<double> ustar, double& distance,
               double& value, std::span<double> gradient, double& multiplier, RsmSearchCounts& counts,
               int& status);

}  // namespace kestra
