// The dialog "Function Option": one option of a library function, or of a
// variable defined by one, shown and set at a time.
#include <array>
#include <string>
#include <vector>

#include "app/commands/assign/assign_dialogs.hpp"
#include "app/commands/assign/assign_items.hpp"
#include "base/text/blank_text.hpp"
#include "functions/function_option_reader.hpp"
#include "model/variables/function_option_assignments.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// The object of the last update: another one shows its first option.
std::string g_lastObject;

// The value items in the order of the option types they serve: a menu, an
// integer, a real number, a text, a file name.
constexpr std::array<std::string_view, 5> kValueItems = {"FuOpMe", "FuOpIn", "FuOpDb", "FuOpTx", "FuOpFi"};
constexpr std::array<std::string_view, 5> kValueKinds = {"MENU", "INTEGER", "DOUBLE", "TEXT", "FILE"};

// The value item of an option type (OPTTYP), -1 for none.
int valueItemOf(int type) {
  if (type >= 1) return 0;
  switch (type) {
    case -3:
      return 1;
    case -2:
      return 2;
    case -1:
      return 3;
    case -4:
      return 4;
    default:
      return -1;
  }
}

bool putNames(AssignCall& call, std::string_view ident, const std::vector<std::string>& names) {
  int stored = 0;
  XSPTVC(ident, names, stored, call.status);
  return call.ok();
}

}  // namespace

void CBASFO(std::string_view ACTION, int& STATUS) {
  AssignCall call("CBASFO", ACTION, STATUS);
  // An update or a list fill before the user has chosen (the dialog
  // opening) finds no choice yet and shows nothing.
  const bool showing = call.isUpdate() || call.is("Ass+FOp+Opt+Fil") || call.is("Ass+FOp+Val+Fil");
  std::string whose;
  if (!call.getText("FunVar", 8, whose)) {
    if (!showing || STATUS != 1) return call.fail();
    STATUS = 0;
  }
  const bool variable = whose == "Variable";
  const std::string type = variable ? "VARIABLE" : "FUNCTION";
  const std::string_view objectItem = variable ? "Varnam" : "Funnam";
  std::string object;
  if (showing) {
    if (!call.getObject(objectItem, 12, object)) return;
  } else if (!call.getText(objectItem, 12, object)) {
    return call.fail();
  }
  std::string option;
  int st = 0;
  std::vector<std::string> names;
  int iopt = 0;
  int imenu = 0;
  int optionType = 0;
  int ival = 0;
  double dval = 0.0;
  std::string text(kOptionValueWidth, ' ');
  if (call.isUpdate()) {
    // No option chosen yet is not a failure.
    const bool chosen = call.getText("FunOpt", kOptionNameWidth, option);
    if (!chosen && STATUS != 1) return call.fail();
    STATUS = 0;
    if (object != g_lastObject || !chosen || option.empty()) {
      g_lastObject = object;
      PIFLFO("OPTFRST", type, object, " ", names, st);
      if (st != 0) {
        STATUS = 1;
        return;
      }
      // An object without options has nothing to show.
      if (names.empty()) return;
      option = std::string(trimBlanks(names[0]));
      if (!call.putText("FunOpt", option)) return call.fail();
      iopt = 1;
    } else {
      PIFIFO("OPTION", object, type, option, " ", iopt, imenu, st);
      if (st != 0) {
        STATUS = 1;
        return;
      }
    }
    PIGEFO("OPTINF", object, 0, type, iopt, optionType, dval, text, st);
    if (st != 0) {
      STATUS = 1;
      return;
    }
    const int item = valueItemOf(optionType);
    if (item < 0) return;
    for (int i = 0; i < static_cast<int>(kValueItems.size()); ++i)
      if (!call.validate(kValueItems[static_cast<std::size_t>(i)], i == item ? -1 : 0)) return call.fail();
    PIGEFO("OPTVAL", object, 0, type, iopt, ival, dval, text, st);
    if (st != 0) {
      STATUS = 1;
      return;
    }
    const std::string_view ident = kValueItems[static_cast<std::size_t>(item)];
    const bool ok = item == 1   ? call.putInt(ident, ival)
                    : item == 2 ? call.putDouble(ident, dval)
                                : call.putText(ident, trimBlanks(text));
    if (!ok) call.fail();
    return;
  }
  if (call.is("Ass+FOp+Opt+Fil")) {
    PIFLFO("OPTIONS", type, object, " ", names, st);
    if (st != 0) {
      STATUS = 1;
      return;
    }
    if (!putNames(call, "FunOpt", names)) call.fail();
    return;
  }
  if (call.is("Ass+FOp+Val+Fil")) {
    // No option chosen yet: no items.
    if (!call.getObject("FunOpt", kOptionNameWidth, option)) return;
    PIFLFO("MENU", type, object, option, names, st);
    if (st != 0) {
      STATUS = 1;
      return;
    }
    if (!putNames(call, "FuOpMe", names)) call.fail();
    return;
  }
  if (!call.is("Ass+FOp+Acc")) return call.illegal();
  if (!call.getText("FunOpt", kOptionNameWidth, option)) return call.fail();
  PIFIFO("OPTION", object, type, option, " ", iopt, imenu, st);
  if (st == 0) PIGEFO("OPTINF", object, 0, type, iopt, optionType, dval, text, st);
  const int item = valueItemOf(optionType);
  if (st != 0 || item < 0) {
    STATUS = 1;
    return;
  }
  const std::string_view ident = kValueItems[static_cast<std::size_t>(item)];
  std::string value;
  bool read = false;
  if (item == 1) {
    read = call.getInt(ident, ival);
    value = std::to_string(ival);
  } else if (item == 2) {
    read = call.getDouble(ident, dval);
    value = prettyNumber(dval);
  } else {
    read = call.getText(ident, kOptionValueWidth, value);
  }
  if (!read) return call.fail();
  PIASFO(object, type, kValueKinds[static_cast<std::size_t>(item)], option, value, ival, dval, value, st);
  if (st != 0) {
    STATUS = 1;
    return;
  }
  confirm("Option " + option + " for " + (variable ? "variable " : "function ") + object +
          " is set to: " + value);
}

}  // namespace kestra
