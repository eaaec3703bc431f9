// The "Function", "Time" and "Generated" pages: a variable that is the value
// of a function of the model, the time of a process analysis, and a variable
// whose distribution is generated from another variable.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/commands/variables/page_support.hpp"
#include "app/commands/variables/variable_dialogs.hpp"
#include "base/messages/messages.hpp"
#include "database/records/record_access.hpp"
#include "functions/function_identification.hpp"
#include "functions/model_records.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/record_presence.hpp"
#include "model/variables/variable_change.hpp"
#include "model/variables/variables.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

using namespace vardlg;

struct FunctionId {
  int dim = 0;
  int narg = 0;
};

// PIFUID of the function NAME (KIND "FUNCTION") or through variable RECORD.
bool identify(std::string_view name, std::string_view kind, int record, FunctionId& id) {
  int sublib = 0, funcno = 0, nopt = 0, ierr = 0;
  PIFUID(name, kind, record, id.dim, sublib, funcno, id.narg, nopt, ierr);
  return ierr == 0;
}

// The fields fnIdentifyFunction reads of a FUNCTION record, each in one
// counted record access.
constexpr std::array<std::string_view, 5> kIdentityFields = {"FUNCTION.SUBLIB", "FUNCTION.FUNCNO",
                                                             "FUNCTION.NARG", "FUNCTION.DIM", "FUNCTION.FOP"};

// The function the list box names, as last looked up and identified. The
// list box keeps its function from one creation to the next (a library
// function when none was chosen), and every opening of the dialog updates
// this page: the lookup and the identification would be made afresh at every
// command. They read only the FUNCTION table, so the answers hold while it is
// not written and the same model database is open; an identification kept
// counts the record reads it made (the option types it also reads are not
// counted, nor used here).
struct KeptFunction {
  long long generation = -1;
  int tab = -1;
  long long stamp = -1;
  std::string name;
  int found = -1;
  bool identified = false;
  int reads = 0;
  FunctionId id;
};
KeptFunction g_keptFunction;

// The kept answers for the function NAME when they are those of the model
// now, else nullptr (and nothing kept).
KeptFunction* keptFunction(std::string_view name) {
  KeptFunction& k = g_keptFunction;
  int tab = -1, fld = -1;
  if (!fnField("FUNCTION.CKEY", tab, fld)) return nullptr;
  const long long stamp = dsTableWriteStamp(tab);
  if (k.generation == pdHandleGeneration() && k.tab == tab && k.stamp == stamp && k.name == name) return &k;
  k = KeptFunction{};
  k.generation = pdHandleGeneration();
  k.tab = tab;
  k.stamp = stamp;
  k.name = name;
  k.found = fnFindFunction(name);
  return &k;
}

// fnFindFunction(NAME); KEPT is the kept answers it came from (nullptr:
// none), which hold for the identification that follows while nothing is
// written between.
int findFunction(std::string_view name, KeptFunction*& kept) {
  kept = keptFunction(name);
  return kept != nullptr ? kept->found : fnFindFunction(name);
}

// The same for the function NAME whose record FOUND has been looked up
// already (-1: none, which PIFUID then reports) by findFunction, which gave
// K: a page update runs at every opening of the dialog and needs the lookup,
// and the test of the kept answers, once.
bool identifyFound(std::string_view name, int found, KeptFunction* k, FunctionId& id) {
  if (found == -1) return identify(name, "FUNCTION", -1, id);
  if (k != nullptr && k->found == found && k->identified) {
    dsCountAccesses(k->tab, k->reads);
    id = k->id;
    return true;
  }
  int sublib = 0, funcno = 0, nopt = 0;
  fnIdentifyFunction(found, id.dim, sublib, funcno, id.narg, nopt);
  if (k != nullptr && k->found == found) {
    // A field the dictionary lacks is not read.
    int t = -1, f = -1;
    k->reads = static_cast<int>(std::count_if(kIdentityFields.begin(), kIdentityFields.end(),
                                              [&](std::string_view n) { return fnField(n, t, f); }));
    k->identified = true;
    k->id = id;
  }
  return true;
}

int markAll(int dim, int argVec, int argVal) {
  int status = putValidation("Dim", dim);
  if (status == XS_OK) status = putValidation("ArgVec", argVec);
  if (status == XS_OK) status = putValidation("ArgVal", argVal);
  return status == XS_OK ? 0 : 1;
}

