// The in-memory result values of the current result (RESVAL): a table of
// keyed integers (logical values held as 1 or 0) and a table of keyed
// doubles. Selecting a stored result loads them; the result commands read the
// analysis settings that were in force for it from them.
//
// A run fills them when it stores its result (the pointer-block save of
// analysis/storage/pointer_block_save.hpp); the result header writes them into the
// RESULT record, and selecting a stored result loads them back.
//
// Keys are kept cut or blank-padded to 6 characters and compared with
// trailing blanks ignored, case as written. "PUT" appends without looking for
// an existing key; "GET" finds the earliest entry of a key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// Every entry of the two tables in order of insertion, keys blank-padded to
// 6 characters, for storing them with a result.
struct ResultValueTables {
  std::vector<std::string> integerKeys;
  std::vector<int> integers;
  std::vector<std::string> doubleKeys;
  std::vector<double> doubles;
};
ResultValueTables resultValueTables();

}  // namespace kestra
