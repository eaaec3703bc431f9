// The program's frame: the one-time initialisation (message module, version
// records, the dialog callbacks by name) and the output hooks through which
// the base services reach the user-interface environment's pending output
// (the orderly exit, PRGEXI, is in model_opening.hpp).
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

#include "base/registry.hpp"

namespace kestra {

// XS print switch on, the message module on the standard output unit (margin
// 5, highest severity 5, default severity 2), the version records
// "VERSION_0" on in their fixed order, the application's callbacks (PRGCBK).
void PRGINI();

// One application callback of the registry: its name and, once the routine
// is part of the program, the routine (kind 1).
struct AppCallback {
  std::string_view name;
  IvkTextRoutineF routine;
};
// The 61 callbacks in registry order (the registry searches in this order).
std::span<const AppCallback> appCallbackTable();
// Registers every callback of the table that has a routine; a name the menu
// uses whose routine is not yet part of the program is warned about when it
// is called.
void PRGCBK();

// The next character of the menu description as 0 to 255, or -1 at the end
// (every later call too): from FILE, read in lines of at most 199
// characters, or with none from the built-in description, each line followed
// by one newline.
int AppMenuGetc(std::FILE* file);
// Back to the start of the built-in description. For tests.
void appMenuGetcReset();

// The output hooks of the base services: message lines and banner lines
// gather in the pending output and are written with their class when the
// message ends; a text-window line (the page writer's screen output) goes to
// standard output, as line and child mode have no print window.
void shellMsgLine(int code, int argument, std::string_view text);
void shellBannerLine(int code, std::string_view text);
void shellTextWinLine(std::string_view text);
// Installs the three hooks and the wind-up of app/app_output.hpp, which
// closes the user-interface environment and runs PRGEXI.
void installShellOutput();

}  // namespace kestra