void noDimension(std::string_view function) {
  MSGPUT("Please specify a dimension for the");
  MSGADDTXT(1, function);
  MSGADDTXT(0, " function.");
  MSGUSE(102);
}

// The argument texts of an accept: from "ArgVal" while it is valid, else
// from "ArgVec"; false after the messages.
bool readArguments(std::vector<std::string>& texts, ValueTriples& triples) {
  int validity = 0, status = 0;
  XSGVLD("ArgVal", validity, status);
  const std::string_view key = validity == -1 ? "ArgVal" : "ArgVec";
  if (getTexts(key, texts) != XS_OK) texts.clear();
  return readValueTexts(texts, "is not a valid argument value", triples);
}

void confirm(std::string_view verb, std::string_view name, std::string_view link, std::string_view function,
             const std::vector<std::string>& texts) {
  MSGPUT(verb);
  MSGADDTXT(1, name);
  MSGADDTXT(1, link);
  MSGADDTXT(1, function);
  MSGADDTXT(0, "(");
  MSGADDTXT(1, joinedTexts(texts));
  MSGADDTXT(0, " )");
  MSGUSE(0);
}

}  // namespace

void CBCRFV(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const std::string_view action = trimmedView(ACTION);
  int status = 0;
  if (endsWith(action, "Upd")) {
    std::string function;
    status = getText("Func", kNameWidth, function);
    if (status != XS_OK && status != XS_NO_KEY) {
      STATUS = 1;
      return;
    }
    // The list box keeps the function of the variable created before, and
    // the opening updates every page whatever page the user then takes: a
    // function deleted since is no choice of this creation and must not stop
    // it. Chosen on the function page itself, it is still reported.
    if (function.empty()) {
      STATUS = markAll(0, 0, 0);
      return;
    }
    KeptFunction* kept = nullptr;
    const int found = findFunction(function, kept);
    if (action == "Cre+Var+Fun+Upd" && found == -1) {
      STATUS = markAll(0, 0, 0);
      return;
    }
    FunctionId id;
    if (!identifyFound(function, found, kept, id)) {
      STATUS = 1;
      return;
    }
    STATUS = markAll(id.dim == 0 ? -1 : 0, id.narg != 0 ? 0 : -1, id.narg != 0 ? -1 : 0);
    return;
  }
  if (action == "Cre+Var+Fun+Arg+Fil") {
    std::string function;
    if (!choiceForFill("Func", "ArgVal", function, STATUS)) return;
    // A function of any number of arguments names none: the update has
    // switched to the free list ("ArgVec"), and the named list stays empty.
    // So does a remembered function deleted since, which the opening's
    // update has dropped. Any other name that is no function goes to the
    // filler, which says so.
    FunctionId id;
    KeptFunction* kept = nullptr;
    const int found = findFunction(function, kept);
    const bool exists = found != -1;
    int validity = 0;
    XSGVLD("ArgVal", validity, status);
    if ((!exists && status == XS_OK && validity != -1) ||
        (exists && identifyFound(function, found, kept, id) && id.narg == 0)) {
      STATUS = putTexts("ArgVal", {}) == XS_OK ? 0 : 1;
      return;
    }
    STATUS = fill("FUNCTION-ARG", function, "ArgVal", action) == 0 ? 0 : 1;
    return;
  }
  if (action == "Cre+Var+Fun+Acc") {
    std::string name, desc, function;
    if (getText("Name", kNameWidth, name) != XS_OK || getText("Descr", kDescWidth, desc) != XS_OK ||
        getText("Func", kNameWidth, function) != XS_OK) {
      STATUS = 1;
      return;
    }
    int validity = 0, dimension = 0;
    XSGVLD("Dim", validity, status);
    if (validity == -1) {
      XSGINT("Dim", dimension, status);
      if (status != XS_OK) {
        noDimension(function);
        STATUS = 1;
        return;
      }
    } else {
      FunctionId id;
      if (!identify(function, "FUNCTION", -1, id)) {
        STATUS = 1;
        return;
      }
      dimension = id.dim;
    }
    std::vector<std::string> texts;
    ValueTriples triples;
    if (!readArguments(texts, triples)) {
      STATUS = 1;
      return;
    }
    int ierr = 0;
    PICRFV(name, desc.empty() ? " " : desc, function, dimension, triples.names, triples.coords,
           triples.numbers, ierr);
    if (ierr != 0) {
      STATUS = 1;
      return;
    }
    confirm("Created variable", name, "as", function, texts);
    return;
  }
  illegalAction("CBCRFV", action);
  STATUS = 1;
}

