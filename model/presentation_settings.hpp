// The program settings of the presentation side (identification and titles,
// display, drawing, files, graphs, plots, printing and the validation flags
// of the Set dialogs) with their defaults, and the installation's choices
// that override them for a run. The opening of a model database calls both.
#pragma once

#include <string_view>

namespace kestra {

// Defines every presentation setting that the current database lacks; the
// line and marker types are set to 20 values of -1 each time. STATUS 0, or
// the status of the first definition that failed (the keys after it are not
// defined).
void DADEFLT(std::string_view filePrefix, std::string_view fileName, std::string_view programName,
             std::string_view version, std::string_view versionDate, int databaseUnit, int& STATUS);

// Carries the installation options of the command line (COMPANY-NAME,
// DISPLAY-COLOUR, DISPLAY-DEVICE, EYE-X/Y/Z, PLOT-COLOUR, PLOT-FORMAT,
// PLOT-PAGE-SIZE, PLOT-ORIENTATION) into the current values of the settings.
void DAINSCFG();

}  // namespace kestra
