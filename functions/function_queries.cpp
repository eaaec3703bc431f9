// Least form of the function library's queries used by the model store.
#include "functions/function_queries.hpp"

#include <algorithm>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/records.hpp"
#include "functions/function_query.hpp"
#include "functions/model_records.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {
namespace {

// Fills the option work area from stored records and creates those records. PIGEFUOPT reads
// through the installed reader into FUNOPTBUF, whose contents are handed to the plug-in library
// before a function question goes to it. PDCRFUOPT gathers option values, from library queries or
// an existing record, into four parallel arrays and writes them to a new FUNCOPT record. A reader
// must be installed before PIGEFUOPT is called, or it answers STATUS 1.
constexpr int kOptionText = 80;
constexpr std::size_t kOptionBlock = 10;

}  // namespace

void PIGEFUOPT(std::string_view TYPE, std::string_view NAME, int RECORD, int& STATUS) {
  STATUS = 0;
  const std::string type(trimBlanks(TYPE));
  int record = RECORD;
  if (record == 0) {
    int ierr = 0;
    record = PDFIRE(type, NAME, ierr);
    if (record == -1 || ierr != 0) {
      STATUS = 1;
      return;
    }
  }
  FUNOPTBUF& buf = funOptBuf();
  // Cleared before the first query so that a failed one leaves no options of an earlier record
  // pending.
  buf.count = 0;
  int n = 0;
  double d = 0.0;
  std::string text(kOptionText, ' ');
  // Starts as failed, so that having no reader installed ends in the STATUS 1 return below.
  int status = 1;
  const FunctionOptionReader& reader = functionOptionReader();
  if (reader) reader("NOPT", NAME, record, type, 0, n, d, text, status);
  if (status != 0) {
    STATUS = 1;
    return;
  }
  // The area holds 100 options; a record claiming more loads the first 100.
  buf.count = std::clamp(n, 0, kMaxFunctionOptions);
  std::string name(12, ' ');
  if (type == "VARIABLE")
    name = fnGetText("VARIABLE.REF", record, 12);
  else
    PDGERN(record, name);
  buf.name = name;
  for (int i = 1; i <= buf.count; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);  // slot i of the 1-based area
    int flag = 0;
    reader("OPTINF", NAME, record, type, i, flag, d, text, status);
    if (status != 0) {
      STATUS = 1;
      return;
    }
    // A menu's type may be any number from 1 up: 4 becomes 1 here, while -1 to -4 pass unchanged.
    buf.type[k] = std::min(flag, 1);
    buf.text[k].assign(kOptionText, ' ');
    // PIGEFO resets the numbers on entry, so no value of an earlier record remains in these slots.
    reader("OPTVAL", NAME, record, type, i, buf.ival[k], buf.dval[k], buf.text[k], status);
    buf.text[k].resize(kOptionText, ' ');
    if (status != 0) {
      STATUS = 1;
      return;
    }
  }
}

