// Information queries about functions of every kind.
#include "functions/function_information.hpp"

#include <algorithm>
#include <array>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/common_area.hpp"
#include "database/constants.hpp"
#include "database/records/record_access.hpp"
#include "database/records/records.hpp"
#include "functions/function_query.hpp"
#include "functions/model_records.hpp"
#include "model_store/field_handles.hpp"
#include "functions/function_options.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {
namespace {

constexpr int kTextWidth = 80;

// FNTABON, the run's function tables, and the model opening the tables were
// made under: a model opened since (a run that ended without the dispatcher,
// a test) is answered from its database.
struct FunctionInformationState {
  int fntabon = 0;
  FUNCTIONRUNTABLES run;
  long long runGeneration = -1;
};
FunctionInformationState g_fnInfo;

bool fromRunTables() { return g_fnInfo.fntabon != 0 && g_fnInfo.runGeneration == pdHandleGeneration(); }

bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// The three user-defined kinds, by sublibrary code.
struct UserKind {
  int sublib;
  int table;                // index into the run tables
  std::string_view record;  // SYMFUNC, INTFUNC, RSUFUNC
  std::string_view dbInt;   // member names, for the messages
  std::string_view runInt;
  std::string_view dbText;
  std::string_view runText;
  std::string_view sublName;
  std::string_view sublDesc;
  std::string_view illegal;  // the run text member's word for a function not in the run
  int gradDb;
  int gradRun;
  int textWord;  // offset from the set-up block of the word that locates the text block
  int nargWord;  // offset from the set-up block of the argument count
};

constexpr std::array<UserKind, 3> kInfoKinds{{
    {SUBL_FORMULA, 0, "SYMFUNC", "PIGEFI", "GTSFIN", "PIGEFC", "GTSFCH", "SYMBOLIC", "SYMBOLIC FUNCTIONS",
     "symbolic", 0, 0, 11, 0},
    {SUBL_INTEGRAL, 1, "INTFUNC", "PIGEII", "GTIFIN", "PIGEIC", "GTIFCH", "INTEGRAL", "INTEGRATION FUNCTIONS",
     "integration", 0, 1, 9, 0},
    {SUBL_RESPONSE, 2, "RSUFUNC", "PIGERI", "GTRFIN", "PIGERC", "GTRFCH", "RESPONSE FUNCTION",
     "RESPONSE FUNCTIONS", "response", 2, 2, 4, 3},
}};

const UserKind* userKind(int sublib) {
  for (const UserKind& k : kInfoKinds)
    if (k.sublib == sublib) return &k;
  return nullptr;
}

void illegalOption(std::string_view member, std::string_view code, int& status) {
  MSGPUT("Programming error:");
  MSGADDTXT(1, member);
  MSGADDTXT(1, ": Illegal option :");
  MSGADDTXT(1, trimBlanks(code));
  MSGUSE(2);
  status = 1;
}

// A function number that names no record of its kind: a programming error of
// the caller or a damaged reference, never a read of another record.
void illegalFunction(std::string_view member, std::string_view kindWord, int& status) {
  MSGPUT("Programming error in");
  MSGADDTXT(1, member);
  MSGADDTXT(0, ":");
  MSGPUT("Illegal");
  MSGADDTXT(1, kindWord);
  MSGADDTXT(1, "functon no.");
  MSGUSE(2);
  status = 1;
}

int recordCount(std::string_view table) {
  int t = 0;
  int f = 0;
  int n = 0;
  if (fnField(table, t, f)) DSNREC(t, n);
  return std::max(n, 0);
}

void putText(std::string& out, std::string_view text) { putAnswerText(out, text); }

// ---- Integer and text members of the user-defined kinds ----------------------

void databaseInteger(const UserKind& k, std::string_view CODE, int FUNCNO, int& IANS, int& STATUS) {
  STATUS = 0;
  const std::string_view code = trimBlanks(CODE);
  const std::string table(k.record);
  if (code == "SUBLNFUNC") {
    IANS = recordCount(table);
  } else if (code == "FUNCNCOORD") {
    IANS = 1;
  } else if (code == "FUNCNARG") {
    if (!fnIsRecordOf(table, FUNCNO)) return illegalFunction(k.dbInt, k.illegal, STATUS);
    IANS = fnGetInt(table + ".NARG", FUNCNO);
  } else if (code == "FUNCGRAD") {
    IANS = k.gradDb;
  } else if (code == "NOPT") {
    IANS = 0;
  } else {
    illegalOption(k.dbInt, CODE, STATUS);
  }
}

void databaseText(const UserKind& k, std::string_view CODE, int FUNCNO, int S, std::string& TEXT,
                  int& STATUS) {
  STATUS = 0;
  const std::string_view code = trimBlanks(CODE);
  const std::string table(k.record);
  if (code == "SUBLNAME") return putText(TEXT, k.sublName);
  if (code == "SUBLDESC") return putText(TEXT, k.sublDesc);
  if (code == "FUNCTYPE") return putText(TEXT, "");
  const bool known = code == "FUNCNAME" || code == "FUNCDESC" || code == "ARGNAME" || code == "ARGDESC";
  if (!known) return illegalOption(k.dbText, CODE, STATUS);
  if (!fnIsRecordOf(table, FUNCNO)) return illegalFunction(k.dbText, k.illegal, STATUS);
  if (code == "FUNCNAME") return putText(TEXT, trimBlanks(fnGetText(table + ".NAME", FUNCNO, 12)));
  if (code == "FUNCDESC") return putText(TEXT, trimBlanks(fnGetText(table + ".DESC", FUNCNO, kTextWidth)));
  // Argument texts: element S of the array, of NARN (NARD) characters for
  // formulas and integrals, of 12 (80) for response surfaces.
  const bool name = code == "ARGNAME";
  const int width = k.sublib == SUBL_RESPONSE
                        ? (name ? 12 : kTextWidth)
                        : std::clamp(fnGetInt(table + (name ? ".NARN" : ".NARD"), FUNCNO), 1, kTextWidth);
  putText(TEXT, trimBlanks(fnGetTextAt(table + (name ? ".ARGNAM" : ".ARGDES"), FUNCNO, width, S)));
}

// The run data position of function FUNCNO of kind K, or 0 when the run's
// table does not hold it.
int runData(const UserKind& k, int FUNCNO) {
  const int n = g_fnInfo.run.count[k.table];
  const int p = g_fnInfo.run.position[k.table];
  if (n <= 0 || !g_fnInfo.run.integer) return 0;
  // Entry i: record number at P + 2(i - 1), set-up block at P + 2i - 1.
  for (int i = 1; i <= n; ++i) {
    int record = 0;
    if (!g_fnInfo.run.integer(p + 2 * (i - 1), record)) return 0;
    if (record == FUNCNO) {
      int d = 0;
      return g_fnInfo.run.integer(p + 2 * i - 1, d) ? d : 0;
    }
  }
  return 0;
}

// Text pair (first position, length) in words W and W + 1 of the text block of
// set-up block D (word 1 at T).
bool runText(const UserKind& k, int d, int w, std::string& text) {
  int t = 0;
  int c = 0;
  int m = 0;
  const auto& word = g_fnInfo.run.integer;
  if (!word(d + k.textWord, t) || !word(t + w - 1, c) || !word(t + w, m)) return false;
  if (m <= 0) {
    text.clear();
    return true;
  }
  return g_fnInfo.run.characters && g_fnInfo.run.characters(c, m, text);
}

void runInteger(const UserKind& k, std::string_view CODE, int FUNCNO, int& IANS, int& STATUS) {
  STATUS = 0;
  const std::string_view code = trimBlanks(CODE);
  if (code == "SUBLNFUNC") {
    IANS = std::max(g_fnInfo.run.count[k.table], 0);
  } else if (code == "FUNCNCOORD") {
    IANS = 1;
  } else if (code == "FUNCNARG") {
    // The set-up block holds the argument count; a function the run does not
    // hold is refused as its text twin refuses it.
    const int d = runData(k, FUNCNO);
    if (d == 0 || !g_fnInfo.run.integer(d + k.nargWord, IANS))
      return illegalFunction(k.runInt, k.illegal, STATUS);
  } else if (code == "FUNCGRAD") {
    IANS = k.gradRun;
  } else if (code == "NOPT") {
    IANS = 0;
  } else {
    illegalOption(k.runInt, CODE, STATUS);
  }
}

void runTextMember(const UserKind& k, std::string_view CODE, int FUNCNO, int S, std::string& TEXT,
                   int& STATUS) {
  STATUS = 0;
  const std::string_view code = trimBlanks(CODE);
  putText(TEXT, "");
  if (code == "SUBLNAME") return putText(TEXT, k.sublName);
  if (code == "SUBLDESC") return putText(TEXT, k.sublDesc);
  // The variable set-up asks every function's smoothness while the run's
  // tables answer; a user-defined function is as smooth in a run as the model
  // says it is outside one: blank.
  if (code == "FUNCTYPE") return;
  int w = 0;
  if (code == "FUNCNAME") {
    w = 2;
  } else if (code == "FUNCDESC") {
    w = 4;
  } else if (code == "ARGNAME" && S >= 1) {
    w = 4 * S + 2;
  } else if (code == "ARGDESC" && S >= 1) {
    w = 4 * S + 4;
  } else {
    return illegalOption(k.runText, CODE, STATUS);
  }
  const int d = runData(k, FUNCNO);
  std::string text;
  if (d == 0 || !runText(k, d, w, text)) return illegalFunction(k.runText, k.illegal, STATUS);
  putText(TEXT, text);
}

// ---- Library members ------------------------------------------------------------

// The static fields of the library members' questions.
struct LibraryQuestion {
  std::array<int, 2> list1{1, 1};
  std::array<double, 2> inc1{1.0, 1.0};
  std::array<int, 1> coord{1};
  std::array<double, 1> arg{0.0};
  std::array<double, 1> value{0.0};
  std::array<int, 1> flag{0};
  FUNCQUERY q;
  FUNCANSWER a;
  LibraryQuestion(std::string_view code, int sublib, int funcno, int n1, int status) {
    q = oneListQuery(code, sublib, funcno);
    q.input = " ";
    q.coords = coord;
    q.args = arg;
    q.list1 = std::span<const int>(list1.data(), static_cast<std::size_t>(n1));
    q.inc1 = std::span<const double>(inc1.data(), static_cast<std::size_t>(n1));
    a.text.assign(kTextWidth, ' ');
    a.values = value;
    a.flags = flag;
    flag[0] = status;
  }
  int ask() {
    FUNLIBDSP(q, a);
    return flag[0];
  }
};

void issueFailure(int status, const std::string& text) {
  if (status != 0 && !trimBlanks(text).empty()) {
    MSGPUT(trimBlanks(text));
    MSGUSE(1);
  }
}

// ---- PIGEAN's memory -------------------------------------------------------------

struct RememberedFunction {
  std::string name;
  long long generation = -1;
  // The FUNCTION table's write stamp when the fields were read: a change,
  // rename or deletion of a function (a new argument count, another record
  // under the name) writes the table and so reads them again.
  long long writes = -1;
  int record = -1;
  int narg = 0;
  int sublib = 0;
  int funcno = 0;
  int fop = -1;
};
RememberedFunction g_pigean;

}  // namespace

