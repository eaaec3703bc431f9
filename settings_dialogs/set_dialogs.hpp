// The "Set" menus: DACSET answers the menus' updates (the validation of their
// items) and hands every Set dialog's action to that dialog's callback by the
// letters after "Set+". Each dialog callback compares the whole action text
// (trailing blanks aside, case counting) with its own texts, shows its
// settings on "+Upd", stores them on "+Acc", fills its list box on "+Fil";
// another text gives the illegal-action message and the answer 0. A put or get
// of a dialog item that fails ends the action with the answer 1 (the items
// already handled keep their new values); an item the dialog lacks is
// skipped.
//
// DACSET is registered by name (the kind-1 form of base/registry.hpp) by
// DAREGCB.
#pragma once

#include <string_view>

namespace kestra {

void DACSET(std::string_view ACTION, int& STATUS);

// Display, drawing, plot.
void DACSDI(std::string_view ACTION, int& STATUS);
void DACSDR(std::string_view ACTION, int& STATUS);
void DACSPL(std::string_view ACTION, int& STATUS);
// Print (re-targets the table printer at once), company name and titles.
void DACSPR(std::string_view ACTION, int& STATUS);
void DACSTX(std::string_view ACTION, int& STATUS);
// Graphs: the three axes, pie charts, histograms, lines and markers.
void DACSGX(std::string_view ACTION, int& STATUS);
void DACSGY(std::string_view ACTION, int& STATUS);
void DACSGZ(std::string_view ACTION, int& STATUS);
void DACSGP(std::string_view ACTION, int& STATUS);
void DACSGH(std::string_view ACTION, int& STATUS);
void DACSGL(std::string_view ACTION, int& STATUS);

// Registers DACSET under its name for the environment; the program's
// initialisation calls it once, after the application's own callbacks.
void DAREGCB();

// Sets the remembered choices of DACSPR and DACSGL back to their start
// values, as a new program run has them (for tests).
void DaSetDialogsReset();

}  // namespace kestra
