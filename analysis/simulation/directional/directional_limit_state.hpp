// The limit state that the searches of a directional simulation walk: the
// scaled value of the analysed event at a point of U (DSGVAL), which the
// planned system function of the run in progress gives while a run has one
// installed (RunSystemScope) and the system context's walk gives otherwise.
#pragma once

#include <span>

#include "analysis/simulation/sampling/sample_plan.hpp"

namespace kestra {

// The scaled limit-state value of the analysed event at POINT (NV) of U: the
// system function (context 2) times FSCAL; NEAREST the single event nearest
// its limit; CONDITION the conditioning event's value times FSCALC in a
// conditioned analysis of the whole event (0 otherwise). Both are bounded by
// ±1.3407807929942596e154. STATUS as the evaluation's (0, 1, 2, 11); with 11
// the value is 0 and CONDITION unchanged.
double DSGVAL(int nv, std::span<double> point, int& nearest, double& condition, int& status);

// Installs a run's system function, prepared for SEQUENCE (the system
// context's calculation sequence) and NV coordinates, for the run's life; the
// function of a run this one is nested in comes back at its end.
class RunSystemScope {
 public:
  RunSystemScope(std::span<const int> sequence, int nv);
  ~RunSystemScope();
  RunSystemScope(const RunSystemScope&) = delete;
  RunSystemScope& operator=(const RunSystemScope&) = delete;

 private:
  PlannedSystemFunction system_;
  PlannedSystemFunction* outer_;  // a run this one is nested in
};

}  // namespace kestra
