// Variable set-up, the first stage of the set-up of a run: collects the
// variables that the analysed events need, directly or through references,
// into one contiguous table of descriptors (work_areas/variable_descriptor.hpp),
// reads their input values, distribution parameters, attributes and
// references, gives them their levels, links time derivatives, checks what the
// calculation method asks of them and allocates the per-context tables.
//
// The table is built in the integer area from its mark on; nothing else is
// allocated between two descriptors while variables are collected, and behind
// the table room is reserved for the auxiliary descriptors that later stages
// append (one per two correlated variables; in a continuous-process analysis
// 2, 4 per event without time derivative and 3 more; 3 in a discrete one).
#pragma once

#include <string_view>

namespace kestra {

// Builds the table (PVARDE, NVAR), the per-context tables and the process key
// "TIM"; NGD receives the number of generated distributions. STATUS 0; 1 the
// model breaks a rule or an input value, distribution parameter, attribute or
// correlation could not be read (reported: the run does not go on with
// missing data); 2 a work area is exhausted or a dependent stage failed with
// status 2. On status 1 or 2 both areas are released to their entry marks.
void DRREVA(int& ngd, int& status);

// The time assignment of quantity QUANTITY ("S" start time, "D" duration, "T"
// time step) of process kind PROCESS ("C" or "D"): the global one when
// USEGLOBAL, otherwise that of TIME variable record TIMEVAR. DEFINED,
// ASNUMBER, the referenced VARIABLE record and COORD, NUMBER. STATUS 0, 1 on a
// failure (reported).
void GTTMAS(std::string_view process, bool useGlobal, std::string_view quantity, int timeVar, bool& defined,
            bool& asNumber, int& variable, int& coord, double& number, int& status);

}  // namespace kestra
