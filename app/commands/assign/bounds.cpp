// The dialog "Optimisation Bounds": the search interval of a variable for
// the design-point search, in model space or in u-space.
#include <string>

#include "analysis/setup/methods/search_intervals.hpp"
#include "app/commands/assign/assign_dialogs.hpp"
#include "app/commands/assign/assign_items.hpp"
#include "base/messages/messages.hpp"
#include "model/assignments/assignments.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {

void CBASOB(std::string_view ACTION, int& STATUS) {
  AssignCall call("CBASOB", ACTION, STATUS);
  if (call.isUpdate()) {
    std::string name;
    // Opened before a variable is chosen (as a command opens it): nothing
    // to show yet, and the dialog stays open for the choice.
    if (!call.getObject("VarName", 12, name) || name.empty()) return;
    int space = 1;
    bool lowerOn = false;
    bool upperOn = false;
    double lower = 0.0;
    double upper = 0.0;
    int st = 0;
    PIGEOB(0, name, space, lowerOn, lower, upperOn, upper, st);
    if (st != 0) {
      STATUS = 1;
      return;
    }
    const bool ok = call.putText("VarName", name) &&
                    call.putText("Type", space == 1 ? "Model Space" : "U-Space") &&
                    call.putText("LowOn", lowerOn ? "On" : "Off") &&
                    (lowerOn ? call.putDouble("Lower", lower) : call.undefine("Lower")) &&
                    call.putText("UppOn", upperOn ? "On" : "Off") &&
                    (upperOn ? call.putDouble("Upper", upper) : call.undefine("Upper"));
    if (!ok) call.fail();
    return;
  }
  if (!call.is("Ass+SIn+Acc")) return call.illegal();
  std::string name;
  std::string type;
  std::string lowOn;
  std::string uppOn;
  double lower = 0.0;
  double upper = 0.0;
  if (!call.getText("VarName", 12, name) || !call.getText("Type", 12, type)) return call.fail();
  const int space = type == "Model Space" ? 1 : 2;
  if (!call.getText("LowOn", 12, lowOn)) return call.fail();
  const bool lowerOn = lowOn == "On";
  if (lowerOn && !call.getDouble("Lower", lower)) return call.fail();
  if (!call.getText("UppOn", 12, uppOn)) return call.fail();
  const bool upperOn = uppOn == "On";
  if (upperOn && !call.getDouble("Upper", upper)) return call.fail();
  // An interval whose lower bound lies above its upper bound holds no point:
  // the search could not start.
  if (lowerOn && upperOn && lower > upper) {
    MSGPUT("The lower bound");
    MSGADDDBL(1, lower, "Pretty", 0);
    MSGADDTXT(1, "lies above the upper bound");
    MSGADDDBL(1, upper, "Pretty", 0);
    MSGADDTXT(0, ".");
    MSGPUT("The optimisation bounds have not been changed.");
    MSGUSE(102);
    XSNTRY(1);
    STATUS = 1;
    return;
  }
  int st = 0;
  PIASOB(name, space, lowerOn, lower, upperOn, upper, st);
  if (st != 0) {
    STATUS = 1;
    return;
  }
  if (!lowerOn && !upperOn) {
    confirm("No optimisation bounds assigned to variable " + name + ".");
    return;
  }
  std::string text = space == 1 ? "Assigned" : "Assigned u-space";
  text += " optimisation bounds to " + name + ": Lower: ";
  text += lowerOn ? prettyNumber(lower) + "." : "None.";
  text += " Upper: ";
  text += upperOn ? prettyNumber(upper) + "." : "None.";
  confirm(text);
}

}  // namespace kestra
