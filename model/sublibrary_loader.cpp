// Loading the sublibraries into the model database.
#include "model/sublibrary_loader.hpp"

#include <algorithm>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_scalar.hpp"
#include "functions/function_information.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"
#include "functions/model_records.hpp"
#include "model/deletion.hpp"
#include "model/name_lists.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {
namespace {

constexpr int kUndefined = 999999;
constexpr int kDescWidth = 80;
constexpr int kOptionNameWidth = 25;

std::string fixed(std::string_view text, int width) {
  std::string s(trimBlanks(text).substr(0, static_cast<std::size_t>(width)));
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

std::string trimmed(std::string_view text) { return std::string(trimBlanks(text)); }

// The records of TABLE in storage order.
std::vector<int> recordsOf(std::string_view table) {
  std::vector<int> out;
  int t = 0;
  int f = 0;
  if (!fnField(table, t, f)) return out;
  int a = -1;
  for (DSADAD(t, JALLNX, a); a != -1; DSADAD(t, JALLNX, a)) out.push_back(a);
  return out;
}

int tableOf(std::string_view table) {
  int t = -1;
  int f = 0;
  return fnField(table, t, f) ? t : -1;
}

// A new record of TABLE with its arrays initialised, or -1.
int newRecord(std::string_view table) {
  const int t = tableOf(table);
  int a = -1;
  int ierr = 1;
  if (t != -1) DSDYINIT(t, a, ierr);
  return ierr == 0 ? a : -1;
}

// References of user-defined functions to library functions, kept by name
// across the reload: an integration function's integrand and a response
// surface's approximated function are FUNCTION record numbers, which the
// reload gives to other records.
struct LibraryReference {
  std::string field;
  int record;
  std::string name;
};

std::vector<LibraryReference> libraryReferences() {
  std::vector<LibraryReference> refs;
  for (const auto& [table, field] :
       {std::pair{"INTFUNC", "INTFUNC.INTFUN"}, std::pair{"RSUFUNC", "RSUFUNC.APPFUN"}}) {
    for (const int r : recordsOf(table)) {
      const int fun = fnGetInt(field, r);
      if (fnIsRecordOf("FUNCTION", fun) && fnGetInt("FUNCTION.SUBLIB", fun) >= 1)
        refs.push_back({field, r, trimmed(fnGetText("FUNCTION.NAME", fun, 12))});
    }
  }
  return refs;
}

// Points each kept reference at the library function of its name; one that
// the library no longer offers is left without a function (its evaluation
// then fails with a message) instead of pointing at another record.
void restoreReferences(const std::vector<LibraryReference>& refs) {
  for (const LibraryReference& r : refs) fnPutInt(r.field, r.record, fnFindFunction(r.name));
}

// Deletes every SUBLIB record and the FUNCTION records of library functions
// (sublibrary code 1 and above), each with its option record.
void deleteLibraryRecords() {
  const int sublibs = tableOf("SUBLIB");
  for (const int r : recordsOf("SUBLIB")) PDDERE(sublibs, r);
  const int functions = tableOf("FUNCTION");
  for (const int r : recordsOf("FUNCTION"))
    if (fnGetInt("FUNCTION.SUBLIB", r) >= 1) PDDERE(functions, r);
}

// What a load writes, in the order it writes it.
struct PlannedSublibrary {
  std::string name;
  std::string desc;
  int number = 0;
  int select = 0;
  std::vector<std::string> names;
};
struct PlannedFunction {
  std::string name;
  std::string desc;
  int dim = 0;
  int sublib = 0;
  int funcno = 0;
  int narg = 0;
  int nopt = 0;
};

// The state of one load: the first error stops all writing. A load that
// only plans asks the library everything and checks it the same way, but
// keeps what it would write instead of writing it.
struct Load {
  int status = 0;
  bool planOnly = false;
  std::vector<PlannedSublibrary> sublibraries;
  std::vector<PlannedFunction> functions;
  void error(int severity = 5) {
    MSGUSE(severity);
    status = -1;
  }
};

int askInteger(std::string_view code, int sublib, int funcno, int preset, int optno = 0) {
  int ians = code.substr(0, 3) == "OPT" ? optno : preset;
  int status = 0;
  PIGELI(code, sublib, funcno, ians, status);
  return ians;
}

std::string askText(std::string_view code, int sublib, int funcno, int width, int r = 0, int s = 0) {
  std::string text(static_cast<std::size_t>(width), ' ');
  int status = 0;
  PIGELC(code, sublib, funcno, r, s, text, status);
  return text;
}

std::string_view loaderKindWord(int type) {
  if (type >= 1) return "MEN";
  if (type == -1) return "TXT";
  if (type == -2) return "DBL";
  if (type == -3) return "INT";
  return "FIL";
}

// "of function option" NAME, or "of function option no" I for a nameless one.
void addOptionName(const std::string& optName, int i) {
  if (trimBlanks(optName).empty()) {
    MSGADDTXT(1, "of function option no");
    MSGADDINT(1, i);
  } else {
    MSGADDTXT(1, "of function option");
    MSGADDTXT(1, trimBlanks(optName));
  }
}

// Checks the options of function FUNCNO of SUBLIB and puts their defaults into
// the pending options.
void loadOptions(Load& load, int sublib, int funcno, const std::string& name, int nopt) {
  const int n = std::min(std::max(nopt, 0), kMaxFunctionOptions);
  std::vector<std::string> optNames(static_cast<std::size_t>(n));
  std::vector<int> items(static_cast<std::size_t>(n), 0);
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    items[k] = askInteger("OPTINF", sublib, funcno, 0, i);
    optNames[k] = askText("OPTNAME", sublib, funcno, kOptionNameWidth, i);
    if (trimBlanks(optNames[k]).empty()) {
      MSGPUT("Error in function");
      MSGADDTXT(1, name);
      MSGADDTXT(0, ": Function option no.");
      MSGADDINT(1, i);
      MSGADDTXT(1, "has no name");
      load.error();
    }
    for (int j = 1; j <= items[k]; ++j) {
      if (!trimBlanks(askText("OPTMENU", sublib, funcno, kDescWidth, i, j)).empty()) continue;
      MSGPUT("Error in function");
      MSGADDTXT(1, name);
      MSGADDTXT(0, ": Menu entry no,");
      MSGADDINT(1, j);
      addOptionName(optNames[k], i);
      MSGADDTXT(1, "has no name.");
      load.error();
    }
  }
  // The defaults, so that the function answers its counts and names as a new
  // function record will hold them.
  FUNOPTBUF& buf = funOptBuf();
  buf.count = n;
  buf.name = fixed(name, 12);
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    buf.ival[k] = 0;
    buf.dval[k] = 0.0;
    buf.text[k].assign(kDescWidth, ' ');
    int type = 0;
    double d = 0.0;
    std::string text(kDescWidth, ' ');
    bool failed = false;
    PIGEOPINF(name, sublib, funcno, "OPTINF", "", i, 0, type, d, text, failed);
    buf.type[k] = type;
    int ival = 0;
    PIGEOPINF(name, sublib, funcno, "OPTDEF", loaderKindWord(type), i, 0, ival, d, text, failed);
    if (type == -1 || type == -4) buf.text[k] = fixed(text, kDescWidth);
    if (type == -2) buf.dval[k] = d;
    if (type == -3 || type >= 1) buf.ival[k] = ival;
    if (type >= 1 && (ival < 1 || ival > type)) {
      MSGPUT("Error in function");
      MSGADDTXT(1, name);
      MSGADDTXT(0, ": Default menu entry no,");
      MSGADDINT(1, ival);
      addOptionName(optNames[k], i);
      MSGADDTXT(1, "is outside bounds: [1,");
      MSGADDINT(0, type);
      MSGADDTXT(0, "]");
      load.error();
    }
  }
}

