// The Rename dialogs of variables, events, functions and results, and the program's own Debug
// dialog, whose one switch is the write protection of model records.
#include "app/shell/rename_debug.hpp"

#include <string>

#include "app/dialogs/dialog_helpers.hpp"
#include "app/dialogs/write_protection.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "model/deletion.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

constexpr int kNameWidth = 12;

void illegal(std::string_view routine, std::string_view action) {
  MSGPUT("Callback to S/R " + std::string(routine) + " is illegal. Action code:");
  MSGPUT(action);
  MSGUSE(5);
}

// part is the piece of the action code that selects the row, table the name the model store's
// calls are given, and noun the word shown in the closing message.
struct ObjectType {
  std::string_view part, table, noun;
};

// Tested in this order.
constexpr ObjectType kTypes[] = {{"+Var", "VARIABLE", "variable"},
                                 {"+Res", "RESULT", "result"},
                                 {"+Eve", "EVENT", "event"},
                                 {"+Fun", "FUNCTION", "function"}};

}  // namespace

// STATUS is 1 from the start, so each early return reports a refusal; the single path to 0 runs
// through a finished rename and its message.
void CBRENA(std::string_view ACTION, int& STATUS) {
  STATUS = 1;
  const std::string_view action = trimBlanks(ACTION);
  const ObjectType* type = nullptr;
  // The first matching row wins, as a set type blocks later ones: "Ren+Var+Acc" contains "+Var"
  // and gives VARIABLE, while a code with none of the four parts leaves type null.
  for (const ObjectType& t : kTypes)
    if (type == nullptr && action.find(t.part) != std::string_view::npos) type = &t;
  if (type == nullptr || XSINQR("ACC", action) == 0) {
    illegal("CBRENA", action);
    return;
  }
  std::string name(kNameWidth, ' ');
  int status = 0;
  XSGTXT("Name", name, status);
  if (status != 0) return;
  const std::string oldName(trimBlanks(name));
  // Protection is tested before "To" is read, so a protected object is refused whatever its new
  // name would be.
  if (PIISPR(type->table, oldName)) {
    MSGPUT("Cannot rename");
    MSGADDTXT(1, oldName);
    MSGADDTXT(0, ". It is protected.");
    MSGUSE(102);
    return;
  }
  std::string to(kNameWidth, ' ');
  XSGTXT("To", to, status);
  if (status != 0) return;
  const std::string newName(trimBlanks(to));
  int ierr = 0;
  PIRENA(type->table, oldName, newName, ierr);
  // Only -1 leads to another try; any other nonzero code ends here without a further message, and
  // STATUS stays 1 in both cases.
  if (ierr == -1) {
    // The model store has said why; the line mode asks for the name again.
    XSNTRY(1);
    return;
  }
  if (ierr != 0) return;
  MSGPUT("Renamed");
  MSGADDTXT(1, type->noun);
  MSGADDTXT(1, oldName);
  MSGADDTXT(1, "to");
  MSGADDTXT(1, newName);
  MSGUSE(0);
  STATUS = 0;
}

// Unlike CBRENA, which searches for a part of the code, this compares the whole trimmed action, so
// any other spelling is reported as illegal.
void CBDBUG(std::string_view ACTION, int& STATUS) {
  STATUS = 1;
  const std::string_view action = trimBlanks(ACTION);
  int status = 0;
  if (action == "Dbg+PRB+Upd") {
    // An active switch is shown as -1 and an inactive one as 0; the way back accepts any nonzero
    // value as on.
    XSPLOG("WriProt", PIISWP(kWriproAsk) ? -1 : 0, status);
  } else if (action == "Dbg+PRB+Acc") {
    int on = 0;
    XSGLOG("WriProt", on, status);
    // The switch changes only after a successful read, so a failed one leaves the protection as it
    // was.
    if (status == 0) PIISWP(on != 0 ? kWriproOn : kWriproOff);
  } else {
    illegal("CBDBUG", action);
    return;
  }
  if (status == 0) STATUS = 0;
}

}  // namespace kestra
