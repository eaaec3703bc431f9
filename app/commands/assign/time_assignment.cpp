// The ten dialogs of the time assignments of processes: starting time,
// duration and (discrete processes) time step, globally or for one time
// variable, as a number or a reference to a variable or coordinate.
#include <string>

#include "analysis/setup/methods/time_assignments.hpp"
#include "app/commands/assign/assign_dialogs.hpp"
#include "app/commands/assign/assign_items.hpp"
#include "model/assignments/assignments.hpp"
#include "model/object_queries.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {

void CBASTM(std::string_view ACTION, int& STATUS) {
  AssignCall call("CBASTM", ACTION, STATUS);
  // Characters 9 to 11: the process letter, "S" global or "N" a named time
  // variable, the quantity letter. A shorter text is none of the dialogs'.
  if (call.action().size() < 11) return call.illegal();
  const std::string code(call.action().substr(8, 3));
  const std::string process = code.substr(0, 1);
  const bool global = code[1] == 'S';
  const std::string quantity = code.substr(2, 1);
  const std::string val = code + "Val";
  const std::string num = code + "Num";
  const std::string var = code + "Var";
  std::string name = " ";
  if (call.isUpdate()) {
    if (!global && !call.getText(code + "TVa", 12, name)) {
      if (STATUS != 1) return call.fail();
      STATUS = 0;
      if (!call.putText(val, "None") || !call.undefine(var) || !call.undefine(num)) call.fail();
      return;
    }
    bool assigned = false;
    bool numerical = false;
    std::string text(25, ' ');
    int referenced = -1;
    int coord = -1;
    double value = 0.0;
    int st = 0;
    PIGETM(process, global, quantity, name, 0, assigned, numerical, text, referenced, coord, value, st);
    if (st != 0) {
      STATUS = 1;
      return;
    }
    const bool anyVariable = PIGENO("VARIABLE") > 0;
    bool ok = true;
    if (assigned && !numerical) {
      ok = call.putText(val, "Variable") && call.validate(var, -1) && call.putText(var, text) &&
           call.undefine(num);
    } else {
      ok = call.putText(val, assigned ? "Numerical" : "None") && call.validate(var, anyVariable ? -1 : 1) &&
           (!anyVariable || call.undefine(var)) &&
           (assigned ? call.putDouble(num, value) : call.undefine(num));
    }
    if (!ok) call.fail();
    return;
  }
  if (XSINQR("Acc", call.action()) == 0) return call.illegal();
  if (!global && !call.getText(code + "TVa", 12, name)) return call.fail();
  std::string how;
  if (!call.getText(val, 12, how)) return call.fail();
  bool assigned = how != "None";
  bool numerical = how == "Numerical";
  double value = 0.0;
  std::string text = " ";
  if (numerical && !call.getDouble(num, value)) return call.fail();
  if (assigned && !numerical && !call.getText(var, 25, text)) return call.fail();
  int st = 0;
  PIASTM(process, global, quantity, name, assigned, numerical, text, value, st);
  if (st != 0) STATUS = 1;
}

}  // namespace kestra
