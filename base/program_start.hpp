// The start and stop of a run: connecting the list output (the message log)
// and the input, reading the installation's configuration, writing the run
// banner and recording the installation text; and the run-name store that
// remembers the program's name for the run.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

inline constexpr int RUN_NAME_WIDTH = 20;
inline constexpr int INSTALLATION_SETTING_WIDTH = 80;

// Starts the run, once, before any model database is opened. The six texts
// are the fields of the program's version record VERSION_0 (program name,
// description, version, compiler tag, remark, release date); headerStyle is a
// banner style word (base/tables/banner.hpp). In order: the run name is stored, the
// configuration file is read on unit 99, the message log is opened on the
// output unit of the unit pair and the input file (when the run settings name
// one) on its input unit (a failed open ends the program there), the banner
// goes to the output unit, and the INSTALLATION idents become the run setting
// "INSTALLATION". started is always true on return.
void UTSTART(std::string_view programName, std::string_view description, std::string_view version,
             std::string_view compilerTag, std::string_view remark, std::string_view date,
             std::string_view headerStyle, bool& started);

// Ends the run: closes the output unit and, when the run setting "INPFILE" is
// not blank, the input unit. Close statuses are ignored. programName (the
// PROGRAM field of VERSION_0) is not needed by the stop itself.
void UTSTOP(std::string_view programName);

// An operation word beginning with P or p stores name (cut to 20 characters)
// as the run name unless it is blank; any other word copies the run name into
// name, cut or blank-padded to name's size.
void UTRUNNAM(std::string_view operation, std::string& name);

// The installation text of the start: the first value, then each further
// value after one blank while it starts by column 80 (columns counted after
// the last non-blank, non-NUL character); 80 characters, blank-padded.
std::string UtInstallationText(std::span<const std::string> values);

// Blanks the run name (for tests; a run keeps it until the process ends).
void UtRunNameReset();

}  // namespace kestra
