// The record routines behind the Assign menu's sensitivity and
// parameter-study dialogs: specified sensitivity increments of distribution
// parameters (PARINC records), the sensitivity flag of a parameter (its
// VALUE.SENS), and the parameter studies the analysis repeats itself over
// (kept in the settings store, not in model records).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The specified increment of parameter IPAR of variable NAME of KIND
// ("SENSITIVITY" or "DIFFERENTIATION"): ONOFF "On" and INC when a PARINC
// record exists, else "Off" (INC as it was). ONOFF keeps its size. STATUS 0;
// 1 no such variable ("Variable: <name> does not exist.", severity 2).
void PIGEPI(std::string_view KIND, std::string_view NAME, int IPAR, std::string& ONOFF, double& INC,
            int& STATUS);

// Stores ("On") or removes ("Off") the sensitivity increment INC of parameter
// IPAR of variable NAME; any other ONOFF changes nothing. STATUS 0; 1 no such
// variable (as PIGEPI); -2 the record cannot be created (reported).
void PIASPI(std::string_view NAME, int IPAR, std::string_view ONOFF, double INC, int& STATUS);

// Sets (FLAG true) or clears the sensitivity flag VALUE.SENS of parameter P
// of variable NAME; a CONSTANT's one value whatever P is. STATUS 0; -1 no
// such variable ("Variable <name> does not exist.", default severity); -2 no
// parameter P (no message).
void PIASSV(std::string_view NAME, int P, bool FLAG, int& STATUS);

// Stores the study of KIND ("PST" the single or first parameter, "PS2" the
// second) over parameter P of variable NAME with VALUES (their count n; none
// clears the study): the keys "<KIND> NUM VAL", "<KIND> VAR NAME",
// "<KIND> PAR NAME", "<KIND> PAR NUM" and the array "PARAMETER STUDY"
// ("PARAMETR2 STUDY" for "PS2"), replaced whole. STATUS 0; -1 no such
// variable, -2 the values could not be stored (each reported, severity 2,
// with "Cannot assign parameter study").
void PIASPS(std::string_view KIND, std::string_view NAME, int P, std::span<const double> VALUES, int& STATUS);

}  // namespace kestra
