// Evaluation of function variables (kind 4): a formula (-999), an integral
// (-998), a response surface (-997) or a function of a library sublibrary
// (1 and above), with what every library call needs around it: the pending
// function options, the text telling the library why it is called, the
// per-variable evaluation counters and the error report with the argument
// listing after a failed call. Formula, integration and response-surface
// functions evaluate from the run's function tables (analysis/setup/variables/function_tables.hpp)
// without reading the model database or allocating. FUVAEV itself is declared with the other walk
// steps in analysis/setup/variables/variable_steps.hpp.
//
// Status: 0 success, 1 failed evaluation, 2 work space exhausted.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Library function variable N: the coordinates COORDINATES of its value into
// Y (Y(c) at Y[c - 1]).
void FUN1VL(int n, std::span<double> y, std::span<const int> coordinates, int& status);
// The options of function variable N become the pending function options
// (those of an option block: FNOPBL, function_option_codes.hpp).
void FNOPLD(int n);
// Evaluation counters of N: KIND "FUNC", "FPAR", "SPAR" (others: 0 / ignored).
int FNCGET(int n, std::string_view kind);
void FNCCNT(int n, std::string_view kind, int increment);
// The design-point flag (true while the design-point search evaluates at the
// design point found) and its setter for that search.
bool FNATDP();
void STFNDP(bool atDesignPoint);
// One message of severity 0 per argument of N: "name:" and its value.
void FNARGP(int n, std::span<const double> args);
// Name of argument I of N into TEXT (a field of its size); the length without
// trailing blanks.
int FNARGN(int n, int i, std::string& text);
// The report of one flagged coordinate COORD of a query OPTION of function
// FUNCNO of SUBLIB for variable N (0: none).
void FNERRP(std::string_view option, int severity, bool first, int sublib, int funcno, int coord, int error,
            int n);
// Descriptor words 27 and 28 of N.
void GTVOPP(int n, int& codes, int& second);
// The function's name of function variable N (blank for other kinds) into
// TEXT; the length without trailing blanks.
int FNNMGT(int n, std::string& text);

}  // namespace kestra
