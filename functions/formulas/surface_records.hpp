// Response-surface functions in the model database: a FUNCTION record
// (sublibrary -997, its function number the RSUFUNC record) and an RSUFUNC
// record with the argument names, the approximated function, its argument
// lines as given, and the fitted term table and coefficients.
//
// An argument line (25 characters) is either the approximation point of one
// argument of the approximated function, held there, or four fields "point,
// surface argument (may be abbreviated), method, increment": the method L or
// L1 (linear, one-way), L2 (linear, two-way), D (with its square term), Q
// (square and cross terms within group 1) or Q<name> (within that group).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "functions/formulas/response_surface.hpp"

namespace kestra {

inline constexpr int kSurfaceLineWidth = 25;

// A response-surface function as the dialogs give it.
struct RSUFDEF {
  std::string name;
  std::string desc;
  std::vector<std::string> argNames;  // 12 characters
  std::vector<std::string> argDescs;  // 80 characters
  std::string approximated;
  std::vector<std::string> lines;  // one per argument of the approximated function
  // Read back by "SURFACE".
  std::vector<int> terms;
  std::vector<double> coefs;
};

// The fit that the argument LINES of a surface of ARGNAMES over the
// function of FUNCTION record FUN ask for. STATUS 0, or 1 after the message.
void RSFLINES(int FUN, const std::vector<std::string>& ARGNAMES, const std::vector<std::string>& LINES,
              SURFACEFIT& FIT, int& STATUS);

// Creates DEF.name, fitted at once. STATUS 0; -1 the name is taken or the
// approximated function does not exist; -2 a record could not be created;
// 1 any other failure (reported where it happened).
void PDCRRSUF(const RSUFDEF& DEF, int& STATUS);
// Refits and replaces the definition of DEF.name (names, the approximated
// function's name as created and the option record stay). Statuses as above.
void PDCHRSUF(const RSUFDEF& DEF, int& STATUS);
// Reads PART "BASIC" (description, argument count, approximated function),
// "ARGUMENTS", "APPROXIMATED" (the lines) or "SURFACE" (terms and
// coefficients) of NAME into DEF. STATUS 0, or -1.
void PDGERSUF(std::string_view PART, std::string_view NAME, RSUFDEF& DEF, int& STATUS);
// The evaluator's surface of RSUFUNC record RECORD (terms, coefficients and
// the approximation points from the stored lines); false when it is no live
// record or does not read back whole.
bool PDGERSDAT(int RECORD, RESPONSESURFACE& surface);

}  // namespace kestra
