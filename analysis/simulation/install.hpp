// Installs the sampling methods in the engine's table of method drivers
// (method_drivers.hpp), so that the engine's probability, distribution,
// discrete-process and crossing-rate analyses reach them without the engine
// knowing this library.
#pragma once

namespace kestra {

void installSimulationMethods();

}  // namespace kestra
