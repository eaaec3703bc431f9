// Zeroed memory reserved from the operating system, for large arrays that
// are touched only where used (the database's page area). Pages are committed
// on first touch, as for a static array, but the region is neither part of
// the program image nor of the heap, so leak checkers do not scan it at every
// exit. The region asks for large pages where the system offers them.
#pragma once

#include <cstddef>

namespace kestra::platform {

// Reserves `bytes` of zeroed, readable and writable memory that stays for the
// whole run (never released). Stops the program with a message on standard
// error when the system refuses the reservation.
void* reserveZeroedMemory(std::size_t bytes);

}  // namespace kestra::platform
