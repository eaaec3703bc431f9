// The package's start and restart, the entry check every entry routine of
// the graphics package runs first, the message level and the shut-down
// before a fatal stop. Every entry also checks its arguments and reports
// errors, so the error report (graphics/core/error_report.hpp) comes with
// this header.
#pragma once

#include <string>

#include "graphics/core/error_report.hpp"
#include "graphics/core/grip_state.hpp"

namespace kestra {

// Sets the whole of GRIPSTATE to its start values (the first-use flags stay,
// as they record who has been initialised) and fills the device table
// (DEVINI). Run by ENTCHK on the first call after start or restart; it
// installs the error report's and the recording's hooks
// (graphics/core/package_hooks.hpp) first.
void PKGINI();

// Routine 17, any state: clears the ten first-use flags and runs the entry
// check, so that the package is initialised again at once (open devices are
// forgotten, not closed) and the graph libraries at their next call.
void GRIPRST();

// Called first by every entry with its routine number (GRIPROUTAB; 0 for
// NITTTY) and the state it requires (GRIP_STATE_*). Initialises the package
// on the first call after start or restart, counts the call, clears the
// error and argument numbers. Answers false when the entry must return at
// once: state 0 without an open picture (error 8, severity 2, reported once
// until the next picture boundary). States 1 and 2 without a current device
// report error 4, severity 3 (fatal). States 2 and 3 with a picture open
// report error 7, severity 2, end the picture and answer true.
bool ENTCHK(int routine, int state);

// Routine 50, any state: level 1 selects text messages, any other value the
// numeric block.
void MSGLEV(int level);

// The shut-down before a fatal stop: ends an open picture, clears and closes
// every open device, leaves no device current and clears the package's
// first-use flag. Nothing when the package was never initialised. Driver
// answers are not examined here, so that a failing driver cannot start a
// second shut-down.
void PKGEND();

// The version records of the package and of the pseudo plot library, in the
// form of every version-record routine.
void VRVUZODOV(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date);
void VRFAKEDRW(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date);

}  // namespace kestra
