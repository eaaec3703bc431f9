// Helpers of the function dialogs' pages, the tests of a function's kind, the
// argument names of a function (PIFLAR) and the put of argument texts and
// formula lines into the dialog's buffer (PIFUTXPUT).
#include "app/commands/functions/function_pages.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "app/commands/functions/function_dialogs.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/records/record_access.hpp"
#include "functions/function_identification.hpp"
#include "functions/function_information.hpp"
#include "functions/function_options.hpp"
#include "functions/function_query.hpp"
#include "functions/model_records.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {

namespace {

// The list fill the start-up installs (CBFILL); empty until then.
struct FunctionListFillState {
  FunctionListFill fill;
};
FunctionListFillState g_listFill;

// The list fill of the pages without CBFILL: the names PIFLAR gives, as
// CBFILL gives them for the two objects of the pages.
void fillThroughPIFLAR(std::string_view object, std::string_view name, std::string_view ident, int& STATUS) {
  STATUS = 0;
  std::vector<std::string> names;
  int count = 0;
  int status = 0;
  PIFLAR("", name, trimBlanks(object) == "FunArgRSuApp" ? "RSuApp" : "", 0, fnpage::kValueWidth, names, count,
         status);
  if (status != 0) {
    STATUS = 1;
    return;
  }
  if (count <= 0) {
    fnpage::say({"No arguments exist to function:", trimBlanks(name)}, 2);
    STATUS = 1;
    return;
  }
  names.resize(static_cast<std::size_t>(count));
  int stored = 0;
  XSPTVC(ident, names, stored, status);
  if (status != 0) STATUS = 1;
}

bool isFunctionOf(int IAREC, int sublib) {
  if (IAREC == -1 || !fnIsRecordOf("FUNCTION", IAREC)) return false;
  return fnGetInt("FUNCTION.SUBLIB", IAREC) == sublib;
}

}  // namespace

void setFunctionListFill(FunctionListFill fill) { g_listFill.fill = std::move(fill); }

bool PIISFS(int IAREC) { return isFunctionOf(IAREC, SUBL_FORMULA); }
bool PIISFI(int IAREC) { return isFunctionOf(IAREC, SUBL_INTEGRAL); }
bool PIISFR(int IAREC) { return isFunctionOf(IAREC, SUBL_RESPONSE); }

void PIFUTXPUT(std::string_view PART, std::string_view KEY, std::span<const std::string> TEXTS, int LINLEN,
               int& STATUS) {
  STATUS = 0;
  const std::string_view part = trimBlanks(PART);
  const int width = part == "NAME"          ? fnpage::kNameWidth
                    : part == "DESCRIPTION" ? fnpage::kDescWidth
                    : part == "FORMULA"     ? std::max(LINLEN, 1)
                                            : 0;
  if (width == 0) return;
  std::vector<std::string> texts;
  texts.reserve(TEXTS.size());
  for (const std::string& t : TEXTS) texts.push_back(fnpage::fixed(t, width));
  int stored = 0;
  XSPTVC(KEY, texts, stored, STATUS);
}

