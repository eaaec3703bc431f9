// The main results of the current result: which items its analysis offers
// (a reliability index, a probability, a confidence bound, a mean ...), and
// their values at every point of a parameter study, read from the stored
// lists or derived from them.
//
// An item is a key (what the user picks) with the name of the stored list
// that holds it; a blank list name marks an item derived from other lists
// (log10, coefficient of variation, reliability index, confidence bounds).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The items of the current result's analysis type and method into KEYS and
// LISTS (fixed-width fields whose sizes are kept; the smaller span's size is
// the capacity). COUNT the number of items. STATUS 0; 1 when there is no
// current result, a list needed to choose the set cannot be read, or a fixed
// set does not fit the capacity (COUNT stays 0). An analysis without items
// gives COUNT 0 and STATUS 0.
void RSMITM(int& COUNT, std::span<std::string> KEYS, std::span<std::string> LISTS, int& STATUS);

// The values of the items KEYS with LISTS (as RSMITM gives them; n =
// KEYS.size()) of the result RESNAME at each of its S study points (1
// without a study): value (s - 1)·n + i in VALUES with the flag in FLAGS (1
// the value exists, 0 it does not); the smaller span's size is the capacity.
// STATUS 0; 1 with "Overflow in internal buffer." when S·n exceeds the
// capacity (nothing is computed). A missing list or a refused conversion
// leaves that value's flag 0.
void RSMVAL(std::string_view RESNAME, std::span<const std::string> KEYS, std::span<const std::string> LISTS,
            int& S, std::span<double> VALUES, std::span<int> FLAGS, int& STATUS);

// As RSMVAL for the element of each list that belongs to the coordinate
// named COORDINATE (25 characters, "object-coordinate") of the result's
// object; a name that matches no coordinate reads the first element. CASES
// out as S. STATUS 0; 1 after the overflow message or when the coordinate
// names cannot be read; -1 when a stored list of an item could not be read
// (its value stays undefined, the others are collected).
void PIRSCV(std::string_view RESULT, std::string_view COORDINATE, std::span<const std::string> DISPLAYNAMES,
            std::span<const std::string> LISTNAMES, int& CASES, std::span<double> VALUES,
            std::span<int> FLAGS, int& STATUS);

}  // namespace kestra
