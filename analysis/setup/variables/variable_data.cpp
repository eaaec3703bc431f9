// Variable data and run flags: the first services with which an analysis turns the stored model
// into its working model.
#include "analysis/setup/variables/variable_data.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "analysis/setup/events/event_tables.hpp"
#include "analysis/setup/methods/discrete_process_setup.hpp"
#include "analysis/setup/methods/sensitivity_study_tables.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model_build.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/splines/spline_distribution.hpp"
#include "model/analysis_access.hpp"
#include "model_store/value_records.hpp"

namespace kestra {

namespace {

// The one variable DBVARI keeps. Lists are vectors: the conditioning variables
// of a model are not limited to a fixed count, and the model store tells how
// many did not fit.
struct DbvariCache {
  int record = -1;  // -1: nothing cached
  int typeCode = 0;
  std::string typeText;
  int dimension = 0;
  std::vector<int> values;  // the VALUE records of the input values
  int parvarBound = 0;      // "PARVAR" answers 0 beyond this index
  int distribution = 0;
  int inputSequence = 0;
  int nDistParameters = 0;
  int sublibrary = 0;
  int function = 0;
  int extreme = 0;
  int lower = 0;
  int upper = 0;
  std::array<int, 2> attached{};
  int nAttached = 0;
  int maxAttributes = 1;
  std::vector<int> conditioning;
  int event = 0;
  int eventKind = 0;
  std::string reference;
  int timeDerivative = 0;
  int simulation = 0;
};

DbvariCache g_cache;

// Run flags and process words: reset at every initialisation.
struct RunFlags {
  bool PRC = false;
  bool CPR = false;
  bool DPR = false;
  bool TIM = false;
  int wordTIM = 0;
  int wordSTA = 0;
  int wordDUR = 0;
  int wordSTP = 0;
};

RunFlags g_flags;

int typeCodeOf(std::string_view type) {
  if (type == "CONSTANT") return VARKIND::CONSTANT;
  if (type == "DISTRIBUTION" || type == "SPLINE DIST" || type == "DISFIT") return VARKIND::DISTRIBUTION;
  if (type == "GENERATED") return VARKIND::GENERATED;
  if (type == "FUNCTION") return VARKIND::FUNCTION;
  if (type == "PROBABILITY") return VARKIND::PROBABILITY;
  if (type == "TIME") return VARKIND::TIME;
  return 0;
}

// Reads variable RECORD into the cache; false (cache empty) on failure.
bool readVariable(int record) {
  g_cache = DbvariCache{};
  std::string type(12, ' ');
  std::string ref(12, ' ');
  int dim = 0, num1 = 0, num2 = 0, nval = 0, ext = 0, low = 0, upp = 0, event = 0, evkind = 0, timder = 0,
      simvar = 0, status = 0;
  std::vector<int> vals(64, 0);
  for (;;) {
    PDGERV(record, type, dim, num1, num2, nval, vals, ext, low, upp, ref, event, evkind, timder, simvar,
           status);
    if (status <= 0) break;
    // More VALUE records than room: read again with room for all of them.
    vals.assign(vals.size() + static_cast<std::size_t>(status), 0);
  }
  if (status < 0) return false;
  DbvariCache c;
  c.typeText = std::string(trimBlanks(type));
  c.typeCode = typeCodeOf(c.typeText);
  c.dimension = dim;
  vals.resize(static_cast<std::size_t>(std::clamp(nval, 0, static_cast<int>(vals.size()))));
  c.values = vals;
  c.parvarBound = c.typeText == "SPLINE DIST" ? 2 : static_cast<int>(c.values.size());
  c.timeDerivative = timder;
  c.simulation = simvar;
  c.extreme = ext;
  if (c.typeCode == VARKIND::PROBABILITY || c.typeCode == VARKIND::GENERATED) {
    int n = 0;
    std::vector<int> list(64, 0);
    DBCNDV(record, n, list, status);
    if (status > 0) {
      list.assign(static_cast<std::size_t>(n), 0);
      DBCNDV(record, n, list, status);
    }
    if (status != 0) return false;
    list.resize(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(list.size()))));
    c.conditioning = list;
  }
  switch (c.typeCode) {
    case VARKIND::DISTRIBUTION: {
      c.distribution = num1;
      c.inputSequence = num2;
      int compSeq = 0;
      int st = 0;
      DISIQC(c.distribution, compSeq, st);
      if (st != 0) return false;
      if (c.typeText == "SPLINE DIST") {
        // A spline's computation parameters are as many as its fit writes:
        // the fit chooses the order and may take fewer coefficients than the
        // setting the model store keeps, so that setting cannot size them.
        // Room for the longest fit; the spline's header tells the readers
        // where its pieces lie.
        c.nDistParameters = SP1_MAX_CPAR;
      } else {
        DISNPM(compSeq, c.dimension, c.nDistParameters, st);
        if (st != 0) return false;
      }
      c.lower = low;
      c.upper = upp;
      if (low != 0) c.attached[static_cast<std::size_t>(c.nAttached++)] = low;
      if (upp != 0) c.attached[static_cast<std::size_t>(c.nAttached++)] = upp;
      if (ext != 0 || low != 0 || upp != 0) c.maxAttributes = 40;
      break;
    }
    case VARKIND::FUNCTION:
      c.sublibrary = num1;
      c.function = num2;
      break;
    case VARKIND::PROBABILITY:
      c.event = event;
      c.eventKind = evkind;
      c.reference = std::string(trimBlanks(ref));
      break;
    default:
      break;
  }
  c.record = record;
  g_cache = std::move(c);
  return true;
}

