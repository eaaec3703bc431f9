// The device lists of the graphics extension: which display devices and
// hardcopy formats the program can offer, their codes, and the defaults that
// the settings store and the plot set-up read and choose.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// KEY (blank-padded, upper case): "DISPLAY-LIST", "HARDCOPY-LIST",
// "DISPLAY-DEFAULT", "HARDCOPY-DEFAULT" or "DEVICE-NAME". NAMES and CODES are
// the caller's room (their smaller size is nmax); each name is written
// blank-padded or cut to the size of the caller's element. N receives the
// number of entries delivered by the list keys. STATUS as the keys describe:
// the default's position in a list (-1 when more devices exist than room),
// 0 / -2 for the defaults, 1 display / 2 hardcopy / -3 unknown for a code's
// name, -99 for any other key.
void DEVLST(std::string_view KEY, std::span<std::string> NAMES, std::span<int> CODES, int& N, int& STATUS);

// Puts the working lists back into their start state (the defaults of the
// first call), for tests.
void DevLstReset();

}  // namespace kestra
