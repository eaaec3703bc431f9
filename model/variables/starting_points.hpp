// Starting points of the design-point search: of one variable (STPNTVAR,
// one flag and value per coordinate) and of a single event (STARTPNT, one
// entry per coordinate of every distribution variable its left-hand side
// depends on). Flags: 1 the value is given, 0 it is not.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// A variable's starting point for the dialog: FLAGS and VALUES (their sizes
// are the capacity) for coordinates 1..min(capacity, DIM). STATUS -1 no such
// variable; 1 capacity below the dimension.
void PIFLVS(std::string_view NAME, int& DIM, std::span<int> FLAGS, std::span<double> VALUES, int& STATUS);
// Assigns it (one flag and value per coordinate). STATUS 0; -1 no variable;
// -3 no record.
void PIASVS(std::string_view NAME, std::span<const int> FLAGS, std::span<const double> VALUES, int& STATUS);
void PDCRVS(int VARIABLE, std::span<const int> FLAGS, std::span<const double> VALUES, int& IAREC);
void PDWRVS(int IAREC, std::span<const int> FLAGS, std::span<const double> VALUES);

// The number of coordinates of the starting point of the single event
// (EVENT) or of the variable NAME: the room PIFLSP or PIFLVS needs to take
// them all. 0, without a message, when there is no such object.
int pdStartingPointSize(bool EVENT, std::string_view NAME);

// An event's starting point for the dialog: one entry per coordinate of its
// variables (NAMES keep their sizes); the capacity is the smallest span.
// STATUS -1 no single event; above 0 the entries that did not fit.
void PIFLSP(std::string_view EVENT, int& N, std::span<std::string> NAMES, std::span<int> COORDS,
            std::span<int> FLAGS, std::span<double> VALUES, int& STATUS);
// Assigns it. STATUS 0; -1 no event; -2 a name is no variable; -3 no record.
void PIASES(std::string_view EVENT, std::span<const std::string> NAMES, std::span<const int> COORDS,
            std::span<const int> FLAGS, std::span<const double> VALUES, int& STATUS);
void PDCRES(int EVENT, std::span<const int> RV, std::span<const int> COORDS, std::span<const int> FLAGS,
            std::span<const double> VALUES, int& IAREC);
void PDWRES(int IAREC, std::span<const int> RV, std::span<const int> COORDS, std::span<const int> FLAGS,
            std::span<const double> VALUES);

// The variable and every variable it depends on (LIST's size is the
// capacity); TYPE "ALL" or a TYPE to keep ("DISTRIBUTION" also keeps SPLINE
// DIST and DISFIT). STATUS 1 when the capacity was reached.
void PDVDEP(std::string_view TYPE, int VARIABLE, int& N, std::span<int> LIST, int& STATUS);
// The same list whole, however many variables it holds.
std::vector<int> pdVariableDependencies(std::string_view TYPE, int VARIABLE);

// A variable's starting point for the analysis. STATUS 2 when the capacity
// (the spans' size) is below the dimension.
void PIGEVS(int VARIABLE, bool& FOUND, int& DIM, std::span<int> FLAGS, std::span<double> VALUES, int& STATUS);
// By the variable's integer key: flags 2 given, 1 not (value 0.0). STATUS 1
// when VARNO is no variable.
void DBVSTP(int VARNO, bool& FOUND, std::span<int> FLAGS, std::span<double> VALUES, int& STATUS);
// An event's starting point for the analysis: its variables with their
// dimensions, and one flag and value per coordinate. STATUS -1 no single
// event; above 0 the coordinates that did not fit.
void PIGESP(std::string_view EVENT, int& NVAR, std::span<int> VARS, std::span<int> DIMS, int& NCOORD,
            std::span<int> FLAGS, std::span<double> VALUES, int& STATUS);
// One variable per call: INDX 0 prepares (RESULT the number of variables with
// a given coordinate), INDX k gives the k-th (RESULT its record, flags 2/1,
// values). STATUS 0; 1 no event; 2 INDX out of range; 4 INDX not 0 for
// another event; a failure of PIGESP is passed on.
void DBSTPT(int EVNTNO, int INDX, int& RESULT, std::span<int> FLAGS, std::span<double> VALUES, int& STATUS);

}  // namespace kestra
