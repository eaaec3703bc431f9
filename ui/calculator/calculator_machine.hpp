// The run-time side of the calculator ("programming mode"): the symbol table
// of the keyword, constants, variables and built-ins; the stack machine that
// runs the code a parse produced; the built-in functions and procedure with
// their argument checks; the calculator's own random generator.
//
// The symbol table lives as long as the program runs, so variables keep their
// values from one calculator text to the next. The program area and the
// stack are emptied before each parse (TsCalcReset).
//
// Every message goes to the pending output as an error (class 2) or, for
// descriptions, help listings and PRINT, as information (class 0).
//
// The command language is built above this library: it comes in through
// CalcEnvironment (the token a value becomes, a text run as a command line).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/text/string_kit.hpp"

namespace kestra {

// Symbol kinds; the parser uses them as its token codes.
inline constexpr int CALC_KEYWORD = 257;  // only "show"
inline constexpr int CALC_CONST = 258;
inline constexpr int CALC_VAR = 259;
inline constexpr int CALC_PROC = 260;
inline constexpr int CALC_FUNC = 261;
inline constexpr int CALC_UNDEF = 262;  // a name met before any assignment

// Sizes of the symbol table, the program area (words) and the stack.
inline constexpr int CALC_TABLE_SIZE = 1000;
inline constexpr int CALC_PROGRAM_SIZE = 1000;
inline constexpr int CALC_STACK_SIZE = 1000;
// The most arguments a built-in takes from the stack.
inline constexpr int CALC_MAX_ARGUMENTS = 99;

// Error codes of the built-in routines (0: success).
inline constexpr int CALC_ILLEGAL_ARGUMENT_COUNT = 1000;  // "Illegal number of arguments: "
inline constexpr int CALC_ILLEGAL_ARGUMENT_VALUE = 1001;  // "Illegal argument value:"
inline constexpr int CALC_CANNOT_CALCULATE = 1002;        // "Cannot calculate function:"

// A built-in routine: the arguments in order; sets error to 0 or one of the
// codes above and then returns the error value (CalcErrorValue()).
using CalcBuiltin = double (*)(std::span<const double> arguments, int& error);

struct CalcSymbol {
  std::string name;  // empty once destroyed (then never found)
  std::optional<std::string> description;
  int kind = CALC_UNDEF;
  double value = 0.0;             // constants and variables
  CalcBuiltin routine = nullptr;  // built-in functions and the procedure
};

// Machine instructions. A program word is an instruction or an operand of
// the instruction before it; STOP ends a program.
enum class CalcOp : int {
  STOP = 0,
  NUMBER,  // operand: a double
  VARREF,  // operand: a symbol number
  EVAL,
  ASSIGN,
  ADD,
  SUB,
  MUL,
  DIV,
  POW,
  NEG,
  CALLFN,    // operands: a symbol number, an argument count
  CALLPROC,  // operands: a symbol number, an argument count
  PRINT,
  EMIT,
  RUNTEXT,  // operand: a text
};

// The services of the command language.
struct CalcEnvironment {
  // EMIT: the value becomes a token of the command being processed, exactly
  // as if typed; whole is true for an integer token (text of SkIntToText),
  // false for a real token (text of SkDoubleToText). Empty: the value is
  // dropped (no command is being typed).
  std::function<void(bool whole, const std::string& text)> addNumberToken;
  // RUNTEXT: run the text as a command line. Empty: nothing is run.
  std::function<void(const std::string& line)> runCommandLine;
};
void TsCalcSetEnvironment(CalcEnvironment environment);

// Installs "show", the constants, the built-in functions and the procedure
// (once; later calls do nothing), seeds the random generator from the clock
// and computes the density cut-off and sqrt(2 pi).
void TsCalcInit();
// Empties the program (STOP at its start) and the stack, and gives up the
// names a parse made variables without a run. Does nothing while a
// program runs (the running program is never overwritten).
void TsCalcReset();
// Runs the program from its start: 1 when it reached STOP, 0 when an
// execution error stopped it (its message printed).
int TsCalcExecute();
// True while TsCalcExecute runs a program (calculator text found inside a
// text that a program runs is refused then).
bool TsCalcRunning();

// The number of the symbol with the name (no regard to case, newest first),
// or -1.
int TsTtySymLookup(std::string_view name);
// Appends a symbol and returns its number; -1, with the message "Not enough
// room in symbol table for " and the name, when the table is full.
int TsTtySymInstall(std::string_view name, SkText description, int kind, double value,
                    CalcBuiltin routine = nullptr);
// The symbol, or nullptr with the message "TsTtySymGet called with illegal
// number: " and the number.
const CalcSymbol* TsTtySymGet(int number);
// For an absent or undefined name makes a variable (0 when the table is
// full); for a variable replaces value and description. Returns 1, or -1
// when the name is a keyword, constant or built-in.
int TsTtySymSetVar(std::string_view name, SkText description, double value);
// Prints the description of the symbol.
void TsTtySymShow(int symbol);
// Help listings: 0 constants, 1 built-in functions, 2 built-in procedures,
// 3 variables.
void TsTtySymHelp(int what);
// Frees the name and description of a variable or undefined symbol; any
// other kind is kept, with a message.
void DestroySymbol(int symbol);

// ---- Code generation (the parser) -----------------------------------------
// Each appends to the program; false, with the message "Program too big",
// when the program area has no room left.
bool TsCalcCode(CalcOp op);
bool TsCalcCodeNumber(double value);
bool TsCalcCodeSymbol(CalcOp op, int symbol);           // VARREF
bool TsCalcCodeCall(CalcOp op, int symbol, int count);  // CALLFN, CALLPROC
bool TsCalcCodeText(std::string text);                  // RUNTEXT
// The number of program words in use.
int TsCalcProgramSize();

// A name the parse made a variable (an assignment to an undefined name) that
// no ASSIGN has given a value yet; TsCalcForgetPending turns every such name
// back into an undefined one (a discarded or stopped program assigns
// nothing).
void TsCalcMarkPendingVariable(int symbol);
void TsCalcForgetPending();

// Messages of the calculator: the first text, a blank and the second text
// when there is one, and a line end, written as an error. While a program
// runs, an execution error also stops it after the current instruction.
void TsCalcError(std::string_view first, std::string_view second = {});
// One information line: two blanks, the text and a line end.
void TsCalcInfoLine(std::string_view text);

// ---- Special functions of the built-ins -----------------------------------
// The error value: the overflow value of the mathematics library.
double CalcErrorValue();
double CalcGamma(double x);
double CalcInGamma(double a, double x);
double CalcStdNormDist(double x);
double CalcStdNormInv(double p);
// The power routine of POW and "**": error 1001 for a negative base with a
// non-whole exponent.
double CalcPower(double x, double y, int& error);

// ---- Random generator -----------------------------------------------------
// Seeds from the C library's simple generator (srand(seed), three draws give
// A, B, C); seed 0 takes the clock's seconds.
void TsCalcSeed(unsigned int seed);
// The next uniform number in [0, 1).
double TsCalcUniform();
// The three state words, for tests.
void TsCalcSetRandomState(std::uint32_t a, std::uint32_t b, std::uint32_t c);

// Back to the start state for tests: empty table (TsCalcInit installs
// again), empty program, no environment.
void TsCalcStateReset();

}  // namespace kestra
