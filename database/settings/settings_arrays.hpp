// Array settings of the settings store: integer (DIA), double (DDA) and text
// (DCA) arrays under 24-character keys (cut or blank-padded, a..z
// upper-cased), kept as dynamic arrays of the database. Values are put from a
// position (replacing, then appending), read from a position, counted, and
// deleted by key or by a wildcard pattern ("*" any run, "&" one character).
// Positions count from 1.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Put: stores VALUES from POSITION. An existing array has the values within
// it replaced and the rest appended; POSITION 0 or less, or above the count,
// appends everything. A missing key is created first, and its values are put
// from max(POSITION, 1). STATUS 0, or the database's status when the record
// cannot be created (-1 when no database with the settings tables is current).
// Text elements travel with ELEMLEN characters each.
void DAPUIA(std::string_view KEY, std::span<const int> VALUES, int POSITION, int& STATUS);
void DAPUDA(std::string_view KEY, std::span<const double> VALUES, int POSITION, int& STATUS);
void DAPUTA(std::string_view KEY, std::span<const std::string> VALUES, int ELEMLEN, int POSITION,
            int& STATUS);

// Get: reads from max(POSITION, 1) into VALUES from its first element; the
// span's size is the capacity. N in: the number wanted (0 or less: all from
// the position); out: the number delivered. STATUS 0; -1 when the key is
// missing; above 0 the number of wanted values that did not fit. Elements
// not delivered keep their contents; text elements are delivered without
// trailing blanks and must have room for ELEMLEN characters as stored.
void DAGEIA(std::string_view KEY, int POSITION, int& N, std::span<int> VALUES, int& STATUS);
void DAGEDA(std::string_view KEY, int POSITION, int& N, std::span<double> VALUES, int& STATUS);
void DAGETA(std::string_view KEY, int POSITION, int& N, std::span<std::string> VALUES, int ELEMLEN,
            int& STATUS);

// Count: the number of values; 0 when the key is missing or holds none.
int DANVIA(std::string_view KEY);
int DANVDA(std::string_view KEY);
int DANVTA(std::string_view KEY);

// Delete by key or pattern; no result and no message.
void DADELIA(std::string_view KEY);
void DADELDA(std::string_view KEY);
void DADELTA(std::string_view KEY);

// The worker behind the deletes: KEY a key or pattern, IDTAB and IDFLD the
// table and its KEY field. Runs inside the caller's directory switch.
void DADELRC(std::string_view KEY, int IDTAB, int IDFLD);

}  // namespace kestra