// Examines function F of sublibrary K, adds its name to NAMES and writes its
// record while the load has no error.
void loadFunction(Load& load, int k, const std::string& sublName, int f, std::vector<std::string>& names) {
  const std::string name = fixed(askText("FUNCNAME", k, f, 12), 12);
  const int nopt = askInteger("NOPT", k, f, 0);
  if (nopt < 0 || nopt > kMaxFunctionOptions) {
    MSGPUT("Error in function");
    MSGADDTXT(1, name);
    MSGADDTXT(0, ": Number of function options is");
    MSGADDINT(1, nopt);
    MSGADDTXT(0, ". The valid range is [0,");
    MSGADDINT(0, kMaxFunctionOptions);
    MSGADDTXT(0, ".");
    load.error();
  }
  loadOptions(load, k, f, trimmed(name), nopt);
  const int narg = askInteger("FUNCNARG", k, f, kUndefined);
  int dim = askInteger("FUNCNCOORD", k, f, kUndefined);
  const std::string desc = askText("FUNCDESC", k, f, kDescWidth);
  // Names are kept in ascending order of their characters.
  if (static_cast<int>(names.size()) < kMaxSublibraryFunctions) {
    const auto at = std::find_if(names.begin(), names.end(), [&](const std::string& n) { return n > name; });
    names.insert(at, name);
  }
  std::string label = "ERROR in function:";
  if (trimBlanks(name).empty()) {
    label += " " + std::to_string(f);
    MSGPUT("Function number:");
    MSGADDINT(1, f);
    MSGADDTXT(1, "in sublibrary:");
    MSGADDTXT(1, sublName);
    MSGADDTXT(1, "has no name");
    load.error();
  } else {
    label += " " + trimmed(name);
  }
  label = label.substr(0, 70);
  const auto labelled = [&](std::string_view line) {
    MSGPUT(label);
    MSGPUT(line);
  };
  if (dim == kUndefined) {
    labelled("The number of coordinates of the function is not defined");
    load.error();
    dim = 0;
  } else if (dim < 0) {
    labelled("The number of coordinates of the function is negative");
    load.error();
  } else if (dim > 1) {
    for (int c = 1; c <= dim; ++c) {
      if (!trimBlanks(askText("COORDNAME", k, f, kDescWidth, 0, c)).empty()) continue;
      labelled("Coordinate number:");
      MSGADDINT(1, c);
      MSGADDTXT(1, "of the function has no name");
      load.error();
    }
  }
  if (narg == kUndefined) {
    labelled("The number of arguments of the function is not defined");
    load.error();
    return;
  }
  if (narg < 0) {
    labelled("The number of arguments of the function is negative");
    load.error();
  } else {
    for (int a = 1; a <= narg; ++a) {
      if (!trimBlanks(askText("ARGNAME", k, f, kDescWidth, 0, a)).empty()) continue;
      labelled("Argument number:");
      MSGADDINT(1, a);
      MSGADDTXT(1, "of the function has no name");
      load.error();
    }
  }
  if (load.status != 0) return;
  if (load.planOnly) {
    load.functions.push_back({trimmed(name), desc, dim, k, f, narg, nopt});
    return;
  }
  int status = 0;
  PDCRLIBFU(trimmed(name), desc, dim, k, f, narg, nopt, status);
  if (status != 0) load.status = -1;
}

