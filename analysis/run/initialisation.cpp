// Analysis initialisation: the start of every run.
#include "analysis/run/initialisation.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/events/cut_set_setup.hpp"
#include "analysis/setup/methods/deterministic_point_setup.hpp"
#include "work_areas/error_tracer.hpp"
#include "work_areas/numeric_limits.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/pointer_block_save.hpp"
#include "analysis/evaluation/point_blocks.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/setup/methods/simulation_setup.hpp"
#include "analysis/evaluation/spaces.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/analysis_types.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model_store/field_handles.hpp"

namespace kestra {

namespace {

using InitialisationStep = void (*)(int&);

// Runs the steps in order until one reports a positive status.
bool runSteps(std::initializer_list<InitialisationStep> steps, int& status) {
  for (InitialisationStep s : steps) {
    s(status);
    if (status > 0) return false;
  }
  return true;
}

void zpfdstAll(int& status) { ZPFDST("ALL", status); }
void zpfdstGds(int& status) { ZPFDST("GDS", status); }

// The system-context variable and coordinate that hold coordinate C of the
// model variable RECORD: the variable itself, or, for a member of a
// correlated group that the set-up merged, the joint variable and the
// member's place in it (a coordinate other than 1 of a member becomes 0).
// DIM the number of coordinates of the model variable. 0 when the context
// has neither.
int contextVariable(int record, int& c, int& dim) {
  const int own = FNVREC(2, 0, record);
  if (own != 0) {
    dim = GTVDIM(own);
    return own;
  }
  const int member = FNVREC(0, 0, record);
  if (member == 0) return 0;
  dim = 1;
  int first = 0, last = 0, count = 0;
  GTCXVR(2, 0, first, last, count);
  for (int v = first; v <= last; ++v) {
    if (GTVTYP(v) != VARKIND::DISTRIBUTION || GTVREF(v) != kJointDistribution) continue;
    int lo = 0, hi = 0, size = 0;
    GTVMRG(v, lo, hi, size);
    if (member >= lo && member <= hi) {
      c = c == 1 ? member - lo + 1 : 0;
      return v;
    }
  }
  return 0;
}

// The result whose run built the working model this program still holds.
// A stored result keeps the work areas and the pointer words, but not what
// the run built beside them (the function tables, the linearisation stores,
// the system work block, the run flags): only the result the last run of
// this program stored can be continued. Blank when there is none.
std::string g_continuable;

std::string resultKey(std::string_view name) { return pdUpperKey(trimBlanks(name), 12); }

bool continuableSelected() {
  std::string selected(12, ' ');
  DAGETC("RESULT NAME", selected);
  if (!g_continuable.empty() && resultKey(selected) == g_continuable) return true;
  MSGPUT("Cannot restart the analysis of result");
  MSGADDTXT(1, trimBlanks(selected));
  MSGADDTXT(0, ".");
  MSGPUT("Only the result of the last analysis run in this session can be");
  MSGPUT("restarted: a stored result does not keep its run's whole working model.");
  MSGPUT("Please run the analysis again.");
  MSGUSE(2);
  return false;
}

}  // namespace

void drNoteStoredRun(std::string_view resultName) { g_continuable = resultKey(resultName); }

void DRINIT(std::string_view keyword, int objectRecord, int objectKind, int& status) {
  const std::string_view key = trimBlanks(keyword);
  status = 0;
  const bool continuing = key == "CONTINUE";
  // Any other set-up overwrites the tables the stored run left.
  if (!continuing) g_continuable.clear();
  newWorkingModel();
  STWKCP();
  WkResetUse();
  ERRINI();
  MCHINI();
  DBVARI("INITIALIZE", 0, 0);
  if (continuing) {
    int r = 0;
    DRPBLK("TO COMP", r);
    if (r != 0) {
      status = -r;
      return;
    }
    if (!continuableSelected()) {
      status = 1;
      return;
    }
  }
  if (key != "DEPEND" && key != "XTFU") DROPTS(continuing, key);
  if (continuing) {
    DRVAFC(true, status);
    return;
  }
  if (key.substr(0, 4) == "DET ") return;
  // A new working model: nothing of the previous run's tables is valid.
  AnptrbReset();
  Gdstab() = GDSTAB{};
  CtxflgReset();
  RunFlagsReset();
  STPRCS(key);
  STPROC("TIM", 0);
  if (objectKind >= 1) {
    STKNDN("DS", 0);
    DREVTS(objectRecord, objectKind, status);
    if (status > 0) return;
  } else {
    STKNDN("DS", objectRecord);
    DRNOEV();
  }
  DRMODL(status);
  if (status > 0) return;
  if (key != "DPDIST") {
    DREVNM(status);
    if (status > 0) return;
  }
  if (!runSteps({DRSYSN, DRCRPI, DRZSPA, ZINIT, DRVSPA, VINIT}, status)) return;
  if (key == "DPDIST") {
    DRDPRS(status);
    if (status > 0) return;
  }
  int m = 0;
  if (key == "PROB" || key == "CPPROB" || key == "CPCRORAT") {
    DRIMPG(status);
    if (status > 0) return;
    m = GTIOPT("CALMTD");
    if (m == kMethodForm || m == kMethodSorm || m == kMethodAxisOrthogonal ||
        m == kMethodDesignPointSimulation) {
      if (!runSteps({DRCTAB, DRSPSQ, DRSEIN, zpfdstAll, GBINI, SYSINI, GDSINI, XFBSKP}, status)) return;
      if (GTPRCS("CPR")) {
        PMBSKP(status);
        if (status > 0) return;
      } else {
        STCTST("STAC", 0, {}, 0);
      }
    } else if (!runSteps({zpfdstGds, GDSINI}, status)) {
      return;
    }
  } else if (!runSteps({zpfdstGds, GDSINI}, status)) {
    return;
  }
  if (key == "DETERM" && !runSteps({DRSPSQ, DRDTPT, DRDTSP}, status)) return;
  if (!runSteps({DRDPSI, DRMCSI, DRSTSI, INFSCA}, status)) return;
  if (key == "DPDIST") {
    DRDPNS(status);
    if (status > 0) return;
  }
  if (key != "XTFU") {
    DRMDCK(status);
    if (status > 0) return;
  }
  if (m >= 3 && m <= 8 && Anptrb().NCTXGB >= 1) {
    MSGPUT("Sorry: Only the FORM method is");
    MSGADDTXT(1, "available for the outer loop in a");
    MSGADDTXT(1, "nested reliability analysis");
    MSGUSE(102);
    status = 1;
  }
}

void DRXFTU(std::string_view keyword, std::span<const int> records, std::span<const int> coordinates,
            std::span<double> x, std::span<double> u, std::span<int> codes, int& status) {
  const ScopedAreaMarks marks("DRXFTU END");
  status = 0;
  const bool xtou = trimBlanks(keyword) == "XTOU";
  const int n = static_cast<int>(std::min({records.size(), coordinates.size(), codes.size()}));
  const int k = GTCXNR(2, 0);
  const int nv = GTCXNV(2, 0);
  const int nz = GTCXNZ(2, 0);
  // Blocks of no elements are not asked for: a context without V coordinates
  // has an empty V vector.
  int pz = 0, pv = 0, plist = 0, pflags = 0;
  if ((nz > 0 && !RVEC(nz, pz, "DRXFTU 1")) || (nv > 0 && !RVEC(nv, pv, "DRXFTU 2")) ||
      (std::max(n, k) > 0 && !IVEC(std::max(n, k), plist, "DRXFTU 3"))) {
    status = 2;
    return;
  }
  std::span<double> zv = nz > 0 ? RWS(pz, nz) : std::span<double>{};
  std::span<double> vv = nv > 0 ? RWS(pv, nv) : std::span<double>{};
  std::ranges::fill(vv, 0.0);
  if (nz > 0) std::ranges::copy(RWS(GTCXZO(2, 0), nz), zv.begin());
  std::span<int> flags;
  if (xtou && nz > 0) {
    if (!IVEC(nz, pflags, "DRXFTU 4")) {
      status = 2;
      return;
    }
    flags = IWS(pflags, nz);
    std::ranges::fill(flags, 1);
  }
  // The coordinate of each given value within its context variable.
  std::vector<int> held(coordinates.begin(), coordinates.begin() + n);
  for (int i = 0; i < n; ++i) {
    const std::size_t ui = static_cast<std::size_t>(i);
    int c = coordinates[ui];
    int dim = 0;
    const int var = contextVariable(records[ui], c, dim);
    if (var == 0) {
      codes[ui] = 1;
      status = 3;
      continue;
    }
    held[ui] = c;
    if (c < 1 || c > GTVDIM(var)) {
      codes[ui] = -dim;
      status = 3;
      continue;
    }
    codes[ui] = 0;
    IW(plist + i) = var;
    if (xtou) {
      const int zi = GTVZIX(var, c);
      if (zi >= 1 && zi <= nz && ui < x.size()) {
        zv[static_cast<std::size_t>(zi - 1)] = x[ui];
        flags[static_cast<std::size_t>(zi - 1)] = 2;
      }
    } else {
      const int vi = GTVVIX(var, c);
      if (vi >= 1 && vi <= nv && ui < u.size()) vv[static_cast<std::size_t>(vi - 1)] = u[ui];
    }
  }
  if (status == 0) {
    const int seq = GTCXSQ(2, 0);
    std::span<const int> sequence = k > 0 && seq > 0 ? IWS(seq, k) : std::span<int>{};
    static constexpr int kFromV[1] = {1};
    VAVZSQ(xtou ? 21 : 1, sequence, xtou ? std::span<const int>(flags) : std::span<const int>(kFromV), vv, zv,
           status);
  }
  if (status == 0) {
    for (int i = 0; i < n; ++i) {
      const std::size_t ui = static_cast<std::size_t>(i);
      const int var = IW(plist + i);
      const int c = held[ui];
      if (xtou) {
        // A coordinate without a V index (a constant, a function) has no
        // standard normal value.
        const int vi = GTVTYP(var) == VARKIND::DISTRIBUTION || GTVTYP(var) == VARKIND::GENERATED ||
                               GTVTYP(var) == VARKIND::STD_NORMAL
                           ? GTVVIX(var, c)
                           : 0;
        if (ui < u.size()) u[ui] = vi >= 1 && vi <= nv ? vv[static_cast<std::size_t>(vi - 1)] : 0.0;
      } else {
        const int zi = GTVZIX(var, c);
        if (ui < x.size() && zi >= 1 && zi <= nz) x[ui] = zv[static_cast<std::size_t>(zi - 1)];
      }
    }
  }
}

}  // namespace kestra
