// Creation of variables.
#include "model/variables/variables.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "functions/function_identification.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/record_access.hpp"
#include "database/records/records.hpp"
#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "functions/function_queries.hpp"
#include "model/variables/coordinate_names.hpp"
#include "model_store/field_handles.hpp"
#include "functions/function_options.hpp"
#include "model_store/model_fields.hpp"
#include "model/name_lists.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"
#include "model/variables/variable_support.hpp"

namespace kestra {
namespace {

constexpr int kWorkRoom = 1000;
// From this many parameters on, their names are made after one look for any
// name of the new variable instead of a search for each.
constexpr int kManyNames = 3;

// The function's library identification, or false (reported by PIFUID).
struct FunctionId {
  int sublib = 0;
  int funcno = 0;
  int narg = 0;
  int dim = 0;
  int nopt = 0;
};
bool functionId(std::string_view ref, FunctionId& id) {
  int ierr = 0;
  PIFUID(ref, "FUNCTION", 0, id.dim, id.sublib, id.funcno, id.narg, id.nopt, ierr);
  return ierr == 0;
}

void issueCannotCreate(std::string_view name) {
  MSGPUT("Cannot create variable");
  MSGADDTXT(1, name);
  MSGUSE(2);
}

// Removes everything of a variable under construction.
void removePartial(int iarec, const VariableDefinition& v, const std::vector<int>& values, int named) {
  for (int k = 1; k <= named; ++k) PDDECN("VAR-PARAM", iarec, k);
  for (int a : values)
    if (a != -1) DSRECDD(g_value.tab(), a);
  pdDeleteNames(iarec, v.DIM, 0);
  const int fop = pdGetInt(g_varFop, iarec);
  if (fop != -1 && pdIsRecordOf(g_funcopt, fop)) DSRECDD(g_funcopt.tab(), fop);
  DSRECDD(g_variable.tab(), iarec);
}

std::string probabilityKind(std::string_view kind) {
  std::string k(trimBlanks(kind));
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (k == "PROBABILITY") return "PROBAB";
  if (k == "LOG PROBABILITY") return "LOGPRB";
  if (k == "RELIABILITY INDEX") return "RELIND";
  return k;
}

// The definition a front passes: no fit, no spline data.
VariableDefinition frontDefinition(std::string_view TYPE, std::string_view NAME, std::string_view DESC,
                                   std::string_view REF, int DIM, int INSEQ,
                                   std::span<const std::string> PARNAM, std::span<const int> PARCOORD,
                                   std::span<const double> PARDBL) {
  VariableDefinition v;
  v.TYPE = TYPE;
  v.NAME = NAME;
  v.DESC = DESC;
  v.REF = REF;
  v.DIM = DIM;
  v.INSEQ = INSEQ;
  v.PARNAM = PARNAM;
  v.PARCOORD = PARCOORD;
  v.PARDBL = PARDBL;
  return v;
}

// The list facts of a variable just written, each of whose parameters is a
// VALUE made a moment ago (none missing): what PDHSUV and PDHSNV would read
// back is what was written, so only their counted reads of VALUE.RECORD are
// counted in their place (PDHSNV reads each parameter's until the first
// number). PDISFV is answered so only when every parameter is a number (it
// reads every one); a reference leaves it to read the record, as it must
// look at the variable referred to.
class WrittenValues : public VariableListFacts {
 public:
  WrittenValues(int iarec, const std::vector<int>& refs) : iarec_(iarec), refs_(refs) {}
  bool fixedValues() override {
    if (!std::all_of(refs_.begin(), refs_.end(), [](int r) { return r == -1; })) return PDISFV(iarec_);
    dsCountAccesses(g_valRecord.tab(), static_cast<int>(refs_.size()));
    return true;
  }
  bool undefinedValue() override { return false; }
  bool numberValue() override {
    const auto number = std::find(refs_.begin(), refs_.end(), -1);
    const bool found = number != refs_.end();
    dsCountAccesses(g_valRecord.tab(), static_cast<int>(number - refs_.begin()) + (found ? 1 : 0));
    return found;
  }
  bool hasOptions() override { return pdGetInt(g_varFop, iarec_) != -1; }

