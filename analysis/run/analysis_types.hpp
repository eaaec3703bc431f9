// The kinds of analysis a run is of and the calculation methods it runs by,
// as the options ANATYP and CALMTD and a stored result's type hold them.
#pragma once

namespace kestra {

// The analysis types (option ANATYP, and the type of a stored result).
enum AnalysisType : int {
  kAnalysisProbability = 1,
  kAnalysisCrossingRate = 2,
  kAnalysisDistribution = 3,
  kAnalysisDiscreteProcess = 4,
  kAnalysisDeterministicPoint = 5,  // DET UFPC, DET FCG, DET COMB (methods 9 to 11)
  kAnalysisDeterministic = 6,       // DETERM
  kAnalysisFirstPassage = 7,
};

// The method numbers (option CALMTD) of the run drivers' table
// (run_drivers.hpp); the deterministic analyses number their kinds of point
// 9 to 11 (DETERM runs method 1).
enum CalculationMethod : int {
  kMethodForm = 1,                   // FORM
  kMethodSorm = 2,                   // SORM
  kMethodDirectional = 3,            // directional simulation (DS)
  kMethodAxisOrthogonal = 4,         // FORM + axis-orthogonal simulation (AO)
  kMethodDesignPointSimulation = 5,  // FORM + design-point simulation (DP)
  kMethodMonteCarlo = 6,             // Monte Carlo (MC)
  kMethodLatinHypercube = 7,         // Latin hypercube sampling (LHS)
  kMethodMeanValueForm = 8,          // mean-value FORM (MV-FORM)
};

}  // namespace kestra
