// Memory reserved from the operating system, for large arrays that are
// touched only where used (the database's page area) and for arrays that grow
// in place (the analysis work areas).
#pragma once

#include <cstddef>

namespace kestra::platform {

// Reserves `bytes` of zeroed, readable and writable memory that stays for the
// whole run (never released). Pages are committed on first touch, as for a
// static array, but the region is neither part of the program image nor of
// the heap, so leak checkers do not scan it at every exit. The region asks
// for large pages where the system offers them. Stops the program with a
// message on standard error when the system refuses the reservation.
void* reserveZeroedMemory(std::size_t bytes);

// Reserves `bytes` of address space with no memory behind it yet, for an
// array that grows in place: its elements never move, so positions and
// addresses taken before a growth stay valid after it. Nothing of the region
// may be touched until it is committed. Answers null when the system refuses
// the reservation (an address-space limit); the region stays for the run.
void* reserveAddressSpace(std::size_t bytes);

// Makes bytes `from` .. `to` - 1 of a region from reserveAddressSpace usable,
// zeroed (the pages around them may become usable too). `to` must lie inside
// the reservation. Answers false, with nothing changed, when the system
// refuses the memory; the memory is then not promised and no later touch of
// it can fail.
bool commitAddressSpace(void* region, std::size_t from, std::size_t to);

// The size of the system's memory pages (the unit of a commitment).
std::size_t memoryPageSize();

}  // namespace kestra::platform
