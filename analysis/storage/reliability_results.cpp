// The result tables of the reliability methods and the importance factors.
#include "analysis/storage/reliability_results.hpp"
#include "work_areas/variable_descriptor.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/storage/continuation.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/storage/result_part_writer.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"

namespace kestra {
namespace {

// The sensitivity flags of a cut-set table are stored when the caller gave
// them (a first flag of -1 means none).
bool activeGiven(std::span<const int> active) { return !active.empty() && active[0] != -1; }

// The probability sensitivities of a table and whether each is stored.
struct ProbabilitySensitivities {
  // Both vectors are filled by the constructor and stay empty when nothing is to be derived, in
  // which case both flags stay false and the rows that use them are left out.
  std::vector<double> prob;
  std::vector<double> lg10;
  bool storeProb = false;
  bool storeLg10 = false;

  // Formed from the index sensitivities when WANTED and phi(B) can be had.
  ProbabilitySensitivities(bool wanted, std::span<const double> sensBeta, double b, double p) {
    if (!wanted || sensBeta.empty()) return;
    bool hasLg10 = false;
    // The logarithmic sensitivities are stored only along with the plain ones: a false return here
    // switches both off, whatever hasLg10 says.
    storeProb = probabilitySensitivities(sensBeta, b, p, prob, lg10, hasLg10);
    storeLg10 = storeProb && hasLg10;
  }
};

// The last index and probability of the rows stored of a table of four
// FORM/SORM values: SORM when stored, else FORM; P 0 when no probability is
// stored. False when no index is stored.
struct LastStored {
  // A caller needs betaStored to tell a stored index of 0 from no index, because beta is 0 in both
  // cases.
  bool betaStored = false;
  double beta = 0.0;
  double prob = 0.0;
};
// The index and the probability are chosen separately, so a SORM index can be paired with a FORM
// probability when PROBS is undefined. With BETAS undefined, BETAF 2.5 and PROBF 0.0062, the
// result is 2.5 and 0.0062. When VALUES is false nothing counts as stored.
LastStored lastStored(bool values, double betaF, double betaS, double probF, double probS) {
  LastStored s;
  if (!values) return s;
  if (resultDefined(betaS)) {
    s.betaStored = true;
    s.beta = betaS;
  } else if (resultDefined(betaF)) {
    s.betaStored = true;
    s.beta = betaF;
  }
  if (resultDefined(probS))
    s.prob = probS;
  else if (resultDefined(probF))
    s.prob = probF;
  return s;
}

// The length is compared with the number of sensitivities only when flags were given, so a lone -1
// passes whatever NSENS is.
void checkActive(std::string_view routine, std::span<const int> active, std::size_t nsens) {
  if (activeGiven(active))
    requireResultValues(routine, "ACTIVE", active.size(), static_cast<long long>(nsens));
}

// Cuts the flags down to the number of sensitivities. The min is needed because rows are built
// before their condition decides anything: a lone -1 with 3 sensitivities would otherwise ask
// first() for more elements than the span has.
std::span<const int> firstN(std::span<const int> v, std::size_t n) { return v.first(std::min(n, v.size())); }

}  // namespace

// Writes the table of the global event. Each row carries its own condition, so undefined indices
// and probabilities are left out one by one, while the number of events and of linearisations are
// written in any case.
void RSFSGL(bool VALUES, double BETAF, double BETAS, double PROBF, double PROBS,
            std::span<const double> SENSBETA, std::span<const double> IMPORTANCE, std::span<const int> EVENTS,
            int NLIN, int& STATUS) {
  STATUS = 0;
  const int nev = static_cast<int>(EVENTS.size());
  const bool sens = !SENSBETA.empty();
  const LastStored last = lastStored(VALUES, BETAF, BETAS, PROBF, PROBS);
  // The probability sensitivities are derived from the index sensitivities at the index chosen by
  // lastStored(), so they are skipped when no index is stored.
  const ProbabilitySensitivities ps(sens && last.betaStored, SENSBETA, last.beta, last.prob);
  const std::array rows = {
      intRow("Number of Events", oneValue(nev)),
      intRow("Number of lineariz", oneValue(NLIN)),
      intRow("Event Number", EVENTS, nev >= 1),
      dblRow("Beta FORM", oneValue(BETAF), VALUES && resultDefined(BETAF)),
      dblRow("Beta SORM", oneValue(BETAS), VALUES && resultDefined(BETAS)),
      dblRow("Prob FORM", oneValue(PROBF), VALUES && resultDefined(PROBF)),
      dblRow("Prob SORM", oneValue(PROBS), VALUES && resultDefined(PROBS)),
      intRow("Sensitivity", oneValue(RESULT_SENSITIVITY_FLAG), sens),
      dblRow("Sens Beta", SENSBETA, sens),
      dblRow("Sens Prob", ps.prob, ps.storeProb),
      dblRow("Sens Lg10(P)", ps.lg10, ps.storeLg10),
      dblRow("Importance", IMPORTANCE, !IMPORTANCE.empty()),
  };
  STATUS = writeResultPart("FORM/SORM GLB", 0, 0, 0, rows);
}

// Writes the table of one cut set. TYPE 0 selects the conditioning part, which has no event or
// linearisation rows, and ZERO switches the row names to their "Beta0" and "Prob0" forms. Unlike
// the other tables here it opens the writer itself, because the linearisation pointers need the
// part's ID before the rows are stored.
void RSFSCT(bool VALUES, bool DERIV, bool ZERO, int CUT, int TYPE, double BETAF, double BETAS, double PROBF,
            double PROBS, double DERIVF, double DERIVS, std::span<const int> ACTIVE,
            std::span<const double> SENSBETA, std::span<const double> IMPORTANCE, std::span<const int> EVENTS,
            int NLIN, int& STATUS) {
  STATUS = 0;
  const std::size_t nsens = SENSBETA.size();
  checkActive("RSFSCT", ACTIVE, nsens);
  ResultPartWriter writer(TYPE == 0 ? "CONDFORM/SORM CUT" : "FORM/SORM CUT", CUT, 0, 0);
  // Leaves before the pointers are written, with whatever status the writer reports.
  if (!writer.storing()) {
    STATUS = writer.status();
    return;
  }
  int st = 0;
  // The pointers go in under this part's ID, the place where a continued FORM/SORM run reads them
  // with RSLNPT "GET". If that fails, STATUS is 1 and no rows are stored.
  RSLNPT("PUT", writer.id(), st);
  if (st != 0) {
    STATUS = 1;
    return;
  }
  const int nev = static_cast<int>(EVENTS.size());
  const bool sens = nsens > 0;
  const LastStored last = lastStored(VALUES, BETAF, BETAS, PROBF, PROBS);
  // SENSBETA fills "Sens Beta" when VALUES is set and "Sens Deriv" when DERIV is set. Only the
  // first use is a sensitivity of an index, so only then are probability sensitivities formed.
  const ProbabilitySensitivities ps(sens && VALUES && last.betaStored, SENSBETA, last.beta, last.prob);
  const std::array rows = {
      intRow("Type", oneValue(TYPE)),
      intRow("Number of Events", oneValue(nev), TYPE != 0),
      intRow("Event Numbers", EVENTS, TYPE != 0 && nev >= 1),
      intRow("Number of lineariz", oneValue(NLIN), TYPE != 0),
      dblRow(ZERO ? "Beta0 FORM" : "Beta FORM", oneValue(BETAF), VALUES && resultDefined(BETAF)),
      dblRow(ZERO ? "Beta0 SORM" : "Beta SORM", oneValue(BETAS), VALUES && resultDefined(BETAS)),
      dblRow(ZERO ? "Prob0 FORM" : "Prob FORM", oneValue(PROBF), VALUES && resultDefined(PROBF)),
      dblRow(ZERO ? "Prob0 SORM" : "Prob SORM", oneValue(PROBS), VALUES && resultDefined(PROBS)),
      dblRow("Deriv prob FORM", oneValue(DERIVF), DERIV && resultDefined(DERIVF)),
      dblRow("Deriv prob SORM", oneValue(DERIVS), DERIV && resultDefined(DERIVS)),
      intRow("Sensitivity", oneValue(RESULT_SENSITIVITY_FLAG), sens),
      intRow("Sens Active", firstN(ACTIVE, nsens), sens && activeGiven(ACTIVE)),
      dblRow(ZERO ? "Sens Beta0" : "Sens Beta", SENSBETA, sens && VALUES),
      dblRow("Sens Deriv", SENSBETA, sens && DERIV),
      dblRow(ZERO ? "Sens Prob0" : "Sens Prob", ps.prob, ps.storeProb),
      dblRow("Sens Lg10(P)", ps.lg10, ps.storeLg10),
      dblRow("Importance", IMPORTANCE, !IMPORTANCE.empty()),
  };
  // Uses the writer already open on this part, the one whose ID the pointers were stored under.
  STATUS = storeResultRows(writer, rows);
}

// Writes the bounds of the union of the cut sets. TYPE 0 selects the conditioning part and leaves
// out the cut numbers and the matrix between them.
void RSFSUN(bool ZERO, int NCUT, int TYPE, double PROBUP, double BETAUP, double PROBLO, double BETALO,
            std::span<const double> CUTMATRIX, std::span<const int> CUTNUMBERS,
            std::span<const double> IMPORTANCE, std::span<const double> SENSBETA, int& STATUS) {
  STATUS = 0;
  const long long nc = static_cast<long long>(CUTNUMBERS.size());
  // The matrix is symmetric in storage terms: one triangle with its diagonal, so 3 cut sets take 3
  // * 4 / 2 = 6 values. The product is formed in 64 bits.
  const long long packed = nc * (nc + 1) / 2;
  // Must come before the rows are built, because first(packed) below needs at least that many
  // values in the span. With TYPE 0 the span is passed on uncut and its row is not stored.
  if (TYPE != 0) requireResultValues("RSFSUN", "CUTMATRIX", CUTMATRIX.size(), packed);
  const bool sens = !SENSBETA.empty();
  // The sensitivities belong to the lower bound, so its index and probability are the pair used
  // for the conversion.
  const ProbabilitySensitivities ps(sens, SENSBETA, BETALO, PROBLO);
  const std::array rows = {
      intRow("Type", oneValue(TYPE)),
      dblRow(ZERO ? "Prob0 lower bound" : "Prob lower bound", oneValue(PROBLO), resultDefined(PROBLO)),
      dblRow(ZERO ? "Prob0 upper bound" : "Prob upper bound", oneValue(PROBUP), resultDefined(PROBUP)),
      dblRow(ZERO ? "Beta0 lower bound" : "Beta lower bound", oneValue(BETALO), resultDefined(BETALO)),
      dblRow(ZERO ? "Beta0 upper bound" : "Beta upper bound", oneValue(BETAUP), resultDefined(BETAUP)),
      intRow("Number of cut sets", oneValue(NCUT), TYPE != 0),
      intRow("Cut numbers", CUTNUMBERS, TYPE != 0 && nc >= 1),
      dblRow("Cut matrix", TYPE != 0 ? CUTMATRIX.first(static_cast<std::size_t>(packed)) : CUTMATRIX,
             TYPE != 0),
      intRow("Sensitivity", oneValue(RESULT_SENSITIVITY_FLAG), sens),
      dblRow("Sens Beta", SENSBETA, sens),
      dblRow("Sens Prob", ps.prob, ps.storeProb),
      dblRow("Sens Lg10(P)", ps.lg10, ps.storeLg10),
      dblRow("Importance", IMPORTANCE, !IMPORTANCE.empty()),
  };
  STATUS = writeResultPart(TYPE == 0 ? "CONDFORM/SORM UNION" : "FORM/SORM UNION", 0, 0, 0, rows);
}

namespace {

// The crossing-rate rows, with the active flags for a cut set.
int writeCrossingRates(std::string_view part, int cut, bool values, double rateF, double rateS,
                       std::span<const int> active, bool withActive, std::span<const double> sensRate,
                       std::span<const double> importance) {
  // Shared by RSCRUN and RSCRCT, which differ in the part they address and in the active flags.
  // The two rates depend on VALUES, whereas the sensitivities and importance factors are stored
  // whenever their spans are not empty.
  const bool sens = !sensRate.empty();
  const std::array rows = {
      dblRow("Crossing Rate FORM", oneValue(rateF), values && resultDefined(rateF)),
      dblRow("Crossing Rate SORM", oneValue(rateS), values && resultDefined(rateS)),
      intRow("Sensitivity", oneValue(RESULT_SENSITIVITY_FLAG), sens),
      intRow("Sens Active", firstN(active, sensRate.size()), withActive && sens && activeGiven(active)),
      dblRow("Sens Rate", sensRate, sens),
      dblRow("Importance Rate", importance, !importance.empty()),
  };
  return writeResultPart(part, cut, 0, 0, rows);
}

}  // namespace

void RSCRUN(int KIND, bool VALUES, double RATEF, double RATES, std::span<const double> SENSRATE,
            std::span<const double> IMPORTANCE, int& STATUS) {
  // The rates go under the same part names that RSFSGL and RSFSUN use for the global event and the
  // union. No active flags apply here, so an empty span is passed and their row is switched off.
  STATUS = writeCrossingRates(KIND == 1 ? "FORM/SORM GLB" : "FORM/SORM UNION", 0, VALUES, RATEF, RATES, {},
                              false, SENSRATE, IMPORTANCE);
}

void RSCRCT(bool VALUES, int CUT, double RATEF, double RATES, std::span<const int> ACTIVE,
            std::span<const double> SENSRATE, std::span<const double> IMPORTANCE, int& STATUS) {
  // The check has to be made here, as writeCrossingRates() merely cuts the flags to length and
  // would not notice too few of them.
  checkActive("RSCRCT", ACTIVE, SENSRATE.size());
  STATUS = writeCrossingRates("FORM/SORM CUT", CUT, VALUES, RATEF, RATES, ACTIVE, true, SENSRATE, IMPORTANCE);
}

void RSFPUN(bool VALUES, double PROBF, double BETAF, double PROBS, double BETAS,
            std::span<const double> SENSBETA, std::span<const double> IMPORTANCE, int& STATUS) {
  // Writes probabilities and indices of the union as FORM and SORM values, where RSFSUN writes
  // bounds to a part of the same name.
  const bool sens = !SENSBETA.empty();
  // SORM when its index is defined, else FORM, whether stored or not.
  const bool sorm = resultDefined(BETAS);
  // One test picks both arguments, so the index and the probability come from the same method.
  // lastStored() differs in that it chooses each on its own and looks at VALUES.
  const ProbabilitySensitivities ps(sens, SENSBETA, sorm ? BETAS : BETAF, sorm ? PROBS : PROBF);
  const std::array rows = {
      dblRow("Prob FORM", oneValue(PROBF), VALUES && resultDefined(PROBF)),
      dblRow("Prob SORM", oneValue(PROBS), VALUES && resultDefined(PROBS)),
      dblRow("Beta FORM", oneValue(BETAF), VALUES && resultDefined(BETAF)),
      dblRow("Beta SORM", oneValue(BETAS), VALUES && resultDefined(BETAS)),
      intRow("Sensitivity", oneValue(RESULT_SENSITIVITY_FLAG), sens),
      dblRow("Sens Beta", SENSBETA, sens),
      dblRow("Sens Prob", ps.prob, ps.storeProb),
      dblRow("Sens Lg10(P)", ps.lg10, ps.storeLg10),
      dblRow("Importance", IMPORTANCE, !IMPORTANCE.empty()),
  };
  STATUS = writeResultPart("FORM/SORM UNION", 0, 0, 0, rows);
}

// Writes a cut set's values to the part name RSFSCT uses for a nonzero TYPE, but without the type,
// the event rows or the linearisation pointers.
void RSFPCT(bool VALUES, int CUT, double BETAF, double BETAS, double PROBF, double PROBS,
            std::span<const int> ACTIVE, std::span<const double> SENSBETA, std::span<const double> IMPORTANCE,
            int& STATUS) {
  const std::size_t nsens = SENSBETA.size();
  checkActive("RSFPCT", ACTIVE, nsens);
  const bool sens = nsens > 0;
  const LastStored last = lastStored(VALUES, BETAF, BETAS, PROBF, PROBS);
  // With VALUES false no index counts as stored, so the probability sensitivities are dropped
  // while "Sens Beta" is still written.
  const ProbabilitySensitivities ps(sens && last.betaStored, SENSBETA, last.beta, last.prob);
  const std::array rows = {
      dblRow("Beta FORM", oneValue(BETAF), VALUES && resultDefined(BETAF)),
      dblRow("Beta SORM", oneValue(BETAS), VALUES && resultDefined(BETAS)),
      dblRow("Prob FORM", oneValue(PROBF), VALUES && resultDefined(PROBF)),
      dblRow("Prob SORM", oneValue(PROBS), VALUES && resultDefined(PROBS)),
      intRow("Sens Active", firstN(ACTIVE, nsens), sens && activeGiven(ACTIVE)),
      dblRow("Sens Beta", SENSBETA, sens),
      dblRow("Sens Prob", ps.prob, ps.storeProb),
      dblRow("Sens Lg10(P)", ps.lg10, ps.storeLg10),
      dblRow("Importance", IMPORTANCE, !IMPORTANCE.empty()),
  };
  STATUS = writeResultPart("FORM/SORM CUT", CUT, 0, 0, rows);
}

void RSLINP(int KIND, int GDS, int CUT, int SUB, std::span<const int> TYPES, std::span<const int> EVENTS,
            std::span<const int> VARIABLES, std::span<const double> XPOINT, std::span<const double> VPOINT,
            std::span<const double> UPOINT, int& STATUS) {
  STATUS = 0;
  const int nev = static_cast<int>(EVENTS.size());
  const int npv = static_cast<int>(VARIABLES.size());
  // Points of a generated distribution have no event rows, so TYPES is neither required nor stored
  // for them.
  const bool events = KIND != ANCTX::GENERATED;
  if (events) requireResultValues("RSLINP", "TYPES", TYPES.size(), nev);
  std::string_view part;
  int extra = 0;
  int cut = 0;
  int sub = 0;
  // Chooses the address of the point. The global event has a fixed sub number of 1, while the
  // other two kinds take CUT and SUB from the caller. An unknown kind gives STATUS 1 only while
  // results are being stored and otherwise passes silently with 0.
  switch (KIND) {
    case ANCTX::GLOBAL:
      part = "FORM/SORM GLB";
      sub = 1;
      break;
    case ANCTX::SYSTEM:
      part = "FORM/SORM CUT";
      cut = CUT;
      sub = SUB;
      break;
    case ANCTX::GENERATED:
      part = "FORM/SORM GDS";
      // The distribution number is shifted by 2, so GDS 1 is stored under 3; the other kinds keep
      // 0.
      extra = GDS + 2;
      cut = CUT;
      sub = SUB;
      break;
    default:
      // No other kind of linearisation point has a part to hold it.
      if (resultStoring()) STATUS = 1;
      return;
  }
  // TYPES is cut to the number of events, and the min keeps that legal for a generated
  // distribution, where its length was not checked.
  const std::array rows = {
      intRow("Number of Events", oneValue(nev), events),
      intRow("Type", TYPES.first(std::min(TYPES.size(), EVENTS.size())), events && nev > 0,
             ResultDelete::Nothing),
      intRow("Event Numbers", EVENTS, events && nev > 0),
      intRow("No of Variables", oneValue(npv)),
      intRow("Variable numbers", VARIABLES),
      dblRow("X-space point", XPOINT),
      dblRow("V-space point", VPOINT),
      dblRow("U-space point", UPOINT),
  };
  STATUS = writeResultPart(part, cut, sub, extra, rows);
}

void RSMVFM(std::span<const double> FRACTILES, std::span<const double> PROBS, int& STATUS) {
  STATUS = 0;
  const int np = static_cast<int>(FRACTILES.size());
  // With no points or no result being stored this is a success with nothing written, and the
  // length of PROBS is then not checked either.
  if (np <= 0 || !resultStoring()) return;
  // Guards first() below, which needs PROBS to be at least as long as FRACTILES.
  requireResultValues("RSMVFM", "PROBS", PROBS.size(), np);
  const std::array rows = {
      intRow("Number of points", oneValue(np)),
      dblRow("Fractiles", FRACTILES),
      dblRow("Probabilities", PROBS.first(FRACTILES.size())),
  };
  STATUS = writeResultPart("MV FORM", 0, 0, 0, rows);
  if (STATUS != 0) {
    MSGPUT("Cannot store results in database");
    MSGUSE(2);
  }
}

void DBTOIM(int MODE, std::span<const double> ALPHA, std::span<const double> ALPHASD, int& NIMP,
            std::span<double> IMP, std::span<double> IMPSD, int& STATUS) {
  STATUS = 0;
  const int n = static_cast<int>(ALPHA.size());
  const bool withSd = MODE == 1;
  const int ngroups = GTNIMP();
  if (withSd) requireResultValues("DBTOIM", "ALPHASD", ALPHASD.size(), n);
  // The room asked for covers the largest possible output: one factor for each ungrouped
  // coordinate plus one for each group.
  requireResultValues("DBTOIM", "IMP", IMP.size(), static_cast<long long>(n) + ngroups);
  if (withSd) requireResultValues("DBTOIM", "IMPSD", IMPSD.size(), static_cast<long long>(n) + ngroups);
  const ScopedRealMark mark("DBTOIM END");
  int ps = 0;
  int pc = 0;
  // The second scratch vector is taken only when deviations are wanted. If either cannot be had,
  // STATUS is 2 and NIMP keeps its entry value.
  if (n >= 1 && (!RVEC(n, ps, "DBTOIM 1") || (withSd && !RVEC(n, pc, "DBTOIM 2")))) {
    STATUS = 2;
    return;
  }
  NIMP = 0;
  if (n < 1) {
    return;
  }
  std::span<double> s = RWS(ps, n);
  std::span<double> c = withSd ? RWS(pc, n) : std::span<double>();
  double t = 0.0;
  double ct = 0.0;
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    s[k] = ALPHA[k] * ALPHA[k];
    t += s[k];
    if (withSd) {
      // The variance of a square by the delta method: the derivative 2 ALPHA squared times the
      // variance of ALPHA. For ALPHA 0.6 with deviation 0.1 this is 4 * 0.01 * 0.36 = 0.0144. The
      // sum ct adds these as for independent components.
      c[k] = 4.0 * ALPHASD[k] * ALPHASD[k] * s[k];
      ct += c[k];
    }
  }
  // With every component 0 there are no shares to form: NIMP stays 0 and IMP is left as it was,
  // which also avoids dividing by 0.
  if (t != 0.0) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    // One factor of a share S with variance term CS: 100 S / T and the delta
    // method's deviation of the ratio S / T.
    const auto factor = [&](double share, double cs) {
      // Appends at the current NIMP, so the order of the calls below is the order of the output.
      const std::size_t k = static_cast<std::size_t>(NIMP);
      IMP[k] = 100.0 * share / t;
      if (withSd) {
        const double r = share / t2;
        // The last term is there because the share is part of T and the two vary together. For 0.6
        // and 0.8, both with deviation 0.1, ct is 0.04 and the first factor gives 0.04 * 0.1296 +
        // 0.0144 * (1 - 0.72) = 0.009216, a deviation of 9.6. The max keeps a rounding error below
        // 0 out of the square root.
        IMPSD[k] = 100.0 * std::sqrt(std::max(0.0, ct * r * r + cs * (1.0 / t2 - 2.0 * share / t3)));
      }
      ++NIMP;
    };
    // The importance groups of the coordinates: none in a run without them.
    const bool grouped = Anptrb().PIMPGR != 0;
    // Coordinates outside any group come first, each with its own factor. When there is no group
    // table, grouped is false and GTIMPG is not called.
    for (int i = 1; i <= n; ++i) {
      if (grouped && GTIMPG(i) != 0) continue;
      const std::size_t k = static_cast<std::size_t>(i - 1);
      factor(s[k], withSd ? c[k] : 0.0);
    }
    // Then one factor for each group, in group order. With groups 0, 1, 1, 0 the output is
    // coordinate 1, coordinate 4, group 1. A group without members still appends a factor of 0, so
    // the groups keep their places.
    for (int j = 1; grouped && j <= ngroups; ++j) {
      double sj = 0.0;
      double cj = 0.0;
      for (int i = 1; i <= n; ++i) {
        if (GTIMPG(i) != j) continue;
        const std::size_t k = static_cast<std::size_t>(i - 1);
        sj += s[k];
        if (withSd) cj += c[k];
      }
      factor(sj, cj);
    }
    // A single factor is set to exactly 100 with deviation 0, so that no rounding from the
    // division or the square root shows.
    if (NIMP == 1) {
      IMP[0] = 100.0;
      if (withSd) IMPSD[0] = 0.0;
    }
  }
}

}  // namespace kestra
