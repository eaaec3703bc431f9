// Result lookup and analysis identity.
#include "results/result_lookup.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "results/result_values.hpp"
#include "results/result_keys.hpp"
#include "results/result_history.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/records/dictionary.hpp"
#include "database/records/key_index.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "functions/model_records.hpp"

namespace kestra {
namespace {

// How the stored option value becomes the value in the settings key's coding.
enum class Conv {
  None,
  Sorm,          // 1 -> 4, 3 -> 3, 4 -> 1, 5 -> 2, else 0
  MinusOne,      // v - 1
  TwoToZero,     // 2 -> 0
  ThreeToOne,    // 3 -> 1
  TwoMinus,      // 2 - v
  StartPoint,    // v > 1 -> v - 1, else v + 1
  PostStep,      // v <= 1 -> 2, else 1
  Intermediate,  // v >= 1 -> 2, 0 -> 1, v < 0 -> 0
  Importance,    // 3 -> 1, else 0
  NonZero,       // v != 0 -> 1
  PlusTwo,       // v + 2
  FourToThree,   // 4 -> 3
  Logical,       // a logical option: true 1, false or missing 0
  Product,       // the product of two options, 0 when either is missing
};

// One row of the key table: the option to read and how to recode it. The second name stays empty
// except for a product.
struct Entry {
  std::string option;
  Conv conv = Conv::None;
  std::string second;  // the second option of a product
};

// Recodes an option that was found; PIGEIR does not call it for a missing one, so an absent option
// is not shifted to a value such as -1 or 2.
int convert(Conv c, int v) {
  switch (c) {
    case Conv::Sorm:
      return v == 1 ? 4 : v == 3 ? 3 : v == 4 ? 1 : v == 5 ? 2 : 0;
    case Conv::MinusOne:
      return v - 1;
    case Conv::TwoToZero:
      return v == 2 ? 0 : v;
    case Conv::ThreeToOne:
      return v == 3 ? 1 : v;
    case Conv::TwoMinus:
      return 2 - v;
    case Conv::StartPoint:
      return v > 1 ? v - 1 : v + 1;
    case Conv::PostStep:
      return v <= 1 ? 2 : 1;
    case Conv::Intermediate:
      return v >= 1 ? 2 : v == 0 ? 1 : 0;
    case Conv::Importance:
      return v == 3 ? 1 : 0;
    case Conv::NonZero:
      return v != 0 ? 1 : 0;
    case Conv::PlusTwo:
      return v + 2;
    case Conv::FourToThree:
      return v == 4 ? 3 : v;
    // None ends here and passes the value through. Logical and Product are dealt with in PIGEIR
    // before this function is reached.
    default:
      return v;
  }
}

// Every settings key PIGEIR answers, with its option and conversion.
const std::map<std::string, Entry, std::less<>>& settingsKeys() {
  // Built once, on the first call, and shared read-only afterwards. The transparent comparator
  // lets PIGEIR search with a string_view without making a string.
  static const std::map<std::string, Entry, std::less<>> table = [] {
    std::map<std::string, Entry, std::less<>> t;
    // Keys and options are paired by position alone, so both lists must have the same length and
    // order. An entry added to only one of them shifts every later pair, and too few options would
    // read past the end.
    auto plain = [&t](std::initializer_list<const char*> keys, std::initializer_list<const char*> options) {
      auto o = options.begin();
      for (const char* k : keys) t[k] = {*o++, Conv::None, {}};
    };
    auto same = [&t](std::initializer_list<const char*> keys, const char* option, Conv c) {
      for (const char* k : keys) t[k] = {option, c, {}};
    };
    t["ANALYSIS TYPE"] = {"ANATYP", Conv::None, {}};
    // All these keys read the same option, so whichever method key PIGEAT picks for a type, the
    // stored value is the same.
    same({"CAL MET PROB", "CAL MET CPRB", "CAL MET CRAT", "CAL MET DIST", "CAL MET DPCD", "CAL MET MC",
          "CAL MET DP", "CAL MET PFRC"},
         "CALMTD", Conv::None);
    same({"CAL MET PRSO", "CAL MET CPSO", "CAL MET CRSO"}, "SORMMT", Conv::Sorm);
    t["FOSO CONSTR"] = {"FSINAC", Conv::MinusOne, {}};
    t["FOSO BOUNDS"] = {"FSSERI", Conv::TwoToZero, {}};
    t["FOSO SENS"] = {"FSSESM", Conv::ThreeToOne, {}};
    t["FOSO SENS FO"] = {"XFS2DI", Conv::TwoMinus, {}};
    t["FOSO MULTI N"] = {"MULPRB", Conv::TwoToZero, {}};
    // One option carries two settings, this key and the next. Stored 0 gives start point 1 and
    // post step 2, 1 gives 2 and 2, 2 gives 1 and 1, 3 gives 2 and 1.
    t["FOSO STAR PT"] = {"FSSTRT", Conv::StartPoint, {}};
    t["FOSO PST STP"] = {"FSSTRT", Conv::PostStep, {}};
    plain(
        {"FOSO OPT MET", "GRADIENT CAL", "FOSO OSQP MI", "FOSO OSQP MS", "FOSO ONLP MT", "FOSO ONLP MI",
         "FOSO ONLP MF", "FOSO ONLP SO", "FOSO ONLP CV", "FOSO ONLP BP", "FOSO ORFC MT", "FOSO ORFC MI",
         "FOSO ORSM MT", "FOSO ORSM PI", "FOSO ORSM MI", "FOSO ORSM OT", "FOSO NESLEV SI", "FOSO NESLEV LV"},
        {"OPTMTD", "IGRAD", "SQPMIT", "SQPMFU", "NLPMET", "NLPMIT", "NLPMFU", "NLPMSO", "NLPCVI", "NLPBPT",
         "RFCMET", "RFCMIT", "RSMMET", "RSMPTI", "RSMMIT", "RSMOTW", "QRSSSP", "NESLEV"});
    // The optimiser keys of the three system levels: the key with the level's
    // name in it, the option with the level's two-letter prefix; level GDS
    // has no response-surface keys.
    struct LevelKey {
      const char* before;
      const char* after;
      const char* option;
      bool gds;
    };
    const LevelKey levelKeys[] = {{"FOSO ", "OPT MT", "OPMT", true},  {"", "GRADIENT CAL", "GRAD", true},
                                  {"FOSO ", "SQP MI", "SQMI", true},  {"FOSO ", "SQP MS", "SQMF", true},
                                  {"FOSO ", "NLP MT", "NLMT", true},  {"FOSO ", "NLP MI", "NLMI", true},
                                  {"FOSO ", "NLP MF", "NLMF", true},  {"FOSO ", "NLP SO", "NLSO", true},
                                  {"FOSO ", "NLP CV", "NLCV", true},  {"FOSO ", "NLP BP", "NLBP", true},
                                  {"FOSO ", "RFC MT", "RFMT", true},  {"FOSO ", "RFC MI", "RFMI", true},
                                  {"FOSO ", "RSM MT", "RSMT", false}, {"FOSO ", "RSM PI", "RSPI", false},
                                  {"FOSO ", "RSM MI", "RSMI", false}, {"FOSO ", "RSM OT", "RSOT", false}};
    const std::array<std::pair<const char*, const char*>, 3> levels = {
        {{"GLB", "GB"}, {"SYS", "SY"}, {"GDS", "GD"}}};
    // The level name is joined without an extra blank: "FOSO " with GLB and "OPT MT" gives the key
    // "FOSO GLBOPT MT" and the option "GBOPMT", while the empty front part gives "SYSGRADIENT CAL"
    // and "SYGRAD".
    for (const auto& [level, prefix] : levels)
      for (const LevelKey& k : levelKeys)
        if (k.gds || std::string_view(level) != "GDS")
          t[std::string(k.before) + level + k.after] = {std::string(prefix) + k.option, Conv::None, {}};
    plain(
        {"GDS XFPOPT MT", "GDS XFPUNM MI", "GDS XFPUNM MS", "TIME QUADR",   "POISSON NT",    "POISSON MIEX",
         "TIME INT LIM",  "SHO INTM RES",  "CAL PAR SENS",  "PST NUM VAL",  "CAL SEED 1",    "CAL SEED 2",
         "CAL SEED 3",    "PROB SIM DIS",  "PROB SIM DLI",  "PROB SIM DIN", "PROB SIM AOD",  "PROB SIM AON",
         "MV FORM NPT",   "MV FORM GRAD",  "DIST SIM MCA",  "PROB SIM MCA", "PROB SIM DPSN", "NUMBER OF SNS",
         "PROB COMPLEMT", "GENERAT DISTR"},
        {"GDXOMT", "GDXUMI", "GDXUMS", "TMDNIP", "POISNT", "POIMIE", "TINTLM", "DBGSCR", "PARSNS",
         "PSTNVL", "SEED1",  "SEED2",  "SEED3",  "DSSTPM", "DSLITY", "DSNSIM", "AOSDNS", "AONSIM",
         "FDMNPT", "FDMMTD", "MCNSIM", "MCNSPR", "DPNSIM", "NSENSI", "CONVPA", "NGENDS"});
    t["CAL INTM RES"] = {"DEBUGP", Conv::Intermediate, {}};
    t["CAL GLBINTM RS"] = {"GBDBGP", Conv::Intermediate, {}};
    t["CAL SYSINTM RS"] = {"SYDBGP", Conv::Intermediate, {}};
    t["CAL GDSINTM RS"] = {"GDDBGP", Conv::Intermediate, {}};
    t["CAL IMP FACT"] = {"IMPFAC", Conv::Importance, {}};
    t["CAL PAR STUD"] = {"PSTVAR", Conv::NonZero, {}};
    t["PROB SIM DIM"] = {"DSMETD", Conv::PlusTwo, {}};
    t["PROB SIM AOS"] = {"AOSMTD", Conv::FourToThree, {}};
    // The answer is the two options multiplied, for example 10 and 50 give 500.
    t["DIST SIM LHS"] = {"LHNLHS", Conv::Product, "LHNDIV"};
    t["CONDITIONAL"] = {"CONDAN", Conv::Logical, {}};
    t["GLOBAL EVENT"] = {"GLOBEV", Conv::Logical, {}};
    t["GLOBAL VARIAB"] = {"GLOBVA", Conv::Logical, {}};
    return t;
  }();
  return table;
}

// TEXT keeps its size; VALUE is cut to it.
void putText(std::string& TEXT, std::string_view value) {
  // The width is taken before the assignment, because the caller's size is the field width; a
  // string passed in empty therefore stays empty.
  const std::size_t w = TEXT.size();
  TEXT.assign(value.substr(0, std::min(w, value.size())));
  TEXT.resize(w, ' ');
}

std::string currentResultName() {
  std::string name(12, ' ');
  DAGETC("RESULT NAME", name);
  return name;
}

// The union identifier: by the first value of the current result's list
// "FORM/SORM union" under its part "COMMON"; blank when it cannot be read.
std::string_view unionIdentifier() {
  std::string key(6, ' ');
  PIFIRI(currentResultName(), "COMMON", 0, "", 0, 0, 0, key);
  int n = 1;
  std::array<int, 1> value = {-1};
  int status = 0;
  DAGEIA(resultListKey(key, "FORM/SORM union"), 1, n, value, status);
  if (status != 0 || n < 1) return {};
  // The returned view refers to literals, so it outlives the local key. A blank answer matches no
  // part name, and PIFIRI then finds no part for it.
  return value[0] == 0 ? "FORM/SORM CUT" : value[0] == 1 ? "FORM/SORM UNION" : "";
}

struct Identity {
  int type;
  int method;      // 0: any method
  const char* id;  // nullptr: the union identifier
  const char* desc;
};

// The identifier and description of every analysis the analyses produce.
constexpr Identity kIdentities[] = {
    {1, 1, nullptr, "FORM"},
    {1, 2, nullptr, "SORM"},
    {1, 3, "DIR SIM", "Directional simulation"},
    {1, 4, "AXO SIM", "Axis Orthogonal simulation"},
    {1, 5, "DPS SIM", "Design point simulation"},
    {1, 6, "MCS PROB", "Monte Carlo simulation"},
    {2, 1, nullptr, "FORM"},
    {2, 2, nullptr, "SORM"},
    {3, 6, "MCS DIST", "Monte Carlo simulation"},
    {3, 7, "LHS DIST", "Latin Hypercube simulation"},
    {3, 8, "MV FORM", "Mean Value FORM"},
    {4, 6, "DPC DIST", "Monte Carlo simulation"},
    {5, 9, "CRACK DET", "Deterministic UFPC analysis"},
    {5, 10, "CRACK DET", "Deterministic FCG analysis"},
    {5, 11, "CRACK DET", "Deterministic FCG+UFPC analysis"},
    {6, 0, "DETERM", "Deterministic analysis"},
    {7, 1, nullptr, "FORM"},
    {7, 2, nullptr, "SORM"},
};

// The first matching row wins, and a row with method 0 accepts every method of its type. The
// pointer refers to the constant table and stays valid; callers must handle nullptr.
const Identity* identity(int type, int method) {
  for (const Identity& i : kIdentities)
    if (i.type == type && (i.method == 0 || i.method == method)) return &i;
  return nullptr;
}

}  // namespace

// The method keys are indexed by type - 1, and the empty sixth slot is never read because type 6
// is handled first. For a type outside 1 to 7 METHOD is left untouched, so callers should set it
// beforehand.
void PIGEAT(int& TYPE, int& METHOD) {
  static constexpr const char* kMethodKeys[] = {"CAL MET PROB", "CAL MET CRAT", "CAL MET DIST",
                                                "CAL MET DPCD", "CAL MET PFRC", nullptr,
                                                "CAL MET CPRB"};
  PIGEIR("ANALYSIS TYPE", TYPE);
  if (TYPE == 6) {
    METHOD = 0;
  } else if (TYPE >= 1 && TYPE <= 7) {
    PIGEIR(kMethodKeys[TYPE - 1], METHOD);
  }
}

void PIGEMT(std::string_view WHAT, int TYPE, int METHOD, std::string& TEXT) {
  putText(TEXT, "");
  int type = TYPE;
  int method = METHOD;
  // A zero in either argument replaces both by the current analysis, so a caller cannot fix just
  // one of them.
  if (type == 0 || method == 0) PIGEAT(type, method);
  if (type < 1 || type > 7) return;
  const bool id = trimBlanks(WHAT) != "DESC";
  // The global part takes over only when WHAT is exactly "ID". Any other word except "DESC" still
  // returns an identifier, but skips this step.
  if (trimBlanks(WHAT) == "ID" && (type == 1 || type == 2 || type == 7)) {
    int global = 0;
    PIGEIR("GLOBAL EVENT", global);
    if (global > 0) {
      putText(TEXT, "FORM/SORM GLB");
      return;
    }
  }
  // These are the analyses whose rows hold no identifier, plus type 1 methods outside the table.
  // For type 1, methods 3 to 6 go on to the table below.
  if (id && (type == 2 || type == 7 || (type == 1 && (method < 3 || method > 6)))) {
    putText(TEXT, unionIdentifier());
    return;
  }
  // Every deterministic crack analysis stores its values in one part.
  if (id && type == 5) {
    putText(TEXT, "CRACK DET");
    return;
  }
  const Identity* i = identity(type, method);
  if (i == nullptr) return;
  // The identifier cannot be null here, since the branches above have returned for every row
  // without one. A new row with a null identifier needs its own branch there, as a null pointer
  // must not become a string_view.
  putText(TEXT, id ? i->id : i->desc);
}

void PIGEIR(std::string_view KEY, int& VALUE) {
  // Set first, so an illegal key and a missing option both answer 0; only the illegal key also
  // gives a message.
  VALUE = 0;
  const std::string_view key = trimBlanks(KEY);
  const auto& table = settingsKeys();
  const auto it = table.find(key);
  if (it == table.end()) {
    MSGPUT("PIGEIR Called with illegal key:");
    MSGADDTXT(1, key);
    MSGUSE(5);
    return;
  }
  const Entry& e = it->second;
  if (e.conv == Conv::Logical) {
    bool flag = false;
    RSLVAL("GET", e.option, flag);
    VALUE = flag ? 1 : 0;
    return;
  }
  int v = 0;
  // Returns before the conversion, so a missing option gives a plain 0 even for PlusTwo, where a
  // stored 0 gives 2.
  if (!RSIVAL("GET", e.option, v)) return;
  if (e.conv == Conv::Product) {
    int w = 0;
    if (RSIVAL("GET", e.second, w)) VALUE = v * w;
    return;
  }
  VALUE = convert(e.conv, v);
}

// Looks up the result record, then the part by its seven integer keys. Returns the part's record
// and fills KEY, or returns -1 with KEY blank, so callers may test either one.
int PIFIRI(std::string_view RESULT, std::string_view PART, int CONTEXT, std::string_view EVKIND, int CUT,
           int LEVEL, int OBJECT, std::string& KEY) {
  putText(KEY, "");
  const int result = fnFindByKey("RESULT.CKEY", RESULT);
  if (result == -1) return -1;
  // Arguments are passed by position: LEVEL lands in the parameter-study key and OBJECT in the
  // level key, and CONTEXT counts only for "COMMON" and "FORM/SORM GDS".
  const std::array<int, 7> keys = pdResultPartKeys(result, PART, CONTEXT, EVKIND, CUT, LEVEL, OBJECT);
  if (keys[0] == -1) return -1;
  int ierr = 0;
  const int a = DSFINDNM("RES-ID.IKEYS", 7, keys, "", ierr);
  if (a == -1 || !fnIsRecordOf("RES-ID", a)) return -1;
  putText(KEY, fnGetText("RES-ID.CKEY", a, 6));
  return a;
}

bool PIISIR(std::string_view KIND, std::string_view KEY, std::string_view NAME) {
  if (trimBlanks(KIND) == "INTERMEDIATE") {
    std::string line(79, ' ');
    // Asking for the first line moves the reading position that PIHIST shares among its callers,
    // so calling this inside a FIRST / NEXT loop restarts that loop. KEY and NAME play no part
    // here.
    PIHIST("FIRST", line);
    return trimBlanks(line) != "***** PIHIST FINISHED *****";
  }
  // A KIND other than INT, DBL or TXT counts 0 values and so answers false.
  return PIGEAL(KIND, KEY, NAME) > 0;
}

ImportancePart importancePart(int STEP) {
  constexpr int kCrossingRate = 2;
  constexpr int kAxisOrthogonal = 4;
  constexpr int kDesignPoint = 5;
  int global = 0;
  PIGEIR("GLOBAL EVENT", global);
  int type = 0;
  int method = 0;
  PIGEAT(type, method);
  std::string part(20, ' ');
  // These two methods have identifiers of their own, but their importance values are looked up
  // under the cut part, so PIGEMT is bypassed.
  if (method == kAxisOrthogonal || method == kDesignPoint)
    part = "FORM/SORM CUT";
  else
    PIGEMT("ID", 0, 0, part);
  ImportancePart out{std::string(6, ' '), type == kCrossingRate ? "Importance rate" : "Importance"};
  // The cut 0 passed here becomes cut 1 when the part is "FORM/SORM CUT". When no part is found
  // the key stays blank, while the list name is still set.
  PIFIRI(currentResultName(), part, global >= 1 ? 1 : 2, "", 0, 0, STEP, out.key);
  return out;
}

}  // namespace kestra
