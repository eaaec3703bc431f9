// Function options as the Assign menu sets them: the name lists of the
// objects that carry options, of an object's options and of an option's menu
// items; the search of an option and a menu item by name; and the store of
// one option value, which keeps a variable's numbers of arguments and
// coordinates as they are. The stored values are read back through PIGEFO
// (functions/function_option_reader.hpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestra {

inline constexpr int kOptionNameWidth = 25;
inline constexpr int kOptionValueWidth = 80;

// Fills NAMES (each 25 characters, at most 5000) for REQUEST: "VARIABLE" the
// variables that have an option record, "VARFRST" the first of them;
// "FUNCTION" and "FUNFRST" the same for functions; "OPTIONS" the names of the
// options of object OBJNAME of OBJTYPE ("VARIABLE", else a function),
// "OPTFRST" its first option's name; "MENU" the item texts of its option
// OPTNAME (none for an option that is not a menu). STATUS 0; -2 the object,
// its function or a library answer is missing.
void PIFLFO(std::string_view REQUEST, std::string_view OBJTYPE, std::string_view OBJNAME,
            std::string_view OPTNAME, std::vector<std::string>& NAMES, int& STATUS);

// The number IOPT (from 1) of option OPTNAME of object OBJNAME of OBJTYPE;
// MODE "MENU" also the number IMENU of its menu item MENUTEXT. STATUS 0; -1
// no such object or function; -2 no option of that name; -3 no menu item of
// that text (each reported at severity 2); or the library's status.
void PIFIFO(std::string_view MODE, std::string_view OBJNAME, std::string_view OBJTYPE,
            std::string_view OPTNAME, std::string_view MENUTEXT, int& IOPT, int& IMENU, int& STATUS);

// Stores one option value of object OBJNAME of OBJTYPE: KIND "MENU" the item
// MENUTEXT, "INTEGER" IVAL, "DOUBLE" DVAL, "TEXT" or "FILE" TEXT. A function
// then takes the numbers of arguments and coordinates its options give; a
// variable must keep its own, else the value is put back (STATUS -3, said).
// STATUS 0; -1 no such object; -2 no such option or the object has no option
// record; -3 refused; or the library's status (the value put back).
void PIASFO(std::string_view OBJNAME, std::string_view OBJTYPE, std::string_view KIND,
            std::string_view OPTNAME, std::string_view MENUTEXT, int IVAL, double DVAL, std::string_view TEXT,
            int& STATUS);

}  // namespace kestra
