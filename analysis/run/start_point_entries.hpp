// Start points of the design-point search and the deterministic point of a
// deterministic analysis.
//
// The user may give a starting point per variable and per event in the model.
// The set-up (DRCSSP, DRSESP, DRGBSP, DRVASP, in this order) brings them into
// the work areas; ZSTRCM assembles the Z start vector of an event from them.
//
// Direction flags: 2 the value is given (as the variable's Z), 1 it is not
// (value 0.0; the coordinate then comes from V).
//
// Start-point entry of a variable (descriptor word 36, 0 when none), for a
// variable of dimension n: n + 1 integers, element 1 the real-work-area
// position of n values, elements 2 .. n + 1 the flags.
//
// Start-point entries of a single event (its 14-word entry) and of the global
// event (the entry at PGLOBE): word 6 the number of entries; words 7, 8, 9 the
// integer-work-area positions of the lists of their variables, of the
// positions of their flag blocks and of the positions of their value blocks.
// The flag and value blocks of an event lie one after the other, each as long
// as its variable's dimension, and the entries follow the order of the
// context's calculation sequence. A compound event's entry uses words 8 to 11
// in the same roles (the set-up builds none).
//
// The deterministic point is stored as a result part "DETERM" (integer and
// double arrays under the part's ID followed by the value name):
//   "PntTyp" (1) the point type; "TopEve" (1) and "EveVal" (single then
//   compound values) for an event; "TopVar" (1) and "TopVarVal" for a
//   variable; "NVar" (1), "VarNo", "VarTyp" the listed variables with one
//   integer each; "V-space point" and "Z-space point".
// Point types: 1 "Mean Based", 2 "Uspace Origin", 3 "Starting Point",
// 4 "Median Based".
//
// Status: 0 success, 1 failure (reported), 2 work space exhausted.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The direction flags: the value is given, or the coordinate comes from V.
inline constexpr int kPointFlagGiven = 2;
inline constexpr int kPointFlagFromV = 1;

// Start points of compound events: none are built; status 0.
void DRCSSP(int& status);
// Start-point entries of the single events, looked up among the main
// analysis's variables (level 2), in the order of the system context's
// sequence. An entry whose variable is not in the analysis is dropped; an
// event whose entries hold more values than the context has Z coordinates is
// refused with a message (status 1).
void DRSESP(int& status);
// The same for the global event of a nested analysis (context 1); status 0
// when there is no global-event context.
void DRGBSP(int& status);
// Start-point entries of the random variables (kinds 2 and 3): a correlated
// group takes its coordinates' entries (flag 1, value 0 where a coordinate
// has none), another variable its stored start point.
void DRVASP(int& status);

// The Z start vector of an event (M 2: single event N; any other M: the
// global event) over the NZ = Z.size() coordinates of the caller's context:
// FLAGS := 1, then the start points of the random variables of the event
// variable's calculation sequence and last the event's own entries (which
// override them) go to FLAGS and Z at their Z indices. Z keeps its values
// where no start value is given. STATUS 0, 2.
void ZSTRCM(int m, int n, std::span<double> z, std::span<int> flags, int& status);

// Words 2 and 3 of the global-event entry: its variable and coordinate.
void GTGBEV(int& variable, int& coordinate);
// The number of start-point entries of single event N (KIND 1), of the global
// event (KIND 5) or of compound event N (any other KIND).
int GTSPNE(int kind, int n);
// Entry J of those: its variable, and copies of its flags and values (as many
// as the variable's dimension; the spans' sizes bound what is written).
void GTSPEN(int kind, int n, int j, int& variable, std::span<int> flags, std::span<double> values);
// Word 1 (the model record) of single event N / compound event N.
int GTSERC(int n);
int GTCSRC(int n);

// The deterministic-point setting of an object. OBJECT "EVENT": POINTTYPE is
// the text setting "DETE" + the event's name (RECORD the event), COUNT 0.
// Another object, a variable of RECORD: the point type and the listed
// variables (model records), their kinds (1 a value, 2 a fractile) and values
// (fractiles as probabilities), at most the spans' smallest size of them; the
// older texts "Mean Value" and "Median Value" read as "Mean Based" and
// "Median Based" with COUNT 0. POINTTYPE is a 25-character field. STATUS 0,
// 1 when the setting cannot be read.
void DTPTGT(std::string_view object, int record, std::string& pointType, int& count, std::span<int> variables,
            std::span<int> kinds, std::span<double> values, int& status);
// OPTION "VARVAL": value I of the deterministic point's given values (the
// list at PDTVAL, I from 1 to its count). Any other option, or I outside the
// list: a programming-error message (severity 5), STATUS 1 and 0.0.
double GTDTCD(std::string_view option, int i, int& status);
// Stores the evaluated point as a result part "DETERM": OBJECT "EVENT" stores
// EVENT and EVENTVALUES, "VARIABLE" stores VARIABLE and VARIABLEVALUES, any
// other object neither. With the option STORES 0 nothing is stored (status 0).
// A failed store leaves no array of the part and gives status 1.
void DTSTOR(std::string_view object, int pointType, int event, std::span<const double> eventValues,
            int variable, std::span<const double> variableValues, std::span<const int> variables,
            std::span<const int> kinds, std::span<const double> v, std::span<const double> z, int& status);

}  // namespace kestra
