// What the application functions of evaldl share: the fixed answers of a
// function (names, counts, argument texts) from one table, the check that a
// call brings every argument the function reads, and the reporting of a value
// that is not a number.
#pragma once

#include <span>
#include <string_view>

#include "plugin/evaldl.hpp"

namespace evaldl {

// Name and description of one argument or coordinate.
struct ArgumentText {
  std::string_view name;
  std::string_view description;
};

// The fixed answers of one function. Names are cut to nameWidth and
// descriptions to descriptionWidth characters (the fields the caller reads).
struct FunctionTable {
  std::string_view name;
  std::string_view description;
  int gradient;  // "FUNCGRAD": 0 no derivatives, 1 first derivatives
  int ncoord;
  std::span<const ArgumentText> arguments;    // "FUNCNARG" is their count
  std::span<const ArgumentText> coordinates;  // empty: no coordinate texts
  int nameWidth = 12;
  int descriptionWidth = 50;
};

// Answers the queries that the table answers ("FUNCNAME", "FUNCDESC",
// "FUNCTYPE" (always "DUMMY"), "FUNCGRAD", "FUNCNCOORD", "FUNCNARG",
// "ARGNAME"/"ARGDESC" for the argument number in the first element of list 1
// and "COORDNAME"/"COORDDESC" for the first requested coordinate). Numbers
// outside the table get no answer. True when the code was one of these.
bool answerFromTable(const Query& q, const FunctionTable& t);

// True when the call brings at least the table's argument count and one
// requested coordinate. Otherwise the first error flag is 1 and the text
// says what is missing; the handler then reads nothing.
bool argumentsPresent(const Query& q, const FunctionTable& t);

// A value that is not a finite number is a failure: flag I of the call set to
// 1 with the text "<name>: the value is not a number". Returns true when the
// value is finite.
bool finiteValue(const Query& q, const FunctionTable& t, int i, double value);

// Sets flag I of the call to 1 with "<name>: <why>".
void fail(const Query& q, const FunctionTable& t, int i, std::string_view why);

// The handlers of the application functions.
void crackGrowth(const Query& q);         // "Cent-Crk-Wbl"
void crackGrowthGiven(const Query& q);    // "Cent-Ck2-Wbl"
void crackFunction(const Query& q);       // "CrFu-Crk-Wbl"
void network(const Query& q);             // "Network"
void moment(const Query& q);              // "Moment"
void shear(const Query& q);               // "Shear"
void fatigue(const Query& q);             // "Fatigue"
void dike(const Query& q);                // "DIKE"
void CREEP(int variant, const Query& q);  // "CRENP" (1), "CREDF" (2)
void pulls(const Query& q);               // "Pulls"

}  // namespace evaldl

namespace evaldl {

// Runs the numerical library's special functions with recovery on, so that a
// recoverable error is recorded instead of ending the program; the state is
// given back when the holder goes. failed() tells whether one was recorded.
class RecoveredErrors {
 public:
  RecoveredErrors();
  ~RecoveredErrors();
  RecoveredErrors(const RecoveredErrors&) = delete;
  RecoveredErrors& operator=(const RecoveredErrors&) = delete;
  bool failed() const;

 private:
  int oldMode_ = 2;
};

}  // namespace evaldl