void loadSublibrary(Load& load, int k) {
  const int nfunc = askInteger("SUBLNFUNC", k, 0, kUndefined);
  const std::string name = trimmed(askText("SUBLNAME", k, 0, 12));
  const std::string desc = askText("SUBLDESC", k, 0, kDescWidth);
  std::string label = "in sublibrary: " + name;
  if (name.empty()) {
    MSGPUT("ERROR in sublibrary number:");
    MSGADDINT(1, k);
    MSGPUT("The sublibrary has no name");
    load.error();
    label = "in sublibrary: " + std::to_string(k);
  }
  label = label.substr(0, 30);
  if (nfunc == kUndefined || nfunc < 1 || nfunc > kMaxSublibraryFunctions) {
    MSGPUT("ERROR " + label);
    if (nfunc == kUndefined) {
      MSGPUT("The number of functions in the sublibrary is not defined");
    } else if (nfunc < 1) {
      MSGPUT("The number of functions in the sublibrary is not poitive");
    } else {
      MSGPUT("There are too many functions:");
      MSGADDINT(1, nfunc);
      MSGADDTXT(1, "in the sublibrary");
      MSGPUT("Only:");
      MSGADDINT(1, kMaxSublibraryFunctions);
      MSGADDTXT(1, "functions are allowed in a sublibrary");
    }
    load.error();
    return;
  }
  std::vector<std::string> names;
  for (int f = 1; f <= nfunc; ++f) loadFunction(load, k, name, f, names);
  if (load.status != 0) return;
  const int select = name == "Distribution" || name == "KESTRAVerify" ? 0 : 1;
  if (load.planOnly) {
    load.sublibraries.push_back({name, desc, k, select, names});
    return;
  }
  int status = 0;
  PDCRSUBL(name, desc, k, select, names, status);
  if (status != 0) load.status = -1;
}

