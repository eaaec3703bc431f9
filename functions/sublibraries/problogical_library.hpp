// The Prob-Logical sublibrary (sublibrary 4): logical gates (NOT, AND, OR,
// NEQV, EQV) over probabilities or reliability indices of events, for
// individual, equal independent and equally correlated events.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "functions/function_query.hpp"

namespace kestra {

inline constexpr int kProbLogicalFunctionCount = 19;

// Answers the function query call for the Prob-Logical functions (the
// sublibrary number of the query is not read).
void PBLGLB(const FUNCQUERY& q, FUNCANSWER& a);

// The argument check of kind KIND (negative for derivatives) with N events
// and the probabilities or correlation in P (COUNT of them for kind 2); a
// failure writes NAME's message into TEXT and sets ERROR to 1.
void PLARGC(int KIND, double N, int COUNT, std::span<const double> P, std::string_view NAME,
            std::string& TEXT, int& ERROR);

// The gate routines on reliability indices; GATE is "AND" or "OR".
void PLEQRB(std::string_view GATE, double N, double B, double& F);
void PLEQDB(std::string_view GATE, std::string_view VARIABLE, double N, double B, double F, double& D);
void PLRBGT(std::string_view GATE, std::span<const double> B, double& F);
void PLRBDB(std::string_view GATE, double B, double F, double& D);

}  // namespace kestra
