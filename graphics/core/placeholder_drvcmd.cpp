// PLACEHOLDER for the command-file driver until the drivers' room brings the
// real one (graphics/drivers/): delete this file when DRVCMD lands there.
// Until then the command-file device answers as a driver that is not loaded.
#include "graphics/drivers/grip_drivers.hpp"

namespace kestra {

void DRVCMD(int operation) { DRVDUM(operation, "CMDF"); }

}  // namespace kestra
