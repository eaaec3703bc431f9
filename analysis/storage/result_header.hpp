// The result header of a run (RSHEAD) and the type text of a variable in the
// result tables (RSCONA).
//
// "INITIALIZE" empties the results history and creates the RESULT record of
// the run under the name "# ## ## ## #" (RUNNING_RESULT of
// analysis/storage/result_identification.hpp), under which the method drivers store
// their parts. "STORE" finds the part "COMMON", saves the options and the
// pointer block into the keyed result values (DRPBLK "FROM COMP"), stores the
// keyed values and the used parts of the three work areas into the RESULT
// record (which takes the default result name), writes the header's lists
// (what was analysed, when, with which variables, events, sensitivities and
// parameter study), and makes the result current. With the integer option
// "STORES" 0 nothing is written: "STORE" then only makes the result of the
// default name current, when there is one.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// OPTION "INITIALIZE" (TYPE "DUMMY") or "STORE" with the result type TYPE (8
// characters), the run's CPU seconds, the number of sensitivity parameters
// and whether importance factors were computed. STATUS 0 success; 1 the
// record could not be created, or a store failed ("Cannot store results from
// calculation in database", severity 2; no list of the header stays); -1 the
// part "COMMON" has no identifier. "DISCARD" deletes the running result of
// a run that failed, with its parts: the model keeps the results it had.
// FAILEDPOINTS, for "STORE": the parameter-study points that gave no result;
// when there are any the header lists them ("Failed Study Points") and the
// result is a partial one.
void RSHEAD(std::string_view option, std::string_view type, float cpu, int nsens, bool importance,
            int& status, std::span<const int> failedPoints = {});

// The type text of variable N for the result tables, by its kind: 1
// "Constant", 2 the distribution's name, 3 "GeneratedDis", 4 the function's
// name (Q <= 0) or the name of its coordinate Q, 5 "Probability",
// "Log-Probab" or "Rel-Index" by its sub-kind, 6 "Time", 9 "Z-dot", 10
// "G-dot", 11 "G-dot+Z-dot", 12 and 16 "Rel-Index", 13 "Auxil-FVarTm", 14
// "(G+Z)-dot", 15 "Auxil-UVarTm", 17 "Auxil-FVarGD". TEXT is a fixed-width
// field (its size on entry), blank-padded; any other kind or sub-kind leaves
// it unchanged.
void RSCONA(int N, int Q, std::string& TEXT);

}  // namespace kestra
