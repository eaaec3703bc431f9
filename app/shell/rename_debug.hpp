// The Rename dialogs of variables, events, functions and results, and the
// program's own Debug dialog, whose one switch is the write protection of
// model records.
#pragma once

#include <string_view>

namespace kestra {

// "Ren+Var+Acc", "Ren+Eve+Acc", "Ren+Fun+Acc", "Ren+Res+Acc": renames the
// object "Name" to "To". STATUS 0 done; 1 refused (a protected or missing
// object, a name that exists: asked again in line mode) or failed.
void CBRENA(std::string_view ACTION, int& STATUS);

// "Dbg+PRB+Upd" shows the write-protection switch under "WriProt";
// "Dbg+PRB+Acc" sets it from there. STATUS 0, or 1.
void CBDBUG(std::string_view ACTION, int& STATUS);

}  // namespace kestra
