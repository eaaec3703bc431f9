// What the analysis set-up reads of the model, by the integer keys of
// variables (VARIABLE.REC) and events (EVENT.REC): conditioning variables,
// computation parameters and attributes, the sublevel-integration switch,
// the data of a single event, the subevents of a compound event one per
// call, and the measured-value variable of an event.
#pragma once

#include <span>
#include <string>

namespace kestra {

// The definition of variable IAREC for the analysis: TYPE (keeps its size),
// DIM, the distribution number or function sublibrary (NUM1), the input
// sequence or function number (NUM2), the count NVAL and the VALUE records
// VALS (its size is the room), EXT, LOW and UPP (0 for none), for a
// probability variable REF, its EVENT and EVKIND (1 single, 2 union, 3 other),
// TIMDER and SIMVAR (0 for none). Outputs that do not apply are not written.
// STATUS 0; -1 no variable; -2 an undefined distribution or function; above 0
// the number of VALUE records that did not fit into VALS.
void PDGERV(int IAREC, std::string& TYPE, int& DIM, int& NUM1, int& NUM2, int& NVAL, std::span<int> VALS,
            int& EXT, int& LOW, int& UPP, std::string& REF, int& EVENT, int& EVKIND, int& TIMDER, int& SIMVAR,
            int& STATUS);

// The conditioning variables of variable IAREC: N the count; LIST (its size is
// the room) receives as many as fit. STATUS 0, or the number that did not fit.
void DBCNDV(int IAREC, int& N, std::span<int> LIST, int& STATUS);
// Computation parameters ("UPDATE") and attribute arrays ("GET", quietly) of
// variable VARNO. STATUS 0; 1 no variable (or no distribution); 2 another
// failure of the distribution data.
void DBDSPA(int VARNO, std::span<double> CPAR, int& STATUS);
void DBATTR(int VARNO, std::span<int> IATR, std::span<double> RATR, int& STATUS);
// VARIABLE.INTLEV of record IAREC; STATUS -1 (result 0) when it is no variable.
int DBINLV(int IAREC, int& STATUS);
// A single event: each side a variable record with its coordinate (at least
// 1) or a number; the relation code 1 "<", 2 "=", 3 ">". STATUS 0; 1 no event;
// 2 not a single event; 3 a side names no variable; 4 an illegal relation.
void DBSEVT(int EVNTNO, int& LVAR, int& LCOORD, double& LDBL, int& REL, int& RVAR, int& RCOORD, double& RDBL,
            int& STATUS);
// The subevents of compound event EVTNUM: INDX 0 gives the count; INDX 1
// loads the subevents and answers the first; INDX 2, 3, ... the next ones.
// KIND 1 single, 2 union, 3 other compound, 4 conditioned; COUNT the
// subevent's own number of subevents. STATUS as described (1 no event, 2 no
// count, 3 no subevent, 4 misuse, 5 not loaded).
void DBCSSE(int EVTNUM, int INDX, int& KIND, int& SUBEVENT, int& COUNT, int& STATUS);
// The measured-value variable of event EVNTNO: record and coordinate (0 and 0
// when none). STATUS 1 no event; 2 not readable; 3 the variable is gone.
void DBMESV(int EVNTNO, int& VARIABLE, int& COORD, int& STATUS);

}  // namespace kestra