void CBCHFV(std::string_view ACTION, std::string_view NAME, std::string_view STORED, std::string_view CHOSEN,
            int& STATUS) {
  STATUS = 0;
  const std::string action = trimmed(ACTION);
  int status = 0;
  if (endsWith(action, "Upd")) {
    if (trimmed(CHOSEN) != "FUNCTION") {
      XSPUND("Func", status);
      STATUS = status == XS_OK ? markAll(0, 0, 0) : 1;
      return;
    }
    std::string own;
    int ownDim = 0, ownArgs = 0;
    if (trimmed(STORED) == "FUNCTION") {
      std::string ref(kNameWidth, ' ');
      int ierr = 0;
      PIGEFV(NAME, ownDim, ref, ownArgs, ierr);
      if (ierr != 0) {
        STATUS = 1;
        return;
      }
      own = trimmed(ref);
    }
    std::string function;
    FunctionId id;
    bool ok = false;
    if (!contains(action, "+Fun")) {
      function = own;
      XSPTXT("Func", function.empty() ? " " : function, status);
      ok = status == XS_OK && identify(function, "VARIABLE", pdFindVariable(NAME), id);
    } else {
      ok = getText("Func", kNameWidth, function) == XS_OK && identify(function, "FUNCTION", -1, id);
    }
    if (!ok) {
      STATUS = 1;
      return;
    }
    const bool dimValid = id.dim == 0;
    const bool named = id.narg > 0;
    if (markAll(dimValid ? -1 : 0, named ? 0 : -1, named ? -1 : 0) != 0) {
      STATUS = 1;
      return;
    }
    const std::string_view argKey = named ? "ArgVal" : "ArgVec";
    if (!own.empty() && upper(own) == upper(function)) {
      std::vector<std::string> texts;
      int available = 0;
      if (!parameterTexts(NAME, texts, available)) {
        STATUS = 1;
        return;
      }
      int put = 0;
      XSPTVC(argKey, texts, put, status);
      if (status == XS_BAD_INDEX) {
        reportCut("No. of argument names available is  : $$$$$",
                  "No. of argument names transferred is: $$$$$", static_cast<int>(texts.size()), put);
        status = XS_OK;
      }
      if (status == XS_OK && dimValid) XSPINT("Dim", ownDim, status);
    } else {
      XSPUND(argKey, status);
      if (status == XS_OK && dimValid) XSPUND("Dim", status);
    }
    STATUS = status == XS_OK ? 0 : 1;
    return;
  }
  if (action == "Cha+Var+Fun+Acc") {
    std::string desc, function;
    if (getText("Descr", kDescWidth, desc) != XS_OK || getText("Func", kNameWidth, function) != XS_OK) {
      STATUS = 1;
      return;
    }
    int validity = 0, dimension = 0;
    XSGVLD("Dim", validity, status);
    if (validity == -1) {
      XSGINT("Dim", dimension, status);
      if (status != XS_OK) {
        noDimension(function);
        STATUS = 1;
        return;
      }
    } else {
      // The variable's own dimension while it still refers to this function.
      FunctionId id;
      if (!identify(function, "FUNCTION", -1, id)) {
        STATUS = 1;
        return;
      }
      dimension = id.dim;
      std::string ref(kNameWidth, ' ');
      int ownDim = 0, ownArgs = 0, ierr = 0;
      PIGEFV(NAME, ownDim, ref, ownArgs, ierr);
      if (ierr == 0 && upper(trimmed(ref)) == upper(function) && ownDim > 0) dimension = ownDim;
    }
    std::vector<std::string> texts;
    ValueTriples triples;
    if (!readArguments(texts, triples)) {
      STATUS = 1;
      return;
    }
    const std::string via = dependencyCycle(NAME, triples.names);
    if (!via.empty()) {
      reportCycle(NAME, via);
      STATUS = 1;
      return;
    }
    int ierr = 0;
    PICHFV(NAME, desc.empty() ? " " : desc, function, dimension, triples.names, triples.coords,
           triples.numbers, ierr);
    if (ierr != 0) {
      STATUS = 1;
      return;
    }
    confirm("Changed variable", trimmed(NAME), "to", function, texts);
    return;
  }
  illegalAction("CBCHFV", action);
  STATUS = 1;
}

