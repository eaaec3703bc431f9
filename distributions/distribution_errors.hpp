// The error keys DISKEYS of the distribution library and DISMSG, which starts
// a message from a key's template.
//
// Protocol of every failing routine of the library: call DISMSG with the key
// and its values, optionally add lines (each started by a further DISMSG,
// usually "1Param" with a parameter number and its value), fill the routine's
// own name with MSGFLDTXT (it lands in the template's "in $$$$$$" field or is
// appended), and issue with MSGUSE: severity 5 for misuse (illegal numbers,
// operators, functions, options), 1 for a user's data that fail a check.
//
// Keys compare exactly (case matters, trailing blanks do not). The first
// integer is a distribution number for the "CannotCal..." keys, "DDINotImplem"
// and "DistNot1Dim", a parameter number for "1Param", "2Params", "MustBePos"
// and the bound keys; its registry name fills the name field ("????????????"
// when it has none).
#pragma once

#include <string_view>

namespace kestra {

// Starts a new line with the template of `key` and fills its fields; issues
// nothing. An unknown key starts "DISMSG Called with illegal key: " + key.
void DISMSG(std::string_view key, int i1 = 0, int i2 = 0, double r1 = 0.0, double r2 = 0.0);

// The misuse report of an illegal number: the line of `key` for `number`, the
// routine's name filled in, issued at severity 5.
void reportIllegalNumber(std::string_view key, int number, std::string_view routine);

}  // namespace kestra
