// Object queries of the analysis settings commands that the model commands
// use, in their least form until those commands land: reading an input text
// as a number or a variable coordinate, the type of a named object, the
// number of objects of a category, and whether an object exists.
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
// "RESULT" and "RES-ID" count their tables' records. Any other category gives
// 0 and "PIGENO called with illegal type:" with the category (severity 5).
int PIGENO(std::string_view CATEGORY);

// With a blank NAME: whether the table CATEGORY ("VARIABLE", "EVENT",
// "FUNCTION", "SUBLIB", "RESULT" or another table) holds a record; else
// whether the object NAME of that category exists. Nothing is reported for a
// missing object.
bool PIEXST(std::string_view CATEGORY, std::string_view NAME);

}  // namespace kestra