// "PARVAR": the variable record that input value INDEX refers to.
int referencedRecord(int index) {
  if (index < 1 || index > g_cache.parvarBound || index > static_cast<int>(g_cache.values.size())) return 0;
  const int value = g_cache.values[static_cast<std::size_t>(index - 1)];
  if (value <= 0 || PDISNV(value)) return 0;
  int rec = 0;
  int coord = 0;
  double dbl = 0.0;
  PDRDVL(value, rec, coord, dbl);
  return std::max(rec, 0);
}

}  // namespace

int DBVARI(std::string_view option, int record, int index) {
  const std::string_view opt = trimBlanks(option);
  if (opt == "INITIALIZE") {
    g_cache = DbvariCache{};
    return 0;
  }
  // Options are 6-character keys; longer spellings ("DIMENSION") count by
  // their first six characters.
  const std::string_view key = opt.substr(0, 6);
  static constexpr std::array<std::string_view, 21> kKeys = {
      "TYPE",   "DIMENS", "INSEQU", "DISLIB", "NINPAR", "NATPAR", "NDSPAR",
      "NEXTRE", "MAXATR", "PARVAR", "ATTVAR", "SUBLIB", "FUNCTI", "PSTVAR",
      "NCNDVA", "CNDVAR", "EVENUM", "EVETYP", "PRBFUN", "TIMDER", "SIMVAR"};
  if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end()) {
    MSGPUT("DBVARI called with illegal option: $$$$$$$$$$$$");
    MSGFLDTXT(opt);
    MSGUSE(5);
    return -1;
  }
  if (g_cache.record != record || record < 0) {
    if (!readVariable(record)) return -1;
  }
  const DbvariCache& c = g_cache;
  if (key == "TYPE") return c.typeCode;
  if (key == "DIMENS") return c.dimension;
  if (key == "INSEQU") return c.inputSequence;
  if (key == "DISLIB") return c.distribution;
  if (key == "NINPAR") return static_cast<int>(c.values.size());
  if (key == "NATPAR") return c.nAttached;
  if (key == "NDSPAR") return c.nDistParameters;
  if (key == "NEXTRE") return c.extreme;
  if (key == "MAXATR") return c.maxAttributes;
  if (key == "PARVAR") return referencedRecord(index);
  if (key == "ATTVAR")
    return index >= 1 && index <= c.nAttached ? c.attached[static_cast<std::size_t>(index - 1)] : 0;
  if (key == "SUBLIB") return c.sublibrary;
  if (key == "FUNCTI") return c.function;
  if (key == "PSTVAR") return 0;
  if (key == "NCNDVA") return static_cast<int>(c.conditioning.size());
  if (key == "CNDVAR")
    return index >= 1 && index <= static_cast<int>(c.conditioning.size())
               ? c.conditioning[static_cast<std::size_t>(index - 1)]
               : 0;
  if (key == "EVENUM") return c.event;
  if (key == "EVETYP") return c.eventKind;
  if (key == "PRBFUN") {
    if (c.typeCode != VARKIND::PROBABILITY) return 0;
    if (c.reference == "PROBAB") return 1;
    if (c.reference == "LOGPRB") return 2;
    if (c.reference == "RELIND") return 3;
    return 0;
  }
  if (key == "TIMDER") return c.timeDerivative;
  return c.simulation;  // "SIMVAR"
}