namespace {

// The option values of one record as four parallel arrays.
struct OptionArrays {
  // Index 0 is option 1 in all four arrays; the type tells which of the others carries the value.
  std::vector<int> types;
  std::vector<int> ints;
  std::vector<double> dbls;
  std::vector<std::string> texts;
};

// Gives empty arrays for an invalid reference; appendOptions then fills them up with zero and
// blank options.
OptionArrays storedOptions(int fop) {
  OptionArrays o;
  if (!fnIsRecordOf("FUNCOPT", fop)) return o;
  o.types = fnGetInts("FUNCOPT.OPTTYP", fop);
  o.ints = fnGetInts("FUNCOPT.OPTINT", fop);
  o.dbls = fnGetDbls("FUNCOPT.OPTDBL", fop);
  o.texts = fnGetTexts("FUNCOPT.OPTTXT", fop, kOptionText);
  return o;
}

// Gives the word sent with OPTDEF; 0 falls through to FIL just as -4 does.
std::string_view queryKindWord(int type) {
  if (type >= 1) return "MEN";
  if (type == -1) return "TXT";
  if (type == -2) return "DBL";
  if (type == -3) return "INT";
  return "FIL";
}

// The library defaults of the N options of function FUNCNO of SUBLIB: the
// type ("OPTINF"), then "OPTDEF" by the type's kind word (a menu's default item
// with its text). STATUS 0, or 1 when a query failed.
OptionArrays libraryDefaults(int sublib, int funcno, int n, int& status) {
  OptionArrays o;
  status = 0;
  for (int k = 1; k <= n; ++k) {
    int type = 0;
    double dval = 0.0;
    std::string text(kOptionText, ' ');
    bool failed = false;
    PIGEOPINF("", sublib, funcno, "OPTINF", "", k, 0, type, dval, text, failed);
    int ival = 0;
    // Asked only after the type query succeeded, since the type chooses the kind word.
    if (!failed) PIGEOPINF("", sublib, funcno, "OPTDEF", queryKindWord(type), k, 0, ival, dval, text, failed);
    if (failed) {
      status = 1;
      break;
    }
    o.types.push_back(type);
    o.ints.push_back(ival);
    o.dbls.push_back(dval);
    o.texts.push_back(text);
  }
  return o;
}

// Appends the first N options of O to record A in blocks of at most ten,
// every option taking a place in all four arrays.
void appendOptions(int a, OptionArrays o, int n) {
  const auto size = static_cast<std::size_t>(n);
  // Brings the arrays to one length so that the slices below stay in range: shorter ones are
  // padded, longer ones cut.
  o.types.resize(size, 0);
  o.ints.resize(size, 0);
  o.dbls.resize(size, 0.0);
  o.texts.resize(size, std::string(kOptionText, ' '));
  for (std::size_t b = 0; b < size; b += kOptionBlock) {
    // With 23 options the blocks run from 0 to 10, 10 to 20 and 20 to 23, the end not included.
    const auto e = static_cast<std::ptrdiff_t>(std::min(size, b + kOptionBlock));
    const auto f = static_cast<std::ptrdiff_t>(b);
    fnAppendInts("FUNCOPT.OPTTYP", a, {o.types.begin() + f, o.types.begin() + e});
    fnAppendInts("FUNCOPT.OPTINT", a, {o.ints.begin() + f, o.ints.begin() + e});
    fnAppendDbls("FUNCOPT.OPTDBL", a, {o.dbls.begin() + f, o.dbls.begin() + e});
    fnAppendTexts("FUNCOPT.OPTTXT", a, {o.texts.begin() + f, o.texts.begin() + e}, kOptionText);
  }
}

}  // namespace

