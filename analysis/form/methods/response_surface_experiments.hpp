// The experiments of the response-surface search: one step per iteration
// evaluates the limit state at the centre and at a plan of points around it
// (along the axes in the first iteration, later along an orthonormal basis
// whose first direction is the gradient of the previous surface), screens
// the variables in the first iteration (variables that hardly matter are
// left out, and the reliability index is corrected for them by the omission
// factor), and fits the surface (response_surface.hpp).
//
// Experiments are numbered from 1 in the order of evaluation; one group is an
// iteration's centre followed by its plan points; the first group's centre is
// experiment 1. The store holds at most RSM_EXPERIMENT_CAPACITY experiments
// and as many groups.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "analysis/form/search/search_heap.hpp"

namespace kestra {

inline constexpr int RSM_EXPERIMENT_CAPACITY = 5000;

// The experiment store of one search, from the heap.
struct RsmExperimentStore {
  int n = 0;
  SearchHeapDoubles points;           // N doubles per experiment, one after the other
  SearchHeapDoubles values;           // limit-state value per experiment
  int count = 0;                      // experiments so far
  SearchHeapInts groupCentres;        // experiment number of each group's centre
  SearchHeapDoubles groupIncrements;  // increment of each group, before the minimum applies
  int groups = 0;
  SearchHeapInts exclusion;  // 1: left out of the fit by the screening
  // False when the heap cannot give the arrays.
  bool allocate(int coordinates);
  std::span<double> point(int number) {
    return points.span().subspan(static_cast<std::size_t>(number - 1) * n, static_cast<std::size_t>(n));
  }
};

// A surface record: NT coefficients and NT term flags, from the heap.
struct RsmSurface {
  SearchHeapDoubles coefficients;
  SearchHeapInts flags;
  bool allocate(int nt) { return coefficients.allocate(nt) && flags.allocate(nt); }
};

// The limit-state value at X: status 0, or the evaluation's failure.
using RsmLimitState = std::function<void(std::span<const double> x, double& g, int& status)>;

// The experiments of one plan, evaluated one by one, or dealt out as a block
// of KIND (analysis/evaluation/point_blocks.hpp) whose points are the plan's
// points followed by WORDS.
struct RsmDealtPlan {
  int kind = 0;  // 0: not dealt
  std::vector<double> words;
};

// One experiment step (iteration ITER) with the limit state EVALUATE:
// evaluates the CENTRE and appends it with a group record (increment H);
// surface C := surface B; evaluates the plan (RSMPLN) with INCREMENTATION (1
// one-way, 2 two-way), H and the minimum increment HMIN; screens the variables
// in the first iteration when ZEROLIMIT > 0 (RSMSCR with METHOD: 1 linear, 2
// linear and squares, else full quadratic); fits C (RSMFIT) by STRATEGY (1:
// the current group only; else the groups within RADIUS).
// STATUS 0; 1 the store is full (message " Maximum number of experiments
// expired", severity 2), the plan has no directions or the screening no
// sensitivities; 2 the heap cannot give the working arrays of the plan, the
// screening or the fit; otherwise the evaluation's failure.
void rsmExperimentStep(int iter, int method, int strategy, double radius, int incrementation, double h,
                       double hmin, double zeroLimit, int n, std::span<const double> centre,
                       const RsmLimitState& evaluate, RsmExperimentStore& store, RsmSurface& b, RsmSurface& c,
                       double& omisfc, int& status, const RsmDealtPlan& dealt = {});

// The single event's step: the limit state through GBCONF at the point itself;
// the plan dealt out as a block of kGlobalExperiment when an evaluation
// prints nothing and does not start from the one before it.
void GBRSEX(int iter, int method, int strategy, double radius, int incrementation, double h, double hmin,
            double zeroLimit, int n, std::span<const double> centre, RsmExperimentStore& store, RsmSurface& b,
            RsmSurface& c, double& omisfc, int& status);

// The system component's step: the single constraint's value through QCONF2
// at the point itself, in the component's own sign (a complemented model
// component, which QCONF2 negates, is taken back, because the constraint
// routines negate its surface again).
// The value at X of the system search's first component as YRSMEX fits it
// (evaluated at X + 0·ZERO, ZERO n zeros: the point itself).
void rsmComponentValue(int n, std::span<const double> x, std::span<const double> zero, double& g,
                       int& status);

void YRSMEX(int iter, int method, int strategy, double radius, int incrementation, double h, double hmin,
            double zeroLimit, int n, std::span<const double> centre, RsmExperimentStore& store, RsmSurface& b,
            RsmSurface& c, double& omisfc, int& status);

// The plan of iteration ITER around CENTRE for the active variables of
// surface C (COEFFICIENTS, FLAGS; a variable is active when its linear term's
// flag is not 2), written into COLUMNS (N doubles per point) with the
// increment max(H, HMIN): per direction the point centre + h'·d, and with
// two-way incrementation (2) then centre - h'·d. Directions: the axes in the
// first iteration, later the orthonormal basis (YORTHN) whose first direction
// is the gradient of C at the centre. COUNT := points written.
// STATUS 0; 1 when the points would not be fewer than FREECAPACITY (message
// " Maximum number of experiments expired", severity 2, nothing written) or
// the gradient of C gives no basis (nothing written); 2 the heap cannot give
// the directions.
void RSMPLN(int iter, int incrementation, double h, double hmin, int n, std::span<const double> centre,
            std::span<const double> coefficients, std::span<const int> flags, int freeCapacity,
            std::span<double> columns, int& count, int& status);

// Screening of the first group (NEXP experiments: the centre, then the axis
// plan of all N variables): the variables with the smallest squared direction
// cosines are removed while their sum stays below ZEROLIMIT; their terms get
// flag 2 (linear term; quadratic terms by METHOD), their plan experiments
// exclusion flag 1, and OMISFC := sqrt(1 - sum). A ZEROLIMIT of 0 or less
// screens nothing (OMISFC 1, exclusion flags 0). STATUS 0; 1 when every raw
// sensitivity is 0 (no direction cosines; nothing removed); 2 the heap cannot
// give the working arrays.
void RSMSCR(int method, int incrementation, double zeroLimit, int n, int nexp, std::span<const double> points,
            std::span<const double> values, std::span<int> flags, std::span<int> exclusion, double& omisfc,
            int& status);

}  // namespace kestra