namespace {

// The growing list of a function's own argument names from the last walk:
// Create Variable fills it as it opens and again once the function is chosen,
// and every variable of the function opens the dialog anew. It holds while no
// FUNCTION record and no record of the function's kind is written, in the same
// model opening, with no run's tables to answer; a list whose walk loads
// options is not kept (the load is part of the walk). The reads it stands for
// are counted again when it is given.
struct KeptArgumentNames {
  std::string function;
  int ndef = 0;
  int width = 0;
  long long generation = -1;
  int functionTable = -1;
  long long functionWrites = -1;
  int kindTable = -1;
  long long kindWrites = -1;
  std::vector<std::string> names;
  RecordReadCounts reads;
};
KeptArgumentNames g_keptArguments;

// The table of the records of a user-defined kind (-1 for another sublibrary).
int kindTable(int sublib) {
  const std::string_view field = sublib == SUBL_FORMULA    ? "SYMFUNC.ARGNAM"
                                 : sublib == SUBL_INTEGRAL ? "INTFUNC.ARGNAM"
                                 : sublib == SUBL_RESPONSE ? "RSUFUNC.ARGNAM"
                                                           : "";
  int t = -1, f = -1;
  return !field.empty() && fnField(field, t, f) ? t : -1;
}

bool keptArgumentsHold(const KeptArgumentNames& k, std::string_view fname, int NDEF, int width) {
  return k.generation == pdHandleGeneration() && k.function == fname && k.ndef == NDEF && k.width == width &&
         dsTableWriteStamp(k.functionTable) == k.functionWrites &&
         dsTableWriteStamp(k.kindTable) == k.kindWrites;
}

// PIFLAR's walk; with GROWING set, NAMES is that vector and grows to every
// argument (new fields of WIDTH characters) instead of cutting the list.
void argumentNames(std::string_view VARNAME, std::string_view FUNNAME, std::string_view KIND, int NDEF,
                   std::span<std::string> NAMES, std::vector<std::string>* growing, int width, int& NCOUNT,
                   int& STATUS) {
  STATUS = 0;
  NCOUNT = 0;
  const std::string_view fname = trimBlanks(FUNNAME);
  const bool approximated = trimBlanks(KIND) == "RSuApp";
  int functionTable = -1, nargField = -1;
  const bool keepable = growing != nullptr && growing->empty() && !approximated && !fname.empty() &&
                        trimBlanks(VARNAME).empty() && FNTABON() == 0 &&
                        fnField("FUNCTION.NARG", functionTable, nargField);
  KeptArgumentNames& kept = g_keptArguments;
  if (keepable && keptArgumentsHold(kept, fname, NDEF, width)) {
    *growing = kept.names;
    NCOUNT = static_cast<int>(kept.names.size());
    kept.reads.replay();
    return;
  }
  // Taken before the walk reads anything: a write on the way leaves a list
  // that the next walk reads again.
  const long long functionWrites = keepable ? dsTableWriteStamp(functionTable) : -1;
  RecordReadCounts reads;
  if (keepable) reads.start();
  int ierr = 0;
  const int fun = fname.empty() ? -1 : PDFIRE("FUNCTION", fname, ierr);
  if (fun == -1) {
    MSGPUT("Function");
    MSGADDTXT(1, fname);
    MSGADDTXT(1, "does not exist.");
    MSGPUT("Cannot fill names of arguments to the function");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  int stored = 0;
  int optrec = -1;
  int sublib = 0;
  int funcno = 0;
  if (approximated) {
    const int rsu = fnGetInt("FUNCTION.RSU", fun);
    if (rsu == -1 || !fnIsRecordOf("RSUFUNC", rsu)) {
      MSGPUT("Function");
      MSGADDTXT(1, fname);
      MSGADDTXT(1, "does not have an approximated function");
      MSGADDTXT(1, "attached.");
      MSGPUT("Cannot fill names of arguments to the");
      MSGADDTXT(1, "approximated function");
      MSGUSE(2);
      STATUS = -1;
      return;
    }
    stored = fnGetInt("RSUFUNC.AFNARG", rsu);
    optrec = fnGetInt("RSUFUNC.FOP", rsu);
    const std::string afun(trimBlanks(fnGetText("RSUFUNC.RFNAME", rsu, fnpage::kNameWidth)));
    int narg = 0;
    int dim = 0;
    int nopt = 0;
    PIFUID(afun, "FUNCTION", 0, dim, sublib, funcno, narg, nopt, ierr);
    if (ierr != 0) {
      STATUS = -1;
      return;
    }
  } else {
    stored = fnGetInt("FUNCTION.NARG", fun);
    sublib = fnGetInt("FUNCTION.SUBLIB", fun);
    funcno = fnGetInt("FUNCTION.FUNCNO", fun);
    optrec = fnGetInt("FUNCTION.FOP", fun);
  }
  const std::string_view vname = trimBlanks(VARNAME);
  const int var = vname.empty() ? -1 : pdFindVariable(vname);
  int n = 0;
  if (vname.empty() || (optrec == -1 && stored != 0)) {
    n = stored > 0 ? stored : NDEF;
  } else {
    n = var == -1 ? 0 : static_cast<int>(fnGetInts("VARIABLE.VAL", var).size());
  }
  // Option-dependent argument names come out right only with the options of
  // whoever owns them loaded.
  if (optrec != -1) {
    if (var != -1) {
      PDLDFO("VARIABLE", var);
    } else {
      PDLDFO(approximated ? "RSUFUNC" : "FUNCTION", fun);
    }
  }
  if (growing != nullptr && n > static_cast<int>(growing->size())) {
    growing->resize(static_cast<std::size_t>(n),
                    std::string(static_cast<std::size_t>(std::max(width, 0)), ' '));
    NAMES = *growing;
  }
  const int room = static_cast<int>(NAMES.size());
  if (n > room) {
    MSGPUT("Not enough room for all argument names,");
    MSGADDINT(1, n - room);
    MSGADDTXT(1, "names skipped");
    MSGUSE(2);
    n = room;
  }
  // All names in one read where the function's record holds them: a list of
  // a function of many arguments is asked for at every creation of a variable.
  std::vector<std::string> texts(static_cast<std::size_t>(std::max(n, 0)),
                                 std::string(fnpage::kDescWidth, ' '));
  if (PIGECHARGS(sublib, funcno, texts)) {
    for (int i = 1; i <= n; ++i) {
      std::string& field = NAMES[static_cast<std::size_t>(i - 1)];
      field =
          fnpage::fixed(trimBlanks(texts[static_cast<std::size_t>(i - 1)]), static_cast<int>(field.size()));
    }
    NCOUNT = n;
    if (const int table = keepable && optrec == -1 ? kindTable(sublib) : -1; table != -1) {
      reads.stop();
      kept = KeptArgumentNames{std::string(fname), NDEF,           width, pdHandleGeneration(),
                               functionTable,      functionWrites, table, dsTableWriteStamp(table),
                               *growing,           reads};
    }
    return;
  }
  for (int i = 1; i <= n; ++i) {
    std::string& field = NAMES[static_cast<std::size_t>(i - 1)];
    std::string text(fnpage::kDescWidth, ' ');
    int status = 0;
    PIGECH("ARGNAME", sublib, funcno, n, i, text, status);
    if (status != 0) {
      STATUS = -2;
      return;
    }
    field = fnpage::fixed(trimBlanks(text), static_cast<int>(field.size()));
    NCOUNT = i;
  }
  NCOUNT = n;
}

}  // namespace

void PIFLAR(std::string_view VARNAME, std::string_view FUNNAME, std::string_view KIND, int NDEF,
            std::span<std::string> NAMES, int& NCOUNT, int& STATUS) {
  argumentNames(VARNAME, FUNNAME, KIND, NDEF, NAMES, nullptr, 0, NCOUNT, STATUS);
}

void PIFLAR(std::string_view VARNAME, std::string_view FUNNAME, std::string_view KIND, int NDEF, int WIDTH,
            std::vector<std::string>& NAMES, int& NCOUNT, int& STATUS) {
  argumentNames(VARNAME, FUNNAME, KIND, NDEF, NAMES, &NAMES, WIDTH, NCOUNT, STATUS);
}

namespace fnpage {

std::string fixed(std::string_view text, int width) {
  std::string out(text.substr(0, std::min(text.size(), static_cast<std::size_t>(std::max(width, 0)))));
  out.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return out;
}

bool begins(std::string_view act, std::string_view head) {
  return fixed(act, static_cast<int>(head.size())) == head;
}

bool ends(std::string_view act, std::string_view tail) {
  const std::string_view a = trimBlanks(act);
  return a.size() >= tail.size() && a.substr(a.size() - tail.size()) == tail;
}

void illegal(std::string_view routine, std::string_view act, int& STATUS) {
  MSGPUT("Callback to S/R");
  MSGADDTXT(1, routine);
  MSGADDTXT(1, "is illegal. Action code:");
  MSGPUT(trimBlanks(act));
  MSGUSE(5);
  STATUS = 1;
}

void say(std::initializer_list<std::string_view> pieces, int severity) {
  bool first = true;
  for (std::string_view p : pieces) {
    if (first) {
      MSGPUT(p);
    } else {
      MSGADDTXT(1, p);
    }
    first = false;
  }
  MSGUSE(severity);
}

void refuse(std::initializer_list<std::string_view> pieces, int& STATUS) {
  say(pieces, 2);
  XSNTRY(1);
  STATUS = 1;
}

bool repeatedArgument(const std::vector<std::string>& names, int& STATUS) {
  // Names are matched as the formula parser and the function library match
  // them: without blanks around them and regardless of case.
  // A set, not a list searched for each name: a function may have thousands
  // of arguments.
  std::unordered_set<std::string> seen;
  seen.reserve(names.size());
  for (const std::string& name : names) {
    if (trimBlanks(name).empty()) continue;
    if (!seen.insert(fnKey(name)).second) {
      refuse({"Argument name", trimBlanks(name), "is given more than once.",
              "Each argument needs a name of its own."},
             STATUS);
      return true;
    }
  }
  return false;
}

std::string getText(std::string_view key, int width, int& STATUS) {
  std::string text(static_cast<std::size_t>(width), ' ');
  XSGTXT(key, text, STATUS);
  // A text longer than its field is kept cut, as the field's width says.
  if (STATUS == -4) STATUS = 0;
  return text;
}

std::vector<std::string> getTexts(std::string_view key, int width, int room, int& STATUS) {
  int count = 0;
  int longest = 0;
  XSGNVL(key, count, longest, STATUS);
  if (STATUS != 0) return {};
  if (room > 0) count = std::min(count, room);
  std::vector<std::string> texts(static_cast<std::size_t>(count),
                                 std::string(static_cast<std::size_t>(width), ' '));
  int fetched = 0;
  XSGTVC(key, texts, fetched, STATUS);
  if (STATUS == -4 || STATUS == -5) STATUS = 0;
  texts.resize(static_cast<std::size_t>(std::max(fetched, 0)));
  return texts;
}

void showValues(std::string_view list, std::string_view vec, int narg, int& STATUS) {
  int s1 = 0;
  int s2 = 0;
  XSPVLD(vec, narg == 0 ? -1 : 0, s1);
  XSPVLD(list, narg > 0 ? -1 : 0, s2);
  STATUS = s1 != 0 ? s1 : s2;
}

void dimensionWarning() {
  say({"Select another function or set function", "dimension to 1 if possible. Only",
       "one-dimensional functions can be used."},
      2);
}

bool identify(std::string_view name, int& narg, bool warn) {
  int sublib = 0;
  int funcno = 0;
  int dim = 0;
  int nopt = 0;
  int ierr = 0;
  PIFUID(name, "FUNCTION", 0, dim, sublib, funcno, narg, nopt, ierr);
  if (ierr != 0) return false;
  if (warn && dim > 1) dimensionWarning();
  return true;
}

void fillValues(std::string_view object, std::string_view name, std::string_view ident, std::string_view act,
                int& STATUS) {
  STATUS = 0;
  if (g_listFill.fill) {
    g_listFill.fill(object, name, ident, act, STATUS);
    if (STATUS != 0) STATUS = 1;
    return;
  }
  fillThroughPIFLAR(object, name, ident, STATUS);
}

}  // namespace fnpage
}  // namespace kestra
