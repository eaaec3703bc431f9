// Information queries about a function known by its sublibrary code and
// function number: integer answers (PIFLIB) and text answers (PIGECH) for
// every kind of function. Library functions are asked through the function
// query call; formula, integration and response-surface functions answer from
// their records in the model database, or, while an analysis has built its
// function tables, from those tables (FNTABON). On top: option information by
// option type (PIGEOPINF), the argument names of a named function (PIGEAN) and
// the coordinate names of a function for a variable (PIFLFUCN).
//
// Statuses: the members answer 0, or 1 for a code they do not know (reported
// as a programming error at severity 2); a library function's own failure
// text is issued at severity 1. PIGEAN and PIFLFUCN answer -1 when the
// function does not exist and -2 for a bad request or a failed query.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestra {

// 0: the user-defined kinds are answered from the model database; 1: from the
// run's function tables.
int& FNTABON();

// The run's function tables as the information queries read them: per kind
// (0 formula, 1 integration, 2 response surface) a count n and a position P in
// the integer work area; entry i (1-based) holds at P + 2(i - 1) the record
// number of the function's SYMFUNC, INTFUNC or RSUFUNC record and at
// P + 2i - 1 the position D of its set-up block. The argument count is word 1
// of a formula or integration block and word 4 of a response-surface block;
// the position T of the text block is word 12 (formula), 10 (integration) or
// 5 (response surface). Text block words are (first position, length) pairs in
// the character work area: the name in words 2 and 3, the description in 4 and
// 5, argument q's name in 4q + 2 and 4q + 3 and its description in 4q + 4 and
// 4q + 5 (word 1 the block's length). The analysis set-up writes this layout
// (analysis/setup/variables/function_tables.hpp).
struct FUNCTIONRUNTABLES {
  int count[3] = {0, 0, 0};
  int position[3] = {0, 0, 0};
  // Word P of the integer area and characters C to C + M - 1 of the character
  // area; false when the position lies outside the area.
  std::function<bool(int p, int& word)> integer;
  std::function<bool(int c, int m, std::string& text)> characters;
};
// Where the run members read; the analysis installs its tables when it has
// built them and sets FNTABON. The tables belong to the model opening they
// were installed under: once another model is opened (PDOPDB), the queries
// read the database again, whatever FNTABON says.
void setFunctionRunTables(FUNCTIONRUNTABLES tables);

// Integer answer of CODE for function FUNCNO of SUBLIB. IANS brings the option
// number for codes beginning "OPT" and is set to 0 first for all others.
void PIFLIB(std::string_view CODE, int SUBLIB, int FUNCNO, int& IANS, int& STATUS);
// Text answer of CODE: R the option number for "OPT..." codes (the argument
// count for "ARGNAME"), S the menu item, argument or coordinate number. TEXT
// keeps its size.
void PIGECH(std::string_view CODE, int SUBLIB, int FUNCNO, int R, int S, std::string& TEXT, int& STATUS);
// The answers of PIGECH("ARGNAME", SUBLIB, FUNCNO, n, S, ...) for S = 1 ... n
// (n the size of TEXTS, each keeping its size) in one go; false, with nothing
// read, when the function's names must be asked one by one (a library or run
// function, or a number that names no function: PIGECH reports it).
bool PIGECHARGS(int SUBLIB, int FUNCNO, std::span<std::string> TEXTS);

// Library members: one query each. PIGELI's IANS brings the option number for
// "OPT..." codes; PIGELR answers the first value (the real default of option
// OPTNO); PIGELC sends S (and R) in the list the code's first letters name.
void PIGELI(std::string_view CODE, int SUBLIB, int FUNCNO, int& IANS, int& STATUS);
void PIGELR(std::string_view CODE, int SUBLIB, int FUNCNO, int OPTNO, double& DANS, int& STATUS);
void PIGELC(std::string_view CODE, int SUBLIB, int FUNCNO, int R, int S, std::string& TEXT, int& STATUS);

