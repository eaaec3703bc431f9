// Compiled formulas (SYMCODE) and the evaluation of formula and integration
// functions (SYMINTEVAL): code items interpreted on an explicit stack of up
// to 20 levels, nested formula and integration functions evaluated inside one
// call without recursion.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "functions/formulas/formula_parser.hpp"
#include "functions/formulas/function_value.hpp"

namespace kestra {

inline constexpr int kEvaluationLevels = 20;

// A compiled formula: the token list, code items, operand references and
// value areas of one formula function (slots 1..NARG the arguments,
// NARG+1..NARG+NNUM the numbers, then one per code item).
struct SYMCODE {
  int narg = 0;
  int nnum = 0;
  std::vector<std::string> cls;
  std::vector<int> tokens;  // kTokenWords per token
  std::vector<int> code;    // kCodeWords per item
  std::vector<int> oprefs;
  std::vector<double> dsym;  // the numbers in slot order, then real options
  std::vector<int> intinf;
  std::string txtinf;

  int ntok() const { return static_cast<int>(cls.size()); }
  int ncode() const { return static_cast<int>(code.size()) / kCodeWords; }
  int nslots() const { return narg + nnum + ncode(); }
};

// Parses, checks and encodes TEXT into CODE. ERROR 0, or 1 after the message.
void SYMFCOMPILE(std::string_view text, std::vector<std::string> argNames,
                 std::span<const std::string> funNames, SYMCODE& code, int& error);

// The stored definition of an integration function as the evaluator reads it.
struct INTEGRALDATA {
  int narg = 0;
  int sublib = 0;  // the integrand
  int funcno = 0;
  std::vector<int> map;  // per integrand argument: k > 0 argument k, -1 the integration variable, 0 a number
  std::vector<double> fixed;  // the numbers of integrand arguments with map 0
  int method = 1;             // 1 Romberg, 2 Simpson, 3 trapezoidal
  int lowerArg = 0;           // argument number of a bound, 0 when it is a number
  double lower = 0;
  int upperArg = 0;
  double upper = 0;
  double tolerance = 1e-6;
};

// Where the evaluator reads formula (-999) and integration (-998) functions
// by record number: the model database at run time, tables in tests.
struct FormulaStore {
  std::function<bool(int record, SYMCODE& code)> formula;
  std::function<bool(int record, INTEGRALDATA& data)> integral;
};
void setFormulaStore(FormulaStore store);

// A compiled formula as the interpreter runs it, wherever it was read from.
// Value slots: 1..NARG the arguments, NARG+1..NARG+NCONS the constants, then
// one per operation. Operation words (kOperationWords): 1 the code (the
// operators of CALSOP, -999 formula, -998 integration, -997 response surface,
// 1 and above a library sublibrary), 2 the operand count K, 3 the position P
// (1-based) of its first operand in OPERANDS (the slots named at P..P+K-1),
// 4 its result slot, 5 the function number of a call, 6 where the source
// keeps a library call's options (0 none). The value is the result of the last
// operation; there is always at least one.
inline constexpr int kOperationWords = 6;
struct FORMULAPROGRAM {
  int narg = 0;
  int ncons = 0;
  std::vector<int> ops;
  std::vector<int> operands;
  std::vector<double> consts;  // at least NCONS: the constants in slot order
  SYMCODE code;                // the stored formula, where the source keeps it (the database's)
  int nop() const { return static_cast<int>(ops.size()) / kOperationWords; }
  int nslots() const { return narg + ncons + nop(); }
};

// The operations of compiled formula CODE into PROGRAM (its arrays reused).
// A formula without code items (one argument or one number) gets one copy
// operation of that slot. Word 6 of a library call is the number of its token,
// whose option tokens follow it. False when CODE names a token or slot that it
// does not hold.
bool SYMPROGRAM(const SYMCODE& code, FORMULAPROGRAM& program);

// Where the interpreter finds formula and integration functions and how it
// evaluates the calls it does not interpret itself. Each member reports its
// own failures.
class FormulaSource {
 public:
  virtual ~FormulaSource() = default;
  // Formula FUNCNO into PROGRAM (its arrays reused); false when not found.
  virtual bool formula(int funcno, FORMULAPROGRAM& program) = 0;
  // Integration function FUNCNO into DATA (its arrays reused); false when not found.
  virtual bool integral(int funcno, INTEGRALDATA& data) = 0;
  // Makes the options of library call OP (1-based) of PROGRAM the pending
  // function options; 0, or a failure status.
  virtual int options(const FORMULAPROGRAM& program, int op) = 0;
  // Value of response surface FUNCNO at ARGS; 0, or a failure status.
  virtual int surface(int funcno, std::span<const double> args, double& value) = 0;
};

// The one interpreter of formula (-999) and integration (-998) functions:
// the value of function FUNCNO of SUBLIB at ARGS, its definitions and those of
// the functions it calls taken from SOURCE. BOUNDED, LOWER, UPPER as for
// SYMINTEVAL. STATUS 0; 1 after a failure (reported where it happened). A
// library or surface call that flags an error does not stop the evaluation:
// VALUE is still written and STATUS is 1. Nothing is allocated once the
// levels have grown to the formulas evaluated.
void interpretFunction(FormulaSource& source, int sublib, int funcno, std::span<const double> args,
                       bool bounded, double lower, double upper, double& value, int& status);

// A formula function made ready for many evaluations (the points of a
// simulation, the derivatives of a search): its program read once, and
// evaluated without the levels of the interpreter, with its arithmetic, so
// the values are those interpretFunction gives. Formulas of operators can be
// made ready, and, where asked, formulas that also call library functions
// without options which give their own first derivatives ("FUNCGRAD" 1 or
// above): the built-ins such as Sqrt or Exp, and plug-in functions that
// declare them.
class PreparedFormula {
 public:
  // Reads formula FUNCNO from SOURCE for NARGS arguments. False, with nothing
  // prepared, when it calls another function (a library function as above is
  // taken when LIBRARYCALLS), has another argument count or is damaged (the
  // interpreter then evaluates it and reports what it finds); a definition
  // the source cannot read is reported by the source. A library call is
  // recognised by an option word of 0 (the run's tables), so a source that
  // keeps token numbers there never has one taken.
  bool prepare(FormulaSource& source, int funcno, int nargs, bool libraryCalls = false);
  // The value at ARGS (the prepared count). False where an operation would
  // fail (division by zero, a power of a number not above zero, a library
  // call that flags an error): nothing is reported, and VALUE is not
  // meaningful; the interpreter evaluates such a point and reports the
  // failure.
  bool evaluate(std::span<const double> args, double& value);
  // The same at the arguments *ARGS[k], read where a caller keeps them.
  bool evaluateGathered(std::span<const double* const> args, double& value);
  // The values at COUNT points into VALUES, argument k of point i at
  // ARGS[k][i * STRIDES[k]] (stride 0: the same at every point): the number
  // of leading points evaluated, which stops before the first point where
  // evaluate() fails. Each operation is taken over the whole block, so that
  // a formula of additions, subtractions, multiplications and divisions costs
  // a few instructions a point; every value is evaluate()'s to the bit (the
  // same operations on the same operands in the same order).
  std::size_t evaluateBlock(std::span<const double* const> args, std::span<const std::size_t> strides,
                            std::size_t count, std::span<double> values);
  // VALUE and the derivatives of the value at ARGS by the arguments ARGNOS (1-based),
  // GRAD(i) by argument ARGNOS(i), through the operations' own derivatives
  // and the "DFUNC" answers of the library calls, by the chain rule (exact,
  // where differences of the values would be off by a part of the step).
  // False, with GRAD not meaningful, where evaluate fails, an argument
  // number is out of range, or an operation or call has no finite derivative
  // at the point (a power of zero below one, a power of a negative base whose
  // exponent varies, a call whose "DFUNC" flags); the caller then differences
  // the values.
  bool derivatives(std::span<const double> args, std::span<const int> argnos, double& value,
                   std::span<double> grad);

