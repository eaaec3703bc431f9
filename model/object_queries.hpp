// Object queries of the analysis settings commands: reading an input text as
// a number or a variable coordinate, the type of a named object, the number
// of objects of a category, and whether an object exists. They only read the
// model database; the menus decide from PIEXST which items are enabled.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// Reads TEXT (leading blanks and NULs skipped) as a number, or else as a name
// of the coordinate-name lookup KIND ("VAR-COORD", "1D-VARIABLE",
// "VAR-PARAM", "VAR-PARAM-NU"). NAME (a fixed-width field, size kept) out:
// blank for a number, else the referenced variable's display name; COORD -1
// for a number, else the coordinate or parameter number; VALUE the number, or
// 0.0 for a reference. STATUS 0 a number or a reference; -1 a blank text, or
// a text that is no number and no name of that kind. No message of its own.
void PIVAPR(std::string_view KIND, std::string_view TEXT, std::string& NAME, int& COORD, double& VALUE,
            int& STATUS);

// The stored TYPE of the object NAME of CATEGORY ("VARIABLE", "EVENT" or a
// table with CKEY and TYPE fields) into TYPE (a fixed-width field, size
// kept); blank when there is no such object.
void PIGETY(std::string_view CATEGORY, std::string_view NAME, std::string& TYPE);

// The number of objects of CATEGORY: "VARIABLE", "EVENT", "FUNCTION",
// "RESULT" and "RES-ID" count their tables' records; "UNIVARIATE" the
// univariate distribution variables with fixed parameters, "DISTRIBUTION"
// the variables of type "DISTRIBUTION". Any other category gives
// 0 and "PIGENO called with illegal type:" with the category (severity 5).
int PIGENO(std::string_view CATEGORY);

// Whether an object of CATEGORY exists. NAME is used by "VARIABLE", "EVENT",
// "FUNCTION", "SUBLIB", "RESULT" and any other table name: blank asks
// whether the table holds a record, a name whether that object exists.
// Without a name: "UNIVARIATE" / "2UNIVARIATE" at least one / two univariate
// variables with fixed parameters; "2DIS1D" two one-dimensional variables of
// type "DISTRIBUTION", "SPLINE DIST", "GENERATED" or "DISFIT"; "UNIV FITDIS" a
// univariate "SPLINE DIST" or "DISFIT" variable; "CORREL" a correlation;
// "EVENT-STARTP" / "VAR-STARTP" an event / variable with a starting point;
// "RESULT DEF" a result under the default result name; "INTERM RES"
// intermediate results. Nothing is reported for a missing object.
bool PIEXST(std::string_view CATEGORY, std::string_view NAME);

}  // namespace kestra
