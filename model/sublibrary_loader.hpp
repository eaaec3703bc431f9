// Loading the sublibraries into the model database: at every opening or
// creation of a model, one SUBLIB record per sublibrary and one FUNCTION
// record (with its option record of defaults) per library function, written
// from the answers of the function query call and checked against the limits
// of the model store. The reload keeps the user's selection of sublibraries
// and deletes only library functions (sublibrary code 1 and above): formula,
// integration and response-surface functions survive every opening, and their
// references to library functions follow them to their new records.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

inline constexpr int kMaxSublibraryFunctions = 820;
inline constexpr int kSublibraryNameWidth = 12;

// Loads every sublibrary. NEWDB: lowest bit set when the database has just
// been created. STATUS 0, or -1 when errors were found (each reported, then
// the "Please correct the function library" banner); after the first error
// nothing more is written, but every sublibrary is still examined.
void PDLDFULIB(int NEWDB, int& STATUS);

// Creates a SUBLIB record. STATUS 0; -1 the name exists; -2 no record could
// be created (two-line messages, severity 3).
void PDCRSUBL(std::string_view NAME, std::string_view DESC, int NUMBER, int SELECT,
              std::span<const std::string> NAMES, int& STATUS);

// Creates the FUNCTION record of a library function and, with options, its
// option record of defaults. STATUS 0; -1 the name exists; -2 no record could
// be created; else the option writer's status (two-line messages, severity 2).
void PDCRLIBFU(std::string_view NAME, std::string_view DESC, int DIM, int SUBLIB, int FUNCNO, int NARG,
               int NOPT, int& STATUS);

// Selects the named sublibraries and no others; MISSING the number of names
// without a sublibrary. When none of them exists (or none is given), all are
// selected, with a message.
void PISELSUBL(std::span<const std::string> NAMES, int& MISSING);

// The number and the function names of sublibrary NAME. CAPACITY in: room for
// names (at most NAMES.size()); out: the number of names returned. STATUS 0,
// -1 no such sublibrary, or the number of names that did not fit.
void PDGESUBL(std::string_view NAME, int& NUMBER, int& CAPACITY, std::span<std::string> NAMES, int& STATUS);

}  // namespace kestra
