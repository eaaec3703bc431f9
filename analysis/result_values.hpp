// The in-memory result values of the current result (RESVAL): a table of
// keyed integers (logical values held as 1 or 0) and a table of keyed
// doubles. Selecting a stored result loads them; the result commands read the
// analysis settings that were in force for it from them.
//
// What is here now: the two tables and their three access routines. The
// result header that fills them during a run and writes them into the
// RESULT record is not built yet; until it is, only selecting a stored result
// (and tests) fill them.
//
// Keys are kept cut or blank-padded to 6 characters and compared with
// trailing blanks ignored, case as written. "PUT" appends without looking for
// an existing key; "GET" finds the earliest entry of a key.
#pragma once

#include <string_view>

namespace kestra {

// Room of the two tables.
inline constexpr int REVMXI = 300;
inline constexpr int REVMXD = 200;

// OPTION "CLEAR" (true), "GET" (VALUE 0, then the stored value; false after
// "RSIVAL: Cannot find integer value:" when the key is missing) or "PUT"
// (false after "RSIVAL: Cannot store value:" when the table is full). Any
// other option: a message and false. Messages have severity 5.
bool RSIVAL(std::string_view OPTION, std::string_view KEY, int& VALUE);

// The same for the logical values, silently: "GET" sets FLAG to whether the
// stored integer is not 0 (false when the key is missing); "PUT" stores 1 or
// 0 through RSIVAL (false when the table is full). Other options: false.
bool RSLVAL(std::string_view OPTION, std::string_view KEY, bool& FLAG);

// The double table: "CLEAR", "GET" (VALUE 0, then the stored value; false
// after "RSDVAL: Cannot find value:" when missing), "PUT" (false after
// "RSDVAL: Cannot store value:" when full). Messages have severity 5.
bool RSDVAL(std::string_view OPTION, std::string_view KEY, double& VALUE);

}  // namespace kestra