int& FNTABON() { return g_fnInfo.fntabon; }

void setFunctionRunTables(FUNCTIONRUNTABLES tables) {
  g_fnInfo.run = std::move(tables);
  g_fnInfo.runGeneration = pdHandleGeneration();
}

void PIFLIB(std::string_view CODE, int SUBLIB, int FUNCNO, int& IANS, int& STATUS) {
  const std::string_view code = trimBlanks(CODE);
  if (!startsWith(code, "OPT")) IANS = 0;
  const UserKind* k = userKind(SUBLIB);
  if (code != "NSUBLIB" && k != nullptr) {
    !fromRunTables() ? databaseInteger(*k, CODE, FUNCNO, IANS, STATUS)
                     : runInteger(*k, CODE, FUNCNO, IANS, STATUS);
    return;
  }
  PIGELI(CODE, SUBLIB, FUNCNO, IANS, STATUS);
}

bool PIGECHARGS(int SUBLIB, int FUNCNO, std::span<std::string> TEXTS) {
  const UserKind* k = userKind(SUBLIB);
  if (k == nullptr || fromRunTables()) return false;
  const std::string table(k->record);
  if (!fnIsRecordOf(table, FUNCNO)) return false;
  // The names are one array of the function's record, read whole here rather
  // than element by element; the width is read once and counted once per
  // name, as each single question reads it, so the model's access counts stay
  // as they were (nothing is written between those reads).
  int width = k->sublib == SUBL_RESPONSE ? 12 : 1;  // 1: as a width that cannot be read
  int t = 0;
  int f = 0;
  const bool counted = k->sublib != SUBL_RESPONSE && fnField(table + ".NARN", t, f);
  if (counted && !TEXTS.empty()) {
    int narn = -1;
    DSXIS1(JGET, t, FUNCNO, f, narn);
    dsCountAccesses(t, static_cast<int>(TEXTS.size()) - 1);
    width = std::clamp(narn, 1, kTextWidth);
  }
  const std::vector<std::string> names = fnGetTexts(table + ".ARGNAM", FUNCNO, width);
  for (std::size_t i = 0; i < TEXTS.size(); ++i)
    putText(TEXTS[i], i < names.size() ? trimBlanks(names[i]) : std::string_view());
  return true;
}

