// The result tables of the simulation methods.
#include "analysis/storage/simulation_results.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/storage/result_part_writer.hpp"
#include "analysis/run/run_drivers.hpp"
#include "base/text/blank_text.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {
namespace {

// The reliability index of an estimated probability, -V(ln P), where it is
// finite: for 0 < P < 1 only (P = 1 would give an infinite index), UNDEFI
// otherwise.
double simulationBeta(double p) {
  if (!resultDefined(p) || !(p > 0.0 && p < 1.0)) return UNDEFI;
  return -DISLPV(std::log(p));
}

// The first N values of V after checking that it has them (N below 0 counts
// as 0).
std::span<const double> firstValues(std::string_view routine, std::string_view what,
                                    std::span<const double> v, long long n) {
  requireResultValues(routine, what, v.size(), n);
  return v.first(static_cast<std::size_t>(std::max(n, 0LL)));
}

}  // namespace

void RSAXOS(int NSIM, std::span<const double> SIMS, std::span<const double> SORTED, double CORR,
            double CORRSD, double PROBF, double PROB, double PROBSD, int& STATUS) {
  const long long n = NSIM > 0 ? NSIM : 0;
  const std::span<const double> sims = firstValues("RSAXOS", "SIMS", SIMS, n);
  const std::span<const double> sorted = firstValues("RSAXOS", "SORTED", SORTED, n);
  const double beta = simulationBeta(PROB);
  constexpr ResultDelete dbl = ResultDelete::Doubles;
  const std::array rows = {
      dblRow("Correction", oneValue(CORR), resultDefined(CORR), dbl),
      dblRow("Stdv(Correc)", oneValue(CORRSD), CORRSD >= 0.0, dbl),
      dblRow("Prob FORM", oneValue(PROBF), resultDefined(PROBF), dbl),
      dblRow("Probability", oneValue(PROB), resultDefined(PROB), dbl),
      dblRow("Beta AOS", oneValue(beta), resultDefined(PROB), dbl),
      dblRow("Stdv(Prob)", oneValue(PROBSD), PROBSD >= 0.0, dbl),
      intRow("Number of Sim", oneValue(NSIM), NSIM >= 0, dbl),
      dblRow("Simulations", sims, NSIM > 0),
      dblRow("Sorted Simulations", sorted, NSIM > 0),
  };
  STATUS = writeResultPart(NSIM == -1 ? "CONDAXO SIM" : "AXO SIM", 0, 0, 0, rows);
}

void RSDPSS(double PROB, double PROBSD, double PROBF, int NSIM, std::span<const int, 3> ISTATE,
            std::span<const double, 2> DSTATE, int& STATUS) {
  const double beta = simulationBeta(PROB);
  const std::array rows = {
      dblRow("Prob FORM", oneValue(PROBF)),        dblRow("Probability", oneValue(PROB)),
      dblRow("Beta DPS", oneValue(beta)),          dblRow("Stdv(Prob)", oneValue(PROBSD)),
      dblRow("SimulationSums", DSTATE, NSIM >= 1), intRow("Number of Sim", oneValue(NSIM), NSIM >= 1),
      intRow("Simulations", ISTATE, NSIM >= 1),
  };
  STATUS = writeResultPart(NSIM == -1 ? "CONDDPS SIM" : "DPS SIM", 0, 0, 0, rows);
}

void RSMCPR(double PROB, double PROBSD, int NSIM, std::span<const int, MCS_STATE_INTEGERS> ISTATE,
            std::span<const double, MCS_STATE_SUMS> SUMS, int& STATUS) {
  const std::array rows = {
      dblRow("Probability", oneValue(PROB)),   dblRow("Stdv(Prob)", oneValue(PROBSD)),
      intRow("Number of Sim", oneValue(NSIM)), intRow("Simulations", ISTATE),
      dblRow("SimulationSums", SUMS),
  };
  STATUS = writeResultPart("MCS PROB", 0, 0, 0, rows);
}

