// The services of other subsystems that the Run dialogs and the analysis start
// call: the value-reference reader, the object queries, the compact number
// form, the listing of the analysis settings and the list filling of a
// dialog. Each is a replaceable entry so that the program's start-up can hand
// in the subsystem's own routine; until then each entry holds a small stand-in
// built on the model store (the listing of the settings and the list filling
// have none: unset, the listing does nothing and the filling fails).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kestra {

struct RunServices {
  // PIVAPR (kind, text, referenced name, coordinate, number, status): status 0
  // with a blank name for a number, 0 with the variable's name and the
  // coordinate (-1 the one coordinate of a one-dimensional variable) for a
  // reference; -1 for a blank text or a text that is neither.
  std::function<void(std::string_view kind, std::string_view text, std::string& name, int& coordinate,
                     double& value, int& status)>
      PIVAPR;
  // PIEXST (category, name): whether the named object, or with a blank name
  // any object, of the category exists ("EVENT", "VARIABLE", "RESULT",
  // "INTERM RES").
  std::function<bool(std::string_view category, std::string_view name)> PIEXST;
  // PIGETY (category, name, type): the stored type of a variable or event,
  // blank when it does not exist.
  std::function<void(std::string_view category, std::string_view name, std::string& type)> PIGETY;
  // RPPTNR in its "Left" form: the number in 9 significant digits, at most 16
  // characters, without blanks.
  std::function<std::string(double value)> RPPTNR;
  // RPANSE (mode, status): lists the analysis settings in force.
  std::function<void(int mode, int& status)> RPANSE;
  // CBFILL (object, Ident, status): fills a dialog's list.
  std::function<void(std::string_view object, std::string_view ident, int& status)> CBFILL;
};

// The services in use; a member left empty by setRunServices takes the
// stand-in.
const RunServices& runServices();
void setRunServices(RunServices services);
void runServicesReset();

}  // namespace kestra
