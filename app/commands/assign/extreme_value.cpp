// The dialog "Extreme Value": a variable replaced by the maximum or the
// minimum of n independent occurrences of itself.
#include <cstdlib>
#include <string>

#include "app/commands/assign/assign_dialogs.hpp"
#include "app/commands/assign/assign_items.hpp"
#include "model/assignments/assignments.hpp"
#include "model/settings_queries.hpp"

namespace kestra {

void CBASEX(std::string_view ACTION, int& STATUS) {
  AssignCall call("CBASEX", ACTION, STATUS);
  if (call.isUpdate()) {
    std::string name;
    // Opened before a variable is chosen (as a command opens it): nothing
    // to show yet, and the dialog stays open for the choice.
    if (!call.getObject("VarName", 12, name) || name.empty()) return;
    int n = 0;
    int st = 0;
    PIGEEV(name, n, st);
    if (st != 0) {
      STATUS = 1;
      return;
    }
    const bool ok =
        n > 0   ? call.putText("MaxMin", "Max of n") && call.putInt("MaxVal", n) && call.undefine("MinVal")
        : n < 0 ? call.putText("MaxMin", "Min of n") && call.putInt("MinVal", -n) && call.undefine("MaxVal")
                : call.putText("MaxMin", "None") && call.undefine("MaxVal") && call.undefine("MinVal");
    if (!ok) call.fail();
    return;
  }
  if (!call.is("Ass+Exv+Acc")) return call.illegal();
  std::string name;
  std::string choice;
  if (!call.getText("VarName", 12, name) || !call.getText("MaxMin", 8, choice)) return call.fail();
  int n = 0;
  const std::string head = choice.substr(0, 3);
  if (head == "Max" || head == "Min") {
    if (!call.getInt(head == "Max" ? "MaxVal" : "MinVal", n)) return call.fail();
    if (head == "Min") n = -n;
  }
  int st = 0;
  PIASEV(name, n, st);
  if (st != 0) {
    STATUS = 1;
    return;
  }
  if (n == 0)
    confirm("Deleted extreme type assignment for " + name + ".");
  else
    confirm(std::string("Assigned extreme type: ") + (n > 0 ? "Max of " : "Min of ") +
            std::to_string(std::abs(n)) + " independent occurrences to " + name + ".");
}

}  // namespace kestra
