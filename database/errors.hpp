// Error messages of the paged database and its fatal stop. Every failure of
// the layer is reported here under a negative error number with the raising
// routine's name and up to twelve integer values; information and
// description errors return to the caller, programming and internal errors
// dump the page area, close the database files and stop the program.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Composes and issues the message of error IERR raised by routine NAME.
// Returns for the information and description classes; never returns for
// the programming and internal classes.
void DSERRMSG(int IERR, std::string_view NAME, std::span<const int> IVALS, std::string_view TEXT = "");

// Fills the first N "$" runs of the message buffer with IVALS.
void DSERFL(int N, std::span<const int> IVALS);

// Writes the text of input/output status ISTAT into LINE from column 19.
void DSERIO(int ISTAT, std::string& LINE);

// Writes the lines as messages; a fatal message then closes the database
// files and stops the program with exit code 1.
void DSERRO(bool FATAL, int NLINES, std::span<const std::string> LINES);

// Writes the walkback block.
void DSERWB();

// The class of an error number: 1 information, 2 table description, 3 field
// description, 4 programming error, 5 internal error.
int dsErrorClass(int IERR);

}  // namespace kestra
