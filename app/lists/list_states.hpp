// The application's list callback and name-list filler: every list a dialog
// shows (variables, events, functions, results, distributions, the values of
// a parameter study) is filled on demand from the model, and the same moment
// decides which menu entries are active, through the application flags and
// states handed back in the buffer "Tessel".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// The list callback of the 36 defined lists. ACTION: a list identifier, "+"
// and the event ("VarAll+Fil"), to fill the list; or an object name alone
// ("VarAll", "RESULT-PARSTU") to mark that list as changed. STATUS 0, or 1
// when a buffer access or the fill failed (then no flag or state changes).
void CBLIST(std::string_view ACTION, int& STATUS);

// Fills the name list of OBJECT (for the objects that need one, the event,
// function or distribution NAME it belongs to) and puts it under IDENT as a
// text vector of 25-character entries. STATUS 0, or 1 on any failure (with
// its message; nothing is put).
void CBFILL(std::string_view OBJECT, std::string_view NAME, std::string_view IDENT, std::string_view ACTION,
            int& STATUS);

// The lists CBFILL takes from subsystems built apart from the model store:
// the subevents of an event ("SUBEVENTS"), the arguments of a function
// ("FUNCTION-ARG", "FunArgRSuApp") and the variables or functions that carry
// function options ("VarFunOpt", "FUNC-WITH-OPTION"). A source fills NAMES
// for the object and the name and answers 0, or non-zero after its own
// message. An object without a source cannot be listed (status 1, said).
using NameListSource =
    std::function<int(std::string_view object, std::string_view name, std::vector<std::string>& names)>;
void setNameListSource(std::string_view object, NameListSource source);

// Lets the menu's lists of model objects wait after a definition until
// something reads them: the model answers, without a fill, whether such a
// list has entries (with the flags CBLIST gives beside it) and whether a
// name is one of them.
void installListWaiting();

// The width of a name list's entries (a list holds as many as the model has).
inline constexpr int kNameListWidth = 25;

}  // namespace kestra
