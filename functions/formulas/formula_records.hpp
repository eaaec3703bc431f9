// Formula functions in the model database: a FUNCTION record (sublibrary
// -999, its function number the SYMFUNC record) and a SYMFUNC record with the
// argument names and descriptions and the compiled formula in its stored
// layout (ISYM, TSYM, DSYM). The formula dialogs create, change and read them
// here; the evaluator and the parser read them through the lookups that
// installModelFunctionLookups puts in place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "functions/formulas/argument_widths.hpp"
#include "functions/formulas/formula_evaluation.hpp"

namespace kestra {

// TSYM is kept as a character stream cut into elements of this width; the
// positions in the ISYM header count characters of the stream.
inline constexpr int kTsymElement = 80;

// A formula function as the dialogs give it: the compiled formula CODE of the
// formula LINES (each of LINLEN characters).
struct SYMFDEF {
  std::string name;
  std::string desc;
  std::vector<std::string> argNames;  // 12 characters, as typed
  std::vector<std::string> argDescs;  // 80 characters
  std::vector<std::string> lines;
  int linlen = 80;
  SYMCODE code;
};

// Creates the function DEF.name. STATUS 0; -1 a function of that name exists;
// -2 a record could not be created (messages at severity 2).
void PDCRSYMF(const SYMFDEF& DEF, int& STATUS);
// Replaces the definition of the formula function DEF.name (name, key and
// option record stay). STATUS 0; -1 no such formula function.
void PDCHSYMF(const SYMFDEF& DEF, int& STATUS);
// Reads PART "BASIC" (description), "ARGUMENT" (argument names and
// descriptions) or "FORMULA" (the formula lines) of formula function NAME
// into DEF; the argument count and line length always. STATUS 0, or -1.
void PDGESYMF(std::string_view PART, std::string_view NAME, SYMFDEF& DEF, int& STATUS);

// The compiled formula of SYMFUNC record RECORD; false when it is no live
// formula record or its stored layout is damaged.
bool readFormulaRecord(int RECORD, SYMCODE& code);

// Installs the parser's catalogue and the evaluator's store backed by the
// current model database (resolved on every use, so valid across opens).
void installModelFunctionLookups();

}  // namespace kestra
