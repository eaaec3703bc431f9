// Shared fixtures of the formula tests: a catalogue of callable functions
// (Math functions, a plug-in stand-in with options, user functions held in
// tables) and a stand-in plug-in entry.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/function_query.hpp"

namespace kestra::formulatest {

// The stand-in plug-in function "OptFun" (plug-in sublibrary 1, function 1,
// so code 6 in the model): one argument and four options; its value is
// Scale*x + Count (Mode "Linear") or Scale*x*x + Count (Mode "Square"), plus
// 1000 per character of the Label.
struct OptStore {
  int count = 0;
  int mode = 1;
  double scale = 1;
  int number = 0;
  std::string label;
};
OptStore& optStore();

std::string cText(const char* p, int n);
void putC(char* p, int n, std::string_view t);

extern "C" void fakeEvaldl(char* code, int* sublib, int* funcno, char* input, int* ncoord, int* coords,
                           int* narg, double* args, int* n1, int* list1, double*, int*, int*, double*, int*,
                           int*, double*, int* ians, char* text, double* values, double*, double*, int* flags,
                           int lcode, int linput, int ltext);

// The functions a formula may call, by their stored names.
struct Entry {
  FormulaFunctionInfo info;
};
std::map<std::string, FormulaFunctionInfo>& catalogueTable();

std::vector<std::string> functionNames();

// Compiled formulas and integrals by record.
std::map<int, SYMCODE>& formulaTable();
std::map<int, INTEGRALDATA>& integralTable();

// Installs the catalogue, the formula store and the stand-in plug-in entry.
void install();

}  // namespace kestra::formulatest
