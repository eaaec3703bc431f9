// Function options of functions and variables as the Assign menu sets them.
#include "model/variables/function_option_assignments.hpp"

#include <algorithm>
#include <cstddef>

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/constants.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_scalar.hpp"
#include "functions/function_information.hpp"
#include "functions/function_options.hpp"
#include "model/name_lists.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {
namespace {

// Lists, finds and stores the option values of functions and variables. A request first resolves
// its object to an OptionOwner: the record, its option record and the library function that
// answers for it. Names, menu items and counts are then asked of the library, while the values lie
// in parallel arrays of the option record, indexed by option number. A store finds the option
// number by name, writes the value and asks the library for the argument and coordinate counts
// that follow; for a variable these decide whether the value stays or is put back.
ModelField g_funNarg{"FUNCTION.NARG"};

// The object whose options are meant and the library function that answers
// for them: a variable and the function its REF names, or a function itself.
struct OptionOwner {
  bool variable = false;
  int record = -1;
  // Option record of the object; -1 when it has none or its reference fails the check, and
  // storedOptionCount then gives 0.
  int fop = -1;
  int function = -1;
  int sublib = 0;
  int funcno = 0;
};

bool isVariableType(std::string_view type) { return trimBlanks(type) == "VARIABLE"; }

void saidMissing(bool variable, std::string_view name) {
  MSGPUT(variable ? "Variable" : "Function");
  MSGADDTXT(1, trimBlanks(name));
  MSGADDTXT(1, "does not exist.");
  MSGUSE(2);
}

// False when the object or its function is missing; SAY reports which.
bool findOwner(std::string_view type, std::string_view name, bool say, OptionOwner& o) {
  o = OptionOwner{};
  o.variable = isVariableType(type);
  int ierr = 0;
  o.record = PDFIRE(o.variable ? "VARIABLE" : "FUNCTION", name, ierr);
  if (o.record == -1) {
    if (say) saidMissing(o.variable, name);
    return false;
  }
  o.fop = pdGetInt(o.variable ? g_varFop : g_funFop, o.record);
  if (!pdCheckReference(g_optType, o.fop, o.variable ? "VARIABLE.FOP" : "FUNCTION.FOP")) o.fop = -1;
  // A function answers for itself; for a variable this is replaced by the function its REF names,
  // so SUBLIB and FUNCNO are in both cases read from a function record.
  o.function = o.record;
  if (o.variable) {
    const std::string ref = pdGetText(g_varRef, o.record, 12);
    o.function = PDFIRE("FUNCTION", ref, ierr);
    if (o.function == -1) {
      if (say) saidMissing(false, ref);
      return false;
    }
  }
  o.sublib = pdGetInt(g_funSublib, o.function);
  o.funcno = pdGetInt(g_funFuncno, o.function);
  return true;
}

// One answer of the library about option OPTNO (item ITEM of a menu).
bool askInteger(const OptionOwner& o, std::string_view code, int optno, int& answer) {
  double d = 0.0;
  std::string text(kOptionValueWidth, ' ');
  bool failed = false;
  PIGEOPINF("", o.sublib, o.funcno, code, "", optno, 0, answer, d, text, failed);
  return !failed;
}
bool askText(const OptionOwner& o, std::string_view code, int optno, int item, std::string& text) {
  int ians = 0;
  double d = 0.0;
  text.assign(kOptionValueWidth, ' ');
  bool failed = false;
  PIGEOPINF("", o.sublib, o.funcno, code, "", optno, item, ians, d, text, failed);
  text = std::string(trimBlanks(text));
  return !failed;
}

// The number (from 1) of the option named NAME among the first COUNT, 0
// when none has it; false when the library fails to answer.
bool optionNumber(const OptionOwner& o, int count, std::string_view name, int& number) {
  // Compares on the first 25 characters of the wanted name, the width of kOptionNameWidth, with
  // outer blanks dropped as askText does for the library's text.
  const std::string_view wanted = trimBlanks(name.substr(0, std::min<std::size_t>(name.size(), 25)));
  number = 0;
  std::string text;
  for (int i = 1; i <= count; ++i) {
    if (!askText(o, "OPTNAME", i, 0, text)) return false;
    if (text == wanted) {
      number = i;
      return true;
    }
  }
  return true;
}

// The item texts of option I, none when it is not a menu; false when the
// library fails to answer.
bool menuItems(const OptionOwner& o, int i, std::vector<std::string>& items) {
  int n = 0;
  if (!askInteger(o, "OPTINF", i, n)) return false;
  std::string item;
  // OPTINF gives the number of items, so a 0 runs no turn and leaves the list empty. On a failed
  // answer the items read so far stay in the list; both callers then return without using them.
  for (int k = 1; k <= n; ++k) {
    if (!askText(o, "OPTMENU", i, k, item)) return false;
    items.push_back(item);
  }
  return true;
}

int storedOptionCount(const OptionOwner& o) { return o.fop == -1 ? 0 : pdCount(g_optTyp, o.fop); }

void addName(std::vector<std::string>& names, std::string_view name) {
  names.push_back(pdFixed(name, kOptionNameWidth));
}

// The owners of the option records of TYPE (1 functions, 2 variables) in
// storage order.
void ownersOf(int type, bool firstOnly, std::vector<std::string>& names) {
  const int table = g_funcopt.tab();
  if (table == -1) return;
  int a = -1;
  // DSADAD steps A to the next record, from -1 to the first and back to -1 after the last, so the
  // call serves as start and as step and a continue still moves on.
  for (DSADAD(table, JALLNX, a); a != -1; DSADAD(table, JALLNX, a)) {
    if (pdGetInt(g_optType, a) != type) continue;
    const int parent = pdGetInt(g_optParent, a);
    if (!pdIsRecordOf(type == 2 ? g_variable : g_function, parent)) continue;
    addName(names, pdGetText(type == 2 ? g_varName : g_funName, parent, 12));
    if (firstOnly) return;
  }
}

}  // namespace

