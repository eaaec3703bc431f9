// The index lists of the discrete-process routines: a variable's calculation
// sequence and dependants list as the set-up keeps them, and the difference
// and the ordered union of two lists of variables.
#pragma once

#include <span>

namespace kestra {

// The calculation sequence of variable V (its predecessors in calculation
// order, then V) and its dependants list (V, then the variables that depend
// on it); empty for no variable (V <= 0).
std::span<const int> calculationSequence(int v);
std::span<const int> dependantsList(int v);

// OUT := the entries of LIST1 that do not occur in LIST2, in the order of
// LIST1; COUNT their number. OUT must hold LIST1's size.
void LSTDIF(std::span<const int> list1, std::span<const int> list2, int& count, std::span<int> out);

// OUT := the union of LIST1 and LIST2, both sub-sequences of REFERENCE, in
// the order of REFERENCE; when one list is used up the rest of the other
// follows in its own order. An empty list contributes nothing. OUT must hold
// the sum of the two sizes.
void MRGILS(std::span<const int> list1, std::span<const int> list2, std::span<const int> reference,
            int& count, std::span<int> out);

}  // namespace kestra
