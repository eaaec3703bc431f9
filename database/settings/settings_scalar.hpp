// Scalar settings of the settings store: define a key with its default, get
// and change its current value, set it back to its default, set back every
// key of a table whose reset flag is 1, and test whether a key exists. Keys
// are normalised to 16 characters (cut or blank-padded, a..z upper-cased) in
// DIC (integer), DRC (real), DDC (double) and DCC (80-character text).
//
// A get, change or reset of a missing key issues a two-line message naming
// the operation and the key (default severity) and leaves the caller's
// variable alone; defining a key that exists changes nothing.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// Define: MODE exactly "RESET" (trailing blanks aside) sets the reset flag to
// 1, any other text 0. STATUS 0, or the database's status when no record can
// be created (-1 when no database with the settings tables is current).
void DADFIC(std::string_view KEY, int VALUE, std::string_view MODE, int& STATUS);
void DADFRC(std::string_view KEY, float VALUE, std::string_view MODE, int& STATUS);
void DADFDC(std::string_view KEY, double VALUE, std::string_view MODE, int& STATUS);
// The text is stored as 80 characters (blank-padded or cut).
void DADFTC(std::string_view KEY, std::string_view VALUE, std::string_view MODE, int& STATUS);

// Get the current value.
void DAGEIC(std::string_view KEY, int& VALUE);
void DAGERC(std::string_view KEY, float& VALUE);
void DAGEDC(std::string_view KEY, double& VALUE);
// VALUE is a fixed-width field: its size() on entry is the caller's width;
// it receives the stored text cut or blank-padded to that width.
void DAGETC(std::string_view KEY, std::string& VALUE);
// The whole current text without trailing blanks, however long (a folder or
// file name is read this way, never cut to a field); empty, after the
// message, when the key is missing.
std::string daTextValue(std::string_view KEY);

// Change the current value.
void DACHIC(std::string_view KEY, int VALUE);
void DACHRC(std::string_view KEY, float VALUE);
void DACHDC(std::string_view KEY, double VALUE);
void DACHTC(std::string_view KEY, std::string_view VALUE);

// True when the double key exists and its current value is its default
// (no message for a missing key).
bool daDoubleAtDefault(std::string_view KEY);

// Set the current value back to the default; the key "**** RESET ****" sets
// back every key of the table whose reset flag is 1, without a message.
void DARSIC(std::string_view KEY);
void DARSRC(std::string_view KEY);
void DARSDC(std::string_view KEY);
void DARSTC(std::string_view KEY);

// True when the table of KIND ("IC", "RC", "DC", "TC" single values, "IA",
// "RA", "DA", "TA" arrays; exact, upper case) holds the key.
bool DAEXIST(std::string_view KIND, std::string_view KEY);

// The reset callback handed to the record iteration: MODE 1 start, 2 one
// record, 3 end. STATUS 0, or -1 (for a table that is not a single-value
// settings table) to stop the iteration.
void DARSRE(int MODE, int IDTAB, int IAREC, int& STATUS);

}  // namespace kestra
