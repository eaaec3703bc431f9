// The dialog "Correlation": one correlation type and value for every pair of
// the chosen variables.
#include <string>
#include <vector>

#include "app/commands/assign/assign_dialogs.hpp"
#include "app/commands/assign/assign_items.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "model/assignments/assignments.hpp"
#include "model/object_queries.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {

namespace {
// The most variables one accept takes. A larger selection is cut to this room with a warning.
constexpr int kChosenRoom = 820;
}  // namespace

// The accept gathers the names, then the type, then a value given as a number or as a reference to
// a variable's coordinate, and hands them all to PIASCO in one call. Each failed step returns
// before anything is stored.
void CBASCO(std::string_view ACTION, int& STATUS) {
  AssignCall call("CBASCO", ACTION, STATUS);
  if (call.is("Ass+Cor+Upd")) {
    // The dialog opens with no variable chosen.
    if (!call.undefine("Name")) call.fail();
    return;
  }
  // This action needs no work, but must be caught here or it would be reported as illegal below.
  if (call.is("Ass+Cor+Update+Upd")) return;
  if (!call.is("Ass+Cor+Acc")) {
    call.illegal();
    return;
  }
  std::vector<std::string> names(kChosenRoom, std::string(12, ' '));
  int count = 0;
  XSGTVC("Name", names, count, STATUS);
  // Too many names is only a warning: the status is cleared and the accept goes on with the names
  // that fitted.
  if (STATUS == -3) {
    MSGPUT("Number of variables selected is greater");
    MSGPUT("than number of variables allowed:");
    MSGADDINT(1, kChosenRoom);
    MSGUSE(102);
    STATUS = 0;
  } else if (STATUS == 1) {
    call.refuse("No variables are selected");
    return;
  } else if (STATUS != 0) {
    call.fail();
    return;
  }
  // Drops the blank filler names, so that PIASCO sees only the chosen ones.
  names.resize(static_cast<std::size_t>(count));

  std::string type;
  if (!call.getText("Type", 12, type)) return call.fail();
  static const std::vector<std::string> kTypes = {"Basic", "Normalized", "None"};
  // The index counts from 1 in the order of kTypes: "Basic" 1, "Normalized" 2, "None" 3. Below 1
  // the text matched none of them.
  const int chosen = STRKEYIDX(type, kTypes);
  if (chosen < 1) {
    STATUS = 1;
    return;
  }
  // These defaults are what "None" stores: no type, no reference variable and the value 0.
  std::string kind = "NONE";
  bool isNumber = true;
  std::string refName(12, ' ');
  int coord = -1;
  double value = 0.0;
  if (chosen != 3) {
    const bool basic = chosen == 1;
    kind = basic ? "BASIC" : "NORMALIZED";
    std::string how;
    if (!call.getText(basic ? "TypeB" : "TypeN", 12, how)) return call.fail();
    if (how == "Numerical") {
      if (!call.getDouble(basic ? "BasVal" : "NorVal", value)) {
        // Status 1 means the value was left open, which the user can mend, so it asks again; other
        // codes end through fail().
        if (STATUS == 1) return call.refuse("The correlation value has not been specified");
        return call.fail();
      }
    } else {
      std::string text;
      if (!call.getText(basic ? "VarB" : "VarN", 25, text)) return call.fail();
      int st = 0;
      PIVAPR("VAR-COORD", text, refName, coord, value, st);
      if (st != 0) return call.refuse(text + " is not a valid correlation value");
      // A blank refName after PIVAPR means the text was a plain number, held in value. Otherwise
      // refName and coord say where the correlation value comes from.
      isNumber = trimBlanks(refName).empty();
    }
  }
  int st = 0;
  PIASCO(names, kind, isNumber, refName, coord, value, st);
  // A value the user must mend (out of range, or a matrix that would not be
  // positive definite) asks again.
  if (st == 4) XSNTRY(1);
  STATUS = st != 0 ? 1 : 0;
}

}  // namespace kestra