// Works in a fixed order: check mode, count and owner, gather the values, create the record, fill
// it, and link it to OWNER last. The checks and library queries come before DSDYINIT, so a refusal
// there leaves no unlinked record behind.
void PDCRFUOPT(std::string_view MODE, std::string_view NAME1, std::string_view NAME2, int OWNER, int N,
               int& STATUS) {
  STATUS = 0;
  const std::string_view mode = trimBlanks(MODE);
  int type = 0;
  std::string fopField;
  if (mode == "FUNCTION") {
    type = 1;
    fopField = "FUNCTION.FOP";
  } else if (mode == "VARIABLE") {
    type = 2;
    fopField = "VARIABLE.FOP";
  } else if (mode == "INTFUNC") {
    type = 3;
    fopField = "FUNCTION.FOP";
  } else if (mode == "RSUFUNC") {
    type = 4;
    fopField = "RSUFUNC.FOP";
  } else {
    MSGPUT("PDCRFUOPT cannot create option records of kind:");
    MSGADDTXT(1, MODE);
    MSGUSE(5);
    STATUS = -4;
    return;
  }
  if (N < 1 || N > kMaxFunctionOptions) {
    MSGPUT("Number of options for function");
    MSGADDTXT(1, type == 4 ? NAME1 : NAME2);
    MSGADDTXT(1, "is");
    MSGADDINT(1, N);
    MSGADDTXT(1, ". The number must be > 0 and < ");
    MSGADDINT(1, kMaxFunctionOptions);
    MSGADDTXT(0, ".");
    MSGUSE(2);
    STATUS = -3;
    return;
  }
  // An owner refers to one record; creating another would overwrite the reference to the first.
  if (fnGetInt(fopField, OWNER) != -1) {
    MSGPUT("A function option record for");
    MSGADDTXT(1, type == 1 || type == 4 ? NAME2 : NAME1);
    MSGADDTXT(1, "already exists.");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  // The values: a library function's defaults; a variable or response
  // surface copies the current values of the function it refers to; an
  // integration function copies its integrand's record, or takes the
  // integrand's defaults when the integrand keeps none.
  const int function = fnFindFunction(NAME2);
  const int source = function == -1 ? -1 : fnGetInt("FUNCTION.FOP", function);
  OptionArrays values;
  if (type == 1 || (type == 3 && !fnIsRecordOf("FUNCOPT", source))) {
    const int fun = type == 1 ? OWNER : function;
    values = libraryDefaults(fnGetInt("FUNCTION.SUBLIB", fun), fnGetInt("FUNCTION.FUNCNO", fun), N, STATUS);
    if (STATUS != 0) return;
  } else {
    values = storedOptions(source);
  }
  int t = 0;
  int f = 0;
  int a = -1;
  int ierr = 0;
  // A table that cannot be resolved leaves the record number at -1, which the test below treats
  // like a failed creation.
  if (fnField("FUNCOPT", t, f)) DSDYINIT(t, a, ierr);
  if (a == -1 || ierr != 0) {
    MSGPUT("Database error: Cannot create new Function");
    MSGPUT("option record for");
    MSGADDTXT(1, NAME2);
    MSGUSE(2);
    STATUS = -2;
    return;
  }
  fnPutInt("FUNCOPT.TYPE", a, type);
  fnPutInt("FUNCOPT.PARENT", a, OWNER);
  appendOptions(a, std::move(values), N);
  fnPutInt(fopField, OWNER, a);
}

// Type and parent are checked first, so a record of another kind or owner is refused without
// library queries. Comparing the vectors includes their length, so a record with 5 options fails
// for N = 6, and the reals must match exactly.
bool fnOptionsAreLibraryDefaults(int FUN, int N) {
  const int fop = fnGetInt("FUNCTION.FOP", FUN);
  if (!fnIsRecordOf("FUNCOPT", fop) || fnGetInt("FUNCOPT.TYPE", fop) != 1 ||
      fnGetInt("FUNCOPT.PARENT", fop) != FUN)
    return false;
  int status = 0;
  const OptionArrays defaults =
      libraryDefaults(fnGetInt("FUNCTION.SUBLIB", FUN), fnGetInt("FUNCTION.FUNCNO", FUN), N, status);
  const OptionArrays stored = storedOptions(fop);
  return status == 0 && stored.types == defaults.types && stored.ints == defaults.ints &&
         stored.dbls == defaults.dbls && stored.texts == defaults.texts;
}

// Prefers the stored record, where the number of types is the count. Without one, user-defined
// functions, whose sublibrary codes are negative, give 0 before the library is asked, and a query
// that returns an error flag gives 0 too.
int functionOptionCount(int FUN) {
  const int fop = fnGetInt("FUNCTION.FOP", FUN);
  if (fnIsRecordOf("FUNCOPT", fop)) return static_cast<int>(fnGetInts("FUNCOPT.OPTTYP", fop).size());
  const int sublib = fnGetInt("FUNCTION.SUBLIB", FUN);
  if (sublib < 1) return 0;
  int n = 0;
  std::string text(80, ' ');
  return FUNLIBASK("NOPT", sublib, fnGetInt("FUNCTION.FUNCNO", FUN), 0, 0, n, text) == 0 ? n : 0;
}

}  // namespace kestra
