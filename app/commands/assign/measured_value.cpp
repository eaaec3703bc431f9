// The dialog "Measured Value": the variable or coordinate that stands for a
// measurement of a single event's quantity.
#include <string>

#include "app/commands/assign/assign_dialogs.hpp"
#include "app/commands/assign/assign_items.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "model/object_queries.hpp"
#include "model/settings_queries.hpp"
#include "app/object_reports/event_report.hpp"

namespace kestra {

// Moves one event's measurement assignment between the dialog and the store. An update looks up
// what is stored for the event and shows it. An accept either removes the assignment or resolves
// the typed text to a variable and coordinate and stores those. Both ways start from the event in
// "EveName", and an accept confirms only after PIASMV has returned 0.
void CBASMV(std::string_view ACTION, int& STATUS) {
  AssignCall call("CBASMV", ACTION, STATUS);
  if (call.isUpdate()) {
    std::string event;
    if (!call.getObject("EveName", 12, event)) return;
    std::string variable(12, ' ');
    int coord = -1;
    int st = 0;
    PIGEMV(event, variable, coord, st);
    if (st < 0) {
      STATUS = 1;
      return;
    }
    // A blank variable without a negative status means that the event has no assignment, so only
    // the choice is set and "Mesvar" is not touched.
    if (trimBlanks(variable).empty()) {
      if (!call.putText("MsvSel", "None")) call.fail();
      return;
    }
    std::string shown(25, ' ');
    // The coordinate is passed on only when positive: 3 stays 3, while the initial -1 becomes 0,
    // the value for no coordinate.
    PIVRCN(variable, coord > 0 ? coord : 0, 0.0, shown);
    if (!call.putText("Mesvar", trimBlanks(shown)) || !call.putText("MsvSel", "Select")) call.fail();
    return;
  }
  if (!call.is("Ass+Msv+Acc")) {
    // A one-line message, unlike the other dialogs.
    MSGPUT("Callback to S/R CBASMV is illegal. Action code:");
    MSGADDTXT(1, call.action());
    MSGUSE(5);
    STATUS = 1;
    return;
  }
  std::string event;
  std::string choice;
  if (!call.getText("EveName", 12, event) || !call.getText("MsvSel", 12, choice)) return call.fail();
  int st = 0;
  // Every choice but the exact text "Select" removes the assignment, not just "None".
  if (choice != "Select") {
    PIASMV("DEASSIGN", event, " ", 0, st);
    if (st != 0) {
      STATUS = 1;
      return;
    }
    confirm("Event " + event + " now has no measurement variable assignment");
    return;
  }
  std::string text;
  if (!call.getText("Mesvar", 25, text)) return call.fail();
  std::string variable(12, ' ');
  int coord = -1;
  double value = 0.0;
  PIVAPR("VAR-COORD", text, variable, coord, value, st);
  // The blank test also refuses a text that was interpreted without yielding a variable.
  if (st != 0 || trimBlanks(variable).empty()) {
    return call.refuse("Cannot interpret measurement variable: " + text);
  }
  PIASMV("ASSIGN", event, variable, coord, st);
  if (st != 0) {
    STATUS = 1;
    return;
  }
  std::string said = "Assigned";
  // With coordinate 2 of X this reads "Assigned coordinate 2 of X as ..."; with 0 or below the
  // coordinate is left out.
  if (coord > 0) said += " coordinate " + std::to_string(coord) + " of";
  said += " " + std::string(trimBlanks(variable)) + " as measurement variable for event " + event;
  confirm(said);
}

}  // namespace kestra
