// The calculator's language: the scanner of its tokens and the parser that
// turns the first line of a calculator text into code for the stack machine
// (calculator_machine.hpp).
//
// Grammar (yacc form; code is appended as each rule is reduced):
//   list : empty | list '\n' | list show | list stmt | list bad
//   bad  : error '\n' | CONST '=' expr | FUNC '=' expr | PROC '=' expr
//        | PROC '(' error | FUNC '(' error | SHOW error | UNDEF error
//   show : SHOW '\n' | SHOW VAR '\n' | SHOW CONST '\n' | SHOW FUNC '\n'
//        | SHOW PROC '\n' | SHOW UNDEF '\n' | SHOW expr '\n' | SHOW SHOW '\n'
//   asgn : VAR '=' expr | UNDEF '=' expr
//   expr : NUMBER | VAR | CONST | FUNC args | expr '+' expr | expr '-' expr
//        | expr '*' expr | expr '/' expr | expr POW expr | '(' expr ')'
//        | '-' expr | '+' expr
//   stmt : asgn | expr | STRING | PROC args
//   args : '(' ')' | '(' arglist ')'
//   arglist : expr | arglist ',' expr
// Precedence from loosest: '+' '-' (left), '*' '/' (left), unary '-' '+',
// POW (right). The parse ends at the first line end, show or bad.
//
// The parser is written by hand and behaves as the LALR(1) table parser of
// this grammar with default reductions does: the same code, the same
// messages at the same points, error recovery at the same states (the list
// level; after SHOW, after UNDEF, after FUNC '(' or PROC '(' at the start of a
// statement), and the same 150-state stack limit.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// Token codes besides the symbol kinds (CALC_KEYWORD ... CALC_UNDEF, where
// the keyword "show" is SHOW) and single characters, which are their own
// codes; 0 is the end of the text.
inline constexpr int CALC_TOKEN_SHOW = 257;
inline constexpr int CALC_TOKEN_NUMBER = 263;
inline constexpr int CALC_TOKEN_STRING = 265;
inline constexpr int CALC_TOKEN_POW = 266;
// A zero character inside the text: a token that fits no rule.
inline constexpr int CALC_TOKEN_STRAY = 267;

// The parser's state stack, in states.
inline constexpr int CALC_PARSE_DEPTH = 150;

// Sets the text that the next parse reads: the characters between the two
// "$" of a command. Every carriage return becomes a line end; a text without
// a carriage return gets a line end appended. Ignored while a program runs.
void TsCalcSetText(std::string_view text);

// Parses the text from its start: 1 when the program is to run
// (TsCalcExecute), 0 when it is to be discarded. Only the first line is
// parsed. While a program runs, calculator text is refused with a message
// and 0.
int TsCalcParse();

// One token of the scanner: its code and, for names and SHOW, the symbol
// number; for NUMBER the value; for STRING the text.
struct CalcToken {
  int code = 0;
  int symbol = -1;
  double number = 0.0;
  std::string text;
};
// The next token of the text set by TsCalcSetText. A name not yet in the
// symbol table is installed as undefined; when the table is full the token
// is code -1 (the message printed).
CalcToken TsCalcLex();

}  // namespace kestra
