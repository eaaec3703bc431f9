// The Create Variable and Change Variable dialogs: their two registered
// callbacks, which hand each action to the page of the chosen variable type,
// and the pages themselves (distribution, fixed, function, time, generated,
// event-probability and fitted-distribution variables).
//
// Every routine sets STATUS to 0 on entry and ends with 0 (done) or 1
// (refused or failed); the dialog's values are in the key/value buffer
// "Tessel" under the items' Idents.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// Registered callbacks (kind 1): every action text that begins "Cre+Var",
// and every one that begins "Cha+Var".
void CBCRRV(std::string_view ACTION, int& STATUS);
void CBCHRV(std::string_view ACTION, int& STATUS);

// Create pages: they read every value, name and description included.
void CBCRDV(std::string_view ACTION, int& STATUS);  // distribution
void CBCRFV(std::string_view ACTION, int& STATUS);  // function
void CBCRFT(std::string_view ACTION, int& STATUS);  // fitted distribution
void CBCRPV(std::string_view ACTION, int& STATUS);  // event probability
void CBCRGV(std::string_view ACTION, int& STATUS);  // generated
void CBCRTV(std::string_view ACTION, int& STATUS);  // time

// Change pages: NAME as chosen in the dialog's head, STORED its stored type,
// CHOSEN the type chosen in the head in the stored vocabulary ("CONSTANT",
// "DISFIT", "DISTRIBUTION", "FUNCTION", "PROBABILITY", "GENERATED", "TIME").
void CBCHCV(std::string_view ACTION, std::string_view NAME, std::string_view STORED, std::string_view CHOSEN,
            int& STATUS);  // fixed
void CBCHDV(std::string_view ACTION, std::string_view NAME, std::string_view STORED, std::string_view CHOSEN,
            int& STATUS);  // distribution
void CBCHFV(std::string_view ACTION, std::string_view NAME, std::string_view STORED, std::string_view CHOSEN,
            int& STATUS);  // function
void CBCHPV(std::string_view ACTION, std::string_view NAME, std::string_view STORED, std::string_view CHOSEN,
            int& STATUS);  // event probability
void CBCHGV(std::string_view ACTION, std::string_view NAME, std::string_view STORED, std::string_view CHOSEN,
            int& STATUS);  // generated
void CBCHTV(std::string_view ACTION, std::string_view NAME, std::string_view STORED, std::string_view CHOSEN,
            int& STATUS);  // time
void CBCHFT(std::string_view ACTION, std::string_view NAME, std::string_view STORED, std::string_view CHOSEN,
            int& STATUS);  // fitted distribution

// Creates the fixed variable NAME with one value; a negative STATUS from the
// model store is reported as "Cannot create variable" NAME (severity 2).
void PICRCV(std::string_view NAME, std::string_view DESC, double VALUE, int& STATUS);

// Services of the application's other dialogs that these pages call. The
// program's start-up connects them; until then a page that needs one refuses
// the action with a message.
struct VariableDialogServices {
  // The list callback's fill of one name list (CBFILL): OBJECT ("INPUT-SEQ",
  // "FUNCTION-ARG", "EVENT-NOCOEQ"), the name it belongs to, the Ident that
  // receives it, the action text; STATUS 0 or non-zero.
  std::function<void(std::string_view object, std::string_view name, std::string_view ident,
                     std::string_view action, int& status)>
      fill;
  // The argument names of FUNCTION as the function variable VARIABLE uses
  // them (PIFLAR with a blank kind, room 5000); STATUS 0, or negative.
  std::function<void(std::string_view variable, std::string_view function, std::vector<std::string>& names,
                     int& status)>
      functionArguments;
  // The accept of the spline distribution's items (CBPUSV); STATUS 0 or 1.
  std::function<void(std::string_view action, int& status)> splineAccept;
};
void setVariableDialogServices(VariableDialogServices services);

}  // namespace kestra
