// The tables of the result writers (analysis/storage/reliability_results.hpp,
// analysis/storage/simulation_results.hpp) as rows stored through the store protocol
// of analysis/storage/result_identification.hpp (ResultPartWriter).
//
// A writer lists its table as rows in the order the table gives, each with
// its condition; the values of a row are a span of the caller's data (a single
// value is a span of one). A failed store deletes the part's values; the few
// rows whose failure deletes less (nothing, or the double values only) say so,
// so that the rules of each table stay beside its rows.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/storage/result_identification.hpp"

namespace kestra {

// What a failed store of a row deletes of the part's values (by the pattern
// ID followed by "*").
enum class ResultDelete { Nothing, Doubles, Both };

struct ResultRow {
  std::string_view name;
  bool integer = false;  // integer table, else double table
  std::span<const int> ints;
  std::span<const double> dbls;
  bool when = true;  // the row's condition
  ResultDelete onFailure = ResultDelete::Both;
};

inline ResultRow intRow(std::string_view name, std::span<const int> values, bool when = true,
                        ResultDelete onFailure = ResultDelete::Both) {
  return ResultRow{name, true, values, {}, when, onFailure};
}
inline ResultRow dblRow(std::string_view name, std::span<const double> values, bool when = true,
                        ResultDelete onFailure = ResultDelete::Both) {
  return ResultRow{name, false, {}, values, when, onFailure};
}

// A single value as the values of a row.
inline std::span<const double> oneValue(const double& v) { return {&v, 1}; }
inline std::span<const int> oneValue(const int& v) { return {&v, 1}; }

// The value 1 that the "Sensitivity" rows hold.
inline constexpr int RESULT_SENSITIVITY_FLAG = 1;

// True when V was computed (is not UNDEFI).
inline bool resultDefined(double v) { return !ISUNDF(v); }

// True when results are stored in this run (integer option "STORES" not 0).
bool resultStoring();

// Puts the rows whose condition holds through WRITER, in order. Answers the
// writer's status when it is not storing (0 with storing off, 1 without an
// ID), else 0, or 1 at the first failed store after the deletion its row asks
// for.
int storeResultRows(ResultPartWriter& writer, std::span<const ResultRow> rows);

// The whole protocol for PART with its cut, sub-record and extra numbers.
int writeResultPart(std::string_view part, int cut, int sub, int extra, std::span<const ResultRow> rows);

// For a table written only when NSIM > 0: true when it is to be written;
// otherwise STATUS is 0 with storing off and 1 for NSIM not positive.
bool simulatedPartWanted(int nsim, int& status);

// The probability sensitivities derived from the index sensitivities
// SENSBETA at index B and probability P: PROB = -phi(B) SENSBETA and, when P >
// 0, LG10 = PROB / (P ln 10). False when phi(B) cannot be computed (nothing
// is formed then); HASLG10 says whether LG10 was formed.
bool probabilitySensitivities(std::span<const double> sensBeta, double b, double p, std::vector<double>& prob,
                              std::vector<double>& lg10, bool& hasLg10);

// Fails the program with a misuse report of ROUTINE when SPAN holds fewer than
// N values (N below 0 counts as 0).
void requireResultValues(std::string_view routine, std::string_view what, std::size_t have, long long n);

// Fault injection for tests: before every store of a result value the
// installed check is asked with the full settings key; true makes that store
// fail. An empty function removes the check.
void setResultStoreFaultCheck(std::function<bool(std::string_view key)> check);

}  // namespace kestra
