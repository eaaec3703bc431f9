// The analysis dispatcher: one analysis from the run command to the stored
// result header.
//
// DRPRDI prints the start message, has the working model built, opens the
// result, runs the run driver of the analysis once per parameter-study point
// (the second parameter's values in the outer loop), stores the result header
// with the CPU time and reports a failure ("Analysis of <name> aborted") or an
// interruption ("Terminated", nothing stored).
//
// Run keywords: "PROB", "CPPROB", "CPCRORAT", "DIST", "DPDIST", "DETERM", and
// "CONTINUE" (restart of the selected stored result: the working model comes
// back from the result and the analysis and method are the stored ones).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/run/analysis_types.hpp"

namespace kestra {

// The status codes of a run, its set-up and its drivers (0 is success).
enum RunStatus : int {
  RUN_FAILED = 1,                   // a failed step
  RUN_NO_SPACE = 2,                 // exhausted work space
  RUN_INTERRUPTED = 11,             // interrupted
  RUN_ALL_POINTS_SKIPPED = 100000,  // every point of a parameter study was skipped
};

// OBJECTKIND 0 a variable, 1 single event, 2 union, 3 intersection,
// 4 conditioned, 6 vector. STATUS 0 success, 1 a failed step, 2 exhausted
// work space, 11 interrupted, another positive code from a driver, or 100000
// when every point of a parameter study was skipped.
void DRPRDI(std::string_view keyword, std::string_view name, int objectRecord, int objectKind, bool checkOnly,
            int& status);

// The dispatcher's words: the eight result-array pointers of the current
// pass, the result type of the run (8 characters), the four words handed to
// the distribution drivers, and whether a working model is present (false on
// every exit of DRPRDI).
std::array<int, 8>& RESPTR();
std::string& RESTYP();
std::array<double, 4>& DSTWDS();
bool& CMPMOD();

// The analysis type and method of the selected stored result, as the result
// commands answer it (type 1 probability, 2 crossing rate, 3 distribution,
// 4 discrete process, 5 and 6 deterministic, 7 first passage); STATUS 0 or
// not 0 when there is no selected result. An installed query answers first;
// without one the keyed values loaded with the selected result answer.
using StoredAnalysisQuery = std::function<void(int& type, int& method, int& status)>;
void setStoredAnalysisQuery(StoredAnalysisQuery query);
void PIGEAT(int& type, int& method, int& status);

}  // namespace kestra