void PIGECH(std::string_view CODE, int SUBLIB, int FUNCNO, int R, int S, std::string& TEXT, int& STATUS) {
  if (const UserKind* k = userKind(SUBLIB)) {
    !fromRunTables() ? databaseText(*k, CODE, FUNCNO, S, TEXT, STATUS)
                     : runTextMember(*k, CODE, FUNCNO, S, TEXT, STATUS);
    return;
  }
  PIGELC(CODE, SUBLIB, FUNCNO, R, S, TEXT, STATUS);
}

void PIGELI(std::string_view CODE, int SUBLIB, int FUNCNO, int& IANS, int& STATUS) {
  LibraryQuestion l(CODE, SUBLIB, FUNCNO, 1, STATUS);
  l.list1[0] = startsWith(trimBlanks(CODE), "OPT") ? IANS : 1;
  l.a.ians = IANS;
  STATUS = l.ask();
  IANS = l.a.ians;
  issueFailure(STATUS, l.a.text);
}

void PIGELR(std::string_view CODE, int SUBLIB, int FUNCNO, int OPTNO, double& DANS, int& STATUS) {
  LibraryQuestion l(CODE, SUBLIB, FUNCNO, 1, STATUS);
  l.list1[0] = OPTNO;
  l.value[0] = DANS;
  STATUS = l.ask();
  DANS = l.value[0];
  issueFailure(STATUS, l.a.text);
}

