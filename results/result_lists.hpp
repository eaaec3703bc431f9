// Lists of a stored result's values, as the result commands count and read
// them: every list is an array setting whose key is the 6-character key of a
// result part followed at once by the list name (at most 18 characters).
//
// What is here now: the key of a list and the count of its values. The
// readers of coordinate names and parameter-study values are not built yet.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// The settings key of list NAME of the result part whose key is KEY: KEY cut
// or blank-padded to 6 characters, then NAME.
std::string resultListKey(std::string_view KEY, std::string_view NAME);

// The number of values in list NAME under the part key KEY, of TYPE "INT",
// "DBL" or "TXT"; 0 when the list does not exist or for any other type.
int PIGEAL(std::string_view TYPE, std::string_view KEY, std::string_view NAME);

}  // namespace kestra