void PIFLFO(std::string_view REQUEST, std::string_view OBJTYPE, std::string_view OBJNAME,
            std::string_view OPTNAME, std::vector<std::string>& NAMES, int& STATUS) {
  STATUS = 0;
  NAMES.clear();
  const std::string_view request = trimBlanks(REQUEST);
  if (request == "VARIABLE" || request == "VARFRST") return ownersOf(2, request == "VARFRST", NAMES);
  if (request == "FUNCTION" || request == "FUNFRST") return ownersOf(1, request == "FUNFRST", NAMES);
  if (request != "OPTIONS" && request != "OPTFRST" && request != "MENU") return;
  OptionOwner o;
  // Asked without a report: a missing object shows only as STATUS -2 here, while PIFIFO and PIASFO
  // report it.
  if (!findOwner(OBJTYPE, OBJNAME, false, o)) {
    STATUS = -2;
    return;
  }
  // The count comes from what the object stores, not from the library's NOPT, so options without a
  // stored place are not listed.
  const int count = storedOptionCount(o);
  if (request != "MENU") {
    const int n = request == "OPTFRST" ? std::min(count, 1) : count;
    std::string name;
    for (int i = 1; i <= n; ++i) {
      if (!askText(o, "OPTNAME", i, 0, name)) {
        STATUS = -2;
        return;
      }
      addName(NAMES, name);
    }
    return;
  }
  int i = 0;
  std::vector<std::string> items;
  // An unknown option name gives number 0 and thus an empty list with STATUS 0; a failed library
  // answer gives -2.
  if (!optionNumber(o, count, OPTNAME, i) || (i > 0 && !menuItems(o, i, items))) {
    STATUS = -2;
    return;
  }
  for (const std::string& item : items) addName(NAMES, item);
}

void PIFIFO(std::string_view MODE, std::string_view OBJNAME, std::string_view OBJTYPE,
            std::string_view OPTNAME, std::string_view MENUTEXT, int& IOPT, int& IMENU, int& STATUS) {
  STATUS = 0;
  OptionOwner o;
  if (!findOwner(OBJTYPE, OBJNAME, true, o)) {
    STATUS = -1;
    return;
  }
  int nopt = 0;
  if (!askInteger(o, "NOPT", 0, nopt)) {
    STATUS = -2;
    return;
  }
  std::vector<std::string> items;
  // Searches all options the library counts, so the number may lie beyond what the object stores;
  // PIASFO tests for that before it writes.
  if (!optionNumber(o, nopt, OPTNAME, IOPT)) {
    STATUS = -2;
    return;
  }
  if (IOPT == 0) {
    MSGPUT("Error: Function option name '");
    MSGADDTXT(0, trimBlanks(OPTNAME.substr(0, std::min<std::size_t>(OPTNAME.size(), 25))));
    MSGADDTXT(0, "' is not recognized.");
    MSGUSE(2);
    STATUS = -2;
    return;
  }
  if (trimBlanks(MODE) != "MENU") return;
  if (!menuItems(o, IOPT, items)) {
    STATUS = -2;
    return;
  }
  const std::string_view menu = trimBlanks(MENUTEXT.substr(0, std::min<std::size_t>(MENUTEXT.size(), 80)));
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (items[k] == menu) {
      IMENU = static_cast<int>(k) + 1;  // items count from 1
      return;
    }
  }
  MSGPUT("Error: Function option menu entry name '");
  MSGADDTXT(0, menu);
  MSGADDTXT(0, "' is not recognized.");
  MSGUSE(2);
  STATUS = -3;
}

