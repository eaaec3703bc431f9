// The error tracer of an analysis: a routine that finds an invalid number
// reports it in its own words and marks an error as pending (ERRSET, or one of
// the positivity checks, which do both); every routine on the way out calls
// ERRTRC with its own name after the call and returns its default result at
// once when ERRTRC answers true. The result is a printed call trace, innermost
// routine first. The pending error stays until the next analysis starts, so
// every later ERRTRC of the same analysis prints a line and answers true.
//
// The word "FATAL" in the checks' messages is part of the text only: the
// analysis goes on and the callers unwind through the tracer.
#pragma once

#include <string_view>

namespace kestra {

// The tracer's two words.
struct ERRTRF {
  bool initialised = false;
  bool pending = false;
};
const ERRTRF& Errtrf();

// Start of every analysis: initialised, nothing pending.
void ERRINI();
// Marks an error as pending. Without ERRINI first the line
// " ERROR IN ERRSET: Error tracer not initialized" is started in the message
// buffer and goes out with the next message.
void ERRSET();
// True after printing a trace line naming NAME when an error is pending (or
// the tracer was never initialised); false, silently, otherwise.
bool ERRTRC(std::string_view name);

// True when the number is positive; otherwise the message ("FATAL ERROR: Cut
// set number K is not positive.", "... Constraint number L ...", "FATAL ERROR:
// NAME= V is not a positive number."), ERRSET and false. A cut-set number
// must also be at most the number MALL of the current cut-set tables, else
// "FATAL ERROR: Cut set number K is above the number of cut sets, MALL.".
bool CHKCUT(int k);
bool CHKCON(int l);
bool CHKPOS(int v, std::string_view name);

}  // namespace kestra