void loadLibrary(Load& load) {
  const int count = askInteger("NSUBLIB", 0, 0, kUndefined);
  if (count == kUndefined) {
    MSGPUT("The number of sublibraries in EVALDL is not defined");
    load.error();
  } else if (count < 1) {
    MSGPUT("Illegal number of sublibraries:");
    MSGADDINT(1, count);
    MSGADDTXT(1, "in EVALDL");
    load.error();
  } else {
    for (int k = 1; k <= count; ++k) loadSublibrary(load, k);
  }
}

// Whether the model already holds exactly what the planned LOAD would
// write after deleting the library's records: the same sublibraries and
// library functions, in the same order, each with its options at their
// library defaults (the selection of the sublibraries is compared too when
// SELECTION, since a reload without a selection to restore leaves each at
// its default). Then the reload would change nothing but record numbers, and
// is left out.
bool libraryAsPlanned(const Load& load, bool selection) {
  const std::vector<int> sublibs = recordsOf("SUBLIB");
  if (sublibs.size() != load.sublibraries.size()) return false;
  for (std::size_t i = 0; i < sublibs.size(); ++i) {
    const int r = sublibs[i];
    const PlannedSublibrary& p = load.sublibraries[i];
    std::vector<std::string> names;
    for (const std::string& n : p.names) names.push_back(fixed(n, kSublibraryNameWidth));
    if (fnGetText("SUBLIB.CKEY", r, 12) != fixed(fnKey(p.name), 12) ||
        fnGetText("SUBLIB.NAME", r, 12) != fixed(p.name, 12) ||
        fnGetText("SUBLIB.DESC", r, kDescWidth) != fixed(p.desc, kDescWidth) ||
        fnGetInt("SUBLIB.NUMBER", r) != p.number || (selection && fnGetInt("SUBLIB.SELECT", r) != p.select) ||
        fnGetTexts("SUBLIB.FUNNAM", r, kSublibraryNameWidth) != names)
      return false;
  }
  // The user's functions may stand anywhere among the library's: a model
  // holds the library's first from its creation, and after a reload the
  // user's first; either way each function keeps its record.
  std::vector<int> library;
  for (const int r : recordsOf("FUNCTION"))
    if (fnGetInt("FUNCTION.SUBLIB", r) >= 1) library.push_back(r);
  if (library.size() != load.functions.size()) return false;
  for (std::size_t i = 0; i < library.size(); ++i) {
    const int r = library[i];
    const PlannedFunction& p = load.functions[i];
    if (fnGetText("FUNCTION.CKEY", r, 12) != fixed(fnKey(p.name), 12) ||
        fnGetText("FUNCTION.NAME", r, 12) != fixed(p.name, 12) ||
        fnGetText("FUNCTION.DESC", r, kDescWidth) != fixed(p.desc, kDescWidth) ||
        fnGetInt("FUNCTION.REC", r) != r || fnGetInt("FUNCTION.DIM", r) != p.dim ||
        fnGetInt("FUNCTION.SUBLIB", r) != p.sublib || fnGetInt("FUNCTION.FUNCNO", r) != p.funcno ||
        fnGetInt("FUNCTION.NARG", r) != p.narg)
      return false;
    if (p.nopt < 1 ? fnGetInt("FUNCTION.FOP", r) != -1 : !fnOptionsAreLibraryDefaults(r, p.nopt))
      return false;
  }
  return true;
}

}  // namespace