void CBCRTV(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const std::string action = trimmed(ACTION);
  if (action != "Cre+Var+Tim+Acc") {
    illegalAction("CBCRTV", action);
    STATUS = 1;
    return;
  }
  std::string name, desc;
  if (getText("Name", kNameWidth, name) != XS_OK || getText("Descr", kDescWidth, desc) != XS_OK) {
    STATUS = 1;
    return;
  }
  int ierr = 0;
  PICRTV(name, desc.empty() ? " " : desc, ierr);
  if (ierr != 0) {
    STATUS = 1;
    return;
  }
  MSGPUT("Created variable");
  MSGADDTXT(1, name);
  MSGADDTXT(1, "as Time.");
  MSGUSE(0);
}

void CBCHTV(std::string_view ACTION, std::string_view NAME, std::string_view, std::string_view, int& STATUS) {
  STATUS = 0;
  const std::string action = trimmed(ACTION);
  if (endsWith(action, "Upd")) return;
  if (action != "Cha+Var+Gtm+Acc") {
    illegalAction("CBCHTV", action);
    STATUS = 1;
    return;
  }
  std::string desc;
  if (getText("Descr", kDescWidth, desc) != XS_OK) {
    STATUS = 1;
    return;
  }
  int ierr = 0;
  PICHTV(NAME, desc.empty() ? " " : desc, ierr);
  if (ierr != 0) {
    STATUS = 1;
    return;
  }
  MSGPUT("Changed variable");
  MSGADDTXT(1, trimmed(NAME));
  MSGADDTXT(1, "to Time.");
  MSGUSE(0);
}

void CBCRGV(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const std::string action = trimmed(ACTION);
  if (action != "Cre+Var+Gds+Acc") {
    illegalAction("CBCRGV", action);
    STATUS = 1;
    return;
  }
  std::string name, desc, variable;
  if (getText("Name", kNameWidth, name) != XS_OK || getText("Descr", kDescWidth, desc) != XS_OK ||
      getText("GVar", kNameWidth, variable) != XS_OK) {
    STATUS = 1;
    return;
  }
  int ierr = 0;
  PICRGV(name, desc.empty() ? " " : desc, variable, ierr);
  if (ierr != 0) {
    STATUS = 1;
    return;
  }
  MSGPUT("Created variable");
  MSGADDTXT(1, name);
  MSGADDTXT(1, "as distribution of variable");
  MSGADDTXT(1, variable);
  MSGADDTXT(0, ".");
  MSGUSE(0);
}

void CBCHGV(std::string_view ACTION, std::string_view NAME, std::string_view STORED, std::string_view CHOSEN,
            int& STATUS) {
  STATUS = 0;
  const std::string action = trimmed(ACTION);
  int status = 0;
  if (endsWith(action, "Upd")) {
    const bool any = PIISTP("VAR-DISTRIB");
    XSPVLD("GdsVar", any ? -1 : 1, status);
    if (status != XS_OK) {
      STATUS = 1;
      return;
    }
    if (!any) return;
    if (trimmed(CHOSEN) == "GENERATED" && trimmed(STORED) == "GENERATED") {
      std::string ref(kNameWidth, ' ');
      int ierr = 0;
      PIGEGV(NAME, ref, ierr);
      if (ierr != 0) {
        STATUS = 1;
        return;
      }
      XSPTXT("GVar", ref, status);
    } else {
      XSPUND("GVar", status);
    }
    STATUS = status == XS_OK ? 0 : 1;
    return;
  }
  if (action != "Cha+Var+Gds+Acc") {
    illegalAction("CBCHGV", action);
    STATUS = 1;
    return;
  }
  std::string desc, variable;
  if (getText("Descr", kDescWidth, desc) != XS_OK || getText("GVar", kNameWidth, variable) != XS_OK) {
    STATUS = 1;
    return;
  }
  int ierr = 0;
  PICHGV(NAME, desc.empty() ? " " : desc, variable, ierr);
  if (ierr != 0) {
    STATUS = 1;
    return;
  }
  MSGPUT("Changed variable");
  MSGADDTXT(1, trimmed(NAME));
  MSGADDTXT(1, "to variable");
  MSGADDTXT(1, variable);
  MSGUSE(0);
}

}  // namespace kestra
