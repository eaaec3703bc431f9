// The frame every routine of the graph library shares: the entry and exit
// bookkeeping that lets the package's error reports name the graph routine
// that was called, the argument number of range checks, the keyword matcher,
// the set-up of the library state, the version record and the inquiries
// UNDEF and HIGDAT.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "graphs/frame/graph_state.hpp"

namespace kestra {

// Entry bookkeeping: sets the library up on its first use, counts the call
// and pushes the routine number (at most five levels; a sixth is error 16,
// severity 3, with the depth as value).
void GRAENT(int number);

// The part of the entry that both libraries share: the call counted, the
// argument number cleared and the routine number pushed.
void graphEnterStack(int number);

// Exit bookkeeping: restores the package's call counter (one graph call
// counts as one call), pops the stack and gives the package's current
// routine back to the caller inside the library. An empty stack is error 16.
void GRAEXT();

// Sets the package's argument number before a range check or an error report
// concerning argument n (1-based); the report names the innermost graph
// routine of the stack.
void SETARG(int n);

// The position (1..count) of the first key of LIST that NAME begins with, an
// exact match anywhere in the list winning over one with NAME's lower-case
// letters folded to upper case; 0 when none matches. Keys are of equal
// width; a key's significant part ends before its first blank.
int KEYMAT(std::span<const std::string_view> list, int count, std::string_view name);

// Set-up of the library state (and of the part shared with the surface
// library while that has not been set up).
void GRAINI();

// Routine 646: the value that marks a missing data value.
float UNDEF();

// Routine 687: inquiry by key DEFPAG, DEFAX, MXGPTS, MXGBAR or MXGPIE; fills
// at most ni integers and nr reals. Another key is warning 68 (value -1).
void HIGDAT(std::string_view key, std::span<int> ivals, int ni, std::span<float> rvals, int nr);

// The version record of the graph library.
void VRGRIPGRA(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date);

// Routine 651: page coordinates to data coordinates on the current axes.
void PAGPLO(float pageX, float pageY, float& x, float& y);

}  // namespace kestra
