// The formula language of formula functions: the parser that turns a formula
// text into tokens and value areas (SYMFPARSE), the check of the functions it
// calls (SYMFCHKFU), the encoder into code items by operator precedence
// (SYMFENCODE), and the argument-name checks of integration and
// response-surface functions (ARGNAMCHK, ARGNAMCHKW).
//
// Token words (1-based as stored): 1 and 2 the first and last text position,
// then by class:
//   "AName" 3 argument number
//   "Num"   3 operand slot NARG + k of the k-th number, 4 its place in DBLINF
//   "FName" 3 sublibrary code, 4 number of arguments given, 5 function number
//   "FOptn" 3 index of its "FName", 4 place of the value (INTINF, DBLINF or
//           first position in TXTINF), 5 kind (-1 menu, -2 real, -3 integer,
//           80 text or file name); words 1 and 2 are 0
//   "OU+" "OU-" "OB+" "OB-" "OB*" "OB/" "OB**" 3 operator code
//   "DeFo(" 3 depth after it, "DeFo)" 3 depth before it
//   "DeFu(" "DeFu)" "De," 3 index of the call's "FName"
// Indexes of tokens are 1-based.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

inline constexpr int kTokenWords = 5;
inline constexpr int kCodeWords = 4;
inline constexpr int kNameWidth = 25;
inline constexpr int kNumberWidth = 16;
inline constexpr int kOptionTextWidth = 80;

// What the parser asks of the model about a called function: its
// identification (by the name as stored) and the current value of option K
// (type as FUNOPTTYPE: n >= 1 a menu, -1 text, -2 real, -3 integer, -4 file
// name; the value in IVAL, DVAL or TEXT).
struct FormulaFunctionInfo {
  int sublib = 0;
  int funcno = 0;
  int narg = 0;
  int dim = 1;
  int nopt = 0;
};
struct FormulaCatalogue {
  std::function<bool(std::string_view name, FormulaFunctionInfo& info)> identify;
  std::function<bool(std::string_view name, int k, int& type, int& ival, double& dval, std::string& text)>
      option;
};
// Installs the catalogue (the model store's function records at run time).
void setFormulaCatalogue(FormulaCatalogue catalogue);
const FormulaCatalogue& formulaCatalogue();

// The token list and value areas of one formula.
struct FormulaTokens {
  std::vector<std::string> cls;  // 5 characters each, blank-padded
  std::vector<int> words;        // kTokenWords per token
  std::string txtinf;
  std::vector<int> intinf;
  std::vector<double> dblinf;
  int nnum = 0;
  // Per token: the number of arguments a called user-defined function takes
  // (kept for the call check only, not stored).
  std::vector<int> fnarg;

  int ntok() const { return static_cast<int>(cls.size()); }
  int& word(int token, int w) { return words[static_cast<std::size_t>(kTokenWords * (token - 1) + w - 1)]; }
  int word(int token, int w) const {
    return words[static_cast<std::size_t>(kTokenWords * (token - 1) + w - 1)];
  }
};

// Parses TEXT. ARGNAMES (12 characters) are normalised in place; FUNNAMES are
// the model's one-dimensional functions as stored and FUNWORK their working
// copy, normalised in place ("-" read as "_", upper case). CAP bounds DBLINF
// and INTINF (and TXTINF at 80 per place). ERROR 0, or 1 after the message.
void SYMFPARSE(std::string_view text, std::vector<std::string>& argNames,
               std::span<const std::string> funNames, std::vector<std::string>& funWork,
               FormulaTokens& tokens, int cap, int& error);

// Checks the argument counts of the calls and puts the k-th number at DBLINF
// place k. ERROR 0 or 1.
void SYMFCHKFU(std::string_view text, int narg, FormulaTokens& tokens, int& error);

// The code items (kCodeWords each: token, operand count, first reference
// place, result slot) and the operand-reference list. ERROR 0 or 1.
void SYMFENCODE(int narg, const FormulaTokens& tokens, std::vector<int>& code, std::vector<int>& oprefs,
                int& error);

// Fills N places of V from place 1 with step INC: START, START + STEP, ...
void IVLINSEQ(int n, std::span<int> v, int inc, int start, int step);

// Argument names of integration and response-surface functions: upper case,
// inner blanks dropped, kept up to WIDTH characters into COPIES. ERROR 0 or 1.
void ARGNAMCHKW(std::span<const std::string> names, int width, std::vector<std::string>& copies, int& error);
void ARGNAMCHK(std::span<const std::string> names, std::vector<std::string>& copies, int& error);

}  // namespace kestra
