// The table of values collected over the cases of a parameter study: one
// row per case with its study value(s), then one column per quantity (main
// results or importance factors), in blocks of as many columns as fit.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Prints the table of NAMES.size() quantities over CASES cases: value
// (k - 1)·n + j of VALUES for case k and quantity j, undefined where FLAGS
// holds 0. KIND "Main" (main results: fixed-point cells chosen by the
// quantity's name) or "Imp" (importance factors); OBJECT a coordinate name
// shown in the title box, or blank for the result's own object. The first
// 12 characters of each name head its column. With one study parameter
// blocks of 5 quantity columns, with two of 4, every block placed like the
// first. STATUS 0 printed (or stopped by the user); 1 when CASES is not the
// current result's number of study cases or a study list cannot be read;
// -10 after a failure of the table printer (its text at severity 3).
void RPPSTB(std::string_view KIND, std::string_view OBJECT, int CASES, std::span<const std::string> NAMES,
            std::span<const double> VALUES, std::span<const int> FLAGS, int& STATUS);

}  // namespace kestra
