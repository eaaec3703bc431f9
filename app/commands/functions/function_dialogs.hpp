// The dialogs "Create Function" and "Change Function": their two callbacks,
// which only dispatch by the page the action text (or the "Type" value) names,
// the three pages (formula, integral, response surface) of each, the tests of
// a FUNCTION record's kind, and the argument names of a function for the
// pages' value lists.
//
// Every callback and page routine sets its status to 0 on entry and ends with
// 0 (done) or 1 (refused or failed). An accept refused for its input also asks
// the line mode for the input again (XSNTRY 1), so that the journal never
// records a refused accept as done.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// Callbacks of kind 1 named in the menu description (CbkUpd, CbkAcc, CbkFil).
void CBCRFU(std::string_view ACTTXT, int& STATUS);
void CBCHFU(std::string_view ACTTXT, int& STATUS);

// The pages the dispatchers call with the action text.
void CBCRFS(std::string_view ACTTXT, int& STATUS);
void CBCHFS(std::string_view ACTTXT, int& STATUS);
void CBCRFI(std::string_view ACTTXT, int& STATUS);
void CBCHFI(std::string_view ACTTXT, int& STATUS);
void CBCRFR(std::string_view ACTTXT, int& STATUS);
void CBCHFR(std::string_view ACTTXT, int& STATUS);

// True when IAREC is a FUNCTION record of a formula (-999), integration (-998)
// or response-surface (-997) function; false for -1 and other tables.
bool PIISFS(int IAREC);
bool PIISFI(int IAREC);
bool PIISFR(int IAREC);

// The argument names of FUNNAME (KIND blank) or of the function that the
// response surface FUNNAME approximates (KIND "RSuApp"); with VARNAME not
// blank, as that FUNCTION variable uses them. NDEF is the count taken when the
// function's stored count is 0. NAMES: room = size(), each field of the
// caller's width (kept). NCOUNT the names delivered; STATUS 0, -1 no such
// function or no approximated function, -2 the library failed to give a name.
void PIFLAR(std::string_view VARNAME, std::string_view FUNNAME, std::string_view KIND, int NDEF,
            std::span<std::string> NAMES, int& NCOUNT, int& STATUS);
// The same, NAMES grown to hold every argument (new fields WIDTH characters).
void PIFLAR(std::string_view VARNAME, std::string_view FUNNAME, std::string_view KIND, int NDEF, int WIDTH,
            std::vector<std::string>& NAMES, int& NCOUNT, int& STATUS);

// Puts the texts under KEY of "Tessel" as a text vector: PART "NAME" 12
// characters each, "DESCRIPTION" 80, "FORMULA" LINLEN; any other part puts
// nothing. STATUS is the XS status of the put.
void PIFUTXPUT(std::string_view PART, std::string_view KEY, std::span<const std::string> TEXTS, int LINLEN,
               int& STATUS);

// The fill of a page's value list (the list callback CBFILL of the start-up):
// OBJECT "FUNCTION-ARG" (arguments of function NAME) or "FunArgRSuApp"
// (arguments of the function that response surface NAME approximates), put
// under IDENT; STATUS 0, or 1 after a failure. The start-up installs CBFILL;
// until then the pages fill the list through PIFLAR themselves.
using FunctionListFill = std::function<void(std::string_view OBJECT, std::string_view NAME,
                                            std::string_view IDENT, std::string_view ACTTXT, int& STATUS)>;
void setFunctionListFill(FunctionListFill fill);

}  // namespace kestra
