// The Define menu's analysis-settings dialogs. Each callback shows the current
// value of every setting in its dialog item on an update ("+Upd",
// "+Update+Upd"; "+Reset+Upd" sets the dialog's keys back to the program's
// defaults first), and stores each item into its setting on an accept
// ("+Acc"), row by row: the rows before a failing one stay stored. STATUS 0
// done, 1 refused (an item missing from the dialog, an item without a value,
// a text that names no alternative, an action text the dialog does not know,
// each with its message where it has one).
//
// Registered by name (the kind-1 form of base/registry.hpp):
//   CBDFFS  "FORM-SORM" ("Def+FoS", its nested dialog "Def+FoS+Nes")
//   CBDFOP  "Analysis Option" ("Def+Opt", "Def+Opt+Nes")
//   CBDFPR  "Directional", "Axis Orthogonal", "Monte Carlo", "Design Point"
//           ("Def+Dir", "Def+AO", "Def+MC", "Def+DPS")
//   CBDFDS  "Distribution Simulation" ("Def+DSi")
//   CBDFMF  "Mean Value FORM" ("Def+MVF")
//   CBDFRO  "Result" and "Result Option" ("Def+ROp")
//   CBDFFU  "Function" presentation ("Def+Pre+Fun")
//   CBAOGE  "Generated Distribution" ("Def+Opt+Gds")
//   CBAOTD  "Analysis Options" of continuous processes ("Def+Opt+Tmd")
// Called by those only, with the caller's action text and status:
//   CBOPTM (the optimiser items of CBDFFS), CBINCR (the differentiation
//   increments of CBDFOP), CBAOGP, CBAOGZ, CBAOGD, CBAOGI (the parts of
//   CBAOGE's dialog).
#pragma once

#include <string_view>

namespace kestra {

void CBDFFS(std::string_view ACTION, int& STATUS);
void CBDFOP(std::string_view ACTION, int& STATUS);
void CBDFPR(std::string_view ACTION, int& STATUS);
void CBDFDS(std::string_view ACTION, int& STATUS);
void CBDFMF(std::string_view ACTION, int& STATUS);
void CBDFRO(std::string_view ACTION, int& STATUS);
void CBDFFU(std::string_view ACTION, int& STATUS);
void CBAOGE(std::string_view ACTION, int& STATUS);
void CBAOTD(std::string_view ACTION, int& STATUS);

void CBOPTM(std::string_view ACTION, int& STATUS);
void CBINCR(std::string_view ACTION, int& STATUS);
void CBAOGP(std::string_view ACTION, int& STATUS);
void CBAOGZ(std::string_view ACTION, int& STATUS);
void CBAOGD(std::string_view ACTION, int& STATUS);
void CBAOGI(std::string_view ACTION, int& STATUS);

}  // namespace kestra
