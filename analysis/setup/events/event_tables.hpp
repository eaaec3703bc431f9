// Event tables of the working model.
//
// At the start of an analysis the analysed event becomes tables in the work
// areas, all in entries of 14 integers:
//
// CSEVDS (at PCSEVD, NCSEVT entries, entry 1 the analysed event), one entry per
// compound-event node:
//   1 EVENT record   2 level in the evaluation order   3 type (1 single,
//   2 union, 3 intersection, 4 conditioned, 6 vector)   4 number of subevents
//   5 pointer of the subevent references (a single subevent by its SEVDSC
//   index, a compound one by its CSEVDS index; a type-1 entry lists its own
//   single event)   6 pointer of the subevent types   7 position in the
//   evaluation order   8-11 zero   12-13 name length and CWORK position
//   14 membership under a conditioned event (0 none, 1 conditioned part,
//   2 conditioning part, 3 both).
// PCSSEQ lists the NCSEVT entries children before parents.
//
// SEVDSC (at PSEVEN, NSEVEN entries), one entry per distinct single event:
//   1 EVENT record   2 compared variable (VARIABLE record while built, working
//   number after DRSEVA)   3 coordinate   4 relation (1 "<", 2 "=", 3 ">")
//   5 RWORK position of the threshold   6-9 start point   10-11 name length
//   and CWORK position   12 membership (as CSEVDS word 14)   13-14
//   measurement variable and coordinate of an equality event (0 otherwise).
//
// The global-event entry of a nested analysis (PGLOBE) and one entry per
// generated distribution (PGDEVE) use the SEVDSC layout.
#pragma once

namespace kestra {

// Global event and the counts of contexts 1 and 2; hands out the event to
// analyse (the object, or in a nested analysis the probability variable's
// event) and its kind.
void DRCRGL(int objectRecord, int objectKind, int& event, int& kind, int& status);
// The compound-event table and its evaluation order.
void DRCRCS(int objectRecord, int objectKind, int event, int kind, int& status);
// The single-event table from the single subevents of every CSEVDS entry.
void DRCRSE(int& status);
// The event entries of the generated distributions.
void DRCRGE(int& status);
// The compared and measurement variables of the single events as working
// numbers.
void DRSEVA(int& status);
// The variable of the global event as a working number.
void DRGBVA(int& status);

}  // namespace kestra
