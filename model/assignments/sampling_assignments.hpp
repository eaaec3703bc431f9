// The record routines behind the Assign menu's sampling dialogs: a random
// variable's strata and simulation density, the step updates and resampling
// switch of a discrete process, sub-level integration and the time
// derivative process. The analysis set-up reads the same routines.
//
// VARIABLE.STRATA, a double array (positions from 1; integers held as
// doubles, read back rounded): 1 the kind in use (1 "ProbStrata",
// 2 "FractStrata", 3 "None"), 2 the weighting (1 "Unweighted", 2 "Weighted"),
// 3 nP, 4 nF, then the nP probabilities and their nP weights, then the nF
// fractiles and their nF weights. Both lists stay when the kind changes.
//
// STEPUPD.SUP: resulting variable record, its coordinate, source variable
// record, its coordinate. Coordinates 0, -1 and any coordinate of a
// one-dimensional variable are one key, -1 (the whole variable).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Strata of a variable, named by NAME (blank: by record IREC, found by name
// otherwise and handed back). OPTION "GET", "STRATA" (KIND, WEIGHTING, N and
// up to ROOM values and weights out), "NSTRATA" (no lists), "PUT" (KIND
// "ProbStrata", "FractStrata" or "None", WEIGHTING, N values and weights in;
// the values strictly increasing). Out texts keep their sizes. STATUS 0 or -1
// (reported: an unknown variable, no room, values not increasing).
void PISTRA(std::string_view OPTION, int& IREC, std::string_view NAME, std::string& KIND,
            std::string& WEIGHTING, int ROOM, int& N, std::span<double> VALUES, std::span<double> WEIGHTS,
            int& STATUS);

// The simulation density of NAME into DENSITY (12 characters, blank when
// none). STATUS 0 found; 1 no such variable; 2 none assigned; -1 not a
// one-dimensional random variable (reported).
void PIGESD(std::string_view NAME, std::string& DENSITY, int& STATUS);
// OPTION "ASSIGN" makes DENSITY the simulation density of NAME; any other
// removes it ("DEASSIGN" says so when there was none, "DEASSNOP" is silent).
// STATUS 0 or 1 (a variable does not exist).
void PIASSD(std::string_view OPTION, std::string_view NAME, std::string_view DENSITY, int& STATUS);

// The step update of variable NAME (IREC 0: found by name, else that record)
// coordinate ICOORD. STATE in "FmNa" asks for SRCNAME too; out "From" or
// "None". SRCREC, SRCCOORD and SRCTEXT (the var-coord text, 25 characters)
// out. Out texts keep their sizes. STATUS 0; 1 no such variable.
void PIGESU(std::string_view NAME, int& IREC, int ICOORD, std::string& STATE, std::string& SRCNAME,
            int& SRCREC, int& SRCCOORD, std::string& SRCTEXT, int& STATUS);
// Assigns ("From") or removes ("None") the step update of NAME coordinate
// ICOORD from SRCNAME coordinate SRCCOORD, confirming it. STATUS 0; 1 a
// variable does not exist; -2 the record cannot be created.
void PIASSU(std::string_view NAME, int ICOORD, std::string_view TEXT, std::string_view STATE,
            std::string_view SRCNAME, int SRCCOORD, std::string_view SRCTEXT, int& STATUS);

// The resampling switch of NAME (IREC 0: found by name) into ONOFF ("On" or
// "Off", size kept). STATUS 0; 1 no such variable.
void PIGERS(std::string_view NAME, int& IREC, std::string& ONOFF, int& STATUS);
// Writes the switch ("On" exactly, else off) and confirms it. STATUS 0 or 1.
void PIASRS(std::string_view NAME, std::string_view ONOFF, int& STATUS);

// Sub-level integration of NAME: ONOFF "On" or "Off" (size kept). STATUS 0;
// 1 no such variable.
void PIGEIL(std::string_view NAME, std::string& ONOFF, int& STATUS);
// Writes it ("On" 1, anything else 0). STATUS 0; -1 no such variable.
void PIASIL(std::string_view NAME, std::string_view ONOFF, int& STATUS);

// The time derivative process of NAME into DERIV (size kept, blank when
// none). STATUS 0 found; 1 no such variable; 2 none assigned; -1 not a
// random variable (reported).
void PIGETD(std::string_view NAME, std::string& DERIV, int& STATUS);
// OPTION "ASSIGN" makes DERIV the time derivative of NAME; any other removes
// it. STATUS 0 or 1 (a variable does not exist).
void PIASTD(std::string_view OPTION, std::string_view NAME, std::string_view DERIV, int& STATUS);

}  // namespace kestra