void PIGELC(std::string_view CODE, int SUBLIB, int FUNCNO, int R, int S, std::string& TEXT, int& STATUS) {
  LibraryQuestion l(CODE, SUBLIB, FUNCNO, 2, STATUS);
  const std::string_view code = trimBlanks(CODE);
  if (startsWith(code, "COORD")) {
    l.coord[0] = S;
  } else if (startsWith(code, "ARG")) {
    l.list1[0] = S;
  } else if (startsWith(code, "OPT")) {
    l.list1 = {R, S};
  }
  STATUS = l.ask();
  if (STATUS == 0) {
    putText(TEXT, l.a.text);
    return;
  }
  issueFailure(STATUS, l.a.text);
  putText(TEXT, "");
}

void PIGEFI(std::string_view CODE, int FUNCNO, int& IANS, int& STATUS) {
  databaseInteger(kInfoKinds[0], CODE, FUNCNO, IANS, STATUS);
}
void PIGEII(std::string_view CODE, int FUNCNO, int& IANS, int& STATUS) {
  databaseInteger(kInfoKinds[1], CODE, FUNCNO, IANS, STATUS);
}
void PIGERI(std::string_view CODE, int FUNCNO, int& IANS, int& STATUS) {
  databaseInteger(kInfoKinds[2], CODE, FUNCNO, IANS, STATUS);
}
void GTSFIN(std::string_view CODE, int FUNCNO, int& IANS, int& STATUS) {
  runInteger(kInfoKinds[0], CODE, FUNCNO, IANS, STATUS);
}
void GTIFIN(std::string_view CODE, int FUNCNO, int& IANS, int& STATUS) {
  runInteger(kInfoKinds[1], CODE, FUNCNO, IANS, STATUS);
}
void GTRFIN(std::string_view CODE, int FUNCNO, int& IANS, int& STATUS) {
  runInteger(kInfoKinds[2], CODE, FUNCNO, IANS, STATUS);
}
void PIGEFC(std::string_view CODE, int FUNCNO, int S, std::string& TEXT, int& STATUS) {
  databaseText(kInfoKinds[0], CODE, FUNCNO, S, TEXT, STATUS);
}
void PIGEIC(std::string_view CODE, int FUNCNO, int S, std::string& TEXT, int& STATUS) {
  databaseText(kInfoKinds[1], CODE, FUNCNO, S, TEXT, STATUS);
}
void PIGERC(std::string_view CODE, int FUNCNO, int S, std::string& TEXT, int& STATUS) {
  databaseText(kInfoKinds[2], CODE, FUNCNO, S, TEXT, STATUS);
}
void GTSFCH(std::string_view CODE, int FUNCNO, int S, std::string& TEXT, int& STATUS) {
  runTextMember(kInfoKinds[0], CODE, FUNCNO, S, TEXT, STATUS);
}
void GTIFCH(std::string_view CODE, int FUNCNO, int S, std::string& TEXT, int& STATUS) {
  runTextMember(kInfoKinds[1], CODE, FUNCNO, S, TEXT, STATUS);
}
void GTRFCH(std::string_view CODE, int FUNCNO, int S, std::string& TEXT, int& STATUS) {
  runTextMember(kInfoKinds[2], CODE, FUNCNO, S, TEXT, STATUS);
}

