// Cut-set tables and the set-up of the methods: the steps that the analysis
// initialisation runs after the working model and the event tables exist, to
// prepare what the methods need besides the model itself. Everything they
// build lies in the work areas, is located by words of the pointer block
// (work_areas/pointer_block.hpp) and stays until the run ends.
//
// The main context of these steps is context 1 (the global event) when it
// exists, else context 2 (the system).
//
// Every step sets STATUS: 0 success, 1 failed input, 2 work space exhausted
// (the work-area routines report the shortage); a failing step gives back to
// its marks what it took.
//
// The linearisation store LINSTORE (words LINCMP and LINCRR): each set has,
// per item, a table of MALL pairs (real-area position of cut set k's values,
// number of values stored), the pair tables one after the other in one integer
// block followed by the "STRD" list of MALL integers; and one real block with
// every item's values, item after item and, within an item, cut set after cut
// set. With d(k) = GTKCUT(k) and NV2, NZ2 the numbers of V and Z coordinates
// of the system context, the items and their doubles per cut set are
//   component set:     "GVAL" d, "GUIC" d NV2, "DGDU" d NV2, "D2GU" d NV2 NV2,
//                      "DGNM" d, "LAGR" d d, "MSCF" d, "ZPNT" d NZ2
//                      (integer block 17 MALL);
//   crossing-rate set: "RATE" 1, "DGNM" d, "BETA" d, "ALPH" d NV2
//                      (integer block 9 MALL).
// Words ITEM[0 ..] of a set point at the pair tables in that order, the next
// word at the "STRD" list.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// The names of the analysed events into the character area: every single
// event with a record (SEVDSC words 10-11), the global event of a nested
// analysis (the same words of its entry) and every compound event of a type
// other than 1 with a record (CSEVDS words 12-13): the length and the
// position of the record's display name; a blank name is stored as "?name?".
// STATUS 0 or 2 (the character area given back; the names stored so far keep
// their words).
void DREVNM(int& status);

// The parameters chosen for sensitivity: PARNSN = (number, pointer of the
// list of their parameter-entry numbers in the main context), (0, 0) for a
// deterministic run or when none is chosen. STATUS 0 or 2 (PARNSN then 0).
void DRSYSN(int& status);

// The user's finite-difference increments of the sensitivity parameters
// (increment table of the kind "SENSITIVITY", read 1000 entries at a time):
// PUIFLG, one integer per sensitivity parameter (1 when the user gave a
// non-zero increment), and PUIVAL, the increments (0.0 when none); when two
// entries name the same parameter the later non-zero increment wins. A zero
// increment is reported with a warning and leaves the parameter to the
// automatic increment. Nothing is done (STATUS unchanged) without
// sensitivity parameters. STATUS 0; 1 the table cannot be read; 2.
void DRCRPI(int& status);

// The importance groups: random variables whose distributions depend on one
// another (directly or through functions; groups that meet are merged into
// the smaller number), and the coordinates of a random variable with several
// coordinates. NIMPGR groups numbered 1, 2, ... without gaps; PIMPGR the group
// of each V coordinate of the main context (0 ungrouped). A model without V
// coordinates gets a message, no groups and STATUS 0. STATUS 0 or 2.
void DRIMPG(int& status);

// The cut-set tables (CUTTAB) of the analysed event into the T words and, for
// a conditioned event, those of the conditioning event into the C words; the
// active words become the T words. STATUS 0; 1 an event of a form the tables
// cannot hold (reported by the event set-up); 2. On failure the active words
// are not set.
void DRCTAB(int& status);

// The search intervals of the random variables of dimension at most 1 that
// are no correlation group's joint variable and have a model record:
// descriptor word 37 points at 4 integers (real-area position of the two
// bounds, space code, lower flag, upper flag) when a bound is given, and stays
// unwritten otherwise. STATUS 0; 1 an interval cannot be read; 2.
void DRSEIN(int& status);

// The state block GBSTAT of the global event's design-point search, made only
// when context 1 exists. STATUS 0 or 2.
void GBINI(int& status);

// The system work block (LSYSWK doubles at PSYSWK: IDMKMD (4 NV2 + NZ2 + 6) +
// the sum of the squared cut-set lengths + 3 MALL), the system routines'
// selector word set to 2 and their cut-set linearisation tables (YLCTLI).
// STATUS 0 or 2.
void SYSINI(int& status);

// The component set of the linearisation store: every pair (position, 0),
// "STRD" 0, the values 0.0, "STAC" 1. STATUS 0 or 2.
void XFBSKP(int& status);

// The crossing-rate set of the linearisation store, built the same way.
// STATUS 0 or 2.
void PMBSKP(int& status);

// Sets the crossing-rate set by KEY (4 characters):
//   "STAC"  its status word = N (0: the run has no crossing-rate set);
//   "STRD"  entry K of the "STRD" list = N; N = 0 also drops cut set K's
//           stored values of "DGNM", "BETA", "ALPH" and "RATE" (counts 0);
//   "DGNM", "BETA", "ALPH", "RATE"  cut set K's stored count = N, and for N >
//           0 the first N of VALUES copied into its room.
// Any other key changes nothing. K outside 1 .. MALL, N beyond the item's room
// for cut set K (1 for "RATE", d(k) for "DGNM" and "BETA", d(k) NV2 for
// "ALPH") or beyond the size of VALUES, and a set that was not built, are
// refused with a message (severity 5) and change nothing.
void STCTST(std::string_view key, int k, std::span<const double> values, int n);

}  // namespace kestra