// Members of the user-defined kinds: database (PIGE..) and run (GT..).
void PIGEFI(std::string_view CODE, int FUNCNO, int& IANS, int& STATUS);
void PIGEII(std::string_view CODE, int FUNCNO, int& IANS, int& STATUS);
void PIGERI(std::string_view CODE, int FUNCNO, int& IANS, int& STATUS);
void GTSFIN(std::string_view CODE, int FUNCNO, int& IANS, int& STATUS);
void GTIFIN(std::string_view CODE, int FUNCNO, int& IANS, int& STATUS);
void GTRFIN(std::string_view CODE, int FUNCNO, int& IANS, int& STATUS);
void PIGEFC(std::string_view CODE, int FUNCNO, int S, std::string& TEXT, int& STATUS);
void PIGEIC(std::string_view CODE, int FUNCNO, int S, std::string& TEXT, int& STATUS);
void PIGERC(std::string_view CODE, int FUNCNO, int S, std::string& TEXT, int& STATUS);
void GTSFCH(std::string_view CODE, int FUNCNO, int S, std::string& TEXT, int& STATUS);
void GTIFCH(std::string_view CODE, int FUNCNO, int S, std::string& TEXT, int& STATUS);
void GTRFCH(std::string_view CODE, int FUNCNO, int S, std::string& TEXT, int& STATUS);

// Option information by option TYPE ("MEN", "TXT", "DBL", "INT", "FIL"):
// "NOPT" and "OPTINF" (IANS), "OPTNAME" and "OPTMENU" (TEXT), "OPTDEF" (the
// default in IANS, TEXT or DANS by type; a menu's default item also its text).
// FAILED when the last query failed; other codes do nothing. TEXT keeps its
// size. The function name is not used.
void PIGEOPINF(std::string_view FUNCTION, int SUBLIB, int FUNCNO, std::string_view CODE,
               std::string_view TYPE, int OPTNO, int ITEM, int& IANS, double& DANS, std::string& TEXT,
               bool& FAILED);

// The name of argument K of NARG of the named function; the record fields of
// the last function asked for are kept. TEXT keeps its size.
void PIGEAN(std::string_view FUNCTION, int NARG, int K, std::string& TEXT, int& STATUS);

// PIGEAN for K = 1, 2, ... in turn, all with the same FUNCTION and NARG and
// nothing written to the function's records between the calls: each answers,
// reports and reads (for the model's access counts) what PIGEAN does, while
// the function's names are taken from its record once.
class ArgumentNameReader {
 public:
  ArgumentNameReader(std::string_view FUNCTION, int NARG) : function_(FUNCTION), narg_(NARG) {}
  void name(int K, std::string& TEXT, int& STATUS);
  // The same answer without trailing blanks, as wide as it is (at most 80
  // characters); it stays valid until the next call.
  std::string_view name(int K, int& STATUS);

 private:
  std::string function_;
  int narg_;
  bool read_ = false;
  std::vector<std::string> names_;
  // The answer PIGEAN gave.
  std::string text_;
  // The FUNCTION record the names were read from, and the handles of the
  // name width's field (table -1 when the dictionary lacks it).
  int record_ = -1;
  int narnTab_ = -1;
  int narnField_ = -1;
  // The name width once read after the names (-2 before): nothing written
  // between the calls changes it, so a later call counts the read it stands
  // for.
  int narn_ = -2;
};

// The coordinate names of function FUNCTION (as variable VARIABLE uses it, when
// given) into NAMES, at most NAMES.size(); NFILLED the number filled. DIMDEF
// stands in for a dimension below 1. Each name keeps its size.
void PIFLFUCN(std::string_view VARIABLE, std::string_view FUNCTION, int DIMDEF, std::span<std::string> NAMES,
              int& NFILLED, int& STATUS);

// The first i in 1..N with V(1 + (i-1)*STRIDE) equal to VALUE, or 0 (also when
// N is not positive or the vector is too short).
int IVFIND(int VALUE, int N, std::span<const int> V, int STRIDE);

// Forgets the function PIGEAN remembers (a model database was closed or a
// function changed).
void pigeanForget();

}  // namespace kestra
