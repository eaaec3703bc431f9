// Lists of a stored result's values, as the result commands count and read
// them: every list is an array setting whose key is the 6-character key of a
// result part followed at once by the list name (at most 18 characters).
//
// Unless a routine says otherwise, the lists are read under the key of part
// "COMMON" of the current result (the text setting "RESULT NAME").
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "results/result_keys.hpp"

namespace kestra {

// The list of part "COMMON" that names the parameter-study points (numbers
// from 1, the first parameter's values running fastest) that gave no result:
// present only in a partial result.
inline constexpr std::string_view kFailedStudyPoints = "Failed Study Point";

// The number of coordinates of OBJECT (a parameter-study case, 0 without
// study) in the current result: the list "Number of Coord" under the part of
// the result's identifier; 1 when it is missing.
int PIRSNC(int OBJECT);

// The object's name (12 characters, NAME keeps its size) and the names of
// its coordinates (NAMES.size() of them, 25 characters each): the object name
// alone for one coordinate, else "name-coordinate". STATUS 0, or 1 when a
// list is missing (the names made before stay).
void PIRSCN(int OBJECT, std::string& NAME, std::span<std::string> NAMES, int& STATUS);

// The inverse: for each of NAMES its coordinate number among N coordinates
// (0 when it matches none); the object's own name selects coordinates 1..N.
// NUMBERS has room for the larger of NAMES.size() and N. STATUS 0, or 1
// when a list is missing.
void PIRSCS(int OBJECT, std::span<const std::string> NAMES, int N, std::span<int> NUMBERS, int& STATUS);

// The number of study parameters of the current result: 2 when the setting
// "PST TYP ACT" is 2 and the result holds "Para2 Study Value", else 1.
int PIRSPD();

// The names of the study parameters (blank when a list is missing); both
// keep their sizes.
void PIRSPN(std::string& FIRST, std::string& SECOND);

// The number of study points under the "COMMON" key KEY.
int PIRSNP(std::string_view KEY);

// The study point whose values are exactly FIRST (and SECOND for two
// parameters), the first parameter varying fastest; 0 when there is none.
int PIRSPV(std::string_view KEY, double FIRST, double SECOND);

// PIRSPV's answer from the study's value lists already read (FIRSTS the
// "Param Study Value", SECONDS the "Para2 Study Value" list, PARAMETERS from
// PIRSPD), for a caller that looks up many points of one study: PIRSPV reads
// both lists again for every point.
int studyStep(int parameters, std::span<const double> firsts, std::span<const double> seconds, double first,
              double second);

// The values of study point POINT: NPAR the number of parameters, FIRST and
// SECOND (0 for one parameter). STATUS 0, or 1 when the lists cannot be read
// or POINT lies outside them.
void PIRSPC(std::string_view KEY, int POINT, int& NPAR, double& FIRST, double& SECOND, int& STATUS);

}  // namespace kestra
