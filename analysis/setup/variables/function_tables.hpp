// The run's function tables (FNTABS) and the evaluation of formula,
// integration (FSYMEV) and response-surface (FNRSEV) functions from them.
//
// Before a run, DRREFU finds every formula (-999), integration (-998) and
// response-surface (-997) function that the run's function variables can
// reach, directly or through the functions they call, and copies each one
// from the model database into the work areas once. During the run the
// evaluators and the function library's information queries read only these
// copies, never the database, and an evaluation allocates nothing.
//
// Layouts in the integer area (positions 1-based; word w of a block at B is
// at B + w - 1):
// - Tables, one per kind: two words per function in discovery order, the
//   function number (its SYMFUNC, INTFUNC or RSUFUNC record) and the position
//   of its set-up block. The same number may stand in two kinds' tables.
// - Formula block (12 words): 1 NARG, 2 NOP, 3 operation table (6 words per
//   operation, as kOperationWords of functions/formulas/formula_evaluation.hpp, word 6
//   the option block of a library call or 0), 4 NCONS, 5 number of stored
//   reals (the constants, then real option values), 6 their position in the
//   real area, 7 length of the operand-index array, 8 its position, 9 NSLOT =
//   NARG + NCONS + NOP, 10 number of integer option values, 11 their position,
//   12 the text block.
// - Integration block (11 words): 1 NARG, 2 integrand sublibrary, 3 integrand
//   function number, 4 IFNARG, 5 and 6 the argument that gives the lower and
//   the upper limit (0: the constant), 7 position of three reals (constant
//   lower and upper limit, tolerance), 8 the argument map (IFNARG words: m >= 1
//   the integration function's argument m, negative the integration variable,
//   0 the constant), 9 the IFNARG constants (reals), 10 the text block,
//   11 method (1 Romberg, 2 Simpson, 3 trapezoidal).
// - Response-surface block (5 words): 1 term count n, 2 term table (three
//   words per term: first and second argument, coefficient index; a term
//   (i, j, k) adds c_k x_i x_j, c_k x_i when j is 0, c_k when i is 0), 3 the
//   real position of the n coefficients followed by the approximation points
//   of the surface's arguments, 4 NARG, 5 the text block.
// - Text block (5 + 4 NARG words): 1 its length, then (first character in the
//   character area, length) pairs: 2-3 the name, 4-5 the description, 4q+2 to
//   4q+3 argument q's name, 4q+4 to 4q+5 its description. Each text is kept
//   up to its first blank: the name at most 12 characters, the description 80,
//   the argument texts 12.
// - Option block of a library call inside a formula: 1 the option count, then
//   one code per option: a menu choice its item number; an integer, real, text
//   or file name -(10 p + t) with t = 3, 2, 1, 4 and the value in the element
//   after position p of the integer, real or character area (80 characters).
#pragma once

#include <span>
#include <string_view>

namespace kestra {

class PreparedFormula;  // functions/formulas/formula_evaluation.hpp

// The run's function tables: count, table position and loaded flag per kind.
// The loaded response-surface terms (NTRM, PTRM, PCOF) are the function
// library's current surface (currentSurface(), functions/formulas/response_surface.hpp),
// which FNTBLK sets.
struct FNTABS {
  int NIF = 0;
  int PIF = 0;
  bool LIF = false;
  int NRF = 0;
  int PRF = 0;
  bool LRF = false;
  int NSF = 0;
  int PSF = 0;
  bool LSF = false;
};
FNTABS& Fntabs();
// Installs the tables of Fntabs() for the function library's information
// queries, as DRREFU does (a copy of another process's working model).
void installFunctionRunTables();

// Builds the tables for the variables of the run, installs them for the
// function library's information queries and sets FNTABON when the run holds
// a formula function. A function that calls itself, directly or through
// others, is refused with a message. STATUS 0 success; 1 failure (a function
// could not be read or compiled, a self-reference, or no room: the work areas
// are back at their marks of entry and every count is 0).
void DRREFU(int& status);

// Compiles formula function FUNCNO into the work areas; BLOCK its formula
// block. STATUS 0; 1 the formula cannot be read or is damaged, or no room
// (reported; the work areas back at their marks); 2 an option block had no
// room (the formula is complete otherwise).
void DRSYFO(int funcno, int& block, int& status);
// Sets up integration function FUNCNO; BLOCK its block, SUBLIB and INTEGRAND
// its integrand. STATUS 0; 1 failure (reported; work areas at their marks).
void DRINFO(int funcno, int& block, int& sublib, int& integrand, int& status);
// Sets up response-surface function FUNCNO; BLOCK its block. STATUS 0; 1
// failure (reported; work areas at their marks).
void DRRFFO(int funcno, int& block, int& status);
// The option block of a call of library function FUNCNO of SUBLIB: PAIRS
// holds per option (value index, text length), the value indexes 1-based into
// TEXTS, INTS or REALS by the option's type. STATUS 0; 1 an option query
// failed or a value index lies outside its array (reported); 2 no room
// (work areas at their marks).
void DRREF1(int sublib, int funcno, std::span<const int> pairs, std::string_view texts,
            std::span<const int> ints, std::span<const double> reals, int& block, int& status);

// Value of formula (-999) or integration (-998) function FUNCNO at ARGS from
// the run's tables. With OVERRIDE true and an integration function at the
// first level, a limit taken from an argument takes LOWER or UPPER instead.
// STATUS 0; 1 failure (reported where it happened): an arithmetic error, a
// failed integration, a function missing from the tables, or a library call
// that flagged an error (the value is then still written).
void FSYMEV(int sublib, int funcno, std::span<const double> args, bool override, double lower, double upper,
            double& value, int& status);

// Formula function FUNCNO of the run's tables made ready for repeated
// evaluation with NARGS arguments (PreparedFormula::prepare, its library
// calls taken when LIBRARYCALLS); false when it cannot be (FSYMEV then
// evaluates it).
bool prepareRunFormula(int funcno, int nargs, PreparedFormula& formula, bool libraryCalls = false);

// Value of response-surface function FUNCNO at ARGS from the run's tables
// (FNTBLK loads its terms as the current surface). STATUS 0; 1 when the
// tables do not hold it.
void FNRSEV(int funcno, std::span<const double> args, double& value, int& status);

// Finds response-surface function FUNCNO in the run's table: its term count,
// term-table position, coefficient position and argument count. STATUS 0;
// 1 when the table does not hold it (reported; NTRM 0).
void FNTBLK(int funcno, int& ntrm, int& ptrm, int& pcof, int& narg, int& status);

}  // namespace kestra
