// What the calculator's own files share and no other library uses.
#pragma once

namespace kestra {

// The symbol table, program and stack back to empty, no environment.
void calcMachineStateReset();

}  // namespace kestra