void RSDIRS(std::string_view EVKIND, int NSIM, std::span<const double> SIMS, std::span<const double> SORTED,
            double PROB, double PROBSD, std::span<const double> SENSP, std::span<const double> SENSPSD,
            std::span<const double> SENSPCOV, bool BETAFLAG, std::span<const double> SENSB,
            std::span<const double> SENSBSD, bool LOGFLAG, std::span<const double> SENSL,
            std::span<const double> SENSLSD, bool MEANFLAG, std::span<const double> DPDMU,
            std::span<const double> DPDMUSD, std::span<const double> DPDMUCOV, std::span<const double> IMP,
            std::span<const double> IMPSD, int& STATUS) {
  constexpr std::string_view routine = "RSDIRS";
  const long long n = NSIM > 0 ? NSIM : 0;
  const long long nsens = static_cast<long long>(SENSP.size());
  const long long nmu = static_cast<long long>(DPDMU.size());
  const long long nimp = static_cast<long long>(IMP.size());
  const bool sens = nsens > 0;
  const bool imp = MEANFLAG && nimp >= 1;
  const std::span<const double> sims = firstValues(routine, "SIMS", SIMS, n);
  const std::span<const double> sorted = firstValues(routine, "SORTED", SORTED, n);
  const std::span<const double> senspsd = firstValues(routine, "SENSPSD", SENSPSD, nsens);
  const std::span<const double> senspcov = firstValues(routine, "SENSPCOV", SENSPCOV, nsens);
  const std::span<const double> sensb = firstValues(routine, "SENSB", SENSB, BETAFLAG ? nsens : 0);
  const std::span<const double> sensbsd = firstValues(routine, "SENSBSD", SENSBSD, BETAFLAG ? nsens : 0);
  const std::span<const double> sensl = firstValues(routine, "SENSL", SENSL, LOGFLAG ? nsens : 0);
  const std::span<const double> senslsd = firstValues(routine, "SENSLSD", SENSLSD, LOGFLAG ? nsens : 0);
  const std::span<const double> mumsd = firstValues(routine, "DPDMUSD", DPDMUSD, MEANFLAG ? nmu : 0);
  const std::span<const double> mucov = firstValues(routine, "DPDMUCOV", DPDMUCOV, MEANFLAG ? nmu : 0);
  const std::span<const double> impsd = firstValues(routine, "IMPSD", IMPSD, imp ? nimp : 0);
  constexpr ResultDelete dbl = ResultDelete::Doubles;
  const std::array rows = {
      dblRow("Probability", oneValue(PROB), resultDefined(PROB), dbl),
      dblRow("Stdv(Prob)", oneValue(PROBSD), PROBSD >= 0.0, dbl),
      intRow("Number of Sim", oneValue(NSIM), true, dbl),
      dblRow("Simulations", sims),
      dblRow("Sorted Simulations", sorted, NSIM >= 1),
      intRow("Sensitivity", oneValue(RESULT_SENSITIVITY_FLAG), sens),
      dblRow("Sens Prob", SENSP, sens),
      dblRow("Stdv(Sens Prob)", senspsd, sens),
      dblRow("Covar(P,dP/dParam)", senspcov, sens),
      dblRow("Sens Beta", sensb, sens && BETAFLAG),
      dblRow("Stdv(Sens Beta)", sensbsd, sens && BETAFLAG),
      dblRow("Sens Lg10(P)", sensl, sens && LOGFLAG),
      dblRow("Stdv(Sens Lg10(P))", senslsd, sens && LOGFLAG),
      dblRow("d(Prob)/d(Mu)", DPDMU, MEANFLAG),
      dblRow("Stdv(dP/dMu)", mumsd, MEANFLAG),
      dblRow("Covar(P,dP/dMu)", mucov, MEANFLAG),
      dblRow("Importance", IMP, imp),
      dblRow("Stdv(Importance)", impsd, imp),
  };
  const std::string_view kind = trimBlanks(EVKIND);
  const std::string_view part = kind == "CONDITION"      ? "DIR SIM COND"
                                : kind == "INTERSECTION" ? "DIR SIM INTERS"
                                                         : "DIR SIM";
  STATUS = writeResultPart(part, 0, 0, 0, rows);
}

void RSSIMD(int NC, std::span<const double> MEAN, std::span<const double> SD, std::span<const double> SKEW,
            std::span<const double> KURT, int NSIM, std::span<const double> SIMS, int NKS,
            std::span<const double> SORTED, int NSENS, std::span<const double> S0, std::span<const double> S1,
            std::span<const double> S2, std::span<const double> S3, std::span<const double> SENSMEAN,
            std::span<const double> SENSSD, std::span<const double> SENSSKEW,
            std::span<const double> SENSKURT, std::span<const double> SHIFT, std::span<const double> SCALE,
            int& STATUS) {
  if (!simulatedPartWanted(NSIM, STATUS)) return;
  constexpr std::string_view routine = "RSSIMD";
  const long long nc = std::max(NC, 0);
  const long long kept = nc * std::max(NKS, 0);
  const bool sens = NSENS >= 1;
  const long long ns = sens ? nc * NSENS : 0;
  const std::span<const double> shift = firstValues(routine, "SHIFT", SHIFT, nc);
  const std::span<const double> scale = firstValues(routine, "SCALE", SCALE, nc);
  std::vector<double> shiftScale(shift.begin(), shift.end());
  shiftScale.insert(shiftScale.end(), scale.begin(), scale.end());
  const std::array rows = {
      intRow("Number of Coord", oneValue(NC)),
      dblRow("Mean", firstValues(routine, "MEAN", MEAN, nc)),
      dblRow("Standard Dev", firstValues(routine, "SD", SD, nc)),
      dblRow("Skewness", firstValues(routine, "SKEW", SKEW, nc)),
      dblRow("Kurtosis", firstValues(routine, "KURT", KURT, nc)),
      intRow("Number of Sim", oneValue(NSIM)),
      dblRow("Simulations", firstValues(routine, "SIMS", SIMS, kept)),
      intRow("Number of Cond Sim", oneValue(NKS)),
      dblRow("Sorted Simulations", firstValues(routine, "SORTED", SORTED, kept)),
      intRow("Sensitivity", oneValue(RESULT_SENSITIVITY_FLAG), sens && NKS >= 1),
      dblRow("Sens Mean", firstValues(routine, "SENSMEAN", SENSMEAN, NKS >= 1 ? ns : 0), sens && NKS >= 1),
      dblRow("Sens Standard Dev", firstValues(routine, "SENSSD", SENSSD, ns), sens),
      dblRow("Sens Skewness", firstValues(routine, "SENSSKEW", SENSSKEW, ns), sens),
      dblRow("Sens Kurtosis", firstValues(routine, "SENSKURT", SENSKURT, ns), sens),
      dblRow("DistSim S0", firstValues(routine, "S0", S0, ns), sens),
      dblRow("DistSim S1", firstValues(routine, "S1", S1, ns), sens),
      dblRow("DistSim S2", firstValues(routine, "S2", S2, ns), sens),
      dblRow("DistSim S3", firstValues(routine, "S3", S3, ns), sens),
      dblRow("DistSim ShiftScale", shiftScale),
  };
  STATUS = writeResultPart(GTIOPT("CALMTD") == kMethodMonteCarlo ? "MCS DIST" : "LHS DIST", 0, 0, 0, rows);
}

