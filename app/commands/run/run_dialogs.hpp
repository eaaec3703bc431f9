// The Run dialogs: the callback CBCALC of the Run menu's dialogs (probability,
// distribution, continuous and discrete process, deterministic analysis, each
// also as an input check, and the restart), the reader of one event choice of
// such a dialog, the text-to-number conversion the dialogs share, and the two
// sides of the deterministic-analysis dialog.
//
// Callbacks (kind 1, registered by the program's start-up):
//   CBCALC
// Called by CBCALC only: CBGEEV, CBDETV, CBDETE. The shared helper PICVNM, which
// the model store uses too, is in base/text/number_text.hpp.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// One event choice of a Run dialog as the analysis start takes it: object
// type ("EVENT" a named event, "VARIABLE" a single event of a one-dimensional
// variable, "CONDITIONED" a conditioned event whose parts are read
// separately), name (the event, or the variable), relation ("<", "=", ">")
// and right-hand side (the threshold as text). All blank means none.
struct EventChoice {
  std::string type;
  std::string name;
  std::string relation;
  std::string rhs;
};

// The callback of the Run dialogs; STATUS 0 done, 1 refused or failed.
void CBCALC(std::string_view actionText, int& status);

// Reads one event choice under the five Idents (type, event name, variable,
// relation, threshold). STATUS 0, or 1 after its message (or, for a failed
// buffer access, the buffer's own report).
void CBGEEV(std::string_view typeIdent, std::string_view eventIdent, std::string_view variableIdent,
            std::string_view relationIdent, std::string_view valueIdent, std::string_view actionText,
            EventChoice& choice, int& status);

// The variable and the event side of the deterministic-analysis dialog: by
// the action text's last three letters, Upd shows the object's stored point
// and Acc stores the dialog's choice; NAME receives the object ("Var1" or
// "Eve"). Any other action does nothing. STATUS 0 or 1.
void CBDETV(std::string_view actionText, std::string& name, int& status);
void CBDETE(std::string_view actionText, std::string& name, int& status);

}  // namespace kestra
