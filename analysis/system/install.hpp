// Installs the system reliability routines in the engine's table of method
// drivers (method_drivers.hpp).
#pragma once

namespace kestra {

void installSystemReliability();

}  // namespace kestra