void PIGEOPINF(std::string_view /*FUNCTION*/, int SUBLIB, int FUNCNO, std::string_view CODE,
               std::string_view TYPE, int OPTNO, int ITEM, int& IANS, double& DANS, std::string& TEXT,
               bool& FAILED) {
  const std::string_view code = trimBlanks(CODE);
  const std::string_view type = trimBlanks(TYPE).substr(0, 3);
  int status = 0;
  if (code == "NOPT" || code == "OPTINF" || (code == "OPTDEF" && (type == "MEN" || type == "INT"))) {
    IANS = OPTNO;
    PIFLIB(CODE, SUBLIB, FUNCNO, IANS, status);
    if (status == 0 && code == "OPTDEF" && type == "MEN")
      PIGECH("OPTMENU", SUBLIB, FUNCNO, OPTNO, IANS, TEXT, status);
  } else if (code == "OPTNAME" || code == "OPTMENU" ||
             (code == "OPTDEF" && (type == "TXT" || type == "FIL"))) {
    PIGECH(CODE, SUBLIB, FUNCNO, OPTNO, ITEM, TEXT, status);
  } else if (code == "OPTDEF" && type == "DBL") {
    PIGECH(CODE, SUBLIB, FUNCNO, OPTNO, ITEM, TEXT, status);
    PIGELR(CODE, SUBLIB, FUNCNO, OPTNO, DANS, status);
  } else {
    FAILED = false;
    return;
  }
  FAILED = status != 0;
}

