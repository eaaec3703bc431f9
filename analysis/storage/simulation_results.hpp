// The result tables of the simulation methods: axis-orthogonal and
// design-point simulation, Monte Carlo simulation of a probability,
// directional simulation, Monte Carlo or Latin hypercube simulation of a
// distribution and the simulation of a discrete process.
//
// Besides what the reports show, several tables keep the state a continued run
// needs (the number of simulations, the simulated values, running sums, shift
// and scale); the continuation readers (analysis/storage/continuation.hpp) read them
// back under the same names. The store protocol, the "defined" test and the
// counts carried by span sizes are those of analysis/storage/reliability_results.hpp.
// A span shorter than the count its table needs stops the program (misuse).
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// Room of the state records of the Monte Carlo probability simulation.
inline constexpr int MCS_STATE_INTEGERS = 305;
inline constexpr int MCS_STATE_SUMS = 204;

// "AXO SIM" (part "CONDAXO SIM" when NSIM is -1, the combined result of a
// conditioned event): "Correction" (defined), "Stdv(Correc)" (>= 0), "Prob
// FORM", "Probability" P (defined), "Beta AOS" = -V(ln P) (P defined; UNDEFI
// unless 0 < P < 1), "Stdv(Prob)" (>= 0), "Number of Sim" (NSIM >= 0),
// "Simulations" and "Sorted Simulations" (NSIM > 0, NSIM values each). A
// failure deletes the double values, and the integer values too once
// "Number of Sim" was reached.
void RSAXOS(int NSIM, std::span<const double> SIMS, std::span<const double> SORTED, double CORR,
            double CORRSD, double PROBF, double PROB, double PROBSD, int& STATUS);

// "DPS SIM" (part "CONDDPS SIM" when NSIM is -1): "Prob FORM", "Probability",
// "Beta DPS" (-V(ln P) when P is defined and 0 < P < 1, else UNDEFI),
// "Stdv(Prob)", and for NSIM >= 1 "SimulationSums" (DSTATE), "Number of Sim",
// "Simulations" (ISTATE).
void RSDPSS(double PROB, double PROBSD, double PROBF, int NSIM, std::span<const int, 3> ISTATE,
            std::span<const double, 2> DSTATE, int& STATUS);

// "MCS PROB": "Probability", "Stdv(Prob)", "Number of Sim", "Simulations"
// (the 305 state integers), "SimulationSums" (the 204 state sums).
void RSMCPR(double PROB, double PROBSD, int NSIM, std::span<const int, MCS_STATE_INTEGERS> ISTATE,
            std::span<const double, MCS_STATE_SUMS> SUMS, int& STATUS);

// "DIR SIM" of event kind EVKIND ("CONDITION" 1, "INTERSECTION" 2, any other
// text 0): "Probability" (defined), "Stdv(Prob)" (>= 0), "Number of Sim",
// "Simulations" (NSIM values, possibly none), "Sorted Simulations" (NSIM >=
// 1); with NSENS = SENSP.size() > 0 "Sensitivity", "Sens Prob",
// "Stdv(Sens Prob)", "Covar(P,dP/dParam)", with BETAFLAG "Sens Beta",
// "Stdv(Sens Beta)", with LOGFLAG "Sens Lg10(P)", "Stdv(Sens Lg10(P))" (NSENS
// values each); with MEANFLAG "d(Prob)/d(Mu)", "Stdv(dP/dMu)",
// "Covar(P,dP/dMu)" (NMU = DPDMU.size() values each) and, when IMP is not
// empty, "Importance", "Stdv(Importance)". A failure deletes the double
// values, and the integer values too once "Number of Sim" was stored.
void RSDIRS(std::string_view EVKIND, int NSIM, std::span<const double> SIMS, std::span<const double> SORTED,
            double PROB, double PROBSD, std::span<const double> SENSP, std::span<const double> SENSPSD,
            std::span<const double> SENSPCOV, bool BETAFLAG, std::span<const double> SENSB,
            std::span<const double> SENSBSD, bool LOGFLAG, std::span<const double> SENSL,
            std::span<const double> SENSLSD, bool MEANFLAG, std::span<const double> DPDMU,
            std::span<const double> DPDMUSD, std::span<const double> DPDMUCOV, std::span<const double> IMP,
            std::span<const double> IMPSD, int& STATUS);

// "MCS DIST" (option "CALMTD" 6) or "LHS DIST" of NC quantities, only for NSIM
// > 0 (STATUS 1 otherwise, with storing on): "Number of Coord", "Mean",
// "Standard Dev", "Skewness", "Kurtosis" (NC each), "Number of Sim",
// "Simulations" (NC x NKS), "Number of Cond Sim" (NKS), "Sorted Simulations"
// (NC x NKS); with NSENS >= 1 "Sensitivity" and "Sens Mean" (also NKS >= 1),
// "Sens Standard Dev", "Sens Skewness", "Sens Kurtosis", "DistSim S0" to
// "DistSim S3" (NSENS x NC each); "DistSim ShiftScale" (the NC shift values
// followed by the NC scale values).
void RSSIMD(int NC, std::span<const double> MEAN, std::span<const double> SD, std::span<const double> SKEW,
            std::span<const double> KURT, int NSIM, std::span<const double> SIMS, int NKS,
            std::span<const double> SORTED, int NSENS, std::span<const double> S0, std::span<const double> S1,
            std::span<const double> S2, std::span<const double> S3, std::span<const double> SENSMEAN,
            std::span<const double> SENSSD, std::span<const double> SENSSKEW,
            std::span<const double> SENSKURT, std::span<const double> SHIFT, std::span<const double> SCALE,
            int& STATUS);

// "DPC DIST" of a discrete process, only for NSIM > 0 (STATUS 1 otherwise,
// with storing on); G = NQ x NT: "Top Variable" (TOPVAR), the moments (G each;
// "Mean" and "Standard Dev" for NSIM not 1, "Skewness" not 1 or 2, "Kurtosis"
// not 1, 2 or 3), "Number of Sim", with NSENS > 0 "Sensitivity" and the
// moment sensitivities (G x NSENS each, under the same NSIM conditions except
// "Sens Mean"), "DPCTpt TIMPT" (NT time points), "DPCSim SUMX1" to "DPCSim
// SUMX4" (G each), "DPCSim S0" to "DPCSim S3" (G x NSENS each), "DPCSim
// Shift", "DPCSim Scale" (G each). A failed store of "Mean" deletes nothing;
// a later failure deletes the double values, and the integer values too once
// "Number of Sim" was stored.
void RSDPCD(int NSIM, int NSENS, int NQ, int NT, std::span<const double> MEAN, std::span<const double> SD,
            std::span<const double> SKEW, std::span<const double> KURT, std::span<const double> SUMX1,
            std::span<const double> SUMX2, std::span<const double> SUMX3, std::span<const double> SUMX4,
            std::span<const double> S0, std::span<const double> S1, std::span<const double> S2,
            std::span<const double> S3, std::span<const double> SENSMEAN, std::span<const double> SENSSD,
            std::span<const double> SENSSKEW, std::span<const double> SENSKURT, std::span<const double> SHIFT,
            std::span<const double> SCALE, std::span<const double> TIMES, int TOPVAR, int& STATUS);

}  // namespace kestra
