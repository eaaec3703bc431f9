// The model reports of the Print menu that print the starting points of the
// design-point search and the assigned parameter study, each as one table of
// the table printer on the current print device.
#pragma once

#include <span>
#include <string>

namespace kestra {

// Capacity of the starting points read per variable or event, and of the
// parameter study's values (both lists together).
inline constexpr int kReportListRoom = 820;

// The starting points of the variables (RPVSTP) or of the single events
// (RPESTP) NAMES, table "STPVAR" or "STPEVE". IERR 0, the number of names
// skipped (each with its message), or -10 when the table printer failed.
void RPVSTP(std::span<const std::string> NAMES, int& IERR);
void RPESTP(std::span<const std::string> NAMES, int& IERR);

// The variables NAMES, table "VARIABLE": per variable its title box and
// the rows of its type (distribution, function, fixed, probability, time,
// generated), with the calculated moments of a one-dimensional distribution
// and of its extreme-value distribution. IERR 0, the number of names
// skipped, or -10 when the table printer failed.
void RPVARS(std::span<const std::string> NAMES, int& IERR);

// The functions NAMES described, table "FUNCTION DESCRIPTION": sublibrary,
// gradient capability, coordinates, arguments, options with their stored
// values, and a formula function's formula text. IERR as RPFFOR's.
void RPFDES(std::span<const std::string> NAMES, int& IERR);

// The formula functions NAMES (tables "FFOAR" and "FFOIN": the arguments,
// the compiled formula one operation a row, the formula text) and the
// response-surface functions NAMES (tables "RFOAR", "RFUNC" and "AFOAR": the
// arguments, the surface's terms a, b(i), c(i,j) with their coefficients, the
// approximated function at the fitting point). IERR 0, the number of names
// not described, 1 when the function library failed, -10 when the table
// printer failed.
void RPFFOR(std::span<const std::string> NAMES, int& IERR);
void RPFRSU(std::span<const std::string> NAMES, int& IERR);
// Formula text LINES into the active table ITAB, 63 characters a row, blanks
// outside quotes dropped. ISTAT 0, or the table printer's status.
void RPFTXT(int ITAB, std::span<const std::string> LINES, int& ISTAT);

// The parameter study assigned in the analysis settings, table "DEFPST".
// ISTAT 0 (printed, none defined, or stopped by the user); the settings
// store's status when a value list cannot be read (-1 missing, above 0 the
// values left over); -10 when the table printer failed.
void RPPAST(int& ISTAT);

}  // namespace kestra