void pigeanForget() { g_pigean = RememberedFunction{}; }

void PIGEAN(std::string_view FUNCTION, int NARG, int K, std::string& TEXT, int& STATUS) {
  STATUS = 0;
  putText(TEXT, "");
  const std::string name(trimBlanks(FUNCTION));
  RememberedFunction& r = g_pigean;
  // The record fields are read again when another model is open, the record
  // remembered has gone or any function record has been written since.
  int table = -1, field = -1;
  const long long writes = fnField("FUNCTION.NARG", table, field) ? dsTableWriteStamp(table) : -1;
  if (name != r.name || r.generation != pdHandleGeneration() || writes == -1 || r.writes != writes ||
      !fnIsRecordOf("FUNCTION", r.record)) {
    r = RememberedFunction{};
    const int f = fnFindFunction(name);
    if (f == -1) {
      STATUS = -1;
      return;
    }
    r.writes = writes;
    r.record = f;
    r.narg = fnGetInt("FUNCTION.NARG", f);
    r.sublib = fnGetInt("FUNCTION.SUBLIB", f);
    r.funcno = fnGetInt("FUNCTION.FUNCNO", f);
    r.fop = fnGetInt("FUNCTION.FOP", f);
  }
  const auto illegalCount = [&](bool withNarg) {
    MSGPUT("Illegal number of arguments passed to PIGEAN:");
    MSGADDINT(1, NARG);
    MSGPUT("Function:");
    MSGADDTXT(1, name);
    if (withNarg) {
      MSGADDTXT(3, " Number of args:");
      MSGADDINT(1, r.narg);
    }
    MSGUSE(5);
    STATUS = -2;
  };
  if (r.narg > 0 && r.narg != NARG && r.fop == -1) return illegalCount(true);
  if (NARG < 1) return illegalCount(false);
  if (K < 1 || K > NARG) {
    MSGPUT("Name of illegal argument number requested:");
    MSGADDINT(1, K);
    MSGPUT("Function:");
    MSGADDTXT(1, name);
    MSGADDTXT(3, " Number of args:");
    MSGADDINT(1, NARG);
    MSGUSE(5);
    STATUS = -2;
    return;
  }
  std::string text(kTextWidth, ' ');
  int status = 0;
  PIGECH("ARGNAME", r.sublib, r.funcno, NARG, K, text, status);
  if (status == 0) {
    r.name = name;
    r.generation = pdHandleGeneration();
  } else {
    issueFailure(status, text);
    STATUS = -2;
  }
  putText(TEXT, trimBlanks(text));
}

void ArgumentNameReader::name(int K, std::string& TEXT, int& STATUS) { putText(TEXT, name(K, STATUS)); }

