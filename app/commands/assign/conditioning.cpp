// The dialog "Conditioning": the random variables on which a probability or
// generated variable is conditioned.
#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/assign/assign_dialogs.hpp"
#include "app/commands/assign/assign_items.hpp"
#include "base/messages/messages.hpp"
#include "model/assignments/assignments.hpp"
#include "model_store/record_lookup.hpp"
#include "model/settings_queries.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {

// An update lists the stored conditioning variables of the named object; an accept replaces them
// with the names selected in "Cond" and reports the outcome.
void CBASCN(std::string_view ACTION, int& STATUS) {
  AssignCall call("CBASCN", ACTION, STATUS);
  std::string name;
  if (call.isUpdate()) {
    if (!call.getObject("Name", 12, name)) return;
    std::vector<std::string> names;
    if (!name.empty()) {
      int ierr = 0;
      const int v = PDFIRE("VARIABLE", name, ierr);
      // Only a record that is found and that PDISPG turns down gets the message, and its list
      // stays empty. A name for which PDFIRE gives -1 still goes on to PIGECD.
      if (v != -1 && !PDISPG(v)) {
        MSGPUT(name);
        MSGADDTXT(1, "cannot be assigned conditioning variable");
        MSGUSE(2);
      } else {
        names.assign(1, std::string(25, ' '));
        int count = 0;
        int st = 0;
        PIGECD(name, count, names, st);
        // A room too small is made again from the count PIGECD gives.
        if (st > 0) {
          // The new room is count plus the positive status: with count 1 and status 2, the second
          // call gets three fields of 25 blanks.
          names.assign(static_cast<std::size_t>(count + st), std::string(25, ' '));
          PIGECD(name, count, names, st);
        }
        // A negative status empties the list. Otherwise count is held between 0 and the room, so a
        // count of 5 in a room of 3 keeps 3 names and adds no blank ones.
        names.resize(st < 0 ? 0
                            : static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(names.size()))));
      }
    }
    if (names.empty()) {
      XSPUND("Cond", STATUS);
    } else {
      int stored = 0;
      XSPTVC("Cond", names, stored, STATUS);
    }
    if (STATUS != 0) STATUS = 1;
    return;
  }
  if (!call.is("Ass+Con+Acc")) return call.illegal();
  if (!call.getText("Name", 12, name)) {
    STATUS = 1;
    return;
  }
  std::vector<std::string> names;
  xsGetAllTexts("Cond", 25, names, STATUS);
  int count = static_cast<int>(names.size());
  // An accept with nothing selected is warned about but not refused: PIASCN still runs, with count
  // 0, and the confirmation says that none are assigned.
  if (STATUS == 1) {
    MSGPUT("No variables are selected");
    MSGUSE(102);
    count = 0;
  } else if (STATUS != 0) {
    STATUS = 1;
    return;
  }
  STATUS = 0;
  int st = 0;
  PIASCN(name, count, names, st);
  // Only -1 ends the accept as refused; every other status goes on to the confirmation.
  if (st == -1) {
    STATUS = 1;
    return;
  }
  // Names ignored or dropped were reported; what was stored is confirmed and
  // the accept counts as done.
  std::string said;
  if (count == 0) {
    said = "No conditioning variables assigned to " + name + ":";
  } else {
    // Two names A and B for X give "2 conditioning variables assigned to X: A, B."; the loop
    // strips each name's padding first.
    said = std::to_string(count) + (count == 1 ? " conditioning variable" : " conditioning variables") +
           " assigned to " + name + ":";
    for (int k = 0; k < count; ++k) {
      std::string n = names[static_cast<std::size_t>(k)];
      while (!n.empty() && n.back() == ' ') n.pop_back();
      said += (k == 0 ? " " : ", ") + n;
    }
  }
  confirm(said + ".");
}

}  // namespace kestra
