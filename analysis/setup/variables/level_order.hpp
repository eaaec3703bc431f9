// Variable order by level and the parameter sets of the analysis contexts.
//
// Each context addresses its variables as one contiguous range of the
// descriptor table, so the set-up brings the variables of each level together
// (generated distributions first, each block starting with its probability
// variable, then levels 1, 2, 3) and renumbers every stored variable number at
// once. For each range it builds the parameter set: the coordinates that its
// variables take from outside the range and its own input values, each with
// the list of its uses, and per variable the PIPASS list (word 30) mapping
// its input values to parameter numbers.
#pragma once

#include <span>
#include <vector>

namespace kestra {

// Orders the generated-distribution levels behind the correlation groups,
// renumbers and builds their parameter sets. STATUS 0 or 2.
void DRCRGD(int& status);
// Orders levels 1 to 3, renumbers and builds the parameter sets of contexts 2
// and (nested analysis) 1. STATUS 0 or 2.
void DRCRGR(int& status);
// The parameter set of variables FIRST .. LAST: R parameters, the pair list
// (2R integers, at the integer mark on entry), the values (R doubles), the
// flags (R integers), the occurrence-list pointers (R integers) and the
// largest kind among the variables with an outside reference. STATUS 0 or 2
// (the space taken stays for the caller to release).
void DRGDIP(int first, int last, int& r, int& ppairs, int& pvalues, int& pflags, int& poccur, int& maxkind,
            int& status);
// Reference pair Q of N from word 12, without the test of word 11 that GTVPRF
// makes; true when its variable is not 0.
bool GTVRPQ(int n, int q, int& var, int& coord);
// Sorts the N pairs of PAIRS (2N integers) by first element, then by second.
void SRTPAI(std::span<int> pairs, int n);
// Stores POINTER in word 30 / VALUE in word 2 of N.
void STVPIP(int n, int pointer);
void STVW02(int n, int value);

// Renumbers every stored variable number of the working model after a reorder:
// NEWINDEX[old - 1] is the new number of the variable that had number old.
// Covers the reference pairs of every variable, the member pairs of the joint
// variables, the joint variable of every member record, words 33 and 34, the
// calculation sequences and (variable, input) pairs of the time-derivative
// variables, the global event's variable and, in a process analysis, the
// process words TIM, STA, DUR and (discrete process) STP.
void RenumberVariables(std::span<const int> newIndex);

// Moves the descriptors into the order OLDAT (OLDAT[k - 1] is the former number
// of the variable that becomes number k; a permutation of 1 .. NVAR) and
// returns the new number of each former one (element old - 1).
std::vector<int> ReorderDescriptors(std::span<const int> oldAt);

}  // namespace kestra
