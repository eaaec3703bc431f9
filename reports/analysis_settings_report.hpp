// The analysis-settings report: the settings of the analysis methods as rows
// of the three-column table "ANALYSIS SETTINGS" (Method, Option, Value).
//
// Print mode (a table number above 0) prints every setting of every method
// into the table RPANST defined. List mode (table number 0), run after an
// analysis, builds only the rows of the current result's analysis and method
// and stores them with the result as the text lists "AnalysisSettings1" to
// "AnalysisSettings3" under its part "COMMON", which the result reports
// print in their header.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Defines (afresh) and activates the table "ANASET" and prints its
// nomenclature. ITAB its logical number; ISTAT 0, or -10 after a reported
// failure of the table printer.
void RPANST(int& ITAB, int& ISTAT);

// The rows: ITAB above 0 prints them into that table, 0 stores them with the
// current result. ISTAT 0 (also after a stop by the user), or -10 after a
// reported print failure.
void RPANSE(int ITAB, int& ISTAT);

// One row. ITAB above 0 prints it; 0 keeps it (every 20 kept rows are
// stored); below 0 stores the rows kept. ITYPE 1 text, 2 IVAL, 3 DVAL placed
// from column ICOL of the value text. ISTAT 0, 1 when the user stopped at the
// page break after the row, else the failing status.
void RPSTRW(int ITAB, int ITYPE, std::string_view TEXT1, std::string_view TEXT2, std::string_view TEXT3,
            int ICOL, int IVAL, double DVAL, int& ISTAT);

// The row groups of RPANSE: the optimiser of the design-point search, the
// stop criteria of a simulation (NROW 1 the first row only), the levels of
// intermediate results.
void RPOPTS(int ITAB, int& ISTAT);
void RPSTOP(int ITAB, int NROW, std::string_view TITLE, int NSIM, double CPU, double COV, int& ISTAT);
void RPINTM(int ITAB, int& ISTAT);

// Where the kept rows go: KEY the list's settings key, VALUES its new
// elements, WIDTH their width; STATUS 0 or the store's failing status. The
// settings store's append unless a test installs another; an empty function
// restores it.
using SettingsRowWriter =
    std::function<void(std::string_view KEY, std::span<const std::string> VALUES, int WIDTH, int& STATUS)>;
void setSettingsRowWriter(SettingsRowWriter writer);

}  // namespace kestra
