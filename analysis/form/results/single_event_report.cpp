// The parts of the single-event run that need no search: parameters before
// it, the design point through the factors of the joint variables, the
// derivative vector of the importance factors, and the report and record.
#include <algorithm>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/form/results/design_point_results.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/form/results/single_event_run.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/reliability_results.hpp"
#include "analysis/storage/result_identification.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {

namespace {

// Prepares the single event's search and turns its outcome into result lines and a record. GBPRPA
// has to run before the search, so that the distributions have current parameters. GBUTOV gives
// the V point that is stored with the design point. GBDPFDU reads beta and the gradient from the
// design-point block and so is valid only after GBDESP has filled it. GBFSRS receives derivatives
// of ln Pf and converts them back to derivatives of beta before they are reported.
constexpr int kAuxiliaryKind = 15;

// One result line: the label, the text and the value or "   Undefined".
void resultLine(std::string_view label, std::string_view text, double value, bool probability) {
  std::string line(label);
  line += text;
  if (ISUNDF(value)) {
    line += "   Undefined";
  } else {
    line += probability ? fortranE(value, 12, 5, 0, 1) : fortranF(value, 12, 4);
  }
  MSGPUT(line);
}

}  // namespace

void GBPRPA(int& status) {
  status = 0;
  int first = 0;
  int last = 0;
  int count = 0;
  GTCXVR(ANCTX::GLOBAL, 0, first, last, count);
  for (int v = first; v <= last && count > 0; ++v) {
    const int kind = GTVTYP(v);
    if (kind != VARKIND::DISTRIBUTION && kind != kAuxiliaryKind) continue;
    const int nin = GTVNIN(v);
    int refs = 0;
    // Inputs that refer to other variables change with the point, so their parameters cannot be
    // settled once before the search.
    if (nin == 0 || GTVHCN(v, refs)) continue;
    const int dist = GTVREF(v);
    int st = 0;
    // A reference that is neither positive nor the joint marker needs no work and leaves st at 0.
    if (dist > 0) {
      st = recomputeDistribution(v);
    } else if (dist == kJointDistribution) {
      VAPARU(v, "ALL", 0, nin, RWS(GTVPUP(v), nin), st);
    }
    if (st > 0) {
      status = st == RUN_NO_SPACE ? RUN_NO_SPACE : RUN_FAILED;
      return;
    }
  }
}

void GBUTOV(int n, std::span<const double> u, std::span<double> v) {
  // Coordinates outside a joint block keep V = U, so the whole point is copied first and the joint
  // blocks are then overwritten.
  std::copy_n(u.begin(), n, v.begin());
  if (Anptrb().NCORRE == 0) return;
  const int count = GTCXNR(ANCTX::GLOBAL, 0);
  if (count <= 0) return;
  const std::span<const int> sequence = IWS(GTCXSQ(ANCTX::GLOBAL, 0), count);
  for (int var : sequence) {
    if (GTVTYP(var) != VARKIND::DISTRIBUTION || GTVREF(var) != kJointDistribution) continue;
    // The block is read from U, not from the partly changed V, so one variable's factor does not
    // build on another's.
    jointFactorBlock(var, u, v);
  }
}

void GBDPFDU(int n, std::span<double> v) {
  // Slot 9 is beta, and the factor is -phi(beta)/PHI(-beta); for beta = 0 it is -0.3989/0.5 =
  // -0.798.
  const double f = -DISMLR(-GBGTSCL9());
  const std::span<const double> gradient = RWS(GBGTVEC4(), n);
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = gradient[static_cast<std::size_t>(i)] * f;
}

void GBFSRS(bool print, bool store, bool linpoint, bool importance, int nsens, double lnpf,
            std::span<const double> dlnpfdp, std::span<const double> dlnpfdu, int& status) {
  ScopedAreaMarks marks("GBFSRS END");
  status = 0;
  double betaF = UNDEFI;
  double probF = UNDEFI;
  if (!ISUNDF(lnpf)) {
    // Inverts ln Pf = ln PHI(-beta): ln Pf = -0.693, a probability of 0.5, gives beta 0. A failed
    // conversion below leaves the probability undefined while beta still stands.
    betaF = -DISLPV(lnpf);
    double unused = 0.0;
    if (!DISTRA(betaF, 0.0, 0.0, "PROB", probF, unused)) probF = UNDEFI;
  }
  // The single-event run computes no second-order result.
  const double betaS = UNDEFI;
  const double probS = UNDEFI;
  if (print) {
    const bool sorm = GTIOPT("SORMMT") > 0;
    resultLine("FORM", "  Reliability index: ", betaF, false);
    if (sorm) resultLine("SORM", "  Reliability index: ", betaS, false);
    resultLine("FORM", "  Probability:       ", probF, true);
    if (sorm) resultLine("SORM", "  Probability:       ", probS, true);
    MSGUSE(0);
  }
  if (linpoint) {
    FSLIN(ANCTX::GLOBAL, 0, 0, 0, 0, {}, {}, status);
    // The result lines are already out at this point, but no record is written after a failure
    // here.
    if (status != 0) return;
  }
  const int n = GTCXNV(ANCTX::GLOBAL, 0);
  double f = 0.0;
  // Undoes the factor that turned beta derivatives into ln Pf derivatives: at beta = 0, f =
  // -1/0.798 = -1.253, so a ln Pf derivative of -0.399 becomes 0.5 for beta.
  if ((importance || nsens > 0) && !ISUNDF(betaF)) f = -1.0 / DISMLR(-betaF);
  // Room for one factor per coordinate and one per importance group.
  const int room = std::max(n + GTNIMP(), 1);
  int pimp = 0;
  int psd = 0;
  if (!RVEC(room, pimp, "GBFSRS 1") || !RVEC(room, psd, "GBFSRS 2")) {
    status = 2;
    return;
  }
  int nimp = 0;
  if (importance && !ISUNDF(betaF) && n > 0) {
    // The scaled vector lies in the same storage that DBTOIM also gets as its last vector, so it
    // does not outlive that call.
    const std::span<double> t = RWS(psd, n);
    for (int i = 0; i < n; ++i) t[static_cast<std::size_t>(i)] = f * dlnpfdu[static_cast<std::size_t>(i)];
    int st = 0;
    std::vector<double> none;
    DBTOIM(0, t, none, nimp, RWS(pimp, room), RWS(psd, room), st);
    if (st != 0) {
      status = st;
      return;
    }
  }
  int psens = 0;
  if (!RVEC(std::max(nsens, 1), psens, "GBFSRS 3")) {
    status = 2;
    return;
  }
  int ns = 0;
  // With an undefined beta ns stays 0, and the record receives an empty list instead of zeros.
  if (nsens > 0 && !ISUNDF(betaF)) {
    for (int i = 0; i < nsens; ++i) RW(psens + i) = f * dlnpfdp[static_cast<std::size_t>(i)];
    ns = nsens;
  }
  const int events[1] = {1};
  // Called whether or not a record is wanted; the store flag is passed on, and the status is the
  // routine's final one.
  RSFSGL(store, betaF, betaS, probF, probS, RWS(psens, ns), RWS(pimp, nimp), events, 1, status);
}

}  // namespace kestra
