// Names of the variables of a run, kept in the character work area: a
// descriptor holds the name's length (word 25) and the position of its first
// character (word 26); a variable without a name keeps both words 0. Names are
// stored without trailing blanks.
//
// The set-up names the model variables after variable set-up (mode "USER") and
// the auxiliary variables that later stages created as its last stage (any
// other mode, "KESTRA" by use), with the fixed names of PRBVNM.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// Stores the names of mode MODE: "USER" (compared as a blank-padded text) the
// model variables (word 1 above 0) by their display names, a "DDUMMYNAME"
// placeholder by the name kept in its text setting and a blank name as
// "?name?"; any other mode the auxiliaries (word 1 below 0) that PRBVNM names.
// STATUS 0, or 2 when the character area is exhausted (every name stored by
// this call given back).
void DRVANM(std::string_view mode, int& status);

// The fixed name of auxiliary variable N: NAME receives it (blank-padded when
// NAME is longer, cut to NAME's size when shorter; an empty NAME receives the
// whole name) and LENGTH its length; LENGTH 0 and NAME untouched when the
// variable has no auxiliary name.
void PRBVNM(int n, std::string& name, int& length);

}  // namespace kestra
