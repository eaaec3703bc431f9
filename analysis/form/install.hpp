// Installs the design-point search's services in the engine's table of
// method drivers (method_drivers.hpp), so that the engine's runs reach the
// single-event probability, the start-point rules and the generated
// distributions' searches without the engine knowing this library.
#pragma once

namespace kestra {

void installDesignPointSearch();

}  // namespace kestra
