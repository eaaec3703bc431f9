// The deterministic point of a deterministic analysis ("DETERM") and the main
// coordinates whose values it reports, as words of the working model that
// the deterministic evaluation reads through GTDTCI (analysis/
// working_model.hpp) and GTDTCD (analysis/run/start_point_entries.hpp).
//
// An event analysis (the model has single events) takes the point type of the
// analysed event's setting: 2 "Uspace Origin" or 3 "Starting Point". A
// variable analysis takes 1 "Mean Based" or 4 "Median Based" and a list of
// variables fixed at a value (kind 1) or a fractile (kind 2, given as a
// probability): "NVAR" of them, their working numbers at "VARIND", their kinds
// at "VARTYP" (just after the numbers in the integer work area) and their
// values at PDTVAL. A listed constant given a value takes it as its input
// value for this run; one given a fractile is reported and dropped; listed
// variables that the system context does not hold are ignored.
//
// Main coordinates ("NMAIN", lists at "PMVAR", "PMCOO", "PMZIN": variable,
// coordinate number, Z index), at most 20: for a variable analysis the
// coordinates of the analysed variable (the last of the system context's
// sequence), then those of the variables that depend on a parameter-study
// variable, in reverse calculation order. For an event analysis only the
// count: single events plus compound events (without the compound event when
// it is one of type 1).
#pragma once

namespace kestra {

// STATUS 0; 1 the setting cannot be read (work areas given back); 2 work
// space exhausted.
void DRDTPT(int& status);
// STATUS 0; 2 work space exhausted.
void DRDTSP(int& status);

}  // namespace kestra
