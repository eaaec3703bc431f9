// The calculator's symbol table and stack machine.
#include "ui/calculator/calculator_machine.hpp"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "ui/calculator/calculator_internal.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {

namespace {

// One program word: an instruction, or the operand of the one before it.
struct CalcWord {
  // In an operand word this stays STOP as a filler. It is not executed, because the instruction
  // before it reads the word through calcOperand, which moves the program counter past it.
  CalcOp op = CalcOp::STOP;
  // An operand word uses one of the three fields below, chosen by the instruction before it:
  // NUMBER reads this one, RUNTEXT reads the text, and VARREF and the calls read the integer.
  double number = 0.0;
  int integer = 0;
  std::string text;
};

// One stack entry: a value, or a reference to a symbol.
struct CalcEntry {
  bool reference = false;
  double value = 0.0;
  // An index into the symbol table. A plain value keeps -1, which the range checks of EVAL and
  // ASSIGN reject.
  int symbol = -1;
};

// The one state behind the calculator. The parser appends to the program, TsCalcExecute runs it on
// the stack, and the symbols outlast both.
struct CalcMachineState {
  // A symbol's number is its index here, and program words, stack entries and the pending list all
  // hold such numbers. Entries are therefore blanked by DestroySymbol and not erased, which would
  // renumber the later ones.
  std::vector<CalcSymbol> symbols;
  std::vector<CalcWord> program;
  std::vector<CalcEntry> stack;
  // Index of the next word to read. It is already past the instruction while that instruction
  // executes.
  std::size_t pc = 0;
  bool running = false;
  // Set by an execution error. The loop in TsCalcExecute looks at it between instructions, so the
  // current one still finishes.
  bool stopped = false;
  // Symbols the parse made variables whose ASSIGN has not run yet.
  std::vector<int> pending;
  CalcEnvironment environment;
};

// The state is built on the first call, so it is ready even for a caller that runs during static
// initialisation.
CalcMachineState& calcMachine() {
  static CalcMachineState state;
  return state;
}

// Ten significant digits hide the rounding noise of binary fractions: 0.1 + 0.2 prints as 0.3, and
// 1 / 3 as 0.3333333333.
std::string printedG10(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// On a full stack the entry is dropped. Callers may ignore the result, because the message has
// already set the stop flag of the running program.
bool calcPush(const CalcEntry& entry) {
  CalcMachineState& m = calcMachine();
  if (static_cast<int>(m.stack.size()) >= CALC_STACK_SIZE) {
    TsCalcError("Stack overflow\n", "Computation is too complex");
    return false;
  }
  m.stack.push_back(entry);
  return true;
}

bool calcPop(CalcEntry& entry) {
  CalcMachineState& m = calcMachine();
  if (m.stack.empty()) {
    TsCalcError("Stack underflow\n", "Computation is too complex");
    return false;
  }
  entry = m.stack.back();
  m.stack.pop_back();
  return true;
}

// Takes the value without looking at the reference flag. A reference entry would yield the 0.0 it
// was pushed with, so the generated code puts EVAL after a VARREF whose value is wanted.
bool calcPopValue(double& value) {
  CalcEntry entry;
  if (!calcPop(entry)) return false;
  value = entry.value;
  return true;
}

// The operand word at the program counter (past the end of the program an
// empty word: a program always ends in STOP, so this is never read).
const CalcWord& calcOperand() {
  CalcMachineState& m = calcMachine();
  static const CalcWord kNoWord;
  if (m.pc >= m.program.size()) return kNoWord;
  return m.program[m.pc++];
}

// Called for a nonzero error only. The default takes CALC_CANNOT_CALCULATE together with every
// code that has no case of its own.
void calcBuiltinErrorMessage(int error, std::string_view name) {
  switch (error) {
    case CALC_ILLEGAL_ARGUMENT_COUNT:
      TsCalcError("Illegal number of arguments: ", name);
      break;
    case CALC_ILLEGAL_ARGUMENT_VALUE:
      TsCalcError("Illegal argument value:", name);
      break;
    default:
      TsCalcError("Cannot calculate function:", name);
  }
}

// The right operand was pushed last and so comes off first: for 7 - 2 the stack holds 7, 2, which
// gives y = 2, x = 7 and r = 5. After a failed power the result is still pushed, but the program
// stops before anything uses it.
void calcBinary(CalcOp op) {
  double y = 0.0, x = 0.0;
  if (!calcPopValue(y) || !calcPopValue(x)) return;
  double r = 0.0;
  switch (op) {
    case CalcOp::ADD:
      r = x + y;
      break;
    case CalcOp::SUB:
      r = x - y;
      break;
    case CalcOp::MUL:
      r = x * y;
      break;
    case CalcOp::DIV:
      // No check of a zero divisor: the IEEE result (an infinity or NaN)
      // stands, and EMIT refuses to type it into a command.
      r = x / y;
      break;
    // Only POW arrives here, since calcStep passes on just the five binary operators.
    default: {
      int error = 0;
      r = CalcPower(x, y, error);
      if (error != 0) calcBuiltinErrorMessage(error, "exponentiation");
    }
  }
  calcPush(CalcEntry{false, r, -1});
}

void calcCall(CalcOp op) {
  CalcMachineState& m = calcMachine();
  // The two operands must be read in the order TsCalcCodeCall wrote them, the symbol first and
  // then the count.
  const int symbol = calcOperand().integer;
  const int count = calcOperand().integer;
  const bool function = op == CalcOp::CALLFN;
  const CalcSymbol* s = TsTtySymGet(symbol);
  if (s == nullptr) {
    m.stopped = true;
    return;
  }
  // The kind is checked again at run time, and the routine pointer is tested before the call
  // through it.
  if (s->kind != (function ? CALC_FUNC : CALC_PROC) || s->routine == nullptr) {
    TsCalcError(s->name, function ? "is not a builtin function" : "is not a builtin procedure");
    return;
  }
  if (count > CALC_MAX_ARGUMENTS) {
    TsCalcError(function ? "Too many arguments in function:" : "Too many arguments in procedure:", s->name);
    return;
  }
  std::vector<double> arguments(static_cast<std::size_t>(count < 0 ? 0 : count));
  // The last argument is on top of the stack, so the array is filled from its end. For f(1, 2) the
  // 2 goes to index 1 and then the 1 to index 0, and the routine sees them as typed.
  for (std::size_t i = arguments.size(); i > 0; --i)
    if (!calcPopValue(arguments[i - 1])) return;
  int error = 0;
  const double result = s->routine(arguments, error);
  if (error != 0) calcBuiltinErrorMessage(error, s->name);
  // A procedure leaves nothing on the stack, which matches the parser: it generates no EMIT after
  // CALLPROC.
  if (function) calcPush(CalcEntry{false, result, -1});
}

void calcEmit() {
  double x = 0.0;
  if (!calcPopValue(x)) return;
  if (!std::isfinite(x)) {
    // An infinity or NaN typed into a command would be taken for a word or
    // refused far from its cause: the statement stops here instead.
    TsCalcError("Cannot calculate function:", printedG10(x));
    return;
  }
  // The range test comes before the cast because converting a double outside the int range is
  // undefined. So 3.0 becomes an integer token, while 2.5 and 3e9 become real ones.
  const bool whole = x == std::trunc(x) && x >= -2147483647.0 && x <= 2147483647.0;
  const std::string text = whole ? SkIntToText(static_cast<int>(x)) : SkDoubleToText(x);
  const CalcMachineState& m = calcMachine();
  // The value has been popped by now, so the stack is the same whether or not a receiver is set.
  if (m.environment.addNumberToken) m.environment.addNumberToken(whole, text);
}

void calcStep(CalcOp op) {
  CalcMachineState& m = calcMachine();
  switch (op) {
    case CalcOp::NUMBER:
      calcPush(CalcEntry{false, calcOperand().number, -1});
      break;
    // Pushes the symbol's number instead of its value, because ASSIGN needs to know where to
    // store. An undefined name is let through for the same reason, and EVAL is what rejects it.
    case CalcOp::VARREF: {
      const int symbol = calcOperand().integer;
      const CalcSymbol* s = TsTtySymGet(symbol);
      if (s == nullptr) {
        m.stopped = true;
      } else if (s->kind != CALC_VAR && s->kind != CALC_UNDEF) {
        TsCalcError(s->name, "is not a variable or undefined");
      } else {
        calcPush(CalcEntry{true, 0.0, symbol});
      }
      break;
    }
    case CalcOp::EVAL: {
      CalcEntry entry;
      if (!calcPop(entry)) break;
      // A plain value carries symbol -1, so this lookup fails with its message before the
      // reference flag is tested.
      const CalcSymbol* s = TsTtySymGet(entry.symbol);
      if (s == nullptr) {
        m.stopped = true;
      } else if (s->kind == CALC_UNDEF || !entry.reference) {
        TsCalcError("Cannot evaluate undefined variable", s->name);
      } else {
        calcPush(CalcEntry{false, s->value, -1});
      }
      break;
    }
    case CalcOp::ASSIGN: {
      CalcEntry reference, value;
      // The parser generates the expression first and the VARREF after it, so the reference is on
      // top. For a = 5 the program is NUMBER 5, VARREF a, ASSIGN.
      if (!calcPop(reference) || !calcPop(value)) break;
      if (reference.symbol < 0 || reference.symbol >= static_cast<int>(m.symbols.size())) {
        TsCalcError("Assignment to non-variable");
        break;
      }
      CalcSymbol& s = m.symbols[static_cast<std::size_t>(reference.symbol)];
      if (s.kind != CALC_VAR && s.kind != CALC_UNDEF) {
        TsCalcError("Assignment to non-variable", s.name);
        break;
      }
      s.value = value.value;
      s.kind = CALC_VAR;
      // The name now has a real value. Left in the list, it would be turned back into an undefined
      // one when the run ends.
      std::erase(m.pending, reference.symbol);
      // The assigned value stays on the stack as the result. The parser generates nothing to take
      // it off, so it remains until TsCalcExecute clears the stack.
      calcPush(CalcEntry{false, value.value, -1});
      break;
    }
    case CalcOp::ADD:
    case CalcOp::SUB:
    case CalcOp::MUL:
    case CalcOp::DIV:
    case CalcOp::POW:
      calcBinary(op);
      break;
    case CalcOp::NEG: {
      double x = 0.0;
      if (calcPopValue(x)) calcPush(CalcEntry{false, -x, -1});
      break;
    }
    case CalcOp::CALLFN:
    case CalcOp::CALLPROC:
      calcCall(op);
      break;
    case CalcOp::PRINT: {
      double x = 0.0;
      if (!calcPopValue(x)) break;
      TsOutAdd("    " + printedG10(x) + "\n");
      TsOutFlush(OUT_INFORMATION);
      break;
    }
    case CalcOp::EMIT:
      calcEmit();
      break;
    case CalcOp::RUNTEXT: {
      // Copied so that the command line being run does not depend on the program word staying in
      // place. That line may call back into the calculator, where the running flag keeps this
      // program from being replaced.
      const std::string text = calcOperand().text;
      if (m.environment.runCommandLine) m.environment.runCommandLine(text);
      break;
    }
    case CalcOp::STOP:
      break;
  }
}

// The single place where the program grows, so the size limit holds for every TsCalcCode function.
// Operand words count too: 2 + 3 takes seven words, namely NUMBER, 2, NUMBER, 3, ADD, EMIT and
// STOP.
bool calcAppend(CalcWord word) {
  CalcMachineState& m = calcMachine();
  if (static_cast<int>(m.program.size()) >= CALC_PROGRAM_SIZE) {
    TsCalcError("Program too big");
    return false;
  }
  m.program.push_back(std::move(word));
  return true;
}

}  // namespace

void TsCalcSetEnvironment(CalcEnvironment environment) { calcMachine().environment = std::move(environment); }

void TsCalcReset() {
  CalcMachineState& m = calcMachine();
  // A command line started by RUNTEXT can arrive here, and clearing would pull the program from
  // under the loop in TsCalcExecute.
  if (m.running) return;
  m.program.clear();
  m.stack.clear();
  m.pc = 0;
  m.stopped = false;
  TsCalcForgetPending();
}

int TsCalcExecute() {
  CalcMachineState& m = calcMachine();
  // There is one program counter and one stack, so a nested run is turned down without a message.
  if (m.running) return 0;
  m.running = true;
  m.stopped = false;
  m.pc = 0;
  while (!m.stopped && m.pc < m.program.size()) {
    // The counter moves on before the step, so that calcOperand finds the instruction's first
    // operand there.
    const CalcOp op = m.program[m.pc++].op;
    if (op == CalcOp::STOP) break;
    calcStep(op);
  }
  m.running = false;
  // Reaching the end of the words without a STOP also counts as completed, so an empty program
  // returns 1.
  const bool completed = !m.stopped;
  // A program runs once: its stored operands are given up, and names that
  // were to be assigned by a statement that never ran stay undefined.
  m.program.clear();
  m.stack.clear();
  m.pc = 0;
  TsCalcForgetPending();
  return completed ? 1 : 0;
}

bool TsCalcRunning() { return calcMachine().running; }

int TsTtySymLookup(std::string_view name) {
  const CalcMachineState& m = calcMachine();
  if (name.empty()) return -1;
  // Searching from the end lets a later symbol hide an earlier one of the same name. Destroyed
  // symbols have an empty name, which the test above keeps from matching.
  for (std::size_t i = m.symbols.size(); i > 0; --i)
    if (SkEqualNoCase(m.symbols[i - 1].name, name)) return static_cast<int>(i - 1);
  return -1;
}

// Does not look for an existing symbol of that name; callers that want one entry per name look it
// up first. Destroyed entries still count towards the table size.
int TsTtySymInstall(std::string_view name, SkText description, int kind, double value, CalcBuiltin routine) {
  CalcMachineState& m = calcMachine();
  if (static_cast<int>(m.symbols.size()) >= CALC_TABLE_SIZE) {
    TsCalcError("Not enough room in symbol table for ", name);
    return -1;
  }
  CalcSymbol s;
  s.name = std::string(name);
  if (description) s.description = std::string(description.view());
  s.kind = kind;
  s.value = value;
  s.routine = routine;
  m.symbols.push_back(std::move(s));
  return static_cast<int>(m.symbols.size()) - 1;
}

// The pointer goes into the vector, so installing another symbol may invalidate it. While a
// program runs, a bad number also stops that program.
const CalcSymbol* TsTtySymGet(int number) {
  const CalcMachineState& m = calcMachine();
  if (number < 0 || number >= static_cast<int>(m.symbols.size())) {
    TsCalcError("TsTtySymGet called with illegal number: ", SkIntToText(number));
    return nullptr;
  }
  return &m.symbols[static_cast<std::size_t>(number)];
}

int TsTtySymSetVar(std::string_view name, SkText description, double value) {
  CalcMachineState& m = calcMachine();
  const int number = TsTtySymLookup(name);
  if (number < 0) {
    return TsTtySymInstall(name, description, CALC_VAR, value) < 0 ? 0 : 1;
  }
  CalcSymbol& s = m.symbols[static_cast<std::size_t>(number)];
  // An undefined name (one the scanner met) is no different from an absent
  // one: it becomes the variable.
  if (s.kind != CALC_VAR && s.kind != CALC_UNDEF) return -1;
  s.kind = CALC_VAR;
  s.value = value;
  s.description.reset();
  if (description) s.description = std::string(description.view());
  // A value set from outside counts as an assignment, so a later TsCalcForgetPending must not undo
  // it.
  std::erase(m.pending, number);
  return 1;
}

void TsTtySymShow(int symbol) {
  const CalcSymbol* s = TsTtySymGet(symbol);
  if (s == nullptr) return;
  switch (s->kind) {
    case CALC_CONST:
      TsCalcInfoLine(s->name + " = " + printedG10(s->value) + " is a constant");
      break;
    case CALC_VAR:
      TsCalcInfoLine(s->name + " = " + printedG10(s->value) + " is a variable");
      break;
    case CALC_UNDEF:
      TsCalcInfoLine(s->name + " is undefined");
      break;
    case CALC_KEYWORD:
    case CALC_FUNC:
    case CALC_PROC:
      TsCalcInfoLine(s->description.value_or(""));
      break;
    default:
      TsCalcError("TsTtySymShow called with illegal type");
  }
}

void TsTtySymHelp(int what) {
  const CalcMachineState& m = calcMachine();
  int kind = 0;
  switch (what) {
    case 0:
      TsCalcInfoLine("Constants cannot be changed.");
      TsCalcInfoLine("The following constants are available:");
      kind = CALC_CONST;
      break;
    case 1:
      TsCalcInfoLine("The following builtin functions are available:");
      kind = CALC_FUNC;
      break;
    case 2:
      TsCalcInfoLine("The following builtin procedures are available:");
      kind = CALC_PROC;
      break;
    case 3: {
      TsCalcInfoLine("Variables are assigned a value using the syntax:");
      TsCalcInfoLine("      name = expression");
      TsCalcInfoLine("The name of a variable must start with a-z or A-Z.  The following");
      TsCalcInfoLine("letters can be a-z A-Z _ or 0-9.");
      bool any = false;
      // A destroyed variable keeps its kind and loses only its name, so the name has to be tested
      // as well.
      for (const CalcSymbol& s : m.symbols) any = any || (s.kind == CALC_VAR && !s.name.empty());
      if (!any) {
        TsCalcInfoLine("No variables have been defined");
        return;
      }
      TsCalcInfoLine("The following variables have been defined:");
      kind = CALC_VAR;
      break;
    }
    default:
      return;
  }
  SkNode* first = nullptr;
  SkNode* last = nullptr;
  for (const CalcSymbol& s : m.symbols) {
    if (s.kind != kind || s.name.empty()) continue;
    // The variable last follows the tail and first keeps the head, so the names are listed in
    // table order.
    last = last == nullptr ? SkNodeNewText(s.name) : SkListInsertAfter(last, s.name);
    if (first == nullptr) first = last;
  }
  const SkListPtr names(first);
  if (first == nullptr) return;
  TsOutAddColumns(first);
  TsOutFlush(OUT_INFORMATION);
}

void DestroySymbol(int symbol) {
  CalcMachineState& m = calcMachine();
  if (symbol < 0 || symbol >= static_cast<int>(m.symbols.size())) {
    TsCalcError("DestroySymbol called with illegal type");
    return;
  }
  CalcSymbol& s = m.symbols[static_cast<std::size_t>(symbol)];
  // Only the text is given up. The entry keeps its place and kind, so numbers held elsewhere still
  // mean the same symbols.
  switch (s.kind) {
    case CALC_VAR:
    case CALC_UNDEF:
      s.name.clear();
      s.description.reset();
      break;
    case CALC_CONST:
      TsCalcError("Cannot delete symbol for constant", s.name);
      break;
    case CALC_PROC:
      TsCalcError("Cannot delete symbol for builtin procedure", s.name);
      break;
    case CALC_FUNC:
      TsCalcError("Cannot delete symbol for builtin function", s.name);
      break;
    default:
      TsCalcError("DestroySymbol called with illegal type");
  }
}

bool TsCalcCode(CalcOp op) { return calcAppend(CalcWord{op, 0.0, 0, {}}); }

bool TsCalcCodeNumber(double value) {
  // If the second word does not fit, the instruction is left without its operand. The caller must
  // then discard the program, as TsCalcParse does by resetting after a failed parse.
  return calcAppend(CalcWord{CalcOp::NUMBER, 0.0, 0, {}}) && calcAppend(CalcWord{CalcOp::STOP, value, 0, {}});
}

bool TsCalcCodeSymbol(CalcOp op, int symbol) {
  return calcAppend(CalcWord{op, 0.0, 0, {}}) && calcAppend(CalcWord{CalcOp::STOP, 0.0, symbol, {}});
}

bool TsCalcCodeCall(CalcOp op, int symbol, int count) {
  return calcAppend(CalcWord{op, 0.0, 0, {}}) && calcAppend(CalcWord{CalcOp::STOP, 0.0, symbol, {}}) &&
         calcAppend(CalcWord{CalcOp::STOP, 0.0, count, {}});
}

bool TsCalcCodeText(std::string text) {
  return calcAppend(CalcWord{CalcOp::RUNTEXT, 0.0, 0, {}}) &&
         calcAppend(CalcWord{CalcOp::STOP, 0.0, 0, std::move(text)});
}

int TsCalcProgramSize() { return static_cast<int>(calcMachine().program.size()); }

void TsCalcMarkPendingVariable(int symbol) {
  CalcMachineState& m = calcMachine();
  if (symbol < 0 || symbol >= static_cast<int>(m.symbols.size())) return;
  CalcSymbol& s = m.symbols[static_cast<std::size_t>(symbol)];
  // An existing variable is skipped, since forgetting it later would wrongly make a name with a
  // value undefined.
  if (s.kind != CALC_UNDEF) return;
  s.kind = CALC_VAR;
  m.pending.push_back(symbol);
}

void TsCalcForgetPending() {
  CalcMachineState& m = calcMachine();
  for (int symbol : m.pending) {
    // Needs no range check: the numbers were checked when they were marked, and the table does not
    // shrink while the list is kept.
    CalcSymbol& s = m.symbols[static_cast<std::size_t>(symbol)];
    if (s.kind == CALC_VAR) s.kind = CALC_UNDEF;
  }
  m.pending.clear();
}

void TsCalcError(std::string_view first, std::string_view second) {
  std::string text(first);
  if (!second.empty()) {
    text += ' ';
    text += second;
  }
  text += '\n';
  TsOutAdd(text);
  TsOutFlush(OUT_ERROR);
  CalcMachineState& m = calcMachine();
  // Errors found while parsing, with no program running, leave the flag alone; the parser ends by
  // its own return values.
  if (m.running) m.stopped = true;
}

void TsCalcInfoLine(std::string_view text) {
  TsOutAdd("  " + std::string(text) + "\n");
  TsOutFlush(OUT_INFORMATION);
}

void calcMachineStateReset() {
  CalcMachineState& m = calcMachine();
  // Everything is replaced together, because pending holds indices into symbols and would point
  // outside an emptied table.
  m = CalcMachineState{};
}

}  // namespace kestra