void PDLDFULIB(int NEWDB, int& STATUS) {
  Load load;
  FNTABON() = 0;
  std::vector<std::string> selected;
  std::vector<LibraryReference> refs;
  const bool existing = (NEWDB & 1) == 0;
  bool reload = true;
  if (existing) {
    PIFLNA(" ", "SUBLIB");
    const LISTAREA& list = pdListArea();
    for (int i = 0; i < list.count && i < static_cast<int>(list.entries.size()); ++i)
      selected.push_back(trimmed(list.entries[static_cast<std::size_t>(i)]));
    // The library is asked first: a model that already holds what it offers
    // is not written (an opening that changes nothing leaves the file as it
    // was). A library in error is said once, and the opening fails as it
    // would after a reload.
    load.planOnly = true;
    loadLibrary(load);
    reload = load.status == 0 && !libraryAsPlanned(load, selected.empty());
    if (reload) {
      load = Load{};
      refs = libraryReferences();
      deleteLibraryRecords();
    }
  }
  if (reload) loadLibrary(load);
  funOptBuf().count = 0;
  if (existing && (reload || load.status == 0)) {
    restoreReferences(refs);
    if (!selected.empty()) {
      int missing = 0;
      PISELSUBL(selected, missing);
    }
  }
  STATUS = load.status;
  if (STATUS == -1) {
    MSGPUT("");
    MSGPUT(" *********************************************");
    MSGPUT(" *                                           *");
    MSGPUT(" *    Please correct the function library    *");
    MSGPUT(" *                                           *");
    MSGPUT(" *********************************************");
    MSGUSE(0);
    MSGPUT("");
  }
}

void PDCRSUBL(std::string_view NAME, std::string_view DESC, int NUMBER, int SELECT,
              std::span<const std::string> NAMES, int& STATUS) {
  STATUS = 0;
  const std::string name = trimmed(NAME);
  int ierr = 0;
  if (PDFIRE("SUBLIB", name, ierr) != -1) {
    MSGPUT("A sublibrary with the name");
    MSGADDTXT(1, name);
    MSGADDTXT(1, "already exists.");
    MSGPUT("Cannot create sublibrary");
    MSGADDTXT(1, name);
    MSGUSE(3);
    STATUS = -1;
    return;
  }
  const int a = newRecord("SUBLIB");
  if (a == -1) {
    MSGPUT("Database error: Cannot create new Sublibrary");
    MSGADDTXT(1, "record");
    MSGPUT("Cannot create sublibrary");
    MSGADDTXT(1, name);
    MSGUSE(3);
    STATUS = -2;
    return;
  }
  fnPutText("SUBLIB.CKEY", a, fnKey(name), 12);
  fnPutText("SUBLIB.NAME", a, name, 12);
  fnPutText("SUBLIB.DESC", a, DESC, kDescWidth);
  fnPutInt("SUBLIB.NUMBER", a, NUMBER);
  fnPutInt("SUBLIB.SELECT", a, SELECT);
  if (!NAMES.empty()) {
    std::vector<std::string> names;
    for (const std::string& n : NAMES) names.push_back(fixed(n, kSublibraryNameWidth));
    fnAppendTexts("SUBLIB.FUNNAM", a, names, kSublibraryNameWidth);
  }
}