std::string_view ArgumentNameReader::name(int K, int& STATUS) {
  const RememberedFunction& r = g_pigean;
  const UserKind* k = userKind(r.sublib);
  // Once a first call has succeeded, a later one finds the same function
  // remembered and passes the same count checks; only the name itself is
  // left, which the database path reads as below.
  // The record remembered is still the function's: nothing is written to the
  // function's records between the calls, so it has not gone since the read.
  const bool same = read_ && K >= 1 && K <= narg_ && k != nullptr && !fromRunTables() &&
                    r.record == record_ && trimBlanks(function_) == r.name &&
                    r.generation == pdHandleGeneration();
  if (!same) {
    text_.assign(kTextWidth, ' ');
    PIGEAN(function_, narg_, K, text_, STATUS);
    read_ = false;
    if (STATUS != 0) return trimBlanks(text_);
    k = userKind(r.sublib);
    if (k == nullptr || fromRunTables()) return trimBlanks(text_);
    const std::string table(k->record);
    if (!fnIsRecordOf(table, r.funcno)) return trimBlanks(text_);
    // At the widest a name can be read; each answer keeps the width it reads.
    names_ = fnGetTexts(table + ".ARGNAM", r.funcno, kTextWidth);
    record_ = r.record;
    if (!fnField(table + ".NARN", narnTab_, narnField_)) narnTab_ = -1;
    narn_ = -2;
    read_ = true;
    return trimBlanks(text_);
  }
  STATUS = 0;
  // The width as the single question reads it (a field the dictionary lacks
  // reads as -1): read once, then counted.
  if (k->sublib != SUBL_RESPONSE && narnTab_ != -1) {
    if (narn_ == -2) {
      narn_ = -1;
      DSXIS1(JGET, narnTab_, r.funcno, narnField_, narn_);
    } else {
      dsCountAccesses(narnTab_, 1);
    }
  }
  const int narn = narnTab_ != -1 ? narn_ : -1;
  const std::size_t width =
      static_cast<std::size_t>(k->sublib == SUBL_RESPONSE ? 12 : std::clamp(narn, 1, kTextWidth));
  const std::size_t i = static_cast<std::size_t>(K - 1);
  const std::string_view name = i < names_.size() ? std::string_view(names_[i]) : std::string_view();
  return trimBlanks(name.substr(0, std::min(width, name.size())));
}

void PIFLFUCN(std::string_view VARIABLE, std::string_view FUNCTION, int DIMDEF, std::span<std::string> NAMES,
              int& NFILLED, int& STATUS) {
  STATUS = 0;
  NFILLED = 0;
  const int f = fnFindFunction(FUNCTION);
  if (f == -1) {
    MSGPUT("Function");
    MSGADDTXT(1, trimBlanks(FUNCTION));
    MSGADDTXT(1, "does not exist.");
    MSGPUT("Cannot fill coordinate names of the function");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  const int dim = fnGetInt("FUNCTION.DIM", f);
  const int sublib = fnGetInt("FUNCTION.SUBLIB", f);
  const int funcno = fnGetInt("FUNCTION.FUNCNO", f);
  const int fop = fnGetInt("FUNCTION.FOP", f);
  const bool hasVariable = !trimBlanks(VARIABLE).empty();
  int variable = -1;
  if (hasVariable) variable = fnFindByKey("VARIABLE.CKEY", VARIABLE);
  int n = dim < 1 ? DIMDEF : dim;
  if (hasVariable && !(fop == -1 && dim != 0)) n = variable == -1 ? 0 : PDGEDM(variable);
  // The names may depend on the options.
  if (fop != -1) {
    if (hasVariable && variable != -1)
      PDLDFO("VARIABLE", variable);
    else if (!hasVariable)
      PDLDFO("FUNCTION", f);
  }
  const int room = static_cast<int>(NAMES.size());
  if (n > room) {
    MSGPUT("Not enough room for all coordinate names,");
    MSGADDINT(1, n - room);
    MSGADDTXT(1, "names skipped");
    MSGUSE(2);
    n = room;
  }
  for (int c = 1; c <= n; ++c) {
    int status = 0;
    PIGECH("COORDNAME", sublib, funcno, 0, c, NAMES[static_cast<std::size_t>(c - 1)], status);
    if (status != 0) {
      STATUS = -2;
      return;
    }
    NFILLED = c;
  }
}

int IVFIND(int VALUE, int N, std::span<const int> V, int STRIDE) {
  for (int i = 1; i <= N; ++i) {
    const long long at = static_cast<long long>(i - 1) * STRIDE;
    if (at < 0 || at >= static_cast<long long>(V.size())) return 0;
    if (V[static_cast<std::size_t>(at)] == VALUE) return i;
  }
  return 0;
}

}  // namespace kestra