void PIASFO(std::string_view OBJNAME, std::string_view OBJTYPE, std::string_view KIND,
            std::string_view OPTNAME, std::string_view MENUTEXT, int IVAL, double DVAL, std::string_view TEXT,
            int& STATUS) {
  STATUS = 0;
  OptionOwner o;
  if (!findOwner(OBJTYPE, OBJNAME, true, o)) {
    STATUS = -1;
    return;
  }
  int iopt = 0;
  int imenu = 0;
  const std::string_view kind = trimBlanks(KIND);
  // Does the name search; every KIND but MENU needs the option number alone. Nothing has been
  // written yet when it fails.
  PIFIFO(kind == "MENU" ? "MENU" : "OPTION", OBJNAME, OBJTYPE, OPTNAME, MENUTEXT, iopt, imenu, STATUS);
  if (STATUS != 0) return;
  // The library may list options that an object made before them does not
  // keep; there is then no place to store the value.
  if (iopt > storedOptionCount(o)) {
    // An object without an option record also ends here, since its count is 0 and an option number
    // is at least 1; past this point o.fop refers to a record.
    MSGPUT(o.variable ? "Variable" : "Function");
    MSGADDTXT(1, trimBlanks(OBJNAME));
    MSGADDTXT(1, "keeps no value of function option");
    MSGADDTXT(1, trimBlanks(OPTNAME));
    MSGADDTXT(0, ".");
    MSGUSE(2);
    STATUS = -2;
    return;
  }
  const auto k = static_cast<std::size_t>(iopt - 1);  // option iopt of the 1-based arrays
  std::vector<int> ints = pdGetIntArray(g_optInt, o.fop);
  std::vector<double> dbls = pdGetDblArray(g_optDbl, o.fop);
  std::vector<std::string> texts = pdGetTextArray(g_optTxt, o.fop, kOptionValueWidth);
  const std::size_t n = static_cast<std::size_t>(storedOptionCount(o));
  // The stored arrays may be shorter than the option count; padding makes index k valid in all
  // three. With 3 options and one stored integer, the array grows to 3 with two zeros.
  ints.resize(std::max(ints.size(), n), 0);
  dbls.resize(std::max(dbls.size(), n), 0.0);
  texts.resize(std::max(texts.size(), n), std::string(kOptionValueWidth, ' '));
  // Kept for putting the value back when the library fails or a variable's counts would change.
  const int keptInt = ints[k];
  const double keptDbl = dbls[k];
  const std::string keptText = texts[k];
  const bool menu = kind == "MENU";
  const bool integer = kind == "INTEGER";
  const bool real = kind == "DOUBLE";
  const bool text = kind == "TEXT" || kind == "FILE";
  // Writes only the arrays that KIND uses: a menu its item number and text, the others one array.
  // Store and put back both go through it, so they touch the same arrays.
  const auto write = [&](int i, double d, std::string_view t) {
    if (menu || integer) {
      ints[k] = i;
      pdPutIntArray(g_optInt, o.fop, ints);
    }
    if (real) {
      dbls[k] = d;
      pdPutDblArray(g_optDbl, o.fop, dbls);
    }
    if (menu || text) {
      texts[k] = pdFixed(t, kOptionValueWidth);
      pdPutTextArray(g_optTxt, o.fop, texts, kOptionValueWidth);
    }
  };
  write(menu ? imenu : IVAL, DVAL, menu ? MENUTEXT : TEXT);
  const std::string_view table = o.variable ? "VARIABLE" : "FUNCTION";
  // Must follow the write and come before PIFLIB, whose answers are to reflect the new value.
  PDLDFO(table, o.record);
  int ncoord = 0;
  int narg = 0;
  int status = 0;
  PIFLIB("FUNCNCOORD", o.sublib, o.funcno, ncoord, status);
  if (status == 0) PIFLIB("FUNCNARG", o.sublib, o.funcno, narg, status);
  if (status != 0) {
    // The library could not say what the new value makes of the function:
    // the value it had stays.
    write(keptInt, keptDbl, keptText);
    PDLDFO(table, o.record);
    STATUS = status;
    return;
  }
  if (!o.variable) {
    pdPutInt(g_funNarg, o.record, narg);
    pdPutInt(g_funDim, o.record, ncoord);
    pdSetListMarker("Fun1d", 0);
    return;
  }
  // A variable's argument count is the number of its stored parameter values; a different count
  // would leave parameters missing or left over.
  const int oldArgs = pdCount(g_varVal, o.record);
  const int oldCoords = pdGetInt(g_varDim, o.record);
  if (oldArgs == narg && oldCoords == ncoord) return;
  // When both counts change, the arguments are reported: from 3 arguments and 1 coordinate to 4
  // and 2, the message says 3 to 4.
  const bool args = oldArgs != narg;
  MSGPUT(args ? "Error: Number of arguments changes from" : "Error: Number of coordinates changes from");
  MSGADDINT(1, args ? oldArgs : oldCoords);
  MSGADDTXT(1, "to");
  MSGADDINT(1, args ? narg : ncoord);
  MSGADDTXT(0, ". Variables cannot change number of");
  MSGADDTXT(1, args ? "parameters through change of function" : "coordinates through change of function");
  MSGADDTXT(1, args ? "options" : "options.");
  MSGUSE(2);
  write(keptInt, keptDbl, keptText);
  PDLDFO(table, o.record);
  STATUS = -3;
}

}  // namespace kestra
