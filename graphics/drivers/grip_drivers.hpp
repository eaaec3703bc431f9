// The drivers that the device dispatcher calls (graphics/core/driver_call.hpp):
// the default pseudo device, the common body of the dummy drivers and the
// command-file driver. Each takes the operation code; items, requests and
// answers travel in GRIPSTATE's driver areas.
#pragma once

#include <string_view>

namespace kestra {

// The default pseudo device: device number 1 (code 0), and every current
// device number outside 1..64 (0 when no device is selected).
void DRVDEF(int operation);

// The body of every dummy driver: a device type whose driver this program
// does not have. TAG: its 4-character name in the line written on opening.
void DRVDUM(int operation, std::string_view tag);

// The command-file driver, device number 9 (type 8).
void DRVCMD(int operation);

}  // namespace kestra