bool GTPRCS(std::string_view key) {
  const std::string_view k = trimBlanks(key);
  if (k == "PRC") return g_flags.PRC;
  if (k == "CPR") return g_flags.CPR;
  if (k == "DPR") return g_flags.DPR;
  if (k == "TIM") return g_flags.TIM;
  return false;
}

std::array<int, 8> runFlagWords() {
  const RunFlags& f = g_flags;
  return {f.PRC, f.CPR, f.DPR, f.TIM, f.wordTIM, f.wordSTA, f.wordDUR, f.wordSTP};
}

void setRunFlagWords(const std::array<int, 8>& w) {
  g_flags = RunFlags{w[0] != 0, w[1] != 0, w[2] != 0, w[3] != 0, w[4], w[5], w[6], w[7]};
}

void STPRCS(std::string_view keyword) {
  const std::string_view k = trimBlanks(keyword);
  g_flags.PRC = g_flags.CPR = g_flags.DPR = false;
  if (k == "CPPROB" || k == "CPCRORAT") {
    g_flags.PRC = true;
    g_flags.CPR = true;
  } else if (k == "DPDIST") {
    g_flags.PRC = true;
    g_flags.DPR = true;
  }
}

void STPROC(std::string_view key, int value) {
  const std::string_view k = trimBlanks(key);
  if (k == "TIM") {
    g_flags.wordTIM = value;
    g_flags.TIM = value > 0;
  } else if (k == "STA") {
    g_flags.wordSTA = value;
  } else if (k == "DUR") {
    g_flags.wordDUR = value;
  } else if (k == "STP") {
    g_flags.wordSTP = value;
  }
}

int GTPROC(std::string_view key) {
  const std::string_view k = trimBlanks(key);
  if (k == "TIM") return g_flags.wordTIM;
  if (k == "STA") return g_flags.wordSTA;
  if (k == "DUR") return g_flags.wordDUR;
  if (k == "STP") return g_flags.wordSTP;
  return -1;
}

void RunFlagsReset() { g_flags = RunFlags{}; }

void DREVTS(int eventRecord, int eventKind, int& status) {
  int event = 0;
  int kind = 0;
  DRCRGL(eventRecord, eventKind, event, kind, status);
  if (status > 0) return;
  DRCRCS(eventRecord, eventKind, event, kind, status);
  if (status > 0) return;
  DRCRSE(status);
}

void DRNOEV() {
  ANPTRB& pb = Anptrb();
  pb.NSEVEN = 0;
  pb.NCSEVT = 0;
}

void DRMODL(int& status) {
  using Step = void (*)(int&);
  static constexpr std::array<Step, 12> kSteps = {DRCRVA, DRCRVC, DRCRGE, DRSEVA, DRGBVA, DRVASQ,
                                                  DRPRED, DRPOSD, DRVACO, DRSENS, DRPAST, DRREFO};
  for (Step step : kSteps) {
    step(status);
    if (status > 0) return;
  }
  // Only a new run builds the working model, so the counters are taken fresh.
  DRVAFC(false, status);
}

void DRDPRS(int& status) {
  DRRSMP(status);
  if (status > 0) return;
  DRRCRU(status);
  if (status > 0) return;
  DRDPCK(status);
}

void DRVAFC(bool continuing, int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  const int n = 3 * pb.NVAR;
  if (!continuing) {
    if (n <= 0) {
      pb.PVAFCN = 0;
      return;
    }
    // The counters are the working model's; only a failure gives their space back.
    ScopedIntegerMark mark("DRVAFC END");
    if (!IVEC(n, pb.PVAFCN, "DRVAFC 1")) {
      status = 2;
      return;
    }
    mark.keep();
    std::ranges::fill(IWS(pb.PVAFCN, n), 0);
    return;
  }
  if (n <= 0 || pb.PVAFCN <= 0) return;
  for (int& c : IWS(pb.PVAFCN, n)) c = -std::abs(c);
}

}  // namespace kestra
