// Values collected over the cases of a parameter-study result for the study
// tables and graphs: the importance factors of chosen variables. (The main
// results are collected by RSMVAL and PIRSCV.)
//
// The collected table holds value (k - 1)·n + j for case k and chosen
// quantity j, with a flag of the same layout: 1 the value was found, 0 not.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The message of a collection that does not fit: the room CAPACITY allows
// CAPACITY / CASES quantities over CASES cases (severity 102).
void issueStudyOverflow(long CAPACITY, int CASES);

// The importance factors of the variables NAMES (their first 12 characters
// compared with the stored names, without regard to case) in every case of
// the study result RESULT. CASES out: the number of study cases. The smaller
// of VALUES and FLAGS is the capacity. STATUS 0, also when there is nothing
// to collect; 1 after the overflow message (severity 102: "Overflow in
// internal buffer.", "With this parameter study, select at most" k "values
// for print") or when the name list cannot be read.
void PIRSIF(std::string_view RESULT, std::span<const std::string> NAMES, int& CASES, std::span<double> VALUES,
            std::span<int> FLAGS, int& STATUS);

}  // namespace kestra