 private:
  // An operator (CALSOP's code) on the slots A and B (0-based; B unused by a
  // unary one) into slot RESULT, or a library call (CODE its sublibrary,
  // FUNCNO its function) of COUNT operands, whose slots stand at FIRST in
  // callOperands_ (and its partial derivatives at FIRST in partials_).
  // LAST (evaluate() only): 1 when A, 2 when B, 3 when both are the slot
  // that the operation before wrote, whose value evaluate() still holds.
  // VARIES: the result depends on an argument.
  struct Operation {
    int code;
    int a;
    int b;
    int result;
    int last = 0;
    int funcno = 0;
    int first = 0;
    int count = 0;
    bool varies = true;
  };
  std::vector<Operation> operations_;
  // The operations as evaluate() runs them: a division by a constant power
  // of two is the multiplication by its exact reciprocal (held in a slot
  // after the others), which rounds the same quotient the same way; the
  // operand that the operation before gave is taken as it is rather than
  // read back from its slot.
  std::vector<Operation> valueOperations_;
  // The operations on the arguments in the first slots.
  bool run(double& value);
  // Library question CODE ("FUNCVAL", or "DFUNC" with D1 one place per
  // operand) about call OP at the slots' values, asked without a message:
  // VALUE its value (given for "DFUNC"). False when the library flags it or
  // answers with a text.
  bool ask(std::string_view code, const Operation& op, double& value, std::span<double> d1);
  // The value of library call OP at the slots' values, asked without a
  // message; false when the library flags it.
  bool call(const Operation& op, double& value);
  // The partial derivatives of library call OP into partials_; false when
  // the library flags them or one is no finite number.
  bool callDerivatives(const Operation& op);
  // One point after another where an operation has no block form.
  std::size_t evaluatePointwise(std::span<const double* const> args, std::span<const std::size_t> strides,
                                std::size_t count, std::span<double> values);
  int nargs_ = 0;
  std::vector<double> slots_;
  // evaluateBlock's slots: where each is read (and its stride), and the
  // columns of the operations' results.
  std::vector<const double*> blockSlot_;
  std::vector<std::size_t> blockStride_;
  std::vector<double> blockColumns_;
  std::vector<double> blockArgs_;
  std::vector<double> tangents_;
  std::vector<int> callOperands_;
  std::vector<double> callArgs_;
  std::vector<double> partials_;
  std::vector<int> callList_;
  std::vector<double> callSteps_;
  std::string callText_;
};

// Value of formula (-999) or integration (-998) function RECORD at ARGS, the
// functions read from the model database (the installed store). With
// BOUNDED true and an integration function at the first level, a bound taken
// from an argument takes LOWER or UPPER instead. STATUS 0, or 1 after a
// failure (reported where it happened).
void SYMINTEVAL(int sublib, int record, std::span<const double> args, bool bounded, double lower,
                double upper, double& value, int& status);

}  // namespace kestra

namespace kestra {

// Gradient of integration function RECORD at ARGS by the arguments ARGNOS
// (1-based) with forward-difference STEPS: a bound argument contributes the
// integrand at that bound (Leibniz rule), an integrand argument the forward
// difference of the integral with the bounds held. VALUE is set to the
// integral when some component needs it. STATUS 0; 1 an evaluation failed.
void INTFGRAD(int sublib, int record, std::span<const double> args, std::span<const int> argnos,
              std::span<const double> steps, double& value, std::span<double> grad, int& status);

}  // namespace kestra