void PDCRLIBFU(std::string_view NAME, std::string_view DESC, int DIM, int SUBLIB, int FUNCNO, int NARG,
               int NOPT, int& STATUS) {
  STATUS = 0;
  const std::string name = trimmed(NAME);
  const auto cannot = [&](int severity) {
    MSGPUT("Cannot create function");
    MSGADDTXT(1, name);
    MSGUSE(severity);
  };
  if (fnFindFunction(name) != -1) {
    MSGPUT("A function with name");
    MSGADDTXT(1, name);
    MSGADDTXT(1, "already exists.");
    cannot(2);
    STATUS = -1;
    return;
  }
  const int a = newRecord("FUNCTION");
  if (a == -1) {
    MSGPUT("Database error: Cannot create new Function record");
    cannot(2);
    STATUS = -2;
    return;
  }
  fnPutText("FUNCTION.CKEY", a, fnKey(name), 12);
  fnPutText("FUNCTION.NAME", a, name, 12);
  fnPutText("FUNCTION.DESC", a, DESC, kDescWidth);
  fnPutInt("FUNCTION.REC", a, a);
  fnPutInt("FUNCTION.DIM", a, DIM);
  fnPutInt("FUNCTION.SUBLIB", a, SUBLIB);
  fnPutInt("FUNCTION.FUNCNO", a, FUNCNO);
  fnPutInt("FUNCTION.NARG", a, NARG);
  fnPutInt("FUNCTION.FOP", a, -1);
  if (NOPT < 1) return;
  int status = 0;
  PDCRFUOPT("FUNCTION", "", name, a, NOPT, status);
  if (status != 0) {
    cannot(2);
    STATUS = status;
  }
}

void PISELSUBL(std::span<const std::string> NAMES, int& MISSING) {
  MISSING = 0;
  const std::vector<int> records = recordsOf("SUBLIB");
  for (const int r : records) fnPutInt("SUBLIB.SELECT", r, 0);
  for (const std::string& n : NAMES) {
    int ierr = 0;
    const int r = PDFIRE("SUBLIB", n, ierr);
    if (r != -1) {
      fnPutInt("SUBLIB.SELECT", r, 1);
      continue;
    }
    MSGPUT("Function library");
    MSGADDTXT(1, trimBlanks(n));
    MSGADDTXT(1, "does not exist");
    MSGUSE(MISSING == 0 ? 2 : 0);
    ++MISSING;
  }
  if (MISSING == static_cast<int>(NAMES.size())) {
    for (const int r : records) fnPutInt("SUBLIB.SELECT", r, 1);
    MSGPUT("None of the selected function libraries exist");
    MSGPUT("All function libraries have been selected");
    MSGUSE(1);
  }
  // The list of selected sublibraries' functions is built anew when next asked for.
  pdSetListMarker("FUNCTION", 0);
}

void PDGESUBL(std::string_view NAME, int& NUMBER, int& CAPACITY, std::span<std::string> NAMES, int& STATUS) {
  STATUS = 0;
  int ierr = 0;
  const int r = PDFIRE("SUBLIB", NAME, ierr);
  if (r == -1) {
    MSGPUT("Sublibrary");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGADDTXT(1, "does not exist.");
    MSGUSE(-1);
    STATUS = -1;
    return;
  }
  NUMBER = fnGetInt("SUBLIB.NUMBER", r);
  const std::vector<std::string> names = fnGetTexts("SUBLIB.FUNNAM", r, kSublibraryNameWidth);
  const int room = std::clamp(CAPACITY, 0, static_cast<int>(NAMES.size()));
  const int n = static_cast<int>(names.size());
  if (n > room) STATUS = n - room;
  CAPACITY = std::min(n, room);
  for (int i = 0; i < CAPACITY; ++i) {
    const auto k = static_cast<std::size_t>(i);
    std::string& out = NAMES[k];
    if (out.empty()) out.assign(kSublibraryNameWidth, ' ');
    putAnswerText(out, names[k]);
  }
}

}  // namespace kestra