void RSDPCD(int NSIM, int NSENS, int NQ, int NT, std::span<const double> MEAN, std::span<const double> SD,
            std::span<const double> SKEW, std::span<const double> KURT, std::span<const double> SUMX1,
            std::span<const double> SUMX2, std::span<const double> SUMX3, std::span<const double> SUMX4,
            std::span<const double> S0, std::span<const double> S1, std::span<const double> S2,
            std::span<const double> S3, std::span<const double> SENSMEAN, std::span<const double> SENSSD,
            std::span<const double> SENSSKEW, std::span<const double> SENSKURT, std::span<const double> SHIFT,
            std::span<const double> SCALE, std::span<const double> TIMES, int TOPVAR, int& STATUS) {
  if (!simulatedPartWanted(NSIM, STATUS)) return;
  constexpr std::string_view routine = "RSDPCD";
  const long long g = static_cast<long long>(std::max(NQ, 0)) * std::max(NT, 0);
  const bool sens = NSENS > 0;
  const long long gs = g * std::max(NSENS, 0);
  // The moments a number of simulations allows: a mean and deviation from 2
  // on, a skewness from 3, a kurtosis from 4.
  const bool m2 = NSIM != 1;
  const bool m3 = NSIM != 1 && NSIM != 2;
  const bool m4 = NSIM != 1 && NSIM != 2 && NSIM != 3;
  constexpr ResultDelete nothing = ResultDelete::Nothing;
  constexpr ResultDelete dbl = ResultDelete::Doubles;
  const std::array rows = {
      intRow("Top Variable", oneValue(TOPVAR), true, nothing),
      dblRow("Mean", firstValues(routine, "MEAN", MEAN, m2 ? g : 0), m2, nothing),
      dblRow("Standard Dev", firstValues(routine, "SD", SD, m2 ? g : 0), m2, dbl),
      dblRow("Skewness", firstValues(routine, "SKEW", SKEW, m3 ? g : 0), m3, dbl),
      dblRow("Kurtosis", firstValues(routine, "KURT", KURT, m4 ? g : 0), m4, dbl),
      intRow("Number of Sim", oneValue(NSIM), true, dbl),
      intRow("Sensitivity", oneValue(RESULT_SENSITIVITY_FLAG), sens),
      dblRow("Sens Mean", firstValues(routine, "SENSMEAN", SENSMEAN, sens ? gs : 0), sens),
      dblRow("Sens Standard Dev", firstValues(routine, "SENSSD", SENSSD, sens && m2 ? gs : 0), sens && m2),
      dblRow("Sens Skewness", firstValues(routine, "SENSSKEW", SENSSKEW, sens && m3 ? gs : 0), sens && m3),
      dblRow("Sens Kurtosis", firstValues(routine, "SENSKURT", SENSKURT, sens && m4 ? gs : 0), sens && m4),
      dblRow("DPCTpt TIMPT", firstValues(routine, "TIMES", TIMES, std::max(NT, 0))),
      dblRow("DPCSim SUMX1", firstValues(routine, "SUMX1", SUMX1, g)),
      dblRow("DPCSim SUMX2", firstValues(routine, "SUMX2", SUMX2, g)),
      dblRow("DPCSim SUMX3", firstValues(routine, "SUMX3", SUMX3, g)),
      dblRow("DPCSim SUMX4", firstValues(routine, "SUMX4", SUMX4, g)),
      dblRow("DPCSim S0", firstValues(routine, "S0", S0, gs)),
      dblRow("DPCSim S1", firstValues(routine, "S1", S1, gs)),
      dblRow("DPCSim S2", firstValues(routine, "S2", S2, gs)),
      dblRow("DPCSim S3", firstValues(routine, "S3", S3, gs)),
      dblRow("DPCSim Shift", firstValues(routine, "SHIFT", SHIFT, g)),
      dblRow("DPCSim Scale", firstValues(routine, "SCALE", SCALE, g)),
  };
  STATUS = writeResultPart("DPC DIST", 0, 0, 0, rows);
}

}  // namespace kestra