 private:
  int iarec_;
  const std::vector<int>& refs_;
};

// PDINVL for the variable just written: its type, dimension and parameters
// are known, and the reads PDINVL would make of them are only counted (the
// type and the dimension: one record access each).
void markWrittenVariable(const VariableDefinition& v, int iarec, const std::vector<int>& refs,
                         const std::vector<int>& values) {
  const bool written = refs.size() == values.size() &&
                       std::none_of(values.begin(), values.end(), [](int a) { return a == -1; });
  if (!written) {
    PDINVL(iarec);
    return;
  }
  dsCountAccesses(g_varType.tab(), 1);
  dsCountAccesses(g_varDim.tab(), 1);
  WrittenValues facts(iarec, refs);
  pdMarkVariableLists(pdFixed(v.TYPE, 12), v.DIM, static_cast<int>(values.size()), facts);
}

// The variables that parameter texts named, as told by
// pdNoteParameterVariable, with the variable table's stamp they hold for.
struct NotedParameters {
  long long generation = -1;
  int tab = -1;
  long long stamp = -1;
  std::vector<std::string> names;
  std::vector<int> records;
};
NotedParameters g_notedParameters;

// The variable noted for the name at position K, or -1 when none holds.
int notedParameter(std::size_t k, std::string_view name) {
  const NotedParameters& n = g_notedParameters;
  if (k >= n.names.size() || n.records[k] == -1 || n.names[k] != name) return -1;
  const int tab = g_varCkey.tab();
  if (n.generation != pdHandleGeneration() || n.tab != tab || n.stamp != dsTableWriteStamp(tab)) return -1;
  return n.records[k];
}

// The last conversion that succeeded: a model is built of many variables of
// one distribution, most often with the same numbers. The conversion depends
// on the registry alone besides its input, and every registration, DISINI
// and reset raises the registry's epoch. The numbers compare bit by bit, as
// the computation parameters carry them (a mean of -0 stays -0).
struct LastConversion {
  bool known = false;
  int epoch = 0, idist = 0, dim = 0, inseq = 0;
  std::vector<double> input;
  std::vector<double> cmp;
};
LastConversion g_lastConversion;

bool sameBits(std::span<const double> a, std::span<const double> b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

}  // namespace

void pdNoteParameterVariable(std::size_t k, std::string_view name, int record) {
  NotedParameters& n = g_notedParameters;
  const int tab = g_varCkey.tab();
  if (tab == -1) return;
  const long long stamp = dsTableWriteStamp(tab);
  if (n.generation != pdHandleGeneration() || n.tab != tab || n.stamp != stamp) {
    n.generation = pdHandleGeneration();
    n.tab = tab;
    n.stamp = stamp;
    n.names.clear();
    n.records.clear();
  }
  if (k >= n.names.size()) {
    n.names.resize(k + 1);
    n.records.resize(k + 1, -1);
  }
  // Only a variable's own record answers as PDFIRE would for its name.
  n.names[k].assign(name);
  n.records[k] = pdTableOf(record) == tab ? record : -1;
}

bool pdTypeIs(std::string_view type, std::string_view text) { return trimBlanks(type) == text; }

bool pdConvertedType(std::string_view type) {
  return pdTypeIs(type, "DISTRIBUTION") || pdTypeIs(type, "SPLINE DIST") || pdTypeIs(type, "DISFIT");
}

bool pdResolveParameters(const VariableDefinition& v, std::vector<int>& refs) {
  const std::size_t npar = v.PARNAM.size();
  refs.assign(npar, -1);
  if (pdTypeIs(v.TYPE, "TIME")) return true;
  if (pdTypeIs(v.TYPE, "PROBABILITY")) {
    if (npar < 1) return true;
    int ierr = 0;
    refs[0] = PDFIRE("EVENT", v.PARNAM[0], ierr);
    if (refs[0] == -1) {
      MSGPUT("Illegal specification of argument.");
      MSGPUT("There is no event named:");
      MSGADDTXT(1, v.PARNAM[0]);
      MSGUSE(2);
      return false;
    }
    return true;
  }
  bool ok = true;
  for (std::size_t k = 0; k < npar; ++k) {
    if (trimBlanks(v.PARNAM[k]).empty()) continue;
    int ierr = 0;
    refs[k] = notedParameter(k, v.PARNAM[k]);
    if (refs[k] == -1) refs[k] = PDFIRE("VARIABLE", v.PARNAM[k], ierr);
    if (refs[k] == -1) {
      MSGPUT("Illegal specification of parameter or");
      MSGPUT("argument. There is no variable named:");
      MSGADDTXT(1, v.PARNAM[k]);
      MSGUSE(2);
      ok = false;
      continue;
    }
    // A coordinate the variable does not have would reach the analysis as
    // an index beyond the variable.
    const int coord = k < v.PARCOORD.size() ? v.PARCOORD[k] : -1;
    if (coord > PDGEDM(refs[k])) {
      MSGPUT("Illegal specification of parameter or");
      MSGPUT("argument. The variable");
      MSGADDTXT(1, v.PARNAM[k]);
      MSGADDTXT(1, "has no coordinate");
      MSGADDINT(1, coord);
      MSGUSE(2);
      ok = false;
    }
  }
  return ok;
}

int pdCheckDefinition(const VariableDefinition& v, std::string_view routine, std::string_view allowed,
                      std::vector<int>& refs, std::vector<double>& cmp, bool& converted) {
  const int nfrac = static_cast<int>(v.FRAC.size());
  const int nopt = static_cast<int>(v.OPT.size());
  if (pdTypeIs(v.TYPE, "SPLINE DIST") && 3 * nfrac + nopt > kMaxSplineData) {
    MSGPUT("Too many spline points:");
    MSGADDINT(1, nfrac);
    MSGADDTXT(1, ".  Only");
    MSGADDINT(1, (kMaxSplineData - nopt) / 3);
    MSGADDTXT(1, allowed);
    MSGUSE(2);
    return -7;
  }
  const int npar = static_cast<int>(v.PARNAM.size());
  if (static_cast<int>(v.PARCOORD.size()) < npar || static_cast<int>(v.PARDBL.size()) < npar) {
    MSGMISUSE(routine, "fewer parameter coordinates or numbers than names:", npar);
    return -6;
  }
  if (!pdResolveParameters(v, refs)) return -6;
  converted = false;
  if (!pdConvertParameters(v, cmp, converted)) return -5;
  return 0;
}

bool pdConvertParameters(const VariableDefinition& v, std::vector<double>& cmp, bool& converted) {
  converted = false;
  cmp.clear();
  if (!pdConvertedType(v.TYPE)) return true;
  for (const std::string& n : v.PARNAM)
    if (!trimBlanks(n).empty()) return true;
  std::vector<double> input;
  const std::size_t npar = v.PARNAM.size();
  input.assign(v.PARDBL.begin(),
               v.PARDBL.begin() + static_cast<std::ptrdiff_t>(std::min(npar, v.PARDBL.size())));
  if (pdTypeIs(v.TYPE, "SPLINE DIST")) {
    const std::size_t nf = v.FRAC.size();
    input.push_back(static_cast<double>(nf));
    input.insert(input.end(), v.FRAC.begin(), v.FRAC.end());
    for (std::size_t k = 0; k < nf; ++k) input.push_back(k < v.CUMPRB.size() ? v.CUMPRB[k] : 0.0);
    for (std::size_t k = 0; k < nf; ++k) input.push_back(v.WEIGHT.size() == nf ? v.WEIGHT[k] : 1.0);
    input.insert(input.end(), v.OPT.begin(), v.OPT.end());
  }
  if (input.size() > static_cast<std::size_t>(kWorkRoom)) return false;
  std::array<int, DIS_ATR_LENGTH> iatr{};
  std::array<double, DIS_ATR_LENGTH> ratr{};
  int ival = 0;
  double rval = 0.0;
  DISATR("DISABLE", " ", ival, rval, iatr, ratr);
  int idist = v.IDIST;
  if (idist == 0) {
    int status = 0;
    DISNUM("DISTRB", pdUpperKey(trimBlanks(v.REF), 12), idist, status);
    if (status != 0) return false;
  }
  LastConversion& last = g_lastConversion;
  if (last.known && last.epoch == DisRegistryEpoch() && last.idist == idist && last.dim == v.DIM &&
      last.inseq == v.INSEQ && sameBits(last.input, input)) {
    cmp = last.cmp;
    converted = true;
    return true;
  }
  // The work room lives on the stack: a heap block of its size costs more
  // than the conversion of a simple distribution itself.
  std::array<double, kWorkRoom> out{};
  int ncpar = 0;
  int ierr = 0;
  DISPAR(idist, v.DIM, v.INSEQ, input, ncpar, out, iatr, ratr, ierr);
  if (ierr != 0) return false;
  cmp.assign(out.begin(), out.begin() + std::clamp(ncpar, 0, kWorkRoom));
  converted = true;
  last.known = true;
  last.epoch = DisRegistryEpoch();
  last.idist = idist;
  last.dim = v.DIM;
  last.inseq = v.INSEQ;
  last.input = input;
  last.cmp = cmp;
  return true;
}

void pdCreateCoordinateNames(const VariableDefinition& v, int IAREC) {
  const std::string name = pdTrimmed(v.NAME);
  const std::string_view subkind = pdTypeIs(v.TYPE, "CONSTANT") ? " " : "1D-VARIABLE";
  FunctionId id;
  const bool function = pdTypeIs(v.TYPE, "FUNCTION") && functionId(v.REF, id);
  for (int i = 1; i <= v.DIM; ++i) {
    std::string text = name;
    if (v.DIM > 1) {
      std::string coord = std::to_string(i);
      if (function) {
        std::string t(79, ' ');
        int status = 0;
        PIGECH("COORDNAME", id.sublib, id.funcno, 0, i, t, status);
        if (status != 0) {
          MSGPUT(trimBlanks(t));
          MSGUSE(1);
        }
        coord = pdTrimmed(t);
      }
      text += "-" + coord;
    }
    int status = 0;
    PDCRCN("VAR-COORD", subkind, text, IAREC, v.DIM == 1 ? -1 : i, status);
  }
}

std::string pdParameterName(const VariableDefinition& v, int k, ArgumentNameReader* names) {
  const std::string_view name = trimBlanks(v.NAME);
  // The name and its suffix made in one text.
  auto suffixed = [&](std::string_view suffix) {
    std::string text;
    text.reserve(name.size() + 1 + suffix.size());
    text.append(name);
    text += '-';
    text.append(suffix);
    return text;
  };
  const std::string_view type = trimBlanks(v.TYPE);
  if (type == "FUNCTION") {
    int status = 0;
    if (names != nullptr) return suffixed(names->name(k, status));
    std::string arg(80, ' ');
    PIGEAN(v.REF, static_cast<int>(v.PARNAM.size()), k, arg, status);
    return suffixed(trimBlanks(arg));
  }
  if (type == "DISTRIBUTION" || type == "DISFIT") {
    std::string p(12, ' ');
    DISENM(v.INSEQ, v.DIM, k, p);
    return suffixed(trimBlanks(p));
  }
  if (type == "SPLINE DIST") return suffixed(k == 1 ? "Lower-Bound" : "Upper-Bound");
  return std::string(name);
}

void pdDeleteNames(int IAREC, int DIM, int NPAR) {
  if (DIM == 1) {
    PDDECN("VAR-COORD", IAREC, -1);
  } else {
    for (int i = 1; i <= DIM; ++i) PDDECN("VAR-COORD", IAREC, i);
  }
  for (int k = 1; k <= NPAR; ++k) PDDECN("VAR-PARAM", IAREC, k);
}

void PDCRVA(const VariableDefinition& v, int& IERR) {
  IERR = 0;
  int ierr = 0;
  if (PDFIRE("VARIABLE", pdFixed(v.NAME, 12), ierr) != -1) {
    MSGPUT("Variable");
    MSGADDTXT(1, v.NAME);
    MSGADDTXT(1, "already exists.");
    MSGUSE(2);
    IERR = -1;
    return;
  }
  std::vector<int> refs;
  std::vector<double> cmp;
  bool converted = false;
  IERR = pdCheckDefinition(v, "PDCRVA", "is allowed.", refs, cmp, converted);
  if (IERR != 0) return;
  const int npar = static_cast<int>(v.PARNAM.size());
  const int nfrac = static_cast<int>(v.FRAC.size());
  const int nopt = static_cast<int>(v.OPT.size());
  FunctionId id;
  const bool function = pdTypeIs(v.TYPE, "FUNCTION");
  if (function && !functionId(v.REF, id)) {
    IERR = -3;
    return;
  }
  int iarec = -1;
  DSDYINIT(g_variable.tab(), iarec, ierr);
  if (ierr != 0 || iarec == -1) {
    MSGPUT("Cannot create new Variable record in database");
    MSGUSE(2);
    IERR = -2;
    return;
  }
  const bool blankRef = pdTypeIs(v.TYPE, "CONSTANT") || pdTypeIs(v.TYPE, "TIME");
  const std::string ckey = pdUpperKey(trimBlanks(v.NAME), 12);
  const std::array<ModelField*, 5> textFields = {&g_varCkey, &g_varName, &g_varDesc, &g_varType, &g_varRef};
  const std::array<std::string_view, 5> texts = {ckey, v.NAME, v.DESC, v.TYPE,
                                                 blankRef ? std::string_view(" ") : v.REF};
  const std::array<int, 5> widths = {12, 12, 80, 12, 12};
  pdPutTexts(textFields, iarec, texts, widths);
  // EXT, INTLEV and PRC are 0, which the new record holds already: the other
  // ten take two record accesses instead of three, and the three are counted
  // as the puts they were.
  const std::array<ModelField*, 10> intFields = {&g_varRec,    &g_varDim,   &g_varInseq, &g_varLow,
                                                 &g_varUpp,    &g_varStp,   &g_varSin,   &g_varFop,
                                                 &g_varTimder, &g_varSimvar};
  const std::array<int, 10> ints = {iarec, v.DIM, v.INSEQ, -1, -1, -1, -1, -1, -1, -1};
  pdPutInts(intFields, iarec, ints);
  dsCountAccesses(g_variable.tab(), 3);
  // The function's option record itself: one without option types is told
  // apart from none.
  const int funrec = function ? PDFIRE("FUNCTION", v.REF, ierr) : -1;
  const int optrec = funrec != -1 ? pdGetInt(g_funFop, funrec) : -1;
  if (function && optrec != -1) {
    const int nopt = pdIsRecordOf(g_optTyp, optrec) ? pdCount(g_optTyp, optrec) : 0;
    int status = 0;
    PDCRFUOPT("VARIABLE", v.NAME, v.REF, iarec, nopt, status);
    if (status != 0) {
      removePartial(iarec, v, {}, 0);
      IERR = status < 0 ? status : -2;
      return;
    }
  }
  // The function's record as found above: making the option record changes
  // no FUNCTION record.
  if (funrec != -1) PDLDFO("FUNCTION", funrec);
  pdCreateCoordinateNames(v, iarec);
  std::vector<int> values;
  if (pdTypeIs(v.TYPE, "TIME")) {
    values.assign(5, -1);
  } else if (pdTypeIs(v.TYPE, "PROBABILITY")) {
    int a = -1;
    if (npar >= 1) PDCRVL(iarec, "VARIABLE.VAL", refs[0], 0, 0.0, a);
    if (npar >= 1 && a == -1) {
      removePartial(iarec, v, values, 0);
      IERR = -8;
      return;
    }
    if (a != -1) values.push_back(a);
  } else {
    if (function) PDLDFO("VARIABLE", iarec);
    // A function of many arguments has its names read once for all of them.
    ArgumentNameReader names(v.REF, npar);
    // Nor is each of its parameter names searched for before it is made: two
    // searches per subkind tell that the new variable has no parameter name of
    // it, and the loop makes each number once (nothing else makes names
    // meanwhile). 0 not asked yet, 1 none, -1 some.
    std::array<int, 3> noNames = {0, 0, 0};
    for (int k = 1; k <= npar; ++k) {
      const std::size_t i = static_cast<std::size_t>(k - 1);
      int a = -1;
      PDCRVL(iarec, "VARIABLE.VAL", refs[i], refs[i] == -1 ? -1 : v.PARCOORD[i], v.PARDBL[i], a);
      if (a == -1) {
        removePartial(iarec, v, values, k - 1);
        IERR = -8;
        return;
      }
      values.push_back(a);
      int status = 0;
      const std::string_view subkind = refs[i] == -1 ? "NUMERICAL" : " ";
      int& none = noNames[refs[i] == -1 ? 2 : 0];
      if (none == 0 && npar >= kManyNames) none = pdHasNoNames("VAR-PARAM", subkind, iarec) ? 1 : -1;
      const std::string text = pdParameterName(v, k, function ? &names : nullptr);
      if (none == 1) {
        pdCreateNewName("VAR-PARAM", subkind, text, iarec, k, status);
      } else {
        PDCRCN("VAR-PARAM", subkind, text, iarec, k, status);
      }
    }
  }
  pdPutIntArray(g_varVal, iarec, values);
  if (v.FITGIVEN == 1) pdPutIntArray(g_varFit, iarec, v.FIT);
  if (nfrac > 0) {
    pdPutDblArray(g_varFrac, iarec, v.FRAC);
    pdPutDblArray(g_varCumprb, iarec, v.CUMPRB.subspan(0, std::min(v.CUMPRB.size(), v.FRAC.size())));
  }
  if (!v.WEIGHT.empty()) pdPutDblArray(g_varWeight, iarec, v.WEIGHT);
  if (nopt > 0) pdPutDblArray(g_varOpt, iarec, v.OPT);
  if (converted) pdPutDblArray(g_varCmp, iarec, cmp);
  const std::array<double, 4> strata = {3.0, 1.0, 0.0, 0.0};
  pdPutDblArray(g_varStrata, iarec, strata);
  markWrittenVariable(v, iarec, refs, values);
}

namespace {

// The numbers of the distribution and input sequence PICRDV found last, by
// the texts it was given. A model is built of many variables of one
// distribution, and the numbers depend on the registry alone, which changes
// only by registration, DISINI and reset: each raises its epoch, and a new
// epoch forgets the answer.
struct DistributionNumbers {
  int epoch = 0;
  bool known = false;
  std::string distribution;
  std::string inseqName;
  int idist = 0;
  int inseq = 0;
};

}  // namespace

void PICRDV(std::string_view NAME, std::string_view DESC, std::string_view DISTRIBUTION, int DIM,
            std::string_view INSEQNAME, std::span<const std::string> PARNAM, std::span<const int> PARCOORD,
            std::span<const double> PARDBL, int& IERR) {
  IERR = 0;
  static DistributionNumbers last;
  int idist = 0;
  int inseq = 0;
  if (last.known && last.epoch == DisRegistryEpoch() && last.distribution == DISTRIBUTION &&
      last.inseqName == INSEQNAME) {
    idist = last.idist;
    inseq = last.inseq;
  } else {
    const auto number = [](const char* category, std::string_view name, int& n) {
      int status = 0;
      DISNUM(category, pdUpperKey(trimBlanks(name), 12), n, status);
      return status == 0;
    };
    if (!number("DISTRB", DISTRIBUTION, idist)) {
      MSGPUT("Illegal distribution name:");
      MSGADDTXT(1, DISTRIBUTION);
      IERR = -3;
    } else if (!number("INPSEQ", INSEQNAME, inseq)) {
      MSGPUT("Illegal input sequence name:");
      MSGADDTXT(1, INSEQNAME);
      IERR = -4;
    }
    last.known = IERR == 0;
    if (last.known) {
      last.epoch = DisRegistryEpoch();
      last.distribution.assign(DISTRIBUTION);
      last.inseqName.assign(INSEQNAME);
      last.idist = idist;
      last.inseq = inseq;
    }
  }
  if (IERR == 0) {
    VariableDefinition v =
        frontDefinition("DISTRIBUTION", NAME, DESC, DISTRIBUTION, DIM, inseq, PARNAM, PARCOORD, PARDBL);
    v.IDIST = idist;
    PDCRVA(v, IERR);
  }
  if (IERR < 0) issueCannotCreate(NAME);
}

void PICRSV(std::string_view NAME, std::string_view DESC, std::span<const std::string> PARNAM,
            std::span<const int> PARCOORD, std::span<const double> PARDBL, std::span<const double> FRAC,
            std::span<const double> CUMPRB, std::span<const double> WEIGHT, int ACCURACY, int SHAPE, int TAIL,
            int& IERR) {
  std::array<double, 11> opt{};
  int nopt = 0;
  PDSPLS(static_cast<int>(FRAC.size()), static_cast<int>(WEIGHT.size()), ACCURACY, SHAPE, TAIL, nopt, opt,
         IERR);
  std::string ref(12, ' ');
  int status = 0;
  DISNAM(DISDST.Spline1Dim, ref, status);
  VariableDefinition v;
  v.TYPE = "SPLINE DIST";
  v.NAME = NAME;
  v.DESC = DESC;
  v.REF = ref;
  v.DIM = 1;
  v.INSEQ = DISSEQ.Spline1D;
  v.PARNAM = PARNAM.subspan(0, std::min<std::size_t>(2, PARNAM.size()));
  v.PARCOORD = PARCOORD;
  v.PARDBL = PARDBL;
  v.FRAC = FRAC;
  v.CUMPRB = CUMPRB;
  v.WEIGHT = WEIGHT;
  v.OPT = std::span<const double>(opt.data(), static_cast<std::size_t>(nopt));
  PDCRVA(v, IERR);
  if (IERR < 0) issueCannotCreate(NAME);
}

void PICRFV(std::string_view NAME, std::string_view DESC, std::string_view FUNCTION, int DIM,
            std::span<const std::string> PARNAM, std::span<const int> PARCOORD,
            std::span<const double> PARDBL, int& IERR) {
  IERR = 0;
  int ierr = 0;
  if (PDFIRE("FUNCTION", FUNCTION, ierr) == -1) {
    MSGPUT("There is no function named:");
    MSGADDTXT(1, FUNCTION);
    IERR = -3;
  } else {
    PDCRVA(frontDefinition("FUNCTION", NAME, DESC, FUNCTION, DIM, 0, PARNAM, PARCOORD, PARDBL), IERR);
  }
  if (IERR < 0) issueCannotCreate(NAME);
}

void PICRPV(std::string_view NAME, std::string_view DESC, std::string_view EVENT, std::string_view KIND,
            int& IERR) {
  const std::array<std::string, 1> parnam = {std::string(EVENT)};
  const std::array<int, 1> coord = {0};
  const std::array<double, 1> dbl = {0.0};
  const std::string ref = probabilityKind(KIND);
  PDCRVA(frontDefinition("PROBABILITY", NAME, DESC, ref, 1, 0, parnam, coord, dbl), IERR);
  if (IERR < 0) issueCannotCreate(NAME);
}

void PICRGV(std::string_view NAME, std::string_view DESC, std::string_view VARIABLE, int& IERR) {
  const std::array<std::string, 1> parnam = {std::string(VARIABLE)};
  const std::array<int, 1> coord = {1};
  const std::array<double, 1> dbl = {0.0};
  PDCRVA(frontDefinition("GENERATED", NAME, DESC, " ", 1, 0, parnam, coord, dbl), IERR);
  if (IERR < 0) issueCannotCreate(NAME);
}

void PICRTV(std::string_view NAME, std::string_view DESC, int& IERR) {
  VariableDefinition v;
  v.TYPE = "TIME";
  v.NAME = NAME;
  v.DESC = DESC;
  v.REF = " ";
  PDCRVA(v, IERR);
  if (IERR < 0) issueCannotCreate(NAME);
}

void PDSPLS(int NFRAC, int NWEIGHT, int ACCURACY, int SHAPE, int TAIL, int& NOPT, std::span<double> OPT,
            int& IERR) {
  int nmax = 0;
  int nmin = 0;
  if (SHAPE == 1) {
    nmax = NFRAC + 5;
    nmin = 6;
  } else {
    nmax = TAIL == 2 ? NFRAC + 4 : NFRAC + 2;
    nmin = 4;
  }
  const int knots = ACCURACY == 3 ? nmax : ACCURACY == 2 ? (nmax + nmin) / 2 : nmin;
  const std::array<double, 11> opt = {static_cast<double>(knots),
                                      SHAPE == 1 ? 1.0 : 0.0,
                                      2.0,
                                      0.1,
                                      0.0,
                                      3.0,
                                      3.0,
                                      0.0,
                                      SHAPE == 1 ? 1.0 : static_cast<double>(TAIL),
                                      static_cast<double>(ACCURACY),
                                      NWEIGHT == NFRAC ? 1.0 : 0.0};
  std::copy_n(opt.begin(), std::min<std::size_t>(OPT.size(), opt.size()), OPT.begin());
  NOPT = 11;
  IERR = 0;
}

}  // namespace kestra
