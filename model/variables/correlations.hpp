// Correlations between two one-dimensional random variables (CORREL
// records): given as the basic correlation or the normalized one, as a
// number or the value of a variable's coordinate; the other kind is computed
// on demand.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// Finds correlations. With RV2 not -1 the pair's record (either order) in
// LIST[0], N 1 or 0; with RV2 -1 every correlation of RV1 (a one-dimensional
// random variable), those where it is RV1 first. LIST's size is the
// capacity; it is filled with -1 first. STATUS 0; 1 more than the capacity;
// -1 for RV1 -1.
void PDFICO(std::string_view OPTION, int RV1, int RV2, int& N, std::span<int> LIST, int& STATUS);

// Creates a correlation of TYPE ("BASIC", anything else normalized) with the
// number DBL (ISNUMBER) or the value of variable VARNAME's coordinate COORD.
// IERR 0; -1 no record or the value variable missing; -2 a multi-dimensional
// value variable without a coordinate (or one it lacks). On failure the
// record is removed again.
void PDCRCO(int RV1, int RV2, std::string_view TYPE, bool ISNUMBER, std::string_view VARNAME, int COORD,
            double DBL, int& IERR);

// Changes the kind and value of correlation IAREC; a value variable that
// does not exist (or a coordinate it lacks) leaves it unchanged, with a
// message.
void PDCHCO(int IAREC, std::string_view TYPE, bool ISNUMBER, std::string_view VARNAME, int COORD, double DBL);

// Reads correlation IAREC: the variables, the kind (TYPE keeps its size), the
// value variable and coordinate, and the basic and normalized values; with
// OPTION other than "INPUT" the other kind is computed. IERR 0; -1 no
// correlation; -2 the other kind could not be computed.
void PDGECO(std::string_view OPTION, int IAREC, int& RV1, int& RV2, std::string& TYPE, int& VALVAR,
            int& COORD, double& BASIC, double& NORMAL, int& IERR);

// What PDGECO reads of one correlation, as one value (TYPE without its
// trailing blanks).
struct CorrelationFields {
  int rv1 = 0;
  int rv2 = 0;
  std::string type;
  int valvar = -1;
  int coord = -1;
  double basic = 0.0;
  double normal = 0.0;
  int ierr = 0;
};
CorrelationFields pdCorrelation(std::string_view option, int record);

// The correlations of variable VARNO one per call: INDX 0 prepares (NCORR the
// count), INDX 1..NCORR hands out one. IERR as described: 2 INDX out of
// range, 3 more than 500, 4 INDX not 0 for another variable, 5 no variable.
void DBCORR(int VARNO, int INDX, int& NCORR, int& PARTNER, int& VALVAR, int& COORD, double& VALUE, int& KIND,
            int& IERR);

inline constexpr int kMaxCorrelationsPerVariable = 500;

// Every correlation that names VARIABLE, whatever the variable's type now
// (a deletion must find them all).
std::vector<int> pdCorrelationsOf(int VARIABLE);

}  // namespace kestra
