// What the importance-sampling methods share: the sampling distribution of an
// entry of the run's adjustment tables, the log density of the standard
// normal, and the lines of a run's summary that give the estimate.
#pragma once

#include <string_view>

#include "analysis/setup/variables/distribution_parameters.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {

// A distribution variable of the system context with standard normal
// coordinates: its number, the V index of its first coordinate (1-based), its
// dimension and its adjustment (sampling-distribution) entry, 0 when none.
struct SampledVariable {
  int n = 0;
  int j = 0;
  int dim = 0;
  int adjustment = 0;
};

// Calls F(SampledVariable) for every such variable in the context's order; F
// returns false to stop.
template <typename F>
void forEachSampledVariable(F&& f) {
  int first = 0, last = -1, count = 0;
  GTCXVR(2, 0, first, last, count);
  for (int n = first; n <= last; ++n) {
    if (GTVTYP(n) != VARKIND::DISTRIBUTION) continue;
    SampledVariable v;
    v.n = n;
    v.j = VDW(n, VARDSC::VIX);
    if (v.j == 0) continue;
    v.dim = GTVDIM(n);
    v.adjustment = GTVW38(n);
    if (!f(v)) return;
  }
}

// ln phi(x) = -x^2 / 2 - ln(2 pi) / 2.
double standardNormalLogDensity(double x);

// The distribution of entry K (1-based) of a table of 39-word entries in the
// layout of the variable descriptors that starts at integer-work-area position
// FIRST (the pointer-block words PADJMC and PADJDP): distribution number,
// computation parameters and attribute arrays.
VariableDistribution samplingDistribution(int first, int k);

// The four lines that give an estimate P and its standard deviation SD, each
// a label followed by an 11-character field: P in scientific form with 4
// decimals ("  Undefined" when P is UNDEFI); SD the same ("  Undefined" when
// SD_DEFINED is false or SD is negative); the coefficient of variation SD / P
// in fixed form with 3 decimals and the reliability index -PHI^-1(P) with 4,
// each "  Undefined" when it cannot be formed. The lines go into the message
// buffer.
struct EstimateLabels {
  std::string_view probability;
  std::string_view deviation;
  std::string_view variation;
  std::string_view index;
};
void putEstimateLines(const EstimateLabels& labels, double p, double sd, bool sdDefined);
// The stop rules of a sampling run, tried after a simulation. True when the
// coefficient of variation SD / P can be formed and is at most LIMIT; the
// line "Desired coefficient of variation has been reached" is then started
// in the message buffer.
bool coefficientOfVariationReached(double p, double sd, double limit);
// The CPU-time rule of a run: reached when LIMIT > 0 and the CPU seconds
// (RUNCPUSEC, resolution 0.01 s) since the start of the run reach it; the
// line "CPU time limit exceeded" is then started in the buffer. The clock is
// read after every simulation at first and then at a stride worked out from
// the time the simulations take, so that the rule ends a run at most about
// 2 ms of CPU time after the limit (a fifth of the clock's resolution)
// without reading the clock at every cheap simulation.
class CpuTimeRule {
 public:
  explicit CpuTimeRule(double limit);
  // SIMULATIONS: the number made so far in this run. The test between two
  // readings is made where the run calls it.
  bool reached(long long simulations) { return limit_ > 0.0 && simulations >= next_ && read(simulations); }

 private:
  bool read(long long simulations);
  float start_ = 0.0F;
  double limit_ = 0.0;
  long long next_ = 1;
};

// A label followed by VALUE right-adjusted in 11 positions, into the buffer.
void putCountLine(std::string_view label, long long value);

}  // namespace kestra
