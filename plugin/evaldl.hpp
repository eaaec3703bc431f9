// The plug-in function library evaldl: its exported entry EVALDL answers the
// function query call for three sublibraries of its own. Inside, the query
// travels as a set of pointers (positions 1 to 23) with the measured lengths
// of the three texts; the option store keeps the options handed over last.
#pragma once

#include <string>
#include <string_view>

extern "C" {
// The export: 23 addresses (texts end with a zero byte); trailing arguments
// that a caller adds are ignored. The result carries no meaning.
int EVALDL(char* code, int* sublib, int* funcno, char* input, int* ncoord, int* coords, int* narg,
           double* args, int* n1, int* list1, double* inc1, int* n2, int* list2, double* inc2, int* n3,
           int* list3, double* inc3, int* ians, char* text, double* values, double* d1, double* d2,
           int* flags);
}

namespace evaldl {

// One query as the sublibraries and handlers see it.
struct Query {
  std::string_view code;  // cut to 20 characters, trailing blanks dropped
  int* sublib;
  int* funcno;
  std::string_view input;  // the measured input text
  int ncoord;
  const int* coords;
  int narg;
  const double* args;
  int n1;
  const int* list1;
  int n2;
  const int* list2;
  int n3;
  const int* list3;
  int* ians;
  char* text;  // the output text, blank-padded over its measured length
  int ltext;
  double* values;
  double* d1;
  double* d2;
  int* flags;

  int first1() const { return n1 >= 1 ? list1[0] : 0; }
  int second1() const { return n1 >= 2 ? list1[1] : 0; }
  int firstCoord() const { return ncoord >= 1 ? coords[0] : 0; }
};

// Writes TEXT blank-padded over the output text.
void answer(const Query& q, std::string_view text);
// The illegal-number message of ROUTINE with N right-aligned in 12 columns.
void illegalNumber(const Query& q, std::string_view routine, std::string_view what, int n);

// The option store: 100 places, the most the caller's pending options hold.
inline constexpr int kStoreSize = 100;
// "PUTNUMNAM" / "PUTOPTION".
void OPTPUT(const Query& q);
// Option I: type (a menu as 1), integer, real, text. ERROR 1 when I is
// outside 1..NOPTS (the outputs untouched).
void OPTGET(int i, int& type, int& ival, double& dval, std::string& text, int& error);
// Empties the store (as when the library is loaded).
void OptionStoreReset();

void EXAMLB(const Query& q);
void VERILB(const Query& q);
void PILESS(const Query& q);

}  // namespace evaldl
