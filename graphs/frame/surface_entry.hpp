// Entry bookkeeping and first-use set-up of the surface library. Its
// routines leave through the graph library's GRAEXT: both libraries share
// one routine stack.
#pragma once

namespace kestra {

// Sets the surface library up on its first use (and the graph library's
// shared part when that is not set up), counts the call and pushes the
// routine number (error 16 beyond five levels).
void SURENT(int number);

// First-use set-up (mode 0): the graph library's set-up when it has not run,
// then every group of SURSTATE back to its defaults.
void SURINI(int mode);

}  // namespace kestra
