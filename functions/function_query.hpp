// The one query call through which every library function is reached: the
// question and the point (FUNCQUERY), the answers (FUNCANSWER), the
// sublibrary codes, and the dispatcher FUNLIBDSP that sends a question to a
// built-in sublibrary or to the plug-in library evaldl.
//
// Positions of the call as the plug-in sees them (1-based): 1 code, 2 sublibrary,
// 3 function number, 4 input text, 5/6 coordinates, 7/8 arguments, 9-11 list 1
// with increments, 12-14 list 2, 15-17 list 3, 18 integer answer, 19 text
// answer, 20 values, 21 first derivatives, 22 second derivatives, 23 error
// flags. Here each count travels with its array as a span. Derivative arrays
// are stored column by column with the coordinate index fastest: first
// derivative (i, j) at i + NCOORD*j, second (i, j, k) at i + NCOORD*(j + N2*k).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Sublibrary codes of FUNCTION records: the three kinds of user-defined
// functions, the five built-in sublibraries, and from 6 on the plug-in's
// sublibraries (plug-in number = code - 5).
inline constexpr int SUBL_FORMULA = -999;
inline constexpr int SUBL_INTEGRAL = -998;
inline constexpr int SUBL_RESPONSE = -997;
inline constexpr int SUBL_MISC = 1;
inline constexpr int SUBL_MATH = 2;
inline constexpr int SUBL_DISTRIBUTION = 3;
inline constexpr int SUBL_PROBLOGICAL = 4;
inline constexpr int SUBL_SPECIAL = 5;
inline constexpr int SUBL_BUILTIN_COUNT = 5;

// The question: positions 1 to 17.
struct FUNCQUERY {
  std::string_view code;         // FUNCQCODES; trailing blanks do not count
  int sublib = 0;                // for "PUTNUMNAM" the option count, "PUTOPTION" the option number
  int funcno = 0;                // for "PUTOPTION" the option's type flag
  std::string_view input;        // call state, or the option name/text of the hand-over codes
  std::span<const int> coords;   // NCOORD requested coordinates
  std::span<const double> args;  // NARG argument values
  std::span<const int> list1;    // first-derivative arguments; ARGNAME etc. read element 1
  std::span<const double> inc1;
  std::span<const int> list2;
  std::span<const double> inc2;
  std::span<const int> list3;
  std::span<const double> inc3;
};

// The answers: positions 18 to 23. The text answer is a fixed-width field:
// its size on entry is the caller's length, and it keeps that size.
struct FUNCANSWER {
  int ians = 0;
  std::string text;
  std::span<double> values;  // in for "DFUNC" and "D2FUNC"
  std::span<double> d1;      // in for "D2FUNC"
  std::span<double> d2;
  std::span<int> flags;  // one per coordinate; element 1 is the status of the other codes
};

// One-element lists for codes that read no list.
inline constexpr int kOneList[1] = {1};
inline constexpr double kOneIncrement[1] = {1.0};

// A question with the three derivative lists of one element (1, increment 1.0).
inline FUNCQUERY oneListQuery(std::string_view code, int sublib, int funcno) {
  FUNCQUERY q;
  q.code = code;
  q.sublib = sublib;
  q.funcno = funcno;
  q.list1 = kOneList;
  q.inc1 = kOneIncrement;
  q.list2 = kOneList;
  q.inc2 = kOneIncrement;
  q.list3 = kOneList;
  q.inc3 = kOneIncrement;
  return q;
}

// The exported entry of evaldl: positions 1 to 23 by reference, then the
// lengths of positions 1, 4 and 19. The three texts are 80-character fields,
// each followed by a zero byte.
extern "C" {
using EvaldlEntry = void (*)(char* code, int* sublib, int* funcno, char* input, int* ncoord, int* coords,
                             int* narg, double* args, int* n1, int* list1, double* inc1, int* n2, int* list2,
                             double* inc2, int* n3, int* list3, double* inc3, int* ians, char* text,
                             double* values, double* d1, double* d2, int* flags, int lcode, int linput,
                             int ltext);
}

// Binds the plug-in entry (null unbinds). Until it is bound, every question
// for the plug-in fails with a message that says so.
void FUNLIBBIND(EvaldlEntry entry);
EvaldlEntry FUNLIBBOUND();

// The dispatcher: "NSUBLIB" through evaldl plus the five built-in ones,
// sublibraries 1 to 5 to their routines, every other number to evaldl
// (as code - 5) after the pending function options are handed over.
void FUNLIBDSP(const FUNCQUERY& q, FUNCANSWER& a);

// Calls the plug-in with the three texts copied into 80-character fields and
// the text answer copied back (cut or blank-padded to the caller's width).
void callEvaldl(const FUNCQUERY& q, int sublib, FUNCANSWER& a);

// Puts TEXT into the fixed-width field OUT (cut or blank-padded).
void putAnswerText(std::string& out, std::string_view text);

// The illegal-function-number answer of a sublibrary routine.
void illegalFunctionNumber(std::string_view routine, int number, FUNCANSWER& a);

}  // namespace kestra

namespace kestra {

// One question that computes nothing (names, counts, options) about library
// function FUNCNO of SUBLIB, with K and J as the first two elements of list 1.
// IANS and TEXT (80 characters) keep the caller's presets when unanswered.
// Returns the first error flag.
int FUNLIBASK(std::string_view code, int sublib, int funcno, int k, int j, int& ians, std::string& text);

}  // namespace kestra
